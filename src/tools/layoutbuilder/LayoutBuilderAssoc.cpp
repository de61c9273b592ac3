// The layout builder's association trees (group type 7): the template's tree
// of nodes (class 166) instead of layout facts. The root is a class node of
// the template's class; under it and under each other fact node hang fact
// nodes, one per Reference Subset fact, each with one class node for the
// objects it reaches. The list under the preview offers the subsets that may
// be added under the selected node, by double-click, Enter or a drag onto a
// node of the preview's tree; the node page shows and writes the selected
// fact node and its class node; Copy Group copies the nodes.
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QVBoxLayout>

#include "src/comp/IconCombo.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/ResizePanel.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLists.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "src/tools/layoutbuilder/LayoutBuilderFacts.h"

using namespace lbf;

namespace {

int Kind(int node) { return node > 0 ? DM()->GetObjIntVal(ClsTreeNode, node, NodeKind) : 0; }
int RefClassOf(int fact) { return fact > 0 ? Ref(ClsFact, fact, FactRefClass) : 0; }
bool Live(int cls, int key) { return key > 0 && !DM()->ObjNotFound(cls, key) && !DM()->IsObsolete(cls, key); }

// Association tree node facts the node page shows beside those of LayoutBuilderFacts.h.
constexpr int NodeCheckboxHidden = 15, NodeNotSelectable = 31, NodeTextFact = 839, NodeIconFact = 840,
              NodeVisible = 842, NodeIcon = 849, NodeAllowDrag = 922, NodeAllowDrop = 980, NodeCheckbox = 1461,
              NodeNavigable = 1465, NodeNavFact = 1466;
constexpr int GroupAllowDrag = 909, GroupAllowDrop = 978;
constexpr int IconClass = 70;

// The template's nodes in the data manager's order, the stored ones read in full.
std::vector<int> TemplateNodes(int t) {
  QList<int> keys;
  if (t > 0) DM()->BinRefGetKeys(ClsTemplate, t, TplNodes, keys, false);
  QList<int> stored;
  for (int k : keys)
    if (!DM()->IsCreated(ClsTreeNode, k)) stored << k;
  if (!stored.isEmpty()) DM()->GetFullObjects(ClsTreeNode, stored, false);
  std::vector<int> nodes;
  for (int k : keys)
    if (!DM()->ObjNotFound(ClsTreeNode, k)) nodes.push_back(k);
  return nodes;
}

// The live Reference Subset facts of a class whose reference class is not the excluded one (with none:
// is not 0).
std::vector<int> SubsetFactsOf(int cls, int excluded) {
  std::vector<int> found;
  if (cls <= 0) return found;
  DM()->LoadClassFacts(cls, false);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact))
    if (!DM()->IsObsolete(ClsFact, fact) && DM()->GetObjIntVal(ClsFact, fact, FactType) == fkRefSubset &&
        RefClassOf(fact) != excluded)
      found.push_back(fact);
  return found;
}

// Where the subsets offered under a node of a placed tree come from, as (class, excluded reference class):
// the node's level class, then each of its association classes but the class of the level above (the
// parent's subset's class, or the parent's own class), without the subsets leading back to the level.
std::vector<std::pair<int, int>> OfferingClasses(int node, int cls) {
  const int parent = Ref(ClsTreeNode, node, NodeParent);
  const int above = parent <= 0        ? 0
                    : Kind(parent) == 2 ? RefClassOf(Ref(ClsTreeNode, parent, NodeFact))
                                        : Ref(ClsTreeNode, parent, NodeClass);
  std::vector<std::pair<int, int>> sources{{cls, 0}};
  for (int attr : {ClassAssocA, ClassAssocB})
    if (const int assoc = AssocClass(cls, attr); assoc > 0 && assoc != above) sources.emplace_back(assoc, cls);
  return sources;
}

// "Class.fact" for the fact, once per fact.
void AddFactItem(TListBox* list, int fact) {
  for (int i = 0; i < list->Count(); ++i)
    if (int(list->Objects(i)) == fact) return;
  list->AddObject(NameOfClass(Ref(ClsFact, fact, FactOwner)) + QLatin1Char('.') + Str(ClsFact, fact, FactName), fact);
}

int SelectedObject(TComboBox* combo) {
  return combo->ItemIndex() >= 0 ? int(combo->Items().Objects(combo->ItemIndex())) : -1;
}
void SelectObject(TComboBox* combo, int object) { combo->SetItemIndex(combo->Items().IndexOfObject(object)); }

// An empty line, then the live Reference facts of the class and of its
// association classes whose class some view shows: "Class.fact".
void FillNavigationFacts(TComboBox* combo, int cls, const std::vector<int>& viewClasses) {
  combo->Items().Clear();
  combo->Items().AddObject(QString(), 0);
  if (cls <= 0) return;
  for (int c : {cls, AssocClass(cls, ClassAssocA), AssocClass(cls, ClassAssocB)}) {
    if (c <= 0) continue;
    DM()->LoadClassFacts(c, false);
    int cursor = 0, fact = 0;
    DM()->FactIterInit(c, cursor);
    while (DM()->FactIterNext(c, cursor, fact)) {
      const int refClass = RefClassOf(fact);
      if (DM()->IsObsolete(ClsFact, fact) || DM()->GetObjIntVal(ClsFact, fact, FactType) != fkReference ||
          std::find(viewClasses.begin(), viewClasses.end(), refClass) == viewClasses.end())
        continue;
      combo->Items().AddObject(NameOfClass(c) + QLatin1Char('.') + Str(ClsFact, fact, FactName), fact);
    }
  }
}

}  // namespace

