#include "src/stubs/SearchCalls.h"

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DefineColumns.h"
#include "src/stubs/SearchStubs.h"

using namespace stubs;

namespace {
const QString kEx4 = QStringLiteral("8.00.02.00");
const QString kEx3 = QStringLiteral("8.00.00.07");
const QString kEx = QStringLiteral("7.00.00.00");

// The outputs shared by every full-read form, before they become a search.
struct FullOutputs {
  int32_t Owner = 0, Available = 0, IncludeObsolete = 0, Unlimited = 0, ShowCount = 0;
  int32_t GroupCount = 0, ClauseCount = 0, BinRefCount = 0;
  QVariant GroupNots, ClauseCounts, Facts, Operators, Parameters, Operands, Unread, Operands2, BinRefCounts, BinRefs;
};

QString Trimmed(const QString& text) { return ResNullToEmpty(text); }
QString NullToEmpty(const QString& text) { return IsResNull(text) ? QString() : text; }

// Rebuilds the groups from the three nested tables; stops at the end of a
// table even when the counts promise more.
QList<TSearchGroup> Groups(const FullOutputs& o, int32_t searchOperator) {
  const QList<int32_t> nots = IntsOf(o.GroupNots).mid(0, std::max(o.GroupCount, 0));
  const QList<int32_t> clauseCounts = IntsOf(o.ClauseCounts), facts = IntsOf(o.Facts), ops = IntsOf(o.Operators),
                       params = IntsOf(o.Parameters), binRefCounts = IntsOf(o.BinRefCounts),
                       binRefs = IntsOf(o.BinRefs);
  const QStringList operands = TextsOf(o.Operands), operands2 = TextsOf(o.Operands2);
  const qsizetype clauses = std::min<qsizetype>(std::max(o.ClauseCount, 0), facts.size());
  const qsizetype keys = std::min<qsizetype>(std::max(o.BinRefCount, 0), binRefs.size());
  QList<TSearchGroup> groups;
  qsizetype clause = 0, key = 0;
  for (qsizetype g = 0; g < nots.size(); ++g) {
    TSearchGroup group;
    group.GroupNot = nots[g] != 0;
    group.Operator = searchOperator == SearchOr ? SearchAnd : SearchOr;
    for (int32_t k = 0; k < clauseCounts.value(g) && clause < clauses; ++k, ++clause) {
      TSearchClause c;
      c.FactKey = facts[clause];
      c.Operator = ops.value(clause);
      c.Parameter = params.value(clause);
      c.Operand = Trimmed(operands.value(clause));
      c.Operand2 = Trimmed(operands2.value(clause));
      for (int32_t b = 0; b < binRefCounts.value(clause) && key < keys; ++b, ++key) c.BinRefs.append(binRefs[key]);
      group.Clauses.append(c);
    }
    groups.append(group);
  }
  return groups;
}
}  // namespace

int GetSearchNames(int32_t sessionId, QList<TSearchName>& searches, QString& errorText) {
  int32_t count = 0;
  QVariant keys, names, displayNames, owners, classes, obsoleteDates;
  int rc = KVO_GetSearchNames(sessionId, count, keys, names, displayNames, owners, classes, obsoleteDates, errorText);
  if (rc != 0) return rc;
  const QList<int32_t> k = IntsOf(keys), ow = IntsOf(owners), c = IntsOf(classes);
  const QStringList n = TextsOf(names), d = TextsOf(displayNames);
  const QList<double> o = RealsOf(obsoleteDates);
  searches.clear();
  searches.reserve(k.size());  // thousands of rows: grown once
  for (qsizetype i = 0; i < k.size(); ++i) {
    const int32_t owner = IsNullInteger(ow.value(i)) ? 0 : ow.value(i);
    searches.append({k[i], n.value(i), d.value(i), owner, c.value(i), o.value(i)});
  }
  return rc;
}

