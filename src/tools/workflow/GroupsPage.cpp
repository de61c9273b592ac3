// The "Action Groups" page: the group trees (children loaded as a node
// opens, dropped as it closes), the group's details and the grid of its
// children, each row one hierarchy entry edited through the column editors.
#include <QApplication>
#include <QKeyEvent>
#include <QCollator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTimer>
#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgFuncs.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/tools/workflow/WorkflowTool.h"

namespace {

constexpr int UserClass = 56, WorkGroupClass = 62, CalendarClass = 9, SecurityGroupClass = 54, IconClass = 70,
              ClassificationClass = 142;
const QString RootText = QStringLiteral("Action Groups");

bool Positive(int key) { return key > 0 && key != IntNull; }

TTabSheet* AddSheet(TPageControl* pages, const char* name, const QString& caption) {
  auto* sheet = Named(new TTabSheet(pages), name);
  sheet->SetCaption(caption);
  sheet->SetPageControl(pages);
  return sheet;
}

QString NameOf(int classKey, int key) {
  if (!Positive(key)) return {};
  QString name;
  GetDataMan()->GetObjectName(classKey, key, name);
  return name;
}

int Chosen(TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

}  // namespace

bool TfrmWorkflow::ActionGroupsShown() const { return pgcMain->ActivePage() == tsActionGroups; }

// ---- Building the page

void TfrmWorkflow::BuildGroupPage() {
  tsActionGroups = AddSheet(pgcMain, "tsActionGroups", QStringLiteral("Action Groups"));
  pgcListViewActionGroup = Named(new TPageControl(tsActionGroups), "pgcListViewActionGroup");
  tsCurrentActionGroup = AddSheet(pgcListViewActionGroup, "tsCurrentActionGroup", QStringLiteral("Current"));
  tsObsoleteActionGroup = AddSheet(pgcListViewActionGroup, "tsObsoleteActionGroup", QStringLiteral("Obsolete"));
  tvCurrentActionGroup = Named(new TTreeViewDrag(tsCurrentActionGroup), "tvCurrentActionGroup");
  tvObsoleteActionGroup = Named(new TTreeViewDrag(tsObsoleteActionGroup), "tvObsoleteActionGroup");
  for (auto [sheet, tree] : {std::pair{tsCurrentActionGroup, tvCurrentActionGroup},
                             std::pair{tsObsoleteActionGroup, tvObsoleteActionGroup}}) {
    auto* box = new QVBoxLayout(sheet);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(tree);
    tree->setHeaderHidden(true);
  }
  tvObsoleteActionGroup->setDragEnabled(false);

  pnlGroupPanel = Named(new TPanel(tsActionGroups), "pnlGroupPanel");
  QWidget* p = pnlGroupPanel;
  auto edit = [&](const char* name, int maxLength) {
    auto* e = Named(new TEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  auto combo = [&](QWidget* parent, const char* name) {
    auto* c = Named(new TComboBox(parent), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    return c;
  };
  edtActionGroupName = edit("edtActionGroupName", 40);
  edtActionGroupDispName = edit("edtActionGroupDispName", 40);
  edtActGrpKey = edit("edtActGrpKey", 0);
  edtActionGroupDesc = edit("edtActionGroupDesc", 100);
  edtActionGroupModDate = edit("edtActionGroupModDate", 0);
  edtActionGroupModUser = edit("edtActionGroupModUser", 0);
  edtActionGroupObsDate = edit("edtActionGroupObsDate", 0);
  edtActionGroupObsDate->hide();
  lblActionGroupModDate = Named(NewLabel(p, QStringLiteral("Last Modified")), "lblActionGroupModDate");
  cmbActionGroupSecGrp = combo(p, "cmbActionGroupSecGrp");
  cmbActionGroupIcon = combo(p, "cmbActionGroupIcon");
  cmbActionGroupClassif = combo(p, "cmbActionGroupClassif");
  cbUseAsAction = Named(new TCheckBox(p), "cbUseAsAction");
  cbUseAsAction->SetCaption(QStringLiteral("Action Group Only"));
  auto* triggers = new QGroupBox(QStringLiteral("Triggers"), p);
  triggers->setObjectName(QStringLiteral("grpActGrpTriggers"));
  lstActGrpTriggers = Named(new TListBox(triggers), "lstActGrpTriggers");
  lstActGrpTriggers->setMaximumHeight(80);
  btnActGrpTriggerZoom = Named(new TButton(triggers), "btnActGrpTriggerZoom");
  btnActGrpTriggerZoom->SetCaption(QStringLiteral("..."));
  btnActGrpTriggerZoom->setFixedWidth(28);
  {
    auto* g = new QHBoxLayout(triggers);
    g->addWidget(lstActGrpTriggers, 1);
    g->addWidget(btnActGrpTriggerZoom, 0, Qt::AlignTop);
  }

  // The grid of the children: the indicator column, then ten data columns.
  grdActionGroups = Named(new TDunmoreStringGrid(p), "grdActionGroups");
  grdActionGroups->SetColCount(10);
  grdActionGroups->SetFixedCols(0);
  grdActionGroups->SetRowCount(2);
  grdActionGroups->SetFixedRows(1);
  grdActionGroups->SetResGridOptions(TResGridOptions{goShowRowSelector});
  const struct {
    const char* Heading;
    int Width;
  } columns[] = {{"Action Type", 70},        {"Precedent", 70},      {"Def Duration", 75}, {"Duration", 75},
                 {"Def Assigned User", 115}, {"Assigned User", 115}, {"Def Assigned Group", 115},
                 {"Assigned Group", 115},    {"Def Calendar", 75},   {"Calendar", 75}};
  for (int c = 0; c < 10; ++c) {
    grdActionGroups->SetCellText(c, 0, QString::fromLatin1(columns[c].Heading));
    grdActionGroups->SetColWidth(c, columns[c].Width);
  }
  cmbActGrpActionType = combo(p, "cmbActGrpActionType");
  cmbActGrpPrecedent = combo(p, "cmbActGrpPrecedent");
  cmbActGrpPrecedent->SetSorted(false);  // the blank item first
  edtActGrpDuration = edit("edtActGrpDuration", 50);
  cmbActGrpAssignedTo = combo(p, "cmbActGrpAssignedTo");
  cmbActGrpAssignedWG = combo(p, "cmbActGrpAssignedWG");
  cmbActGrpCalendar = combo(p, "cmbActGrpCalendar");
  const std::tuple<QWidget*, int, int> editors[] = {
      {cmbActGrpActionType, 0, GridActionTag},  {cmbActGrpPrecedent, 1, GridPrecedentTag},
      {edtActGrpDuration, 3, GridDurationTag},  {cmbActGrpAssignedTo, 5, GridUserTag},
      {cmbActGrpAssignedWG, 7, GridWorkGroupTag}, {cmbActGrpCalendar, 9, GridCalendarTag}};
  for (auto [control, column, tag] : editors) {
    TSGColumn* c = grdActionGroups->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
    if (control == edtActGrpDuration) c->PropertyName = QStringLiteral("text");
    dynamic_cast<TControl*>(control)->SetTag(tag);
  }
  grdActionGroups->Loaded();
  grdActionGroups->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdActionGroupsSelectCell(col, row, options);
  };
  for (TComboBox* c : {cmbActGrpPrecedent, cmbActGrpAssignedTo, cmbActGrpAssignedWG, cmbActGrpCalendar})
    c->OnChange = [this](QObject* s) { GridEditorChange(s); };
  cmbActGrpActionType->OnEnter = [this](QObject*) { FActionCellChanged = false; };
  cmbActGrpActionType->OnChange = [this](QObject*) {
    if (!FDisplaying) FActionCellChanged = true;
  };
  cmbActGrpActionType->OnExit = [this](QObject*) { cmbActGrpActionTypeExit(); };
  edtActGrpDuration->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  edtActGrpDuration->OnExit = [this](QObject*) { DurationCellExit(); };
  // Return writes the duration; a refused one stays in the editor for mending.
  grdActionGroups->OnWriteControl = [this](QWidget* control) {
    if (control != edtActGrpDuration || FPendingTag != GridDurationTag) return true;
    const QString typed = edtActGrpDuration->Text();
    if (WriteDurationCell()) return true;
    const QScopedValueRollback displaying(FDisplaying, true);
    edtActGrpDuration->SetText(typed);  // the refusal put the cell's value back
    return false;
  };
  grdActionGroups->OnCancelControl = [this](QWidget* control) {
    if (auto* c = dynamic_cast<TControl*>(control); c && FPendingTag == c->Tag()) FPendingTag = 0;
  };

  // ---- Layout: the trees left; the details over the grid right.
  auto* grid = new QGridLayout;
  auto put = [&](int row, int column, const QString& label, QWidget* w) {
    grid->addWidget(NewLabel(p, label), row, column * 2);
    grid->addWidget(w, row, column * 2 + 1);
  };
  put(0, 0, QStringLiteral("Name"), edtActionGroupName);
  put(1, 0, QStringLiteral("Display Name"), edtActionGroupDispName);
  put(2, 0, QStringLiteral("Key"), edtActGrpKey);
  put(3, 0, QStringLiteral("Description"), edtActionGroupDesc);
  grid->addWidget(lblActionGroupModDate, 4, 0);
  grid->addWidget(edtActionGroupModDate, 4, 1);
  put(5, 0, QStringLiteral("Last Modified User"), edtActionGroupModUser);
  put(0, 1, QStringLiteral("Security Group"), cmbActionGroupSecGrp);
  put(1, 1, QStringLiteral("Icon"), cmbActionGroupIcon);
  put(2, 1, QStringLiteral("Classification"), cmbActionGroupClassif);
  grid->addWidget(cbUseAsAction, 3, 3);
  grid->addWidget(triggers, 4, 2, 2, 2);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);
  edtActGrpKey->setMaximumWidth(90);
  auto* panel = new QVBoxLayout(p);
  panel->setContentsMargins(0, 0, 0, 0);
  panel->addLayout(grid);
  panel->addWidget(grdActionGroups, 1);
  // The grid's ten columns take what the short names of the tree leave.
  auto* split = new QHBoxLayout(tsActionGroups);
  split->addWidget(pgcListViewActionGroup, 1);
  split->addWidget(pnlGroupPanel, 4);

  // ---- Tags and events of the details.
  const std::pair<TControl*, int> tags[] = {
      {tvCurrentActionGroup, NameFact},  {edtActionGroupName, NameFact},
      {edtActionGroupDispName, DisplayNameFact}, {edtActionGroupDesc, DescriptionFact},
      {cmbActionGroupSecGrp, SecurityGroupFact}, {cmbActionGroupIcon, IconFact},
      {cmbActionGroupClassif, ClassificationFact}, {cbUseAsAction, GroupOnlyFact}};
  for (auto [control, tag] : tags) control->SetTag(tag);
  for (TEdit* e : {edtActionGroupName, edtActionGroupDispName, edtActionGroupDesc}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  for (TComboBox* c : {cmbActionGroupSecGrp, cmbActionGroupIcon, cmbActionGroupClassif})
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  cbUseAsAction->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  btnActGrpTriggerZoom->OnClick = [this](QObject*) { TriggerZoomClick(); };
  connect(lstActGrpTriggers, &QListWidget::itemDoubleClicked, this, [this] { TriggerZoomClick(); });

  // ---- The trees.
  tvCurrentActionGroup->OnChanging = [this](QObject*, TTreeNode* node, bool& allow) {
    tvCurrentActionGroupChanging(node, allow);
  };
  tvObsoleteActionGroup->OnChanging = tvCurrentActionGroup->OnChanging;
  tvCurrentActionGroup->OnChange = [this](QObject*, TTreeNode* node) { tvGroupChange(tvCurrentActionGroup, node); };
  tvObsoleteActionGroup->OnChange = [this](QObject*, TTreeNode* node) {
    if (node) tvGroupChange(tvObsoleteActionGroup, node);
  };
  tvCurrentActionGroup->OnExpanding = [this](QObject*, TTreeNode* node, bool& allow) { tvGroupExpanding(node, allow); };
  connect(tvCurrentActionGroup, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    tvGroupCollapsed(static_cast<TTreeNode*>(item));
  });
  tvCurrentActionGroup->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    const int key = node ? static_cast<int>(node->Data()) : 0;
    allow = false;
    if (!FEditMode || !node || !node->Parent() || key <= 0) return;
    if (!StartUpdate(ActionTypeClass, key)) {
      ShowDetails();
      UpdateOpButtons();
      return;
    }
    FPendingTag = NameFact;
    allow = true;
    FLabelEditing = true;
    UpdateOpButtons();
  };
  tvObsoleteActionGroup->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  tvCurrentActionGroup->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    FLabelEditing = false;
    if (FDisplaying || !node) return;
    if (SetObjectText(NameFact, text.trimmed(), 0)) {
      text = text.trimmed();
      FPendingTag = 0;
      const QScopedValueRollback displaying(FDisplaying, true);
      edtActionGroupName->SetText(text);
    } else {
      text = edtActionGroupName->Text();
      ShowValidationError();
      tvCurrentActionGroup->SetFocus();
    }
    UpdateOpButtons();
    SetGroupEnabling();
  };
  tvCurrentActionGroup->OnNodeMove = [](TTreeNode*, TTreeNode*, bool& allow) { allow = false; };
  tvCurrentActionGroup->OnDragOver = [this](QObject*, QObject* source, int x, int y, TDragState, bool& accept) {
    accept = GroupDragAllowed(source, tvCurrentActionGroup->GetNodeAt(x, y));
  };
  tvCurrentActionGroup->OnDragDrop = [this](QObject*, QObject* source, int x, int y) {
    tvCurrentActionGroupDragDrop(source, x, y);
  };
  pgcListViewActionGroup->OnChanging = [this](QObject*, bool& allow) {
    allow = true;
    const TR_RuleElement* e = CurrentGroup();
    if (FCurrentNode && !NoCurrentObject() && FEditMode &&
        (GetDataMan()->IsModified(ActionTypeClass, GetObjectKey()) || (e && e->ChildrenChanged)))
      allow = ValidateChanges();
  };
  pgcListViewActionGroup->OnChange = [this](QObject*) {
    TTreeView* tree = pgcListViewActionGroup->ActivePage() == tsObsoleteActionGroup
                          ? static_cast<TTreeView*>(tvObsoleteActionGroup)
                          : tvCurrentActionGroup;
    FCurrentNode = tree->Selected();
    LoadCurrentObject();
    ShowGroup();
    UpdateOpButtons();
  };
  for (QWidget* w : std::initializer_list<QWidget*>{tvCurrentActionGroup, tvObsoleteActionGroup, grdActionGroups})
    dynamic_cast<TControl*>(w)->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  pgcListViewActionGroup->SetActivePage(tsCurrentActionGroup);
}

