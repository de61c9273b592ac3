#include "src/tools/trigger/QvaFrmTriggeredOp.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QShortcut>
#include <utility>
#include <vector>

#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/AdminEnums.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/trigger/TriggerKeys.h"

// The window: controls, trees, details, enable rules and commands. The
// writes, fills, grids and dialogs are in QvaFrmTriggeredOpEdit.cpp.

using namespace trig;

using treetool::ShowPlain;

namespace {

bool Positive(int key) { return key > 0 && key != IntNull; }

}  // namespace

TfrmTriggeredOp::TfrmTriggeredOp(QObject* owner) : TfrmObjectTreeMaint(owner) {
  Traced trace(this, "FormCreate");
  setObjectName(QStringLiteral("frmTriggeredOp"));
  SetCaption(QStringLiteral("Trigger Tool"));
  HelpContext = 10021;
  TabSheet1->SetCaption(QStringLiteral("Trigger"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));
  tsOTVScript = Named(new TTabSheet(pgcDetail), "tsOTVScript");
  tsOTVScript->SetCaption(QStringLiteral("OTV Script"));
  tsOTVScript->SetPageControl(pgcDetail);
  pgcDetail->SetActivePage(TabSheet2);

  QWidget* p = DetailPanel;
  auto edit = [&](QWidget* parent, const char* name, int maxLength = 0) {
    auto* e = Named(new TEdit(parent), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  auto combo = [&](QWidget* parent, const char* name, int lines) {
    auto* c = Named(new TComboBox(parent), name);
    c->SetSorted(true);
    c->SetDropDownCount(lines);
    return c;
  };
  auto button = [&](QWidget* parent, const char* name, const QString& caption) {
    auto* b = Named(new TButton(parent), name);
    b->SetCaption(caption);
    if (caption == QLatin1String("...")) b->setFixedWidth(28);
    return b;
  };
  edtTriggerName = edit(p, "edtTriggerName", 40);
  edtDisplayName = edit(p, "edtDisplayName", 40);
  edtLastModified = edit(p, "edtLastModified");
  edtObjKey = edit(p, "edtObjKey");
  edtLastModUser = edit(p, "edtLastModUser");
  lblLastModified = NewLabel(p, QStringLiteral("Last Modified"));
  FDateLabel = lblLastModified;
  FInvalidObjectText = QStringLiteral("Object %1 is invalid");
  cmbTriggerType = combo(p, "cmbTriggerType", 20);
  cmbEvalType = Named(new TComboBox(p), "cmbEvalType");

  pnlCategory = Named(new TPanel(p), "pnlCategory");
  edtVersion = edit(p, "edtVersion");
  lbxCategories = Named(new TListBox(pnlCategory), "lbxCategories");
  lbxCategories->setMaximumHeight(48);
  btnEditCateg = button(pnlCategory, "btnEditCateg", QStringLiteral("Edit categories"));

  pnlFactGroup = Named(new TPanel(p), "pnlFactGroup");
  cmbObjClass = combo(pnlFactGroup, "cmbObjClass", 8);
  cmbObjType = combo(pnlFactGroup, "cmbObjType", 8);
  mmoExpression = Named(new TMemo(pnlFactGroup), "mmoExpression");
  mmoExpression->setMinimumHeight(50);
  btnExpressionDialog = button(pnlFactGroup, "btnExpressionDialog", QStringLiteral("..."));
  ssgGroupFacts = Named(new TDunmoreStringGrid(pnlFactGroup), "ssgGroupFacts");
  ssgGroupFacts->SetColCount(1);
  ssgGroupFacts->SetFixedCols(0);
  ssgGroupFacts->SetFixedRows(0);
  ssgGroupFacts->SetRowCount(1);
  ssgGroupFacts->SetColWidth(0, 260);
  ssgGroupFacts->setMinimumHeight(90);
  cmbGroupFactSelector = combo(ssgGroupFacts, "cmbGroupFactSelector", 20);
  cmbGroupFactSelector->SetVisible(false);
  TSGColumn* factColumn = ssgGroupFacts->ColumnControls()->Add();
  factColumn->SetColumn(0);
  factColumn->SetControl(cmbGroupFactSelector);

  pnlTimer = Named(new TPanel(p), "pnlTimer");
  ssgTimeOut = Named(new TDunmoreStringGrid(pnlTimer), "ssgTimeOut");
  ssgTimeOut->SetColCount(2);
  ssgTimeOut->SetFixedCols(0);
  ssgTimeOut->SetFixedRows(1);
  ssgTimeOut->SetRowCount(2);
  ssgTimeOut->SetCellText(0, 0, QStringLiteral("Trigger Time"));
  ssgTimeOut->SetCellText(1, 0, QStringLiteral("Period"));
  ssgTimeOut->SetColWidth(0, 150);
  ssgTimeOut->SetColWidth(1, 120);
  ssgTimeOut->setMinimumHeight(90);
  dtpTriggerTime = Named(new TTriggerTimePicker(ssgTimeOut), "dtpTriggerTime");
  dtpTriggerTime->setDisplayFormat(QStringLiteral("dd/MM/yyyy  hh:mm"));
  dtpTriggerTime->SetVisible(false);
  edtTimeoutPeriod = edit(ssgTimeOut, "edtTimeoutPeriod", 50);
  edtTimeoutPeriod->SetVisible(false);
  for (auto [column, control] : {std::pair<int, QWidget*>{0, dtpTriggerTime}, {1, edtTimeoutPeriod}}) {
    TSGColumn* c = ssgTimeOut->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
  }
  cmbUserKey = combo(pnlTimer, "cmbUserKey", 10);

  pnlScript = Named(new TPanel(p), "pnlScript");
  parPreviewParser = new TQvSyntaxMemoParser(this);
  mmoScriptPreview = Named(new TQvSyntaxMemo(pnlScript), "mmoScriptPreview");
  mmoScriptPreview->SetParser1(parPreviewParser);
  mmoScriptPreview->setMinimumHeight(72);
  btnDefinitionZoom = button(pnlScript, "btnDefinitionZoom", QStringLiteral("..."));
  btnFind = button(pnlScript, "btnFind", QStringLiteral("Find"));

  edtTriggerNameRO = edit(tsOTVScript, "edtTriggerNameRO");
  edtTriggerNameRO->SetReadOnly(true);
  btnFindDialog = button(tsOTVScript, "btnFindDialog", QStringLiteral("Find"));
  btnOTVDialog = button(tsOTVScript, "btnOTVDialog", QStringLiteral("..."));
  parOTVScriptParser = new TQvSyntaxMemoParser(this);
  mmoOTVScript = Named(new TQvSyntaxMemo(tsOTVScript), "mmoOTVScript");
  mmoOTVScript->SetParser1(parOTVScriptParser);

  // ---- Layout: labels left of their controls.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](QGridLayout* g, int& r, QWidget* parent, const QString& label, QWidget* w) {
    g->addWidget(NewLabel(parent, label), r, 0);
    g->addWidget(w, r++, 1);
  };
  auto pair = [&](QWidget* parent, QWidget* a, const QString& label, QWidget* b) {
    auto* line = new QHBoxLayout;
    line->addWidget(a, 1);
    line->addWidget(NewLabel(parent, label));
    line->addWidget(b, 1);
    return line;
  };
  put(grid, row, p, QStringLiteral("Name"), edtTriggerName);
  put(grid, row, p, QStringLiteral("Display Name"), edtDisplayName);
  grid->addWidget(lblLastModified, row, 0);
  grid->addLayout(pair(p, edtLastModified, QStringLiteral("Key"), edtObjKey), row++, 1);
  grid->addWidget(NewLabel(p, QStringLiteral("Trigger Type")), row, 0);
  grid->addLayout(pair(p, cmbTriggerType, QStringLiteral("Eval Timing"), cmbEvalType), row++, 1);
  // The version beside the user, as the key beside the date: the page shows whole at 1280 x 800.
  grid->addWidget(NewLabel(p, QStringLiteral("Last Modified User")), row, 0);
  grid->addLayout(pair(p, edtLastModUser, QStringLiteral("Version"), edtVersion), row++, 1);
  {
    auto* g = new QGridLayout(pnlCategory);
    g->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    auto* categories = new QHBoxLayout;
    categories->addWidget(lbxCategories, 1);
    categories->addWidget(btnEditCateg, 0, Qt::AlignTop);
    g->addWidget(NewLabel(pnlCategory, QStringLiteral("Categories")), r, 0);
    g->addLayout(categories, r, 1);
    g->setColumnStretch(1, 1);
  }
  grid->addWidget(pnlCategory, row++, 0, 1, 2);
  {
    auto* g = new QGridLayout(pnlFactGroup);
    g->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    put(g, r, pnlFactGroup, QStringLiteral("Object Class"), cmbObjClass);
    put(g, r, pnlFactGroup, QStringLiteral("Object Type"), cmbObjType);
    auto* expression = new QHBoxLayout;
    expression->addWidget(mmoExpression, 1);
    expression->addWidget(btnExpressionDialog, 0, Qt::AlignTop);
    g->addWidget(NewLabel(pnlFactGroup, QStringLiteral("Expression")), r, 0, Qt::AlignTop);
    g->addLayout(expression, r++, 1);
    g->addWidget(NewLabel(pnlFactGroup, QStringLiteral("Group Facts")), r, 0, Qt::AlignTop);
    g->addWidget(ssgGroupFacts, r++, 1);
    g->setColumnStretch(1, 1);
  }
  {
    auto* g = new QGridLayout(pnlTimer);
    g->setContentsMargins(0, 0, 0, 0);
    int r = 0;
    g->addWidget(ssgTimeOut, r++, 0, 1, 2);
    put(g, r, pnlTimer, QStringLiteral("User"), cmbUserKey);
    g->setColumnStretch(1, 1);
  }
  // The time-out panel takes the place of the fact-group panel.
  auto* middle = new QVBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  middle->addWidget(pnlFactGroup);
  middle->addWidget(pnlTimer);
  pnlTimer->SetVisible(false);
  grid->addLayout(middle, row++, 0, 1, 2);
  {
    auto* g = new QGridLayout(pnlScript);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(NewLabel(pnlScript, QStringLiteral("OTV Script")), 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnFind);
    buttons->addWidget(btnDefinitionZoom);
    g->addLayout(buttons, 0, 1);
    g->addWidget(mmoScriptPreview, 1, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
  }
  grid->addWidget(pnlScript, row, 0, 1, 2);
  grid->setRowStretch(row++, 1);
  grid->setColumnStretch(1, 1);
  // One label column for the panels' own grids too.
  for (QWidget* w : {p, static_cast<QWidget*>(pnlCategory), static_cast<QWidget*>(pnlFactGroup),
                     static_cast<QWidget*>(pnlTimer)})
    if (auto* g = qobject_cast<QGridLayout*>(w->layout())) g->setColumnMinimumWidth(0, 125);
  edtObjKey->setMaximumWidth(90);
  // The details need more room than the trees.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }
  {
    auto* g = new QGridLayout(tsOTVScript);
    g->addWidget(NewLabel(tsOTVScript, QStringLiteral("Trigger Name")), 0, 0);
    g->addWidget(edtTriggerNameRO, 0, 1);
    g->addWidget(btnFindDialog, 0, 2);
    g->addWidget(btnOTVDialog, 0, 3);
    g->addWidget(mmoOTVScript, 1, 0, 1, 4);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
  }

  // ---- Tags: the fact each control edits.
  tvCurrent->SetTag(TrigName);
  edtTriggerName->SetTag(TrigName);
  edtTriggerNameRO->SetTag(TrigName);
  edtDisplayName->SetTag(TrigDisplayName);
  cmbUserKey->SetTag(TrigUser);
  edtLastModified->SetTag(TrigLastModified);
  lbxCategories->SetTag(TrigCategories);
  cmbTriggerType->SetTag(CondTriggerType);
  cmbEvalType->SetTag(CondEvalTiming);
  cmbObjClass->SetTag(CondObjectClass);
  cmbObjType->SetTag(CondObjectType);
  mmoExpression->SetTag(CondExpression);
  btnExpressionDialog->SetTag(CondExpression);
  ssgGroupFacts->SetTag(CondGroupFact);
  cmbGroupFactSelector->SetTag(CondGroupFact);
  ssgTimeOut->SetTag(CondTimer);
  dtpTriggerTime->SetTag(CondTimer);
  edtTimeoutPeriod->SetTag(CondPeriod);
  mmoOTVScript->SetTag(OpScript);
  mmoScriptPreview->SetTag(OpScript);
  btnDefinitionZoom->SetTag(OpScript);
  btnOTVDialog->SetTag(OpScript);

  // ---- Events
  for (TEdit* e : {edtTriggerName, edtDisplayName, edtTimeoutPeriod}) {
    e->OnChange = [this](QObject* s) { ControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  // The grid loads its editors from the cells: only what the user types there is a change.
  edtTimeoutPeriod->OnChange = [this](QObject* s) {
    if (edtTimeoutPeriod->hasFocus()) ControlOnChange(s);
  };
  mmoExpression->OnChange = [this](QObject* s) { ControlOnChange(s); };
  mmoExpression->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  for (TQvSyntaxMemo* m : {mmoOTVScript, mmoScriptPreview}) {
    // Text the program sets is no change of the user's.
    m->OnChange = [this](QObject* s) {
      if (static_cast<TQvSyntaxMemo*>(s)->UserChanged()) ControlOnChange(s);
    };
    m->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  dtpTriggerTime->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  connect(dtpTriggerTime, &QDateTimeEdit::dateTimeChanged, this, [this] {
    if (dtpTriggerTime->hasFocus()) ControlOnChange(dtpTriggerTime);
  });
  for (TComboBox* c : {cmbTriggerType, cmbEvalType, cmbObjClass, cmbObjType, cmbGroupFactSelector, cmbUserKey}) {
    c->OnChange = [this](QObject* s) { ChoiceOnChange(s); };
    c->OnDropDown = [this](QObject* s) { DropDown(static_cast<TComboBox*>(s)); };
  }
  for (TControl* control : std::initializer_list<TControl*>{edtTriggerName, edtDisplayName, cmbTriggerType, cmbEvalType,
                                                          cmbObjClass, cmbObjType, mmoExpression, cmbUserKey,
                                                          lbxCategories, mmoScriptPreview, mmoOTVScript, ssgGroupFacts,
                                                          ssgTimeOut})
    control->OnEnter = [this](QObject*) { UpdateOpButtons(); };
  ssgGroupFacts->OnSelectCell = [this](QObject*, int, int, TCellOptions& options) { options = FGroupCellOptions; };
  ssgTimeOut->OnSelectCell = [this](QObject*, int, int, TCellOptions& options) { options = FTimeoutCellOptions; };
  ssgTimeOut->OnShowControl = [this](QWidget* control) {
    TRDataMan* dm = GetDataMan();
    const int cond = ConditionKey();
    const int r = ssgTimeOut->Row() - 1;
    const int count = dm->GetObjIntVal(ConditionClass, cond, CondTimeoutCount);
    if (count <= 0) return;
    FDisplaying = true;
    if (control == dtpTriggerTime)
      dtpTriggerTime->setDateTime(
          rtl::ToQDateTime(r < count ? dm->GetObjChildDblVal(ConditionClass, cond, CondTimer, r) : rtl::Now()));
    else if (control == edtTimeoutPeriod)
      edtTimeoutPeriod->SetText(r < count ? FormatPeriod(dm->GetObjChildDblVal(ConditionClass, cond, CondPeriod, r))
                                          : QString());
    FDisplaying = false;
  };
  ssgGroupFacts->installEventFilter(this);
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnExpressionDialog->OnClick = [this](QObject*) { btnExpressionDialogClick(); };
  btnDefinitionZoom->OnClick = [this](QObject* s) { ScriptZoom(mmoScriptPreview, s); };
  btnOTVDialog->OnClick = [this](QObject* s) { ScriptZoom(mmoOTVScript, s); };
  btnFind->OnClick = [this](QObject*) { mmoScriptPreview->ShowFindDialog(); };
  btnFindDialog->OnClick = [this](QObject*) { mmoOTVScript->ShowFindDialog(); };
  pgcDetail->OnChange = [this](QObject*) { SyncScriptMemos(); };
  auto* find = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
  connect(find, &QShortcut::activated, this, [this] { FindClick(); });

  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    allow = false;
    const int key = node ? static_cast<int>(node->Data()) : 0;
    // The three are one step, as every edit of a trigger; a trigger whose lock
    // found a newer copy on the server is shown again instead of renamed.
    TRCommandStep step([this](int c, int o) { return c == TriggerClass ? BeginUpdates(c, o) == 1 : StartUpdate(c, o); });
    step.Add(TriggerClass, key).Add(ConditionClass, ConditionKey()).Add(OperationClass, OperationKey());
    if (key > 0 && key == GetObjectKey() && !NoCurrentObject() && step.LockAll()) {
      allow = true;
      FPendingTag = TrigName;
    }
    FLabelEditing = allow;
    UpdateOpButtons();
  };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    FLabelEditing = false;
    FPendingTag = 0;
    // The name is written under the three's locks: an editor that outlived them (a Save came between) takes
    // them again, and one refused keeps the stored name.
    TRDataMan* dm = GetDataMan();
    const int key = static_cast<int>(node->Data());
    QString stored;
    dm->GetObjStrVal(TriggerClass, key, TrigName, stored);
    if (text.trimmed() == stored) {  // the name as it is: nothing to write
      text = stored;
      UpdateOpButtons();
      return;
    }
    // A rename is a command over the three: its step, whose locks are held as a rule.
    const bool locked = key == GetObjectKey() && !NoCurrentObject() && StartUpdateAll();
    if (locked && WriteFact(TrigName, text.trimmed(), 0, 0)) {
      text = text.trimmed();
      FDisplaying = true;
      edtTriggerName->SetText(text);
      edtTriggerNameRO->SetText(text);
      // A display name equal to the old name followed it: the field shows what is held, so typing on
      // in it starts from there.
      QString displayName;
      dm->GetObjStrVal(TriggerClass, key, TrigDisplayName, displayName);
      edtDisplayName->SetText(displayName);
      FDisplaying = false;
    } else {
      if (locked) ShowValidationError();
      text = stored;
      tvCurrent->SetFocus();
    }
    UpdateOpButtons();
  };
  // ---- Starting values
  TRDataMan* dm = GetDataMan();
  for (int cls : {ClassClass, FactClass, TriggerClass, ConditionClass, OperationClass}) dm->GetNames(cls);
  for (int code = 7; code <= 18; ++code)
    cmbTriggerType->Items().AddObject(QString::fromLatin1(TriggerTypeNames[size_t(code)]), code);
  for (int code : {2, 3}) cmbEvalType->Items().AddObject(QString::fromLatin1(EvalTimingNames[size_t(code)]), code);
  cmbTriggerType->SetItemIndex(-1);
  cmbEvalType->SetItemIndex(-1);
  ReadHighlighting();
  resize(617, 560);
  move(100, 120);
}

TfrmTriggeredOp::~TfrmTriggeredOp() = default;

void TfrmTriggeredOp::ReadHighlighting() {
  for (TQvSyntaxMemoParser* parser : {parOTVScriptParser, parPreviewParser}) {
    parser->SetRegistryKey(OTVSyntaxRegistryKey);
    parser->ReadSettings();
  }
}

void TfrmTriggeredOp::InitialiseTool() {
  const QFont font = GlobalFont();
  edtDisplayName->setFont(font);
  mmoExpression->setFont(font);
}

bool TfrmTriggeredOp::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == ssgGroupFacts && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
      DeleteGridRow(ssgGroupFacts);
      return true;
    }
  }
  return TfrmMaint::eventFilter(watched, event);
}

