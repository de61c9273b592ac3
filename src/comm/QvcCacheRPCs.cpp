#include "src/comm/QvcCacheRPCs.h"

#include <QCoreApplication>
#include <algorithm>
#include <limits>

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/CacheLoadStubs.h"

RTL_CLASS_IMPL(TQvcRPC_Validate, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_DefinitionRequest, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetPartFact, TQvcRPC_DefinitionRequest)
RTL_CLASS_IMPL(TQvcRPC_GetPartClass, TQvcRPC_DefinitionRequest)
RTL_CLASS_IMPL(TQvcRPC_GetPartSearch, TQvcRPC_DefinitionRequest)
RTL_CLASS_IMPL(TQvcRPC_GetPartParameter, TQvcRPC_DefinitionRequest)
RTL_CLASS_IMPL(TQvcRPC_GetPartConfig, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetPartCalendar, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetPartTemplate, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetPartOperation, TQvcRPC_GetRawData)

namespace {

constexpr int32_t kNullInt = std::numeric_limits<int32_t>::min();
constexpr int32_t kNullSmall = -32768;
const QString kNullText = QStringLiteral("RES_NULL");
constexpr int kRefused = 1;
constexpr int kValueNameParam = 48, kRequestNameParam = 112, kFunctionNameParam = 56;
const char* const kBatchVersion = "7.00.00.00";

[[noreturn]] void RaiseMissing(const char* column, const char* request) {
  throw EQvgException::CreateMsgParams(40917, nullptr, true, {kValueNameParam, kRequestNameParam},
                                       {QString::fromLatin1(column), QString::fromLatin1(request)});
}

// Runs the service call and the checks of its reply on the worker; a failed
// check ends the request as the server's refusal would, so the caller is told
// and no one reads the reply.
template <typename F>
void RefuseOnFailure(TQvcRemoteProc* rpc, F&& call) {
  try {
    call();
  } catch (const EQvgException&) {
    rpc->ReturnCode = kRefused;
    rpc->ErrorText = MakeCallFailureText(std::current_exception());
  }
}

std::vector<int32_t> Ints(const QVariant& values) {
  std::vector<int32_t> out;
  const QVariantList list = values.toList();
  out.reserve(static_cast<size_t>(list.size()));
  for (const QVariant& v : list) out.push_back(v.toInt());
  return out;
}

// The 16-bit null of a single-key reply as the 32-bit one the rules test.
int32_t Widen(int16_t value) { return value == kNullSmall ? kNullInt : value; }

template <typename... C>
void SizeAll(int n, C&... columns) {
  (columns.Values.assign(static_cast<size_t>(n), typename std::remove_reference_t<decltype(columns.Values)>::value_type{}),
   ...);
}

void NullToZero(int32_t& value) {
  if (value == kNullInt) value = 0;
}
void NullToEmpty(QString& value) {
  if (value == kNullText) value.clear();
}
// A single-key reply cannot tell an empty text from a null one (the stub turns
// both into ""): an answered definition without a name had none.
QString SingleName(int returnCode, const QString& name) {
  return returnCode == 0 && name.isEmpty() ? kNullText : name;
}

}  // namespace

void RaiseColumnRead(const char* column, int row) {
  throw EQvgException::CreateMsgParams(40921, nullptr, true, {kFunctionNameParam},
                                       {QStringLiteral("%1[%2]").arg(QLatin1String(column)).arg(row)});
}

// ---- TQvcRPC_Validate ----------------------------------------------------------

TQvcRPC_Validate::TQvcRPC_Validate(TQvcConnection* connection) : TQvcRemoteProc(connection) {}