TTreeViewDrag* TfrmWorkflow::GetActiveTree() {
  if (!ActionGroupsShown()) return TfrmObjectTreeMaint::GetActiveTree();
  return pgcListViewActionGroup->ActivePage() == tsObsoleteActionGroup ? tvObsoleteActionGroup
                                                                         : tvCurrentActionGroup;
}

void TfrmWorkflow::FillGroupLookups() {
  FillCombo(cmbActionGroupSecGrp, SecurityGroupClass, false, false);
  FillCombo(cmbActionGroupIcon, IconClass, true, false);
  FillCombo(cmbActionGroupClassif, ClassificationClass, true, false);
  FillCombo(cmbActGrpAssignedTo, UserClass, true, false);
  FillCombo(cmbActGrpAssignedWG, WorkGroupClass, true, false);
  FillCombo(cmbActGrpCalendar, CalendarClass, true, false);
}

// ---- The trees

TR_RuleElement* TfrmWorkflow::CurrentGroup() {
  const int key = GetObjectKey();
  return key > 0 ? FElements.Find(key) : nullptr;
}

void TfrmWorkflow::FillGroupTree() {
  const QScopedValueRollback filling(FFilling, true);
  FPasteSource = nullptr;
  for (TTreeViewDrag* tree : {tvCurrentActionGroup, tvObsoleteActionGroup}) {
    tree->SetSelected(nullptr);
    tree->Items().Clear();
    tree->Items().AddChildObject(nullptr, RootText, 0);
  }
  if (ActionGroupsShown()) FCurrentNode = nullptr;
  tvCurrentActionGroup->Items().BeginUpdate();
  for (int i = 0; i < FElements.Count(); ++i)
    if (FElements.Items(i)->IsGroup) DoActionGroupParentAndChildren(nullptr, FElements.Items(i));
  tvCurrentActionGroup->Items().EndUpdate();
  for (TTreeViewDrag* tree : {tvCurrentActionGroup, tvObsoleteActionGroup}) {
    SortGroupTree(tree);
    tree->Items().GetFirstNode()->Expand(false);
  }
  tvCurrentActionGroup->SetSelected(tvCurrentActionGroup->Items().GetFirstNode());
}

