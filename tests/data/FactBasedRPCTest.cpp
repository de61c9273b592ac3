// The fact-based requests against the real server: the define's service form
// on either side of its version boundary with arrays cut to size, the three
// read modes, and the fixed search with its spare array element.
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminObjFactBased.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

struct Core : CoreTest {
  using CoreTest::Lock;
  using CoreTest::RunCommit;
};

// Icons (class 70) keep a name, a picture, a size and a scale as fact values.
constexpr int IconClass = 70, IconName = 221, IconSize = 1702, IconScale = 1703;
// Audit profiles (171) hold their groups (172) in the subset fact 1236; a group
// names its profile in fact 1315 and itself in fact 1372.
constexpr int ProfileClass = 171, GroupClass = 172, ProfileGroups = 1236, GroupProfile = 1315, GroupName = 1372;
// An audited fact (173) names its group in fact 1319; a group holds them in the subset fact 1256.
constexpr int AuditedFactClass = 173, GroupFacts = 1256, FactGroup = 1319, AuditedFactName = 1373;

class FactBasedRPCTest : public CommServerTest {
 protected:
  void TearDown() override {
    SetTarget(QString());
    CommServerTest::TearDown();
  }
  static void SetTarget(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  void Mark() { FMark = NewCallLog().size(); }
  QStringList SentSinceMark() const { return NewCallLog().mid(FMark); }
  // The value of input n of a logged call.
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }
  static int Elements(const QString& array) { return array == QStringLiteral("[]") ? 0 : array.count(u',') + 1; }

  struct Value {
    int Fact, Int;
    QString Text;
    double Dec;
    bool Null = false;
  };
  struct Obj {
    int ClassKey, Key;
    std::vector<Value> Values;
  };
  // One batch committed in an administrative transaction; keys 0 get new ones.
  bool Define(std::vector<Obj>& objects, QString* error = nullptr) {
    for (Obj& o : objects) {
      const int locked = Core::Lock(static_cast<int16_t>(o.ClassKey), o.Key);
      EXPECT_GT(locked, 0);
      o.Key = locked;
    }
    TQvcRPC_DefineFactBased define(FConnection.get());
    define.EffDate = rtl::EncodeDate(2026, 3, 10);
    for (const Obj& o : objects) {
      define.AddObject(o.ClassKey, o.Key, false);
      for (const Value& v : o.Values) define.AddFactValue(v.Fact, v.Null, v.Int, v.Text, v.Dec, v.Text);
    }
    const auto r = Core::RunCommit([&](QString&) {
      define.Call();
      return define.ReturnCode;
    }, true);
    if (error) *error = define.ServerMessage;
    return r.Committed;
  }
  qsizetype FMark = 0;
};

