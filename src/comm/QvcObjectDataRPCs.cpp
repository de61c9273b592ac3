#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comm/QvcConnection.h"

#include <algorithm>

#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchRunStubs.h"

RTL_CLASS_IMPL(TQvcRPC_ObjectReturningProc, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ObjTerminate, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetRawData, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetData, TQvcRPC_GetRawData)
RTL_CLASS_IMPL(TQvcRPC_GetObjData, TQvcRPC_GetData)
RTL_CLASS_IMPL(TQvcRPC_GetLinkedData, TQvcRPC_GetData)
RTL_CLASS_IMPL(TQvcRPC_GetSearchData, TQvcRPC_GetData)
RTL_CLASS_IMPL(TQvcRPC_GetRefKey, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_PDListExpression, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ObjCreateMulti, TQvcRPC_ObjectReturningProc)
RTL_CLASS_IMPL(TQvcRPC_ObjUpdateMulti, TQvcRPC_ObjectReturningProc)
RTL_CLASS_IMPL(TQvcRPC_ObjRemove, TQvcRPC_ObjectReturningProc)
RTL_CLASS_IMPL(TQvcRPC_FactUpdate, TQvcRPC_ObjectReturningProc)
RTL_CLASS_IMPL(TQvcRPC_FactValidate, TQvcRPC_ObjectReturningProc)
RTL_CLASS_IMPL(TQvcRPC_GetDateRangedObj, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ObjGetRefSubset, TQvcRemoteProc)

namespace {

constexpr quint8 kNoCallLines = 1u << 1;  // aspect 1: the base's "Calling/Called instance" lines
constexpr int kBadReply = 1;

[[noreturn]] void Raise(int msgNo) { throw EQvgException::CreateMsgID(msgNo, nullptr, true); }

TraceContext WithCategory(const TQvcRemoteProc* rpc, int category) { return {rpc->ClassType(), rpc, category}; }

bool DetailTraced(const TQvcRemoteProc* rpc) {
  return QvgTrace()->IsTraced(WithCategory(rpc, tcRPCs)) || QvgTrace()->IsTraced(WithCategory(rpc, tcPerformanceTest));
}

// "twice": under RPCs and under Performance Test.
void Twice(const TQvcRemoteProc* rpc, const QString& line) {
  QvgTrace()->WriteMsg(line, WithCategory(rpc, tcRPCs));
  QvgTrace()->WriteMsg(line, WithCategory(rpc, tcPerformanceTest));
}

void SentAndTiming(const TQvcRemoteProc* rpc, const QString& line) {
  QvgTrace()->WriteMsg(line, rpc->GetSentRPCTraceContext());
  QvgTrace()->WriteMsg(line, rpc->GetCallTimingTraceContext());
}

QVariant IntArray(const QList<int>& values, qsizetype count) {
  QVariantList list;
  list.reserve(count);
  for (qsizetype i = 0; i < count; ++i) list.append(values.at(i));
  return list;
}

// Grows a list of slots by 5 when the used count has reached the capacity.
template <typename T>
void GrowSlots(QList<T>& list, int& capacity, int used) {
  if (used < capacity) return;
  capacity += 5;
  list.resize(capacity);
}

}  // namespace

// ---- The object-and-fact result ---------------------------------------------------

QString TQvcObjectFactResult::CountProblem(int baseCount, bool withUpdateMode) const {
  if (ObjCount < 0 || FactCount < 0) return QStringLiteral("negative counts");
  if (baseCount > ObjCount) return QStringLiteral("a base count of %1 for %2 objects").arg(baseCount).arg(ObjCount);
  const QVariantList counts = ObjFactCounts.toList();
  for (const QVariant* a : {&ObjClassKeys, &ObjKeys, &ObjFactCounts, &ObjTimeStamps})
    if (a->toList().size() != ObjCount) return QStringLiteral("object arrays that do not hold %1 objects").arg(ObjCount);
  if (withUpdateMode && ObjInUpdateMode.toList().size() != ObjCount)
    return QStringLiteral("object arrays that do not hold %1 objects").arg(ObjCount);
  for (const QVariant* a : {&FactKeys, &FactIntVals, &FactStrVals, &FactDecVals, &FactStates})
    if (a->toList().size() != FactCount) return QStringLiteral("fact arrays that do not hold %1 facts").arg(FactCount);
  qint64 sum = 0;
  for (const QVariant& c : counts) {
    if (c.toInt() < 0) return QStringLiteral("a negative fact count");
    sum += c.toInt();
  }
  if (sum != FactCount) return QStringLiteral("per-object fact counts of %1 for %2 facts").arg(sum).arg(FactCount);
  return {};
}

void TQvcObjectFactResult::ClearResult() { *this = TQvcObjectFactResult(); }

void TQvcObjectFactResult::TraceObjects(const TraceContext& ctx, bool withUpdateMode) const {
  const QVariantList classes = ObjClassKeys.toList(), keys = ObjKeys.toList(), counts = ObjFactCounts.toList(),
                     stamps = ObjTimeStamps.toList(), update = ObjInUpdateMode.toList(), factKeys = FactKeys.toList(),
                     ints = FactIntVals.toList(), texts = FactStrVals.toList(), decs = FactDecVals.toList(),
                     states = FactStates.toList();
  TraceContext timing = ctx;
  timing.Category = tcPerformanceTest;
  auto twice = [&](const QString& line) {
    QvgTrace()->WriteMsg(line, ctx);
    QvgTrace()->WriteMsg(line, timing);
  };
  int fact = 0;
  for (int i = 0; i < ObjCount && i < keys.size(); ++i) {
    QString line = QString::asprintf("Object %d: ClassKey = %d, ObjectKey = %d, TimeStamp = %g", i + 1,
                                     classes.value(i).toInt(), keys.value(i).toInt(), stamps.value(i).toDouble());
    if (withUpdateMode) line += QStringLiteral(", InUpdateMode = %1").arg(update.value(i).toInt() ? "True" : "False");
    twice(line);
    for (int j = 0; j < counts.value(i).toInt() && fact < factKeys.size(); ++j, ++fact) {
      // The value goes through the trace's translation, which masks secret values;
      // the password fact is never shown.
      QString shown;
      if (factKeys.at(fact).toInt() == 428)
        shown = QStringLiteral("******");
      else
        QvgTrace()->TranslateValue(factKeys.at(fact).toInt(), states.value(fact).toInt(),
                                   texts.value(fact).toString(), shown);
      twice(QString::asprintf("    Fact %d: Key = %d, State = %d, IntVal = %d, StrVal = %s, DecVal = %g", j + 1,
                              factKeys.at(fact).toInt(), states.value(fact).toInt(), ints.value(fact).toInt(),
                              qUtf8Printable(shown), decs.value(fact).toDouble()));
    }
  }
}

