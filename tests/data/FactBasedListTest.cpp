// The fact-based list with the data manager: a class made for the tests
// ("Gadget", its system facts named by the class) against the real server,
// what is loaded when, what a define sends and in how many batches, locks,
// reference-subset keys, the messages held as objects; and, without a server,
// the value getters and setters and replies read from fixtures.
#include <QRegularExpression>

#include "data/ClassFactServerLists.h"
#include "data/DataTestSupport.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"
#include "support/TraceCapture.h"

namespace {

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};
using W = WireSession;

// Audit profiles (171) hold groups (172) in subset fact 1236; groups hold audited facts (173) in 1256.
constexpr int ProfileClass = 171, GroupClass = 172, AuditedClass = 173, ProfileGroups = 1236, GroupFacts = 1256,
              GroupProfile = 1315, FactGroup = 1319;

// The test class's facts, by role.
enum Role { Name, Descr, Stamp, Shown, Group, Gone, Count, Price, Flag, Secret, Calc, Stored, Look, Words, SysOnly, RoleCount };
struct FactSpec {
  const char* Name;
  int Type, Derivation, Attributes, Usage;
  const char* Column;
};
const FactSpec Specs[RoleCount] = {
    {"Name", ftText, 1, 0, 0, nullptr},        {"Descr", ftMemo, 1, 0, 0, nullptr},
    {"Stamp", ftDateTime, 1, 0, 0, nullptr},   {"Shown", ftText, 1, 0, 0, nullptr},
    {"Group", ftInteger, 1, 0, 0, nullptr},    {"Gone", ftDateTime, 1, 0, 0, nullptr},
    {"Count", ftInteger, 1, 0, 0, nullptr},    {"Price", ftDecimal, 1, 0, 0, nullptr},
    {"Flag", ftBoolean, 1, 0, 0, nullptr},     {"Secret", ftText, 1, faPassword, 0, nullptr},
    {"Calc", ftText, 4, 0, 0, nullptr},        {"Stored", ftText, 4, 0, 0, "STORED_COL"},
    {"Look", ftInteger, 5, 0, 0, nullptr},     {"Words", ftKeyword, 1, 0, 0, nullptr},
    {"SysOnly", ftInteger, 1, 0, 0x200, nullptr},
};

class FactBasedListTest : public ClassFactServerLists {
 protected:
  void Mark() { FMark = NewCallLog().size(); }
  QStringList Sent(const QString& service) const {
    return NewCallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }
  void Commit(const std::function<bool()>& defines) {
    const auto r = Core::RunCommit([&](QString&) { return defines() ? 0 : 1; }, true);
    ASSERT_TRUE(r.Committed) << r.EndError.toStdString() << r.DefineError.toStdString();
    Classes->AfterCommit();
    Facts->AfterCommit();
    if (Gadgets()) Gadgets()->AfterCommit();
    DM()->ReleaseAll(false);
  }
  // The class "Gadget" with one fact per role, its system facts named by the class.
  void MakeGadgetClass() {
    Gadget = Classes->NewObject();
    ASSERT_GT(Gadget, 0);
    ASSERT_TRUE(Classes->SetObjVal(Gadget, 10001, 0, QStringLiteral("Gadget%1").arg(Gadget)));
    ASSERT_TRUE(Classes->SetObjVal(Gadget, 10002, 0, QStringLiteral("Gadget")));
    ASSERT_TRUE(Classes->SetObjVal(Gadget, 10017, 1, {}));
    for (int r = 0; r < RoleCount; ++r) {
      const FactSpec& s = Specs[r];
      const int key = Facts->NewObject();
      ASSERT_GT(key, 0);
      F[r] = key;
      ASSERT_TRUE(Facts->SetObjVal(key, 20014, Gadget, {}));
      ASSERT_TRUE(Facts->SetObjVal(key, 20001, 0, QString::fromLatin1(s.Name) + QString::number(key)));
      ASSERT_TRUE(Facts->SetObjVal(key, 20002, 0, QString::fromLatin1(s.Name)));
      ASSERT_TRUE(Facts->SetObjVal(key, 20003, s.Type, {}));
      ASSERT_TRUE(Facts->SetObjVal(key, 20005, s.Derivation, {}));
      Facts->SetObjVal(key, 20007, 30, {});
      if (s.Attributes) {
        ASSERT_TRUE(Facts->SetObjVal(key, 20027, s.Attributes, {}));
      }
      if (s.Usage) {
        ASSERT_TRUE(Facts->SetObjVal(key, 20015, s.Usage, {}));
      }
      if (s.Column) {
        ASSERT_TRUE(Facts->SetObjVal(key, 20021, 0, QString::fromLatin1(s.Column)));
      }
    }
    for (auto [attr, role] : {std::pair{10014, Name}, {10016, Descr}, {10009, Stamp}, {10015, Shown}, {10011, Group},
                              {10010, Gone}})
      ASSERT_TRUE(Classes->SetObjVal(Gadget, attr, F[role], {})) << attr;
    ASSERT_NO_FATAL_FAILURE(Commit([&] { return Classes->CommitObjects() && Facts->CommitObjects(); }));
    ASSERT_TRUE(DM()->GetFullObject(1, Gadget, true, false));
  }
  TRAdminList_FactBased* Gadgets() { return Gadget ? dynamic_cast<TRAdminList_FactBased*>(DM()->GetObjList(Gadget)) : nullptr; }
  // New gadgets committed with a name, a description and a count each.
  std::vector<int> MakeGadgets(int n) {
    std::vector<int> keys;
    for (int i = 0; i < n; ++i) {
      const int key = DM()->NewObject(Gadget);
      EXPECT_GT(key, 0);
      EXPECT_TRUE(DM()->SetObjVal(Gadget, key, F[Name], 0, QStringLiteral("G%1").arg(key)));
      EXPECT_TRUE(DM()->SetObjVal(Gadget, key, F[Descr], 0, QStringLiteral("about %1").arg(key)));
      EXPECT_TRUE(DM()->SetObjVal(Gadget, key, F[Count], key * 10, {}));
      keys.push_back(key);
    }
    Commit([&] { return Gadgets()->CommitObjects(); });
    return keys;
  }

