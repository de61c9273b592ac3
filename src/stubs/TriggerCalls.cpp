#include "src/stubs/TriggerCalls.h"

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DefineColumns.h"
#include "src/stubs/TriggerStubs.h"

using namespace stubs;

namespace {
const QString kTriggerEx2 = QStringLiteral("7.00.00.00");
const QString kConditionEx = QStringLiteral("6.00.00.00");

using NamesStub = int (*)(int32_t, int32_t&, QVariant&, QVariant&, QVariant&, QVariant&, QVariant&, QString&);

void FillNames(const QVariant& keys, const QVariant& names, const QVariant& displayNames, const QVariant* values,
               const QVariant& obsoleteDates, QList<TTriggerObjName>& out) {
  const QList<int32_t> k = IntsOf(keys), v = values ? IntsOf(*values) : QList<int32_t>();
  const QStringList n = TextsOf(names), d = TextsOf(displayNames);
  const QList<double> o = RealsOf(obsoleteDates);
  out.clear();
  for (qsizetype i = 0; i < k.size(); ++i) out.append({k[i], n.value(i), d.value(i), v.value(i), o.value(i)});
}

int NamesWithValue(NamesStub stub, int32_t sessionId, QList<TTriggerObjName>& out, QString& errorText) {
  int32_t count = 0;
  QVariant keys, names, displayNames, values, obsoleteDates;
  int rc = stub(sessionId, count, keys, names, displayNames, values, obsoleteDates, errorText);
  if (rc == 0) FillNames(keys, names, displayNames, &values, obsoleteDates, out);
  return rc;
}
}  // namespace

int GetTriggerNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText) {
  int32_t count = 0;
  QVariant keys, n, d, obsoleteDates;
  int rc = KVO_GetTriggerNames(sessionId, count, keys, n, d, obsoleteDates, errorText);
  if (rc == 0) FillNames(keys, n, d, nullptr, obsoleteDates, names);
  return rc;
}

int GetTriggerCondNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText) {
  return NamesWithValue(&KVO_GetTriggerCondNames, sessionId, names, errorText);
}

int GetTriggeredOpNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText) {
  return NamesWithValue(&KVO_GetTriggeredOpNames, sessionId, names, errorText);
}

int GetFullTrigger(int32_t sessionId, int32_t key, TTrigger& trigger, QString& errorText) {
  TTrigger t;
  t.Key = key;
  int32_t flag = 0;
  int rc;
  if (ServerVersionAtLeast(kTriggerEx2)) {
    Unread unread;
    rc = KVO_GetFullTriggerEx2(sessionId, key, QString(), unread.Int, t.Name, t.DisplayName, t.UserKey,
                               t.ConditionKey, t.SearchKey, t.Fact250006, t.OperationKey, flag, t.LastUpdate,
                               t.ObsoleteDate, t.LastModUser, t.LastModified, t.Categories, t.Version, errorText);
  } else {
    rc = KVO_GetFullTrigger(sessionId, key, t.Name, t.DisplayName, t.UserKey, t.ConditionKey, t.SearchKey,
                            t.Fact250006, t.OperationKey, flag, t.LastUpdate, t.ObsoleteDate, errorText);
  }
  if (rc != 0) return rc;
  t.Flag250008 = flag != 0;
  t.Obsolete = IsObsoleteDate(t.ObsoleteDate);
  trigger = t;
  return rc;
}

int GetFullTriggerCond(int32_t sessionId, int32_t key, TTriggerCond& condition, QString& errorText) {
  TTriggerCond c;
  c.Key = key;
  int32_t groupCount = 0, timeoutCount = 0;
  QVariant groupFacts, times, periods;
  int rc;
  if (ServerVersionBelow(kConditionEx)) {
    c.EvalTiming = 3;
    rc = KVO_GetFullTriggerCond(sessionId, key, c.Name, c.DisplayName, c.TriggerType, c.ObjectClass, c.ObjectType,
                                c.Expression, groupCount, groupFacts, timeoutCount, times, periods, c.LastUpdate,
                                c.ObsoleteDate, errorText);
  } else {
    Unread unread10, unread18;
    rc = KVO_GetFullTriggerEx(sessionId, key, c.Name, c.DisplayName, c.TriggerType, c.EvalTiming, c.ObjectClass,
                              c.ObjectType, c.Expression, unread10.Int, groupCount, groupFacts, timeoutCount, times,
                              periods, c.LastUpdate, c.ObsoleteDate, unread18.Text, errorText);
  }
  if (rc != 0) return rc;
  c.GroupFacts = IntsOf(groupFacts).mid(0, std::max(groupCount, 0));
  const QList<double> t = RealsOf(times), p = RealsOf(periods);
  for (qsizetype i = 0; i < std::min<qsizetype>(timeoutCount, std::min(t.size(), p.size())); ++i)
    c.Timeouts.append({t[i], p[i]});
  c.Obsolete = IsObsoleteDate(c.ObsoleteDate);
  condition = c;
  return rc;
}

int GetFullTriggerOp(int32_t sessionId, int32_t key, TTriggeredOp& operation, QString& errorText) {
  TTriggeredOp o;
  o.Key = key;
  int32_t flag5 = 0, flag12 = 0;
  int rc = KVO_GetFullTriggeredOp(sessionId, key, o.Name, o.DisplayName, o.Fact270003, o.Fact270004, flag5,
                                  o.Fact270006, o.Fact270007, o.Fact270008, o.Fact270009, o.Fact270010, o.Fact270011,
                                  flag12, o.Fact270013, o.Fact270014, o.Fact270015, o.Fact270016, o.Script,
                                  o.LastUpdate, o.ObsoleteDate, errorText);
  if (rc != 0) return rc;
  o.Flag270005 = flag5 != 0;
  o.Flag270012 = flag12 != 0;
  o.Obsolete = IsObsoleteDate(o.ObsoleteDate);
  operation = o;
  return rc;
}

