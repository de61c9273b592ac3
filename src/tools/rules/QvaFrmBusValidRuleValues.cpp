// The value table of the Validation Tool: the candidate fields, the value
// facts as grid columns and search criteria, the rows, the Search, and the
// comma-separated file that replaces the rows.
#include <QFileInfo>
#include <QLocale>

#include "platform/vcl/FileDialogs.h"
#include "platform/vcl/FrozenDrawing.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListValidation.h"
#include "src/data/kinds/RAdminObjValidation.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/rules/ValidRuleFacts.h"

using namespace validrule;

namespace {

constexpr int MsgCannotOpenFile = 40445, ParamFileName = 40;
constexpr int CriterionEditWidth = 130;



}  // namespace

void TfrmBusValidRule::TraceMsg(const QString& text) {
  TraceContext context;
  GetTraceContext(context);
  QvgTrace()->WriteMsg(text, context);
}

QPoint TfrmBusValidRule::CriterionPlace(int n) {
  static constexpr QPoint places[MaxCriteria] = {{8, 16}, {8, 56}, {8, 96}, {152, 16}, {152, 56}};
  return places[n];
}

QList<TLabel*> TfrmBusValidRule::CriterionLabels() const {
  QList<TLabel*> out;
  for (const QPointer<TLabel>& l : FCriterionLabels)
    if (l) out << l.data();
  return out;
}

QList<TEdit*> TfrmBusValidRule::CriterionEdits() const {
  QList<TEdit*> out;
  for (const QPointer<TEdit>& e : FCriterionEdits)
    if (e) out << e.data();
  return out;
}

QString TfrmBusValidRule::RowValue(int i, int k) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (dm->IsChildNull(ValidationClass, key, Value1Fact + k, i)) return QString();
  QString value;
  dm->GetObjChildStrVal(ValidationClass, key, Value1Fact + k, i, value);
  return value == QLatin1String("RES_NULL") ? QString() : value;
}

// ---- Filling

void TfrmBusValidRule::FillFieldList(int classKey) {
  TRDataMan* dm = GetDataMan();
  lbValidFields->Clear();
  if (classKey <= 0 || classKey == IntNull) return;
  dm->LoadClassFacts(classKey, false);
  auto orZero = [](int v) { return v < 0 || v == IntNull ? 0 : v; };
  const int objectType = orZero(dm->GetObjRefKey(ValidationClass, GetObjectKey(), ObjectTypeFact));
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact)) {
    if (dm->IsObsolete(FactClass, fact)) continue;
    if (orZero(dm->GetObjRefKey(FactClass, fact, FactObjectTypeFact)) != objectType) continue;
    if (dm->GetObjIntVal(FactClass, fact, FactDataTypeFact) != TextDataType) continue;
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    lbValidFields->AddObject(name, fact);
  }
}

void TfrmBusValidRule::SetGridColumnWidth() {
  rsgValidFacts->SetDefaultColWidth(std::max(rsgValidFacts->width() / rsgValidFacts->ColCount() - 5, 20));
}

void TfrmBusValidRule::RemoveSearchCriteria() {
  FCriteriaCount = 0;
  // Later: a criterion's own mouse handler may be what asked for this.
  for (QWidget* w : gbSearch->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w == btnSearch) continue;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
  }
  FCriterionLabels.clear();
  FCriterionEdits.clear();
}

void TfrmBusValidRule::ClearValueGrid() {
  rsgValidFacts->HideColumnControl();
  rsgValidFacts->ClearCells(true);
  rsgValidFacts->SetColCount(1);
  SetGridColumnWidth();
  rsgValidFacts->SetRowCount(2);
}

void TfrmBusValidRule::FillDetailGrid() {
  Traced trace(this, "FillDetailGrid");
  TRDataMan* dm = GetDataMan();
  RemoveSearchCriteria();
  ClearValueGrid();
  const int key = GetObjectKey();
  const bool held = !NoCurrentObject();
  TraceMsg(QStringLiteral("FillDetailGrid: %1 rows").arg(held ? dm->GetObjIntVal(ValidationClass, key, RowCountFact) : 0));
  if (held) {
    const int n = dm->GetObjIntVal(ValidationClass, key, ValueFactCountFact);
    for (int i = 1; i <= n; ++i) AddSearchCriterion(dm->GetObjChildRefKey(ValidationClass, key, ValueFactKeyFact, i));
    AddValidationDataToGrid();
  }
  rsgValidFacts->viewport()->update();
}