namespace {
// The order of the groups under the root: by the user's collation, ignoring case.
bool GroupNameBefore(const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
  static const QCollator collator = [] {
    QCollator c;
    c.setCaseSensitivity(Qt::CaseInsensitive);
    return c;
  }();
  return collator.compare(a->text(0), b->text(0)) < 0;
}
}  // namespace

// Only the groups under the root are in order; children keep the link order.
void TfrmWorkflow::SortGroupTree(TTreeView* tree) {
  TTreeNode* root = tree->Items().GetFirstNode();
  if (!root || root->Count() < 2) return;
  QList<QTreeWidgetItem*> groups = root->takeChildren();
  std::stable_sort(groups.begin(), groups.end(), GroupNameBefore);
  root->addChildren(groups);
}

// A group node added after the fill (Undo, Make Obsolete or Restore, Copy)
// moves from the end of the root's groups to its place in their order.
void TfrmWorkflow::PlaceGroupNode(TTreeNode* node) {
  QTreeWidgetItem* root = node ? node->parent() : nullptr;
  if (!root) return;
  const int was = root->indexOfChild(node);
  int at = was;
  while (at > 0 && GroupNameBefore(node, root->child(at - 1))) --at;
  if (at != was) root->insertChild(at, root->takeChild(was));
}

