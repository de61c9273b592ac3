#include <QBoxLayout>
#include <algorithm>

#include "src/data/PasswordFact.h"
#include "src/tools/search/SearchTool.h"

// The "Sort Order" page: one row per sort clause of the search (operator 72
// or 73), in group-then-clause order. Every change of the rows is written at
// once, so the stored sort clauses always equal the rows.

using namespace searchtool;

namespace {
constexpr int RowHeight = 41;
constexpr int FactTypeMemo = 4, FactTypeImage = 5, FactTypeKeyword = 12, FactTypeExpression = 13;
constexpr int UsageSearching = 4;
}  // namespace

TSortClausePanel::TSortClausePanel(QObject* owner) : TPanel(owner) {
  setFixedHeight(RowHeight);
  pnlButtons = new TPanel(this);
  pnlButtons->setFixedWidth(21);
  btnUp = new TSpeedButton(pnlButtons);
  btnDown = new TSpeedButton(pnlButtons);
  for (TSpeedButton* b : {btnUp, btnDown}) {
    b->SetFlat(true);
    b->setFixedSize(21, 20);
  }
  btnUp->setArrowType(Qt::UpArrow);
  btnDown->setArrowType(Qt::DownArrow);
  auto* updown = new QVBoxLayout(pnlButtons);
  updown->setContentsMargins(0, 0, 0, 0);
  updown->addWidget(btnUp);
  updown->addStretch(1);
  updown->addWidget(btnDown);
  pnlDelete = new TPanel(this);
  pnlDelete->setFixedWidth(34);
  btnDelete = new TSpeedButton(pnlDelete);
  btnDelete->SetFlat(true);
  btnDelete->setGeometry(0, 9, 21, 22);
  btnDelete->setText(QStringLiteral("X"));
  btnDelete->setToolTip(QStringLiteral("Delete"));
  cmbFact = new TQvComboBox(this);
  cmbFact->SetStyle(csDropDownList);
  cmbFact->setFixedWidth(FactWidth);
  cmbDirection = new TQvComboBox(this);
  cmbDirection->SetStyle(csDropDownList);
  cmbDirection->setFixedWidth(97);
  cmbDirection->Items().AddObject(QStringLiteral("Ascending"), search::SortAscending);
  cmbDirection->Items().AddObject(QStringLiteral("Descending"), search::SortDescending);
  cmbDirection->SetItemIndex(0);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(0);
  line->addWidget(pnlButtons);
  line->addSpacing(FactLeft - 21);
  line->addWidget(cmbFact);
  line->addSpacing(DirectionLeft - FactLeft - FactWidth);
  line->addWidget(cmbDirection);
  line->addStretch(1);
  line->addWidget(pnlDelete);
}

int TSortClausePanel::Fact() const {
  const int i = cmbFact->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(cmbFact->Items().Objects(i));
}

int TSortClausePanel::Operator() const {
  return cmbDirection->ItemIndex() <= 0 ? search::SortAscending : search::SortDescending;
}

// ---- Rows

TSortClausePanel* TfrmSearch::AddSortRow() {
  auto* row = new TSortClausePanel(pnlSortClauses);
  row->setObjectName(QStringLiteral("TSortClausePanel_%1").arg(++FSortRowCounter));
  row->cmbFact->SetItemIndex(-1);
  static_cast<QBoxLayout*>(pnlSortClauses->layout())->addWidget(row);
  row->btnUp->OnClick = [this, row](QObject*) { MoveSortRow(row, -1); };
  row->btnDown->OnClick = [this, row](QObject*) { MoveSortRow(row, 1); };
  row->btnDelete->OnClick = [this, row](QObject*) {
    if (!StartSortUpdate()) return;
    const auto at = std::find(FSortRows.begin(), FSortRows.end(), row);
    if (at == FSortRows.end()) return;
    DeleteSortRow(static_cast<int>(at - FSortRows.begin()));
    SaveSortRows();
  };
  for (TQvComboBox* c : {row->cmbFact, row->cmbDirection})
    c->OnChange = [this](QObject*) {
      if (StartSortUpdate()) SaveSortRows();
    };
  FSortRows.push_back(row);
  pnlSortClauses->setFixedHeight(RowHeight * static_cast<int>(FSortRows.size()));
  UpdateSortButtons();
  return row;
}