void TfrmBusValidRule::AddSearchCriterion(int fact) {
  TRDataMan* dm = GetDataMan();
  QString name;
  dm->GetObjectName(FactClass, fact, name);
  const QPoint place = CriterionPlace(std::min(FCriteriaCount, MaxCriteria - 1));
  auto* label = new TLabel(gbSearch);
  label->SetCaption(name);
  label->SetTag(fact);
  label->move(place);
  label->OnMouseDown = [this, label](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    LabelMouseDown(label);
  };
  label->show();
  auto* edit = new TEdit(gbSearch);
  edit->SetTag(fact);
  edit->setGeometry(place.x(), place.y() + 16, CriterionEditWidth, edit->sizeHint().height());
  edit->show();
  FCriterionLabels << label;
  FCriterionEdits << edit;
  if (rsgValidFacts->ColCount() > 1 || FCriteriaCount > 0) rsgValidFacts->SetColCount(rsgValidFacts->ColCount() + 1);
  rsgValidFacts->SetCellText(rsgValidFacts->ColCount() - 1, 0, name);
  SetGridColumnWidth();
  rsgValidFacts->viewport()->update();
  ++FCriteriaCount;
  for (int i = 0; i < lbValidFields->Count(); ++i)
    if (static_cast<int>(lbValidFields->Objects(i)) == fact) {
      delete lbValidFields->takeItem(i);
      break;
    }
}

void TfrmBusValidRule::ShowDataRow(int r, int i) {
  rsgValidFacts->SetObjects(0, r, i);
  for (int k = 0; k < rsgValidFacts->ColCount(); ++k) rsgValidFacts->SetCellText(k, r, RowValue(i, k));
}

void TfrmBusValidRule::AddValidationDataToGrid() {
  Traced trace(this, "AddValidationDataToGrid");
  vcl::TWaitCursor hourglass;
  vcl::TFrozenDrawing suspended(this);
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int rows = dm->GetObjIntVal(ValidationClass, key, RowCountFact);
  std::vector<int> shown;
  shown.reserve(static_cast<size_t>(std::max(rows, 0)));
  for (int i = 1; i <= rows; ++i) {
    const int op = dm->GetObjChildIntVal(ValidationClass, key, RowOperationFact, i);
    if (op == opDeleted || op == opReplaceAll) {
      TraceMsg(QStringLiteral("AddValidationDataToGrid: skipping row %1").arg(i));
      continue;
    }
    TraceMsg(QStringLiteral("AddValidationDataToGrid: adding row %1").arg(i));
    shown.push_back(i);
  }
  // The heading row, one row per data row shown and the empty row that takes new rows.
  rsgValidFacts->SetRowCount(static_cast<int>(shown.size()) + 2);
  for (size_t r = 0; r < shown.size(); ++r) ShowDataRow(static_cast<int>(r) + 1, shown[r]);
}

// ---- Adding and removing value facts

void TfrmBusValidRule::FactDragDrop(QObject* source) {
  Traced trace(this, "FactDragDrop");
  TRDataMan* dm = GetDataMan();
  if (!LockStillCurrent() || NoCurrentObject() || source != lbValidFields) return;
  const int key = GetObjectKey();
  if (FCriteriaCount >= MaxCriteria) {
    ShowPlain(QStringLiteral("Error: You can only add five search criteria"));
    return;
  }
  const int item = lbValidFields->ItemIndex();
  if (item < 0) return;
  const int fact = static_cast<int>(lbValidFields->Objects(item));
  const int index = dm->AddChildObj(ValidationClass, key, ValueFactsFact);
  dm->SetChildObjVal(ValidationClass, key, ValueFactKeyFact, index, fact, QString());
  TraceMsg(QStringLiteral("FactDragDrop: Adding FactChild with columnname %1").arg(lbValidFields->Strings(item)));
  AddSearchCriterion(fact);
  // The rows shown keep their values; the new column shows theirs at its place.
  const int col = rsgValidFacts->ColCount() - 1;
  for (int r = 1; r < rsgValidFacts->RowCount(); ++r)
    if (const int i = static_cast<int>(rsgValidFacts->Objects(0, r)); i > 0)
      rsgValidFacts->SetCellText(col, r, RowValue(i, col));
  UpdateEnabled();
  UpdateOpButtons();
}

