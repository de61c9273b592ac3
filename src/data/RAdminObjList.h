#pragma once
// The base of every object list: all configuration objects of one class,
// keyed by object key. It loads names, single objects and everything from the
// server behind a staleness check, takes and releases server locks, hands out
// new keys, keeps undo copies for modal sessions, commits and cancels, and
// gives uniform value access by fact key. Each kind supplies its requests and
// its values; the list owns its objects.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "src/data/RAdminObject.h"
#include "src/shared/global/QvgRTree.h"
#include "src/shared/global/QvgTrace.h"

class TQvcConnection;
class TQvcRemoteProc;
class TQvgGenericIntList;
class TQvgIntList;
class TRAdminObjList;

// Special keys: the whole class when locking, every object of the class when releasing.
constexpr int WholeClassKey = static_cast<int>(0xE363C802u);
constexpr int AllObjectsKey = static_cast<int>(0xE363C801u);

// What the lists need of the main window; set once at start-up
// (TRDataMan::SetMainWindow), absent when running headless.
class IRMainWindowLink {
 public:
  virtual ~IRMainWindowLink() = default;
  // Attaches a new list to its class's tool; may set the list's form manager.
  virtual void AddClass(TRAdminObjList* list) = 0;
  virtual void RemoveClass(TRAdminObjList* list) = 0;
  // Another user changed the class; the tool showing it refreshes.
  virtual void OnLockClass(int classKey) = 0;
};

// Value kinds of facts.
enum TFactTypeCode : quint8 {
  ftNone, ftBoolean, ftInteger, ftText, ftMemo, ftImage, ftDecimal, ftPercent, ftCurrency, ftDateTime, ftDuration,
  ftReference, ftKeyword, ftExpression, ftReferenceSubset
};

// Result codes of the value getters.
enum : quint8 { vrOk = 0, vrNull = 1, vrNotSupported = 3, vrUnknownFact = 4, vrInvalid = 5, vrNoList = 6 };
// Error codes the setters leave.
enum : int {
  leNoObject = 12, leFactNotSettable = 13, leDuplicateCombination = 14, leNameNotUnique = 21, leEmptyValue = 22,
  leNoNullState = 3, leInvalidPeriod = 9001
};

class TRAdminObjList : public TObject {
  RTL_CLASS(TRAdminObjList)
 public:
  using TFactory = std::function<std::unique_ptr<TRAdminObjList>(int classKey)>;

  // Registers with the main window unless classKey is 1 (the class list).
  explicit TRAdminObjList(int classKey);
  ~TRAdminObjList() override;
  TRAdminObjList(const TRAdminObjList&) = delete;
  TRAdminObjList& operator=(const TRAdminObjList&) = delete;

  // The virtual constructor: the kind registered for the class key, else the
  // default kind; null when neither exists.
  static std::unique_ptr<TRAdminObjList> Create(int classKey);
  // Only the kind registered for the class key; null without one.
  static std::unique_ptr<TRAdminObjList> CreateRegistered(int classKey);
  static void RegisterKind(int classKey, TFactory factory);  // empty factory: forget
  static void RegisterDefaultKind(TFactory factory);
  // The class keys of the kinds registered, in key order.
  static std::vector<int> RegisteredKinds();

