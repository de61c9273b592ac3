#include "src/tools/fact/FactDef.h"

#include <algorithm>

#include <QGridLayout>
#include <QFormLayout>
#include <QShortcut>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/DetailGrid.h"
#include "src/toolkit/DetailMouseFilter.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/fact/FactDialogs.h"

RTL_CLASS_IMPL(TfrmFactDef, TfrmMaint)

using namespace factkeys;

QSet<int>& AttributeTypeChosen() {
  static QSet<int> chosen;
  return chosen;
}

void RegisterFactTool() {
  RegisterToolWindow(FactClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmFactDef>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)}, tabClass);
  });
}

// ---- Creation

TfrmFactDef::TfrmFactDef(QObject* owner, int initialClassKey) : TfrmMaint(owner) {
  // What comes before the base window's set-up: the security groups, the caller's class.
  GetDataMan()->LoadClass(SecurityGroupClass);
  FRestrictedReference = false;
  FInitialClassKey = initialClassKey;
  setObjectName(QStringLiteral("frmFactDef"));
  SetCaption(QStringLiteral("Fact Tool"));
  BuildControls();
  BuildSearchPage();
  WireControls();
  FormCreate();
  FLastObjectTypeClass = 0;
}

TfrmFactDef::~TfrmFactDef() {
  // The controls go after this part of the window: what they signal on the way must not reach it.
  FDisplaying = true;
  for (QWidget* w : findChildren<QWidget*>()) w->blockSignals(true);
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    tree->OnChange = nullptr;
    tree->OnChanging = nullptr;
    tree->OnExpanding = nullptr;
    tree->OnEditing = nullptr;
    tree->OnEdited = nullptr;
  }
  trvFilterResult->OnChange = nullptr;
  trvFilterResult->OnChanging = nullptr;
}

