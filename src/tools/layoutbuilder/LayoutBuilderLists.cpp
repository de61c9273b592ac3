// The layout builder's lists under the preview (templates and facts, placed
// ones grey), their clicks, keys and drags to and from the preview, the
// selections the preview posts, the popup menu, the hidden data-set view and
// the form's own sizing and mouse wheel.
#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/DataSetView.h"
#include "src/layout/ResizePanel.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

int Selected(const TListBox* list) { return list->ItemIndex() >= 0 ? int(list->Objects(list->ItemIndex())) : 0; }

bool Select(TListBox* list, int key) {
  for (int i = 0; i < list->Count(); ++i)
    if (int(list->Objects(i)) == key) {
      QSignalBlocker quiet(list);
      list->SetItemIndex(i);
      return true;
    }
  return false;
}

QWidget* Column(QWidget* parent, const char* name, TLabel*& label, const char* labelName, const char* caption) {
  auto* panel = new QWidget(parent);
  panel->setObjectName(QLatin1String(name));
  label = new TLabel(panel);
  label->setObjectName(QLatin1String(labelName));
  label->setText(QString::fromLatin1(caption));
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(label);
  return panel;
}

constexpr int MinListsWidth = 940, MinListsHeight = 100, ButtonGap = 21;
}  // namespace

// The two lists side by side under the preview, Save beside OK and Cancel, the
// default category at the right of them, and the handlers of both lists.
void TfrmLayoutBuilder::BuildListPanels() {
  auto* split = qobject_cast<QSplitter*>(pnlResize->parentWidget());
  auto* left = new QSplitter(Qt::Vertical);
  left->setObjectName(QStringLiteral("Splitter2"));
  const QList<int> widths = split->sizes();
  split->insertWidget(split->indexOf(pnlResize), left);
  left->addWidget(pnlResize);
  sbxLists = new QScrollArea(left);
  sbxLists->setObjectName(QStringLiteral("sbxLists"));
  sbxLists->setWidgetResizable(false);
  sbxLists->setProperty("scrollsSideways", true);
  sbxLists->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->addWidget(sbxLists);
  left->setStretchFactor(0, 3);
  left->setStretchFactor(1, 1);
  left->setChildrenCollapsible(false);
  left->setSizes({460, 200});
  split->setStretchFactor(split->indexOf(left), 3);
  split->setSizes(widths);
  sbxLists->setMinimumHeight(MinListsHeight + sbxLists->horizontalScrollBar()->sizeHint().height());
  pnlLists = new QWidget;
  pnlLists->setObjectName(QStringLiteral("pnlLists"));
  sbxLists->setWidget(pnlLists);
  sbxLists->viewport()->installEventFilter(this);

  pnlGroupList = Column(pnlLists, "pnlGroupList", lblGroup, "lblGroup", "Group");
  pnlFactList = Column(pnlLists, "pnlFactList", Label1, "Label1", "Fact");
  btnViewDataSets = new TButton(pnlGroupList);
  btnViewDataSets->setObjectName(QStringLiteral("btnViewDataSets"));
  btnViewDataSets->SetCaption(QStringLiteral("View All DataSets"));
  btnViewDataSets->SetVisible(false);
  btnViewDataSets->OnClick = [this](QObject*) { btnViewDataSetsClick(); };
  // An association tree's subsets take the fact list's place (one of the two shows).
  for (auto [panel, list] :
       {std::pair{pnlGroupList, lbxGroups}, {pnlFactList, lstFacts}, {pnlFactList, lstAssocHierarchyFacts}}) {
    list->setParent(panel);  // leaves the column it was made in
    static_cast<QVBoxLayout*>(panel->layout())->addWidget(list, 1);
  }
  static_cast<QVBoxLayout*>(pnlGroupList->layout())->addWidget(btnViewDataSets);
  for (TLabel* label : {lblGroup, Label1}) label->installEventFilter(this);
  // The keyboard's way to the hidden button.
  auto* viewKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+D")), this);
  connect(viewKey, &QShortcut::activated, this, [this] {
    FViewDataSetsArmed = true;
    lblGroupDblClick();
  });

  connect(lbxGroups, &QListWidget::itemDoubleClicked, this, [this] { lstGroupsDblClick(); });
  lbxGroups->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { lstGroupsKeyDown(key); };
  // A press that chooses another item makes it current at once, as a list's click does on the
  // press: a drag that follows it carries the current template or fact (the list's own click
  // comes only with a release on the same item).
  lbxGroups->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button != Qt::LeftButton) return;
    if (Selected(lbxGroups) != FCurTemplate) lstGroupsClick();
    lstGroupsStartDrag();
  };
  lbxGroups->OnDragOver = [this](QObject*, QObject*, int, int, TDragState, bool& accept) { accept = lstGroupsDragOver(); };
  lbxGroups->OnDragDrop = [this](QObject*, QObject*, int, int) { lstGroupsDragDrop(); };
  connect(lstFacts, &QListWidget::itemDoubleClicked, this, [this] { lstFactsDblClick(); });
  lstFacts->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { lstFactsKeyDown(key); };
  lstFacts->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button != Qt::LeftButton) return;
    if (Selected(lstFacts) != FCurFact) lstFactsClick();
    lstFactsStartDrag();
  };
  lstFacts->OnDragOver = [this](QObject*, QObject*, int, int, TDragState, bool& accept) { accept = lstFactsDragOver(); };
  lstFacts->OnDragDrop = [this](QObject*, QObject*, int, int) { lstFactsDragDrop(); };

  pgcGroup->HelpContext = 10065;

  // The popup menu: Rename and New Group after Copy; Remove Group only for a placed template.
  popRenameGroup = popLayout->addAction(QStringLiteral("&Rename Group"));
  connect(popRenameGroup, &QAction::triggered, this, [this] { Rename(); });
  popLayout->addMenu(mnuNewGroup);
  connect(popLayout, &QMenu::aboutToShow, this, [this] { popToolMenuPopup(); });

  // Save beside OK and Cancel; the default category of the main window at their right.
  btnSave->setParent(pnlModal);
  btnSave->setGeometry(0, btnOk->y(), btnOk->width(), btnOk->height());
  btnSave->show();
  pnlDefaultCategory = new TPanel(pnlModal);
  pnlDefaultCategory->setObjectName(QStringLiteral("pnlDefaultCategory"));
  auto* category = new QHBoxLayout(pnlDefaultCategory);
  category->setContentsMargins(4, 8, 8, 8);
  lblDefaultCategory = new TLabel(pnlDefaultCategory);
  lblDefaultCategory->setText(QStringLiteral("Default Category:"));
  edtDefaultCategory = new TEdit(pnlDefaultCategory);
  edtDefaultCategory->setObjectName(QStringLiteral("edtDefaultCategory"));
  edtDefaultCategory->setReadOnly(true);
  edtDefaultCategory->setEnabled(false);
  if (IRMainWindowServices* main = ToolHost()) edtDefaultCategory->SetText(main->DefaultCategoryText());
  category->addWidget(lblDefaultCategory);
  category->addWidget(edtDefaultCategory);
  pnlDefaultCategory->resize(260, pnlModal->height());
  setMinimumWidth(btnSave->width() + btnOk->width() + btnCancel->width() + pnlDefaultCategory->width() + 100);
}

