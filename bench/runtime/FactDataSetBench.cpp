// A fact dataset over a cached class of 100,000 objects that the class's
// first load brought in whole: opening it with all its records (goal: under
// 1 s), a full scroll through a table model (goal: under 1 s, no request), a
// field read (goal: at most 1 us), and jumps to a random record among 1,000
// and among 100,000 (goal: within 2x of each other).
#include <benchmark/benchmark.h>

#include <random>

#include "bench/support/BenchServer.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Fields.h"
#include "server/seed/SeedValues.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"

namespace {

// The seeded currencies (1 to 100), and as many more as make 100,000.
constexpr int Currency = 1680, CurrencyName = 16801, CurrencyRate = 16802, Objects = 100000;

struct Fixture : BenchServer {
  Fixture()
      : BenchServer([](CorvexServer& server) {
          corvex::Store db(server.DbFile().toStdString());
          corvex::ObjectStore store(db);
          corvex::InTransaction(db, [&] {
            for (int key = 101; key <= Objects; ++key)
              corvex::seed::Put(store, 1.0, Currency, key,
                                {{CurrencyName, "B" + std::to_string(key)}, {CurrencyRate, 1.0 + key / 1000.0}});
          });
        }) {
    if (!Connection) return;
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = Connection.get();
    Currencies = AddClass(*Cache, Currency, true, QStringLiteral("Currency"));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))->ReLoadKeys({CurrencyName, CurrencyRate});
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* r) {
      if (ApplyObjData(*Cache, r)) ++Requests;
    };
    // The class's first load: every object with every fact.
    auto first = std::make_unique<TQvcRPC_Validate>(nullptr);
    first->ClassChangeCounts.Values = {1};
    first->ChangedTotal = 1;
    first->ChangedKeys.Values = {1};
    first->CurrentClass = 1;
    Currencies->ReLoad(first.get());
    Ready = Currencies->Count() == Objects;
  }
  ~Fixture() { Cache.reset(); }
  // A dataset on the first `records` currencies, on its first record.
  std::unique_ptr<TQvdFactDataSet> Open(int records) {
    auto data = std::make_unique<TQvdFactDataSet>();
    data->Cache = Cache.get();
    data->ClassKey = Currency;
    data->AddRetrFactKey(CurrencyName, true);
    data->AddRetrFactKey(CurrencyRate, true);
    data->Open();
    for (int key = 1; key <= records; ++key) data->AddInstance(key, 46000.0);
    data->First();
    return data;
  }
  std::unique_ptr<TQvdCache> Cache;
  TQvdFactObjectClass* Currencies = nullptr;
  int Requests = 0;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_OpenWithAllRecords(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    auto data = Shared().Open(Objects);
    benchmark::DoNotOptimize(data->RecordCount());
    state.PauseTiming();
    data.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenWithAllRecords)->Unit(benchmark::kMillisecond);

void BM_FullScrollThroughAModel(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  auto data = Shared().Open(Objects);
  TDataSource source(data.get());
  TDataSetModel model(&source);
  const int before = Shared().Requests;
  for (auto _ : state)
    for (int row = 0; row < Objects; ++row) benchmark::DoNotOptimize(model.data(model.index(row, 1)));
  state.counters["requests"] = Shared().Requests - before;
}
BENCHMARK(BM_FullScrollThroughAModel)->Unit(benchmark::kMillisecond);

void BM_FieldRead(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  auto data = Shared().Open(1000);
  data->SetRecNo(500);
  TField* name = data->FieldByFact(CurrencyName);
  for (auto _ : state) benchmark::DoNotOptimize(name->AsString());
}
BENCHMARK(BM_FieldRead);

void BM_JumpToARandomRecord(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  const int records = static_cast<int>(state.range(0));
  auto data = Shared().Open(records);
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pick(0, records - 1);
  for (auto _ : state) data->SetRecNo(pick(random));
}
BENCHMARK(BM_JumpToARandomRecord)->Arg(1000)->Arg(Objects);

}  // namespace
