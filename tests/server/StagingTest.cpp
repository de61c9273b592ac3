// A global transaction's staged objects: what its own session reads while it
// is open against what the store holds after the commit, what a failed call,
// a failed define and an abort leave, a server killed during a large commit,
// and a large commit giving the write gate up to another session's small one
// (real server).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "server/handlers/Handlers.h"
#include "server/store/PackedValues.h"
#include "server/store/StagedObjects.h"
#include "stubs/StubTestSupport.h"
#include "support/MadeUpRows.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using namespace corvex;

constexpr int32_t Cls = 900;  // a class of its own: the starter configuration has none of it
constexpr int32_t Name = 1, Owner = 2, Note = 3, Cell = 5;

std::string Show(const StoredValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return "i" + std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) return "r" + std::to_string(*d);
  if (const auto* s = std::get_if<std::string>(&v)) return "t" + *s;
  return "null";
}

std::string Show(const StoredObject& o) {
  std::string out = std::to_string(o.Key) + " @" + std::to_string(o.LastUpdate) +
                    (o.ObsoleteDate ? " obsolete " + std::to_string(*o.ObsoleteDate) : "");
  for (const auto& [attr, v] : o.Values) out += " " + std::to_string(attr) + "=" + Show(v);
  for (const auto& [set, rows] : o.Children) {
    out += " set" + std::to_string(set) + "[";
    for (const ChildRow& row : rows) {
      out += "(";
      for (const auto& [attr, v] : row.Values) out += std::to_string(attr) + "=" + Show(v) + " ";
      out += ")";
    }
    out += "]";
  }
  return out;
}

std::string Show(const std::vector<StoredObject>& objects) {
  std::string out;
  for (const StoredObject& o : objects) out += "{" + Show(o) + "}";
  return out;
}

// Every read of the class a session can make, one line each.
std::vector<std::string> ReadAll(Store& db) {
  ObjectStore s(db);
  std::vector<std::string> out;
  for (int32_t key = 1; key <= 9; ++key) {
    std::optional<StoredObject> o = s.Load(Cls, key);
    out.push_back("load " + (o ? Show(*o) : "none") + " exists " + std::to_string(s.Exists(Cls, key)) + " stamp " +
                  std::to_string(s.ObjectStamp(Cls, key)));
    std::optional<StoredObject> bare = s.Load(Cls, key, false);
    out.push_back("bare " + (bare ? Show(*bare) : "none"));
  }
  out.push_back("class " + Show(s.LoadClass(Cls, true)));
  const std::vector<int32_t> names{Name};
  out.push_back("names " + Show(s.LoadClass(Cls, false, &names)));
  for (const StoredValue& owner : {StoredValue(int64_t{10}), StoredValue(10.0), StoredValue(std::string("10"))})
    out.push_back("owned by " + Show(owner) + " " + Show(s.LoadWhere(Cls, Owner, owner, true)));
  std::string streamed;
  s.ForEachWhere(
      Cls, Owner, int64_t{10}, [&](size_t n) { streamed += std::to_string(n) + ":"; },
      [&](const StoredObject& o) { streamed += "{" + Show(o) + "}"; });
  out.push_back("streamed " + streamed);
  out.push_back("counts " + std::to_string(s.Count(Cls, true)) + " " + std::to_string(s.Count(Cls, false)));
  out.push_back("class stamp " + std::to_string(s.ClassStamp(Cls)));
  std::string referrers;
  for (const ObjectStore::Referrer& r : s.ReferrersOf({Owner, Cell}, 10))
    referrers += std::to_string(r.ClassKey) + "/" + std::to_string(r.Key) + "/" + std::to_string(r.Attr) + " ";
  out.push_back("referrers " + referrers);
  std::optional<int32_t> found = s.FindByIdentity(Cls, {{Name, std::string("B2")}});
  out.push_back("identity " + (found ? std::to_string(*found) : "none"));
  return out;
}

// An attribute of an object as a session reads it; "none" without the object.
std::string Read(ObjectStore& s, int32_t key, int32_t attr) {
  std::optional<StoredObject> o = s.Load(Cls, key);
  return o ? Show(o->Value(attr)) : "none";
}

ObjectChange Change(int32_t key, std::map<int32_t, StoredValue> values, std::optional<bool> obsolete = std::nullopt,
                    std::map<int32_t, std::vector<ChildRow>> children = {}) {
  return {Cls, key, std::move(values), std::move(children), obsolete};
}

class StagingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    const std::string file = Dir.filePath(QStringLiteral("s.db")).toStdString();
    Db = std::make_unique<Store>(file);
    InitSettings init;
    init.AdminPassword = "not-used-here";
    InitDatabase(*Db, init);
    Other = std::make_unique<Store>(file);
    // Owners stored as an integer, a real and a text, which the store tells apart.
    ObjectStore s(*Db);
    s.Save(Change(1, {{Name, "a1"}, {Owner, int64_t{10}}}, false, {{1, {ChildRow{{{Cell, "x"}}}}}}), 1.0);
    s.Save(Change(2, {{Name, "b2"}, {Owner, 10.0}, {Note, "keep"}}), 1.0);
    s.Save(Change(3, {{Name, "c3"}, {Owner, "10"}}), 1.0);
    s.Save(Change(4, {{Name, "d4"}, {Owner, int64_t{11}}}), 1.0);
    s.Save(Change(5, {{Name, "e5"}, {Owner, int64_t{10}}}, false,
                  {{1, {ChildRow{{{Cell, int64_t{10}}}}, ChildRow{{{Cell, "y"}}}}}}),
           1.0);
  }
  // Runs fn as one call of the open global transaction.
  void Call(const std::function<void(ObjectStore&)>& fn) {
    Db->InGlobal([&] {
      ObjectStore s(*Db);
      fn(s);
    });
  }

  QTemporaryDir Dir;
  std::unique_ptr<Store> Db, Other;  // the session's connection and another one
};

