// Look-ups by value against the server: KPL_GetRefKey, an import's reference
// column and a search's operand read a text as a value of the fact's type, or
// as none, and find what an object holds on the day asked. A second session
// looks up and reads back what was stored.
#include <QDir>
#include <QFile>
#include <cmath>
#include <optional>

#include "src/stubs/MapStubs.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchCalls.h"
#include "src/stubs/StorageStubs.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;
using nqw::wire::Event;

constexpr int16_t Customer = 500;
constexpr int32_t Surname = 5001, Number = 5002, Joined = 5003, ReferredBy = 5005, Price = 5013;
constexpr int32_t NotFound = 43111;
constexpr int32_t AtLeast = 22, AtMost = 21, NotEqual = 17, Equal = 15, Between = 13;

QVariant Texts5(QStringList t) {
  while (t.size() < 5) t << QString();
  return QVariant(t);
}

class LookupByValueTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    QDir().mkpath(Server().TempPath("data"));
    LoginSecond(Other);
  }
  void TearDown() override {
    Other.Logout();
    CoreTest::TearDown();
  }

  // A fact's value as a define sends it.
  struct Value {
    int32_t Fact;
    std::optional<int32_t> Int = {};
    QString Text = {};
    double Dec = 0;
  };
  // Saves a customer (0: a new one) with the values effective from a day; its key.
  static int32_t SaveCustomer(int32_t key, const std::vector<Value>& values, double day = 0) {
    key = Lock(Customer, key);
    EXPECT_NE(key, 0);
    QVariantList facts, nulls, ints, decs;
    QStringList texts;
    for (const Value& v : values) {
      facts << v.Fact;
      nulls << 0;
      ints << v.Int.value_or(0);
      texts << v.Text;
      decs << v.Dec;
    }
    const int32_t n = int32_t(values.size());
    CommitResult r = RunCommit([&](QString& e) {
      return KVO_DefineFBEx(Session(), 1, Col(Customer), Col(key), Col(0), n, Col(n), facts, nulls, ints,
                            TextCol(texts), decs, day, e);
    });
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    QString error;
    EXPECT_EQ(KVO_ReleaseObject(Session(), 0, 0, 1, error), 0) << error.toStdString();
    return key;
  }
  // The key the second session's look-up answers, or the error's number.
  struct Found {
    int Rc;
    int32_t Key;
    bool operator==(const Found&) const = default;
  };
  Found Lookup(int32_t fact, const std::string& text, double day = 0) {
    std::vector<nqw::wire::Value> out;
    const int rc = Other.Call("KPL_GetRefKey", {W::Int(Other.SessionId), W::Int(Customer), W::Int(fact),
                                                W::Text(text), W::Real(day)}, &out);
    if (rc != 0) return {Other.ErrorText().find(std::to_string(NotFound)) != std::string::npos ? NotFound : rc, 0};
    return {0, out.at(0).Int};
  }
  static Found Key(int32_t key) { return {0, key}; }
  static Found None() { return {NotFound, 0}; }

  struct Field {
    const char* Header;
    int32_t Fact, RefFact;
  };
  // A comma-separated map of customers with a header line; its key.
  static int32_t DefineMap(const char* name, int32_t keyField, const std::vector<Field>& fields) {
    const int32_t key = Lock(24, 0);
    QVariantList numbers, widths, facts, refs;
    QStringList headers;
    for (size_t i = 0; i < fields.size(); ++i) {
      numbers << int32_t(i + 1);
      widths << 0;
      headers << QLatin1String(fields[i].Header);
      facts << fields[i].Fact;
      refs << fields[i].RefFact;
    }
    const int32_t count = int32_t(fields.size());
    CommitResult r = RunCommit([&](QString& e) {
      return KVO_DefineMapEx(Session(), 1, Col(key), Texts5({name}), Texts5({name}), Col(int32_t(Customer)), Col(1),
                             Col(1), Col(keyField), Col(0), Texts5({}), Texts5({}), Col(0), Col(count), count,
                             numbers, widths, TextCol(headers), facts, refs, Col(int32_t(0x80000000)),
                             QVariantList{0.0}, Texts5({}), Texts5({}), e);
    });
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    return key;
  }
  static void WriteData(const QString& name, const QByteArray& content) {
    QFile f(Server().TempPath("data/" + name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  static QByteArray ReadData(const QString& name) {
    QFile f(Server().TempPath("data/" + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Runs an import by the second session; the run's result text.
  std::string Import(int32_t map, const std::string& data, double day = 0) {
    Other.Events();
    if (Other.Call("KWZ_Import", {W::Int(Other.SessionId), W::Text(data), W::Text(data + ".log"), W::Int(map),
                                  W::Int(0), W::Int(1), W::Int(0), W::Ints({}),
                                  W::Texts({"RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL", "RES_NULL"}), W::Ints({}),
                                  W::Real(day)},
                   nullptr) != 0)
      return "call failed: " + Other.ErrorText();
    for (const Event& e : Other.Events())
      if (e.Name == "ImportResult") return std::string(e.Param.At(1).Text());
    return "no result";
  }
  // A search of customers by one clause, defined by this session; its key.
  static int32_t DefineSearch(const TSearchClause& clause) {
    const int32_t key = Lock(7, 0);
    TSearch s;
    s.Key = key;
    s.Name = s.DisplayName = QStringLiteral("Lookup %1").arg(key);
    s.Available = true;
    s.Unlimited = true;
    s.ClassKey = Customer;
    s.ResultFact = Surname;
    TSearchGroup g;
    g.Clauses = {clause};
    s.Groups = {g};
    CommitResult r = RunCommit([&](QString& e) { return DefineSearches(Session(), {s}, e); });
    EXPECT_TRUE(r.Committed) << r.DefineError.toStdString() << r.EndError.toStdString();
    return key;
  }
  // The texts of the facts of a customer as the second session reads them on a day; "error: ..." at 0 when it cannot.
  std::map<int32_t, std::string> ReadBack(int32_t key, const std::vector<int32_t>& facts, double day = 0) {
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(Other.SessionId)}, {2, W::Int(1)}, {3, W::Int(Customer)},
                                                   {4, W::Int(key)}, {7, W::Int(int32_t(facts.size()))},
                                                   {8, W::Ints(facts)}, {9, W::Real(day)}});
    if (Other.Call("KVO_GetFactBased", in, &out) != 0) return {{0, "error: " + Other.ErrorText()}};
    std::map<int32_t, std::string> values;
    for (size_t i = 0; i < out.at(6).Size(); ++i) values[out.at(6).At(i).Int()] = std::string(out.at(8).At(i).Text());
    return values;
  }

  W Other;
};

// A customer renamed and renumbered from a later day is found by its new
// values from that day and by its old ones before it, whichever is today's.
TEST_F(LookupByValueTest, AnObjectIsFoundByTheValuesItHoldsOnTheDayAsked) {
  const int32_t moved = SaveCustomer(0, {{Surname, {}, "Dated-Old"}, {Number, 880001}}, 40000);
  SaveCustomer(moved, {{Surname, {}, "Dated-New"}, {Number, 880002}}, 60000);
  const struct {
    int32_t Fact;
    const char* Text;
    double Day;
    bool Finds;
  } cases[] = {
      {Surname, "Dated-New", 61000, true}, {Surname, "Dated-Old", 61000, false},
      {Number, "880002", 61000, true},     {Number, "880001", 61000, false},
      {Surname, "Dated-Old", 50000, true}, {Surname, "Dated-New", 50000, false},
      {Number, "880001", 50000, true},     {Number, "880002", 50000, false},
      {Surname, "Dated-Old", 30000, false},  // before the customer was
  };
  for (const auto& c : cases)
    EXPECT_EQ(Lookup(c.Fact, c.Text, c.Day), c.Finds ? Key(moved) : None()) << c.Text << " on " << c.Day;

  // An import's reference column looks the referrer up by the values of the run's day.
  const int32_t map = DefineMap("Referrals by surname", 0,
                                {{"Surname", Surname, 0}, {"Referred by", ReferredBy, Surname}});
  WriteData("dated.csv", "Surname,Referred by\r\nReferee-New,Dated-New\r\n");
  EXPECT_EQ(Import(map, "dated.csv", 61000), "SUCCESS");
  const Found referee = Lookup(Surname, "Referee-New", 61000);
  ASSERT_EQ(referee.Rc, 0);
  EXPECT_EQ(ReadBack(referee.Key, {ReferredBy}, 61000)[ReferredBy], std::to_string(moved));
  WriteData("stale.csv", "Surname,Referred by\r\nReferee-Old,Dated-Old\r\n");
  EXPECT_NE(Import(map, "stale.csv", 61000), "SUCCESS");
  EXPECT_EQ(Lookup(Surname, "Referee-Old", 61000), None());
  EXPECT_TRUE(ReadData("stale.csv.log").contains("has the value Dated-Old")) << ReadData("stale.csv.log").toStdString();

  // A map that updates by key finds its object by the key it holds on the run's day: the row updates
  // the renumbered customer and makes no new one.
  const int32_t byNumber = DefineMap("Customers by number", 1, {{"Number", Number, 0}, {"Surname", Surname, 0}});
  WriteData("renamed.csv", "Number,Surname\r\n880002,Dated-Renamed\r\n");
  EXPECT_EQ(Import(byNumber, "renamed.csv", 61000), "SUCCESS");
  EXPECT_EQ(ReadBack(moved, {Surname}, 61000)[Surname], "Dated-Renamed");
  EXPECT_EQ(Lookup(Surname, "Dated-Renamed", 61000), Key(moved));
}

// A date-time fact is looked up by the number of its day and time, exactly.
TEST_F(LookupByValueTest, ADateTimeFactIsLookedUpByItsValue) {
  const int32_t joined = SaveCustomer(0, {{Surname, {}, "Joined-1"}, {Joined, {}, {}, 45000.5}});
  EXPECT_EQ(Lookup(Joined, "45000.5"), Key(joined));
  EXPECT_EQ(Lookup(Joined, "45000.50"), Key(joined));
  EXPECT_EQ(Lookup(Joined, "45000"), None());
  EXPECT_EQ(Lookup(Joined, "45000.5 noon"), None());
}

// One table of texts through the three places that read a text as a value:
// a look-up, an import's cell and a search's operand.
TEST_F(LookupByValueTest, ATextThatIsNoValueOfTheFactsTypeFindsAndStoresNothing) {
  const int32_t b = SaveCustomer(0, {{Surname, {}, "Table-7777"}, {Number, 7777}, {Price, {}, {}, 2.75}});
  const int32_t c = SaveCustomer(0, {{Surname, {}, "Table-0"}, {Number, 0}, {Price, {}, {}, 0}});
  const int32_t d = SaveCustomer(0, {{Surname, {}, "Table-16"}, {Number, 16}, {Price, {}, {}, 16}});
  const int32_t e = SaveCustomer(0, {{Surname, {}, "Table-big"}, {Number, -12}, {Price, {}, {}, 4294975073.0}});
  const struct {
    const char* Text;
    std::optional<int32_t> Whole;  // as an integer fact reads it
    std::optional<double> Real;    // as a decimal fact reads it
  } texts[] = {
      {"4294975073", {}, 4294975073.0},
      {"2.75 cm", {}, {}},
      {"none", {}, {}},
      {"nan", {}, {}},
      {"inf", {}, {}},
      {"-infinity", {}, {}},
      {"1e999", {}, {}},
      {"0x10", {}, {}},
      {"7777", 7777, 7777},
      {"2.75", {}, 2.75},
      {"-12", -12, -12},
      {"16", 16, 16},
      {"0", 0, 0},
  };
  const std::map<int32_t, int32_t> byNumber = {{7777, b}, {0, c}, {16, d}, {-12, e}};
  const std::map<double, int32_t> byPrice = {{2.75, b}, {0, c}, {16, d}, {4294975073.0, e}};
  auto holder = [](const auto& byValue, const auto& value) {
    if (!value) return None();
    auto it = byValue.find(*value);
    return it == byValue.end() ? None() : Key(it->second);
  };

  // Look-ups.
  for (const auto& t : texts) {
    EXPECT_EQ(Lookup(Number, t.Text), holder(byNumber, t.Whole)) << t.Text << " on an integer fact";
    EXPECT_EQ(Lookup(Price, t.Text), holder(byPrice, t.Real)) << t.Text << " on a decimal fact";
  }

  // Search operands: a text that is no number compares as "x" does.
  auto found = [&](int32_t op, const char* operand) {
    TSearchClause clause;
    clause.FactKey = Price;
    clause.Operator = op;
    clause.Operand = QLatin1String(operand);
    std::vector<nqw::wire::Value> out;
    const int32_t search = DefineSearch(clause);
    if (Other.Call("KPL_ExecSearch", {W::Int(Other.SessionId), W::Int(search), W::Int(0), W::Ints({}),
                                      W::Texts({"RES_NULL"}), W::Real(0)}, &out) != 0)
      return -1;
    return out.at(1).Int;
  };
  for (int32_t op : {AtLeast, AtMost, NotEqual, Equal}) {
    const int32_t asText = found(op, "x");
    for (const auto& t : texts)
      if (!t.Real) EXPECT_EQ(found(op, t.Text), asText) << t.Text << ", operator " << op;
  }
  EXPECT_EQ(found(Equal, "4294975073"), 1);
  EXPECT_EQ(found(Equal, "16"), 1);

  // Import cells: one row a cell; a row whose cell holds no value is an error of its row.
  const int32_t map = DefineMap("Cells", 0, {{"Surname", Surname, 0}, {"Number", Number, 0}, {"Price", Price, 0}});
  QByteArray file = "Surname,Number,Price\r\n";
  for (size_t i = 0; i < std::size(texts); ++i)
    file += QStringLiteral("Cell-N%1,\"%2\",\r\nCell-P%1,,\"%2\"\r\n").arg(i).arg(QLatin1String(texts[i].Text)).toUtf8();
  WriteData("cells.csv", file);
  EXPECT_NE(Import(map, "cells.csv"), "SUCCESS");
  const QByteArray log = ReadData("cells.csv.log");
  for (size_t i = 0; i < std::size(texts); ++i) {
    const auto& t = texts[i];
    const std::string n = "Cell-N" + std::to_string(i), p = "Cell-P" + std::to_string(i);
    const Found byN = Lookup(Surname, n), byP = Lookup(Surname, p);
    EXPECT_EQ(byN.Rc == 0, t.Whole.has_value()) << t.Text << " in an integer column";
    EXPECT_EQ(byP.Rc == 0, t.Real.has_value()) << t.Text << " in a decimal column";
    if (byN.Rc == 0) EXPECT_EQ(ReadBack(byN.Key, {Number})[Number], std::to_string(*t.Whole)) << t.Text;
    if (byP.Rc == 0) {
      const std::string stored = ReadBack(byP.Key, {Price})[Price];
      EXPECT_EQ(std::strtod(stored.c_str(), nullptr), *t.Real) << t.Text << " stored as " << stored;
    }
    if (!t.Real) {  // the row is named in the log with what its cell should have been
      const std::string row = "Row " + std::to_string(2 * i + 2) + " was not imported";
      EXPECT_TRUE(log.contains(row.c_str())) << row << "\n" << log.toStdString();
      EXPECT_TRUE(log.contains(("the value " + std::string(t.Text) + " of fact \"Price\" (5013) is not a number").c_str()))
          << t.Text << "\n" << log.toStdString();
    }
  }
}

// A whole day saved with a decimal comma, as a user whose separator is a
// comma saves "equal to a date": the day's objects are found.
TEST_F(LookupByValueTest, AWholeDaySavedWithADecimalCommaFindsTheDaysObjects) {
  SaveCustomer(0, {{Surname, {}, "Day-early"}, {Joined, {}, {}, 45123.0}});
  SaveCustomer(0, {{Surname, {}, "Day-late"}, {Joined, {}, {}, 45123.99}});
  SaveCustomer(0, {{Surname, {}, "Day-next"}, {Joined, {}, {}, 45124.0}});
  for (const char* end : {"45123,9999884259", "45123.9999884259"}) {
    TSearchClause day;
    day.FactKey = Joined;
    day.Operator = Between;
    day.Operand = QStringLiteral("45123");
    day.Operand2 = QLatin1String(end);
    const int32_t search = DefineSearch(day);
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(Other.Call("KPL_ExecSearch", {W::Int(Other.SessionId), W::Int(search), W::Int(0), W::Ints({}),
                                            W::Texts({"RES_NULL"}), W::Real(0)}, &out), 0)
        << Other.ErrorText();
    EXPECT_EQ(out.at(1).Int, 2) << end;
  }
}

// A reference column looked up by the referred customer's number: the run
// finds the customer it imported a row before, and the map's own export
// imports back onto the same objects.
TEST_F(LookupByValueTest, AReferenceLookedUpByANumberFindsItsObjectAndRoundTrips) {
  const int32_t map = DefineMap("Referrals by number", 2,
                                {{"Surname", Surname, 0}, {"Number", Number, 0}, {"Referred by", ReferredBy, Number}});
  const QByteArray file = "Surname,Number,Referred by\r\nRoot-1,97001,\r\nChild-1,97002,97001\r\n";
  WriteData("numbers.csv", file);
  ASSERT_EQ(Import(map, "numbers.csv"), "SUCCESS") << ReadData("numbers.csv.log").toStdString();
  const Found root = Lookup(Number, "97001"), child = Lookup(Number, "97002");
  ASSERT_EQ(root.Rc, 0);
  ASSERT_EQ(child.Rc, 0);
  EXPECT_EQ(ReadBack(child.Key, {ReferredBy})[ReferredBy], std::to_string(root.Key));

  TSearchClause both;
  both.FactKey = Number;
  both.Operator = 14;  // in
  both.Operand = QStringLiteral("97001,97002");
  const int32_t search = DefineSearch(both);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(Other.Call("KPL_ExecSearch", {W::Int(Other.SessionId), W::Int(search), W::Int(0), W::Ints({}),
                                          W::Texts({"RES_NULL"}), W::Real(0)}, &out), 0)
      << Other.ErrorText();
  ASSERT_EQ(Other.Call("KWZ_Export", {W::Int(Other.SessionId), W::Int(out.at(0).Int), W::Text("numbers-out.csv"),
                                      W::Int(map), W::Int(1), W::Real(0)}, nullptr), 0)
      << Other.ErrorText();
  EXPECT_EQ(ReadData("numbers-out.csv"), file);
  EXPECT_EQ(Import(map, "numbers-out.csv"), "SUCCESS") << ReadData("numbers-out.csv.log").toStdString();
  EXPECT_EQ(Lookup(Number, "97001"), root);
  EXPECT_EQ(Lookup(Number, "97002"), child);
  EXPECT_EQ(ReadBack(child.Key, {ReferredBy})[ReferredBy], std::to_string(root.Key));
  ASSERT_EQ(Other.Call("KPL_ExecSearch", {W::Int(Other.SessionId), W::Int(search), W::Int(0), W::Ints({}),
                                          W::Texts({"RES_NULL"}), W::Real(0)}, &out), 0);
  EXPECT_EQ(out.at(1).Int, 2);  // the same two customers, none added
}

}  // namespace
