// The change notifier with recording links: subscriptions by class and by the
// classes of the parent and child references, filters by object and fact,
// and a change tree delivered link by link.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "platform/db/MemoryDataSet.h"
#include "support/TraceCapture.h"

namespace {

// One delivery a link's handlers received.
struct Heard {
  int Kind, ClassKey, ObjKey, FactKey, BinRefCnt, TickCnt;
  bool operator==(const Heard&) const = default;
};

// A link of a class that records every handler call.
struct Recording {
  explicit Recording(TQvdCache& cache, int classKey, const QString& name = QStringLiteral("Orders")) {
    dataSet.Name = name;
    link = std::make_unique<TQvdCacheDataLink>(&dataSet, &cache);
    link->ClassKey = classKey;
    link->OnObjUpdate = [this](int obj, int fact, bool, int, TDataSet* ds) {
      EXPECT_EQ(ds, &dataSet);
      heard.push_back({0, 0, obj, fact, 0, 0});
    };
    link->OnBinRefChanged = [this](TDataSet*, int cls, int obj, int fact, int count, int tick) {
      heard.push_back({1, cls, obj, fact, count, tick});
    };
    link->OnObjRefreshed = [this](TDataSet*, int cls, int obj) { heard.push_back({2, cls, obj, 0, 0, 0}); };
  }
  TMemoryDataSet dataSet;
  std::unique_ptr<TQvdCacheDataLink> link;
  std::vector<Heard> heard;
};

TQvdChangeRecord Change(int classKey, int obj, int fact) {
  TQvdChangeRecord r;
  r.ClassKey = classKey;
  r.ObjKey = obj;
  r.FactKey = fact;
  return r;
}

// Orders (61) have a parent reference to customers (60): an order's link is
// subscribed under both and hears of the customers it shows.
TEST(CacheNotifier, ALinkHearsTheObjectsOfItsParentClassThatItShows) {
  TQvdCache cache;
  AddClass(cache, 60, true);
  TQvdFactObjectClass* orders = AddClass(cache, 61, true);
  AddFact(cache, 611, 61, 11, 60);
  orders->ParentRefFactKey = 611;
  Recording r(cache, 61);
  EXPECT_EQ(r.link->ParentClassKey(), 60);
  EXPECT_EQ(r.link->ChildClassKey(), -1);
  cache.Notifier.AddDatalink(r.link.get());
  EXPECT_TRUE(cache.Notifier.HasLinks(60) && cache.Notifier.HasLinks(61));
  r.link->ObjectKeys = {QStringLiteral("1")};
  r.link->ParentKeys = {QStringLiteral("7")};
  r.link->FactKeys = {QStringLiteral("600"), QStringLiteral("610")};

  TQvdChangeTree tree;
  AddObjChange(tree, Change(60, 7, 600));  // a customer shown
  AddObjChange(tree, Change(60, 8, 600));  // one not shown
  AddObjChange(tree, Change(61, 1, 610));
  AddObjChange(tree, Change(61, 1, 699));  // a fact the dataset does not show
  cache.Notifier.ObjUpdsNotifyLinks(tree);
  EXPECT_EQ(r.heard, (std::vector<Heard>{{0, 0, 7, 600, 0, 0}, {0, 0, 1, 610, 0, 0}}));
  // The link goes from every list when it goes.
  r.link.reset();
  EXPECT_FALSE(cache.Notifier.HasLinks(60) || cache.Notifier.HasLinks(61));
}

TEST(CacheNotifier, DeliveriesByKindAndSpecificFact) {
  TQvdCache cache;
  Recording r(cache, 70);
  r.link->SetParentClassKey(-1);
  r.link->SetChildClassKey(-1);
  r.link->SpecificFactKey = 300;
  cache.Notifier.AddDatalink(r.link.get());
  cache.Notifier.AddDatalink(r.link.get());  // once only
  EXPECT_EQ(cache.Notifier.Links(70).size(), 1u);

  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(1u << tcCache);
  trace->AddObserver(&lines);
  TQvdChangeRecord full = Change(70, 5, 301);
  full.BinRefCnt = 4;
  full.TickCnt = 9;
  cache.Notifier.NotifyLinks(70, 0, full);                // another fact: ignored
  cache.Notifier.NotifyLinks(70, 0, Change(70, 5, 300));  // its fact
  cache.Notifier.NotifyLinks(70, 0, Change(70, 5, 0));    // not fact-specific
  TQvdChangeRecord refreshed = Change(70, 6, 0);
  cache.Notifier.NotifyLinks(70, 2, refreshed);  // class and key only
  cache.Notifier.NotifyLinks(70, 3, Change(70, 5, 0));
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  EXPECT_EQ(r.heard, (std::vector<Heard>{{0, 0, 5, 300, 0, 0}, {0, 0, 5, 0, 0, 0}, {2, 70, 6, 0, 0, 0}}));
  EXPECT_FALSE(lines.Lines()
                   .filter(QStringLiteral("pClassKey: 70, Ord(PEvent) UNKNOWN_EVENT_TYPE, ObjKey: 5, FactKey: 0, "
                                          "BinRefCnt: 0, TickCnt: 0, ForceEdit: 0, BaseViewID: 0"))
                   .isEmpty());

  // Removing a link that was never added changes nothing.
  Recording stranger(cache, 70);
  cache.Notifier.RemoveDatalink(stranger.link.get());
  EXPECT_EQ(cache.Notifier.Links(70), std::vector<TQvdCacheDataLink*>{r.link.get()});
}

// Keys 0 to 3000 have lists; a link of another key, or whose parent class
// lies outside, is refused and joins no list at all.
TEST(CacheNotifier, ClassKeysOutsideTheTableAreRefused) {
  TQvdCache cache;
  const struct {
    int ClassKey, ParentClassKey;
    bool Taken;
  } cases[] = {{3000, -1, true}, {0, -1, true}, {3001, -1, false}, {61, 3001, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ClassKey);
    Recording r(cache, c.ClassKey);
    r.link->SetParentClassKey(c.ParentClassKey);
    r.link->SetChildClassKey(-1);
    if (c.Taken) {
      cache.Notifier.AddDatalink(r.link.get());
      EXPECT_TRUE(cache.Notifier.HasLinks(c.ClassKey));
    } else {
      EXPECT_THROW(cache.Notifier.AddDatalink(r.link.get()), EQvgInvalidIndex);
      EXPECT_FALSE(cache.Notifier.HasLinks(c.ClassKey));
      EXPECT_EQ(r.link->Notifier, nullptr);
    }
  }
  EXPECT_FALSE(cache.Notifier.HasLinks(61));
}

// A tree of two objects with two facts each reaches each link once per fact
// change; a link removed by another's handler is not called again in that run.
TEST(CacheNotifier, AChangeTreeReachesEachLinkOncePerChange) {
  TQvdCache cache;
  Recording first(cache, 80, QStringLiteral("First")), second(cache, 80, QStringLiteral("Second"));
  for (Recording* r : {&first, &second}) {
    r->link->SetParentClassKey(-1);
    r->link->SetChildClassKey(-1);
    r->link->ObjectKeys = {QStringLiteral("1"), QStringLiteral("2")};
    r->link->FactKeys = {QStringLiteral("800"), QStringLiteral("801")};
    cache.Notifier.AddDatalink(r->link.get());
  }
  TQvdChangeTree tree;
  for (int obj : {1, 2})
    for (int fact : {800, 801}) AddObjChange(tree, Change(80, obj, fact));
  AddObjChange(tree, Change(80, 1, 800));  // the same change again: one entry
  AddBinRefChange(tree, 0, std::make_unique<TQvdBinRefChangeDetails>(2, 80, 802, 3));
  cache.Notifier.TickCount = [] { return 77; };
  cache.Notifier.ObjUpdsNotifyLinks(tree);
  const std::vector<Heard> expected = {{0, 0, 1, 800, 0, 0}, {0, 0, 1, 801, 0, 0}, {0, 0, 2, 800, 0, 0},
                                       {0, 0, 2, 801, 0, 0}, {1, 80, 2, 802, 3, 77}};
  EXPECT_EQ(first.heard, expected);
  EXPECT_EQ(second.heard, expected);

  first.heard.clear();
  second.heard.clear();
  first.link->OnObjUpdate = [&](int obj, int fact, bool, int, TDataSet*) {
    first.heard.push_back({0, 0, obj, fact, 0, 0});
    second.link.reset();  // its dataset closed by this handler
  };
  TQvdChangeTree again;
  AddObjChange(again, Change(80, 1, 800));
  cache.Notifier.ObjUpdsNotifyLinks(again);
  EXPECT_EQ(first.heard.size(), 1u);
  EXPECT_TRUE(second.heard.empty());
  EXPECT_EQ(cache.Notifier.Links(80).size(), 1u);

  // Pending subset changes go out in list order with one tick count.
  std::vector<std::unique_ptr<TObject>> changes;
  changes.push_back(std::make_unique<TQvdBinRefChangeDetails>(4, 80, 805, 1));
  changes.push_back(std::make_unique<TObject>());
  changes.push_back(std::make_unique<TQvdBinRefChangeDetails>(5, 80, 806, 2));
  first.heard.clear();
  cache.Notifier.OrderBinRefsAndNotifyLinks(changes, 0);
  EXPECT_EQ(first.heard, (std::vector<Heard>{{1, 80, 4, 805, 1, 77}, {1, 80, 5, 806, 2, 77}}));
}

}  // namespace
