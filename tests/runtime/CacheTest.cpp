// The cache on fakes: its definition containers, messages, key conversions,
// rights, trace masking and the connection it forgets when that goes.
#include <gtest/gtest.h>

#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcConnection.h"
#include "src/runtime/QvdClassDef.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTrace.h"

namespace {

constexpr int Messages = 50, MessageParams = 51, MsgText = 194, MsgName = 195, ParamName = 201;
constexpr quint8 Text = 3, Integer = 2;

class CacheUnit : public ::testing::Test {
 protected:
  void TearDown() override {
    TargetVersion.clear();
    ResetVersionGates();
    ShowMessageKeys = false;
  }
  static void SetVersion(const char* version) {
    TargetVersion = QString::fromLatin1(version);
    ResetVersionGates();
  }
  // Messages with texts and names, parameters with names.
  void AddMessages() {
    AddClass(Cache, Messages, true);
    AddClass(Cache, MessageParams, true);
    AddFact(Cache, MsgText, Messages, Text);
    AddFact(Cache, MsgName, Messages, Text);
    AddFact(Cache, ParamName, MessageParams, Text);
    Message(7001, QStringLiteral("Hello {Who}, from {Where}."), QStringLiteral("GreetingMessage"));
    Message(7002, QStringLiteral("Plain"), QStringLiteral("Plain"));
    Param(1, QStringLiteral("Who"));
    Param(2, QStringLiteral("Where"));
  }
  void Message(int key, const QString& text, const QString& name) {
    TQvdFactObj* m = Cache.GetFactObjClass(Messages)->FactObj(key, true);
    m->GetFactValByKey(MsgText, false)->SetValue(0, 0, text, 0);
    m->GetFactValByKey(MsgName, false)->SetValue(0, 0, name, 0);
  }
  void Param(int key, const QString& name) {
    Cache.GetFactObjClass(MessageParams)->FactObj(key, true)->GetFactValByKey(ParamName, false)->SetValue(0, 0, name, 0);
  }

  TQvdCache Cache;
};

TEST_F(CacheUnit, EightDefinitionContainersEachDescribedInTheClassContainer) {
  const struct {
    int Key;
    const char* Name;
    const char* Container;
  } expected[] = {
      {1, "Class", "TQvdClassDefClass"},  {2, "Fact", "TQvdFactDefClass"},
      {3, "Configuration", "TQvdConfigDefClass"}, {52, "Operation", "TQvdOperationDefClass"},
      {7, "Search", "TQvdSearchDefClass"},  {8, "Parameter", "TQvdParameterDefClass"},
      {9, "Calendar", "TQvdCalendarDefClass"}, {10, "Template", "TQvdTemplateDefClass"},
  };
  auto* defs = static_cast<TQvdStructObjectClass*>(Cache.GetObjClass(1));
  EXPECT_EQ(defs->Count(), 8);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.Key);
    TQvdObjectClass* c = Cache.GetObjClass(e.Key);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::string(c->ClassName()), e.Container);
    EXPECT_EQ(c->Name, QString::fromLatin1(e.Name));
    // The catalogue's display names read like the names.
    EXPECT_EQ(c->DisplayName, QString::fromLatin1(e.Name));
    EXPECT_TRUE(c->Cached);
    EXPECT_FALSE(c->FactBased);
    auto* def = dynamic_cast<TQvdClassDef*>(defs->Find(e.Key));
    ASSERT_NE(def, nullptr);
    EXPECT_TRUE(def->Complete);
  }
  EXPECT_EQ(MsgNoOf([&] { Cache.RegisterObjClass(std::make_unique<TQvdStructObjectClass>(&Cache, 7)); }), 40927);
  EXPECT_EQ(MsgNoOf([&] { Cache.DeleteObjClass(4711); }), 40928);
}

