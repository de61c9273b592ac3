#pragma once
// The requests of the fact-based classes: the fact values of one object, of a
// whole class or of a reference subset; the batch define of objects with their
// values at commit; and the run of one of the server's stored searches.
#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include "src/comm/QvcRemoteProc.h"

// What the read request needs to know of one fact definition.
struct TQvcFactDefInfo {
  int Key = 0;
  bool Obsolete = false;
  bool Created = false;  // created in this session: the server does not know it yet
  int FactType = 0;
  bool Secret = false;  // a password: its values never reach the trace
};

// The object-and-fact reply: per object its class, key, number of values and
// time stamp; then the values grouped by object in object order.
struct TQvcFactReply {
  int ObjCount = 0;
  QVariantList ObjClassKeys, ObjKeys, ObjFactCounts, ObjTimeStamps;
  QVariantList FactKeys, FactIntVals, FactStrVals, FactDecVals, FactStates;

  // Why the counts do not fit the arrays; empty when they do.
  QString CountProblem() const;
  void Clear() { *this = TQvcFactReply(); }
};

// What the trace shows of a value of a secret fact.
inline const QString MaskedTraceText = QStringLiteral("********");

class TQvcRPC_GetFactBasedObj : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetFactBasedObj)
 public:
  // Modes: 1 one object, 2 a set of objects, 3 the reference subset held by
  // SubsetFactKey of object objKey (classKey the referenced class), 4 every
  // object of the class.
  TQvcRPC_GetFactBasedObj(TQvcConnection* connection, int mode, int objKey, int classKey);
  void SetFactDefs(const QList<TQvcFactDefInfo>& facts);
  void SetFactKeys(const QList<int>& keys);
  void MakeCall() override;
  void Call() override;

  int GetObjClassKey(int i) const { return Reply.ObjClassKeys.value(i).toInt(); }
  int GetObjKey(int i) const { return Reply.ObjKeys.value(i).toInt(); }
  int GetObjFactCount(int i) const { return Reply.ObjFactCounts.value(i).toInt(); }
  double GetObjTimeStamp(int i) const { return Reply.ObjTimeStamps.value(i).toDouble(); }
  int GetFactKey(int i) const { return Reply.FactKeys.value(i).toInt(); }
  int GetFactIntVal(int i) const { return Reply.FactIntVals.value(i).toInt(); }
  QString GetFactStrVal(int i) const { return Reply.FactStrVals.value(i).toString(); }
  double GetFactDecVal(int i) const { return Reply.FactDecVals.value(i).toDouble(); }
  int GetFactState(int i) const { return Reply.FactStates.value(i).toInt(); }

  qint16 ClassKey = 0;
  int ObjKey = 0;
  int Reserved = 0;
  int Mode = 0;
  int SubsetFactKey = 0;
  double EffDate = 0;
  qint16 InputFactCount = 0;
  QVariantList InputFacts;
  int ObjCount = 0;
  int FactCount = 0;
  bool IncludeRefSubsets = false;
  // A reply whose counts do not fit its arrays is refused (and left empty).
  TQvcFactReply Reply;
  QSet<int> SecretFacts;  // facts whose values the trace masks

 private:
  void TraceReply() const;
};

class TQvcRPC_DefineFactBased : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_DefineFactBased)
 public:
  explicit TQvcRPC_DefineFactBased(TQvcConnection* connection);
  void Reset();
  void AddObject(int classKey, int objKey, bool obsolete);
  // One value of the object added last; text is the Base64 of a byte buffer
  // for values that hold one. traceText is what the trace shows of it.
  void AddFactValue(int factKey, bool isNull, int intVal, const QString& text, double decVal,
                    const QString& traceText);
  void MakeCall() override;
  void Call() override;
  // The commit reports the server's messages; a failed define says nothing
  // itself, but a lost session is still fatal.
  void HandleError() override { RaiseIfSessionLost(); }

  int ObjCapacity = 5;
  int ValueCapacity = 5;
  int ObjCount = 0;
  int ValueCount = 0;
  QVariantList ClassKeys, ObjKeys, ObsoleteFlags, ObjValueCounts;
  QVariantList FactKeys, NullFlags, IntVals, StrVals, DecVals;
  QString ServerMessage;
  int TracedClassKey = 0;
  double EffDate = 0;
};

class TQvcRPC_AdminFixedSearch : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_AdminFixedSearch)
 public:
  TQvcRPC_AdminFixedSearch(TQvcConnection* connection, int searchKey);
  // The arrays always hold one element more than ParamCount.
  void AddParam(const QString& value, int paramKey);
  bool IsAsync() const { return AsyncMode != 0; }
  void MakeCall() override;

  int SearchKey = 0;
  qint16 ParamCount = 0;
  QVariantList ParamKeys{0};
  QVariantList ParamValues{QString()};
  int Handle = 0;
  int RowCount = 0;
  int AsyncMode = 0;
  double EffDate = 0;
};
