#pragma once
// The data manager: the one facade through which tools read and write
// configuration objects by class key, object key and fact key. It finds the
// class's object list in its registry, forwards the call, records the
// operation and any failure in its error record, and answers the list's
// result; it never raises on its own. It also queues the change
// notifications and delivers them to its listeners, and keeps the keys of
// new objects for the message tool.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "src/data/RAdminObjList.h"
#include "src/data/RCommandStep.h"
#include "src/data/RFactStorageGrd.h"
#include "src/data/kinds/RAdminObjClass.h"
#include "src/shared/global/QvgIntMap.h"
#include "src/shared/global/QvgLists.h"

class TQvcConnection;
class TQvcRPC_GetData;

// The dataset field type that shows a fact (the names of the dataset framework's field types).
enum class TFactFieldType { Unknown, String, Integer, Boolean, Float, Currency, DateTime, Memo, Graphic };

// A listener of change notifications; told apart by identity.
class IRDMListener {
 public:
  virtual ~IRDMListener() = default;
  virtual void ObjChanged(int kind, int classKey, int objKey) = 0;
  virtual void FactChanged(int kind, int classKey, int factKey, int objKey) = 0;
};

// Notification kinds.
enum : int { nkCreated = 1, nkRemoved = 2, nkObsoleteChanged = 3, nkFactChanged = 4 };

class TRDMNotification : public TObject {
  RTL_CLASS(TRDMNotification)
 public:
  virtual void Deliver(IRDMListener& listener) const = 0;
  // True when tool windows must hear it before the core listeners.
  virtual bool OthersFirst() const = 0;
};

class TRDMObjNotification : public TRDMNotification {
  RTL_CLASS(TRDMObjNotification)
 public:
  TRDMObjNotification(int kind, int classKey, int objKey) : Kind(kind), ClassKey(classKey), ObjKey(objKey) {}
  void Deliver(IRDMListener& listener) const override { listener.ObjChanged(Kind, ClassKey, ObjKey); }
  bool OthersFirst() const override { return Kind == nkRemoved; }
  int Kind, ClassKey, ObjKey;
};

class TRDMFactNotification : public TRDMNotification {
  RTL_CLASS(TRDMFactNotification)
 public:
  TRDMFactNotification(int kind, int classKey, int objKey, int factKey)
      : ClassKey(classKey), ObjKey(objKey), FactKey(factKey), Kind(kind) {}
  void Deliver(IRDMListener& listener) const override { listener.FactChanged(Kind, ClassKey, FactKey, ObjKey); }
  bool OthersFirst() const override { return false; }
  int ClassKey, ObjKey, FactKey, Kind;
};

class TRDataMan : public TObject {
  RTL_CLASS(TRDataMan)
 public:
  TRDataMan();
  ~TRDataMan() override;
  TRDataMan(const TRDataMan&) = delete;
  TRDataMan& operator=(const TRDataMan&) = delete;

  void GetTraceContext(TraceContext& context) const { context = {StaticClass(), this, tcDataSets}; }

  // The main window as the lists see it; none when running headless.
  static IRMainWindowLink* MainWindow();
  static void SetMainWindow(IRMainWindowLink* window);

  // ---- Registry
  void SetConnection(TQvcConnection* connection) { Connection = connection; }
  // List null: the class's kind is created (and owned here) unless a list is registered.
  void AddObjList(int classKey, TRAdminObjList* list, bool newClass);
  TRAdminObjList* GetResClass(int classKey);
  TRAdminObjList* GetObjList(int classKey) { return GetResClass(classKey); }

  // ---- Objects a server's refusal is about, named as users know them. Only
  // objects a list of this session holds are named; nothing is loaded.
  // The peer names an object in its texts as "object <key> of class <class>"
  // ("The object 129 of class 25 is not locked by this session."): false when
  // the text names none.
  static bool ObjectNamedIn(const QString& serverText, int& classKey, int& objKey);
  // The kind (the class's display name) and the name the tools' trees show.
  bool HeldObjectNames(int classKey, int objKey, QString& kind, QString& name);
  // <kind> "<name>" of the object the text names; empty when no list holds it.
  QString RefusalSubject(const QString& serverText);

  // ---- Error record
  void BeginOp(int opCode);
  void SetError(int objKey, int factKey, int index, TRAdminObjList* list);
  int GetErrorCode() const { return FErrCode; }
  int OpCode() const { return FOpCode; }
  int ErrorCount() const { return FErrCount; }