  // ---- Virtual operations, in slot order.
  virtual bool GetNames();
  virtual bool ReloadNames();
  virtual bool RefreshNames();
  virtual bool GetAllFull();
  virtual TRAdminObject* GetFullObject(int key, bool force);
  virtual TRAdminObject* GetFullObjectEx(int key, bool force, bool keepLocked);
  virtual bool FillKeyedList(TQvgGenericIntList* keys, TQvgIntList* result);
  virtual bool GetFullObjects(const QList<int>& keys, bool force);
  virtual bool GetFullFact(int key, int factKey, QVariantList& values, bool flag);
  virtual bool CommitObjects();
  virtual bool DefineObjects();
  virtual int NewObject();
  virtual void DeleteObject(int key);
  virtual void Cancel();
  virtual void CancelObject(int key, bool locked);
  virtual void AfterCommit();
  virtual bool SetObsolete(int key, bool value);
  // False when another current object whose name must differ from key's (NamesMeet) is named name.
  virtual bool IsNameUnique(int key, const QString& name);
  // Whether the names of two objects of the list must differ: in the base, of any two.
  virtual bool NamesMeet(int /*key*/, int /*other*/) { return true; }
  virtual int CreateExistingObject(int key);
  virtual int CopyObject(int key);
  virtual int CopyModalObject(int key);
  virtual int GetFactType(int factKey);
  virtual quint8 GetObjStrVal(int key, int factKey, QString& value);
  virtual quint8 GetObjIntVal(int key, int factKey, int& value);
  virtual quint8 GetObjDblVal(int key, int factKey, double& value);
  virtual quint8 GetObjRefKey(int key, int factKey, int& value);
  virtual quint8 GetObjBlobVal(int key, int factKey, QByteArray& value);
  virtual quint8 GetObjChildStrVal(int key, int factKey, int child, QString& value);
  virtual quint8 GetObjChildIntVal(int key, int factKey, int child, int& value);
  virtual quint8 GetObjChildDblVal(int key, int factKey, int child, double& value);
  virtual quint8 GetObjChildRefKey(int key, int factKey, int child, int& value);
  virtual quint8 GetObjSubChildStrVal(int key, int factKey, int child, int sub, QString& value);
  virtual quint8 GetObjSubChildIntVal(int key, int factKey, int child, int sub, int& value);
  virtual quint8 GetObjSubChildDblVal(int key, int factKey, int child, int sub, double& value);
  virtual quint8 GetObjSubChildRefKey(int key, int factKey, int child, int sub, int& value);
  virtual void GetObjectName(int key, QString& name);
  // The object's name as the tools' trees show it (its name, else its display name).
  virtual QString ShownName(int key);
  // The class as the system shows it: its display name, else its name.
  QString KindName();
  // "<shown name>" in quotes, or (new, no name yet) for a new object the user
  // has not named; empty for an object the list does not hold.
  QString NamedAs(int key);
  // <kind> <NamedAs> (Menu Item "Reload"): what a refusal of a request about
  // the object names it; empty for an object the list does not hold.
  QString Subject(int key);
  virtual double GetObjectLastUpdate(int key);
  virtual bool SetObjVal(int key, int factKey, int intValue, const QString& strValue);
  virtual bool SetObjDblVal(int key, int factKey, double value);
  virtual bool SetObjBlobVal(int key, int factKey, const QByteArray& value);
  virtual bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue);
  virtual bool SetChildDblVal(int key, int factKey, int child, double value);
  virtual bool SetSubChildObjVal(int key, int factKey, int child, int sub, int intValue, const QString& strValue);
  virtual bool SetSubChildDblVal(int key, int factKey, int child, int sub, double value);
  virtual bool IsUnknown(int key, int factKey);
  virtual bool IsNil(int key, int factKey);
  virtual bool IsNull(int key, int factKey);
  virtual bool SetNull(int key, int factKey, bool isNull);
  virtual bool IsChildNull(int key, int factKey, int child);
  virtual bool SetChildNull(int key, int factKey, int child, bool isNull);
  virtual bool IsSubChildNull(int key, int factKey, int child, int sub);
  virtual bool SetSubChildNull(int key, int factKey, int child, int sub, bool isNull);
  virtual bool ValidateChanges(int key);
  virtual int SetModalObject(int key);
  virtual int SetTempObject(int key);
  virtual void ModalAccept();
  virtual void ModalCancel();
  virtual void KeepTempObjects();
  virtual void DiscardTempObjects();
  virtual void SetObjectNode(int key, int factKey, int node);
  virtual int GetObjectNode(int key, int factKey);
  virtual int AddChildObj(int key, int factKey);
  virtual bool DeleteChildObj(int key, int factKey, int index);
  virtual bool MoveChildObj(int key, int factKey, int fromIndex, int toIndex);
  virtual int AddSubChildObj(int key, int factKey, int child, int value);
  virtual bool DeleteSubChildObj(int key, int factKey, int child, int sub);
  virtual bool MoveSubChildObj(int key, int factKey, int child, int fromIndex, int toIndex);
  virtual int SetSubChildData(int key, int factKey, int child, int sub, TObject* data);
  virtual void GetObjectDescription(int key, QString& text);
  virtual bool HasChanges();

 protected:
  // Reads into copy, as stored, what other holds read and copy not yet (a
  // value read only lazily), so that their value maps compare value by value.
  virtual void ReadAsIn(TRAdminObject& copy, const TRAdminObject& other);
  // A separate copy of an object of this list's kind (as CopyOfObject); null when the kind keeps no copies.
  std::shared_ptr<TRAdminObject> CopyOf(const TRAdminObject& source);

  // The kind's requests and objects.
  virtual std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC();  // null: nothing to load
  virtual void HandleGetNamesReturn(TQvcRemoteProc& request);
  virtual std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force);  // for FCurObj
  virtual void HandleGetFullReturn(TQvcRemoteProc& request);
  virtual TRAdminObject* CreateNewObject();  // under FNewObjKey, stored
  // The held object with Full cleared, or a new one (Created false), stored.
  virtual TRAdminObject* GetOrCreateObject(int key);
  virtual std::unique_ptr<TRAdminObject> CreateObjectInstance(int key);  // not stored; null: no base modal copy
  virtual void ObjectCommitted(TRAdminObject* object);
  virtual void ModalObjectDiscarded(int classKey, int key);
  virtual bool FetchNames();
  virtual bool FetchAll();
  virtual bool LockObjectRPC(int key, double& remoteLastUpdate);
  // A new object (its key from the server) like the object key, full and created; its key, 0 when none.
  int CopyAs(int key, double lastUpdate);

 public:
  // ---- Keys and objects.
  TRAdminObject* FindObject(int key) const { return static_cast<TRAdminObject*>(FObjects.Find(key)); }
  // Takes the object when the key is free; a held key keeps its object (the given one is freed).
  void PutObject(int key, std::unique_ptr<TRAdminObject> object);
  // Removes the entry and hands the object back.
  std::unique_ptr<TRAdminObject> TakeObject(int key);
  // A copy of the held object as it is now, its pending edits included, kept
  // aside (no list holds it, nobody is told of it); null when the object is
  // not held or the kind keeps no copies.
  std::shared_ptr<const TRAdminObject> CopyOfObject(int key);
  // A new object of the list's kind, not held; null when the kind makes no instances.
  std::unique_ptr<TRAdminObject> NewInstance(int key) { return CreateObjectInstance(key); }
  // Puts a copy's values back into the held object, or the object back into
  // the list when it went meanwhile (locked as the copy was).
  void PutBackCopy(const TRAdminObject& copy);
  // Takes back a command's change of the held object (before and after are
  // the object as it was just before the command and as the command left it)
  // and keeps what was written since: a value still as the command left it
  // goes back to before, one written again since stays; a reference subset
  // loses the keys the command added and gets back those it removed, every
  // other key as it is now. The object stays modified only when it still
  // differs from what was stored. Without after (the command has not ended)
  // the object is put back as before.
  void TakeBackChange(const TRAdminObject& before, const TRAdminObject* after);
  // True when the held object has a value other than the copy's (it was changed since the copy).
  bool ChangedSince(const TRAdminObject& copy);
  // True when two copies of one object (as CopyOfObject gives them) have a value that differs.
  bool Differ(const TRAdminObject& first, const TRAdminObject& second);
  int GetNextObjKey() const { return FNextKey == 0 && FLowKey != 0 ? 1 : FNextKey; }
  int Count() const { return FObjects.Count(); }
  void First();
  bool Next(TRAdminObject*& object);
  void ObjIterInit(int& cursor);
  bool ObjIterNext(int& cursor);

  // ---- State tests by key.
  bool ObjNotFound(int key) const { return !FindObject(key); }
  bool IsObsolete(int key) const;
  bool IsCreated(int key) const;
  bool IsModified(int key) const;
  bool IsFull(int key) const;
  bool IsLocked(int key) const;
  bool SetModified(int key);
  void SetFull(int key);
  bool IsSystemObject(int key, bool excludeAbsent) const;
  TQvdRPCCallType GetAsyncCalc(int key);
  bool CanCreateObject() const { return true; }

  // ---- Locks.
  bool LockObject(int key) { const int r = LockObjectEx(key); return r == 1 || r == 2; }
  int LockObjectEx(int key);  // 0 failed, 1 locked and current, 2 locked but the server's copy differs
  bool ReleaseObject(int key);
  // The key under which the server holds an object's lock (its own, but for
  // a kind whose objects the server knows by another key).
  virtual int LockKeyOf(int key) const { return key; }

  // ---- Typed readers: the value for code 0, else the empty value.
  QString GetStr(int key, int factKey);
  int GetInt(int key, int factKey);
  double GetDbl(int key, int factKey);
  int GetRef(int key, int factKey);
  std::optional<QByteArray> GetBlob(int key, int factKey);
  QString GetChildStr(int key, int factKey, int child);
  int GetChildInt(int key, int factKey, int child);
  double GetChildDbl(int key, int factKey, int child);
  int GetChildRef(int key, int factKey, int child);
  QString GetSubChildStr(int key, int factKey, int child, int sub);
  int GetSubChildInt(int key, int factKey, int child, int sub);
  int GetSubChildRef(int key, int factKey, int child, int sub);

  // The held objects whose name equals the given one, letter case aside
  // (obsolete ones too): a lookup in the list's name index.
  std::vector<TRAdminObject*> ObjectsNamed(const QString& name) const;

  int GetLastError() const { return FLastError; }
  void ClearLastError() { FLastError = 0; }

  // ---- Dependencies of an object.
  bool RetrieveDependents(int key);
  bool RetrieveBases(int key);
  int GetDependentCount(int key) const;
  int GetBaseCount(int key) const;
  bool GetDependent(int key, int index, int& classKey, int& objKey, QString& text1, QString& text2, int& depType,
                    bool& flag) const;
  bool GetBase(int key, int index, int& classKey, int& objKey, QString& text1, QString& text2, int& depType,
               bool& flag) const;

  // ---- Fields the data manager, the main window and the tools set.
  int ClassKey() const { return FClassKey; }
  void SetConnection(TQvcConnection* connection) { FConnection = connection; }
  TQvcConnection* Connection() const { return FConnection; }
  void SetCoreKeyLimit(int limit) { FCoreKeyLimit = limit; }
  int CoreKeyLimit() const { return FCoreKeyLimit; }
  bool NewClass() const { return FNewClass; }
  void SetNewClass(bool value) { FNewClass = value; }
  bool ClassLocked() const { return FClassLocked; }
  bool ReloadFull() const { return FReloadFull; }
  void SetReloadFull(bool value) { FReloadFull = value; }
  bool ModalEditing() const { return FModalEditing; }
  void SetModalEditing(bool value) { FModalEditing = value; }
  bool Busy() const { return FBusy; }
  bool NamesLoaded() const { return FNamesLoaded; }
  bool AllFull() const { return FAllFull; }
  double LastUpdate() const { return FLastUpdate; }
  int NewObjKey() const { return FNewObjKey; }
  TObject* FormManager() const { return FFormManager; }
  void SetFormManager(TObject* manager) { FFormManager = manager; }
  bool InModalSession() const { return FrModKeyList.has_value(); }
  bool InTempSession() const { return FTempObjList.has_value(); }
  TraceContext GetTraceContext() const { return {StaticClass(), this, tcDataSets}; }

 protected:
  void CheckLastUpdate();
  // The names again, and the tools told that another user changed the class.
  void ReloadAfterClassChange();
  // The object a reply may write: none for a held, Locked object (its edits
  // win and it stays Full), else GetOrCreateObject.
  TRAdminObject* ReplyObject(int key);
  // A load leaves the object as it is: one created here, or, unless forced,
  // a Full one or a Locked one (the local copy holds the user's edits).
  static bool KeepsLocalCopy(const TRAdminObject& object, bool force) {
    return object.Created || (!force && (object.Full || object.Locked));
  }
  // One entry of a names reply: skipped when held and locked (local edits
  // win), else the object is taken (or made) and named, not Full.
  void TakeName(int key, const QString& name, const QString& displayName, TDateTime obsoleteDate);
  void FreeModalCopies();
  void FreeTempObjectList() { FTempObjList.reset(); }
  // For the kinds' setters: leaves the code and answers false.
  bool Fail(int code) {
    FLastError = code;
    return false;
  }
  [[noreturn]] void AbstractCall(const char* operation) const;

  TRTree FObjects;  // data: TRAdminObject, owned
  int FNextKey = 0;
  int FLowKey = 0;
  TObject* FFormManager = nullptr;
  bool FNewClass = false;
  int FClassKey;
  TQvcConnection* FConnection = nullptr;
  bool FReloadFull = false;
  bool FNamesLoaded = false;
  bool FAllLoaded = false;
  bool FAllFull = false;
  bool FBusy = false;
  bool FClassLocked = false;
  int FCoreKeyLimit = 0;
  int FLastError = 0;
  int FNewObjKey = 0;
  int FIterKey = 0;
  std::optional<std::vector<std::unique_ptr<TRAdminObject>>> FModCopyList;  // a null entry: created in the session
  std::optional<std::vector<int>> FrModKeyList;
  std::optional<std::vector<int>> FTempObjList;
  TRAdminObject* FCurObj = nullptr;
  int FCurKey = 0;
  double FLastUpdate = 0;
  bool FModalEditing = false;

 private:
  // The name index: the held objects by case-folded name, and the folded
  // name each is filed under. PutObject, TakeObject and the objects' SetName
  // and Assign keep it.
  QHash<QString, std::vector<TRAdminObject*>> FNameIndex;
  QHash<const TRAdminObject*, QString> FFiledName;

 private:
  friend class TRAdminObject;
  // Files the object under its current name, in place of the one before.
  void RefileName(TRAdminObject& object);
  void UnfileName(const TRAdminObject* object);
  static QString FoldedName(const QString& name);

  bool Fetch(bool& loaded);
  bool LoadAndLock(int key);
  const TRDependencyList* DependencyList(int key, bool bases) const;
  bool GetDependencyEntry(const TRDependencyList* list, int index, int& classKey, int& objKey, QString& text1,
                          QString& text2, int& depType, bool& flag) const;
};
