// The fact-definition container against the real server: definitions built
// by type from the server's rows, in one batch from 7.00.00.00 on and one
// request per fact below it; rows it refuses; and pictures of icon facts.
#include "comm/CommTestSupport.h"
#include "support/WireSession.h"
#include "runtime/QvdTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdFactBinRef.h"
#include "src/runtime/QvdFactBlob.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/runtime/QvdFactRef.h"
#include "src/runtime/QvdFactTypes.h"
#include "src/shared/global/QvgCacheStream.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgFuncs.h"
#include "stubs/StubTestSupport.h"

namespace {

// The seeded "Gadget" class and its facts, one of each type.
constexpr int Gadget = 1684, Territory = 1681, Outlet = 1682, Icons = 70, Searches = 7;
constexpr int GadgetName = 16841, Active = 16842, Count = 16843, Notes = 16844, Photo = 16845, Weight = 16846,
              Share = 16847, Price = 16848, Made = 16849, Lead = 16850, TerritoryRef = 16851, Code = 16852,
              Rule = 16853, Outlets = 16854, Level = 16855, IconRef = 16856, SearchRef = 16857;
constexpr int TerritoryName = 16811, IconPicture = 219, Parts = 1686;
const std::vector<int> AllGadgetFacts = {GadgetName, Active, Count, Notes, Photo,  Weight, Share,   Price,    Made,
                                         Lead,       TerritoryRef, Code, Rule, Outlets, Level, IconRef, SearchRef};

class FactDefinitions : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    MakeCache();
  }
  // A fresh cache with the containers the seeded facts belong to or lead to.
  void MakeCache() {
    Cache.reset();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    AddClass(*Cache, Gadget, true, QStringLiteral("Gadget"));
    AddClass(*Cache, Territory, true, QStringLiteral("Territory"))->DisplayNameFactKey = TerritoryName;
    AddClass(*Cache, Outlet, true, QStringLiteral("Outlet"));
    AddClass(*Cache, Icons, true, QStringLiteral("Icon"));
    AddClass(*Cache, Parts, false, QStringLiteral("Part"));
    Cache->StructClass(Searches)->Structured = true;
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* r) { ApplyObjData(*Cache, r); };
  }
  void TearDown() override {
    Cache.reset();
    TargetVersion.clear();
    ResetVersionGates();
    CommServerTest::TearDown();
  }
  static void SetVersion(const char* version) {
    TargetVersion = QString::fromLatin1(version);
    ResetVersionGates();
  }
  TQvdFactDefClass* Facts() { return static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs)); }
  TQvdFactDef* Def(int key) { return Cache->GetFactDef(key); }
  // Calls of a service since the last Mark.
  int Calls(const char* service) { return int(Logged(QString::fromLatin1(service)).size()) - Marks[service]; }
  void Mark() {
    for (const char* s : {"KJB_GetPtFact2", "KJB_GetPartFact", "KNX_ObjGetData2", "KPL_GetRefKey", "KNX_ObjGetRefSubset"})
      Marks[s] = int(Logged(QString::fromLatin1(s)).size());
  }
  std::map<std::string, int> Marks;

  std::unique_ptr<TQvdCache> Cache;
};

// What a definition was built as, in a form two reloads can compare.
struct Built {
  std::string Class;
  int Type, Kind, Field, Size, ClassKey, Derivation;
  QString Name, EditMask;
  bool operator==(const Built&) const = default;
};
Built Describe(TQvdFactDef* d) {
  return {d->ClassName(), d->FactType,  int(d->EditKind()), int(d->FieldType()), d->FieldSize(),
          d->ClassKey(),  d->DerivationType, d->Name,         d->EditMask};
}

