#pragma once
// The cache of server objects: its containers by class key, the fact
// definitions, the connection it reads through, the effective date and the
// change notifier. Only the skeleton others stand on is here: loading,
// validation and the handling of request results come with the rest.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/vcl/ImgList.h"
#include "src/shared/data/QvdNotifier.h"
#include "src/shared/data/QvdObjectClass.h"

class TQvcConnection;
class TQvcRemoteProc;
class TQvdConfigDef;
class TQvdFactDef;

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
  TQvdObjectClass* GetObjClass(int classKey) const;
  TQvdFactObjectClass* GetFactObjClass(int classKey) const;
  TQvdStructObjectClass* StructClass(int classKey) const;
  // The definition of a fact, or null.
  TQvdFactDef* GetFactDef(int factKey) const;
  // The place of icon iconKey's picture in the picture lists; -1 when it has none.
  int GetImageIndex(int iconKey);

  // The result handler of the cache's requests: stores the objects a request
  // returned. Inert until result handling comes; tests may hook it.
  void OnRequestResults(TQvcRemoteProc* request);
  std::function<void(TQvcRemoteProc*)> OnRequestResultsHook;

  // Objects that freed themselves in Release, destroyed when the outermost Release returns.
  void Bury(std::unique_ptr<TQvdBaseObj> obj);
  void EnterRelease() { ++FReleaseDepth; }
  void LeaveRelease();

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
  std::map<int, std::unique_ptr<TQvdObjectClass>> FClasses;
  std::vector<std::unique_ptr<TQvdBaseObj>> FGraveyard;
  int FReleaseDepth = 0;
};

// The program's one cache, or null.
extern TQvdCache* g_QvdCache;