  // A data manager that has read nothing yet, over the same session.
  void FreshDataMan() {
    FreeDataMan();
    DM()->SetConnection(FConnection.get());
    DM()->AddObjList(1, Classes.get(), false);
    DM()->AddObjList(2, Facts.get(), false);
  }
  // What a read leaves on an object: its flags, dates and names, and every value it holds, a line each.
  static std::string Held(int classKey, int key) { return HeldLines(classKey, key).join(QLatin1Char('\n')).toStdString(); }
  static QStringList HeldLines(int classKey, int key) {
    auto* list = dynamic_cast<TRAdminList_FactBased*>(DM()->GetObjList(classKey));
    const TRAdminObj_FactBased* o = list ? list->FindFB(key) : nullptr;
    if (!o) return {QStringLiteral("not held")};
    QStringList out{QStringLiteral("full %1 modified %2 locked %3 created %4 eff %5 stamp %6 obsolete %7 %8|%9|%10")
                        .arg(o->Full)
                        .arg(o->Modified)
                        .arg(o->Locked)
                        .arg(o->Created)
                        .arg(o->EffDate)
                        .arg(o->LastUpdate)
                        .arg(o->ObsoleteDate())
                        .arg(o->Name, o->DisplayName, o->Description)};
    QList<TRAdminObj_Fact*> facts;
    list->GetFactDefs(&facts);
    for (const TRAdminObj_Fact* f : facts)
      if (const TRAdminFactVal* v = o->GetFactValByKey(f->Key()))
        out << QStringLiteral("%1: state %2 int %3 dec %4 text %5")
                   .arg(f->Key())
                   .arg(v->State)
                   .arg(v->IntVal)
                   .arg(v->DecVal)
                   .arg(v->StrVal);
    return out;
  }

  int Gadget = 0;
  int F[RoleCount] = {};
  qsizetype FMark = 0;
};

TEST_F(FactBasedListTest, SystemFactsComeFromTheClassAndTheListIsTheDefaultKind) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  TRAdminList_FactBased* list = Gadgets();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DM()->LoadClassFacts(Gadget, false));
  EXPECT_EQ(DM()->GetFactCount(Gadget), RoleCount);
  EXPECT_EQ(DM()->GetNameFact(Gadget), F[Name]);
  EXPECT_EQ(list->DescriptionFact, F[Descr]);
  EXPECT_EQ(list->LastUpdateFact, F[Stamp]);
  EXPECT_EQ(list->DisplayNameFact, F[Shown]);
  EXPECT_EQ(list->SecurityGroupFact, F[Group]);
  EXPECT_EQ(list->ObsoleteDateFact, F[Gone]);
  EXPECT_EQ(Facts->FindFact(F[Name])->SystemFactCode, 243);
  // The iteration walks the facts in key order and stops at both ends.
  int cursor = 0, fact = 0, seen = 0, last = 0;
  DM()->FactIterInit(Gadget, cursor);
  while (DM()->FactIterNext(Gadget, cursor, fact)) {
    EXPECT_GT(fact, last);
    last = fact;
    ++seen;
  }
  EXPECT_EQ(seen, RoleCount);
  EXPECT_EQ(cursor, RoleCount - 1);
  EXPECT_EQ(fact, 0);
  cursor = -2;
  EXPECT_FALSE(DM()->FactIterNext(Gadget, cursor, fact));
  // Widths, field types and column compatibility.
  EXPECT_EQ(DM()->GetFactDisplayWidth(F[Name]), 32);
  EXPECT_EQ(DM()->GetFactFieldType(F[Price]), TFactFieldType::Float);
  for (auto [column, ok] : {std::pair{1, false}, {2, true}, {3, true}, {5, true}})
    EXPECT_EQ(DM()->IsFactTypeCompatible(F[Stamp], column), ok) << column;
}

