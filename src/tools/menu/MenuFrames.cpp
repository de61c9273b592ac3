#include "src/tools/menu/MenuFrames.h"

#include <QBoxLayout>
#include <QMap>
#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <algorithm>
#include <limits>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/HotKey.h"
#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/menu/MenuController.h"
#include "src/tools/menu/MenuDetails.h"

using namespace menu;

namespace {
constexpr int MsgObsoleteOperations = 41306;
const QString SearchMenuOnlyOne = QStringLiteral("Can only create one Complex Search menu.");

void Warn(const QString& text) { qvMessageDlgText(text, mtWarning, {mbOK}, 0, nullptr); }

// Whether the obsolete ones of keys may take their names back: none held by a current object.
bool RestoredNamesFree(int classKey, const QList<int>& keys) {
  std::vector<TRObjRef> objects;
  for (int key : keys) objects.push_back({classKey, key});
  return GetDataMan()->RestoredNamesFree(objects);
}
void RefuseDuplicatedName() { MessageDlg(QStringLiteral("Error: Duplicated Name."), mtCustom, {mbOK}, 0); }

// A command of the tool window the frame is on, as its tool bar runs it; the frame's own without one.
void RunWindowCommand(QWidget* frame, const std::function<void(TfrmBaseMaint*)>& command,
                      const std::function<void()>& alone) {
  if (auto* window = dynamic_cast<TfrmBaseMaint*>(frame->window()))
    command(window);
  else
    alone();
}
}  // namespace

// ---- Tree-list frame

TMenuTreeListFrame::TMenuTreeListFrame(QObject* owner) : TTreeListFrame(owner) {
  tvCurrentTree->hide();
  tvObsoleteTree->hide();
  const auto makeTree = [this](TTabSheet* sheet, const char* name, bool current) {
    auto* tree = new TTreeViewDrag(sheet);
    tree->setObjectName(QLatin1String(name));
    sheet->layout()->addWidget(tree);
    tree->OnChange = [this](QObject* s, TTreeNode* n) { tvCurrentChange(s, n); };
    if (current) {
      tree->SetTag(TagCaption);
      tree->OnChanging = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentChanging(s, n, a); };
      tree->OnEditing = [this](QObject* s, TTreeNode* n, bool& a) { tvCurrentEditing(s, n, a); };
      tree->OnEdited = [this](QObject* s, TTreeNode* n, QString& t) { tvMenuEdited(s, n, t); };
      tree->OnClick = [this](QObject* s) { tvCurrentClick(s); };
      tree->OnExit = [this](QObject* s) { tvCurrentExit(s); };
      tree->OnMouseDown = [this](QObject* s, Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
        tvMenuMouseDown(s, b, x, y);
      };
      tree->OnDragOver = [](QObject*, QObject* source, int, int, TDragState, bool& accept) {
        accept = dynamic_cast<TTreeViewDrag*>(source) != nullptr;
      };
      tree->OnDragDrop = [this](QObject* s, QObject* source, int x, int y) { tvMenuDragDrop(s, source, x, y); };
    } else {
      tree->OnEditing = [this](QObject* s, TTreeNode* n, bool& a) { tvObsoleteEditing(s, n, a); };
      tree->OnExit = [this](QObject* s) { tvObsoleteTreeExit(s); };
    }
    ShowObjectMarks(tree, [](const TTreeNode* node) { return TNodeObject{MenuClass, int(node->Data())}; });
    return tree;
  };
  tvMainCurrent = makeTree(tsCurrent, "tvMainCurrent", true);
  tvSearchCurrent = makeTree(tsCurrent, "tvSearchCurrent", true);
  tvMainObsolete = makeTree(tsObsolete, "tvMainObsolete", false);
  tvSearchObsolete = makeTree(tsObsolete, "tvSearchObsolete", false);
  tvSearchCurrent->hide();
  tvSearchObsolete->hide();

  Panel2 = new TPanel(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(2, 2, 2, 2);
  const auto button = [this, row](const char* name, const QString& caption, const QString& hint) {
    auto* b = new TButton(Panel2);
    b->setObjectName(QLatin1String(name));
    b->SetCaption(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    row->addWidget(b);
    return b;
  };
  btnNewMenu = button("btnNewMenu", QStringLiteral("New Menu"), {});
  btnNewSubMenu = button("btnNewSubMenu", QStringLiteral("New Submenu"), {});
  btnDeleteMenu = button("btnDeleteMenu", QStringLiteral("Delete Menu"), {});
  btnMoveUp = button("btnMoveUp", QString(QChar(0x2191)), QStringLiteral("Move Item Up"));
  btnMoveDown = button("btnMoveDown", QString(QChar(0x2193)), QStringLiteral("Move Item Down"));
  row->addStretch(1);
  btnNewMenu->setEnabled(false);
  btnNewSubMenu->setEnabled(false);
  btnNewMenu->OnClick = [this](QObject*) { btnNewMenuClick(); };
  btnNewSubMenu->OnClick = [this](QObject*) { btnNewSubMenuClick(); };
  btnDeleteMenu->OnClick = [this](QObject*) { btnDeleteMenuClick(); };
  btnMoveUp->OnClick = [this](QObject*) { btnMoveUpClick(); };
  btnMoveDown->OnClick = [this](QObject*) { btnMoveDownClick(); };
  layout()->addWidget(Panel2);

  pnlClass = new TPanel(this);
  pnlClass->setObjectName(QStringLiteral("pnlClass"));
  Label1 = new TLabel(pnlClass);
  Label1->SetCaption(QStringLiteral("Class:"));
  cmbClass = new TComboBox(pnlClass);
  cmbClass->setObjectName(QStringLiteral("cmbClass"));
  pnlClass->hide();
  resize(260, 400);
  setMinimumHeight(200);
}

TMenuTreeListFrame::~TMenuTreeListFrame() {
  for (TTreeViewDrag* tree : {tvMainCurrent, tvMainObsolete, tvSearchCurrent, tvSearchObsolete}) {
    ShowNodeMarks(tree, {});
    tree->OnChange = nullptr;
    tree->OnChanging = nullptr;
    tree->OnEditing = nullptr;
    tree->OnEdited = nullptr;
    tree->OnClick = nullptr;
    tree->OnExit = nullptr;
    tree->OnMouseDown = nullptr;
    tree->OnDragDrop = nullptr;
  }
}

TMenuController* TMenuTreeListFrame::MenuController() const { return dynamic_cast<TMenuController*>(FrController()); }

void TMenuTreeListFrame::AfterInitialise() {}

void TMenuTreeListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  FMenuKind = MainFormMenu;
  FNewMode = nmWindow;
  TTreeListFrame::Initialise(controllers, owner);
  SetMenuKind(ComplexSearchMenu);
  SetMenuKind(MainFormMenu);
}

