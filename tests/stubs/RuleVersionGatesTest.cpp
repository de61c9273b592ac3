// The target version picks the service form of every business rule, trigger
// and search call, at the boundaries of each gate.
#include <functional>

#include "src/stubs/BusinessRuleCalls.h"
#include "src/stubs/SearchCalls.h"
#include "src/stubs/TriggerCalls.h"
#include "stubs/RuleTestSupport.h"

namespace {

class RuleVersionGatesTest : public RuleTest {};

struct GateCase {
  const char* Call;
  const char* Target;
  const char* Service;  // empty: no service is called
};

std::function<int(QString&)> CallNamed(const QString& name) {
  const int32_t s = QvgNQW()->nqwOperatorGetSessionId();
  if (name == QLatin1String("GetFullBusRule"))
    return [s](QString& e) { TBusRule r; return GetFullBusRule(s, 1, r, e); };
  if (name == QLatin1String("DefineBusRules"))
    return [s](QString& e) { return DefineBusRules(s, {TBusRule{}}, e); };
  if (name == QLatin1String("GetFullTrigger"))
    return [s](QString& e) { TTrigger t; return GetFullTrigger(s, 1, t, e); };
  if (name == QLatin1String("DefineTriggers"))
    return [s](QString& e) { return DefineTriggers(s, {TTrigger{}}, e); };
  if (name == QLatin1String("GetFullTriggerCond"))
    return [s](QString& e) { TTriggerCond t; return GetFullTriggerCond(s, 1, t, e); };
  if (name == QLatin1String("DefineTriggerConds"))
    return [s](QString& e) { return DefineTriggerConds(s, {TTriggerCond{}}, e); };
  if (name == QLatin1String("GetFullSearch"))
    return [s](QString& e) { TSearch t; return GetFullSearch(s, 1, t, e); };
  TSearch named;
  named.Name = QStringLiteral("S");
  return [s, named](QString& e) { return DefineSearches(s, {named}, e); };
}

TEST_F(RuleVersionGatesTest, EachCallPicksTheFormItsTargetVersionNames) {
  const GateCase cases[] = {
      {"GetFullBusRule", "6.99.99.99", ""},
      {"GetFullBusRule", "7.00.00.00", "KVO_GetFullBusinessRule"},
      {"GetFullBusRule", "7.00.04.99", "KVO_GetFullBusinessRule"},
      {"GetFullBusRule", "7.00.05.00", "KVO_GetFullBREx2"},
      {"DefineBusRules", "6.99.99.99", ""},
      {"DefineBusRules", "7.00.00.00", "KVO_DefineBusinessRule"},
      {"DefineBusRules", "7.00.04.99", "KVO_DefineBusinessRule"},
      {"DefineBusRules", "7.00.05.00", "KVO_DefineBusinessRuleEx2"},
      {"GetFullTrigger", "6.99.99.99", "KVO_GetFullTrigger"},
      {"GetFullTrigger", "7.00.00.00", "KVO_GetFullTriggerEx2"},
      {"DefineTriggers", "6.99.99.99", "KVO_DefineTrigger"},
      {"DefineTriggers", "7.00.00.00", "KVO_DefineTriggerEx2"},
      {"GetFullTriggerCond", "5.99.99.99", "KVO_GetFullTriggerCond"},
      {"GetFullTriggerCond", "6.00.00.00", "KVO_GetFullTriggerEx"},
      {"DefineTriggerConds", "5.99.99.99", "KVO_DefineTriggerCond"},
      {"DefineTriggerConds", "6.00.00.00", "KVO_DefineTriggerEx"},
      {"GetFullSearch", "6.99.99.99", "KVO_GetFullSearch"},
      {"GetFullSearch", "7.00.00.00", "KVO_GetFullSearchEx"},
      {"GetFullSearch", "8.00.00.06", "KVO_GetFullSearchEx"},
      {"GetFullSearch", "8.00.00.07", "KVO_GetFullSearchEx3"},
      {"GetFullSearch", "8.00.01.99", "KVO_GetFullSearchEx3"},
      {"GetFullSearch", "8.00.02.00", "KVO_GetFullSearchEx4"},
      {"DefineSearches", "6.99.99.99", "KVO_DefineSearch"},
      {"DefineSearches", "7.00.00.00", "KVO_DefineSearchEx"},
      {"DefineSearches", "8.00.01.99", "KVO_DefineSearchEx"},
      {"DefineSearches", "8.00.02.00", "KVO_DefineSearchEx2"},
  };
  for (const GateCase& gate : cases) {
    SCOPED_TRACE(std::string(gate.Call) + " at " + gate.Target);
    SetTarget(QString::fromLatin1(gate.Target));
    const qsizetype before = NewCallLog().size();
    QString error;
    const int rc = CallNamed(QString::fromLatin1(gate.Call))(error);
    const QStringList calls = NewCallLog().mid(before);
    if (*gate.Service == '\0') {
      EXPECT_TRUE(calls.isEmpty()) << calls.join(QLatin1Char('\n')).toStdString();
      EXPECT_EQ(rc, NoServiceForVersion);
      EXPECT_TRUE(error.contains(QStringLiteral("7.00.00.00"))) << error.toStdString();
    } else {
      ASSERT_EQ(calls.size(), 1);
      EXPECT_EQ(calls[0].section(QLatin1Char(' '), 0, 0), QString::fromLatin1(gate.Service));
      EXPECT_NE(rc, 3) << error.toStdString();
    }
  }
}

TEST_F(RuleVersionGatesTest, WithoutTheSwitchTheNewestFormsAreUsed) {
  QString error;
  TSearch s;
  GetFullSearch(Session(), 1, s, error);
  EXPECT_EQ(LastService(), QStringLiteral("KVO_GetFullSearchEx4"));
  TBusRule r;
  GetFullBusRule(Session(), 1, r, error);
  EXPECT_EQ(LastService(), QStringLiteral("KVO_GetFullBREx2"));
}

}  // namespace
