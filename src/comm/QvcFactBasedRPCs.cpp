#include "src/comm/QvcFactBasedRPCs.h"

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/SearchRunStubs.h"
#include "src/stubs/StorageStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetFactBasedObj, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_DefineFactBased, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_AdminFixedSearch, TQvcRemoteProc)

namespace {

constexpr int FactTypeRefSubset = 14;

TraceContext Rpcs(const TQvcRemoteProc* rpc) { return {rpc->ClassType(), rpc, tcRPCs}; }
void WriteRpcs(const TQvcRemoteProc* rpc, const QString& line) { QvgTrace()->WriteMsg(line, Rpcs(rpc)); }

QString ValueLine(int factKey, int intVal, const QString& text, double decVal, int state) {
  return QStringLiteral("      -->FactKey: %1   [int: %2, str: %3, dec: %4, null: %5]")
      .arg(factKey)
      .arg(intVal)
      .arg(text, QString::asprintf("%.30g", decVal))
      .arg(state);
}

constexpr int BadReply = 1;

}  // namespace

QString TQvcFactReply::CountProblem() const {
  if (ObjCount < 0) return QStringLiteral("a negative object count");
  for (const QVariantList* a : {&ObjClassKeys, &ObjKeys, &ObjFactCounts, &ObjTimeStamps})
    if (a->size() < ObjCount) return QStringLiteral("object arrays that do not hold %1 objects").arg(ObjCount);
  qint64 values = 0;
  for (int i = 0; i < ObjCount; ++i) {
    const int n = ObjFactCounts.at(i).toInt();
    if (n < 0) return QStringLiteral("a negative value count");
    values += n;
  }
  for (const QVariantList* a : {&FactKeys, &FactIntVals, &FactStrVals, &FactDecVals, &FactStates})
    if (a->size() < values) return QStringLiteral("value arrays that do not hold %1 values").arg(values);
  return {};
}

// ---- Fact values of objects

TQvcRPC_GetFactBasedObj::TQvcRPC_GetFactBasedObj(TQvcConnection* connection, int mode, int objKey, int classKey)
    : TQvcRemoteProc(connection), ClassKey(static_cast<qint16>(classKey)), ObjKey(objKey) {
  if (classKey == 0) return;
  Mode = mode >= 1 && mode <= 4 ? mode : 1;
  CallDetails = Mode == 1   ? QString::asprintf("(Class %d Obj %d)", classKey, objKey)
                : Mode == 4 ? QString::asprintf("(Class %d All Objs)", classKey)
                            : QString::asprintf("(Class %d Obj %d (Set of Obj?))", classKey, objKey);
  EffDate = ServerToday();
}

void TQvcRPC_GetFactBasedObj::SetFactDefs(const QList<TQvcFactDefInfo>& facts) {
  InputFacts.clear();
  InputFacts.reserve(facts.size());
  for (const TQvcFactDefInfo& f : facts) {
    if (f.Secret) SecretFacts.insert(f.Key);
    if (!f.Obsolete && !f.Created && (f.FactType != FactTypeRefSubset || IncludeRefSubsets)) InputFacts << f.Key;
  }
  InputFactCount = static_cast<qint16>(InputFacts.size());
}

void TQvcRPC_GetFactBasedObj::SetFactKeys(const QList<int>& keys) {
  InputFacts.clear();
  for (int k : keys) InputFacts << k;
  InputFactCount = static_cast<qint16>(InputFacts.size());
}

void TQvcRPC_GetFactBasedObj::Call() {
  WriteSent(QString::asprintf("%s: Class=%d; Obj=%d; EffDate=%g", ClassName(), ClassKey, ObjKey, EffDate));
  TQvcRemoteProc::Call();
}

void TQvcRPC_GetFactBasedObj::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetFactBased");
  int32_t objCount = 0, factCount = 0;
  QVariant classKeys, objKeys, counts, stamps, factKeys, ints, texts, decs, states;
  ReturnCode = KVO_GetFactBased(GetSessionId(), Mode, ClassKey, ObjKey, Reserved, SubsetFactKey, InputFactCount,
                                QVariant(InputFacts), EffDate, objCount, factCount, classKeys, objKeys, counts,
                                stamps, factKeys, ints, texts, decs, states, ErrorText);
  ObjCount = objCount;
  FactCount = factCount;
  Reply.ObjCount = objCount;
  Reply.ObjClassKeys = classKeys.toList();
  Reply.ObjKeys = objKeys.toList();
  Reply.ObjFactCounts = counts.toList();
  Reply.ObjTimeStamps = stamps.toList();
  Reply.FactKeys = factKeys.toList();
  Reply.FactIntVals = ints.toList();
  Reply.FactStrVals = texts.toList();
  Reply.FactDecVals = decs.toList();
  Reply.FactStates = states.toList();
  if (ReturnCode == 0 || ReturnCode == 4) {
    const QString problem = Reply.CountProblem();
    if (!problem.isEmpty()) {
      ReturnCode = BadReply;
      ErrorText = QStringLiteral("RPC \"%1\" returned a reply whose counts do not add up (%2).")
                      .arg(QLatin1String(ClassName()), problem);
      Reply.Clear();
      ObjCount = 0;
    }
  }
  if (QvgTrace()->IsTraced(Rpcs(this))) TraceReply();
}

void TQvcRPC_GetFactBasedObj::TraceReply() const {
  WriteSent(QStringLiteral("===RPC RESULTS==="));
  int previousClass = 0, v = 0;
  for (int i = 0; i < ObjCount; ++i) {
    if (GetObjClassKey(i) != previousClass) {
      previousClass = GetObjClassKey(i);
      WriteRpcs(this, QString::asprintf("Class: %d", previousClass));
    }
    WriteRpcs(this, QString::asprintf("  => ObjectKey: %d", GetObjKey(i)));
    for (int n = GetObjFactCount(i); n > 0; --n, ++v)
      WriteRpcs(this, ValueLine(GetFactKey(v), GetFactIntVal(v),
                                SecretFacts.contains(GetFactKey(v)) ? MaskedTraceText : GetFactStrVal(v),
                                GetFactDecVal(v), GetFactState(v)));
  }
}