// Run on the worker after the stub: a reply whose counts do not add up is
// refused as a whole, so nobody walks arrays shorter than their counts.
static void RefuseBadCounts(TQvcRemoteProc* rpc, TQvcObjectFactResult& result, int* baseCount, bool withUpdateMode) {
  if (rpc->ReturnCode != 0 && rpc->ReturnCode != 4) return;
  const QString problem = result.CountProblem(baseCount ? *baseCount : -1, withUpdateMode);
  if (problem.isEmpty() && (!baseCount || *baseCount >= 0)) return;
  rpc->ReturnCode = kBadReply;
  rpc->ErrorText = QStringLiteral("RPC \"%1\" returned a reply whose counts do not add up (%2).")
                       .arg(QLatin1String(rpc->ClassName()), problem.isEmpty() ? QStringLiteral("negative base count")
                                                                              : problem);
  result.ClearResult();
  if (baseCount) *baseCount = 0;
}

// ---- TQvcRPC_ObjectReturningProc ---------------------------------------------------

void TQvcRPC_ObjectReturningProc::CheckResult(bool withUpdateMode) {
  RefuseBadCounts(this, *this, nullptr, withUpdateMode);
}

void TQvcRPC_ObjectReturningProc::NoteOpenTransaction(int classKey, int objectKey) {
  // Without a root named the server roots the transaction at the object, and
  // the terminate names it: the connection must know it until then.
  if (RootClass > 0 && RootKey > 0) AddTransactionDetails(RootClass, RootKey, EffectiveDate);
  else AddTransactionDetails(classKey, objectKey, EffectiveDate);
}

void TQvcRPC_ObjectReturningProc::Call() {
  TQvcRemoteProc::Call();
  if (!DetailTraced(this)) return;
  Twice(this, QString::asprintf("%s RPC returned %d objects %d facts", ClassName(), ObjCount, FactCount));
  TraceObjects(WithCategory(this, tcRPCs), false);
}

// ---- TQvcRPC_ObjTerminate -----------------------------------------------------------

TQvcRPC_ObjTerminate::TQvcRPC_ObjTerminate(TQvcConnection* connection) : TQvcRemoteProc(connection) {
  TraceSuppression |= kNoCallLines;
  CanOverrideWarnings = true;
}

void TQvcRPC_ObjTerminate::AddParams(int nKey, int nClass, int nCommitBool, double effDate) {
  QvgTrace()->WriteMsg(
      QString::asprintf("AddParams -- nKey: %d, nClass: %d, nCommitBool: %d", nKey, nClass, nCommitBool),
      GetTraceContext());
  if (nKey <= 0 || nClass < 1 || nClass > 3000) Raise(40925);
  ObjectKey = nKey;
  ClassKey = nClass;
  Commit = nCommitBool;
  EffDate = effDate > 0 ? effDate : ServerToday();
}

void TQvcRPC_ObjTerminate::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjTerminate");
  ReturnCode = KNX_ObjTerminate(GetSessionId(), Commit, static_cast<int16_t>(ClassKey), ObjectKey,
                                OverrideWarnings ? 1 : 0, EffDate, ObjCount, FactCount, ObjClassKeys, ObjKeys,
                                ObjFactCounts, ObjTimeStamps, FactKeys, FactIntVals, FactStrVals, FactDecVals,
                                FactStates, ErrorText);
  RefuseBadCounts(this, *this, nullptr, false);
}

void TQvcRPC_ObjTerminate::ProcessResult() {
  RemoveTransactionDetails(ClassKey, ObjectKey, EffDate);
  // The server ended the root's transaction whatever date it was listed at.
  if (Connection)
    for (const TQvcConnection::TTransactionDetails& d : std::vector(Connection->TransactionDetails()))
      if (d.ClassKey == ClassKey && d.ObjectKey == ObjectKey) RemoveTransactionDetails(d.ClassKey, d.ObjectKey, d.EffDate);
  if (Connection && !Connection->EndGlobalTransactionIfIdle())
    throw EQvgException::CreateMsgID(40915, nullptr, true);
}

void TQvcRPC_ObjTerminate::Call() {
  SentAndTiming(this, QString::asprintf("Calling %s, Class: %d, Key: %d, Commit: %d, Override: %d, EffDate: %s(%g)",
                                        ClassName(), ClassKey, ObjectKey, Commit, OverrideWarnings ? 1 : 0,
                                        qUtf8Printable(DateTimeText(EffDate)), EffDate));
  TQvcRemoteProc::Call();
  const TraceContext rpcs = WithCategory(this, tcRPCs);
  QvgTrace()->WriteMsg(QStringLiteral("RPC returned %1 object(s)").arg(ObjCount), rpcs);
  QvgTrace()->WriteMsg(QStringLiteral("RPC returned %1 fact(s)").arg(FactCount), rpcs);
  if (QvgTrace()->IsTraced(rpcs)) TraceObjects(rpcs, false);
  WriteSent(QStringLiteral("Called instance of %1, taking %2 ms").arg(QLatin1String(ClassName())).arg(ElapsedMs));
}

void TQvcRPC_ObjTerminate::AsyncCall() {
  WriteSent(QString::asprintf(
      "Calling instance of %s asynchronously, FnObjClass: %d, FnObjKey: %d, Commit: %d, Override: %d", ClassName(),
      ClassKey, ObjectKey, Commit, OverrideWarnings ? 1 : 0));
  TQvcRemoteProc::AsyncCall();
}

// ---- TQvcRPC_GetRawData ------------------------------------------------------------------

