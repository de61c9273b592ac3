#include "src/shared/global/QvgLists.h"

#include <QToolTip>
#include <algorithm>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgGlobals.h"

RTL_CLASS_IMPL(TQvgObjectDetails, TObject)
RTL_CLASS_IMPL(TQvgLockedObjectDetails, TQvgObjectDetails)
RTL_CLASS_IMPL(TQvgRemovedObjectDetails, TQvgObjectDetails)
RTL_CLASS_IMPL(TQvgSortNode, TObject)
RTL_CLASS_IMPL(TQvgGenericIntListItem, TObject)
RTL_CLASS_IMPL(TQvgIntListItem, TQvgGenericIntListItem)
RTL_CLASS_IMPL(TQvgVariantListItem, TQvgGenericIntListItem)
RTL_CLASS_IMPL(TQvgGenericIntList, TObject)
RTL_CLASS_IMPL(TQvgIntList, TQvgGenericIntList)
RTL_CLASS_IMPL(TQvgKeyedVarList, TQvgGenericIntList)

// ---- Tree-ordering sort

void SortNodeChildren(TQvgSortNodeList& nodes, TQvgSortNode* node, std::vector<TQvgSortNode*>& working,
                      TQvgSortNodeList& visited, const TQvgSortNodeCallback& callback) {
  auto it = std::find_if(nodes.begin(), nodes.end(), [node](const auto& n) { return n.get() == node; });
  if (it != nodes.end()) {
    visited.push_back(std::move(*it));
    nodes.erase(it);
  }
  const int first = static_cast<int>(working.size());
  for (const auto& n : nodes)
    if (n->ParentId == node->Id) working.push_back(n.get());
  const int last = static_cast<int>(working.size()) - 1;
  if (callback) callback(working, first, last);
  for (int i = first; i <= last; ++i) SortNodeChildren(nodes, working[i], working, visited, callback);
}

bool SortNodes(TQvgSortNodeList& nodes, QList<TObject*>& result, const TQvgSortNodeCallback& callback) {
  result.clear();
  auto root = std::find_if(nodes.begin(), nodes.end(), [](const auto& n) {
    return n->ParentId.isEmpty() || n->ParentId == QLatin1String("0");
  });
  if (root != nodes.end()) {
    TQvgSortNode* rootNode = root->get();
    result.append(rootNode->Details);
    std::vector<TQvgSortNode*> working;
    TQvgSortNodeList visited;  // frees every node taken out of `nodes`
    SortNodeChildren(nodes, rootNode, working, visited, callback);
    for (TQvgSortNode* n : working) result.append(n->Details);
  }
  return nodes.empty();
}

// ---- Keyed lists

TQvgGenericIntListItem* TQvgGenericIntList::Item(int index) const {
  if (index < 0 || index >= Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FItems[static_cast<size_t>(index)].get();
}

int TQvgGenericIntList::Append(std::unique_ptr<TQvgGenericIntListItem> item) {
  FItems.push_back(std::move(item));
  return Count() - 1;
}

int TQvgGenericIntList::GetKey(int index) const { return Item(index)->Key; }

int TQvgGenericIntList::IndexOfKey(int key) const {
  for (int i = 0; i < Count(); ++i)
    if (FItems[static_cast<size_t>(i)]->Key == key) return i;
  return -1;
}

void TQvgGenericIntList::Delete(int index) {
  Item(index);
  FItems.erase(FItems.begin() + index);
}

void TQvgGenericIntList::Sort() {
  std::sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) { return a->Key < b->Key; });
}

int TQvgIntList::Add(int key, TObject* object) { return Append(std::make_unique<TQvgIntListItem>(key, object)); }

TObject* TQvgIntList::GetObject(int index) const {
  auto* item = dynamic_cast<TQvgIntListItem*>(Item(index));
  if (!item) throw EInvalidCast();
  return item->Object;
}

int TQvgKeyedVarList::Add(int key, const QVariant& value) {
  return Append(std::make_unique<TQvgVariantListItem>(key, value));
}

void TQvgKeyedVarList::GetValue(int index, QVariant& value) const {
  auto* item = dynamic_cast<TQvgVariantListItem*>(Item(index));
  if (!item) throw EInvalidCast();
  value = item->Value;
}

// ---- Hints

TQvgHintWindow::TQvgHintWindow(QWidget* owner) : QLabel(owner, Qt::ToolTip) {
  QFont f = font();
  f.setFamily(GlobalFont().family());
  setFont(f);
}

void ApplyHintFont() {
  QFont f = QToolTip::font();
  f.setFamily(GlobalFont().family());
  QToolTip::setFont(f);
}