void TfrmTriggeredOp::FindClick() {
  if (pgcDetail->ActivePage() == TabSheet2)
    btnFind->Click();
  else
    btnFindDialog->Click();
}

// ---- Keys

int TfrmTriggeredOp::ConditionKey() {
  return NoCurrentObject() ? 0 : GetDataMan()->GetObjRefKey(TriggerClass, GetObjectKey(), TrigCondition);
}

int TfrmTriggeredOp::OperationKey() {
  return NoCurrentObject() ? 0 : GetDataMan()->GetObjRefKey(TriggerClass, GetObjectKey(), TrigOperation);
}

bool TfrmTriggeredOp::IsCurrentModified() {
  if (NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  return dm->IsModified(TriggerClass, GetObjectKey()) || dm->IsModified(ConditionClass, ConditionKey()) ||
         dm->IsModified(OperationClass, OperationKey());
}

void TfrmTriggeredOp::LoadCurrentObject() {
  if (NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(TriggerClass, GetObjectKey(), false, false);
  if (Positive(ConditionKey())) dm->GetFullObject(ConditionClass, ConditionKey(), false, false);
  if (Positive(OperationKey())) dm->GetFullObject(OperationClass, OperationKey(), false, false);
}

bool TfrmTriggeredOp::StartUpdateAll(bool command) {
  // The three are held together or not at all: one step, which a refusal
  // leaves without a lock and Undo takes back whole.
  TRCommandStep step = CommandStep();
  if (!command) step.LocksOnly();
  step.Add(TriggerClass, GetObjectKey()).Add(ConditionClass, ConditionKey()).Add(OperationClass, OperationKey());
  return step.LockAll();
}

bool TfrmTriggeredOp::RequestEdit() {
  if (FReadOnly) return false;
  LockRequested();
  return !NoCurrentObject() && StartUpdateAll(false);
}

// ---- Trees

void TfrmTriggeredOp::RememberNode(int key, TTreeNode* node) {
  TRDataMan* dm = GetDataMan();
  const int id = node ? NodeRegistry().Add(this, node) : 0;
  dm->SetObjectNode(TriggerClass, key, 0, id);
  const int cond = dm->GetObjRefKey(TriggerClass, key, TrigCondition);
  const int op = dm->GetObjRefKey(TriggerClass, key, TrigOperation);
  if (Positive(cond)) dm->SetObjectNode(ConditionClass, cond, 0, id);
  if (Positive(op)) dm->SetObjectNode(OperationClass, op, 0, id);
}

void TfrmTriggeredOp::FillListView() {
  TRDataMan* dm = GetDataMan();
  FillFlatTrees(TriggerClass, [dm](int key, QString& name) {
    if (!dm->IsFull(TriggerClass, key)) dm->GetFullObject(TriggerClass, key, false, false);
    return dm->GetObjStrValRC(TriggerClass, key, TrigName, name) == 0;
  });
}

void TfrmTriggeredOp::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  int key = 0;
  dm->ObjIterInit(TriggerClass, key);
  while (dm->ObjIterNext(TriggerClass, key)) {
    if (key < 1) continue;
    QString name;
    if (dm->GetObjStrValRC(TriggerClass, key, TrigName, name) != 0) continue;
    const bool obsolete = dm->IsObsolete(TriggerClass, key);
    TTreeNode* node = FindNode(TriggerClass, key);
    // A node shows the stored name in the tree of the stored state, both put
    // right at once (a trigger renamed and made obsolete, then cancelled).
    if (!node) {
      AddFlatNode(TriggerClass, key, name, obsolete);
      continue;
    }
    if (node->Text() != name) node->SetText(name);
    if ((node->TreeView() == tvObsolete) != obsolete) {
      const bool wasCurrent = node == FCurrentNode;
      if (wasCurrent) {
        FCurrentNode = GetNeighbourNode(node);
        if (FCurrentNode) SelectNode(FCurrentNode, false);
      }
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
      AddFlatNode(TriggerClass, key, name, obsolete);
    }
  }
  SortTrees();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

TTreeNode* TfrmTriggeredOp::MoveTriggerNode(TTreeNode* node, bool toObsolete) {
  TTreeNode* added = MoveFlatNode(TriggerClass, node, toObsolete);
  added->TreeView()->AlphaSort();
  return added;
}

void TfrmTriggeredOp::ShowObjectPage(int classKey, int objKey) {
  TTreeNode* node = FindNode(classKey, objKey);
  const int key = node ? static_cast<int>(node->Data()) : objKey;
  const bool obsolete = IsObsolete(TriggerClass, key);
  if (obsolete != IsObsoletePageActive()) pgcListView->SetActivePage(obsolete ? tsObsolete : tsCurrent);
}

// ---- Details

void TfrmTriggeredOp::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtObjKey, edtTriggerName, edtTriggerNameRO, edtDisplayName, edtLastModified, edtLastModUser,
                     edtVersion})
      e->SetText(QString());
    cmbObjClass->setEditText(QString());
    for (TComboBox* c : {cmbUserKey, cmbTriggerType, cmbObjClass, cmbObjType, cmbEvalType}) c->SetItemIndex(-1);
    lbxCategories->Clear();
    mmoExpression->SetText(QString());
    mmoOTVScript->SetText(QString());
    mmoScriptPreview->SetText(QString());
  } else {
    LoadCurrentObject();
    const int key = GetObjectKey(), cond = ConditionKey(), op = OperationKey();
    QString text;
    edtObjKey->SetText(QString::number(key));
    dm->GetObjStrVal(TriggerClass, key, TrigName, text);
    edtTriggerName->SetText(text);
    edtTriggerNameRO->SetText(text);
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(text);
    dm->GetObjStrVal(TriggerClass, key, TrigDisplayName, text);
    edtDisplayName->SetText(text);
    ShowLastModified(key, edtLastModified, TrigObsoleteDate, TrigLastModified);

    const int user = dm->GetObjRefKey(TriggerClass, key, TrigUser);
    const int modUser = dm->GetObjRefKey(TriggerClass, key, TrigLastModUser);
    if (Positive(user) || Positive(modUser)) dm->GetNames(UserClass);
    cmbUserKey->SetItemIndex(-1);
    if (Positive(user) && !dm->ObjNotFound(UserClass, user)) {
      dm->GetFullObject(UserClass, user, false, false);
      if (cmbUserKey->Items().IndexOfObject(user) < 0) {
        dm->GetObjectName(UserClass, user, text);
        cmbUserKey->Items().AddObject(text, user);
      }
      cmbUserKey->SetItemIndex(cmbUserKey->Items().IndexOfObject(user));
    }
    edtLastModUser->SetText(UserLogin(modUser));
    dm->GetObjStrVal(TriggerClass, key, TrigVersion, text);
    edtVersion->SetText(text);
    dm->GetObjStrVal(TriggerClass, key, TrigCategories, text);
    FillCategoryListBox(lbxCategories, TriggerClass, key);

    cmbTriggerType->SetItemIndex(
        cmbTriggerType->Items().IndexOfObject(dm->GetObjIntVal(ConditionClass, cond, CondTriggerType)));
    cmbEvalType->SetItemIndex(cmbEvalType->Items().IndexOfObject(dm->GetObjIntVal(ConditionClass, cond, CondEvalTiming)));

    const int objectClass = dm->GetObjRefKey(ConditionClass, cond, CondObjectClass);
    cmbObjClass->SetItemIndex(-1);
    cmbObjType->Items().Clear();
    if (Positive(objectClass) && !dm->ObjNotFound(ClassClass, objectClass)) {
      FTypesFilled = false;
      dm->GetFullObject(ClassClass, objectClass, false, false);
      if (cmbObjClass->Items().IndexOfObject(objectClass) < 0) {
        dm->GetObjectName(ClassClass, objectClass, text);
        cmbObjClass->Items().AddObject(text, objectClass);
      }
      cmbObjClass->SetItemIndex(cmbObjClass->Items().IndexOfObject(objectClass));
      const int typeFact = dm->GetObjRefKey(ClassClass, objectClass, ClassTypeFactKey);
      const int objectType = dm->GetObjRefKey(ConditionClass, cond, CondObjectType);
      if (Positive(typeFact) && !dm->ObjNotFound(FactClass, typeFact)) {
        dm->GetFullObject(FactClass, typeFact, false, false);
        const int refClass = dm->GetObjRefKey(FactClass, typeFact, FactRefClassKey);
        if (Positive(refClass) && Positive(objectType)) {
          dm->GetFullObject(refClass, objectType, false, false);
          dm->GetObjectName(refClass, objectType, text);
          cmbObjType->Items().AddObject(text, objectType);
          cmbObjType->SetItemIndex(0);
        }
      }
    }
    dm->GetObjStrVal(ConditionClass, cond, CondExpression, text);
    mmoExpression->SetText(text);
    FillGroupFactSelector();
    dm->GetObjStrVal(OperationClass, op, OpScript, text);
    mmoOTVScript->SetText(text);
    mmoScriptPreview->SetText(text);
  }
  FillGroupFactGrid();
  FillTimeoutGrid();
  UpdateEnabled();
}

