// The data layer's hot paths: a cached object by key among 100,000, a dated
// version by range among 10, an acquire and release pair of a cached object,
// and 10,000 fact changes through a change tree to 200 links.
#include <benchmark/benchmark.h>

#include "platform/db/MemoryDataSet.h"
#include "runtime/QvdTestSupport.h"

namespace {

void BM_GetObjOfACachedClass(benchmark::State& state) {
  TQvdCache cache;
  TQvdFactObjectClass* c = AddClass(cache, 100, true);
  for (int key = 1; key <= 100000; ++key) c->GetObj(key, true);
  int key = 0;
  for (auto _ : state) {
    key = key % 100000 + 1;
    benchmark::DoNotOptimize(c->GetObj(key, false));
  }
}
BENCHMARK(BM_GetObjOfACachedClass);

void BM_GetObjAtByRangeAmongTenVersions(benchmark::State& state) {
  TQvdCache cache;
  TQvdFactObjectClass* c = AddClass(cache, 101, false);
  c->DateRanged = true;
  c->StartDateFactKey = 1011;
  c->EndDateFactKey = 1012;
  AddFact(cache, 1011, 101, 9);
  AddFact(cache, 1012, 101, 9);
  for (int i = 0; i < 10; ++i) {
    auto* v = static_cast<TQvdFactObj*>(c->AddObj(std::make_unique<TQvdFactObj>(1, c, 46000.0 + 10 * i)));
    v->GetFactValByKey(1011, false)->SetValue(0, 0, QString(), 46000.0 + 10 * i);
    v->GetFactValByKey(1012, false)->SetValue(0, 0, QString(), 46009.0 + 10 * i);
  }
  for (auto _ : state) benchmark::DoNotOptimize(c->GetObjAt(1, false, 46095.5, true));  // the last one
}
BENCHMARK(BM_GetObjAtByRangeAmongTenVersions);

void BM_AcquireAndReleaseACachedObject(benchmark::State& state) {
  TQvdCache cache;
  TQvdFactObj* obj = AddClass(cache, 102, true)->FactObj(1, true);
  TObject holder;
  const QString text = QStringLiteral("Bench");
  for (auto _ : state) {
    obj->Acquire(&holder, text);
    obj->Release(&holder, text, true);
  }
}
BENCHMARK(BM_AcquireAndReleaseACachedObject);

void BM_TenThousandChangesToTwoHundredLinks(benchmark::State& state) {
  TQvdCache cache;
  std::vector<std::unique_ptr<TQvdCacheDataLink>> links;
  int heard = 0;
  for (int i = 0; i < 200; ++i) {
    auto link = std::make_unique<TQvdCacheDataLink>(nullptr, &cache);
    link->ClassKey = 103;
    link->SetParentClassKey(-1);
    link->SetChildClassKey(-1);
    for (int k = 1; k <= 100; ++k) link->ObjectKeys << QString::number(k + 100 * (i % 10));
    for (int f = 0; f < 10; ++f) link->FactKeys << QString::number(1030 + f);
    link->OnObjUpdate = [&heard](int, int, bool, int, TDataSet*) { ++heard; };
    cache.Notifier.AddDatalink(link.get());
    links.push_back(std::move(link));
  }
  // The tree as the result handling builds it, once; the delivery is measured.
  TQvdChangeTree tree;
  for (int obj = 1; obj <= 1000; ++obj)
    for (int f = 0; f < 10; ++f) {
      TQvdChangeRecord r;
      r.ClassKey = 103;
      r.ObjKey = obj;
      r.FactKey = 1030 + f;
      AddObjChange(tree, r);
    }
  for (auto _ : state) cache.Notifier.ObjUpdsNotifyLinks(tree);
  state.counters["deliveries"] = benchmark::Counter(heard, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TenThousandChangesToTwoHundredLinks)->Unit(benchmark::kMillisecond);

}  // namespace