void TQvcRPC_Validate::MakeCall() {
  ServiceName = QStringLiteral("KJB_ValidateCache");
  RefuseOnFailure(this, [this] {
    QVariant counts, result2, keys;
    ReturnCode = KJB_ValidateCache(GetSessionId(), LastValidated, ValidateResult1, ChangedTotal, counts, result2, keys,
                                   ValidateStamp, ErrorText, ValidateResult3);
    ClassChangeCounts.Values = Ints(counts);
    ValidateResult2.Values = Ints(result2);
    ChangedKeys.Values = Ints(keys);
    if (ReturnCode != 0) return;
    // The cursor walks ChangedKeys by these counts: they must add up to it.
    if (ChangedTotal != ChangedKeys.Count()) RaiseMissing("ChangedTotal", "Validate");
    qint64 sum = 0;
    for (int32_t n : ClassChangeCounts.Values) {
      if (n < 0) RaiseMissing("ClassChangeCounts", "Validate");
      sum += n;
    }
    if (sum != ChangedTotal) RaiseMissing("ClassChangeCounts", "Validate");
  });
}

bool TQvcRPC_Validate::NextObj(int& key) {
  // A reload runs on the main thread and can be long: let the user act meanwhile.
  if (QCoreApplication::instance()) QCoreApplication::processEvents();
  if (Position > ChangedTotal) throw EQvgException::CreateMsgID(40926, nullptr, true);
  if (Cancelled) throw EAbort();
  if (CurrentClassChangeCount() <= ClassPosition) return false;
  // The entry still expects a key: one must be left.
  if (Position >= ChangedKeys.Count()) throw EQvgException::CreateMsgID(40926, nullptr, true);
  key = ChangedKeys[Position];
  ++ClassPosition;
  ++Position;
  return true;
}

int TQvcRPC_Validate::CurrentClassChangeCount() const { return ClassChangeCounts[CurrentClass - 1]; }

// ---- TQvcRPC_DefinitionRequest ---------------------------------------------------

TQvcRPC_DefinitionRequest::TQvcRPC_DefinitionRequest(TQvcConnection* connection)
    : TQvcRemoteProc(connection), FBatch(ServerVersionAtLeast(QString::fromLatin1(kBatchVersion))) {
  if (!FBatch) {
    KeyCount = 1;
    Keys.assign(1, 0);
  }
}

void TQvcRPC_DefinitionRequest::CollectKey(int key) {
  if (!FBatch) {
    Keys.assign(1, key);
    KeyCount = 1;
    return;
  }
  ++KeyCount;
  if (Keys.size() < static_cast<size_t>(KeyCount)) Keys.resize(static_cast<size_t>(KeyCount));
  Keys[static_cast<size_t>(KeyCount - 1)] = key;
}

void TQvcRPC_DefinitionRequest::MakeCall() {
  RefuseOnFailure(this, [this] {
    if (FBatch)
      CallBatch();
    else
      CallSingle();
    // Whatever the return code: a refused reply may still carry rows.
    CheckCounts();
    for (int i = 0; i < ResultCount; ++i) CheckRow(i);
  });
}

void TQvcRPC_DefinitionRequest::Missing(const char* column) const { RaiseMissing(column, RequestName()); }

void TQvcRPC_DefinitionRequest::Take(TQvcIntColumn& column, const QVariant& values) const {
  column.Values = Ints(values);
  if (column.Count() != ResultCount) Missing(column.Name);
}

void TQvcRPC_DefinitionRequest::Take(TQvcTextColumn& column, const QVariant& values) const {
  const QStringList list = values.toStringList();
  column.Values.assign(list.begin(), list.end());
  if (column.Count() != ResultCount) Missing(column.Name);
}

void TQvcRPC_DefinitionRequest::Take(TQvcRealColumn& column, const QVariant& values) const {
  const QVariantList list = values.toList();
  column.Values.clear();
  column.Values.reserve(static_cast<size_t>(list.size()));
  for (const QVariant& v : list) column.Values.push_back(v.toDouble());
  if (column.Count() != ResultCount) Missing(column.Name);
}

// ---- TQvcRPC_GetPartFact -----------------------------------------------------------

TQvcRPC_GetPartFact::TQvcRPC_GetPartFact(TQvcConnection* connection) : TQvcRPC_DefinitionRequest(connection) {
  if (!Batch())
    SizeAll(1, FactKeys, Names, DisplayNames, FactTypes, DerivationTypes, RefFlags, IntColumn7, IntColumn8,
            IntColumn9, RefClassKeys, IntColumn11, RefFactKeys, IntColumn13, ClassKeys, UsageMasks, IntColumn16,
            TextColumn17, TextColumn18, AssocKinds, FlagsColumn, IntColumn21);
}

