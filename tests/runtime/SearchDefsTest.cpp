// Searches, parameters, calendars and templates: their records, and their
// containers against the real server in one batch from 7.00.00.00 on and one
// request per key below it.
#include <bit>

#include "runtime/DefsTestSupport.h"
#include "src/runtime/QvdSearchDefs.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// Seeded: searches over Voyage with two, no and three of the parameters 101 to 103.
constexpr int TwoParams = 51900, NoParams = 51901, ThreeParams = 51902, Voyage = 1590;
constexpr int ShipperReference = 101, VoyageDays = 102, ServerClock = 103;
constexpr int StandardCalendar = 1, WelcomeLetter = 1, IncidentLetter = 201;
const char* const kBatch = "7.00.00.00";
const char* const kSingle = "6.99.99.99";

// ---- Records ---------------------------------------------------------------------

class DefinitionRecords : public ::testing::Test {
 protected:
  TQvdCache Cache;
  TQvdObjectClass* Owner = Cache.StructClass(qvd::SearchDefs);
};

TEST_F(DefinitionRecords, GoldenRecordsOfEachKind) {
  TQvdSearchDef search(5, Owner);
  search.Name = QStringLiteral("Plain");
  search.DisplayName = QStringLiteral("Plain search");
  search.FirstClassKey = 12;
  search.SecondClassKey = 3000;
  search.SearchFlag = true;
  search.SearchKey = 7;
  search.SearchValue = -4;
  search.SearchStamp = 46000.25;
  TRCacheStream golden;
  golden.WriteStr(QStringLiteral("Plain"));
  golden.WriteStr(QStringLiteral("Plain search"));
  golden.WriteClass(12);
  golden.WriteClass(3000);
  golden.WriteBool(true);
  golden.WriteKey(7);
  golden.WriteInt(-4);
  golden.WriteStamp(46000.25);
  golden.WriteCount(0);
  golden.WriteCount(-1);
  QByteArray bytes;
  auto back = RoundTrip(search, Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex()) << "a search without parameters";
  EXPECT_TRUE(back->ParmKeys.empty());
  EXPECT_EQ(back->SearchStamp, 46000.25);
  EXPECT_EQ(back->SecondClassKey, 3000);

  TQvdTemplateDef tpl(6, Owner);
  tpl.Name = QStringLiteral("Letter");
  tpl.TemplateText = QStringLiteral("letter.doc");
  golden.Clear();
  golden.WriteStr(QStringLiteral("Letter"));
  golden.WriteStr(QString());
  golden.WriteKey(0);
  golden.WriteStr(QStringLiteral("letter.doc"));
  for (int n : {0, -1, 0, -1}) golden.WriteCount(n);
  RoundTrip(tpl, Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex()) << "a template without actions or fields";

  TQvdCalendarDef calendar(7, Owner);
  calendar.Name = QStringLiteral("Week");
  golden.Clear();
  golden.WriteStr(QStringLiteral("Week"));
  golden.WriteStr(QString());
  RoundTrip(calendar, Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex()) << "a calendar: its two texts only";

  TQvdParmDef parm(8, Owner);
  parm.Name = QStringLiteral("Days");
  parm.ParmClassKey = 56;
  parm.ParmType = TQvdParmDef::TypeSet(2);
  parm.ParmText = QStringLiteral("Days at sea");
  parm.DerivMethod = 2;
  golden.Clear();
  golden.WriteStr(QStringLiteral("Days"));
  golden.WriteStr(QString());
  golden.WriteClass(56);
  golden.WritePType(4);
  golden.WriteStr(QStringLiteral("Days at sea"));
  golden.WriteDMethod(2);
  golden.WriteBool(false);
  RoundTrip(parm, Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex()) << "no extra text after a false flag";
  parm.HasExtraText = true;
  parm.ExtraText = QStringLiteral("extra");
  const QByteArray withoutFlag = golden.Bytes().chopped(2);  // the false flag: tag and byte
  golden = TRCacheStream(withoutFlag);
  golden.SetPosition(withoutFlag.size());
  golden.WriteBool(true);
  golden.WriteStr(QStringLiteral("extra"));
  back.reset();
  auto parmBack = RoundTrip(parm, Owner, &bytes);
  EXPECT_EQ(bytes.toHex(), golden.Bytes().toHex());
  EXPECT_EQ(parmBack->ExtraText, "extra");
  EXPECT_EQ(parmBack->ParmType, 4u);
}

