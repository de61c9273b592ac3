// Objects' values packed in one column: the packed form read back exactly,
// the forms SQLite's JSON functions write read too and damaged ones refused;
// plain SQL through the object_values view and the server's reads agreeing
// both ways, with the value index following every change; look-ups by text
// (from one read of the class) following every write; a database whose
// values are rows of a table converted once; the facts' attributes that
// look-ups do not ask, found without the index.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <string>

#include "server/store/ObjectStore.h"
#include "server/store/PackedValues.h"
#include "server/store/Store.h"

namespace {

using namespace corvex;

std::string Show(const StoredValue& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return "i" + std::to_string(*i);
  if (const auto* d = std::get_if<double>(&v)) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "r%.17g", *d);
    return buf;
  }
  if (const auto* s = std::get_if<std::string>(&v)) return "t" + *s;
  return "null";
}

std::string Show(const AttrValues& values) {
  std::string out;
  for (const auto& [attr, v] : values) out += std::to_string(attr) + "=" + Show(v) + ";";
  return out;
}

std::vector<int32_t> Keys(const std::vector<StoredObject>& objects) {
  std::vector<int32_t> keys;
  for (const StoredObject& o : objects) keys.push_back(o.Key);
  return keys;
}

TEST(PackedValuesTest, EveryValueReadsBackAsItWasWithItsType) {
  AttrValues values;
  const double tiny = std::numeric_limits<double>::denorm_min();
  const StoredValue cases[] = {
      int64_t{0},
      int64_t{-1},
      std::numeric_limits<int64_t>::min(),
      std::numeric_limits<int64_t>::max(),
      46000.0,  // a real with an integer's value stays a real
      -0.5,
      0.1,
      1e300,
      tiny,
      NullReal(),
      std::numeric_limits<double>::infinity(),
      std::string(),
      std::string("plain"),
      std::string("quote \" backslash \\ slash / tab \t newline \n return \r"),
      std::string("controls \x01\x1f\b\f and \x7f"),
      std::string("\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"),
      std::string("nul \0 inside", 13),
      std::string("{\"1\":2}"),
      std::monostate{},
  };
  int32_t attr = -3;  // negative attributes too
  for (const StoredValue& v : cases) values.assign(attr++, v);
  std::string packed;
  PackValues(values, packed);
  AttrValues back;
  ASSERT_TRUE(UnpackValues(packed, back)) << packed;
  EXPECT_EQ(Show(back), Show(values)) << packed;
  ASSERT_EQ(back.size(), values.size());
  for (auto a = values.begin(), b = back.begin(); a != values.end(); ++a, ++b)
    EXPECT_EQ(a->second.index(), b->second.index()) << a->first;

  // Only the attributes asked for.
  const std::vector<int32_t> only{-2, 1};
  ASSERT_TRUE(UnpackValues(packed, back, &only));
  EXPECT_EQ(Show(back), "-2=i-1;1=r46000;");
}