TTreeNode* TfrmWorkflow::DoActionGroupParentAndChildren(TTreeNode* node, TR_RuleElement* element) {
  TRDataMan* dm = GetDataMan();
  if (!element || element->ObjectKey <= 0 || dm->ObjNotFound(ActionTypeClass, element->ObjectKey)) {
    MessageDlg(QStringLiteral("DoActionGroupParentAndChildren: rElement is invalid"), mtInformation, {mbOK}, 0);
    return nullptr;
  }
  TTreeViewDrag* tree =
      dm->IsObsolete(ActionTypeClass, element->ObjectKey) ? tvObsoleteActionGroup : tvCurrentActionGroup;
  if (!node)
    node = tree->Items().AddChildObject(tree->Items().GetFirstNode(), element->GetName().trimmed(),
                                        element->ObjectKey);
  for (const auto& link : element->Links) {
    if (!link->Child) continue;
    TTreeNode* child = node->TreeView()->Items().AddChildObject(node, link->Child->GetName().trimmed(),
                                                                link->Child->ObjectKey);
    // A sub-group's children come as it opens: a stored cycle is walked one level at a time.
    if (link->Child->IsGroup) child->SetHasChildren(true);
  }
  return node;
}

void TfrmWorkflow::tvGroupExpanding(TTreeNode* node, bool& allow) {
  allow = true;
  if (!node || !node->Parent() || node->Count() > 0 || !node->HasChildren()) return;
  TR_RuleElement* e = FElements.Find(static_cast<int>(node->Data()));
  if (e && e->IsGroup) DoActionGroupParentAndChildren(node, e);
}

void TfrmWorkflow::tvGroupCollapsed(TTreeNode* node) {
  if (!node || !node->Parent() || node->Count() == 0) return;
  // Dropped as it closes, rebuilt from the model as it opens again; the
  // current node stays. Done at once: a node kept for later may be gone by then.
  for (TTreeNode* n : node->Branch())
    if (n != node && n == FCurrentNode) return;
  if (FPasteSource)
    for (TTreeNode* n : node->Branch())
      if (n != node && n == FPasteSource) FPasteSource = nullptr;
  node->DeleteChildren();
  node->SetHasChildren(true);
}

TTreeNode* TfrmWorkflow::FindChildNode(TTreeNode* groupNode, int actionKey) {
  if (!groupNode) return nullptr;
  groupNode->Expand(false);
  for (TTreeNode* n = groupNode->GetFirstChild(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == actionKey) return n;
  TTreeNode* last = groupNode->GetLastChild();
  if (last && last->Data() == 0) return last;
  return groupNode->GetFirstChild();
}

TTreeNode* TfrmWorkflow::FindGroupNode(int key, int parentKey) {
  for (TTreeViewDrag* tree : {tvCurrentActionGroup, tvObsoleteActionGroup})
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
      if (static_cast<int>(n->Data()) != key || !n->Parent()) continue;
      if (parentKey == 0 ? n->Parent()->Text() == RootText && !n->Parent()->Parent()
                         : static_cast<int>(n->Parent()->Data()) == parentKey)
        return n;
    }
  return nullptr;
}

void TfrmWorkflow::tvCurrentActionGroupChanging(TTreeNode* node, bool& allow) {
  allow = true;
  if (FFilling || !ActionGroupsShown()) return;
  // Children can be selected too: Cut, Make Obsolete and Undo act on them.
  Q_UNUSED(node);
  if (FEditMode && !FNewInProgress) allow = ValidateChanges();
}

void TfrmWorkflow::tvGroupChange(TTreeView* tree, TTreeNode* node) {
  if (FFilling || !ActionGroupsShown() || tree != GetActiveTree()) return;
  FCurrentNode = node;
  LoadCurrentObject();
  ShowGroup();
  UpdateOpButtons();
}

// ---- Details