TEST_F(StagingTest, ReadsOfTheOpenTransactionAreWhatTheStoreHoldsAfterItsCommit) {
  const std::vector<std::string> before = ReadAll(*Db);
  Db->BeginGlobal();
  Call([](ObjectStore& s) {
    // Values it does not send stay; a trailing empty child row is no row.
    s.Save(Change(2, {{Name, "B2"}}, std::nullopt, {{1, {ChildRow{{{Cell, int64_t{10}}}}, ChildRow{}}}}), 2.0);
    s.Remove(Cls, 3, 2.0);
    s.Save(Change(4, {{Owner, int64_t{10}}}, true), 2.0);
  });
  Call([](ObjectStore& s) {
    // Removed and made again: nothing of the old object is left.
    s.Remove(Cls, 5, 3.0);
    s.Save(Change(5, {{Name, "E5"}}), 3.0);
    s.Save(Change(7, {{Name, "g7"}, {Owner, int64_t{10}}}, std::nullopt, {{2, {ChildRow{}, ChildRow{{{Cell, 1.5}}}}}}),
           3.0);
    s.Save(Change(6, {{Name, "f6"}, {Owner, int64_t{12}}}, false), 3.0);
    s.Save(Change(1, {}, false, {{1, {}}}), 3.0);
    s.Save(Change(9, {{Name, "i9"}}), 3.0);  // made and removed: nothing to write
    s.Remove(Cls, 9, 3.0);
  });
  Call([](ObjectStore& s) { s.Save(Change(4, {{Note, "late"}}, true), 4.0); });  // stays obsolete since 2.0

  const std::vector<std::string> staged = ReadAll(*Db);
  EXPECT_EQ(ReadAll(*Other), before) << "another session saw staged changes";
  // A few reads spelled out, so that a commit that wrote nothing cannot pass.
  ObjectStore mine(*Db);
  EXPECT_EQ(Read(mine, 2, Note), "tkeep");
  EXPECT_EQ(Read(mine, 5, Owner), "null");
  ASSERT_TRUE(mine.Exists(Cls, 4));
  EXPECT_EQ(mine.Load(Cls, 4)->ObsoleteDate, 2.0);
  EXPECT_FALSE(mine.Exists(Cls, 3));
  EXPECT_EQ(mine.Count(Cls, true), 6);
  EXPECT_EQ(mine.Count(Cls, false), 5);

  Db->CommitGlobal();
  EXPECT_EQ(ReadAll(*Other), staged);
  EXPECT_EQ(ReadAll(*Db), staged);
}

TEST_F(StagingTest, AFailedCallOrDefineTakesBackItsOwnChangesOnlyAndAnAbortStoresNothing) {
  const std::vector<std::string> before = ReadAll(*Db);
  Db->BeginGlobal();
  Call([](ObjectStore& s) { s.Save(Change(2, {{Name, "kept"}}), 2.0); });
  EXPECT_THROW(Call([](ObjectStore& s) {
                 s.Save(Change(4, {{Name, "lost"}}), 9.0);
                 s.Remove(Cls, 1, 9.0);
                 s.Save(Change(8, {{Name, "lost"}}), 9.0);
                 throw std::runtime_error("the call fails");
               }),
               std::runtime_error);
  Call([](ObjectStore& s) {
    s.Save(Change(6, {{Name, "call kept"}}), 3.0);
    // A define that fails halfway inside a call that goes on.
    EXPECT_THROW(s.AllOrNothing([&] {
      s.Save(Change(7, {{Name, "lost"}}), 9.0);
      s.Remove(Cls, 2, 9.0);
      throw std::runtime_error("the define fails");
    }),
                 std::runtime_error);
  });
  ObjectStore s(*Db);
  EXPECT_EQ(Read(s, 2, Name), "tkept");
  EXPECT_EQ(Read(s, 4, Name), "td4");
  EXPECT_TRUE(s.Exists(Cls, 1));
  EXPECT_TRUE(s.Exists(Cls, 6));
  EXPECT_FALSE(s.Exists(Cls, 7));
  EXPECT_FALSE(s.Exists(Cls, 8));
  EXPECT_EQ(s.ClassStamp(Cls), 3.0);

  Db->AbortGlobal();
  EXPECT_EQ(ReadAll(*Db), before);
  EXPECT_EQ(ReadAll(*Other), before);
}

// One transaction root's objects, taken out of the staging and written apart
// (its commit) while another root's stay staged: others read the first at
// once and the second only after the global commit; the class's stamp moves
// with each, so the later commit still moves it. Objects put back (their write
// failed) are staged as before; once written, a failure of the call that took
// them does not stage them again.
TEST_F(StagingTest, ObjectsTakenOutAreWrittenApartAndTheRestStaysStagedUntilTheCommit) {
  Db->BeginGlobal();
  Call([](ObjectStore& s) {  // the first root: a change, a removal and a new object
    s.Save(Change(2, {{Name, "first root"}}), 2.0);
    s.Remove(Cls, 4, 2.0);
    s.Save(Change(6, {{Name, "made"}}), 2.0);
  });
  Call([](ObjectStore& s) { s.Save(Change(3, {{Name, "second root"}}), 5.0); });
  const std::vector<StagedObjects::Key> first{{Cls, 2}, {Cls, 4}, {Cls, 6}, {Cls, 9}};  // 9 was never staged
  Call([&](ObjectStore& s) {
    StagedObjects part = Db->Staged()->Take(first);
    EXPECT_EQ(part.Objects().size(), 3u);
    EXPECT_EQ(Db->Staged()->Find(Cls, 2), nullptr);
    Db->Staged()->PutBack(std::move(part));
    EXPECT_EQ(Read(s, 2, Name), "tfirst root");
    EXPECT_FALSE(s.Exists(Cls, 4));
    EXPECT_EQ(Read(s, 6, Name), "tmade");
  });

  EXPECT_THROW(Db->InGlobal([&] {
    const StagedObjects part = Db->Staged()->Take(first);
    ObjectStore::PreparedWrite prepared(part);
    ObjectStore(*Db).MergeChanged(part, prepared);
    Db->Begin();
    ObjectStore(*Db).WriteStaged(part, prepared);
    Db->Commit();
    throw std::runtime_error("the call fails after the write");
  }),
               std::runtime_error);
  for (const auto& [cls, key] : first) EXPECT_EQ(Db->Staged()->Find(cls, key), nullptr) << key;
  ObjectStore mine(*Db), other(*Other);
  for (ObjectStore* s : {&mine, &other}) {
    EXPECT_EQ(Read(*s, 2, Name), "tfirst root");
    EXPECT_FALSE(s->Exists(Cls, 4));
    EXPECT_EQ(Read(*s, 6, Name), "tmade");
  }
  EXPECT_EQ(Read(mine, 3, Name), "tsecond root");
  EXPECT_EQ(Read(other, 3, Name), "tc3");
  EXPECT_EQ(other.ClassStamp(Cls), 2.0) << "the first root's stamp, not the later one still staged";

  Db->CommitGlobal();
  EXPECT_EQ(Read(other, 3, Name), "tsecond root");
  EXPECT_EQ(Read(other, 2, Name), "tfirst root");
  EXPECT_FALSE(other.Exists(Cls, 4));
  EXPECT_EQ(other.ClassStamp(Cls), 5.0);
}

