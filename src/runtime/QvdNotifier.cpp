#include "src/runtime/QvdNotifier.h"

#include <QDateTime>

#include "platform/db/DataSet.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdObjects.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TQvdCacheDataLink, TObject)
RTL_CLASS_IMPL(TQvdBinRefChangeDetails, TObject)
RTL_CLASS_IMPL(TQvdObjChangeDetails, TObject)
RTL_CLASS_IMPL(TQvdCacheNotifier, TObject)

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcCache}; }

const QString kObjectEvent = QStringLiteral("ObjectUpdateEvent");
const QString kBinRefEvent = QStringLiteral("BinRefChangeEvent");

const char* KindName(int kind) {
  switch (kind) {
    case 0: return "OBJ_UPDATE";
    case 1: return "BINREF_CHANGED";
    case 2: return "OBJ_REFRESHED";
    default: return "UNKNOWN_EVENT_TYPE";
  }
}

// The walk's lines, only with the "debug" switch (built only then).
template <typename F>
void Debug(const TObject* o, F&& line) {
  if (QvdSwitches().Debug) QvgTrace()->WriteMsg(line(), Ctx(o));
}

}  // namespace

// ---- TQvdCacheDataLink -----------------------------------------------------------

TQvdCacheDataLink::TQvdCacheDataLink(TDataSet* dataSet, TQvdCache* cache)
    : DataSet(dataSet), DataSetName(dataSet ? dataSet->Name : QString()), FCache(cache) {}

TQvdCacheDataLink::~TQvdCacheDataLink() {
  if (Notifier) Notifier->RemoveDatalink(this);
}

int TQvdCacheDataLink::ParentClassKey() {
  if (FParentClassKey == 0) {
    TQvdCache* cache = FCache ? FCache : g_QvdCache;
    TQvdFactObjectClass* c = cache ? cache->GetFactObjClass(ClassKey) : nullptr;
    TQvdFactDef* ref = c ? c->ParentRefFact() : nullptr;
    FParentClassKey = ref && ref->RefClassKey() > 0 ? ref->RefClassKey() : -1;
  }
  return FParentClassKey;
}

int TQvdCacheDataLink::ChildClassKey() {
  if (FChildClassKey == 0) {
    TQvdCache* cache = FCache ? FCache : g_QvdCache;
    TQvdFactObjectClass* c = cache ? cache->GetFactObjClass(ClassKey) : nullptr;
    TQvdFactDef* ref = c ? c->ChildRefFact() : nullptr;
    FChildClassKey = ref && ref->RefClassKey() > 0 ? ref->RefClassKey() : -1;
  }
  return FChildClassKey;
}

void TQvdCacheDataLink::DataEvent(int kind, const TQvdChangeRecord& r) {
  TraceScope trace("DataEvent", Ctx(this));
  if (r.FactKey != 0 && SpecificFactKey != 0 && r.FactKey != SpecificFactKey) return;
  switch (kind) {
    case 0:
      if (OnObjUpdate) OnObjUpdate(r.ObjKey, r.FactKey, r.ForceEdit, r.BaseViewID, DataSet);
      break;
    case 1:
      if (OnBinRefChanged) OnBinRefChanged(DataSet, ClassKey, r.ObjKey, r.FactKey, r.BinRefCnt, r.TickCnt);
      break;
    case 2:
      if (OnObjRefreshed) OnObjRefreshed(DataSet, r.ClassKey, r.ObjKey);
      break;
    default:
      break;
  }
}

// ---- The change tree -------------------------------------------------------------

void AddObjChange(TQvdChangeTree& tree, const TQvdChangeRecord& r) {
  TQvdFactChange& fact = tree.Entry(QString::number(r.BaseViewID))
                             .Entry(QString::number(r.ClassKey))
                             .Entry(kObjectEvent)
                             .Entry(QString::number(r.ObjKey))
                             .Entry(QString::number(r.FactKey));
  fact.Details = std::make_unique<TQvdObjChangeDetails>(r);
}

void AddBinRefChange(TQvdChangeTree& tree, int baseViewId, std::unique_ptr<TQvdBinRefChangeDetails> d) {
  TQvdFactChange& fact = tree.Entry(QString::number(baseViewId))
                             .Entry(QString::number(d->ClassKey))
                             .Entry(kBinRefEvent)
                             .Entry(QString::number(d->ObjectKey))
                             .Entry(QString::number(d->FactKey));
  fact.Details = std::move(d);
}

// ---- TQvdCacheNotifier -----------------------------------------------------------