void TfrmFactDef::BuildControls() {
  // The caption rows at the left, the boxes of check boxes and choices in a
  // column beside them (the whole page shows on a screen of 800 lines), the
  // diagnostic view below both.
  auto* fields = Named(new QWidget(DetailPanel), "pnlFactFields");
  auto* column = Named(new QWidget(DetailPanel), "pnlFactBoxes");
  TDetailGrid detail(fields);
  FGrid = detail.Layout();
  FGrid->setContentsMargins(0, 0, 0, 0);
  auto label = [&](const char* name, const QString& caption) {
    auto* l = Named(new TLabel(DetailPanel), name);
    l->SetCaption(caption);
    return l;
  };
  auto edit = [&](const char* name) { return Named(new TQvEdit(DetailPanel), name); };
  auto combo = [&](const char* name) {
    auto* c = Named(new TQvComboBox(DetailPanel), name);
    c->SetStyle(csDropDownList);
    return c;
  };
  auto radio = [&](QWidget* parent, const char* name, const QString& caption) {
    auto* r = Named(new TRadioButton(parent), name);
    r->SetCaption(caption);
    return r;
  };
  auto button = [&](const char* name, const QString& caption) {
    auto* b = Named(new TButton(DetailPanel), name);
    b->SetCaption(caption);
    return b;
  };

  edtFactName = edit("edtFactName");
  edtDisplayName = edit("edtDisplayName");
  detail.Put(label("lblFactName", QStringLiteral("Name")), edtFactName,
             label("lblDisplayName", QStringLiteral("Display Name")), edtDisplayName);
  edtFactDesc = edit("edtFactDesc");
  detail.Put(label("lblFactDesc", QStringLiteral("Description")), edtFactDesc);
  cmbFactDeriv = combo("cmbFactDeriv");
  Label15 = label("Label15", QStringLiteral("Length"));
  edtFactLength = edit("edtFactLength");
  detail.Put(label("lblDeriv", QStringLiteral("Derivation")), cmbFactDeriv, Label15, edtFactLength);
  Label10 = label("Label10", QStringLiteral("Reference Class"));
  cmbFactRefClass = combo("cmbFactRefClass");
  chkCreateRefSubsetFact = detail.Check(DetailPanel, "chkCreateRefSubsetFact",
                                        QStringLiteral("Create Ref Subset Fact"));
  detail.Put(Label10, cmbFactRefClass, nullptr, chkCreateRefSubsetFact);
  Label12 = label("Label12", QStringLiteral("Reference Fact"));
  cmbFactLocal = combo("cmbFactLocal");
  Label13 = label("Label13", QStringLiteral("Lookup Foreign Fact"));
  cmbFactForeign = combo("cmbFactForeign");
  lblParentFact = label("lblParentFact", QStringLiteral("Parent Fact"));
  cmbAssocXRefFact = combo("cmbAssocXRefFact");
  // The parent fact pair shares its row with the foreign fact pair; they show in turn.
  FGrid->addWidget(lblParentFact, detail.Row(), 2);
  FGrid->addWidget(cmbAssocXRefFact, detail.Row(), 3);
  detail.Put(Label12, cmbFactLocal, Label13, cmbFactForeign);
  cmbFactObjType = combo("cmbFactObjType");
  cmbSecurityGroup = combo("cmbSecurityGroup");
  detail.Put(label("lblObjType", QStringLiteral("Object Type")), cmbFactObjType,
             label("lblSecurityGroup", QStringLiteral("Security Group")), cmbSecurityGroup);
  lblAttributeType = label("lblAttributeType", QStringLiteral("Encryption/Masking Attribute Type"));
  cmbAttributeType = combo("cmbAttributeType");
  FAttributeTypeRow = detail.Row();
  // The long caption takes the first two columns, so it widens none of the others.
  detail.PutHalves(lblAttributeType, cmbAttributeType);
  lblDerivExpr = label("lblDerivExpr", QStringLiteral("Derivation Expression"));
  memFactCalc = Named(new TQvMemo(DetailPanel), "memFactCalc");
  memFactCalc->setFixedHeight(48);
  btnFactCalc = button("btnFactCalc", QStringLiteral("..."));
  detail.Put(lblDerivExpr, detail.Pair(memFactCalc, btnFactCalc));
  Label11 = label("Label11", QStringLiteral("Table Column"));
  edtFactRemTblCol = edit("edtFactRemTblCol");
  btnFactRemTblCol = button("btnFactRemTblCol", QStringLiteral("..."));
  detail.Put(Label11, detail.Pair(edtFactRemTblCol, btnFactRemTblCol));
  cmbFactExtAcc = combo("cmbFactExtAcc");
  cmbFactExtUpd = combo("cmbFactExtUpd");
  detail.Put(label("lblExtAcc", QStringLiteral("External Access")), cmbFactExtAcc,
             label("lblExtUpd", QStringLiteral("External Update")), cmbFactExtUpd);
  cmbFactEvalTim = combo("cmbFactEvalTim");
  edtFactExpDur = edit("edtFactExpDur");
  detail.Put(label("lblEvalTim", QStringLiteral("Evaluation Timing")), cmbFactEvalTim,
             label("lblExpDur", QStringLiteral("Expiry Duration")), edtFactExpDur);
  edtFactDispForm = edit("edtFactDispForm");
  edtEditMask = edit("edtEditMask");
  btnEditMaskTest = button("btnEditMaskTest", QStringLiteral("&Test"));
  // As wide as its caption: the mask beside it needs the room more.
  btnEditMaskTest->setFixedWidth(btnEditMaskTest->fontMetrics().horizontalAdvance(QStringLiteral("Test")) + 24);
  detail.Put(label("lblDispForm", QStringLiteral("Display Format")), edtFactDispForm,
             label("lblEditMask", QStringLiteral("Edit Mask")), detail.Pair(edtEditMask, btnEditMaskTest));
  cmbFactIcon = combo("cmbFactIcon");
  edtCeiling = edit("edtCeiling");
  detail.Put(label("lblIcon", QStringLiteral("Icon")), cmbFactIcon, label("lblCeiling", QStringLiteral("Ceiling")),
             edtCeiling);

  auto* columnBox = new QVBoxLayout(column);
  columnBox->setContentsMargins(0, 0, 0, 0);
  auto boxed = [&](const char* name, const QString& caption, int across, std::initializer_list<QWidget*> items) {
    auto* g = Named(new TGroupBox(column), name);
    g->SetCaption(caption);
    auto* grid = new QGridLayout(g);
    grid->setVerticalSpacing(2);
    int i = 0;
    for (QWidget* w : items) {
      grid->addWidget(w, i / across, i % across);
      ++i;
    }
    columnBox->addWidget(g);
    return g;
  };
  rdbFactInitOpt = radio(column, "rdbFactInitOpt", QStringLiteral("Optional"));
  rdbFactInitNotA = radio(column, "rdbFactInitNotA", QStringLiteral("Not Allowed"));
  rdbFactInitMand = radio(column, "rdbFactInitMand", QStringLiteral("Mandatory"));
  chkFactInitROnly = detail.Check(column, "chkFactInitROnly", QStringLiteral("Read Only"));
  gbxInitialState = boxed("gbxInitialState", QStringLiteral("Initial State"), 2,
                          {rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand, chkFactInitROnly});

  chkFactAttUniq = detail.Check(column, "chkFactAttUniq", QStringLiteral("Unique"));
  chkFactAttUpper = detail.Check(column, "chkFactAttUpper", QStringLiteral("Upper Case"));
  chkFactAttPassword = detail.Check(column, "chkFactAttPassword", QStringLiteral("Password"));
  chkFactAttForceExpire = detail.Check(column, "chkFactAttForceExpire", QStringLiteral("Force Expire"));
  chkFactAttInclSec = detail.Check(column, "chkFactAttInclSec", QStringLiteral("Include Security"));
  chkFactAttDenormalised = detail.Check(column, "chkFactAttDenormalised", QStringLiteral("Denormalised"));
  gbxAttributes = boxed("gbxAttributes", QStringLiteral("Attributes"), 2,
                        {chkFactAttUniq, chkFactAttUpper, chkFactAttPassword, chkFactAttForceExpire, chkFactAttInclSec,
                         chkFactAttDenormalised});

  chkFactUsaSum = detail.Check(column, "chkFactUsaSum", QStringLiteral("Summary"));
  chkFactUsaDet = detail.Check(column, "chkFactUsaDet", QStringLiteral("Detail"));
  chkFactUsaSch = detail.Check(column, "chkFactUsaSch", QStringLiteral("Searching"));
  chkFactUsaKwd = detail.Check(column, "chkFactUsaKwd", QStringLiteral("Keywording"));
  chkFactUsaSdx = detail.Check(column, "chkFactUsaSdx", QStringLiteral("Soundex"));
  chkFactUsaWildCard = detail.Check(column, "chkFactUsaWildCard", QStringLiteral("WildCard"));
  chkFactUsaCI = detail.Check(column, "chkFactUsaCI", QStringLiteral("Case Insensitive"));
  chkFactUsaDateOnly = detail.Check(column, "chkFactUsaDateOnly", QStringLiteral("Date Only"));
  chkFactUsaStorFrgnKey = detail.Check(column, "chkFactUsaStorFrgnKey", QStringLiteral("Stored Foreign Key"));
  chkFactUsaDefer = detail.Check(column, "chkFactUsaDefer", QStringLiteral("Deferred"));
  chkFactUsaFrgnKey = detail.Check(column, "chkFactUsaFrgnKey", QStringLiteral("Fact is Remote Primary Key"));
  gbxUsage = boxed("gbxUsage", QStringLiteral("Fact Usage"), 2,
                   {chkFactUsaSum, chkFactUsaDet, chkFactUsaSch, chkFactUsaKwd, chkFactUsaSdx, chkFactUsaWildCard,
                    chkFactUsaCI, chkFactUsaDateOnly, chkFactUsaStorFrgnKey, chkFactUsaDefer, chkFactUsaFrgnKey});

  gbxFilterSearch = Named(new TGroupBox(column), "gbxFilterSearch");
  gbxFilterSearch->SetCaption(QStringLiteral("Filter Search"));
  auto* filter = new QGridLayout(gbxFilterSearch);
  filter->setVerticalSpacing(2);
  auto* filterRadios = new QWidget(gbxFilterSearch);
  auto* filterBox = new QHBoxLayout(filterRadios);
  filterBox->setContentsMargins(0, 0, 0, 0);
  rdbFilterNone = radio(filterRadios, "rdbFilterNone", QStringLiteral("None"));
  rdbFilterSearch = radio(filterRadios, "rdbFilterSearch", QStringLiteral("Search"));
  rdbFilterExpr = radio(filterRadios, "rdbFilterExpr", QStringLiteral("Expression"));
  for (QWidget* w : std::initializer_list<QWidget*>{rdbFilterNone, rdbFilterSearch, rdbFilterExpr}) filterBox->addWidget(w);
  zbtFactSearch = Named(new tZoomButton(gbxFilterSearch), "zbtFactSearch");
  memFilterExpr = Named(new TQvMemo(gbxFilterSearch), "memFilterExpr");
  memFilterExpr->setFixedHeight(40);
  btnFilterExpr = Named(new TButton(gbxFilterSearch), "btnFilterExpr");
  btnFilterExpr->SetCaption(QStringLiteral("..."));
  auto* sortPanel = Named(new TPanel(gbxFilterSearch), "pnlSortType");
  auto* sortBox = new QHBoxLayout(sortPanel);
  sortBox->setContentsMargins(0, 0, 0, 0);
  lblSortType = Named(new TLabel(sortPanel), "lblSortType");
  lblSortType->SetCaption(QStringLiteral("Sort Type:"));
  rbSortAlpha = radio(sortPanel, "rbSortAlpha", QStringLiteral("Alphabetical"));
  rbSortExpr = radio(sortPanel, "rbSortExpr", QStringLiteral("Expression"));
  for (QWidget* w : std::initializer_list<QWidget*>{lblSortType, rbSortAlpha, rbSortExpr}) sortBox->addWidget(w);
  filter->addWidget(filterRadios, 0, 0, 1, 2);
  filter->addWidget(zbtFactSearch, 1, 0, 1, 2);
  filter->addWidget(memFilterExpr, 2, 0);
  filter->addWidget(btnFilterExpr, 2, 1);
  filter->addWidget(sortPanel, 3, 0, 1, 2);
  columnBox->addWidget(gbxFilterSearch);
  columnBox->addStretch(1);

  auto* checks = new QWidget(DetailPanel);
  auto* checkBox = new QHBoxLayout(checks);
  checkBox->setContentsMargins(0, 0, 0, 0);
  chkUseStorage = detail.Check(checks, "chkUseStorage", QStringLiteral("Create Storage"));
  chkFactUseStruct = detail.Check(checks, "chkFactUseStruct", QStringLiteral("Use in the Structure"));
  chkZIncludeConfig = detail.Check(checks, "chkZIncludeConfig", QStringLiteral("Inc Config Class"));
  chkValidateData = detail.Check(checks, "chkValidateData", QStringLiteral("Validate Data"));
  for (QWidget* w : std::initializer_list<QWidget*>{chkUseStorage, chkFactUseStruct, chkZIncludeConfig, chkValidateData})
    checkBox->addWidget(w);
  detail.PutWide(checks);

  lbxCategories = Named(new TQvListBox(DetailPanel), "lbxCategories");
  lbxCategories->setFixedHeight(48);
  btnEditCateg = button("btnEditCateg", QStringLiteral("Edit categories"));
  detail.Put(label("lblCategories", QStringLiteral("Categories")), detail.Pair(lbxCategories, btnEditCateg));
  lblLstMod = label("lblLstMod", QStringLiteral("Last Modified"));
  edtFactLstMod = edit("edtFactLstMod");
  edtLastModUser = edit("edtLastModUser");
  detail.Put(lblLstMod, edtFactLstMod, label("lblLastModUser", QStringLiteral("Modified By")), edtLastModUser);
  edtobjkey = edit("edtobjkey");
  edtVersion = edit("edtVersion");
  detail.Put(label("lblObjKey", QStringLiteral("Key")), edtobjkey, label("lblVersion", QStringLiteral("Version")),
             edtVersion);
  for (TQvEdit* e : {edtFactLstMod, edtLastModUser, edtobjkey, edtVersion}) e->SetReadOnly(true);

  // The diagnostic view's controls.
  pnlDiagnostic = Named(new QWidget(DetailPanel), "pnlDiagnostic");
  auto* diag = new QGridLayout(pnlDiagnostic);
  diag->setContentsMargins(0, 0, 0, 0);
  gbxObjectClass = Named(new TGroupBox(pnlDiagnostic), "gbxObjectClass");
  gbxObjectClass->SetCaption(QStringLiteral("Object Class"));
  auto* objClass = new QVBoxLayout(gbxObjectClass);
  edtFactClass = Named(new TQvEdit(gbxObjectClass), "edtFactClass");
  edtFactClass->SetReadOnly(true);
  objClass->addWidget(edtFactClass);
  chkObjClassStatic = detail.Check(gbxObjectClass, "chkObjClassStatic", QStringLiteral("Static"));
  chkObjClassAdminStatic = detail.Check(gbxObjectClass, "chkObjClassAdminStatic", QStringLiteral("Admin Static"));
  chkObjClassShared = detail.Check(gbxObjectClass, "chkObjClassShared", QStringLiteral("Shared"));
  chkObjClassCached = detail.Check(gbxObjectClass, "chkObjClassCached", QStringLiteral("Cached"));
  chkObjClassExternal = detail.Check(gbxObjectClass, "chkObjClassExternal", QStringLiteral("External"));
  for (QWidget* w : std::initializer_list<QWidget*>{chkObjClassStatic, chkObjClassAdminStatic, chkObjClassShared,
                                                    chkObjClassCached, chkObjClassExternal})
    objClass->addWidget(w);
  gbxFactState = Named(new TGroupBox(pnlDiagnostic), "gbxFactState");
  gbxFactState->SetCaption(QStringLiteral("Fact State"));
  auto* state = new QVBoxLayout(gbxFactState);
  chkZFactCreated = detail.Check(gbxFactState, "chkZFactCreated", QStringLiteral("Crted"));
  chkZFactModified = detail.Check(gbxFactState, "chkZFactModified", QStringLiteral("Moded"));
  chkZFactLocked = detail.Check(gbxFactState, "chkZFactLocked", QStringLiteral("Locked"));
  chkZFactObsolete = detail.Check(gbxFactState, "chkZFactObsolete", QStringLiteral("Obsed"));
  chkZClassObjObs = detail.Check(gbxFactState, "chkZClassObjObs", QStringLiteral("CLObs"));
  for (QWidget* w : std::initializer_list<QWidget*>{chkZFactCreated, chkZFactModified, chkZFactLocked, chkZFactObsolete,
                                                    chkZClassObjObs})
    state->addWidget(w);
  gbxStorage = Named(new TGroupBox(pnlDiagnostic), "gbxStorage");
  gbxStorage->SetCaption(QStringLiteral("Fact Storage"));
  auto* storage = new QFormLayout(gbxStorage);
  auto diagEdit = [&](QWidget* parent, const char* name) {
    auto* e = Named(new TQvEdit(parent), name);
    e->SetReadOnly(true);
    return e;
  };
  edtZFactStruct = diagEdit(gbxStorage, "edtZFactStruct");
  edtZFactTable = diagEdit(gbxStorage, "edtZFactTable");
  edtZFactRow = diagEdit(gbxStorage, "edtZFactRow");
  edtZFactCol = diagEdit(gbxStorage, "edtZFactCol");
  edtZFactRowKey = diagEdit(gbxStorage, "edtZFactRowKey");
  edtFactDataType = diagEdit(gbxStorage, "edtFactDataType");
  storage->addRow(QStringLiteral("Struct"), edtZFactStruct);
  storage->addRow(QStringLiteral("Table"), edtZFactTable);
  storage->addRow(QStringLiteral("Column"), edtZFactCol);
  storage->addRow(QStringLiteral("Row"), edtZFactRow);
  storage->addRow(QStringLiteral("RowKeyCol"), edtZFactRowKey);
  storage->addRow(QStringLiteral("Data Type"), edtFactDataType);
  auto* refClass = new QWidget(pnlDiagnostic);
  auto* refBox = new QVBoxLayout(refClass);
  edtZFactType = diagEdit(refClass, "edtZFactType");
  lblForeignFact = Named(new TLabel(refClass), "lblForeignFact");
  lblForeignFact->SetCaption(QStringLiteral("Foreign Fact"));
  edtZFactForeignKey = diagEdit(refClass, "edtZFactForeignKey");
  lblAssocXRef = Named(new TLabel(refClass), "lblAssocXRef");
  lblAssocXRef->SetCaption(QStringLiteral("Parent Fact"));
  edtZAssocXRefKey = diagEdit(refClass, "edtZAssocXRefKey");
  chkZFactRefCCached = detail.Check(refClass, "chkZFactRefCCached", QStringLiteral("Cached"));
  chkZFactRefCDynamic = detail.Check(refClass, "chkZFactRefCDynamic", QStringLiteral("Dynamic"));
  chkZFactRefCRefable = detail.Check(refClass, "chkZFactRefCRefable", QStringLiteral("Refable"));
  chkZFactRefCFact = detail.Check(refClass, "chkZFactRefCFact", QStringLiteral("FactBased"));
  for (QWidget* w : std::initializer_list<QWidget*>{edtZFactType, lblForeignFact, edtZFactForeignKey, lblAssocXRef,
                                                    edtZAssocXRefKey, chkZFactRefCCached, chkZFactRefCDynamic,
                                                    chkZFactRefCRefable, chkZFactRefCFact})
    refBox->addWidget(w);
  diag->addWidget(gbxObjectClass, 0, 0);
  diag->addWidget(gbxFactState, 0, 1);
  diag->addWidget(gbxStorage, 0, 2);
  diag->addWidget(refClass, 0, 3);
  // The diagnostic boxes show states; nobody edits them.
  for (TQvCheckBox* c : pnlDiagnostic->findChildren<TQvCheckBox*>()) c->SetReadOnly(true);
  detail.Finish();
  auto* page = new QGridLayout(DetailPanel);
  page->addWidget(fields, 0, 0);
  page->addWidget(column, 0, 1);
  page->addWidget(pnlDiagnostic, 1, 0, 1, 2);
  page->setColumnStretch(0, 1);
  page->setRowStretch(2, 1);
  // The details need the room more than the trees.
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 3);
  }
}