TEST_F(StagingTest, WritesOfOtherTablesRunAtTheCommitWithoutThoseOfAFailedCall) {
  auto trace = [&](const char* line) {
    Db->Sql("INSERT INTO client_traces(operator_id, session_id, save_type, logging, stamp, lines) "
            "VALUES(1, 1, 1, 0, 0, ?)")
        .With(line)
        .Run();
  };
  auto traces = [](Store& db) {
    std::string out;
    Query q = db.Sql("SELECT lines FROM client_traces ORDER BY rowid");
    while (q.Next()) out += q.Text(0) + ";";
    return out;
  };
  Db->BeginGlobal();
  Call([&](ObjectStore&) { trace("first"); });
  EXPECT_THROW(Call([&](ObjectStore&) {
                 trace("lost");
                 throw std::runtime_error("the call fails");
               }),
               std::runtime_error);
  Call([&](ObjectStore& s) {
    trace("second");
    s.Save(Change(6, {{Name, "f6"}}), 2.0);
  });
  EXPECT_EQ(traces(*Other), "");
  Db->CommitGlobal();
  EXPECT_EQ(traces(*Other), "first;second;");
  EXPECT_TRUE(ObjectStore(*Other).Exists(Cls, 6));
}

// A streamed selection whose objects lie close together reads their values
// by one walk over the key range, passing over the objects in it that were
// not selected: each selected one gets its own values, the others none.
// A write outside any transaction is an open write from before it waits for
// the write gate until it is done: a cache validation meanwhile holds its
// stamp back for it, as for a transaction.
TEST_F(StagingTest, AWriteOutsideATransactionIsAnOpenWriteWhileItWaitsForTheGate) {
  ASSERT_FALSE(Store::OldestOpenWrite());
  std::mutex m;
  std::condition_variable changed;
  size_t waiting = 0;
  SetWriteGateObserver([&](size_t n) {
    std::lock_guard lock(m);
    waiting = n;
    changed.notify_all();
  });
  std::unique_lock gate(TheWriteGate());
  std::thread writer([&] { Other->SetSetting("open-write", "noted"); });
  {
    std::unique_lock lock(m);
    changed.wait(lock, [&] { return waiting == 1; });
  }
  EXPECT_TRUE(Store::OldestOpenWrite().has_value());
  gate.unlock();
  writer.join();
  SetWriteGateObserver({});
  EXPECT_FALSE(Store::OldestOpenWrite());
  EXPECT_EQ(Db->Setting("open-write", ""), "noted");
}

TEST_F(StagingTest, AStreamedSelectionOfKeysCloseTogetherSkipsTheOthersInTheirRange) {
  ObjectStore s(*Db);
  for (int32_t key = 11; key <= 19; ++key)
    s.Save(Change(key, {{Name, "n" + std::to_string(key)}, {Owner, int64_t{key == 15 ? 78 : 77}}, {Note, "k"}}), 1.0);
  std::string streamed;
  size_t told = 0;
  s.ForEachWhere(
      Cls, Owner, int64_t{77}, [&](size_t n) { told = n; }, [&](const StoredObject& o) { streamed += "{" + Show(o) + "}"; });
  EXPECT_EQ(told, 8u);
  EXPECT_EQ(streamed, Show(s.LoadWhere(Cls, Owner, int64_t{77})));
  EXPECT_EQ(streamed.find("n15"), std::string::npos);
  EXPECT_NE(streamed.find("n14"), std::string::npos);
  EXPECT_NE(streamed.find("n16"), std::string::npos);
}

// Selections by value look only at the staged objects an index of their
// values names: it is made when a selection first asks and must then follow
// every later change, those taken back by a failed call or define included.
TEST_F(StagingTest, SelectionsByValueFollowEveryChangeMadeAfterTheyFirstLooked) {
  auto byValue = [](Store& db) {
    ObjectStore s(db);
    std::vector<std::string> out;
    for (const StoredValue& owner : {StoredValue(int64_t{10}), StoredValue(11.0), StoredValue(int64_t{12}),
                                     StoredValue(int64_t{13})})
      out.push_back("owner " + Show(owner) + " " + Show(s.LoadWhere(Cls, Owner, owner)));
    for (const char* note : {"x", "y", "keep"})
      out.push_back(std::string("note ") + note + " " + Show(s.LoadWhere(Cls, Note, std::string(note))));
    std::optional<int32_t> found = s.FindByIdentity(Cls, {{Name, std::string("B2")}});
    out.push_back("identity " + (found ? std::to_string(*found) : "none"));
    return out;
  };
  Db->BeginGlobal();
  Call([](ObjectStore& s) { s.Save(Change(6, {{Name, "f6"}, {Owner, int64_t{10}}}), 2.0); });
  Call([](ObjectStore& s) { EXPECT_EQ(s.LoadWhere(Cls, Owner, int64_t{10}).size(), 4u); });  // 1, 2, 5 and 6
  Call([](ObjectStore& s) {
    s.Save(Change(2, {{Name, "B2"}, {Owner, int64_t{11}}, {Note, "x"}}), 3.0);  // away from 10
    s.Save(Change(4, {{Owner, int64_t{10}}}), 3.0);                              // first staged now
    s.Save(Change(8, {{Name, "h8"}, {Owner, 10.0}}), 3.0);                       // new
    s.Save(Change(6, {{Owner, int64_t{12}}}), 3.0);
  });
  EXPECT_THROW(Call([](ObjectStore& s) {
                 s.Save(Change(6, {{Owner, int64_t{13}}}), 4.0);
                 s.Remove(Cls, 4, 4.0);
                 throw std::runtime_error("the call fails");
               }),
               std::runtime_error);
  Call([](ObjectStore& s) {
    // The notes' index is first made inside a define that fails: the value
    // its undo brings back must be found.
    EXPECT_THROW(s.AllOrNothing([&] {
      s.Save(Change(2, {{Note, "y"}}), 5.0);
      EXPECT_EQ(s.LoadWhere(Cls, Note, std::string("y")).size(), 1u);
      throw std::runtime_error("the define fails");
    }),
                 std::runtime_error);
  });
  // The notes' index exists now. A change handed over whole gives its texts
  // away to the staged object: the index must have taken them first.
  Call([](ObjectStore& s) { s.Save(Change(9, {{Name, "i9"}, {Note, "z"}}), 6.0); });
  const std::vector<std::string> staged = byValue(*Db);
  ObjectStore mine(*Db);
  EXPECT_EQ(mine.LoadWhere(Cls, Note, std::string("z")).size(), 1u);
  std::string owners10;
  for (const StoredObject& o : mine.LoadWhere(Cls, Owner, int64_t{10})) owners10 += std::to_string(o.Key) + " ";
  EXPECT_EQ(owners10, "1 4 5 8 ");
  ASSERT_EQ(mine.LoadWhere(Cls, Note, std::string("x")).size(), 1u);
  EXPECT_EQ(mine.LoadWhere(Cls, Owner, int64_t{12}).size(), 1u);
  EXPECT_TRUE(mine.LoadWhere(Cls, Owner, int64_t{13}).empty());
  Db->CommitGlobal();
  EXPECT_EQ(byValue(*Other), staged);
}