int TfrmTriggeredOp::SelectedTriggerType() const {
  const int i = cmbTriggerType->ItemIndex();
  return i < 0 ? -1 : static_cast<int>(cmbTriggerType->Items().Objects(i));
}

void TfrmTriggeredOp::UpdateEnabled() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const int key = GetObjectKey();
  const bool readOnly = FReadOnly || (exists && dm->IsObsolete(TriggerClass, key)) || !FEditMode ||
                        (exists && dm->IsSystemObject(TriggerClass, key, true));
  const int type = SelectedTriggerType();
  const bool noCondition = type == 12 || type == 17 || type == 18;
  const bool groups = type == 9 || type == 10;
  for (TEdit* e : {edtObjKey, edtLastModified, edtLastModUser, edtVersion, edtTriggerNameRO}) {
    e->SetEnabled(exists);
    e->SetReadOnly(true);
  }
  for (TEdit* e : {edtTriggerName, edtDisplayName, edtTimeoutPeriod}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly);
  }
  for (TComboBox* c : {cmbTriggerType, cmbUserKey}) c->SetEnabled(exists && !readOnly);
  dtpTriggerTime->SetEnabled(exists);
  dtpTriggerTime->setReadOnly(readOnly);
  lbxCategories->SetEnabled(exists);
  ssgTimeOut->SetEnabled(exists);
  for (TQvSyntaxMemo* m : {mmoOTVScript, mmoScriptPreview}) {
    m->SetEnabled(exists);
    m->SetReadOnly(readOnly);
  }
  cmbEvalType->SetEnabled(exists && !readOnly && ServerVersionAtLeast(QStringLiteral("6.00.00.00")));
  btnEditCateg->SetEnabled(exists && !readOnly);
  cmbObjClass->SetEnabled(exists && !noCondition && !readOnly);
  cmbObjType->SetEnabled(exists && !noCondition && !readOnly);
  mmoExpression->SetEnabled(exists && !noCondition);
  mmoExpression->SetReadOnly(readOnly);
  btnExpressionDialog->SetEnabled(!noCondition);
  cmbGroupFactSelector->SetEnabled(exists && groups && !readOnly);
  ssgGroupFacts->SetEnabled(exists && groups);
  FGroupCellOptions = exists && groups && !readOnly ? TCellOptions{coShowCtrl, coAllowSelect} : TCellOptions{coAllowSelect};
  FTimeoutCellOptions = exists && !readOnly ? TCellOptions{coShowCtrl, coAllowSelect} : TCellOptions{coAllowSelect};
  if (readOnly) {
    ssgGroupFacts->HideColumnControl();
    ssgTimeOut->HideColumnControl();
  }
  if (type >= 0) {
    pnlTimer->SetVisible(type == 16);
    pnlFactGroup->SetVisible(type != 16);
  }
}