TQvcRPC_GetRawData::TQvcRPC_GetRawData(TQvcConnection* connection)
    : TQvcRemoteProc(connection), InputFacts(10, 0), EffDate(ServerToday()), InputObjects(10, 0) {
  TraceSuppression |= kNoCallLines;
  ReturnsObjects = true;
}

void TQvcRPC_GetRawData::AddFact(int factKey) {
  AddKey(InputFacts, FactCapacity, InputFactCount, factKey, "Fact");
}

void TQvcRPC_GetRawData::AddObject(int objectKey) {
  AddKey(InputObjects, ObjectCapacity, InputObjectCount, objectKey, "Object");
}

void TQvcRPC_GetRawData::AddKey(QList<int>& keys, int& capacity, qint16& count, int key, const char* what) {
  GrowSlots(keys, capacity, count);
  if (std::find(keys.cbegin(), keys.cbegin() + count, key) != keys.cbegin() + count) {
    QvgTrace()->WriteMsg(QStringLiteral("%1 Key %2 already added to RPC").arg(QLatin1String(what)).arg(key),
                         GetTraceContext());
    return;
  }
  keys[count++] = key;
}

void TQvcRPC_GetRawData::AddBinarySearchFact(int factKey) {
  if (factKey < 1 || factKey > 39999)
    throw EQvgException::CreateMsgParams(40922, nullptr, true, {56}, {QStringLiteral("AddBinarySearchFact")});
  BinarySearchKey = factKey;
}

bool TQvcRPC_GetRawData::Succeeded() const { return ReturnCode == 0 || (ReturnCode == 4 && ObjCount > 0); }

void TQvcRPC_GetRawData::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjGetData2");
  // Only the used slots travel: the server checks each array against its count.
  ReturnCode = KNX_ObjGetData2(GetSessionId(), RetrievalType, RetrievalFlag, static_cast<int16_t>(ObjClass),
                               InputObjectCount, IntArray(InputObjects, InputObjectCount),
                               static_cast<int16_t>(RootClass), RootKey, SearchHandle, BinarySearchKey,
                               InputFactCount, IntArray(InputFacts, InputFactCount), EffDate, ObjCount, FactCount,
                               BaseCount, ObjClassKeys, ObjKeys, ObjFactCounts, ObjTimeStamps, ObjInUpdateMode,
                               FactKeys, FactIntVals, FactStrVals, FactDecVals, FactStates, ErrorText);
  RefuseBadCounts(this, *this, &BaseCount, true);
}

void TQvcRPC_GetRawData::TraceInputs(bool withContext) const {
  const QString cont = QStringLiteral("\r") + QString(static_cast<int>(qstrlen(ClassName())) + 25, QLatin1Char(' '));
  const QString tail = QString::asprintf("SearchHandle: %d, BinarySearchKey: %d, EffDate: %s(%g)", SearchHandle,
                                         BinarySearchKey, qUtf8Printable(DateTimeText(EffDate)), EffDate);
  if (InputObjectCount <= 1) {
    SentAndTiming(this, QString::asprintf("Calling %s, ObjClass: %d, ObjKey: %d, RootClass: %d, RootKey: %d, "
                                          "RetrievalType: %d,",
                                          ClassName(), ObjClass, InputObjectCount == 1 ? InputObjects.at(0) : 0,
                                          RootClass, RootKey, RetrievalType) +
                            cont + tail);
  } else {
    SentAndTiming(this, QString::asprintf("Calling %s, RootClass: %d, RootKey: %d, RetrievalType: %d,", ClassName(),
                                          RootClass, RootKey, RetrievalType) +
                            cont + tail + QStringLiteral(", ObjCnt: %1").arg(InputObjectCount));
    QString keys;
    for (int i = 0; i < InputObjectCount; ++i) {
      if (!keys.isEmpty()) keys += QStringLiteral(", ");
      keys += QStringLiteral("(%1)%2").arg(i).arg(InputObjects.at(i));
      if (keys.size() >= 111 || i == InputObjectCount - 1) {
        WriteSent(QStringLiteral("Objects: ObjClass: %1, ObjKeys: %2").arg(ObjClass).arg(keys));
        keys.clear();
      }
    }
  }
  if (!withContext || !DetailTraced(this)) return;
  Twice(this, QStringLiteral("%1 Input Object(s)").arg(InputObjectCount));
  for (int i = 0; i < InputObjectCount; ++i)
    Twice(this, QString::asprintf("    Object %d: Key = %d", i + 1, InputObjects.at(i)));
  Twice(this, QStringLiteral("%1 Input Fact(s)").arg(InputFactCount));
  for (int i = 0; i < InputFactCount; ++i)
    Twice(this, QString::asprintf("    Fact %d: Key = %d", i + 1, InputFacts.at(i)));
}

void TQvcRPC_GetRawData::Call() {
  TraceInputs(true);
  TQvcRemoteProc::Call();
  Twice(this, QStringLiteral("RPC returned %1 object(s), with a BaseCount of %2").arg(ObjCount).arg(BaseCount));
  Twice(this, QStringLiteral("RPC returned %1 fact(s)").arg(FactCount));
  if (DetailTraced(this)) TraceObjects(WithCategory(this, tcRPCs), true);
  SentAndTiming(this, QStringLiteral("Called instance of %1, taking %2 ms").arg(QLatin1String(ClassName())).arg(ElapsedMs));
}

void TQvcRPC_GetRawData::AsyncCall() {
  SentAndTiming(this, QString::asprintf("Calling instance of %s asynchronously, ObjClass: %d, RootClass: %d, "
                                        "RootKey: %d, RetrievalType: %d, SearchHandle: %d, BinarySearchKey: %d, "
                                        "EffectiveDate: %g",
                                        ClassName(), ObjClass, RootClass, RootKey, RetrievalType, SearchHandle,
                                        BinarySearchKey, EffDate));
  if (DetailTraced(this)) {
    Twice(this, QStringLiteral("%1 Input Object(s)").arg(InputObjectCount));
    Twice(this, QStringLiteral("%1 Input Fact(s)").arg(InputFactCount));
  }
  TQvcRemoteProc::AsyncCall();
}

// ---- TQvcRPC_GetData and its descendants ----------------------------------------------------

std::unique_ptr<TQvgObjectDetails> TQvcRPC_GetData::Details(int index) const {
  return std::make_unique<TQvgObjectDetails>(ObjClassKeys.toList().value(index).toInt(),
                                             ObjKeys.toList().value(index).toInt(), 0.0, EffDate);
}