TEST_F(FactDefinitions, EveryTypeIsBuiltFromTheServersRowsInOneBatchOrOneByOne) {
  const struct {
    int Key;
    const char* Class;
    int StoredType;
  } expected[] = {
      {GadgetName, "TQvdFactDefStr", 3},       {Active, "TQvdFactDefBool", 1},
      {Count, "TQvdFactDefInt", 2},            {Notes, "TQvdFactDefMemo", 4},
      {Photo, "TQvdFactDefImage", 5},          {Weight, "TQvdFactDefDec", 6},
      {Share, "TQvdFactDefPercent", 7},        {Price, "TQvdFactDefCurrency", 8},
      {Made, "TQvdFactDefStamp", 9},           {Lead, "TQvdFactDefPeriod", 10},
      {TerritoryRef, "TQvdFactDefRef", 11},    {Code, "TQvdFactDefStr", 12},
      {Rule, "TQvdFactDefStr", 13},            {Outlets, "TQvdFactDefBinRef", 14},
      {Level, "TQvdFactDefIndicator", 18},     {IconRef, "TQvdFactDefIconRef", 11},
      {SearchRef, "TQvdFactDefStructRef", 11},
  };
  std::map<int, Built> first;
  for (const char* version : {"7.00.00.00", "6.99.99.99"}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    MakeCache();
    Mark();
    int refreshed = 0;
    Facts()->OnObjectRefreshed = [&] { ++refreshed; };
    Facts()->ReLoadKeys(AllGadgetFacts);
    const bool batch = version[0] == '7';
    EXPECT_EQ(Calls("KJB_GetPtFact2"), batch ? 1 : 0);
    EXPECT_EQ(Calls("KJB_GetPartFact"), batch ? 0 : int(AllGadgetFacts.size()));
    EXPECT_EQ(refreshed, int(AllGadgetFacts.size()));
    EXPECT_TRUE(Facts()->Loaded);
    for (const auto& e : expected) {
      TQvdFactDef* d = Def(e.Key);
      ASSERT_NE(d, nullptr) << e.Key;
      EXPECT_EQ(std::string(d->ClassName()), e.Class) << e.Key;
      EXPECT_EQ(d->FactType, e.StoredType) << e.Key;
      EXPECT_TRUE(d->Complete);
      EXPECT_EQ(d->Usage, 3);
      if (batch)
        first[e.Key] = Describe(d);
      else
        EXPECT_EQ(Describe(d), first[e.Key]) << e.Key;
    }
    // Every one listed by its class, in the order built.
    EXPECT_EQ(Cache->GetFactObjClass(Gadget)->FactDefs.size(), AllGadgetFacts.size());
    EXPECT_EQ(static_cast<TQvdFactDefStr*>(Def(GadgetName))->MaxLength, 40);
    EXPECT_EQ(static_cast<TQvdFactDefDec*>(Def(Weight))->DisplayFormat, QStringLiteral("#,##0.00"));
    EXPECT_EQ(static_cast<TQvdFactDefDec*>(Def(Share))->DisplayFormat, QStringLiteral("#0.##%"));
    EXPECT_EQ(static_cast<TQvdFactDefStamp*>(Def(Made))->DisplayFormat, QStringLiteral("dd/mm/yyyy hh:nn"));
    EXPECT_EQ(Def(Count)->EditMask, QStringLiteral("#####"));
    auto* ref = static_cast<TQvdFactDefRef*>(Def(TerritoryRef));
    EXPECT_EQ(std::tuple(ref->RefClassKey(), ref->DisplayFactKey), std::tuple(Territory, TerritoryName));
    EXPECT_EQ(static_cast<TQvdFactDefBinRef*>(Def(Outlets))->LinkedClassKey, Parts);
    EXPECT_EQ(Def(IconRef)->RefClassKey(), Icons);
    EXPECT_TRUE(Messages.empty());
  }
}

// A password fact (StockItem's PinCode) is read as one, in one batch or one
// by one: the trace shows its values masked, the class's other texts as typed.
TEST_F(FactDefinitions, APasswordFactsValuesAreMaskedInTheTrace) {
  constexpr int Stock = 1520, ItemName = 15200, PinCode = 15208;
  for (const char* version : {"7.00.00.00", "6.99.99.99"}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    MakeCache();
    AddClass(*Cache, Stock, true, QStringLiteral("StockItem"));
    Facts()->ReLoadKeys({ItemName, PinCode});
    ASSERT_NE(Def(PinCode), nullptr);
    QString pin, name;
    QvgTrace()->TranslateClassValue(Stock, -1, PinCode, QStringLiteral("Pin-8264"), pin);
    QvgTrace()->TranslateClassValue(Stock, -1, ItemName, QStringLiteral("Anchor"), name);
    EXPECT_EQ(pin, QStringLiteral("******"));
    EXPECT_EQ(name, QStringLiteral("Anchor"));
  }
}