// A commit writes a fact's index rows by the same rule as the other writes:
// only the attributes looked up by value. A look-up of another one, made or
// changed by the commit, finds the facts by reading the class, on either
// connection.
TEST_F(StagingTest, CommittedFactsAreFoundByAnAttributeTheIndexLeavesOut) {
  constexpr int32_t Facts = 2, Length = 20007, Owner = 20014;
  auto fact = [](int32_t key, std::map<int32_t, StoredValue> values) {
    return ObjectChange{Facts, key, std::move(values), {}, std::nullopt};
  };
  ObjectStore(*Db).Save(fact(90001, {{Length, int64_t{70040}}, {Owner, int64_t{900}}}), 1.0);
  auto found = [&](Store& db, int32_t attr, int64_t value) {
    ObjectStore s(db);
    std::string out;
    for (const StoredObject& o : s.LoadWhere(Facts, attr, value)) out += std::to_string(o.Key) + " ";
    out += "|";
    for (const ObjectStore::Referrer& r : s.ReferrersOf({attr}, static_cast<int32_t>(value)))
      if (r.ClassKey == Facts) out += " " + std::to_string(r.Key);
    return out;
  };
  EXPECT_EQ(found(*Other, Length, 70040), "90001 | 90001");
  Db->BeginGlobal();
  Call([&](ObjectStore& s) {
    s.Save(fact(90002, {{Length, int64_t{70040}}, {Owner, int64_t{900}}}), 2.0);
    s.Save(fact(90001, {{Length, int64_t{70041}}}), 2.0);
  });
  EXPECT_EQ(found(*Db, Length, 70040), "90002 | 90002");
  Db->CommitGlobal();
  for (Store* db : {Db.get(), Other.get()}) {
    EXPECT_EQ(found(*db, Length, 70040), "90002 | 90002");
    EXPECT_EQ(found(*db, Length, 70041), "90001 | 90001");
    EXPECT_EQ(found(*db, Owner, 900), "90001 90002 | 90001 90002");
  }
  Query rows = Db->Sql("SELECT count(*) FROM value_index WHERE class_key = 2 AND attr = 20007");
  ASSERT_TRUE(rows.Next());
  EXPECT_EQ(rows.Int(0), 0);
}

// Stored objects read at once for a call's staging: each staged object
// starts from its own stored values (keys asked out of order, one not
// stored, one staged already), and one staged again after its change was
// taken back starts from the store again, not from what the first staging
// used up.
TEST_F(StagingTest, ObjectsReadAheadForStagingEachStartFromTheirOwnStoredValues) {
  constexpr int32_t First = 200, Last = 260, Missing = 230, StagedBefore = 240;
  ObjectStore stored(*Db);
  for (int32_t key = First; key <= Last; ++key)
    if (key != Missing) stored.Save(Change(key, {{Name, "n" + std::to_string(key)}, {Owner, int64_t{key}}}), 1.0);
  Db->BeginGlobal();
  Call([&](ObjectStore& s) { s.Save(Change(StagedBefore, {{Note, "staged before"}}), 2.0); });
  Call([&](ObjectStore& s) {
    std::vector<int32_t> keys;
    for (int32_t key = Last; key >= First; --key) keys.push_back(key);
    s.ReadAheadForStaging(Cls, keys);
    EXPECT_THROW(s.AllOrNothing([&] {
      s.Save(Change(First, {{Note, "taken back"}}), 2.0);
      throw StoreError("a define that fails");
    }),
                 StoreError);
    for (int32_t key : keys) s.Save(Change(key, {{Note, "c" + std::to_string(key)}}), 2.0);
  });
  ObjectStore mine(*Db);
  for (int32_t key = First; key <= Last; ++key) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Read(mine, key, Name), key == Missing ? "null" : "tn" + std::to_string(key));
    EXPECT_EQ(Read(mine, key, Owner), key == Missing ? "null" : "i" + std::to_string(key));
    EXPECT_EQ(Read(mine, key, Note), "tc" + std::to_string(key));
  }
  Db->CommitGlobal();
  ObjectStore other(*Other);
  EXPECT_EQ(Read(other, First, Name), "tn" + std::to_string(First));
  EXPECT_EQ(Read(other, First, Note), "tc" + std::to_string(First));
  EXPECT_EQ(Read(other, StagedBefore, Note), "tc" + std::to_string(StagedBefore));
  EXPECT_EQ(Read(other, StagedBefore, Name), "tn" + std::to_string(StagedBefore));
}

// ---- A large commit's value index rows, written after it.

// The class's index rows, and those its stored values call for (every number
// with an integer's value: the class is not one the rule cuts down).
std::pair<std::string, std::string> IndexAndValues(Store& db) {
  auto rows = [&](const char* sql) {
    std::string out;
    for (Query q = db.Sql(sql); q.Next();) out += q.Text(0) + " ";
    return out;
  };
  return {rows("SELECT attr || '=' || value || '@' || object_key FROM value_index WHERE class_key = 900 "
               "ORDER BY object_key, attr"),
          rows("SELECT attr || '=' || value || '@' || object_key FROM object_values WHERE class_key = 900 "
               "AND typeof(value) IN ('integer', 'real') AND value = CAST(value AS INTEGER) ORDER BY object_key, attr")};
}

int64_t PendingMarks(Store& db) {
  Query q = db.Sql("SELECT count(*) FROM index_pending");
  return q.Next() ? q.Int(0) : -1;
}