void TQvcRPC_GetData::ProcessResult() {
  ObjectList.clear();
  OtherObjectList.clear();
  UpdateModeList.clear();
  if (SearchHandle) {
    QvgTrace()->WriteMsg(QStringLiteral("nSearchHandle: %1").arg(SearchHandle), WithCategory(this, tcRPCs));
    for (int i = 0; i < ObjCount; ++i) (i < BaseCount ? ObjectList : OtherObjectList).push_back(Details(i));
  } else if (BinarySearchKey || RetrievalType == 4) {
    for (int i = 0; i < ObjCount; ++i) ObjectList.push_back(Details(i));
  }
  const QVariantList update = ObjInUpdateMode.toList();
  for (int i = 0; i < ObjCount; ++i)
    if (update.value(i).toInt() != 0) UpdateModeList.push_back(Details(i));
}

namespace {
TQvcConnection* CheckObjData(TQvcConnection* connection, int objKey, int classKey, int type) {
  if (type != 4 && type != 7 && objKey <= 0) Raise(40919);
  if (classKey < 50 || classKey > 3000) Raise(40920);
  return connection;
}

TQvcConnection* CheckLinkedData(TQvcConnection* connection, int masterKey, int masterClass) {
  if (masterClass < 1 || masterClass > 3000) Raise(40971);
  if (masterKey <= 0) Raise(40972);
  return connection;
}
}  // namespace

TQvcRPC_GetObjData::TQvcRPC_GetObjData(TQvcConnection* connection, int pnObjKey, int pnClassKey, int pnRootObjKey,
                                       int pnRootClassKey, int pnRPCType)
    : TQvcRPC_GetData(CheckObjData(connection, pnObjKey, pnClassKey, pnRPCType)) {
  ObjClass = pnClassKey;
  if (pnObjKey > 0 || pnRPCType == 4) AddObject(pnObjKey);
  RootClass = pnRootClassKey;
  RootKey = pnRootObjKey;
  RetrievalType = pnRPCType;
}

TQvcRPC_GetLinkedData::TQvcRPC_GetLinkedData(TQvcConnection* connection, int pnMasterObjKey, int pnMasterClassKey,
                                             int pnRPCType, int rootClassKey, int rootObjKey)
    : TQvcRPC_GetData(CheckLinkedData(connection, pnMasterObjKey, pnMasterClassKey)) {
  ObjClass = pnMasterClassKey;
  AddObject(pnMasterObjKey);
  RetrievalType = pnRPCType;
  RootClass = rootClassKey;
  RootKey = rootObjKey;
}

void TQvcRPC_GetLinkedData::ProcessResult() {
  TQvcRPC_GetData::ProcessResult();
  LinkedObjectList.clear();
  if (!BinarySearchKey) return;
  LinkedObjectList.reserve(static_cast<size_t>(std::max(BaseCount, 0)));
  for (size_t i = 0; i < ObjectList.size(); ++i) {
    const TQvgObjectDetails& d = *ObjectList[i];
    auto entry = std::make_unique<TQvgObjectDetails>(d.ClassKey, d.ObjectKey, d.Stamp, d.EffectiveDate);
    (static_cast<int>(i) < BaseCount ? LinkedObjectList : OtherObjectList).push_back(std::move(entry));
  }
}

TQvcRPC_GetSearchData::TQvcRPC_GetSearchData(TQvcConnection* connection, int pnSearch, int pnClass, int pnRPCType)
    : TQvcRPC_GetData(connection) {
  ObjClass = pnClass;
  SearchHandle = pnSearch;
  RetrievalType = pnRPCType;
}

// ---- TQvcRPC_GetRefKey ---------------------------------------------------------------------------

TQvcRPC_GetRefKey::TQvcRPC_GetRefKey(TQvcConnection* connection, int pnInRefClassKey, int pnInLookupFact,
                                     const QString& psValue)
    : TQvcRemoteProc(connection),
      RefClassKey(static_cast<qint16>(pnInRefClassKey)),
      LookupFact(pnInLookupFact),
      Value(psValue),
      EffDate(ServerToday()) {}

void TQvcRPC_GetRefKey::MakeCall() {
  ReturnCode = KPL_GetRefKey(GetSessionId(), RefClassKey, LookupFact, Value, EffDate, ObjKey, ErrorText);
}

void TQvcRPC_GetRefKey::Call() {
  const TraceContext rpcs = WithCategory(this, tcRPCs);
  QvgTrace()->WriteMsg(QStringLiteral("Class: %1, Fact: %2, Value: %3").arg(RefClassKey).arg(LookupFact).arg(Value),
                       rpcs);
  TQvcRemoteProc::Call();
  QvgTrace()->WriteMsg(QStringLiteral("ObjKey: %1").arg(ObjKey), rpcs);
}

// ---- TQvcRPC_PDListExpression ------------------------------------------------------------------

TQvcRPC_PDListExpression::TQvcRPC_PDListExpression(TQvcConnection* connection, int nSearchKey)
    : TQvcRemoteProc(connection), SearchKey(nSearchKey), CriteriaParams(10, 0), EffDate(ServerToday()) {
  CriteriaValues.resize(10);
  TraceSuppression |= kNoCallLines;
}

void TQvcRPC_PDListExpression::AddCriteria(int nParm, const QString& sValStr) {
  if (CriteriaParams.contains(nParm)) return;
  if (CriteriaCount == CriteriaCapacity) {
    CriteriaCapacity = static_cast<qint16>(CriteriaCapacity + 5);
    CriteriaParams.resize(CriteriaCapacity);
    CriteriaValues.resize(CriteriaCapacity);
  }
  CriteriaParams[CriteriaCount] = nParm;
  CriteriaValues[CriteriaCount] = sValStr;
  ++CriteriaCount;
}

void TQvcRPC_PDListExpression::MakeCall() {
  ServiceName = QStringLiteral("KNX_PDListExpression");
  QStringList values = CriteriaValues;
  for (QString& v : values)
    if (v.isEmpty()) v = QStringLiteral("RES_NULL");
  ReturnCode = KNX_PDListExpression(GetSessionId(), SearchKey, CriteriaCount, IntArray(CriteriaParams, CriteriaCount),
                                    QVariant(values), EffDate, ListValue, ResultCount, ResultKeys, ResultDescs,
                                    ErrorText);
}