// ---- The node page and the association fact list

void TfrmLayoutBuilder::BuildAssocNodePage() {
  auto named = [](auto* control, const char* name, int tag = 0) {
    control->setObjectName(QLatin1String(name));
    if (tag) control->SetTag(tag);
    return control;
  };
  auto label = [](QWidget* parent, const char* caption) {
    auto* l = new TLabel(parent);
    l->setText(QString::fromLatin1(caption));
    return l;
  };
  tbsAssocHierarchyFacts = named(new TTabSheet(pgcFacts), "tbsAssocHierarchyFacts");
  tbsAssocHierarchyFacts->SetCaption(QStringLiteral("Association Tree"));
  tbsAssocHierarchyFacts->SetPageControl(pgcFacts);
  pgcFacts->tabBar()->setVisible(false);  // still one page at a time
  auto* fill = new QVBoxLayout(tbsAssocHierarchyFacts);
  fill->setContentsMargins(0, 0, 0, 0);
  pgcAssocHierarchy = named(new TPageControl(tbsAssocHierarchyFacts), "pgcAssocHierarchy");
  fill->addWidget(pgcAssocHierarchy);
  auto* details = named(new TTabSheet(pgcAssocHierarchy), "tbsAssocHierDetails");
  details->SetCaption(QStringLiteral("Details"));
  details->SetPageControl(pgcAssocHierarchy);
  auto* navigation = named(new TTabSheet(pgcAssocHierarchy), "tbsAssocHierNavigation");
  navigation->SetCaption(QStringLiteral("Navigation"));
  navigation->SetPageControl(pgcAssocHierarchy);

  auto* form = new QGridLayout(details);
  edtAssocHierNodeCaption = named(new TEdit(details), "edtAssocHierNodeCaption", NodeCaption);
  edtAssocHierNodeCaption->setFont(GlobalFont());
  chkAssocHierVisible = named(new TCheckBox(details), "chkAssocHierVisible", NodeVisible);
  chkAssocHierVisible->setText(QStringLiteral("Visible"));
  cmbAssocHierNodeIcon = named(new TComboBox(details), "cmbAssocHierNodeIcon", NodeIcon);
  cmbAssocHierNodeIcon->SetStyle(csOwnerDrawFixed);
  cmbAssocHierNodeIcon->OnDrawItem = [this](TComboBox*, int index, const QRect& rect, TOwnerDrawState state) {
    DrawIconComboItem(cmbAssocHierNodeIcon, index, rect, state);
  };
  edtAssocHierRefSubset = named(new TEdit(details), "edtAssocHierRefSubset");
  edtAssocHierRefSubset->setReadOnly(true);
  chkAssocHierDrag = named(new TCheckBox(details), "chkAssocHierDrag", NodeAllowDrag);
  chkAssocHierDrag->setText(QStringLiteral("Allow Drag"));
  chkAssocHierDrop = named(new TCheckBox(details), "chkAssocHierDrop", NodeAllowDrop);
  chkAssocHierDrop->setText(QStringLiteral("Allow Drop"));
  btnAssocHierDeleteNode = named(new TButton(details), "btnAssocHierDeleteNode");
  btnAssocHierDeleteNode->SetCaption(QStringLiteral("Delete Node"));
  btnAssocHierDeleteNode->OnClick = [this](QObject*) { btnAssocHierDeleteNodeClick(); };
  int row = 0;
  form->addWidget(label(details, "Node Caption"), row, 0), form->addWidget(edtAssocHierNodeCaption, row++, 1);
  form->addWidget(chkAssocHierVisible, row++, 1);
  form->addWidget(label(details, "Node Icon"), row, 0), form->addWidget(cmbAssocHierNodeIcon, row++, 1);
  form->addWidget(label(details, "Reference Subset"), row, 0), form->addWidget(edtAssocHierRefSubset, row++, 1);
  form->addWidget(chkAssocHierDrag, row, 0), form->addWidget(chkAssocHierDrop, row++, 1);

  // How the objects of the node's level show: the class node's facts.
  auto* display = new QGroupBox(QStringLiteral("Object Display Details"), details);
  display->setObjectName(QStringLiteral("grpAssocHierObjectDisplay"));
  auto* roles = new QGridLayout(display);
  auto role = [&](TComboBox*& combo, const char* name, int tag, const char* caption, TLabel** labelOut = nullptr) {
    combo = named(new TComboBox(display), name, tag);
    combo->SetStyle(csDropDownList);
    TLabel* l = label(display, caption);
    if (labelOut) *labelOut = l;
    const int r = roles->rowCount();
    roles->addWidget(l, r, 0), roles->addWidget(combo, r, 1);
  };
  role(cmbAssocHierTextFact, "cmbAssocHierTextFact", NodeTextFact, "Text Fact");
  role(cmbAssocHierIconFact, "cmbAssocHierIconFact", NodeIconFact, "Icon Fact");
  role(cmbAssocHierCheckboxFact, "cmbAssocHierCheckboxFact", NodeCheckbox, "Checkbox Fact", &lblAssocHierCheckboxFact);
  role(cmbAssocHierCheckboxVisibilityFact, "cmbAssocHierCheckboxVisibilityFact", NodeCheckboxHidden,
       "Checkbox Hidden Fact", &lblAssocHierCheckboxVisibilityFact);
  role(cmbAssocHierNodeNotSelectableFact, "cmbAssocHierNodeNotSelectableFact", NodeNotSelectable,
       "Node Not Selectable Fact");
  form->addWidget(display, row++, 0, 1, 2);
  form->addWidget(btnAssocHierDeleteNode, row++, 1);
  form->setRowStretch(row, 1);

  auto* nav = new QGridLayout(navigation);
  chkAssocHierNav = named(new TCheckBox(navigation), "chkAssocHierNav", NodeNavigable);
  chkAssocHierNav->setText(QStringLiteral("Navigable"));
  cmbAssocHierNavFacts = named(new TComboBox(navigation), "cmbAssocHierNavFacts", NodeNavFact);
  cmbAssocHierNavFacts->SetStyle(csDropDownList);
  nav->addWidget(chkAssocHierNav, 0, 0, 1, 2);
  nav->addWidget(label(navigation, "Navigate to object referenced by:"), 1, 0), nav->addWidget(cmbAssocHierNavFacts, 1, 1);
  nav->setRowStretch(2, 1);

  // The association fact list takes the fact list's place for type-7 templates (BuildListPanels).
  lstAssocHierarchyFacts = named(new TListBox(lstFacts->parentWidget()), "lstAssocHierarchyFacts");
  lstAssocHierarchyFacts->setSortingEnabled(true);
  lstAssocHierarchyFacts->setVisible(false);
  lstAssocHierarchyFacts->OnClick = [this](QObject*) {
    if (lstAssocHierarchyFacts->ItemIndex() >= 0 && FPanel) FPanel->Select(FCurTemplate, -1);
  };
  // Double-click and Enter add a node for a fact not used yet under the selected node.
  auto addChosen = [this] {
    const int row = lstAssocHierarchyFacts->ItemIndex();
    if (row < 0) return;
    const int fact = int(lstAssocHierarchyFacts->Objects(row));
    for (const auto& e : FFactList)
      if (e->FactKey == fact) return;
    AddAssocNode(fact);
  };
  QObject::connect(lstAssocHierarchyFacts, &QListWidget::itemDoubleClicked, this, addChosen);
  lstAssocHierarchyFacts->OnKeyDown = [addChosen](QObject*, int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) addChosen();
  };
  // A press may start dragging the subset onto a node of the preview's tree.
  lstAssocHierarchyFacts->OnMouseDown = [this](QObject*, Qt::MouseButton button, Qt::KeyboardModifiers, int, int) {
    if (button == Qt::LeftButton) lstAssocHierarchyFactsStartDrag();
  };
}

