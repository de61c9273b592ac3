#include <QScopedValueRollback>

#include "src/comp/DunmoreStringGrid.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/toolkit/StoredState.h"

// The node chain grid: one row per chain of the node shown, edited through
// the editor the grid places over the selected cell.

using namespace script;

namespace {
constexpr int ClassOfClasses = 1, ClassOfFacts = 2;
constexpr int ClassNameAttr = 10001, FactNameAttr = 20001;
constexpr int FactTypeAttr = 20003, FactOwningClassAttr = 20014, FactFlagsAttr = 20015;
constexpr int ReferenceSubsetType = 14;
constexpr int DeleteKey = 46;

QString NameOf(int classKey, int key) {
  if (key <= 0) return {};
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(classKey, key)) return {};
  QString name;
  const int nameFact = classKey == ClassOfClasses ? ClassNameAttr
                       : classKey == ClassOfFacts ? FactNameAttr
                                                  : dm->GetNameFact(classKey);
  dm->GetObjStrVal(classKey, key, nameFact, name);
  return name.trimmed();
}

int ClassOfFact(int factKey) { return factKey > 0 ? GetDataMan()->GetObjRefKey(ClassOfFacts, factKey, FactOwningClassAttr) : 0; }

int Selected(TQvComboBox* c) {
  const int i = c->ItemIndex();
  return i < 0 ? -1 : int(c->Items().Objects(i));
}
}  // namespace

void TfrmScripting::BuildGrid() {
  QWidget* q = scbNodeDetail->widget();
  grdNodeChain = Named(new TDunmoreStringGrid(q), "grdNodeChain");
  grdNodeChain->SetColCount(8);
  grdNodeChain->SetFixedCols(0);
  grdNodeChain->SetRowCount(2);
  grdNodeChain->SetFixedRows(1);
  const struct {
    const char* Heading;
    int Width;
  } columns[] = {{"Default", 46},    {"Auto", 46},         {"Field Class", 84}, {"Goto Field", 84},
                 {"Fact Class", 84}, {"Compare Fact", 84}, {"Equal To", 84},    {"Next Node", 84}};
  for (int c = 0; c < 8; ++c) {
    grdNodeChain->SetCells(c, 0, QString::fromLatin1(columns[c].Heading));
    grdNodeChain->SetColWidths(c, columns[c].Width);
  }
  grdNodeChain->setMinimumHeight(110);
  cbxGrid1 = Named(new TQvCheckBox(q), "cbxGrid1");
  cbxGrid2 = Named(new TQvCheckBox(q), "cbxGrid2");
  cmbGrid1 = Named(new TQvComboBox(q), "cmbGrid1");
  cmbGrid2 = Named(new TQvComboBox(q), "cmbGrid2");
  cmbGrid3 = Named(new TQvComboBox(q), "cmbGrid3");
  cmbGrid4 = Named(new TQvComboBox(q), "cmbGrid4");
  cmbGrid5 = Named(new TQvComboBox(q), "cmbGrid5");
  edtGrid = Named(new TQvEdit(q), "edtGrid");
  cbxGrid1->SetTag(fkChainDefault);
  cbxGrid2->SetTag(fkChainAuto);
  cmbGrid1->SetTag(4);
  cmbGrid2->SetTag(fkGotoField);
  cmbGrid3->SetTag(5);
  cmbGrid4->SetTag(fkCompareFact);
  edtGrid->SetTag(fkEqualTo);
  cmbGrid5->SetTag(fkNextNode);
  const std::pair<QWidget*, int> editors[] = {{cbxGrid1, 0}, {cbxGrid2, 1}, {cmbGrid1, 2}, {cmbGrid2, 3},
                                              {cmbGrid3, 4}, {cmbGrid4, 5}, {edtGrid, 6},  {cmbGrid5, 7}};
  for (auto [control, column] : editors) {
    TSGColumn* c = grdNodeChain->ColumnControls()->Add();
    c->SetColumn(column);
    c->SetControl(control);
    if (control == edtGrid) c->PropertyName = QStringLiteral("text");
  }
  grdNodeChain->Loaded();
  for (TQvComboBox* c : {cmbGrid1, cmbGrid2, cmbGrid3, cmbGrid4, cmbGrid5}) {
    c->SetSorted(true);
    c->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
    c->OnKeyDown = [this](QObject* s, int& key, Qt::KeyboardModifiers shift) { cmbGridKeyDown(s, key, shift); };
  }
  for (TQvCheckBox* c : {cbxGrid1, cbxGrid2}) c->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  edtGrid->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  edtGrid->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  grdNodeChain->OnSelectCell = [this](QObject* sender, int col, int row, TCellOptions& options) {
    grdNodeChainSelectCell(sender, col, options, row);
  };
  for (QWidget* w : std::initializer_list<QWidget*>{cmbGrid1, cmbGrid2}) NodeControls.insert(w);
  for (QWidget* w : std::initializer_list<QWidget*>{grdNodeChain, cbxGrid1, cbxGrid2, cmbGrid3, cmbGrid4, cmbGrid5,
                                                    edtGrid})
    ChainControls.insert(w);
  NodeBox->addWidget(grdNodeChain, 1);
}

