#include "src/stubs/BusinessRuleCalls.h"

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/BusinessRuleStubs.h"
#include "src/stubs/DefineColumns.h"

using namespace stubs;

namespace {
const QString kVersionEx2 = QStringLiteral("7.00.05.00");
const QString kVersionFirst = QStringLiteral("7.00.00.00");

QString NoServiceText(const QString& what) {
  return QStringLiteral("%1 needs a server of version %2 or later; the target version is older.").arg(what, kVersionFirst);
}
}  // namespace

int GetBusinessRuleNames(int32_t sessionId, QList<TBusRuleName>& rules, QString& errorText) {
  int32_t count = 0;
  QVariant keys, names, displayNames, classKeys, obsoleteDates;
  int rc = KVO_GetBusinessRuleNames(sessionId, count, keys, names, displayNames, classKeys, obsoleteDates, errorText);
  if (rc != 0) return rc;
  const QList<int32_t> k = IntsOf(keys), c = IntsOf(classKeys);
  const QStringList n = TextsOf(names), d = TextsOf(displayNames);
  const QList<double> o = RealsOf(obsoleteDates);
  rules.clear();
  for (qsizetype i = 0; i < k.size(); ++i)
    rules.append({k[i], n.value(i), d.value(i), c.value(i), o.value(i)});
  return rc;
}

int GetFullBusRule(int32_t sessionId, int32_t ruleKey, TBusRule& rule, QString& errorText) {
  TBusRule r;
  r.Key = ruleKey;
  int32_t commitOnly = 0, paramCount = 0;
  QVariant params;
  int rc;
  if (ServerVersionAtLeast(kVersionEx2)) {
    Unread unread;
    rc = KVO_GetFullBREx2(sessionId, ruleKey, QString(), unread.Int, r.Name, r.DisplayName, r.RuleType, r.MessageKey,
                          r.Fact210010, r.ClassKey, r.ObjectType, r.Expression, commitOnly, r.LastUpdate,
                          r.ObsoleteDate, r.Fact210011, paramCount, params, r.LastModUser, r.LastModified,
                          r.Categories, r.Version, errorText);
  } else if (ServerVersionAtLeast(kVersionFirst)) {
    rc = KVO_GetFullBusinessRule(sessionId, ruleKey, r.Name, r.DisplayName, r.RuleType, r.MessageKey, r.Fact210010,
                                 r.ClassKey, r.Expression, commitOnly, r.LastUpdate, r.ObsoleteDate, r.Fact210011,
                                 paramCount, params, errorText);
  } else {
    errorText = NoServiceText(QStringLiteral("Reading a business rule"));
    return NoServiceForVersion;
  }
  if (rc != 0) return rc;
  r.CommitOnly = commitOnly != 0;
  r.Obsolete = IsObsoleteDate(r.ObsoleteDate);
  r.ParamFacts = IntsOf(params).mid(0, std::max(paramCount, 0));
  rule = r;
  return rc;
}

int DefineBusRules(int32_t sessionId, const QList<TBusRule>& rules, QString& errorText) {
  const bool ex2 = ServerVersionAtLeast(kVersionEx2);
  if (!ex2 && !ServerVersionAtLeast(kVersionFirst)) {
    errorText = NoServiceText(QStringLiteral("Saving business rules"));
    return NoServiceForVersion;
  }
  if (rules.isEmpty()) return 0;

  QList<int32_t> keys, types, messages, facts210010, classes, objectTypes, commitOnly, obsolete, paramCounts,
      paramFacts, nullUsers;
  QList<double> nullTimes;
  QStringList names, displayNames, expressions, facts210011, categories, versions;
  for (const TBusRule& r : rules) {
    keys << r.Key;
    names << r.Name;
    displayNames << r.DisplayName;
    types << r.RuleType;
    messages << r.MessageKey;
    facts210010 << r.Fact210010;
    classes << r.ClassKey;
    objectTypes << r.ObjectType;
    expressions << r.Expression;
    commitOnly << (r.CommitOnly ? 1 : 0);
    facts210011 << r.Fact210011;
    obsolete << (r.Obsolete ? 1 : 0);
    paramCounts << static_cast<int32_t>(r.ParamFacts.size());
    paramFacts << r.ParamFacts;
    nullUsers << NullInteger;
    nullTimes << svc::NullReal();
    categories << r.Categories;
    versions << r.Version;
  }
  const auto n = static_cast<int32_t>(rules.size());
  const auto total = static_cast<int32_t>(paramFacts.size());
  if (ex2)
    return KVO_DefineBusinessRuleEx2(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                                     IntColumn(types), IntColumn(messages), IntColumn(facts210010), IntColumn(classes),
                                     IntColumn(objectTypes), TextColumn(expressions), IntColumn(commitOnly),
                                     TextColumn(facts210011), IntColumn(obsolete), total, IntColumn(paramCounts),
                                     IntColumn(paramFacts), IntColumn(nullUsers), RealColumn(nullTimes),
                                     TextColumn(categories), TextColumn(versions), errorText);
  return KVO_DefineBusinessRule(sessionId, n, IntColumn(keys), TextColumn(names), TextColumn(displayNames),
                                IntColumn(types), IntColumn(messages), IntColumn(facts210010), IntColumn(classes),
                                TextColumn(expressions), IntColumn(commitOnly), TextColumn(facts210011),
                                IntColumn(obsolete), total, IntColumn(paramCounts), IntColumn(paramFacts), errorText);
}
