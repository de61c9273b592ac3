// The cache against the real server: the first validation loads the class
// and fact definitions and the cached classes; after another session changes
// a fact, a class and a message the next one fetches exactly those. Class
// definitions by the batch and the single-key service; rights from the
// user's security entries.
#include "comm/CommTestSupport.h"
#include "support/WireSession.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdClassDef.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/runtime/QvdObjects.h"
#include "src/runtime/QvdOperationDef.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

using W = WireSession;

class CacheServer : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    // The starter operations of types this client does not know are taken
    // without asking (the question has tests of its own).
    AcceptUnknownOperationTypes() = true;
    MakeCache();
  }
  void TearDown() override {
    Cache.reset();
    AcceptUnknownOperationTypes() = false;
    TargetVersion.clear();
    ResetVersionGates();
    CommServerTest::TearDown();
  }
  void MakeCache() {
    Cache.reset();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Cache->OnServerLoad = [this](TQvdCache*, TQvdCacheServerLoadEventType type, const TQvdCacheLoadInfoBase*) {
      Events.push_back(type);
    };
  }
  static void SetVersion(const char* version) {
    TargetVersion = QString::fromLatin1(version);
    ResetVersionGates();
  }
  int Calls(const char* service) { return int(Logged(QString::fromLatin1(service)).size()) - Marks[service]; }
  void Mark() {
    for (const char* s : {"KJB_ValidateCache", "KJB_GetPtClass2", "KJB_GetPartClassEx", "KJB_GetPtFact2",
                          "KJB_GetPartFact", "KNX_ObjGetData2"})
      Marks[s] = int(Logged(QString::fromLatin1(s)).size());
    Events.clear();
  }

  std::map<std::string, int> Marks;
  std::vector<TQvdCacheServerLoadEventType> Events;
  std::unique_ptr<TQvdCache> Cache;
};

// Another administrator's changes: a fact's type, a class's display name, a message's text.
void ChangeFactType(const CorvexServer& server, int fact, int type) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(server, "changer", error)) << error;
  std::vector<nqw::wire::Value> read;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {W::Int(other.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"),
                                              W::Text("RES_NULL")}, &read), 0) << other.ErrorText();
  ASSERT_GT(read.size(), 45u);
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {37, W::Ints({0})}};
  for (size_t q = 3; q <= 9; ++q) given[q] = read.at(q - 1);
  for (size_t q = 10; q <= 35; ++q) given[q] = read.at(q);
  given[36] = W::Texts({read.at(38).Text});
  for (size_t q = 38; q <= 44; ++q) given[q] = read.at(q + 1);
  given[7] = W::Ints({type});
  ASSERT_TRUE(other.CommitDefine(2, fact, "KVO_DefineFactEx3", given, &error)) << error;
  other.Logout();
}

void ChangeClassDisplayName(const CorvexServer& server, int cls, const std::string& name) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(server, "changer", error)) << error;
  std::vector<nqw::wire::Value> read;
  ASSERT_EQ(other.Call("KVO_GetFullClassEx2", {W::Int(other.SessionId), W::Int(cls), W::Text("")}, &read), 0)
      << other.ErrorText();
  // Input d of the define is read back as output d + 1 or d + 2 (outputs count from 4).
  auto readNo = [](size_t d) -> size_t {
    if (d >= 4 && d <= 21) return d + 1;
    if ((d >= 24 && d <= 39) || (d >= 42 && d <= 44)) return d + 2;
    return 0;
  };
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {3, W::Ints({cls})}};
  for (size_t d = 4; d <= 44; ++d)
    if (size_t no = readNo(d)) {
      const nqw::wire::Value& v = read.at(no - 4);
      given[d] = v.Type & nqw::wire::TText ? W::Texts({v.Text}) : v.Type & nqw::wire::TReal ? W::Reals({v.Real})
                                                                                               : W::Ints({v.Int});
    }
  given[5] = W::Texts({name});
  ASSERT_TRUE(other.CommitDefine(1, cls, "KVO_DefineClassEx2", given, &error)) << error;
  other.Logout();
}