void TQvcRPC_PDListExpression::Call() {
  // On the main thread: the server clock may need a request of its own.
  if (EffDate == 0) EffDate = ServerNow();
  WriteSent(QString::asprintf("Calling instance of %s, SearchKey: %d, EffDate: %g", ClassName(), SearchKey, EffDate));
  TQvcRemoteProc::Call();
  if (Succeeded() && QvgTrace()->IsTraced(WithCategory(this, tcRPCs))) {
    QvgTrace()->WriteMsg(QStringLiteral("RPC returned %1 object(s)").arg(ResultCount), WithCategory(this, tcRPCs));
    for (int i = 0; i < ResultCount; ++i)
      QvgTrace()->WriteMsg(QStringLiteral("Object %1: Key:%2, Desc:%3").arg(i + 1).arg(GetItemKey(i)).arg(GetItemDesc(i)),
                           WithCategory(this, tcRPCs));
  }
  WriteSent(QStringLiteral("Called instance of %1, taking %2 ms").arg(QLatin1String(ClassName())).arg(ElapsedMs));
}

int TQvcRPC_PDListExpression::GetItemKey(int i) const { return ResultKeys.toList().value(i).toInt(); }

QString TQvcRPC_PDListExpression::GetItemDesc(int i) const { return ResultDescs.toList().value(i).toString(); }

// ---- Object-changing requests ---------------------------------------------------------

namespace {

constexpr int kSecretFact = 428;

QVariant AllInts(const QList<int>& values) { return IntArray(values, values.size()); }

QVariant AllReals(const QList<double>& values) {
  QVariantList list;
  list.reserve(values.size());
  for (double v : values) list.append(v);
  return list;
}

// A value as the trace may show it: the password fact never, others through the display hook.
QString Shown(int classKey, int factKey, const QString& value) {
  if (factKey == kSecretFact) return QStringLiteral("******");
  QString shown;
  QvgTrace()->TranslateClassValue(classKey, -1, factKey, value, shown);
  return shown;
}

}  // namespace

TQvcRPC_ObjCreateMulti::TQvcRPC_ObjCreateMulti(TQvcConnection* connection, int rootClass, int rootKey,
                                               double effectiveDate)
    : TQvcRPC_ObjectReturningProc(connection, rootClass, rootKey, effectiveDate) {
  CanOverrideWarnings = true;
}

void TQvcRPC_ObjCreateMulti::AddClass(int classKey) {
  CreateClasses.append(classKey);
  CreateFactCounts.append(0);
  ++CreateClassCount;
  LastClass = classKey;
}

void TQvcRPC_ObjCreateMulti::AddFact(int classKey, int factKey, int intValue, const QString& strValue,
                                     double decValue) {
  if (classKey != LastClass || CreateClassCount == 0) AddClass(classKey);
  CreateFactKeys.append(factKey);
  CreateIntValues.append(intValue);
  CreateStrValues.append(strValue);
  CreateDecValues.append(decValue);
  ++CreateFactCount;
  ++CreateFactCounts.last();
}

int TQvcRPC_ObjCreateMulti::GetNewObjKey(int classKey) const {
  const QVariantList classes = ObjClassKeys.toList(), keys = ObjKeys.toList(), stamps = ObjTimeStamps.toList(),
                     states = ObjInUpdateMode.toList();
  for (int i = 0; i < ObjCount && i < keys.size(); ++i)
    if (classes.value(i).toInt() == classKey && states.value(i).toInt() == 1 && stamps.value(i).toDouble() == 0)
      return keys.at(i).toInt();
  return 0;
}

void TQvcRPC_ObjCreateMulti::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjCreateMulti");
  QVariantList texts(CreateStrValues.begin(), CreateStrValues.end());
  ReturnCode = KNX_ObjCreateMulti(GetSessionId(), AllInts(CreateClasses), static_cast<int16_t>(CreateClassCount),
                                  static_cast<int16_t>(RootClass), RootKey, OverrideWarnings ? 1 : 0,
                                  static_cast<int16_t>(CreateFactCount), AllInts(CreateFactCounts),
                                  AllInts(CreateFactKeys), AllInts(CreateIntValues), texts, AllReals(CreateDecValues),
                                  EffectiveDate, ObjCount, FactCount, ObjClassKeys, ObjKeys, ObjFactCounts,
                                  ObjTimeStamps, ObjInUpdateMode, FactKeys, FactIntVals, FactStrVals, FactDecVals,
                                  FactStates, ErrorText);
  CheckResult(true);
}

void TQvcRPC_ObjCreateMulti::TraceInputs() const {
  if (!QvgTrace()->IsTraced(GetTraceContext())) return;
  QvgTrace()->WriteMsg(QStringLiteral("%1 Input Fact(s)").arg(CreateFactCount), GetTraceContext());
  int fact = 0;
  for (int c = 0; c < CreateClassCount; ++c) {
    const int n = CreateFactCounts.value(c);
    QvgTrace()->WriteMsg(QString::asprintf("  Class %d - %d Input Fact(s)", CreateClasses.value(c), n),
                         GetTraceContext());
    for (int k = 0; k < n && fact < CreateFactKeys.size(); ++k, ++fact)
      QvgTrace()->WriteMsg(
          QString::asprintf("    Fact %d: Key = %d, IntVal = %d, StrVal = %s, DecVal = %g", fact + 1,
                            CreateFactKeys.at(fact), CreateIntValues.value(fact),
                            qUtf8Printable(Shown(CreateClasses.value(c), CreateFactKeys.at(fact),
                                                 CreateStrValues.value(fact))),
                            CreateDecValues.value(fact)),
          GetTraceContext());
  }
}

void TQvcRPC_ObjCreateMulti::Call() {
  SentAndTiming(this, QString::asprintf("SYNC: %s, RootClass: %d, RootKey: %d, ObjsToCreate: %d, Override: %d",
                                        ClassName(), RootClass, RootKey, CreateClassCount, OverrideWarnings ? 1 : 0));
  TraceInputs();
  TQvcRPC_ObjectReturningProc::Call();
}