// Records follow each other in one stream: each reader takes its own end
// marks and nothing of the next record.
TEST_F(DefinitionRecords, ListsReadBackOneRecordAfterAnother) {
  TQvdSearchDef first(1, Owner), second(2, Owner);
  first.Name = QStringLiteral("A");
  for (int k : {4, 9, 11}) first.AddParm(k);
  second.Name = QStringLiteral("B");
  second.AddParm(12);
  TQvdTemplateDef tpl(3, Owner);
  tpl.TemplateInt = 17;
  tpl.AddAssocAction(5);
  for (int f : {900, 1702}) tpl.AddMergeField(f);
  TRCacheStream stream;
  first.WriteSelf(stream);
  tpl.WriteSelf(stream);
  second.WriteSelf(stream);

  TRCacheStream in(stream.Bytes());
  TQvdSearchDef a(1, Owner), b(2, Owner);
  TQvdTemplateDef t(3, Owner);
  a.AddParm(99);  // reading replaces what was there
  a.ReadSelf(in);
  t.ReadSelf(in);
  b.ReadSelf(in);
  EXPECT_EQ(a.ParmKeys, (std::vector<int32_t>{4, 9, 11}));
  EXPECT_EQ(t.TemplateInt, 17);
  EXPECT_EQ(t.AssocActions, std::vector<int32_t>{5});
  EXPECT_EQ(t.MergeFields, (std::vector<int32_t>{900, 1702}));
  EXPECT_EQ(b.Name, "B");
  EXPECT_EQ(b.ParmKeys, std::vector<int32_t>{12});
  EXPECT_EQ(in.Position(), in.Size());
}

TEST_F(DefinitionRecords, ClassKeysPastTheLastClassCannotBeWritten) {
  TQvdSearchDef search(1, Owner);
  search.FirstClassKey = 3001;
  TRCacheStream out;
  EXPECT_ANY_THROW(search.WriteSelf(out));
}

TEST(ParameterTypes, OneElementSetOfTheTypeCode) {
  const std::pair<int, uint32_t> cases[] = {{0, 1u}, {3, 8u}, {23, 1u << 23}, {24, 0u}, {255, 0u}, {256 + 2, 4u}};
  for (auto [type, set] : cases) EXPECT_EQ(TQvdParmDef::TypeSet(type), set) << type;
}

// ---- Containers against the server ----------------------------------------------------

class DefinitionLoads : public DefinitionServerTest {};

// The flat parameter array holds the keys of every search in turn: the third
// search (after two and none) takes positions 2 to 4.
TEST_F(DefinitionLoads, SearchesWithTwoNoAndThreeParametersInOneBatchOrOneByOne) {
  std::map<int, std::pair<QString, std::vector<int32_t>>> first;
  for (const char* version : {kBatch, kSingle}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    auto* searches = Use<TQvdSearchDefClass>(NewSearchDefClass(*Cache));
    int refreshed = 0;
    searches->OnObjectRefreshed = [&] { ++refreshed; };
    Mark({"KJB_GetPartSearchEx", "KJB_GetPartSearch"});
    searches->ReLoadKeys({TwoParams, NoParams, ThreeParams});
    const bool batch = version == kBatch;
    EXPECT_EQ(Calls("KJB_GetPartSearchEx"), batch ? 1 : 0);
    EXPECT_EQ(Calls("KJB_GetPartSearch"), batch ? 0 : 3);
    EXPECT_EQ(refreshed, 3);
    EXPECT_TRUE(searches->Loaded);
    const std::pair<int, std::vector<int32_t>> expected[] = {
        {TwoParams, {ShipperReference, VoyageDays}},
        {NoParams, {}},
        {ThreeParams, {ShipperReference, VoyageDays, ServerClock}}};
    for (const auto& [key, params] : expected) {
      auto* s = dynamic_cast<TQvdSearchDef*>(searches->Find(key));
      ASSERT_NE(s, nullptr) << key;
      EXPECT_EQ(s->ParmKeys, params) << key;
      EXPECT_TRUE(s->Complete);
      EXPECT_EQ(s->SecondClassKey, Voyage);
      if (batch)
        first[key] = {s->Name, s->ParmKeys};
      else
        EXPECT_EQ(std::make_pair(s->Name, s->ParmKeys), first[key]) << "the same definition either way";
    }
  }
}

