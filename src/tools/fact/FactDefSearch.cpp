// The Fact Tool's reference filter (None, a saved search of the referenced
// class, or an expression with a row ceiling) and its "Search" page: a jump to
// a fact by key, and a search over the loaded fact definitions with a class
// list that loads the facts of the classes it checks.
#include <QFormLayout>
#include <QGridLayout>

#include "src/data/AdminEnums.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/fact/FactDef.h"

using namespace factkeys;

namespace {

constexpr int MsgNoRight = 41769, ParamProductName = 89;

}  // namespace

// ---- The page

void TfrmFactDef::BuildSearchPage() {
  tabFilter = Named(new TTabSheet(pgcListView), "tabFilter");
  tabFilter->SetCaption(QStringLiteral("Search"));
  tabFilter->SetPageControl(pgcListView);
  auto* page = new QVBoxLayout(tabFilter);
  page->setContentsMargins(2, 2, 2, 2);
  auto* jump = new QHBoxLayout;
  edtFilterJump = Named(new TEdit(tabFilter), "edtFilterJump");
  btnFilterJump = Named(new TButton(tabFilter), "btnFilterJump");
  btnFilterJump->SetCaption(QStringLiteral("Jump to Key"));
  jump->addWidget(edtFilterJump, 1);
  jump->addWidget(btnFilterJump);
  page->addLayout(jump);
  pgcFilter = Named(new TPageControl(tabFilter), "pgcFilter");
  page->addWidget(pgcFilter, 1);
  auto sheet = [&](const char* name, const QString& caption) {
    auto* s = Named(new TTabSheet(pgcFilter), name);
    s->SetCaption(caption);
    s->SetPageControl(pgcFilter);
    return s;
  };
  tsFilterCondition = sheet("tsFilterCondition", QStringLiteral("Condition"));
  tsFilterClasses = sheet("tsFilterClasses", QStringLiteral("Classes"));
  tsFilterResult = sheet("tsFilterResult", QStringLiteral("Result"));

  auto* form = new QFormLayout(tsFilterCondition);
  edtFilterFactName = Named(new TEdit(tsFilterCondition), "edtFilterFactName");
  cmbFilterOperator = Named(new TComboBox(tsFilterCondition), "cmbFilterOperator");
  cmbFilterFactType = Named(new TComboBox(tsFilterCondition), "cmbFilterFactType");
  cmbFilterFactDeriv = Named(new TComboBox(tsFilterCondition), "cmbFilterFactDeriv");
  for (TComboBox* c : {cmbFilterOperator, cmbFilterFactType, cmbFilterFactDeriv}) c->SetStyle(csDropDownList);
  cmbFilterOperator->Items().Add(QStringLiteral("OR"));
  cmbFilterOperator->Items().Add(QStringLiteral("AND"));
  cmbFilterOperator->SetItemIndex(0);
  cmbFilterFactType->Items().Add(QStringLiteral(" "));
  for (int code = 1; code <= 14; ++code) cmbFilterFactType->Items().Add(QLatin1String(FactTypeNames[code]));
  cmbFilterFactType->SetItemIndex(0);
  cmbFilterFactDeriv->Items().Add(QStringLiteral(" "));
  for (int code = 1; code <= 9; ++code) cmbFilterFactDeriv->Items().Add(QLatin1String(DerivationTypeNames[code]));
  cmbFilterFactDeriv->SetItemIndex(0);
  form->addRow(QStringLiteral("Name"), edtFilterFactName);
  form->addRow(QStringLiteral("Operator"), cmbFilterOperator);
  form->addRow(QStringLiteral("Fact Type"), cmbFilterFactType);
  form->addRow(QStringLiteral("Derivation"), cmbFilterFactDeriv);
  auto group = [&](const char* name, const QString& caption,
                   std::initializer_list<std::pair<TCheckBox**, std::pair<const char*, const char*>>> boxes) {
    auto* g = Named(new TGroupBox(tsFilterCondition), name);
    g->SetCaption(caption);
    auto* grid = new QGridLayout(g);
    // Close rows: the page fits a window below the main window on a 1280 x 800 screen.
    grid->setContentsMargins(9, 2, 9, 2);
    grid->setVerticalSpacing(0);
    int i = 0;
    for (const auto& [target, names] : boxes) {
      *target = Named(new TCheckBox(g), names.first);
      (*target)->SetCaption(QLatin1String(names.second));
      grid->addWidget(*target, i / 3, i % 3);
      ++i;
    }
    form->addRow(g);
  };
  group("gbxFilterInitial", QStringLiteral("Initial State"),
        {{&chkFilterInitOpt, {"chkFilterInitOpt", "Optional"}},
         {&chkFilterInitNotA, {"chkFilterInitNotA", "Not Allowed"}},
         {&chkFilterInitMand, {"chkFilterInitMand", "Mandatory"}},
         {&chkFilterInitROnly, {"chkFilterInitROnly", "Read Only"}}});
  group("gbxFilterObjState", QStringLiteral("Object State"),
        {{&chkFilterCreated, {"chkFilterCreated", "Created"}},
         {&chkFilterModified, {"chkFilterModified", "Modified"}},
         {&chkFilterLocked, {"chkFilterLocked", "Locked"}}});
  group("gbxFilterAttributes", QStringLiteral("Attributes"),
        {{&chkFilterAttForceExpire, {"chkFilterAttForceExpire", "Force Expire"}},
         {&chkFilterAttUniq, {"chkFilterAttUniq", "Unique"}},
         {&chkFilterAttUpper, {"chkFilterAttUpper", "Upper Case"}},
         {&chkFilterAttPassword, {"chkFilterAttPassword", "Password"}},
         {&chkFilterAttInclSec, {"chkFilterAttInclSec", "Include Security"}}});
  group("gbxFilterUsage", QStringLiteral("Fact Usage"),
        {{&chkFilterUsaSum, {"chkFilterUsaSum", "Summary"}},
         {&chkFilterUsaDet, {"chkFilterUsaDet", "Detail"}},
         {&chkFilterUsaSch, {"chkFilterUsaSch", "Searching"}},
         {&chkFilterUsaKwd, {"chkFilterUsaKwd", "Keywording"}},
         {&chkFilterUsaSdx, {"chkFilterUsaSdx", "Soundex"}},
         {&chkFilterUsaWildCard, {"chkFilterUsaWildCard", "Wildcard"}},
         {&chkFilterUsaCI, {"chkFilterUsaCI", "Case Insensitive"}},
         {&chkFilterUsaDefer, {"chkFilterUsaDefer", "Deferred"}}});

  lsvFilterClasses = Named(new TListView(tsFilterClasses), "lsvFilterClasses");
  lsvFilterClasses->SetViewStyle(vsReport);
  lsvFilterClasses->AddColumn(QStringLiteral("Class"), 200);
  lsvFilterClasses->SetCheckboxes(true);
  auto* classes = new QVBoxLayout(tsFilterClasses);
  classes->setContentsMargins(0, 0, 0, 0);
  classes->addWidget(lsvFilterClasses);

  trvFilterResult = Named(new TTreeView(tsFilterResult), "trvFilterResult");
  trvFilterResult->setHeaderHidden(true);
  auto* result = new QVBoxLayout(tsFilterResult);
  result->setContentsMargins(0, 0, 0, 0);
  result->addWidget(trvFilterResult);
}