TEST_F(CacheUnit, FreeingClassesKeepsTheDefinitionContainersOnlyWhenAsked) {
  TQvdFactObjectClass* kept = AddClass(Cache, 300, true);
  AddFact(Cache, 3001, 300, Text);
  kept->FactObj(1, true);
  Cache.FreeObjClasses(true);
  EXPECT_EQ(Cache.GetObjClass(300), nullptr);
  ASSERT_NE(Cache.GetObjClass(7), nullptr);
  EXPECT_EQ(Cache.GetObjClass(1)->Count(), 8);
  Cache.FreeObjClasses(false);
  for (int key : {1, 2, 3, 7, 8, 9, 10, 52}) EXPECT_EQ(Cache.GetObjClass(key), nullptr) << key;
}

TEST_F(CacheUnit, MessagesByKeyAndByNameWithTheirParameters) {
  AddMessages();
  QString text;
  Cache.GetMessage(7002, false, text);
  EXPECT_EQ(text, "Plain");
  EXPECT_EQ(Cache.GetMessageKey(QStringLiteral("greetingMESSAGE")), 7001);
  EXPECT_EQ(Cache.GetMessageKey(QStringLiteral("Greeting")), 0);

  // An empty value fills its place with one blank.
  Cache.GetMessageWithParams(7001, false, {1, 2}, {QStringLiteral("Ann"), QString()}, text);
  EXPECT_EQ(text, "Hello Ann, from  .");
  try {
    Cache.GetMessageWithParams(7001, false, {1, 2}, {QStringLiteral("Ann")}, text);
    ADD_FAILURE() << "arrays of different sizes accepted";
  } catch (const EQvgException& e) {
    EXPECT_EQ(e.Message(), "Cannot parse message.  Message parameter arrays differ in size.");
  }

  Cache.GetMessageByName(QStringLiteral("GREETINGmessage"), {QStringLiteral("Who=Bo"), QStringLiteral("Where=here")},
                         text);
  EXPECT_TRUE(text.endsWith(QStringLiteral("Hello Bo, from here.")));
  EXPECT_FALSE(text.startsWith(QStringLiteral("Hello")));  // the key in front

  // A message whose text has not come yet.
  Cache.GetFactObjClass(Messages)->FactObj(7003, true);
  EXPECT_EQ(MsgNoOf([&] { Cache.GetMessage(7003, false, text); }), 40933);
}

TEST_F(CacheUnit, WithoutMessageContainersLookupsAnswerNone) {
  QString text = QStringLiteral("stale");
  Cache.GetMessage(7001, true, text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(Cache.GetMessageKey(QStringLiteral("Anything")), 0);
  Cache.GetMessageByName(QStringLiteral("Anything"), {}, text);
  EXPECT_TRUE(text.isEmpty());
  EXPECT_EQ(Cache.GetImageIndex(12), -1);
  QString name = QStringLiteral("stale");
  Cache.GetFactObjName(4711, 1, 1, name);
  EXPECT_TRUE(name.isEmpty());
  EXPECT_EQ(Cache.GetClassPermissions(60), 0);
}

TEST_F(CacheUnit, KeysShiftForKeyAdjustedClassesFromTheirVersionOn) {
  TQvdFactObjectClass* adjusted = AddClass(Cache, 300, true);
  adjusted->KeyAdjusted = true;
  AddClass(Cache, 301, true);
  constexpr int Null = INT32_MIN;
  const struct {
    const char* Version;
    int AdjustedTo, PlainTo, ZeroTo, NullFrom, AdjustedFrom;
  } rows[] = {
      {"7.00.00.00", 500, 1500, Null, 0, 1500},
      {"6.00.04.00", 500, 1500, Null, 0, 1500},
      {"6.00.03.99", 1500, 1500, 0, Null, 500},
  };
  Cache.ConfigKeyOffset = [] { return 1000; };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Version);
    SetVersion(r.Version);
    EXPECT_EQ(Cache.KeyToServer(300, 1500), r.AdjustedTo);
    EXPECT_EQ(Cache.KeyToServer(301, 1500), r.PlainTo);
    EXPECT_EQ(Cache.KeyToServer(301, 0), r.ZeroTo);
    EXPECT_EQ(Cache.KeyFromServer(301, Null), r.NullFrom);
    EXPECT_EQ(Cache.KeyFromServer(300, 500), r.AdjustedFrom);
  }
  // Without the configuration the shift cannot be made.
  SetVersion("7.00.00.00");
  Cache.ConfigKeyOffset = nullptr;
  EXPECT_EQ(MsgNoOf([&] { Cache.KeyToServer(300, 1500); }), 40953);
  EXPECT_EQ(Cache.KeyToServer(301, 1500), 1500);
}

