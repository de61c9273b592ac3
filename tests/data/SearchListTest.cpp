// The searches (class 7): the search object with its groups, clauses and
// bin-refs, the operator table, and the search list's values, refusals,
// validation and loads and defines against the real server.
#include <gtest/gtest.h>

#include <QLocale>
#include <cstdint>
#include <functional>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "data/KindListTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "src/comm/QvcSearchRPCs.h"
#include "src/shared/global/ExprOperTable.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "stubs/CoreTestSupport.h"

namespace {

// Fills a search with two groups of three clauses; the second clause of the
// first group has two bin-refs, the last clause sorts.
void FillTwoGroups(TRAdminObj_Search& s) {
  for (int g = 0; g < 2; ++g) {
    TRASGroup& group = *s.Group(s.AddGroup());
    group.GroupNot = g == 1;
    for (int i = 0; i < 3; ++i) {
      TRASClause& c = *group.Clause(group.AddClause(1800 + 10 * g + i));
      c.Operator = g == 1 && i == 2 ? search::SortDescending : 15;
      c.Operand = QStringLiteral("v%1%2").arg(g).arg(i);
      c.Operand2 = QStringLiteral("w%1").arg(i);
      c.Parameter = i == 0 ? 11 : 0;
    }
  }
  s.Group(0)->Clause(1)->AddBinRef(47002);
  s.Group(0)->Clause(1)->AddBinRef(47005);
}

QStringList Describe(const TRAdminObj_Search& s) {
  QStringList out;
  for (int g = 0; g < s.GroupCount(); ++g) {
    const TRASGroup& group = *s.Group(g);
    out << QStringLiteral("group not=%1 op=%2").arg(group.GroupNot).arg(group.Operator);
    for (int i = 0; i < group.ClauseCount(); ++i) {
      const TRASClause& c = *group.Clause(i);
      QStringList refs;
      for (int k : c.BinRefs()) refs << QString::number(k);
      out << QStringLiteral("  fact=%1 op=%2 '%3' '%4' param=%5 refs=%6")
                 .arg(c.FactKey)
                 .arg(c.Operator)
                 .arg(c.Operand, c.Operand2)
                 .arg(c.Parameter)
                 .arg(refs.join(u','));
    }
  }
  return out;
}

class SearchModelTest : public DataTest {};

TEST_F(SearchModelTest, ANewSearchItsGroupsAndAnIndependentCopy) {
  TRAdminObj_Search fresh(12, false);
  EXPECT_EQ(fresh.Name, QStringLiteral("New Search 12"));
  EXPECT_EQ(fresh.SearchOperator, search::OperatorOr);
  EXPECT_EQ(fresh.SecurityGroup, 2);
  EXPECT_EQ(fresh.Classification, IntNull);
  EXPECT_EQ(fresh.MaxRows, IntNull);
  EXPECT_EQ(fresh.GroupCount(), 0);

  // A group takes the other operator of the search's; any other search operator adds none.
  for (auto [searchOp, groupOp] : {std::pair{24, 23}, std::pair{23, 24}}) {
    fresh.SearchOperator = searchOp;
    EXPECT_EQ(fresh.Group(fresh.AddGroup())->Operator, groupOp);
  }
  fresh.SearchOperator = 7;
  EXPECT_THROW(fresh.AddGroup(), EAssertionFailed);
  EXPECT_THROW(search::OtherOperator(25), EAssertionFailed);
  EXPECT_EQ(fresh.GroupCount(), 2);
  EXPECT_THROW(fresh.Group(0)->Clause(fresh.Group(0)->AddClause(1801))->AddBinRef(0), EAssertionFailed);
  EXPECT_THROW(fresh.Group(2), EListError);

  TRAdminObj_Search source(20, false);
  source.SearchOperator = search::OperatorAnd;
  FillTwoGroups(source);
  source.MaxRows = 250;
  source.PassThroughText = QStringLiteral("kept");
  TRAdminObj_Search copy(21, true);
  copy.Assign(source);
  EXPECT_EQ(Describe(copy), Describe(source));
  EXPECT_EQ(copy.Key(), 21);
  EXPECT_EQ(copy.MaxRows, 250);
  EXPECT_EQ(copy.PassThroughText, QStringLiteral("kept"));
  // The sort clause is copied like any clause.
  EXPECT_EQ(copy.Group(1)->Clause(2)->Operator, search::SortDescending);

  const QStringList before = Describe(source);
  copy.Group(0)->Clause(1)->AddBinRef(1);
  copy.Group(0)->Clause(0)->Operand = QStringLiteral("changed");
  copy.Group(1)->DeleteClause(0);
  copy.DeleteGroup(0);
  EXPECT_EQ(Describe(source), before);
}

TEST_F(SearchModelTest, ANameOrOwnerAnnouncesOnlyAChange) {
  auto list = std::make_unique<TRAdminList_Search>();
  DM()->AddObjList(7, list.get(), false);
  list->PutObject(30, std::make_unique<TRAdminObj_Search>(30, false));
  TRAdminObj_Search& s = *list->FindTyped(30);
  std::vector<Heard> log;
  TLogListener listener(QStringLiteral("tool"), log);
  DM()->SubscribeListener(&listener);
  s.SetName(s.Name);
  s.SetOwner(0);
  EXPECT_TRUE(log.empty());
  s.SetName(QStringLiteral("Renamed"));
  s.SetOwner(5);
  const std::vector<Heard> expected{{QStringLiteral("tool"), nkFactChanged, 7, 30, 70001},
                                    {QStringLiteral("tool"), nkFactChanged, 7, 30, 70004}};
  EXPECT_EQ(log, expected);
  DM()->UnsubscribeListener(&listener);
  FreeDataMan();  // before the list it refers to
}

TEST_F(SearchModelTest, TheOperatorTableKnowsNineteenComparisonsAndNoSortCodes) {
  QList<int> comparisons;
  for (int code = 0; code <= ExprOperMaxIndex; ++code)
    if (ExprOperKind(code) == eokComparison) comparisons << code;
  const QList<int> expected{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 29, 31, 32, 45, 53, 54, 68};
  EXPECT_EQ(comparisons, expected);
  EXPECT_EQ(ExprOperName(11), QStringLiteral("Null"));
  EXPECT_EQ(ExprOperName(68), QStringLiteral("Matches Starts With"));
  EXPECT_EQ(ExprOperName(48), QStringLiteral("Not Between"));
  EXPECT_EQ(ExprOperKind(48), eokFunction);
  EXPECT_EQ(ExprOperName(63), ExprOperName(66));
  for (int code : {23, 24, 25}) EXPECT_EQ(ExprOperKind(code), eokLogical);
  int functions = 0, expressions = 0;
  for (int code = 0; code <= ExprOperMaxIndex; ++code) {
    functions += ExprOperKind(code) == eokFunction;
    expressions += ExprOperKind(code) == eokExpression;
  }
  EXPECT_EQ(functions, 32);
  EXPECT_EQ(expressions, 15);
  EXPECT_LT(ExprOperMaxIndex, search::SortAscending);
}

// The full reply's rows are flat; the cursors must keep each group to its own
// clauses and each clause to its own bin-refs, also past an empty group and a
// clause without bin-refs.
TEST_F(SearchModelTest, TheFullReplyIsWalkedGroupByGroupAndAReadOffTheRowsAsserts) {
  TQvcRPC_GetFullSearch full(nullptr, 40);
  auto clause = [](int fact, QList<int32_t> refs) {
    TSearchClause c;
    c.FactKey = fact;
    c.BinRefs = refs;
    return c;
  };
  TSearchGroup first, empty, last;
  first.Clauses = {clause(1801, {47002, 47005}), clause(1802, {})};
  empty.GroupNot = true;
  last.Clauses = {clause(1803, {9})};
  full.Reply.Groups = {first, empty, last};

  auto text = [](const std::function<void()>& read) {
    try {
      read();
    } catch (const EAssertionFailed& e) {
      return e.Message();
    }
    return QStringLiteral("read");
  };
  full.ResetCursors();
  EXPECT_EQ(text([&] { full.GroupNot(); }), QStringLiteral("Current Group Count is too low (QvcSearchRPCs.cpp)"));
  EXPECT_EQ(text([&] { full.ClauseFactKey(); }), QStringLiteral("Current Clause Count is too low (QvcSearchRPCs.cpp)"));
  EXPECT_EQ(text([&] { full.BinRefKey(); }), QStringLiteral("Current BinRef Count is too low (QvcSearchRPCs.cpp)"));

  QStringList walked;
  for (int pass = 0; pass < 2; ++pass) {  // a reset walks it again from the start
    walked.clear();
    full.ResetCursors();
    while (full.NextGroup()) {
      walked << QStringLiteral("group not=%1").arg(full.GroupNot());
      while (full.NextClause()) {
        QStringList refs;
        while (full.NextBinRef()) refs << QString::number(full.BinRefKey());
        walked << QStringLiteral("  %1 [%2]").arg(full.ClauseFactKey()).arg(refs.join(u','));
      }
    }
  }
  const QStringList expected{QStringLiteral("group not=0"), QStringLiteral("  1801 [47002,47005]"),
                             QStringLiteral("  1802 []"),   QStringLiteral("group not=1"),
                             QStringLiteral("group not=0"), QStringLiteral("  1803 [9]")};
  EXPECT_EQ(walked, expected);
  EXPECT_EQ(text([&] { full.GroupNot(); }), QStringLiteral("Current Group Count is too high (QvcSearchRPCs.cpp)"));
  EXPECT_FALSE(full.NextClause());
  EXPECT_FALSE(full.NextBinRef());
}

// A list of three searches: 1 "Alpha" and 2 "Beta" public, 3 "Gamma" of user 5.
class SearchListValuesTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    MakeList();
  }
  void TearDown() override {
    DataTest::TearDown();  // the data manager goes before the list it refers to
    List.reset();
  }
  // A fresh data manager with a fresh list.
  void MakeList() {
    FreeDataMan();
    List = std::make_unique<TRAdminList_Search>();
    DM()->AddObjList(7, List.get(), false);
    int key = 1;
    for (const char* name : {"Alpha", "Beta", "Gamma"}) {
      auto s = std::make_unique<TRAdminObj_Search>(key, false);
      s->Name = QString::fromLatin1(name);
      if (key == 3) s->SetOwnerQuietly(5);
      List->PutObject(key++, std::move(s));
    }
  }
  std::unique_ptr<TRAdminList_Search> List;
};