void TfrmBusValidRule::LabelMouseDown(TLabel* label) {
  Traced trace(this, "LabelMouseDown");
  // A pending value is written before its criterion may go.
  if (auto* focused = dynamic_cast<TControl*>(ActiveControl()); focused && FPendingTag)
    ControlOnExit(focused->Widget());
  if (label) label->BeginDrag(false);
}

void TfrmBusValidRule::lbValidFieldsDragDrop(QObject* source) {
  Traced trace(this, "lbValidFieldsDragDrop");
  TRDataMan* dm = GetDataMan();
  auto* label = dynamic_cast<TLabel*>(source);
  if (!LockStillCurrent() || NoCurrentObject() || !label) return;
  const int key = GetObjectKey();
  const int fact = label->Tag();
  const int n = dm->GetObjIntVal(ValidationClass, key, ValueFactCountFact);
  TraceMsg(QStringLiteral("lbValidFieldsDragDrop: factcount: %1").arg(n));
  int i = 0;
  for (int j = 1; j <= n && !i; ++j)
    if (dm->GetObjChildRefKey(ValidationClass, key, ValueFactKeyFact, j) == fact) i = j;
  ClientAssert(i > 0, QStringLiteral("Assertion failure"));
  if (i == 0) return;
  TraceMsg(QStringLiteral("lbValidFieldsDragDrop: removing fact with key %1 and index %2").arg(fact).arg(i));
  dm->DeleteChildObj(ValidationClass, key, ValueFactsFact, i);
  const int c = dm->GetObjIntVal(ValidationClass, key, ValueFactCountFact);
  const int rows = dm->GetObjIntVal(ValidationClass, key, RowCountFact);
  for (int j = 1; j <= rows; ++j) {
    const int op = dm->GetObjChildIntVal(ValidationClass, key, RowOperationFact, j);
    if (op >= opDeleted) continue;
    if (c == 0) {
      dm->DeleteChildObj(ValidationClass, key, RowsFact, j);
      TraceMsg(QStringLiteral("lbValidFieldsDragDrop: removed data row: %1").arg(j));
      continue;
    }
    for (int k = i; k <= n - 1; ++k) {
      const bool null = dm->IsChildNull(ValidationClass, key, Value1Fact + k, j);
      QString value;
      dm->GetObjChildStrVal(ValidationClass, key, Value1Fact + k, j, value);
      if (null)
        dm->SetChildNull(ValidationClass, key, Value1Fact + k - 1, j, true);
      else
        dm->SetChildObjVal(ValidationClass, key, Value1Fact + k - 1, j, 0, value);
      TraceMsg(QStringLiteral("lbValidFieldsDragDrop: copied '%1' from fact with idx %2 to %3 on row %4")
                   .arg(value)
                   .arg(k)
                   .arg(k - 1)
                   .arg(j));
    }
    dm->SetChildNull(ValidationClass, key, Value1Fact + n - 1, j, true);
    TraceMsg(QStringLiteral("lbValidFieldsDragDrop: emptied fact with idx %1 on row %2").arg(n - 1).arg(j));
    if (op == opAsRead) {
      dm->SetChildObjVal(ValidationClass, key, RowOperationFact, j, opChanged, QString());
      TraceMsg(QStringLiteral("lbValidFieldsDragDrop: setting operation on row %1 to replace").arg(j));
    }
  }
  --FCriteriaCount;
  lbValidFields->AddObject(label->Caption(), fact);
  // The label being dragged still runs its handlers: rebuild once the drop is over.
  QMetaObject::invokeMethod(this, [this] { FillDetailGrid(); }, Qt::QueuedConnection);
  UpdateOpButtons();
}

// ---- Editing rows