TQvdCacheNotifier::~TQvdCacheNotifier() {
  for (auto& list : FLinks)
    if (list)
      for (TQvdCacheDataLink* link : *list)
        if (link->Notifier == this) link->Notifier = nullptr;
}

void TQvdCacheNotifier::CheckKey(int classKey) const {
  if (classKey < 0 || classKey > MaxClassKey)
    throw EQvgInvalidIndex(QStringLiteral("Class key %1 is outside the notifier's table (0 to %2)")
                               .arg(classKey)
                               .arg(MaxClassKey),
                           0);
}

int TQvdCacheNotifier::Tick() const {
  return TickCount ? TickCount() : static_cast<int>(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF);
}

std::vector<TQvdCacheDataLink*> TQvdCacheNotifier::Links(int classKey) const {
  if (classKey < 0 || classKey > MaxClassKey || !FLinks[static_cast<size_t>(classKey)]) return {};
  return *FLinks[static_cast<size_t>(classKey)];
}

bool TQvdCacheNotifier::HasLinks(int classKey) const { return !Links(classKey).empty(); }

void TQvdCacheNotifier::AddDatalink(TQvdCacheDataLink* link) {
  TraceScope trace("AddDatalink", Ctx(this));
  if (!link || link->ClassKey < 0) return;
  std::vector<int> keys{link->ClassKey};
  if (link->ParentClassKey() != -1) keys.push_back(link->ParentClassKey());
  if (link->ChildClassKey() != -1) keys.push_back(link->ChildClassKey());
  // All keys are checked before any list is joined: a refusal subscribes nothing.
  for (int key : keys) CheckKey(key);
  for (int key : keys) {
    auto& list = FLinks[static_cast<size_t>(key)];
    if (!list) list = std::make_unique<std::vector<TQvdCacheDataLink*>>();
    if (std::find(list->begin(), list->end(), link) == list->end()) list->push_back(link);
  }
  link->Notifier = this;
}

void TQvdCacheNotifier::RemoveDatalink(TQvdCacheDataLink* link) {
  TraceScope trace("RemoveDatalink", Ctx(this));
  if (!link) return;
  bool removed = false;
  for (auto& list : FLinks) {
    if (!list) continue;
    auto it = std::find(list->begin(), list->end(), link);
    if (it == list->end()) continue;
    list->erase(it);
    removed = true;
  }
  if (removed && FRunDepth > 0) FRemovedInRun.push_back(link);
  if (link->Notifier == this) link->Notifier = nullptr;
}

void TQvdCacheNotifier::Deliver(TQvdCacheDataLink* link, int kind, const TQvdChangeRecord& record) {
  if (std::find(FRemovedInRun.begin(), FRemovedInRun.end(), link) != FRemovedInRun.end()) return;
  link->DataEvent(kind, record);
}

namespace {
// A delivery run: links removed during it are remembered until the outermost run ends.
class RunScope {
 public:
  RunScope(int& depth, std::vector<const TQvdCacheDataLink*>& removed) : FDepth(depth), FRemoved(removed) { ++FDepth; }
  ~RunScope() {
    if (--FDepth == 0) FRemoved.clear();
  }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  int& FDepth;
  std::vector<const TQvdCacheDataLink*>& FRemoved;
};
}  // namespace

void TQvdCacheNotifier::NotifyLinks(int classKey, int kind, const TQvdChangeRecord& r) {
  TraceScope trace("NotifyLinks", Ctx(this));
  QvgTrace()->WriteMsg(QString::asprintf("pClassKey: %d, Ord(PEvent) %s, ObjKey: %d, FactKey: %d, BinRefCnt: %d, "
                                         "TickCnt: %d, ForceEdit: %d, BaseViewID: %d",
                                         classKey, KindName(kind), r.ObjKey, r.FactKey, r.BinRefCnt, r.TickCnt,
                                         r.ForceEdit ? 1 : 0, r.BaseViewID),
                       Ctx(this));
  if (kind < 0 || kind > 2) return;
  RunScope run(FRunDepth, FRemovedInRun);
  for (TQvdCacheDataLink* link : Links(classKey)) Deliver(link, kind, r);
}

void TQvdCacheNotifier::OrderBinRefsAndNotifyLinks(const std::vector<std::unique_ptr<TObject>>& changes, double) {
  TraceScope trace("OrderBinRefsAndNotifyLinks", Ctx(this));
  if (changes.empty()) return;
  QvgTrace()->WriteMsg(QString::asprintf("OrderBinRefsAndNotifyLinks binref list size %d",
                                         static_cast<int>(changes.size())),
                       Ctx(this));
  const int tick = Tick();
  for (const auto& c : changes)
    if (auto* d = dynamic_cast<const TQvdBinRefChangeDetails*>(c.get())) {
      TQvdChangeRecord r;
      r.ObjKey = d->ObjectKey;
      r.FactKey = d->FactKey;
      r.BinRefCnt = d->Value;
      r.TickCnt = tick;
      NotifyLinks(d->ClassKey, 1, r);
    }
}