void TfrmScripting::ShowNodeChains(TRAdminNode* node) {
  TDunmoreStringGrid* g = grdNodeChain;
  for (int r = 1; r < g->RowCount(); ++r)
    for (int c = 0; c < 8; ++c) {
      g->SetCells(c, r, QString());
      g->SetObjects(c, r, 0);
    }
  g->SetRowCount(2);
  if (!node) return;
  const bool obsoletePage = IsObsoletePageActive();
  const int gotoField = node->GetGotoField();
  if (gotoField > 0) ReadAfresh(ClassOfFacts, gotoField);
  const QString fieldClass = NameOf(ClassOfClasses, ClassOfFact(gotoField)), fieldName = NameOf(ClassOfFacts, gotoField);
  int row = 1;
  bool any = false;
  for (int i = 0; i < node->NodeChainCount(); ++i) {
    TRAdminNodeChain* chain = node->GetNodeChain(i);
    if (obsoletePage != chain->IsObsolete()) continue;
    if (any) g->SetRowCount(++row + 1);
    any = true;
    g->SetObjects(1, row, chain->Key());
    if (chain->GetDefault()) FDefaultRow = row;
    g->SetCells(0, row, chain->GetDefault() ? QStringLiteral("True") : QStringLiteral("False"));
    g->SetCells(1, row, chain->GetAuto() ? QStringLiteral("True") : QStringLiteral("False"));
    g->SetCells(2, row, fieldClass);
    g->SetCells(3, row, fieldName);
    const int compare = chain->GetCompareFact();
    if (compare > 0) ReadAfresh(ClassOfFacts, compare);
    g->SetCells(4, row, NameOf(ClassOfClasses, ClassOfFact(compare)));
    g->SetCells(5, row, NameOf(ClassOfFacts, compare));
    QString equal;
    chain->GetEqualTo(equal);
    g->SetCells(6, row, equal.trimmed());
    TRAdminNode* next = ScriptList()->FindNode(chain->GetNextNode());
    g->SetCells(7, row, next ? next->Name().trimmed() : QString());
  }
}

TRAdminNodeChain* TfrmScripting::RowChain(int row) const {
  if (row < 1 || row >= grdNodeChain->RowCount()) return nullptr;
  return ScriptList()->FindNodeChain(int(grdNodeChain->Objects(1, row)));
}

void TfrmScripting::grdNodeChainSelectCell(QObject* sender, int col, TCellOptions& options, int row) {
  options = {};
  if (sender != grdNodeChain || !FDetailsEnabled) return;
  TRAdminNode* node = CurrentNode();
  if (node && node->NodeChainCount() > 0) {
    options = {coShowCtrl, coAllowSelect};
    if (FDetailsReadOnly) options << coReadOnly;
  }
  TRAdminNodeChain* chain = RowChain(row);
  FCurrentChain = chain ? chain->Key() : 0;
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    FillGridEditor(col);
    // The editor starts on the cell's value.
    if (col == 0 || col == 1) {
      (col == 0 ? cbxGrid1 : cbxGrid2)->SetChecked(grdNodeChain->Cells(col, row) == QStringLiteral("True"));
    } else if (col == 6) {
      edtGrid->SetText(grdNodeChain->Cells(col, row));
    } else if (TQvComboBox* c = GridCombo(col)) {
      c->SetItemIndex(c->Items().IndexOf(grdNodeChain->Cells(col, row)));
    }
  }
  FSelectedRow = row;
}