void TfrmFactDef::WireControls() {
  for (TTreeViewDrag* tree : {tvCurrent, tvObsolete}) {
    tree->OnChange = [this, tree](QObject*, TTreeNode* node) { tvCurrentChange(tree, node); };
    tree->OnChanging = [this, tree](QObject*, TTreeNode* node, bool& allow) {
      FLabelEditing = false;
      tvCurrentChanging(tree, node, allow);
    };
    tree->OnExpanding = [this, tree](QObject*, TTreeNode* node, bool& allow) { tvCurrentExpanding(tree, node, allow); };
    tree->OnExit = [this](QObject*) {
      FLabelEditing = false;
      UpdateOpButtons();
    };
  }
  tvCurrent->OnEditing = [this](QObject*, TTreeNode* node, bool& allow) {
    FLabelEditing = true;
    tvCurrentEditing(node, allow);
    FLabelEditing = allow;
  };
  tvCurrent->OnEdited = [this](QObject*, TTreeNode* node, QString& text) {
    FLabelEditing = false;
    tvCurrentEdited(node, text);
  };
  tvObsolete->OnEditing = [](QObject*, TTreeNode*, bool& allow) { allow = false; };
  pgcListView->OnChange = [this](QObject*) { pgcListViewChange(); };
  pgcListView->OnChanging = [this](QObject*, bool& allow) { pgcListViewChanging(allow); };

  // Detail controls: a change starts the update and is written on leaving; boxes write at once.
  auto onChange = [this](QObject* s) { edtFactNameChange(s); };
  auto onExit = [this](QObject* s) { edtFactNameExit(s); };
  for (TQvEdit* e : {edtFactName, edtDisplayName, edtFactDesc, edtFactLength, edtFactExpDur, edtFactDispForm,
                     edtCeiling, edtEditMask, edtFactRemTblCol}) {
    e->OnChange = onChange;
    e->OnExit = onExit;
  }
  for (TQvMemo* m : {memFactCalc, memFilterExpr}) {
    m->OnChange = onChange;
    m->OnExit = onExit;
  }
  for (TQvComboBox* c : {cmbFactDeriv, cmbSecurityGroup, cmbFactIcon, cmbFactLocal, cmbFactForeign, cmbFactExtAcc,
                         cmbFactExtUpd, cmbFactEvalTim, cmbAssocXRefFact, cmbFactObjType, cmbAttributeType}) {
    c->OnChange = onChange;
    c->OnExit = onExit;
  }
  edtFactName->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  edtFactExpDur->OnExit = [this](QObject*) { edtFactExpDurExit(); };
  edtFactExpDur->OnKeyPress = [](QObject*, QChar& key) { FilterPeriodKey(key); };
  cmbFactRefClass->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  cmbFactRefClass->OnExit = onExit;
  zbtFactSearch->OnChange = [this](QObject*) { AllControlModifyOnChange(zbtFactSearch); };
  zbtFactSearch->OnExit = [this](QObject*) { edtFactNameExit(zbtFactSearch); };
  for (TRadioButton* r : {rbSortAlpha, rbSortExpr})
    r->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  for (TRadioButton* r : {rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand})
    r->OnClick = [this](QObject* s) { chkFactUsaSumClick(s); };
  for (TQvCheckBox* c : {chkFactInitROnly, chkFactAttUniq, chkFactAttUpper, chkFactAttPassword, chkFactAttForceExpire,
                         chkFactAttInclSec, chkFactAttDenormalised, chkFactUsaSum, chkFactUsaDet, chkFactUsaSch,
                         chkFactUsaKwd, chkFactUsaSdx, chkFactUsaWildCard, chkFactUsaCI, chkFactUsaDateOnly,
                         chkFactUsaStorFrgnKey, chkFactUsaDefer})
    c->OnClick = [this](QObject* s) { chkFactUsaSumClick(s); };
  chkZIncludeConfig->OnClick = [this](QObject*) { chkZIncludeConfigClick(); };
  chkValidateData->OnClick = [this](QObject*) { chkValidateDataClick(); };
  chkFactUseStruct->OnClick = [this](QObject*) { chkFactUseStructClick(); };
  btnEditMaskTest->OnClick = [this](QObject*) { btnEditMaskTestClick(); };
  WireEditing();
  WireSearchPage();

  // The diagnostic view: Ctrl and Alt held on the detail area, then a double click; or the shortcut.
  WatchDetailMouse(this, DetailPanel);
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), this);
  shortcut->setObjectName(QStringLiteral("scDiagnosticView"));
  QObject::connect(shortcut, &QShortcut::activated, this, [this] {
    SetDiagnosticView(!FDiagnostic);
    RefreshListView();
  });
  OnActivate = [this](QObject*) {
    TfrmMaint::FormActivate();
    FactFormActivate();
  };
}

