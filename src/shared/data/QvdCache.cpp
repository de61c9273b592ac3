#include "src/shared/data/QvdCache.h"

#include "src/shared/data/QvdFact.h"
#include "src/shared/data/QvdFactBlob.h"
#include "src/shared/data/QvdFactDefClass.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdCache, TObject)

TQvdCache* g_QvdCache = nullptr;

namespace {
TraceContext Ctx(const TQvdCache* cache) { return {TQvdCache::StaticClass(), cache, tcCache}; }
}  // namespace

TQvdCache::TQvdCache() : ServerTime(ServerNow) {
  g_QvdCache = this;
  RegisterObjClass(std::make_unique<TQvdFactDefClass>(this, qvd::FactDefs));
  for (int key : {qvd::ClassDefs, qvd::ConfigDefs, qvd::SearchDefs, qvd::ParameterDefs,
                  qvd::CalendarDefs, qvd::TemplateDefs, qvd::OperationDefs})
    RegisterObjClass(std::make_unique<TQvdStructObjectClass>(this, key));
}

TQvdCache::~TQvdCache() {
  FGraveyard.clear();
  // Fact-object containers go first: the fact definitions they list leave
  // those lists as the fact container frees them.
  for (auto it = FClasses.begin(); it != FClasses.end();) {
    if (it->second->FactBased) {
      std::unique_ptr<TQvdObjectClass> gone = std::move(it->second);
      it = FClasses.erase(it);
    } else {
      ++it;
    }
  }
  // The rest one by one, each out of the map before it goes: the fact
  // definitions look their classes up as they go.
  while (!FClasses.empty()) {
    std::unique_ptr<TQvdObjectClass> gone = std::move(FClasses.begin()->second);
    FClasses.erase(FClasses.begin());
  }
  if (g_QvdCache == this) g_QvdCache = nullptr;
}

TQvdObjectClass* TQvdCache::RegisterObjClass(std::unique_ptr<TQvdObjectClass> container) {
  TraceScope trace("RegisterObjClass", Ctx(this));
  const int key = container->ClassKey;
  if (FClasses.count(key))
    throw EQvgException::CreateMsgParams(40927, nullptr, true, {114}, {QString::number(key)});
  return FClasses.emplace(key, std::move(container)).first->second.get();
}

void TQvdCache::DeleteObjClass(int classKey) {
  TraceScope trace("DeleteObjClass", Ctx(this));
  auto it = FClasses.find(classKey);
  if (it == FClasses.end())
    throw EQvgException::CreateMsgParams(40928, nullptr, true, {114}, {QString::number(classKey)});
  std::unique_ptr<TQvdObjectClass> gone = std::move(it->second);
  FClasses.erase(it);
}

TQvdObjectClass* TQvdCache::GetObjClass(int classKey) const {
  auto it = FClasses.find(classKey);
  return it == FClasses.end() ? nullptr : it->second.get();
}

TQvdFactObjectClass* TQvdCache::GetFactObjClass(int classKey) const {
  TQvdObjectClass* c = GetObjClass(classKey);
  return c && c->FactBased ? dynamic_cast<TQvdFactObjectClass*>(c) : nullptr;
}

TQvdStructObjectClass* TQvdCache::StructClass(int classKey) const {
  return dynamic_cast<TQvdStructObjectClass*>(GetObjClass(classKey));
}

TQvdFactDef* TQvdCache::GetFactDef(int factKey) const {
  TQvdStructObjectClass* facts = StructClass(qvd::FactDefs);
  return facts ? dynamic_cast<TQvdFactDef*>(facts->Find(factKey)) : nullptr;
}

void TQvdCache::OnRequestResults(TQvcRemoteProc* request) {
  TraceScope trace("OnRequestResults", Ctx(this));
  if (OnRequestResultsHook) OnRequestResultsHook(request);
}

void TQvdCache::Bury(std::unique_ptr<TQvdBaseObj> obj) {
  if (FReleaseDepth == 0) return;  // obj goes now: no release is running
  FGraveyard.push_back(std::move(obj));
}

void TQvdCache::LeaveRelease() {
  if (--FReleaseDepth > 0) return;
  // Destroying may release further objects: they are buried and freed here too.
  ++FReleaseDepth;
  while (!FGraveyard.empty()) {
    std::vector<std::unique_ptr<TQvdBaseObj>> dead;
    dead.swap(FGraveyard);
    dead.clear();
  }
  --FReleaseDepth;
}

int TQvdCache::GetImageIndex(int iconKey) {
  TraceScope trace("GetImageIndex", Ctx(this));
  constexpr int IconClass = 70, IconPicture = 219;
  TQvdFactObjectClass* icons = iconKey < 1 ? nullptr : GetFactObjClass(IconClass);
  TQvdFactObj* icon = icons ? icons->FactObj(iconKey, true) : nullptr;
  auto* picture = dynamic_cast<TQvdFactValImage*>(icon ? icon->GetFactValByKey(IconPicture, false) : nullptr);
  return picture ? picture->ListIndex(iconKey) : -1;
}