bool TfrmBusValidRule::WriteCell(int tag) {
  TRDataMan* dm = GetDataMan();
  const int k = tag - tagColumn1;
  const TSGColumn* column = rsgValidFacts->ColumnControls()->Items(k);
  const int r = column->ShownRow;
  if (r < 1 || r >= rsgValidFacts->RowCount()) return true;
  const QString text = edtColControl[size_t(k)]->Text();
  int row = static_cast<int>(rsgValidFacts->Objects(0, r));
  if (row > 0) {
    if (RowValue(row, k) == text) return true;  // left as it was: nothing to send
    if (dm->GetObjChildIntVal(ValidationClass, GetObjectKey(), RowOperationFact, row) != opNew &&
        !SetRowText(tagRowOperation, QString(), row, opChanged))
      return false;
  } else {
    if (text.isEmpty()) return true;  // nothing typed into the empty row
    row = dm->AddChildObj(ValidationClass, GetObjectKey(), RowsFact);
    rsgValidFacts->SetObjects(0, r, row);
    if (r == rsgValidFacts->RowCount() - 1) rsgValidFacts->SetRowCount(rsgValidFacts->RowCount() + 1);
    if (!SetRowText(tagRowOperation, QString(), row, opNew)) return false;
  }
  rsgValidFacts->SetCellText(k, r, text);
  return SetRowText(tag, text, row, 0);
}

void TfrmBusValidRule::rsgValidFactsKeyDown(int& key) {
  // Only Delete changes anything; other keys move about the grid as usual.
  if (key != Qt::Key_Delete) return;
  Traced trace(this, "rsgValidFactsKeyDown");
  const int objKey = GetObjectKey();
  if (!StartUpdate(ValidationClass, objKey)) {
    ShowDetails();
    return;
  }
  if (objKey != GetObjectKey() || NoCurrentObject()) return;
  key = 0;
  const int row = static_cast<int>(rsgValidFacts->Objects(0, rsgValidFacts->Row()));
  if (row <= 0) return;
  GetDataMan()->DeleteChildObj(ValidationClass, objKey, RowsFact, row);
  FillDetailGrid();
  UpdateOpButtons();
}

// ---- Search

QString TfrmBusValidRule::NormalizeText(const QString& text) {
  const qsizetype nul = text.indexOf(QChar(0));
  return (nul < 0 ? text : text.left(nul)).trimmed();
}

bool TfrmBusValidRule::CriterionMatches(int criterion, const QString& value) {
  const QString& wanted = FCriteria[size_t(criterion)];
  if (wanted.isEmpty()) return false;
  const QLocale locale;
  return locale.toUpper(NormalizeText(wanted)) == locale.toUpper(NormalizeText(value));
}

bool TfrmBusValidRule::RowMatchesNoCriterion(int row) {
  if (std::all_of(FCriteria.begin(), FCriteria.end(), [](const QString& c) { return c.isEmpty(); })) return false;
  for (int c = 0; c < MaxCriteria; ++c)
    if (CriterionMatches(c, RowValue(row, c))) return false;
  return true;
}

void TfrmBusValidRule::btnSearchClick() {
  Traced trace(this, "btnSearchClick");
  const int key = GetObjectKey();
  if (!StartUpdate(ValidationClass, key)) {
    ShowDetails();
    return;
  }
  if (key != GetObjectKey()) return;
  FCriteria.fill(QString());
  const QList<TEdit*> edits = CriterionEdits();
  for (int c = 0; c < edits.size() && c < MaxCriteria; ++c) FCriteria[size_t(c)] = edits[c]->Text();
  ApplySearch();
}

void TfrmBusValidRule::ApplySearch() {
  if (NoCurrentObject()) return;
  vcl::TWaitCursor hourglass;
  vcl::TFrozenDrawing suspended(this);
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  ClearValueGrid();
  const int n = dm->GetObjIntVal(ValidationClass, key, ValueFactCountFact);
  if (n <= 0) return;
  rsgValidFacts->SetRowCount(2);
  rsgValidFacts->SetColCount(n);
  SetGridColumnWidth();
  for (int i = 1; i <= n; ++i) {
    QString name;
    dm->GetObjectName(FactClass, dm->GetObjChildRefKey(ValidationClass, key, ValueFactKeyFact, i), name);
    rsgValidFacts->SetCellText(i - 1, 0, name);
  }
  const int rows = dm->GetObjIntVal(ValidationClass, key, RowCountFact);
  std::vector<int> shown;
  for (int i = 1; i <= rows; ++i) {
    const int op = dm->GetObjChildIntVal(ValidationClass, key, RowOperationFact, i);
    if (op != opDeleted && op != opReplaceAll && !RowMatchesNoCriterion(i)) shown.push_back(i);
  }
  rsgValidFacts->SetRowCount(static_cast<int>(shown.size()) + 2);
  for (size_t r = 0; r < shown.size(); ++r) ShowDataRow(static_cast<int>(r) + 1, shown[r]);
}

