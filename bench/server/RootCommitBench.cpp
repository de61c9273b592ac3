// A root's commit through the object data services, run in process over the
// starter orders (2491) and lines (2492), whose lines and orders are seeded
// as real commits store them (each with its dated version): one line edited,
// one line removed, and 1,000 new lines, each for an order of 20 lines in a
// class of 20 lines (Arg 0), for an order of 20 lines in a class of 100,000
// (Arg 1), and for an order of 100,000 lines (Arg 2). The three should cost
// much the same: a commit costs what it changes. And another session's
// one-line commit of a small order beside an idle session (Arg 0), and while
// the first session makes those three commits again and again on the order
// of 100,000 lines (Arg 1) or in the class of 100,000 (Arg 2); it reports
// real time: waiting for the other session is the cost. Beside them, one
// line's edit in an open transaction, and the same edit refused because two
// windows hold the line; a read of the order's count and of its lines' keys;
// and a read of the counts of every order, with and without staged edits.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/BenchStore.h"
#include "server/store/FactValues.h"
#include "server/store/StagedObjects.h"
#include "support/WireSession.h"

namespace {

using nqw::wire::Value;
using W = WireSession;

constexpr int32_t Order = 2491, Line = 2492;
constexpr int32_t OrderName = 39101, OrderLines = 39102;
constexpr int32_t LineName = 39111, LineOrder = 39112, LineProduct = 39113, LineQuantity = 39114;
constexpr int32_t Owner = 101, OtherOwner = 102;  // the order changed, and the other session's
constexpr int32_t FirstLine = 1001;
constexpr int32_t NewLines = 1000;

// The three stores: (orders, lines of each) besides the other session's order.
struct Shape {
  int32_t Orders, LinesEach;
};
constexpr Shape kShapes[] = {{1, 20}, {5000, 20}, {1, 100000}};

class Orders {
 public:
  explicit Orders(int shape)
      : Base("root-commit-bench-" + std::to_string(shape)), First(Base, 1001), Other(Base, 1002) {
    const Shape s = kShapes[shape];
    Ready = Seed(s);
    for (int32_t i = 0; i < s.LinesEach; ++i) Lines.push_back(FirstLine + i);  // the owner's, first
  }

  // A call of the connection with the inputs given by number (the session at 1).
  static nqw::wire::Reply Call(BenchConnection& c, const char* service, std::map<size_t, Value> given) {
    given[1] = Value::MakeInt(c.Me->Id);
    return c.Call(service, W::Inputs(service, std::move(given)));
  }
  static bool Done(const nqw::wire::Reply& r) { return r.Status == 1 && r.Result.Int == 0; }

  // Locks the objects under the root; their stamps, or none.
  static std::vector<double> Lock(BenchConnection& c, std::pair<int32_t, int32_t> root,
                                  const std::vector<std::pair<int32_t, int32_t>>& objects) {
    std::vector<int32_t> classes, keys;
    for (auto [cls, key] : objects) classes.push_back(cls), keys.push_back(key);
    nqw::wire::Reply r = Call(c, "KNX_ObjUpdateMulti", {{2, W::Ints(classes)}, {3, Value::MakeInt(int32_t(keys.size()))},
                                                        {4, W::Ints(keys)}, {5, Value::MakeInt(root.first)},
                                                        {6, Value::MakeInt(root.second)}});
    std::vector<double> stamps;
    if (!Done(r)) return stamps;
    for (size_t i = 0; i < keys.size(); ++i) stamps.push_back(r.Outputs.at(5).At(i).Real());
    return stamps;
  }
  static bool End(BenchConnection& c, std::pair<int32_t, int32_t> root) {
    return Done(Call(c, "KNX_ObjTerminate",
                     {{2, Value::MakeInt(1)}, {3, Value::MakeInt(root.first)}, {4, Value::MakeInt(root.second)}}));
  }
  // The session's transaction around fn, committed; its locks go.
  template <typename Fn>
  bool InTransaction(BenchConnection& c, Fn&& fn) {
    c.Db.BeginGlobal();
    const bool ok = fn();
    if (ok)
      c.Db.CommitGlobal();
    else
      c.Db.AbortGlobal();
    Base.Server.Locks.ReleaseSession(c.Me->Id);
    return ok;
  }

