// A validation's value table of 50,000 rows read from a comma-separated file
// and committed through the main window on the local server: the file read,
// the delete-all and insert calls, the definitions and the transaction. Goal:
// under 2 s.
#include <benchmark/benchmark.h>

#include <QFile>

#include "bench/support/BenchMainWindow.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgNQW.h"

namespace {

constexpr int Rows = 50000;
constexpr int Validation = 1;  // the starter validation
constexpr int FileNameAttr = 220006;

void BM_CommitValueTableFromFile(benchmark::State& state) {
  BenchMainWindow base;
  if (!base.Ready) return state.SkipWithError("no server");
  const QString path = base.Dir.filePath(QStringLiteral("table.csv"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return state.SkipWithError("cannot write the file");
    QByteArray text = "Country,Currency\r\n";
    for (int i = 0; i < Rows; ++i) text += "C" + QByteArray::number(i) + ",\"Currency " + QByteArray::number(i) + "\"\r\n";
    f.write(text);
  }
  base.PrepareStart();
  auto window = std::make_unique<TfrmConfigLoomstead>();
  TRAdminObjList* list = window->Initialised() ? window->GetAdminList(22) : nullptr;
  if (!list) return state.SkipWithError("no validation list");
  TRDataMan* dm = GetDataMan();
  for (auto _ : state) {
    state.PauseTiming();
    dm->GetNames(22);
    if (!dm->LockObject(22, Validation) || !list->SetObjVal(Validation, FileNameAttr, 0, path))
      return state.SkipWithError("the lock failed");
    state.ResumeTiming();
    const bool loaded = dm->LoadValidationFacts(Validation);
    window->DoCommit(false);
    state.PauseTiming();
    if (!loaded || list->ClassLocked()) return state.SkipWithError("the load or the commit failed");
    state.ResumeTiming();
  }
  state.counters["rows"] = Rows;
  window.reset();
  QvgNQW()->nqwDisconnect();
}
BENCHMARK(BM_CommitValueTableFromFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
