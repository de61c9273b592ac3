#include <QApplication>
#include <QScopedValueRollback>

#include "src/data/RDataMan.h"
#include "src/tools/status/StatusTool.h"

// The fact-state grid: one row per fact-state row of the current status and
// a blank last row for a new fact; its three editors write the row at once.

using namespace status;

namespace {
constexpr int FactClassOfFacts = 2;
constexpr int GridColumns = 3;
}  // namespace

void TfrmFactState::BuildGrid() {
  QWidget* p = DetailPanel;
  rsgFactState = Named(new TDunmoreStringGrid(p), "rsgFactState");
  rsgFactState->SetFixedCols(0);
  rsgFactState->SetResGridOptions({goShowRowSelector});
  rsgFactState->SetColCount(GridColumns + rsgFactState->ColOffset());
  rsgFactState->SetRowCount(2);
  rsgFactState->SetFixedRows(1);
  rsgFactState->SetOptions(rsgFactState->Options() + TGridOptions{goColSizing});
  rsgFactState->setMinimumHeight(200);
  const char* headings[] = {"Fact", "Value State", "Edit State"};
  const int width = (rsgFactState->viewport()->width() - 25) / GridColumns;
  for (int c = 0; c < GridColumns; ++c) {
    rsgFactState->SetCellText(c, 0, QString::fromLatin1(headings[c]));
    rsgFactState->SetColWidth(c, qMax(width, 120));
  }
  auto combo = [&](const char* name, bool sorted) {
    auto* c = Named(new TQvComboBox(rsgFactState), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(sorted);
    c->SetVisible(false);
    return c;
  };
  cbClassFact = combo("cbClassFact", true);
  cbNulls = combo("cbNulls", false);
  cbReadOnly = combo("cbReadOnly", false);
  int column = 0;
  for (TQvComboBox* c : {cbClassFact, cbNulls, cbReadOnly}) {
    TSGColumn* def = rsgFactState->ColumnControls()->Add();
    def->SetColumn(column++);
    def->SetControl(c);
  }
  FillValueStates();
  FillEditStates();

  // The tool writes the cells itself: the grid leaves them as they are when an editor is left.
  rsgFactState->OnExitCell = [](int, int, const QString&, const QString&, bool& allow) { allow = false; };
  rsgFactState->OnSelectCell = [this](QObject*, int c, int r, TCellOptions& options) {
    int answer = FCellMode;
    const int row = GridRowFactState(r);
    if (answer != 0 && (row < 1 || !GetDataMan()->IsSystemObject(FactStateClass, row, true))) {
      answer = 0;
      if (r > 0 && (c == 0 || !rsgFactState->GetCellText(0, r).isEmpty())) {
        answer = 3;
        FillFactCombo();
      }
    }
    options = CellAnswer(answer);
  };
  rsgFactState->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers) { rsgFactStateKeyDown(key); };
  cbClassFact->OnDropDown = [this](QObject*) { cbClassFactDropDown(); };
}

TCellOptions TfrmFactState::CellAnswer(int answer) const {
  TCellOptions options;
  if (answer & 1) options << coShowCtrl;
  if (answer & 2) options << coAllowSelect;
  if ((answer & 4) || ((answer & 1) && FReadOnlyCells)) options << coReadOnly;
  return options;
}

// ---- Showing the rows

void TfrmFactState::ClearFactStateGrid() {
  rsgFactState->HideColumnControl();
  for (int r = rsgFactState->FixedRows(); r < rsgFactState->RowCount(); ++r)
    for (int c = 0; c < GridColumns; ++c) {
      rsgFactState->SetCellText(c, r, QString());
      rsgFactState->SetObjects(c + rsgFactState->ColOffset(), r, 0);
    }
  rsgFactState->SetRowCount(2);
}

void TfrmFactState::ShowFactStates() {
  ClearFactStateGrid();
  const int status = StatusKey();
  if (status > 0) {
    TRDataMan* dm = GetDataMan();
    QList<int> rows;
    int row = 0;
    dm->ObjIterInit(FactStateClass, row);
    while (dm->ObjIterNext(FactStateClass, row))
      if (dm->GetObjRefKey(FactStateClass, row, fsOwner) == status && RowMatchesTree(row)) rows << row;
    LoadRowFacts(status, rows);
    for (int r : rows) AddFactStateRow(r);
  }
  rsgFactState->viewport()->update();
}

bool TfrmFactState::RowMatchesTree(int row) {
  TTreeNode* node = FToolMode ? FCurrentNode : nullptr;
  const bool inObsoleteTree = node && node->TreeView() == tvObsolete;
  return GetDataMan()->IsObsolete(FactStateClass, row) == inObsoleteTree;
}