void TfrmFactDef::FormCreate() {
  FFirstActivationDone = false;
  FIncludeConfigClicking = false;
  FIncludeConfigRefused = false;
  AssignControlTags();
  resize(920, 560);
  FValidateData = true;
  ShowDiagnosticControls();
  TRDataMan* dm = GetDataMan();
  dm->GetNames(FactClass);
  dm->GetNames(SecurityGroupClass);
  FillSecurityGroups();
  dm->GetNames(IconClass);
  FillIcons();
  FillExternalServices();
  FillEvalTimings();
  dm->GetNames(SearchClass);
}

void TfrmFactDef::AssignControlTags() {
  const std::pair<TControl*, int> tags[] = {
      {edtFactName, fkName}, {tvCurrent, fkName}, {tvObsolete, fkName}, {edtDisplayName, fkDisplayName},
      {rdbFactInitOpt, fkInitialState}, {rdbFactInitNotA, fkInitialState}, {rdbFactInitMand, fkInitialState},
      {chkFactInitROnly, fkInitialState}, {cmbFactDeriv, fkDerivation}, {memFactCalc, fkExpression},
      {edtFactLength, fkLength}, {cmbSecurityGroup, fkSecurityGroup}, {cmbFactIcon, fkIcon}, {cmbFactRefClass, fkRefClass},
      {cmbFactLocal, fkLocalFact}, {cmbFactForeign, fkForeignFact}, {edtFactDesc, fkDescription},
      {edtFactRemTblCol, fkColumn}, {btnFactRemTblCol, fkColumn}, {cmbFactExtAcc, fkExternalAccess},
      {cmbFactExtUpd, fkExternalUpdate}, {edtFactExpDur, fkExpiryDuration}, {cmbFactEvalTim, fkEvalTiming},
      {chkFactAttUniq, fkAttributes}, {chkFactAttUpper, fkAttributes}, {chkFactAttPassword, fkAttributes},
      {chkFactAttForceExpire, fkAttributes}, {chkFactAttInclSec, fkAttributes}, {chkFactAttDenormalised, fkAttributes},
      {rbSortAlpha, fkAttributes}, {rbSortExpr, fkAttributes}, {edtFactDispForm, fkDisplayFormat},
      {chkFactUseStruct, fkUseInStructure}, {memFilterExpr, fkFilterExpr}, {edtCeiling, fkCeiling},
      {edtEditMask, fkEditMask}, {cmbAssocXRefFact, fkParentFact}, {lbxCategories, fkCategories},
      {cmbFactObjType, fkObjectType}, {cmbAttributeType, fkAttributeType}, {edtFactLstMod, fkLastModified},
      {edtLastModUser, fkLastModUser}, {edtVersion, fkVersion}, {edtFactDataType, fkDataType},
  };
  for (const auto& [control, tag] : tags) control->SetTag(tag);
  for (TQvCheckBox* c : {chkFactUsaSum, chkFactUsaDet, chkFactUsaSch, chkFactUsaKwd, chkFactUsaSdx, chkFactUsaWildCard,
                         chkFactUsaCI, chkFactUsaDateOnly, chkFactUsaStorFrgnKey, chkFactUsaDefer, chkFactUsaFrgnKey})
    c->SetTag(fkUsage);
  zbtFactSearch->SetTag(fkFilterSearch);
  if (!ServerVersionAtLeast(QStringLiteral("7.00.05.00"))) {
    // No attribute-type row: the rows below it move up into its place.
    for (QWidget* w : std::initializer_list<QWidget*>{lblAttributeType, cmbAttributeType}) {
      FGrid->removeWidget(w);
      w->hide();
    }
  }
}