void ChangeMessage(const CorvexServer& server, int key, const std::string& text) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(server, "changer", error)) << error;
  ASSERT_TRUE(other.CommitDefine(50, key, "KVO_DefineFactBased",
                                 {{2, W::Int(1)}, {3, W::Ints({50})}, {4, W::Ints({key})}, {5, W::Ints({0})},
                                  {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({194})}, {9, W::Ints({0})},
                                  {10, W::Ints({0})}, {11, W::Texts({text})}, {12, W::Reals({0})}},
                                 &error))
      << error;
  other.Logout();
}

TEST_F(CacheServer, TheNextValidationFetchesExactlyWhatAnotherSessionChanged) {
  Server().AddUser(QStringLiteral("changer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 2},
                                               {QStringLiteral("KLS_CLA"), 2}, {QStringLiteral("KLS_MES"), 2}});
  ASSERT_TRUE(Cache->ValidateCache());
  const double first = Cache->LastValidated;
  Mark();
  ASSERT_TRUE(Cache->ValidateCache());
  ASSERT_NO_FATAL_FAILURE(ChangeFactType(Server(), 16850, 6));
  ASSERT_NO_FATAL_FAILURE(ChangeClassDisplayName(Server(), 1681, "Territories"));
  ASSERT_NO_FATAL_FAILURE(ChangeMessage(Server(), 44901, "Hi {Who}."));
  // A dataset showing the message's text.
  Cache->GetFactDef(194)->RecordFirstChange = true;
  TQvdCacheDataLink link(nullptr, Cache.get());
  link.ClassKey = 50;
  link.ObjectKeys = {QStringLiteral("44901"), QStringLiteral("40002")};
  link.FactKeys = {QStringLiteral("194")};
  int updates = 0, refreshes = 0;
  link.OnObjUpdate = [&](int key, int fact, bool, int, TDataSet*) { updates += key == 44901 && fact == 194; };
  link.OnObjRefreshed = [&](TDataSet*, int, int) { ++refreshes; };
  Cache->Notifier.AddDatalink(&link);
  Mark();
  ASSERT_TRUE(Cache->ValidateCache());
  Cache->Notifier.RemoveDatalink(&link);
  EXPECT_EQ(updates + refreshes, 1);
  EXPECT_EQ(Calls("KJB_GetPtClass2"), 1);
  EXPECT_TRUE(Logged(QStringLiteral("KJB_GetPtClass2")).last().contains(QStringLiteral(" 1=1 2=[1681]")));
  EXPECT_EQ(Calls("KJB_GetPtFact2"), 1);
  EXPECT_TRUE(Logged(QStringLiteral("KJB_GetPtFact2")).last().contains(QStringLiteral(" 1=1 2=[16850]")));
  const QStringList objects = Logged(QStringLiteral("KNX_ObjGetData2")).mid(Marks["KNX_ObjGetData2"]);
  ASSERT_EQ(objects.size(), 1);
  EXPECT_TRUE(objects[0].contains(QStringLiteral(" 2=7 3=1 4=50 5=1 6=[44901] "))) << objects[0].toStdString();
  EXPECT_TRUE(Cache->GetFactObjClass(1681)->Cached);
  EXPECT_GT(Cache->LastValidated, first);
  EXPECT_EQ(Cache->GetFactObjClass(1681)->DisplayName, "Territories");
  EXPECT_EQ(Cache->GetFactDef(16850)->FactType, 6);
  QString text;
  Cache->GetMessage(44901, false, text);
  EXPECT_EQ(text, "Hi {Who}.");
  ASSERT_NO_FATAL_FAILURE(ChangeFactType(Server(), 16850, 10));
  ASSERT_NO_FATAL_FAILURE(ChangeClassDisplayName(Server(), 1681, "Territory"));
  ASSERT_NO_FATAL_FAILURE(ChangeMessage(Server(), 44901, "Hello {Who}, from {Where}."));
}

