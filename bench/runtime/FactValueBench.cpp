// The server's triple into a fact value and back, for the types most rows carry.
#include <benchmark/benchmark.h>

#include "runtime/QvdTestSupport.h"
#include "src/runtime/QvdFactTypes.h"

namespace {

template <class Def, class... Args>
void TripleThroughAValue(benchmark::State& state, int32_t n, const QString& s, double d, Args... args) {
  TQvdCache cache;
  AddClass(cache, 100, true);
  TQvdStructObjectClass* facts = cache.StructClass(qvd::FactDefs);
  auto* def = static_cast<TQvdFactDef*>(facts->AddObj(std::make_unique<Def>(1001, facts, args...)));
  def->SetClassKey(100);
  TQvdFactVal* v = cache.GetFactObjClass(100)->FactObj(1, true)->GetFactValByKey(1001, false);
  int32_t nOut;
  QString sOut;
  double dOut;
  for (auto _ : state) {
    v->SetValue(0, n, s, d);
    v->GetValue(nOut, sOut, dOut);
    benchmark::DoNotOptimize(nOut);
    benchmark::DoNotOptimize(dOut);
  }
}

void BM_IntegerTriple(benchmark::State& state) { TripleThroughAValue<TQvdFactDefInt>(state, 42, QString(), 0); }
BENCHMARK(BM_IntegerTriple);

void BM_DecimalTriple(benchmark::State& state) { TripleThroughAValue<TQvdFactDefDec>(state, 0, QString(), 12.5); }
BENCHMARK(BM_DecimalTriple);

void BM_TextTriple(benchmark::State& state) {
  TripleThroughAValue<TQvdFactDefStr>(state, 0, QStringLiteral("Sprocket"), 0, quint8(3), quint16(40));
}
BENCHMARK(BM_TextTriple);

}  // namespace