TEST_F(FactBasedListTest, WhatAReadLoadsAndWhen) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  const std::vector<int> keys = MakeGadgets(2);
  // A fresh data manager knows the gadgets by name only.
  FreshDataMan();
  TRAdminList_FactBased* list = Gadgets();
  ASSERT_TRUE(DM()->LoadClassFacts(Gadget, false));
  ASSERT_TRUE(DM()->LoadObjectFacts(Gadget, 0, {F[Name]}));  // known by name only
  const int key = keys[0];
  QString text;
  Mark();
  for (Role r : {Name, Stamp, Shown, Group, Gone}) DM()->GetObjStrVal(Gadget, key, F[r], text);
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFactBased")).isEmpty());
  DM()->GetObjStrVal(Gadget, key, F[Name], text);
  EXPECT_EQ(text, QStringLiteral("G%1").arg(key));
  DM()->GetObjStrVal(Gadget, key, F[Descr], text);
  EXPECT_EQ(text, QStringLiteral("about %1").arg(key));
  QStringList reads = Sent(QStringLiteral("KVO_GetFactBased"));
  ASSERT_EQ(reads.size(), 1);
  EXPECT_EQ(Input(reads[0], 2), QStringLiteral("1"));
  // A value the server did not send stays null and is not asked for again.
  EXPECT_TRUE(DM()->IsNull(Gadget, key, F[Price]));
  EXPECT_TRUE(DM()->IsNull(Gadget, key, F[Price]));
  EXPECT_EQ(Sent(QStringLiteral("KVO_GetFactBased")).size(), 1);
  // Filled from search data: IsNull never loads, IsNull2 does.
  auto* other = static_cast<TRAdminObj_FactBased*>(list->FindObject(keys[1]));
  ASSERT_NE(other, nullptr);
  TQvcRPC_GetObjData rows(FConnection.get(), 0, Gadget, 0, 0, 7);
  list->FillFromSearchData(rows);  // an empty reply: only the mark
  Mark();
  EXPECT_TRUE(other->IsNull(list->GetFactDef(F[Descr])));
  EXPECT_TRUE(Sent(QStringLiteral("KVO_GetFactBased")).isEmpty());
  EXPECT_FALSE(other->IsNull2(F[Descr]));
  EXPECT_EQ(Sent(QStringLiteral("KVO_GetFactBased")).size(), 1);
}