// ---- The group list

void TfrmLayoutBuilder::lstGroupsClick() {
  const int t = Selected(lbxGroups);
  if (t <= 0) return;
  ShowTemplate(t, false);
  FPanel->Select(t, 0);
  ShowFactPage(GroupTypeOf(t));
  ShowOverlayFactOrTabFact(GroupTypeOf(t));
}

void TfrmLayoutBuilder::lstGroupsDblClick() {
  const int t = Selected(lbxGroups);
  if (t <= 0 || IsInLayout(t, true)) return;
  const int g = PlaceTemplate(t);
  if (g <= 0) return;
  AddGroupToLayout(g, false);
  ShowTemplate(t, true);
  FillGroupList();
  Select(lbxGroups, t);
}

void TfrmLayoutBuilder::lstGroupsKeyDown(int& key) {
  const int t = Selected(lbxGroups);
  if (t <= 0) return;
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (IsInLayout(t, true)) return;
    const int g = PlaceTemplate(t);
    if (g <= 0) return;
    AddGroupToLayout(g, false);
    FillGroupList();
    Select(lbxGroups, t);
  } else if (key == Qt::Key_Delete && IsInLayout(t, true)) {
    ShowTemplate(t, false);
    RemoveGroupClick();
  }
}

void TfrmLayoutBuilder::lstGroupsStartDrag() {
  const int t = Selected(lbxGroups);
  if (t <= 0) return;
  TRResizeDragControl* drag = FPanel->DragControl();
  drag->DragGroupID = t;
  drag->DragFactKey = 0;
  drag->DragSource = lbxGroups;
  drag->DropTarget = nullptr;
  drag->BeginDrag(false);
}

