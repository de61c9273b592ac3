// An export of 10,000 Customer objects (class 500) through the CSV map
// "Orders" from the Import/Export dialog on the local server: from Proceed
// (the search, the confirmation, the start) until the progress dialog's Close
// is enabled. The customers are seeded into the database in process.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>

#include "bench/support/BenchMainWindow.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ImportExport.h"
#include "src/app/ImportExportProgress.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"

namespace {

constexpr int Customers = 10000;

void SeedCustomers(CorvexServer& server) {
  corvex::Store db(server.DbFile().toStdString());
  corvex::ObjectStore store(db);
  store.AllOrNothing([&] {
    for (int i = 0; i < Customers; ++i)
      store.Save({500, 20000 + i,
                  {{5001, "Bench" + std::to_string(i)}, {5002, int64_t{100000 + i}}}, {}, false},
                 1.0);
  });
}

// The progress dialog gets the server's events until its Close is enabled, as
// the connection's timer would hand them over.
int RunProgress(const DialogRequest& r) {
  auto* progress = dynamic_cast<TdlgProgress*>(r.Dialog);
  if (!progress) return r.Buttons.Contains(mbYes) ? mrYes : mrOk;
  TQvcConnection* connection = GetDataMan()->Connection;
  connection->CheckEvents();
  while (!progress->btnClose->isEnabled() && connection->PendingAsyncMessages() > 0) connection->ProcessNewEvents();
  return progress->btnClose->isEnabled() ? mrOk : mrCancel;
}

// The main window with the Import/Export dialog in the mode given on the map
// "Orders"; the progress dialog runs to its end and CloseEnabled says whether
// its Close came on. Leaving, also early, puts the plain answers back before
// the flag they report into goes, and logs out.
struct OrdersDialog {
  std::unique_ptr<TfrmConfigLoomstead> Window = std::make_unique<TfrmConfigLoomstead>();
  std::unique_ptr<TfrmImportExport> Dialog;
  bool CloseEnabled = false;

  explicit OrdersDialog(int mode) {
    if (!Window->Initialised()) return;
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      const int answer = RunProgress(r);
      if (dynamic_cast<TdlgProgress*>(r.Dialog)) CloseEnabled = answer == mrOk;
      return answer;
    });
    Dialog = std::make_unique<TfrmImportExport>(Window.get());
    Dialog->SetMode(mode);
    Dialog->cmbMap->SetItemIndex(Dialog->cmbMap->Items().IndexOf(QStringLiteral("Orders")));
    Dialog->cmbMapChange();
  }
  ~OrdersDialog() {
    if (!Dialog) return;
    vcl::SetDialogAnswerer([](const DialogRequest& r) { return r.Buttons.Contains(mbYes) ? mrYes : mrOk; });
    Dialog.reset();
    Window.reset();
    QvgNQW()->nqwDisconnect();
  }
};

void BM_ExportTenThousandCustomers(benchmark::State& state) {
  static BenchMainWindow bench(SeedCustomers);
  if (!bench.Ready) return state.SkipWithError("no server");
  bench.PrepareStart();
  OrdersDialog run(TfrmImportExport::ModeExport);
  if (!run.Dialog) return state.SkipWithError("the start-up failed");
  TfrmImportExport& dialog = *run.Dialog;
  dialog.cmbSearch->SetItemIndex(dialog.cmbSearch->Items().IndexOf(QStringLiteral("CustomersByName")));
  dialog.edtFileName->setText(QStringLiteral("bench-export.csv"));
  int exported = 0;
  for (auto _ : state) {
    run.CloseEnabled = false;
    dialog.btnProceed->click();
    state.PauseTiming();
    if (!run.CloseEnabled) return state.SkipWithError("the export did not end");
    exported = dialog.ResultCount();
    state.ResumeTiming();
  }
  state.counters["objects"] = exported;
}
BENCHMARK(BM_ExportTenThousandCustomers)->Unit(benchmark::kMillisecond)->Iterations(5);

// New customers imported through the same map from Proceed until Close is
// enabled, for comparison: each round a file of its own numbers.
void BM_ImportCustomers(benchmark::State& state) {
  static BenchMainWindow bench(SeedCustomers);
  if (!bench.Ready) return state.SkipWithError("no server");
  const int rows = static_cast<int>(state.range(0));
  bench.PrepareStart();
  OrdersDialog run(TfrmImportExport::ModeImport);
  if (!run.Dialog) return state.SkipWithError("the start-up failed");
  TfrmImportExport& dialog = *run.Dialog;
  static int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    const QString name = QStringLiteral("bench-import-%1.csv").arg(round);
    QDir().mkpath(bench.Server.TempPath(QStringLiteral("data")));
    QFile f(bench.Server.TempPath(QStringLiteral("data/") + name));
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("no data folder");
    f.write("Surname,Number,Referred by\r\n");
    for (int i = 0; i < rows; ++i)
      f.write(QStringLiteral("Imported%1-%2,%3,%4\r\n")
                  .arg(round)
                  .arg(i)
                  .arg(round * 1000000 + i)
                  .arg(i ? QStringLiteral("Imported%1-%2").arg(round).arg(i - 1) : QString())
                  .toUtf8());
    f.close();
    dialog.edtFileName->setText(name);
    run.CloseEnabled = false;
    state.ResumeTiming();
    dialog.btnProceed->click();
    state.PauseTiming();
    if (!run.CloseEnabled) return state.SkipWithError("the import did not end");
    QFile log(bench.Server.TempPath(QStringLiteral("data/Orders.log")));
    if (!log.open(QIODevice::ReadOnly) || !log.readAll().contains(QStringLiteral("Imported %1 of %1 rows").arg(rows).toUtf8()))
      return state.SkipWithError("not every row was imported");
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ImportCustomers)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