int32_t TQvcRPC_GetPartFact::DerivationFromOldCode(int32_t code) { return code == 18 ? 7 : code == 19 ? 5 : 1; }

void TQvcRPC_GetPartFact::CallBatch() {
  ServiceName = QStringLiteral("KJB_GetPtFact2");
  int16_t count = 0;
  QVariant c[21];
  ReturnCode = KJB_GetPtFact2(KeyCount, QVariantList(Keys.begin(), Keys.begin() + KeyCount), count, c[0], c[1], c[2],
                              c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16],
                              c[17], c[18], c[19], c[20], ErrorText);
  ResultCount = count;
  if (ResultCount < 0) Missing("ResultCount");
  TQvcIntColumn* ints[] = {&FactKeys, nullptr, nullptr, &FactTypes, &DerivationTypes, &RefFlags, &IntColumn7,
                           &IntColumn8, &IntColumn9, &RefClassKeys, &IntColumn11, &RefFactKeys, &IntColumn13,
                           &ClassKeys, &UsageMasks, &IntColumn16, nullptr, nullptr, &AssocKinds, &FlagsColumn,
                           &IntColumn21};
  TQvcTextColumn* texts[] = {nullptr, &Names, &DisplayNames};
  for (int k = 0; k < 21; ++k) {
    if (ints[k])
      Take(*ints[k], c[k]);
    else if (k < 3)
      Take(*texts[k], c[k]);
    else
      Take(k == 16 ? TextColumn17 : TextColumn18, c[k]);
  }
}

void TQvcRPC_GetPartFact::CallSingle() {
  ServiceName = QStringLiteral("KJB_GetPartFact");
  QString name, displayName, text17, text18;
  int32_t type = 0, oldDerivation = 0, refFlag = 0, i7 = 0, i8 = 0, i9 = 0, i11 = 0, refFact = 0, i13 = 0, usage = 0,
          i16 = 0, assoc = 0;
  int16_t refClass = 0, classKey = 0;
  ReturnCode = KJB_GetPartFact(GetSessionId(), SessionKey(), name, displayName, type, oldDerivation, refFlag, i7, i8,
                               i9, refClass, i11, refFact, i13, classKey, usage, i16, text17, text18, assoc, ErrorText);
  ResultCount = 1;
  FactKeys[0] = SessionKey();
  Names[0] = SingleName(ReturnCode, name);
  DisplayNames[0] = displayName;
  FactTypes[0] = type;
  DerivationTypes[0] = DerivationFromOldCode(oldDerivation);
  RefFlags[0] = refFlag;
  IntColumn7[0] = i7;
  IntColumn8[0] = i8;
  IntColumn9[0] = i9;
  RefClassKeys[0] = Widen(refClass);
  IntColumn11[0] = i11;
  RefFactKeys[0] = refFact;
  IntColumn13[0] = i13;
  ClassKeys[0] = Widen(classKey);
  UsageMasks[0] = usage;
  IntColumn16[0] = i16;
  TextColumn17[0] = text17;
  TextColumn18[0] = text18;
  AssocKinds[0] = assoc;
  FlagsColumn[0] = 0;
  IntColumn21[0] = 0;
}

void TQvcRPC_GetPartFact::CheckRow(int i) {
  if (Names[i] == kNullText) Missing("Name");
  NullToEmpty(DisplayNames[i]);
  if (FactTypes[i] == kNullInt) Missing("Type");
  for (TQvcIntColumn* c : {&RefFlags, &IntColumn7, &IntColumn8, &IntColumn9, &RefClassKeys, &IntColumn11,
                           &RefFactKeys, &IntColumn13, &ClassKeys, &UsageMasks, &IntColumn16, &AssocKinds,
                           &FlagsColumn, &IntColumn21})
    NullToZero((*c)[i]);
  NullToEmpty(TextColumn17[i]);
  NullToEmpty(TextColumn18[i]);
}

