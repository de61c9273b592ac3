// The server's import of new Customer objects (class 500) through the CSV map
// "Orders" (its key field the customer number, so each row is looked up
// first), in process: 1,000 to 10,000 rows, each run on a fresh database;
// the second argument 1 runs it inside an open global transaction, where
// every look-up also goes through the rows staged so far.
#include <benchmark/benchmark.h>

#include <fstream>

#include "bench/support/BenchStore.h"

namespace {

using nqw::wire::Value;
constexpr int32_t OrdersMap = 52400;

void BM_ImportNewCustomers(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  int64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchDatabase base("import-run-bench");
    base.Server.DataDir = std::filesystem::path(base.File()).parent_path().string();
    {
      std::ofstream csv(base.Server.DataDir + "/customers.csv", std::ios::binary);
      csv << "Surname,Number,Referred by\r\n";
      for (int i = 0; i < rows; ++i) csv << "Bench" << round << '-' << i << ',' << 100000 + i << ",\r\n";
    }
    ++round;
    BenchConnection admin(base, 1001);
    const std::vector<int32_t> none;
    const std::vector<std::string> noTexts;
    if (state.range(1)) admin.Db.BeginGlobal();
    state.ResumeTiming();
    nqw::wire::Reply reply = admin.Call(
        "KWZ_Import", {Value::MakeInt(1001), Value::MakeText("customers.csv"), Value::MakeText("customers.log"),
                       Value::MakeInt(OrdersMap), Value::MakeInt(0), Value::MakeInt(1), Value::MakeInt(0),
                       Value::MakeInts(none), Value::MakeTexts(noTexts), Value::MakeInts(none), Value::MakeReal(0)});
    state.PauseTiming();
    if (reply.Status != 1 || reply.Result.Int != 0) return state.SkipWithError("the import failed");
    state.ResumeTiming();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(BM_ImportNewCustomers)->Args({1000, 0})->Args({2000, 0})->Args({10000, 0})->Args({1000, 1})->Args({2000, 1})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