// ---- Values

int TMenuTreeListFrame::KeyOf(const TTreeNode* node) const { return node ? static_cast<int>(node->Data()) : 0; }

QString TMenuTreeListFrame::CaptionOf(int itemKey) {
  QString caption;
  GetDataMan()->GetObjStrValRC(MenuClass, itemKey, CaptionFact, caption);
  return caption;
}

int TMenuTreeListFrame::IntOf(int itemKey, int factKey) {
  TRDataMan* dm = GetDataMan();
  return dm->ObjNotFound(MenuClass, itemKey) || dm->IsNull(MenuClass, itemKey, factKey)
             ? 0
             : dm->GetObjIntVal(MenuClass, itemKey, factKey);
}

void TMenuTreeListFrame::SetInt(int itemKey, int factKey, int value) {
  GetDataMan()->SetObjVal(MenuClass, itemKey, factKey, value, QString());
}

void TMenuTreeListFrame::SetNullFact(int itemKey, int factKey) { GetDataMan()->SetNull(MenuClass, itemKey, factKey, true); }

bool TMenuTreeListFrame::BelongsToList(int itemKey) { return IntOf(itemKey, KindFact) == FMenuKind; }

TTreeViewDrag* TMenuTreeListFrame::GetCurrentTree() {
  return FMenuKind == MainFormMenu ? tvMainCurrent : FMenuKind == ComplexSearchMenu ? tvSearchCurrent : nullptr;
}

TTreeViewDrag* TMenuTreeListFrame::GetObsoleteTree() {
  return FMenuKind == MainFormMenu ? tvMainObsolete : FMenuKind == ComplexSearchMenu ? tvSearchObsolete : nullptr;
}

// ---- Filling and ordering

void TMenuTreeListFrame::SetMenuKind(int kind) {
  if (kind == FMenuKind) return;
  FMenuKind = kind;
  tvMainCurrent->setVisible(kind == MainFormMenu);
  tvMainObsolete->setVisible(kind == MainFormMenu);
  tvSearchCurrent->setVisible(kind == ComplexSearchMenu);
  tvSearchObsolete->setVisible(kind == ComplexSearchMenu);
  if (GetCurrentTree() && GetCurrentTree()->Items().Count() == 0) FillTrees();
  TTreeViewDrag* tree = IsObsoletePage() ? GetObsoleteTree() : GetCurrentTree();
  FCurrentNode = tree ? tree->Selected() : nullptr;
  BroadcastCurrentItem();
  UpdateOpButtons();
}

void TMenuTreeListFrame::BroadcastCurrentItem() {
  TObjectChangeEvent event(this, GetObjectKey(), 0);
  BroadcastEvent(event);
}

void TMenuTreeListFrame::FillTrees() {
  TTreeViewDrag* current = GetCurrentTree();
  TTreeViewDrag* obsolete = GetObsoleteTree();
  if (!current || !obsolete) return;
  FFillingTrees = true;
  TRDataMan* dm = GetDataMan();
  for (TTreeViewDrag* tree : {current, obsolete}) {
    tree->Items().BeginUpdate();
    while (TTreeNode* n = tree->Items().GetFirstNode()) DeleteNode(n);
  }
  QHash<int, TTreeNode*> currentIndex, obsoleteIndex;
  if (auto* list = dynamic_cast<TRAdminListFactBased_Menu*>(dm->GetObjList(MenuClass)))
    for (int key : list->Keys()) {
      if (dm->IsNull(MenuClass, key, CaptionFact) || !BelongsToList(key)) continue;
      const bool isObsolete = dm->IsObsolete(MenuClass, key);
      QSet<int> seen;
      RememberNode(key, AddObjectNode(isObsolete ? obsolete : current, key, CaptionOf(key), seen,
                                      isObsolete ? &obsoleteIndex : &currentIndex));
    }
  SortTree(current);
  SortTree(obsolete);
  for (TTreeViewDrag* tree : {current, obsolete}) tree->Items().EndUpdate();
  FCurrentNode = nullptr;
  FFillingTrees = false;
}

TTreeNode* TMenuTreeListFrame::FindNodeByKey(TTreeView* tree, int itemKey) {
  if (!tree) return nullptr;
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
    if (static_cast<int>(n->Data()) == itemKey) return n;
  return nullptr;
}

TTreeNode* TMenuTreeListFrame::AddObjectNode(TTreeView* tree, int itemKey, const QString& caption) {
  QSet<int> seen;
  return AddObjectNode(tree, itemKey, caption, seen, nullptr);
}

TTreeNode* TMenuTreeListFrame::AddObjectNode(TTreeView* tree, int itemKey, const QString& caption, QSet<int>& seen,
                                             QHash<int, TTreeNode*>* index) {
  const auto find = [&](int key) { return index ? index->value(key) : FindNodeByKey(tree, key); };
  if (TTreeNode* held = find(itemKey)) return held;
  seen.insert(itemKey);
  const int parent = IntOf(itemKey, ParentFact);
  TTreeNode* parentNode = nullptr;
  // A parent that is gone, or one met again on a loop of parents, leaves the item at the top level.
  if (parent > 0 && !seen.contains(parent) && !GetDataMan()->ObjNotFound(MenuClass, parent)) {
    parentNode = find(parent);
    if (!parentNode) {
      parentNode = AddObjectNode(tree, parent, CaptionOf(parent), seen, index);
      RememberNode(parent, parentNode);
    }
  }
  // On a loop the item may have been added meanwhile, as its parent's parent.
  if (TTreeNode* held = find(itemKey)) return held;
  TTreeNode* node = tree->Items().AddChildObject(parentNode, caption, itemKey);
  if (index) index->insert(itemKey, node);
  return node;
}

int TMenuTreeListFrame::CompareMenuNodes(TTreeNode* a, TTreeNode* b) {
  if (!a || !b || KeyOf(a) == 0 || KeyOf(b) == 0) return 0;
  const int fact = a->Parent() ? SiblingPositionFact : GroupIndexFact;
  return IntOf(KeyOf(a), fact) - IntOf(KeyOf(b), fact);
}