void TQvcRPC_ObjCreateMulti::AsyncCall() {
  SentAndTiming(this, QString::asprintf("ASYNC: %s, RootClass: %d, RootKey: %d, ObjsToCreate: %d, Override: %d",
                                        ClassName(), RootClass, RootKey, CreateClassCount, OverrideWarnings ? 1 : 0));
  TraceInputs();
  TQvcRPC_ObjectReturningProc::AsyncCall();
}

void TQvcRPC_ObjCreateMulti::ProcessResult() {
  CreatedObjects.clear();
  const QVariantList classes = ObjClassKeys.toList(), keys = ObjKeys.toList(), stamps = ObjTimeStamps.toList();
  for (int i = 0; i < ObjCount && i < keys.size(); ++i)
    CreatedObjects.push_back(std::make_unique<TQvgObjectDetails>(classes.value(i).toInt(), keys.at(i).toInt(),
                                                                 stamps.value(i).toDouble(), EffectiveDate));
  // The object of the last entry is the one a list shows, and terminates.
  if (CreateClassCount > 0) NoteOpenTransaction(LastClass, GetNewObjKey(LastClass));
}

TQvcRPC_ObjUpdateMulti::TQvcRPC_ObjUpdateMulti(TQvcConnection* connection, int rootClass, int rootKey)
    : TQvcRPC_ObjectReturningProc(connection, rootClass, rootKey, ServerToday()) {
  TraceSuppression |= kNoCallLines;
}

void TQvcRPC_ObjUpdateMulti::AddParams(int classKey, int objectKey) {
  QvgTrace()->WriteMsg(QString::asprintf("AddParams -- nKey: %d, nClass: %d", objectKey, classKey), GetTraceContext());
  if (objectKey <= 0 || classKey <= 0) Raise(40924);
  UpdateClasses.append(classKey);
  UpdateKeys.append(objectKey);
  ++UpdateCount;
}

void TQvcRPC_ObjUpdateMulti::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjUpdateMulti");
  ReturnCode = KNX_ObjUpdateMulti(GetSessionId(), AllInts(UpdateClasses), static_cast<int16_t>(UpdateCount),
                                  AllInts(UpdateKeys), static_cast<int16_t>(RootClass), RootKey, EffectiveDate,
                                  ObjCount, FactCount, ObjClassKeys, ObjKeys, ObjFactCounts, ObjTimeStamps,
                                  ObjInUpdateMode, FactKeys, FactIntVals, FactStrVals, FactDecVals, FactStates,
                                  ErrorText);
  CheckResult(true);
}

// Without an object added the line shows 0 for the first class and key.
QString TQvcRPC_ObjUpdateMulti::CallLine(bool async) const {
  return QString::asprintf("Calling instance of %s%s, FnObjCount: %d, FanObjClass[0]: %d, FanObjKey[0]: %d, "
                           "RootClass: %d, RootKey: %d",
                           ClassName(), async ? " asynchronously" : "", UpdateCount, UpdateClasses.value(0),
                           UpdateKeys.value(0), RootClass, RootKey);
}

void TQvcRPC_ObjUpdateMulti::Call() {
  WriteSent(CallLine(false));
  TQvcRPC_ObjectReturningProc::Call();
  WriteSent(QString::asprintf("Called instance of %s, taking %d ms", ClassName(), ElapsedMs));
}

void TQvcRPC_ObjUpdateMulti::AsyncCall() {
  WriteSent(CallLine(true));
  TQvcRPC_ObjectReturningProc::AsyncCall();
}

void TQvcRPC_ObjUpdateMulti::ProcessResult() {
  if (UpdateCount > 0) NoteOpenTransaction(UpdateClasses.value(0), UpdateKeys.value(0));
}

TQvcRPC_ObjRemove::TQvcRPC_ObjRemove(TQvcConnection* connection, int rootClass, int rootKey, int classKey,
                                     int objectKey, double obsoleteStamp)
    : TQvcRPC_ObjectReturningProc(connection, rootClass, rootKey, ServerToday()),
      RemoveClass(static_cast<qint16>(classKey)),
      RemoveKey(objectKey),
      ObsoleteStamp(obsoleteStamp) {
  TraceSuppression |= kNoCallLines;
  CanOverrideWarnings = true;
}

void TQvcRPC_ObjRemove::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjRemove");
  StatusText = QString::asprintf("Delete Object: [%d, %d]\r\nTransaction Root: [%d, %d]", RemoveClass, RemoveKey,
                                 RootClass, RootKey);
  ReturnCode = KNX_ObjRemove(GetSessionId(), RemoveClass, RemoveKey, static_cast<int16_t>(RootClass), RootKey,
                             OverrideWarnings ? 1 : 0, ObsoleteStamp, EffectiveDate, ObjCount, FactCount, ObjClassKeys,
                             ObjKeys, ObjFactCounts, ObjTimeStamps, ObjInUpdateMode, FactKeys, FactIntVals,
                             FactStrVals, FactDecVals, FactStates, RemovedFlags, ErrorText);
  CheckResult(true);
  // The flags are read by row, as the objects are.
  if ((ReturnCode == 0 || ReturnCode == 4) && RemovedFlags.toList().size() != ObjCount) {
    ReturnCode = kBadReply;
    ErrorText = QStringLiteral("RPC \"%1\" returned a reply whose counts do not add up (%2 removed flags for %3 objects).")
                    .arg(QLatin1String(ClassName()))
                    .arg(RemovedFlags.toList().size())
                    .arg(ObjCount);
    ClearResult();
    RemovedFlags.clear();
  }
}

QString TQvcRPC_ObjRemove::CallLine(bool async) const {
  return QString::asprintf("Calling instance of %s%s, ObjClassKey: %d, ObjKey: %d, RootClass: %d, RootKey: %d, "
                           "ObsoleteStamp: %g",
                           ClassName(), async ? " asynchronously" : "", RemoveClass, RemoveKey, RootClass, RootKey,
                           ObsoleteStamp);
}

void TQvcRPC_ObjRemove::Call() {
  WriteSent(CallLine(false));
  TQvcRPC_ObjectReturningProc::Call();
  WriteSent(QString::asprintf("Called instance of %s, taking %d ms", ClassName(), ElapsedMs));
}