void TfrmLayoutBuilder::lstAssocHierarchyFactsStartDrag() {
  const int row = lstAssocHierarchyFacts->ItemIndex();
  if (row < 0 || !FPanel) return;
  TRResizeDragControl* drag = FPanel->DragControl();
  drag->DragGroupID = FCurTemplate;
  drag->DragFactKey = int(lstAssocHierarchyFacts->Objects(row));
  drag->DragSource = lstAssocHierarchyFacts;
  drag->DropTarget = nullptr;
  // The drag control itself is dragged, so that the preview sees its payload; its end is the drop (WirePreviewEvents).
  drag->BeginDrag(false);
}

// A subset dropped on the preview's tree hangs under the node it was dropped on (the selected node when
// dropped beside the items), when that level offers it and has no node of it yet; otherwise nothing changes.
void TfrmLayoutBuilder::DropOnAssocTree(TAssocTreeGroup* tree, int fact, const QPoint& global) {
  TraceScope trace("DropOnAssocTree", {StaticClass(), this, 0});
  const int t = tree->GroupID;
  if (fact <= 0 || t != FCurTemplate || FCurGroup <= 0) return;
  TTreeView* view = tree->TreeView();
  int parent = FCurLayoutFact;
  if (auto* item = static_cast<TTreeNode*>(view->itemAt(view->viewport()->mapFromGlobal(global))))
    parent = item->Parent() ? int(item->Data()) : FindRootNode(t);
  if (!Live(ClsTreeNode, parent) || Ref(ClsTreeNode, parent, NodeTemplate) != t) return;
  const bool root = Ref(ClsTreeNode, parent, NodeParent) == 0;
  if (!root && Kind(parent) != 2) return;
  const int cls = root ? Ref(ClsTemplate, t, TplClass) : RefClassOf(Ref(ClsTreeNode, parent, NodeFact));
  bool offered = false;
  for (auto [source, excluded] : OfferingClasses(parent, cls)) {
    const std::vector<int> facts = SubsetFactsOf(source, excluded);
    offered = offered || std::find(facts.begin(), facts.end(), fact) != facts.end();
  }
  if (!offered) return;
  for (int node : TemplateNodes(t))
    if (Live(ClsTreeNode, node) && Kind(node) == 2 && Ref(ClsTreeNode, node, NodeParent) == parent &&
        Ref(ClsTreeNode, node, NodeFact) == fact)
      return;
  if (parent != FCurLayoutFact) SelectAssocNode(parent);
  AddAssocNode(fact);
}