void TMenuTreeListFrame::SortTree(TTreeView* tree) {
  if (!tree) return;
  const bool filling = FFillingTrees;
  FFillingTrees = true;
  TTreeNode* selected = tree->Selected();
  std::function<void(QTreeWidgetItem*)> sortLevel = [&](QTreeWidgetItem* parent) {
    QList<QTreeWidgetItem*> items = parent ? parent->takeChildren() : tree->invisibleRootItem()->takeChildren();
    QHash<QTreeWidgetItem*, bool> expanded;
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* x, QTreeWidgetItem* y) {
      auto* a = static_cast<TTreeNode*>(x);
      auto* b = static_cast<TTreeNode*>(y);
      const int fact = parent ? SiblingPositionFact : GroupIndexFact;
      return IntOf(KeyOf(a), fact) < IntOf(KeyOf(b), fact);
    });
    (parent ? parent : tree->invisibleRootItem())->addChildren(items);
    for (QTreeWidgetItem* item : items) {
      item->setExpanded(true);
      sortLevel(item);
    }
  };
  sortLevel(nullptr);
  if (selected) tree->SetSelected(selected);
  FFillingTrees = filling;
}

void TMenuTreeListFrame::SortBoth() {
  SortTree(GetCurrentTree());
  SortTree(GetObsoleteTree());
}

TTreeNode* TMenuTreeListFrame::LastTopLevelNode() {
  TTreeNode* n = GetCurrentTree() ? GetCurrentTree()->Items().GetFirstNode() : nullptr;
  while (n && n->GetNextSibling()) n = n->GetNextSibling();
  return n;
}

bool TMenuTreeListFrame::HasObsoleteAncestor(TTreeNode* node) {
  QSet<int> seen;
  TRDataMan* dm = GetDataMan();
  for (int key = node ? IntOf(KeyOf(node), ParentFact) : 0; key > 0 && !seen.contains(key); key = IntOf(key, ParentFact)) {
    seen.insert(key);
    if (!dm->ObjNotFound(MenuClass, key) && dm->IsObsolete(MenuClass, key)) return true;
  }
  return false;
}

void TMenuTreeListFrame::RefreshTrees() {
  TRDataMan* dm = GetDataMan();
  auto* list = dynamic_cast<TRAdminListFactBased_Menu*>(dm->GetObjList(MenuClass));
  if (!list || !GetCurrentTree()) return;
  const bool filling = FFillingTrees;
  for (int key : list->Keys()) {
    if (key < 1 || !BelongsToList(key)) continue;
    const bool obsolete = dm->IsObsolete(MenuClass, key);
    const QString caption = CaptionOf(key);
    const int parent = IntOf(key, ParentFact);
    TTreeNode* node = FindNode(MenuClass, key);
    if (!node) {
      RememberNode(key, AddObjectNode(obsolete ? GetObsoleteTree() : GetCurrentTree(), key, caption));
      continue;
    }
    const bool inCurrent = node->TreeView() == GetCurrentTree();
    if (obsolete && inCurrent) {
      MoveSubtree(node, GetObsoleteTree(), mmMove);
      continue;
    }
    if (!obsolete && !inCurrent && node->TreeView() == GetObsoleteTree()) {
      TTreeNode* oldParent = node->Parent();
      MoveSubtree(node, GetCurrentTree(), mmMove);
      PruneEmptyContainers(oldParent);
      continue;
    }
    const bool agrees = node->Parent() ? KeyOf(node->Parent()) == parent : parent <= 0;
    if (agrees) {
      if (node->Text() != caption) node->SetText(caption);
      continue;
    }
    TTreeView* pageTree = IsObsoletePage() ? GetObsoleteTree() : GetCurrentTree();
    if (parent > 0) {
      if (TTreeNode* parentNode = FindNodeByKey(pageTree, parent))
        if (parentNode != node && !node->Branch().empty() &&
            std::find(node->Branch().begin(), node->Branch().end(), parentNode) == node->Branch().end()) {
          FFillingTrees = true;
          node->MoveTo(parentNode, naAddChild);
          FFillingTrees = filling;
        }
    } else {
      FFillingTrees = true;
      node->MoveTo(nullptr, naAdd);
      FFillingTrees = filling;
    }
  }
  SortBoth();
}

// ---- Selection

void TMenuTreeListFrame::tvCurrentChange(QObject* sender, TTreeNode* node) {
  TTreeListFrame::tvCurrentChange(sender, node);
  if (FFillingTrees || !FCurrentNode) return;
  const int parent = IntOf(KeyOf(FCurrentNode), ParentFact);
  const bool stale = FCurrentNode->Parent() ? KeyOf(FCurrentNode->Parent()) != parent : parent > 0;
  if (stale) RefreshTrees();
}

void TMenuTreeListFrame::ObjectChanged(TObjectChangeEvent& event) {
  if (dynamic_cast<TMenuIconListFrame*>(event.SourceFrame) && event.ObjKey != FMenuKind) SetMenuKind(event.ObjKey);
}

// ---- New

void TMenuTreeListFrame::btnNewMenuClick() {
  FNewMode = nmMenu;
  RunWindowCommand(this, [](TfrmBaseMaint* w) { w->New(); }, [this] { New(); });
  FNewMode = nmWindow;
}

void TMenuTreeListFrame::btnNewSubMenuClick() {
  TTreeViewDrag* current = GetCurrentTree();
  if (!current || current->Items().Count() == 0) {
    Warn(QStringLiteral("You must create a menu before you can create a submenu."));
    return;
  }
  if (!current->Selected()) {
    Warn(QStringLiteral("Please select a menu first."));
    return;
  }
  FNewMode = nmSubMenu;
  RunWindowCommand(this, [](TfrmBaseMaint* w) { w->New(); }, [this] { New(); });
  FNewMode = nmWindow;
}

bool TMenuTreeListFrame::CanAddComplexSearchItem() {
  if (FNewMode == nmSubMenu) return true;
  TTreeViewDrag* current = GetCurrentTree();
  if (!current || current->Items().Count() == 0) return true;
  TTreeNode* selected = current->Selected();
  return selected && selected->Parent();
}