// ---- TQvcRPC_GetPartClass ----------------------------------------------------------

TQvcRPC_GetPartClass::TQvcRPC_GetPartClass(TQvcConnection* connection) : TQvcRPC_DefinitionRequest(connection) {
  if (!Batch())
    SizeAll(1, ClassKeys, Names, DisplayNames, ClassFlags, NameFactKeys, DisplayNameFactKeys, IntColumn7,
            SecurityGroups, SecurityGroupFactKeys, IntColumn10, IntColumn11, ObsoleteFactKeys, ThisParams,
            IntColumn14, StartDateFactKeys, EndDateFactKeys);
}

void TQvcRPC_GetPartClass::CallBatch() {
  ServiceName = QStringLiteral("KJB_GetPtClass2");
  int16_t count = 0;
  QVariant c[16];
  ReturnCode = KJB_GetPtClass2(KeyCount, QVariantList(Keys.begin(), Keys.begin() + KeyCount), count, c[0], c[1], c[2],
                               c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15],
                               ErrorText);
  ResultCount = count;
  if (ResultCount < 0) Missing("ResultCount");
  Take(ClassKeys, c[0]);
  Take(Names, c[1]);
  Take(DisplayNames, c[2]);
  TQvcIntColumn* ints[] = {&ClassFlags, &NameFactKeys, &DisplayNameFactKeys, &IntColumn7, &SecurityGroups,
                           &SecurityGroupFactKeys, &IntColumn10, &IntColumn11, &ObsoleteFactKeys, &ThisParams,
                           &IntColumn14, &StartDateFactKeys, &EndDateFactKeys};
  for (int k = 0; k < 13; ++k) Take(*ints[k], c[k + 3]);
}

void TQvcRPC_GetPartClass::CallSingle() {
  ServiceName = QStringLiteral("KJB_GetPartClassEx");
  QString name, displayName;
  int32_t v[13] = {};
  ReturnCode = KJB_GetPartClassEx(GetSessionId(), static_cast<int16_t>(SessionKey()), name, displayName, v[0], v[1],
                                  v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], ErrorText);
  ResultCount = 1;
  ClassKeys[0] = SessionKey();
  Names[0] = name;
  DisplayNames[0] = displayName;
  TQvcIntColumn* ints[] = {&ClassFlags, &NameFactKeys, &DisplayNameFactKeys, &IntColumn7, &SecurityGroups,
                           &SecurityGroupFactKeys, &IntColumn10, &IntColumn11, &ObsoleteFactKeys, &ThisParams,
                           &StartDateFactKeys, &EndDateFactKeys};
  for (int k = 0; k < 12; ++k) (*ints[k])[0] = v[k];
  IntColumn14[0] = 0;
}

// ---- TQvcRPC_GetPartSearch ---------------------------------------------------------

TQvcRPC_GetPartSearch::TQvcRPC_GetPartSearch(TQvcConnection* connection) : TQvcRPC_DefinitionRequest(connection) {
  if (!Batch())
    SizeAll(1, SearchKeys, Names, DisplayNames, IntColumn4, IntColumn5, FlagColumn6, IntColumn7, IntColumn8,
            RealColumn9, ParamCounts);
}

int TQvcRPC_GetPartSearch::ParamOffset(int n) const {
  if (n > ResultCount - 1 || n < 0) return -1;
  int offset = 0;
  for (int i = 0; i < n; ++i) offset += ParamCounts[i];
  return offset;
}