// ---- Framework operations

void TfrmFactDef::SetDisplay(int classKey, int objKey) {
  TfrmMaint::SetDisplay(classKey, objKey);
  GetDataMan()->GetNames(ClassClass);
  FillListView();
  FFactClassLocked = GetDataMan()->IsClassLocked(FactClass);
  ShowDetails();
}

int TfrmFactDef::GetObjectKey() {
  if (!FToolMode) return FModalObj;
  if (pgcListView->ActivePage() == tabFilter) {
    TTreeNode* result = SelectedResultNode();
    return result ? static_cast<int>(result->Data()) : 0;
  }
  TTreeNode* node = ActiveListTree()->Selected();
  return node && node->Level() == 1 ? static_cast<int>(node->Data()) : 0;
}

int TfrmFactDef::CurrentClassKey() {
  if (!FToolMode) return FInitialClassKey;
  if (pgcListView->ActivePage() == tabFilter) return SelectedResultNode() ? FResultClass : 0;
  TTreeNode* node = ActiveListTree()->Selected();
  if (!node) return 0;
  if (node->Level() == 1) node = node->Parent();
  return static_cast<int>(node->Data());
}

void TfrmFactDef::LockRequested() {
  TfrmMaint::LockRequested();
  FFactClassLocked = GetDataMan()->IsClassLocked(FactClass);
  LoadCurrentObject();
  ShowDetails();
  UpdateOpButtons();
}

bool TfrmFactDef::StartEdit() {
  LockRequested();
  return StartUpdate(FactClass, GetObjectKey());
}

bool TfrmFactDef::RequestEdit() { return !EditMode() && StartEdit(); }

void TfrmFactDef::ReloadCurrentClass() {
  TRDataMan* dm = GetDataMan();
  FFactClassLocked = dm->IsClassLocked(FactClass);
  dm->ClearClassFactsLoaded();
  const int classKey = CurrentClassKey();
  if (!dm->ObjNotFound(ClassClass, classKey)) {
    dm->GetFullObject(ClassClass, classKey, true, false);
    dm->LoadClassFacts(classKey, true);
    dm->AssignSystemFacts(classKey);
  }
}

void TfrmFactDef::CancelComplete() {
  TfrmMaint::CancelComplete();
  ReloadCurrentClass();
  GetDataMan()->SetStorageGridFlag(1);
  RefreshListView();
  ShowDetails();
  ShowClassLockState();
}

void TfrmFactDef::RefreshDisplay() {
  activateWindow();
  TRDataMan* dm = GetDataMan();
  dm->GetNames(ClassClass);
  dm->ClearClassFactsLoaded();
  if (const int classKey = CurrentClassKey(); classKey > 0) dm->LoadClassFacts(classKey, true);
  LoadCurrentObject();
  RefreshListView();
  ShowDetails();
}

void TfrmFactDef::ShowObjectPage(int classKey, int objKey) {
  const bool obsolete = IsObsolete(classKey, objKey);
  if (pgcListView->ActivePage() == tsCurrent && obsolete) pgcListView->SetActivePage(tsObsolete);
  else if (pgcListView->ActivePage() == tsObsolete && !obsolete) pgcListView->SetActivePage(tsCurrent);
}

// ---- Operation buttons

void TfrmFactDef::UpdateOpButtons() {
  TRDataMan* dm = GetDataMan();
  quint16 mask = obCopy | obExit | obRefresh;
  if (dm->IsClassLocked(FactClass)) {
    const int classKey = CurrentClassKey();
    const bool extensible = !dm->ObjNotFound(ClassClass, classKey) && dm->IsClassExtensible(classKey);
    if (extensible) mask |= obNew;
    const int fact = GetObjectKey();
    if (!dm->ObjNotFound(FactClass, fact)) {
      const bool created = dm->IsCreated(FactClass, fact), obsolete = dm->IsObsolete(FactClass, fact);
      if (created || dm->IsModified(FactClass, fact)) mask |= obUndo;
      if (!created) mask |= obRecycle;
      if (!obsolete && extensible) mask |= obCopy | obRename;
      if (!dynamic_cast<TTreeView*>(ActiveControl())) mask |= obsolete ? obCut : obCut | obPaste;
      if (dm->IsSystemObject(FactClass, fact, true)) mask &= ~(obRecycle | obRename);
      const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
      if ((code >= 243 && code <= 247) || (code >= 249 && code <= 251) || (code >= 256 && code <= 259))
        mask &= ~obRecycle;
    }
  }
  FOpButtons = mask;
  toolhost::EnableOpButtons(mask);
  EnablePopup(mask);
}

// ---- Trees

bool TfrmFactDef::IsClassListed(int classKey) {
  TRDataMan* dm = GetDataMan();
  const bool config = dm->IsClassConfig(classKey);
  if (FIncludeConfig && config) return true;
  return dm->IsClassFactBased(classKey) && (dm->IsClassExtensible(classKey) || !config);
}

bool TfrmFactDef::IsFactListed(int factKey) {
  if (FDiagnostic) return true;
  TRDataMan* dm = GetDataMan();
  const int type = dm->GetObjIntVal(FactClass, factKey, fkFactType);
  return type != ftKeyword && type != ftExpression && dm->GetObjIntVal(FactClass, factKey, fkDerivation) != derivSoundex &&
         dm->GetObjIntVal(FactClass, factKey, fkUsage) != LinkFactUsage;
}

void TfrmFactDef::ForgetFactNodes() {
  TRDataMan* dm = GetDataMan();
  int fact = 0;
  dm->ObjIterInit(FactClass, fact);
  while (dm->ObjIterNext(FactClass, fact)) dm->SetObjectNode(FactClass, fact, 0, 0);
}

