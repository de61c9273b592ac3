// Two windows of one program, each the root of a transaction of its own in
// one session, over orders and their lines (the starter master/detail data):
// a root's commit stores its own changes and nothing of the other's, the
// counts of members and the class stamps follow what is stored, and nothing
// stored names an object that never was. A second session reads back; a
// server killed during and after a root's commit keeps all of it or none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "stubs/StubTestSupport.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;
using Value = nqw::wire::Value;

constexpr int32_t Order = 2491, Line = 2492, Term = 2493, Product = 2494;
constexpr int32_t OrderName = 39101, OrderLines = 39102, OrderNote = 39103;
constexpr int32_t LineName = 39111, LineOrder = 39112, LineQuantity = 39114, LineEnded = 39115;
constexpr int32_t TermName = 39121, TermOrder = 39122;
constexpr int32_t Missing = -1;
constexpr double Later = 73051;  // 1 January 2100: a version that starts after today, whatever the clock

struct Root {
  int32_t ClassKey, Key;
};

// The session of the two windows: each call names the root it is made under.
struct Windows {
  W S;
  std::map<std::pair<int32_t, int32_t>, double> Stamps;  // as the locks answered them
  std::string Error;

  int Call(std::string_view service, std::map<size_t, Value> given, std::vector<Value>* out = nullptr) {
    return S.CallGiven(service, std::move(given), out, Error);
  }
  int Lock(Root root, const std::vector<std::pair<int32_t, int32_t>>& objects) {
    std::vector<int32_t> classes, keys;
    for (auto [cls, key] : objects) classes.push_back(cls), keys.push_back(key);
    std::vector<Value> out;
    const int rc = Call("KNX_ObjUpdateMulti", {{2, W::Ints(classes)}, {3, W::Int(int32_t(keys.size()))},
                                               {4, W::Ints(keys)}, {5, W::Int(root.ClassKey)}, {6, W::Int(root.Key)}},
                        &out);
    if (rc == 0)
      for (size_t i = 0; i < keys.size(); ++i) Stamps[{classes[i], keys[i]}] = out.at(5).At(i).Real();
    return rc;
  }
  int Set(int32_t cls, int32_t key, int32_t fact, const std::string& text) {
    return Call("KNX_FactUpdate", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(fact)}, {8, W::Text(text)}});
  }
  // A reference from a day on: a dated version of the object.
  int SetFrom(double day, int32_t cls, int32_t key, int32_t fact, int32_t ref) {
    return Call("KNX_FactUpdate", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(fact)}, {7, W::Int(ref)},
                                   {8, W::Text(std::to_string(ref))}, {11, W::Real(day)}});
  }
  int SetNumber(int32_t cls, int32_t key, int32_t fact, int32_t n) {
    return Call("KNX_FactUpdate", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(fact)}, {7, W::Int(n)},
                                   {8, W::Text(std::to_string(n))}});
  }
  // A new object, its own root; its key, or 0.
  int32_t Create(int32_t cls, const std::vector<int32_t>& facts, const std::vector<int32_t>& ints,
                 const std::vector<std::string>& texts, double day = 0) {
    const int32_t n = int32_t(facts.size());
    std::vector<Value> out;
    if (Call("KNX_ObjCreateMulti", {{2, W::Ints({cls})}, {3, W::Int(1)}, {7, W::Int(n)}, {8, W::Ints({n})},
                                    {9, W::Ints(facts)}, {10, W::Ints(ints)}, {11, W::Texts(texts)},
                                    {12, W::Reals(std::vector<double>(size_t(n), 0.0))}, {13, W::Real(day)}},
             &out) != 0)
      return 0;
    return out.at(3).At(0).Int();
  }
  int32_t NewOrder() { return Create(Order, {OrderName}, {INT32_MIN}, {"Order new"}); }
  int32_t NewLine(int32_t order) {
    return Create(Line, {LineName, LineOrder}, {INT32_MIN, order}, {"Line new", std::to_string(order)});
  }
  int SetReal(int32_t cls, int32_t key, int32_t fact, double v) {
    return Call("KNX_FactUpdate", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(fact)}, {9, W::Real(v)}});
  }
  int Remove(Root root, int32_t cls, int32_t key) {
    return Call("KNX_ObjRemove", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(root.ClassKey)}, {5, W::Int(root.Key)},
                                  {7, W::Real(Stamps[{cls, key}])}});
  }
  // A text fact from a day on: a dated version of the object.
  int SetTextFrom(double day, int32_t cls, int32_t key, int32_t fact, const std::string& text) {
    return Call("KNX_FactUpdate", {{2, W::Int(cls)}, {3, W::Int(key)}, {4, W::Int(fact)}, {8, W::Text(text)},
                                   {11, W::Real(day)}});
  }
  // An order's text fact as this session reads it on a day (0: today).
  std::string Text(int32_t order, int32_t fact, double day = 0) {
    std::vector<Value> out;
    if (Call("KNX_ObjGetData2", {{2, W::Int(1)}, {4, W::Int(Order)}, {5, W::Int(1)}, {6, W::Ints({order})},
                                 {11, W::Int(1)}, {12, W::Ints({fact})}, {13, W::Real(day)}},
             &out) != 0 ||
        out.at(8).Size() != 1)
      return "read failed: " + Error;
    return std::string(out.at(10).At(0).Text());
  }
  std::string Name(int32_t order) { return Text(order, OrderName); }
  // The same as a read of the whole class gives it.
  std::string NameInClass(int32_t order) {
    std::vector<Value> out;
    if (Call("KVO_GetFactBased", {{2, W::Int(2)}, {3, W::Int(Order)}, {7, W::Int(1)}, {8, W::Ints({OrderName})},
                                  {9, W::Real(0)}},
             &out) != 0)
      return "read failed: " + Error;
    // One fact an object: the object's place is its fact's.
    for (size_t i = 0; i < out.at(3).Size(); ++i)
      if (out.at(3).At(i).Int() == order) return std::string(out.at(8).At(i).Text());
    return "not read";
  }
  // An order's count of lines as this session reads it; -1 when the read fails.
  int Count(int32_t order) {
    std::vector<Value> out;
    if (Call("KNX_ObjGetData2", {{2, W::Int(1)}, {4, W::Int(Order)}, {5, W::Int(1)}, {6, W::Ints({order})},
                                 {11, W::Int(1)}, {12, W::Ints({OrderLines})}, {13, W::Real(0)}},
             &out) != 0 ||
        out.at(8).Size() != 1)
      return -1;
    return out.at(9).At(0).Int();
  }
  // The same as the fact-based read counts it, and as the subset read lists the lines (-1: failed).
  int FactBasedCount(int32_t order) {
    std::vector<Value> out;
    if (Call("KVO_GetFactBased", {{2, W::Int(1)}, {3, W::Int(Order)}, {4, W::Int(order)}, {7, W::Int(1)},
                                  {8, W::Ints({OrderLines})}, {9, W::Real(0)}},
             &out) != 0)
      return -1;
    for (size_t i = 0; i < out.at(6).Size(); ++i)
      if (out.at(6).At(i).Int() == OrderLines) return out.at(7).At(i).Int();
    return -1;
  }
  int ListedLines(int32_t order) {
    std::vector<Value> out;
    if (Call("KNX_ObjGetRefSubset", {{3, W::Int(Line)}, {4, W::Int(1)}, {5, W::Ints({order})}, {6, W::Int(OrderLines)}},
             &out) != 0 ||
        out.at(2).Size() != 1 || out.at(2).At(0).Int() != int32_t(out.at(4).Size()))
      return -1;
    return out.at(2).At(0).Int();
  }
  int End(Root root, bool commit) {
    return Call("KNX_ObjTerminate", {{2, W::Int(commit ? 1 : 0)}, {3, W::Int(root.ClassKey)}, {4, W::Int(root.Key)}});
  }
};