TEST_F(CacheUnit, ARefKeyTakesTheConversionOfItsOwnersClass) {
  TQvdFactObjectClass* adjusted = AddClass(Cache, 300, true);
  adjusted->KeyAdjusted = true;
  TQvdFactObjectClass* owned = AddClass(Cache, 302, true);
  AddFact(Cache, 3021, 302, 11, 300);
  owned->OwnerRefFactKey = 3021;
  AddClass(Cache, 303, true);
  Cache.ConfigKeyOffset = [] { return 1000; };
  SetVersion("7.00.00.00");
  EXPECT_EQ(Cache.RefKeyToServer(302, 1500), 500);
  EXPECT_EQ(Cache.RefKeyFromServer(302, 500), 1500);
  EXPECT_EQ(Cache.RefKeyToServer(303, 1500), 1500);
}

TEST_F(CacheUnit, SystemOperatorsHaveEveryRightAndFactDefinitionsAskNobody) {
  TQvcConnection connection;
  Cache.QvConnection = &connection;
  for (int op : {1, 7, 2}) {
    SCOPED_TRACE(op);
    connection.SetLoginIds(op, 99, 0);
    EXPECT_EQ(Cache.HasClassPermission(60, 8), op != 2);
    EXPECT_EQ(Cache.HasClassPermission(60, 0), op != 2);
  }
  EXPECT_EQ(Cache.GetClassPermissions(2), 15);
  EXPECT_TRUE(Cache.HasClassPermission(2, 3));
  EXPECT_FALSE(Cache.HasClassPermission(2, 4));
}

TEST_F(CacheUnit, HiddenValuesAreMaskedInTheTrace) {
  AddClass(Cache, 300, true);
  TTestFactDef* plain = AddFact(Cache, 3001, 300, Text);
  AddFact(Cache, 3002, 300, Text)->FactFlags = 8;
  AddFact(Cache, 3003, 300, Text)->FactOptions = 0x400;
  AddFact(Cache, 3004, 300, Text)->FactOptions = 0x800;
  AddFact(Cache, 428, 300, Text);
  (void)plain;
  Cache.GetFactObjClass(300)->FactObj(5, true)->GetFactValByKey(3001, false)->SetValue(qvd::vsHidden, 0, "x", 0);
  const struct {
    int Object, Fact, State;
    const char* Result;
  } rows[] = {
      {0, 3001, 0, "secret"},      {0, 3002, 0, "******"},  {0, 3003, 0, "******"},
      {0, 3004, 0, "******"},      {0, 428, 0, "******"},   {0, 3001, qvd::vsHidden, "******"},
      {5, 3001, -1, "******"},     {6, 3001, -1, "secret"}, {0, 9999, qvd::vsHidden, "secret"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.Object << " " << r.Fact << " " << r.State);
    QString out;
    Cache.TranslateTraceValue(r.Object ? 300 : 0, r.Object, r.Fact, r.State, QStringLiteral("secret"), out);
    EXPECT_EQ(out, QString::fromLatin1(r.Result));
  }
  // The trace asks the cache while it lives.
  QString out;
  QvgTrace()->TranslateValue(3002, 0, QStringLiteral("secret"), out);
  EXPECT_EQ(out, "******");
}

TEST_F(CacheUnit, TheTraceForgetsTheCacheWithIt) {
  {
    TQvdCache other;
    AddClass(other, 300, true);
    AddFact(other, 3002, 300, Text)->FactFlags = 8;
  }
  QString out;
  QvgTrace()->TranslateValue(3002, 0, QStringLiteral("secret"), out);
  EXPECT_EQ(out, "secret");
}