// ---- The file

void TfrmBusValidRule::DoChangeEvents() { btnLoadFile->SetEnabled(!edtValidFile->Text().isEmpty()); }

void TfrmBusValidRule::sbValidFileChooseClick() {
  Traced trace(this, "sbValidFileChooseClick");
  dlgOpen->FileName = edtValidFile->Text();
  if (!dlgOpen->Execute(this)) return;
  edtValidFile->SetText(dlgOpen->FileName);
  ControlOnExit(edtValidFile);
}

bool TfrmBusValidRule::OkToLoadFile(const QString& fileName) {
  FFileErrorText.clear();
  if (fileName.isEmpty()) return true;
  QStringList lines;
  QString unreadable;
  if (ReadValueFile(fileName, lines, unreadable)) return true;
  if (unreadable.isEmpty()) return false;
  ShowCannotOpen(fileName, unreadable, QStringLiteral("OkToLoadFile"));
  const bool displaying = FDisplaying;
  FDisplaying = true;
  edtValidFile->SetText(QString());
  FDisplaying = displaying;
  return true;
}

bool TfrmBusValidRule::ReadValueFile(const QString& fileName, QStringList& lines, QString& unreadable) {
  FFileErrorText.clear();
  unreadable.clear();
  if (!QFileInfo::exists(fileName)) {
    FFileErrorText = QStringLiteral("Error: File does not exist.");
    return false;
  }
  if (!TRAdminObj_Validation::ReadFileLines(fileName, lines, unreadable)) return false;
  const int columns = rsgValidFacts->ColCount();
  const QStringList header = lines.isEmpty() ? QStringList() : SplitCommaText(lines.first());
  bool headerOk = header.size() == columns;
  for (int c = 0; headerOk && c < columns; ++c)
    headerOk = NormalizeText(header[c]) == NormalizeText(rsgValidFacts->GetCellText(c, 0));
  if (!headerOk) {
    QString expected;
    for (int c = 0; c < columns; ++c) expected += QLatin1Char(' ') + rsgValidFacts->GetCellText(c, 0) + QStringLiteral(", ");
    expected.chop(2);
    FFileErrorText =
        QStringLiteral("Error: The header line for file %1 is incorrect. It should read [%2]").arg(fileName, expected);
    return false;
  }
  for (qsizetype n = 1; n < lines.size(); ++n)
    if (SplitCommaText(lines[n]).size() != columns) {
      FFileErrorText = QStringLiteral("Error: Error in file %1 and line %2 [%3]").arg(fileName).arg(n + 1).arg(lines[n]);
      return false;
    }
  return true;
}

void TfrmBusValidRule::ShowCannotOpen(const QString& fileName, const QString& why, const QString& method) {
  qvMessageDlg(MsgCannotOpenFile, mtError, {mbOK},
               CreateMsgDebug(FormClassName(), method, QString(), true, why, QString()), true, {ParamFileName},
               {fileName});
}

void TfrmBusValidRule::btnLoadFileClick() {
  Traced trace(this, "btnLoadFileClick");
  const QString fileName = edtValidFile->Text();
  if (fileName.isEmpty() || NoCurrentObject()) return;
  vcl::TWaitCursor hourglass;
  vcl::TFrozenDrawing suspended(this);
  // The file may have changed since its name was checked: the lines loaded
  // are the lines checked, read once here.
  QStringList lines;
  QString unreadable;
  if (!ReadValueFile(fileName, lines, unreadable)) {
    if (unreadable.isEmpty())
      ShowPlainAt(FFileErrorText, edtValidFile);
    else
      ShowCannotOpen(fileName, unreadable, QStringLiteral("btnLoadFileClick"));
    return;
  }
  auto* list = dynamic_cast<TRAdminList_Validation*>(GetDataMan()->GetObjList(ValidationClass));
  if (!list || !list->LoadFactsFromLines(GetObjectKey(), lines)) {
    ShowErrorMessage(QStringLiteral("Error: Could not load %1.").arg(fileName));
    return;
  }
  SetObjectText(tagFile, QString(), 0);
  FDisplaying = true;
  edtValidFile->SetText(QString());
  FDisplaying = false;
  btnLoadFile->SetEnabled(false);
  FillDetailGrid();
  UpdateOpButtons();
}