void TfrmFactDef::FillListView() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  {
    const QSignalBlocker quietCurrent(tvCurrent), quietObsolete(tvObsolete);
    for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
      for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) NodeRegistry().ForgetNode(this, n);
      tree->Items().Clear();
    }
  }
  FCurrentClassNode = nullptr;
  ForgetFactNodes();
  int classKey = 0;
  dm->ObjIterInit(ClassClass, classKey);
  while (dm->ObjIterNext(ClassClass, classKey)) {
    dm->SetObjectNode(ClassClass, classKey, CurrentNodeId, 0);
    dm->SetObjectNode(ClassClass, classKey, ObsoleteNodeId, 0);
    if (!IsClassListed(classKey)) continue;
    QString name;
    dm->GetObjectName(ClassClass, classKey, name);
    const bool current = !dm->IsObsolete(ClassClass, classKey) && dm->IsClassFactBased(classKey);
    TTreeView* tree = current ? static_cast<TTreeView*>(tvCurrent) : tvObsolete;
    TTreeNode* node = tree->Items().AddChildObject(nullptr, name, classKey);
    node->SetHasChildren(true);
    dm->SetObjectNode(ClassClass, classKey, current ? CurrentNodeId : ObsoleteNodeId, NodeRegistry().Add(this, node));
  }
  tvCurrent->AlphaSort();
  tvObsolete->AlphaSort();
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

TTreeNode* TfrmFactDef::GetClassNode(TTreeView* tree, int classKey) {
  TRDataMan* dm = GetDataMan();
  const int nodeId = tree == tvCurrent ? CurrentNodeId : ObsoleteNodeId;
  const int id = dm->GetObjectNode(ClassClass, classKey, nodeId);
  if (auto* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(id, this))) return node;
  if (id != 0) dm->SetObjectNode(ClassClass, classKey, nodeId, 0);
  QString name;
  dm->GetObjectName(ClassClass, classKey, name);
  TTreeNode* after = nullptr;
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (QString::localeAwareCompare(n->Text().toLower(), name.toLower()) > 0) {
      after = n;
      break;
    }
  TTreeNode* node = after ? tree->Items().InsertObject(after, name, classKey)
                          : tree->Items().AddChildObject(nullptr, name, classKey);
  node->SetHasChildren(true);
  dm->SetObjectNode(ClassClass, classKey, nodeId, NodeRegistry().Add(this, node));
  return node;
}

TTreeNode* TfrmFactDef::AddFactNode(TTreeView* tree, TTreeNode* classNode, int factKey) {
  TRDataMan* dm = GetDataMan();
  if (!classNode) classNode = GetClassNode(tree, dm->GetObjRefKey(FactClass, factKey, fkOwningClass));
  QString name;
  dm->GetObjectName(FactClass, factKey, name);
  TTreeNode* node = AddNodeSorted(nullptr, classNode, factKey, name);
  dm->SetObjectNode(FactClass, factKey, 0, NodeRegistry().Add(this, node));
  return node;
}

namespace {
// The node of a registry id, when it is this window's and still a node.
TTreeNode* OwnedNode(int id, const void* owner) { return static_cast<TTreeNode*>(NodeRegistry().FindOwned(id, owner)); }
}  // namespace

void TfrmFactDef::DropGoneNodes() {
  TRDataMan* dm = GetDataMan();
  for (TTreeView* tree : {static_cast<TTreeView*>(tvCurrent), static_cast<TTreeView*>(tvObsolete)}) {
    std::vector<TTreeNode*> gone;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
      const int key = static_cast<int>(n->Data());
      if (key == 0) continue;
      const bool isGone = n->Level() == 0 ? dm->ObjNotFound(ClassClass, key)
                                          : dm->ObjNotFound(FactClass, key) ||
                                                OwnedNode(dm->GetObjectNode(FactClass, key, 0), this) != n;
      if (isGone) gone.push_back(n);
    }
    // Children before their parents (the walk met the parents first).
    for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
      TTreeNode* node = *it;
      TTreeNode* parent = node->Parent();
      const bool isClass = node->Level() == 0;
      const int key = static_cast<int>(node->Data());
      if (node->Selected()) {
        TTreeNode* neighbour = GetNeighbourNode(node);
        if (neighbour && neighbour != parent) SelectNode(neighbour, false);
        else tree->SetSelected(nullptr);
      }
      for (TTreeNode* n = node->GetFirstChild(); n; n = n->GetNextSibling()) NodeRegistry().ForgetNode(this, n);
      NodeRegistry().ForgetNode(this, node);
      if (node == FCurrentClassNode) FCurrentClassNode = nullptr;
      node->Delete();
      if (isClass) continue;
      if (!dm->ObjNotFound(FactClass, key) && !OwnedNode(dm->GetObjectNode(FactClass, key, 0), this))
        dm->SetObjectNode(FactClass, key, 0, 0);
      // A class node that lost its last fact goes with it.
      if (parent && parent->Count() == 0 && std::find(gone.begin(), gone.end(), parent) == gone.end()) {
        const int classKey = static_cast<int>(parent->Data());
        dm->SetObjectNode(ClassClass, classKey, tree == tvObsolete ? ObsoleteNodeId : CurrentNodeId, 0);
        NodeRegistry().ForgetNode(this, parent);
        if (parent == FCurrentClassNode) FCurrentClassNode = nullptr;
        if (parent->Selected()) tree->SetSelected(nullptr);
        parent->Delete();
      }
    }
  }
}

void TfrmFactDef::RefreshListView() {
  TRDataMan* dm = GetDataMan();
  tvCurrent->Items().BeginUpdate();
  tvObsolete->Items().BeginUpdate();
  // Nodes whose facts or classes are gone, or whose ids were cleared (as the Class and Data Tool does for the facts
  // it deletes: only this window may delete its nodes), leave the trees first.
  DropGoneNodes();
  int classKey = 0;
  dm->ObjIterInit(ClassClass, classKey);
  while (dm->ObjIterNext(ClassClass, classKey)) {
    if (!IsClassListed(classKey)) continue;
    QString name;
    dm->GetObjectName(ClassClass, classKey, name);
    TTreeNode* currentNode = OwnedNode(dm->GetObjectNode(ClassClass, classKey, CurrentNodeId), this);
    TTreeNode* obsoleteNode = OwnedNode(dm->GetObjectNode(ClassClass, classKey, ObsoleteNodeId), this);
    for (TTreeNode* n : {currentNode, obsoleteNode})
      if (n && n->Text().compare(name, Qt::CaseInsensitive) != 0) n->SetText(name);
    const bool classObsolete = dm->IsObsolete(ClassClass, classKey);
    if (!currentNode && !obsoleteNode) {
      // A class made since the trees were filled.
      dm->AddObjList(classKey, nullptr, false);
      GetClassNode(classObsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent, classKey);
    }
    if (dm->GetFactCount(classKey) <= 0) continue;
    GetClassNode(classObsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent, classKey);
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact)) {
      if (dm->ObjNotFound(FactClass, fact)) continue;
      TTreeNode* node = OwnedNode(dm->GetObjectNode(FactClass, fact, 0), this);
      const bool listed = IsFactListed(fact);
      const bool obsolete = dm->IsObsolete(FactClass, fact);
      if (node && !listed) {
        TTreeNode* parent = node->Parent();
        NodeRegistry().ForgetNode(this, node);
        node->Delete();
        dm->SetObjectNode(FactClass, fact, 0, 0);
        (void)parent;
        continue;
      }
      if (!listed) continue;
      if (node) {
        const bool inObsoleteTree = node->TreeView() == tvObsolete;
        if (obsolete != inObsoleteTree) {
          TTreeNode* parent = node->Parent();
          if (node->Selected()) {
            TTreeNode* neighbour = GetNeighbourNode(node);
            if (neighbour && neighbour != parent) SelectNode(neighbour, false);
            else node->TreeView()->SetSelected(nullptr);
          }
          NodeRegistry().ForgetNode(this, node);
          node->Delete();
          dm->SetObjectNode(FactClass, fact, 0, 0);
          if (parent && parent->Count() == 0) {
            dm->SetObjectNode(ClassClass, classKey, inObsoleteTree ? ObsoleteNodeId : CurrentNodeId, 0);
            NodeRegistry().ForgetNode(this, parent);
            if (parent == FCurrentClassNode) FCurrentClassNode = nullptr;
            parent->Delete();
          }
          TTreeView* target = obsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent;
          AddFactNode(target, GetClassNode(target, classKey), fact);
        } else {
          QString factName;
          dm->GetObjectName(FactClass, fact, factName);
          if (node->Text().compare(factName, Qt::CaseInsensitive) != 0) node->SetText(factName);
        }
      } else {
        TTreeView* target = obsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent;
        AddFactNode(target, GetClassNode(target, classKey), fact);
      }
    }
  }
  tvCurrent->Items().EndUpdate();
  tvObsolete->Items().EndUpdate();
}