void TfrmFactState::LoadRowFacts(int status, const QList<int>& rows) {
  TRDataMan* dm = GetDataMan();
  const auto unread = [&] {
    QList<int> facts;
    for (int row : rows) {
      const int fact = dm->GetObjRefKey(FactStateClass, row, fsFact);
      if (fact > 0 && !dm->IsFull(FactClassOfFacts, fact) && !dm->IsLocked(FactClassOfFacts, fact) &&
          !dm->IsCreated(FactClassOfFacts, fact))
        facts << fact;
    }
    return facts;
  };
  if (unread().isEmpty()) return;
  int cls = 0;
  if (dm->GetObjRefKeyRC(StatusClass, status, fkClass, cls) == 0 && cls > 0) dm->LoadClassFacts(cls, false);
  for (int fact : unread()) dm->GetFullObject(FactClassOfFacts, fact, false, false);
}

void TfrmFactState::AddFactStateRow(int row) {
  TRDataMan* dm = GetDataMan();
  const int r = rsgFactState->RowCount() - 1;
  QString name;
  dm->GetObjectName(FactClassOfFacts, dm->GetObjRefKey(FactStateClass, row, fsFact), name);
  auto state = [&](int fact) {
    return dm->IsNull(FactStateClass, row, fact) ? -1 : dm->GetObjIntVal(FactStateClass, row, fact);
  };
  rsgFactState->SetCellText(0, r, name);
  rsgFactState->SetCellText(1, r, ValueStateText(state(fsValueState)));
  rsgFactState->SetCellText(2, r, EditStateText(state(fsEditState)));
  rsgFactState->SetObjects(rsgFactState->ColOffset(), r, row);
  rsgFactState->SetRowCount(r + 2);
}

int TfrmFactState::GridRowFactState(int gridRow) const {
  if (gridRow < rsgFactState->FixedRows() || gridRow >= rsgFactState->RowCount()) return 0;
  return static_cast<int>(rsgFactState->Objects(rsgFactState->ColOffset(), gridRow));
}

void TfrmFactState::SelectFactStateRow(int row, int dataColumn) {
  if (row < 1) return;
  for (int r = rsgFactState->FixedRows(); r < rsgFactState->RowCount(); ++r)
    if (GridRowFactState(r) == row) {
      rsgFactState->FocusCell(dataColumn + rsgFactState->ColOffset(), r);
      return;
    }
}

bool TfrmFactState::IsFactInGrid(int fact) const {
  TRDataMan* dm = GetDataMan();
  // The blank last row holds none.
  for (int r = rsgFactState->FixedRows(); r < rsgFactState->RowCount() - 1; ++r) {
    const int row = GridRowFactState(r);
    if (row > 0 && dm->GetObjRefKey(FactStateClass, row, fsFact) == fact) return true;
  }
  return false;
}

// ---- The editors' items

int TfrmFactState::FactClass(int fact) {
  TRDataMan* dm = GetDataMan();
  if (!dm->GetFullObject(FactClassOfFacts, fact, false, false)) return 0;
  return dm->GetObjRefKey(FactClassOfFacts, fact, 20014);
}

void TfrmFactState::FillFactCombo() {
  cbClassFact->Items().Clear();
  const int status = StatusKey();
  if (status < 1) return;
  TRDataMan* dm = GetDataMan();
  int cls = 0;
  if (dm->GetObjRefKeyRC(StatusClass, status, fkClass, cls) != 0 || cls < 1) return;
  for (int fact : EligibleFacts(*dm, cls)) {
    QString name;
    dm->GetObjectName(FactClassOfFacts, fact, name);
    cbClassFact->Items().AddObject(name, fact);
  }
}

void TfrmFactState::cbClassFactDropDown() {
  const QString remembered = cbClassFact->Text();
  FillFactCombo();
  // Facts other rows hold are not offered again, the row's own one is.
  for (int i = cbClassFact->Items().Count() - 1; i >= 0; --i) {
    const int fact = static_cast<int>(cbClassFact->Items().Objects(i));
    if (IsFactInGrid(fact) && cbClassFact->Items().Strings(i) != remembered) cbClassFact->Items().Delete(i);
  }
  if (!remembered.isEmpty()) cbClassFact->SetItemIndex(cbClassFact->Items().IndexOf(remembered));
}

void TfrmFactState::FillValueStates() {
  cbNulls->Items().Clear();
  for (int n = 1; n < FValueStates.Count(); ++n) cbNulls->Items().AddObject(FValueStates.Text(n), n);
}

void TfrmFactState::FillEditStates() {
  cbReadOnly->Items().Clear();
  for (int n = 1; n < FEditStates.Count(); ++n) cbReadOnly->Items().AddObject(FEditStates.Text(n), n);
}

// ---- Writes