void TMenuTreeListFrame::New() {
  const int current = GetObjectKey();
  if (FNewMode == nmSubMenu) {
    if (!StartUpdate(MenuClass, current)) {
      BroadcastCurrentItem();
      return;
    }
    if (GetObjectKey() != current) return;
  } else if (current > 0 && IntOf(current, ParentFact) > 0) {
    if (!StartUpdate(MenuClass, IntOf(current, ParentFact))) {
      BroadcastCurrentItem();
      return;
    }
  }
  if (FMenuKind == ComplexSearchMenu && !CanAddComplexSearchItem()) {
    qvMessageDlgText(SearchMenuOnlyOne, mtError, {mbOK}, 0, nullptr);
    return;
  }
  TTreeListFrame::New();
  SortBoth();
}

TMenuTreeListFrame::TNewPosition TMenuTreeListFrame::GetNewItemPosition() {
  TNewPosition p;
  TTreeViewDrag* current = GetCurrentTree();
  TTreeNode* node = current ? current->Selected() : nullptr;
  if (FNewMode == nmSubMenu) {
    p.Parent = KeyOf(node);
    p.SiblingPosition = NextSiblingPosition(node);
  } else if (node && node->Parent()) {
    p.Parent = KeyOf(node->Parent());
    p.SiblingPosition = NextSiblingPosition(node->Parent());
  } else {
    p.GroupIndex = NextGroupIndex();
  }
  return p;
}

QString TMenuTreeListFrame::MakeUniqueItemName(int itemKey) {
  QString stamp;
  TimeStampText(stamp);
  // "MenuItem<key> <stamp>", then "MenuItem<key>(2) <stamp>", ...
  return TfrmMaint::UniqueNewName(
      MenuClass, itemKey, QStringLiteral("MenuItem%1%2 %3").arg(QString::number(itemKey), QStringLiteral("%1"), stamp),
      QStringLiteral("(%1)"));
}

void TMenuTreeListFrame::InitNewObj(int objKey, int, QString& name) {
  TRDataMan* dm = GetDataMan();
  const TNewPosition p = GetNewItemPosition();
  const QString display = QStringLiteral("MenuItem%1").arg(objKey).trimmed();
  dm->SetObjVal(MenuClass, objKey, NameFact, 0, MakeUniqueItemName(objKey));
  dm->SetObjVal(MenuClass, objKey, DisplayNameFact, 0, display);
  dm->SetObjVal(MenuClass, objKey, DescriptionFact, 0, QStringLiteral("%1 Description").arg(display));
  dm->SetObjVal(MenuClass, objKey, CaptionFact, 0, display);
  SetInt(objKey, KindFact, FMenuKind);
  SetNullFact(objKey, OperationFact);
  if (p.Parent > 0)
    SetInt(objKey, ParentFact, p.Parent);
  else
    SetNullFact(objKey, ParentFact);
  SetInt(objKey, SiblingPositionFact, p.SiblingPosition);
  SetInt(objKey, GroupIndexFact, p.GroupIndex);
  SetInt(objKey, FlagFact, 0);
  SetInt(objKey, DisplayIconFact, 0);
  SetInt(objKey, VisibleFact, 1);
  const QString categories = MergeCategories(MenuClass, objKey, ToolHost() ? ToolHost()->DefaultCategoryText() : QString(), 0);
  if (!categories.isEmpty()) dm->SetObjVal(MenuClass, objKey, CategoriesFact, 0, categories);
  name = display;
}

TTreeNode* TMenuTreeListFrame::AddToCurrentTree(const QString& text, int objKey) {
  TTreeViewDrag* current = GetCurrentTree();
  TTreeNode* selected = current->Selected();
  if (FNewMode == nmSubMenu && selected) return current->Items().AddChildObject(selected, text, objKey);
  return current->Items().AddObject(selected, text, objKey);
}

int TMenuTreeListFrame::NextGroupIndex() {
  TTreeNode* last = LastTopLevelNode();
  return last ? IntOf(KeyOf(last), GroupIndexFact) + 1 : 1;
}

int TMenuTreeListFrame::NextSiblingPosition(TTreeNode* node) {
  TTreeNode* last = node ? node->GetLastChild() : nullptr;
  return last ? IntOf(KeyOf(last), SiblingPositionFact) + 1 : 1;
}

// ---- Copy

void TMenuTreeListFrame::CopyObject() {
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return;
  }
  const int current = GetObjectKey();
  if (!StartUpdate(MenuClass, NewObjectKey)) {
    BroadcastCurrentItem();
    return;
  }
  if (GetObjectKey() != current || !FCurrentNode) return;
  if (FMenuKind == ComplexSearchMenu && !FCurrentNode->Parent()) {
    qvMessageDlgText(SearchMenuOnlyOne, mtError, {mbOK}, 0, nullptr);
    return;
  }
  TTreeNode* parentNode = FCurrentNode->Parent();
  // The copies are made as one step: Undo of any of them removes them all.
  TRCommandStep step = CommandStep();
  FShortCutsKept.clear();
  const int copy = CopySubtree(FCurrentNode, step);
  if (copy < 1) return;
  if (parentNode)
    SetInt(copy, SiblingPositionFact, NextSiblingPosition(parentNode));
  else
    SetInt(copy, GroupIndexFact, NextGroupIndex());
  RefreshTrees();
  if (TTreeNode* node = FindNodeByKey(GetCurrentTree(), copy)) GetCurrentTree()->SetSelected(node);
  // A shortcut runs one item of a menu: the copies take none, and say whose they stay.
  if (!FShortCutsKept.isEmpty())
    qvMessageDlgText(QStringLiteral("The copy takes no shortcut: %1.").arg(FShortCutsKept.join(QStringLiteral(", "))),
                     mtInformation, {mbOK}, 0, nullptr);
}

int TMenuTreeListFrame::CopySubtree(TTreeNode* node, TRCommandStep& step) {
  if (!node) return 0;
  TRDataMan* dm = GetDataMan();
  // A sub-item never selected holds its names only: its operation and shortcut are read before the copy.
  dm->GetFullObject(MenuClass, KeyOf(node), false, false);
  const int copy = dm->CopyObject(MenuClass, KeyOf(node));
  if (copy <= 0) return copy;
  step.Made(MenuClass, copy);
  CopyItemFacts(KeyOf(node), copy);
  for (int i = 0; i < node->Count(); ++i) {
    const int child = CopySubtree(node->Item(i), step);
    if (child > 0 && !dm->ObjNotFound(MenuClass, child)) SetInt(child, ParentFact, copy);
  }
  return copy;
}

