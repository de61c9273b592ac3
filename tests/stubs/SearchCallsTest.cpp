// Searches with their groups, clauses, bin-refs and sort clauses through every
// define and read form, against the real server.
#include "src/stubs/DefineColumns.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchCalls.h"
#include "src/stubs/SearchRunStubs.h"
#include "src/stubs/SearchStubs.h"
#include "stubs/RuleTestSupport.h"

namespace {

class SearchCallsTest : public RuleTest {
 protected:
  static TSearchClause Clause(int32_t fact, int32_t op, const QString& operand, QList<int32_t> binRefs = {}) {
    TSearchClause c;
    c.FactKey = fact;
    c.Operator = op;
    c.Parameter = 0;
    c.Operand = operand;
    c.BinRefs = std::move(binRefs);
    return c;
  }
  // A NOT group with clauses 1 and 2, and a group with clause 3 holding the
  // bin-refs 501 and 502; then the sort order on the name.
  static TSearch WithGroups(int32_t key) {
    TSearch s;
    s.Key = key;
    s.Name = QStringLiteral("Open triggers");
    s.DisplayName = QStringLiteral("Open triggers shown");
    s.Description = QStringLiteral("All triggers with a flag");
    s.OwnerKey = 1;
    s.Available = true;
    s.Classification = 3;
    s.SecurityGroup = 4;
    s.ClassKey = 25;
    s.ResultFact = 250001;
    s.IncludeObsolete = true;
    s.SearchOperator = SearchAnd;
    TSearchGroup notGroup;
    notGroup.GroupNot = true;
    notGroup.Clauses = {Clause(250008, 1, QStringLiteral("0")), Clause(250001, 5, QStringLiteral("Tmp%"))};
    TSearchGroup second;
    second.Clauses = {Clause(250007, 9, QString(), {501, 502}), Clause(250002, SortDescending, QString())};
    s.Groups = {notGroup, second};
    s.FurtherText = QStringLiteral("kept as is");
    s.MaxRows = 500;
    s.Unlimited = true;
    s.EffDateSource = 2;
    s.EffDate = 45123.0;
    s.Categories = QStringLiteral("Ops");
    s.Version = QStringLiteral("3");
    s.ShowCount = true;
    return s;
  }
};

TEST_F(SearchCallsTest, SearchesRoundTripThroughEveryDefineAndReadForm) {
  const char* defineTargets[] = {"8.00.02.00", "7.00.00.00", "6.99.99.99"};
  for (const char* defineTarget : defineTargets) {
    SCOPED_TRACE(defineTarget);
    SetTarget(QString::fromLatin1(defineTarget));
    BeginAdmin();
    const TSearch withGroups = WithGroups(NewKey(7));
    TSearch plain;
    plain.Key = NewKey(7);
    plain.Name = QStringLiteral("  Everything  ");
    plain.ClassKey = 26;
    plain.SearchOperator = SearchOr;
    QString error;
    ASSERT_EQ(DefineSearches(Session(), {withGroups, plain}, error), 0) << error.toStdString();
    const QMap<int, QString> sent = LastInputs();
    EXPECT_EQ(sent[2], QStringLiteral("2"));
    EXPECT_EQ(sent[13], QStringLiteral("[-1,0]"));
    EXPECT_EQ(sent[4], QStringLiteral("[1,0]"));
    EXPECT_EQ(sent[15], QStringLiteral("2"));
    EXPECT_EQ(sent[16], QStringLiteral("[2,0]"));
    EXPECT_EQ(sent[17], QStringLiteral("[1,0]"));
    EXPECT_EQ(sent[18], QStringLiteral("4"));
    EXPECT_EQ(sent[19], QStringLiteral("[2,2]"));
    EXPECT_EQ(sent[21], QStringLiteral("[1,5,9,73]"));
    EXPECT_EQ(sent[24], QStringLiteral("[0,0,0,0]"));
    EXPECT_EQ(sent[26], QStringLiteral("2"));
    EXPECT_EQ(sent[27], QStringLiteral("[0,0,2,0]"));
    EXPECT_EQ(sent[28], QStringLiteral("[501,502]"));
    CommitAdmin();

    for (const char* readTarget : {"8.00.02.00", "8.00.00.07", "7.00.00.00", "6.99.99.99"}) {
      SCOPED_TRACE(readTarget);
      SetTarget(QString::fromLatin1(readTarget));
      const bool ex = QLatin1String(readTarget) != QLatin1String("6.99.99.99");
      TSearch got;
      ASSERT_EQ(GetFullSearch(Session(), withGroups.Key, got, error), 0) << error.toStdString();
      if (ex) {
        EXPECT_EQ(LastInputs()[3], QStringLiteral("\"RES_NULL\""));
        EXPECT_EQ(LastInputs()[4], QStringLiteral("0"));
      }
      EXPECT_EQ(got.Name, withGroups.Name);
      EXPECT_EQ(got.DisplayName, withGroups.DisplayName);
      EXPECT_EQ(got.Description, withGroups.Description);
      EXPECT_EQ(got.OwnerKey, 1);
      EXPECT_TRUE(got.Available);
      EXPECT_EQ(got.Classification, 3);
      EXPECT_EQ(got.SecurityGroup, 4);
      EXPECT_EQ(got.ClassKey, 25);
      EXPECT_EQ(got.ResultFact, 250001);
      EXPECT_TRUE(got.IncludeObsolete);
      EXPECT_EQ(got.SearchOperator, SearchAnd);
      EXPECT_EQ(got.FurtherText, QStringLiteral("kept as is"));
      EXPECT_EQ(got.MaxRows, 500);
      EXPECT_TRUE(got.Unlimited);
      EXPECT_EQ(got.EffDateSource, 2);
      EXPECT_EQ(got.EffDate, 45123.0);
      EXPECT_FALSE(got.Obsolete);
      ASSERT_EQ(got.Groups.size(), 2);
      EXPECT_TRUE(got.Groups[0].GroupNot);
      EXPECT_FALSE(got.Groups[1].GroupNot);
      EXPECT_EQ(got.Groups[0].Operator, SearchOr);  // the opposite of the search's And
      ASSERT_EQ(got.Groups[0].Clauses.size(), 2);
      ASSERT_EQ(got.Groups[1].Clauses.size(), 2);
      EXPECT_EQ(got.Groups[0].Clauses[1].FactKey, 250001);
      EXPECT_EQ(got.Groups[0].Clauses[1].Operator, 5);
      EXPECT_EQ(got.Groups[0].Clauses[1].Operand, QStringLiteral("Tmp%"));
      EXPECT_TRUE(got.Groups[0].Clauses[0].BinRefs.isEmpty());
      EXPECT_EQ(got.Groups[1].Clauses[0].BinRefs, (QList<int32_t>{501, 502}));
      EXPECT_EQ(got.Groups[1].Clauses[0].Operand, QString());  // sent empty, stored as null
      EXPECT_EQ(got.Groups[1].Clauses[1].Operator, SortDescending);
      const bool modifiedKept = QLatin1String(defineTarget) != QLatin1String("6.99.99.99");
      if (ex) {
        EXPECT_EQ(got.Categories, modifiedKept ? QStringLiteral("Ops") : QString());
      }
      // The show-count flag exists from 8.00.02.00; a search saved without it reads false.
      if (QLatin1String(readTarget) == QLatin1String("8.00.02.00")) {
        EXPECT_EQ(got.ShowCount, QLatin1String(defineTarget) == QLatin1String("8.00.02.00"));
      }

      ASSERT_EQ(GetFullSearch(Session(), plain.Key, got, error), 0) << error.toStdString();
      EXPECT_EQ(got.Name, QStringLiteral("Everything"));  // trimmed
      EXPECT_TRUE(got.Groups.isEmpty());
      EXPECT_EQ(got.OwnerKey, 0);
      EXPECT_FALSE(got.IncludeObsolete);
    }
  }
  SetTarget(QString());
  QList<TSearchName> names;
  QString error;
  ASSERT_EQ(GetSearchNames(Session(), names, error), 0) << error.toStdString();
  EXPECT_GE(names.size(), 6);
  for (const TSearchName& n : names)
    if (n.Name.trimmed() == QLatin1String("Everything")) {
      EXPECT_EQ(n.OwnerKey, 0);  // stored without owner: the null marker, kept as 0
      EXPECT_EQ(n.ClassKey, 26);
    }
}

// The names service answers a search's name and display name in their own places.
TEST_F(SearchCallsTest, SearchNamesAnswerNamesAndDisplayNamesInTheirPlaces) {
  BeginAdmin();
  TSearch s;
  s.Key = NewKey(7);
  s.Name = QStringLiteral("search-name");
  s.DisplayName = QStringLiteral("Search shown");
  s.Available = true;
  s.ClassKey = 26;
  QString error;
  ASSERT_EQ(DefineSearches(Session(), {s}, error), 0) << error.toStdString();
  CommitAdmin();
  QList<TSearchName> names;
  ASSERT_EQ(GetSearchNames(Session(), names, error), 0) << error.toStdString();
  auto it = std::find_if(names.begin(), names.end(), [&](const TSearchName& n) { return n.Key == s.Key; });
  ASSERT_NE(it, names.end());
  EXPECT_EQ(it->Name, s.Name);
  EXPECT_EQ(it->DisplayName, s.DisplayName);
  EXPECT_EQ(it->ClassKey, 26);
}

TEST_F(SearchCallsTest, SearchesWithoutNameAreNotSentAndNoneMeansNoCall) {
  TSearch unnamed;
  unnamed.Key = 5;
  QString error;
  const qsizetype before = NewCallLog().size();
  EXPECT_EQ(DefineSearches(Session(), {unnamed}, error), 0);
  EXPECT_EQ(DefineSearches(Session(), {}, error), 0);
  EXPECT_EQ(NewCallLog().size(), before);
}

TEST_F(SearchCallsTest, RedefiningASearchReplacesItsGroupsAndClauses) {
  BeginAdmin();
  const TSearch s = WithGroups(NewKey(7));
  QString error;
  ASSERT_EQ(DefineSearches(Session(), {s}, error), 0) << error.toStdString();
  TSearch fewer = s;
  fewer.Groups.removeFirst();
  fewer.Groups[0].Clauses.removeLast();
  ASSERT_EQ(DefineSearches(Session(), {fewer}, error), 0) << error.toStdString();
  CommitAdmin();
  TSearch got;
  ASSERT_EQ(GetFullSearch(Session(), s.Key, got, error), 0) << error.toStdString();
  ASSERT_EQ(got.Groups.size(), 1);
  ASSERT_EQ(got.Groups[0].Clauses.size(), 1);
  EXPECT_EQ(got.Groups[0].Clauses[0].BinRefs, (QList<int32_t>{501, 502}));
}

TEST_F(SearchCallsTest, TablesThatDoNotAddUpAreRefusedBeforeAnythingIsWritten) {
  BeginAdmin();
  const int32_t key = NewKey(7);
  const QVariant one(QVariantList{1}), keyColumn(QVariantList{key}), names(QStringList{QStringLiteral("Broken")});
  struct Tables {
    int32_t G;
    QVariantList GroupCounts, ClauseCounts;
    int32_t C;
    QVariantList BinRefCounts;
    int32_t B;
  };
  const Tables broken[] = {
      {1, {2}, {1}, 1, {0}, 0},  // groups: the search claims 2 of 1
      {1, {1}, {2}, 1, {0}, 0},  // clauses: the group claims 2 of 1
      {1, {1}, {1}, 1, {2}, 1},  // bin-refs: the clause claims 2 of 1
  };
  for (const Tables& t : broken) {
    QString error;
    QVariantList zeros(t.C, 0), texts(t.C, QString());
    QVariantList groupNots(t.G, 0), binRefs(t.B, 9);
    EXPECT_NE(KVO_DefineSearch(Session(), 1, keyColumn, one, names, names, names, one, one, one, one, one, one,
                               one, t.G, t.GroupCounts, groupNots, t.C, t.ClauseCounts, zeros, zeros, zeros, texts,
                               zeros, texts, t.B, t.BinRefCounts, binRefs, names, QVariantList{0}, one, one, one,
                               QVariantList{0.0}, error),
              0);
    EXPECT_TRUE(error.contains(QStringLiteral("do not add up"))) << error.toStdString();
  }
  CommitAdmin();
  TSearch got;
  QString error;
  EXPECT_NE(GetFullSearch(Session(), key, got, error), 0);
}

}  // namespace