void TfrmFactDef::WireSearchPage() {
  for (TRadioButton* r : {rdbFilterNone, rdbFilterSearch, rdbFilterExpr})
    r->OnClick = [this](QObject* s) { rdbFilterNoneClick(s); };
  btnFilterExpr->OnClick = [this](QObject*) { btnFilterExprClick(); };
  zbtFactSearch->OnButtonClick = [this](QObject*) { zbtFactSearchButtonClick(); };
  btnFilterJump->OnClick = [this](QObject*) { btnFilterJumpClick(); };
  pgcFilter->OnChange = [this](QObject*) { pgcFilterChange(); };
  lsvFilterClasses->OnItemChecked = [this](QObject*, TListItem* item) { lsvFilterClassesItemChecked(item); };
  QObject::connect(lsvFilterClasses->View(), &QAbstractItemView::doubleClicked, this,
                   [this](const QModelIndex&) { lsvFilterClassesDblClick(); });
  trvFilterResult->OnChange = [this](QObject*, TTreeNode* node) { trvFilterResultChange(node); };
  trvFilterResult->OnChanging = [this](QObject*, TTreeNode*, bool& allow) { trvFilterResultChanging(allow); };
  FillFilterClasses();
}

TTreeNode* TfrmFactDef::SelectedResultNode() {
  if (!FToolMode || pgcListView->ActivePage() != tabFilter || pgcFilter->ActivePage() != tsFilterResult) return nullptr;
  return trvFilterResult->Selected();
}