  // ---- Loading, object life and state
  bool GetNames(int classKey);
  bool ReloadNames(int classKey);
  bool RefreshNames(int classKey);
  bool GetAllFull(int classKey, bool includeSubsetFacts = false);
  bool GetFullObject(int classKey, int objKey, bool force, bool keepLocked);
  bool GetFullObjects(int classKey, const QList<int>& keys, bool force);
  bool GetFullFact(int classKey, int objKey, int factKey, QVariantList& values, bool flag);
  bool FillKeyedList(int classKey, TQvgGenericIntList* keyedList, TQvgIntList* intList);
  int NewObject(int classKey);
  void DeleteObject(int classKey, int objKey);
  void CancelObject(int classKey, int objKey, bool locked);
  int LockObjectEx(int classKey, int objKey);
  bool LockObject(int classKey, int objKey);
  bool UnlockObject(int classKey, int objKey);
  bool IsClassLocked(int classKey);
  int GetNextObjKey(int classKey);
  bool SetModified(int classKey, int objKey);
  bool SetObsolete(int classKey, int objKey, bool value);
  void SetFull(int classKey, int objKey);
  bool ObjNotFound(int classKey, int objKey);
  bool IsObsolete(int classKey, int objKey);
  bool IsCreated(int classKey, int objKey);
  bool IsModified(int classKey, int objKey);
  bool IsFull(int classKey, int objKey);
  bool IsSystemObject(int classKey, int objKey, bool excludeAbsent);
  bool IsLocked(int classKey, int objKey);
  TQvdRPCCallType GetAsyncCalc(int classKey, int objKey);
  void ObjIterInit(int classKey, int& cursor);
  bool ObjIterNext(int classKey, int& cursor);

  // ---- Class usage tests (attribute 10017 of the class list's class);
  // false without class list, for a key below 1 or a class it does not hold.
  bool IsClassFactBased(int classKey);
  bool IsClassExtensible(int classKey);
  bool IsClassFlag4(int classKey);
  bool IsClassFlag8(int classKey);
  bool IsClassStatic(int classKey);
  bool IsClassCached(int classKey);
  bool IsClassConfig(int classKey);
  bool IsClassStructured(int classKey);
  bool IsClassExternal(int classKey);
  bool IsClassAdminStatic(int classKey);
  bool IsClassShared(int classKey);
  bool IsClassDateRanged(int classKey);
  bool IsClassDateOnlyRanged(int classKey);
  bool IsClassDateTimeRanged(int classKey);
  bool IsClassFlag4096(int classKey);
  bool IsClassKeyAdjusted(int classKey);
  // The class's range start or end date fact.
  bool IsRangeDateFact(int classKey, int factKey);
  // Index in the shared class-icon image list.
  static int GetClassImageIndex(int classKey);

  // ---- Messages held as configuration data: below 40000 class 71 (text
  // 970), from 40000 on class 50 (text 194); parameter names class 51 (201).
  void GetMessageText(int msgId, bool withKey, QString& text);
  // Raises EQvgException when the two arrays differ in length.
  void FormatMessage(int msgId, bool withKey, const QList<int>& paramIds, const QStringList& paramValues,
                     QString& text);

  // ---- The system configuration (class 3, object 1)
  // The value of the last item of that name; '' when none. The object must be loaded.
  void GetConfigValue(const QString& name, QString& value);
  void GetConfigParam(int paramId, QString& value);
  int GetDefaultRowLimit();  // 0 when missing or no number
  int GetHardRowLimit();