// The objects of a set read in one request end as each one's own full read
// leaves it, so that nothing reads them again; a function is read at its own
// date, as its own read is.
TEST_F(FactBasedListTest, ASetReadInOneRequestLeavesEachObjectAsItsOwnReadDoes) {
  constexpr int FunctionClass = 164, FunctionName = 803, FunctionStart = 923;
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  const std::vector<int> made = MakeGadgets(3);
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made[1], F[Price], 0, QStringLiteral("2.5")));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made[1], F[Flag], 0, QStringLiteral("yes")));
  ASSERT_TRUE(DM()->SetObsolete(Gadget, made[2], true));
  Commit([&] { return Gadgets()->CommitObjects(); });
  // A fact of the class not saved yet: the server has no value of it to send.
  const int unsaved = Facts->NewObject();
  ASSERT_GT(unsaved, 0);
  ASSERT_TRUE(Facts->SetObjVal(unsaved, 20014, Gadget, {}));
  ASSERT_TRUE(Facts->SetObjVal(unsaved, 20001, 0, QStringLiteral("Later%1").arg(unsaved)));
  ASSERT_TRUE(Facts->SetObjVal(unsaved, 20003, ftText, {}));
  const QList<int> gadgets(made.cbegin(), made.cend());
  const struct {
    int Class;
    QList<int> Keys, NameFacts;
    int SetReads, OwnReads;  // requests of the set read
  } cases[] = {{Gadget, gadgets, {F[Name]}, 1, 0},
               {FunctionClass, {101, 102, 104}, {FunctionName, FunctionStart}, 0, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    // Known by name, as a tool's tree knows them.
    const auto namesOnly = [&] {
      FreshDataMan();
      ASSERT_TRUE(DM()->LoadClassFacts(c.Class, false));
      ASSERT_TRUE(DM()->LoadObjectFacts(c.Class, 0, c.NameFacts));
    };
    ASSERT_NO_FATAL_FAILURE(namesOnly());
    for (int key : c.Keys) ASSERT_EQ(HeldLines(c.Class, key).size(), c.NameFacts.size() + 1) << key;
    Mark();
    ASSERT_TRUE(DM()->GetFullObjects(c.Class, c.Keys, false));
    EXPECT_EQ(Sent(QStringLiteral("KNX_ObjGetData2")).size(), c.SetReads);
    EXPECT_EQ(Sent(QStringLiteral("KVO_GetFactBased")).size(), c.OwnReads);
    std::map<int, std::string> bySet;
    for (int key : c.Keys) {
      ASSERT_TRUE(DM()->GetFullObject(c.Class, key, false, false));
      bySet[key] = Held(c.Class, key);
    }
    EXPECT_EQ(Sent(QStringLiteral("KVO_GetFactBased")).size(), c.OwnReads) << "read again one by one";

    ASSERT_NO_FATAL_FAILURE(namesOnly());
    for (int key : c.Keys) {
      ASSERT_TRUE(DM()->GetFullObject(c.Class, key, false, false));
      EXPECT_EQ(bySet[key], Held(c.Class, key)) << key;
    }
  }

  // What this session holds is left as it is: a changed object keeps its edit
  // even when forced, and a created one is not asked for.
  ASSERT_NO_FATAL_FAILURE(FreshDataMan());
  ASSERT_TRUE(DM()->LoadClassFacts(Gadget, false));
  ASSERT_TRUE(DM()->LoadObjectFacts(Gadget, 0, {F[Name]}));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made[0], F[Count], 7, {}));
  const int created = DM()->NewObject(Gadget);
  ASSERT_GT(created, 0);
  ASSERT_TRUE(DM()->SetObjVal(Gadget, created, F[Name], 0, QStringLiteral("Mine")));
  const std::string changed = Held(Gadget, made[0]), mine = Held(Gadget, created);
  Mark();
  ASSERT_TRUE(DM()->GetFullObjects(Gadget, {made[0], made[1], created}, true));
  const QStringList reads = Sent(QStringLiteral("KNX_ObjGetData2"));
  ASSERT_EQ(reads.size(), 1);
  const QStringList asked = Input(reads[0], 6).remove(QLatin1Char('[')).remove(QLatin1Char(']')).split(QLatin1Char(','));
  EXPECT_TRUE(asked.contains(QString::number(made[1])));
  EXPECT_FALSE(asked.contains(QString::number(created)));
  EXPECT_EQ(Held(Gadget, made[0]), changed);
  EXPECT_EQ(Held(Gadget, created), mine);
  EXPECT_EQ(DM()->GetObjIntVal(Gadget, made[0], F[Count]), 7);
  EXPECT_TRUE(Gadgets()->IsModified(made[0]));
  EXPECT_TRUE(Gadgets()->FindObject(made[1])->Full);
  DM()->ReleaseAll(false);
}

