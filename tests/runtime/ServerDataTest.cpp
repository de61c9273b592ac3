// The data layer's loads against the real server: a cached class reloaded
// whole or by the keys a validation names, and values fetched on demand, all
// in one request per object.
#include "comm/CommTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "stubs/StubTestSupport.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// The seeded cached class: 100 currencies keyed 1 to 100, named "C001" on.
constexpr int Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802;
constexpr quint8 Text = 3, Decimal = 6;

// One object-data request the cache's handler saw.
struct Seen {
  int Type;
  QList<int> Objects, Facts;
};

class CacheLoads : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Currencies = AddClass(*Cache, Currency, true, QStringLiteral("Currency"));
    AddFact(*Cache, CurrencyName, Currency, Text);
    AddFact(*Cache, CurrencyRate, Currency, Decimal);
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* request) {
      if (auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request))
        Requests.push_back({rpc->RetrievalType, rpc->InputObjects.mid(0, rpc->InputObjectCount),
                            rpc->InputFacts.mid(0, rpc->InputFactCount)});
      ApplyObjData(*Cache, request);
    };
  }
  void TearDown() override {
    Cache.reset();
    CommServerTest::TearDown();
  }
  // A validation reply naming these keys for one class entry, never called.
  static std::unique_ptr<TQvcRPC_Validate> Validated(std::vector<int32_t> keys, double lastValidated) {
    auto v = std::make_unique<TQvcRPC_Validate>(nullptr);
    v->LastValidated = lastValidated;
    v->ClassChangeCounts.Values = {static_cast<int32_t>(keys.size())};
    v->ChangedTotal = static_cast<int32_t>(keys.size());
    v->ChangedKeys.Values = std::move(keys);
    v->CurrentClass = 1;
    return v;
  }

  std::unique_ptr<TQvdCache> Cache;
  TQvdFactObjectClass* Currencies = nullptr;
  std::vector<Seen> Requests;
};

TEST_F(CacheLoads, ACachedClassReloadsWholeOrByTheChangedKeys) {
  // Never validated: every object of the class with every fact, in one call.
  auto never = Validated({5}, 0);
  Currencies->ReLoad(never.get());
  ASSERT_EQ(Logged("KNX_ObjGetData2").size(), 1);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Type, 4);
  EXPECT_EQ(Requests[0].Facts, (QList<int>{CurrencyName, CurrencyRate}));
  EXPECT_EQ(Currencies->Count(), 100);
  EXPECT_TRUE(Currencies->Loaded);
  EXPECT_EQ(Currencies->FactObj(7, false)->GetFactValByKey(CurrencyName, false)->AsStr(), QStringLiteral("C007"));

  // Validated before: only the keys named, and one the server no longer has goes.
  Currencies->FactObj(999, true);
  auto changed = Validated({5, 6, 999}, 46000.0);
  Currencies->ReLoad(changed.get());
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[1].Type, 7);
  EXPECT_EQ(Requests[1].Objects, (QList<int>{5, 6, 999}));
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 2);
  EXPECT_THROW(Currencies->GetObj(999, false), EQvgObjectNotFound);
  EXPECT_EQ(Currencies->Count(), 100);

  // No key for the class: no call, loaded all the same.
  Currencies->Loaded = false;
  auto none = Validated({}, 46000.0);
  Currencies->ReLoad(none.get());
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 2);
  EXPECT_TRUE(Currencies->Loaded);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(CacheLoads, AValueAskedForFetchesEveryUnfetchedValueOfTheObjectOnce) {
  TQvdFactObj* euro = Currencies->FactObj(5, true);
  euro->GetFactValByKey(CurrencyRate, false);  // made, not fetched
  TQvdFactVal* name = euro->GetFactValByKey(CurrencyName, true);
  ASSERT_EQ(Requests.size(), 1u);
  EXPECT_EQ(Requests[0].Type, 1);
  EXPECT_EQ(Requests[0].Objects, QList<int>{5});
  EXPECT_EQ(Requests[0].Facts, (QList<int>{CurrencyName, CurrencyRate}));
  EXPECT_EQ(name->AsStr(), QStringLiteral("C005"));
  EXPECT_DOUBLE_EQ(euro->GetFactValByKey(CurrencyRate, false)->ValueAsDec(), 1.05);
  // All known: nothing is sent.
  EXPECT_TRUE(euro->RetrieveFactVal(0, 0, nullptr, 0));
  euro->GetFactValByKey(CurrencyName, true);
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 1);
  EXPECT_EQ(euro->GetDisplayName(), QString());  // the class names no name fact

  // What the server does not answer is known to be null afterwards.
  TQvdFactObj* gone = Currencies->FactObj(5000, true);
  TQvdFactVal* nothing = gone->GetFactValByKey(CurrencyName, true);
  EXPECT_TRUE(nothing->IsNull());
  EXPECT_FALSE(nothing->IsUnknown());
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 2);

  // Several objects in one request, only those with values to fetch.
  std::vector<TQvdFactObj*> objects;
  for (int key : {10, 11, 12}) objects.push_back(Currencies->FactObj(key, true));
  std::vector<TQvdFactDef*> extra{Cache->GetFactDef(CurrencyName)};
  ASSERT_TRUE(Currencies->RetrieveFactVals(&extra, objects, true, 0, 0, 0));
  ASSERT_EQ(Requests.size(), 3u);
  EXPECT_EQ(Requests[2].Type, 7);
  EXPECT_EQ(Requests[2].Objects, (QList<int>{10, 11, 12}));
  EXPECT_EQ(Requests[2].Facts, QList<int>{CurrencyName});
  EXPECT_EQ(objects[2]->FindValue(CurrencyName)->AsStr(), QStringLiteral("C012"));
  EXPECT_FALSE(Currencies->RetrieveFactVals(&extra, objects, true, 0, 0, 0));  // nothing left to fetch
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 3);
}