void TMenuTreeListFrame::CopyItemFacts(int source, int copy) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(MenuClass, source) || dm->ObjNotFound(MenuClass, copy)) return;
  QString sourceName;
  dm->GetObjStrValRC(MenuClass, source, NameFact, sourceName);
  dm->SetObjVal(MenuClass, copy, NameFact, 0, TfrmMaint::UniqueCopyName(MenuClass, copy, sourceName, std::numeric_limits<int>::max(), false));
  dm->SetObjVal(MenuClass, copy, CaptionFact, 0, QStringLiteral("Copy of %1").arg(CaptionOf(source)).trimmed());
  if (const int parent = IntOf(source, ParentFact); parent > 0) SetInt(copy, ParentFact, parent);
  if (const int op = IntOf(source, OperationFact); op > 0) SetInt(copy, OperationFact, op);
  for (int fact : {SiblingPositionFact, GroupIndexFact}) SetInt(copy, fact, IntOf(source, fact));
  dm->SetNull(MenuClass, copy, ShortCutFact, true);
  if (const int shortCut = IntOf(source, ShortCutFact); shortCut > 0)
    FShortCutsKept << QStringLiteral("'%1' stays with '%2'").arg(vcl::ShortCutToText(quint16(shortCut)), CaptionOf(source));
}

// ---- Obsolete and restore

void TMenuTreeListFrame::ControlRecycling() {
  const int key = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(MenuClass, key)) return;
  if (dm->IsObsolete(MenuClass, key))
    Restore();
  else if (IsObsoletePage())
    Warn(QStringLiteral("This menu item is not obsolete, one or more of its children are."));
  else
    MakeObsolete();
  SortBoth();
}

void TMenuTreeListFrame::MakeObsolete() {
  ToggleObsolete([this](int key) { return OperationsToObsolete(key); });
}

bool TMenuTreeListFrame::Restore() {
  ToggleObsolete([this](int key) { return OperationsToRestore(key); });
  return true;
}

TRCommandStep TMenuTreeListFrame::CommandStep() {
  // Each object alone, as the frame locks one item: a newer copy on the
  // server is read again and ends the command as a refusal does.
  return TRCommandStep([this](int classKey, int objKey) { return BeginUpdates(classKey, objKey) == 1; });
}

bool TMenuTreeListFrame::ToggleObsolete(const std::function<QList<int>(int key)>& operationsOf) {
  setFocus(Qt::OtherFocusReason);
  if (!ValidateChanges()) {
    ShowValidationErrors();
    return false;
  }
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  TTreeNode* node = FCurrentNode;
  if (dm->ObjNotFound(MenuClass, key) || !node) return false;
  const bool created = dm->IsCreated(MenuClass, key);
  if (!created && HasObsoleteAncestor(node)) {
    Warn(QStringLiteral("This menu item has an obsolete ancestor (parent).  Cannot obsolete/restore."));
    return false;
  }
  const bool restoring = !created && dm->IsObsolete(MenuClass, key);
  TTreeViewDrag* current = GetCurrentTree();
  // A restored complex-search item goes under the menu's root when there is one.
  TTreeNode* newParent = restoring && FMenuKind != MainFormMenu ? current->Items().GetFirstNode() : nullptr;
  // A restore brings back the names of the item and its sub-items, and of the
  // operations that follow: one a current object holds, or two of them share,
  // refuses it whole before anything is locked.
  const QList<int> restoredOperations = restoring && operationsOf ? operationsOf(key) : QList<int>();
  if (restoring && (!RestoredNamesFree(MenuClass, QList<int>{key} + SubtreeOf(node)) ||
                    !RestoredNamesFree(OperationClass, restoredOperations))) {
    RefuseDuplicatedName();
    return false;
  }
  // Every item the change writes, locked before any is: the item, its
  // sub-items, and the siblings that close up behind it or make room for it.
  TRCommandStep step = CommandStep();
  step.Add(MenuClass, key).Add(MenuClass, SubtreeOf(node));
  if (restoring)
    step.Add(MenuClass, RenumberedItems(newParent, 0));
  else if (!created)
    step.Add(MenuClass, RenumberedItems(node->Parent(), key));
  if (!step.LockAll()) return false;
  if (GetObjectKey() != key || FCurrentNode != node) {
    step.GiveBack();
    return false;
  }
  // The operations that go along: those to make obsolete are asked for once the items are the user's to change.
  const QList<int> operations = restoring ? restoredOperations : operationsOf ? operationsOf(key) : QList<int>();
  if (!step.Add(OperationClass, operations).LockAll()) return false;
  if (created) {
    DeleteCreatedDescendants(node);
    DeleteCreatedItem(node);
    SetOperationsObsolete(operations, true);
    return true;
  }
  if (restoring) {
    if (!newParent) {
      SetInt(key, GroupIndexFact, NextGroupIndex());
    } else {
      SetInt(key, ParentFact, KeyOf(newParent));
      SetInt(key, SiblingPositionFact, NextSiblingPosition(newParent));
    }
    MoveSubtree(node, current, mmRestore);
    RenumberChildren(newParent, 0);
    PruneEmptyContainers(newParent);
  } else {
    TTreeNode* oldParent = node->Parent();
    if (!oldParent) SetInt(key, GroupIndexFact, 0);
    SetNullFact(key, ParentFact);
    SetInt(key, SiblingPositionFact, 0);
    RenumberChildren(oldParent, key);
    DeleteCreatedDescendants(node);
    MoveSubtree(node, GetObsoleteTree(), mmObsolete);
  }
  SetOperationsObsolete(operations, !restoring);
  SortBoth();
  UpdateOpButtons();
  return true;
}

QList<int> TMenuTreeListFrame::SubtreeOf(TTreeNode* node) {
  QList<int> keys;
  for (int i = 0; node && i < node->Count(); ++i) keys << KeyOf(node->Item(i)) << SubtreeOf(node->Item(i));
  return keys;
}

