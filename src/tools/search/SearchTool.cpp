#include "src/tools/search/SearchTool.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/PasswordFact.h"
#include "src/data/RAttrTable.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/toolkit/DetailGrid.h"
#include "src/toolkit/ObjectTreeMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/search/SearchDefinition.h"

// The window: its controls, the details of the search shown, what may be
// edited, and the writes of the attribute controls.

using namespace searchtool;

RTL_CLASS_IMPL(TfrmSearch, TfrmMaint)

namespace {

constexpr int MsgNoFactToolRight = 41769, MsgNothingSelected = 41770, ParamProductName = 89, ParamObjectKind = 57;
constexpr int FactToolClass = 2;

bool IsKey(int value) { return value != 0 && value != IntNull; }

template <class T>
T* Make(QWidget* parent, const char* name) {
  return Named(new T(parent), name);
}

void SelectByKey(TComboBox* combo, int key) { combo->SetItemIndex(combo->Items().IndexOfObject(key)); }

int SelectedKey(TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

}  // namespace

TfrmSearch::TfrmSearch(QObject* owner, int newSearchClass) : TfrmMaint(owner) {
  Traced trace(this, "FormCreate");
  FNewSearchClass = newSearchClass;
  TRDataMan* dm = GetDataMan();
  for (int cls : {SecurityGroupClass, UserClass, ClassificationClass}) dm->LoadClass(cls);

  setObjectName(QStringLiteral("frmSearch"));
  SetCaption(QStringLiteral("Search Tool"));
  HelpContext = 10010;
  TabSheet1->SetCaption(QStringLiteral("Search"));
  TabSheet2->SetCaption(QStringLiteral("Attributes"));
  auto page = [&](const char* name, const QString& caption) {
    auto* sheet = Make<TTabSheet>(pgcDetail, name);
    sheet->SetCaption(caption);
    sheet->SetPageControl(pgcDetail);
    return sheet;
  };
  tabSQLPage = page("tabSQLPage", QStringLiteral("SQL Query"));
  tsClauses = page("tsClauses", QStringLiteral("Search Definition"));
  pgeSortOrder = page("pgeSortOrder", QStringLiteral("Sort Order"));

  // ---- Attributes
  QWidget* p = DetailPanel;
  edtName = Make<TQvEdit>(p, "edtName");
  edtName->SetMaxLength(40);
  edtDisplayName = Make<TQvEdit>(p, "edtDisplayName");
  edtDisplayName->SetMaxLength(40);
  edtDesc = Make<TQvEdit>(p, "edtDesc");
  edtObjKey = Make<TQvEdit>(p, "edtObjKey");
  edtLastMod = Make<TQvEdit>(p, "edtLastMod");
  edtLastModUser = Make<TQvEdit>(p, "edtLastModUser");
  edtVersion = Make<TQvEdit>(p, "edtVersion");
  for (TQvEdit* e : {edtObjKey, edtLastMod, edtLastModUser, edtVersion}) e->SetReadOnly(true);
  lblLastMod = NewLabel(p, QStringLiteral("Last Modified"));
  cmbSecurityGroup = Make<TQvComboBox>(p, "cmbSecurityGroup");
  cmbSearchOperator = Make<TQvComboBox>(p, "cmbSearchOperator");
  cmbClassification = Make<TQvComboBox>(p, "cmbClassification");
  for (TQvComboBox* c : {cmbSecurityGroup, cmbSearchOperator, cmbClassification}) c->SetStyle(csDropDownList);
  zmbResultFact = Make<tZoomButton>(p, "zmbResultFact");
  zmbResultFact->SetStyle(csDropDownList);
  auto check = [&](const char* name, const QString& caption) {
    auto* c = Make<TQvCheckBox>(p, name);
    c->SetCaption(caption);
    return c;
  };
  chkInclObs = check("chkInclObs", QStringLiteral("Include Obsolete Objects in Search?"));
  chkAvailable = check("chkAvailable", QStringLiteral("Available for selection from the client pull down lists?"));
  chkShowCount = check("chkShowCount", QStringLiteral("Display Search Count"));
  edtMaxRows = Make<TQvEdit>(p, "edtMaxRows");
  chkNoResourceLimit = check("chkNoResourceLimit", QStringLiteral("Use Unlimited Server Resources"));
  rdgEffectiveDateSrc = Make<TGroupBox>(p, "rdgEffectiveDateSrc");
  rdgEffectiveDateSrc->SetCaption(QStringLiteral("Effective Date Source"));
  auto radio = [&](const char* name, const QString& caption) {
    auto* r = Make<TRadioButton>(rdgEffectiveDateSrc, name);
    r->SetCaption(caption);
    return r;
  };
  rdbPrompt = radio("rdbPrompt", QStringLiteral("Prompt"));
  rdbUseNow = radio("rdbUseNow", QStringLiteral("Current Date"));
  rdbAbsolute = radio("rdbAbsolute", QStringLiteral("Absolute Date"));
  cmbAbsDate = Make<TSearchDatePicker>(rdgEffectiveDateSrc, "cmbAbsDate");
  cmbAbsDate->setDisplayFormat(ShortDateFormat(QLocale()));  // the year in full
  cmbAbsDate->setCalendarPopup(true);
  lbxCategories = Make<TQvListBox>(p, "lbxCategories");
  lbxCategories->setMaximumHeight(60);
  btnEditCateg = Make<TButton>(p, "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  // Diagnostics, shown by Ctrl+Alt+click and a double-click on the page.
  chkObjLocked = check("chkObjLocked", QStringLiteral("Object Locked"));
  chkObjModified = check("chkObjModified", QStringLiteral("Object Modified"));
  chkUseAlphaSort = check("chkUseAlphaSort", QStringLiteral("Use AlphaSort"));
  edtEffectDateSrc = Make<TQvEdit>(p, "edtEffectDateSrc");
  edtAbsoluteDate = Make<TQvEdit>(p, "edtAbsoluteDate");

  // Two captioned fields a row, so the whole page shows on a screen of 800 lines.
  TDetailGrid detail(p);
  auto caption = [&](const QString& text) { return NewLabel(p, text); };
  detail.Put(caption(QStringLiteral("Name")), edtName, caption(QStringLiteral("Display Name")), edtDisplayName);
  detail.Put(caption(QStringLiteral("Description")), edtDesc);
  detail.Put(caption(QStringLiteral("Key")), edtObjKey, caption(QStringLiteral("Version")), edtVersion);
  detail.Put(lblLastMod, edtLastMod, caption(QStringLiteral("Last Modified User")), edtLastModUser);
  detail.Put(caption(QStringLiteral("Security Group")), cmbSecurityGroup, caption(QStringLiteral("Classification")),
             cmbClassification);
  detail.Put(caption(QStringLiteral("Result Fact")), zmbResultFact, caption(QStringLiteral("Search Operator")),
             cmbSearchOperator);
  detail.Put(caption(QStringLiteral("Max Rows")), edtMaxRows, nullptr, chkNoResourceLimit);
  detail.Put(nullptr, chkInclObs, nullptr, chkShowCount);
  detail.Put(nullptr, chkAvailable);
  {
    auto* g = new QHBoxLayout(rdgEffectiveDateSrc);
    for (QWidget* w : std::initializer_list<QWidget*>{rdbPrompt, rdbUseNow, rdbAbsolute}) g->addWidget(w);
    g->addWidget(cmbAbsDate, 1);
  }
  detail.PutWide(rdgEffectiveDateSrc);
  detail.Put(caption(QStringLiteral("Categories")), detail.Pair(lbxCategories, btnEditCateg));
  for (QWidget* w : {static_cast<QWidget*>(chkObjLocked), static_cast<QWidget*>(chkObjModified),
                     static_cast<QWidget*>(chkUseAlphaSort), static_cast<QWidget*>(edtEffectDateSrc),
                     static_cast<QWidget*>(edtAbsoluteDate)}) {
    detail.Put(nullptr, w);
    w->setVisible(false);
  }
  detail.Finish();
  // A display name of forty characters shows whole, as the name beside it does.
  detail.Layout()->setColumnMinimumWidth(3, edtDisplayName->fontMetrics().averageCharWidth() * 30);
  edtObjKey->setMaximumWidth(90);
  edtMaxRows->setMaximumWidth(90);

  // ---- SQL Query: the select line above the rest.
  pnlSQLSelect = Make<TPanel>(tabSQLPage, "pnlSQLSelect");
  edtSQLSelect = Make<TQvEdit>(pnlSQLSelect, "edtSQLSelect");
  edtSQLSelect->SetReadOnly(true);
  rchSQLOther = Make<TQvRichEdit>(tabSQLPage, "rchSQLOther");
  rchSQLOther->SetReadOnly(true);
  {
    auto* inner = new QVBoxLayout(pnlSQLSelect);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(edtSQLSelect);
    auto* box = new QVBoxLayout(tabSQLPage);
    box->addWidget(pnlSQLSelect);
    box->addWidget(rchSQLOther, 1);
  }
  // ---- Search Definition: the facts left of a splitter, the editor right of it.
  pnlSearchDefinition = Make<TPanel>(tsClauses, "pnlSearchDefinition");
  (new QVBoxLayout(tsClauses))->addWidget(pnlSearchDefinition);
  splSearchDefinition = Make<QSplitter>(pnlSearchDefinition, "splSearchDefinition");
  tvFacts = Make<TTreeViewDrag>(splSearchDefinition, "tvFacts");
  FVisualEditor = new TRASVSearch(this);
  splSearchDefinition->addWidget(tvFacts);
  splSearchDefinition->addWidget(FVisualEditor);
  splSearchDefinition->setStretchFactor(1, 1);
  splSearchDefinition->setSizes({200, 560});
  {
    auto* box = new QVBoxLayout(pnlSearchDefinition);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(splSearchDefinition);
  }
  WireFactTree();

  // ---- Sort Order
  scrSortOrderScrollBox = Make<QScrollArea>(pgeSortOrder, "scrSortOrderScrollBox");
  scrSortOrderScrollBox->setWidgetResizable(true);
  auto* sortContents = new QWidget;
  scrSortOrderScrollBox->setWidget(sortContents);
  // The column headings stand over the rows' fact and direction lists, also while there is no row.
  pnlSortHeadings = Make<TPanel>(sortContents, "pnlSortHeadings");
  lblSortFact = Make<TLabel>(pnlSortHeadings, "lblSortFact");
  lblSortFact->SetCaption(QStringLiteral("Sort by Fact"));
  lblSortDirection = Make<TLabel>(pnlSortHeadings, "lblSortDirection");
  lblSortDirection->SetCaption(QStringLiteral("Direction"));
  pnlSortClauses = Make<TPanel>(sortContents, "pnlSortClauses");
  lblNoSortRows = Make<TLabel>(sortContents, "lblNoSortRows");
  lblNoSortRows->SetCaption(QStringLiteral("This search has no sort fields. Add Sort Field adds one."));
  pnlAddSortClause = Make<TPanel>(sortContents, "pnlAddSortClause");
  auto* pnlAddSortClauseButton = Make<TPanel>(pnlAddSortClause, "pnlAddSortClauseButton");
  btnAddSortClause = Make<TSpeedButton>(pnlAddSortClauseButton, "btnAddSortClause");
  btnAddSortClause->setText(QStringLiteral("Add Sort Field"));
  btnAddSortClause->setToolTip(QStringLiteral("Add a row that sorts the results by a fact"));
  btnAddSortClause->setToolButtonStyle(Qt::ToolButtonTextOnly);
  {
    auto* headings = new QHBoxLayout(pnlSortHeadings);
    headings->setContentsMargins(0, 0, 0, 0);
    headings->setSpacing(0);
    headings->addSpacing(TSortClausePanel::FactLeft);
    lblSortFact->setFixedWidth(TSortClausePanel::FactWidth);
    headings->addWidget(lblSortFact);
    headings->addSpacing(TSortClausePanel::DirectionLeft - TSortClausePanel::FactLeft - TSortClausePanel::FactWidth);
    headings->addWidget(lblSortDirection);
    headings->addStretch(1);
    (new QHBoxLayout(pnlAddSortClauseButton))->addWidget(btnAddSortClause);
    auto* addBox = new QHBoxLayout(pnlAddSortClause);
    addBox->setContentsMargins(0, 0, 0, 0);
    addBox->addWidget(pnlAddSortClauseButton);
    addBox->addStretch(1);
    auto* rows = new QVBoxLayout(pnlSortClauses);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto* box = new QVBoxLayout(sortContents);
    box->addWidget(pnlSortHeadings);
    box->addWidget(pnlSortClauses);
    box->addWidget(lblNoSortRows);
    box->addWidget(pnlAddSortClause);
    box->addStretch(1);
    (new QVBoxLayout(pgeSortOrder))->addWidget(scrSortOrderScrollBox);
  }

  // ---- Tags: the fact each control edits.
  tvCurrent->SetTag(fkName);
  edtName->SetTag(fkName);
  edtDisplayName->SetTag(fkDisplayName);
  edtDesc->SetTag(fkDescription);
  cmbSecurityGroup->SetTag(fkSecurityGroup);
  zmbResultFact->SetTag(fkResultFact);
  chkInclObs->SetTag(fkIncludeObsolete);
  cmbSearchOperator->SetTag(fkOperator);
  chkAvailable->SetTag(fkAvailable);
  cmbClassification->SetTag(fkClassification);
  edtMaxRows->SetTag(fkMaxRows);
  chkNoResourceLimit->SetTag(fkUnlimited);
  for (TRadioButton* r : {rdbPrompt, rdbUseNow, rdbAbsolute}) r->SetTag(fkDateSource);
  cmbAbsDate->SetTag(fkAbsoluteDate);
  lbxCategories->SetTag(fkCategories);
  chkShowCount->SetTag(fkShowCount);

  // ---- Events
  for (TQvEdit* e : {edtName, edtDisplayName, edtDesc, edtMaxRows}) {
    e->OnChange = [this](QObject* s) { AllControlChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  edtMaxRows->OnKeyPress = [this](QObject*, QChar& key) { edtMaxRowsKeyPress(key); };
  for (TQvComboBox* c : {cmbSecurityGroup, cmbSearchOperator, cmbClassification}) {
    c->OnChange = [this](QObject* s) { AllControlChange(s); };
    c->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  zmbResultFact->OnChange = [this](QObject*) { AllControlChange(zmbResultFact); };
  zmbResultFact->Combo()->OnExit = [this](QObject*) { AllControlOnExit(zmbResultFact); };
  zmbResultFact->OnButtonClick = [this](QObject*) { zmbResultFactButtonClick(); };
  for (TQvCheckBox* c : {chkInclObs, chkAvailable, chkNoResourceLimit, chkShowCount}) {
    c->OnClick = [this](QObject* s) { AllControlChange(s); };
    c->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  for (TRadioButton* r : {rdbPrompt, rdbUseNow, rdbAbsolute})
    r->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  connect(cmbAbsDate, &QDateTimeEdit::dateChanged, this, [this] { AllControlChange(cmbAbsDate); });
  cmbAbsDate->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  pgcDetail->OnChange = [this](QObject*) { pgcDetailChange(); };
  btnAddSortClause->OnClick = [this](QObject*) { btnAddSortClauseClick(); };
  scbDetailView->viewport()->installEventFilter(this);
  DetailPanel->installEventFilter(this);
  WireTrees();
  OnActivate = [this](QObject*) {
    FormActivate();
    if (!FToolMode) return;
    // Another window may have locked, saved or cancelled meanwhile.
    if (auto* host = ToolHost()) host->SetLockButton(SearchClass);
    FEditMode = GetDataMan()->IsClassLocked(SearchClass);
    UpdateEditState();
    UpdateOpButtons();
  };
  OnDeactivate = [this](QObject*) {
    FormDeactivate();
    FSortPageContext = false;
  };

  cmbSearchOperator->Items().AddObject(QStringLiteral("AND"), search::OperatorAnd);
  cmbSearchOperator->Items().AddObject(QStringLiteral("OR"), search::OperatorOr);
  // Wide enough for the Attributes page's two fields a row beside a tree that shows its names whole.
  resize(1000, 560);
}

TfrmSearch::~TfrmSearch() {
  Traced trace(this, "Destroy");
  QvgTrace()->WriteMsg(QStringLiteral("Destroy called"), ContextOf(this));
  FListenerActive = false;
  if (FToolMode) GetDataMan()->UnsubscribeListener(this);
}

void TfrmSearch::InitialiseTool() { edtDisplayName->setFont(GlobalFont()); }

// ---- Open modes

void TfrmSearch::SetDisplay(int classKey, int objKey) {
  ClientAssert(classKey == SearchClass, QStringLiteral("Not Search class"));
  TfrmMaint::SetDisplay(classKey, objKey);
  FillLookupLists();
  FillSearchTree();
  tvCurrent->SetSelected(nullptr);
  tvObsolete->SetSelected(nullptr);
  pgeSortOrder->SetTabVisible(ServerVersionAtLeast(QStringLiteral("8.00.00.07")));
  pgcDetail->SetActivePage(TabSheet2);
  FEditMode = GetDataMan()->IsClassLocked(SearchClass);
  if (auto* host = ToolHost()) host->SetLockButton(SearchClass);
  ShowDetails();
  UpdateEditState();
}

void TfrmSearch::SetModalDisplay(int classKey, int& objKey) {
  ClientAssert(classKey == SearchClass, QStringLiteral("Wrong Class"));
  const bool given = IsKey(objKey);
  TfrmMaint::SetModalDisplay(classKey, objKey);
  FCurrentSearch = objKey;
  FillLookupLists();
  pgeSortOrder->SetTabVisible(ServerVersionAtLeast(QStringLiteral("8.00.00.07")));
  pgcDetail->SetActivePage(TabSheet2);
  TRDataMan* dm = GetDataMan();
  if (given) {
    LoadCurrentObject();
  } else {
    dm->SetObjVal(SearchClass, objKey, fkSearchClass, FNewSearchClass, {});
    const QString name = UniqueNewName(objKey);
    dm->SetObjVal(SearchClass, objKey, fkName, 0, name);
    dm->SetObjVal(SearchClass, objKey, fkDisplayName, 0, name);
    dm->SetNull(SearchClass, objKey, fkMaxRows, true);
    dm->SetObjVal(SearchClass, objKey, fkDateSource, 2, {});
  }
  ShowDetails();
  UpdateEditState();
}

int TfrmSearch::GetObjectKey() { return FToolMode ? FCurrentSearch : FModalObj; }

void TfrmSearch::GetCurrentObj(int& classKey, int& objKey) {
  classKey = SearchClass;
  objKey = FCurrentSearch;
}

void TfrmSearch::LoadCurrentObject() {
  TfrmMaint::LoadCurrentObject();
  TRDataMan* dm = GetDataMan();
  FIsAllSearch = false;
  if (!NoCurrentObject()) {
    const int cls = dm->GetObjRefKey(SearchClass, FCurrentSearch, fkSearchClass);
    if (IsKey(cls) && cls > 0) {
      dm->GetFullObject(ClassClass, cls, false, false);
      FIsAllSearch = dm->GetObjRefKey(ClassClass, cls, ClassAllSearchFact) == FCurrentSearch;
    }
  }
  UpdateOpButtons();
}

// ---- Lock, refresh, undo, commit

void TfrmSearch::LockRequested() {
  TfrmMaint::LockRequested();
  LoadCurrentObject();
  ShowDetails();
  UpdateEditState();
}

void TfrmSearch::RefreshDisplay() {
  activateWindow();
  GetDataMan()->GetNames(SearchClass);
  FillLookupLists();
  LoadCurrentObject();
  ShowDetails();
  UpdateEditState();
}

int TfrmSearch::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    FillLookupLists();
    ShowDetails();
    UpdateEditState();
  }
  return r;
}

bool TfrmSearch::Undo() {
  TfrmMaint::Undo();
  if (!FEditMode || FCurrentSearch < 1 || NoCurrentObject()) return false;
  TRDataMan* dm = GetDataMan();
  dm->UnlockObject(SearchClass, FCurrentSearch);
  dm->CancelObject(SearchClass, FCurrentSearch, false);
  FPendingTag = 0;
  // A search made here went with its node: the one selected now is shown and edited.
  if (dm->ObjNotFound(SearchClass, FCurrentSearch)) {
    TTreeView* tree = pgcListView->ActivePage() == tsObsolete ? tvObsolete : tvCurrent;
    FCurrentSearch = FEditedSearch = 0;
    if (TTreeNode* node = tree->Selected()) {
      TreeViewChange(tree, node);
      return true;
    }
  }
  ShowDetails();
  UpdateEditState();
  return true;
}

void TfrmSearch::CommitComplete() {
  TfrmMaint::CommitComplete();
  LoadCurrentObject();
  FEditMode = false;
  if (auto* host = ToolHost()) host->SetLockButton(SearchClass);
  ShowDetails();
  UpdateEditState();
}

void TfrmSearch::BeforeCancel() { FEditedSearch = 0; }

void TfrmSearch::CancelComplete() {
  TfrmMaint::CancelComplete();
  LoadCurrentObject();
  FClipboardSearch = 0;
  FClipboardCut = false;
  ShowDetails();
  UpdateEditState();
  UpdateOpButtons();
  FBuilding = 0;
}

// ---- Operation buttons

void TfrmSearch::UpdateOpButtons() {
  quint16 mask;
  if (!FEditMode) {
    mask = obCopy | obExit | obRefresh;
  } else if (!FToolMode) {
    mask = obCut | obCopy | obPaste;
  } else {
    mask = obNew | obRecycle | obExit | obRefresh;
    QWidget* focus = ActiveControl();
    if (focus == tvCurrent) {
      mask |= obCut | obCopy | obRename;
      if (FClipboardSearch > 0) mask |= obPaste;
    } else if (focus != tvObsolete) {
      mask |= obCut | obCopy | obPaste | obRecycle;
    }
    if (!NoCurrentObject() && GetDataMan()->IsModified(SearchClass, FCurrentSearch)) mask |= obUndo;
  }
  mask &= ~RemovedOpButtons();
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

quint16 TfrmSearch::RemovedOpButtons() { return FEditMode && FIsAllSearch ? obRecycle : 0; }

// ---- Look-up lists and details

void TfrmSearch::FillLookupLists() {
  TRDataMan* dm = GetDataMan();
  auto fill = [&](TComboBox* combo, int cls, bool emptyFirst) {
    const int keep = SelectedKey(combo);
    dm->ReloadNames(cls);
    TComboItems items = combo->Items();
    items.Clear();
    if (emptyFirst) items.AddObject(QString(), 0);
    int cursor = 0;
    dm->ObjIterInit(cls, cursor);
    while (dm->ObjIterNext(cls, cursor)) {
      QString name;
      dm->GetObjectName(cls, cursor, name);
      items.AddObject(name, cursor);
    }
    SelectByKey(combo, keep);
  };
  fill(cmbSecurityGroup, SecurityGroupClass, false);
  fill(cmbClassification, ClassificationClass, true);
}

void TfrmSearch::FillResultFacts(int searchClass) {
  TComboItems items = zmbResultFact->Items();
  items.Clear();
  items.AddObject(QString(), 0);
  items.AddObject(QStringLiteral("<new>"), 0);
  if (searchClass <= 0) return;
  TRDataMan* dm = GetDataMan();
  dm->LoadClassFacts(searchClass, false);
  int cursor = 0, fact = 0;
  dm->FactIterInit(searchClass, cursor);
  while (dm->FactIterNext(searchClass, cursor, fact)) {
    // A found object is shown by its result fact: never by a password.
    if (dm->GetObjIntVal(FactClass, fact, FactTypeFact) == FactTypeReferenceSubset || IsPasswordFact(dm, fact)) continue;
    QString name;
    dm->GetObjStrVal(FactClass, fact, FactNameFact, name);
    items.AddObject(name, fact);
  }
}

void TfrmSearch::ShowDetails() {
  const QScopedValueRollback displaying(FDisplaying, true);
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  auto clearAll = [&] {
    for (TQvEdit* e : {edtObjKey, edtName, edtDisplayName, edtDesc, edtLastMod, edtLastModUser, edtVersion, edtMaxRows,
                       edtSQLSelect, edtEffectDateSrc, edtAbsoluteDate})
      e->SetText(QString());
    lbxCategories->Clear();
    for (TComboBox* c : {static_cast<TComboBox*>(cmbSecurityGroup), static_cast<TComboBox*>(cmbSearchOperator),
                         static_cast<TComboBox*>(cmbClassification)})
      c->SetItemIndex(-1);
    zmbResultFact->SetItemIndex(-1);
    cmbAbsDate->setDate(cmbAbsDate->minimumDate());
    for (TQvCheckBox* c : {chkInclObs, chkAvailable, chkNoResourceLimit, chkShowCount, chkObjLocked, chkObjModified})
      c->SetChecked(false);
    for (TRadioButton* r : {rdbPrompt, rdbUseNow, rdbAbsolute}) {
      r->setAutoExclusive(false);
      r->setChecked(false);
      r->setAutoExclusive(true);
    }
    rchSQLOther->SetText(QString());
  };
  if (dm->ObjNotFound(SearchClass, key)) {
    clearAll();
    ClearSortRows();
    FVisualEditor->LoadSearch();
    return;
  }
  ++FBuilding;
  sbMaintForm->showMessage(QStringLiteral("Retrieving Server Data ... "));
  auto str = [&](int fact) {
    QString text;
    dm->GetObjStrVal(SearchClass, key, fact, text);
    return text;
  };
  QString name;
  dm->GetObjectName(SearchClass, key, name);
  edtName->SetText(name);
  edtObjKey->SetText(QString::number(key));
  edtDisplayName->SetText(str(fkDisplayName));
  edtDesc->SetText(str(fkDescription));
  const bool obsolete = dm->IsObsolete(SearchClass, key);
  lblLastMod->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  const double when = dm->GetObjDblVal(SearchClass, key, obsolete ? fkObsoleteDate : fkLastModified);
  edtLastMod->SetText(when > 1 && when != 1e7 ? attr::FormatDate(when) : QString());
  const int user = dm->GetObjRefKey(SearchClass, key, fkLastModUser);
  QString userText;
  if (IsKey(user) && user >= 1) {
    dm->GetFullObject(UserClass, user, false, false);
    dm->GetObjStrVal(UserClass, user, UserLoginFact, userText);
  }
  edtLastModUser->SetText(userText);
  edtVersion->SetText(str(fkVersion));
  FillCategoryListBox(lbxCategories, SearchClass, key);

  chkAvailable->SetChecked(dm->GetObjIntVal(SearchClass, key, fkAvailable) > 0);
  chkInclObs->SetChecked(dm->GetObjIntVal(SearchClass, key, fkIncludeObsolete) > 0);
  const int showCount = dm->GetObjIntVal(SearchClass, key, fkShowCount);
  chkShowCount->SetChecked(showCount != 0 && showCount != IntNull);
  const int searchClass = dm->GetObjRefKey(SearchClass, key, fkSearchClass);
  FillResultFacts(searchClass);
  const int resultFact = dm->GetObjRefKey(SearchClass, key, fkResultFact);
  zmbResultFact->SetItemIndex(IsKey(resultFact) ? zmbResultFact->Items().IndexOfObject(resultFact) : -1);
  edtSQLSelect->SetText(str(fkSqlSelect));
  rchSQLOther->SetText(str(fkSqlText) + QLatin1Char('\n') +
                       (ServerVersionAtLeast(QStringLiteral("8.00.00.07")) ? str(fkSqlExtra) : QString()));
  SelectByKey(cmbSecurityGroup, dm->GetObjRefKey(SearchClass, key, fkSecurityGroup));
  SelectByKey(cmbClassification, dm->GetObjRefKey(SearchClass, key, fkClassification));
  SelectByKey(cmbSearchOperator, dm->GetObjIntVal(SearchClass, key, fkOperator));
  const int maxRows = dm->GetObjIntVal(SearchClass, key, fkMaxRows);
  edtMaxRows->SetText(QString::number(maxRows == IntNull ? 0 : maxRows));
  chkNoResourceLimit->SetChecked(dm->GetObjIntVal(SearchClass, key, fkUnlimited) > 0);

  const int source = dm->GetObjIntVal(SearchClass, key, fkDateSource);
  for (auto [radio, code] : {std::pair{rdbAbsolute, 1}, {rdbUseNow, 2}, {rdbPrompt, 3}}) {
    radio->setAutoExclusive(false);
    radio->setChecked(source == code);
    radio->setAutoExclusive(true);
  }
  const bool dateNull = dm->IsNull(SearchClass, key, fkAbsoluteDate);
  const double date = dateNull ? 0 : dm->GetObjDblVal(SearchClass, key, fkAbsoluteDate);
  cmbAbsDate->setDate(rtl::ToQDateTime(date).date());
  edtEffectDateSrc->SetText(QString::number(source));
  edtAbsoluteDate->SetText(QString::number(date, 'g', 15));

  if (searchClass != FFactTreeClass) {
    FillFactTree(tvFacts, searchClass);
    FillSortableFacts(searchClass);
  }
  FVisualEditor->Editable = FEditMode && !obsolete;
  FVisualEditor->LoadSearch();
  LoadSortRows();
  chkObjLocked->SetChecked(dm->IsLocked(SearchClass, key));
  chkObjModified->SetChecked(dm->IsModified(SearchClass, key));
  sbMaintForm->clearMessage();
  --FBuilding;
}

bool TfrmSearch::IsPrivateSearch(int key) {
  int owner = 0;
  const quint8 rc = GetDataMan()->GetObjRefKeyRC(SearchClass, key, fkOwner, owner);
  ClientAssert(rc == vrOk || rc == vrNull, QStringLiteral("Failed retrieving search owner!"));
  return IsKey(owner) && owner > 0;
}

bool TfrmSearch::SearchEditable() {
  TRDataMan* dm = GetDataMan();
  return !NoCurrentObject() && !FReadOnly && !dm->IsObsolete(SearchClass, FCurrentSearch) &&
         dm->IsClassLocked(SearchClass) && !IsPrivateSearch(FCurrentSearch);
}

void TfrmSearch::UpdateEditState() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const bool readOnly = !SearchEditable();
  for (TControl* c : std::initializer_list<TControl*>{
           edtName, edtDisplayName, edtDesc, cmbSecurityGroup, zmbResultFact, chkInclObs, cmbSearchOperator,
           chkAvailable, cmbClassification, edtMaxRows, chkNoResourceLimit, lbxCategories, chkShowCount, edtObjKey,
           edtLastMod, edtLastModUser, edtVersion, edtSQLSelect, rchSQLOther})
    c->SetEnabled(exists);
  for (TQvEdit* e : {edtName, edtDisplayName, edtDesc, edtMaxRows}) e->SetReadOnly(readOnly);
  for (TQvComboBox* c : {cmbSecurityGroup, cmbSearchOperator, cmbClassification}) c->SetReadOnly(readOnly);
  zmbResultFact->SetReadOnly(readOnly);
  for (TQvCheckBox* c : {chkInclObs, chkAvailable, chkNoResourceLimit, chkShowCount}) c->SetReadOnly(readOnly);
  lbxCategories->SetReadOnly(readOnly);
  if (exists && (dm->IsSystemObject(SearchClass, FCurrentSearch, true) || FIsAllSearch)) edtName->SetReadOnly(true);
  btnEditCateg->SetEnabled(exists && !readOnly);
  for (TRadioButton* r : {rdbPrompt, rdbUseNow, rdbAbsolute}) r->SetEnabled(exists && !readOnly);
  cmbAbsDate->SetEnabled(exists && rdbAbsolute->Checked());
  cmbAbsDate->setReadOnly(readOnly);
  chkShowCount->SetVisible(ServerVersionAtLeast(QStringLiteral("8.00.02.00")));
  FVisualEditor->Editable = !readOnly;
  FVisualEditor->ApplyEditable();
  // A private search's sort order may be edited while the class is locked.
  SetSortEditable(exists && (!readOnly || (IsPrivateSearch(FCurrentSearch) && dm->IsClassLocked(SearchClass) &&
                                           !dm->IsObsolete(SearchClass, FCurrentSearch) && !FReadOnly)));
}

// ---- Writes

void TfrmSearch::AllControlChange(QObject* sender) {
  if (sender == chkNoResourceLimit && !FDisplaying) FMoveUnlimited = true;
  AllControlOnChange(sender);
}

bool TfrmSearch::DataChangeControl(QObject* control) {
  if (auto* combo = dynamic_cast<TComboBox*>(control); combo && combo == zmbResultFact->Combo())
    control = zmbResultFact;
  const int tag = vcl::TagOf(control);
  if (tag == 0 || tag != FPendingTag || NoCurrentObject()) return true;
  bool ok = true;
  auto checked = [&](TQvCheckBox* c) { return c->Checked() ? 1 : 0; };
  switch (tag) {
    case fkName:
      if (control == tvCurrent) {
        TTreeNode* node = tvCurrent->Selected();
        ok = node && SetObjectText(fkName, node->Text(), 0);
        if (ok) {
          const QScopedValueRollback displaying(FDisplaying, true);
          edtName->SetText(node->Text());
        }
      } else {
        ok = SetObjectText(fkName, edtName->Text().trimmed(), 0);
      }
      break;
    case fkDisplayName:
      ok = SetObjectText(tag, edtDisplayName->Text(), 0);
      break;
    case fkDescription:
      ok = SetObjectText(tag, edtDesc->Text(), 0);
      break;
    case fkMaxRows:
      ok = SetObjectText(tag, edtMaxRows->Text(), 0);
      break;
    case fkSecurityGroup:
      ok = SetObjectText(tag, {}, SelectedKey(cmbSecurityGroup));
      break;
    case fkClassification:
      ok = SetObjectText(tag, {}, SelectedKey(cmbClassification));
      break;
    case fkOperator:
      ok = SetObjectText(tag, {}, SelectedKey(cmbSearchOperator));
      if (ok) FVisualEditor->RefreshLabels();
      break;
    case fkResultFact:
      ok = SetObjectText(tag, {}, zmbResultFact->ItemIndex() > 1 ? SelectedKey(zmbResultFact->Combo()) : 0);
      break;
    case fkIncludeObsolete:
      ok = SetObjectText(tag, {}, checked(chkInclObs));
      break;
    case fkAvailable:
      ok = SetObjectText(tag, {}, checked(chkAvailable));
      break;
    case fkShowCount:
      ok = SetObjectText(tag, {}, checked(chkShowCount));
      break;
    case fkUnlimited:
      ok = SetObjectText(tag, {}, checked(chkNoResourceLimit));
      if (ok && FMoveUnlimited) {
        FMoveUnlimited = false;
        const QScopedValueRollback displaying(FDisplaying, true);
        if (chkNoResourceLimit->Checked()) {
          bool number = false;
          FSavedMaxRows = edtMaxRows->Text().toInt(&number);
          if (!number) FSavedMaxRows = 0;
          GetDataMan()->SetNull(SearchClass, FCurrentSearch, fkMaxRows, true);
          edtMaxRows->SetText(QString());
        } else {
          edtMaxRows->SetText(QString::number(FSavedMaxRows));
          SetObjectText(fkMaxRows, edtMaxRows->Text(), 0);
        }
      }
      break;
    case fkDateSource:
      ok = SetObjectText(tag, {}, rdbPrompt->Checked() ? 3 : rdbUseNow->Checked() ? 2 : rdbAbsolute->Checked() ? 1 : 3);
      break;
    case fkAbsoluteDate:
      ok = SetObjectText(tag, attr::FormatDate(rtl::FromQDateTime(cmbAbsDate->dateTime().date().startOfDay())), 0);
      break;
    case fkCategories:
      ok = SetObjectText(tag, WrapCategoryDelimiters(treetool::ItemsOf(lbxCategories).join(u',')), 0);
      break;
    default:
      return true;
  }
  if (tag != fkName && tag != fkDisplayName && tag != fkDescription && tag != fkCategories) UpdateEditState();
  if (ok) ApplyDefaultCategory(this, lbxCategories, SearchClass, FCurrentSearch);
  return ok;
}

bool TfrmSearch::SetObjectText(int factKey, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  bool ok = false;
  QString oldName;
  switch (factKey) {
    case fkName:
      dm->GetObjectName(SearchClass, key, oldName);
      ok = dm->SetObjVal(SearchClass, key, fkName, 0, text);
      break;
    case fkDescription:
    case fkAbsoluteDate:
      ok = text.isEmpty() ? dm->SetNull(SearchClass, key, factKey, true)
                          : dm->SetObjVal(SearchClass, key, factKey, 0, text);
      break;
    case fkSecurityGroup:
    case fkResultFact:
    case fkOperator:
    case fkClassification:
      ok = value <= 0 ? dm->SetNull(SearchClass, key, factKey, true)
                      : dm->SetObjVal(SearchClass, key, factKey, value, {});
      break;
    case fkMaxRows: {
      if (text.isEmpty() || text == QLatin1String("NULL")) {
        ok = dm->SetNull(SearchClass, key, factKey, true);
        break;
      }
      bool number = false;
      const int rows = text.toInt(&number);
      if (!number) {
        FValidationError = 4;
        return false;
      }
      ok = dm->SetObjVal(SearchClass, key, factKey, rows, {});
      break;
    }
    default:
      ok = dm->SetObjVal(SearchClass, key, factKey, value, text);
      break;
  }
  if (ok && factKey == fkName) {
    // A display name that followed the name keeps following it.
    QString display;
    dm->GetObjStrVal(SearchClass, key, fkDisplayName, display);
    if (display == oldName && oldName != text) {
      dm->SetObjVal(SearchClass, key, fkDisplayName, 0, text);
      const QScopedValueRollback displaying(FDisplaying, true);
      edtDisplayName->SetText(text);
    }
  }
  if (!ok && FValidationError == 0) {
    const int code = dm->GetErrorCode();
    FValidationError = code == 21 ? 1 : code == 22 ? 2 : 5;
  }
  return ok;
}

void TfrmSearch::ShowValidationError() {
  auto nameError = [&](const QString& text) {
    treetool::ShowPlain(text);
    pgcDetail->SetActivePage(TabSheet2);
    if (edtName->CanFocus()) edtName->SetFocus();
  };
  switch (FValidationError) {
    case 1:
      nameError(QStringLiteral("Error: Duplicated Name."));
      break;
    case 2:
      nameError(QStringLiteral("Error: Invalid Name."));
      break;
    case 3:
      treetool::ShowPlain(QStringLiteral("Invalid Clause Operand or Parameter"));
      break;
    case 4:
      SayWholeNumberWanted(QStringLiteral("Max Rows"));
      break;
    case 6:
      treetool::ShowPlain(QStringLiteral("Invalid Sort Order Clause"));
      break;
    default:
      break;
  }
  FValidationError = 0;
}

bool TfrmSearch::WriteTyping() { return TfrmMaint::WriteTyping() && FVisualEditor->ValidateChanges(); }

bool TfrmSearch::ValidateChanges() {
  if (NoCurrentObject()) return true;
  if (FPendingTag != 0) {
    QObject* pending = nullptr;
    for (QObject* c : std::initializer_list<QObject*>{
             edtName, edtDisplayName, edtDesc, edtMaxRows, cmbSecurityGroup, cmbSearchOperator, cmbClassification,
             zmbResultFact, chkInclObs, chkAvailable, chkNoResourceLimit, chkShowCount, cmbAbsDate, lbxCategories})
      if (vcl::TagOf(c) == FPendingTag) pending = c;
    if (pending && !DataChangeControl(pending)) {
      ShowValidationError();
      return false;
    }
    FPendingTag = 0;
  }
  if (!FVisualEditor->ValidateChanges()) return false;
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  if (!dm->IsModified(SearchClass, key)) return true;
  bool ok = dm->ValidateChanges(SearchClass, key) && ValidateSortRows();
  for (int g = 0; ok && g < dm->GetObjIntVal(SearchClass, key, fkGroupCount); ++g)
    for (int c = 0; ok && c < dm->GetObjChildIntVal(SearchClass, key, fkClauseCount, g); ++c) {
      const int op = dm->GetObjSubChildIntVal(SearchClass, key, fkClauseOperator, g, c);
      const int fact = dm->GetObjSubChildRefKey(SearchClass, key, fkClauseFact, g, c);
      const int parameter = dm->GetObjSubChildRefKey(SearchClass, key, fkClauseParameter, g, c);
      if (op == search::OperatorNull || op == search::OperatorNotNull) continue;
      if (search::IsSortOperator(op) && fact >= 1) continue;
      if (IsKey(parameter) && parameter >= 1) continue;
      if (!dm->IsSubChildNull(SearchClass, key, fkClauseOperand, g, c)) continue;
      if (dm->GetObjIntVal(FactClass, fact, FactTypeFact) == FactTypeDateTime) continue;
      FValidationError = 3;
      ok = false;
    }
  if (ok) return true;
  if (FValidationError == 0) {
    const int code = dm->GetErrorCode();
    FValidationError = code == 21 ? 1 : code == 22 ? 2 : code == 70001 ? 3 : 5;
  }
  ShowValidationError();
  return false;
}

bool TfrmSearch::RequestEdit() {
  if (FEditMode) return false;
  LockRequested();
  return StartUpdate(SearchClass, GetObjectKey());
}

// ---- Controls' own handlers

void TfrmSearch::edtMaxRowsKeyPress(QChar& key) {
  if (key != QChar(8) && !key.isDigit()) key = QChar();
}

void TfrmSearch::btnEditCategClick() {
  const int key = FCurrentSearch;
  if (NoCurrentObject() || !ApplyDefaultCategory(this, lbxCategories, SearchClass, key)) return;
  TQvafrmCategories dialog(this);
  QStringList result;
  if (dialog.EditCategories(treetool::ItemsOf(lbxCategories), result, SearchClass, key) != mrOk) return;
  if (!FEditMode) LockRequested();
  if (BeginUpdates(SearchClass, key) != 1) return;
  lbxCategories->Clear();
  for (const QString& c : result) lbxCategories->Add(c);
  FPendingTag = fkCategories;
  if (DataChangeControl(lbxCategories))
    FPendingTag = 0;
  else
    ShowValidationError();
}

void TfrmSearch::zmbResultFactButtonClick() {
  if (toolhost::ToolAccessRight(FactToolClass) != 2) {
    qvMessageDlg(MsgNoFactToolRight, mtError, {mbOK}, nullptr, true, {ParamProductName},
                 {QStringLiteral("CX Fact Tool")});
    return;
  }
  const int index = zmbResultFact->ItemIndex();
  if (index <= 0) {
    qvMessageDlg(MsgNothingSelected, mtError, {mbOK}, nullptr, true, {ParamObjectKind}, {QStringLiteral("fact")});
    return;
  }
  auto* host = ToolHost();
  if (!host || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int selected = index > 1 ? SelectedKey(zmbResultFact->Combo()) : 0;
  const int chosen = host->CreateConfigToolExt2(FactToolClass, selected,
                                                dm->GetObjRefKey(SearchClass, FCurrentSearch, fkSearchClass), {});
  if (chosen <= 0 || !StartUpdate(SearchClass, FCurrentSearch) || !SetObjectText(fkResultFact, {}, chosen)) {
    ShowValidationError();
    return;
  }
  QString name;
  dm->GetObjStrVal(FactClass, chosen, FactNameFact, name);
  const QScopedValueRollback displaying(FDisplaying, true);
  zmbResultFact->Items().AddObject(name, chosen);
  zmbResultFact->SetItemIndex(zmbResultFact->Items().Count() - 1);
}

void TfrmSearch::pgcDetailChange() {
  TTabSheet* active = pgcDetail->ActivePage();
  FVisualEditor->ResizeScrollBox();
  if (active == tsClauses) FVisualEditor->ShowRowsWhole();
  pgcDetail->HelpContext = active == tabSQLPage     ? 10080
                           : active == tsClauses    ? 10081
                           : active == pgeSortOrder ? 10093
                                                    : 10079;
}

void TfrmSearch::ShowDiagnostics(bool show) {
  for (QWidget* w : {static_cast<QWidget*>(chkObjLocked), static_cast<QWidget*>(chkObjModified),
                     static_cast<QWidget*>(chkUseAlphaSort), static_cast<QWidget*>(edtEffectDateSrc),
                     static_cast<QWidget*>(edtAbsoluteDate)})
    w->setVisible(show);
}

bool TfrmSearch::eventFilter(QObject* watched, QEvent* event) {
  // Ctrl+Alt+click on the page arms the diagnostics; a double-click then shows or hides them.
  if (watched == DetailPanel || watched == scbDetailView->viewport()) {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
      FDiagnosticClick = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    } else if (event->type() == QEvent::MouseButtonDblClick && FDiagnosticClick) {
      FShowDiagnostics = !FShowDiagnostics;
      ShowDiagnostics(FShowDiagnostics);
    }
  }
  return TfrmMaint::eventFilter(watched, event);
}

void TfrmSearch::contextMenuEvent(QContextMenuEvent* event) {
  // "New" adds a sort row while the menu opens over the "Sort Order" page.
  FSortPageContext = pgcDetail->ActivePage() == pgeSortOrder &&
                     pgeSortOrder->rect().contains(pgeSortOrder->mapFromGlobal(event->globalPos()));
  TfrmMaint::contextMenuEvent(event);
}

// ---- Registration

void RegisterSearchTool() {
  RegisterToolWindow(SearchClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmSearch>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)}, tabClass);
  });
}
