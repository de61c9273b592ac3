#pragma once
// Requests that read objects with their fact values, end an object of the
// open transaction, resolve a reference key and evaluate a pick-list
// expression.
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

#include "src/comm/QvcRemoteProc.h"
#include "src/shared/global/QvgKPIMonitor.h"
#include "src/shared/global/QvgLists.h"

// The object-and-fact reply: N objects and F facts in parallel arrays, the
// facts grouped by object in object order.
struct TQvcObjectFactResult {
  int ObjCount = 0;
  int FactCount = 0;
  QVariant ObjClassKeys, ObjKeys, ObjFactCounts, ObjTimeStamps, ObjInUpdateMode;
  QVariant FactKeys, FactIntVals, FactStrVals, FactDecVals, FactStates;

  // Why the server's counts do not fit its arrays, or empty when they do.
  // baseCount < 0: the reply has none. withUpdateMode: ObjInUpdateMode belongs to it.
  QString CountProblem(int baseCount, bool withUpdateMode) const;
  void ClearResult();
  // The object lines ("Object %d: ...") with their fact lines.
  void TraceObjects(const TraceContext& ctx, bool withUpdateMode) const;
};

using TQvgObjectDetailsList = std::vector<std::unique_ptr<TQvgObjectDetails>>;

// Base of the data layer's object-changing requests.
class TQvcRPC_ObjectReturningProc : public TQvcRemoteProc, public TQvcObjectFactResult {
  RTL_CLASS(TQvcRPC_ObjectReturningProc)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  TQvcRPC_ObjectReturningProc(TQvcConnection* connection, int rootClass, int rootKey, double effectiveDate)
      : TQvcRemoteProc(connection), RootClass(rootClass), RootKey(rootKey), EffectiveDate(effectiveDate) {}
  void Call() override;

  int RootClass = 0;  // the transaction root, 0 for none
  int RootKey = 0;
  double EffectiveDate = 0;

 protected:
  // For MakeCall of descendants: refuses a reply whose counts do not add up.
  void CheckResult(bool withUpdateMode);
  // Lists the transaction the call opened with the connection: the root, or
  // without one the object the server roots it at.
  void NoteOpenTransaction(int classKey, int objectKey);
};

class TQvcRPC_ObjTerminate : public TQvcRemoteProc, public TQvcObjectFactResult {
  RTL_CLASS(TQvcRPC_ObjTerminate)
 public:
  explicit TQvcRPC_ObjTerminate(TQvcConnection* connection);
  void AddParams(int nKey, int nClass, int nCommitBool, double effDate);
  void ProcessResult() override;
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;

  int Commit = 0;
  int ClassKey = 0;
  int ObjectKey = 0;
  double EffDate = 0;
};

class TQvcRPC_GetRawData : public TQvcRemoteProc, public TQvcObjectFactResult {
  RTL_CLASS(TQvcRPC_GetRawData)
 public:
  explicit TQvcRPC_GetRawData(TQvcConnection* connection);
  void AddFact(int factKey);
  void AddObject(int objectKey);
  void AddBinarySearchFact(int factKey);  // 1 to 39999, else 40922

  bool Succeeded() const override;  // also a warning that brought objects
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;

  int FactCapacity = 10;
  int ObjectCapacity = 10;
  qint16 InputFactCount = 0;
  QList<int> InputFacts;  // FactCapacity entries, the first InputFactCount used
  double EffDate = 0;
  quint8 RetrievalFlag = 1;
  int BaseCount = 0;
  qint16 InputObjectCount = 0;
  QList<int> InputObjects;  // ObjectCapacity entries, the first InputObjectCount used
  int ObjClass = 0;
  int RootClass = 0;
  int RootKey = 0;
  int SearchHandle = 0;
  int RetrievalType = 0;
  int BinarySearchKey = 0;

 private:
  void TraceInputs(bool withContext) const;
  // Adds a key to the used slots once, growing them by 5 when full.
  void AddKey(QList<int>& keys, int& capacity, qint16& count, int key, const char* what);
};