// ---- The reference filter

void TfrmFactDef::rdbFilterNoneClick(QObject* sender) {
  if (FDisplaying) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  auto grey = [](TControl* control, bool enabled) {
    control->SetEnabled(enabled);
    if (auto* w = dynamic_cast<QWidget*>(control))
      w->setBackgroundRole(enabled ? QPalette::Base : QPalette::Window);
  };
  if (!StartUpdate(FactClass, fact)) {
    ShowDetails();
    UpdateOpButtons();
    TRadioButton* stored = dm->GetObjRefKey(FactClass, fact, fkFilterSearch) > 0 ? rdbFilterSearch
                           : [&] {
                               QString expression;
                               dm->GetObjStrVal(FactClass, fact, fkFilterExpr, expression);
                               return expression.isEmpty() ? rdbFilterNone : rdbFilterExpr;
                             }();
    {
      const QSignalBlocker quiet(stored);
      stored->SetChecked(true);
    }
    if (stored->CanFocus()) stored->SetFocus();
    return;
  }
  const QSignalBlocker quietMemo(memFilterExpr), quietCeiling(edtCeiling), quietSearch(zbtFactSearch->Combo()),
      quietForeign(cmbFactForeign);
  if (sender == rdbFilterNone) {
    SetFactNull(fact, fkFilterExpr);
    SetFactNull(fact, fkFilterSearch);
    memFilterExpr->SetText(QString());
    zbtFactSearch->SetItemIndex(-1);
    SetFactNull(fact, fkCeiling);
    edtCeiling->SetText(QString());
    grey(edtCeiling, false);
    zbtFactSearch->SetEnabled(false);
    memFilterExpr->SetEnabled(false);
    btnFilterExpr->SetEnabled(false);
    grey(cmbFactForeign, true);
  } else if (sender == rdbFilterSearch) {
    SetFactNull(fact, fkFilterExpr);
    SetFactNull(fact, fkCeiling);
    memFilterExpr->SetText(QString());
    edtCeiling->SetText(QString());
    grey(edtCeiling, false);
    memFilterExpr->SetEnabled(false);
    btnFilterExpr->SetEnabled(false);
    zbtFactSearch->SetEnabled(true);
    zbtFactSearch->SetItemIndex(1);
    SetFactNull(fact, fkForeignFact);
    cmbFactForeign->SetItemIndex(-1);
    grey(cmbFactForeign, false);
  } else if (sender == rdbFilterExpr) {
    SetFactNull(fact, fkFilterSearch);
    zbtFactSearch->SetItemIndex(-1);
    zbtFactSearch->SetEnabled(false);
    grey(edtCeiling, true);
    const int limit = dm->GetDefaultRowLimit();
    edtCeiling->SetText(QString::number(limit));
    dm->SetObjVal(FactClass, fact, fkCeiling, limit, QString());
    memFilterExpr->SetEnabled(true);
    btnFilterExpr->SetEnabled(true);
    grey(cmbFactForeign, true);
  }
  const bool sortable = rdbFilterNone->Enabled();
  for (TControl* c : std::initializer_list<TControl*>{lblSortType, rbSortAlpha, rbSortExpr}) c->SetEnabled(sortable);
  UpdateOpButtons();
}

void TfrmFactDef::btnFilterExprClick() {
  TQvafrmExpressionEditor editor(this);
  editor.mmoExpression->SetReadOnly(!memFilterExpr->Enabled() || memFilterExpr->ReadOnly());
  QString result;
  // A memo left read-only gives back the text unchanged: nothing to write.
  const QString before = memFilterExpr->Text();
  if (editor.EditExpression(rdbFilterExpr->Caption(), before, result) != mrOk || result == before) return;
  memFilterExpr->SetText(result);  // starts the update, as typing does
  if (FPendingTag == fkFilterExpr && DataChangeControl(memFilterExpr)) FPendingTag = 0;
}