int GetFullSearch(int32_t sessionId, int32_t key, TSearch& search, QString& errorText) {
  TSearch s;
  s.Key = key;
  FullOutputs o;
  Unread unread5, unread32;
  int rc;
  if (ServerVersionAtLeast(kEx4)) {
    rc = KVO_GetFullSearchEx4(
        sessionId, key, QString(), 0, unread5.Int, o.Owner, o.Available, s.Name, s.DisplayName, s.Description,
        s.Classification, s.SecurityGroup, s.ClassKey, s.ResultFact, o.IncludeObsolete, s.SearchOperator,
        o.GroupCount, o.GroupNots, o.ClauseCount, o.ClauseCounts, o.Facts, o.Operators, o.Parameters, o.Operands,
        o.Unread, o.Operands2, o.BinRefCount, o.BinRefCounts, o.BinRefs, s.SqlSelect, s.SqlRest, unread32.Text,
        s.SqlFurther, s.LastUpdate, s.ObsoleteDate, s.FurtherText, s.MaxRows, o.Unlimited, s.EffDateSource, s.EffDate,
        s.LastModUser, s.LastModified, s.Categories, s.Version, o.ShowCount, errorText);
  } else if (ServerVersionAtLeast(kEx3)) {
    rc = KVO_GetFullSearchEx3(
        sessionId, key, QString(), 0, unread5.Int, o.Owner, o.Available, s.Name, s.DisplayName, s.Description,
        s.Classification, s.SecurityGroup, s.ClassKey, s.ResultFact, o.IncludeObsolete, s.SearchOperator,
        o.GroupCount, o.GroupNots, o.ClauseCount, o.ClauseCounts, o.Facts, o.Operators, o.Parameters, o.Operands,
        o.Unread, o.Operands2, o.BinRefCount, o.BinRefCounts, o.BinRefs, s.SqlSelect, s.SqlRest, unread32.Text,
        s.SqlFurther, s.LastUpdate, s.ObsoleteDate, s.FurtherText, s.MaxRows, o.Unlimited, s.EffDateSource, s.EffDate,
        s.LastModUser, s.LastModified, s.Categories, s.Version, errorText);
  } else if (ServerVersionAtLeast(kEx)) {
    rc = KVO_GetFullSearchEx(sessionId, key, QString(), 0, unread5.Int, o.Owner, o.Available, s.Name, s.DisplayName,
                             s.Description, s.Classification, s.SecurityGroup, s.ClassKey, s.ResultFact,
                             o.IncludeObsolete, s.SearchOperator, o.GroupCount, o.GroupNots, o.ClauseCount,
                             o.ClauseCounts, o.Facts, o.Operators, o.Parameters, o.Operands, o.Unread, o.Operands2,
                             o.BinRefCount, o.BinRefCounts, o.BinRefs, s.SqlSelect, s.SqlRest, s.LastUpdate,
                             s.ObsoleteDate, s.FurtherText, s.MaxRows, o.Unlimited, s.EffDateSource, s.EffDate,
                             s.LastModUser, s.LastModified, s.Categories, s.Version, errorText);
  } else {
    rc = KVO_GetFullSearch(sessionId, key, o.Owner, o.Available, s.Name, s.DisplayName, s.Description,
                           s.Classification, s.SecurityGroup, s.ClassKey, s.ResultFact, o.IncludeObsolete,
                           s.SearchOperator, o.GroupCount, o.GroupNots, o.ClauseCount, o.ClauseCounts, o.Facts,
                           o.Operators, o.Parameters, o.Operands, o.Unread, o.Operands2, o.BinRefCount,
                           o.BinRefCounts, o.BinRefs, s.SqlSelect, s.SqlRest, s.LastUpdate, s.ObsoleteDate,
                           s.FurtherText, s.MaxRows, o.Unlimited, s.EffDateSource, s.EffDate, errorText);
  }
  if (rc != 0) return rc;
  s.OwnerKey = IsNullInteger(o.Owner) ? 0 : o.Owner;
  s.Available = o.Available != 0;
  s.IncludeObsolete = o.IncludeObsolete != 0;
  s.Unlimited = o.Unlimited != 0;
  s.ShowCount = o.ShowCount != 0 && !IsNullInteger(o.ShowCount);
  s.Name = Trimmed(s.Name);
  s.DisplayName = Trimmed(s.DisplayName);
  s.Description = Trimmed(s.Description);
  s.SqlSelect = Trimmed(s.SqlSelect);
  s.SqlRest = Trimmed(s.SqlRest);
  s.SqlFurther = Trimmed(s.SqlFurther);
  s.FurtherText = NullToEmpty(s.FurtherText);
  s.Categories = NullToEmpty(s.Categories);
  s.Version = NullToEmpty(s.Version);
  s.Obsolete = IsObsoleteDate(s.ObsoleteDate);
  s.Groups = Groups(o, s.SearchOperator);
  search = s;
  return rc;
}