// Grey: a fact a fact node of the fact list already uses, whatever the selection.
static void PaintAssocFactList(TListBox* list, const std::vector<std::unique_ptr<TObjectDetails>>& entries) {
  for (int i = 0; i < list->Count(); ++i) {
    const int fact = int(list->Objects(i));
    const bool used = std::any_of(entries.begin(), entries.end(), [fact](const auto& e) { return e->FactKey == fact; });
    list->item(i)->setForeground(used ? QBrush(Qt::gray) : QBrush());
  }
}

void TfrmLayoutBuilder::FillAssocFactList(int cls) {
  TraceScope trace("FillAssocFactList", {StaticClass(), this, 0});
  QSignalBlocker quiet(lstAssocHierarchyFacts);
  lstAssocHierarchyFacts->Clear();
  if (FCurTemplate <= 0) return;
  if (FCurGroup > 0) {
    if (cls <= 0) cls = Ref(ClsTemplate, FCurTemplate, TplClass);
    for (auto [source, excluded] : OfferingClasses(FCurLayoutFact, cls)) AddReferenceSubsetFacts(source, excluded);
  } else {
    for (int node : TemplateNodes(FCurTemplate)) {
      const int fact = Ref(ClsTreeNode, node, NodeFact);
      if (Live(ClsTreeNode, node) && fact >= 1 && DM()->GetObjIntVal(ClsFact, fact, FactType) == fkRefSubset)
        AddFactItem(lstAssocHierarchyFacts, fact);
    }
  }
  PaintAssocFactList(lstAssocHierarchyFacts, FFactList);
}

void TfrmLayoutBuilder::AddReferenceSubsetFacts(int cls, int excluded) {
  for (int fact : SubsetFactsOf(cls, excluded)) AddFactItem(lstAssocHierarchyFacts, fact);
}

// ---- Nodes made

void TfrmLayoutBuilder::AddAssocNode(int fact) {
  TraceScope trace("AddAssocNode", {StaticClass(), this, 0});
  // A fact node hangs under the selected node; without one there is no place for it.
  // The template lists the fact node and the class node under it.
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsTemplate, FCurTemplate);
  if (fact <= 0 || FCurLayoutFact <= 0 || !LockStep(step) || !CanEditLayoutFact(0, true)) return;
  const int n = CreateAssocNode(fact, 2, FCurTemplate, 0, FCurLayoutFact);
  step.Made(ClsTreeNode, n);
  if (n > 0 && CanEditLayoutFact(0, true)) step.Made(ClsTreeNode, CreateAssocNode(0, 1, FCurTemplate, RefClassOf(fact), n));
}

int TfrmLayoutBuilder::CreateAssocNode(int fact, int kind, int t, int cls, int parent) {
  TraceScope trace("CreateAssocNode", {StaticClass(), this, 0});
  if ((kind == 1 && cls <= 0) || !StartUpdate(ClsTemplate, t)) return 0;
  const int n = CreateNewObject(ClsTreeNode);
  if (n <= 0) return 0;
  DM()->BinRefAddKey(ClsTemplate, t, TplNodes, n);
  DM()->SetObjVal(ClsTreeNode, n, NodeName, 0, idt::TreeNodeNameFor(n, DataNow()));
  DM()->SetObjVal(ClsTreeNode, n, NodeTemplate, t, {});
  DM()->SetObjVal(ClsTreeNode, n, NodeKind, kind, {});
  if (parent > 0) DM()->SetObjVal(ClsTreeNode, n, NodeParent, parent, {});
  DM()->SetObjVal(ClsTreeNode, n, NodeAllowDrag, 0, {});
  DM()->SetObjVal(ClsTreeNode, n, NodeAllowDrop, 0, {});
  TResizeGroup* group = FPanel->FindGroup(t);
  if (kind == 2) {
    if (const QString caption = Str(ClsFact, fact, FactDisplayName); !caption.isEmpty())
      DM()->SetObjVal(ClsTreeNode, n, NodeCaption, 0, caption);
    DM()->SetObjVal(ClsTreeNode, n, NodeVisible, 0, {});
    DM()->SetObjVal(ClsTreeNode, n, NodeFact, fact, {});
    auto entry = std::make_unique<TObjectDetails>();
    entry->Key = n, entry->FactKey = fact, entry->ParentNodeKey = parent;
    FFactList.push_back(std::move(entry));
    if (std::unique_ptr<TRControl> cell = MakeCell(n, t); group && cell && cell->Control())
      FPanel->AddControl(t, std::move(cell), -1);
    FPanel->DisplayLayout(FLayoutKey);
    FPanel->Select(t, fact);
    PaintAssocFactList(lstAssocHierarchyFacts, FFactList);
    return n;
  }
  DM()->SetObjVal(ClsTreeNode, n, NodeClass, cls, {});
  // The objects of the level come from a tree data set of the class and one of each association class.
  if (group && group->DataSet) {
    DM()->LoadClass(cls);
    group->DataSet->AddTreeDataSet(cls);
    for (int attr : {ClassAssocA, ClassAssocB})
      if (const int assoc = AssocClass(cls, attr); assoc > 0) group->DataSet->AddTreeDataSet(assoc);
    CollectDataSetClasses();
  }
  return n;
}

// ---- Nodes copied (Copy Group)