void TfrmFactDef::zbtFactSearchButtonClick() {
  if (toolhost::ToolAccessRight(SearchClass) < 2) {
    qvMessageDlg(MsgNoRight, mtError, {mbOK}, nullptr, true, {ParamProductName}, {QStringLiteral("CX Search Tool")});
    return;
  }
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const int index = zbtFactSearch->ItemIndex();
  auto* main = ToolHost();
  if (index < 1 || !main || dm->ObjNotFound(FactClass, fact)) return;
  const int search = static_cast<int>(zbtFactSearch->Items().Objects(index));
  const int chosen = main->CreateConfigToolExt2(SearchClass, search > 0 ? search : 0,
                                                dm->GetObjRefKey(FactClass, fact, fkRefClass), {});
  if (chosen <= 0 || dm->ObjNotFound(SearchClass, chosen)) return;
  FillFilterSearches();
  {
    const QSignalBlocker quiet(zbtFactSearch->Combo());
    zbtFactSearch->SetItemIndex(zbtFactSearch->Items().IndexOfObject(chosen));
  }
  if (StartUpdate(FactClass, fact)) SetObjectText(fkFilterSearch, QString(), chosen);
  ShowDetails();
}

// ---- Jump and class list

void TfrmFactDef::btnFilterJumpClick() {
  bool number = false;
  const int key = edtFilterJump->Text().trimmed().toInt(&number);
  if (!number || key <= 0) return;
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(FactClass, key)) dm->GetFullObject(FactClass, key, true, false);
  if (dm->ObjNotFound(FactClass, key)) return;
  const int owner = dm->GetObjRefKey(FactClass, key, fkOwningClass);
  if (owner > 0) {
    dm->LoadClassFacts(owner, true);
    dm->AssignSystemFacts(owner);
  }
  RefreshListView();
  const bool obsolete = dm->IsObsolete(FactClass, key);
  pgcListView->SetActivePage(obsolete ? tsObsolete : tsCurrent);
  SelectFactNode(obsolete ? static_cast<TTreeView*>(tvObsolete) : tvCurrent, owner, key);
}

void TfrmFactDef::FillFilterClasses() {
  TRDataMan* dm = GetDataMan();
  lsvFilterClasses->Clear();
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  QList<int> keys;
  while (dm->ObjIterNext(ClassClass, key))
    if (dm->IsClassFactBased(key)) keys << key;
  std::sort(keys.begin(), keys.end());
  for (int classKey : keys) {
    QString name;
    dm->GetObjectName(ClassClass, classKey, name);
    lsvFilterClasses->AddItem(name, classKey);
  }
  MarkLoadedClasses();
}

void TfrmFactDef::MarkLoadedClasses() {
  TRDataMan* dm = GetDataMan();
  const QSignalBlocker quiet(lsvFilterClasses);
  for (int i = 0; i < lsvFilterClasses->ItemCount(); ++i) {
    TListItem* item = lsvFilterClasses->Items(i);
    if (dm->AreClassFactsLoaded(static_cast<int>(item->Data()))) item->SetChecked(true);
  }
}

void TfrmFactDef::lsvFilterClassesItemChecked(TListItem* item) {
  if (!item || item->Data() <= 0 || !item->Checked()) return;  // unchecking unloads nothing
  TRDataMan* dm = GetDataMan();
  vcl::TWaitCursor wait;
  dm->LoadClassFacts(static_cast<int>(item->Data()), true);
}

void TfrmFactDef::lsvFilterClassesDblClick() {
  TListItem* item = lsvFilterClasses->Selected();
  if (!item || item->Data() <= 0) return;
  GetDataMan()->LoadClassFacts(static_cast<int>(item->Data()), true);
  const QSignalBlocker quiet(lsvFilterClasses);
  item->SetChecked(true);
}

void TfrmFactDef::pgcFilterChange() {
  if (pgcFilter->ActivePage() == tsFilterClasses) MarkLoadedClasses();
  if (pgcFilter->ActivePage() == tsFilterResult) {
    {
      const QSignalBlocker quiet(trvFilterResult);
      trvFilterResult->SetSelected(nullptr);
    }
    FResultClass = 0;
    RunFilterSearch();
  }
  ShowDetails();
}

// ---- The search