void TfrmSearch::DeleteSortRow(int index) {
  if (index < 0 || index >= static_cast<int>(FSortRows.size())) return;
  TSortClausePanel* row = FSortRows[size_t(index)];
  FSortRows.erase(FSortRows.begin() + index);
  row->hide();
  row->deleteLater();
  pnlSortClauses->setFixedHeight(RowHeight * static_cast<int>(FSortRows.size()));
  UpdateSortButtons();
}

void TfrmSearch::ClearSortRows() {
  while (!FSortRows.empty()) DeleteSortRow(0);
}

void TfrmSearch::UpdateSortButtons() {
  const int count = static_cast<int>(FSortRows.size());
  lblNoSortRows->setVisible(count == 0);
  for (int i = 0; i < count; ++i) {
    FSortRows[size_t(i)]->btnUp->setEnabled(i > 0);
    FSortRows[size_t(i)]->btnDown->setEnabled(i < count - 1);
  }
}

void TfrmSearch::MoveSortRow(TSortClausePanel* row, int by) {
  if (!StartSortUpdate()) return;
  const auto at = std::find(FSortRows.begin(), FSortRows.end(), row);
  if (at == FSortRows.end()) return;
  const int index = static_cast<int>(at - FSortRows.begin()), other = index + by;
  if (other < 0 || other >= static_cast<int>(FSortRows.size())) return;
  TSortClausePanel* neighbour = FSortRows[size_t(other)];
  const int fact = row->cmbFact->ItemIndex(), direction = row->cmbDirection->ItemIndex();
  row->cmbFact->SetItemIndex(neighbour->cmbFact->ItemIndex());
  row->cmbDirection->SetItemIndex(neighbour->cmbDirection->ItemIndex());
  neighbour->cmbFact->SetItemIndex(fact);
  neighbour->cmbDirection->SetItemIndex(direction);
  SaveSortRows();
}

void TfrmSearch::btnAddSortClauseClick() {
  if (!StartSortUpdate()) return;
  TSortClausePanel* row = AddSortRow();
  for (const auto& [name, key] : FSortableFacts) row->cmbFact->Items().AddObject(name, key);
  row->cmbFact->SetItemIndex(-1);
}

// Every change of the rows first takes the search's lock. A refusal (another
// session holds it) writes nothing and shows the stored rows again, so a
// combo the user turned shows what is stored.
bool TfrmSearch::StartSortUpdate() {
  if (StartUpdate(SearchClass, FCurrentSearch)) return true;
  LoadSortRows();
  UpdateEditState();
  return false;
}

void TfrmSearch::SetSortEditable(bool editable) {
  btnAddSortClause->setEnabled(editable);
  for (TSortClausePanel* row : FSortRows) {
    row->pnlButtons->setVisible(editable);
    row->btnDelete->setVisible(editable);
    row->cmbFact->SetReadOnly(!editable);
    row->cmbDirection->SetReadOnly(!editable);
  }
}

// ---- Facts and stored clauses