// A search defined through the define services is what the search runner
// runs: its clauses pick the objects, read back through the handle.
TEST_F(SearchCallsTest, ADefinedSearchIsRunWithItsClauses) {
  BeginAdmin();
  auto named = [](int32_t key, const char* name, int32_t classKey) {
    TSearch s;
    s.Key = key;
    s.Name = QString::fromLatin1(name);
    s.DisplayName = s.Name;
    s.Available = true;
    s.ClassKey = classKey;
    s.ResultFact = 70001;
    return s;
  };
  const TSearch first = named(NewKey(7), "Needle one", 7);
  const TSearch second = named(NewKey(7), "Needle two", 7);
  const TSearch other = named(NewKey(7), "Haystack", 7);
  // Searches over searches: those whose name matches "Needle*" and is not
  // "Needle two" (groups are joined by the search's And; clauses inside a
  // group by the opposite).
  TSearch runner = named(NewKey(7), "Finds needles", 7);
  TSearchGroup like, notTwo;
  like.Clauses = {Clause(70001, 16, QStringLiteral("Needle*"))};
  notTwo.Clauses = {Clause(70001, 17, QStringLiteral("Needle two")), Clause(70001, SortAscending, QString())};
  runner.Groups = {like, notTwo};
  QString error;
  ASSERT_EQ(DefineSearches(Session(), {first, second, other, runner}, error), 0) << error.toStdString();
  CommitAdmin();

  int32_t handle = 0, rows = -1, async = -1;
  ASSERT_EQ(KPL_ExecSearch(Session(), runner.Key, 0, QVariantList{}, QVariant(QStringList{QString()}), 0, handle, rows,
                           async, error),
            0)
      << error.toStdString();
  EXPECT_EQ(rows, 1);
  int32_t objects = 0, facts = 0, base = 0;
  QVariant classes, keys, factCounts, stamps, inUpdate, factKeys, ints, texts, decs, valueStates;
  ASSERT_EQ(KNX_ObjGetData2(Session(), 2, 1, 7, 0, QVariantList{}, 0, 0, handle, 0, 1, QVariantList{70001}, 0, objects,
                            facts, base, classes, keys, factCounts, stamps, inUpdate, factKeys, ints, texts, decs,
                            valueStates, error),
            0)
      << error.toStdString();
  EXPECT_EQ(keys.toList(), QVariantList{first.Key});
  EXPECT_EQ(texts.toStringList().value(0), QStringLiteral("Needle one"));
}