// An item's own edits have no Undo in this tool; a command over several
// objects is taken back whole, and the trees built again from what it left.
bool TMenuTreeListFrame::Undo() {
  const int key = GetObjectKey();
  if (GetDataMan()->TakeBackCommand(MenuClass, key).empty()) return true;
  const int shown = FMenuKind;
  for (int kind : {shown == MainFormMenu ? int(ComplexSearchMenu) : int(MainFormMenu), shown}) {
    FMenuKind = kind;
    FillTrees();
  }
  TTreeViewDrag* tree = GetCurrentTree();
  TTreeNode* node = FindNodeByKey(tree, key);
  if (!node) node = FindNodeByKey(tree = GetObsoleteTree(), key);
  if (node) {
    pgcListView->SetActivePage(tree == GetObsoleteTree() ? tsObsolete : tsCurrent);
    tree->SetSelected(node);
  }
  FCurrentNode = node;
  BroadcastCurrentItem();
  UpdateOpButtons();
  return true;
}

void TMenuTreeListFrame::DeleteNodeKeepingSelection(TTreeNode* node) {
  if (node == FCurrentNode || node->Selected()) {
    TTreeNode* neighbour = GetNeighbourNode(node);
    FCurrentNode = neighbour;
    if (neighbour)
      neighbour->TreeView()->SetSelected(neighbour);
    else
      node->TreeView()->SetSelected(nullptr);
    if (node == FCurrentNode) FCurrentNode = nullptr;
  }
  DeleteNode(node);
}

bool TMenuTreeListFrame::MoveSubtree(TTreeNode* node, TTreeView* target, TMoveMode mode) {
  if (!node || !target) return false;
  for (int i = 0; i < node->Count();)
    if (!MoveSubtree(node->Item(i), target, mode)) ++i;
  const int key = KeyOf(node);
  if (mode != mmMove) GetDataMan()->SetObsolete(MenuClass, key, mode == mmObsolete);
  if (TTreeNode* there = FindNodeByKey(target, key)) {
    RememberNode(key, there);
    if (node->Count() > 0) return false;
    DeleteNodeKeepingSelection(node);
    RememberNode(key, there);
    return true;
  }
  TTreeNode* added = AddObjectNode(target, key, node->Text());
  if (node->Count() > 0) {
    RememberNode(key, added);
    return false;
  }
  const bool wasCurrent = node == FCurrentNode;
  DeleteNodeKeepingSelection(node);
  RememberNode(key, added);
  if (wasCurrent && !FCurrentNode) FCurrentNode = nullptr;
  return true;
}

void TMenuTreeListFrame::PruneEmptyContainers(TTreeNode* node) {
  TRDataMan* dm = GetDataMan();
  while (node && node->Count() == 0 && !dm->IsObsolete(MenuClass, KeyOf(node))) {
    TTreeNode* parent = node->Parent();
    DeleteNodeKeepingSelection(node);
    node = parent;
  }
}

void TMenuTreeListFrame::RenumberChildren(TTreeNode* node, int exceptKey) {
  for (const auto& [item, position] : Renumbering(node, exceptKey)) SetInt(item, SiblingPositionFact, position);
}

QList<QPair<int, int>> TMenuTreeListFrame::Renumbering(TTreeNode* node, int exceptKey) {
  QList<QPair<int, int>> changes;
  int position = 1;
  for (int i = 0; node && i < node->Count(); ++i) {
    const int item = KeyOf(node->Item(i));
    if (item == exceptKey) continue;
    if (IntOf(item, SiblingPositionFact) != position) changes.append({item, position});
    ++position;
  }
  return changes;
}

QList<int> TMenuTreeListFrame::RenumberedItems(TTreeNode* node, int exceptKey) {
  QList<int> items;
  for (const auto& change : Renumbering(node, exceptKey)) items.append(change.first);
  return items;
}

void TMenuTreeListFrame::DeleteCreatedDescendants(TTreeNode* node) {
  if (!node) return;
  TRDataMan* dm = GetDataMan();
  for (int i = node->Count() - 1; i >= 0; --i) {
    TTreeNode* child = node->Item(i);
    DeleteCreatedDescendants(child);
    if (dm->IsCreated(MenuClass, KeyOf(child))) DeleteCreatedItem(child);
  }
}

void TMenuTreeListFrame::DeleteCreatedItem(TTreeNode* node) {
  TRDataMan* dm = GetDataMan();
  const int key = KeyOf(node);
  if (!node || !dm->IsCreated(MenuClass, key)) return;
  DetachChildren(node);
  RememberNode(key, nullptr);
  dm->CancelObject(MenuClass, key, false);
  DeleteNodeKeepingSelection(node);
}

void TMenuTreeListFrame::DetachChildren(TTreeNode* node) {
  while (node && node->Count() > 0) {
    TTreeNode* child = node->Item(0);
    const int key = KeyOf(child);
    SetInt(key, GroupIndexFact, 0);
    SetNullFact(key, ParentFact);
    SetInt(key, SiblingPositionFact, 0);
    if (!MoveSubtree(child, GetObsoleteTree(), mmObsolete)) break;
  }
}

QList<int> TMenuTreeListFrame::DescendantsOf(int itemKey) {
  QList<int> out;
  auto* list = dynamic_cast<TRAdminListFactBased_Menu*>(GetDataMan()->GetObjList(MenuClass));
  if (!list) return out;
  for (int key : list->Keys()) {
    QSet<int> seen{key};
    for (int p = IntOf(key, ParentFact); p > 0 && !seen.contains(p); p = IntOf(p, ParentFact)) {
      if (p == itemKey) {
        out.append(key);
        break;
      }
      seen.insert(p);
    }
  }
  return out;
}

QList<int> TMenuTreeListFrame::OperationsToObsolete(int itemKey) {
  QList<int> operations;
  if (qvMessageDlgText(QStringLiteral("Make the operations of this menu item and of its sub-items obsolete too?"),
                       mtConfirmation, {mbYes, mbNo}, MsgObsoleteOperations, nullptr) != mrYes)
    return operations;
  TRDataMan* dm = GetDataMan();
  // An operation another item also uses stays.
  for (int item : QList<int>{itemKey} + DescendantsOf(itemKey))
    if (const int op = IntOf(item, OperationFact); op > 0 && !operations.contains(op) &&
                                                   dm->RetrieveDependents(OperationClass, op) &&
                                                   dm->GetDependentCount(OperationClass, op) <= 1)
      operations.append(op);
  return operations;
}

