#include <QPainter>
#include <QPixmap>

#include "src/data/PasswordFact.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/tools/search/SearchDefinition.h"
#include "src/tools/search/SearchTool.h"

// The fact tree of the "Search Definition" page: the searchable facts of the
// search's class, and through its reference-subset facts those of the classes
// across an association, made as a node is expanded. Facts are dragged from
// here onto the editor; panels dragged back here are removed.

using namespace searchtool;

namespace {

constexpr int ImageRole = Qt::UserRole + 1;
constexpr int MemoType = 4, ImageType = 5;

// A small square with the letter of the image's fact type.
QIcon FactIcon(int image) {
  static const char* const letters[] = {"D", "#", "", "I", "K", "M", "%", "P", "R", "T", "$", "B", "?", "E"};
  static const QColor colours[] = {Qt::darkCyan,  Qt::darkGreen, {}, Qt::darkBlue,  Qt::darkMagenta,
                                   Qt::darkGray,  Qt::darkRed,   Qt::darkYellow, Qt::blue,   Qt::black,
                                   Qt::darkGreen, Qt::red,       Qt::gray,       Qt::magenta};
  static QIcon icons[14];
  if (image < 0 || image >= 14) return {};
  if (icons[image].isNull()) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(colours[image]);
    painter.drawRect(0, 0, 15, 15);
    QFont font = painter.font();
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::fromLatin1(letters[image]));
    icons[image] = QIcon(pixmap);
  }
  return icons[image];
}

// The key of a fact's association side, none when null; a read that fails otherwise raises.
int AssocFact(TRDataMan* dm, int classKey, int attr, const QString& failure) {
  int fact = 0;
  const quint8 rc = dm->GetObjRefKeyRC(ClassClass, classKey, attr, fact);
  ClientAssert(rc == vrOk || rc == vrNull, failure);
  return rc == vrOk && fact > 0 && fact != IntNull ? fact : 0;
}

int RefClassOf(TRDataMan* dm, int fact) {
  if (fact <= 0) return 0;
  const int cls = dm->GetObjRefKey(FactClass, fact, FactRefClassFact);
  return cls > 0 && cls != IntNull ? cls : 0;
}

}  // namespace

int TfrmSearch::FactImageForType(int factType) {
  switch (factType) {
    case 1: return 11;
    case 2: return 3;
    case 3: return 9;
    case 4: return 5;
    case 6: return 1;
    case 7: return 6;
    case 8: return 10;
    case 9: return 0;
    case 10: return 7;
    case 11: return 8;
    case 12: return 4;
    case 13: return 13;
    default: return 12;
  }
}

int TfrmSearch::FactImageOf(const TTreeNode* node) { return node ? node->data(0, ImageRole).toInt() : -1; }

void TfrmSearch::WireFactTree() {
  tvFacts->SetReadOnly(true);
  tvFacts->setHeaderHidden(true);
  tvFacts->OnExpanding = [this](QObject*, TTreeNode* node, bool& allow) { tvFactsExpanding(node, allow); };
  connect(tvFacts, &QTreeWidget::itemCollapsed, this,
          [this](QTreeWidgetItem* item) { tvFactsCollapsed(static_cast<TTreeNode*>(item)); });
  tvFacts->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    tvFactsMouseDown(button);
  };
  tvFacts->OnDragOver = [this](QObject*, QObject* source, int, int, TDragState, bool& accept) {
    tvFactsDragOver(source, accept);
  };
  tvFacts->OnDragDrop = [this](QObject*, QObject* source, int, int) { tvFactsDragDrop(source); };
  tvFacts->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
}

void TfrmSearch::FillFactTree(TTreeView* tree, int classKey) {
  ClientAssert(tree != nullptr, QStringLiteral("rTree is unassigned!"));
  tree->Items().Clear();
  AddFactNodes(tree, nullptr, classKey);
  FFactTreeClass = classKey;
}