void TQvdCacheNotifier::ObjUpdsNotifyLinks(const TQvdChangeTree& tree) {
  TraceScope trace("ObjUpdsNotifyLinks", Ctx(this));
  Debug(this, [&] { return (QStringLiteral("ObjUpdsNotifyLinks")); });
  RunScope run(FRunDepth, FRemovedInRun);
  for (const auto& [view, classes] : tree.Items()) {
    Debug(this, [&] { return (QStringLiteral("     -> View %1").arg(view)); });
    for (const auto& [classText, events] : classes->Items()) {
      const int classKey = classText.toInt();
      if (!HasLinks(classKey)) continue;
      for (const auto& [event, objects] : events->Items()) {
        if (objects->Empty()) continue;
        Debug(this, [&] { return (QStringLiteral("       -> Event %1").arg(event)); });
        for (TQvdCacheDataLink* link : Links(classKey)) {
          if (std::find(FRemovedInRun.begin(), FRemovedInRun.end(), link) != FRemovedInRun.end()) continue;
          Debug(this, [&] {
            return QStringLiteral("        ->  Class %1, Dataset %2 (Dataset ObjCount = %3, Fact Count = %4)")
                .arg(classText, link->DataSetName)
                .arg(link->ObjectKeys.size())
                .arg(link->FactKeys.size());
          });
          ObjUpdsObjects(*objects, link, classKey, event == kBinRefEvent);
        }
      }
    }
  }
}

void TQvdCacheNotifier::ObjUpdsObjects(const TQvdObjectChanges& objects, TQvdCacheDataLink* link, int classKey,
                                       bool isBinRef) {
  TLinkFilter filter;
  const bool filtered = !isBinRef && link->SpecificFactKey == 0;
  if (filtered) {
    if (link->ObjectKeys.isEmpty()) return;
    const QStringList* shown = classKey == link->ClassKey           ? &link->ObjectKeys
                               : classKey == link->ParentClassKey() ? &link->ParentKeys
                               : classKey == link->ChildClassKey()  ? &link->ChildKeys
                                                                    : nullptr;
    if (shown) {
      filter.Filtered = true;
      filter.Shown = QSet<QString>(shown->begin(), shown->end());
    }
    filter.Facts = QSet<QString>(link->FactKeys.begin(), link->FactKeys.end());
  }
  for (const auto& [objText, facts] : objects.Items()) {
    if (facts->Empty()) continue;
    if (filter.Filtered && !filter.Shown.contains(objText)) continue;
    Debug(this, [&] { return (QStringLiteral("           -> Object %1").arg(objText)); });
    ObjUpdsFacts(*facts, link, isBinRef, filter);
  }
}

void TQvdCacheNotifier::ObjUpdsFacts(const TQvdFactChanges& facts, TQvdCacheDataLink* link, bool isBinRef,
                                     const TLinkFilter& filter) {
  if (link->SpecificFactKey > 0) {
    const QString wanted = QString::number(link->SpecificFactKey);
    for (const auto& [factText, change] : facts.Items())
      if (factText == wanted) {
        Debug(this, [&] { return (QStringLiteral("              -> Fact %1 (Specific Key)").arg(factText)); });
        NotifyChange(change->Details.get(), link);
      }
    return;
  }
  for (const auto& [factText, change] : facts.Items()) {
    if (!isBinRef && !filter.Facts.contains(factText)) continue;
    Debug(this, [&] { return (QStringLiteral("              -> Fact %1").arg(factText)); });
    NotifyChange(change->Details.get(), link);
  }
}

void TQvdCacheNotifier::NotifyChange(const TObject* details, TQvdCacheDataLink* link) {
  if (auto* b = dynamic_cast<const TQvdBinRefChangeDetails*>(details)) {
    TQvdChangeRecord r;
    r.ObjKey = b->ObjectKey;
    r.FactKey = b->FactKey;
    r.BinRefCnt = b->Value;
    r.TickCnt = Tick();
    Deliver(link, 1, r);
  } else if (auto* o = dynamic_cast<const TQvdObjChangeDetails*>(details)) {
    Deliver(link, 0, o->Record);
  }
}