int DefineSearches(int32_t sessionId, const QList<TSearch>& searches, QString& errorText) {
  QList<int32_t> keys, available, classifications, owners, securityGroups, classes, resultFacts, includeObsolete,
      operators, obsolete, maxRows, unlimited, effSources, lastModUsers, showCounts, groupCounts;
  QList<double> effDates, lastModTimes;
  QStringList names, displayNames, descriptions, furtherTexts, categories, versions;
  QList<int32_t> groupNots, clauseCounts;  // group table
  QList<int32_t> facts, clauseOps, params, zeros, binRefCounts;  // clause table
  QStringList operands, operands2;
  QList<int32_t> binRefs;
  for (const TSearch& s : searches) {
    if (s.Name.isEmpty()) continue;
    keys << s.Key;
    available << (s.Available ? 1 : 0);
    names << s.Name;
    displayNames << s.DisplayName;
    descriptions << s.Description;
    classifications << s.Classification;
    owners << s.OwnerKey;
    securityGroups << s.SecurityGroup;
    classes << s.ClassKey;
    resultFacts << s.ResultFact;
    includeObsolete << (s.IncludeObsolete ? -1 : 0);
    operators << s.SearchOperator;
    groupCounts << static_cast<int32_t>(s.Groups.size());
    for (const TSearchGroup& g : s.Groups) {
      groupNots << (g.GroupNot ? 1 : 0);
      clauseCounts << static_cast<int32_t>(g.Clauses.size());
      for (const TSearchClause& c : g.Clauses) {
        facts << c.FactKey;
        clauseOps << c.Operator;
        params << c.Parameter;
        operands << c.Operand;
        zeros << 0;
        operands2 << c.Operand2;
        binRefCounts << static_cast<int32_t>(c.BinRefs.size());
        binRefs << c.BinRefs;
      }
    }
    furtherTexts << s.FurtherText;
    obsolete << (s.Obsolete ? 1 : 0);
    maxRows << s.MaxRows;
    unlimited << (s.Unlimited ? 1 : 0);
    effSources << s.EffDateSource;
    effDates << s.EffDate;
    lastModUsers << s.LastModUser;
    lastModTimes << s.LastModified;
    categories << s.Categories;
    versions << s.Version;
    showCounts << (s.ShowCount ? 1 : 0);
  }
  if (keys.isEmpty()) return 0;

  const auto n = static_cast<int32_t>(keys.size());
  const auto groupTotal = static_cast<int32_t>(groupNots.size());
  const auto clauseTotal = static_cast<int32_t>(facts.size());
  const auto binRefTotal = static_cast<int32_t>(binRefs.size());
  const QVariant cKeys = IntColumn(keys), cAvailable = IntColumn(available), cNames = TextColumn(names),
                 cDisplay = TextColumn(displayNames), cDesc = TextColumn(descriptions),
                 cClassif = IntColumn(classifications), cOwners = IntColumn(owners),
                 cSecurity = IntColumn(securityGroups), cClasses = IntColumn(classes),
                 cResult = IntColumn(resultFacts), cInclude = IntColumn(includeObsolete),
                 cOperators = IntColumn(operators), cGroupCounts = IntColumn(groupCounts),
                 cGroupNots = IntColumn(groupNots), cClauseCounts = IntColumn(clauseCounts), cFacts = IntColumn(facts),
                 cClauseOps = IntColumn(clauseOps), cParams = IntColumn(params), cOperands = TextColumn(operands),
                 cZeros = IntColumn(zeros), cOperands2 = TextColumn(operands2),
                 cBinRefCounts = IntColumn(binRefCounts), cBinRefs = IntColumn(binRefs),
                 cFurther = TextColumn(furtherTexts), cObsolete = IntColumn(obsolete), cMaxRows = IntColumn(maxRows),
                 cUnlimited = IntColumn(unlimited), cEffSources = IntColumn(effSources),
                 cEffDates = RealColumn(effDates);
  if (ServerVersionAtLeast(kEx4))
    return KVO_DefineSearchEx2(sessionId, n, cKeys, cAvailable, cNames, cDisplay, cDesc, cClassif, cOwners, cSecurity,
                               cClasses, cResult, cInclude, cOperators, groupTotal, cGroupCounts, cGroupNots,
                               clauseTotal, cClauseCounts, cFacts, cClauseOps, cParams, cOperands, cZeros, cOperands2,
                               binRefTotal, cBinRefCounts, cBinRefs, cFurther, cObsolete, cMaxRows, cUnlimited,
                               cEffSources, cEffDates, IntColumn(lastModUsers), RealColumn(lastModTimes),
                               TextColumn(categories), TextColumn(versions), IntColumn(showCounts), errorText);
  if (ServerVersionAtLeast(kEx))
    return KVO_DefineSearchEx(sessionId, n, cKeys, cAvailable, cNames, cDisplay, cDesc, cClassif, cOwners, cSecurity,
                              cClasses, cResult, cInclude, cOperators, groupTotal, cGroupCounts, cGroupNots,
                              clauseTotal, cClauseCounts, cFacts, cClauseOps, cParams, cOperands, cZeros, cOperands2,
                              binRefTotal, cBinRefCounts, cBinRefs, cFurther, cObsolete, cMaxRows, cUnlimited,
                              cEffSources, cEffDates, IntColumn(lastModUsers), RealColumn(lastModTimes),
                              TextColumn(categories), TextColumn(versions), errorText);
  return KVO_DefineSearch(sessionId, n, cKeys, cAvailable, cNames, cDisplay, cDesc, cClassif, cOwners, cSecurity,
                          cClasses, cResult, cInclude, cOperators, groupTotal, cGroupCounts, cGroupNots, clauseTotal,
                          cClauseCounts, cFacts, cClauseOps, cParams, cOperands, cZeros, cOperands2, binRefTotal,
                          cBinRefCounts, cBinRefs, cFurther, cObsolete, cMaxRows, cUnlimited, cEffSources, cEffDates,
                          errorText);
}