// The live nodes of the template copied to the new one as nodes, each into its list, the copies' parents
// the copies of their parents.
void TfrmLayoutBuilder::CopyTemplateNodes(int t, int t2) {
  if (GroupTypeOf(t) != gtAssocTree) return;
  QHash<int, int> copies;
  for (int node : TemplateNodes(t)) {
    if (!Live(ClsTreeNode, node) || Ref(ClsTreeNode, node, NodeTemplate) != t) continue;
    const int copy = ToolMode() ? DM()->CopyObject(ClsTreeNode, node) : DM()->CopyModalObject(ClsTreeNode, node);
    if (copy <= 0) continue;
    copies[node] = copy;
    DM()->SetObjVal(ClsTreeNode, copy, NodeName, 0, idt::TreeNodeNameFor(copy, DataNow()));
    DM()->SetObjVal(ClsTreeNode, copy, NodeTemplate, t2, {});
    DM()->BinRefAddKey(ClsTemplate, t2, TplNodes, copy);
  }
  for (auto it = copies.cbegin(); it != copies.cend(); ++it)
    if (const int parent = Ref(ClsTreeNode, it.key(), NodeParent); parent > 0 && copies.contains(parent))
      DM()->SetObjVal(ClsTreeNode, it.value(), NodeParent, copies[parent], {});
}

// ---- Nodes found

int TfrmLayoutBuilder::FindClassNode(int factNode) {
  if (factNode <= 0) return 0;
  for (int node : TemplateNodes(Ref(ClsTreeNode, factNode, NodeTemplate)))
    if (Live(ClsTreeNode, node) && Kind(node) == 1 && Ref(ClsTreeNode, node, NodeParent) == factNode) return node;
  return 0;
}

int TfrmLayoutBuilder::FindRootNode(int t) {
  for (int node : TemplateNodes(t))
    if (Live(ClsTreeNode, node) && Ref(ClsTreeNode, node, NodeTemplate) == t && Ref(ClsTreeNode, node, NodeParent) == 0)
      return node;
  return 0;
}

void TfrmLayoutBuilder::LoadAssocNodeEntries(bool allNodes, int t) {
  if (t <= 0 || DM()->IsObsolete(ClsTemplate, t)) return;
  const std::vector<int> nodes = TemplateNodes(t);
  auto entry = [&](int node) {
    auto e = std::make_unique<TObjectDetails>();
    e->Key = node, e->FactKey = Ref(ClsTreeNode, node, NodeFact), e->ParentNodeKey = Ref(ClsTreeNode, node, NodeParent);
    FFactList.push_back(std::move(e));
  };
  auto takesPart = [&](int node) { return Live(ClsTreeNode, node) && Ref(ClsTreeNode, node, NodeTemplate) == t; };
  if (!allNodes) {
    const int filter = FCurFact > 0 ? FCurLayoutFact : FindRootNode(t);
    for (int node : nodes)
      if (takesPart(node) && Ref(ClsTreeNode, node, NodeFact) > 0 && Ref(ClsTreeNode, node, NodeParent) == filter)
        entry(node);
    return;
  }
  // Every fact node after its parent, from the first root down; the root itself is no entry.
  TQvgSortNodeList sortNodes;
  std::vector<std::unique_ptr<TQvgGenericIntListItem>> keys;
  for (int node : nodes) {
    const int parent = Ref(ClsTreeNode, node, NodeParent);
    if (!takesPart(node) || (parent > 0 && Ref(ClsTreeNode, node, NodeFact) <= 0)) continue;
    keys.push_back(std::make_unique<TQvgGenericIntListItem>(node));
    sortNodes.push_back(std::make_unique<TQvgSortNode>(QString::number(node), QString::number(parent), keys.back().get()));
  }
  QList<TObject*> ordered;
  SortNodes(sortNodes, ordered);
  for (qsizetype i = 1; i < ordered.size(); ++i) entry(static_cast<TQvgGenericIntListItem*>(ordered[i])->Key);
}

// ---- Selection

void TfrmLayoutBuilder::ShowAssocRoot() {
  FCurFact = 0;
  FCurRootNode = FCurLayoutFact = FCurClassNode = FindRootNode(FCurTemplate);
  LoadTemplateFacts(false, 0);
  FillAssocFactList(Ref(ClsTemplate, FCurTemplate, TplClass));
  ShowAssocNodeDetails();
}

void TfrmLayoutBuilder::SelectAssocNode(int node) {
  if (node <= 0 || Kind(node) != 2) {
    ShowAssocRoot();
    return;
  }
  if (!IsFactOfTemplate(FCurTemplate, node)) return;
  FCurFact = Ref(ClsTreeNode, node, NodeFact);
  FCurLayoutFact = node;
  FCurClassNode = FindClassNode(node);
  if (FCurRootNode <= 0) FCurRootNode = FindRootNode(FCurTemplate);
  LoadTemplateFacts(false, 0);
  FillAssocFactList(RefClassOf(FCurFact));
  ShowAssocNodeDetails();
}

// ---- Delete Node