TTreeNode* TfrmFactDef::FindNode(TTreeView* tree, int data, int level) {
  for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
    if (n->Level() == level && n->Data() == data) return n;
  return nullptr;
}

void TfrmFactDef::SelectClassNode(TTreeView* tree, int classKey) {
  if (TTreeNode* node = FindNode(tree, classKey, 0)) SelectNode(node, true);
}

void TfrmFactDef::SelectFactNode(TTreeView* tree, int classKey, int factKey) {
  TTreeNode* classNode = FindNode(tree, classKey, 0);
  if (!classNode) return;
  classNode->Expand(false);
  for (int i = 0; i < classNode->Count(); ++i)
    if (classNode->Item(i)->Data() == factKey) {
      SelectNode(classNode->Item(i), true);
      return;
    }
}

TTreeView* TfrmFactDef::ActiveListTree() {
  return pgcListView->ActivePage() == tsObsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent;
}

int TfrmFactDef::FindRefSubsetFact(int factKey) {
  TRDataMan* dm = GetDataMan();
  const int refClass = dm->GetObjRefKey(FactClass, factKey, fkRefClass);
  if (refClass <= 0) return 0;
  int cursor = 0, fact = 0;
  dm->FactIterInit(refClass, cursor);
  while (dm->FactIterNext(refClass, cursor, fact))
    if (!dm->ObjNotFound(FactClass, fact) && dm->GetObjRefKey(FactClass, fact, fkParentFact) == factKey &&
        dm->GetObjIntVal(FactClass, fact, fkDerivation) == derivReferenceSubset)
      return fact;
  return 0;
}

bool TfrmFactDef::IsObjectTypeInUse() {
  TRDataMan* dm = GetDataMan();
  const int classKey = CurrentClassKey(), fact = GetObjectKey();
  if (fact <= 0 || dm->GetObjRefKey(ClassClass, classKey, ClassTypeFact) != fact) return false;
  int cursor = 0, other = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, other))
    if (!dm->IsNull(FactClass, other, fkObjectType) && dm->GetObjRefKey(FactClass, other, fkObjectType) != 0) return true;
  return false;
}

bool TfrmFactDef::IsSubsetWithoutStorage() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->GetObjIntVal(FactClass, fact, fkFactType) != ftReferenceSubset) return false;
  QString table;
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  return table.isEmpty();
}

// ---- Selecting and expanding

void TfrmFactDef::LoadFactsOfClass(int classKey, bool countColumns) {
  TRDataMan* dm = GetDataMan();
  vcl::TWaitCursor wait;
  dm->GetFullObject(ClassClass, classKey, false, false);
  if (countColumns) dm->CountStorageColumns(classKey, &FIntColumns, &FStrColumns, &FDecColumns);
  if (!dm->IsCreated(ClassClass, classKey) && !dm->AreClassFactsLoaded(classKey)) {
    dm->LoadClassFacts(classKey, true);
    dm->AssignSystemFacts(classKey);
    RefreshListView();
  }
}

