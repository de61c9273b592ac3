// Cost of a method's entry/exit report: it sits in nearly every method, so
// with tracing off it must cost no more than the filter test.
#include <benchmark/benchmark.h>

#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"
#include "support/TempEnv.h"

namespace {
class TBenchClass : public TObject {
  RTL_CLASS(TBenchClass)
};
RTL_CLASS_IMPL(TBenchClass, TObject)

void BM_EnterLeaveTracingOff(benchmark::State& state) {
  TempRegistry registry;
  QvgTrace()->SetActive(false);
  TBenchClass obj;
  const TraceContext ctx{TBenchClass::StaticClass(), &obj, tcRPCs};
  for (auto _ : state) {
    TraceScope scope("Method", ctx);
    benchmark::DoNotOptimize(&scope);
  }
}
BENCHMARK(BM_EnterLeaveTracingOff);

void BM_EnterLeaveTracingOnCategoryOff(benchmark::State& state) {
  TempRegistry registry;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(DefaultTraceFlags);
  TBenchClass obj;
  const TraceContext ctx{TBenchClass::StaticClass(), &obj, tcRPCs};
  for (auto _ : state) {
    TraceScope scope("Method", ctx);
    benchmark::DoNotOptimize(&scope);
  }
  QvgTrace()->SetActive(false);
}
BENCHMARK(BM_EnterLeaveTracingOnCategoryOff);
}  // namespace