TEST_F(FactBasedListTest, DefinesGoInBatchesOfEqualDateWithOnlyTheirDefinableValues) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  TRAdminList_FactBased* list = Gadgets();
  // Created: every settable kind of value, and values that are never sent.
  const int made = DM()->NewObject(Gadget);
  ASSERT_GT(made, 0);
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Name], 0, QStringLiteral("Made")));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Secret], 0, QStringLiteral("hunter2")));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Calc], 0, QStringLiteral("calc")));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Stored], 0, QStringLiteral("stored")));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Count], 5, {}));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, made, F[Flag], 0, QStringLiteral("yes")));
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  CapturingObserver lines;
  trace->SetActive(true);
  trace->SetFlags((1u << tcSentRPCs) | (1u << tcRPCs));
  trace->AddObserver(&lines);
  Mark();
  ASSERT_NO_FATAL_FAILURE(Commit([&] { return list->CommitObjects(); }));
  QStringList defines = Sent(QStringLiteral("KVO_DefineFBEx"));
  ASSERT_EQ(defines.size(), 1);
  const QString facts = Input(defines[0], 8);
  for (Role r : {Name, Secret, Stored, Count, Flag}) EXPECT_TRUE(facts.contains(QString::number(F[r]))) << r;
  for (Role r : {Calc, Look, Words, Price, Stamp}) EXPECT_FALSE(facts.contains(QString::number(F[r]))) << r;

  // Read back in a second session; the password reads back as null, as the server keeps a hash.
  WireSession second;
  Core::LoginSecond(second);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(second.Call("KVO_GetFactBased", {W::Int(second.SessionId), W::Int(1), W::Int(Gadget), W::Int(made),
                                             W::Int(0), W::Int(0), W::Int(3), W::Ints({F[Name], F[Stored], F[Count]}),
                                             W::Real(0)},
                        &out),
            0)
      << second.ErrorText();
  second.Logout();
  std::map<int, std::pair<int, std::string>> back;  // fact -> (integer, text)
  for (size_t v = 0; v < out.at(6).Size(); ++v)
    back[out.at(6).At(v).Int()] = {out.at(7).At(v).Int(), std::string(out.at(8).At(v).Text())};
  EXPECT_EQ(back[F[Name]].second, "Made");
  EXPECT_EQ(back[F[Stored]].second, "stored");
  EXPECT_EQ(back[F[Count]].first, 5);

  // Two gadgets read at different dates go in two calls; three of one date in one.
  const std::vector<int> keys = MakeGadgets(3);
  for (int k : keys) ASSERT_TRUE(DM()->GetFullObject(Gadget, k, true, false));
  const struct {
    std::vector<double> Dates;
    int Calls;
  } cases[] = {{{45000, 45001}, 2}, {{45000, 45000, 45000}, 1}};
  for (const auto& c : cases) {
    for (size_t i = 0; i < c.Dates.size(); ++i) {
      ASSERT_TRUE(DM()->SetObjVal(Gadget, keys[i], F[Count], 100 + static_cast<int>(i), {}));
      list->FindObject(keys[i])->EffDate = c.Dates[i];
    }
    Mark();
    ASSERT_NO_FATAL_FAILURE(Commit([&] { return list->CommitObjects(); }));
    EXPECT_EQ(Sent(QStringLiteral("KVO_DefineFBEx")).size(), c.Calls);
  }
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  EXPECT_TRUE(lines.Lines().filter(QStringLiteral("hunter2")).isEmpty());
  EXPECT_FALSE(lines.Lines().filter(MaskedTraceText).isEmpty());
}

TEST_F(FactBasedListTest, LocksDecideWhoseValuesWin) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  const std::vector<int> keys = MakeGadgets(2);
  TRAdminList_FactBased* list = Gadgets();
  const int mine = keys[0], theirs = keys[1];
  // A locked object with local edits: KeepLocked keeps them, without it the server's values return.
  ASSERT_TRUE(DM()->SetObjVal(Gadget, mine, F[Count], 7, {}));
  ASSERT_TRUE(DM()->IsLocked(Gadget, mine));
  ASSERT_TRUE(DM()->GetFullObject(Gadget, mine, true, true));
  EXPECT_EQ(DM()->GetObjIntVal(Gadget, mine, F[Count]), 7);
  ASSERT_TRUE(DM()->GetFullObject(Gadget, mine, true, false));
  EXPECT_EQ(DM()->GetObjIntVal(Gadget, mine, F[Count]), mine * 10);
  // Another session holds the second: the change is refused and the value stays.
  WireSession other;
  Core::LoginSecond(other);
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Gadget), W::Int(theirs)}, nullptr), 0)
      << other.ErrorText();
  RecordingAnswerer boxes;
  EXPECT_FALSE(DM()->SetObjVal(Gadget, theirs, F[Count], 99, {}));
  EXPECT_EQ(DM()->GetObjIntVal(Gadget, theirs, F[Count]), theirs * 10);
  EXPECT_FALSE(list->IsModified(theirs));
  other.Logout();
}