QList<int> TfrmFactDef::FindFilterFacts() {
  TRDataMan* dm = GetDataMan();
  const QString name = edtFilterFactName->Text().toUpper();
  const int type = cmbFilterFactType->ItemIndex(), derivation = cmbFilterFactDeriv->ItemIndex();
  const bool initial = chkFilterInitOpt->Checked() || chkFilterInitNotA->Checked() || chkFilterInitMand->Checked() ||
                       chkFilterInitROnly->Checked();
  const bool state = chkFilterCreated->Checked() || chkFilterModified->Checked() || chkFilterLocked->Checked();
  auto mask = [](std::initializer_list<std::pair<TCheckBox*, int>> boxes) {
    int m = 0;
    for (const auto& [box, bit] : boxes)
      if (box->Checked()) m |= bit;
    return m;
  };
  const int attributes = mask({{chkFilterAttForceExpire, 16}, {chkFilterAttUniq, 4}, {chkFilterAttUpper, 2},
                               {chkFilterAttPassword, 8}, {chkFilterAttInclSec, 64}});
  const int usage = mask({{chkFilterUsaSum, 1}, {chkFilterUsaDet, 2}, {chkFilterUsaSch, 4}, {chkFilterUsaKwd, 8},
                          {chkFilterUsaSdx, 16}, {chkFilterUsaWildCard, 64}, {chkFilterUsaCI, 128},
                          {chkFilterUsaDefer, 16384}});
  const bool all = cmbFilterOperator->ItemIndex() == 1;

  // The criteria that are set, in their order; each tells whether a fact meets it.
  std::vector<std::function<bool(int)>> criteria;
  if (!name.isEmpty())
    criteria.push_back([&](int fact) {
      QString factName;
      dm->GetObjectName(FactClass, fact, factName);
      return factName.toUpper().contains(name);
    });
  if (type > 0) criteria.push_back([&](int fact) { return dm->GetObjIntVal(FactClass, fact, fkFactType) == type; });
  if (derivation > 0)
    criteria.push_back([&](int fact) { return dm->GetObjIntVal(FactClass, fact, fkDerivation) == derivation; });
  if (initial)
    criteria.push_back([&](int fact) {
      const int v = dm->GetObjIntVal(FactClass, fact, fkInitialState);
      return (chkFilterInitOpt->Checked() && !(v & 16) && !(v & 32)) || (chkFilterInitNotA->Checked() && (v & 16)) ||
             (chkFilterInitMand->Checked() && (v & 32)) || (chkFilterInitROnly->Checked() && (v & 1));
    });
  if (state)
    criteria.push_back([&](int fact) {
      return (chkFilterCreated->Checked() && dm->IsCreated(FactClass, fact)) ||
             (chkFilterModified->Checked() && dm->IsModified(FactClass, fact)) ||
             (chkFilterLocked->Checked() && dm->IsLocked(FactClass, fact));
    });
  if (attributes)
    criteria.push_back([&](int fact) { return (dm->GetObjIntVal(FactClass, fact, fkAttributes) & attributes) != 0; });
  if (usage) criteria.push_back([&](int fact) { return (dm->GetObjIntVal(FactClass, fact, fkUsage) & usage) != 0; });

  QList<int> found;
  if (criteria.empty()) return found;
  int fact = 0;
  dm->ObjIterInit(FactClass, fact);
  while (dm->ObjIterNext(FactClass, fact)) {
    bool take = all;
    for (const auto& meets : criteria) {
      if (meets(fact) != all) {
        take = !all;
        break;
      }
    }
    if (take) found << fact;
  }
  return found;
}

void TfrmFactDef::RunFilterSearch() {
  TRDataMan* dm = GetDataMan();
  const QSignalBlocker quiet(trvFilterResult);
  trvFilterResult->Items().BeginUpdate();
  trvFilterResult->Items().Clear();
  for (int fact : FindFilterFacts()) {
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    AddNodeSorted(trvFilterResult, nullptr, fact, name);
  }
  trvFilterResult->Items().EndUpdate();
}

void TfrmFactDef::trvFilterResultChange(TTreeNode* node) {
  FResultClass = 0;
  TRDataMan* dm = GetDataMan();
  if (node && node->Data() >= 1) {
    vcl::TWaitCursor wait;
    const int fact = static_cast<int>(node->Data());
    dm->GetFullObject(FactClass, fact, true, false);
    FResultClass = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
    if (FResultClass > 0 && !dm->IsCreated(ClassClass, FResultClass) && !dm->AreClassFactsLoaded(FResultClass)) {
      dm->LoadClassFacts(FResultClass, true);
      dm->AssignSystemFacts(FResultClass);
    }
  }
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactDef::trvFilterResultChanging(bool& allow) {
  allow = true;
  if (!NoCurrentObject() && FPendingTag != 0) allow = ValidateChanges();
}
