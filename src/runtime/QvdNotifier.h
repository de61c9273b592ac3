#pragma once
// The change notifier: data links subscribed by class key hear of changed
// objects, at once or through a change tree (view, class, event, object,
// fact) delivered per link with the link's object and fact filters.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/RtlClass.h"

class TQvdCache;
class TDataSet;

enum class TQvdCacheEvent : int { OBJ_UPDATE = 0, BINREF_CHANGED = 1, OBJ_REFRESHED = 2 };

struct TQvdChangeRecord {
  int ClassKey = 0;
  int ObjKey = 0;
  int FactKey = 0;
  int BinRefCnt = 0;
  int TickCnt = 0;
  bool ForceEdit = false;
  int BaseViewID = 0;
  bool operator==(const TQvdChangeRecord&) const = default;
};

class TQvdCacheNotifier;

class TQvdCacheDataLink : public TObject {
  RTL_CLASS(TQvdCacheDataLink)
 public:
  // dataSet: the dataset served, named in the trace (may be null in tests).
  explicit TQvdCacheDataLink(TDataSet* dataSet, TQvdCache* cache = nullptr);
  ~TQvdCacheDataLink() override;

  // The dataset's class, set when it opens; -1 before.
  int ClassKey = -1;
  // The target classes of the class's parent and child references; -1 for
  // none. Worked out from the cache on first use unless set.
  int ParentClassKey();
  int ChildClassKey();
  void SetParentClassKey(int key) { FParentClassKey = key; }
  void SetChildClassKey(int key) { FChildClassKey = key; }
  int SpecificFactKey = 0;

  std::function<void(int objKey, int factKey, bool forceEdit, int baseViewId, TDataSet* dataSet)> OnObjUpdate;
  std::function<void(TDataSet* dataSet, int classKey, int objKey, int factKey, int binRefCnt, int tickCnt)>
      OnBinRefChanged;
  std::function<void(TDataSet* dataSet, int classKey, int objKey)> OnObjRefreshed;

  void DataEvent(int kind, const TQvdChangeRecord& record);

  TDataSet* DataSet;
  TQvdCacheNotifier* Notifier = nullptr;
  QStringList ObjectKeys, ParentKeys, ChildKeys, FactKeys;
  QString DataSetName;

 private:
  TQvdCache* FCache;
  int FParentClassKey = 0;  // 0: not worked out yet
  int FChildClassKey = 0;
};

// One changed fact of a reference subset: the class whose subscribers hear it.
class TQvdBinRefChangeDetails : public TObject {
  RTL_CLASS(TQvdBinRefChangeDetails)
 public:
  TQvdBinRefChangeDetails(int objectKey, int classKey, int factKey, int value)
      : ObjectKey(objectKey), ClassKey(classKey), FactKey(factKey), Value(value) {}
  int ObjectKey, ClassKey, FactKey, Value;
};

class TQvdObjChangeDetails : public TObject {
  RTL_CLASS(TQvdObjChangeDetails)
 public:
  explicit TQvdObjChangeDetails(const TQvdChangeRecord& record) : Record(record) {}
  TQvdChangeRecord Record;
};

// A list of entries found or made by text, in the order first made, each
// owning what it holds.
template <typename T>
class TQvdChangeList {
 public:
  T& Entry(const QString& text) {
    auto found = FIndex.constFind(text);
    if (found != FIndex.constEnd()) return *FItems[*found].second;
    FIndex.insert(text, FItems.size());
    FItems.emplace_back(text, std::make_unique<T>());
    return *FItems.back().second;
  }
  const std::vector<std::pair<QString, std::unique_ptr<T>>>& Items() const { return FItems; }
  bool Empty() const { return FItems.empty(); }

 private:
  std::vector<std::pair<QString, std::unique_ptr<T>>> FItems;
  QHash<QString, size_t> FIndex;
};

// A fact's change: either kind of details.
struct TQvdFactChange {
  std::unique_ptr<TObject> Details;
};
using TQvdFactChanges = TQvdChangeList<TQvdFactChange>;
using TQvdObjectChanges = TQvdChangeList<TQvdFactChanges>;
using TQvdEventChanges = TQvdChangeList<TQvdObjectChanges>;  // "ObjectUpdateEvent", "BinRefChangeEvent"
using TQvdClassChanges = TQvdChangeList<TQvdEventChanges>;
using TQvdChangeTree = TQvdChangeList<TQvdClassChanges>;     // by view

// Adds one change to a tree under view, class, event, object and fact.
void AddObjChange(TQvdChangeTree& tree, const TQvdChangeRecord& record);
void AddBinRefChange(TQvdChangeTree& tree, int baseViewId, std::unique_ptr<TQvdBinRefChangeDetails> details);

class TQvdCacheNotifier : public TObject {
  RTL_CLASS(TQvdCacheNotifier)
 public:
  // Class keys 0 to MaxClassKey have a subscriber list; others are refused.
  static constexpr int MaxClassKey = 3000;

  explicit TQvdCacheNotifier(TQvdCache* cache = nullptr) : Cache(cache) {}
  ~TQvdCacheNotifier() override;

  void NotifyLinks(int classKey, int kind, const TQvdChangeRecord& record);
  bool HasLinks(int classKey) const;
  void AddDatalink(TQvdCacheDataLink* link);
  void RemoveDatalink(TQvdCacheDataLink* link);
  void OrderBinRefsAndNotifyLinks(const std::vector<std::unique_ptr<TObject>>& changes, double effDate);
  void ObjUpdsNotifyLinks(const TQvdChangeTree& tree);
  // The links of a class, in subscription order.
  std::vector<TQvdCacheDataLink*> Links(int classKey) const;

  // The tick count of a delivery (a seam for tests).
  std::function<int()> TickCount;

  TQvdCache* Cache;

 private:
  void CheckKey(int classKey) const;
  int Tick() const;
  // A link's lists as sets, made once per delivery of an event.
  struct TLinkFilter {
    QSet<QString> Shown;  // the keys of the event's class the link shows; empty: not filtered
    bool Filtered = false;
    QSet<QString> Facts;
  };
  void ObjUpdsObjects(const TQvdObjectChanges& objects, TQvdCacheDataLink* link, int classKey, bool isBinRef);
  void ObjUpdsFacts(const TQvdFactChanges& facts, TQvdCacheDataLink* link, bool isBinRef, const TLinkFilter& filter);
  void NotifyChange(const TObject* details, TQvdCacheDataLink* link);
  void Deliver(TQvdCacheDataLink* link, int kind, const TQvdChangeRecord& record);

  std::array<std::unique_ptr<std::vector<TQvdCacheDataLink*>>, MaxClassKey + 1> FLinks;
  // Links removed while a delivery runs are not called again in that run.
  std::vector<const TQvdCacheDataLink*> FRemovedInRun;
  int FRunDepth = 0;
};