TEST_F(SearchListValuesTest, WritesAreCheckedAndOnlyAChangeMarksTheSearch) {
  const struct {
    const char* What;
    int Key, Fact, Int;
    const char* Text;
    bool Accepted;
    int Error;
    bool Modified;
  } cases[] = {
      {"another public name in other letters", 1, 70001, 0, "BETA", false, 21, false},
      {"a private search's name", 1, 70001, 0, "gamma", true, 0, true},
      {"a private search takes a public name", 3, 70001, 0, "beta", true, 0, true},
      {"the same name", 1, 70001, 0, "Alpha", true, 0, false},
      {"an empty name", 1, 70001, 0, "", false, 22, false},
      {"an empty display name", 1, 70002, 0, "", false, 22, false},
      {"effective date source 223", 1, 70032, 223, "", false, 14, false},
      {"effective date source 222", 1, 70032, 222, "", true, 0, true},
      {"effective date source 0", 1, 70032, 0, "", false, 14, false},
      {"a last update that is no date", 1, 70010, 0, "31/02/2026 x", false, 14, false},
      {"an absolute date", 1, 70033, 0, "10/03/2026", true, 0, true},
      {"the security group it has", 1, 70005, 2, "", true, 0, false},
      {"include obsolete", 1, 70008, 1, "", true, 0, true},
      {"the SQL text is the server's", 1, 70017, 0, "select", false, 0, false},
      {"no search under the key", 99, 70001, 0, "Delta", true, 0, false},
  };
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    MakeList();  // a fresh list per case
    EXPECT_EQ(DM()->SetObjVal(7, c.Key, c.Fact, c.Int, QString::fromLatin1(c.Text)), c.Accepted);
    EXPECT_EQ(DM()->GetErrorCode(), c.Error);
    EXPECT_EQ(DM()->IsModified(7, c.Key), c.Modified);
  }
  // A date text that does not convert keeps the date held (it is not read as 0).
  for (int fact : {70010, 70011, 70033}) {
    SCOPED_TRACE(fact);
    MakeList();
    ASSERT_TRUE(DM()->SetObjVal(7, 1, fact, 0, QStringLiteral("10/03/2026")));
    const double held = DM()->GetObjDblVal(7, 1, fact);
    for (const char* garbage : {"next tuesday", "31/02/2026", "0x10"}) {
      EXPECT_FALSE(DM()->SetObjVal(7, 1, fact, 0, QString::fromLatin1(garbage)));
      EXPECT_EQ(DM()->GetErrorCode(), 14);
      EXPECT_EQ(DM()->GetObjDblVal(7, 1, fact), held);
    }
  }
  QLocale::setDefault(QLocale::c());
}