TQvComboBox* TfrmScripting::GridCombo(int column) const {
  switch (column) {
    case 2: return cmbGrid1;
    case 3: return cmbGrid2;
    case 4: return cmbGrid3;
    case 5: return cmbGrid4;
    case 7: return cmbGrid5;
    default: return nullptr;
  }
}

void TfrmScripting::FillGridEditor(int column) {
  if (!CurrentScript()) return;
  TRDataMan* dm = DM();
  auto classes = [&](TQvComboBox* c, bool withObsolete) {
    c->Items().Clear();
    c->SetItemIndex(-1);
    c->Items().Add(QString());
    int key = 0;
    dm->ObjIterInit(ClassOfClasses, key);
    while (dm->ObjIterNext(ClassOfClasses, key))
      if ((withObsolete || !dm->IsObsolete(ClassOfClasses, key)) && dm->IsClassFactBased(key))
        c->Items().AddObject(NameOf(ClassOfClasses, key), key);
  };
  auto facts = [&](TQvComboBox* c, int classKey) {
    if (classKey <= 0) return;
    dm->LoadClassFacts(classKey, true);
    int cursor = 0, fact = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, fact))
      if (dm->GetObjIntVal(ClassOfFacts, fact, FactTypeAttr) != ReferenceSubsetType &&
          (dm->GetObjIntVal(ClassOfFacts, fact, FactFlagsAttr) & 3) != 0)
        c->Items().AddObject(NameOf(ClassOfFacts, fact), fact);
  };
  switch (column) {
    case 2: classes(cmbGrid1, false); break;
    case 3: {
      cmbGrid2->Items().Clear();
      cmbGrid2->SetItemIndex(-1);
      TRAdminNode* node = CurrentNode();
      if (node && node->GetGotoField() > 0 && FFieldClass < 0) FFieldClass = ClassOfFact(node->GetGotoField());
      facts(cmbGrid2, FFieldClass);
      break;
    }
    case 4: classes(cmbGrid3, true); break;
    case 5: {
      cmbGrid4->Items().Clear();
      cmbGrid4->SetItemIndex(-1);
      TRAdminNodeChain* chain = CurrentChain();
      if (chain && chain->GetCompareFact() > 0) {
        FFactClass = ClassOfFact(chain->GetCompareFact());
      } else {
        const int i = cmbGrid3->Items().IndexOf(grdNodeChain->Cells(4, grdNodeChain->Row()));
        FFactClass = i > 0 ? int(cmbGrid3->Items().Objects(i)) : 0;
      }
      facts(cmbGrid4, FFactClass);
      break;
    }
    case 7: {
      cmbGrid5->Items().Clear();
      cmbGrid5->Items().Add(QString());
      cmbGrid5->SetItemIndex(-1);
      TRAdminScriptList* model = ScriptList();
      TRAdminNode* node = nullptr;
      model->FirstNode();
      while (model->NextNode(node))
        if (node->GetScript() == FCurrentScript && !node->IsObsolete())
          cmbGrid5->Items().AddObject(node->Name().trimmed(), node->Key());
      break;
    }
    default: break;
  }
}

bool TfrmScripting::GridDataChange(QObject* control, int tag) {
  switch (tag) {
    case fkChainDefault: return GridSetObjectText(tag, QString(), cbxGrid1->Checked() ? 1 : 0);
    case fkChainAuto: return GridSetObjectText(tag, QString(), cbxGrid2->Checked() ? 1 : 0);
    case 4:
    case fkGotoField:
    case 5:
    case fkCompareFact:
    case fkNextNode: return GridSetObjectText(tag, QString(), Selected(static_cast<TQvComboBox*>(control)));
    case fkEqualTo: return GridSetObjectText(tag, edtGrid->Text().trimmed(), 0);
    default: return true;
  }
}