void TfrmLayoutBuilder::btnAssocHierDeleteNodeClick() {
  TraceScope trace("btnAssocHierDeleteNodeClick", {StaticClass(), this, 0});
  const int node = FCurLayoutFact, t = FCurTemplate;
  if (node <= 0 || t <= 0 || FCurGroup <= 0 || Kind(node) != 2) return;
  LoadTemplateFacts(true, 0);
  // The whole branch must be editable before anything goes: a lock held
  // elsewhere on one node leaves the branch as it was, not half deleted.
  std::vector<int> branch{node};
  for (size_t i = 0; i < branch.size(); ++i)
    for (const auto& e : FFactList)
      if (e->ParentNodeKey == branch[i]) branch.push_back(e->Key);
  TRCommandStep step = CommandStep();
  step.Add(ClsLayout, FLayoutKey).Add(ClsTemplate, t);
  for (int n : branch) step.Add(ClsTreeNode, n).Add(ClsTreeNode, FindClassNode(n));
  if (!LockStep(step)) {
    LoadTemplateFacts(false, 0);
    ShowAssocNodeDetails();
    return;
  }
  DeleteNodeSubtree(node);
  DeleteAssocNode(node);
  FCurFact = 0;
  FCurLayoutFact = FCurClassNode = FCurRootNode = FindRootNode(t);
  LoadTemplateFacts(false, 0);
  FillAssocFactList(0);
  ShowAssocNodeDetails();
}

void TfrmLayoutBuilder::DeleteNodeSubtree(int node) {
  std::vector<int> children;
  for (const auto& e : FFactList)
    if (e->ParentNodeKey == node) children.push_back(e->Key);
  for (int child : children) {
    DeleteNodeSubtree(child);
    DeleteAssocNode(child);
  }
}

bool TfrmLayoutBuilder::DeleteAssocNode(int node) {
  TraceScope trace("DeleteAssocNode", {StaticClass(), this, 0});
  const int classNode = Kind(node) == 2 ? FindClassNode(node) : 0;
  if (!CanEditLayoutFact(node, true) || !IsFactOfTemplate(FCurTemplate, node)) return false;
  const int t = Ref(ClsTreeNode, node, NodeTemplate), parent = Ref(ClsTreeNode, node, NodeParent);
  const int fact = Ref(ClsTreeNode, node, NodeFact);
  // A node made in this session goes, with its key in the template's list; a stored one is made obsolete.
  auto remove = [&](int key) {
    if (!RemoveObject(ClsTreeNode, key)) return false;
    if (DM()->ObjNotFound(ClsTreeNode, key)) DM()->BinRefDeleteKey(ClsTemplate, t, TplNodes, key);
    return true;
  };
  if (!remove(node)) return false;
  if (fact > 0 && parent > 0) FPanel->RemoveControl(t, node, parent);  // its item, with the items under it
  if (classNode > 0 && CanEditLayoutFact(classNode, true)) {
    const int cls = Ref(ClsTreeNode, classNode, NodeClass);
    if (remove(classNode)) {
      // Its tree data sets go with it, unless a group still takes its objects from one.
      if (TResizeGroup* group = FPanel->FindGroup(t); group && group->DataSet && cls > 0) {
        group->DataSet->RemoveTreeDataSet(cls);
        for (int attr : {ClassAssocA, ClassAssocB})
          if (const int assoc = AssocClass(cls, attr); assoc > 0) group->DataSet->RemoveTreeDataSet(assoc);
        CollectDataSetClasses();
      }
    }
  }
  return true;
}

// ---- The node page