void TfrmWorkflow::ShowGroup() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const int key = GetObjectKey();
  TR_RuleElement* element = key > 0 ? FElements.Find(key) : nullptr;
  double latest = 0;
  if (element && !dm->ObjNotFound(ActionTypeClass, key)) {
    dm->GetFullObject(ActionTypeClass, key, false, false);
    auto text = [&](int fact) {
      QString value;
      dm->GetObjStrVal(ActionTypeClass, key, fact, value);
      return value;
    };
    edtActionGroupName->SetText(text(NameFact));
    if (FCurrentNode) FCurrentNode->SetText(edtActionGroupName->Text().trimmed());
    edtActGrpKey->SetText(QString::number(key));
    edtActionGroupDispName->SetText(text(DisplayNameFact));
    edtActionGroupDesc->SetText(text(DescriptionFact));
    const bool obsolete = dm->IsObsolete(ActionTypeClass, key);
    lblActionGroupModDate->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
    latest = dm->GetObjDblVal(ActionTypeClass, key, obsolete ? ObsoleteDateFact : LastModifiedFact);
    edtActionGroupModUser->SetText(UserLogin(dm->GetObjRefKey(ActionTypeClass, key, LastModUserFact)));
    for (TComboBox* c : {cmbActionGroupSecGrp, cmbActionGroupIcon, cmbActionGroupClassif})
      SelectKey(c, dm->GetObjRefKey(ActionTypeClass, key, vcl::TagOf(c)));
    const int only = dm->GetObjIntVal(ActionTypeClass, key, GroupOnlyFact);
    cbUseAsAction->SetChecked(only > 0);
    FillTriggerList();
  } else {
    for (TEdit* e : {edtActionGroupName, edtActionGroupDispName, edtActGrpKey, edtActionGroupDesc,
                     edtActionGroupModDate, edtActionGroupModUser})
      e->SetText(QString());
    for (TComboBox* c : {cmbActionGroupSecGrp, cmbActionGroupIcon, cmbActionGroupClassif}) c->SetItemIndex(-1);
    cbUseAsAction->SetChecked(false);
    lstActGrpTriggers->Clear();
    lblActionGroupModDate->SetCaption(QStringLiteral("Last Modified"));
  }
  SetGroupEnabling();
  FillGrid();
  for (int r = 1; r < grdActionGroups->RowCount(); ++r) {
    const int entry = RowEntry(r);
    if (entry > 0) latest = std::max(latest, dm->GetObjDblVal(HierarchyClass, entry, EntryUpdateFact));
  }
  edtActionGroupModDate->SetText(element ? ValidDateToString(latest) : QString());
}

QString TfrmWorkflow::ValidDateToString(double value) {
  if (!(value > 1 && value < 1e7)) return {};
  const QDateTime at = rtl::ToQDateTime(value);
  // As the other tools show a date and time: the year in full, the seconds too.
  const QLocale locale;
  return at.isValid() ? locale.toString(at, ShortDateFormat(locale) + QLatin1Char(' ') + LongTimeFormat(locale))
                      : QString();
}

int TfrmWorkflow::RowEntry(int row) const {
  if (row < 1 || row >= grdActionGroups->RowCount()) return 0;
  return static_cast<int>(grdActionGroups->Objects(grdActionGroups->ColOffset(), row));
}

bool TfrmWorkflow::ValidEntry(int entry) {
  return entry > 0 && entry < GetDataMan()->GetNextObjKey(HierarchyClass);
}

void TfrmWorkflow::FillGrid() {
  TRDataMan* dm = GetDataMan();
  TDunmoreStringGrid* g = grdActionGroups;
  const int offset = g->ColOffset();
  const int remembered = RowEntry(g->Row());
  g->HideColumnControl();
  for (int r = 1; r < g->RowCount(); ++r)
    for (int c = 0; c < 10; ++c) {
      g->SetCellText(c, r, QString());
      g->SetObjects(c + offset, r, 0);
    }
  g->SetRowCount(2);
  FRows.Items.clear();
  const int key = GetObjectKey();
  TR_RuleElement* group = key > 0 ? FElements.Find(key) : nullptr;
  if (!group || !group->IsGroup) return;
  g->SetRowCount(std::max(2, group->LinkCount() + 1));
  auto period = [&](int cls, int obj, int fact) -> QString {
    if (dm->IsNull(cls, obj, fact)) return {};
    const double days = dm->GetObjDblVal(cls, obj, fact);
    return days > 0 ? FormatPeriod(days) : (cls == ActionTypeClass ? QStringLiteral("0d") : QString());
  };
  // Every entry and child in full at once: one request per class, not one per row.
  {
    QList<int> entries, children;
    for (const auto& link : group->Links) {
      if (!dm->IsCreated(HierarchyClass, link->EntryKey) && !dm->IsFull(HierarchyClass, link->EntryKey))
        entries << link->EntryKey;
      const int child = link->Child ? link->Child->ObjectKey : 0;
      if (Positive(child) && !dm->ObjNotFound(ActionTypeClass, child) && !dm->IsFull(ActionTypeClass, child))
        children << child;
    }
    if (!entries.isEmpty()) dm->GetFullObjects(HierarchyClass, entries, false);
    if (!children.isEmpty()) dm->GetFullObjects(ActionTypeClass, children, false);
  }
  int currentRow = 0;
  for (int i = 0; i < group->LinkCount(); ++i) {
    const int row = i + 1, entry = group->Link(i)->EntryKey;
    const int child = group->Link(i)->Child ? group->Link(i)->Child->ObjectKey : 0;
    if (!dm->IsCreated(HierarchyClass, entry)) dm->GetFullObject(HierarchyClass, entry, false, false);
    g->SetObjects(offset, row, entry);
    if (entry == remembered) currentRow = row;
    if (!Positive(child) || dm->ObjNotFound(ActionTypeClass, child)) continue;
    FRows.Items.push_back({entry, child});
    dm->GetFullObject(ActionTypeClass, child, false, false);
    const int precedent = dm->GetObjRefKey(HierarchyClass, entry, PrecedentFact);
    g->SetCellText(0, row, NameOf(ActionTypeClass, child).trimmed());
    g->SetCellText(1, row, Positive(precedent) ? NameOf(ActionTypeClass, precedent).trimmed() : QString());
    g->SetCellText(2, row, period(ActionTypeClass, child, DurationFact));
    g->SetCellText(3, row, period(HierarchyClass, entry, EntryDurationFact));
    g->SetCellText(4, row, NameOf(UserClass, dm->GetObjRefKey(ActionTypeClass, child, DefaultUserFact)));
    g->SetCellText(5, row, NameOf(UserClass, dm->GetObjRefKey(HierarchyClass, entry, EntryUserFact)));
    g->SetCellText(6, row, NameOf(WorkGroupClass, dm->GetObjRefKey(ActionTypeClass, child, DefaultWorkGroupFact)));
    g->SetCellText(7, row, NameOf(WorkGroupClass, dm->GetObjRefKey(HierarchyClass, entry, EntryWorkGroupFact)));
    g->SetCellText(8, row, NameOf(CalendarClass, dm->GetObjRefKey(ActionTypeClass, child, CalendarFact)).trimmed());
    g->SetCellText(9, row, NameOf(CalendarClass, dm->GetObjRefKey(HierarchyClass, entry, EntryCalendarFact)).trimmed());
  }
  // A row being added: the group's entry that has no child yet.
  if (const int adding = dm->FindActionHierChild(key, 0); adding > 0) {
    const int row = group->LinkCount() + 1;
    g->SetRowCount(std::max(g->RowCount(), row + 1));
    g->SetObjects(offset, row, adding);
    if (adding == remembered) currentRow = row;
  }
  if (currentRow > 0) g->SetRow(currentRow);
}