class DueIndexTest : public StagingTest {
 protected:
  static constexpr int32_t Count = 4, First = 100, Made = 30, Far = 100000;
  // A global transaction making Made objects owned by 10, each counting its
  // key, and one more far from them.
  void StageMany() {
    Db->BeginGlobal();
    Call([](ObjectStore& s) {
      for (int32_t key = First; key < First + Made; ++key)
        s.Save(Change(key, {{Name, "n" + std::to_string(key)}, {Owner, int64_t{10}}, {Count, int64_t{key}}}), 2.0);
      s.Save(Change(Far, {{Name, "far"}, {Owner, int64_t{10}}, {Count, int64_t{Far}}}), 2.0);
    });
  }
  // What look-ups by value find, on a connection: the objects owned by 10,
  // streamed and loaded, their referrers, and the one counting 115.
  static std::string Found(Store& db) {
    ObjectStore s(db);
    std::string out = std::to_string(s.LoadWhere(Cls, Owner, int64_t{10}).size());
    size_t streamed = 0;
    s.ForEachWhere(Cls, Owner, int64_t{10}, [](size_t) {}, [&](const StoredObject&) { ++streamed; });
    out += " " + std::to_string(streamed);
    size_t referrers = 0;
    for (const ObjectStore::Referrer& r : s.ReferrersOf({Owner}, 10)) referrers += r.ClassKey == Cls;
    out += " " + std::to_string(referrers);
    for (const StoredObject& o : s.LoadWhere(Cls, Count, int64_t{115})) out += " #" + std::to_string(o.Key);
    return out;
  }
};

// The commit's own write leaves the rows out; until they are written,
// another session's look-ups by value in the class read it instead of the
// index, and a change made meanwhile (another value, an object removed) is
// what the index holds at the end, not the rows made before the commit.
TEST_F(DueIndexTest, LookUpsByValueFindTheObjectsBeforeTheirRowsAreWrittenAndTheRowsFollowLaterChanges) {
  StageMany();
  CommitPauses pauses;
  pauses.DeferIndexFrom = 1;
  pauses.IndexRowsAWrite = 7;  // in several writes
  bool due = false;
  pauses.IndexDue = [&] {
    due = true;
    EXPECT_EQ(PendingMarks(*Other), 1);
    EXPECT_EQ(IndexAndValues(*Other).first.find("@100 "), std::string::npos);  // none written yet
    // 1, 2 and 5 of the fixture and the 31 new ones.
    EXPECT_EQ(Found(*Other), "34 34 34 #115");
    ObjectStore other(*Other);
    other.Save(Change(115, {{Owner, int64_t{11}}, {Count, int64_t{1115}}}), 3.0);
    other.Remove(Cls, 116, 3.0);
    other.Save(Change(Far, {{Count, int64_t{7}}}), 3.0);
  };
  Db->CommitGlobal(pauses);
  ASSERT_TRUE(due);
  for (Store* db : {Db.get(), Other.get()}) {
    EXPECT_EQ(PendingMarks(*db), 0);
    const auto [index, values] = IndexAndValues(*db);
    EXPECT_EQ(index, values);
    EXPECT_EQ(Found(*db), "32 32 32");
  }
}

// While the rows are due, a referrer that names the object only in a child
// row is found, and an identity of two attributes finds the one object that
// holds both, not the first holding the first.
TEST_F(DueIndexTest, WhileRowsAreDueChildRowReferrersAndIdentitiesOfTwoAttributesAreFound) {
  constexpr int32_t Listed = 6;  // a child set naming objects by Cell
  StageMany();
  Call([&](ObjectStore& s) {
    s.Save(Change(Far + 1, {{Name, "lister"}}, std::nullopt, {{Listed, {{{{Cell, int64_t{12}}}}}}}), 2.0);
  });
  CommitPauses pauses;
  pauses.DeferIndexFrom = 1;
  bool due = false;
  pauses.IndexDue = [&] {
    due = true;
    ASSERT_EQ(PendingMarks(*Other), 1);
    ObjectStore s(*Other);
    std::string referrers;
    for (const ObjectStore::Referrer& r : s.ReferrersOf({Owner, Cell}, 12))
      if (r.ClassKey == Cls) referrers += std::to_string(r.Key) + "/" + std::to_string(r.Attr) + " ";
    EXPECT_EQ(referrers, std::to_string(Far + 1) + "/" + std::to_string(Cell) + " ");
    // Every new object is owned by 10; only 117 counts 117.
    EXPECT_EQ(s.FindByIdentity(Cls, {{Owner, int64_t{10}}, {Count, int64_t{117}}}), 117);
    EXPECT_EQ(s.FindByIdentity(Cls, {{Count, int64_t{117}}, {Owner, int64_t{10}}}), 117);
    EXPECT_EQ(s.FindByIdentity(Cls, {{Owner, int64_t{10}}, {Count, int64_t{99999}}}), std::nullopt);
    EXPECT_EQ(s.FindByIdentity(Cls, {{Owner, int64_t{10}}, {Name, std::string("n117")}}), 117);
  };
  Db->CommitGlobal(pauses);
  ASSERT_TRUE(due);
}

// The keys of the objects whose Owner holds the number, on a connection.
std::string OwnedBy(Store& db, int64_t owner) {
  std::string out;
  for (const StoredObject& o : ObjectStore(db).LoadWhere(Cls, Owner, owner)) out += std::to_string(o.Key) + " ";
  return out;
}