class TQvcRPC_GetData : public TQvcRPC_GetRawData {
  RTL_CLASS(TQvcRPC_GetData)
 public:
  explicit TQvcRPC_GetData(TQvcConnection* connection) : TQvcRPC_GetRawData(connection) {}
  void ProcessResult() override;

  TQvgObjectDetailsList ObjectList;
  TQvgObjectDetailsList OtherObjectList;
  TQvgObjectDetailsList UpdateModeList;

 protected:
  std::unique_ptr<TQvgObjectDetails> Details(int index) const;
};

class TQvcRPC_GetObjData : public TQvcRPC_GetData {
  RTL_CLASS(TQvcRPC_GetObjData)
 public:
  // Raises 40919 for an object key not above 0 unless the type is 4 or 7,
  // 40920 for a class outside 50 to 3000.
  TQvcRPC_GetObjData(TQvcConnection* connection, int pnObjKey, int pnClassKey, int pnRootObjKey, int pnRootClassKey,
                     int pnRPCType);
};

class TQvcRPC_GetLinkedData : public TQvcRPC_GetData {
  RTL_CLASS(TQvcRPC_GetLinkedData)
 public:
  // Raises 40971 for a class outside 1 to 3000, then 40972 for a key not above 0.
  TQvcRPC_GetLinkedData(TQvcConnection* connection, int pnMasterObjKey, int pnMasterClassKey, int pnRPCType,
                        int rootClassKey, int rootObjKey);
  void ProcessResult() override;

  TQvgObjectDetailsList LinkedObjectList;
};

class TQvcRPC_GetSearchData : public TQvcRPC_GetData {
  RTL_CLASS(TQvcRPC_GetSearchData)
 public:
  TQvcRPC_GetSearchData(TQvcConnection* connection, int pnSearch, int pnClass, int pnRPCType);
};

class TQvcRPC_GetRefKey : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetRefKey)
 public:
  TQvcRPC_GetRefKey(TQvcConnection* connection, int pnInRefClassKey, int pnInLookupFact, const QString& psValue);
  void MakeCall() override;
  void Call() override;

  int ObjKey = 0;
  qint16 RefClassKey = 0;
  int LookupFact = 0;
  QString Value;
  double EffDate = 0;
};

class TQvcRPC_PDListExpression : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_PDListExpression)
 public:
  TQvcRPC_PDListExpression(TQvcConnection* connection, int nSearchKey);
  void AddCriteria(int nParm, const QString& sValStr);
  void MakeCall() override;
  void Call() override;

  int GetItemKey(int i) const;
  QString GetItemDesc(int i) const;

  int SearchKey = 0;
  qint16 CriteriaCount = 0;
  qint16 CriteriaCapacity = 10;
  QList<int> CriteriaParams;
  QStringList CriteriaValues;
  double EffDate = 0;
  int ResultCount = 0;
  QVariant ResultKeys;
  QVariant ResultDescs;
  int ListValue = 4;
};

// Creates objects with their first fact values: one class entry per object.
class TQvcRPC_ObjCreateMulti : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS(TQvcRPC_ObjCreateMulti)
 public:
  TQvcRPC_ObjCreateMulti(TQvcConnection* connection, int rootClass, int rootKey, double effectiveDate);
  void AddClass(int classKey);
  // A fact of the last entry; a class other than the last one first opens an entry of its own.
  void AddFact(int classKey, int factKey, int intValue, const QString& strValue, double decValue);
  // The first new object of the class: state 1 and stamp 0; 0 when none.
  int GetNewObjKey(int classKey) const;
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;
  void ProcessResult() override;

  int CreateClassCount = 0;
  QList<int> CreateClasses;
  QList<int> CreateFactCounts;
  int CreateFactCount = 0;
  QList<int> CreateFactKeys;
  QList<int> CreateIntValues;
  QStringList CreateStrValues;
  QList<double> CreateDecValues;
  int LastClass = 0;
  TQvgObjectDetailsList CreatedObjects;

 private:
  void TraceInputs() const;
};