  // ---- Fact-based classes (RDataManFactBased.cpp)
  void FactIterInit(int classKey, int& cursor);
  bool FactIterNext(int classKey, int& cursor, int& factKey);
  int GetFactCount(int classKey);
  int GetNameFact(int classKey);
  int GetSecurityGroupFact(int classKey);
  bool IsFactNameUnique(int classKey, int factKey, const QString& name);
  bool IsFactEditable(int classKey, int objKey, int factKey);
  bool IsFactTypeCompatible(int factKey, int columnType);
  void AddFactToClass(int factKey);
  void RemoveFactFromClass(int factKey);
  bool AreClassFactsLoaded(int classKey);
  void SetClassFactsLoaded(int classKey, bool value);
  void ClearClassFactsLoaded();
  void LoadClass(int classKey);
  void LoadClasses(const QList<int>& classKeys);
  bool LoadClassFacts(int classKey, bool force);
  void AssignSystemFacts(int classKey);
  void SetSystemFact(int classKey, int factKey, int code);
  // Keys the class does not have give empty entries; objKey 0 or below: every object.
  bool LoadObjectFacts(int classKey, int objKey, const QList<int>& factKeys);
  static void MakeAliasExpr(const QString& a, const QString& b, const QString& c, QString& expr);
  bool IsAliasFact(int factKey);
  bool ParseAliasExpr(int factKey, QString& expr, QString& a, QString& b, QString& c);
  void UpdateAliasFacts(int factKey);
  TFactFieldType GetFactFieldType(int factKey);
  int GetFactFieldSize(int factKey);
  int GetFactDisplayWidth(int factKey);
  int CompareObjByFact(int classKey, int objA, int objB, int factKey, bool ascending);
  // A buffer holds one field value in the layout of TRAdminFactVal::GetData.
  void GetFactData(int classKey, int objKey, int factKey, QByteArray* buffer);
  void SetFactData(int classKey, int objKey, int factKey, const QByteArray* buffer);
  int FindObjByName(int classKey, const QString& name, bool skipObsolete);
  bool BinRefGetKeys(int classKey, int objKey, int factKey, QList<int>& keys, bool force);
  bool BinRefAddKey(int classKey, int objKey, int factKey, int key);
  bool BinRefDeleteKey(int classKey, int objKey, int factKey, int key);
  int FindLinkFact(int factA, int factB);
  bool CreateLinkFact(int localFact, int foreignFact);
  bool CreateAllSearch(int classKey, int searchKey);
  // Takes the objects of a search reply into the list of a fact-based class (their names loaded).
  void LoadFromSearchData(int classKey, const TQvcRPC_GetData& reply);

  // ---- Reset after commit or cancel (the recorded command steps end with them)
  void ReleaseAll(bool cancelling);
  void ResetLists(bool cancelling);

  // ---- Commands over several objects (RCommandStep.h)
  TRCommandJournal& CommandJournal() { return FCommandJournal; }
  // Undo of an object a recorded step changed: the steps the journal names
  // (StepsBack) are taken back, newest first: each object of a step as it
  // was just before it (kept locked, or with release the locks the step took
  // given back), the objects the step made removed. Answers the objects
  // taken back; empty (nothing done) when no step changed the object.
  std::vector<TRObjRef> TakeBackCommand(int classKey, int objKey, bool release = false);
  // The objects an Undo of the object removes (made by its steps) that the
  // user changed after the step that made them: their work goes with them.
  std::vector<TRObjRef> MadeAndChangedSince(TRObjRef object);
  // The stored objects of the steps an Undo of object takes back whose lock,
  // held at a step, is gone: Undo puts them back as stored, their later
  // changes with them.
  std::vector<TRObjRef> LockGoneIn(TRObjRef object);

  // ---- Keys of new objects kept for the message tool
  bool IsNewObjKey(int key) const { return FNewObjKeys.IndexOfKey(key) >= 0; }
  int AddNewObjKey(int key) { return FNewObjKeys.Add(key, nullptr); }
  void RemoveNewObjKey(int key);
  int GetNewObjKey(int index) const { return FNewObjKeys.GetKey(index); }
  int GetNewObjKeyCount() const { return FNewObjKeys.Count(); }
  void ClearNewObjKeys() { FNewObjKeys.Clear(); }

  // ---- Values: result-code getters (6: no list, the value left as it was)
  quint8 GetObjStrValRC(int classKey, int objKey, int factKey, QString& value);
  quint8 GetObjIntValRC(int classKey, int objKey, int factKey, int& value);
  quint8 GetObjDblValRC(int classKey, int objKey, int factKey, double& value);
  quint8 GetObjRefKeyRC(int classKey, int objKey, int factKey, int& value);
  // Plain getters: the empty value when null, missing or without list.
  void GetObjStrVal(int classKey, int objKey, int factKey, QString& value);
  void GetObjMemoVal(int classKey, int objKey, int factKey, QString& value);
  double GetObjDblVal(int classKey, int objKey, int factKey);
  int GetObjIntVal(int classKey, int objKey, int factKey);
  int GetObjRefKey(int classKey, int objKey, int factKey);
  std::optional<QByteArray> GetObjBlobVal(int classKey, int objKey, int factKey);
  void GetObjChildStrVal(int classKey, int objKey, int factKey, int index, QString& value);
  double GetObjChildDblVal(int classKey, int objKey, int factKey, int index);
  int GetObjChildIntVal(int classKey, int objKey, int factKey, int index);
  int GetObjChildRefKey(int classKey, int objKey, int factKey, int index);
  void GetObjSubChildStrVal(int classKey, int objKey, int factKey, int index, int subIndex, QString& value);
  int GetObjSubChildIntVal(int classKey, int objKey, int factKey, int index, int subIndex);
  int GetObjSubChildRefKey(int classKey, int objKey, int factKey, int index, int subIndex);
  void GetObjectName(int classKey, int objKey, QString& name);
  double GetObjectLastUpdate(int classKey, int objKey);
  void GetObjectDescription(int classKey, int objKey, QString& text);
  int GetFactType(int classKey, int factKey);
  static void CompleteLineEnd(const QString& text, QString& result);