// Stored objects changed beside new ones: a changed number's old row goes in
// the commit's own write, whether the number takes another value, becomes a
// text, comes from a text or keeps its value as another type, and the index
// ends exactly what the objects hold; a commit that fails before its end
// leaves the index as it was. The changes are merged into the stored objects
// before the write: another session's changes of the same objects in between
// (which locks keep off; a store alone does not) are kept, and their rows too.
TEST_F(DueIndexTest, ChangedNumbersOfStoredObjectsLeaveNoOldRowInTheIndex) {
  const auto [indexBefore, valuesBefore] = IndexAndValues(*Other);
  ASSERT_EQ(indexBefore, valuesBefore);
  enum { Fails, Succeeds, ChangedMeanwhile };
  for (const int run : {Fails, Succeeds, ChangedMeanwhile}) {
    SCOPED_TRACE(run == Fails ? "the commit fails" : run == Succeeds ? "the commit succeeds" : "changed meanwhile");
    StageMany();
    Call([](ObjectStore& s) {
      s.Save(Change(1, {{Owner, int64_t{12}}, {Name, "a1 again"}}), 2.0);
      s.Save(Change(2, {{Owner, int64_t{10}}}), 2.0);                // 10.0 before: one value, another type
      s.Save(Change(3, {{Owner, int64_t{11}}}), 2.0);                // a text before
      s.Save(Change(4, {{Owner, "11"}, {Count, int64_t{4}}}), 2.0);  // a text now, and a new number
      s.Save(Change(5, {{Note, "a text alone"}}), 2.0);             // its numbers as they were
    });
    CommitPauses pauses;
    pauses.DeferIndexFrom = 1;
    if (run == Fails) {
      pauses.BeforeCommit = [] { throw StoreError("the disk is full"); };
      EXPECT_THROW(Db->CommitGlobal(pauses), StoreError);
      Db->AbortGlobal();
      for (Store* db : {Db.get(), Other.get()}) {
        EXPECT_EQ(IndexAndValues(*db).first, indexBefore);
        EXPECT_EQ(OwnedBy(*db, 10), "1 2 5 ");
        EXPECT_EQ(OwnedBy(*db, 11), "4 ");
      }
      continue;
    }
    if (run == ChangedMeanwhile)
      pauses.Merged = [&] {
        ObjectStore other(*Other);
        other.Save(Change(1, {{Count, int64_t{77}}}), 3.0);
        other.Save(Change(4, {{Owner, int64_t{99}}, {Count, int64_t{98}}}), 3.0);
      };
    Db->CommitGlobal(pauses);
    for (Store* db : {Db.get(), Other.get()}) {
      EXPECT_EQ(PendingMarks(*db), 0);
      const auto [index, values] = IndexAndValues(*db);
      EXPECT_EQ(index, values);
      EXPECT_EQ(OwnedBy(*db, 12), "1 ");
      EXPECT_EQ(OwnedBy(*db, 10).substr(0, 8), "2 5 100 ");
      EXPECT_EQ(OwnedBy(*db, 11), "3 ");
      EXPECT_EQ(OwnedBy(*db, 99), "");
      ObjectStore s(*db);
      EXPECT_EQ(Read(s, 4, Owner), "t11");
      EXPECT_EQ(Read(s, 4, Count), "i4");
      EXPECT_EQ(Read(s, 1, Count), run == ChangedMeanwhile ? "i77" : "null");
    }
  }
}

// A commit whose rows are not written (a failure after it, a server
// stopped) has still succeeded; its look-ups stay right, and the next start
// writes the rows. A database made before the marks' table gets it there.
TEST_F(DueIndexTest, RowsLeftUnwrittenStayFoundAndTheStartWritesThem) {
  StageMany();
  CommitPauses pauses;
  pauses.DeferIndexFrom = 1;
  pauses.IndexDue = [] { throw StoreError("the disk is full"); };
  EXPECT_NO_THROW(Db->CommitGlobal(pauses));
  EXPECT_FALSE(Db->GlobalOpen());
  EXPECT_EQ(PendingMarks(*Other), 1);
  EXPECT_EQ(Found(*Other), "34 34 34 #115");
  const std::string file = Dir.filePath(QStringLiteral("s.db")).toStdString();
  EXPECT_EQ(CheckDatabase(file), "");
  EXPECT_EQ(PendingMarks(*Other), 0);
  const auto [index, values] = IndexAndValues(*Other);
  EXPECT_EQ(index, values);
  EXPECT_EQ(Found(*Other), "34 34 34 #115");

  Other->Exec("DROP TABLE index_pending");
  EXPECT_EQ(CheckDatabase(file), "");
  EXPECT_EQ(PendingMarks(*Other), 0);
}

// A read of a whole class finds each row's object by its key, by a table
// when the keys lie close together and otherwise by a hash: either way every
// object gets its own values, by attribute (rows in the order of the values)
// or whole (rows object by object), staged objects merged in.
TEST_F(StagingTest, AWholeClassReadGivesEachObjectItsOwnValuesWhateverItsKeys) {
  const struct {
    const char* What;
    std::vector<int32_t> Keys;
  } cases[] = {
      {"close together", {20, 21, 22, 24, 25, 27, 30, 31, 40}},
      {"far apart", {-7, 6, 100000, 3000000, 2147483647}},
      {"one", {42}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    Store db(":memory:");
    ObjectStore::CreateSchema(db);
    ObjectStore s(db);
    // Names that sort against the keys' order, so a read by attribute names the objects out of order.
    for (int32_t key : c.Keys)
      s.Save(Change(key, {{Name, "n" + std::to_string(-static_cast<int64_t>(key))}, {Owner, int64_t{key}}}), 1.0);
    db.BeginGlobal();
    db.InGlobal([&] { ObjectStore(db).Save(Change(c.Keys.front(), {{Note, "staged"}}), 2.0); });
    const std::vector<int32_t> names{Name, Owner};
    for (const bool byAttribute : {true, false}) {
      const std::vector<StoredObject> read = s.LoadClass(Cls, false, byAttribute ? &names : nullptr);
      ASSERT_EQ(read.size(), c.Keys.size());
      for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].Key, c.Keys[i]);
        EXPECT_EQ(read[i].Text(Name), "n" + std::to_string(-static_cast<int64_t>(c.Keys[i])));
        EXPECT_EQ(read[i].Int(Owner), c.Keys[i]);
        EXPECT_EQ(read[i].Text(Note), i == 0 && !byAttribute ? "staged" : "");
      }
    }
    db.AbortGlobal();
  }
}

// ---- A server killed during a large commit keeps all of it or nothing.

using W = WireSession;

