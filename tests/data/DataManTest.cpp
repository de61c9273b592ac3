// The list's keys and cursors, and the data manager without a server: the
// registry, the answers for a class without list, the lookup rule of IsNull,
// unique names and the held notifications of a copy.
#include "data/DataTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/data/RKindLists.h"
#include "src/data/RNodeRegistry.h"

namespace {

class ListKeysTest : public DataTest {};

TEST_F(ListKeysTest, NextKeyFollowsTheHighestKeyEverStored) {
  TFakeList a(9);
  a.Add(5);
  EXPECT_EQ(a.GetNextObjKey(), 6);
  a.TakeObject(5);
  EXPECT_EQ(a.GetNextObjKey(), 6);
  TFakeList b(9);
  b.Add(-3);
  EXPECT_EQ(b.GetNextObjKey(), 1);
  EXPECT_EQ(Window.Added, (std::vector<int>{9, 9}));
  TFakeList classes(1);  // the class list registers nothing
  EXPECT_EQ(Window.Added.size(), 2u);
}

TEST_F(ListKeysTest, ACursorGoesOnAfterItsObjectIsRemoved) {
  TFakeList l(9);
  for (int k : {2, 4, 6, 8}) l.Add(k);
  int cursor = 0;
  std::vector<int> seen;
  l.ObjIterInit(cursor);
  while (l.ObjIterNext(cursor)) {
    seen.push_back(cursor);
    if (cursor == 4) l.DeleteObject(4);  // under the cursor, after a key was passed
  }
  EXPECT_EQ(seen, (std::vector<int>{2, 4, 6, 8}));
  EXPECT_EQ(l.Count(), 3);
}

TEST_F(ListKeysTest, BaseValueAccessSupportsNothing) {
  TFakeList l(9);
  l.Add(1, QStringLiteral("One"));
  QString s = QStringLiteral("untouched");
  double d = 4.5;
  EXPECT_EQ(l.GetObjStrVal(1, 90001, s), vrNotSupported);
  EXPECT_EQ(l.GetObjDblVal(1, 90001, d), vrNotSupported);
  EXPECT_EQ(s, QStringLiteral("untouched"));
  EXPECT_EQ(d, 4.5);
  EXPECT_TRUE(l.SetObjVal(1, 90001, 0, QStringLiteral("x")));
  EXPECT_TRUE(l.IsNull(2, 90001) && l.IsChildNull(1, 90001, 0));
  EXPECT_TRUE(l.IsUnknown(2, 0));
  EXPECT_FALSE(l.IsNil(1, 0));
  EXPECT_EQ(l.GetStr(1, 90001), QString());
  EXPECT_EQ(l.GetInt(1, 12345), 0);  // code 4 gives the empty value too
  QString name = QStringLiteral("x");
  l.GetObjectName(2, name);
  EXPECT_EQ(name, QString());
  int cls = -1, key = -1, type = -1;
  bool flag = true;
  QString t1 = QStringLiteral("t1"), t2;
  EXPECT_TRUE(l.GetDependent(1, 0, cls, key, t1, t2, type, flag));  // never retrieved: untouched
  EXPECT_EQ(cls, -1);
  EXPECT_EQ(t1, QStringLiteral("t1"));
}

TEST_F(ListKeysTest, NameUniquenessIgnoresCaseObsoleteObjectsAndItself) {
  TFakeList l(25);
  l.Add(1, QStringLiteral("Rule"));
  l.Add(2, QStringLiteral("rule2"));
  l.Add(3, QStringLiteral("Rule3"))->SetObsolete(true);
  DM()->AddObjList(25, &l, false);
  EXPECT_FALSE(l.IsNameUnique(9, QStringLiteral("RULE")));
  EXPECT_TRUE(l.IsNameUnique(1, QStringLiteral("RULE")));
  QString name;
  DM()->MakeUniqueName(25, 9, QStringLiteral("Rule"), name);
  EXPECT_EQ(name, QStringLiteral("Rule3"));
  DM()->MakeUniqueName(25, 9, QStringLiteral("Other"), name);
  EXPECT_EQ(name, QStringLiteral("Other"));
}

// A restore brings names back: each is checked against the current objects
// and against the others restored with it, within the scope the list gives a
// name (here: keys of one parity), so that none of them is refused halfway.
TEST_F(ListKeysTest, RestoredNamesMeetNeitherACurrentNameNorEachOther) {
  class TParityList : public TFakeList {
   public:
    using TFakeList::TFakeList;
    bool NamesMeet(int key, int other) override { return key % 2 == other % 2; }
  };
  TParityList l(25);
  l.Add(1, QStringLiteral("Rule"));
  for (const auto& [key, name] : {std::pair{2, "Old"}, {4, "OLD"}, {3, "old"}, {6, "Other"}, {8, "rule"}, {7, "RULE"}})
    l.Add(key, QString::fromLatin1(name))->SetObsolete(true);
  DM()->AddObjList(25, &l, false);
  const struct {
    std::vector<int> Keys;
    bool Free;
  } restores[] = {
      {{2, 6}, true},
      {{2, 4}, false},     // one name twice in one scope
      {{6, 2, 3}, true},   // the same name in two scopes
      {{2, 2}, true},      // one object named twice is restored once
      {{8}, true},         // the current Rule is of the other scope
      {{7}, false},        // ... and this one's
      {{1, 6, 4, 2}, false},
  };
  for (const auto& r : restores) {
    std::vector<TRObjRef> objects;
    for (int key : r.Keys) objects.push_back({25, key});
    EXPECT_EQ(DM()->RestoredNamesFree(objects), r.Free) << ::testing::PrintToString(r.Keys);
  }
}

// Letter case beyond ASCII: the list's rule is the one of a case-insensitive
// compare, folding one character at a time, surrogate pairs included.
TEST_F(ListKeysTest, NameUniquenessFoldsCaseLikeACaseInsensitiveCompare) {
  TFakeList l(26);
  const QString deseretUpper = QString::fromUcs4(U"\U00010400x"), deseretLower = QString::fromUcs4(U"\U00010428X");
  l.Add(1, QString::fromUtf8("\u00c4rger"));
  l.Add(2, QString::fromUtf8("\u039f\u0394\u039f\u03a3"));
  l.Add(3, deseretUpper);
  l.Add(4, QStringLiteral("Strasse"));
  DM()->AddObjList(26, &l, false);
  const struct {
    QString Name;
    bool Unique;
  } asks[] = {
      {QString::fromUtf8("\u00e4RGER"), false},
      {QStringLiteral("Arger"), true},
      {QString::fromUtf8("\u03bf\u03b4\u03bf\u03c3"), false},
      {QString::fromUtf8("\u03bf\u03b4\u03bf\u03c2"), false},  // final sigma folds to sigma
      {deseretLower, false},
      {QString::fromUtf8("stra\u00dfe"), true},
      {QStringLiteral("STRASSE"), false},
  };
  for (const auto& a : asks) EXPECT_EQ(l.IsNameUnique(9, a.Name), a.Unique) << a.Name.toStdString();
}

// The name index is made by the first check: it files the objects as they
// are by then, leaves a caller's walk over the objects where it was, and
// follows the changes after it; a list emptied and filled again is filed anew.
TEST_F(ListKeysTest, TheFirstNameCheckFilesTheObjectsAsTheyAreThen) {
  TFakeList l(9);
  l.Add(1, QStringLiteral("Alpha"));
  l.Add(2, QStringLiteral("Beta"));
  l.Add(3, QStringLiteral("Gamma"));
  l.FindObject(2)->SetName(QStringLiteral("Delta"));
  l.TakeObject(3);
  int walked = 0;
  TRAdminObject* o = nullptr;
  l.First();
  while (l.Next(o)) {
    ++walked;
    EXPECT_FALSE(l.IsNameUnique(9, o->Name.toUpper()));
  }
  EXPECT_EQ(walked, 2);
  auto unique = [&](const char* name) { return l.IsNameUnique(9, QString::fromLatin1(name)); };
  EXPECT_TRUE(unique("beta"));
  EXPECT_TRUE(unique("gamma"));
  l.FindObject(1)->SetName(QStringLiteral("Omega"));
  l.Add(4, QStringLiteral("Beta"));
  EXPECT_TRUE(unique("alpha"));
  EXPECT_FALSE(unique("OMEGA"));
  EXPECT_FALSE(unique("beta"));
  for (int key : {1, 2, 4}) l.TakeObject(key);
  EXPECT_TRUE(unique("beta"));
  l.Add(5, QStringLiteral("Zeta"));
  EXPECT_FALSE(unique("zeta"));
  EXPECT_TRUE(unique("omega"));
}

TEST_F(ListKeysTest, MakingObsoleteDatesTheObjectNowAndRestoringClearsTheDate) {
  TFakeList l(9);
  l.Add(1)->Full = true;
  EXPECT_FALSE(l.SetObsolete(2, true));
  ASSERT_TRUE(l.SetObsolete(1, true));
  EXPECT_TRUE(l.IsObsolete(1) && l.IsModified(1));
  EXPECT_EQ(l.FindObject(1)->ObsoleteDate(), TestNow());
  ASSERT_TRUE(l.SetObsolete(1, false));
  EXPECT_FALSE(l.IsObsolete(1));
  EXPECT_EQ(l.FindObject(1)->ObsoleteDate(), NoObsoleteDate);
}

TEST(NodeRegistryTest, AWindowsNodesAreForgottenWithIt) {
  TRNodeRegistry r;
  int window1 = 0, window2 = 0, node = 0;
  const int a = r.Add(&window1, &node), b = r.Add(&window2, &node);
  EXPECT_NE(a, b);
  EXPECT_EQ(r.Find(a), &node);
  r.ForgetOwner(&window1);
  EXPECT_EQ(r.Find(a), nullptr);
  EXPECT_EQ(r.Find(b), &node);
  EXPECT_EQ(r.Find(0), nullptr);
  EXPECT_NE(r.Add(&window1, &node), a);  // ids are never reused
}

class DataManTest : public DataTest {};

// A template list that answers with fixed values.
class TFakeTemplateList : public TFakeList, public IRTemplateList {
 public:
  TFakeTemplateList() : TFakeList(10) {}
  int AddTemplateField(int) override { return 4; }
  void DeleteTemplateField(int, int index) override { Deleted = index; }
  bool MoveTemplateField(int, int, int) override { return false; }
  int Deleted = -1;
};

TEST_F(DataManTest, KindHelpersReachTheListOfTheirKind) {
  TFakeTemplateList templates;
  TFakeList notACalendarList(9);
  DM()->AddObjList(10, &templates, false);
  DM()->AddObjList(9, &notACalendarList, false);
  DM()->BeginOp(4242);
  EXPECT_EQ(DM()->AddTemplateItem(10, 1), 4);
  EXPECT_EQ(DM()->AddTemplateItem(11, 1), -1);  // the template helpers want class 10
  EXPECT_TRUE(DM()->DeleteTemplateItem(10, 1, 3));
  EXPECT_EQ(templates.Deleted, 3);
  EXPECT_TRUE(DM()->MoveTemplateItem(10, 1, 7, 9));  // true whatever the list says
  EXPECT_EQ(DM()->OpCode(), 4242);                   // nothing recorded
  EXPECT_THROW(DM()->AddCalendarPeriod(0, 1, nullptr), EInvalidCast);
  const struct {
    const char* Helper;
    int Result, Missing;
  } missing[] = {
      {"FindActionHierChild", DM()->FindActionHierChild(1, 2), 0},
      {"NewActionHierObject", DM()->NewActionHierObject(1, 2), 0},
      {"ReactivateFactState", DM()->ReactivateFactState(1, 2), 0},
      {"CopyFactState", DM()->CopyFactState(1, 2), 0},
      {"LoadValidationFacts", DM()->LoadValidationFacts(1), 0},
  };
  for (const auto& m : missing) EXPECT_EQ(m.Result, m.Missing) << m.Helper;
}

TEST_F(DataManTest, AClassWithoutListGivesTheEmptyAnswers) {
  TRDataMan* dm = DM();
  QString kept = QStringLiteral("kept");
  const struct {
    const char* Operation;
    std::function<QString()> Call;
    QString Result;
    int OpCode;
  } cases[] = {
      {"GetObjStrValRC", [&] { return QString::number(dm->GetObjStrValRC(40, 1, 2, kept)) + kept; },
       QStringLiteral("6kept"), 5029},
      {"GetObjStrVal", [&] { QString v = QStringLiteral("x"); dm->GetObjStrVal(40, 1, 2, v); return v; },
       QString(), 5037},
      {"GetObjIntVal", [&] { return QString::number(dm->GetObjIntVal(40, 1, 2)); }, QStringLiteral("0"), 5039},
      {"IsNull", [&] { return QString::number(dm->IsNull(40, 1, 2)); }, QStringLiteral("1"), 5051},
      {"IsChildNull", [&] { return QString::number(dm->IsChildNull(40, 1, 2, 0)); }, QStringLiteral("0"), 5053},
      {"NewObject", [&] { return QString::number(dm->NewObject(40)); }, QStringLiteral("-1"), 5008},
      {"GetNextObjKey", [&] { return QString::number(dm->GetNextObjKey(40)); }, QStringLiteral("-1"), 5014},
      {"LockObjectEx", [&] { return QString::number(dm->LockObjectEx(40, 1)); }, QStringLiteral("0"), 5012},
      {"GetAsyncCalc", [&] { return QString::number(dm->GetAsyncCalc(40, 1)); }, QStringLiteral("1"), 5022},
      {"SetModalObject", [&] { return QString::number(dm->SetModalObject(40, 1)); }, QStringLiteral("-1"), 5056},
      {"CopyObject", [&] { return QString::number(dm->CopyObject(40, 1)); }, QStringLiteral("-1"), 5027},
      {"SetObjStrVal", [&] { return QString::number(dm->SetObjStrVal(40, 1, 2, kept)); }, QStringLiteral("0"), 5047},
      {"ObjIterNext", [&] { int c = 7; return QString::number(dm->ObjIterNext(40, c)) + QString::number(c); },
       QStringLiteral("07"), 5024},
  };
  TFakeList far(50);  // makes the registry longer than 40
  dm->AddObjList(50, &far, false);
  for (const auto& c : cases) {
    EXPECT_EQ(c.Call(), c.Result) << c.Operation;
    EXPECT_EQ(dm->OpCode(), c.OpCode) << c.Operation;
    EXPECT_EQ(dm->GetErrorCode(), 0) << c.Operation;
  }
  int cursor = 7;
  dm->ObjIterInit(40, cursor);
  EXPECT_EQ(cursor, 7);
  for (int key : {10000, -5}) {
    EXPECT_EQ(dm->GetResClass(key), nullptr) << key;  // outside the registry: no list, no exception
    EXPECT_EQ(dm->GetErrorCode(), 0);
    EXPECT_EQ(dm->GetObjIntVal(key, 1, 2), 0);
  }
}

TEST_F(DataManTest, RegistryKeepsTheFirstListAndMakesTheDefaultKindOnDemand) {
  TFakeList classes(1), first(9), second(9);
  classes.Add(9);
  classes.Add(60);
  classes.SetValue(60, 10022, 100);
  DM()->AddObjList(1, &classes, false);
  DM()->AddObjList(9, &first, false);
  DM()->AddObjList(9, &second, false);
  EXPECT_EQ(DM()->GetResClass(9), &first);

  RecordingAnswerer boxes;
  EXPECT_EQ(DM()->GetResClass(60), nullptr);  // no kind to make it of yet
  EXPECT_EQ(DM()->GetErrorCode(), 31);
  EXPECT_EQ(boxes.Texts(), (std::vector<QString>{QStringLiteral("DataMan: GetResClass, Class not found, Class Key was 60")}));
  TRAdminObjList::RegisterDefaultKind([](int key) { return std::make_unique<TFakeList>(key); });
  TRAdminObjList* made = DM()->GetResClass(60);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(DM()->GetResClass(60), made);
  EXPECT_EQ(made->CoreKeyLimit(), 100);
  EXPECT_FALSE(made->NewClass());
  EXPECT_EQ(DM()->GetResClass(61), nullptr);  // not a class of the class list: no message, code 0
  EXPECT_EQ(DM()->GetErrorCode(), 0);
  EXPECT_EQ(boxes.Shown.size(), 1u);
  TRAdminObjList::RegisterDefaultKind({});
}

// Class 100 is fact-based; its fact 11 looks up fact 21 of class 200 through
// the reference fact 12.
TEST_F(DataManTest, ALookupFactIsNullWithItsReferenceOrItsForeignFact) {
  constexpr int Lookup = 11, Ref = 12, NoRefLookup = 13, NoForeignLookup = 14, Foreign = 21;
  TFakeList classes(1), facts(2), owners(100), targets(200);
  for (int cls : {100, 200}) {
    classes.Add(cls);
    classes.SetValue(cls, 10017, 1);
  }
  for (int f : {Lookup, Ref, NoRefLookup, NoForeignLookup, Foreign}) facts.Add(f);
  for (int f : {Lookup, NoRefLookup, NoForeignLookup}) facts.SetValue(f, 20005, 5);
  facts.SetValue(Lookup, 20011, Ref);
  facts.SetValue(Lookup, 20012, Foreign);
  facts.SetValue(NoForeignLookup, 20011, Ref);
  facts.SetValue(Ref, 20010, 200);
  owners.Add(1);  // refers to target 7
  owners.SetValue(1, Ref, 7);
  owners.Add(2);  // refers to nothing
  targets.Add(7);
  for (auto [key, list] : {std::pair{1, &classes}, {2, &facts}, {100, &owners}, {200, &targets}})
    DM()->AddObjList(key, list, false);

  const struct {
    const char* Case;
    int Obj, Fact;
    bool ForeignSet, Null;
  } cases[] = {
      {"no lookup reference fact", 1, NoRefLookup, true, true},
      {"reference value null", 2, Lookup, true, true},
      {"reference set, no foreign fact", 1, NoForeignLookup, false, false},
      {"reference set, foreign value set", 1, Lookup, true, false},
      {"reference set, foreign value null", 1, Lookup, false, true},
  };
  for (const auto& c : cases) {
    if (c.ForeignSet)
      targets.SetValue(7, Foreign, 42);
    else
      targets.Values.erase({7, Foreign});
    EXPECT_EQ(DM()->IsNull(100, c.Obj, c.Fact), c.Null) << c.Case;
  }
  EXPECT_FALSE(DM()->IsNull(100, 1, Ref));  // a plain fact asks the list
}

TEST_F(DataManTest, ACopyIsAnnouncedOnlyWhenComplete) {
  TFakeList l(25);
  TRAdminObject* source = l.Add(1, QStringLiteral("Rule"));
  source->SetObsolete(true);
  DM()->AddObjList(25, &l, false);
  std::vector<Heard> log;
  std::vector<QString> namesSeen;
  TLogListener listener(QStringLiteral("tool"), log);
  listener.OnObj = [&](int, int, int key) {
    const TRAdminObject* o = l.FindObject(key);
    namesSeen.push_back(o ? o->Name : QStringLiteral("<gone>"));
  };
  DM()->SubscribeListener(&listener);
  const int copy = DM()->CopyObject(25, 1);
  EXPECT_EQ(copy, 2);
  const std::vector<Heard> expected{{QStringLiteral("tool"), nkCreated, 25, 2, 0},
                                    {QStringLiteral("tool"), nkObsoleteChanged, 25, 2, 0}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(namesSeen, (std::vector<QString>{QStringLiteral("Rule"), QStringLiteral("Rule")}));
  EXPECT_EQ(DM()->HoldCount(), 0);
  EXPECT_EQ(l.FindObject(2)->LastUpdate, TestNow());
  DM()->UnsubscribeListener(&listener);
}

TEST_F(DataManTest, MemoTextsEndingInACarriageReturnGetALineFeed) {
  QString out;
  TRDataMan::CompleteLineEnd(QStringLiteral("a\r"), out);
  EXPECT_EQ(out, QStringLiteral("a\r\n"));
  TRDataMan::CompleteLineEnd(QString(), out);
  EXPECT_EQ(out, QString());
}

TEST(NumberTraceLineTest, CountsEveryCallWhateverTheText) {
  const int first = NumberTraceLine(QStringLiteral("a"));
  EXPECT_EQ(NumberTraceLine(QString()), first + 1);
}

}  // namespace