// ---- Define objects with their values

TQvcRPC_DefineFactBased::TQvcRPC_DefineFactBased(TQvcConnection* connection) : TQvcRemoteProc(connection) {
  for (QVariantList* a : {&ClassKeys, &ObjKeys, &ObsoleteFlags, &ObjValueCounts, &FactKeys, &NullFlags, &IntVals})
    a->resize(5, 0);
  StrVals.resize(5, QString());
  DecVals.resize(5, 0.0);
}

void TQvcRPC_DefineFactBased::Reset() {
  TracedClassKey = ObjCount = ValueCount = 0;
  EffDate = 0;
}

void TQvcRPC_DefineFactBased::AddObject(int classKey, int objKey, bool obsolete) {
  if (classKey != TracedClassKey) {
    TracedClassKey = classKey;
    WriteRpcs(this, QString::asprintf("Class: %d", classKey));
  }
  if (ObjCount == ObjCapacity) {
    ObjCapacity += 5;
    for (QVariantList* a : {&ClassKeys, &ObjKeys, &ObsoleteFlags, &ObjValueCounts}) a->resize(ObjCapacity, 0);
  }
  ClassKeys[ObjCount] = classKey;
  ObjKeys[ObjCount] = objKey;
  ObsoleteFlags[ObjCount] = obsolete ? 1 : 0;
  ObjValueCounts[ObjCount] = 0;
  ++ObjCount;
  WriteRpcs(this, QString::asprintf("  => ObjectKey: %d", objKey));
}

void TQvcRPC_DefineFactBased::AddFactValue(int factKey, bool isNull, int intVal, const QString& text, double decVal,
                                           const QString& traceText) {
  if (ObjCount == 0) return;  // a value belongs to an object
  if (ValueCount == ValueCapacity) {
    ValueCapacity += 5;
    for (QVariantList* a : {&FactKeys, &NullFlags, &IntVals}) a->resize(ValueCapacity, 0);
    StrVals.resize(ValueCapacity, QString());
    DecVals.resize(ValueCapacity, 0.0);
  }
  FactKeys[ValueCount] = factKey;
  NullFlags[ValueCount] = isNull ? 1 : 0;
  IntVals[ValueCount] = intVal;
  StrVals[ValueCount] = text;
  DecVals[ValueCount] = decVal;
  ObjValueCounts[ObjCount - 1] = ObjValueCounts[ObjCount - 1].toInt() + 1;
  ++ValueCount;
  WriteRpcs(this, ValueLine(factKey, intVal, traceText, decVal, isNull ? 1 : 0));
}

void TQvcRPC_DefineFactBased::Call() {
  WriteSent(QString::asprintf("%s: Class[0]=%d; Obj[0]=%d; EffDate=%g", ClassName(), ClassKeys.value(0).toInt(),
                              ObjKeys.value(0).toInt(), EffDate));
  // One request carries the whole batch: the arrays go out cut to size.
  for (QVariantList* a : {&ClassKeys, &ObjKeys, &ObsoleteFlags, &ObjValueCounts}) a->resize(ObjCount);
  for (QVariantList* a : {&FactKeys, &NullFlags, &IntVals, &StrVals, &DecVals}) a->resize(ValueCount);
  ObjCapacity = ObjCount;
  ValueCapacity = ValueCount;
  TQvcRemoteProc::Call();
}

void TQvcRPC_DefineFactBased::MakeCall() {
  const int32_t s = GetSessionId();
  if (ServerVersionAtLeast(QStringLiteral("6.01.02.00"))) {
    ServiceName = QStringLiteral("KVO_DefineFBEx");
    ReturnCode = KVO_DefineFBEx(s, ObjCount, ClassKeys, ObjKeys, ObsoleteFlags, ValueCount, ObjValueCounts, FactKeys,
                                NullFlags, IntVals, StrVals, DecVals, EffDate, ServerMessage);
  } else {
    ServiceName = QStringLiteral("KVO_DefineFactBased");
    ReturnCode = KVO_DefineFactBased(s, ObjCount, ClassKeys, ObjKeys, ObsoleteFlags, ValueCount, ObjValueCounts,
                                     FactKeys, NullFlags, IntVals, StrVals, DecVals, ServerMessage);
  }
  ErrorText = ServerMessage;
}

// ---- Stored searches

TQvcRPC_AdminFixedSearch::TQvcRPC_AdminFixedSearch(TQvcConnection* connection, int searchKey)
    : TQvcRemoteProc(connection), SearchKey(searchKey), EffDate(ServerToday()) {}

void TQvcRPC_AdminFixedSearch::AddParam(const QString& value, int paramKey) {
  ParamKeys[ParamCount] = paramKey;
  ParamValues[ParamCount] = value;
  ++ParamCount;
  ParamKeys.resize(ParamCount + 1, 0);
  ParamValues.resize(ParamCount + 1, QString());
}

void TQvcRPC_AdminFixedSearch::MakeCall() {
  ServiceName = QStringLiteral("KPL_ExecSearch");
  int32_t handle = 0, rows = 0, async = 0;
  ReturnCode = KPL_ExecSearch(GetSessionId(), SearchKey, ParamCount, ParamKeys, ParamValues, EffDate, handle, rows,
                              async, ErrorText);
  Handle = handle;
  RowCount = rows;
  AsyncMode = async;
}
