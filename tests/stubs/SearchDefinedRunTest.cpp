// A search defined through the search services runs through KPL_ExecSearch:
// the two families read the same stored layout.
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/SearchCalls.h"
#include "src/stubs/SearchRunStubs.h"
#include "src/stubs/StorageStubs.h"
#include "stubs/RuleTestSupport.h"

namespace {

class SearchDefinedRunTest : public RuleTest {};

TEST_F(SearchDefinedRunTest, AClientDefinedSearchRunsWithItsParameterSortAndRowLimit) {
  constexpr int16_t Group = 168;
  constexpr int32_t GroupName = 900;
  BeginAdmin();
  QVariantList keys;
  for (int i = 0; i < 4; ++i) keys << NewKey(Group);
  QString error;
  ASSERT_EQ(KVO_DefineFBEx(Session(), 4, QVariantList{Group, Group, Group, Group}, keys, QVariantList{0, 0, 0, 1}, 4,
                           QVariantList{1, 1, 1, 1}, QVariantList{GroupName, GroupName, GroupName, GroupName},
                           QVariantList{0, 0, 0, 0}, QVariantList{0, 0, 0, 0},
                           QVariant(QStringList{"Errata", "Hints", "Errors", "Erroneous (obsolete)"}),
                           QVariantList{0.0, 0.0, 0.0, 0.0}, 0, error),
            0)
      << error.toStdString();

  TSearch s;
  s.Key = NewKey(7);
  s.Name = s.DisplayName = QStringLiteral("Groups by name");
  s.Available = true;
  s.ClassKey = Group;
  s.ResultFact = GroupName;
  TSearchClause byName;
  byName.FactKey = GroupName;
  byName.Operator = 53;  // like, with % wildcards
  byName.Parameter = 4;
  TSearchClause sort;
  sort.FactKey = GroupName;
  sort.Operator = 73;  // descending
  TSearchGroup g1, g2;
  g1.Clauses = {byName};
  g2.Clauses = {sort};
  s.Groups = {g1, g2};
  TSearch limited = s;
  limited.Key = NewKey(7);
  limited.Name = limited.DisplayName = QStringLiteral("First group by name");
  limited.MaxRows = 1;
  ASSERT_EQ(DefineSearches(Session(), {s, limited}, error), 0) << error.toStdString();
  CommitAdmin();

  struct Case {
    const char* Name;
    int32_t Search;
    QString Value;
    int32_t Rows;
    QList<QString> Names;
  };
  const Case cases[] = {
      {"two current names, descending; the obsolete one left out", s.Key, "%err%", 2, {"Errors", "Errata"}},
      {"no match", s.Key, "%zzz%", 0, {}},
      {"the row limit", limited.Key, "%err%", 1, {"Errors"}},
  };
  for (const Case& c : cases) {
    int32_t handle = 0, rows = -1, async = -1;
    ASSERT_EQ(KPL_ExecSearch(Session(), c.Search, 1, QVariantList{4}, QVariant(QStringList{c.Value, QString()}), 0,
                             handle, rows, async, error),
              0)
        << c.Name << error.toStdString();
    EXPECT_EQ(rows, c.Rows) << c.Name;
    int32_t objects = 0, facts = 0, base = 0;
    QVariant oc, ok, ofc, os, ou, fk, iv, tv, dv, st;
    ASSERT_EQ(KNX_ObjGetData2(Session(), 2, 1, Group, 0, QVariantList{}, 0, 0, handle, 0, 1, QVariantList{GroupName},
                              0, objects, facts, base, oc, ok, ofc, os, ou, fk, iv, tv, dv, st, error),
              0)
        << c.Name << error.toStdString();
    EXPECT_EQ(tv.toStringList(), QStringList(c.Names)) << c.Name;
  }
}

}  // namespace
