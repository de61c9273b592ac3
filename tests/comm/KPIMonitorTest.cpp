// The KPI monitor on activities of the test's own: starting, advancing,
// dropping, ignoring, and the fact-validate request's report of its move.
#include <gtest/gtest.h>

#include "src/comm/QvcObjectDataRPCs.h"
#include "src/shared/global/CXStatistics.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgKPIMonitor.h"
#include "src/shared/global/QvgTrace.h"
#include "support/TraceCapture.h"

namespace {

// An action completed by the move from one fact to another; tolerating moves that stay on From.
class TMoveAction : public TQvgKPIAction {
 public:
  TMoveAction(QString name, int from, int to, bool tolerant = false)
      : Name(std::move(name)), From(from), To(to), Tolerant(tolerant) {}
  bool Accepts(const TQvcFactMoveData& m) const override { return m.Fact == From && m.NextFact == To; }
  bool Tolerates(const TQvcFactMoveData& m) const override { return Tolerant && m.Fact == From; }
  QString Description() const override { return Name; }
  QString Name;
  int From, To;
  bool Tolerant;
};

std::unique_ptr<TQvgKPIActivity> Activity(const QString& name, std::vector<std::unique_ptr<TQvgKPIAction>> actions) {
  for (size_t i = actions.size(); i-- > 1;) actions[i - 1]->Next = std::move(actions[i]);
  return std::make_unique<TQvgKPIActivity>(name, std::move(actions.front()));
}

std::vector<std::unique_ptr<TQvgKPIAction>> Chain(std::initializer_list<TMoveAction> actions) {
  std::vector<std::unique_ptr<TQvgKPIAction>> out;
  for (const TMoveAction& a : actions) out.push_back(std::make_unique<TMoveAction>(a.Name, a.From, a.To, a.Tolerant));
  return out;
}

TQvcFactMoveData Move(int fact, int next) {
  TQvcFactMoveData m;
  m.Fact = fact;
  m.NextFact = next;
  return m;
}

class KPIMonitor_ : public ::testing::Test {
 protected:
  void SetUp() override {
    CXStatistics()->ActivityFlags = 0;
    QvgTrace()->SetActive(true);
    QvgTrace()->PrintTime = false;
    FFlags = QvgTrace()->Flags();
    QvgTrace()->SetFlags(1u << tcKPIMonitoring);
    QvgTrace()->AddObserver(&Lines);
  }
  void TearDown() override {
    QvgTrace()->RemoveObserver(&Lines);
    QvgTrace()->SetFlags(FFlags);
    CXStatistics()->ActivityFlags = 0;
  }
  CapturingObserver Lines;
  TQvgKPIMonitor Monitor;
  quint32 FFlags = 0;
};

TEST_F(KPIMonitor_, StartAdvanceDropAndIgnore) {
  auto a = Activity("A", Chain({{"X", 1, 2}, {"Y", 2, 3, true}, {"Z", 3, 4}}));
  auto b = Activity("B", Chain({{"P", 1, 2}, {"Q", 2, 9}}));
  auto c = Activity("C", Chain({{"R", 5, 6}, {"S", 6, 7}}));
  const std::vector<TQvgKPIActivity*> fromOne{a.get(), b.get()}, fromFive{c.get()};

  // Off by default: nothing happens.
  EXPECT_FALSE(Monitor.Enabled);
  Monitor.ReportMove(Move(1, 2), &fromOne);
  EXPECT_TRUE(Monitor.ActiveActivities.empty());

  // Flags 4 (or 1): moves are ignored.
  Monitor.SetEnabled(true);
  CXStatistics()->ActivityFlags = 4;
  Monitor.ReportMove(Move(1, 2), &fromOne);
  EXPECT_TRUE(Monitor.ActiveActivities.empty());
  CXStatistics()->ActivityFlags = 0;

  // Both first actions accept: both start, in list order.
  Monitor.ReportMove(Move(1, 2), &fromOne);
  EXPECT_EQ(Monitor.ActiveActivities, fromOne);
  EXPECT_EQ(CXStatistics()->ActivityFlags, 2);

  // A running activity keeps others from starting; A advances, B is dropped.
  Monitor.ReportMove(Move(2, 3), &fromFive);
  EXPECT_EQ(Monitor.ActiveActivities, std::vector<TQvgKPIActivity*>{a.get()});
  EXPECT_EQ(a->CurrentAction->Description(), "Z");
  EXPECT_EQ(c->CurrentAction, nullptr);

  // Tolerated: unchanged. Then neither accepted nor tolerated: dropped, flags back to 0.
  Monitor.ReportMove(Move(3, 3), nullptr);
  Monitor.ReportMove(Move(3, 8), nullptr);
  EXPECT_TRUE(Monitor.ActiveActivities.empty());
  EXPECT_EQ(CXStatistics()->ActivityFlags, 0);

  const QStringList lines = Lines.Lines();
  EXPECT_TRUE(lines.contains(QStringLiteral("TQvgKPIActivity:START_ACTIVITY: A - X => Y")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TQvgKPIActivity:START_ACTIVITY: B - P => Q")));
  EXPECT_TRUE(lines.contains(QStringLiteral("TQvgKPIActivity:NEXT_ACTION: A - Y => Z")));
}

TEST_F(KPIMonitor_, AnActivityOfOneActionEndsAtOnce) {
  auto one = Activity("A", Chain({{"X", 1, 2}}));
  const std::vector<TQvgKPIActivity*> candidates{one.get()};
  Monitor.SetEnabled(true);
  Monitor.ReportMove(Move(1, 2), &candidates);
  EXPECT_TRUE(one->Finished());
  EXPECT_TRUE(Monitor.ActiveActivities.empty());
  EXPECT_EQ(CXStatistics()->ActivityFlags, 0);
  EXPECT_TRUE(Lines.Lines().contains(QStringLiteral("TQvgKPIActivity:START_ACTIVITY: A - X => END")));

  // A finished activity held nothing up: the next move starts again.
  auto two = Activity("B", Chain({{"P", 1, 2}, {"Q", 2, 3}}));
  const std::vector<TQvgKPIActivity*> next{two.get()};
  Monitor.ReportMove(Move(1, 2), &next);
  EXPECT_EQ(Monitor.ActiveActivities, next);
  // The last action reached: finished, out of the running list at once.
  Monitor.ReportMove(Move(2, 3), nullptr);
  EXPECT_TRUE(Monitor.ActiveActivities.empty());
  EXPECT_TRUE(Lines.Lines().contains(QStringLiteral("TQvgKPIActivity:NEXT_ACTION: B - Q => END")));
}

// The validation request reports its move to the process-wide monitor only when it is on.
TEST(FactValidateMove, ReportedOnlyWhenTheMonitorIsOn) {
  RegisterActivity(701, Activity("V", Chain({{"Leave701", 701, 702}, {"Leave702", 702, 703}})));
  const auto validate = [](int fact, int next) {
    TQvcRPC_FactValidate rpc(nullptr);
    rpc.Fact = fact;
    rpc.NextFact = next;
    try {
      rpc.Call();  // no connection: refused after the report
    } catch (const EQvgException&) {
    }
  };
  FactMove() = TQvcFactMoveData();
  validate(701, 702);
  EXPECT_EQ(FactMove().Fact, 0);
  EXPECT_TRUE(KPIMonitor().ActiveActivities.empty());

  KPIMonitor().SetEnabled(true);
  validate(701, 702);
  EXPECT_EQ(FactMove().Fact, 701);
  EXPECT_EQ(FactMove().NextFact, 702);
  ASSERT_EQ(KPIMonitor().ActiveActivities.size(), 1u);
  EXPECT_EQ(KPIMonitor().ActiveActivities.front()->Name, "V");
  validate(702, 703);
  EXPECT_TRUE(KPIMonitor().ActiveActivities.empty());
  KPIMonitor().SetEnabled(false);
  CXStatistics()->ActivityFlags = 0;
}

}  // namespace