  // Setters: false without list (nothing recorded) or when the list refuses.
  bool SetObjVal(int classKey, int objKey, int factKey, int intValue, const QString& strValue);
  bool SetObjStrVal(int classKey, int objKey, int factKey, const QString& strValue);
  bool SetObjIntVal(int classKey, int objKey, int factKey, int intValue);
  bool SetObjDblVal(int classKey, int objKey, int factKey, double value);
  bool SetObjBlobVal(int classKey, int objKey, int factKey, const QByteArray& value);
  bool SetChildObjVal(int classKey, int objKey, int factKey, int index, int intValue, const QString& strValue);
  bool SetChildDblVal(int classKey, int objKey, int factKey, int index, double value);
  bool SetSubChildObjVal(int classKey, int objKey, int factKey, int index, int subIndex, int intValue,
                         const QString& strValue);
  bool SetNull(int classKey, int objKey, int factKey, bool isNull);
  bool SetChildNull(int classKey, int objKey, int factKey, int index, bool isNull);
  bool SetSubChildNull(int classKey, int objKey, int factKey, int index, int subIndex, bool isNull);

  // Null and load-state tests. A lookup fact is null when its reference is,
  // or when the referenced object's foreign fact is.
  bool IsNull(int classKey, int objKey, int factKey);
  bool IsUnknown(int classKey, int objKey, int factKey);
  bool IsNil(int classKey, int objKey, int factKey);
  bool IsChildNull(int classKey, int objKey, int factKey, int index);
  bool IsSubChildNull(int classKey, int objKey, int factKey, int index, int subIndex);

  // Modal and temporary editing.
  int SetModalObject(int classKey, int objKey);
  void ModalAccept(int classKey);
  void ModalCancel(int classKey);
  void KeepTempObjects(int classKey);
  void DiscardTempObjects(int classKey);
  bool ValidateChanges(int classKey, int objKey);

  // Tree nodes, as ids of the window's node registry (0: none).
  void SetObjectNode(int classKey, int objKey, int nodeId, int node);
  int GetObjectNode(int classKey, int objKey, int nodeId);

  // Child objects.
  int AddChildObj(int classKey, int objKey, int factKey);
  bool DeleteChildObj(int classKey, int objKey, int factKey, int index);
  int AddSubChildObj(int classKey, int objKey, int factKey, int index, int item);
  bool DeleteSubChildObj(int classKey, int objKey, int factKey, int index, int subIndex);
  int SetSubChildData(int classKey, int objKey, int factKey, int index, int subIndex, TObject* item);

  // Dependents and bases.
  bool RetrieveDependents(int classKey, int objKey);
  bool RetrieveBases(int classKey, int objKey);
  bool GetDependent(int classKey, int objKey, int index, int& depClassKey, int& depObjKey, QString& text1,
                    QString& text2, int& count, bool& kind);
  bool GetBase(int classKey, int objKey, int index, int& depClassKey, int& depObjKey, QString& text1, QString& text2,
               int& count, bool& kind);
  int GetDependentCount(int classKey, int objKey);
  int GetBaseCount(int classKey, int objKey);

  // Names and copies.
  bool IsNameUnique(int classKey, int objKey, const QString& name);
  // Whether the obsolete ones among objects may take their names back: no
  // current object of their class holds one, nor does another of them (a
  // restore checks before it changes anything).
  bool RestoredNamesFree(const std::vector<TRObjRef>& objects);
  void MakeUniqueName(int classKey, int objKey, const QString& base, QString& name);
  int CopyObject(int classKey, int objKey);  // listeners hear of the copy only once it is complete
  int CopyModalObject(int classKey, int objKey);