// Another session: what is stored, as the object data services send it.
struct Reader {
  const CorvexServer& Server;
  // A fact's value as text (its number for a whole-number fact); "missing" when the object is not there.
  std::string Value(int32_t cls, int32_t key, int32_t fact, bool number = false) {
    W r;
    std::string error;
    if (!r.Login(Server, "reader", error)) return "login: " + error;
    std::vector<nqw::wire::Value> out;
    const int rc = r.Call("KNX_ObjGetData2",
                          W::Inputs("KNX_ObjGetData2", {{1, W::Int(r.SessionId)}, {2, W::Int(1)}, {4, W::Int(cls)},
                                                        {5, W::Int(1)}, {6, W::Ints({key})}, {11, W::Int(1)},
                                                        {12, W::Ints({fact})}, {13, W::Real(0)}}),
                          &out, &error);
    r.Logout();
    if (rc != 0) return "call: " + error;
    if (out.at(4).Size() == 0) return "missing";
    for (size_t i = 0; i < out.at(8).Size(); ++i)
      if (out.at(8).At(i).Int() == fact)
        return number ? std::to_string(out.at(9).At(i).Int()) : std::string(out.at(10).At(i).Text());
    return "no value";
  }
  int Count(int32_t order) { return std::atoi(Value(Order, order, OrderLines, true).c_str()); }
  // How many stored lines name the order, counted afresh.
  int Lines(int32_t order) {
    W r;
    std::string error;
    if (!r.Login(Server, "reader", error)) return Missing;
    std::vector<nqw::wire::Value> out;
    const int rc = r.Call("KNX_ObjGetRefSubset",
                          W::Inputs("KNX_ObjGetRefSubset", {{3, W::Int(Line)}, {4, W::Int(1)}, {5, W::Ints({order})},
                                                            {6, W::Int(OrderLines)}}),
                          &out, &error);
    r.Logout();
    if (rc != 0 || out.at(2).Size() < 1) return Missing;
    return out.at(2).At(0).Int();
  }
  // Whether another session can lock the object now (it lets it go again).
  bool Lockable(int32_t cls, int32_t key) {
    W r;
    std::string error;
    if (!r.Login(Server, "reader", error) || !r.Tx(1)) return false;
    const int rc = r.Call("KNX_ObjUpdateMulti",
                          W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(r.SessionId)}, {2, W::Ints({cls})},
                                                           {3, W::Int(1)}, {4, W::Ints({key})}}),
                          nullptr);
    r.Tx(3);
    r.Logout();
    return rc == 0;
  }
  bool Stored(int32_t cls, int32_t key) {
    return CountRows(Server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = " + std::to_string(cls) +
                                          " AND object_key = " + std::to_string(key)) == 1;
  }
  double ClassStamp(int32_t cls) {
    return Stamp("SELECT last_update FROM class_stamps WHERE class_key = " + std::to_string(cls));
  }
  double ObjectStamp(int32_t cls, int32_t key) {
    return Stamp("SELECT last_update FROM objects WHERE class_key = " + std::to_string(cls) +
                 " AND object_key = " + std::to_string(key));
  }
  double Stamp(const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    double stamp = -1;
    if (sqlite3_open(QFile::encodeName(Server.DbFile()).constData(), &db) == SQLITE_OK &&
        sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
      stamp = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return stamp;
  }
};

// Window A edits order 4 with its line 47 (the order its root); window B
// opens line 47 alone, locking it with its order and product (the line its
// root), as the run-time data layer does.
const Root OrderA{Order, 4}, LineB{Line, 47};
const std::vector<std::pair<int32_t, int32_t>> OrderWithLine{{Order, 4}, {Line, 47}};
const std::vector<std::pair<int32_t, int32_t>> LineWithOrder{{Line, 47}, {Order, 4}, {Product, 1}};

// B's lock of the line A renamed is refused, naming it; where the old code
// let it through, B goes on as a window would: sets the quantity and commits.
void BLocksTheLineARenamed(Windows& w) {
  ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
  ASSERT_EQ(w.Set(Line, 47, LineName, "renamed by A"), 0) << w.Error;
  const int rc = w.Lock(LineB, LineWithOrder);
  EXPECT_NE(rc, 0) << "a line holding window A's change is not window B's to lock";
  EXPECT_NE(w.Error.find("TxnOrderLine \"renamed by A\" holds changes of another open window"), std::string::npos)
      << w.Error;
  EXPECT_NE(w.Error.find("Save or cancel that window first"), std::string::npos) << w.Error;
  if (rc == 0) {
    EXPECT_EQ(w.SetNumber(Line, 47, LineQuantity, 99), 0) << w.Error;
    EXPECT_EQ(w.End(LineB, true), 0) << w.Error;
  }
}