bool TfrmFactState::WriteGridCell(int tag) {
  TRDataMan* dm = GetDataMan();
  const int status = GetObjectKey();
  const int r = rsgFactState->Row();
  if (r < rsgFactState->FixedRows()) return true;
  const int off = rsgFactState->ColOffset();
  if (tag == tagClassFact) {
    const int index = cbClassFact->ItemIndex();
    if (index < 0) return true;
    const int fact = static_cast<int>(cbClassFact->Items().Objects(index));
    rsgFactState->SetCellText(0, r, cbClassFact->Text());
    int row = GridRowFactState(r);
    if (row < 1) {
      // The row of (status, fact) comes back when there is one, current again.
      row = dm->ReactivateFactState(status, fact);
      if (row > 0) {
        dm->SetObjIntVal(FactStateClass, row, fsOwner, status);
        dm->SetObjIntVal(FactStateClass, row, fsFact, fact);
        dm->SetObjIntVal(FactStateClass, row, fsFactClass, FactClass(fact));
        dm->SetNull(FactStateClass, row, fsValueState, true);
        dm->SetNull(FactStateClass, row, fsEditState, true);
        dm->SetFull(FactStateClass, row);
        dm->SetModified(FactStateClass, row);
        rsgFactState->SetObjects(off, r, row);
      }
    } else if (dm->GetObjRefKey(FactStateClass, row, fsFact) != fact) {
      // Another fact: the old row goes, the fact's row takes over its states.
      row = dm->AddExistingFactState(row, status, fact);
      rsgFactState->SetObjects(off, r, row);
    }
    if (r == rsgFactState->RowCount() - 1) rsgFactState->SetRowCount(r + 2);
    return SetStatusValue(tagClassFact, cbClassFact->Text(), fact);
  }
  TQvComboBox* combo = tag == tagNulls ? cbNulls : cbReadOnly;
  const int index = combo->ItemIndex();
  if (index < 0) return true;
  rsgFactState->SetCellText(tag == tagNulls ? 1 : 2, r, combo->Text());
  return SetStatusValue(tag, combo->Text(), static_cast<int>(combo->Items().Objects(index)));
}

// ---- Removing rows

bool TfrmFactState::GridRowFocused() {
  QWidget* focus = QApplication::focusWidget();
  return focus && (focus == rsgFactState || rsgFactState->isAncestorOf(focus));
}

void TfrmFactState::rsgFactStateKeyDown(int& key) {
  if (key != Qt::Key_Delete) return;
  RemoveCurrentRow();
}

void TfrmFactState::RemoveCurrentRow() {
  const int row = CurrentFactState(), status = StatusKey();
  if (row < 1 || status < 1) return;
  const int r = BeginUpdates(StatusClass, status);
  if (r == 0) {
    ShowDetails();
    return;
  }
  if (r != 1) return;
  TRDataMan* dm = GetDataMan();
  dm->SetObsolete(FactStateClass, row, true);
  dm->SetModified(FactStateClass, row);
  dm->SetModified(StatusClass, status);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactState::SetStatusRowsObsolete(int status, bool flag) {
  TRDataMan* dm = GetDataMan();
  QList<int> rows;
  int row = 0;
  dm->ObjIterInit(FactStateClass, row);
  while (dm->ObjIterNext(FactStateClass, row))
    if (dm->GetObjRefKey(FactStateClass, row, fsOwner) == status) rows << row;
  for (int r : rows) {
    dm->SetObsolete(FactStateClass, r, flag);
    dm->SetModified(FactStateClass, r);
  }
}

// ---- Row checks

int TfrmFactState::CheckModified(int) {
  FPendingTag = 0;
  TRDataMan* dm = GetDataMan();
  int row = 0;
  dm->ObjIterInit(FactStateClass, row);
  while (dm->ObjIterNext(FactStateClass, row)) {
    if (dm->IsObsolete(FactStateClass, row)) continue;
    int code = 0, column = 0;
    const int fact = dm->GetObjRefKey(FactStateClass, row, fsFact);
    if (fact < 1 || fact == IntNull)
      code = 3, column = 0;
    else if (dm->IsNull(FactStateClass, row, fsValueState))
      code = 5, column = 1;
    else if (dm->IsNull(FactStateClass, row, fsEditState))
      code = 4, column = 2;
    if (code) {
      SelectFactStateRow(row, column);
      return code;
    }
  }
  return 0;
}

void TfrmFactState::ShowToolError(int kind) {
  // Moving the focus to the grid leaves the editor: that must not write again.
  const QScopedValueRollback exiting(FExiting, true);
  switch (kind) {
    case 3: ShowPlainAt(QStringLiteral("Error: You must enter a Fact value for the fact state."), rsgFactState); break;
    case 4:
      ShowPlainAt(QStringLiteral("Error: You must enter an Edit State value for the fact state."), rsgFactState);
      break;
    case 5:
      ShowPlainAt(QStringLiteral("Error: You must enter a Value State value for the fact state."), rsgFactState);
      break;
    default: break;
  }
}