// The facts of class 2 and their values in the server's database.
std::pair<int, int> StoredFacts(const CorvexServer& server) {
  return {CountRows(server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = 2"),
          CountRows(server.DbFile(), "SELECT count(*) FROM object_values WHERE class_key = 2")};
}

// New keys of class 2 locked by the session.
std::vector<int32_t> LockNewFacts(WireSession& s, int32_t n) {
  std::vector<int32_t> keys;
  std::vector<nqw::wire::Value> out;
  for (int32_t i = 0; i < n; ++i) {
    if (s.Call("KVO_LockObject", {W::Int(s.OperatorId), W::Int(2), W::Int(0)}, &out) != 0) return {};
    keys.push_back(out.at(2).Int);
  }
  return keys;
}

TEST(LargeCommitKilledTest, AServerKilledDuringOrAfterTheCommitKeepsNoneOrAllOfIt) {
  constexpr int32_t Facts = 10000, Batch = 5000, OwnerClass = 50;
  // Where the kill comes: at the end of the write's first slice (the write
  // gate held, most rows not yet written), with every row written and the
  // transaction not yet committed, or after the commit.
  for (const char* hold : {"TX_COMMIT_SLICE", "TX_COMMIT", ""}) {
    const bool duringCommit = *hold != 0;
    SCOPED_TRACE(duringCommit ? std::string("killed while held at ") + hold : "killed after the commit");
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why, {"--test-hooks"})) << why.toStdString();
    WireSession s;
    std::string error;
    ASSERT_TRUE(s.Login(server, "admin", error)) << error;
    std::vector<int32_t> keys;
    std::vector<nqw::wire::Value> out;
    for (int32_t i = 0; i < Facts; ++i) {
      ASSERT_EQ(s.Call("KVO_LockObject", {W::Int(s.OperatorId), W::Int(2), W::Int(0)}, &out), 0) << s.ErrorText();
      keys.push_back(out.at(2).Int);
    }
    const std::pair<int, int> before = StoredFacts(server);
    ASSERT_EQ(s.Call("KVO_Cleanup", {W::Int(s.SessionId)}, nullptr), 0);
    ASSERT_TRUE(s.Tx(1));
    ASSERT_EQ(s.Call("KVO_StartAdminTrans", {W::Int(s.SessionId)}, nullptr), 0) << s.ErrorText();
    for (int32_t done = 0; done < Facts; done += Batch) {
      const std::vector<int32_t> batch(keys.begin() + done, keys.begin() + done + Batch);
      ASSERT_EQ(s.Call("KVO_DefineFactEx3", MadeUpDefineInputs("KVO_DefineFactEx3", s.SessionId, batch, OwnerClass),
                       nullptr),
                0)
          << s.ErrorText();
    }
    ASSERT_EQ(s.Call("KVO_EndAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr), 0) << s.ErrorText();
    EXPECT_EQ(StoredFacts(server), before);

    if (duringCommit) {
      ASSERT_EQ(s.Call("DIAG_FailNext", {W::Text(hold), W::Int(0), W::Text("")}, nullptr), 0) << s.ErrorText();
      // Another session's DIAG_Held answers once the commit is held.
      WireSession watcher;
      ASSERT_TRUE(server.AddUser(QStringLiteral("watcher"), {}));
      ASSERT_TRUE(watcher.Login(server, "watcher", error)) << error;
      std::thread commit([&s] { s.Tx(2); });
      const bool held = watcher.Call("DIAG_Held", {W::Text(hold), W::Int(0)}, nullptr) == 0;
      server.Kill();
      commit.join();
      ASSERT_TRUE(held) << watcher.ErrorText();
      EXPECT_EQ(server.CallLog().join('\n').contains(QStringLiteral("TX_COMMIT_WRITTEN")),
                std::string(hold) == "TX_COMMIT");
      EXPECT_EQ(StoredFacts(server), before);
    } else {
      ASSERT_TRUE(s.Tx(2, &error)) << error;
      server.Kill();
      const std::pair<int, int> after = StoredFacts(server);
      EXPECT_EQ(after.first, before.first + Facts);
      EXPECT_EQ((after.second - before.second) % Facts, 0);
      EXPECT_GT(after.second, before.second);
      // Its index rows, written after it, are all there and nothing is left due.
      EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM index_pending"), 0);
      const std::string indexed = "SELECT count(*) FROM object_values v WHERE v.class_key = 2 AND " +
                                  IndexedValueSql("v.class_key", "v.attr", "v.value");
      EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM value_index WHERE class_key = 2"),
                CountRows(server.DbFile(), indexed.c_str()));
    }
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
              1);
  }
}

// The rows of the facts' value index that are not what the facts hold, and
// those the facts call for that it lacks.
int IndexAmiss(const CorvexServer& server) {
  const std::string held = "SELECT v.attr, v.value, v.class_key, v.object_key FROM object_values v "
                           "WHERE v.class_key = 2 AND " +
                           IndexedValueSql("v.class_key", "v.attr", "v.value");
  const std::string index = "SELECT attr, value, class_key, object_key FROM value_index WHERE class_key = 2";
  return CountRows(server.DbFile(), ("SELECT count(*) FROM (" + index + " EXCEPT " + held + ")").c_str()) +
         CountRows(server.DbFile(), ("SELECT count(*) FROM (" + held + " EXCEPT " + index + ")").c_str());
}

// Facts already stored, defined again with other values: half of them move
// to another owning class, which the index holds. Killed during the commit,
// the facts and their index are as before; after it, the index holds the new
// owners and none of the old ones.
TEST(LargeCommitKilledTest, AServerKilledDuringOrAfterACommitOfChangedFactsKeepsTheIndexWhatTheFactsHold) {
  constexpr int32_t Facts = 10000, Batch = 5000, OwnerClass = 50, NewOwner = 56;
  const std::string ownedByNew =
      "SELECT count(*) FROM object_values WHERE class_key = 2 AND attr = 20014 AND value = " + std::to_string(NewOwner);
  for (const char* hold : {"TX_COMMIT_SLICE", "TX_COMMIT", ""}) {
    const bool duringCommit = *hold != 0;
    SCOPED_TRACE(duringCommit ? std::string("killed while held at ") + hold : "killed after the commit");
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why, {"--test-hooks"})) << why.toStdString();
    WireSession s;
    std::string error;
    ASSERT_TRUE(s.Login(server, "admin", error)) << error;
    const std::vector<int32_t> keys = LockNewFacts(s, Facts);
    ASSERT_EQ(keys.size(), size_t{Facts}) << s.ErrorText();
    // The facts' defines in one transaction, round 0 storing them; the first
    // batch of a later round moves to the new owner.
    auto define = [&](int round) {
      ASSERT_EQ(s.Call("KVO_Cleanup", {W::Int(s.SessionId)}, nullptr), 0);
      ASSERT_TRUE(s.Tx(1));
      ASSERT_EQ(s.Call("KVO_StartAdminTrans", {W::Int(s.SessionId)}, nullptr), 0) << s.ErrorText();
      for (int32_t done = 0; done < Facts; done += Batch) {
        const std::vector<int32_t> batch(keys.begin() + done, keys.begin() + done + Batch);
        const int32_t owner = round && done == 0 ? NewOwner : OwnerClass;
        ASSERT_EQ(s.Call("KVO_DefineFactEx3",
                         MadeUpDefineInputs("KVO_DefineFactEx3", s.SessionId, batch, owner, round), nullptr),
                  0)
            << s.ErrorText();
      }
      ASSERT_EQ(s.Call("KVO_EndAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr), 0) << s.ErrorText();
    };
    define(0);
    ASSERT_TRUE(s.Tx(2, &error)) << error;
    ASSERT_EQ(IndexAmiss(server), 0);
    const int ownedBefore = CountRows(server.DbFile(), ownedByNew.c_str());  // the starter's facts
    define(1);

    if (duringCommit) {
      ASSERT_EQ(s.Call("DIAG_FailNext", {W::Text(hold), W::Int(0), W::Text("")}, nullptr), 0) << s.ErrorText();
      WireSession watcher;
      ASSERT_TRUE(server.AddUser(QStringLiteral("watcher"), {}));
      ASSERT_TRUE(watcher.Login(server, "watcher", error)) << error;
      std::thread commit([&s] { s.Tx(2); });
      const bool held = watcher.Call("DIAG_Held", {W::Text(hold), W::Int(0)}, nullptr) == 0;
      server.Kill();
      commit.join();
      ASSERT_TRUE(held) << watcher.ErrorText();
      EXPECT_EQ(CountRows(server.DbFile(), ownedByNew.c_str()), ownedBefore);
    } else {
      ASSERT_TRUE(s.Tx(2, &error)) << error;
      server.Kill();
      EXPECT_EQ(CountRows(server.DbFile(), ownedByNew.c_str()), ownedBefore + Batch);
    }
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = 2 AND vals LIKE '%-r1\"%'"),
              duringCommit ? 0 : Facts);
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM index_pending"), 0);
    EXPECT_EQ(IndexAmiss(server), 0);
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"),
              1);
  }
}