TEST_F(CacheUnit, TheCacheForgetsItsConnectionWhenItIsDestroyed) {
  auto mine = std::make_unique<TQvcConnection>();
  auto another = std::make_unique<TQvcConnection>();
  Cache.QvConnection = mine.get();
  another.reset();
  EXPECT_EQ(Cache.QvConnection, mine.get());
  mine.reset();
  EXPECT_EQ(Cache.QvConnection, nullptr);
  // A cache gone before its connection is no longer told.
  auto later = std::make_unique<TQvcConnection>();
  {
    TQvdCache shortLived;
    shortLived.QvConnection = later.get();
  }
  later.reset();
}

TEST_F(CacheUnit, ClassRecordsReadBackAndAStructuredOneIsRefused) {
  TQvdClassAttributes a;
  a.Name = QStringLiteral("Gizmo");
  a.DisplayName = QStringLiteral("Gizmos");
  a.DisplayNameFactKey = 3001;
  a.Cached = a.DateRanged = a.KeyAdjusted = a.Static = true;
  a.StartDateFactKey = 3005;
  a.EndDateFactKey = 3006;
  a.AuxAttribute = 77;
  a.SecurityGroup = 4;
  auto made = std::make_unique<TQvdFactObjectClass>(&Cache, 300);
  auto* c = static_cast<TQvdFactObjectClass*>(Cache.RegisterObjClass(std::move(made)));
  TQvdClassDef* def = TQvdClassDef::CreateFact(300, a, c);
  TRCacheStream stream;
  def->WriteSelf(stream);

  // Into another cache whose container has dates of its own: 0 would keep them.
  TQvdCache other;
  auto* defs = other.GetObjClass(1);
  TQvdClassDef fresh(300, defs);
  stream.SetPosition(0);
  fresh.ReadSelf(stream);
  TQvdFactObjectClass* read = other.GetFactObjClass(300);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->Name, "Gizmo");
  EXPECT_EQ(read->DisplayName, "Gizmos");
  EXPECT_EQ(read->DisplayNameFactKey, 3001);
  EXPECT_TRUE(read->Cached && read->DateRanged && read->KeyAdjusted && read->Static && read->FactBased);
  EXPECT_FALSE(read->Structured || read->Usage4096);
  EXPECT_EQ(read->StartDateFactKey, 3005);
  EXPECT_EQ(read->EndDateFactKey, 3006);
  EXPECT_EQ(read->AuxAttribute, 77);
  EXPECT_EQ(read->SecurityGroup, 4);

  c->StartDateFactKey = c->EndDateFactKey = 0;
  TRCacheStream zeros;
  def->WriteSelf(zeros);
  zeros.SetPosition(0);
  fresh.ReadSelf(zeros);
  EXPECT_EQ(read->StartDateFactKey, 3005);
  EXPECT_EQ(read->EndDateFactKey, 3006);

  for (int key : {1, 2, 3, 7, 8, 9, 10, 52}) {
    SCOPED_TRACE(key);
    TRCacheStream structured;
    static_cast<TQvdStructObjectClass*>(Cache.GetObjClass(1))->Find(key)->WriteSelf(structured);
    structured.SetPosition(0);
    TQvdClassDef reader(key, defs);
    EXPECT_EQ(MsgNoOf([&] { reader.ReadSelf(structured); }), 40937);
  }
}

TEST_F(CacheUnit, AnUnknownClassAskedForWithAutoCreateGetsOneTemporaryEntry) {
  auto* defs = static_cast<TQvdClassDefClass*>(Cache.GetObjClass(1));
  EXPECT_EQ(MsgNoOf([&] { defs->GetObj(400, false); }), 40953);
  EXPECT_EQ(Cache.GetObjClass(400), nullptr);
  TQvdBaseObj* first = defs->GetObj(400, true);
  EXPECT_EQ(defs->GetObj(400, true), first);
  TQvdFactObjectClass* c = Cache.GetFactObjClass(400);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Name, "TEMP CLASS NAME");
  EXPECT_FALSE(c->Cached);
  EXPECT_EQ(c->NameFactKey, -1);
  // Deleting the definition takes the container along.
  defs->DeleteObjByKey(400);
  EXPECT_EQ(Cache.GetObjClass(400), nullptr);
  EXPECT_FALSE(defs->ValidObject(400));
}

}  // namespace