void TQvcRPC_GetPartSearch::CallBatch() {
  ServiceName = QStringLiteral("KJB_GetPartSearchEx");
  int32_t count = 0;
  QVariant c[9], counts, keys;
  ReturnCode = KJB_GetPartSearchEx(KeyCount, QVariantList(Keys.begin(), Keys.begin() + KeyCount), count, c[0], c[1],
                                   c[2], c[3], c[4], c[5], c[6], c[7], c[8], ParamTotal, counts, keys, ErrorText);
  ResultCount = count;
  if (ResultCount < 0) Missing("ResultCount");
  Take(SearchKeys, c[0]);
  Take(Names, c[1]);
  Take(DisplayNames, c[2]);
  Take(IntColumn4, c[3]);
  Take(IntColumn5, c[4]);
  Take(FlagColumn6, c[5]);
  Take(IntColumn7, c[6]);
  Take(IntColumn8, c[7]);
  Take(RealColumn9, c[8]);
  Take(ParamCounts, counts);
  ParamKeys.Values = Ints(keys);
}

void TQvcRPC_GetPartSearch::CallSingle() {
  ServiceName = QStringLiteral("KJB_GetPartSearch");
  QString name, displayName;
  int32_t i4 = 0, flag = 0, i7 = 0, i8 = 0;
  int16_t i5 = 0;
  double real = 0;
  QVariant keys;
  ReturnCode = KJB_GetPartSearch(GetSessionId(), SessionKey(), name, displayName, i4, i5, flag, i7, i8, real,
                                 ParamTotal, keys, ErrorText);
  ResultCount = 1;
  SearchKeys[0] = SessionKey();
  Names[0] = SingleName(ReturnCode, name);
  DisplayNames[0] = displayName;
  IntColumn4[0] = i4;
  IntColumn5[0] = Widen(i5);
  FlagColumn6[0] = flag;
  IntColumn7[0] = i7;
  IntColumn8[0] = i8;
  RealColumn9[0] = real;
  ParamKeys.Values = Ints(keys);
  NullToZero(ParamTotal);
  ParamCounts[0] = ParamTotal;
}

void TQvcRPC_GetPartSearch::CheckCounts() {
  NullToZero(ParamTotal);
  // ParamOffset and the containers walk ParamKeys by these counts.
  qint64 sum = 0;
  for (int32_t n : ParamCounts.Values) {
    if (n < 0) Missing("ParamCounts");
    sum += n;
  }
  if (sum != ParamKeys.Count()) Missing("ParamCounts");
  if (ParamTotal != ParamKeys.Count()) Missing("ParamTotal");
}

void TQvcRPC_GetPartSearch::CheckRow(int i) {
  if (Names[i] == kNullText) Missing("Name");
  NullToZero(IntColumn4[i]);
  NullToZero(IntColumn5[i]);
  NullToZero(IntColumn7[i]);
}

// ---- TQvcRPC_GetPartParameter ------------------------------------------------------

TQvcRPC_GetPartParameter::TQvcRPC_GetPartParameter(TQvcConnection* connection)
    : TQvcRPC_DefinitionRequest(connection) {
  if (!Batch())
    SizeAll(1, ParameterKeys, Names, DisplayNames, TextColumn4, SmallColumn5, ParmTypes, DerivMethods);
}

void TQvcRPC_GetPartParameter::CallBatch() {
  ServiceName = QStringLiteral("KJB_GetPartParameterEx");
  int16_t count = 0;
  QVariant c[7];
  ReturnCode = KJB_GetPartParameterEx(KeyCount, QVariantList(Keys.begin(), Keys.begin() + KeyCount), count, c[0],
                                      c[1], c[2], c[3], c[4], c[5], c[6], ErrorText);
  ResultCount = count;
  if (ResultCount < 0) Missing("ResultCount");
  Take(ParameterKeys, c[0]);
  Take(Names, c[1]);
  Take(DisplayNames, c[2]);
  Take(TextColumn4, c[3]);
  Take(SmallColumn5, c[4]);
  Take(ParmTypes, c[5]);
  Take(DerivMethods, c[6]);
}

void TQvcRPC_GetPartParameter::CallSingle() {
  ServiceName = QStringLiteral("KJB_GetPartParameter");
  QString name, displayName, text4;
  int16_t small = 0;
  int32_t type = 0, deriv = 0;
  ReturnCode = KJB_GetPartParameter(GetSessionId(), SessionKey(), name, displayName, text4, small, type, deriv,
                                    ErrorText);
  ResultCount = 1;
  ParameterKeys[0] = SessionKey();
  Names[0] = SingleName(ReturnCode, name);
  DisplayNames[0] = displayName;
  TextColumn4[0] = text4;
  SmallColumn5[0] = small;
  ParmTypes[0] = type;
  DerivMethods[0] = deriv;
}