// The services of the log since Mark, each run of equal names once.
QStringList Sequence(const QStringList& log) {
  QStringList out;
  for (const QString& line : log) {
    const QString name = line.section(QLatin1Char(' '), 0, 0);
    if (!name.startsWith(QStringLiteral("KJB_")) && !name.startsWith(QStringLiteral("KNX_"))) continue;
    const QString entry = name == QStringLiteral("KNX_ObjGetData2") ? name + QLatin1Char(' ') + line.section(QStringLiteral(" 4="), 1).section(QLatin1Char(' '), 0, 0) : name;
    if (out.isEmpty() || out.last() != entry) out << entry;
  }
  return out;
}

TEST_F(CacheServer, FirstValidationLoadsEveryDefinitionAndCachedClassInOneBatchOrOneByOne) {
  for (const char* version : {"7.00.00.00", "6.99.99.99"}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    MakeCache();
    Messages.clear();
    Mark();
    const int logStart = int(NewCallLog().size());
    ASSERT_TRUE(Cache->ValidateCache());
    const bool batch = version[0] == '7';
    const QString classes = batch ? QStringLiteral("KJB_GetPtClass2") : QStringLiteral("KJB_GetPartClassEx");
    const QString facts = batch ? QStringLiteral("KJB_GetPtFact2") : QStringLiteral("KJB_GetPartFact");
    // The configurations, searches, parameters, calendars, templates and operations, in container order.
    const QStringList definitions =
        batch ? QStringList{QStringLiteral("KJB_GetPartConfig"), QStringLiteral("KJB_GetPartSearchEx"),
                            QStringLiteral("KJB_GetPartParameterEx"), QStringLiteral("KJB_GetPartCalendar"),
                            QStringLiteral("KJB_GetPartTemplate"), QStringLiteral("KNX_ObjGetData2 52")}
              : QStringList{QStringLiteral("KJB_GetPartConfig"), QStringLiteral("KJB_GetPartSearch"),
                            QStringLiteral("KJB_GetPartParameter"), QStringLiteral("KJB_GetPartCalendar"),
                            QStringLiteral("KJB_GetPartTemplate"), QStringLiteral("KNX_ObjGetData2 52")};
    EXPECT_EQ(Sequence(NewCallLog().mid(logStart)).join(QLatin1Char(',')).toStdString(),
              (QStringList{QStringLiteral("KJB_ValidateCache"), classes, facts} + definitions +
               QStringList{QStringLiteral("KNX_ObjGetData2 50"),
                           QStringLiteral("KNX_ObjGetData2 51"), QStringLiteral("KNX_ObjGetData2 1680"),
                           QStringLiteral("KNX_ObjGetData2 1681"), QStringLiteral("KNX_ObjGetData2 1682"),
                           QStringLiteral("KNX_ObjGetData2 1684")} +
               // The cached class's subsets: in one batch, or (below) a request per object of its own.
               (batch ? QStringList{QStringLiteral("KNX_ObjGetRefSubset")} : QStringList()))
                  .join(QLatin1Char(','))
                  .toStdString());
    // Every class above 49 but 52, every fact but the two the seed cannot give the cache.
    const int classCount = Cache->GetObjClass(1)->Count() - 8;
    const int factCount = Cache->GetObjClass(2)->Count();
    EXPECT_GT(classCount, 100);
    EXPECT_EQ(Calls("KJB_GetPtClass2"), batch ? 1 : 0);
    EXPECT_EQ(Calls("KJB_GetPartClassEx"), batch ? 0 : classCount);
    // A refused row costs the batch one more call for the rows after it.
    EXPECT_EQ(Calls("KJB_GetPtFact2"), batch ? 2 : 0);
    EXPECT_EQ(Calls("KJB_GetPartFact"), batch ? 0 : factCount + 2);
    // The type-0 fact (16716), the map's name fact of class 24, and the mail
    // configuration, whose first item is a host name where a number must lead.
    ASSERT_EQ(Messages.size(), 3u);
    EXPECT_EQ(Messages[2].Text.toStdString(), "'mail.example.org' is not a valid integer value");
    EXPECT_EQ(Cache->GetFactDef(16716), nullptr);
    EXPECT_EQ(Cache->GetFactDef(240001), nullptr);
    EXPECT_NE(Cache->GetFactDef(16717), nullptr);
    EXPECT_GT(Cache->LastValidated, 0);
    // Messages are kept whole; the one changed-keys request of class 50 holds them all.
    TQvdFactObjectClass* messages = Cache->GetFactObjClass(50);
    ASSERT_NE(messages, nullptr);
    EXPECT_TRUE(messages->Cached);
    EXPECT_EQ(Cache->GetMessageKey(QStringLiteral("cachegreeting")), 44901);
    QString text;
    Cache->GetMessageWithParams(44901, false, {901, 902}, {QStringLiteral("Ann"), QString()}, text);
    EXPECT_EQ(text.toStdString(), "Hello Ann, from  .");
    EXPECT_EQ(Cache->GetFactObjClass(1680)->Count(), 100);
  }
}