  // A window on the order edits one of its lines and commits its root.
  bool EditLine(BenchConnection& c, int32_t order, int32_t line, int round) {
    return InTransaction(c, [&] {
      return !Lock(c, {Order, order}, {{Order, order}, {Line, line}}).empty() &&
             Done(Call(c, "KNX_FactUpdate", {{2, Value::MakeInt(Line)}, {3, Value::MakeInt(line)},
                                             {4, Value::MakeInt(LineName)},
                                             {8, Value::MakeText("Edited " + std::to_string(round))}})) &&
             End(c, {Order, order});
    });
  }
  // A window on the owner's last line removes it and commits.
  bool RemoveLine(BenchConnection& c) {
    const int32_t line = Lines.back();
    const bool ok = InTransaction(c, [&] {
      const std::vector<double> stamps = Lock(c, {Line, line}, {{Line, line}, {Order, Owner}});
      return !stamps.empty() &&
             Done(Call(c, "KNX_ObjRemove", {{2, Value::MakeInt(Line)}, {3, Value::MakeInt(line)},
                                            {4, Value::MakeInt(Line)}, {5, Value::MakeInt(line)},
                                            {7, Value::MakeReal(stamps.front())}})) &&
             End(c, {Line, line});
    });
    if (ok) Lines.pop_back();
    return ok;
  }
  // n new lines of the owner, made under its root and committed; their keys.
  std::vector<int32_t> AddLines(BenchConnection& c, int32_t n) {
    std::vector<int32_t> made;
    InTransaction(c, [&] {
      std::vector<int32_t> classes(size_t(n), Line), counts(size_t(n), 2), facts, ints;
      std::vector<std::string> texts;
      for (int32_t i = 0; i < n; ++i) {
        facts.insert(facts.end(), {LineName, LineOrder});
        ints.insert(ints.end(), {INT32_MIN, Owner});
        texts.insert(texts.end(), {"New " + std::to_string(i), std::to_string(Owner)});
      }
      nqw::wire::Reply r = Call(c, "KNX_ObjCreateMulti",
                                {{2, W::Ints(classes)}, {3, Value::MakeInt(n)}, {4, Value::MakeInt(Order)},
                                 {5, Value::MakeInt(Owner)}, {7, Value::MakeInt(2 * n)}, {8, W::Ints(counts)},
                                 {9, W::Ints(facts)}, {10, W::Ints(ints)}, {11, W::Texts(texts)},
                                 {12, W::Reals(std::vector<double>(size_t(2 * n), 0.0))}});
      if (!Done(r)) return false;
      for (size_t i = 0; i < r.Outputs.at(3).Size(); ++i) made.push_back(r.Outputs.at(3).At(i).Int());
      return End(c, {Order, Owner});
    });
    return made;
  }
  // Takes the owner's lines back to its first ones, as if the new ones were never made.
  void DropLinesFrom(size_t keep) {
    if (Lines.size() <= keep) return;
    corvex::Store& db = First.Db;
    db.Begin();
    for (size_t i = keep; i < Lines.size(); ++i) {
      db.Sql("DELETE FROM child_values WHERE class_key = ? AND object_key = ?").With(Line, Lines[i]).Run();
      db.Sql("DELETE FROM objects WHERE class_key = ? AND object_key = ?").With(Line, Lines[i]).Run();
    }
    Lines.resize(keep);
    corvex::ObjectStore store(db);
    std::optional<corvex::StoredObject> o = store.Load(Order, Owner, true);
    corvex::ObjectChange change{Order, Owner, {{OrderLines, int64_t(keep)}}, {}, std::nullopt};
    if (o && o->Children.count(corvex::facts::VersionSet)) {
      auto& rows = change.Children[corvex::facts::VersionSet] = o->Children[corvex::facts::VersionSet];
      for (corvex::ChildRow& row : rows) row.Values[OrderLines] = int64_t(keep);
    }
    store.Save(change, corvex::NowAsDateTime());
    db.Commit();
  }