TEST_F(FactDefinitions, AReloadReplacesTheDefinitionsOfTheKeysItNames) {
  Facts()->ReLoadKeys({GadgetName, Weight});
  TQvdFactDef* before = Def(Weight);
  before->EditMask = QStringLiteral("changed here");
  Mark();
  Facts()->ReLoadKeys({Weight});
  EXPECT_EQ(Calls("KJB_GetPtFact2"), 1);
  EXPECT_EQ(Def(Weight)->EditMask, QString());
  EXPECT_NE(Def(GadgetName), nullptr);
  EXPECT_EQ(Cache->GetFactObjClass(Gadget)->FactDefs.size(), 2u);
  // Nothing asked: no request.
  Facts()->ReLoadKeys({});
  EXPECT_EQ(Calls("KJB_GetPtFact2"), 1);
  // A fact the server does not have leaves no definition.
  Facts()->ReLoadKeys({GadgetName, 99999});
  EXPECT_NE(Def(GadgetName), nullptr);
  EXPECT_EQ(Def(99999), nullptr);
}

TEST_F(FactDefinitions, AFactAnotherAdministratorRetypedIsReadWithItsNewTypeAtTheNextReload) {
  Facts()->ReLoadKeys({Lead});
  ASSERT_EQ(std::string(Def(Lead)->ClassName()), "TQvdFactDefPeriod");
  // Another session describes the fact anew as a decimal: its read sent back with the type changed.
  ASSERT_TRUE(Server().AddUser(QStringLiteral("retyper"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 2}}));
  using W = WireSession;
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "retyper", error)) << error;
  std::vector<nqw::wire::Value> read;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {W::Int(other.SessionId), W::Int(Lead), W::Int(0), W::Text("RES_NULL"),
                                              W::Text("RES_NULL")}, &read), 0) << other.ErrorText();
  ASSERT_GT(read.size(), 45u);
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {37, W::Ints({0})}};
  for (size_t q = 3; q <= 9; ++q) given[q] = read.at(q - 1);
  for (size_t q = 10; q <= 35; ++q) given[q] = read.at(q);
  given[36] = W::Texts({read.at(38).Text});
  for (size_t q = 38; q <= 44; ++q) given[q] = read.at(q + 1);
  given[7] = W::Ints({6});
  ASSERT_TRUE(other.CommitDefine(2, Lead, "KVO_DefineFactEx3", given, &error)) << error;
  // The definition held is the old one until the next reload of its key.
  EXPECT_EQ(Def(Lead)->FactType, 10);
  Facts()->ReLoadKeys({Lead});
  EXPECT_EQ(std::string(Def(Lead)->ClassName()), "TQvdFactDefDec");
  EXPECT_EQ(Def(Lead)->FactType, 6);
  EXPECT_EQ(Cache->GetFactObjClass(Gadget)->FactDefs, (std::vector<TQvdFactDef*>{Def(Lead)}));
  // Back as it was for the suite's other tests.
  given[7] = W::Ints({10});
  ASSERT_TRUE(other.CommitDefine(2, Lead, "KVO_DefineFactEx3", given, &error)) << error;
  other.Logout();
}