void TfrmSearch::FillSortableFacts(int searchClass) {
  FSortableFacts.clear();
  if (searchClass <= 0) return;
  TRDataMan* dm = GetDataMan();
  dm->LoadClassFacts(searchClass, true);
  int cursor = 0, fact = 0;
  dm->FactIterInit(searchClass, cursor);
  while (dm->FactIterNext(searchClass, cursor, fact)) {
    if (dm->IsObsolete(FactClass, fact) || IsPasswordFact(dm, fact)) continue;  // sorting by it would tell its order
    const int type = dm->GetObjIntVal(FactClass, fact, FactTypeFact);
    if (type == FactTypeMemo || type == FactTypeImage || type == FactTypeKeyword || type == FactTypeExpression ||
        type == FactTypeReferenceSubset)
      continue;
    if ((dm->GetObjIntVal(FactClass, fact, FactUsageFact) & UsageSearching) == 0) continue;
    QString name;
    dm->GetObjStrVal(FactClass, fact, FactNameFact, name);
    FSortableFacts.emplace_back(name, fact);
  }
  std::stable_sort(FSortableFacts.begin(), FSortableFacts.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
}

void TfrmSearch::LoadSortRows() {
  ClearSortRows();
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  if (dm->ObjNotFound(SearchClass, key)) return;
  for (int g = 0; g < dm->GetObjIntVal(SearchClass, key, fkGroupCount); ++g)
    for (int c = 0; c < dm->GetObjChildIntVal(SearchClass, key, fkClauseCount, g); ++c) {
      const int op = dm->GetObjSubChildIntVal(SearchClass, key, fkClauseOperator, g, c);
      if (!search::IsSortOperator(op)) continue;
      TSortClausePanel* row = AddSortRow();
      for (const auto& [name, fact] : FSortableFacts) row->cmbFact->Items().AddObject(name, fact);
      row->cmbFact->SetItemIndex(
          row->cmbFact->Items().IndexOfObject(dm->GetObjSubChildRefKey(SearchClass, key, fkClauseFact, g, c)));
      row->cmbDirection->SetItemIndex(op == search::SortAscending ? 0 : 1);
    }
}

void TfrmSearch::SaveSortRows() {
  TRDataMan* dm = GetDataMan();
  const int key = FCurrentSearch;
  if (dm->ObjNotFound(SearchClass, key)) return;
  size_t next = 0;
  // The stored sort clauses take the rows in order; those left over go.
  for (int g = 0; g < dm->GetObjIntVal(SearchClass, key, fkGroupCount); ++g)
    for (int c = 0; c < dm->GetObjChildIntVal(SearchClass, key, fkClauseCount, g); ++c) {
      const int op = dm->GetObjSubChildIntVal(SearchClass, key, fkClauseOperator, g, c);
      if (!search::IsSortOperator(op)) continue;
      if (next < FSortRows.size()) {
        const TSortClausePanel* row = FSortRows[next++];
        if (dm->GetObjSubChildRefKey(SearchClass, key, fkClauseFact, g, c) != row->Fact() || op != row->Operator()) {
          dm->SetSubChildObjVal(SearchClass, key, fkClauseFact, g, c, row->Fact(), {});
          dm->SetSubChildObjVal(SearchClass, key, fkClauseOperator, g, c, row->Operator(), {});
        }
        continue;
      }
      const int groups = dm->GetObjIntVal(SearchClass, key, fkGroupCount);
      dm->DeleteSubChildObj(SearchClass, key, fkClauseOperator, g, c);
      // The list deletes a group its last clause left: the walk goes on from the same place.
      if (dm->GetObjIntVal(SearchClass, key, fkGroupCount) < groups) {
        --g;
        break;
      }
      --c;
    }
  if (next >= FSortRows.size()) return;
  const int group = dm->AddChildObj(SearchClass, key, fkGroupCount);
  if (group < 0) return;
  for (; next < FSortRows.size(); ++next) {
    const TSortClausePanel* row = FSortRows[next];
    const int clause = dm->AddSubChildObj(SearchClass, key, fkClauseFact, group, row->Fact());
    if (clause >= 0) dm->SetSubChildObjVal(SearchClass, key, fkClauseOperator, group, clause, row->Operator(), {});
  }
}

bool TfrmSearch::ValidateSortRows() {
  for (TSortClausePanel* row : FSortRows)
    if (row->Fact() == 0) {
      FValidationError = 6;
      pgcDetail->SetActivePage(pgeSortOrder);
      if (row->cmbFact->CanFocus()) row->cmbFact->SetFocus();
      return false;
    }
  return true;
}