void TQvcRPC_ObjRemove::AsyncCall() {
  WriteSent(CallLine(true));
  TQvcRPC_ObjectReturningProc::AsyncCall();
}

qint16 TQvcRPC_ObjRemove::RemovedClass(int i) const { return static_cast<qint16>(ObjClassKeys.toList().at(i).toInt()); }
int TQvcRPC_ObjRemove::RemovedKey(int i) const { return ObjKeys.toList().at(i).toInt(); }
double TQvcRPC_ObjRemove::RemovedStamp(int i) const { return ObjTimeStamps.toList().at(i).toDouble(); }
bool TQvcRPC_ObjRemove::IsRemoved(int i) const { return RemovedFlags.toList().at(i).toInt() != 0; }

TQvcRPC_FactUpdate::TQvcRPC_FactUpdate(TQvcConnection* connection) : TQvcRPC_ObjectReturningProc(connection) {
  TraceSuppression |= kNoCallLines;
  CanOverrideWarnings = true;
}

void TQvcRPC_FactUpdate::MakeCall() {
  ServiceName = QStringLiteral("KNX_FactUpdate");
  ReturnCode = KNX_FactUpdate(GetSessionId(), ObjClass, ObjKey, CurrentFact, OverrideWarnings ? 1 : 0, NullValue,
                              FactIntVal, FactCharVal, FactDecVal, NextFact, EffectiveDate, ObjCount, ObjClassKeys,
                              ObjKeys, ObjFactCounts, ObjTimeStamps, ObjInUpdateMode, FactCount, FactKeys, FactStates,
                              FactIntVals, FactStrVals, FactDecVals, ErrorText);
  CheckResult(true);
}

QString TQvcRPC_FactUpdate::CallLine() const {
  return QString::asprintf("Calling instance of %s, FnObjClass: %d, FnObjKey: %d, CurrentFact: %d, Override: %d, "
                           "NullValue: %d, FnFactIntVal: %d, FsFactCharVal: %s, FdFactDecVal: %g, FnNextFact: %d, "
                           "FdEffectiveDate: %g",
                           ClassName(), ObjClass, ObjKey, CurrentFact, OverrideWarnings ? 1 : 0, NullValue,
                           FactIntVal, qUtf8Printable(Shown(ObjClass, CurrentFact, FactCharVal)), FactDecVal,
                           NextFact, EffectiveDate);
}

void TQvcRPC_FactUpdate::Call() {
  SentAndTiming(this, CallLine());
  TQvcRPC_ObjectReturningProc::Call();
}

void TQvcRPC_FactUpdate::AsyncCall() {
  SentAndTiming(this, CallLine());
  TQvcRPC_ObjectReturningProc::AsyncCall();
}

TQvcRPC_FactValidate::TQvcRPC_FactValidate(TQvcConnection* connection) : TQvcRPC_ObjectReturningProc(connection) {
  CanOverrideWarnings = true;
}

void TQvcRPC_FactValidate::MakeCall() {
  ServiceName = QStringLiteral("KNX_FactValidate");
  ReturnCode = KNX_FactValidate(GetSessionId(), ObjClass, ObjKey, Fact, OverrideWarnings ? 1 : 0, 0, 0, QString(), 0,
                                NextFact, EffectiveDate, ObjCount, ObjClassKeys, ObjKeys, ObjFactCounts,
                                ObjTimeStamps, ObjInUpdateMode, FactCount, FactKeys, FactStates, FactIntVals,
                                FactStrVals, FactDecVals, ErrorText);
  CheckResult(true);
}

TQvcFactMoveData& FactMove() {
  static TQvcFactMoveData move;
  return move;
}

std::map<int, std::vector<TQvgKPIActivity*>>& FactActivities() {
  static std::map<int, std::vector<TQvgKPIActivity*>> activities;
  return activities;
}

TQvgKPIActivity* RegisterActivity(int factKey, std::unique_ptr<TQvgKPIActivity> activity) {
  TQvgKPIActivity* kept = KPIMonitor().Own(std::move(activity));
  FactActivities()[factKey].push_back(kept);
  return kept;
}

void TQvcRPC_FactValidate::Call() {
  SentAndTiming(this, QString::asprintf("Calling %s, ObjClass: %d, ObjKey: %d, Fact: %d, NextFact: %d, Override: %d, "
                                        " FdEffectiveDate: %g",
                                        ClassName(), ObjClass, ObjKey, Fact, NextFact, OverrideWarnings ? 1 : 0,
                                        EffectiveDate));
  if (KPIMonitor().Enabled) {
    TQvcFactMoveData& move = FactMove();
    move.Fact = Fact;
    move.NextFact = NextFact;
    auto found = FactActivities().find(Fact);
    KPIMonitor().ReportMove(move, found == FactActivities().end() ? nullptr : &found->second);
  }
  TQvcRPC_ObjectReturningProc::Call();
}

// ---- Date-ranged versions and reference subsets -------------------------------------------

void TQvcRPC_GetDateRangedObj::MakeCall() {
  ServiceName = QStringLiteral("KNX_GetDateRangedObj");
  ReturnCode = KNX_GetDateRangedObj(GetSessionId(), ObjClass, ObjKey, InputFactCount,
                                    IntArray(InputFacts, InputFactCount), ObjCount, FactCount, ObjClassKeys, ObjKeys,
                                    ObjFactCounts, ObjTimeStamps, FactKeys, FactIntVals, FactStrVals, FactDecVals,
                                    FactStates, ErrorText);
  RefuseBadCounts(this, *this, nullptr, false);
  if (ObjCount > 0) {
    // The service sends no states: none of these is in update mode.
    ObjInUpdateMode = QVariantList(ObjCount, 0);
    OwnClassCount = 0;
    for (const QVariant& c : ObjClassKeys.toList())
      if (c.toInt() == ObjClass) ++OwnClassCount;
  }
}