TEST_F(CacheServer, StructuredClassKeysAreNotFetchedButEachIsReported) {
  Mark();
  auto* defs = static_cast<TQvdClassDefClass*>(Cache->GetObjClass(1));
  defs->ReLoadKeys({5, 52, 62});
  const QStringList log = Logged(QStringLiteral("KJB_GetPtClass2"));
  ASSERT_EQ(Calls("KJB_GetPtClass2"), 1);
  EXPECT_TRUE(log.last().contains(QStringLiteral(" 1=1 2=[62]"))) << log.last().toStdString();
  EXPECT_EQ(Events, std::vector<TQvdCacheServerLoadEventType>(3, setObjectRefreshed));
  ASSERT_NE(Cache->GetFactObjClass(62), nullptr);
  EXPECT_EQ(Cache->GetFactObjClass(62)->Name, "WorkGroup");
  EXPECT_EQ(Cache->GetObjClass(5), nullptr);
}

// One reply row of the class request as the server would send it.
void ClassRow(TQvcRPC_GetPartClass& r, int key, const QString& name, int flags) {
  r.ResultCount = 1;
  r.ClassKeys.Values = {key};
  r.Names.Values = r.DisplayNames.Values = {name};
  r.ClassFlags.Values = {flags};
  for (TQvcIntColumn* c : {&r.NameFactKeys, &r.DisplayNameFactKeys, &r.IntColumn7, &r.SecurityGroups,
                           &r.SecurityGroupFactKeys, &r.IntColumn10, &r.IntColumn11, &r.ObsoleteFactKeys, &r.ThisParams,
                           &r.IntColumn14, &r.StartDateFactKeys, &r.EndDateFactKeys})
    c->Values = {0};
}

TEST_F(CacheServer, AClassTurnedNotCachedFreesItsObjectsAndOneTurnedCachedLoadsThem) {
  ASSERT_TRUE(Cache->ValidateCache());
  constexpr int Currency = 1680, Part = 1686, Cached = 32;
  auto* defs = static_cast<TQvdClassDefClass*>(Cache->GetObjClass(1));
  ASSERT_EQ(Cache->GetFactObjClass(Currency)->Count(), 100);
  TQvcRPC_GetPartClass r(FConnection.get());
  ClassRow(r, Currency, QStringLiteral("Currency"), 0);
  Mark();
  defs->LoadClass(r, 0);
  EXPECT_FALSE(Cache->GetFactObjClass(Currency)->Cached);
  EXPECT_EQ(Cache->GetFactObjClass(Currency)->Count(), 0);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);

  ASSERT_FALSE(Cache->GetFactObjClass(Part)->Cached);
  ClassRow(r, Part, QStringLiteral("Part"), Cached);
  defs->LoadClass(r, 0);
  EXPECT_TRUE(Cache->GetFactObjClass(Part)->Cached);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 1);
  EXPECT_EQ(Cache->GetFactObjClass(Part)->Count(), 3);
  EXPECT_EQ(Events, std::vector<TQvdCacheServerLoadEventType>(2, setObjectRefreshed));
}