// A clause that tests a fact needs an operand, a parameter or an operator
// that needs none; a sort clause (72, 73) is no condition at all.
TEST_F(SearchListValuesTest, ValidationAsksForOperandsOfConditionsOnly) {
  const struct {
    int Operator, Parameter;
    const char* Operand;
    int Fact;
    bool Valid;
  } cases[] = {
      {15, 0, "", 1801, false},      {15, IntNull, "RES_NULL", 1801, false}, {15, 51000, "", 1801, true},
      {15, 0, "A", 1801, true},      {11, 0, "", 1801, true},                {12, 0, "", 1801, true},
      {72, 0, "", 1801, true},       {73, 0, "", 1801, true},                {15, 0, "", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Operator << " '" << c.Operand << "' " << c.Parameter);
    TRAdminObj_Search& s = *List->FindTyped(1);
    s.ClearGroups();
    s.Modified = false;
    EXPECT_TRUE(DM()->ValidateChanges(7, 1));  // unchanged: nothing to check
    const int group = DM()->AddChildObj(7, 1, 70018);
    const int clause = DM()->AddSubChildObj(7, 1, 70018, group, c.Fact);
    DM()->SetSubChildObjVal(7, 1, 70022, group, clause, c.Operator, QString());
    DM()->SetSubChildObjVal(7, 1, 70023, group, clause, c.Parameter, QString());
    DM()->SetSubChildObjVal(7, 1, 70024, group, clause, 0, QString::fromLatin1(c.Operand));
    ASSERT_TRUE(DM()->IsModified(7, 1));
    EXPECT_EQ(DM()->ValidateChanges(7, 1), c.Valid);
    EXPECT_EQ(DM()->GetErrorCode(), c.Valid ? 0 : 70001);
  }
}

