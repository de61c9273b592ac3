#include "src/data/kinds/RAdminObjValidation.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"
#include "src/shared/global/QvgConfigReader.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/TextFiles.h"

RTL_CLASS_IMPL(TRAdminValFact, TObject)
RTL_CLASS_IMPL(TRValidationDataObj, TObject)
RTL_CLASS_IMPL(TRAdminObj_Validation, TRAdminObject)

QString TRValidationDataObj::* const TRValidationDataObj::ValueFields[ValueCount] = {
    &TRValidationDataObj::Value1, &TRValidationDataObj::Value2, &TRValidationDataObj::Value3,
    &TRValidationDataObj::Value4, &TRValidationDataObj::Value5};

namespace {
[[noreturn]] void Fail(const char* text) {
  throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("RAdminObjValidation.cpp"));
}
}  // namespace

TRAdminObj_Validation::TRAdminObj_Validation(int key, bool created, int classKey)
    : TRAdminObject(key, classKey, created) {
  Description.clear();
  LastUpdate = DataNow();
}

void TRAdminObj_Validation::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* v = dynamic_cast<const TRAdminObj_Validation*>(&source);
  if (!v) return;
  vmap::CopyOwn(*this, source);
  LastModUser = v->LastModUser;
  LastModified = v->LastModified;
  Categories = v->Categories;
  VersionStr = v->VersionStr;
}

void TRAdminObj_Validation::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("MessageType"), MessageType);
  v.Value(QStringLiteral("ValClassKey"), ValClassKey);
  v.Value(QStringLiteral("ObjectTypeKey"), ObjectTypeKey);
  v.Value(QStringLiteral("Message"), Message);
  v.Value(QStringLiteral("ExtraInt"), ExtraInt);
  v.Value(QStringLiteral("ExtraText"), ExtraText);
  v.Value(QStringLiteral("FileName"), FileName);
  v.Rows(QStringLiteral("ValFacts"), ValFacts, [](TRAdminValFact& f, TRValueVisitor& r) {
    r.Value(QStringLiteral("FactKey"), f.FactKey);
    r.Value(QStringLiteral("Text"), f.Text);
  });
  v.Rows(QStringLiteral("DataRows"), DataRows, [](TRValidationDataObj& d, TRValueVisitor& r) {
    r.Value(QStringLiteral("Modified"), d.Modified);
    r.Value(QStringLiteral("Operation"), d.Operation);
    r.Value(QStringLiteral("RowKey"), d.RowKey);
    for (int k = 0; k < TRValidationDataObj::ValueCount; ++k)
      r.Value(QStringLiteral("Value%1").arg(k + 1), d.*TRValidationDataObj::ValueFields[k]);
  });
}

int TRAdminObj_Validation::AddValFact() {
  ValFacts.push_back(std::make_unique<TRAdminValFact>());
  return static_cast<int>(ValFacts.size());
}

int TRAdminObj_Validation::AddDataRow() {
  DataRows.push_back(std::make_unique<TRValidationDataObj>());
  return static_cast<int>(DataRows.size());
}

TRAdminValFact* TRAdminObj_Validation::GetValFact(int n) const {
  if (n > static_cast<int>(ValFacts.size())) Fail("Validation Fact List index too high");
  if (n < 1) Fail("Validation Fact List not initialised");
  return ValFacts[static_cast<size_t>(n - 1)].get();
}

TRValidationDataObj* TRAdminObj_Validation::GetDataRow(int n) const {
  if (n > static_cast<int>(DataRows.size())) Fail("Validation Data List index too high");
  if (n < 1) Fail("Validation Data List not initialised");
  return DataRows[static_cast<size_t>(n - 1)].get();
}

void TRAdminObj_Validation::DeleteValFact(int n) {
  GetValFact(n);
  ValFacts.erase(ValFacts.begin() + (n - 1));
}

namespace {
// The lines of a text whose lines end at CR LF, LF or CR; a final line end
// starts no further line.
QStringList LinesOf(const QString& text) {
  QStringList lines;
  const qsizetype n = text.size();
  qsizetype start = 0;
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') continue;
    lines << text.mid(start, i - start);
    if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines << text.mid(start);
  return lines;
}
}  // namespace

bool TRAdminObj_Validation::ReadFileLines(const QString& fileName, QStringList& lines, QString& error) {
  QString text;
  if (!ReadTextFile(fileName, text, error)) return false;
  lines = LinesOf(text);
  return true;
}

bool TRAdminObj_Validation::LoadFactsFromFile(QString& error) {
  if (GetStringNull(FileName)) Fail("TRAdminObj_Validation.LoadFactsFromFile: Invalid FileName");
  QStringList lines;
  if (!ReadFileLines(FileName, lines, error)) return false;
  LoadFactsFromLines(lines);
  return true;
}

void TRAdminObj_Validation::LoadFactsFromLines(const QStringList& lines) {
  ClearDataRows();
  DataRows.reserve(static_cast<size_t>(std::max<qsizetype>(lines.size(), 1)));
  GetDataRow(AddDataRow())->SetOperation(TRValidationDataObj::DeleteAll);
  for (qsizetype i = 1; i < lines.size(); ++i) {  // the first line is the header
    const QStringList values = SplitCommaText(lines[i]);
    TRValidationDataObj* row = GetDataRow(AddDataRow());
    row->SetOperation(TRValidationDataObj::Insert);
    // Values after the fifth have no column and are left out.
    for (int k = 0; k < TRValidationDataObj::ValueCount && k < values.size(); ++k) row->SetValue(k, values[k]);
  }
}
