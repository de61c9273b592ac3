#include <QApplication>
#include <QScopedValueRollback>

#include "src/tools/audit/AuditTool.h"
#include "src/toolkit/QvaCategories.h"

// The grid of the current group's audited facts: one row each, edited
// through the column editors and the Context cell; Down on the last row
// appends a new audited fact.

using namespace audit;

namespace {
constexpr int ContextColumn = 1, FirstShadedColumn = 7;

QString BoolText(int value) { return value != 0 ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

void TfrmAudit::SetUpFactsGrid() {
  QWidget* p = tsGroup;
  zbtFactFact = Named(new tZoomButton(p), "zbtFactFact");
  zbtFactFact->SetStyle(csDropDownList);
  zbtFactFact->SetSorted(true);
  chkFactRetieve = Named(new TQvCheckBox(p), "chkFactRetieve");
  chkFactUpdate = Named(new TQvCheckBox(p), "chkFactUpdate");
  chkFactDetail = Named(new TQvCheckBox(p), "chkFactDetail");
  btnFactCategory = Named(new TButton(p), "btnFactCategory");
  btnFactCategory->SetCaption(QStringLiteral("..."));
  cmbFactSecGrp = Named(new TQvComboBox(p), "cmbFactSecGrp");
  cmbFactSecGrp->SetStyle(csDropDownList);
  cmbFactSecGrp->SetSorted(true);

  grdAuditFacts->SetColCount(11);
  grdAuditFacts->SetRowCount(2);
  grdAuditFacts->SetFixedCols(0);
  grdAuditFacts->SetFixedRows(1);
  const struct {
    const char* Title;
    int Width;
  } columns[] = {{"Fact", 150},       {"Context", 100},        {"Retrieve", 50},      {"Update", 50},
                 {"Detail", 50},      {"Categories", 120},     {"Security Group", 200}, {"Version", 120},
                 {"Last Mod User", 100}, {"Last Update", 150}, {"Last Modified", 150}};
  for (int c = 0; c < 11; ++c) {
    grdAuditFacts->SetCells(c, 0, QString::fromLatin1(columns[c].Title));
    grdAuditFacts->SetColWidths(c, columns[c].Width);
  }
  const std::pair<QWidget*, int> editors[] = {{zbtFactFact, 0},   {chkFactRetieve, 2},  {chkFactUpdate, 3},
                                              {chkFactDetail, 4}, {btnFactCategory, 5}, {cmbFactSecGrp, 6}};
  for (auto [control, column] : editors) {
    TSGColumn* c = grdAuditFacts->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
  }
  grdAuditFacts->Loaded();

  zbtFactFact->Combo()->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
  zbtFactFact->Combo()->OnExit = [this](QObject* s) { ControlOnExit(s); };
  zbtFactFact->OnButtonClick = [this](QObject*) { zbtFactFactButtonClick(); };
  cmbFactSecGrp->OnChange = [this](QObject* s) { ProfileControlOnChange(s); };
  cmbFactSecGrp->OnExit = [this](QObject* s) { ControlOnExit(s); };
  for (TQvCheckBox* c : {chkFactRetieve, chkFactUpdate, chkFactDetail}) {
    c->OnClick = [this](QObject* s) { ProfileControlOnChange(s); };
    c->OnExit = [this](QObject* s) { ControlOnExit(s); };
  }
  btnFactCategory->OnClick = [this](QObject*) { btnFactCategoryClick(); };

  grdAuditFacts->OnSelectCell = [this](QObject*, int col, int row, TCellOptions& options) {
    grdAuditFactsSelectCell(col, row, options);
  };
  grdAuditFacts->OnExitCell = [this](int col, int row, const QString& oldText, const QString& newText, bool& allow) {
    grdAuditFactsExitCell(col, row, oldText, newText, allow);
  };
  grdAuditFacts->OnExitRow = [](int, int, bool& allow) { allow = true; };
  grdAuditFacts->OnFormatCell = [this](int col, int row, TGridDrawState, QBrush& brush, QPen&, QFont&, TFontAlign&) {
    if (col >= FirstShadedColumn && row >= 1) brush = palette().brush(QPalette::Midlight);
  };
  grdAuditFacts->viewport()->installEventFilter(this);
  grdAuditFacts->OnSetEditText = [this](QObject*, int col, int row, const QString& text) {
    grdAuditFactsSetEditText(col, row, text);
  };
  grdAuditFacts->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { grdAuditFactsKeyDown(key); };
}

void TfrmAudit::FillFactsGrid() {
  TRDataMan* dm = DM();
  struct Done {
    TfrmAudit* W;
    ~Done() {
      W->FForceReload = false;
      W->grdAuditFacts->SetEditorMode(false);
    }
  } done{this};
  grdAuditFacts->ClearCells(false);
  for (int c = 0; c < grdAuditFacts->ColCount(); ++c)
    for (int r = 1; r < grdAuditFacts->RowCount(); ++r) grdAuditFacts->SetObjects(c, r, 0);
  const bool obsoletePage = IsObsoletePageActive();
  grdAuditFacts->SetCells(10, 0, obsoletePage ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r || r->ProfileKey <= 0) return;
  FillFactList();
  QList<int> facts;
  const int group = FToolMode ? r->GroupKey : GetObjectKey();
  dm->BinRefGetKeys(GroupClass, group, fkGroupFacts, facts, FForceReload);
  grdAuditFacts->SetRowCount(2);
  FFactCount = int(facts.size());
  FObsoleteFactCount = 0;
  int row = 0;
  for (int f : facts) {
    dm->GetFullObject(AuditedFactClass, f, FForceReload, false);
    if (dm->ObjNotFound(AuditedFactClass, f)) continue;
    const bool obsolete = dm->IsObsolete(AuditedFactClass, f);
    if (obsolete) ++FObsoleteFactCount;
    if (obsolete != obsoletePage) continue;
    ++row;
    if (row >= grdAuditFacts->RowCount()) grdAuditFacts->SetRowCount(row + 1);
    DisplayFactRow(f, row, obsoletePage);
  }
}

void TfrmAudit::DisplayFactRow(int fact, int row, bool obsoletePage) {
  TRDataMan* dm = DM();
  grdAuditFacts->SetObjects(0, row, fact);
  QString text;
  dm->GetObjStrVal(AuditedFactClass, fact, fkFactFact, text);
  const int ref = dm->GetObjRefKey(AuditedFactClass, fact, fkFactFact);
  if (ref > 0)
    if (const int index = zbtFactFact->Items().IndexOfObject(ref); index >= 0) text = zbtFactFact->Items().Strings(index);
  grdAuditFacts->SetCells(0, row, text);
  dm->GetObjStrVal(AuditedFactClass, fact, fkFactContext, text);
  grdAuditFacts->SetCells(1, row, text);
  int column = 2;
  for (int f : {fkFactRetrieve, fkFactUpdate, fkFactDetail})
    grdAuditFacts->SetCells(column++, row, BoolText(dm->GetObjIntVal(AuditedFactClass, fact, f)));
  dm->GetObjStrVal(AuditedFactClass, fact, fkFactCategories, text);
  grdAuditFacts->SetCells(5, row, StripCategoryDelimiters(text));
  const int sg = dm->GetObjRefKey(AuditedFactClass, fact, fkFactSecGrp);
  const int sgIndex = sg > 0 ? cmbFactSecGrp->Items().IndexOfObject(sg) : -1;
  grdAuditFacts->SetCells(6, row, sgIndex >= 0 ? cmbFactSecGrp->Items().Strings(sgIndex) : QString());
  dm->GetObjStrVal(AuditedFactClass, fact, fkFactVersion, text);
  grdAuditFacts->SetCells(7, row, text);
  const int user = dm->GetObjRefKey(AuditedFactClass, fact, fkFactLastModUser);
  text.clear();
  if (user > 0) {
    dm->GetFullObject(UserClass, user, false, false);
    dm->GetObjStrVal(UserClass, user, UserLogin, text);
  }
  grdAuditFacts->SetCells(8, row, text);
  dm->GetObjStrVal(AuditedFactClass, fact, fkFactLastUpdate, text);
  grdAuditFacts->SetCells(9, row, text);
  dm->GetObjStrVal(AuditedFactClass, fact, obsoletePage ? fkFactObsoleteDate : fkFactLastModified, text);
  grdAuditFacts->SetCells(10, row, text);
}

void TfrmAudit::grdAuditFactsSelectCell(int col, int row, TCellOptions& options) {
  const bool editable = FEditMode && !IsObsoletePageActive() && GetCurrentFact() > 0 && col < FirstShadedColumn;
  TGridOptions gridOptions = grdAuditFacts->Options();
  if (editable) {
    gridOptions << goEditing;
    if (row >= 1 && row < grdAuditFacts->RowCount() && !grdAuditFacts->Cells(0, row).isEmpty())
      options << coShowCtrl;
    else
      options >> coShowCtrl;
  } else {
    gridOptions >> goEditing;
    options >> coShowCtrl;
  }
  grdAuditFacts->SetOptions(gridOptions);
}

void TfrmAudit::grdAuditFactsClick() {
  const int row = grdAuditFacts->Row(), col = grdAuditFacts->Col();
  if (GetCurrentFact() > 0 && grdAuditFacts->Options().Contains(goEditing)) {
    if (row == FLastClickRow && col == FLastClickCol) grdAuditFacts->ShowColumnControl(col);
    FLastClickRow = row;
    FLastClickCol = col;
  } else {
    FLastClickRow = FLastClickCol = -1;
  }
  const QScopedValueRollback displaying(FDisplaying, true);
  if (col == 0) zbtFactFact->SetItemIndex(zbtFactFact->Items().IndexOf(grdAuditFacts->Cells(0, row)));
  if (col == 6) cmbFactSecGrp->SetItemIndex(cmbFactSecGrp->Items().IndexOf(grdAuditFacts->Cells(6, row)));
}

void TfrmAudit::grdAuditFactsSetEditText(int col, int row, const QString& text) {
  if (col != ContextColumn || row != grdAuditFacts->Row()) return;
  const int fact = GetCurrentFact();
  if (fact <= 0) return;
  QString stored;
  DM()->GetObjStrVal(AuditedFactClass, fact, fkFactContext, stored);
  if (text == stored || FPendingTag == fkFactContext) return;
  if (StartUpdate(AuditedFactClass, fact))
    FPendingTag = fkFactContext;
  else
    ShowDetails();
}

void TfrmAudit::grdAuditFactsExitCell(int col, int, const QString&, const QString& newText, bool& allow) {
  if (FDisplaying) return;
  allow = false;
  if (!StartUpdate(GetClassKey(), GetObjectKey())) return;
  const int tag = col == ContextColumn ? fkFactContext : -1;
  if (tag != FPendingTag) {
    FPendingTag = 0;
  } else if (!FGridError) {
    if (WriteValue(fkFactContext, newText, 0)) {
      allow = true;
      FPendingTag = 0;
    } else {
      FGridError = true;
      struct Reset {
        TfrmAudit* W;
        ~Reset() {
          W->FGridError = false;
          W->FPendingTag = 0;
          if (W->grdAuditFacts->CanFocus()) W->grdAuditFacts->SetFocus();
        }
      } reset{this};
      ShowValidationError();
      ShowDetails();
    }
  }
  UpdateOpButtons();
}

void TfrmAudit::grdAuditFactsKeyDown(int& key) {
  if (key != Qt::Key_Down) return;
  // The new row is the tool's: the grid appends none of its own, so a Down
  // that made a fact is taken here and the next Down on a middle row only moves.
  if (FFactCount == 0) {
    key = 0;
    NewFact();
    return;
  }
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int group = r ? (FToolMode ? r->GroupKey : GetObjectKey()) : 0;
  TRDataMan* dm = DM();
  if (group > 0 && !dm->IsObsolete(GroupClass, group) && FEditMode && !dm->IsSystemObject(GroupClass, group, true) &&
      grdAuditFacts->Row() == grdAuditFacts->RowCount() - 1 &&
      grdAuditFacts->ResGridOptions().Contains(goAllowNewRows)) {
    key = 0;
    NewFact();
  }
}

void TfrmAudit::ResetFactsGridColumn() {
  const int col = grdAuditFacts->Col();
  const QScopedValueRollback displaying(FDisplaying, true);
  grdAuditFacts->SetCol(ContextColumn);
  grdAuditFacts->SetCol(col);
}

void TfrmAudit::NewFact() {
  TRDataMan* dm = DM();
  if (!StartUpdate(AuditedFactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (IsObsoletePageActive()) return;
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  const TRNodeTypeDefn* r = GetCurrentRecord();
  if (!r) return;
  const int group = FToolMode ? r->GroupKey : GetObjectKey();
  // The group's list takes the new fact: its lock comes before the fact is made.
  TRCommandStep step = CommandStep();
  if (!step.Add(GroupClass, group).LockAll()) {
    ShowDetails();
    return;
  }
  const int f = CreateNewObject(AuditedFactClass);
  if (!step.Confirm(f > 0 && !dm->ObjNotFound(AuditedFactClass, f))) return;
  step.Made(AuditedFactClass, f);
  int row = grdAuditFacts->RowCount() - 1;
  if (int(grdAuditFacts->Objects(0, row)) > 0) {
    grdAuditFacts->SetRowCount(grdAuditFacts->RowCount() + 1);
    row = grdAuditFacts->RowCount() - 1;
  }
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    grdAuditFacts->SetRow(row);
  }
  const QString name = UniqueDefaultName(f, nkFact);
  grdAuditFacts->SetObjects(0, row, f);
  dm->SetObjVal(AuditedFactClass, f, fkFactName, 0, name);
  dm->SetObjVal(AuditedFactClass, f, fkFactDisplayName, 0, name);
  const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
  dm->SetObjStrVal(AuditedFactClass, f, fkFactCategories, WrapCategoryDelimiters(category));
  dm->SetObjStrVal(AuditedFactClass, f, fkFactVersion, QString());
  dm->SetObjIntVal(AuditedFactClass, f, fkFactGroup, group);
  dm->BinRefAddKey(GroupClass, group, fkGroupFacts, f);
  dm->SetFull(AuditedFactClass, f);
  dm->SetModified(AuditedFactClass, f);
  ++FFactCount;
  ShowPage(false);
  ApplyEditState();
  DisplayFactRow(f, row, false);
  ResetFactsGridColumn();
}