TEST_F(FactBasedListTest, SubsetKeysAgreeThroughEveryRoute) {
  for (int c : {ProfileClass, GroupClass, AuditedClass}) ASSERT_TRUE(DM()->LoadClassFacts(c, false)) << c;
  // A profile with two groups, the first group with two audited facts.
  const int profile = DM()->NewObject(ProfileClass);
  ASSERT_GT(profile, 0);
  ASSERT_TRUE(DM()->SetObjVal(ProfileClass, profile, 48519, 0, QStringLiteral("Profile%1").arg(profile)));
  QList<int> groups, audited;
  for (int i = 0; i < 2; ++i) {
    groups.append(DM()->NewObject(GroupClass));
    ASSERT_TRUE(DM()->SetObjVal(GroupClass, groups.back(), 1372, 0, QStringLiteral("Group%1").arg(groups.back())));
    ASSERT_TRUE(DM()->SetObjVal(GroupClass, groups.back(), GroupProfile, profile, {}));
  }
  for (int i = 0; i < 2; ++i) {
    audited.append(DM()->NewObject(AuditedClass));
    ASSERT_TRUE(DM()->SetObjVal(AuditedClass, audited.back(), 1373, 0, QStringLiteral("Fact%1").arg(audited.back())));
    ASSERT_TRUE(DM()->SetObjVal(AuditedClass, audited.back(), FactGroup, groups[0], {}));
  }
  // A created object reads nothing.
  QVariantList none;
  Mark();
  EXPECT_TRUE(DM()->GetFullFact(ProfileClass, profile, ProfileGroups, none, false));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_TRUE(Sent(QStringLiteral("KNX_ObjGetData2")).isEmpty());
  Commit([&] {
    for (int c : {ProfileClass, GroupClass, AuditedClass})
      if (!DM()->GetObjList(c)->CommitObjects()) return false;
    return true;
  });
  for (int c : {ProfileClass, GroupClass, AuditedClass}) DM()->GetObjList(c)->AfterCommit();
  const struct {
    int Class, Owner, Fact;
    QList<int> Members;
  } subsets[] = {{ProfileClass, profile, ProfileGroups, groups}, {GroupClass, groups[0], GroupFacts, audited}};
  for (const auto& s : subsets) {
    SCOPED_TRACE(s.Fact);
    QList<int> byRead;  // mode 3, and the stored search of the pair
    Mark();
    ASSERT_TRUE(DM()->BinRefGetKeys(s.Class, s.Owner, s.Fact, byRead, true));
    EXPECT_EQ(Sent(QStringLiteral("KPL_ExecSearch")).size(), 1);
    EXPECT_EQ(byRead, s.Members);
    QVariantList byFact;
    ASSERT_TRUE(DM()->GetFullFact(s.Class, s.Owner, s.Fact, byFact, false));
    QList<int> fact;
    for (const QVariant& v : byFact) fact.append(v.toInt());
    EXPECT_EQ(fact, s.Members);
  }
}

TEST_F(FactBasedListTest, DataManagerEdgeCases) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  const std::vector<int> keys = MakeGadgets(2);
  ASSERT_TRUE(DM()->LoadClassFacts(Gadget, false));
  // The name fact as an alias of two others (changed here only).
  TRAdminObj_Fact* name = Facts->FindFact(F[Name]);
  name->Derivation = 4;
  name->Usage = 1;
  name->Calculation = QStringLiteral(" alias([Code],[Number],5) ");
  Facts->FindFact(F[Price])->SetName(QStringLiteral("code"));
  Facts->FindFact(F[Count])->SetName(QStringLiteral("Number"));
  DM()->AssignSystemFacts(Gadget);
  QString expr, a, b, c;
  ASSERT_TRUE(DM()->ParseAliasExpr(F[Name], expr, a, b, c));
  EXPECT_EQ(QStringList({expr, a, b, c}),
            QStringList({QStringLiteral("alias([Code],[Number],5)"), QStringLiteral("Code"), QStringLiteral("Number"),
                         QStringLiteral("5")}));
  EXPECT_EQ(Facts->FindFact(F[Count])->SystemFactCode, 244);
  EXPECT_EQ(Facts->FindFact(F[Price])->SystemFactCode, 245);
  // Integers compare by their difference.
  ASSERT_TRUE(DM()->SetObjVal(Gadget, keys[0], F[Count], 3, {}));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, keys[1], F[Count], 10, {}));
  EXPECT_EQ(DM()->CompareObjByFact(Gadget, keys[0], keys[1], F[Count], true), -7);
  EXPECT_EQ(DM()->CompareObjByFact(Gadget, keys[0], keys[1], F[Count], false), 7);
  // A lookup without its reference reads as 0.
  QByteArray buffer("garbage");
  DM()->GetFactData(Gadget, keys[0], F[Look], &buffer);
  EXPECT_EQ(buffer, QByteArray(4, '\0'));
  // A subset key for an object not held is refused with the object and class named.
  RecordingAnswerer boxes;
  EXPECT_FALSE(DM()->BinRefAddKey(50, 12, 897, 1));
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].Text, QStringLiteral("TRDataMan.BinRefAddKey : Object key 12 for Class Key 50 does not exist"));
}