// ---- Display set-up

void TfrmTriggeredOp::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  TRDataMan* dm = GetDataMan();
  int cond = 0, op = 0;
  if (created) {
    cond = dm->SetModalObject(ConditionClass, 0);
    op = dm->SetModalObject(OperationClass, 0);
  } else {
    cond = dm->SetModalObject(ConditionClass, dm->GetObjRefKey(TriggerClass, objKey, TrigCondition));
    op = dm->SetModalObject(OperationClass, dm->GetObjRefKey(TriggerClass, objKey, TrigOperation));
  }
  if (dm->IsClassLocked(TriggerClass)) {
    StartUpdate(ConditionClass, WholeClassKey);
    StartUpdate(OperationClass, WholeClassKey);
  }
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = UniqueNewName(TriggerClass, objKey, QStringLiteral("New Trigger%1"));
    for (auto [cls, key] : {std::pair{TriggerClass, objKey}, {ConditionClass, cond}, {OperationClass, op}}) {
      dm->SetObjVal(cls, key, cls * 10000 + 1, 0, name);
      dm->SetObjVal(cls, key, cls * 10000 + 2, 0, name);
    }
    dm->SetObjVal(TriggerClass, objKey, TrigCondition, cond, QString());
    dm->SetObjVal(TriggerClass, objKey, TrigOperation, op, QString());
    dm->SetObjVal(OperationClass, op, OpType, OTVScriptType, QString());
    for (auto [cls, key] : {std::pair{TriggerClass, objKey}, {ConditionClass, cond}, {OperationClass, op}}) {
      dm->SetFull(cls, key);
      dm->SetModified(cls, key);
    }
    FModalObj = objKey;
  }
  ShowDetails();
}