void TQvcRPC_GetPartParameter::CheckRow(int i) {
  if (Names[i] == kNullText) Missing("Name");
  // A 16-bit column: its own null, and the 32-bit one the batch array carries.
  if (SmallColumn5[i] == kNullSmall || SmallColumn5[i] == kNullInt) SmallColumn5[i] = 0;
  if (ParmTypes[i] == kNullInt) Missing("ParmType");
  if (DerivMethods[i] == kNullInt) Missing("DerivMethod");
}

// ---- Single-key definitions ---------------------------------------------------------

namespace {

// Without the leading and trailing characters of code 32 and below.
QString TrimmedItem(const QString& item) {
  qsizetype from = 0, to = item.size();
  while (from < to && item.at(from).unicode() <= 32) ++from;
  while (to > from && item.at(to - 1).unicode() <= 32) --to;
  return item.mid(from, to - from);
}

// A count that must be there and must fit its array.
void CheckCount(int32_t count, const TQvcIntColumn& array, const char* countName, const char* request) {
  if (count == kNullInt) RaiseMissing(countName, request);
  if (count < 0 || count != array.Count()) RaiseMissing(array.Name, request);
}

}  // namespace

void TQvcRPC_GetPartConfig::SetParams(int key) {
  ConfigKey = key;
  Name.clear();
}

void TQvcRPC_GetPartConfig::MakeCall() {
  ServiceName = QStringLiteral("KJB_GetPartConfig");
  RefuseOnFailure(this, [this] {
    QVariant types, items;
    ReturnCode = KJB_GetPartConfig(GetSessionId(), ConfigKey, Name, ConfigDisplayName, ConfigItemCount, types, items,
                                   ErrorText);
    ItemTypes.Values = Ints(types);
    const QStringList texts = items.toStringList();
    Items.Values.assign(texts.begin(), texts.end());
    if (ConfigItemCount == kNullInt) RaiseMissing("ConfigItemCount", "GetPartConfig");
    if (ReturnCode != 0) return;
    // The accessors index both arrays by the count.
    if (ConfigItemCount < 0 || ItemTypes.Count() != ConfigItemCount) RaiseMissing("ItemTypes", "GetPartConfig");
    if (Items.Count() != ConfigItemCount) RaiseMissing("Items", "GetPartConfig");
  });
}

void TQvcRPC_GetPartConfig::CheckItem(int i, const char* accessor) const {
  if (i >= ConfigItemCount)
    throw EQvgException::CreateMsgParams(40921, nullptr, true, {kFunctionNameParam}, {QString::fromLatin1(accessor)});
}