// A restore brings the object's name back among the current objects: while
// another current object holds it the list refuses with the duplicated-name
// code and changes nothing; once the name is free it restores. Slips: no
// name check, or a refusal that still writes the obsolete date.
TEST_F(FactBasedListTest, ARestoreIsRefusedWhileACurrentObjectHoldsTheName) {
  ASSERT_NO_FATAL_FAILURE(MakeGadgetClass());
  const std::vector<int> keys = MakeGadgets(2);
  const QString name = QStringLiteral("G%1").arg(keys[0]);
  ASSERT_TRUE(DM()->SetObsolete(Gadget, keys[0], true));
  ASSERT_TRUE(DM()->SetObjVal(Gadget, keys[1], F[Name], 0, name));
  const double obsoleteDate = DM()->GetObjDblVal(Gadget, keys[0], F[Gone]);
  ASSERT_GT(obsoleteDate, 0);

  EXPECT_FALSE(DM()->SetObsolete(Gadget, keys[0], false));
  EXPECT_EQ(DM()->GetErrorCode(), int(leNameNotUnique));
  EXPECT_TRUE(DM()->IsObsolete(Gadget, keys[0]));
  EXPECT_EQ(DM()->GetObjDblVal(Gadget, keys[0], F[Gone]), obsoleteDate);

  ASSERT_TRUE(DM()->SetObjVal(Gadget, keys[1], F[Name], 0, QStringLiteral("Other")));
  EXPECT_TRUE(DM()->SetObsolete(Gadget, keys[0], false));
  EXPECT_FALSE(DM()->IsObsolete(Gadget, keys[0]));
}

TEST_F(FactBasedListTest, ALostSessionInsideTheDefineIsFatal) {
  TQvcRPC_DefineFactBased define(FConnection.get());
  define.AddObject(70, 1, false);
  FailNext("KVO_DefineFBEx", 1,
           QStringLiteral("<RJ-40042>  User %1 at session %2 is not logged in")
               .arg(FConnection->OperatorId())
               .arg(FConnection->GetSessionId()));
  try {
    define.Call();
    ADD_FAILURE() << "no exception";
  } catch (const EQvgFatal& e) {
    EXPECT_EQ(e.MsgNo, 40865);
  }
  EXPECT_TRUE(Messages.empty());  // the define itself reports nothing
}

TEST_F(FactBasedListTest, MessagesAreReadFromTheMessageObjects) {
  QString text;
  DM()->GetMessageText(41255, false, text);
  EXPECT_EQ(text, QStringLiteral("Undo all the changes made since the last commit?"));
  DM()->FormatMessage(41221, false, {169}, {QStringLiteral("HOST")}, text);  // 169 is the parameter "Text"
  EXPECT_EQ(text, QStringLiteral("The server entry HOST in the settings file is not valid."));
  try {
    DM()->FormatMessage(41221, false, {21, 23}, {QStringLiteral("HOST")}, text);
    ADD_FAILURE() << "no exception";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot parse message.  Message parameter arrays differ in size."));
  }
}

// ---- Without a server

class TLocalFactList : public TRAdminList_FactBased {
 public:
  explicit TLocalFactList(int classKey) : TRAdminList_FactBased(classKey) {}
  TRAdminObj_FactBased* Put(int key) {
    auto* o = static_cast<TRAdminObj_FactBased*>(GetOrCreateObject(key));
    o->Full = o->Locked = true;
    return o;
  }
  using TRAdminObjList::FBusy;
  bool LockObjectRPC(int, double&) override { return ++Locks, LockOk; }
  int Locks = 0;
  bool LockOk = true;
};

class FactBasedLocalTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    List = std::make_unique<TLocalFactList>(70);
    for (auto [key, type] : {std::pair{1, ftText}, {2, ftBoolean}, {3, ftCurrency}, {4, ftDecimal}, {5, ftInteger},
                             {6, ftPercent}}) {
      auto f = std::make_unique<TRAdminObj_Fact>(key, false, nullptr);
      f->FactType = type;
      f->OwningClass = 70;
      f->Name = QStringLiteral("F%1").arg(key);
      List->AddFactDef(f.get());
      Defs.push_back(std::move(f));
    }
    List->NameFact = 1;
  }
  std::vector<std::unique_ptr<TRAdminObj_Fact>> Defs;
  std::unique_ptr<TLocalFactList> List;
};

