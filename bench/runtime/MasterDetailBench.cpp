// The master/detail test window over 1,000 orders of 20 lines each, seeded in
// process: a scroll of the master through the 1,000 orders with the lines
// repopulating at each move (the grids' rows read as they show them), one
// edit of a line posted and committed, and 1,000 lines inserted and posted in
// one transaction of the tree, then committed (goal: 5 s). Counters: server
// calls per move, per round trip and per insert.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/support/BenchServer.h"
#include "platform/db/Fields.h"
#include "server/seed/SeedValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "runtime/MasterDetailWindow.h"
#include "runtime/QvdTestSupport.h"
#include "src/comp/QvvDBGrid.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/runtime/QvdObjects.h"

namespace {

using namespace mdwin;

// Orders 101 to 1100 beside the starter ones; lines from 1001, 20 an order;
// order 1101, without lines, takes the inserted ones.
constexpr int FirstOrder = 101, Orders = 1000, LinesEach = 20, FirstLine = 1001, Inserts = 1000;
constexpr int EmptyOrder = FirstOrder + Orders;

struct Fixture : BenchServer {
  Fixture()
      : BenchServer(
            [](CorvexServer& server) {
              corvex::Store db(server.DbFile().toStdString());
              corvex::ObjectStore store(db);
              corvex::InTransaction(db, [&] {
                for (int o = 0; o < Orders; ++o) {
                  const int order = FirstOrder + o;
                  corvex::seed::Put(store, 1.0, Order, order,
                                    {{OrderName, "Order " + std::to_string(order)}, {OrderLines, int64_t{LinesEach}}});
                  for (int l = 0; l < LinesEach; ++l) {
                    const int line = FirstLine + o * LinesEach + l;
                    corvex::seed::Put(store, 1.0, Line, line,
                                      {{LineName, "Line " + std::to_string(line)}, {LineOrder, int64_t{order}},
                                       {LineProduct, int64_t{1}}, {LineQuantity, int64_t{l + 1}}});
                  }
                }
                corvex::seed::Put(store, 1.0, Order, EmptyOrder,
                                  {{OrderName, std::string("Order for new lines")}, {OrderLines, int64_t{0}}});
              });
            },
            true) {
    if (!Connection) return;
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = Connection.get();
    Cache->EffDate = 46000.0;
    for (auto [key, name] : {std::pair{Order, "TxnOrder"}, {Line, "TxnOrderLine"}, {Product, "TxnProduct"}})
      AddClass(*Cache, key, true, QString::fromLatin1(name));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))
        ->ReLoadKeys({OrderName, OrderLines, OrderNote, LineName, LineOrder, LineProduct, LineQuantity, ProductName});
    Window = std::make_unique<TMasterDetailWindow>(Cache.get());
    Window->resize(1280, 800);  // not shown: a shown window outliving the benchmarks breaks the application's exit
    QList<int> orders;
    for (int o = 0; o <= Orders; ++o) orders.push_back(FirstOrder + o);
    Window->Open(orders);
    QApplication::processEvents();
    Ready = Window->Master()->RecordCount() == Orders + 1 && Window->Detail()->RecordCount() == LinesEach;
  }
  ~Fixture() {
    Window.reset();
    Cache.reset();
  }
  int Calls() const { return int(Server.CallLog().size()); }
  // The values of the seeded orders and lines, their lists of lines among them.
  void Forget() {
    auto forget = [&](int classKey, int first, int count) {
      TQvdFactObjectClass* objects = Cache->GetFactObjClass(classKey);
      for (int key = first; objects && key < first + count; ++key)
        if (TQvdFactObj* obj = objects->FactObj(key, false)) obj->ClearValues();
    };
    forget(Order, FirstOrder, Orders);
    forget(Line, FirstLine, Orders * LinesEach);
  }
  // What the lines' grid shows of the current order: every row's cells.
  void ReadLines() {
    QAbstractItemModel* model = Window->DetailGrid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      for (int column = 0; column < model->columnCount(); ++column)
        benchmark::DoNotOptimize(model->data(model->index(row, column)));
  }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TMasterDetailWindow> Window;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

