#include "src/toolkit/TreeMarks.h"

#include <set>

#include <QIcon>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/vcl/ComCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/toolkit/ToolHost.h"

namespace {

class TMarkingDelegate;
// Every delegate that draws marks, so that one call repaints them all.
std::set<TMarkingDelegate*>& MarkingDelegates() {
  static std::set<TMarkingDelegate*> delegates;
  return delegates;
}

// Draws with the tree's own delegate, then the marks; editing goes to the tree's delegate.
class TMarkingDelegate : public QStyledItemDelegate {
 public:
  TMarkingDelegate(TTreeView* tree, QAbstractItemDelegate* inner, std::function<TNodeMarks(const TTreeNode*)> marksOf)
      : QStyledItemDelegate(tree), FTree(tree), FInner(inner), FMarksOf(std::move(marksOf)) {
    MarkingDelegates().insert(this);
  }
  ~TMarkingDelegate() override { MarkingDelegates().erase(this); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    FInner->paint(painter, option, index);
    const auto* node = static_cast<const TTreeNode*>(FTree->itemFromIndex(index));
    if (!node || !FMarksOf) return;
    const TNodeMarks marks = MarksOf(node);
    const int side = MarkSide(option.rect.height());
    QRect place(option.rect.right() - side - 2, option.rect.top() + (option.rect.height() - side) / 2, side, side);
    for (auto [on, icon, fallback] : {std::tuple{marks.Locked, "changes-prevent-symbolic", "L"},
                                      std::tuple{marks.Changed, "document-edit-symbolic", "*"}}) {
      if (!on) continue;
      const QIcon picture = QIcon::fromTheme(QLatin1String(icon));
      if (picture.isNull())
        painter->drawText(place, Qt::AlignCenter, QLatin1String(fallback));
      else
        picture.paint(painter, place);
      place.translate(-side - 2, 0);
    }
  }
  TNodeMarks MarksOf(const TTreeNode* node) const { return FMarksOf ? FMarksOf(node) : TNodeMarks{}; }
  void SetMarksOf(std::function<TNodeMarks(const TTreeNode*)> marksOf) { FMarksOf = std::move(marksOf); }
  void Repaint() const {
    if (FMarksOf) FTree->viewport()->update();
  }
  // Room for the marks after the node's label: the tree's column is as wide
  // as its widest row, and a mark must not cover the end of a long name.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = FInner->sizeHint(option, index);
    if (FMarksOf) size.rwidth() += MarksRoom(size.height());
    return size;
  }
  // Two marks side by side at the row's end, each in a square of up to 16 pixels.
  static int MarkSide(int rowHeight) { return std::min(rowHeight - 2, 16); }
  static int MarksRoom(int rowHeight) { return 2 * (MarkSide(rowHeight) + 2) + 2; }
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return FInner->createEditor(parent, option, index);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override { FInner->setEditorData(editor, index); }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    FInner->setModelData(editor, model, index);
  }
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override {
    FInner->updateEditorGeometry(editor, option, index);
  }

 private:
  TTreeView* FTree;
  QAbstractItemDelegate* FInner;
  std::function<TNodeMarks(const TTreeNode*)> FMarksOf;
};

}  // namespace

void ShowNodeMarks(TTreeView* tree, std::function<TNodeMarks(const TTreeNode*)> marksOf) {
  if (auto* marking = dynamic_cast<TMarkingDelegate*>(tree->itemDelegate())) {
    marking->SetMarksOf(std::move(marksOf));
    tree->doItemsLayout();  // the rows' widths follow whether they have room for marks
    return;
  }
  QAbstractItemDelegate* inner = tree->itemDelegate();
  tree->setItemDelegate(new TMarkingDelegate(tree, inner, std::move(marksOf)));
}

void RepaintNodeMarks() {
  for (const TMarkingDelegate* marking : MarkingDelegates()) marking->Repaint();
}

TNodeMarks NodeMarksOf(const TTreeView* tree, const TTreeNode* node) {
  const auto* marking = dynamic_cast<const TMarkingDelegate*>(tree->itemDelegate());
  return marking && node ? marking->MarksOf(node) : TNodeMarks{};
}

TNodeMarks ObjectMarks(int classKey, int objKey) {
  TNodeMarks marks;
  if (const TRAdminObjList* list = classKey > 0 && objKey > 0 ? toolhost::GetAdminList(classKey) : nullptr) {
    // A lock of the whole class (the tools whose Lock takes every object of theirs) holds each object.
    marks.Locked = list->IsLocked(objKey) || (list->ClassLocked() && list->FindObject(objKey));
    // A made object is a change until Save, though no write has marked it modified yet.
    marks.Changed = list->IsModified(objKey) || list->IsCreated(objKey);
  }
  return marks;
}

void ShowObjectMarks(TTreeView* tree, std::function<TNodeObject(const TTreeNode*)> objectOf) {
  ShowNodeMarks(tree, [objectOf = std::move(objectOf)](const TTreeNode* node) {
    const TNodeObject o = objectOf(node);
    return ObjectMarks(o.ClassKey, o.ObjKey);
  });
}