void TfrmWorkflow::SetGroupEnabling() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const bool exists = key > 0 && !dm->ObjNotFound(ActionTypeClass, key);
  const bool readOnly = FReadOnly || !FEditMode ||
                        (exists && (dm->IsSystemObject(ActionTypeClass, key, true) || dm->IsObsolete(ActionTypeClass, key)));
  for (TEdit* e : {edtActionGroupName, edtActionGroupDispName, edtActGrpKey, edtActionGroupDesc,
                   edtActionGroupModDate, edtActionGroupModUser}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly || e == edtActGrpKey || e == edtActionGroupModDate || e == edtActionGroupModUser);
  }
  edtActionGroupObsDate->SetReadOnly(true);
  for (TComboBox* c : {cmbActionGroupSecGrp, cmbActionGroupIcon, cmbActionGroupClassif})
    c->SetEnabled(exists && !readOnly);
  cbUseAsAction->SetEnabled(exists && !readOnly);
  lstActGrpTriggers->SetEnabled(exists);
  btnActGrpTriggerZoom->SetEnabled(exists);
  grdActionGroups->SetEnabled(exists);
  grdActionGroups->SetReadOnly(readOnly);
  QPalette palette = grdActionGroups->palette();
  palette.setColor(QPalette::Text, exists ? QApplication::palette().color(QPalette::WindowText) : Qt::gray);
  grdActionGroups->setPalette(palette);
}

// ---- The grid's cells and editors

void TfrmWorkflow::grdActionGroupsSelectCell(int col, int row, TCellOptions& options) {
  TTreeNode* groupNode = GetActiveTree()->Selected();
  if (!groupNode) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (key <= 0 || dm->IsSystemObject(ActionTypeClass, key, true) || dm->IsObsolete(ActionTypeClass, key) || !FEditMode)
    options << coReadOnly;
  const int entry = RowEntry(row);
  if (ValidEntry(entry)) {
    if (col == 5 && Positive(dm->GetObjRefKey(HierarchyClass, entry, EntryWorkGroupFact))) options >> coShowCtrl;
    if (col == 7 && (Positive(dm->GetObjRefKey(HierarchyClass, entry, EntryUserFact)) ||
                     !grdActionGroups->GetCellText(4, row).isEmpty()))
      options >> coShowCtrl;
    const int child = dm->GetObjRefKey(HierarchyClass, entry, ChildFact);
    const TR_RuleElement* childElement = Positive(child) ? FElements.Find(child) : nullptr;
    // A sub-group's row edits only its place in the order.
    if (childElement && childElement->IsGroup && col != 1) options >> coShowCtrl;
  }
  const QScopedValueRollback displaying(FDisplaying, true);
  const QString text = grdActionGroups->GetCellText(col, row);
  switch (col) {
    case 0:
      FillActionTypeEditor();
      cmbActGrpActionType->SetItemIndex(cmbActGrpActionType->Items().IndexOf(text));
      break;
    case 1:
      cmbActGrpPrecedentDropDown();
      break;
    case 3: edtActGrpDuration->SetText(text); break;
    case 5: cmbActGrpAssignedTo->SetItemIndex(cmbActGrpAssignedTo->Items().IndexOf(text)); break;
    case 7: cmbActGrpAssignedWG->SetItemIndex(cmbActGrpAssignedWG->Items().IndexOf(text)); break;
    case 9: cmbActGrpCalendar->SetItemIndex(cmbActGrpCalendar->Items().IndexOf(text)); break;
    default: break;
  }
}

void TfrmWorkflow::FillActionTypeEditor() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const int chosen = Chosen(cmbActGrpActionType);
  cmbActGrpActionType->Items().Clear();
  const int group = GetObjectKey();
  TTreeNode* root = tvCurrentActionGroup->Items().GetFirstNode();
  TTreeNode* groupNode = GetActiveTree()->Selected();
  for (int i = 0; i < FElements.Count(); ++i) {
    const TR_RuleElement* e = FElements.Items(i);
    const int key = e->ObjectKey;
    if (key == IntNull || key == group || key <= 0 || dm->ObjNotFound(ActionTypeClass, key)) continue;
    if (dm->IsObsolete(ActionTypeClass, key) && !dm->IsModified(ActionTypeClass, key)) continue;
    if (e->IsGroup) {
      TTreeNode* top = nullptr;
      for (TTreeNode* n = root ? root->GetFirstChild() : nullptr; n && !top; n = n->GetNextSibling())
        if (static_cast<int>(n->Data()) == key) top = n;
      if (!top) continue;
      // A group above the current one would come to hold itself.
      bool above = false;
      for (TTreeNode* n = groupNode; n && !above; n = n->Parent()) above = static_cast<int>(n->Data()) == key;
      if (above || e->ContainsAction(group)) continue;
    }
    if (dm->GetObjIntVal(ActionTypeClass, key, CampaignFact) != 0) continue;
    cmbActGrpActionType->Items().AddObject(e->GetName().trimmed(), key);
  }
  SelectKey(cmbActGrpActionType, chosen);
}

