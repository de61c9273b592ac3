// The data layer's loads against the real server: a cached class reloaded
// whole or by the keys a validation names, and values fetched on demand, all
// in one request per object.
#include "comm/CommTestSupport.h"
#include "shared/data/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// The seeded cached class: 100 currencies keyed 1 to 100, named "C001" on.
constexpr int Currency = 2991, CurrencyName = 992911, CurrencyRate = 992912;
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
    // Stands in for the result handling still to come: the returned values go
    // into the cached objects.
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* request) {
      auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request);
      if (!rpc) return;
      Requests.push_back({rpc->RetrievalType, rpc->InputObjects.mid(0, rpc->InputObjectCount),
                          rpc->InputFacts.mid(0, rpc->InputFactCount)});
      const QVariantList keys = rpc->ObjKeys.toList(), counts = rpc->ObjFactCounts.toList(),
                         facts = rpc->FactKeys.toList(), texts = rpc->FactStrVals.toList(),
                         decs = rpc->FactDecVals.toList(), states = rpc->FactStates.toList();
      int f = 0;
      for (int i = 0; i < rpc->ObjCount; ++i) {
        TQvdFactObj* obj = Currencies->FactObj(keys.at(i).toInt(), true);
        for (int k = 0; k < counts.at(i).toInt(); ++k, ++f)
          if (TQvdFactVal* v = obj->GetFactValByKey(facts.at(f).toInt(), false))
            v->SetValue(static_cast<quint16>(states.at(f).toInt()), 0, texts.at(f).toString(), decs.at(f).toDouble());
      }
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

// A key that the server does not have is not made up: looking it up without
// AutoCreate asks the server and refuses.
TEST_F(CacheLoads, FetchingAnUnknownObjectIsRefused) {
  EXPECT_THROW(Currencies->GetObjAt(5000, false, 0, false), EQvgObjectNotFound);
  EXPECT_EQ(Currencies->Count(), 0);
  EXPECT_EQ(Currencies->GetObjAt(5, false, 0, false)->Key, 5);
  EXPECT_EQ(Currencies->Count(), 1);
  EXPECT_EQ(Logged("KNX_ObjGetData2").size(), 2);
}

}  // namespace