int DefineTriggers(int32_t sessionId, const QList<TTrigger>& triggers, QString& errorText) {
  if (triggers.isEmpty()) return 0;
  QList<int32_t> keys, users, conditions, searches, facts250006, operations, flags, obsolete, nullUsers;
  QList<double> nullTimes;
  QStringList names, displayNames, categories, versions;
  for (const TTrigger& t : triggers) {
    keys << t.Key;
    names << t.Name;
    displayNames << t.DisplayName;
    users << t.UserKey;
    conditions << t.ConditionKey;
    searches << t.SearchKey;
    facts250006 << t.Fact250006;
    operations << t.OperationKey;
    flags << (t.Flag250008 ? 1 : 0);
    obsolete << (t.Obsolete ? 1 : 0);
    nullUsers << NullInteger;
    nullTimes << svc::NullReal();
    categories << t.Categories;
    versions << t.Version;
  }
  const auto n = static_cast<int32_t>(triggers.size());
  if (ServerVersionAtLeast(kTriggerEx2))
    return KVO_DefineTriggerEx2(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                                IntColumn(users), IntColumn(conditions), IntColumn(searches), IntColumn(facts250006),
                                IntColumn(operations), IntColumn(flags), IntColumn(obsolete), IntColumn(nullUsers),
                                RealColumn(nullTimes), TextColumn(categories), TextColumn(versions), errorText);
  return KVO_DefineTrigger(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                           IntColumn(users), IntColumn(conditions), IntColumn(searches), IntColumn(facts250006),
                           IntColumn(operations), IntColumn(flags), IntColumn(obsolete), errorText);
}

int DefineTriggerConds(int32_t sessionId, const QList<TTriggerCond>& conditions, QString& errorText) {
  if (conditions.isEmpty()) return 0;
  QList<int32_t> keys, types, timings, classes, objectTypes, zeros, obsolete, groupCounts, timeoutCounts, groupFacts;
  QList<double> times, periods;
  QStringList names, displayNames, expressions, empties;
  for (const TTriggerCond& c : conditions) {
    keys << c.Key;
    names << c.Name;
    displayNames << c.DisplayName;
    types << c.TriggerType;
    timings << c.EvalTiming;
    classes << c.ObjectClass;
    objectTypes << c.ObjectType;
    expressions << c.Expression;
    zeros << 0;
    obsolete << (c.Obsolete ? 1 : 0);
    groupCounts << static_cast<int32_t>(c.GroupFacts.size());
    timeoutCounts << static_cast<int32_t>(c.Timeouts.size());
    groupFacts << c.GroupFacts;
    for (const TTimer& t : c.Timeouts) {
      times << t.Timer;
      periods << t.Period;
    }
    empties << QString();
  }
  const auto n = static_cast<int32_t>(conditions.size());
  const auto groupTotal = static_cast<int32_t>(groupFacts.size());
  const auto timeoutTotal = static_cast<int32_t>(times.size());
  if (ServerVersionBelow(kConditionEx))
    return KVO_DefineTriggerCond(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                                 IntColumn(types), IntColumn(classes), IntColumn(objectTypes), TextColumn(expressions),
                                 IntColumn(obsolete), IntColumn(groupCounts), IntColumn(timeoutCounts), groupTotal,
                                 IntColumn(groupFacts), timeoutTotal, RealColumn(times), RealColumn(periods),
                                 errorText);
  return KVO_DefineTriggerEx(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                             IntColumn(types), IntColumn(timings), IntColumn(classes), IntColumn(objectTypes),
                             TextColumn(expressions), IntColumn(zeros), IntColumn(obsolete), IntColumn(groupCounts),
                             IntColumn(timeoutCounts), groupTotal, IntColumn(groupFacts), timeoutTotal,
                             RealColumn(times), RealColumn(periods), TextColumn(empties), errorText);
}

int DefineTriggerOps(int32_t sessionId, const QList<TTriggeredOp>& operations, QString& errorText) {
  if (operations.isEmpty()) return 0;
  QList<int32_t> keys, f3, flags5, f6, f7, f8, f9, f10, f11, flags12, f13, f16, obsolete;
  QList<double> f15;
  QStringList names, displayNames, f4, f14, scripts;
  for (const TTriggeredOp& o : operations) {
    keys << o.Key;
    names << o.Name;
    displayNames << o.DisplayName;
    f3 << o.Fact270003;
    f4 << o.Fact270004;
    flags5 << (o.Flag270005 ? 1 : 0);
    f6 << o.Fact270006;
    f7 << o.Fact270007;
    f8 << o.Fact270008;
    f9 << o.Fact270009;
    f10 << o.Fact270010;
    f11 << o.Fact270011;
    flags12 << (o.Flag270012 ? 1 : 0);
    f13 << o.Fact270013;
    f14 << o.Fact270014;
    f15 << o.Fact270015;
    f16 << o.Fact270016;
    scripts << o.Script;
    obsolete << (o.Obsolete ? 1 : 0);
  }
  return KVO_DefineTriggeredOp(sessionId, static_cast<int32_t>(operations.size()), IntColumn(keys), TextColumn(names),
                               TextColumn(displayNames), IntColumn(f3), TextColumn(f4), IntColumn(flags5),
                               IntColumn(f6), IntColumn(f7), IntColumn(f8), IntColumn(f9), IntColumn(f10),
                               IntColumn(f11), IntColumn(flags12), IntColumn(f13), TextColumn(f14), RealColumn(f15),
                               IntColumn(f16), TextColumn(scripts), IntColumn(obsolete), errorText);
}