void TfrmWorkflow::cmbActGrpPrecedentDropDown() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const int entry = RowEntry(grdActionGroups->Row());
  const int precedent = entry > 0 ? dm->GetObjRefKey(HierarchyClass, entry, PrecedentFact) : 0;
  cmbActGrpPrecedent->Items().Clear();
  cmbActGrpPrecedent->Items().AddObject(QString(), 0);
  const TR_RuleElement* group = CurrentGroup();
  if (group)
    for (const auto& link : group->Links) {
      const int c = link->Child ? link->Child->ObjectKey : 0;
      if (!Positive(c)) continue;
      // Follow c's chain of precedents; meeting this row would close a circle.
      bool closes = false;
      QSet<int> seen;
      for (int at = c; Positive(at) && !seen.contains(at) && !closes;) {
        seen.insert(at);
        const int rowEntry = FRows.FindEntryOfAction(at);
        if (rowEntry == 0) break;
        closes = rowEntry == entry;
        at = dm->GetObjRefKey(HierarchyClass, rowEntry, PrecedentFact);
      }
      if (closes) continue;
      if (dm->IsObsolete(ActionTypeClass, c) && !dm->IsModified(ActionTypeClass, c)) continue;
      cmbActGrpPrecedent->Items().AddObject(NameOf(ActionTypeClass, c).trimmed(), c);
    }
  const int at = Positive(precedent) ? cmbActGrpPrecedent->Items().IndexOfObject(precedent) : -1;
  cmbActGrpPrecedent->SetItemIndex(at);
}

// A grid editor's choice: lock the group and the row's entry, then write.
void TfrmWorkflow::GridEditorChange(QObject* control) {
  if (FDisplaying || NoCurrentObject()) {
    UpdateOpButtons();
    return;
  }
  const int r = BeginUpdates(ActionTypeClass, GetObjectKey());
  if (r == 1) {
    FPendingTag = vcl::TagOf(control);
    if (DataChangeControl(control))
      FPendingTag = 0;
    else
      ShowValidationError();
  } else {
    ShowDetails();
  }
  if (r != 1) grdActionGroups->HideColumnControl();
  UpdateOpButtons();
}

bool TfrmWorkflow::GridDataChange(QObject*, int tag) {
  TRDataMan* dm = GetDataMan();
  TDunmoreStringGrid* g = grdActionGroups;
  const int row = g->Row();
  const int entry = RowEntry(row);
  if (!ValidEntry(entry)) return false;
  TR_RuleElement* group = CurrentGroup();
  auto reference = [&](int fact, TComboBox* combo, int column) {
    if (combo->ItemIndex() < 0) return true;
    const int value = Chosen(combo);
    const bool done = Positive(value) ? dm->SetObjVal(HierarchyClass, entry, fact, value, QString())
                                      : dm->SetNull(HierarchyClass, entry, fact, true);
    if (!done) return false;
    if (group) group->ChildrenChanged = true;
    g->SetCellText(column, row, Positive(value) ? combo->Text().trimmed() : QString());
    return true;
  };
  switch (tag) {
    case GridActionTag: {
      if (cmbActGrpActionType->ItemIndex() < 0) return true;
      const int chosen = Chosen(cmbActGrpActionType);
      const int old = dm->GetObjRefKey(HierarchyClass, entry, ChildFact);
      if (Positive(chosen)) dm->GetFullObject(ActionTypeClass, chosen, false, false);
      if (!dm->SetObjVal(HierarchyClass, entry, ChildFact, chosen, QString())) {
        if (dm->GetErrorCode() == 14) FValidationError = ErrBadChild;
        return false;
      }
      if (!group) return true;
      group->ChildrenChanged = true;
      g->SetCellText(0, row, cmbActGrpActionType->Text().trimmed());
      TTreeNode* groupNode = GetActiveTree()->Selected();
      TTreeNode* parentNode = nullptr;
      if (TTreeNode* childNode = FindChildNode(groupNode, old)) {
        childNode->SetText(cmbActGrpActionType->Text().trimmed());
        childNode->SetData(chosen);
        parentNode = childNode->Parent();
        if (parentNode) parentNode->Collapse(false);
      }
      if (Positive(old)) group->RemoveLinksTo(old);
      const int now = dm->FindActionHierChild(group->ObjectKey, chosen);
      if (now > 0) {
        g->SetObjects(g->ColOffset(), row, now);
        group->AddOrUpdateLink(now, FElements.FindOrCreate(chosen));
        // The entry made for a new row gives way to the one of the pair.
        if (now != entry && dm->IsCreated(HierarchyClass, entry) && group->IndexOfLink(entry) >= 0)
          group->RemoveLinksTo(0);
      }
      auto period = [&](int fact) {
        if (dm->IsNull(ActionTypeClass, chosen, fact)) return QString();
        const double d = dm->GetObjDblVal(ActionTypeClass, chosen, fact);
        return d > 0 ? FormatPeriod(d) : QStringLiteral("0d");
      };
      g->SetCellText(2, row, period(DurationFact));
      g->SetCellText(4, row, NameOf(UserClass, dm->GetObjRefKey(ActionTypeClass, chosen, DefaultUserFact)));
      g->SetCellText(6, row, NameOf(WorkGroupClass, dm->GetObjRefKey(ActionTypeClass, chosen, DefaultWorkGroupFact)));
      g->SetCellText(8, row, NameOf(CalendarClass, dm->GetObjRefKey(ActionTypeClass, chosen, CalendarFact)).trimmed());
      if (parentNode) {
        for (TTreeNode* b : parentNode->Branch())
          if (b != parentNode && b == FPasteSource) FPasteSource = nullptr;
        parentNode->DeleteChildren();
        DoActionGroupParentAndChildren(parentNode, group);
        parentNode->Expand(false);
      }
      return true;
    }
    case GridPrecedentTag: {
      if (cmbActGrpPrecedent->ItemIndex() < 0) return true;
      const int value = Chosen(cmbActGrpPrecedent);
      const bool done = Positive(value) ? dm->SetObjVal(HierarchyClass, entry, PrecedentFact, value, QString())
                                        : dm->SetNull(HierarchyClass, entry, PrecedentFact, true);
      if (!done) return false;
      if (!group) return true;
      group->ChildrenChanged = true;
      g->SetCellText(1, row, cmbActGrpPrecedent->Text().trimmed());
      g->HideColumnControl();
      group->OrderByPrecedent();
      QTimer::singleShot(0, this, [this] { ShowGroup(); });
      return true;
    }
    case GridDurationTag: {
      const QString text = edtActGrpDuration->Text().trimmed();
      bool done;
      if (text.isEmpty()) {
        done = dm->SetNull(HierarchyClass, entry, EntryDurationFact, true);
      } else if (!IsValidPeriod(text)) {
        MessageDlg(gridctl::InvalidPeriodText(), mtError, {mbOK}, 0);
        const QScopedValueRollback displaying(FDisplaying, true);
        edtActGrpDuration->SetText(g->GetCellText(3, row));
        return false;
      } else {
        // The entry list takes a duration as its period text.
        done = dm->SetObjVal(HierarchyClass, entry, EntryDurationFact, 0, text);
      }
      if (!done) return false;
      if (group) group->ChildrenChanged = true;
      g->SetCellText(3, row, text);
      return true;
    }
    case GridUserTag: return reference(EntryUserFact, cmbActGrpAssignedTo, 5);
    case GridWorkGroupTag: return reference(EntryWorkGroupFact, cmbActGrpAssignedWG, 7);
    case GridCalendarTag: return reference(EntryCalendarFact, cmbActGrpCalendar, 9);
    default: return true;
  }
}