TEST_F(SearchListValuesTest, GroupsClausesAndBinRefsThroughTheDataManager) {
  const int group = DM()->AddChildObj(7, 2, 70018);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(DM()->AddSubChildObj(7, 2, 70018, group, 1801), 0);
  EXPECT_EQ(DM()->AddSubChildObj(7, 2, 70018, group, 1802), 1);
  DM()->SetSubChildData(7, 2, 70027, group, 1, reinterpret_cast<TObject*>(std::intptr_t{47002}));
  EXPECT_EQ(DM()->GetObjSubChildIntVal(7, 2, 70027, group, 1), 1);
  EXPECT_EQ(DM()->GetObjSubChildRefKey(7, 2, 70021, group, 1), 1802);
  EXPECT_EQ(DM()->GetObjChildIntVal(7, 2, 70020, group), 2);
  EXPECT_TRUE(DM()->SetChildObjVal(7, 2, 70019, group, 1, QString()));
  EXPECT_EQ(DM()->GetObjChildIntVal(7, 2, 70019, group), 1);
  // Null operands and operators, and what never is null.
  EXPECT_TRUE(DM()->IsSubChildNull(7, 2, 70024, group, 0));
  EXPECT_TRUE(DM()->SetSubChildNull(7, 2, 70022, group, 0, true));
  EXPECT_TRUE(DM()->IsSubChildNull(7, 2, 70022, group, 0));
  EXPECT_FALSE(DM()->IsSubChildNull(7, 2, 70027, group, 0));
  EXPECT_FALSE(DM()->SetNull(7, 2, 70001, true));
  EXPECT_TRUE(DM()->SetNull(7, 2, 70030, true));
  EXPECT_TRUE(DM()->IsNull(7, 2, 70030));
  // An index one past the end names no element: refused with 12, not raised.
  List->FindTyped(2)->Modified = false;
  EXPECT_FALSE(DM()->SetChildObjVal(7, 2, 70019, 1, 0, QString()));
  EXPECT_EQ(DM()->GetErrorCode(), 12);
  EXPECT_FALSE(DM()->SetSubChildObjVal(7, 2, 70024, group, 2, 0, QStringLiteral("x")));
  EXPECT_EQ(DM()->GetErrorCode(), 12);
  QString operand = QStringLiteral("before");
  DM()->GetObjSubChildStrVal(7, 2, 70024, group, 2, operand);
  EXPECT_EQ(operand, QString());
  EXPECT_EQ(DM()->AddSubChildObj(7, 2, 70018, 1, 1801), -1);
  EXPECT_FALSE(DM()->DeleteSubChildObj(7, 2, 70018, group, 2));
  EXPECT_FALSE(DM()->IsModified(7, 2));
  // The last clause of a group takes the group with it.
  EXPECT_TRUE(DM()->DeleteSubChildObj(7, 2, 70018, group, 1));
  EXPECT_EQ(DM()->GetObjIntVal(7, 2, 70018), 1);
  EXPECT_TRUE(DM()->DeleteSubChildObj(7, 2, 70018, group, 0));
  EXPECT_EQ(DM()->GetObjIntVal(7, 2, 70018), 0);
  EXPECT_TRUE(DM()->IsModified(7, 2));
}

