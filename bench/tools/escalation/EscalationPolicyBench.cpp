// The escalation policy model on 1,000 policies of 10 records each, made in
// a logged-in main window's data manager: every round gives the members
// new periods (untimed), then normalises and checks every policy, as the
// tool does when policies are validated (goal: under 100 ms). Two cases:
// the members change places behind a head that stays, and every policy gets
// a new head, which renames all its members.
#include <benchmark/benchmark.h>

#include "bench/support/BenchSession.h"
#include "src/data/RDataMan.h"
#include "src/tools/escalation/EscalationPolicy.h"

namespace {

constexpr int Policies = 1000, Members = 10;

struct Fixture {
  Fixture() : Session([](CorvexServer&) {}) {
    if (!Session.Ready) return;
    TRDataMan* dm = GetDataMan();
    dm->LoadClass(esc::EscalationClass);
    dm->ReloadNames(esc::EscalationClass);
    for (int p = 0; p < Policies; ++p) {
      TRPolicyGroup* policy = nullptr;
      for (int m = 0; m < Members; ++m) {
        const int key = dm->NewObject(esc::EscalationClass);
        if (key <= 0) return;
        dm->SetObjVal(esc::EscalationClass, key, esc::PriorityFact, 1, QString());
        if (m == Members - 1) dm->SetObjVal(esc::EscalationClass, key, esc::RepeatFact, 0, QString());
        dm->SetFull(esc::EscalationClass, key);
        dm->SetModified(esc::EscalationClass, key);
        if (!policy)
          policy = Model.CreatePolicy(key);
        else
          Model.AddPolicyRecord(key, policy);
      }
      bool followed = false;
      policy->SetPolicyName(QStringLiteral("Bench Policy %1").arg(p), followed);
    }
    Ready = true;
  }
  // New periods for every member: another order in each round, some before
  // the due time; with keepHead the head keeps the earliest period.
  void Shuffle(int round, bool keepHead) {
    TRDataMan* dm = GetDataMan();
    for (const auto& policy : Model.Policies())
      for (int m = 0; m < policy->Count(); ++m)
        dm->SetObjDblVal(esc::EscalationClass, policy->Members[m]->Key, esc::PeriodFact,
                         keepHead && m == 0 ? -10.0 : double((m * 7 + round * 3) % Members) - 3.5);
  }
  BenchSession Session;
  TREscalationModel Model;
  bool Ready = false;
};

Fixture& Shared() {
  static Fixture f;
  return f;
}

void NormaliseAndCheck(benchmark::State& state, bool keepHead) {
  Fixture& f = Shared();
  if (!f.Ready) return state.SkipWithError("no server");
  int round = 0, invalid = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.Shuffle(++round, keepHead);
    state.ResumeTiming();
    for (const auto& policy : f.Model.Policies()) {
      f.Model.NormaliseChain(policy.get());
      if (TREscalationModel::CheckPolicy(policy.get()).Problem != TREscalationModel::pbNone) ++invalid;
    }
  }
  if (invalid) state.SkipWithError("a policy failed its check");
  state.SetItemsProcessed(state.iterations() * Policies);
}

void BM_NormaliseMembersBehindTheHead(benchmark::State& state) { NormaliseAndCheck(state, true); }
BENCHMARK(BM_NormaliseMembersBehindTheHead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each new head takes the policy's name and each member its numbered name:
// every name is checked for uniqueness among all 10,000 records, a lookup in
// the list's name index.
void BM_NormaliseWithNewHeads(benchmark::State& state) { NormaliseAndCheck(state, false); }
BENCHMARK(BM_NormaliseWithNewHeads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