  // Kind helpers: the list of one fixed class key; a list of another kind
  // raises EInvalidCast; nothing is recorded.
  int AddTemplateItem(int classKey, int objKey);
  bool DeleteTemplateItem(int classKey, int objKey, int index);
  bool MoveTemplateItem(int classKey, int objKey, int fromPos, int toPos);
  int AddCalendarPeriod(int classKey, int objKey, TObject* data);
  void DeleteCalendarPeriod(int classKey, int objKey, int pos);
  int FindActionHierChild(int parentKey, int actionKey);
  int NewActionHierObject(int parentKey, int actionKey);
  int ReactivateFactState(int ownerKey, int factKey);
  int AddExistingFactState(int stateKey, int ownerKey, int factKey);
  int CopyFactState(int stateKey, int ownerKey);
  int FindFactState(int ownerKey, int factKey);
  void RemoveFactStates(int ownerKey);
  bool LoadValidationFacts(int objKey);

  // ---- Change notifications
  void NotifyObjCreated(int classKey, int objKey) { Queue(std::make_unique<TRDMObjNotification>(nkCreated, classKey, objKey)); }
  void NotifyObjRemoved(int classKey, int objKey) { Queue(std::make_unique<TRDMObjNotification>(nkRemoved, classKey, objKey)); }
  void NotifyObjObsoleteChanged(int classKey, int objKey) {
    Queue(std::make_unique<TRDMObjNotification>(nkObsoleteChanged, classKey, objKey));
  }
  void NotifyFactChanged(int classKey, int objKey, int factKey) {
    Queue(std::make_unique<TRDMFactNotification>(nkFactChanged, classKey, objKey, factKey));
  }
  // While muted, notifications are dropped: objects made and written aside
  // (a command's copies for Undo) are none of the listeners' business.
  void MuteNotifications(bool mute) { FMuted += mute ? 1 : -1; }
  void HoldNotifications() { ++FHoldCount; }
  void ReleaseNotifications();
  void SendNotifications();
  static void DeliverNotification(const std::vector<IRDMListener*>& listeners, const TRDMNotification& notification);
  void SubscribeListener(IRDMListener* listener);
  void SubscribeCoreListener(IRDMListener* listener);
  void UnsubscribeListener(IRDMListener* listener);
  int HoldCount() const { return FHoldCount; }
  size_t QueuedNotifications() const { return FNotifications.size(); }
  // How many listeners are subscribed, core or not.
  size_t ListenerCount(bool core) const { return core ? FCoreListeners.size() : FNonCoreListeners.size(); }
  // An object that lives as long as this data manager (a model kept in step
  // by its notifications); companions go first when it is freed.
  void AdoptCompanion(std::unique_ptr<TObject> companion) { FCompanions.push_back(std::move(companion)); }

  TQvcConnection* Connection = nullptr;
  bool SuppressLastUpdate = false;  // lists holding a server time skip their staleness request

 private:
  // BeginOp, the list (null: none) and its cleared last error.
  TRAdminObjList* Begin(int opCode, int classKey);
  // The registry entry, without the on-demand path.
  TRAdminObjList* Registered(int classKey);
  void RecordIfError(TRAdminObjList* list, int objKey, int factKey = 0, int index = 0);
  // Loads the class definition when it is not full yet.
  void LoadClassFirst(int classKey);
  bool TestClassUsage(int opCode, int classKey, TClassUsageTest test);
  int ConfigRowLimit(int index);
  bool LoadConfiguration();
  void Queue(std::unique_ptr<TRDMNotification> notification);
  template <typename Kind>
  Kind* KindList(int classKey);

  std::vector<IRDMListener*> FNonCoreListeners;
  std::vector<IRDMListener*> FCoreListeners;
  int FErrClassKey = 0;
  int FErrObjKey = 0;
  int FErrFactKey = 0;
  int FErrIndex = 0;
  int FErrCode = 0;
  int FOpCode = 0;
  int FErrCount = 0;
  TRAdminObjList* FClassList = nullptr;
  TIntMap FListMap;                                          // does not own
  std::map<int, std::unique_ptr<TRAdminObjList>> FOwnedLists;  // the lists made here
  int FHoldCount = 0;
  int FMuted = 0;
  bool FSending = false;
  TQvgIntList FNewObjKeys;
  std::deque<std::unique_ptr<TRDMNotification>> FNotifications;
  std::vector<std::unique_ptr<TObject>> FCompanions;
  TRCommandJournal FCommandJournal;

  // ---- Database look-ups and fact storage (RDataManStorage.cpp)
 public:
  // A column of the cached table.
  struct TRColumnRec {
    QString Table, Column;  // Column trimmed
    bool Indexed = false;
    int DataType = 0;       // 1 Integer, 2 Decimal, 3 String, 4 Binary, 5 Date
    int Size = 0;
  };
  struct TRColValues {
    QString Value, Text;
  };