bool TfrmScripting::GridSetObjectText(int tag, const QString& text, int value) {
  TRAdminNode* node = CurrentNode();
  const int row = grdNodeChain->Row();
  TRAdminNodeChain* chain = RowChain(row);
  bool ok = true;
  switch (tag) {
    case 4:
      if (!node) return false;
      if (value == FFieldClass) return true;
      grdNodeChain->SetCells(grdNodeChain->Col() + 1, row, QString());
      FFieldClass = value;
      ok = node->SetGotoField(0);
      // The goto field is the node's: every row shows it.
      for (int r = 1; ok && r < grdNodeChain->RowCount(); ++r)
        if (RowChain(r)) {
          grdNodeChain->SetCells(2, r, grdNodeChain->Cells(2, row));
          grdNodeChain->SetCells(3, r, QString());
        }
      break;
    case fkGotoField:
      if (!node) return false;
      ok = node->SetGotoField(value);
      break;
    case fkChainDefault:
      if (!chain) return false;
      ok = chain->SetDefault(value != 0);
      if (ok && value) {
        if (FDefaultRow > 0 && FDefaultRow != row) {
          grdNodeChain->SetCells(0, FDefaultRow, QStringLiteral("False"));
          if (TRAdminNodeChain* old = RowChain(FDefaultRow)) old->SetDefault(false);
        }
        FDefaultRow = row;
      }
      if (ok) grdNodeChain->SetCells(0, row, value ? QStringLiteral("True") : QStringLiteral("False"));
      break;
    case fkChainAuto:
      if (!chain) return false;
      ok = chain->SetAuto(value != 0);
      if (ok) grdNodeChain->SetCells(1, row, value ? QStringLiteral("True") : QStringLiteral("False"));
      break;
    case 5:
      if (!chain) return false;
      if (value == FFactClass) return true;
      FFactClass = value;
      grdNodeChain->SetCells(grdNodeChain->Col() + 1, row, QString());
      ok = chain->SetCompareFact(0);
      break;
    case fkCompareFact:
      if (!chain) return false;
      ok = chain->SetCompareFact(value);
      break;
    case fkEqualTo:
      if (!chain) return false;
      ok = chain->SetEqualTo(text);
      if (ok) grdNodeChain->SetCells(6, row, text.trimmed());
      break;
    case fkNextNode:
      if (!chain) return false;
      ok = chain->SetNextNode(value);
      break;
    default: return false;
  }
  if (!ok) {
    const int code = DM()->GetErrorCode();
    FValidationError = code == 21 ? 1 : code == 22 ? 2 : 3;
  }
  return ok;
}

void TfrmScripting::cmbGridKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers shift) {
  if (key != DeleteKey && key != Qt::Key_Delete) return;
  if (shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return;
  TRAdminNode* node = CurrentNode();
  TRAdminNodeChain* chain = CurrentChain();
  if (!node || !chain) return;
  auto* combo = static_cast<TQvComboBox*>(sender);
  const QScopedValueRollback displaying(FDisplaying, true);
  combo->SetItemIndex(-1);
  const int row = grdNodeChain->Row();
  switch (vcl::TagOf(sender)) {
    case 4:
      node->SetGotoField(0);
      cmbGrid2->Items().Clear();
      cmbGrid2->SetItemIndex(-1);
      grdNodeChain->SetCells(2, row, QString());
      grdNodeChain->SetCells(3, row, QString());
      FFieldClass = -1;
      break;
    case fkGotoField:
      node->SetGotoField(0);
      grdNodeChain->SetCells(3, row, QString());
      break;
    case 5:
      chain->SetCompareFact(0);
      cmbGrid4->Items().Clear();
      cmbGrid4->SetItemIndex(-1);
      grdNodeChain->SetCells(4, row, QString());
      grdNodeChain->SetCells(5, row, QString());
      break;
    case fkCompareFact:
      chain->SetCompareFact(0);
      grdNodeChain->SetCells(5, row, QString());
      break;
    case fkNextNode:
      chain->SetNextNode(0);
      grdNodeChain->SetCells(7, row, QString());
      break;
    default: break;
  }
  UpdateOpButtons();
}

void TfrmScripting::HideGridEditor(QObject* sender) {
  if (ChainControls.contains(static_cast<QWidget*>(sender)) || sender == cmbGrid1 || sender == cmbGrid2)
    if (sender != grdNodeChain) grdNodeChain->HideColumnControl();
}

void TfrmScripting::EnableGrid() {
  QPalette palette = grdNodeChain->palette();
  palette.setColor(QPalette::Text, FDetailsEnabled ? palette.color(QPalette::Active, QPalette::WindowText)
                                                   : palette.color(QPalette::Disabled, QPalette::Text));
  grdNodeChain->setPalette(palette);
  if (!FDetailsEnabled || FDetailsReadOnly) grdNodeChain->HideColumnControl();
}