void TfrmTriggeredOp::ModalAccept() {
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->ModalAccept(cls);
}

void TfrmTriggeredOp::ModalCancel() {
  if (!NoCurrentObject() && FPendingTag != 0 && ActiveControl()) FPendingTag = 0;
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->ModalCancel(cls);
}

// ---- Validation

bool TfrmTriggeredOp::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject() || GetDataMan()->IsObsolete(TriggerClass, GetObjectKey())) return true;
  bool ok = true;
  if (FPendingTag)
    if (QWidget* active = ActiveControl()) {
      ok = DataChangeControl(active);
      if (ok) FPendingTag = 0;
    }
  if (FValidationError) ShowValidationError();
  return ok;
}

void TfrmTriggeredOp::ShowToolError(int kind) {
  if (kind == 4) ShowErrorMessage(QStringLiteral("Invalid data"));
}

// ---- Commands

void TfrmTriggeredOp::UpdateOpButtons() {
  // Rows: tree focused obsolete, tree current, other obsolete, other current;
  // columns: new, modified, unchanged.
  static constexpr quint16 Masks[4][3] = {{834, 866, 802}, {970, 1002, 938}, {846, 878, 814}, {990, 1022, 958}};
  QWidget* active = ActiveControl();
  quint16 mask;
  if (!FToolMode) {
    TfrmMaint::UpdateOpButtons();
    return;
  }
  if (!FEditMode) {
    const bool text = dynamic_cast<TQvSyntaxMemo*>(active) || dynamic_cast<TEdit*>(active);
    mask = text ? obCopy : obCopy | obExit | obRefresh;
  } else if (NoCurrentObject()) {
    mask = obNew | obExit | obRefresh;
  } else {
    const int key = GetObjectKey();
    const bool treeFocused = dynamic_cast<TTreeView*>(active) && !FLabelEditing;
    const int row = (treeFocused ? 0 : 2) + (IsObsolete(TriggerClass, key) ? 0 : 1);
    mask = Masks[row][IsNew(key) ? 0 : IsCurrentModified() ? 1 : 2];
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

TDunmoreStringGrid* TfrmTriggeredOp::FocusedGrid() {
  QWidget* active = ActiveControl();
  for (TDunmoreStringGrid* grid : {ssgGroupFacts, ssgTimeOut})
    if (active && (active == grid || grid->isAncestorOf(active))) return grid;
  return nullptr;
}

void TfrmTriggeredOp::New() {
  Traced trace(this, "New");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  if (TDunmoreStringGrid* grid = FocusedGrid(); grid && !NoCurrentObject()) {
    if (!StartUpdateAll()) {
      ShowDetails();
      return;
    }
    dm->AddChildObj(ConditionClass, ConditionKey(), grid == ssgGroupFacts ? CondGroupFact : CondTimer);
    dm->SetModified(TriggerClass, GetObjectKey());
    ShowDetails();
    return;
  }
  for (int cls : {TriggerClass, ConditionClass, OperationClass})
    if (!StartUpdate(cls, NewObjectKey)) {
      ShowDetails();
      return;
    }
  if (!ValidateChanges()) return;
  const int key = CreateNewObject(TriggerClass);
  const int cond = CreateNewObject(ConditionClass);
  const int op = CreateNewObject(OperationClass);
  if (dm->ObjNotFound(TriggerClass, key)) return;
  const QString name = UniqueNewName(TriggerClass, key, QStringLiteral("New Trigger%1"));
  dm->SetObjVal(TriggerClass, key, TrigName, 0, name);
  dm->SetObjVal(TriggerClass, key, TrigDisplayName, 0, name);
  dm->SetObjVal(TriggerClass, key, TrigCondition, cond, QString());
  dm->SetObjVal(TriggerClass, key, TrigOperation, op, QString());
  dm->SetObjVal(TriggerClass, key, TrigVersion, 0, QString());
  dm->SetFull(TriggerClass, key);
  dm->SetModified(TriggerClass, key);
  ApplyDefaultCategory(this, nullptr, TriggerClass, key);
  for (auto [cls, k] : {std::pair{ConditionClass, cond}, {OperationClass, op}}) {
    dm->SetObjVal(cls, k, cls * 10000 + 1, 0, name);
    dm->SetObjVal(cls, k, cls * 10000 + 2, 0, name);
  }
  dm->SetObjVal(ConditionClass, cond, CondEvalTiming, 3, QString());
  dm->SetObjVal(OperationClass, op, OpType, OTVScriptType, QString());
  for (auto [cls, k] : {std::pair{ConditionClass, cond}, {OperationClass, op}}) {
    dm->SetFull(cls, k);
    dm->SetModified(cls, k);
  }
  AddEditedNode(nullptr, key, name);
}

void TfrmTriggeredOp::CopyObject() {
  Traced trace(this, "CopyObject");
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  for (int cls : {TriggerClass, ConditionClass, OperationClass})
    if (!StartUpdate(cls, NewObjectKey)) {
      ShowDetails();
      return;
    }
  if (!FCurrentNode || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  QString sourceName;
  dm->GetObjStrVal(TriggerClass, key, TrigName, sourceName);
  // The trigger first, then its condition and operation; when the server
  // refuses one, the copies made before it go again: nothing is left behind.
  const std::pair<int, int> sources[] = {{TriggerClass, key}, {ConditionClass, ConditionKey()},
                                         {OperationClass, OperationKey()}};
  std::vector<std::pair<int, int>> made;
  for (const auto& [cls, source] : sources) {
    const int k = source > 0 ? dm->CopyObject(cls, source) : 0;
    if (source > 0 && k <= 0) {
      for (const auto& [c, m] : made)
        if (m > 0) dm->DeleteObject(c, m);
      ShowDetails();
      return;
    }
    made.emplace_back(cls, k);
  }
  const int copy = made[0].second, cond = made[1].second, op = made[2].second;
  const QString name = UniqueCopyName(TriggerClass, copy, sourceName, 40, false);
  dm->SetObjVal(TriggerClass, copy, TrigCondition, cond, QString());
  dm->SetObjVal(TriggerClass, copy, TrigOperation, op, QString());
  for (auto [cls, k] : {std::pair{TriggerClass, copy}, {ConditionClass, cond}, {OperationClass, op}}) {
    dm->SetObjVal(cls, k, cls * 10000 + 1, 0, name);
    dm->SetObjVal(cls, k, cls * 10000 + 2, 0, name);
  }
  AddEditedNode(nullptr, copy, name);
}

void TfrmTriggeredOp::ToggleObsolete() {
  Traced trace(this, "ToggleObsolete");
  activateWindow();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (NoCurrentObject() || !LockStillCurrent()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (IsNew(key)) {
    Undo();
    return;
  }
  const bool wasObsolete = dm->IsObsolete(TriggerClass, key);
  const int cond = ConditionKey(), op = OperationKey();
  if (wasObsolete && !RestoredNamesFree({{TriggerClass, key}, {ConditionClass, cond}, {OperationClass, op}})) return;
  if (TTreeNode* node = FindNode(TriggerClass, key)) MoveTriggerNode(node, !wasObsolete);
  dm->SetObsolete(TriggerClass, key, !wasObsolete);
  dm->SetObsolete(ConditionClass, cond, !wasObsolete);
  dm->SetObsolete(OperationClass, op, !wasObsolete);
  tvCurrentChange(GetActiveTree()->Selected());
}

void TfrmTriggeredOp::MakeObsolete() {
  Traced trace(this, "MakeObsolete");
  if (TDunmoreStringGrid* grid = FocusedGrid()) {
    DeleteGridRow(grid);
    return;
  }
  ToggleObsolete();
}

TRObjRef TfrmTriggeredOp::UndoTarget() {
  // A new trigger goes whole with its Undo; a stored one takes back its commands.
  if (NoCurrentObject() || IsNew(GetObjectKey())) return {0, 0};
  return {TriggerClass, GetObjectKey()};
}

bool TfrmTriggeredOp::Undo() {
  Traced trace(this, "Undo");
  activateWindow();
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    const int key = GetObjectKey();
    // A change no lock of this session covers (one a Save refused as not locked) goes back as stored too.
    std::vector<TRObjRef> unlocked;
    for (const TRObjRef& object : {TRObjRef{TriggerClass, key}, TRObjRef{ConditionClass, ConditionKey()},
                                   TRObjRef{OperationClass, OperationKey()}})
      if (const auto [c, k] = object;
          Positive(k) && !dm->ObjNotFound(c, k) && !dm->IsCreated(c, k) && dm->IsModified(c, k) && !dm->IsLocked(c, k))
        unlocked.push_back(object);
    // Undo's own locks are no command: a step of them would be taken back
    // with the command, or join a step that only locked and keep its changes.
    if (!StartUpdateAll(false)) {
      ShowDetails();
      return true;
    }
    if (IsNew(key)) {
      FPendingTag = 0;
      const int cond = ConditionKey(), op = OperationKey();
      TTreeNode* node = FindNode(TriggerClass, key);
      TTreeNode* neighbour = node ? GetNeighbourNode(node) : nullptr;
      if (node) {
        node->TreeView()->SetSelected(nullptr);
        ForgetFlatNode(node);
      }
      FCurrentNode = nullptr;
      dm->TakeBackCommand(TriggerClass, key, true);  // its commands' edits go
      // Then the three themselves: Undo of a new trigger removes what New made.
      for (const auto& [c, k] : {TRObjRef{TriggerClass, key}, TRObjRef{ConditionClass, cond}, TRObjRef{OperationClass, op}})
        if (k > 0 && !dm->ObjNotFound(c, k) && dm->IsCreated(c, k)) dm->DeleteObject(c, k);
      if (neighbour) SelectNode(neighbour, false);
    } else {
      const bool wasObsolete = dm->IsObsolete(TriggerClass, key);
      // The command that changed the trigger goes back, the user's later edits
      // staying; with none, the three as stored.
      TakeBackCommandOrChanges({TriggerClass, key}, {{TriggerClass, key}, {ConditionClass, ConditionKey()},
                                                     {OperationClass, OperationKey()}});
      for (const auto& [c, k] : unlocked)
        if (!dm->ObjNotFound(c, k) && dm->IsModified(c, k)) {
          if (dm->IsLocked(c, k)) dm->UnlockObject(c, k);
          dm->CancelObject(c, k, false);
        }
      // The node shows the stored name, in the tree of the stored state.
      if (TTreeNode* node = FindNode(TriggerClass, key)) {
        QString name;
        dm->GetObjStrVal(TriggerClass, key, TrigName, name);
        node->SetText(name);
        if (wasObsolete != dm->IsObsolete(TriggerClass, key))
          MoveTriggerNode(node, dm->IsObsolete(TriggerClass, key));
        else
          node->TreeView()->AlphaSort();
      }
    }
    ShowDetails();
  }
  UpdateOpButtons();
  return true;
}

void TfrmTriggeredOp::ClassLocked(int classKey) {
  Traced trace(this, "ClassLocked");
  if (classKey == TriggerClass) RefreshTreeNodes();
}

void TfrmTriggeredOp::LockRequested() {
  Traced trace(this, "LockRequested");
  activateWindow();
  FEditMode = true;
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) StartUpdate(cls, WholeClassKey);
  UpdateLockButton();
  UpdateOpButtons();
  LoadCurrentObject();
  ShowDetails();
}

void TfrmTriggeredOp::BeforeCancel() {
  Traced trace(this, "BeforeCancel");
  TRDataMan* dm = GetDataMan();
  if (!NoCurrentObject()) {
    TTreeNode* node = FCurrentNode;
    if (node) node->TreeView()->SetSelected(nullptr);
    FCurrentNode = nullptr;
    while (node && IsNew(static_cast<int>(node->Data()))) {
      TTreeNode* next = GetNeighbourNode(node);
      ForgetFlatNode(node);
      node = next;
    }
    if (TTreeNode* first = tvCurrent->Items().GetFirstNode()) SelectNode(first, false);
  }
  std::vector<TTreeNode*> doomed;
  for (TTreeNode* n = tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) {
    const int key = static_cast<int>(n->Data());
    if (!dm->ObjNotFound(TriggerClass, key) && IsNew(key)) doomed.push_back(n);
  }
  for (TTreeNode* n : doomed) ForgetFlatNode(n);
}

void TfrmTriggeredOp::CancelComplete() {
  Traced trace(this, "CancelComplete");
  RefreshTreeNodes();
  FEditMode = false;
  FPendingTag = 0;
  UpdateLockButton();
  ShowDetails();
  UpdateOpButtons();
}

void TfrmTriggeredOp::RefreshDisplay() {
  Traced trace(this, "RefreshDisplay");
  FUsersFilled = FClassesFilled = FTypesFilled = false;
  for (int cls : {TriggerClass, ConditionClass, OperationClass}) GetDataMan()->GetNames(cls);
  RefreshTreeNodes();
  LoadCurrentObject();
  ShowDetails();
}

void RegisterTriggerTool() {
  RegisterToolWindow(TfrmTriggeredOp::TriggerClass,
                     [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
                       return TfrmMaint::Create<TfrmTriggeredOp>(owner, classKey, tabClass, objKey,
                                                                 {static_cast<quint8>(mode)});
                     });
}