QList<int> TMenuTreeListFrame::OperationsToRestore(int itemKey) {
  QList<int> operations;
  TRDataMan* dm = GetDataMan();
  for (int item : QList<int>{itemKey} + DescendantsOf(itemKey))
    if (const int op = IntOf(item, OperationFact); op > 0 && !operations.contains(op) &&
                                                   !dm->ObjNotFound(OperationClass, op) &&
                                                   dm->IsObsolete(OperationClass, op))
      operations.append(op);
  return operations;
}

void TMenuTreeListFrame::SetOperationsObsolete(const QList<int>& operations, bool obsolete) {
  for (int op : operations) GetDataMan()->SetObsolete(OperationClass, op, obsolete);
}

void TMenuTreeListFrame::btnDeleteMenuClick() {
  if (GetCurrentTree() && GetCurrentTree()->Selected()) {
    RunWindowCommand(this, [](TfrmBaseMaint* w) { w->ControlRecycling(); }, [this] { ControlRecycling(); });
  } else {
    Warn(QStringLiteral("Please select a menu first."));
  }
}

// ---- Moves

void TMenuTreeListFrame::SwapItems(TTreeNode* other, TTreeNode* selected) {
  if (!other || !selected || KeyOf(other) == 0 || KeyOf(selected) == 0) return;
  // The step lives until the values are swapped: its end records what Undo takes back.
  TRCommandStep step = CommandStep();
  if (!step.Add(MenuClass, KeyOf(other)).Add(MenuClass, KeyOf(selected)).LockAll()) return;
  const int fact = selected->Parent() ? SiblingPositionFact : GroupIndexFact;
  const int a = IntOf(KeyOf(other), fact), b = IntOf(KeyOf(selected), fact);
  if (a == b) {
    // Refused: nothing moved, so the locks this took go back and Undo has no step of it.
    step.GiveBack();
    MessageDlg(QStringLiteral("This menu item has the same group index as the adjacent menu item.  Cannot move."),
               mtCustom, {mbOK}, 0);
    return;
  }
  SetInt(KeyOf(other), fact, b);
  SetInt(KeyOf(selected), fact, a);
  SortTree(GetCurrentTree());
  // The move is a step Undo takes back: the tool bar and the menu offer it now.
  UpdateOpButtons();
}

void TMenuTreeListFrame::btnMoveUpClick() {
  TTreeNode* selected = GetCurrentTree() ? GetCurrentTree()->Selected() : nullptr;
  if (!selected) return;
  SwapItems(selected->GetPrevSibling(), selected);
  BroadcastCurrentItem();
}

void TMenuTreeListFrame::btnMoveDownClick() {
  TTreeNode* selected = GetCurrentTree() ? GetCurrentTree()->Selected() : nullptr;
  if (!selected) return;
  SwapItems(selected->GetNextSibling(), selected);
  BroadcastCurrentItem();
}

void TMenuTreeListFrame::tvMenuMouseDown(QObject* sender, Qt::MouseButton button, int x, int y) {
  auto* tree = dynamic_cast<TTreeViewDrag*>(sender);
  if (!tree || button != Qt::LeftButton || !tree->AllowDragging() || IsObsoletePage()) return;
  if (tree->GetNodeAt(x, y)) tree->BeginDrag(false);
}

void TMenuTreeListFrame::tvMenuDragDrop(QObject* sender, QObject*, int x, int y) {
  auto* tree = dynamic_cast<TTreeViewDrag*>(sender);
  if (!tree) return;
  TTreeNode* dragged = tree->Selected();
  TTreeNode* target = tree->GetNodeAt(x, y);
  const auto refuse = [tree] { tree->SetIgnoreDragDrop(true); };
  if (!dragged || !target || dragged->Parent() == target) return refuse();
  for (TTreeNode* n = target->Parent(); n; n = n->Parent())
    if (n == dragged) {
      MessageDlg(QStringLiteral("Error: Menu Item '%1' is the parents of Menu Item '%2'.").arg(dragged->Text(), target->Text()),
                 mtCustom, {mbOK}, 0);
      return refuse();
    }
  if (KeyOf(dragged) == KeyOf(target) || dragged == target) return refuse();
  TTreeNode* oldParent = dragged->Parent();
  const int key = KeyOf(dragged);
  // The dragged item, the item it goes under and the siblings closing up behind it.
  TRCommandStep step = CommandStep();
  if (!step.Add(MenuClass, key).Add(MenuClass, KeyOf(target)).Add(MenuClass, RenumberedItems(oldParent, key)).LockAll())
    return refuse();
  SetInt(key, ParentFact, KeyOf(target));
  SetInt(key, SiblingPositionFact, NextSiblingPosition(target));
  if (!oldParent) SetInt(key, GroupIndexFact, 0);
  RenumberChildren(oldParent, key);
  UpdateOpButtons();
}

// ---- Edits, buttons, lock

void TMenuTreeListFrame::tvMenuEdited(QObject* sender, TTreeNode* node, QString& s) {
  TTreeListFrame::tvCurrentEdited(sender, node, s);
  // A refused caption shows the stored caption again (the base puts back the name).
  const QString stored = CaptionOf(GetObjectKey());
  if (!stored.isEmpty() && stored != s) s = stored;
}

bool TMenuTreeListFrame::DataChangeControl(QObject* control) {
  const bool ok = TTreeListFrame::DataChangeControl(control);
  if (ok && FCurrentNode && vcl::TagOf(control) == TagCaption)
    if (auto* edit = dynamic_cast<TEdit*>(control)) FCurrentNode->SetText(edit->Text());
  return ok;
}

void TMenuTreeListFrame::EnableTreeButtons(bool classLocked) {
  const bool on = classLocked && !IsObsoletePage();
  for (TButton* b : {btnNewMenu, btnNewSubMenu, btnDeleteMenu, btnMoveUp, btnMoveDown}) b->setEnabled(on);
  tvMainCurrent->SetAllowDragging(on);
  tvSearchCurrent->SetAllowDragging(on);
}

void TMenuTreeListFrame::UpdateOpButtons() {
  TTreeListFrame::UpdateOpButtons();
  EnableTreeButtons(FrController() && FrController()->Locked);
}