TEST(PackedValuesTest, TheFormsSqliteWritesAreReadAndDamagedOnesRefused) {
  const struct {
    const char* Text;
    const char* Read;  // null: refused
  } cases[] = {
      {"{}", ""},
      {" { \"2\" : 1 , \"1\" : \"a\" } ", "1=ta;2=i1;"},  // blanks, and keys out of order
      {"{\"1\":1.0e+300,\"2\":45292.123456789013,\"3\":1E2,\"4\":-0.0}",
       "1=r1.0000000000000001e+300;2=r45292.123456789013;3=r100;4=r-0;"},
      {"{\"1\":\"\\u00e9\\/\\\"\\u0001\",\"2\":\"\\ud83d\\ude00\"}", "1=t\xc3\xa9/\"\x01;2=t\xf0\x9f\x98\x80;"},
      {"{\"1\":9223372036854775808}", "1=r9.2233720368547758e+18;"},  // past the integers: a real
      {"{\"1\":null}", "1=null;"},
      {"", nullptr},
      {"[]", nullptr},
      {"{\"1\":1", nullptr},
      {"{\"1\":1,}", nullptr},
      {"{\"x\":1}", nullptr},
      {"{\"\":1}", nullptr},
      {"{\"+1\":1}", nullptr},
      {"{\"4294967296\":1}", nullptr},  // no attribute number
      {"{1:1}", nullptr},
      {"{\"1\":true}", nullptr},
      {"{\"1\":01}", nullptr},
      {"{\"1\":1.}", nullptr},
      {"{\"1\":-}", nullptr},
      {"{\"1\":\"open}", nullptr},
      {"{\"1\":\"bad \\x escape\"}", nullptr},
      {"{\"1\":\"\\ud83d alone\"}", nullptr},
      {"{\"1\":\"\\u12\"}", nullptr},
      {"{\"1\":1} trailing", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    AttrValues out;
    const bool read = UnpackValues(c.Text, out);
    EXPECT_EQ(read, c.Read != nullptr);
    if (read && c.Read) EXPECT_EQ(Show(out), c.Read);
  }
}

TEST(PackedValuesTest, TheIndexHoldsIntegersAndRealsWithAnIntegersValue) {
  EXPECT_TRUE(IndexedValue(int64_t{7}));
  EXPECT_TRUE(IndexedValue(7.0));
  EXPECT_TRUE(IndexedValue(-9223372036854775808.0));
  EXPECT_FALSE(IndexedValue(9223372036854775808.0));
  EXPECT_FALSE(IndexedValue(7.5));
  EXPECT_FALSE(IndexedValue(std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(IndexedValue(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IndexedValue(std::string("7")));
  EXPECT_FALSE(IndexedValue(StoredValue{}));
}

constexpr int32_t Cls = 900;

class ValueViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ObjectStore::CreateSchema(Db);
    Db.Exec("INSERT INTO objects(class_key, object_key, last_update) VALUES (900, 1, 1.0), (900, 2, 1.0), (900, 3, 1.0)");
  }
  // What the look-ups by value find: through the index for numbers, by
  // reading the class for the others.
  std::vector<int32_t> Where(int32_t attr, const StoredValue& v) { return Keys(Objects.LoadWhere(Cls, attr, v)); }
  std::vector<int32_t> Referrers(int32_t attr, int32_t key) {
    std::vector<int32_t> keys;
    for (const ObjectStore::Referrer& r : Objects.ReferrersOf({attr}, key)) keys.push_back(r.Key);
    return keys;
  }
  // The value index as rows "attr:value:key", in its order.
  std::string IndexRows() {
    std::string out;
    for (Query q = Db.Sql("SELECT attr, value, object_key FROM value_index"); q.Next();)
      out += std::to_string(q.Int(0)) + ":" + Show(ColumnValue(q.Statement(), 1)) + ":" + std::to_string(q.Int(2)) + " ";
    return out;
  }
  std::string ViewRows(int32_t key) {
    std::string out;
    Query q = Db.Sql("SELECT attr, value FROM object_values WHERE class_key = 900 AND object_key = ? ORDER BY attr");
    for (q.With(key); q.Next();) out += std::to_string(q.Int(0)) + "=" + Show(ColumnValue(q.Statement(), 1)) + ";";
    return out;
  }

  Store Db{":memory:"};
  ObjectStore Objects{Db};
};

TEST_F(ValueViewTest, PlainSqlThroughTheViewIsWhatTheServerReadsAndTheIndexFollowsEveryChange) {
  Db.Exec(R"sql(
    INSERT INTO object_values(class_key, object_key, attr, value) VALUES
      (900, 1, 10, 5), (900, 1, 11, 'five'), (900, 1, 12, 0.1), (900, 1, 13, 7.0), (900, 1, 14, NULL),
      (900, 2, 10, 5), (900, 2, 11, 'it''s "quoted"' || char(10)),
      (900, 3, 10, 6),
      (900, 4, 10, 5);  -- no such object: goes nowhere
  )sql");
  ASSERT_EQ(Show(Objects.Load(Cls, 1)->Values), "10=i5;11=tfive;12=r0.10000000000000001;13=r7;14=null;");
  EXPECT_EQ(Objects.Load(Cls, 1)->Values.find(13)->second.index(), 2u);  // still a real
  EXPECT_EQ(Objects.Load(Cls, 2)->Text(11), "it's \"quoted\"\n");
  EXPECT_FALSE(Objects.Load(Cls, 4));
  EXPECT_EQ(IndexRows(), "10:i5:1 10:i5:2 10:i6:3 13:r7:1 ");
  EXPECT_EQ(Where(10, int64_t{5}), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Where(10, 5.0), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Where(13, int64_t{7}), (std::vector<int32_t>{1}));
  EXPECT_EQ(Where(11, std::string("five")), (std::vector<int32_t>{1}));
  EXPECT_EQ(Where(12, 0.1), (std::vector<int32_t>{1}));
  EXPECT_EQ(Referrers(10, 6), (std::vector<int32_t>{3}));

  // An update moves the index row; an insert of a held attribute replaces it.
  Db.Exec("UPDATE object_values SET value = 6 WHERE class_key = 900 AND object_key = 1 AND attr = 10");
  Db.Exec("INSERT OR IGNORE INTO object_values VALUES (900, 2, 10, 'text now')");
  EXPECT_EQ(Where(10, int64_t{5}), std::vector<int32_t>{});
  EXPECT_EQ(Where(10, int64_t{6}), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Where(10, std::string("text now")), (std::vector<int32_t>{2}));
  // A delete of a value and of an object take their index rows along.
  Db.Exec("DELETE FROM object_values WHERE class_key = 900 AND object_key = 3 AND attr = 10");
  Db.Exec("DELETE FROM objects WHERE class_key = 900 AND object_key = 1");
  EXPECT_EQ(IndexRows(), "");
  EXPECT_EQ(Show(Objects.Load(Cls, 3)->Values), "");
  EXPECT_EQ(ViewRows(2), "10=ttext now;11=tit's \"quoted\"\n;");
  Query count = Db.Sql("SELECT count(*) FROM object_values WHERE class_key = 900");
  ASSERT_TRUE(count.Next());
  EXPECT_EQ(count.Int(0), 2);
}

TEST_F(ValueViewTest, WhatTheServerWritesPlainSqlReadsAndItsIndexHoldsNoOldValue) {
  ObjectChange change{Cls, 2, {}, {}, std::nullopt};
  change.Values = {{10, int64_t{5}}, {11, std::string("tab\there \\ \"q\" \x01")}, {12, 46000.0}, {13, 2.5},
                   {14, StoredValue{}}};
  Objects.Save(change, 2.0);
  EXPECT_EQ(ViewRows(2), "10=i5;11=ttab\there \\ \"q\" \x01;12=r46000;13=r2.5;14=null;");
  Query types = Db.Sql("SELECT group_concat(typeof(value)) FROM object_values WHERE object_key = 2");
  ASSERT_TRUE(types.Next());
  EXPECT_EQ(types.Text(0), "integer,text,real,real,null");
  types.Run();
  EXPECT_EQ(IndexRows(), "10:i5:2 12:r46000:2 ");

  // A later write of some values keeps the others and moves the index.
  ObjectChange later{Cls, 2, {{10, int64_t{8}}, {12, 1.5}}, {}, std::nullopt};
  Objects.Save(later, 3.0);
  EXPECT_EQ(IndexRows(), "10:i8:2 ");
  EXPECT_EQ(Show(Objects.Load(Cls, 2)->Values), "10=i8;11=ttab\there \\ \"q\" \x01;12=r1.5;13=r2.5;14=null;");
  EXPECT_EQ(Where(10, int64_t{5}), std::vector<int32_t>{});
  Objects.Remove(Cls, 2, 4.0);
  EXPECT_EQ(IndexRows(), "");
}

// The facts (class 2) index only the attributes look-ups ask of them; a
// look-up of another one, written by the server or through the view, finds
// its objects by reading the class, with numbers compared by value. An index
// row an earlier server wrote for such an attribute is not read and goes when
// its value changes. Other classes index every number.
TEST_F(ValueViewTest, FactsIndexOnlyTheAttributesLookedUpAndTheOthersAreFoundByReadingTheClass) {
  constexpr int32_t Facts = 2, Length = 20007, Owner = 20014;
  ASSERT_FALSE(IndexedAttr(Facts, Length));
  ASSERT_TRUE(IndexedAttr(Facts, Owner));
  ASSERT_TRUE(IndexedAttr(Cls, Length));
  Objects.Save(ObjectChange{Facts, 1, {{Length, int64_t{5}}, {Owner, int64_t{900}}}, {}, std::nullopt}, 1.0);
  Objects.Save(ObjectChange{Facts, 2, {{Length, 5.0}, {Owner, int64_t{901}}}, {}, std::nullopt}, 1.0);
  Objects.Save(ObjectChange{Cls, 1, {{Length, int64_t{5}}}, {}, std::nullopt}, 1.0);
  Db.Exec("INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 3, 1.0)");
  Db.Exec("INSERT INTO object_values VALUES (2, 3, 20007, 5), (2, 3, 20014, 900)");
  EXPECT_EQ(IndexRows(), "20007:i5:1 20014:i900:1 20014:i900:3 20014:i901:2 ");
  Db.Exec("INSERT INTO value_index VALUES (20007, 5, 2, 1)");  // as an earlier server left it

  auto factsWhere = [&](int32_t attr, const StoredValue& v) { return Keys(Objects.LoadWhere(Facts, attr, v)); };
  auto referrers = [&](int32_t attr, int32_t key) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const ObjectStore::Referrer& r : Objects.ReferrersOf({attr}, key)) out.emplace_back(r.ClassKey, r.Key);
    return out;
  };
  using Found = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(factsWhere(Length, int64_t{5}), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(factsWhere(Length, 5.0), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(factsWhere(Length, std::string("5")), std::vector<int32_t>{});
  EXPECT_EQ(factsWhere(Owner, int64_t{900}), (std::vector<int32_t>{1, 3}));
  std::vector<int32_t> each;
  size_t counted = 0;
  Objects.ForEachWhere(
      Facts, Length, int64_t{5}, [&](size_t n) { counted = n; }, [&](const StoredObject& o) { each.push_back(o.Key); });
  EXPECT_EQ(counted, 3u);
  EXPECT_EQ(each, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Objects.FindByIdentity(Facts, {{Length, int64_t{5}}, {Owner, int64_t{901}}}), 2);
  EXPECT_EQ(referrers(Length, 5), (Found{{Facts, 1}, {Facts, 2}, {Facts, 3}, {Cls, 1}}));

  // The server's changes are followed; the earlier server's row goes.
  Objects.Save(ObjectChange{Facts, 1, {{Length, int64_t{6}}}, {}, std::nullopt}, 2.0);
  EXPECT_EQ(factsWhere(Length, int64_t{5}), (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(factsWhere(Length, int64_t{6}), std::vector<int32_t>{1});
  EXPECT_EQ(referrers(Length, 6), (Found{{Facts, 1}}));
  Db.Exec("DELETE FROM objects WHERE class_key = 2");
  EXPECT_EQ(IndexRows(), "20007:i5:1 ");  // the class-900 object's
}

// A call reads a class once for its look-ups by text; what it finds then
// follows its own writes, another store's on its connection, a rollback and
// another session's commit.
TEST(ValueMemoTest, LookUpsByTextFollowEveryWriteAfterTheClassWasRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath(QStringLiteral("memo.db")).toStdString();
  Store db(file);
  ObjectStore::CreateSchema(db);
  auto save = [](Store& on, int32_t key, const char* name) {
    ObjectStore(on).Save(ObjectChange{Cls, key, {{11, std::string(name)}}, {}, std::nullopt}, 1.0);
  };
  ObjectStore s(db);
  auto where = [&](const char* name) { return Keys(s.LoadWhere(Cls, 11, std::string(name))); };
  s.Save(ObjectChange{Cls, 1, {{11, std::string("a")}}, {}, std::nullopt}, 1.0);
  EXPECT_EQ(where("a"), std::vector<int32_t>{1});
  EXPECT_EQ(where("b"), std::vector<int32_t>{});
  s.Save(ObjectChange{Cls, 2, {{11, std::string("b")}}, {}, std::nullopt}, 1.0);
  s.Save(ObjectChange{Cls, 1, {{11, std::string("b")}}, {}, std::nullopt}, 1.0);
  EXPECT_EQ(where("b"), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(where("a"), std::vector<int32_t>{});
  s.Remove(Cls, 2, 2.0);
  EXPECT_EQ(where("b"), std::vector<int32_t>{1});

  save(db, 3, "b");  // another store on the connection
  EXPECT_EQ(where("b"), (std::vector<int32_t>{1, 3}));
  Store second(file);
  save(second, 4, "b");  // another session's commit
  EXPECT_EQ(where("b"), (std::vector<int32_t>{1, 3, 4}));

  db.Begin();
  s.Save(ObjectChange{Cls, 1, {{11, std::string("c")}}, {}, std::nullopt}, 3.0);
  EXPECT_EQ(where("c"), std::vector<int32_t>{1});
  db.Rollback();
  EXPECT_EQ(where("c"), std::vector<int32_t>{});
  EXPECT_EQ(where("b"), (std::vector<int32_t>{1, 3, 4}));
}

// A database of an earlier server: values a row each in a table
// object_values with an index by value, and objects without a vals column.
TEST(ValueConversionTest, ValuesKeptARowEachArePackedOnceAndReadBackAsTheyWere) {
  Store db(":memory:");
  db.Exec(R"sql(
    CREATE TABLE objects(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL,
      last_update REAL NOT NULL, obsolete_date REAL,
      PRIMARY KEY(class_key, object_key)) WITHOUT ROWID;
    CREATE TABLE object_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, attr)) WITHOUT ROWID;
    CREATE INDEX object_values_by_value ON object_values(attr, value);
    CREATE TABLE child_values(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, child_set INTEGER NOT NULL,
      row_no INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, child_set, row_no, attr)) WITHOUT ROWID;
    CREATE INDEX child_values_by_value ON child_values(attr, value);
    CREATE TABLE class_stamps(class_key INTEGER PRIMARY KEY, last_update REAL NOT NULL);
    INSERT INTO objects VALUES (900, 1, 1.5, NULL), (900, 2, 2.5, 3.5), (900, 3, 1.0, NULL), (901, 1, 1.0, NULL),
      (2, 1, 1.0, NULL);
    INSERT INTO object_values VALUES
      (900, 1, 10, 5), (900, 1, 11, 'a "b"' || char(10) || 'c'), (900, 1, 12, 0.1 + 0.2), (900, 1, 13, 7.0),
      (900, 1, 14, NULL), (900, 2, 10, 5), (900, 2, 11, 'x'), (901, 1, 10, 5),
      (2, 1, 20007, 5), (2, 1, 20014, 900),
      (900, 9, 10, 5);  -- of no object
    INSERT INTO child_values VALUES (900, 1, 1, 0, 20, 'child');
  )sql");
  ASSERT_TRUE(ObjectStore::ConvertValueRows(db));
  EXPECT_FALSE(ObjectStore::ConvertValueRows(db));  // once

  ObjectStore objects(db);
  const std::optional<StoredObject> one = objects.Load(Cls, 1);
  ASSERT_TRUE(one);
  EXPECT_EQ(Show(one->Values), "10=i5;11=ta \"b\"\nc;12=r0.30000000000000004;13=r7;14=null;");
  EXPECT_EQ(std::get<double>(one->Value(12)), 0.1 + 0.2);
  EXPECT_EQ(one->LastUpdate, 1.5);
  ASSERT_EQ(one->Children.at(1).size(), 1u);
  EXPECT_EQ(one->Children.at(1)[0].Values.at(20), StoredValue(std::string("child")));
  EXPECT_EQ(objects.Load(Cls, 2)->ObsoleteDate, 3.5);
  EXPECT_EQ(Show(objects.Load(Cls, 3)->Values), "");
  EXPECT_EQ(Keys(objects.LoadWhere(Cls, 10, int64_t{5})), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(Keys(objects.LoadWhere(Cls, 13, int64_t{7})), (std::vector<int32_t>{1}));
  EXPECT_EQ(Keys(objects.LoadWhere(Cls, 11, std::string("x"))), (std::vector<int32_t>{2}));
  Query index = db.Sql("SELECT count(*) FROM value_index");
  ASSERT_TRUE(index.Next());
  // 900/1 10 and 13, 900/2 10, 901/1 10, the fact's owner 20014: not the
  // value of no object nor the fact's 20007, which no look-up asks
  EXPECT_EQ(index.Int(0), 5);
  index.Run();
  EXPECT_EQ(Keys(objects.LoadWhere(2, 20007, int64_t{5})), std::vector<int32_t>{1});
  EXPECT_EQ(Keys(objects.LoadWhere(2, 20014, int64_t{900})), std::vector<int32_t>{1});
  // The view and its triggers are there.
  db.Exec("INSERT INTO object_values VALUES (900, 3, 10, 5)");
  EXPECT_EQ(Keys(objects.LoadWhere(Cls, 10, int64_t{5})), (std::vector<int32_t>{1, 2, 3}));
}

}  // namespace