  BenchDatabase Base;
  BenchConnection First, Other;
  std::vector<int32_t> Lines;  // the owner's, in key order
  bool Ready = false;

 private:
  // The orders and lines written as a commit of objects made through the
  // object data services writes them: values and one dated version each,
  // the order's count the number of its lines. The starter lines go first.
  bool Seed(const Shape& s) {
    corvex::Store& db = First.Db;
    db.Exec("DELETE FROM child_values WHERE class_key = 2492; DELETE FROM objects WHERE class_key = 2492;");
    db.BeginGlobal();
    corvex::ObjectStore store(db);
    const double day = corvex::facts::EffectiveDay(0), stamp = corvex::NowAsDateTime();
    auto put = [&](int32_t cls, int32_t key, std::map<int32_t, corvex::StoredValue> values) {
      corvex::ChildRow version;
      version.Values = values;
      version.Values[0] = day;
      store.Save(corvex::ObjectChange{cls, key, std::move(values), {{corvex::facts::VersionSet, {std::move(version)}}},
                                      std::nullopt},
                 stamp);
    };
    int32_t line = FirstLine;
    auto order = [&](int32_t key, int32_t lines) {
      put(Order, key, {{OrderName, "Order " + std::to_string(key)}, {OrderLines, int64_t{lines}}});
      for (int32_t i = 0; i < lines; ++i, ++line)
        put(Line, line, {{LineName, "Line " + std::to_string(line)}, {LineOrder, int64_t{key}}, {LineProduct, int64_t{1}},
                         {LineQuantity, int64_t{i + 1}}});
    };
    order(Owner, s.LinesEach);
    if (s.Orders > 1 || s.LinesEach > 20) order(OtherOwner, 20);
    for (int32_t o = 2; o < s.Orders; ++o) order(Owner + o, s.LinesEach);
    db.CommitGlobal();
    return corvex::ObjectStore(db).Count(Line, true) == line - FirstLine;
  }
};

Orders& Shared(int shape) {
  static std::unique_ptr<Orders> made[3];
  if (!made[shape]) made[shape] = std::make_unique<Orders>(shape);
  return *made[shape];
}

void BM_RootCommitOfOneEditedLine(benchmark::State& state) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  int round = 0;
  for (auto _ : state)
    if (!f.EditLine(f.First, Owner, f.Lines.front(), ++round)) return state.SkipWithError("commit failed");
}
BENCHMARK(BM_RootCommitOfOneEditedLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RootCommitOfOneRemovedLine(benchmark::State& state) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state) {
    if (!f.RemoveLine(f.First)) return state.SkipWithError("commit failed");
    state.PauseTiming();
    const std::vector<int32_t> made = f.AddLines(f.First, 1);  // the owner keeps its number
    f.Lines.insert(f.Lines.end(), made.begin(), made.end());
    state.ResumeTiming();
    if (made.size() != 1) return state.SkipWithError("adding a line failed");
  }
}
BENCHMARK(BM_RootCommitOfOneRemovedLine)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_RootCommitOfThousandNewLines(benchmark::State& state) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  const size_t keep = f.Lines.size();
  for (auto _ : state) {
    const std::vector<int32_t> made = f.AddLines(f.First, NewLines);
    if (made.size() != size_t{NewLines}) return state.SkipWithError("commit failed");
    state.PauseTiming();
    f.Lines.insert(f.Lines.end(), made.begin(), made.end());
    f.DropLinesFrom(keep);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * NewLines);
}
BENCHMARK(BM_RootCommitOfThousandNewLines)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One line's edit in an open transaction, not committed (Arg 0-2 as above),
// and the same edit refused because two windows hold the line and it names
// neither: a refusal costs no more than the edit.
void EditOfALineTwoWindowsMayHold(benchmark::State& state, bool twoWindows) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  BenchConnection& c = f.First;
  const int32_t line = f.Lines.front();
  const std::pair<int32_t, int32_t> order{Order, Owner}, alone{Line, line};
  c.Db.BeginGlobal();
  bool ok = !Orders::Lock(c, order, {{Order, Owner}, {Line, line}}).empty() &&
            (!twoWindows || !Orders::Lock(c, alone, {{Line, line}}).empty());
  int round = 0;
  for (auto _ : state) {
    if (!ok) break;
    const nqw::wire::Reply r =
        Orders::Call(c, "KNX_FactUpdate", {{2, Value::MakeInt(Line)}, {3, Value::MakeInt(line)},
                                           {4, Value::MakeInt(LineName)},
                                           {8, Value::MakeText("Edited " + std::to_string(++round))}});
    ok = Orders::Done(r) != twoWindows;
  }
  // Both windows cancel: the line is left as it was.
  for (auto root : {alone, order})
    if (root == order || twoWindows)
      Orders::Call(c, "KNX_ObjTerminate",
                   {{2, Value::MakeInt(0)}, {3, Value::MakeInt(root.first)}, {4, Value::MakeInt(root.second)}});
  c.Db.AbortGlobal();
  f.Base.Server.Locks.ReleaseSession(c.Me->Id);
  if (!ok) state.SkipWithError(twoWindows ? "the edit was not refused" : "the edit failed");
}
void BM_EditOfALineOneWindowHolds(benchmark::State& state) { EditOfALineTwoWindowsMayHold(state, false); }
BENCHMARK(BM_EditOfALineOneWindowHolds)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
void BM_EditOfALineTwoWindowsHoldRefused(benchmark::State& state) { EditOfALineTwoWindowsMayHold(state, true); }
BENCHMARK(BM_EditOfALineTwoWindowsHoldRefused)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The order's count of lines as the fact-based read answers it, and its
// lines' keys as the subset read lists them (Arg 0-2 as above): counted by
// the value index and listed by their keys, the members never loaded.
void BM_ReadOfAnOrdersCount(benchmark::State& state) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state) {
    const nqw::wire::Reply r =
        Orders::Call(f.Other, "KVO_GetFactBased", {{2, Value::MakeInt(1)}, {3, Value::MakeInt(Order)},
                                                   {4, Value::MakeInt(Owner)}, {7, Value::MakeInt(1)},
                                                   {8, W::Ints({OrderLines})}, {9, Value::MakeReal(0)}});
    if (!Orders::Done(r) || r.Outputs.at(7).Size() != 1 || r.Outputs.at(7).At(0).Int() != int32_t(f.Lines.size()))
      return state.SkipWithError("the count read failed");
  }
}
BENCHMARK(BM_ReadOfAnOrdersCount)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_ReadOfAnOrdersLineKeys(benchmark::State& state) {
  Orders& f = Shared(static_cast<int>(state.range(0)));
  if (!f.Ready) return state.SkipWithError("no store");
  for (auto _ : state) {
    const nqw::wire::Reply r =
        Orders::Call(f.Other, "KNX_ObjGetRefSubset", {{3, Value::MakeInt(Line)}, {4, Value::MakeInt(1)},
                                                      {5, W::Ints({Owner})}, {6, Value::MakeInt(OrderLines)}});
    if (!Orders::Done(r) || r.Outputs.at(4).Size() != f.Lines.size())
      return state.SkipWithError("the subset read failed");
  }
}
BENCHMARK(BM_ReadOfAnOrdersLineKeys)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The counts of lines of the 5,000 orders of the class of 100,000 lines, as
// one fact-based read of the class answers them: with nothing staged (Arg 0)
// and with 1,000 lines edited in the reading session's open transaction
// (Arg 1). A read costs what it returns, whatever is staged: the two should
// be within 2x of each other.
void BM_ReadOfTheCountsOfAllOrders(benchmark::State& state) {
  Orders& f = Shared(1);
  if (!f.Ready) return state.SkipWithError("no store");
  const bool staged = state.range(0) > 0;
  BenchConnection& c = f.Other;
  if (staged) {
    c.Db.BeginGlobal();
    std::vector<std::pair<int32_t, int32_t>> lines;
    for (int32_t i = 0; i < 1000; ++i) lines.emplace_back(Line, FirstLine + 20 * (i % kShapes[1].Orders) + i / 5000);
    if (Orders::Lock(c, lines.front(), lines).empty()) return state.SkipWithError("the lines could not be locked");
    for (const auto& [cls, key] : lines)
      if (!Orders::Done(Orders::Call(c, "KNX_FactUpdate", {{2, Value::MakeInt(cls)}, {3, Value::MakeInt(key)},
                                                           {4, Value::MakeInt(LineName)},
                                                           {8, Value::MakeText("Staged " + std::to_string(key))}})))
        return state.SkipWithError("a line's edit failed");
  }
  size_t orders = 0;
  int64_t lines = 0;  // the counts added up: the same with the edits staged
  for (auto _ : state) {
    const nqw::wire::Reply r =
        Orders::Call(c, "KVO_GetFactBased", {{2, Value::MakeInt(2)}, {3, Value::MakeInt(Order)}, {7, Value::MakeInt(1)},
                                             {8, W::Ints({OrderLines})}, {9, Value::MakeReal(0)}});
    if (!Orders::Done(r)) return state.SkipWithError("the read failed");
    orders = r.Outputs.at(7).Size();
    lines = 0;
    for (size_t i = 0; i < orders; ++i) lines += r.Outputs.at(7).At(i).Int();
  }
  if (staged) {
    c.Db.AbortGlobal();
    f.Base.Server.Locks.ReleaseSession(c.Me->Id);
  }
  state.counters["orders"] = static_cast<double>(orders);
  state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(BM_ReadOfTheCountsOfAllOrders)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Arg 0: beside an idle session (the store of the order of 100,000 lines);
// 1: while the first session commits an edit, a removal and 1,000 new lines
// of that order again and again; 2: the same in the class of 100,000 lines.
void BM_OneLineCommitOfAnotherSession(benchmark::State& state) {
  const bool busy = state.range(0) > 0;
  Orders& f = Shared(state.range(0) == 2 ? 1 : 2);
  if (!f.Ready) return state.SkipWithError("no store");
  std::atomic<bool> stop{false};
  std::atomic<int> commits{0};
  std::thread first;
  if (busy) {
    first = std::thread([&] {
      const size_t keep = f.Lines.size();
      for (int round = 0; !stop; ++round) {
        bool ok = f.EditLine(f.First, Owner, f.Lines.front(), round) && f.RemoveLine(f.First);
        const std::vector<int32_t> made = f.AddLines(f.First, NewLines);
        f.Lines.insert(f.Lines.end(), made.begin(), made.end());
        f.DropLinesFrom(keep);
        if (!ok || made.empty()) break;
        commits += 3;
      }
    });
    while (commits == 0) std::this_thread::yield();
  }
  std::chrono::steady_clock::duration longest{};
  bool ok = true;
  int round = 0;
  const int32_t line = FirstLine + kShapes[state.range(0) == 2 ? 1 : 2].LinesEach;  // the other order's first
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ok = f.EditLine(f.Other, OtherOwner, line, ++round);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
    if (!ok) break;
  }
  stop = true;
  if (first.joinable()) first.join();
  state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(longest).count();
  if (busy) state.counters["first_session_commits"] = commits.load();
  if (!ok) state.SkipWithError("commit failed");
}
BENCHMARK(BM_OneLineCommitOfAnotherSession)->Arg(0)->Arg(1)->Arg(2)->MinTime(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