TEST_F(FactBasedRPCTest, DefineFormFollowsTheVersionAndSendsArraysCutToSize) {
  const struct {
    const char* Target;
    const char* Service;
    int Inputs;  // the date is input 13 of the newer form
  } forms[] = {{"6.01.01.99", "KVO_DefineFactBased", 12}, {"6.01.02.00", "KVO_DefineFBEx", 13}};
  for (const auto& form : forms) {
    SCOPED_TRACE(form.Target);
    SetTarget(QString::fromLatin1(form.Target));
    // Six objects grow the object arrays once; the last one has no values.
    std::vector<Obj> batch;
    for (int i = 0; i < 6; ++i) {
      Obj o{IconClass, 0, {}};
      if (i < 5) o.Values = {{IconName, 0, QStringLiteral("Icon%1").arg(i), 0}, {IconSize, 16 * (i + 1), {}, 0}};
      batch.push_back(o);
    }
    Mark();
    QString error;
    ASSERT_TRUE(Define(batch, &error)) << error.toStdString();
    const QStringList sent = SentSinceMark().filter(QRegularExpression(QStringLiteral("^KVO_Define")));
    ASSERT_EQ(sent.size(), 1);
    const QString line = sent[0];
    EXPECT_TRUE(line.startsWith(QLatin1String(form.Service) + QLatin1Char(' '))) << line.toStdString();
    EXPECT_EQ(Input(line, 2), QStringLiteral("6"));
    for (int n : {3, 4, 5, 7}) EXPECT_EQ(Elements(Input(line, n)), 6) << n;
    EXPECT_EQ(Input(line, 7), QStringLiteral("[2,2,2,2,2,0]"));
    EXPECT_EQ(Input(line, 6), QStringLiteral("10"));
    for (int n : {8, 9, 10, 11, 12}) EXPECT_EQ(Elements(Input(line, n)), 10) << n;
    EXPECT_EQ(!Input(line, 13).isEmpty(), form.Inputs == 13);

    // Read back: one object, then all of the class.
    TQvcRPC_GetFactBasedObj one(FConnection.get(), 7, batch[2].Key, IconClass);  // mode 7 reads one object
    EXPECT_EQ(one.Mode, 1);
    EXPECT_EQ(one.CallDetails, QStringLiteral("(Class 70 Obj %1)").arg(batch[2].Key));
    one.SetFactKeys({IconName, IconSize, IconScale});
    one.Call();
    ASSERT_TRUE(one.Succeeded()) << one.ErrorText.toStdString();
    ASSERT_EQ(one.ObjCount, 1);
    EXPECT_EQ(one.GetObjKey(0), batch[2].Key);
    std::map<int, std::pair<int, QString>> got;
    std::map<int, int> states;  // the state word of each value sent
    for (int v = 0; v < one.GetObjFactCount(0); ++v) {
      got[one.GetFactKey(v)] = {one.GetFactIntVal(v), one.GetFactStrVal(v)};
      states[one.GetFactKey(v)] = one.GetFactState(v);
    }
    EXPECT_EQ(got[IconName].second, QStringLiteral("Icon2"));
    EXPECT_EQ(got[IconSize].first, 48);
    EXPECT_EQ(states[IconSize], 0);

    TQvcRPC_GetFactBasedObj all(FConnection.get(), 4, 0, IconClass);
    EXPECT_EQ(all.CallDetails, QStringLiteral("(Class 70 All Objs)"));
    all.SetFactKeys({IconName});
    all.Call();
    ASSERT_TRUE(all.Succeeded()) << all.ErrorText.toStdString();
    QList<int> keys;
    for (int i = 0; i < all.ObjCount; ++i) keys << all.GetObjKey(i);
    for (const Obj& o : batch) EXPECT_TRUE(keys.contains(o.Key)) << o.Key;
  }
}

TEST_F(FactBasedRPCTest, SetFactDefsSkipsObsoleteCreatedAndSubsetFacts) {
  const QList<TQvcFactDefInfo> facts = {
      {1, false, false, 3}, {2, true, false, 3}, {3, false, true, 3}, {4, false, false, 14}, {5, false, false, 2}};
  TQvcRPC_GetFactBasedObj plain(FConnection.get(), 1, 1, IconClass);
  plain.SetFactDefs(facts);
  EXPECT_EQ(plain.InputFacts, (QVariantList{1, 5}));
  EXPECT_EQ(plain.InputFactCount, 2);
  TQvcRPC_GetFactBasedObj subsets(FConnection.get(), 1, 1, IconClass);
  subsets.IncludeRefSubsets = true;
  subsets.SetFactDefs(facts);
  EXPECT_EQ(subsets.InputFacts, (QVariantList{1, 4, 5}));
}

TEST_F(FactBasedRPCTest, SubsetModeAndFixedSearchFindTheGroupsOfAProfile) {
  std::vector<Obj> profile{{ProfileClass, 0, {}}};
  ASSERT_TRUE(Define(profile));
  const int p = profile[0].Key;
  std::vector<Obj> groups;
  for (const char* name : {"Logins", "Payments"})
    groups.push_back({GroupClass, 0, {{GroupName, 0, QLatin1String(name), 0}, {GroupProfile, p, {}, 0}}});
  QString error;
  ASSERT_TRUE(Define(groups, &error)) << error.toStdString();
  const QList<int> expected{groups[0].Key, groups[1].Key};

  TQvcRPC_GetFactBasedObj subset(FConnection.get(), 3, p, GroupClass);
  subset.SubsetFactKey = ProfileGroups;
  subset.SetFactKeys({GroupName});
  subset.Call();
  ASSERT_TRUE(subset.Succeeded()) << subset.ErrorText.toStdString();
  QList<int> found;
  for (int i = 0; i < subset.ObjCount; ++i) found << subset.GetObjKey(i);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);

  // The search of a profile's groups takes the profile under parameter 171;
  // the parameter arrays always carry one spare element.
  const struct {
    QList<std::pair<QString, int>> Params;
    const char* Count;
    int Elements;
    int Rows;
  } searches[] = {{{}, "0", 1, 0}, {{{QString::number(p), 171}, {QStringLiteral("x"), 4}}, "2", 3, 2}};
  for (const auto& s : searches) {
    SCOPED_TRACE(s.Count);
    TQvcRPC_AdminFixedSearch search(FConnection.get(), 16);
    for (const auto& [value, key] : s.Params) search.AddParam(value, key);
    Mark();
    search.Call();  // without its parameter the search is refused, after the count went out
    const QString line = SentSinceMark().filter(QRegularExpression(QStringLiteral("^KPL_ExecSearch "))).value(0);
    EXPECT_EQ(Input(line, 3), QLatin1String(s.Count)) << line.toStdString();
    // Integer arrays travel as many as the count; texts travel whole.
    EXPECT_EQ(Elements(Input(line, 4)), s.Elements - 1) << line.toStdString();
    EXPECT_EQ(Elements(Input(line, 5)), s.Elements) << line.toStdString();
    EXPECT_EQ(search.ParamKeys.size(), s.Elements);
    if (s.Rows) {
      ASSERT_TRUE(search.Succeeded()) << search.ErrorText.toStdString();
      EXPECT_FALSE(search.IsAsync());
      EXPECT_EQ(search.RowCount, s.Rows);
    }
  }
}