  // Fills the chosen cache once; false (sending nothing) while it is loaded, until ClearTableNameCache.
  bool GetTableNames(bool local);
  void ClearTableNameCache();
  static void TableNameIterInit(int& cursor) { cursor = -1; }
  bool TableNameIterNext(int& cursor, QString& name, bool local) const;
  // The column cache follows the last table asked for (names compared exactly).
  bool GetColumnNames(const QString& table);
  int GetColumnCount() const { return static_cast<int>(FColumns.size()); }
  static void ColumnIterInit(int& cursor) { cursor = -1; }
  bool ColumnIterNext(int& cursor, QString& name) const;
  bool IsColumnIndexed(int index) const;
  int GetColumnType(int index) const;  // -1 outside the cache
  int GetColumnSize(int index) const;  // -1 outside the cache
  // Whether the column named by the upper-case letter and the number (such as S12) is indexed.
  bool IsStorageColumnIndexed(QChar letter, int number, const QString& table);
  void ClearColumns();
  // A filter typed by the user goes as TQvcRPC_GetColumnValues::QuoteFilter(text).
  bool GetColumnValues(const QString& table, const QString& valueColumn, const QString& textColumn,
                       const QString& filterColumn, const QString& filterValue);
  static void ColValueIterInit(int& cursor) { cursor = -1; }
  bool ColValueIterNext(int& cursor) const;
  void GetColValue(int index, QString& value) const;
  void GetColValueText(int index, QString& text) const;
  void ClearColValues() { FColValues.clear(); }

  // Storage of the facts of fact-based classes.
  void GetDefaultStorageTable(int classKey, QString& table);
  bool GetFactStorageTable(int factKey, QString& table, QString& keyColumn);
  bool IsBinFact(int factKey);
  bool HasFactStorage(int factKey);
  bool FactNeedsStorage(int factKey);
  void SetFactStorageKind(int factKey);
  bool AllocateFactStorage(int factKey, bool quiet);
  bool AllocateSystemFactStorage(int factKey, int code, const QString& table);
  bool SetFactStorage(int factKey, const QString& table, int row, const QString& column, const QString& keyColumn);
  bool SetFactRowStorage(int factKey, int row, const QString& column);
  void SetFactRemoteStorage(int factKey);
  bool SetRemoteSystemFactStorage(int classKey, int factKey);
  bool ClearFactStorage(int factKey);
  bool MoveFactStorage(int newFact, int textFact);
  void CopyFactStorage(int newClassKey, int newFact, int sourceClassKey, int sourceFact);
  bool IsFactInClassTable(int factKey);
  bool IsFactInRemoteTable(int factKey);
  bool HasRemoteStorage(int classKey);
  bool IsClassTableUnused(int classKey);
  void PrepareStorageGrid(int classKey);
  void SetStorageGridFlag(quint8 value);
  bool CountStorageColumns(int classKey, QStringList* intCols = nullptr, QStringList* strCols = nullptr,
                           QStringList* decCols = nullptr, QStringList* dateCols = nullptr);
  void ChangeStorageTable(int classKey, int kindCode);
  bool ReallocateClassStorage(int classKey);
  void SetClassStorageTable(int classKey, bool clear, bool dynamic);
  TQvdFactStorageGrd& StorageGrid();
  // The keys of the facts of a class, ascending, loaded into the fact list when not yet there.
  std::vector<int> StorageClassFacts(int classKey);

 private:
  bool StorageFactSkipped(int classKey, int factKey);

  QStringList FLocalTables, FRemoteTables;
  bool FLocalTablesLoaded = false, FRemoteTablesLoaded = false;
  std::vector<TRColumnRec> FColumns;
  QHash<QString, int> FColumnIndex;  // column name to position in FColumns
  QString FColumnTable;
  std::vector<TRColValues> FColValues;
  std::unique_ptr<TQvdFactStorageGrd> FStorageGrid;
};

// The one data manager of the process, created on first use.
TRDataMan* GetDataMan();
// The data manager, as the windows and lists that read through it call it.
inline TRDataMan* DM() { return GetDataMan(); }
// Frees it (program end; tests start afresh with it); the next GetDataMan makes a new one.
void FreeDataMan();
// A process-wide counter for numbering trace lines; safe from any thread.
int NumberTraceLine(const QString& text);
