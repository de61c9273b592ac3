// Triggers (class 25), trigger conditions (class 26) and triggered operations
// (class 27), mapped onto the generic object store by pseudo-fact key. A
// condition keeps its group facts in child set 1 and its time-outs in child
// set 2 (attribute 1 the trigger time, 2 the period).
#include "server/handlers/Generic.h"
#include "server/store/FactValues.h"

namespace corvex {

namespace {
using namespace generic;

constexpr int32_t kTrigger = 25, kCondition = 26, kOperation = 27;
constexpr int32_t kGroupFacts = 1, kGroupFact = 260008;  // child set, attribute
constexpr int32_t kTimeouts = 2, kTimer = 1, kPeriod = 2;

// Triggers.
constexpr Field kTriggerNames[] = {Count(2), Key(3), Attr(4, 250001), Attr(5, 250002), ObsoleteDate(6)};
constexpr Field kTriggerFull[] = {Attr(3, 250001), Attr(4, 250002), Attr(5, 250003), Attr(6, 250004),
                                  Attr(7, 250005), Attr(8, 250006), Attr(9, 250007), Attr(10, 250008),
                                  LastUpdate(11),  ObsoleteDate(12)};
constexpr Field kTriggerFullEx2[] = {
    Fixed(4),         Attr(5, 250001),         Attr(6, 250002),         Attr(7, 250003),  Attr(8, 250004),
    Attr(9, 250005),  Attr(10, 250006),        Attr(11, 250007),        Attr(12, 250008), LastUpdate(13),
    ObsoleteDate(14), LastModUser(15, 250011), LastModDate(16, 250012), Attr(17, 250013), Attr(18, 250014)};
constexpr Field kTriggerDefine[] = {Count(2),         Key(3),           Attr(4, 250001), Attr(5, 250002),
                                    Attr(6, 250003),  Attr(7, 250004),  Attr(8, 250005), Attr(9, 250006),
                                    Attr(10, 250007), Attr(11, 250008), ObsoleteFlag(12)};
constexpr Field kTriggerDefineEx2[] = {Count(2),
                                       Key(3),
                                       Attr(4, 250001),
                                       Attr(5, 250002),
                                       Attr(6, 250003),
                                       Attr(7, 250004),
                                       Attr(8, 250005),
                                       Attr(9, 250006),
                                       Attr(10, 250007),
                                       Attr(11, 250008),
                                       ObsoleteFlag(12),
                                       LastModUser(13, 250011),
                                       LastModDate(14, 250012),
                                       Attr(15, 250013),
                                       Attr(16, 250014)};

// Conditions. The names list's further integer is the trigger type.
constexpr Field kCondNames[] = {Count(2), Key(3), Attr(4, 260001), Attr(5, 260002), Attr(6, 260003), ObsoleteDate(7)};
constexpr Field kCondFull[] = {Attr(3, 260001),
                               Attr(4, 260002),
                               Attr(5, 260003),
                               Attr(6, 260005),
                               Attr(7, 260006),
                               Attr(8, 260007),
                               ChildTotal(9, kGroupFacts),
                               ChildAttr(10, kGroupFacts, kGroupFact),
                               ChildTotal(11, kTimeouts),
                               ChildAttr(12, kTimeouts, kTimer),
                               ChildAttr(13, kTimeouts, kPeriod),
                               LastUpdate(14),
                               ObsoleteDate(15)};
constexpr Field kCondFullEx[] = {Attr(3, 260001),
                                 Attr(4, 260002),
                                 Attr(5, 260003),
                                 Attr(6, 260004),
                                 Attr(7, 260005),
                                 Attr(8, 260006),
                                 Attr(9, 260007),
                                 Fixed(10),
                                 ChildTotal(11, kGroupFacts),
                                 ChildAttr(12, kGroupFacts, kGroupFact),
                                 ChildTotal(13, kTimeouts),
                                 ChildAttr(14, kTimeouts, kTimer),
                                 ChildAttr(15, kTimeouts, kPeriod),
                                 LastUpdate(16),
                                 ObsoleteDate(17),
                                 Fixed(18)};
constexpr Field kCondDefine[] = {Count(2),
                                 Key(3),
                                 Attr(4, 260001),
                                 Attr(5, 260002),
                                 Attr(6, 260003),
                                 Attr(7, 260005),
                                 Attr(8, 260006),
                                 Attr(9, 260007),
                                 ObsoleteFlag(10),
                                 ChildCount(11, kGroupFacts),
                                 ChildCount(12, kTimeouts),
                                 ChildTotal(13, kGroupFacts),
                                 ChildAttr(14, kGroupFacts, kGroupFact),
                                 ChildTotal(15, kTimeouts),
                                 ChildAttr(16, kTimeouts, kTimer),
                                 ChildAttr(17, kTimeouts, kPeriod)};
constexpr Field kCondDefineEx[] = {Count(2),
                                   Key(3),
                                   Attr(4, 260001),
                                   Attr(5, 260002),
                                   Attr(6, 260003),
                                   Attr(7, 260004),
                                   Attr(8, 260005),
                                   Attr(9, 260006),
                                   Attr(10, 260007),
                                   Fixed(11),
                                   ObsoleteFlag(12),
                                   ChildCount(13, kGroupFacts),
                                   ChildCount(14, kTimeouts),
                                   ChildTotal(15, kGroupFacts),
                                   ChildAttr(16, kGroupFacts, kGroupFact),
                                   ChildTotal(17, kTimeouts),
                                   ChildAttr(18, kTimeouts, kTimer),
                                   ChildAttr(19, kTimeouts, kPeriod),
                                   Fixed(20)};

// Triggered operations: from the name on, parameter No. k carries fact
// 270000 + k - 2 (full read) or 270000 + k - 3 (define).
constexpr Field kOpNames[] = {Count(2), Key(3), Attr(4, 270001), Attr(5, 270002), Attr(6, 270003), ObsoleteDate(7)};
constexpr Field kOpFull[] = {Attr(3, 270001),  Attr(4, 270002),  Attr(5, 270003),  Attr(6, 270004),  Attr(7, 270005),
                             Attr(8, 270006),  Attr(9, 270007),  Attr(10, 270008), Attr(11, 270009), Attr(12, 270010),
                             Attr(13, 270011), Attr(14, 270012), Attr(15, 270013), Attr(16, 270014), Attr(17, 270015),
                             Attr(18, 270016), Attr(19, 270017), LastUpdate(20),   ObsoleteDate(21)};
constexpr Field kOpDefine[] = {Count(2),         Key(3),           Attr(4, 270001),  Attr(5, 270002),
                               Attr(6, 270003),  Attr(7, 270004),  Attr(8, 270005),  Attr(9, 270006),
                               Attr(10, 270007), Attr(11, 270008), Attr(12, 270009), Attr(13, 270010),
                               Attr(14, 270011), Attr(15, 270012), Attr(16, 270013), Attr(17, 270014),
                               Attr(18, 270015), Attr(19, 270016), Attr(20, 270017), ObsoleteFlag(21)};

template <int32_t Class, const auto& Fields>
int NamesOf(CallContext& c) {
  return CheckCaller(c, 1) ? Names(c, {Class, Fields}) : 1;
}
template <int32_t Class, const auto& Fields>
int FullOf(CallContext& c) {
  return CheckCaller(c, 1) ? One(c, {Class, Fields}, c.Int(2)) : 1;
}
template <int32_t Class, const auto& Fields>
int DefineOf(CallContext& c) {
  return CheckCaller(c, 1) ? Define(c, {Class, Fields}) : 1;
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetTriggerNames", NamesOf<kTrigger, kTriggerNames>);
  r.Add("KVO_GetFullTrigger", FullOf<kTrigger, kTriggerFull>);
  r.Add("KVO_GetFullTriggerEx2", FullOf<kTrigger, kTriggerFullEx2>);
  r.Add("KVO_DefineTrigger", DefineOf<kTrigger, kTriggerDefine>);
  r.Add("KVO_DefineTriggerEx2", DefineOf<kTrigger, kTriggerDefineEx2>);
  r.Add("KVO_GetTriggerCondNames", NamesOf<kCondition, kCondNames>);
  r.Add("KVO_GetFullTriggerCond", FullOf<kCondition, kCondFull>);
  r.Add("KVO_GetFullTriggerEx", FullOf<kCondition, kCondFullEx>);
  r.Add("KVO_DefineTriggerCond", DefineOf<kCondition, kCondDefine>);
  r.Add("KVO_DefineTriggerEx", DefineOf<kCondition, kCondDefineEx>);
  r.Add("KVO_GetTriggeredOpNames", NamesOf<kOperation, kOpNames>);
  r.Add("KVO_GetFullTriggeredOp", FullOf<kOperation, kOpFull>);
  r.Add("KVO_DefineTriggeredOp", DefineOf<kOperation, kOpDefine>);
}

// ---------------------------------------------------------------------------
// The starter triggers, each with its condition and its operation under the
// same key: a system one (within the classes' core-key limit of 100), a fact
// trigger with two group facts, a time-out trigger with two time-outs and a
// user, one the client asks for, and a retired one. Users (class 56) carry
// their login in fact 426, which the tools show beside the user's key.

constexpr int32_t kUserClass = 56, kLoginFact = 426, kUserNameFact = 1056;

struct SeedTrigger {
  int32_t Key;
  const char* Name;
  const char* DisplayName;
  int32_t Type, EvalTiming, ObjectClass, User;
  const char* Expression;
  std::vector<int64_t> GroupFacts;
  std::vector<std::pair<double, double>> Timeouts;  // trigger time, period in days
  const char* Script;
  bool Obsolete;
};

void SeedTriggers(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double now = NowAsDateTime();
  constexpr double LongAgo = 45000.0;
  using S = std::string;
  auto num = [](int64_t v) { return StoredValue(v); };

  // Fact 426 itself is defined with the tools' other starter facts.
  for (const auto& [key, login, name] : {std::tuple{1, "admin", "Administrator"}, std::tuple{2, "operator", "Operator"}})
    store.Save({kUserClass, key, {{kLoginFact, S(login)}, {kUserNameFact, S(name)}}, {}, false}, now);

  const SeedTrigger triggers[] = {
      {1, "SystemLogon", "System logon", 17, 1, 0, 0, "", {}, {}, "LogWrite(\"logon\");", false},
      {101, "UserNameWatch", "User name watch", 9, 2, kUserClass, 0, "UserName <> \"\"", {1056, 1704}, {},
       "Notify(Object);", false},
      {102, "Escalation", "Escalate open work", 16, 3, kUserClass, 1, "", {}, {{45292.375, 1.0}, {45293.5, 0.5}},
       "Escalate(Object, 1);", false},
      {103, "ClientAsk", "On client request", 12, 1, kUserClass, 0, "", {}, {}, "Return(True);", false},
      {104, "OldAlarm", "Old alarm", 9, 1, kUserClass, 0, "", {1056}, {}, "Alarm();", true},
  };
  for (const SeedTrigger& t : triggers) {
    const double stamp = t.Obsolete ? LongAgo : now;
    ObjectChange trigger{kTrigger,
                         t.Key,
                         {{250001, S(t.Name)},
                          {250002, S(t.DisplayName)},
                          {250003, num(t.User)},
                          {250004, num(t.Key)},
                          {250005, num(0)},
                          {250006, num(0)},
                          {250007, num(t.Key)},
                          {250008, num(0)},
                          {250011, num(1)},
                          {250012, StoredValue(stamp)},
                          {250013, S("")},
                          {250014, S("1.0")}},
                         {},
                         t.Obsolete};
    store.Save(trigger, stamp);

    ObjectChange condition{kCondition,
                           t.Key,
                           {{260001, S(t.Name)},
                            {260002, S(t.DisplayName)},
                            {260003, num(t.Type)},
                            {260004, num(t.EvalTiming)},
                            {260005, num(t.ObjectClass)},
                            {260006, num(0)},
                            {260007, S(t.Expression)}},
                           {},
                           t.Obsolete};
    for (int64_t fact : t.GroupFacts) condition.Children[kGroupFacts].push_back(ChildRow{{{kGroupFact, num(fact)}}});
    for (const auto& [timer, period] : t.Timeouts)
      condition.Children[kTimeouts].push_back(ChildRow{{{kTimer, StoredValue(timer)}, {kPeriod, StoredValue(period)}}});
    store.Save(condition, stamp);

    ObjectChange operation{kOperation, t.Key, {}, {}, t.Obsolete};
    operation.Values = {{270001, S(t.Name)}, {270002, S(t.DisplayName)}, {270003, num(12)}, {270012, num(1)},
                        {270017, S(t.Script)}};
    for (int32_t k : {270005, 270006, 270007, 270008, 270009, 270010, 270011, 270013, 270016})
      operation.Values[k] = num(0);
    operation.Values[270015] = StoredValue(0.0);
    store.Save(operation, stamp);
  }
}

}  // namespace

const ServerFamily TriggerHandlers{"Trigger", Register, nullptr, SeedTriggers};

}  // namespace corvex