void TQvcRPC_GetDateRangedObj::TraceInputs(bool async) const {
  const TraceContext ctx = GetTraceContext();
  WriteSent(QString::asprintf("Calling instance of %s%s, ObjClass: %d, ObjKey: %d", ClassName(),
                              async ? " asynchronously" : "", ObjClass, ObjKey));
  if (!QvgTrace()->IsTraced(ctx)) return;
  QvgTrace()->WriteMsg(QStringLiteral("%1 Input Fact(s)").arg(InputFactCount), ctx);
  for (int i = 0; i < InputFactCount; ++i)
    QvgTrace()->WriteMsg(QString::asprintf(async ? "    Fact %d: Key = %d" : "Fact %d: Key = %d", i + 1,
                                           InputFacts.value(i)),
                         ctx);
}

void TQvcRPC_GetDateRangedObj::Call() {
  TraceInputs(false);
  TQvcRemoteProc::Call();
  const TraceContext rpcs = WithCategory(this, tcRPCs);
  QvgTrace()->WriteMsg(QStringLiteral("RPC returned %1 object(s)").arg(ObjCount), rpcs);
  QvgTrace()->WriteMsg(QStringLiteral("RPC returned %1 fact(s)").arg(FactCount), rpcs);
  if (QvgTrace()->IsTraced(rpcs)) TraceObjects(rpcs, false);
  WriteSent(QStringLiteral("Called instance of %1, taking %2 ms").arg(QLatin1String(ClassName())).arg(ElapsedMs));
}

void TQvcRPC_GetDateRangedObj::AsyncCall() {
  TraceInputs(true);
  TQvcRemoteProc::AsyncCall();
}

void TQvcRPC_GetDateRangedObj::ProcessResult() {
  DateVersions.clear();
  OtherObjects.clear();
  DateVersions.reserve(static_cast<size_t>(std::max(OwnClassCount, 0)));
  const QVariantList classes = ObjClassKeys.toList(), keys = ObjKeys.toList(), counts = ObjFactCounts.toList(),
                     factKeys = FactKeys.toList(), decs = FactDecVals.toList();
  int fact = 0;
  for (int i = 0; i < ObjCount && i < keys.size(); ++i) {
    // An object without the date fact is dated 0: before every dated version.
    double date = 0;
    bool dated = false;
    const int n = counts.value(i).toInt();
    for (int k = 0; k < n; ++k, ++fact)
      if (!dated && factKeys.value(fact).toDouble() == DateFactKey) {
        date = decs.value(fact).toDouble();
        dated = true;
      }
    auto details = std::make_unique<TQvgObjectDetails>(classes.value(i).toInt(), keys.at(i).toInt(), 0, date);
    if (details->ClassKey == ObjClass && details->ObjectKey == ObjKey)
      DateVersions.push_back(std::move(details));
    else
      OtherObjects.push_back(std::move(details));
  }
  std::sort(DateVersions.begin(), DateVersions.end(),
            [](const auto& a, const auto& b) { return a->EffectiveDate < b->EffectiveDate; });
}

void TQvcRPC_ObjGetRefSubset::AddObject(int masterKey) {
  ++MasterCount;
  if (MasterKeys.size() < MasterCount) MasterKeys.resize(MasterCount);
  MasterKeys[MasterCount - 1] = masterKey;
}

void TQvcRPC_ObjGetRefSubset::MakeCall() {
  ServiceName = QStringLiteral("KNX_ObjGetRefSubset");
  ReturnCode = KNX_ObjGetRefSubset(SubsetClass, SubsetKey, RefClass, MasterCount, IntArray(MasterKeys, MasterCount),
                                   BinrefKey, SubsetDate, ReturnedMasters, ReturnedMasterKeys, ItemCounts,
                                   ReturnedTotal, ItemKeys, ErrorText);
  if (ReturnCode != 0) return;
  // Items are found by offsets summed from the counts: they must fit ItemKeys.
  const QVariantList counts = ItemCounts.toList();
  qint64 sum = 0;
  bool negative = false;
  for (const QVariant& c : counts) {
    negative |= c.toInt() < 0;
    sum += c.toInt();
  }
  const qsizetype items = ItemKeys.toList().size();
  if (ReturnedMasters < 0 || negative || counts.size() != ReturnedMasters ||
      ReturnedMasterKeys.toList().size() != ReturnedMasters || sum != ReturnedTotal || items != ReturnedTotal) {
    ReturnCode = kBadReply;
    ErrorText = QStringLiteral("RPC \"%1\" returned a reply whose counts do not add up (%2 masters, %3 items for %4 keys).")
                    .arg(QLatin1String(ClassName()))
                    .arg(ReturnedMasters)
                    .arg(sum)
                    .arg(items);
    ReturnedMasters = 0;
    ReturnedTotal = 0;
    ReturnedMasterKeys = ItemCounts = ItemKeys = QVariantList();
  }
}

int TQvcRPC_ObjGetRefSubset::ItemOffset(int i) const {
  const QVariantList counts = ItemCounts.toList();
  int offset = 0;
  for (int k = 0; k < i && k < counts.size(); ++k) offset += counts.at(k).toInt();
  return offset;
}

void TQvcRPC_ObjGetRefSubset::Call() {
  WriteSent(QString::asprintf("MasterObjInCnt: %d, BinrefKey: %d", MasterCount, BinrefKey));
  TQvcRemoteProc::Call();
  const TraceContext ctx = GetTraceContext();
  if (!QvgTrace()->IsTraced(ctx)) return;
  QvgTrace()->WriteMsg(QString::asprintf("ObjsReturned => %d", ReturnedTotal), ctx);
  const QVariantList masters = ReturnedMasterKeys.toList(), counts = ItemCounts.toList(), keys = ItemKeys.toList();
  int empty = 0, offset = 0;
  for (int i = 0; i < ReturnedMasters && i < counts.size(); ++i) {
    const int n = counts.at(i).toInt();
    if (n == 0) {
      ++empty;
      continue;
    }
    QString list = QStringLiteral("[");
    for (int k = 0; k < n; ++k) list = QString::asprintf("%s %d ", qUtf8Printable(list), keys.value(offset + k).toInt());
    list += QLatin1Char(']');
    QvgTrace()->WriteMsg(QString::asprintf("%4d: %d, ObjCount: %d %s", i, masters.value(i).toInt(), n,
                                           qUtf8Printable(list)),
                         ctx);
    offset += n;
  }
  QvgTrace()->WriteMsg(QString::asprintf("%d objects had no items in the binref", empty), ctx);
}