// ---- Against the server

// The starter searches (server/seed/seed_search.cpp).
constexpr int VoyageClass = 1590, VoyageName = 15900, VoyagePort = 15901, VoyageParam = 11;
constexpr int AllVoyage = 51000, VoyagesByName = 51001, MyVoyages = 51002;

class SearchListServerTest : public KindListServerTest {
 protected:
  void SetUp() override {
    KindListServerTest::SetUp();
    List = std::make_unique<TRAdminList_Search>();
    DM()->AddObjList(7, List.get(), false);
  }
  void DropLists() override { List.reset(); }
  bool Commit() { return CommitList(*List); }
  // A new list in place of the test's, as a second session reads.
  void FreshList() {
    FreeDataMan();
    List = std::make_unique<TRAdminList_Search>();
    DM()->SetConnection(FConnection.get());
    DM()->AddObjList(7, List.get(), false);
  }
  std::unique_ptr<TRAdminList_Search> List;
};

// Each target version picks one full read and one define; what the read it
// picks lacks reads 0 or empty.
TEST_F(SearchListServerTest, TheTargetVersionChoosesTheFullReadAndTheDefineAndItsGroupsComeInOrder) {
  const struct {
    const char* Version;
    const char* Full;
    const char* Define;
    bool Categories, SqlExtra, ShowCount;
  } cases[] = {{"6.99.99.99", "KVO_GetFullSearch", "KVO_DefineSearch", false, false, false},
               {"7.00.00.00", "KVO_GetFullSearchEx", "KVO_DefineSearchEx", true, false, false},
               {"8.00.00.06", "KVO_GetFullSearchEx", "KVO_DefineSearchEx", true, false, false},
               {"8.00.00.07", "KVO_GetFullSearchEx3", "KVO_DefineSearchEx", true, true, false},
               {"8.00.02.00", "KVO_GetFullSearchEx4", "KVO_DefineSearchEx2", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Version);
    SetTarget(QString::fromLatin1(c.Version));
    FreshList();
    Mark();
    ASSERT_TRUE(DM()->GetNames(7));
    EXPECT_EQ(List->GetStr(VoyagesByName, 70001), QStringLiteral("VoyagesByName"));
    EXPECT_FALSE(List->IsFull(VoyagesByName));
    ASSERT_TRUE(DM()->GetFullObject(7, VoyagesByName, true, false));
    EXPECT_EQ(Sent(QString::fromLatin1(c.Full)).size(), 1);
    const TRAdminObj_Search& s = *List->FindTyped(VoyagesByName);
    EXPECT_EQ(s.DisplayName, QStringLiteral("Voyages by name"));
    EXPECT_EQ(s.SearchClass, VoyageClass);
    EXPECT_EQ(s.ResultFact, VoyageName);
    EXPECT_EQ(s.MaxRows, 250);
    EXPECT_EQ(s.EffectiveDateSource, 1);
    EXPECT_DOUBLE_EQ(s.AbsoluteDate, 46023.0);
    EXPECT_TRUE(s.Available);
    EXPECT_EQ(s.SqlSelect, QStringLiteral("SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = 1590"));
    EXPECT_EQ(s.SqlText, QStringLiteral("(F15901.F15900 LIKE 'A' || '%') OR NOT (F15901 = :P11)"));
    EXPECT_EQ(s.SqlExtra, c.SqlExtra ? QStringLiteral("ORDER BY F15900 ASC") : QString());
    EXPECT_EQ(s.Categories, c.Categories ? QStringLiteral(",Voyages,") : QString());
    EXPECT_EQ(s.ShowCount, c.ShowCount);
    // Or between the groups, And within them; the first group's clause reaches its fact through the Port path.
    const QStringList expected{
        QStringLiteral("group not=0 op=23"),
        QStringLiteral("  fact=%1 op=29 'A' '' param=0 refs=%2").arg(VoyageName).arg(VoyagePort),
        QStringLiteral("  fact=%1 op=72 '' '' param=0 refs=").arg(VoyageName),
        QStringLiteral("group not=1 op=23"),
        QStringLiteral("  fact=%1 op=15 '' '' param=%2 refs=").arg(VoyagePort).arg(VoyageParam)};
    EXPECT_EQ(Describe(s), expected);
    EXPECT_TRUE(DM()->ValidateChanges(7, VoyagesByName));

    ASSERT_TRUE(DM()->LockObject(7, MyVoyages));
    ASSERT_TRUE(DM()->SetObjVal(7, MyVoyages, 70003, 0, QString::fromLatin1(c.Version)));
    ASSERT_TRUE(Commit());
    EXPECT_EQ(Sent(QString::fromLatin1(c.Define)).size(), 1);
  }
}

