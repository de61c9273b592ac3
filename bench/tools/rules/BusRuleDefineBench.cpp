// The define of 1,000 business rules of 3 parameters each through the list
// (DefineObjects builds the request's columns and calls it) beside the bare
// stub called with the same columns, each inside an administrative commit
// (goal: at most 1.5 times the stub).
#include <benchmark/benchmark.h>

#include "bench/support/BenchCommit.h"
#include "bench/support/BenchServer.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListBusRule.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/BusinessRuleStubs.h"
#include "src/stubs/DefineColumns.h"

namespace {

constexpr int Rules = 1000, FirstKey = 1000, Customer = 180;
constexpr int32_t ParamFacts[] = {1801, 1807, 1803};

int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }

// The server with 1,000 more rules, written straight into its store; the list
// holds them, each modified.
struct Fixture : BenchServer {
  Fixture() {
    if (!Connection) return;
    TargetVersion = QStringLiteral("7.00.05.00");
    ResetVersionGates();
    {
      corvex::Store db(Server.DbFile().toStdString());
      corvex::ObjectStore store(db);
      for (int i = 0; i < Rules; ++i) {
        const std::string n = "BenchRule" + std::to_string(i);
        std::vector<corvex::ChildRow> params;
        for (int32_t f : ParamFacts) params.push_back({{{210012, int64_t{f}}}});
        store.Save({21, FirstKey + i,
                    {{210001, n}, {210002, n}, {210003, int64_t{1}}, {210004, int64_t{45001}},
                     {210005, int64_t{Customer}}, {210006, std::string("1 = 1")}},
                    {{1, params}},
                    false},
                   1.0);
      }
    }
    GetDataMan()->SetConnection(Connection.get());
    GetDataMan()->AddObjList(21, &List, false);
    if (!List.GetNames()) return;
    for (int i = 0; i < Rules; ++i) {
      TRAdminObj_BusRule* o = List.FindTyped(FirstKey + i);
      if (!o) return;
      o->RuleType = 1;
      o->Message = 45001;
      o->RuleExpression = QStringLiteral("1 = 1");
      for (int32_t f : ParamFacts) o->Params[static_cast<size_t>(o->AddParam())]->Fact = f;
      o->Modified = true;
    }
    Ready = true;
  }
  TRAdminList_BusRule List;
  bool Ready = false;
};

// The commit releases every lock; the server takes a define of locked rules only.
void LockAll() {
  for (int i = 0; i < Rules; ++i) GetDataMan()->LockObject(21, FirstKey + i);
}

Fixture& Shared() {
  static Fixture f;
  return f;
}

void BM_DefineBusRulesStub(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  // The columns as the request sends them: texts at their room, numbers exact.
  QList<int32_t> keys, types, messages, ints, classes, objectTypes, triggers, obsolete, counts, facts, users;
  QList<double> times;
  QStringList names, expressions, texts, categories, versions;
  for (int i = 0; i < Rules; ++i) {
    keys << FirstKey + i;
    names << QStringLiteral("BenchRule%1").arg(i);
    types << 1, messages << 45001, ints << 0, classes << Customer, objectTypes << 0, triggers << 0, obsolete << 0;
    expressions << QStringLiteral("1 = 1"), texts << QString(), categories << QString(), versions << QString();
    counts << 3;
    for (int32_t f : ParamFacts) facts << f;
    users << NullInteger;
    times << svc::NullReal();
  }
  const auto text = [](const QStringList& c) { return stubs::TextColumn(c, qsizetype{Rules}); };
  const QVariant vKeys = stubs::NumberColumn(keys), vNames = text(names), vTypes = stubs::NumberColumn(types),
                 vMessages = stubs::NumberColumn(messages), vInts = stubs::NumberColumn(ints),
                 vClasses = stubs::NumberColumn(classes), vObjectTypes = stubs::NumberColumn(objectTypes),
                 vExpressions = text(expressions), vTriggers = stubs::NumberColumn(triggers), vTexts = text(texts),
                 vObsolete = stubs::NumberColumn(obsolete), vCounts = stubs::NumberColumn(counts),
                 vFacts = stubs::NumberColumn(facts), vUsers = stubs::NumberColumn(users),
                 vTimes = stubs::NumberColumn(times), vCategories = text(categories), vVersions = text(versions);
  for (auto _ : state) {
    state.PauseTiming();
    LockAll();
    state.ResumeTiming();
    QString why;
    const bool ok = CommitDefines([&](QString& e) {
      struct Keep {
        QString& From;
        QString& To;
        ~Keep() { To = From; }
      } keep{e, why};
      return KVO_DefineBusinessRuleEx2(Session(), Rules, vKeys, vNames, vNames, vTypes, vMessages, vInts, vClasses,
                                       vObjectTypes, vExpressions, vTriggers, vTexts, vObsolete, 3 * Rules, vCounts,
                                       vFacts, vUsers, vTimes, vCategories, vVersions, e);
    });
    if (!ok) return state.SkipWithError(("the define failed: " + why.toStdString()).c_str());
  }
  state.SetItemsProcessed(state.iterations() * Rules);
}
BENCHMARK(BM_DefineBusRulesStub)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DefineBusRulesList(benchmark::State& state) {
  if (!Shared().Ready) return state.SkipWithError("no server");
  for (auto _ : state) {
    state.PauseTiming();
    LockAll();
    state.ResumeTiming();
    if (!CommitDefines([](QString&) { return Shared().List.DefineObjects() ? 0 : 1; }))
      return state.SkipWithError("the define failed");
  }
  state.SetItemsProcessed(state.iterations() * Rules);
}
BENCHMARK(BM_DefineBusRulesList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
