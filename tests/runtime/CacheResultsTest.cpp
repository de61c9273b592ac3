// Server results into the cache on fakes: what a reply changes, whom it
// tells, what it leaves alone; pending subset changes; versions by their
// start dates; replies that cannot be applied.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcObjectDataRPCs.h"

namespace {

constexpr int Things = 300, Parts = 301, Dated = 302;
constexpr int Name = 3001, PartsA = 3002, PartsB = 3003, Size = 3004, DName = 3021, DStart = 3022;
constexpr quint8 Text = 3, Integer = 2, Subset = 14, Stamp = 9;

struct Entry {
  int Fact;
  int State;
  int Int;
  const char* Text;
  double Dec;
};
struct Row {
  int Class, Key;
  double Stamp;
  std::vector<Entry> Facts;
};

// A reply as the requests hold it.
TQvcObjectFactResult Reply(const std::vector<Row>& rows) {
  TQvcObjectFactResult r;
  QVariantList classes, keys, counts, stamps, facts, ints, texts, decs, states;
  for (const Row& row : rows) {
    classes << row.Class;
    keys << row.Key;
    counts << int(row.Facts.size());
    stamps << row.Stamp;
    for (const Entry& e : row.Facts) {
      facts << e.Fact;
      ints << e.Int;
      texts << QString::fromLatin1(e.Text);
      decs << e.Dec;
      states << e.State;
    }
  }
  r.ObjCount = int(rows.size());
  r.FactCount = int(facts.size());
  r.ObjClassKeys = classes;
  r.ObjKeys = keys;
  r.ObjFactCounts = counts;
  r.ObjTimeStamps = stamps;
  r.FactKeys = facts;
  r.FactIntVals = ints;
  r.FactStrVals = texts;
  r.FactDecVals = decs;
  r.FactStates = states;
  return r;
}

// What a link heard.
struct Heard {
  int Kind, Class, Key, Fact, Count;
  bool operator==(const Heard&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Heard& h) {
  return o << "{" << h.Kind << "," << h.Class << "," << h.Key << "," << h.Fact << "," << h.Count << "}";
}

class CacheResults : public ::testing::Test {
 protected:
  void SetUp() override {
    // Objects made without a date are made at the server's time: a fixed one,
    // or a second passing between making and finding one would send a request.
    Cache.ServerTime = [] { return 46000.5; };
    AddClass(Cache, Things, true);
    AddClass(Cache, Parts, true);
    TQvdFactObjectClass* dated = AddClass(Cache, Dated, false);
    dated->DateRanged = true;
    dated->StartDateFactKey = DStart;
    AddFact(Cache, Name, Things, Text)->RecordFirstChange = true;
    AddFact(Cache, Size, Things, Integer);  // shown by nobody: recorded by nobody
    AddFact(Cache, PartsA, Things, Subset, Parts);
    AddFact(Cache, PartsB, Things, Subset, Parts);
    AddFact(Cache, DName, Dated, Text);
    AddFact(Cache, DStart, Dated, Stamp);
    ThingLink.ClassKey = Things;
    ThingLink.ObjectKeys = {QStringLiteral("1"), QStringLiteral("2")};
    ThingLink.FactKeys = {QString::number(Name), QString::number(Size)};
    PartLink.ClassKey = Parts;
    for (auto* link : {&ThingLink, &PartLink}) Cache.Notifier.AddDatalink(link);
    for (auto* link : {&ThingLink, &PartLink}) {
      link->OnObjUpdate = [this, link](int key, int fact, bool, int, TDataSet*) {
        Log.push_back({0, link->ClassKey, key, fact, 0});
      };
      link->OnBinRefChanged = [this](TDataSet*, int cls, int key, int fact, int count, int) {
        Log.push_back({1, cls, key, fact, count});
      };
      link->OnObjRefreshed = [this](TDataSet*, int cls, int key) { Log.push_back({2, cls, key, 0, 0}); };
    }
  }
  void TearDown() override {
    for (auto* link : {&ThingLink, &PartLink}) Cache.Notifier.RemoveDatalink(link);
  }
  bool Apply(const std::vector<Row>& rows, double effDate = 0, bool notifyBinRefs = true) {
    return Cache.HandleObjDataResults(nullptr, Reply(rows), effDate, false, notifyBinRefs, 0, 0);
  }
  QString NameOf(int key) {
    QString s;
    Cache.GetFactObjClass(Things)->FactObj(key, true)->GetFactValByKey(Name, false)->GetAsStr(s);
    return s;
  }