void TfrmLayoutBuilder::ShowAssocNodeDetails() {
  TraceScope trace("ShowAssocNodeDetails", {StaticClass(), this, 0});
  FlagScope displaying(FDisplaying), loading(FLoading);
  const int node = FCurLayoutFact;
  const std::initializer_list<TComboBox*> classCombos = {cmbAssocHierTextFact, cmbAssocHierIconFact,
                                                         cmbAssocHierCheckboxFact, cmbAssocHierCheckboxVisibilityFact,
                                                         cmbAssocHierNodeNotSelectableFact};
  // The reference subset shows as text only.
  QPalette look = edtAssocHierRefSubset->palette();
  look.setColor(QPalette::Base, look.color(QPalette::Button));
  look.setColor(QPalette::Text, look.color(QPalette::WindowText));
  edtAssocHierRefSubset->setPalette(look);
  const std::initializer_list<QWidget*> page = {
      edtAssocHierNodeCaption, chkAssocHierVisible,  cmbAssocHierNodeIcon,  edtAssocHierRefSubset,
      chkAssocHierDrag,        chkAssocHierDrop,     cmbAssocHierTextFact,  cmbAssocHierIconFact,
      cmbAssocHierCheckboxFact, cmbAssocHierCheckboxVisibilityFact, cmbAssocHierNodeNotSelectableFact,
      chkAssocHierNav,         cmbAssocHierNavFacts, btnAssocHierDeleteNode};
  if (node <= 0 || DM()->ObjNotFound(ClsTreeNode, node)) {
    edtAssocHierNodeCaption->SetText(QString());
    edtAssocHierRefSubset->SetText(QString());
    cmbAssocHierNodeIcon->SetItemIndex(-1);
    for (TCheckBox* box : {chkAssocHierVisible, chkAssocHierDrag, chkAssocHierDrop, chkAssocHierNav}) box->SetChecked(false);
    for (TComboBox* combo : classCombos) combo->SetItemIndex(-1);
    cmbAssocHierNavFacts->SetItemIndex(-1);
    for (QWidget* w : page) w->setEnabled(false);
    return;
  }
  FillAssocNodeCombos(FCurClassNode);
  chkAssocHierDrag->SetChecked(DM()->GetObjIntVal(ClsTreeNode, node, NodeAllowDrag) != 0);
  chkAssocHierDrop->SetChecked(DM()->GetObjIntVal(ClsTreeNode, node, NodeAllowDrop) != 0);
  const int k = FCurClassNode;
  if (k <= 0) {
    for (TComboBox* combo : classCombos) combo->SetItemIndex(-1);
    cmbAssocHierNavFacts->SetItemIndex(-1);
    chkAssocHierNav->SetChecked(false);
  } else {
    const std::pair<TComboBox*, int> shown[] = {{cmbAssocHierTextFact, NodeTextFact},
                                                {cmbAssocHierIconFact, NodeIconFact},
                                                {cmbAssocHierCheckboxFact, NodeCheckbox},
                                                {cmbAssocHierCheckboxVisibilityFact, NodeCheckboxHidden},
                                                {cmbAssocHierNodeNotSelectableFact, NodeNotSelectable},
                                                {cmbAssocHierNavFacts, NodeNavFact}};
    for (auto [combo, fact] : shown) SelectObject(combo, Ref(ClsTreeNode, k, fact));
    chkAssocHierNav->SetChecked(DM()->GetObjIntVal(ClsTreeNode, k, NodeNavigable) != 0);
  }
  const bool factNode = Kind(node) == 2;
  if (factNode) {
    edtAssocHierNodeCaption->SetText(Str(ClsTreeNode, node, NodeCaption));
    chkAssocHierVisible->SetChecked(DM()->GetObjIntVal(ClsTreeNode, node, NodeVisible) != 0);
    if (chkAssocHierVisible->Checked()) SelectObject(cmbAssocHierNodeIcon, Ref(ClsTreeNode, node, NodeIcon));
    else cmbAssocHierNodeIcon->SetItemIndex(-1);
    edtAssocHierRefSubset->SetText(Str(ClsFact, Ref(ClsTreeNode, node, NodeFact), FactDisplayName));
  } else {
    edtAssocHierNodeCaption->SetText(QString());
    edtAssocHierRefSubset->SetText(QString());
    cmbAssocHierNodeIcon->SetItemIndex(-1);
    chkAssocHierVisible->SetChecked(false);
  }

  const bool placed = FCurGroup > 0, classNode = k > 0;
  chkAssocHierDrag->setEnabled(placed && DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupAllowDrag) != 0);
  chkAssocHierDrop->setEnabled(placed && DM()->GetObjIntVal(ClsGroup, FCurGroup, GroupAllowDrop) != 0);
  for (TComboBox* combo : classCombos) combo->setEnabled(placed && classNode);
  chkAssocHierNav->setEnabled(placed && classNode);
  cmbAssocHierNavFacts->setEnabled(placed && classNode && chkAssocHierNav->Checked());
  for (QWidget* w : std::initializer_list<QWidget*>{chkAssocHierVisible, edtAssocHierNodeCaption, edtAssocHierRefSubset,
                                                    btnAssocHierDeleteNode})
    w->setEnabled(placed && factNode);
  cmbAssocHierNodeIcon->setEnabled(placed && factNode && chkAssocHierVisible->Checked());
  // A server without check box facts shows none of their lists.
  if (DM()->ObjNotFound(ClsFact, NodeCheckbox)) {
    cmbAssocHierCheckboxFact->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbAssocHierCheckboxFact, lblAssocHierCheckboxFact,
                                                      cmbAssocHierCheckboxVisibilityFact,
                                                      lblAssocHierCheckboxVisibilityFact})
      w->setVisible(false);
  }
}

void TfrmLayoutBuilder::FillAssocNodeCombos(int classNode) {
  const int cls = Ref(ClsTreeNode, classNode, NodeClass);
  if (cls > 0) DM()->LoadClass(cls);
  const int a = AssocClass(cls, ClassAssocA), b = AssocClass(cls, ClassAssocB);
  TRoleCombos roles;
  roles.Text = cmbAssocHierTextFact, roles.Icon = cmbAssocHierIconFact, roles.CheckBox = cmbAssocHierCheckboxFact;
  roles.CheckBoxHidden = cmbAssocHierCheckboxVisibilityFact, roles.NotSelectable = cmbAssocHierNodeNotSelectableFact;
  for (TComboBox* combo : {roles.Text, roles.Icon, roles.CheckBox, roles.CheckBoxHidden, roles.NotSelectable}) {
    combo->Items().Clear();
    combo->Items().AddObject(QString(), 0);
  }
  FillNavigationFacts(cmbAssocHierNavFacts, cls, FViewClasses);
  if (cls <= 0) return;
  AddClassFactsToCombos(cls, roles, a > 0 || b > 0);
  for (int assoc : {a, b})
    if (assoc > 0) AddClassFactsToCombos(assoc, roles, true);
}

void TfrmLayoutBuilder::AddClassFactsToCombos(int cls, const TRoleCombos& combos, bool prefix) {
  DM()->LoadClassFacts(cls, false);
  const QString owner = Str(ClsClass, cls, lbf::ClassName);
  int cursor = 0, fact = 0;
  DM()->FactIterInit(cls, cursor);
  while (DM()->FactIterNext(cls, cursor, fact)) {
    if (DM()->IsObsolete(ClsFact, fact)) continue;
    const QString text = prefix ? owner + QLatin1Char('.') + Str(ClsFact, fact, FactName) : Str(ClsFact, fact, FactName);
    auto add = [&](TComboBox* combo) {
      if (combo) combo->Items().AddObject(text, fact);
    };
    switch (DM()->GetObjIntVal(ClsFact, fact, FactType)) {
      case fkReference: {
        const int refClass = RefClassOf(fact);
        if (refClass == IconClass) add(combos.Icon);
        else if (std::find(FViewClasses.begin(), FViewClasses.end(), refClass) != FViewClasses.end())
          add(combos.Navigation);
        break;
      }
      case fkText: add(combos.Text); break;
      case fkBoolean:
        add(combos.CheckBox), add(combos.CheckBoxHidden), add(combos.NotSelectable);
        break;
      default: break;
    }
  }
}