TEST_F(FactBasedRPCTest, SubsetKeysComeFromTheSubsetReadAndTheAuditSearches) {
  std::vector<Obj> profile{{ProfileClass, 0, {}}};
  ASSERT_TRUE(Define(profile));
  std::vector<Obj> groups{{GroupClass, 0, {{GroupName, 0, QStringLiteral("Logins"), 0}, {GroupProfile, profile[0].Key, {}, 0}}}};
  ASSERT_TRUE(Define(groups));
  std::vector<Obj> facts;
  for (const char* name : {"UserName", "Password"})
    facts.push_back({AuditedFactClass, 0, {{AuditedFactName, 0, QLatin1String(name), 0}, {FactGroup, groups[0].Key, {}, 0}}});
  ASSERT_TRUE(Define(facts));

  FreeDataMan();
  GetDataMan()->SetConnection(FConnection.get());
  RegisterClassFactKinds();
  TRAdminList_Class classes;
  TRAdminList_Fact factList;
  GetDataMan()->AddObjList(1, &classes, false);
  GetDataMan()->AddObjList(2, &factList, false);
  ASSERT_TRUE(classes.GetNames());

  const struct {
    int OwnerClass, Owner, Fact, Members, Search;
    QList<int> Keys;
  } cases[] = {
      {ProfileClass, profile[0].Key, ProfileGroups, GroupClass, 16, {groups[0].Key}},
      {GroupClass, groups[0].Key, GroupFacts, AuditedFactClass, 17, {facts[0].Key, facts[1].Key}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Search);
    TRAdminObj_Fact def(c.Fact, false, nullptr);
    def.FactType = ftReferenceSubset;
    def.RefClass = c.Members;
    TRAdminObj_FactBased owner(c.Owner, c.OwnerClass, false, nullptr);
    TRAdminFactVal* value = owner.GetFactVal(&def);
    // The members' class must be in memory to name its name fact.
    EXPECT_THROW(value->LoadBinRefKeys(), EQvgException);
    EXPECT_FALSE(value->KeysLoaded);
    ASSERT_TRUE(GetDataMan()->LoadClassFacts(c.Members, false));
    Mark();
    QList<int> keys;
    owner.BinRefGetKeys(c.Fact, &keys, false);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, c.Keys);
    EXPECT_TRUE(value->KeysLoaded);
    const QString search = SentSinceMark().filter(QRegularExpression(QStringLiteral("^KPL_ExecSearch "))).value(0);
    EXPECT_EQ(Input(search, 2), QString::number(c.Search)) << search.toStdString();
    EXPECT_EQ(Input(search, 4), QStringLiteral("[%1]").arg(c.OwnerClass)) << search.toStdString();  // its ThisParam
    // The spare element travels as the empty text's marker.
    EXPECT_EQ(Input(search, 5).toStdString(), QStringLiteral("[\"%1\",\"RES_NULL\"]").arg(c.Owner).toStdString());
    EXPECT_EQ(SentSinceMark().filter(QRegularExpression(QStringLiteral("^KVO_GetFactBased "))).size(), 1);

    // Adding a key held already, or deleting one not held, changes nothing.
    const int count = value->IntVal;
    owner.BinRefAddKey(c.Fact, c.Keys[0]);
    owner.BinRefDeleteKey(c.Fact, 999999);
    EXPECT_EQ(value->IntVal, count);
  }
  FreeDataMan();
  for (int k : {1, 2, 23}) TRAdminObjList::RegisterKind(k, {});
  TRAdminObjList::RegisterDefaultKind({});
}

}  // namespace