// An outlet names its territory through its parent reference: asked for the
// territory's name, the outlet fetches its reference, the territory its name; the
// outlet holds nothing of the territory's.
TEST_F(CacheLoads, AParentClassFactComesFromTheServerThroughTheReference) {
  constexpr int Territory = 1681, TerritoryName = 16811, Outlet = 1682, OutletName = 16821, OutletTerritory = 16822;
  AddClass(*Cache, Territory, true);
  TQvdFactObjectClass* outlets = AddClass(*Cache, Outlet, true);
  AddFact(*Cache, TerritoryName, Territory, Text);
  AddFact(*Cache, OutletName, Outlet, Text);
  AddFact(*Cache, OutletTerritory, Outlet, 11, Territory);
  outlets->ParentRefFactKey = OutletTerritory;
  TQvdFactObj* inland = outlets->FactObj(2, true);
  TQvdFactVal* name = inland->GetFactValByKey(TerritoryName, true);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->AsStr(), QStringLiteral("South"));
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[0].Facts, QList<int>{OutletTerritory});  // the outlet's own unfetched value
  EXPECT_EQ(Requests[1].Facts, QList<int>{TerritoryName});
  EXPECT_EQ(inland->FindValue(TerritoryName), nullptr);
  EXPECT_EQ(inland->Values().size(), 1u);
  EXPECT_EQ(MsgNoOf([&] { inland->GetFactValByKey(CurrencyName, false); }), 40943);
}

// A key that the server does not have is not made up: looking it up without
// AutoCreate asks the server and refuses.
TEST_F(CacheLoads, FetchingAnUnknownObjectIsRefused) {
  EXPECT_THROW(Currencies->GetObjAt(5000, false, 0, false), EQvgObjectNotFound);
  EXPECT_EQ(Currencies->Count(), 0);
  EXPECT_EQ(Currencies->GetObjAt(5, false, 0, false)->Key, 5);
  EXPECT_EQ(Currencies->Count(), 1);
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 2);
}

// Voyages (1630) list their legs (1631) in a reference subset; loaded as a
// cached class, the voyages take their members from one batch request. A
// reply whose counts do not fit its keys changes no value.
TEST_F(CacheLoads, SubsetsComeInOneBatchAndABadReplyChangesNothing) {
  constexpr int Voyage = 1630, Leg = 1631, Legs = 16301, LegVoyage = 16311;
  ExecOnDb(Server().DbFile(),
           "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES"
           " (1630, 990301, 46000.5), (1630, 990302, 46000.5), (1631, 990311, 46000.5), (1631, 990312, 46000.5);"
           "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
           " (1631, 990311, 16311, 990301), (1631, 990312, 16311, 990301);");
  for (const bool badReply : {false, true}) {
    SCOPED_TRACE(badReply);
    Messages.clear();
    TQvdCache cache;
    cache.QvConnection = FConnection.get();
    AddClass(cache, Voyage, true);
    AddFact(cache, Legs, Voyage, 14, Leg);
    (void)LegVoyage;
    if (badReply) {
      QString error;
      ASSERT_EQ(DIAG_ForceNextOutput(QStringLiteral("KNX_ObjGetRefSubset"), 11, 5, error), 0) << error.toStdString();
    }
    // What the voyages held before.
    TQvdFactObjectClass* voyages = cache.GetFactObjClass(Voyage);
    auto* first = static_cast<TTestFactVal*>(voyages->FactObj(990301, true)->GetFactValByKey(Legs, false));
    auto* second = static_cast<TTestFactVal*>(voyages->FactObj(990302, true)->GetFactValByKey(Legs, false));
    first->Members = second->Members = {42};
    auto changed = Validated({990301, 990302}, 46000.0);
    voyages->ReLoad(changed.get());
    if (badReply) {
      EXPECT_EQ(first->SubsetLoads + second->SubsetLoads, 0);
      EXPECT_EQ(first->Members, std::vector<int>{42});
      EXPECT_EQ(second->Members, std::vector<int>{42});
      ASSERT_EQ(Messages.size(), 1u);  // the request reported its refusal
    } else {
      std::vector<int> members = first->Members;
      std::sort(members.begin(), members.end());
      EXPECT_EQ(members, (std::vector<int>{990311, 990312}));
      EXPECT_TRUE(second->Members.empty());
      EXPECT_EQ(second->SubsetLoads, 1);
      EXPECT_TRUE(Messages.empty());
    }
  }
  EXPECT_EQ(Logged("KNX_ObjGetRefSubset").size(), 2);
}

}  // namespace