// A changed search is dropped first: one the server no longer has stays
// gone, and a reload without keys asks nothing.
TEST_F(DefinitionLoads, AChangedSearchTheServerLacksStaysRemoved) {
  SetVersion(kBatch);
  auto* searches = Use<TQvdSearchDefClass>(NewSearchDefClass(*Cache));
  auto stale = std::make_unique<TQvdSearchDef>(424242, searches);
  stale->Name = QStringLiteral("Gone");
  searches->AddObj(std::move(stale));
  auto old = std::make_unique<TQvdSearchDef>(NoParams, searches);
  old->AddParm(5);
  searches->AddObj(std::move(old));
  Mark({"KJB_GetPartSearchEx"});
  searches->ReLoadKeys({424242, NoParams});
  EXPECT_EQ(searches->Find(424242), nullptr);
  ASSERT_NE(searches->Find(NoParams), nullptr);
  EXPECT_TRUE(static_cast<TQvdSearchDef*>(searches->Find(NoParams))->ParmKeys.empty()) << "rebuilt, not updated";

  searches->ReLoadKeys({});
  EXPECT_EQ(Calls("KJB_GetPartSearchEx"), 1);
  EXPECT_EQ(searches->Count(), 1);
}

TEST_F(DefinitionLoads, ParametersOneBatchOrOneByOne) {
  std::map<int, std::tuple<QString, QString, uint32_t, int>> first;
  for (const char* version : {kBatch, kSingle}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    auto* params = Use<TQvdParameterDefClass>(NewParameterDefClass(*Cache));
    int refreshed = 0;
    params->OnObjectRefreshed = [&] { ++refreshed; };
    Mark({"KJB_GetPartParameterEx", "KJB_GetPartParameter"});
    params->ReLoadKeys({ShipperReference, VoyageDays, ServerClock});
    const bool batch = version == kBatch;
    EXPECT_EQ(Calls("KJB_GetPartParameterEx"), batch ? 1 : 0);
    EXPECT_EQ(Calls("KJB_GetPartParameter"), batch ? 0 : 3);
    EXPECT_EQ(refreshed, 3);
    for (int key : {ShipperReference, VoyageDays, ServerClock}) {
      auto* p = dynamic_cast<TQvdParmDef*>(params->Find(key));
      ASSERT_NE(p, nullptr) << key;
      EXPECT_EQ(std::popcount(p->ParmType), 1) << key;
      const auto seen = std::make_tuple(p->Name, p->ParmText, p->ParmType, int(p->DerivMethod));
      if (batch)
        first[key] = seen;
      else
        EXPECT_EQ(seen, first[key]);
    }
    EXPECT_EQ(params->Find(VoyageDays)->Name, "VoyageDays");
  }
}

TEST_F(DefinitionLoads, CalendarsAndTemplatesOneRequestPerKey) {
  for (const char* version : {kBatch, kSingle}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    auto* calendars = Use<TQvdCalendarDefClass>(NewCalendarDefClass(*Cache));
    auto* templates = Use<TQvdTemplateDefClass>(NewTemplateDefClass(*Cache));
    int refreshed = 0;
    templates->OnObjectRefreshed = [&] { ++refreshed; };
    Mark({"KJB_GetPartCalendar", "KJB_GetPartTemplate"});
    calendars->ReLoadKeys({StandardCalendar, 424242});
    templates->ReLoadKeys({WelcomeLetter, IncidentLetter, 424242});
    EXPECT_EQ(Calls("KJB_GetPartCalendar"), 2);
    EXPECT_EQ(Calls("KJB_GetPartTemplate"), 3);
    EXPECT_EQ(refreshed, 2) << "a key the server refuses builds nothing";
    ASSERT_NE(calendars->Find(StandardCalendar), nullptr);
    EXPECT_EQ(calendars->Find(StandardCalendar)->Name, "Standard");
    EXPECT_TRUE(calendars->Loaded && templates->Loaded);

    auto* welcome = dynamic_cast<TQvdTemplateDef*>(templates->Find(WelcomeLetter));
    auto* incident = dynamic_cast<TQvdTemplateDef*>(templates->Find(IncidentLetter));
    ASSERT_TRUE(welcome && incident);
    EXPECT_EQ(welcome->AssocActions, std::vector<int32_t>{2});
    EXPECT_EQ(welcome->MergeFields, (std::vector<int32_t>{900, 1702}));
    EXPECT_TRUE(incident->AssocActions.empty());
    EXPECT_EQ(incident->MergeFields.size(), 3u);
    auto back = RoundTrip(*welcome, templates);
    EXPECT_EQ(back->MergeFields, welcome->MergeFields);
    EXPECT_EQ(back->TemplateText, welcome->TemplateText);
  }
}

}  // namespace