// Takes objects under one transaction root into update mode.
class TQvcRPC_ObjUpdateMulti : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS(TQvcRPC_ObjUpdateMulti)
 public:
  TQvcRPC_ObjUpdateMulti(TQvcConnection* connection, int rootClass, int rootKey);
  void AddParams(int classKey, int objectKey);  // 40924 for a key or class of 0 or less
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;
  void ProcessResult() override;

  QList<int> UpdateClasses;
  QList<int> UpdateKeys;
  int UpdateCount = 0;

 private:
  QString CallLine(bool async) const;
};

// Removes one object as of its last-update stamp.
class TQvcRPC_ObjRemove : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS(TQvcRPC_ObjRemove)
 public:
  TQvcRPC_ObjRemove(TQvcConnection* connection, int rootClass, int rootKey, int classKey, int objectKey,
                    double obsoleteStamp);
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;

  qint16 RemovedClass(int i) const;
  int RemovedKey(int i) const;
  double RemovedStamp(int i) const;
  bool IsRemoved(int i) const;

  qint16 RemoveClass = 0;
  int RemoveKey = 0;
  double ObsoleteStamp = 0;
  QVariant RemovedFlags;

 private:
  QString CallLine(bool async) const;
};

// Sets one fact value of one object in update mode.
class TQvcRPC_FactUpdate : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS(TQvcRPC_FactUpdate)
 public:
  explicit TQvcRPC_FactUpdate(TQvcConnection* connection);
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;

  qint16 ObjClass = 0;
  int ObjKey = 0;
  int CurrentFact = 0;
  int NextFact = 0;
  int NullValue = 0;
  int FactIntVal = 0;
  QString FactCharVal;
  double FactDecVal = 0;

 private:
  QString CallLine() const;
};

// The move the last validation reported, and the activities a move away from
// each fact may start.
TQvcFactMoveData& FactMove();
std::map<int, std::vector<TQvgKPIActivity*>>& FactActivities();
// Hands the activity to the KPI monitor's keeping and registers it under the fact.
TQvgKPIActivity* RegisterActivity(int factKey, std::unique_ptr<TQvgKPIActivity> activity);

// Asks the server to validate the move from one fact to the next; a
// synchronous call reports the move to the KPI monitor when it is enabled.
class TQvcRPC_FactValidate : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS(TQvcRPC_FactValidate)
 public:
  explicit TQvcRPC_FactValidate(TQvcConnection* connection);
  void MakeCall() override;
  void Call() override;

  qint16 ObjClass = 0;
  int ObjKey = 0;
  int Fact = 0;
  int NextFact = 0;
};

// Every dated version of one object, sorted by date, and the other objects
// the server returns with it.
class TQvcRPC_GetDateRangedObj : public TQvcRemoteProc, public TQvcObjectFactResult {
  RTL_CLASS(TQvcRPC_GetDateRangedObj)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;
  void ProcessResult() override;

  TQvgObjectDetailsList DateVersions;
  TQvgObjectDetailsList OtherObjects;
  qint16 ObjClass = 0;
  int ObjKey = 0;
  double DateFactKey = 0;  // the fact whose decimal value dates a version
  qint16 InputFactCount = 0;
  QList<int> InputFacts;
  int OwnClassCount = 0;

 private:
  void TraceInputs(bool async) const;
};

// The keys one reference-subset fact holds for each of a list of masters.
class TQvcRPC_ObjGetRefSubset : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_ObjGetRefSubset)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void AddObject(int masterKey);
  void MakeCall() override;
  void Call() override;

  // Where the items of returned master i start in ItemKeys; the counts were
  // checked against ItemKeys when the reply came.
  int ItemOffset(int i) const;

  qint16 SubsetClass = 0;
  int SubsetKey = 0;
  qint16 RefClass = 0;
  int MasterCount = 0;
  QList<int> MasterKeys;
  int BinrefKey = 0;
  double SubsetDate = 0;
  int ReturnedMasters = 0;
  QVariant ReturnedMasterKeys;
  QVariant ItemCounts;
  int ReturnedTotal = 0;
  QVariant ItemKeys;
};