// A copy gets its own key, is edited, saved in one define and read back equal
// by a fresh list; a second commit with nothing changed sends nothing.
TEST_F(SearchListServerTest, ACopyEditedAndSavedReadsBackEqual) {
  SetTarget(QStringLiteral("8.00.02.00"));
  ASSERT_TRUE(DM()->GetNames(7));
  ASSERT_TRUE(DM()->GetFullObject(7, VoyagesByName, false, false));
  const int copy = DM()->CopyObject(7, VoyagesByName);
  ASSERT_GT(copy, MyVoyages);
  EXPECT_TRUE(DM()->IsCreated(7, copy));
  // Another public search's name, in any letters, is refused.
  EXPECT_FALSE(DM()->SetObjVal(7, copy, 70001, 0, QStringLiteral("all_VOYAGE")));
  EXPECT_EQ(DM()->GetErrorCode(), 21);
  ASSERT_TRUE(DM()->SetObjVal(7, copy, 70001, 0, QStringLiteral("VoyagesByStart")));
  ASSERT_TRUE(DM()->SetSubChildObjVal(7, copy, 70024, 0, 0, 0, QStringLiteral("B")));
  const int clause = DM()->AddSubChildObj(7, copy, 70018, 1, VoyageName);
  DM()->SetSubChildObjVal(7, copy, 70022, 1, clause, 13, QString());
  DM()->SetSubChildObjVal(7, copy, 70024, 1, clause, 0, QStringLiteral("46000"));
  DM()->SetSubChildObjVal(7, copy, 70026, 1, clause, 0, QStringLiteral("46000,5"));
  DM()->SetSubChildData(7, copy, 70027, 1, clause, reinterpret_cast<TObject*>(std::intptr_t{VoyagePort}));
  ASSERT_TRUE(DM()->ValidateChanges(7, copy));
  const QStringList edited = Describe(*List->FindTyped(copy));

  Mark();
  ASSERT_TRUE(Commit());
  const QStringList defines = Sent(QStringLiteral("KVO_DefineSearchEx2"));
  ASSERT_EQ(defines.size(), 1);
  EXPECT_EQ(Input(defines[0], 2), QStringLiteral("1"));   // one search
  EXPECT_EQ(Input(defines[0], 15), QStringLiteral("2"));  // two groups
  EXPECT_EQ(Input(defines[0], 18), QStringLiteral("4"));  // four clauses
  EXPECT_EQ(Input(defines[0], 26), QStringLiteral("2"));  // two bin-refs

  Mark();
  EXPECT_TRUE(List->CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineSearch")).isEmpty());

  FreshList();
  ASSERT_TRUE(DM()->GetFullObject(7, copy, false, false));
  EXPECT_EQ(List->GetStr(copy, 70001), QStringLiteral("VoyagesByStart"));
  EXPECT_EQ(Describe(*List->FindTyped(copy)), edited);
  EXPECT_EQ(List->FindTyped(copy)->ShowCount, true);
}

// The define's rows are flat and counted per owner: searches count their
// groups, groups their clauses, clauses their bin-refs.
TEST_F(SearchListServerTest, TheDefineSendsFlatRowsCountedByWhatOwnsThem) {
  SetTarget(QStringLiteral("8.00.02.00"));
  ASSERT_TRUE(DM()->GetNames(7));
  const int first = DM()->NewObject(7), second = DM()->NewObject(7);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  ASSERT_TRUE(DM()->SetObjVal(7, first, 70001, 0, QStringLiteral("RowsFirst")));
  ASSERT_TRUE(DM()->SetObjVal(7, first, 70006, VoyageClass, QString()));
  ASSERT_TRUE(DM()->SetObjVal(7, first, 70008, 1, QString()));
  ASSERT_TRUE(DM()->SetObjVal(7, first, 70013, 1, QString()));
  for (int clauses : {2, 1}) {
    const int group = DM()->AddChildObj(7, first, 70018);
    for (int i = 0; i < clauses; ++i) {
      const int clause = DM()->AddSubChildObj(7, first, 70018, group, VoyageName);
      ASSERT_TRUE(DM()->SetSubChildObjVal(7, first, 70022, group, clause, 12, QString()));
    }
  }
  ASSERT_TRUE(DM()->SetObjVal(7, second, 70001, 0, QStringLiteral("RowsSecond")));
  ASSERT_TRUE(DM()->SetObjVal(7, second, 70006, VoyageClass, QString()));

  Mark();
  ASSERT_TRUE(Commit());
  QStringList defines = Sent(QStringLiteral("KVO_DefineSearchEx2"));
  ASSERT_EQ(defines.size(), 1);
  const struct {
    int Position;
    const char* Sent;
  } columns[] = {{2, "2"},       {4, "[1,0]"},   {13, "[-1,0]"}, {15, "2"},
                 {16, "[2,0]"},  {18, "3"},      {19, "[2,1]"},  {26, "0"},
                 {5, "[\"RowsFirst\",\"RowsSecond\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]"},
                 {23, "[\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\",\"RES_NULL\"]"}};
  for (const auto& c : columns) EXPECT_EQ(Input(defines[0], c.Position), QString::fromLatin1(c.Sent)) << c.Position;

  // Six searches grow every array past its first room of five.
  for (int i = 0; i < 6; ++i) {
    const int key = DM()->NewObject(7);
    ASSERT_TRUE(DM()->SetObjVal(7, key, 70001, 0, QStringLiteral("Six%1").arg(i)));
    DM()->AddSubChildObj(7, key, 70018, DM()->AddChildObj(7, key, 70018), VoyageName);
    DM()->SetSubChildObjVal(7, key, 70022, 0, 0, 11, QString());
  }
  Mark();
  ASSERT_TRUE(Commit());
  defines = Sent(QStringLiteral("KVO_DefineSearchEx2"));
  ASSERT_EQ(defines.size(), 1);
  for (int n : {5, 6, 7, 23, 25, 29, 37, 38}) EXPECT_EQ(Elements(Input(defines[0], n)), 10) << n;
  for (int n : {3, 4, 16, 19, 20}) EXPECT_EQ(Elements(Input(defines[0], n)), 6) << n;

  // Nothing changed since: nothing is sent.
  Mark();
  EXPECT_TRUE(List->CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineSearch\\w*")).isEmpty());
}

// A search class beyond the 16 bits its column has is refused before
// anything is sent; the edit stays for the user to mend.
TEST_F(SearchListServerTest, ASearchClassBeyondSixteenBitsIsRefusedBeforeSending) {
  SetTarget(QStringLiteral("8.00.02.00"));
  ASSERT_TRUE(DM()->GetNames(7));
  const int key = DM()->NewObject(7);
  ASSERT_TRUE(DM()->SetObjVal(7, key, 70001, 0, QStringLiteral("TooWide")));
  ASSERT_TRUE(DM()->SetObjVal(7, key, 70006, 40000, QString()));
  Mark();
  QString error;
  EXPECT_FALSE(CommitList(*List, &error));
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineSearch\\w*")).isEmpty());
  EXPECT_TRUE(DM()->IsCreated(7, key));
  EXPECT_EQ(DM()->GetObjRefKey(7, key, 70006), 40000);
}

// The starter searches of other owners and shapes load as the server holds them.
TEST_F(SearchListServerTest, StarterSearchesOfEveryShapeLoad) {
  constexpr int CargoClass = 1591, CargoName = 15902, HarbourName = 15903, CargoVoyage = 15904;
  SetTarget(QStringLiteral("8.00.02.00"));
  ASSERT_TRUE(DM()->GetNames(7));
  const struct {
    int Key;
    const char* Name;
    int Owner, Class;
    bool Obsolete;
    const char* PassThrough;
    QStringList Groups;
  } cases[] = {
      {51006, "CargoByPort", 0, CargoClass, false, "",
       {QStringLiteral("group not=0 op=24"),
        QStringLiteral("  fact=%1 op=15 'Lisbon' '' param=0 refs=%2,%3")
            .arg(HarbourName)
            .arg(CargoVoyage)
            .arg(VoyagePort)}},
      {51007, "CargoSorted", 0, CargoClass, false, "route=coastal;v2",
       {QStringLiteral("group not=0 op=23"), QStringLiteral("  fact=%1 op=12 '' '' param=0 refs=").arg(CargoName),
        QStringLiteral("group not=0 op=23"), QStringLiteral("  fact=%1 op=72 '' '' param=0 refs=").arg(CargoName),
        QStringLiteral("  fact=%1 op=73 '' '' param=0 refs=").arg(CargoVoyage)}},
      {51008, "MyCargo", 2, CargoClass, false, "", {}},
      {51009, "OldVoyages", 0, VoyageClass, true, "",
       {QStringLiteral("group not=0 op=23"), QStringLiteral("  fact=%1 op=19 'M' '' param=0 refs=").arg(VoyageName)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(List->GetStr(c.Key, 70001), QString::fromLatin1(c.Name));
    EXPECT_EQ(DM()->GetObjRefKey(7, c.Key, 70004), c.Owner);
    EXPECT_EQ(DM()->IsObsolete(7, c.Key), c.Obsolete);
    ASSERT_TRUE(DM()->GetFullObject(7, c.Key, true, false));
    const TRAdminObj_Search& s = *List->FindTyped(c.Key);
    EXPECT_EQ(s.SearchClass, c.Class);
    EXPECT_EQ(s.PassThroughText, QString::fromLatin1(c.PassThrough));
    EXPECT_EQ(Describe(s), c.Groups);
    EXPECT_FALSE(s.SqlSelect.isEmpty());
  }
}

// A names reload leaves a search this session holds locked as the user has it.
TEST_F(SearchListServerTest, ReloadingTheNamesLeavesALockedSearchAlone) {
  ASSERT_TRUE(DM()->GetNames(7));
  ASSERT_TRUE(DM()->LockObject(7, MyVoyages));
  ASSERT_TRUE(DM()->SetObjVal(7, MyVoyages, 70001, 0, QStringLiteral("MyOwnVoyages")));
  ASSERT_TRUE(DM()->GetFullObject(7, AllVoyage, false, false));
  ASSERT_TRUE(DM()->RefreshNames(7));  // read again, changed on the server or not
  EXPECT_EQ(List->GetStr(MyVoyages, 70001), QStringLiteral("MyOwnVoyages"));
  EXPECT_TRUE(DM()->IsModified(7, MyVoyages));
  EXPECT_FALSE(DM()->IsFull(7, AllVoyage));
  // The private search and the public one share a name; only the owner tells them apart.
  EXPECT_EQ(DM()->GetObjRefKey(7, 51004, 70004), 0);
  EXPECT_EQ(List->GetStr(51004, 70001), QStringLiteral("MyVoyages"));
  DM()->CancelObject(7, MyVoyages, false);
  DM()->UnlockObject(7, MyVoyages);
  EXPECT_EQ(List->GetStr(MyVoyages, 70001), QStringLiteral("MyVoyages"));
  EXPECT_EQ(DM()->GetObjRefKey(7, MyVoyages, 70004), 1);
}

}  // namespace
