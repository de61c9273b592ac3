#pragma once
// The cache of server objects: its containers by class key, the definition
// containers, messages, keys and permissions, the connection it reads
// through, the effective date and the change notifier; it validates its
// cached classes against the server and takes in every request's results.
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/ImgList.h"
#include "src/runtime/QvdNotifier.h"
#include "src/runtime/QvdObjectClass.h"

class TQvcConnection;
class TQvcRemoteProc;
class TQvdConfigDef;
struct TQvcObjectFactResult;
class TQvcRPC_Validate;
class TQvdFactDef;
class TQvdCache;

enum TQvdCacheServerLoadEventType {
  setClassCount, setClassRefreshing, setObjectRefreshed, setRefreshCancelled, setReasonUpdated,
  setClassObjectsRefreshed, setCacheDirSet
};
struct TQvdCacheLoadInfoBase {
  virtual ~TQvdCacheLoadInfoBase() = default;
};
struct TQvdCacheLoadInfoObjectsRefreshed : TQvdCacheLoadInfoBase {
  int32_t Count = 0;
};
using TQvdCacheServerLoadEvent =
    std::function<void(TQvdCache* sender, TQvdCacheServerLoadEventType type, const TQvdCacheLoadInfoBase* details)>;
// A set of class rights 0 to 7, bit n for right n.
using TQvdPermissions = quint8;

// The eight definition containers a cache makes at its construction.
namespace qvd {
constexpr int ClassDefs = 1, FactDefs = 2, ConfigDefs = 3, SearchDefs = 7, ParameterDefs = 8, CalendarDefs = 9,
              TemplateDefs = 10, OperationDefs = 52;
// Sides of the pictures in the cache's four picture lists.
constexpr int ImageLargeSize = 20, ImageSmallSize = 14, ImageMediumSize = 16, ImageBigSize = 40;
}  // namespace qvd

class TQvdCache : public TObject {
  RTL_CLASS(TQvdCache)
 public:
  // Sets g_QvdCache; the destructor clears it.
  TQvdCache();
  ~TQvdCache() override;
  TQvdCache(const TQvdCache&) = delete;
  TQvdCache& operator=(const TQvdCache&) = delete;

  // 40927 when the key is registered already.
  TQvdObjectClass* RegisterObjClass(std::unique_ptr<TQvdObjectClass> container);
  // 40928 when the key is not registered; the container is freed.
  void DeleteObjClass(int classKey);
  // From the highest key down: every container freed, or with keepStructured
  // only the fact-based ones, the others emptied.
  void FreeObjClasses(bool keepStructured);
  TQvdObjectClass* GetObjClass(int classKey) const;
  TQvdFactObjectClass* GetFactObjClass(int classKey) const;
  TQvdStructObjectClass* StructClass(int classKey) const;
  // The definition of a fact, or null.
  TQvdFactDef* GetFactDef(int factKey) const;
  // The place of icon iconKey's picture in the picture lists; -1 when it has none.
  int GetImageIndex(int iconKey);
  // The text of one fact of one object (empty when its class has no container).
  void GetFactObjName(int classKey, int objKey, int factKey, QString& text);

  // Messages (class 50) and their parameters (class 51). Without the
  // container a lookup answers none: key 0, empty text.
  void GetMessage(int msgKey, bool withKey, QString& text);
  int GetMessageKey(const QString& name);
  void GetMessageByName(const QString& name, const QStringList& params, QString& text);
  void GetMessageWithParams(int msgKey, bool withKey, const std::vector<int>& paramKeys, const QStringList& values,
                            QString& text);

  // Keys between client and server: a key-adjusted class is shifted by the
  // configuration's key offset; 0 travels as the null integer. Unchanged
  // before 6.00.04.00.
  int KeyToServer(int classKey, int key);
  int KeyFromServer(int classKey, int key);
  int RefKeyToServer(int classKey, int key);
  int RefKeyFromServer(int classKey, int key);
  static bool IsValidKey(int key) { return key > 0; }
  // The configuration's key offset (item 44 of configuration 1), read from
  // the configuration container; tests may replace it. Unset, a key
  // conversion raises 40953 as an unloaded configuration does.
  std::function<int()> ConfigKeyOffset;

