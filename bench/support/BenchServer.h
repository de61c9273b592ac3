#pragma once
// A server of the benchmark's own with the transport connected as its
// administrator and a connection holding the session's ids; and the timing of
// a load through a fresh list each iteration.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

#include "bench/support/BenchApp.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"
#include "support/ServerFixture.h"

struct BenchServer {
  // seed writes what the benchmark reads into the new database before the
  // login; widgets makes the application one that can show widgets.
  explicit BenchServer(const std::function<void(CorvexServer&)>& seed = {}, bool widgets = false) {
    if (widgets) {
      BenchApp();  // the benchmark's one offscreen application that shows widgets
    } else {
      static int argc = 1;
      static char name[] = "bench";
      static char* argv[] = {name, nullptr};
      App = std::make_unique<QCoreApplication>(argc, argv);
    }
    // Made now, so that it outlives a fixture kept in a static, whose destructor frees it.
    GetDataMan();
    if (!Server.Start()) return;
    if (seed) seed(Server);
    TQvgNQW* nqw = QvgNQW();
    if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server.EnvFile())) != 1 ||
        nqw->nqwConnectFlagsCX("admin", Server.AdminPassword().toUtf8().constData(), nullptr, "bench", 0, 1, "9",
                               "") != 1)
      return;
    Connection = std::make_unique<TQvcConnection>();
    Connection->SetLoginIds(nqw->nqwOperatorGetId(), nqw->nqwOperatorGetSessionId());
  }
  ~BenchServer() {
    FreeDataMan();
    Connection.reset();
    QvgNQW()->nqwDisconnect();
  }
  std::unique_ptr<QCoreApplication> App;  // null when BenchApp made the application
  CorvexServer Server;
  std::unique_ptr<TQvcConnection> Connection;  // null: no server
};

// Each iteration makes a list (untimed), loads through it (timed: false or
// fewer than `items` objects fails the run) and frees it (untimed).
template <class MakeList, class Load>
void TimeFreshLists(benchmark::State& state, MakeList make, Load load, int items) {
  for (auto _ : state) {
    state.PauseTiming();
    auto list = make();
    state.ResumeTiming();
    if (!load(*list)) return state.SkipWithError("load failed");
    state.PauseTiming();
    list.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * items);
}