TEST_F(CacheServer, AnObjectTheServerChangedSinceItWasReadIsReloadedNotPatched) {
  ASSERT_TRUE(Cache->ValidateCache());
  constexpr int Currency = 1680, Name = 16801;
  TQvdFactObj* obj = Cache->GetFactObjClass(Currency)->FactObj(1, true);
  QString before;
  obj->GetFactValByKey(Name, false)->GetAsStr(before);
  ASSERT_FALSE(before.isEmpty());
  TQvdCacheDataLink link(nullptr, Cache.get());
  link.ClassKey = Currency;
  link.ObjectKeys = {QStringLiteral("1")};
  link.FactKeys = {QString::number(Name)};
  Cache->GetFactDef(Name)->RecordFirstChange = true;
  std::vector<std::string> heard;
  link.OnObjUpdate = [&](int key, int fact, bool, int, TDataSet*) { heard.push_back("update " + std::to_string(key) + " " + std::to_string(fact)); };
  link.OnObjRefreshed = [&](TDataSet*, int cls, int key) { heard.push_back("refreshed " + std::to_string(cls) + " " + std::to_string(key)); };
  Cache->Notifier.AddDatalink(&link);
  // A reply of an object-changing request: one object with a patched name.
  auto reply = [&](double stamp) {
    TQvcObjectFactResult r;
    r.ObjCount = 1;
    r.FactCount = 1;
    r.ObjClassKeys = QVariantList{Currency};
    r.ObjKeys = QVariantList{1};
    r.ObjFactCounts = QVariantList{1};
    r.ObjTimeStamps = QVariantList{stamp};
    r.FactKeys = QVariantList{Name};
    r.FactIntVals = QVariantList{0};
    r.FactStrVals = QVariantList{QStringLiteral("Patched")};
    r.FactDecVals = QVariantList{0.0};
    r.FactStates = QVariantList{0};
    return r;
  };
  const double second = 1.0 / 86400;
  const double stamp = RoundToSecond(obj->LastStamp);
  obj->LastStamp = stamp;
  const struct {
    const char* Case;
    double Stamp;
    int Reloads;
    const char* Name;
    std::vector<std::string> Heard;
  } rows[] = {
      {"a second newer", stamp + second, 1, "", {"refreshed 1680 1"}},
      {"equal to the second", stamp + second + 0.4 * second, 0, "Patched", {"update 1 16801"}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Case);
    heard.clear();
    Mark();
    ASSERT_TRUE(Cache->HandleObjDataResults(nullptr, reply(r.Stamp), 0, true, true, 0, 0, true));
    EXPECT_EQ(Calls("KNX_ObjGetData2"), r.Reloads);
    QString now;
    obj->GetFactValByKey(Name, false)->GetAsStr(now);
    EXPECT_EQ(now, *r.Name ? QString::fromLatin1(r.Name) : before);
    EXPECT_EQ(heard, r.Heard);
  }
  Cache->Notifier.RemoveDatalink(&link);
}

TEST_F(CacheServer, ACancelledValidationStopsAtTheNextKeyAndKeepsTheOldStamp) {
  Cache->OnServerLoad = [this](TQvdCache*, TQvdCacheServerLoadEventType type, const TQvdCacheLoadInfoBase*) {
    Events.push_back(type);
    if (type == setObjectRefreshed) Cache->CancelValidation();
  };
  Mark();
  EXPECT_FALSE(Cache->ValidateCache());
  EXPECT_EQ(Events.back(), setRefreshCancelled);
  EXPECT_EQ(Cache->LastValidated, 0);
  // The class entry was read whole before the first class was applied; the facts never started.
  EXPECT_EQ(Calls("KJB_GetPtFact2"), 0);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);
}