TEST_F(FactDefinitions, RowsTheContainerRefusesEndTheReload) {
  // Rows as the server would send them, applied one at a time.
  TQvcRPC_GetPartFact rpc(FConnection.get());
  for (TQvcIntColumn* c : {&rpc.FactKeys, &rpc.FactTypes, &rpc.DerivationTypes, &rpc.RefFlags, &rpc.IntColumn7,
                           &rpc.IntColumn8, &rpc.IntColumn9, &rpc.RefClassKeys, &rpc.IntColumn11, &rpc.RefFactKeys,
                           &rpc.IntColumn13, &rpc.ClassKeys, &rpc.UsageMasks, &rpc.IntColumn16, &rpc.AssocKinds,
                           &rpc.FlagsColumn, &rpc.IntColumn21})
    c->Values = {0};
  for (TQvcTextColumn* c : {&rpc.Names, &rpc.DisplayNames, &rpc.TextColumn17, &rpc.TextColumn18}) c->Values = {QString()};
  auto row = [&](int key, const char* name, int classKey, int type, int derivation) {
    rpc.FactKeys[0] = key;
    rpc.Names[0] = QString::fromLatin1(name);
    rpc.ClassKeys[0] = classKey;
    rpc.FactTypes[0] = type;
    rpc.DerivationTypes[0] = derivation;
    return MsgNoOf([&] { Facts()->ApplyFact(rpc, 0); });
  };
  const struct {
    int ClassKey, Type, Derivation, Msg;
  } cases[] = {
      {0, 3, 1, 40940},    {3001, 3, 1, 40940}, {2999, 3, 1, 40941}, {Gadget, 3, 0, 40942},
      {Gadget, 0, 1, 40942}, {Gadget, 15, 1, 40942}, {Gadget, 19, 1, 40942},
  };
  int key = 90000;
  for (const auto& c : cases) {
    EXPECT_EQ(row(++key, "Bad", c.ClassKey, c.Type, c.Derivation), c.Msg) << c.ClassKey << " " << c.Type;
    EXPECT_EQ(Def(key), nullptr);
  }
  // An empty name builds nothing, silently; a text row with derivation 7 is an indicator.
  EXPECT_EQ(row(90100, "", 0, 0, 0), 0);
  EXPECT_EQ(Def(90100), nullptr);
  EXPECT_EQ(row(90101, "Flag", Gadget, 3, 7), 0);
  EXPECT_EQ(std::string(Def(90101)->ClassName()), "TQvdFactDefIndicator");
}

TEST_F(FactDefinitions, UsageFlagsFromTheServersMask) {
  const struct {
    int32_t Mask;
    quint16 Usage;
  } cases[] = {{-1, 0}, {0, 0}, {5, 0x5}, {0x18001, 0x8001}, {INT32_MIN | 5, 0}};
  for (const auto& c : cases) EXPECT_EQ(TQvdFactDefClass::UsageFromMask(c.Mask), c.Usage) << c.Mask;
}

TEST_F(FactDefinitions, AnIconsPictureIsAskedForOnce) {
  Facts()->ReLoadKeys({IconRef});
  AddFact(*Cache, 221, Icons, 3);
  TQvdStructObjectClass* facts = Cache->StructClass(qvd::FactDefs);
  facts->AddObj(std::make_unique<TQvdFactDefImage>(IconPicture, facts));
  Def(IconPicture)->SetClassKey(Icons);
  Mark();
  // Icon 12 has a 40-pixel picture: all four lists.
  EXPECT_EQ(Cache->GetImageIndex(12), 0);
  EXPECT_EQ(Cache->ImageBig.size(), 1);
  EXPECT_EQ(Cache->ImageSmall.size(), 1);
  EXPECT_EQ(qAlpha(Cache->ImageLarge[0].toImage().pixel(0, 0)), 0);
  // Icon 13 has none: -1, and the server is asked once.
  EXPECT_EQ(Cache->GetImageIndex(13), -1);
  EXPECT_EQ(Cache->GetImageIndex(13), -1);
  EXPECT_EQ(Cache->GetImageIndex(12), 0);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 2);

  // An icon reference answers the picture of the icon it holds; another reference -1.
  TQvdFactObj* gadget = Cache->GetFactObjClass(Gadget)->FactObj(1, true);
  TQvdFactVal* icon = gadget->GetFactValByKey(IconRef, false);
  icon->SetValue(0, 12, QString(), 0);
  EXPECT_EQ(icon->ImageIndex(), 0);
  Facts()->ReLoadKeys({TerritoryRef});
  Cache->GetFactObjClass(Territory)->FactObj(1, true);
  TQvdFactVal* territory = gadget->GetFactValByKey(TerritoryRef, false);
  territory->SetValue(0, 1, QString(), 0);
  EXPECT_EQ(territory->ImageIndex(), -1);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 2);
}