TEST(RootCommitsTest, EachRootsCommitStoresItsOwnChangesAndAnotherSessionReadsWhatWasCommitted) {
  const struct Case {
    const char* Name;
    std::function<void(Windows&, Reader&)> Steps;  // ends the session's transaction
    std::function<void(Reader&)> Check;
  } cases[] = {
      {"a line changed by window A, refused to B; A cancels, the session commits",
       [](Windows& w, Reader&) {
         BLocksTheLineARenamed(w);
         EXPECT_EQ(w.End(OrderA, false), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Value(Line, 47, LineName), "Line 47");
         EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47");
       }},
      {"a line changed by window A, refused to B; A commits, the session aborts",
       [](Windows& w, Reader&) {
         BLocksTheLineARenamed(w);
         EXPECT_EQ(w.End(OrderA, true), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(3));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Value(Line, 47, LineName), "renamed by A");
         EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47");
       }},
      {"a line changed by window A, refused to B; the session aborts with A open",
       [](Windows& w, Reader&) {
         BLocksTheLineARenamed(w);
         EXPECT_TRUE(w.S.Tx(3));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Value(Line, 47, LineName), "Line 47");
         EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47");
         EXPECT_TRUE(r.Lockable(Line, 47));
       }},
      // Which window a change is for, where both hold the object, the server cannot tell: it refuses by name.
      {"a line both windows hold: B's quantity is refused; B commits, A keeps its locks until it cancels",
       [](Windows& w, Reader& r) {
         ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
         ASSERT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
         EXPECT_NE(w.SetNumber(Line, 47, LineQuantity, 99), 0) << "window A holds the line too";
         EXPECT_NE(w.Error.find("TxnOrderLine \"Line 47\" is open for changes in more than one window"),
                   std::string::npos)
             << w.Error;
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
         EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47");
         EXPECT_FALSE(r.Lockable(Line, 47)) << "window A still holds the line";
         EXPECT_FALSE(r.Lockable(Order, 4)) << "window A still holds the order";
         EXPECT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         EXPECT_EQ(w.End(OrderA, false), 0) << w.Error;
         EXPECT_TRUE(r.Lockable(Line, 47));
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47");
         EXPECT_EQ(r.Value(Order, 4, OrderNote), "");
       }},
      {"both windows hold order 4 unchanged: A's note is refused until B cancels, then A's commit stores it",
       [](Windows& w, Reader& r) {
         ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
         ASSERT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
         EXPECT_NE(w.Set(Order, 4, OrderNote, "noted by A"), 0) << "window B holds the order too";
         EXPECT_NE(w.Error.find("TxnOrder \"Order D\" is open for changes in more than one window"), std::string::npos)
             << w.Error;
         EXPECT_NE(w.Error.find("Save or cancel the other window first"), std::string::npos) << w.Error;
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
         EXPECT_EQ(r.Value(Order, 4, OrderNote), "") << "window B's commit stored nothing of window A's";
         ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         ASSERT_EQ(w.End(OrderA, true), 0) << w.Error;
         EXPECT_EQ(r.Value(Order, 4, OrderNote), "noted by A");
         EXPECT_TRUE(w.S.Tx(3));
       },
       [](Reader& r) { EXPECT_EQ(r.Value(Order, 4, OrderNote), "noted by A"); }},
      {"B locked the line first, A after it: B's quantity is refused; B commits, A cancels",
       [](Windows& w, Reader& r) {
         ASSERT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
         ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
         EXPECT_NE(w.SetNumber(Line, 47, LineQuantity, 99), 0) << "window A holds the line too";
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
         ASSERT_EQ(w.End(OrderA, false), 0) << w.Error;
         EXPECT_TRUE(r.Lockable(Line, 47));
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) { EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "47"); }},
      {"a line made and committed by B while A holds its order's change; A cancels (member count)",
       [](Windows& w, Reader&) {
         ASSERT_EQ(w.Lock({Order, 2}, {{Order, 2}}), 0) << w.Error;
         ASSERT_EQ(w.Set(Order, 2, OrderNote, "noted by A"), 0) << w.Error;
         const int32_t line = w.NewLine(2);
         ASSERT_GT(line, 0) << w.Error;
         EXPECT_EQ(w.End({Line, line}, true), 0) << w.Error;
         EXPECT_EQ(w.End({Order, 2}, false), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Lines(2), 1);
         EXPECT_EQ(r.Count(2), 1);
         EXPECT_EQ(r.Value(Order, 2, OrderNote), "empty");
       }},
      {"a line made and committed by B while A holds its order's change; the session aborts (member count)",
       [](Windows& w, Reader&) {
         ASSERT_EQ(w.Lock(OrderA, {{Order, 4}}), 0) << w.Error;
         ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         const int32_t line = w.NewLine(4);
         ASSERT_GT(line, 0) << w.Error;
         EXPECT_EQ(w.End({Line, line}, true), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(3));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Lines(4), 22);
         EXPECT_EQ(r.Count(4), 22);
         EXPECT_EQ(r.Value(Order, 4, OrderNote), "");
       }},
      {"a line removed and committed (member count)",
       [](Windows& w, Reader&) {
         ASSERT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         EXPECT_EQ(w.End(LineB, true), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) {
         EXPECT_FALSE(r.Stored(Line, 47));
         EXPECT_EQ(r.Lines(4), 20);
         EXPECT_EQ(r.Count(4), 20);
       }},
      {"B removes a line and commits after A changed another: each commit moves the class stamp",
       [](Windows& w, Reader& r) {
         const double before = r.ClassStamp(Line);
         ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         ASSERT_EQ(w.Lock({Line, 48}, {{Line, 48}}), 0) << w.Error;
         ASSERT_EQ(w.Set(Line, 48, LineName, "renamed by A"), 0) << w.Error;
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
         const double removed = r.ClassStamp(Line);
         EXPECT_GT(removed, before);
         ASSERT_EQ(w.End({Line, 48}, true), 0) << w.Error;
         EXPECT_GT(r.ClassStamp(Line), removed) << "window A's commit must move the stamp";
         EXPECT_NE(removed, r.ObjectStamp(Line, 48)) << "B's commit took the stamp of A's change";
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) {
         EXPECT_EQ(r.Value(Line, 48, LineName), "renamed by A");
         EXPECT_FALSE(r.Stored(Line, 47));
       }},
      {"a line of B naming the order A made: B's commit is refused; the session aborts",
       [](Windows& w, Reader& r) {
         const int32_t order = w.NewOrder();
         ASSERT_GT(order, 0) << w.Error;
         const int32_t line = w.NewLine(order);
         ASSERT_GT(line, 0) << w.Error;
         EXPECT_NE(w.End({Line, line}, true), 0);
         EXPECT_NE(w.Error.find("TxnOrderLine \"Line new\" names TxnOrder \"Order new\", which is not stored"),
                   std::string::npos)
             << w.Error;
         EXPECT_NE(w.Error.find("Save that window first"), std::string::npos) << w.Error;
         EXPECT_FALSE(r.Stored(Line, line));
         EXPECT_TRUE(w.S.Tx(3));
         EXPECT_FALSE(r.Stored(Line, line));
         EXPECT_FALSE(r.Stored(Order, order));
       },
       [](Reader&) {}},
      {"a line of B naming the order A made: A's cancel is refused while the line is open; the session commits",
       [](Windows& w, Reader& r) {
         const int32_t order = w.NewOrder();
         ASSERT_GT(order, 0) << w.Error;
         const int32_t line = w.NewLine(order);
         ASSERT_GT(line, 0) << w.Error;
         EXPECT_NE(w.End({Order, order}, false), 0) << "the open line names the order";
         EXPECT_NE(w.Error.find("The cancel would take back TxnOrder \"Order new\", which TxnOrderLine \"Line new\""),
                   std::string::npos)
             << w.Error;
         EXPECT_NE(w.End({Line, line}, true), 0) << "the order is not stored";
         EXPECT_TRUE(w.S.Tx(2));
         EXPECT_TRUE(r.Stored(Order, order));
         EXPECT_TRUE(r.Stored(Line, line));
         EXPECT_EQ(r.Lines(order), 1);
         EXPECT_EQ(r.Count(order), 1);
       },
       [](Reader&) {}},
      // A reference held only by a version from a later day, of a new object and of a stored one.
      {"a new term whose version from a later day names the order A made: its commit and A's cancel are refused",
       [](Windows& w, Reader& r) {
         const int32_t order = w.NewOrder();
         ASSERT_GT(order, 0) << w.Error;
         const int32_t term =
             w.Create(Term, {TermName, TermOrder}, {INT32_MIN, order}, {"Net later", std::to_string(order)}, Later);
         ASSERT_GT(term, 0) << w.Error;
         EXPECT_NE(w.End({Term, term}, true), 0) << "the order is not stored";
         EXPECT_NE(w.Error.find("names TxnOrder \"Order new\", which is not stored"), std::string::npos) << w.Error;
         EXPECT_FALSE(r.Stored(Term, term));
         EXPECT_NE(w.End({Order, order}, false), 0) << "the open term names the order";
         EXPECT_NE(w.Error.find("The cancel would take back TxnOrder \"Order new\", which TxnOrderTerm"),
                   std::string::npos)
             << w.Error;
         EXPECT_EQ(w.End({Term, term}, false), 0) << w.Error;
         EXPECT_EQ(w.End({Order, order}, false), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
         EXPECT_FALSE(r.Stored(Term, term));
         EXPECT_FALSE(r.Stored(Order, order));
       },
       [](Reader&) {}},
      {"a stored term given a version from a later day naming the order A made: its commit and A's cancel are refused",
       [](Windows& w, Reader& r) {
         const int32_t order = w.NewOrder();
         ASSERT_GT(order, 0) << w.Error;
         ASSERT_EQ(w.Lock({Term, 1}, {{Term, 1}}), 0) << w.Error;
         ASSERT_EQ(w.SetFrom(Later, Term, 1, TermOrder, order), 0) << w.Error;
         EXPECT_NE(w.End({Term, 1}, true), 0) << "the order is not stored";
         EXPECT_NE(w.Error.find("TxnOrderTerm \"Net 30\" names TxnOrder \"Order new\", which is not stored"),
                   std::string::npos)
             << w.Error;
         EXPECT_NE(w.End({Order, order}, false), 0) << "the open term names the order";
         EXPECT_NE(w.Error.find("The cancel would take back TxnOrder \"Order new\", which TxnOrderTerm \"Net 30\""),
                   std::string::npos)
             << w.Error;
         EXPECT_EQ(w.End({Term, 1}, false), 0) << w.Error;
         EXPECT_EQ(w.End({Order, order}, false), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
         EXPECT_FALSE(r.Stored(Order, order));
         EXPECT_EQ(CountRows(r.Server.DbFile(), "SELECT count(*) FROM child_values WHERE class_key = 2493 AND "
                                                "object_key = 1 AND attr = 39122 AND value = " + std::to_string(order)),
                   0);
       },
       [](Reader&) {}},
      {"a term naming an order removed since: renaming it is stored, as it names nothing new",
       [](Windows& w, Reader& r) {
         ASSERT_EQ(w.Lock({Term, 1}, {{Term, 1}}), 0) << w.Error;
         ASSERT_EQ(w.SetNumber(Term, 1, TermOrder, 2), 0) << w.Error;
         ASSERT_EQ(w.End({Term, 1}, true), 0) << w.Error;
         ASSERT_EQ(w.Lock({Order, 2}, {{Order, 2}}), 0) << w.Error;
         ASSERT_EQ(w.Remove({Order, 2}, Order, 2), 0) << w.Error;
         ASSERT_EQ(w.End({Order, 2}, true), 0) << w.Error;
         ASSERT_FALSE(r.Stored(Order, 2));
         ASSERT_EQ(w.Lock({Term, 1}, {{Term, 1}}), 0) << w.Error;
         ASSERT_EQ(w.Set(Term, 1, TermName, "Net 31"), 0) << w.Error;
         EXPECT_EQ(w.End({Term, 1}, true), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
       },
       [](Reader& r) { EXPECT_EQ(r.Value(Term, 1, TermName), "Net 31"); }},
      {"a line of B naming the order A made, cancelled by B first: then A's cancel takes the order back",
       [](Windows& w, Reader& r) {
         const int32_t order = w.NewOrder();
         ASSERT_GT(order, 0) << w.Error;
         const int32_t line = w.NewLine(order);
         ASSERT_GT(line, 0) << w.Error;
         EXPECT_EQ(w.End({Line, line}, false), 0) << w.Error;
         EXPECT_EQ(w.End({Order, order}, false), 0) << w.Error;
         EXPECT_TRUE(w.S.Tx(2));
         EXPECT_FALSE(r.Stored(Order, order));
         EXPECT_FALSE(r.Stored(Line, line));
       },
       [](Reader&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why)) << why.toStdString();
    ASSERT_TRUE(server.AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
    Windows w;
    std::string error;
    ASSERT_TRUE(w.S.Login(server, "admin", error)) << error;
    ASSERT_TRUE(w.S.Tx(1, &error)) << error;
    Reader r{server};
    c.Steps(w, r);
    w.S.Logout();
    c.Check(r);
  }
}

// Window A renames line 47 and the session's transaction ends with A still
// open: its commit stores the name, its abort or the server's idle abort
// takes it back. Either way the line holds no change of A's any more, and
// window B locks it (with its order and product) in the next transaction,
// sets its quantity once A has cancelled, and commits.
TEST(RootCommitsTest, ASessionsCommitAbortOrIdleAbortClearsWhatItsRootsChanged) {
  const struct Case {
    const char* Name;
    bool Idle;
    int Operation;  // of the session's transaction: 2 commit, 3 abort; none for the idle abort
    const char* Stored;
  } cases[] = {
      {"the session commits", false, 2, "renamed by A"},
      {"the session aborts", false, 3, "Line 47"},
      {"the server aborts the idle transaction", true, 0, "Line 47"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CorvexServer server;
    QString why;
    const QStringList options = c.Idle ? QStringList{QStringLiteral("--tx-idle-limit"), QStringLiteral("1")} : QStringList{};
    ASSERT_TRUE(server.Start(&why, options)) << why.toStdString();
    ASSERT_TRUE(server.AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
    Windows w;
    std::string error;
    ASSERT_TRUE(w.S.Login(server, "admin", error)) << error;
    ASSERT_TRUE(w.S.Tx(1, &error)) << error;
    ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
    ASSERT_EQ(w.Set(Line, 47, LineName, "renamed by A"), 0) << w.Error;
    if (c.Idle) {
      const std::vector<nqw::wire::Event> events = w.S.AwaitEvents(1);  // the server tells of its abort
      ASSERT_EQ(events.size(), 1u);
      EXPECT_NE(events[0].Param.Items().At(0).Text().find("was aborted"), std::string::npos);
    } else {
      ASSERT_TRUE(w.S.Tx(c.Operation, &error)) << error;
    }
    ASSERT_TRUE(w.S.Tx(1, &error)) << error;
    // After the idle abort A holds nothing: its cancel has nothing left to take back.
    if (c.Idle) {
      EXPECT_EQ(w.End(OrderA, false), 0) << w.Error;
    }
    EXPECT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
    if (!c.Idle) {
      EXPECT_EQ(w.End(OrderA, false), 0) << w.Error;
    }
    EXPECT_EQ(w.SetNumber(Line, 47, LineQuantity, 99), 0) << w.Error;
    EXPECT_EQ(w.End(LineB, true), 0) << w.Error;
    EXPECT_TRUE(w.S.Tx(2, &error)) << error;
    w.S.Logout();
    Reader r{server};
    EXPECT_EQ(r.Value(Line, 47, LineName), c.Stored);
    EXPECT_EQ(r.Value(Line, 47, LineQuantity, true), "99");
  }
}

// What the database file holds, as a restarted server would read it.
int StoredInt(const CorvexServer& server, int32_t cls, int32_t key, int32_t attr) {
  return CountRows(server.DbFile(), "SELECT value FROM object_values WHERE class_key = " + std::to_string(cls) +
                                        " AND object_key = " + std::to_string(key) + " AND attr = " + std::to_string(attr));
}
int StoredLines(const CorvexServer& server, int32_t order) {
  return CountRows(server.DbFile(), "SELECT count(*) FROM object_values WHERE class_key = " + std::to_string(Line) +
                                        " AND attr = " + std::to_string(LineOrder) + " AND value = " + std::to_string(order));
}

// Window A holds a change of order 4 while window B removes its line 47 and
// commits: killed while that commit is held with its rows written, the
// server keeps none of it; killed after it, all of it, and in either case
// nothing of A's and the order's count is its stored lines'.
TEST(RootCommitKilledTest, AServerKilledDuringOrAfterARootsCommitKeepsNoneOrAllOfItAndTheCountsRight) {
  for (const bool during : {true, false}) {
    SCOPED_TRACE(during ? "killed during the commit" : "killed after the commit");
    CorvexServer server;
    QString why;
    ASSERT_TRUE(server.Start(&why, {"--test-hooks"})) << why.toStdString();
    Windows w;
    std::string error;
    ASSERT_TRUE(w.S.Login(server, "admin", error)) << error;
    ASSERT_TRUE(w.S.Tx(1, &error)) << error;
    ASSERT_EQ(w.Lock(OrderA, {{Order, 4}}), 0) << w.Error;
    ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
    ASSERT_EQ(w.Lock(LineB, {{Line, 47}, {Product, 1}}), 0) << w.Error;
    ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
    ASSERT_EQ(StoredLines(server, 4), 21);
    if (during) {
      ASSERT_EQ(w.S.Call("DIAG_FailNext", {W::Text("TX_COMMIT"), W::Int(0), W::Text("")}, nullptr), 0)
          << w.S.ErrorText();
      W watcher;
      ASSERT_TRUE(server.AddUser(QStringLiteral("watcher"), {}));
      ASSERT_TRUE(watcher.Login(server, "watcher", error)) << error;
      std::thread commit([&w] { w.End(LineB, true); });
      const bool held = watcher.Call("DIAG_Held", {W::Text("TX_COMMIT"), W::Int(0)}, nullptr) == 0;
      server.Kill();
      commit.join();
      ASSERT_TRUE(held) << watcher.ErrorText();
      EXPECT_TRUE(server.CallLog().join('\n').contains(QStringLiteral("TX_COMMIT_WRITTEN")));
    } else {
      ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
      server.Kill();
    }
    const int lines = during ? 21 : 20;
    EXPECT_EQ(StoredLines(server, 4), lines);
    EXPECT_EQ(StoredInt(server, Order, 4, OrderLines), lines);
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = 2492 AND object_key = 47"),
              during ? 1 : 0);
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM object_values WHERE class_key = 2491 AND object_key = 4 "
                                         "AND attr = " + std::to_string(OrderNote)),
              0)
        << "window A's note was never committed";
    EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check = 'ok'"), 1);
  }
}

// A server with the session of the two windows logged in and its global
// transaction open, a second session of another user with its own open, and
// a reader.
struct TwoSessions {
  CorvexServer Server;
  Windows First, Second;
  bool Ready = false;
  TwoSessions() {
    const QList<QPair<QString, int>> writes{{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}};
    QString why;
    std::string error;
    Ready = Server.Start(&why) && Server.AddUser(QStringLiteral("reader"), writes) &&
            Server.AddUser(QStringLiteral("second"), writes) && First.S.Login(Server, "admin", error) &&
            First.S.Tx(1) && Second.S.Login(Server, "second", error) && Second.S.Tx(1);
  }
};

// Session 1 renames line 48 and waits; session 2 renames line 49 and
// commits; a reader takes the class stamp (to read the class again when it
// moves); session 1's commit, of its transaction or of its root, moves it.
TEST(RootCommitsTest, EveryCommitMovesTheClassStampPastWhatAReaderHasSeen) {
  const struct {
    const char* Name;
    std::function<bool(Windows&)> Commit;
  } cases[] = {
      {"the session's commit", [](Windows& w) { return w.S.Tx(2); }},
      {"the root's commit", [](Windows& w) { return w.End({Line, 48}, true) == 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoSessions t;
    ASSERT_TRUE(t.Ready);
    Reader r{t.Server};
    ASSERT_EQ(t.First.Lock({Line, 48}, {{Line, 48}}), 0) << t.First.Error;
    ASSERT_EQ(t.First.Set(Line, 48, LineName, "renamed by session 1"), 0) << t.First.Error;
    ASSERT_EQ(t.Second.Lock({Line, 49}, {{Line, 49}}), 0) << t.Second.Error;
    ASSERT_EQ(t.Second.Set(Line, 49, LineName, "renamed by session 2"), 0) << t.Second.Error;
    ASSERT_TRUE(t.Second.S.Tx(2));
    const double seen = r.ClassStamp(Line);
    ASSERT_TRUE(c.Commit(t.First)) << t.First.Error;
    EXPECT_GT(r.ClassStamp(Line), seen) << "the reader would never read line 48's new name";
    EXPECT_EQ(r.Value(Line, 48, LineName), "renamed by session 1");
  }
}

// A refusal writes nothing before it answers: while another session's
// commit is held with the write gate, window A's edit of the line both
// windows hold is refused at once (the hold still there to release), and the
// session's trace, once read, shows the refusal.
TEST(RootCommitsTest, ARefusalAnswersWhileAnotherSessionsCommitHoldsTheWriteGate) {
  CorvexServer server;
  QString why;
  ASSERT_TRUE(server.Start(&why, {QStringLiteral("--test-hooks")})) << why.toStdString();
  ASSERT_TRUE(server.AddUser(QStringLiteral("second"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(server.AddUser(QStringLiteral("watcher"), {}));
  ASSERT_TRUE(server.AddUser(QStringLiteral("reader"), {}));
  Windows w, other;
  W watcher;
  std::string error;
  ASSERT_TRUE(w.S.Login(server, "admin", error) && w.S.Tx(1, &error)) << error;
  ASSERT_TRUE(other.S.Login(server, "second", error) && other.S.Tx(1, &error)) << error;
  ASSERT_TRUE(watcher.Login(server, "watcher", error)) << error;
  ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
  ASSERT_EQ(w.Lock(LineB, LineWithOrder), 0) << w.Error;
  ASSERT_EQ(other.Lock({Line, 48}, {{Line, 48}}), 0) << other.Error;
  ASSERT_EQ(other.Set(Line, 48, LineName, "renamed by session 2"), 0) << other.Error;
  ASSERT_EQ(other.S.Call("DIAG_FailNext", {W::Text("TX_COMMIT"), W::Int(0), W::Text("")}, nullptr), 0);
  std::thread commit([&other] { other.S.Tx(2); });
  const bool held = watcher.Call("DIAG_Held", {W::Text("TX_COMMIT"), W::Int(0)}, nullptr) == 0;
  EXPECT_TRUE(held) << watcher.ErrorText();
  EXPECT_NE(w.Set(Line, 47, LineName, "renamed by A or B"), 0);
  EXPECT_NE(w.Error.find("open for changes in more than one window"), std::string::npos) << w.Error;
  const bool released = held && watcher.Call("DIAG_Held", {W::Text("TX_COMMIT"), W::Int(1)}, nullptr) == 0;
  commit.join();
  EXPECT_TRUE(released) << "the refusal waited for the commit's hold to end: " << watcher.ErrorText();
  std::vector<Value> out;
  ASSERT_EQ(w.S.Call("KVO_GetMsgTrace",
                     W::Inputs("KVO_GetMsgTrace", {{1, W::Int(w.S.OperatorId)}, {2, W::Int(w.S.OperatorId)},
                                                   {3, W::Int(w.S.SessionId)}, {4, W::Int(1)}}),
                     &out),
            0)
      << w.S.ErrorText();
  bool traced = false;
  for (size_t i = 0; i < out.at(2).Size(); ++i)
    traced = traced || std::string(out.at(2).At(i).Text()).find("KNX_FactUpdate: <RJ-43119>") != std::string::npos;
  EXPECT_TRUE(traced);
  Reader r{server};
  EXPECT_EQ(r.Value(Line, 48, LineName), "renamed by session 2");
  EXPECT_EQ(r.Value(Line, 47, LineName), "Line 47");
}

// Infinity and NaN are no values of a real fact: refused by name, in an
// update and in a new object, and what the fact held stays.
TEST(RootCommitsTest, ANonFiniteRealIsRefusedNamingItsFactAndWhatItHeldStays) {
  CorvexServer server;
  QString why;
  ASSERT_TRUE(server.Start(&why)) << why.toStdString();
  ASSERT_TRUE(server.AddUser(QStringLiteral("reader"), {}));
  Windows w;
  std::string error;
  ASSERT_TRUE(w.S.Login(server, "admin", error)) << error;
  ASSERT_TRUE(w.S.Tx(1, &error)) << error;
  ASSERT_EQ(w.Lock({Line, 47}, {{Line, 47}}), 0) << w.Error;
  ASSERT_EQ(w.SetReal(Line, 47, LineEnded, 46000.5), 0) << w.Error;
  for (const double v : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()}) {
    SCOPED_TRACE(v);
    EXPECT_NE(w.SetReal(Line, 47, LineEnded, v), 0);
    EXPECT_NE(w.Error.find("The value of fact 39115 does not fit its type"), std::string::npos) << w.Error;
    std::vector<Value> out;
    EXPECT_NE(w.Call("KNX_ObjCreateMulti", {{2, W::Ints({Line})}, {3, W::Int(1)}, {7, W::Int(1)}, {8, W::Ints({1})},
                                            {9, W::Ints({LineEnded})}, {10, W::Ints({INT32_MIN})},
                                            {11, W::Texts({""})}, {12, W::Reals({v})}},
                     &out),
              0);
    EXPECT_NE(w.Error.find("fact 39115"), std::string::npos) << w.Error;
  }
  ASSERT_TRUE(w.S.Tx(2));
  w.S.Logout();
  Reader r{server};
  EXPECT_EQ(r.Value(Line, 47, LineEnded), "46000.5");
  EXPECT_EQ(CountRows(server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = 2492"), 67);
}

// Session 2 stages moves of members; session 1 commits moves of the same
// orders' members meanwhile; then session 2 commits (its transaction or its
// root): every count is the number of lines stored, in the order's values
// and in its dated versions, as a reader reads it.
TEST(RootCommitsTest, ACountIsTheNumberOfMembersStoredWhateverTheOrderOfTheSessionsCommits) {
  const struct Case {
    const char* Name;
    std::function<void(Windows& first, Windows& second)> Steps;
    std::map<int32_t, int> Lines;  // by order, afterwards
  } cases[] = {
      {"2 makes a line for order 2 and cancels it; 1 makes one and commits; 2 commits",
       [](Windows& first, Windows& second) {
         const int32_t line = second.NewLine(2);
         ASSERT_GT(line, 0) << second.Error;
         ASSERT_EQ(second.End({Line, line}, false), 0) << second.Error;
         ASSERT_GT(first.NewLine(2), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{2, 1}}},
      {"2 makes a line for order 2; 1 makes one and commits; 2 commits",
       [](Windows& first, Windows& second) {
         ASSERT_GT(second.NewLine(2), 0) << second.Error;
         ASSERT_GT(first.NewLine(2), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{2, 2}}},
      {"2 notes order 2 (its versions) and makes a line for it; 1 makes one and commits; 2's root commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock({Order, 2}, {{Order, 2}}), 0) << second.Error;
         ASSERT_EQ(second.Set(Order, 2, OrderNote, "noted by 2"), 0) << second.Error;
         const int32_t line = second.Create(Line, {LineName, LineOrder}, {INT32_MIN, 2}, {"Line of 2", "2"});
         ASSERT_GT(line, 0) << second.Error;
         ASSERT_GT(first.NewLine(2), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_EQ(second.End({Order, 2}, true), 0) << second.Error;
         ASSERT_EQ(second.End({Line, line}, true), 0) << second.Error;
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{2, 2}}},
      {"2 notes order 2 (its versions); 1 makes a line for it and commits; 2 commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock({Order, 2}, {{Order, 2}}), 0) << second.Error;
         ASSERT_EQ(second.Set(Order, 2, OrderNote, "noted by 2"), 0) << second.Error;
         ASSERT_GT(first.NewLine(2), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{2, 1}}},
      {"2 removes line 47 of order 4; 1 makes a line for order 4 and commits; 2's root commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock(LineB, LineWithOrder), 0) << second.Error;
         ASSERT_EQ(second.Remove(LineB, Line, 47), 0) << second.Error;
         ASSERT_GT(first.NewLine(4), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_EQ(second.End(LineB, true), 0) << second.Error;
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{4, 21}}},
      {"2 moves line 47 to order 3; 1 removes line 27 of order 3 and commits; 2 commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock(LineB, {{Line, 47}}), 0) << second.Error;
         ASSERT_EQ(second.SetNumber(Line, 47, LineOrder, 3), 0) << second.Error;
         ASSERT_EQ(first.Lock({Line, 27}, {{Line, 27}}), 0) << first.Error;
         ASSERT_EQ(first.Remove({Line, 27}, Line, 27), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{3, 20}, {4, 20}}},
      {"2 moves line 47 to order 3 and back; 1 makes a line for order 3 and commits; 2 commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock(LineB, {{Line, 47}}), 0) << second.Error;
         ASSERT_EQ(second.SetNumber(Line, 47, LineOrder, 3), 0) << second.Error;
         ASSERT_EQ(second.SetNumber(Line, 47, LineOrder, 4), 0) << second.Error;
         ASSERT_GT(first.NewLine(3), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{3, 21}, {4, 21}}},
      {"2 makes a line for order 4 and removes it; 1 removes line 48 and commits; 2 commits",
       [](Windows& first, Windows& second) {
         const int32_t line = second.NewLine(4);
         ASSERT_GT(line, 0) << second.Error;
         second.Stamps[{Line, line}] = 0;  // a new object's
         ASSERT_EQ(second.Remove({Line, line}, Line, line), 0) << second.Error;
         ASSERT_EQ(first.Lock({Line, 48}, {{Line, 48}}), 0) << first.Error;
         ASSERT_EQ(first.Remove({Line, 48}, Line, 48), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{4, 20}}},
      {"2 removes line 47 and cancels (restored); 1 makes a line for order 4 and commits; 2 commits",
       [](Windows& first, Windows& second) {
         ASSERT_EQ(second.Lock(LineB, {{Line, 47}}), 0) << second.Error;
         ASSERT_EQ(second.Remove(LineB, Line, 47), 0) << second.Error;
         ASSERT_EQ(second.End(LineB, false), 0) << second.Error;
         ASSERT_GT(first.NewLine(4), 0) << first.Error;
         ASSERT_TRUE(first.S.Tx(2));
         ASSERT_TRUE(second.S.Tx(2));
       },
       {{4, 22}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoSessions t;
    ASSERT_TRUE(t.Ready);
    c.Steps(t.First, t.Second);
    t.First.S.Logout();
    t.Second.S.Logout();
    Reader r{t.Server};
    for (const auto& [order, lines] : c.Lines) {
      SCOPED_TRACE(order);
      EXPECT_EQ(r.Lines(order), lines);
      EXPECT_EQ(r.Count(order), lines);
      EXPECT_EQ(CountRows(t.Server.DbFile(), "SELECT count(*) FROM child_values WHERE class_key = 2491 AND object_key = " +
                                                 std::to_string(order) + " AND child_set = -1 AND attr = " +
                                                 std::to_string(OrderLines) + " AND value <> " + std::to_string(lines)),
                0)
          << "a dated version of the order holds another count";
    }
  }
}

// A root's own removal or new member does not make its owner "changed by
// another user": the owner's removal with the stamp of the root's lock is
// taken, and its commit stores it.
TEST(RootCommitsTest, ARootsOwnMemberChangesLeaveItsOwnersStampAsItLockedIt) {
  const struct {
    const char* Name;
    std::function<int(Windows&)> MoveAMember;
  } cases[] = {
      {"a line removed", [](Windows& w) { return w.Remove(OrderA, Line, 47); }},
      {"a line made", [](Windows& w) { return w.NewLine(4) > 0 ? 0 : 1; }},
      {"a line of order 3 moved to it",
       [](Windows& w) { return w.Lock(OrderA, {{Line, 27}}) || w.SetNumber(Line, 27, LineOrder, 4); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoSessions t;
    ASSERT_TRUE(t.Ready);
    Windows& w = t.First;
    ASSERT_EQ(w.Lock(OrderA, OrderWithLine), 0) << w.Error;
    ASSERT_EQ(c.MoveAMember(w), 0) << w.Error;
    EXPECT_EQ(w.Remove(OrderA, Order, 4), 0) << w.Error;
    EXPECT_EQ(w.Error.find("changed by another user"), std::string::npos) << w.Error;
    ASSERT_TRUE(w.S.Tx(2));
    Reader r{t.Server};
    EXPECT_FALSE(r.Stored(Order, 4));
  }
}

// Window A locks order 4; then its own session changes the order (another
// window's committed member, the session's commit, A's own note), or
// another session does. A's removal of the order with the stamp of its lock
// is refused "changed by another user" only when another session changed it
// since; a reader finds the order gone or kept accordingly.
TEST(RootCommitsTest, AStampCheckRefusesOnlyWhatAnotherSessionChangedSinceTheLock) {
  const struct {
    const char* Name;
    std::function<void(Windows& first, Windows& second)> Meanwhile;
    bool Refused;
  } cases[] = {
      {"window B removes line 47 and commits its root",
       [](Windows& w, Windows&) {
         ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
       },
       false},
      {"window B makes a line of order 4 and commits its root",
       [](Windows& w, Windows&) {
         const int32_t line = w.NewLine(4);
         ASSERT_GT(line, 0) << w.Error;
         ASSERT_EQ(w.End({Line, line}, true), 0) << w.Error;
       },
       false},
      {"window B removes line 47 and the session commits",
       [](Windows& w, Windows&) {
         ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         ASSERT_TRUE(w.S.Tx(2));
         ASSERT_TRUE(w.S.Tx(1));
       },
       false},
      {"A notes its order and the session commits",
       [](Windows& w, Windows&) {
         ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         ASSERT_TRUE(w.S.Tx(2));
         ASSERT_TRUE(w.S.Tx(1));
       },
       false},
      {"another session makes a line of order 4 and commits",
       [](Windows&, Windows& other) {
         ASSERT_GT(other.NewLine(4), 0) << other.Error;
         ASSERT_TRUE(other.S.Tx(2));
       },
       true},
      {"another session commits a line of order 4, then window B commits a removal of another",
       [](Windows& w, Windows& other) {
         ASSERT_GT(other.NewLine(4), 0) << other.Error;
         ASSERT_TRUE(other.S.Tx(2));
         ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         ASSERT_EQ(w.End(LineB, true), 0) << w.Error;
       },
       true},
      {"A notes its order, then another session commits a line of it",
       [](Windows& w, Windows& other) {
         ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         ASSERT_GT(other.NewLine(4), 0) << other.Error;
         ASSERT_TRUE(other.S.Tx(2));
       },
       true},
      {"window B removes line 47 and stays open, then another session commits a line of order 4",
       [](Windows& w, Windows& other) {
         ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         ASSERT_GT(other.NewLine(4), 0) << other.Error;
         ASSERT_TRUE(other.S.Tx(2));
       },
       true},
      {"A notes its order, another session commits a line of it, then the session commits",
       [](Windows& w, Windows& other) {
         ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
         ASSERT_GT(other.NewLine(4), 0) << other.Error;
         ASSERT_TRUE(other.S.Tx(2));
         ASSERT_TRUE(w.S.Tx(2));
         ASSERT_TRUE(w.S.Tx(1));
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoSessions t;
    ASSERT_TRUE(t.Ready);
    Windows& w = t.First;
    ASSERT_EQ(w.Lock(OrderA, {{Order, 4}}), 0) << w.Error;
    c.Meanwhile(w, t.Second);
    if (HasFatalFailure()) return;
    const int rc = w.Remove(OrderA, Order, 4);
    EXPECT_EQ(rc != 0, c.Refused) << w.Error;
    EXPECT_EQ(w.Error.find("changed by another user") != std::string::npos, c.Refused) << w.Error;
    if (rc == 0) {
      EXPECT_EQ(w.End(OrderA, true), 0) << w.Error;
    }
    ASSERT_TRUE(w.S.Tx(2));
    Reader r{t.Server};
    EXPECT_EQ(r.Stored(Order, 4), c.Refused);
  }
}

// An order whose count was never stored (written around the object data
// services) is counted afresh by the first commit that moves one of its
// lines, not taken as 0.
TEST(RootCommitsTest, ACountNeverStoredIsCountedAfreshByTheCommitThatMovesAMember) {
  TwoSessions t;
  ASSERT_TRUE(t.Ready);
  ExecOnDb(t.Server.DbFile(), "DELETE FROM object_values WHERE class_key = 2491 AND object_key = 3 AND attr = 39102");
  ASSERT_EQ(CountRows(t.Server.DbFile(), "SELECT count(*) FROM object_values WHERE class_key = 2491 AND object_key = 3 "
                                         "AND attr = 39102"),
            0);
  ASSERT_GT(t.Second.NewLine(3), 0) << t.Second.Error;
  ASSERT_TRUE(t.Second.S.Tx(2));
  Reader r{t.Server};
  EXPECT_EQ(r.Lines(3), 21);
  EXPECT_EQ(r.Count(3), 21);
}

// The count of an order's lines as the session's three reads give it: the
// stored count with its moves, the fact-based read and the subset's list.
void ExpectCounts(Windows& w, int lines, int32_t order = 4) {
  EXPECT_EQ(w.Count(order), lines);
  EXPECT_EQ(w.FactBasedCount(order), lines) << w.Error;
  EXPECT_EQ(w.ListedLines(order), lines) << w.Error;
}

// A session stages a change (each kind of entry it may stage of an order:
// a copy for its count, its own note, an open removal of a line, a new line,
// a removal taken back); another session then adds a line to the order and,
// where the first does not hold the order, renames it, and commits. The
// first session's read, lock, change and commit of the order that follow
// show and keep what the other committed, and its three reads of the count
// agree; a reader finds both sessions' changes.
TEST(RootCommitsTest, AnotherSessionsCommitAfterAStagedChangeIsNeitherLostNorHiddenByWhatFollows) {
  const struct Case {
    const char* Name;
    int32_t Order;
    std::function<std::vector<Root>(Windows&)> Stage;  // the roots it leaves open
    bool Held;  // the session holds the order: the other cannot rename it
    int Lines;  // the order's, once the other has committed, with the session's moves
  } cases[] = {
      {"a copy staged for a count: line 47 moved to order 2", 2,
       [](Windows& w) {
         EXPECT_EQ(w.Lock({Line, 47}, {{Line, 47}}), 0) << w.Error;
         EXPECT_EQ(w.SetNumber(Line, 47, LineOrder, 2), 0) << w.Error;
         return std::vector<Root>{{Line, 47}};
       },
       false, 2},
      {"a noted change: order 2 noted", 2,
       [](Windows& w) {
         EXPECT_EQ(w.Lock({Order, 2}, {{Order, 2}}), 0) << w.Error;
         EXPECT_EQ(w.Set(Order, 2, OrderNote, "noted first"), 0) << w.Error;
         return std::vector<Root>{};
       },
       true, 1},
      {"an open removal: line 47 of order 4", 4,
       [](Windows& w) {
         EXPECT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         EXPECT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         return std::vector<Root>{LineB};
       },
       false, 21},
      {"a made object: a new line of order 2", 2,
       [](Windows& w) {
         const int32_t line = w.NewLine(2);
         EXPECT_GT(line, 0) << w.Error;
         return std::vector<Root>{{Line, line}};
       },
       false, 2},
      {"a removal taken back: line 47 removed and its window cancelled", 4,
       [](Windows& w) {
         EXPECT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
         EXPECT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
         EXPECT_EQ(w.End(LineB, false), 0) << w.Error;
         return std::vector<Root>{};
       },
       false, 22},
      {"a restored one: order 3, obsolete, restored by a define", 3,
       [](Windows& w) {
         EXPECT_EQ(w.Lock({Order, 3}, {{Order, 3}}), 0) << w.Error;
         EXPECT_EQ(w.Call("KVO_StartAdminTrans", {}), 0) << w.Error;
         EXPECT_EQ(w.Call("KVO_DefineFactBased", {{2, W::Int(1)}, {3, W::Ints({Order})}, {4, W::Ints({3})},
                                                  {5, W::Ints({0})}, {6, W::Int(0)}, {7, W::Ints({0})},
                                                  {8, W::Ints({})}, {9, W::Ints({})}, {10, W::Ints({})},
                                                  {11, W::Texts({})}, {12, W::Reals({})}}),
                   0)
             << w.Error;
         EXPECT_EQ(w.Call("KVO_EndAdminTrans", {{2, W::Int(1)}}), 0) << w.Error;
         return std::vector<Root>{};
       },
       true, 21},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoSessions t;
    ASSERT_TRUE(t.Ready);
    Windows& w = t.First;
    Windows& other = t.Second;
    const Root order{Order, c.Order};
    ExecOnDb(t.Server.DbFile(), "UPDATE objects SET obsolete_date = 45000 WHERE class_key = 2491 AND object_key = 3");
    const std::vector<Root> roots = c.Stage(w);
    const std::string name = c.Held ? w.Name(c.Order) : "renamed by the other";
    if (!c.Held) {
      ASSERT_EQ(other.Lock(order, {{Order, c.Order}}), 0) << other.Error;
      ASSERT_EQ(other.Set(Order, c.Order, OrderName, name), 0) << other.Error;
      ASSERT_EQ(other.End(order, true), 0) << other.Error;
    }
    const int32_t line = other.NewLine(c.Order);
    ASSERT_GT(line, 0) << other.Error;
    ASSERT_EQ(other.End({Line, line}, true), 0) << other.Error;
    ASSERT_TRUE(other.S.Tx(2));
    {
      SCOPED_TRACE("read");
      EXPECT_EQ(w.Name(c.Order), name);
      EXPECT_EQ(w.NameInClass(c.Order), name);
      ExpectCounts(w, c.Lines, c.Order);
    }
    {
      SCOPED_TRACE("locked");
      ASSERT_EQ(w.Lock(order, {{Order, c.Order}}), 0) << w.Error;
      EXPECT_EQ(w.Name(c.Order), name);
      ExpectCounts(w, c.Lines, c.Order);
    }
    {
      SCOPED_TRACE("changed");
      ASSERT_EQ(w.Set(Order, c.Order, OrderNote, "noted by the first"), 0) << w.Error;
      EXPECT_EQ(w.Name(c.Order), name);
      ExpectCounts(w, c.Lines, c.Order);
    }
    for (const Root& root : roots) EXPECT_EQ(w.End(root, true), 0) << w.Error;
    EXPECT_EQ(w.End(order, true), 0) << w.Error;
    ASSERT_TRUE(w.S.Tx(2));
    Reader r{t.Server};
    EXPECT_EQ(r.Value(Order, c.Order, OrderName), name);
    EXPECT_EQ(r.Value(Order, c.Order, OrderNote), "noted by the first");
    EXPECT_EQ(r.Lines(c.Order), c.Lines);
    EXPECT_EQ(r.Count(c.Order), c.Lines);
    EXPECT_EQ(CountRows(t.Server.DbFile(), "SELECT count(*) FROM objects WHERE class_key = 2491 AND object_key = 3 "
                                           "AND obsolete_date IS NOT NULL"),
              c.Order == 3 ? 0 : 1);
  }
}

// What a session reads of a count while its roots are open (in the order's
// value, counted by the fact-based read, listed by the subset's): the number
// stored now, with the moves its open roots staged on top, also after
// another session's commit and after one of its own roots' commits.
TEST(RootCommitsTest, ASessionReadsTheStoredCountWithItsOpenRootsMovesOnTop) {
  TwoSessions t;
  ASSERT_TRUE(t.Ready);
  Windows& w = t.First;
  ASSERT_EQ(w.Lock({Line, 48}, {{Line, 48}}), 0) << w.Error;
  ASSERT_EQ(w.Remove({Line, 48}, Line, 48), 0) << w.Error;
  ExpectCounts(w, 20);
  ASSERT_GT(t.Second.NewLine(4), 0) << t.Second.Error;
  ASSERT_TRUE(t.Second.S.Tx(2));
  const int32_t line = w.NewLine(4);
  ASSERT_GT(line, 0) << w.Error;
  ASSERT_EQ(w.End({Line, line}, true), 0) << w.Error;
  ExpectCounts(w, 22);  // 23 stored, less the removal still open
  ASSERT_EQ(w.End({Line, 48}, false), 0) << w.Error;
  ExpectCounts(w, 23);
  // Another root's change of the order itself keeps it staged: a cancel's
  // moves go out of its count all the same.
  ASSERT_EQ(w.Lock(OrderA, {{Order, 4}}), 0) << w.Error;
  ASSERT_EQ(w.Set(Order, 4, OrderNote, "noted by A"), 0) << w.Error;
  ASSERT_EQ(w.Lock(LineB, {{Line, 47}}), 0) << w.Error;
  ASSERT_EQ(w.Remove(LineB, Line, 47), 0) << w.Error;
  ExpectCounts(w, 22);
  ASSERT_EQ(w.End(LineB, false), 0) << w.Error;
  ExpectCounts(w, 23);
  // A line of order 3 moved to it, then taken back.
  ASSERT_EQ(w.Lock({Line, 27}, {{Line, 27}}), 0) << w.Error;
  ASSERT_EQ(w.SetNumber(Line, 27, LineOrder, 4), 0) << w.Error;
  ExpectCounts(w, 24);
  ASSERT_EQ(w.End({Line, 27}, false), 0) << w.Error;
  ExpectCounts(w, 23);
  ASSERT_TRUE(w.S.Tx(2));
  Reader r{t.Server};
  EXPECT_EQ(r.Count(4), 23);
  EXPECT_EQ(r.Lines(4), 23);
}

// Two sessions save facts of order 3 from different days, the later days'
// first: each save is read from its day on in every version that did not
// itself change the fact (a later version that did keeps its own), by the
// saving session while its save is open and by a third session afterwards.
TEST(RootCommitsTest, AFactSavedFromADayIsReadInEveryLaterVersionThatDidNotChangeIt) {
  TwoSessions t;
  ASSERT_TRUE(t.Ready);
  const Root order{Order, 3};
  const double day = Later, next = Later + 1, month = Later + 30;
  Windows& first = t.First;
  ASSERT_EQ(first.Lock(order, {{Order, 3}}), 0) << first.Error;
  ASSERT_EQ(first.SetTextFrom(next, Order, 3, OrderNote, "noted from the next day"), 0) << first.Error;
  ASSERT_EQ(first.SetTextFrom(month, Order, 3, OrderName, "named a month on"), 0) << first.Error;
  ASSERT_EQ(first.End(order, true), 0) << first.Error;
  Windows& second = t.Second;
  ASSERT_EQ(second.Lock(order, {{Order, 3}}), 0) << second.Error;
  ASSERT_EQ(second.SetTextFrom(day, Order, 3, OrderName, "named from the day before"), 0) << second.Error;
  const struct {
    double Day;
    const char* Name;
    const char* Note;
  } reads[] = {
      {day, "named from the day before", ""},
      {next, "named from the day before", "noted from the next day"},
      {month, "named a month on", "noted from the next day"},  // its own change stays
  };
  auto expectReads = [&](Windows& w) {
    for (const auto& r : reads) {
      SCOPED_TRACE(r.Day);
      EXPECT_EQ(w.Text(3, OrderName, r.Day), r.Name);
      EXPECT_EQ(w.Text(3, OrderNote, r.Day), r.Note);
    }
    EXPECT_EQ(w.Text(3, OrderName), "Order C") << "today's name, before either day";
  };
  {
    SCOPED_TRACE("the second session, its save open");
    expectReads(second);
  }
  ASSERT_EQ(second.End(order, true), 0) << second.Error;
  ASSERT_TRUE(second.S.Tx(2));
  ASSERT_TRUE(first.S.Tx(2));
  Windows reader;
  std::string error;
  ASSERT_TRUE(reader.S.Login(t.Server, "reader", error)) << error;
  SCOPED_TRACE("a third session");
  expectReads(reader);
}

// Versions an earlier server wrote each held every value, the later one a
// copy of the earlier's where it changed nothing: a save on the earlier day
// is read on the later one too, and what the later one changed stays.
TEST(RootCommitsTest, AVersionWrittenWholeLetsASaveOfAnEarlierDayThroughWhereItHeldACopy) {
  TwoSessions t;
  ASSERT_TRUE(t.Ready);
  const double day = Later, next = Later + 1;
  auto cell = [&](int row, int32_t attr, const std::string& value) {
    const std::string sql = "INSERT INTO child_values VALUES(2491, 3, -1, " + std::to_string(row) + ", " +
                            std::to_string(attr) + ", " + value + ")";
    ExecOnDb(t.Server.DbFile(), sql.c_str());
  };
  cell(0, 0, std::to_string(day));
  cell(0, OrderName, "'Order C'");
  cell(0, OrderNote, "'as it was'");
  cell(1, 0, std::to_string(next));
  cell(1, OrderName, "'Order C'");
  cell(1, OrderNote, "'noted the next day'");
  Windows& w = t.First;
  ASSERT_EQ(w.Lock({Order, 3}, {{Order, 3}}), 0) << w.Error;
  ASSERT_EQ(w.SetTextFrom(day, Order, 3, OrderName, "renamed from the first day"), 0) << w.Error;
  ASSERT_EQ(w.End({Order, 3}, true), 0) << w.Error;
  Windows reader;
  std::string error;
  ASSERT_TRUE(reader.S.Login(t.Server, "reader", error)) << error;
  EXPECT_EQ(reader.Text(3, OrderName, day), "renamed from the first day");
  EXPECT_EQ(reader.Text(3, OrderName, next), "renamed from the first day");
  EXPECT_EQ(reader.Text(3, OrderNote, day), "as it was");
  EXPECT_EQ(reader.Text(3, OrderNote, next), "noted the next day");
}

}  // namespace