  // Class rights from the user's security entries.
  bool HasClassPermission(int classKey, int right);
  TQvdPermissions GetClassPermissions(int classKey);
  TQvdPermissions RetrievePermissions(int classKey);
  // Holds obj until the cache goes.
  void StoreSecurityObject(TQvdBaseObj* obj);

  // Hidden values show as "******" in the trace.
  void TranslateTraceValue(int classKey, int objKey, int factKey, int state, const QString& value, QString& result);

  // Asks the server what changed since the last validation and reloads it,
  // class entry by class entry; false when cancelled (CancelValidation) or refused.
  bool ValidateCache();
  void CancelValidation();
  // The server's stamp of the last validation, 0 before the first.
  double LastValidated = 0;

  void FireServerLoad(TQvdCacheServerLoadEventType type, const TQvdCacheLoadInfoBase* details = nullptr);
  TQvdCacheServerLoadEvent OnServerLoad;

  // The result handler of the cache's requests: stores the objects a request
  // returned and tells the data links what changed. A hook, when set, takes
  // the results instead (tests of layers below).
  void OnRequestResults(TQvcRemoteProc* request);
  std::function<void(TQvcRemoteProc*)> OnRequestResultsHook;
  // Applies one reply: values set where they differ, objects with a newer
  // server stamp reloaded; false (nothing applied, the error reported) for a
  // reply whose counts do not fit its arrays. effDate -1: each object at its
  // start-date fact.
  bool HandleObjDataResults(TQvcRemoteProc* request, const TQvcObjectFactResult& results, TDateTime effDate,
                            bool checkStamps, bool notifyBinRefs, int rootClassKey, int rootObjKey,
                            bool forceRefs = false);
  // One fact change, into the tree or (without one) sent at once.
  void RecordObjectChange(int classKey, int objKey, int factKey, bool forceEdit, int baseViewId,
                          TQvdChangeTree* changes);
  void NotifyObjectRefreshed(int classKey, int objKey);
  // Pending reference-subset changes ("target class_object key"), sent with
  // the next result that notifies them.
  QStringList BinRefChangeKeys;
  std::vector<std::unique_ptr<TObject>> BinRefChanges;

  // Objects that freed themselves in Release, destroyed when the outermost Release returns.
  void Bury(std::unique_ptr<TQvdBaseObj> obj);
  void EnterRelease() { ++FReleaseDepth; }
  void LeaveRelease();

  // The connection every request goes through; forgotten when it is destroyed.
  TQvcConnection* QvConnection = nullptr;
  // The server's current time (a seam for tests).
  std::function<TDateTime()> ServerTime;
  TDateTime EffDate = 0;
  bool NotificationsSuspended = false;
  TQvdCacheNotifier Notifier{this};
  // The pictures of image values, by side (see qvd::Image*Size).
  TImageList ImageLarge, ImageSmall, ImageMedium, ImageBig;

  // Configuration 1, whose item 44 offsets the keys of key-adjusted classes;
  // EQvgObjectNotFound 40953 while it is not loaded.
  TQvdConfigDef* GetConfigDef() const;

 private:
  // The eight definition containers, one line each.
  void CreateDefinitionContainers();
  void AddDefinitionContainer(std::unique_ptr<TQvdObjectClass> container, const char* name, int displayNameMsg);
  void ReleaseSecurityObjects();
  // Reloads one class entry of a validation; a refused definition is reported
  // and the entry's other keys still load.
  void ReloadEntry(TQvdObjectClass* container, TQvcRPC_Validate& validate);
  void ReportLoadError(const QString& text);
  void OnConnectionDestroyed(TQvcConnection* connection);

  struct TSecurityHold {
    int ClassKey, Key;
    TDateTime EffDate;
  };
  int FListenerId = 0;
  std::map<int, TQvdPermissions> FPermissions;
  std::vector<TSecurityHold> FSecurityObjects;
  TQvcRPC_Validate* FValidation = nullptr;
  std::map<int, std::unique_ptr<TQvdObjectClass>> FClasses;
  std::vector<std::unique_ptr<TQvdBaseObj>> FGraveyard;
  int FReleaseDepth = 0;
};

// The program's one cache, or null.
extern TQvdCache* g_QvdCache;
