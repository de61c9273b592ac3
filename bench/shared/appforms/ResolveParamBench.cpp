// The search-parameter dialog with 30 rows of every kind, built and shown.
#include <benchmark/benchmark.h>

#include "bench/support/BenchApp.h"
#include "src/shared/appforms/QvaResolveParam.h"

namespace {

void BM_ShowThirtyParameterRows(benchmark::State& state) {
  BenchApp();
  const int types[] = {3, TQvafrmResolveParam::TypeBoolean, TQvafrmResolveParam::TypeDateTime,
                       TQvafrmResolveParam::TypeReference};
  for (auto _ : state) {
    TfrmKLSResolveParam form;
    form.SetNameDesc(QStringLiteral("Search"), QStringLiteral("Thirty parameters"));
    for (int i = 0; i < 30; ++i) {
      form.AddParam(i + 1, types[i % 4], QStringLiteral("Parameter %1").arg(i + 1));
      if (types[i % 4] == TQvafrmResolveParam::TypeReference)
        for (int k = 1; k <= 20; ++k) form.AddRefParamString(i, QStringLiteral("Object %1").arg(k), k);
    }
    form.setGeometry(100, 100, 400, 400);
    form.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form.ParamCount());
  }
}
BENCHMARK(BM_ShowThirtyParameterRows)->Unit(benchmark::kMillisecond);

}  // namespace