void TfrmSearch::AddFactNodes(TTreeView* tree, TTreeNode* parent, int classKey) {
  if (!tree || classKey <= 0) return;
  TRDataMan* dm = GetDataMan();
  tree->Items().BeginUpdate();
  struct End {
    TTreeView* Tree;
    ~End() { Tree->Items().EndUpdate(); }
  } end{tree};
  auto add = [&](int fact, int image, bool expandable) {
    QString name;
    dm->GetObjStrVal(FactClass, fact, FactNameFact, name);
    TTreeNode* node = tree->Items().AddChildObject(parent, name, fact);
    node->setData(0, ImageRole, image);
    node->setIcon(0, FactIcon(image));
    if (expandable) node->SetHasChildren(true);
    return node;
  };
  dm->LoadClassFacts(classKey, true);
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact)) {
    if (dm->IsObsolete(FactClass, fact) || IsPasswordFact(dm, fact)) continue;  // the server refuses its clauses
    const int type = dm->GetObjIntVal(FactClass, fact, FactTypeFact);
    const int usage = dm->GetObjIntVal(FactClass, fact, FactUsageFact);
    if (usage == IntNull || (usage & searchdef::SearchingUsage) == 0) continue;
    if (type != MemoType && type != ImageType && type != FactTypeReferenceSubset) {
      add(fact, FactImageForType(type), false);
      continue;
    }
    if (type != FactTypeReferenceSubset) continue;
    // Shown when one side of its association class refers back to this class.
    const int assoc = RefClassOf(dm, fact);
    if (assoc <= 0) continue;
    dm->GetFullObject(ClassClass, assoc, false, false);
    const int sideA = AssocFact(dm, assoc, ClassAssocAFact, QStringLiteral("Failed getting reflcass's Assoc A Fact"));
    const int sideB = AssocFact(dm, assoc, ClassAssocBFact, QStringLiteral("Failed getting reflcass's Assoc B Fact"));
    if (sideA || sideB) dm->LoadClassFacts(assoc, false);
    if ((sideA && RefClassOf(dm, sideA) == classKey) || (sideB && RefClassOf(dm, sideB) == classKey))
      add(fact, FactImageForType(FactTypeReferenceSubset), true);
  }
  if (!parent) return;
  // An expansion also reaches the far side of this association class.
  const int parentFact = static_cast<int>(parent->Data());
  ClientAssert(parentFact > 0, QStringLiteral("Zero or negative parent node fact key!"));
  const int owner = dm->GetObjRefKey(FactClass, parentFact, FactOwnerClassFact);
  dm->GetFullObject(ClassClass, classKey, false, false);
  const int ourA = AssocFact(dm, classKey, ClassAssocAFact, QStringLiteral("Failed getting our Assoc A Fact"));
  const int ourB = AssocFact(dm, classKey, ClassAssocBFact, QStringLiteral("Failed getting our Assoc B Fact"));
  const int classA = RefClassOf(dm, ourA), classB = RefClassOf(dm, ourB);
  if (classA > 0 && classA == owner && classB > 0)
    add(ourB, FactImageForType(FactTypeReferenceSubset), true);
  else if (classB > 0 && classB == owner && classA > 0)
    add(ourA, FactImageForType(FactTypeReferenceSubset), true);
}

void TfrmSearch::ExpandFactNode(TTreeView* tree, TTreeNode* node) {
  if (!node || !node->HasChildren()) return;
  AddFactNodes(tree, node, RefClassOf(GetDataMan(), static_cast<int>(node->Data())));
}

void TfrmSearch::tvFactsExpanding(TTreeNode* node, bool& allow) {
  if (!node || node->TreeView() != tvFacts) return;
  if (node->HasChildren() && node->Count() == 0) {
    ExpandFactNode(tvFacts, node);
    allow = true;
  } else {
    allow = node->HasChildren();
  }
}

void TfrmSearch::tvFactsCollapsed(TTreeNode* node) {
  // Made again on the next expansion, from the facts as they are then.
  if (!node || node->Count() == 0) return;
  const QSignalBlocker quiet(tvFacts);
  if (TTreeNode* selected = tvFacts->Selected())
    for (TTreeNode* up = selected->Parent(); up; up = up->Parent())
      if (up == node) tvFacts->setCurrentItem(node);
  node->DeleteChildren();
  node->SetHasChildren(true);
}

void TfrmSearch::tvFactsMouseDown(Qt::MouseButton button) {
  if (button != Qt::LeftButton || NoCurrentObject()) return;
  if (GetDataMan()->IsObsolete(SearchClass, FCurrentSearch) || !StartUpdate(SearchClass, FCurrentSearch)) return;
  tvFacts->BeginDrag(false);
}

void TfrmSearch::tvFactsDragOver(QObject* source, bool& accept) {
  accept = (dynamic_cast<TRASVGroup*>(source) || dynamic_cast<TRASVClause*>(source)) &&
           StartUpdate(SearchClass, FCurrentSearch);
}

void TfrmSearch::tvFactsDragDrop(QObject* source) {
  tvFacts->SetIgnoreDragDrop(true);
  if (!FEditMode) return;
  // The panel's end of drag takes its group or clause out of the search.
  if (auto* panel = dynamic_cast<QWidget*>(source);
      panel && (dynamic_cast<TRASVGroup*>(source) || dynamic_cast<TRASVClause*>(source)))
    panel->hide();
}