TEST_F(FactDefinitions, TypedNamesBecomeKeysWithOneLookupPerText) {
  Facts()->ReLoadKeys({TerritoryRef});
  Mark();
  TQvdFactObj* gadget = Cache->GetFactObjClass(Gadget)->FactObj(1, true);
  TQvdFactVal* v = gadget->GetFactValByKey(TerritoryRef, false);
  v->SetData(QStringLiteral("South"));
  EXPECT_EQ(v->ValueAsInt(), 2);
  v->SetData(QStringLiteral("North"));
  v->SetData(QStringLiteral("South"));
  EXPECT_EQ(v->ValueAsInt(), 2);
  EXPECT_EQ(Calls("KPL_GetRefKey"), 2);
  EXPECT_TRUE(Messages.empty());
}

// ---- Reference subsets ----------------------------------------------------------------

class Subsets : public FactDefinitions {
 protected:
  void SetUp() override {
    FactDefinitions::SetUp();
    Facts()->ReLoadKeys({GadgetName, Outlets});
    Mark();
  }
  TQvdFactValBinRef* Subset(int gadget, int count) {
    TQvdFactObj* owner = Cache->GetFactObjClass(Gadget)->FactObj(gadget, true);
    owner->LastStamp = 46000.5;
    auto* v = static_cast<TQvdFactValBinRef*>(owner->GetFactValByKey(Outlets, false));
    v->SetValue(0, count, QString(), 0);
    return v;
  }
  std::vector<int> Keys(const std::vector<TQvgObjectDetails>& list) {
    std::vector<int> out;
    for (const auto& e : list) out.push_back(e.ObjectKey);
    return out;
  }
  // How many holders each part has.
  std::vector<int> Held() {
    std::vector<int> out;
    std::vector<TQvdBaseObj*> all;
    Cache->GetFactObjClass(Parts)->GetAllObjects(all);
    for (TQvdBaseObj* o : all) out.push_back(o->RefCount);
    return out;
  }
};