void TfrmFactDef::tvCurrentChange(TTreeView*, TTreeNode* node) {
  FCurrentClassNode = node && node->Data() ? node : nullptr;
  const int classKey = CurrentClassKey();
  if (classKey > 0) {
    LoadFactsOfClass(classKey, true);
    TRDataMan* dm = GetDataMan();
    const int nameFact = dm->GetObjRefKey(ClassClass, classKey, ClassNameFact);
    if (!dm->ObjNotFound(FactClass, nameFact) && dm->GetObjRefKey(FactClass, nameFact, fkOwningClass) == classKey) {
      dm->SetObjVal(FactClass, nameFact, fkSystemCode, 243, QString());
      dm->UpdateAliasFacts(nameFact);
    } else {
      MessageDlg(QStringLiteral("Name fact defined in the class is invalid. Name fact key is %1").arg(nameFact),
                 mtInformation, {mbOK}, 0);
    }
  }
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactDef::tvCurrentExpanding(TTreeView*, TTreeNode* node, bool& allow) {
  // A fact node has nothing to open ("+" still asks): its key is no class.
  if (node && node->Level() != 0) return;
  if (!ValidateChanges()) {
    allow = false;
    return;
  }
  if (!node) return;
  FCurrentClassNode = node;
  const int classKey = static_cast<int>(node->Data());
  TRDataMan* dm = GetDataMan();
  vcl::TWaitCursor wait;
  dm->GetFullObject(ClassClass, classKey, false, false);
  if (!dm->IsCreated(ClassClass, classKey) && !dm->AreClassFactsLoaded(classKey)) dm->LoadClassFacts(classKey, true);
  dm->AssignSystemFacts(classKey);
  RefreshListView();
}

void TfrmFactDef::tvCurrentChanging(TTreeView*, TTreeNode*, bool& allow) {
  allow = true;
  ShowClassLockState();
  if (!GetDataMan()->ObjNotFound(FactClass, GetObjectKey()) && FValidateData &&
      GetDataMan()->IsClassLocked(FactClass))
    allow = ValidateChanges();
}

void TfrmFactDef::pgcListViewChange() {
  if (pgcListView->ActivePage() == tabFilter) {
    ShowDetails();
    UpdateOpButtons();
    return;
  }
  TTreeView* tree = pgcListView->ActivePage() == tsCurrent ? static_cast<TTreeView*>(tvCurrent) : tvObsolete;
  tvCurrentChange(tree, tree->Selected());
}

void TfrmFactDef::pgcListViewChanging(bool& allow) {
  allow = true;
  if (FPendingTag == 0) return;
  const bool written = ActiveControl() && DataChangeControl(ActiveControl());
  if (written) FPendingTag = 0;
  if (!FValidateData) return;
  allow = written;
  // The page stays and what was typed stays for the user to put right: say why.
  if (!written) ReportRefusal();
}

void TfrmFactDef::tvCurrentEditing(TTreeNode* node, bool& allow) {
  allow = false;
  if (!node || node->Level() == 0) return;
  if (!LockForRename(GetObjectKey())) {
    ShowDetails();
    UpdateOpButtons();
    return;
  }
  switch (BeginUpdates(FactClass, GetObjectKey())) {
    case 0:
      ShowDetails();
      UpdateOpButtons();
      break;
    case 1:
      FPendingTag = fkName;
      allow = true;
      UpdateOpButtons();
      break;
    default: break;  // locked, but the server's copy was newer: no editing
  }
}

void TfrmFactDef::tvCurrentEdited(TTreeNode* node, QString& text) {
  // A label edit that ends because another node was selected names no fact of the current one.
  if (!node || static_cast<int>(node->Data()) != GetObjectKey() || text == node->Text()) {
    text = node ? node->Text() : text;
    return;
  }
  if (!SetObjectText(fkName, text, 0)) {
    ShowValidationError();
    text = node->Text();
  }
  QString name;
  GetDataMan()->GetObjectName(FactClass, GetObjectKey(), name);
  edtFactName->SetText(name);
  FPendingTag = 0;
  UpdateOpButtons();
}

// ---- Diagnostic view and the other boxes

void TfrmFactDef::scbDetailViewMouse(Qt::KeyboardModifiers modifiers) {
  FDiagnosticGesture = (modifiers & Qt::ControlModifier) && (modifiers & Qt::AltModifier);
}

void TfrmFactDef::scbDetailViewDblClick() {
  if (FDiagnosticGesture) SetDiagnosticView(!FDiagnostic);
  RefreshListView();
}

void TfrmFactDef::SetDiagnosticView(bool on) {
  FDiagnostic = on;
  ShowDiagnosticControls();
  ShowDetails();
}

void TfrmFactDef::ShowDiagnosticControls() {
  pnlDiagnostic->setVisible(FDiagnostic);
  chkValidateData->setVisible(FDiagnostic);
  chkFactUsaFrgnKey->setVisible(FDiagnostic);
  FillDerivations();
}

void TfrmFactDef::ShowClassLockState() {
  const QSignalBlocker quiet(chkZFactLocked);
  chkZFactLocked->SetChecked(GetDataMan()->IsClassLocked(FactClass));
}

void TfrmFactDef::chkZIncludeConfigClick() {
  if (FDisplaying) return;
  FIncludeConfigClicking = true;
  if (FIncludeConfigRefused) {
    FIncludeConfig = false;
    const QSignalBlocker quiet(chkZIncludeConfig);
    chkZIncludeConfig->SetChecked(false);
    FIncludeConfigRefused = false;
  } else if (ValidateChanges()) {
    const int classKey = CurrentClassKey(), fact = GetObjectKey();
    TTreeView* tree = ActiveListTree();
    {
      const QSignalBlocker quietCurrent(tvCurrent), quietObsolete(tvObsolete);
      tvCurrent->SetSelected(nullptr);
      tvObsolete->SetSelected(nullptr);
    }
    FIncludeConfig = chkZIncludeConfig->Checked();
    FillListView();
    if (fact > 0) SelectFactNode(tree, classKey, fact);
    else SelectClassNode(tree, classKey);
  }
  FIncludeConfigClicking = false;
}

void TfrmFactDef::chkValidateDataClick() {
  if (!FDisplaying) FValidateData = chkValidateData->Checked();
}

void TfrmFactDef::chkFactUseStructClick() {
  if (FDisplaying || NoCurrentObject()) return;
  GetDataMan()->SetObjVal(FactClass, GetObjectKey(), fkUseInStructure, chkFactUseStruct->Checked() ? 1 : 0, QString());
}

void TfrmFactDef::chkFactUsaSumClick(QObject* sender) {
  if (FDisplaying || NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  // Read Only off on the class's system naming fact asks first.
  if (sender == chkFactInitROnly && !chkFactInitROnly->Checked() &&
      dm->GetObjRefKey(ClassClass, CurrentClassKey(), ClassNameFact) == fact && dm->IsAliasFact(fact) &&
      !ConfirmNamingFactChange()) {
    ShowDetails();
    return;
  }
  // Stored Foreign Key changes the reference's link facts too: they are locked with it, or none is.
  const bool locked = sender == chkFactUsaStorFrgnKey ? LinkFactsStep(fact, LinkFactsOf(fact)).LockAll()
                                                      : StartUpdate(FactClass, fact);
  if (locked) {
    if (DataChangeControl(sender))
      FPendingTag = 0;
    else
      ShowValidationError();
    ShowDetails();
    return;
  }
  ShowDetails();
  const int state = dm->GetObjIntVal(FactClass, fact, fkInitialState);
  TRadioButton* matching = state & 16 ? rdbFactInitNotA : state & 32 ? rdbFactInitMand : rdbFactInitOpt;
  if (matching->CanFocus()) matching->SetFocus();
}

void TfrmFactDef::btnEditMaskTestClick() {
  QString mask;
  if (TQvafrmEditMaskTest::EditEditMask(this, edtEditMask->Text(), mask) != mrOk) return;
  if (mask == edtEditMask->Text()) return;
  edtEditMask->SetText(mask);  // starts the update, as typing does
  if (FPendingTag == fkEditMask && DataChangeControl(edtEditMask)) FPendingTag = 0;
}

void TfrmFactDef::FactFormActivate() {
  FFactClassLocked = GetDataMan()->IsClassLocked(FactClass);
  if (auto* main = ToolHost()) main->SetLockButton(FactClass);
  FReadOnlySuffix = FReadOnly ? QStringLiteral(" (Read-Only)") : QString();
  if (!FFirstActivationDone) ShowDetails();
  FFirstActivationDone = true;
  UpdateOpButtons();
}

// ---- The write-back

int TfrmFactDef::UsageFlagsFromBoxes(int stored) {
  const std::pair<TQvCheckBox*, int> boxes[] = {
      {chkFactUsaSum, 1},        {chkFactUsaDet, 2},     {chkFactUsaSch, 4},         {chkFactUsaKwd, 8},
      {chkFactUsaSdx, 16},       {chkFactUsaWildCard, 64}, {chkFactUsaCI, 128},       {chkFactUsaDateOnly, 1024},
      {chkFactUsaFrgnKey, 2048}, {chkFactUsaStorFrgnKey, 4096}, {chkFactUsaDefer, 16384}};
  int flags = stored == IntNull ? 0 : stored;
  for (const auto& [box, bit] : boxes) flags = box->Checked() ? flags | bit : flags & ~bit;
  return flags;
}

int TfrmFactDef::AttributeFlagsFromBoxes(int stored) {
  const std::pair<TQvCheckBox*, int> boxes[] = {{chkFactAttUpper, 2},       {chkFactAttUniq, 4},
                                                {chkFactAttPassword, 8},    {chkFactAttForceExpire, 16},
                                                {chkFactAttInclSec, 64},    {chkFactAttDenormalised, 128}};
  int flags = stored == IntNull ? 0 : stored;
  for (const auto& [box, bit] : boxes) flags = box->Checked() ? flags | bit : flags & ~bit;
  return rbSortExpr->Checked() ? flags | 32 : flags & ~32;
}

bool TfrmFactDef::WriteFlags(int tag) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const int stored = dm->IsNull(FactClass, fact, tag) ? 0 : dm->GetObjIntVal(FactClass, fact, tag);
  int value = stored;
  switch (tag) {
    case fkInitialState:
      value = (stored & ~(1 | 16 | 32)) | (rdbFactInitNotA->Checked() ? 16 : 0) |
              (rdbFactInitMand->Checked() ? 32 : 0) | (chkFactInitROnly->Checked() ? 1 : 0);
      break;
    case fkUsage: value = UsageFlagsFromBoxes(stored); break;
    case fkAttributes: value = AttributeFlagsFromBoxes(stored); break;
    default: return false;
  }
  return value == stored || dm->SetObjVal(FactClass, fact, tag, value, QString());
}