TEST_F(CacheServer, TheUsersObjectIsFoundOnceByItsLogin) {
  const struct {
    const char* Login;
    int Key;
  } rows[] = {{"ben", 102}, {"ANNA", 101}, {"nobody", 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Login);
    TQvcConnection connection;
    connection.SetUserName(QString::fromLatin1(r.Login));
    connection.SetLoginIds(FConnection->OperatorId(), FConnection->GetSessionId());
    const int before = int(Logged(QStringLiteral("KPL_GetRefKey")).size());
    EXPECT_EQ(connection.UserObjectKey(), r.Key);
    EXPECT_EQ(connection.UserObjectKey(), r.Key);
    EXPECT_EQ(int(Logged(QStringLiteral("KPL_GetRefKey")).size()) - before, 1);
  }
  EXPECT_EQ(TQvcConnection().UserObjectKey(), 0);  // not logged in: nobody asked
}

TEST_F(CacheServer, RightsComeFromTheUsersSecurityEntries) {
  ASSERT_TRUE(Cache->ValidateCache());
  constexpr int Anna = 101, Ben = 102, Appliance = 1684, Currency = 1680, Territory = 1681;
  const struct {
    int User, Class;
    TQvdPermissions Rights;
  } rows[] = {
      {Ben, Appliance, 1 | 2 | 8}, {Ben, Currency, 1 | 4}, {Ben, Territory, 0}, {Anna, Appliance, 1}, {0, Appliance, 0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.User << " " << r.Class);
    MakeCache();
    ASSERT_TRUE(Cache->ValidateCache());
    FConnection->SetLoginIds(FConnection->OperatorId(), FConnection->GetSessionId(), r.User);
    EXPECT_EQ(Cache->GetClassPermissions(r.Class), r.Rights);
  }
  // Asked once, then remembered.
  Mark();
  Cache->GetClassPermissions(Appliance);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);
}

}  // namespace

namespace {

// Another session stages a currency's new name, this cache is validated
// while the change is not committed, and then it commits: the next
// validation brings the new name (it used to be missed for good, stamped
// before the validation it was not yet part of).
class StagedChange : public CacheServer {};

TEST_F(StagedChange, AChangeCommittedAfterAValidationArrivesAtTheNextOne) {
  constexpr int Currency = 1680, CurrencyName = 16801, Key = 8;
  Server().AddUser(QStringLiteral("stager"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
  ASSERT_TRUE(Cache->ValidateCache());
  auto name = [&] {
    TQvdFactObjectClass* currencies = Cache->GetFactObjClass(Currency);
    TQvdFactObj* obj = currencies ? currencies->FactObj(Key, false) : nullptr;
    TQvdFactVal* value = obj ? obj->FindValue(CurrencyName) : nullptr;
    return value ? value->AsStr() : QStringLiteral("<none>");
  };
  ASSERT_EQ(name(), QStringLiteral("C008"));

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "stager", error) && other.Tx(1, &error)) << error;
  const int sid = other.SessionId;
  ASSERT_EQ(other.Call("KNX_ObjUpdateMulti",
                       W::Inputs("KNX_ObjUpdateMulti",
                                 {{1, W::Int(sid)}, {2, W::Ints({Currency})}, {3, W::Int(1)}, {4, W::Ints({Key})}}),
                       nullptr, &error),
            0)
      << error << other.ErrorText();
  ASSERT_EQ(other.Call("KNX_FactUpdate",
                       W::Inputs("KNX_FactUpdate", {{1, W::Int(sid)}, {2, W::Int(Currency)}, {3, W::Int(Key)},
                                                    {4, W::Int(CurrencyName)}, {8, W::Text("Crown")}}),
                       nullptr, &error),
            0)
      << error << other.ErrorText();

  ASSERT_TRUE(Cache->ValidateCache());
  EXPECT_EQ(name(), QStringLiteral("C008")) << "not committed yet";

  ASSERT_EQ(other.Call("KNX_ObjTerminate",
                       W::Inputs("KNX_ObjTerminate",
                                 {{1, W::Int(sid)}, {2, W::Int(1)}, {3, W::Int(Currency)}, {4, W::Int(Key)}}),
                       nullptr, &error),
            0)
      << error << other.ErrorText();
  ASSERT_TRUE(other.Tx(2, &error)) << error;
  other.Logout();

  ASSERT_TRUE(Cache->ValidateCache());
  EXPECT_EQ(name(), QStringLiteral("Crown"));
}

}  // namespace