TEST_F(Subsets, TheListIsFetchedOnlyWhenItIsNotCurrent) {
  std::vector<TQvgObjectDetails> out{TQvgObjectDetails(1, 1, 0, 0)};
  // A count of 0: empty, without asking.
  TQvdFactValBinRef* none = Subset(2, 0);
  EXPECT_TRUE(none->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(none->ListLoaded);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);

  TQvdFactValBinRef* v = Subset(1, 3);
  EXPECT_TRUE(v->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_EQ(Keys(out), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 1);
  EXPECT_EQ(Held(), (std::vector<int>{1, 1, 1}));
  // Complete and the owner unchanged: from the list.
  EXPECT_TRUE(v->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 1);
  // The owner refreshed: asked again, and the parts held once still.
  v->Owner->LastStamp = 46001.0;
  EXPECT_TRUE(v->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 2);
  EXPECT_EQ(Keys(out), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Held(), (std::vector<int>{1, 1, 1}));
  // A new count from the server lets the parts go: held by nothing, they are freed.
  v->SetValue(0, 4, QString(), 0);
  EXPECT_EQ(Held(), std::vector<int>());
  EXPECT_TRUE(Messages.empty());
}

TEST_F(Subsets, ANestedCallDuringARetrievalGetsACopy) {
  TQvdFactValBinRef* v = Subset(1, 3);
  std::vector<TQvgObjectDetails> inner;
  bool innerResult = false, retrievingInside = false;
  // The cache hears of the request's results while the retrieval still runs.
  Cache->OnRequestResultsHook = [&](TQvcRemoteProc*) {
    innerResult = v->GetObjects(nullptr, &inner, false, true, 0, false);
    retrievingInside = v->Retrieving;
  };
  std::vector<TQvgObjectDetails> outer;
  EXPECT_TRUE(v->GetObjects(nullptr, &outer, true, false, 0, false));
  EXPECT_TRUE(innerResult);
  EXPECT_TRUE(retrievingInside);
  EXPECT_EQ(Keys(inner), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(Keys(outer), (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(v->Retrieving);
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 1);
  // A count the server sends meanwhile is ignored; with AllowUpdate it counts.
  Cache->OnRequestResultsHook = [&](TQvcRemoteProc*) { v->SetValue(0, 9, QString(), 0); };
  v->GetObjects(nullptr, nullptr, true, true, 0, false);
  EXPECT_EQ(v->LinkCount, 3);
}

TEST_F(Subsets, ARefusedRetrievalEmptiesTheListAndLetsItsObjectsGo) {
  TQvdFactValBinRef* v = Subset(1, 3);
  v->GetObjects(nullptr, nullptr, false, false, 0, false);
  ASSERT_EQ(Held(), (std::vector<int>{1, 1, 1}));
  FailNext("KNX_ObjGetData2", 1, QStringLiteral("No subsets today."));
  v->Owner->LastStamp = 46002.0;
  std::vector<TQvgObjectDetails> out;
  EXPECT_FALSE(v->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(v->Links.empty());
  EXPECT_EQ(Held(), std::vector<int>());
  EXPECT_FALSE(v->Retrieving);
  EXPECT_EQ(v->LastErrorText, QStringLiteral("No subsets today."));
}

TEST_F(Subsets, ACachedOwnerStreamsItsListAnotherOnlyItsCount) {
  TQvdFactValBinRef* v = Subset(1, 3);
  ASSERT_TRUE(v->HoldsList);
  v->GetObjects(nullptr, nullptr, false, false, 0, false);
  TRCacheStream stream;
  v->WriteSelf(stream);
  v->HoldsList = false;
  v->WriteSelf(stream);
  stream.SetPosition(0);
  TQvdFactValBinRef* back = Subset(2, 0);
  back->ReadSelf(stream);
  EXPECT_EQ(Keys(back->Links), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(back->LinkCount, 3);
  EXPECT_EQ(Held(), (std::vector<int>{2, 2, 2}));
  back->ReadSelf(stream);
  EXPECT_TRUE(back->Links.empty());
  EXPECT_EQ(back->LinkCount, 3);
  EXPECT_EQ(Held(), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(stream.Position(), stream.Bytes().size());
}

// Subsets a batch request brings for the gadget container's objects, in a
// suite of its own: these tests add parts on the server.
class SubsetBatches : public Subsets {
 protected:
  // The parts of a gadget as a session of its own asks the server for them.
  std::vector<int> PartsOnServer(WireSession& other, int gadget) {
    using W = WireSession;
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KNX_ObjGetRefSubset",
                         W::Inputs("KNX_ObjGetRefSubset", {{1, W::Int(0)}, {2, W::Int(0)}, {3, W::Int(Parts)},
                                                           {4, W::Int(1)}, {5, W::Ints({gadget})}, {6, W::Int(Outlets)}}),
                         &out),
              0)
        << other.ErrorText();
    std::vector<int> keys;
    if (out.size() > 4)
      for (size_t i = 0; i < out.at(4).Size(); ++i) keys.push_back(out.at(4).At(i).Int());
    std::sort(keys.begin(), keys.end());
    return keys;
  }
  static std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
  }
  TQvdFactObjectClass* Gadgets() { return Cache->GetFactObjClass(Gadget); }
};

// Another administrator adds a part to gadget 1; the batch lists it, and the
// parts listed are those a second session reads from the server.
TEST_F(SubsetBatches, ABatchListsWhatTheServerHolds) {
  TQvdFactValBinRef* one = Subset(1, 3);
  TQvdFactValBinRef* two = Subset(2, 0);
  one->GetObjects(nullptr, nullptr, false, false, 0, false);
  ASSERT_EQ(Held(), (std::vector<int>{1, 1, 1}));
  AddUser(Server().DbFile(), "partmaker", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(Server(), "partmaker", error)) << error;
  using W = WireSession;
  std::vector<nqw::wire::Value> lock;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Parts), W::Int(0)}, &lock, &error), 0)
      << error;
  const int gear = lock.at(2).Int;
  const auto inputs = W::Inputs("KVO_DefineFBEx", {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Ints({Parts})},
                                                   {4, W::Ints({gear})}, {5, W::Ints({0})}, {6, W::Int(2)},
                                                   {7, W::Ints({2})}, {8, W::Ints({16861, 16862})},
                                                   {9, W::Ints({0, 0})}, {10, W::Ints({0, 1})},
                                                   {11, W::Texts({"Gear", ""})}, {12, W::Reals({0, 0})}});
  ASSERT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFBEx", inputs, nullptr, &error) == 0; }, &error)) << error;

  // The validation names both gadgets: their values and, in one batch, their parts.
  auto changed = std::make_unique<TQvcRPC_Validate>(nullptr);
  changed->LastValidated = 46000.0;
  changed->ClassChangeCounts.Values = {2};
  changed->ChangedTotal = 2;
  changed->ChangedKeys.Values = {1, 2};
  changed->CurrentClass = 1;
  Gadgets()->ReLoad(changed.get());
  EXPECT_EQ(Calls("KNX_ObjGetRefSubset"), 1);
  Mark();
  EXPECT_EQ(Sorted(Keys(one->Links)), PartsOnServer(other, 1));
  EXPECT_EQ(Sorted(Keys(one->Links)), (std::vector<int>{1, 2, 3, gear}));
  EXPECT_EQ(one->LinkCount, 4);
  EXPECT_TRUE(one->ListLoaded);
  EXPECT_EQ(one->ListStamp, one->Owner->LastStamp);
  for (const auto& e : one->Links) EXPECT_EQ(e.ClassKey, Parts);
  // Parts listed before are held once still, the new one once.
  EXPECT_EQ(Held(), (std::vector<int>{1, 1, 1, 1}));
  EXPECT_TRUE(two->Links.empty());
  EXPECT_TRUE(two->ListLoaded);
  EXPECT_EQ(PartsOnServer(other, 2), std::vector<int>());
  // Current now: asking for the list makes no request.
  std::vector<TQvgObjectDetails> out;
  EXPECT_TRUE(one->GetObjects(nullptr, &out, false, false, 0, false));
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);
  other.Logout();
  EXPECT_TRUE(Messages.empty());
}