// A group of the preview, the current template's, dragged from there.
bool TfrmLayoutBuilder::lstGroupsDragOver() {
  auto* g = dynamic_cast<TResizeGroup*>(FPanel->DragControl()->DragSource.data());
  return g && FCurTemplate > 0 && g->GroupID == FCurTemplate && FPanel->FindGroup(FCurTemplate) == g;
}

void TfrmLayoutBuilder::lstGroupsDragDrop() {
  if (lstGroupsDragOver() && IsInLayout(FCurTemplate, true)) RemoveGroupClick();
}

// ---- The fact list

void TfrmLayoutBuilder::lstFactsClick() {
  const int f = Selected(lstFacts);
  if (f <= 0) return;
  SetCurrentFact(f);
  FPanel->Select(FCurTemplate, f);
}

void TfrmLayoutBuilder::lstFactsDblClick() {
  const int f = Selected(lstFacts);
  if (f > 0 && FindPlacedKey(f, false) <= 0) AddLayoutFact(f, -1);
}

void TfrmLayoutBuilder::lstFactsKeyDown(int& key) {
  const int f = Selected(lstFacts);
  if (f <= 0) return;
  const bool shown = FindPlacedKey(f, false) > 0;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !shown)
    AddLayoutFact(f, -1);
  else if (key == Qt::Key_Delete && shown)
    RemoveLayoutFact(f);
}

void TfrmLayoutBuilder::lstFactsStartDrag() {
  const int f = Selected(lstFacts);
  if (f <= 0) return;
  TRResizeDragControl* drag = FPanel->DragControl();
  drag->DragGroupID = FCurTemplate;
  drag->DragFactKey = f;
  drag->DragSource = lstFacts;
  drag->DropTarget = nullptr;
  drag->BeginDrag(false);
}

// A cell of the preview that shows the current fact, dragged from there.
bool TfrmLayoutBuilder::lstFactsDragOver() {
  auto* cell = dynamic_cast<TRControl*>(FPanel->DragControl()->DragSource.data());
  if (!cell || dynamic_cast<TResizeGroup*>(cell) || !cell->Group || FCurFact <= 0 || cell->FactKey != FCurFact)
    return false;
  const std::vector<TResizeGroup*>& groups = FPanel->CurLayoutList();
  return std::find(groups.begin(), groups.end(), cell->Group) != groups.end();
}

void TfrmLayoutBuilder::lstFactsDragDrop() {
  if (lstFactsDragOver() && FindPlacedKey(FCurFact, false) > 0) RemoveLayoutFact(FCurFact);
}

// ---- Drops on the preview

void TfrmLayoutBuilder::DropOnPreview(QObject* target, const QPoint& global) {
  TRResizeDragControl* drag = FPanel->DragControl();
  if (!target || !drag->DropTarget) return;
  if (drag->DragFactKey != 0) {
    auto* group = dynamic_cast<TResizeGroup*>(drag->DropTarget.data());
    if (!group) return;
    // Onto an association tree a node (LayoutBuilderAssoc.cpp).
    if (auto* tree = dynamic_cast<TAssocTreeGroup*>(group)) return DropOnAssocTree(tree, drag->DragFactKey, global);
    if (FindPlacedKey(drag->DragFactKey, false) > 0) return;
    // Before the fact of the cell under the drop point (the handle over it looked through), else at the end.
    AddLayoutFact(drag->DragFactKey, FactListIndexOfCell(group, FPanel->CellIndexAt(group, group->mapFromGlobal(global))));
    return;
  }
  if (drag->DropTarget != FPanel || FCurTemplate <= 0 || IsInLayout(FCurTemplate, true)) return;
  const int t = FCurTemplate;
  const int g = PlaceTemplate(t);
  if (g <= 0) return;
  AddGroupToLayout(g, true);
  FillGroupList();
  Select(lbxGroups, t);
}

void TfrmLayoutBuilder::popToolMenuPopup() {
  popRemoveGroup->setEnabled(FCurTemplate > 0 && IsInLayout(FCurTemplate, true));
  for (QAction* a : {popCopyGroup, popRenameGroup, mnuNewGroup->menuAction()}) a->setEnabled(true);
}

// ---- Selections posted by the preview

void TfrmLayoutBuilder::WMSelectGroup(int t, int f) {
  if (!Select(lbxGroups, t)) return;
  if (GroupTypeOf(t) != gtAssocTree || f != 0)
    ShowTemplate(t, false);
  else
    ShowTemplate(t, true);
}