// The class of the tree's root node; the tree's root item shows its name.
bool TfrmLayoutBuilder::ChangeAssocNodeClass(int cls) {
  const int root = FCurRootNode > 0 ? FCurRootNode : FindRootNode(FCurTemplate);
  if (root <= 0 || !CanEditLayoutFact(root, true)) return false;
  const int selected = FCurLayoutFact;
  FCurLayoutFact = root;  // the write goes to the root, whichever node is selected
  const bool ok = SetObjectText(NodeClass, QString(), cls);
  FCurLayoutFact = selected;
  if (ok)
    if (auto* tree = dynamic_cast<TTreeGroup*>(CurrentPreviewGroup())) tree->SetRootCaption(NameOfClass(cls));
  return ok;
}

void TfrmLayoutBuilder::EnsureNodeIconCombo() {
  if (cmbAssocHierNodeIcon->Items().Count() > 0) return;
  QSignalBlocker quiet(cmbAssocHierNodeIcon);
  FillIconCombo(cmbAssocHierNodeIcon);
}

// ---- Write-back of the node page

bool TfrmLayoutBuilder::IsAssocNodeTag(int tag) {
  switch (tag) {
    case NodeCaption: case NodeVisible: case NodeIcon: case NodeAllowDrag: case NodeAllowDrop:
    case NodeCheckboxHidden: case NodeNotSelectable: case NodeTextFact: case NodeIconFact: case NodeCheckbox:
    case NodeNavigable: case NodeNavFact:
      return true;
    default: return false;
  }
}

bool TfrmLayoutBuilder::AssocNodeChanged(QObject* control) {
  TraceScope trace("AssocNodeChanged", {StaticClass(), this, 0});
  const int tag = vcl::TagOf(control);
  auto* edit = dynamic_cast<TEdit*>(control);
  auto* box = dynamic_cast<TCheckBox*>(control);
  auto* combo = dynamic_cast<TComboBox*>(control);
  const int ticked = box && box->Checked() ? 1 : 0;
  const int node = FCurLayoutFact;
  auto nodeGuard = [&] { return node > 0 && CanEditLayoutFact(node, true); };
  auto classNodeGuard = [&] { return FCurClassNode > 0 && CanEditLayoutFact(FCurClassNode, true); };
  bool result = true;
  switch (tag) {
    case NodeCaption: {
      if (!edit) return true;
      if (!nodeGuard()) return false;
      result = SetObjectText(tag, edit->Text(), 0);
      const int parent = Ref(ClsTreeNode, node, NodeParent);
      if (TRControl* cell = result && FPanel ? FPanel->FindControl(FCurTemplate, node, parent) : nullptr) {
        // Renamed as the builder's own change: the preview must not report it as typed (a layout fact's caption).
        FlagScope building(FPanel->Building);
        cell->SetCaption(Str(ClsTreeNode, node, NodeCaption));
        FPanel->RenameControl(cell, FCurTemplate, node, parent);
      }
      break;
    }
    case NodeVisible:
      if (!nodeGuard()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result) {
        FlagScope displaying(FDisplaying);
        cmbAssocHierNodeIcon->setEnabled(ticked != 0);
        if (ticked) SelectObject(cmbAssocHierNodeIcon, Ref(ClsTreeNode, node, NodeIcon));
        else cmbAssocHierNodeIcon->SetItemIndex(-1);
      }
      break;
    case NodeIcon:
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!nodeGuard()) return false;
      result = SetObjectText(tag, QString(), SelectedObject(combo));
      break;
    case NodeAllowDrag: case NodeAllowDrop:
      if (!nodeGuard()) return false;
      result = SetObjectText(tag, QString(), ticked);
      break;
    case NodeNavigable:
      if (!classNodeGuard()) return false;
      result = SetObjectText(tag, QString(), ticked);
      if (result) {
        cmbAssocHierNavFacts->setEnabled(ticked != 0);
        if (!ticked) {
          FlagScope displaying(FDisplaying);
          cmbAssocHierNavFacts->SetItemIndex(cmbAssocHierNavFacts->Items().Count() > 0 ? 0 : -1);
          result = SetObjectText(NodeNavFact, QString(), 0);
        }
      }
      break;
    default:  // the class node's fact lists
      if (!combo || combo->ItemIndex() < 0) return true;
      if (!classNodeGuard()) return false;
      result = SetObjectText(tag, QString(), SelectedObject(combo));
      break;
  }
  if (result && FCurGroup > 0) ApplyDefaultCategory(this, lbxCategories, GetClassKey(), FCurGroup);
  if (!result && !edit) {
    // A refused choice shows the stored values again (an edit is shown again by the edit protocol).
    const int code = FValidationCode;
    ShowAssocNodeDetails();
    FValidationCode = code;
  }
  return result;
}