// One iteration: the master from its first order to its last, one move at a
// time, the lines read at each. Cold (1): the orders' and lines' values are
// forgotten before each iteration (untimed), so every move asks the server;
// warm (0): one untimed scroll first fills the cache.
void BM_ScrollTheMasterThrough1000Orders(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TQvdFactDataSet* master = Shared().Window->Master();
  const bool cold = state.range(0) == 1;
  auto scroll = [&] {
    master->First();
    Shared().ReadLines();
    for (int o = 1; o < Orders; ++o) {
      master->Next();
      if (Shared().Window->Detail()->RecordCount() != LinesEach) return false;
      Shared().ReadLines();
    }
    return true;
  };
  if (!cold && !scroll()) return state.SkipWithError("the lines did not follow");  // the cache warmed, untimed
  const int before = Shared().Calls();
  int moves = 0;
  for (auto _ : state) {
    if (cold) {
      state.PauseTiming();
      Shared().Forget();
      state.ResumeTiming();
    }
    if (!scroll()) return state.SkipWithError("the lines did not follow");
    moves += Orders - 1;
  }
  state.counters["calls_per_move"] = moves ? double(Shared().Calls() - before) / moves : 0;
  state.counters["moves"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScrollTheMasterThrough1000Orders)->ArgName("cold")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One line's name changed, posted and committed: the order held, the line
// locked, its value sent, the transaction terminated and committed. The edit
// and post are counted apart from their commit (auto commit off, then the
// tree's commit), as the user's edit costs them before a commit is asked for.
void BM_EditPostCommitALine(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TMasterDetailWindow& window = *Shared().Window;
  TQvdFactDataSet* master = window.Master();
  TQvdFactDataSet* lines = window.Detail();
  master->First();
  lines->SetRecNo(2);
  window.SetAutoCommit(false);
  int trips = 0, editPost = 0, commit = 0;
  for (auto _ : state) {
    const int before = Shared().Calls();
    lines->Edit();
    lines->FieldByFact(LineName)->SetAsString(QStringLiteral("Edited %1").arg(trips));
    lines->Post();
    const int posted = Shared().Calls();
    master->Commit();
    master->ReleaseLockedObjects();
    if (lines->State() != dsBrowse || master->TransactionOpen) return state.SkipWithError("not committed");
    editPost += posted - before;
    commit += Shared().Calls() - posted;
    ++trips;
  }
  window.SetAutoCommit(true);
  state.counters["calls_edit_post"] = trips ? double(editPost) / trips : 0;
  state.counters["calls_commit"] = trips ? double(commit) / trips : 0;
}
BENCHMARK(BM_EditPostCommitALine)->Unit(benchmark::kMillisecond);

// 1,000 lines inserted under the order without lines, each named and posted
// in the one open transaction of the tree (each insert makes its object on
// the server at once), then the transaction committed.
void BM_InsertThousandLinesInOneTransaction(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  TMasterDetailWindow& window = *Shared().Window;
  TQvdFactDataSet* master = window.Master();
  TQvdFactDataSet* lines = window.Detail();
  window.SetAutoCommit(false);
  master->Last();
  if (master->GetActiveRecordKey() != EmptyOrder) return state.SkipWithError("not on the order for new lines");
  const int before = Shared().Calls();
  int inserted = 0;
  for (auto _ : state) {
    const int had = lines->RecordCount();
    for (int i = 0; i < Inserts; ++i) {
      lines->Insert();
      lines->FieldByFact(LineName)->SetAsString(QStringLiteral("New %1").arg(inserted + i));
      lines->Post();
    }
    if (!master->TransactionOpen || lines->RecordCount() != had + Inserts)
      return state.SkipWithError("the lines were not held in one transaction");
    master->Commit();
    master->ReleaseLockedObjects();
    if (master->TransactionOpen) return state.SkipWithError("not committed");
    inserted += Inserts;
  }
  window.SetAutoCommit(true);
  state.counters["calls_per_insert"] = inserted ? double(Shared().Calls() - before) / inserted : 0;
}
BENCHMARK(BM_InsertThousandLinesInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