void TMenuTreeListFrame::LockRequested() {
  TListFrame::LockRequested();
  const int key = GetObjectKey();
  if (key > 0 && FCurrentNode && !GetDataMan()->ObjNotFound(MenuClass, key))
    GetDataMan()->GetFullObject(MenuClass, key, false, false);
  if (TMenuController* c = MenuController())
    if (c->OperationDialog && c->OperationDialog->Frame) c->OperationDialog->Frame->LockRequested();
  BroadcastCurrentItem();
  UpdateOpButtons();
}

void TMenuTreeListFrame::ClassLocked(int classKey) {
  TTreeListFrame::ClassLocked(classKey);
  RefreshTrees();
}

void TMenuTreeListFrame::CancelComplete() {
  const int shown = FMenuKind;
  FMenuKind = shown == MainFormMenu ? ComplexSearchMenu : MainFormMenu;
  FillTrees();
  FMenuKind = shown;
  TTreeListFrame::CancelComplete();
}

bool TMenuTreeListFrame::ValidateAllItems() {
  TRDataMan* dm = GetDataMan();
  auto* list = dynamic_cast<TRAdminListFactBased_Menu*>(dm->GetObjList(MenuClass));
  TMenuController* c = MenuController();
  if (!list) return true;
  for (int key : list->Keys()) {
    if (dm->IsObsolete(MenuClass, key)) continue;
    dm->GetFullObject(MenuClass, key, false, false);
    if ((c && c->HasSubItems(key)) || IntOf(key, OperationFact) != 0) continue;
    TTreeNode* node = FindNodeByKey(tvMainCurrent, key);
    if (!node) node = FindNodeByKey(tvSearchCurrent, key);
    if (node) {
      const int kind = node->TreeView() == tvMainCurrent ? MainFormMenu : ComplexSearchMenu;
      if (kind != FMenuKind) SetMenuKind(kind);
      if (IsObsoletePage()) pgcListView->SetActivePage(tsCurrent);
      node->TreeView()->SetSelected(node);
    }
    MessageDlg(QStringLiteral("Error: Menu Item '%1' has no Operation.").arg(CaptionOf(key)), mtCustom, {mbOK}, 0);
    return false;
  }
  // One shortcut runs one item of a menu: a changed item may not take one another item of its menu holds.
  QMap<std::pair<int, int>, int> holders;  // (kind, shortcut) -> item
  const QList<int> keys = list->Keys();
  for (int pass = 0; pass < 2; ++pass)  // the unchanged items first: a changed one is the one refused
    for (int key : keys) {
      const bool changed = dm->IsModified(MenuClass, key) || dm->IsCreated(MenuClass, key);
      if ((pass == 0) == changed || dm->IsObsolete(MenuClass, key)) continue;
      const int shortCut = IntOf(key, ShortCutFact);
      if (shortCut <= 0) continue;
      const std::pair<int, int> slot{IntOf(key, KindFact), shortCut};
      const int other = holders.value(slot, 0);
      if (other == 0) {
        holders.insert(slot, key);
        continue;
      }
      if (!changed) continue;  // as stored: not this save's doing
      if (TTreeNode* node = FindNodeByKey(slot.first == MainFormMenu ? tvMainCurrent : tvSearchCurrent, key)) {
        if (slot.first != FMenuKind) SetMenuKind(slot.first);
        if (IsObsoletePage()) pgcListView->SetActivePage(tsCurrent);
        node->TreeView()->SetSelected(node);
      }
      MessageDlg(QStringLiteral("Error: Menu Item '%1' has the shortcut '%2', which Menu Item '%3' of the menu holds.")
                     .arg(CaptionOf(key), vcl::ShortCutToText(quint16(shortCut)), CaptionOf(other)),
                 mtCustom, {mbOK}, 0);
      return false;
    }
  return true;
}

// ---- Icon list of the menu kinds

TMenuIconListFrame::TMenuIconListFrame(QObject* owner) : TIconListFrame(owner) {
  List->setMinimumHeight(160);
  const auto icon = [](const QString& theme, QStyle::StandardPixmap fallback) {
    QIcon i = QIcon::fromTheme(theme);
    return i.isNull() ? qApp->style()->standardIcon(fallback) : i;
  };
  for (int i = 0; i < 4; ++i)
    imgList.append((i == 3 ? icon(QStringLiteral("system-search"), QStyle::SP_FileDialogContentsView)
                           : icon(QStringLiteral("view-list-tree"), QStyle::SP_FileDialogListView))
                       .pixmap(32, 32));
  List->AddItem(QStringLiteral("Main Form Menu"), 0, 0);
  List->AddItem(QStringLiteral("Complex Search Menu"), 0, 3);
  List->setFixedWidth(120);
  resize(120, 300);
}

void TMenuIconListFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TIconListFrame::Initialise(controllers, owner);
  SetItemKinds();
  if (owner) SetParent(owner);
}

void TMenuIconListFrame::SetItemKinds() {
  List->Items(0)->SetData(MainFormMenu);
  List->Items(1)->SetData(ComplexSearchMenu);
  // The first entry is the one shown; choosing it tells nobody yet.
  List->Items(0)->SetSelected(true);
}

// ---- Composites

void TMenuListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TMenuTreeListFrame>(), FrameClassOf<TMenuDetailsFrame>(), true, false);
}

void TMenuListDetailsFrame::LinkFrames() {
  TListDetailsFrame::LinkFrames();
  LinkFrame(ListFrame);
  LinkFrame(DetailsFrame);
}

void TMenuListDetailsFrame::ObjectChanged(TObjectChangeEvent& event) {
  TListDetailsFrame::ObjectChanged(event);
  if (dynamic_cast<TMenuIconListFrame*>(event.SourceFrame)) BroadcastEvent(event);
}

TMenuTreeListFrame* TMenuListDetailsFrame::TreeFrame() const { return dynamic_cast<TMenuTreeListFrame*>(ListFrame.data()); }
TMenuDetailsFrame* TMenuListDetailsFrame::Details() const { return dynamic_cast<TMenuDetailsFrame*>(DetailsFrame.data()); }

void TMenuIconListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TMenuIconListFrame>(), FrameClassOf<TMenuListDetailsFrame>(), true, false);
}

TMenuIconListFrame* TMenuIconListDetailsFrame::IconList() const { return dynamic_cast<TMenuIconListFrame*>(ListFrame.data()); }
TMenuListDetailsFrame* TMenuIconListDetailsFrame::Inner() const {
  return dynamic_cast<TMenuListDetailsFrame*>(DetailsFrame.data());
}