// ---- The duration cell's editor

void TfrmWorkflow::DurationCellExit() {
  if (FPendingTag == GridDurationTag && !WriteDurationCell()) {
    // Said why already; the cell's value comes back and the user goes where he went.
    RestoreDurationText();
  }
  if (FPendingTag == GridDurationTag) FPendingTag = 0;
  UpdateOpButtons();
}

bool TfrmWorkflow::WriteDurationCell() {
  const bool written = DataChangeControl(edtActGrpDuration);
  if (!written && FValidationError) ShowValidationError();
  if (written) FPendingTag = 0;
  UpdateOpButtons();
  return written;
}

void TfrmWorkflow::RestoreDurationText() {
  const QScopedValueRollback displaying(FDisplaying, true);
  edtActGrpDuration->SetText(grdActionGroups->GetCellText(3, grdActionGroups->Row()));
}

void TfrmWorkflow::cmbActGrpActionTypeExit() {
  if (!FActionCellChanged) return;
  FActionCellChanged = false;
  GridEditorChange(cmbActGrpActionType);
  grdActionGroups->HideColumnControl();
  if (TR_RuleElement* group = CurrentGroup()) {
    group->OrderByPrecedent();
    if (group->ChildrenChanged) QTimer::singleShot(0, this, [this] { ShowGroup(); });
  }
}

void TfrmWorkflow::CommitGridRows() {
  TRDataMan* dm = GetDataMan();
  TR_RuleElement* group = CurrentGroup();
  if (!group) return;
  for (int r = 1; r < grdActionGroups->RowCount(); ++r) {
    const int entry = RowEntry(r);
    if (entry <= 0) continue;
    const int child = dm->GetObjRefKey(HierarchyClass, entry, ChildFact);
    if (!Positive(child)) continue;
    if (dm->IsCreated(HierarchyClass, entry) && r > group->LinkCount())
      group->AddOrUpdateLink(entry, FElements.FindOrCreate(child));
    else if (dm->IsModified(HierarchyClass, entry))
      group->AddOrUpdateLink(entry, FElements.FindOrCreate(child));
  }
}

// ---- Dragging in the Current group tree

bool TfrmWorkflow::GroupDragAllowed(QObject* source, TTreeNode* target) {
  if (!FEditMode || source != tvCurrentActionGroup || !target) return false;
  TTreeNode* dragged = tvCurrentActionGroup->Selected();
  if (!dragged || dragged == target) return false;
  const TR_RuleElement* element = FElements.Find(static_cast<int>(dragged->Data()));
  if (!element || dragged->Data() == 0) return false;
  if (!target->Parent()) return true;  // the root
  const TR_RuleElement* targetElement = FElements.Find(static_cast<int>(target->Data()));
  if (!targetElement || !targetElement->IsGroup) return false;
  return !targetElement->HasChild(element->ObjectKey);
}

void TfrmWorkflow::tvCurrentActionGroupDragDrop(QObject* source, int x, int y) {
  tvCurrentActionGroup->SetIgnoreDragDrop(true);  // placing is ours, not the tree's move
  TTreeNode* target = tvCurrentActionGroup->GetNodeAt(x, y);
  TTreeNode* dragged = tvCurrentActionGroup->Selected();
  if (source != tvCurrentActionGroup || !target || !dragged) return;
  if (!StartUpdate(ActionTypeClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  PlaceGroup(target, dragged);
}