// The log is copied into the database after every commit that left it long
// (once the write gate is free again, not inside the commit): the next write
// then fills the log from its start instead of after what was copied, so a
// log never grows by a large commit's size again and again.
TEST(WriteAheadLogTest, ALongLogIsCopiedAfterEachCommitAndSoDoesNotGrow) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("wal.db").toStdString();
  Store db(file);
  db.Exec("CREATE TABLE blobs(b BLOB)");
  // Some 1,200 pages: more than the log is let hold before it is copied.
  const char* const write =
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 18) "
      "INSERT INTO blobs SELECT zeroblob(1100000) FROM n";
  const auto logSize = [&] { return std::filesystem::file_size(file + "-wal"); };
  db.Begin();
  db.Sql(write).Run();
  db.Commit();
  const auto afterOne = logSize();
  ASSERT_GT(afterOne, 16'000'000u);
  db.Sql(write).Run();  // a write of its own, without a transaction around it
  EXPECT_LT(logSize(), afterOne * 3 / 2);
  db.Sql(write).Run();
  EXPECT_LT(logSize(), afterOne * 3 / 2);
}

// A server whose write gate is watched: the large commit is held at the end of
// its first slice, another session's commit comes to the gate, and the large
// one, let go, gives the gate up before it has written everything.
TEST(LargeCommitTest, AnotherSessionsOneFactCommitGoesFirstAndTheLargeOneFollowsWhole) {
  constexpr int32_t Facts = 2000, OwnerClass = 50;
  CorvexServer server;
  QString why;
  ASSERT_TRUE(server.Start(&why, {"--test-hooks"})) << why.toStdString();
  AddUser(server.DbFile(), "small", 1);
  ASSERT_TRUE(server.AddUser(QStringLiteral("watcher"), {}));
  std::string error;
  WireSession large, small, watcher;
  ASSERT_TRUE(large.Login(server, "admin", error)) << error;
  ASSERT_TRUE(small.Login(server, "small", error)) << error;
  ASSERT_TRUE(watcher.Login(server, "watcher", error)) << error;
  auto held = [&](const char* name, int release) {
    return watcher.Call("DIAG_Held", {W::Text(name), W::Int(release)}, nullptr) == 0;
  };

  const std::vector<int32_t> keys = LockNewFacts(large, Facts), smallKey = LockNewFacts(small, 1);
  ASSERT_EQ(keys.size(), size_t(Facts));
  ASSERT_EQ(smallKey.size(), 1u);
  const std::pair<int, int> before = StoredFacts(server);
  ASSERT_EQ(large.Call("KVO_Cleanup", {W::Int(large.SessionId)}, nullptr), 0);
  ASSERT_TRUE(large.Tx(1));
  ASSERT_EQ(large.Call("KVO_StartAdminTrans", {W::Int(large.SessionId)}, nullptr), 0) << large.ErrorText();
  ASSERT_EQ(large.Call("KVO_DefineFactEx3", MadeUpDefineInputs("KVO_DefineFactEx3", large.SessionId, keys, OwnerClass),
                       nullptr),
            0)
      << large.ErrorText();
  ASSERT_EQ(large.Call("KVO_EndAdminTrans", {W::Int(large.SessionId), W::Int(1)}, nullptr), 0) << large.ErrorText();
  ASSERT_EQ(large.Call("DIAG_FailNext", {W::Text("TX_COMMIT_SLICE"), W::Int(0), W::Text("")}, nullptr), 0);

  std::string largeError, smallError;
  bool largeDone = false, smallDone = false;
  std::thread largeCommit([&] { largeDone = large.Tx(2, &largeError); });
  ASSERT_TRUE(held("TX_COMMIT_SLICE", 0)) << watcher.ErrorText();
  std::thread smallCommit([&] {
    smallDone = small.Commit(
        [&] {
          return small.Call("KVO_DefineFactEx3",
                            MadeUpDefineInputs("KVO_DefineFactEx3", small.SessionId, smallKey, OwnerClass), nullptr) == 0;
        },
        &smallError);
  });
  // The small commit waits at the gate; the large one, let go, gives it up at
  // its slice's end (it used to keep it until all its rows were written).
  EXPECT_TRUE(held("WRITE_GATE_WAITER", 0)) << watcher.ErrorText();
  EXPECT_TRUE(held("TX_COMMIT_SLICE", 1)) << watcher.ErrorText();
  const bool yielded = held("TX_COMMIT_YIELDED", 0);
  EXPECT_TRUE(yielded) << watcher.ErrorText();
  smallCommit.join();
  EXPECT_TRUE(smallDone) << smallError;
  if (yielded) {
    // The one fact is stored; of the large commit nothing yet.
    EXPECT_EQ(StoredFacts(server).first, before.first + 1);
    EXPECT_TRUE(held("TX_COMMIT_YIELDED", 1)) << watcher.ErrorText();
  }
  largeCommit.join();
  EXPECT_TRUE(largeDone) << largeError;
  EXPECT_EQ(StoredFacts(server).first, before.first + 1 + Facts);
  EXPECT_TRUE(server.CallLog().join('\n').contains(
      QStringLiteral("TX_COMMIT_YIELDED session=%1").arg(large.SessionId)));
  small.Logout();
  large.Logout();
  watcher.Logout();
}

}  // namespace