TEST_F(FactBasedLocalTest, GettersAndSettersByDataType) {
  TRAdminObj_FactBased* a = List->Put(10);
  TRAdminObj_FactBased* b = List->Put(11);
  b->SetVal(List->GetFactDef(1), 0, QStringLiteral("Taken"), 0, 0);
  b->SetName(QStringLiteral("Taken"));
  QString s;
  int i = 0;
  const struct {
    int Fact, Int;
    double Dec;
    const char* Str;
    int IntOut;
  } reads[] = {{2, 5, 0, "T", 1}, {3, 0, 2.7, "", 2}, {3, 0, -2.7, "", -3}, {6, 0, 0.5, "", 0}, {5, 42, 0, "42", 42}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.Fact);
    a->SetVal(List->GetFactDef(r.Fact), r.Int, {}, r.Dec, 0);
    EXPECT_EQ(List->GetObjStrVal(10, r.Fact, s), vrOk);
    EXPECT_EQ(s, QLatin1String(r.Str));
    EXPECT_EQ(List->GetObjIntVal(10, r.Fact, i), vrOk);
    EXPECT_EQ(i, r.IntOut);
  }
  const struct {
    int Fact, Int;
    const char* Text;
    bool Ok;
    int Stored, Error;
  } writes[] = {{2, 0, "yes", true, 1, 0}, {2, 1, "no", true, 0, 0}, {2, 7, "", true, 1, 0},
                {1, 0, "Taken", false, 0, leNameNotUnique}, {1, 0, "", false, 0, leEmptyValue}};
  for (const auto& w : writes) {
    SCOPED_TRACE(w.Text);
    List->ClearLastError();
    EXPECT_EQ(List->SetObjVal(10, w.Fact, w.Int, QString::fromLatin1(w.Text)), w.Ok);
    EXPECT_EQ(List->GetLastError(), w.Error);
    if (w.Ok) {
      EXPECT_EQ(List->GetInt(10, w.Fact), w.Stored);
    }
  }
  // A fact the class lacks, or no such object: refused with a code the caller can show.
  const struct {
    int Key, Fact, Error;
  } strays[] = {{10, 99, 40943}, {99, 1, leNoObject}};  // 40943: the catalogue's "does not belong to the class"
  for (const auto& w : strays) {
    SCOPED_TRACE(w.Fact);
    List->ClearLastError();
    EXPECT_FALSE(List->SetObjVal(w.Key, w.Fact, 1, QStringLiteral("x")));
    EXPECT_EQ(List->GetLastError(), w.Error);
    List->ClearLastError();
    EXPECT_FALSE(List->SetObjDblVal(w.Key, w.Fact, 1.5));
    EXPECT_EQ(List->GetLastError(), w.Error);
  }
  // An unchanged value neither locks nor marks.
  TRAdminObj_FactBased* c = List->Put(12);
  c->Locked = false;
  List->FBusy = true;  // as a load would
  c->SetVal(List->GetFactDef(5), 3, {}, 0, 0);
  List->FBusy = false;
  EXPECT_TRUE(List->SetObjVal(12, 5, 3, {}));
  EXPECT_EQ(List->Locks, 0);
  EXPECT_FALSE(c->Modified);
  // A changed one locks first; a refused lock keeps the value.
  List->LockOk = false;
  EXPECT_FALSE(List->SetObjVal(12, 5, 4, {}));
  EXPECT_EQ(List->Locks, 1);
  EXPECT_EQ(List->GetInt(12, 5), 3);
  EXPECT_FALSE(c->Modified);
}

TEST_F(FactBasedLocalTest, RepliesAreWalkedWithARunningOffset) {
  RecordingAnswerer boxes;
  TQvcFactReply reply;
  // Another class's row first, then a row without key, then ours.
  reply.ObjCount = 3;
  reply.ObjClassKeys = {71, 70, 70};
  reply.ObjKeys = {5, IntNull, 20};
  reply.ObjFactCounts = {2, 1, 2};
  reply.ObjTimeStamps = {1.0, 2.0, 3.0};
  reply.FactKeys = {1, 5, 1, 1, 5};
  reply.FactIntVals = {0, 111, 0, 0, 42};
  reply.FactStrVals = {QStringLiteral("other"), QString(), QStringLiteral("nokey"), QStringLiteral("ours"), QString()};
  reply.FactDecVals = {0.0, 0.0, 0.0, 0.0, 0.0};
  reply.FactStates = {0, 0, 0, 0, 0};
  List->ReadNamesReply(reply);
  EXPECT_EQ(List->Count(), 1);
  QString name;
  List->GetObjectName(20, name);
  EXPECT_EQ(name, QStringLiteral("ours"));
  EXPECT_EQ(List->GetInt(20, 5), 42);
  ASSERT_EQ(boxes.Shown.size(), 1u);
  EXPECT_EQ(boxes.Shown[0].DlgType, mtWarning);
  EXPECT_TRUE(boxes.Shown[0].Text.contains(QStringLiteral("without a key"))) << boxes.Shown[0].Text.toStdString();
  // A reply whose counts do not add up reads nothing.
  reply.ObjFactCounts = {2, 1, 9};
  reply.ObjKeys = {5, 21, 22};
  List->ReadNamesReply(reply);
  EXPECT_EQ(List->Count(), 1);
}

}  // namespace