void TfrmLayoutBuilder::WMSelectFact(int t, int k) {
  if (t != FCurTemplate) {
    if (!Select(lbxGroups, t)) return;
    ShowTemplate(t, false);
  }
  if (GroupTypeOf(t) != gtAssocTree) {
    if (k == FCurFact) return;
    Select(lstFacts, k);
    SetCurrentFact(k);
    return;
  }
  // A node of an association tree: its level listed and its page shown (LayoutBuilderAssoc.cpp).
  if (k > 0) SelectAssocNode(k);
}

void TfrmLayoutBuilder::ShowFactError(int t, int f, const QString& text) {
  ShowGroupError(text, t);
  SelectFactAndShow(f);
}

void TfrmLayoutBuilder::SelectGroupAndShow(int t) {
  if (!Select(lbxGroups, t)) return;
  ShowTemplate(t, false);
  FPanel->Select(t, 0);
}

void TfrmLayoutBuilder::SelectFactAndShow(int f) {
  if (!Select(lstFacts, f)) return;
  SetCurrentFact(f);
  FPanel->Select(FCurTemplate, f);
}

// ---- The hidden data-set view

void TfrmLayoutBuilder::lblGroupMouseUp(Qt::KeyboardModifiers shift) {
  FViewDataSetsArmed = (shift & Qt::ControlModifier) && (shift & Qt::AltModifier);
}

void TfrmLayoutBuilder::lblGroupDblClick() {
  if (!FViewDataSetsArmed) return;
  FViewDataSetsShown = !FViewDataSetsShown;
  btnViewDataSets->SetVisible(FViewDataSetsShown);
}

void TfrmLayoutBuilder::btnViewDataSetsClick() {
  TfrmDataSetView view(this);
  std::vector<int> templates;
  std::vector<TRLayoutDataSet*> dataSets;
  for (TResizeGroup* g : FPanel->CurLayoutList()) {
    templates.push_back(g->GroupID);
    dataSets.push_back(g->DataSet);
    view.ttvLayoutGroups->Items().AddChild(nullptr,
                                           QStringLiteral("%1 : %2").arg(g->Position).arg(Str(ClsTemplate, g->GroupID, TplName)));
  }
  view.FillGroups(templates);
  view.FillDataSets(dataSets);
  view.ShowModal();
}

// ---- The form

void TfrmLayoutBuilder::FormResize() {
  if (!pnlModal->Visible() || !pnlDefaultCategory) return;
  pnlDefaultCategory->move(pnlModal->width() - pnlDefaultCategory->width(), 0);
  const int span = btnSave->width() + ButtonGap + btnOk->width() + ButtonGap + btnCancel->width();
  int left = (pnlModal->width() - span) / 2;
  if (left + span >= pnlDefaultCategory->x()) left = pnlDefaultCategory->x() - span;  // moved left by the overlap
  btnSave->move(left, btnSave->y());
  btnOk->move(btnSave->x() + btnSave->width() + ButtonGap, btnOk->y());
  btnCancel->move(btnOk->x() + btnOk->width() + ButtonGap, btnCancel->y());
}

void TfrmLayoutBuilder::resizeEvent(QResizeEvent* event) {
  TfrmMaint::resizeEvent(event);
  FormResize();
}

void TfrmLayoutBuilder::FormMouseWheel(int delta) {
  QScrollBar* bar = FPanel->VertScrollBar();
  bar->setValue(bar->value() + delta / -120 * bar->singleStep());
}

void TfrmLayoutBuilder::wheelEvent(QWheelEvent* event) {
  FormMouseWheel(event->angleDelta().y());
  event->accept();
}

void TfrmLayoutBuilder::pnlListsResize() {
  const QSize client = sbxLists->viewport()->size();
  const int width = std::max(client.width(), MinListsWidth), height = std::max(client.height(), MinListsHeight);
  pnlLists->resize(width, height);
  const int half = width / 2 - 2;
  pnlGroupList->setGeometry(0, 0, half, height);
  pnlFactList->setGeometry(width - half, 0, half, height);
}

bool TfrmLayoutBuilder::eventFilter(QObject* watched, QEvent* event) {
  if (sbxLists && watched == sbxLists->viewport() && event->type() == QEvent::Resize) {
    pnlListsResize();
  } else if (lblGroup && (watched == lblGroup || watched == Label1)) {
    if (event->type() == QEvent::MouseButtonRelease)
      lblGroupMouseUp(static_cast<QMouseEvent*>(event)->modifiers());
    else if (event->type() == QEvent::MouseButtonDblClick)
      lblGroupDblClick();
  }
  return TfrmMaint::eventFilter(watched, event);
}