  TQvdCache Cache;
  TQvdCacheDataLink ThingLink{nullptr, &Cache};
  TQvdCacheDataLink PartLink{nullptr, &Cache};
  std::vector<Heard> Log;
};

TEST_F(CacheResults, ChangedValuesAreStoredAndToldOnceEqualOnesAreLeftAlone) {
  const struct {
    const char* Step;
    std::vector<Row> Rows;
    std::vector<Heard> Told;
  } steps[] = {
      {"first values", {{Things, 1, 46000, {{Name, 0, 0, "Bolt", 0}, {Size, 0, 7, "", 0}}}},
       {{0, Things, 1, Name, 0}}},
      {"the same again", {{Things, 1, 46000, {{Name, 0, 0, "Bolt", 0}, {Size, 0, 7, "", 0}}}}, {}},
      {"only the state differs", {{Things, 1, 46000, {{Name, 1, 0, "Bolt", 0}}}}, {{0, Things, 1, Name, 0}}},
      {"two objects, one shown", {{Things, 2, 46000, {{Name, 0, 0, "Nut", 0}}}, {Things, 3, 46000, {{Name, 0, 0, "Pin", 0}}}},
       {{0, Things, 2, Name, 0}}},
      {"a fact without definition", {{Things, 1, 46000, {{9999, 0, 0, "x", 0}}}}, {}},
      {"a class without container, then a shown one",
       {{4000, 1, 46000, {{Name, 0, 0, "Lost", 0}}}, {Things, 1, 46000, {{Name, 0, 0, "Screw", 0}}}},
       {{0, Things, 1, Name, 0}}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    Log.clear();
    EXPECT_TRUE(Apply(s.Rows));
    EXPECT_EQ(Log, s.Told);
  }
  EXPECT_EQ(NameOf(1), "Screw");
  EXPECT_EQ(NameOf(3), "Pin");
  EXPECT_EQ(Cache.GetFactObjClass(Things)->FactObj(1, true)->LastStamp, 46000);
  EXPECT_FALSE(Cache.NotificationsSuspended);
}

TEST_F(CacheResults, WhileNotificationsAreSuspendedValuesAreStoredAndNobodyIsTold) {
  Cache.NotificationsSuspended = true;
  EXPECT_TRUE(Apply({{Things, 1, 46000, {{Name, 0, 0, "Quiet", 0}}}}));
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(NameOf(1), "Quiet");
  EXPECT_TRUE(Cache.NotificationsSuspended);
}

TEST_F(CacheResults, SubsetChangesWaitForAResultThatNotifiesThem) {
  // Two subsets of one object leading to one class: one pending entry.
  EXPECT_TRUE(Apply({{Things, 1, 46000, {{PartsA, 0, 3, "", 0}, {PartsB, 0, 4, "", 0}}}}, 0, false));
  EXPECT_EQ(Cache.BinRefChangeKeys, QStringList{QStringLiteral("301_1")});
  EXPECT_TRUE(Log.empty());
  // Nothing changed now, but the pending entry goes out with this one.
  EXPECT_TRUE(Apply({{Things, 1, 46000, {{PartsA, 0, 3, "", 0}}}}, 0, true));
  EXPECT_EQ(Log, (std::vector<Heard>{{1, Parts, 1, PartsA, 3}}));
  EXPECT_TRUE(Cache.BinRefChanges.empty());
  EXPECT_TRUE(Cache.BinRefChangeKeys.isEmpty());
}

TEST_F(CacheResults, ADateRangedResultPlacesEachVersionAtItsStartDate) {
  EXPECT_TRUE(Apply({{Dated, 7, 46000, {{DName, 0, 0, "Old", 0}, {DStart, 0, 0, "", 45000}}},
                     {Dated, 7, 46000, {{DName, 0, 0, "New", 0}, {DStart, 0, 0, "", 45500}}}},
                    -1));
  const auto* versions = Cache.GetFactObjClass(Dated)->Versions(7);
  ASSERT_NE(versions, nullptr);
  ASSERT_EQ(versions->size(), 2u);
  EXPECT_EQ(versions->at(0).second->EffDate, 45000);
  EXPECT_EQ(versions->at(1).second->EffDate, 45500);
  QString s;
  versions->at(1).second->GetFactValByKey(DName, false)->GetAsStr(s);
  EXPECT_EQ(s, "New");
}

TEST_F(CacheResults, AReplyWhoseCountsExceedItsArraysAppliesNothing) {
  TQvcObjectFactResult bad = Reply({{Things, 1, 46000, {{Name, 0, 0, "Half", 0}}}, {Things, 2, 46000, {}}});
  bad.ObjFactCounts = QVariantList{1, 5};  // five facts for the second object, none sent
  EXPECT_FALSE(Cache.HandleObjDataResults(nullptr, bad, 0, false, true, 0, 0));
  EXPECT_FALSE(Cache.GetFactObjClass(Things)->FactObj(1, true)->GetFactValByKey(Name, false)->Modified);
  EXPECT_TRUE(Cache.GetFactObjClass(Things)->FactObj(1, true)->GetFactValByKey(Name, false)->IsUnknown());
  TQvcObjectFactResult few = Reply({{Things, 1, 46000, {{Name, 0, 0, "Half", 0}}}});
  few.ObjCount = 2;  // two objects announced, one sent
  EXPECT_FALSE(Cache.HandleObjDataResults(nullptr, few, 0, false, true, 0, 0));
  EXPECT_TRUE(Log.empty());
}

TEST_F(CacheResults, AFailureHalfwayKeepsWhatWasAppliedAndReleasesTheObjectHeld) {
  constexpr int Loose = 303;
  AddClass(Cache, Loose, false)->ParentRefFactKey = 3031;
  AddFact(Cache, 3031, Loose, 11, Parts);
  // A fact of an unrelated class for the second object: 40943 while it is held.
  EXPECT_EQ(MsgNoOf([&] { Apply({{Things, 1, 46000, {{Name, 0, 0, "Kept", 0}}}, {Loose, 5, 46000, {{Name, 0, 0, "x", 0}}}}); }),
            40943);
  EXPECT_EQ(NameOf(1), "Kept");
  EXPECT_FALSE(Cache.NotificationsSuspended);
  EXPECT_EQ(Cache.GetFactObjClass(Loose)->GetObjAt(5, false, 0, false)->RefCount, 0);
  // A structured class cannot hold a result's object.
  EXPECT_EQ(MsgNoOf([&] { Apply({{7, 5, 46000, {}}}); }), 40953);
}

}  // namespace