// A reply naming a part the container refuses (key 0 or less), or a range
// beyond its items: the value keeps its list, its stamp and its holds, and
// no part is made.
TEST_F(SubsetBatches, ARefusalHalfwayLeavesTheListAsItWas) {
  TQvdFactValBinRef* v = Subset(1, 3);
  v->GetObjects(nullptr, nullptr, false, false, 0, false);
  const std::vector<int> before = Keys(v->Links), held = Held();
  const TDateTime stamp = v->ListStamp;
  ASSERT_FALSE(before.empty());

  TQvcRPC_ObjGetRefSubset rpc(FConnection.get());
  rpc.RefClass = Parts;
  rpc.BinrefKey = Outlets;
  rpc.AddObject(1);
  rpc.Call();
  ASSERT_TRUE(rpc.Succeeded());
  const int items = rpc.ItemKeys.toList().size();
  const struct {
    int First, Number;
  } ranges[] = {{0, items + 1}, {-1, 2}, {items, 1}, {1, -1}};
  v->Owner->LastStamp = 46003.0;
  for (const auto& r : ranges) {
    EXPECT_EQ(MsgNoOf([&] { v->ApplyRefSubset(rpc, r.First, r.Number); }), 41280) << r.First << " " << r.Number;
    EXPECT_EQ(Keys(v->Links), before);
    EXPECT_EQ(Held(), held);
  }

  // A part stored with key -5 comes back among gadget 1's parts: the batch
  // stops at it and gadget 1 keeps what it listed.
  ExecOnDb(Server().DbFile(),
           "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES (1686, 7, 46000.5), (1686, -5, 46000.5);"
           "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
           " (1686, 7, 16862, 1), (1686, -5, 16862, 1);");
  rpc.Call();
  ASSERT_TRUE(rpc.Succeeded());
  ASSERT_EQ(rpc.ReturnedMasters, 1);
  EXPECT_EQ(MsgNoOf([&] { v->ApplyRefSubset(rpc, 0, rpc.ItemCounts.toList().value(0).toInt()); }), 40952);
  EXPECT_EQ(Keys(v->Links), before);
  EXPECT_EQ(v->LinkCount, int(before.size()));
  EXPECT_EQ(v->ListStamp, stamp);
  EXPECT_EQ(Held(), held);
  EXPECT_EQ(Cache->GetFactObjClass(Parts)->Count(), int(held.size()));
  ExecOnDb(Server().DbFile(), "DELETE FROM object_values WHERE class_key = 1686 AND object_key = -5;"
                              "DELETE FROM objects WHERE class_key = 1686 AND object_key = -5;");
}

}  // namespace