int TQvcRPC_GetPartConfig::GetItem(int i) const {
  CheckItem(i, "GetItem");
  const QString text = TrimmedItem(Items[i]);
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

QString TQvcRPC_GetPartConfig::GetStrItem(int i) const {
  CheckItem(i, "GetStrItem");
  return TrimmedItem(Items[i]);
}

int TQvcRPC_GetPartConfig::GetItemType(int i) const {
  CheckItem(i, "GetItemType");
  return ItemTypes[i];
}

void TQvcRPC_GetPartCalendar::MakeCall() {
  ServiceName = QStringLiteral("KJB_GetPartCalendar");
  ReturnCode = KJB_GetPartCalendar(GetSessionId(), CalendarKey, Name, CalendarDisplayName, ErrorText);
}

void TQvcRPC_GetPartTemplate::MakeCall() {
  ServiceName = QStringLiteral("KJB_GetPartTemplate");
  RefuseOnFailure(this, [this] {
    QVariant actions, fields;
    ReturnCode = KJB_GetPartTemplate(GetSessionId(), TemplateKey, Name, TemplateDisplayName, TemplateInt, TemplateText,
                                     AssocActionCount, actions, MergeFieldCount, fields, ErrorText);
    AssocActions.Values = Ints(actions);
    MergeFields.Values = Ints(fields);
    if (AssocActionCount == kNullInt) RaiseMissing("AssocActionCount", "GetPartTemplate");
    if (MergeFieldCount == kNullInt) RaiseMissing("MergeFieldCount", "GetPartTemplate");
    NullToZero(TemplateInt);
    if (ReturnCode != 0) return;
    CheckCount(AssocActionCount, AssocActions, "AssocActionCount", "GetPartTemplate");
    CheckCount(MergeFieldCount, MergeFields, "MergeFieldCount", "GetPartTemplate");
  });
}

// ---- TQvcRPC_GetPartOperation -------------------------------------------------------

TQvcRPC_GetPartOperation::TQvcRPC_GetPartOperation(TQvcConnection* connection) : TQvcRPC_GetRawData(connection) {
  ObjClass = 52;
  RetrievalType = 7;
  for (int f : kIntFacts) FColumns.push_back({f, 'i', {}, {}});
  for (int f : kTextFacts) FColumns.push_back({f, 't', {}, {}});
  for (int f : kFlagFacts) FColumns.push_back({f, 'b', {}, {}});
  std::sort(FColumns.begin(), FColumns.end(), [](const TColumn& a, const TColumn& b) { return a.FactKey < b.FactKey; });
}

void TQvcRPC_GetPartOperation::ProcessResult() {
  TQvcRPC_GetRawData::ProcessResult();
  const int rows = std::max(ObjCount, 0);
  for (TColumn& c : FColumns) {
    c.Ints.assign(static_cast<size_t>(rows), 0);
    c.Texts.assign(c.Kind == 't' ? static_cast<size_t>(rows) : 0, QString());
  }
  FRows = rows;
  // The counts were checked against the arrays when the reply came.
  const QVariantList counts = ObjFactCounts.toList(), keys = FactKeys.toList(), ints = FactIntVals.toList(),
                     texts = FactStrVals.toList(), states = FactStates.toList();
  int j = 0;
  for (int i = 0; i < rows; ++i) {
    const int n = counts.value(i).toInt();
    for (int k = 0; k < n; ++k, ++j) {
      const int fact = keys.value(j).toInt();
      auto it = std::lower_bound(FColumns.begin(), FColumns.end(), fact,
                                 [](const TColumn& c, int f) { return c.FactKey < f; });
      if (it == FColumns.end() || it->FactKey != fact) continue;
      const size_t row = static_cast<size_t>(i);
      switch (it->Kind) {
        case 't': it->Texts[row] = texts.value(j).toString(); break;
        case 'b': it->Ints[row] = (states.value(j).toInt() & 256) == 0 && (ints.value(j).toInt() & 0xFF) != 0; break;
        default: it->Ints[row] = ints.value(j).toInt(); break;
      }
    }
  }
}

const TQvcRPC_GetPartOperation::TColumn& TQvcRPC_GetPartOperation::Column(int factKey, char kind, int i) const {
  auto it = std::lower_bound(FColumns.begin(), FColumns.end(), factKey,
                             [](const TColumn& c, int f) { return c.FactKey < f; });
  if (it == FColumns.end() || it->FactKey != factKey || it->Kind != kind || i < 0 || i >= FRows)
    RaiseColumnRead(qPrintable(QString::number(factKey)), i);
  return *it;
}

int32_t TQvcRPC_GetPartOperation::IntFact(int factKey, int i) const {
  return Column(factKey, 'i', i).Ints[static_cast<size_t>(i)];
}

QString TQvcRPC_GetPartOperation::TextFact(int factKey, int i) const {
  return Column(factKey, 't', i).Texts[static_cast<size_t>(i)];
}

bool TQvcRPC_GetPartOperation::FlagFact(int factKey, int i) const {
  return Column(factKey, 'b', i).Ints[static_cast<size_t>(i)] != 0;
}
