// Fact datasets' effective dates, search results and change notifications
// against the real server, with the server's time given by the test; and the
// key index that finds a record by its object key.
#include "comm/CommTestSupport.h"
#include "runtime/DataSetTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "platform/db/Fields.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDataSetPopulate.h"
#include "src/runtime/QvdFactDefClass.h"
#include "support/WireSession.h"

#include <cmath>

// The program's environment (application, message handler) comes with TransactionsServerTest.cpp.

namespace {

// The master/detail starter data (orders 2491, lines 2492, terms 2493) and the
// runtime data's currencies (1680), a class the cache keeps whole.
constexpr int Order = 2491, Line = 2492, Term = 2493, Product = 2494, Currency = 1680;
constexpr int OrderName = 39101, OrderLines = 39102, OrderNote = 39103;
constexpr int LineName = 39111, LineOrder = 39112, LineProduct = 39113, LineQuantity = 39114;
constexpr int TermName = 39121, TermOrder = 39122, TermStart = 39123, ProductName = 39131;
constexpr int CurrencyName = 16801, CurrencyRate = 16802;
constexpr int LinesSearch = 51090, TermsSearch = 51091;
constexpr int CurrentLines = 66;  // 1 to 25 and 27 to 67; 26 is obsolete

class Dates : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    MakeCache();
  }
  // A cache of its own, empty but for the definitions; the datasets over the last one go.
  void MakeCache() {
    Sources.clear();
    Sets.clear();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Cache->EffDate = 46000.0;
    Cache->ServerTime = [this] {
      ++ClockReads;
      return Clock;
    };
    for (auto [key, name] : {std::pair{Order, "TxnOrder"}, {Line, "TxnOrderLine"}, {Term, "TxnOrderTerm"},
                             {Product, "TxnProduct"}, {Currency, "Currency"}})
      AddClass(*Cache, key, key != Term, QString::fromLatin1(name));
    TQvdFactObjectClass* terms = Cache->GetFactObjClass(Term);  // versions by date
    terms->DateRanged = true;
    terms->StartDateFactKey = TermStart;
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))
        ->ReLoadKeys({OrderName, OrderLines, OrderNote, LineName, LineOrder, LineProduct, LineQuantity, TermName,
                      TermOrder, TermStart, ProductName, CurrencyName, CurrencyRate});
  }
  void TearDown() override {
    Sources.clear();
    Sets.clear();
    Cache.reset();
    CommServerTest::TearDown();
  }

  // A dataset of the class showing the facts, open on the objects (at 46000 unless said).
  TQvdFactDataSet* Open(int classKey, const std::vector<int>& facts, const std::vector<int>& objects,
                        TQvdFactDataSet* master = nullptr, TDateTime date = 46000.0) {
    auto ds = std::make_unique<TQvdFactDataSet>();
    ds->Name = QStringLiteral("DS%1").arg(Sets.size());
    ds->Cache = Cache.get();
    ds->ClassKey = classKey;
    for (int f : facts) ds->AddRetrFactKey(f, true);
    if (master) {
      Sources.push_back(std::make_unique<TDataSource>(master));
      ds->SetMasterSource(Sources.back().get());
    }
    ds->Open();
    for (int key : objects) ds->AddInstance(key, date);
    if (!objects.empty()) ds->First();
    Sets.push_back(std::move(ds));
    return Sets.back().get();
  }
  // The fields of a dataset that its controls heard change, by fact.
  std::vector<int>& Heard(TQvdFactDataSet* ds) {
    Sources.push_back(std::make_unique<TDataSource>(ds));
    std::vector<int>& heard = FHeard[ds];
    Sources.back()->OnDataChange = [&heard](TDataSource*, TField* field) {
      if (const TQvdFieldInfo* info = field ? GetFieldInfo(field) : nullptr) heard.push_back(info->FactKey);
    };
    return heard;
  }
  int RunSearch(int searchKey) {
    TQvcRPC_AdminFixedSearch search(FConnection.get(), searchKey);
    search.EffDate = 46000.0;
    search.Call();
    EXPECT_TRUE(search.Succeeded()) << search.ErrorText.toStdString();
    return search.Handle;
  }
  // Another administrator's committed change of one text fact, at a day.
  void CommitElsewhere(int classKey, int key, int fact, const char* text, TDateTime day) {
    using W = WireSession;
    WireSession other;
    std::string error;
    if (!FChanger)
      FChanger = Server().AddUser(QStringLiteral("changer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    ASSERT_TRUE(other.Login(Server(), "changer", error)) << error;
    ASSERT_TRUE(other.Tx(1, &error)) << error;
    auto call = [&](const char* service, std::map<size_t, nqw::wire::Value> given) {
      given[1] = W::Int(other.SessionId);
      return other.Call(service, W::Inputs(service, std::move(given)), nullptr, &error);
    };
    ASSERT_EQ(call("KNX_ObjUpdateMulti", {{2, W::Ints({classKey})}, {3, W::Int(1)}, {4, W::Ints({key})}}), 0)
        << error << other.ErrorText();
    ASSERT_EQ(call("KNX_FactUpdate", {{2, W::Int(classKey)}, {3, W::Int(key)}, {4, W::Int(fact)}, {8, W::Text(text)},
                                      {11, W::Real(day)}}),
              0)
        << error << other.ErrorText();
    ASSERT_EQ(call("KNX_ObjTerminate", {{2, W::Int(1)}, {3, W::Int(classKey)}, {4, W::Int(key)}, {6, W::Real(day)}}), 0)
        << error << other.ErrorText();
    ASSERT_TRUE(other.Tx(2, &error)) << error;
    other.Logout();
  }
  bool FChanger = false;
  int Sent(const char* service) const { return int(Logged(QString::fromLatin1(service)).size()); }
  static QString Text(TQvdFactDataSet* ds, int fact) { return ds->FieldByFact(fact)->AsString(); }
  static void SetText(TQvdFactDataSet* ds, int fact, const QString& text) { ds->FieldByFact(fact)->SetAsString(text); }

  std::unique_ptr<TQvdCache> Cache;
  TDateTime Clock = 46000.25;
  int ClockReads = 0;
  std::vector<std::unique_ptr<TDataSource>> Sources;
  std::vector<std::unique_ptr<TQvdFactDataSet>> Sets;
  std::map<TQvdFactDataSet*, std::vector<int>> FHeard;
};

// ---- effective dates ---------------------------------------------------------------------

// A standalone dataset keeps the server time it first read; one with a date of
// its own never asks; a dated view has no single date to keep.
TEST_F(Dates, AStandaloneDatasetKeepsTheServerTimeItFirstRead) {
  const struct {
    const char* Name;
    TDateTime Own;
    int DateFact;
    TDateTime First, Second;
    int Reads;
  } cases[] = {{"new", -1.0, 0, 46000.25, 46000.25, 1},
               {"own date", 45900.0, 0, 45900.0, 45900.0, 0},
               {"dated view", -1.0, TermStart, 46000.25, 46001.25, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Clock = 46000.25;
    ClockReads = 0;
    TQvdFactDataSet* ds = Open(Term, {TermName}, {1});
    ds->EffDate = c.Own;
    ds->EffDateFactKey = c.DateFact;
    EXPECT_EQ(ds->GetEffDate(), c.First);
    Clock += 1;  // the server's clock moves on between the reads
    EXPECT_EQ(ds->GetEffDate(), c.Second);
    EXPECT_EQ(ClockReads, c.Reads);
  }
}

TEST_F(Dates, ADetailWithoutADateFollowsItsMaster) {
  TQvdFactDataSet* orders = Open(Order, {OrderName}, {1, 3});
  TQvdFactDataSet* lines = Open(Line, {LineName}, {}, orders);
  orders->SetEffDate(46100.0);
  EXPECT_EQ(lines->GetEffDate(), 46100.0);
  orders->SetEffDate(46200.0);
  EXPECT_EQ(lines->GetEffDate(), 46200.0);  // followed, not kept
  EXPECT_EQ(lines->EffDate, -1.0);
  EXPECT_EQ(ClockReads, 0);
  // A date of its own holds; a dated detail's date is not set from outside.
  lines->SetEffDate(46150.0);
  EXPECT_EQ(lines->GetEffDate(), 46150.0);
  lines->EffDateFactKey = LineQuantity;
  lines->SetEffDate(46300.0);
  EXPECT_EQ(lines->GetEffDate(), 46150.0);
}

// A detail's records come and go with its master: the index finds the new ones.
TEST_F(Dates, TheKeyIndexFollowsARepopulation) {
  TQvdFactDataSet* orders = Open(Order, {OrderName}, {1, 2, 3});
  TQvdFactDataSet* lines = Open(Line, {LineName}, {}, orders);
  lines->MasterFactKey = OrderLines;
  lines->Options = qvdopt::MasterFromDataSet;
  lines->Repopulate();
  ASSERT_EQ(lines->RecordCount(), 26);
  EXPECT_EQ(lines->IndexOfInstance(26), 25);
  orders->SetRecNo(2);  // order C: lines 27 to 46
  EXPECT_EQ(lines->IndexOfInstance(27), 0);
  EXPECT_EQ(lines->IndexOfInstance(46), 19);
  EXPECT_EQ(lines->IndexOfInstance(1), -1);
  orders->SetRecNo(1);  // order B: none
  EXPECT_EQ(lines->IndexOfInstance(27), -1);
  orders->SetRecNo(0);
  EXPECT_EQ(lines->IndexOfInstance(1), 0);
}

// ---- search results -------------------------------------------------------------------------

// The rows of a search join the records already listed; without adding them
// the request still fills the cache.
TEST_F(Dates, SearchRowsJoinTheRecordsOrOnlyTheCache) {
  for (bool add : {true, false}) {
    SCOPED_TRACE(add);
    MakeCache();
    TQvdFactDataSet* lines = Open(Line, {LineName}, {26});
    lines->SetEffDate(46000.0);
    std::vector<int> statuses;
    lines->PopulateListeners.push_back([&](TQvdPopulateDetails& d) {
      if (auto* s = dynamic_cast<TQvdPopulateStatusChange*>(&d)) statuses.push_back(s->Status);
    });
    const int handle = RunSearch(LinesSearch);
    const int before = Sent("KNX_ObjGetData2");
    // The dataset's own facts (its name and references) and one it does not show.
    std::vector<int> facts{LineQuantity};
    for (const auto& [key, marker] : *lines->RetrievalFacts()) facts.push_back(key);
    EXPECT_EQ(lines->GetSearchResults(handle, facts, add, false), add);
    EXPECT_EQ(Sent("KNX_ObjGetData2"), before + 1);
    EXPECT_EQ(statuses, (std::vector<int>{0, 1}));
    TQvdFactObj* line5 = Cache->GetFactObjClass(Line)->FactObj(5, false);
    ASSERT_NE(line5, nullptr);  // the cache has the rows either way
    ASSERT_NE(line5->FindValue(LineQuantity), nullptr);
    EXPECT_FALSE(line5->FindValue(LineQuantity)->IsUnknown());
    if (!add) {
      EXPECT_EQ(lines->RecordCount(), 1);
      EXPECT_TRUE(lines->SearchResultKeys.isEmpty());
      continue;
    }
    ASSERT_EQ(lines->RecordCount(), 1 + CurrentLines);
    EXPECT_FALSE(lines->Instance(0)->SearchHit);  // listed before: stays, not a hit
    EXPECT_TRUE(lines->Instance(1)->SearchHit);
    EXPECT_EQ(lines->Instance(1)->InstanceKey, 1);
    EXPECT_EQ(lines->Instance(1)->EffDate, 46000.0);
    EXPECT_EQ(lines->SearchResultKeys.size(), CurrentLines);
    EXPECT_EQ(lines->IndexOfInstance(67), CurrentLines);
    // The rows came with their values: reading them asks nothing more.
    lines->SetRecNo(5);
    EXPECT_EQ(Text(lines, LineName), QStringLiteral("Line 05"));
    EXPECT_EQ(Sent("KNX_ObjGetData2"), before + 1);
  }
}

// A dated view's rows take their dates from their date fact; a row without
// one keeps the request's date.
TEST_F(Dates, ADatedSearchRowTakesItsDateFact) {
  TQvdFactDataSet* terms = Open(Term, {TermName}, {});
  terms->EffDateFactKey = TermStart;
  Clock = 46010.5;
  const int handle = RunSearch(TermsSearch);
  const QStringList before = Logged(QStringLiteral("KNX_ObjGetData2"));
  ASSERT_TRUE(terms->GetSearchResults(handle, {TermName}, true, false));
  const QStringList sent = Logged(QStringLiteral("KNX_ObjGetData2")).mid(before.size());
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains(QStringLiteral(" 12=[39123] "))) << sent[0].toStdString();  // the date fact only
  ASSERT_EQ(terms->RecordCount(), 3);
  EXPECT_EQ(terms->Instance(0)->InstanceKey, 1);
  EXPECT_EQ(terms->Instance(0)->EffDate, 46000.0);  // "Net 30" starts then
  EXPECT_EQ(terms->Instance(1)->InstanceKey, 2);
  EXPECT_EQ(terms->Instance(1)->EffDate, 46700.0);  // "Net 60" starts later
  EXPECT_EQ(terms->Instance(2)->InstanceKey, 3);
  EXPECT_EQ(terms->Instance(2)->EffDate, 46010.5);  // "Net 90" has no start
  EXPECT_TRUE(terms->Instance(0)->SearchHit && terms->Instance(2)->SearchHit);
  // Moving through the view, the dataset's date is the active row's.
  std::vector<TDateTime> active;
  terms->OnActiveDateChange = [&](TQvdFactDataSet*, TDateTime date) { active.push_back(date); };
  terms->First();
  terms->Next();
  terms->Next();
  EXPECT_EQ(active, (std::vector<TDateTime>{46000.0, 46700.0, 46010.5}));
  EXPECT_EQ(terms->EffDate, 46010.5);
}

// ---- change notifications -----------------------------------------------------------------------

// Order A shown twice in session A: what one dataset posts, the other shows
// at once, without taking the change for its own.
TEST_F(Dates, ASecondDatasetOnTheObjectShowsAPostedChangeAtOnce) {
  // Today's version of the orders.
  Cache->EffDate = 0;
  const TDateTime today = std::floor(FConnection->FetchServerTime());
  TQvdFactDataSet* editor = Open(Order, {OrderName, OrderNote}, {1, 2, 3, 4}, nullptr, today);
  TQvdFactDataSet* viewer = Open(Order, {OrderName, OrderNote}, {1, 4}, nullptr, today);
  editor->AutoCommit = true;
  editor->EditOptions = qvdopt::EditStamped;
  editor->ViewId = 1;
  viewer->ViewId = 2;
  ASSERT_EQ(editor->GetActiveRecordKey(), 1);
  ASSERT_EQ(Text(viewer, OrderNote), QStringLiteral("first"));
  std::vector<int>& heard = Heard(viewer);
  // The server stamps the change with its wall clock: a cached stamp of a
  // second before makes the cache reload the object whole, one of the same
  // second lets it compare the facts. Both must reach the viewer.
  struct Case {
    const char* Name;
    TDateTime Stamp;
    const char* Note;
  };
  for (const Case& c : {Case{"reloaded whole", 1.0, "seen"}, Case{"fact by fact", 1e9, "seen again"}}) {
    SCOPED_TRACE(c.Name);
    Cache->GetFactObjClass(Order)->FactObj(1, false)->LastStamp = c.Stamp;
    heard.clear();
    editor->Edit();
    SetText(editor, OrderNote, QString::fromLatin1(c.Note));
    editor->Post();
    EXPECT_NE(std::find(heard.begin(), heard.end(), OrderNote), heard.end());
    EXPECT_EQ(Text(viewer, OrderNote), QString::fromLatin1(c.Note));
  }
  ASSERT_EQ(Sent("KNX_ObjTerminate"), 2);
  // What a reload tells: every field of the record showing the object.
  heard.clear();
  Cache->NotifyObjectRefreshed(Order, 1);
  EXPECT_NE(std::find(heard.begin(), heard.end(), OrderNote), heard.end());
  EXPECT_EQ(Text(viewer, OrderNote), QStringLiteral("seen again"));
  EXPECT_EQ(viewer->State(), dsBrowse);
  EXPECT_FALSE(viewer->Modified());
  ASSERT_TRUE(Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  EXPECT_EQ(WireSession::ReadFactsElsewhere(Server(), "reader", Order, 1, {OrderNote})[OrderNote], "seen again");
}

// A change that asks for editing puts the dataset into edit state only when
// it is meant for its view or for every view (0), and option 2 is clear.
TEST_F(Dates, AForcedEditIsForThisViewOrEveryView) {
  const struct {
    const char* Name;
    int ObjKey;
    bool Force;
    int View;
    unsigned Options;
    bool Heard, Edits;
  } cases[] = {{"another view", 3, true, 9, 0, true, false},
               {"every view", 3, true, 0, 0, true, true},
               {"this view", 3, true, 2, 0, true, true},
               {"not forced", 3, false, 0, 0, true, false},
               {"option 2", 3, true, 0, qvdopt::NoEditOnNotify, true, false},
               {"not listed", 2, true, 0, 0, false, false}};
  TQvdFactDataSet* viewer = Open(Order, {OrderName, OrderNote}, {3, 4});
  viewer->AutoCommit = true;
  viewer->EditOptions = qvdopt::EditStamped;
  viewer->ViewId = 2;
  std::vector<int>& heard = Heard(viewer);
  ASSERT_EQ(Text(viewer, OrderName), QStringLiteral("Order C"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    heard.clear();
    viewer->Options = c.Options;
    const int locks = Sent("KNX_ObjUpdateMulti");
    Cache->RecordObjectChange(Order, c.ObjKey, OrderNote, c.Force, c.View, nullptr);
    EXPECT_EQ(!heard.empty(), c.Heard);
    EXPECT_EQ(viewer->State(), c.Edits ? dsEdit : dsBrowse);
    EXPECT_EQ(Sent("KNX_ObjUpdateMulti"), locks + (c.Edits ? 1 : 0));
    if (c.Edits) viewer->Cancel();
    EXPECT_FALSE(viewer->Modified());
    EXPECT_FALSE(viewer->TransactionOpen);
  }
}

// Session B saves a currency that session A shows (not on its active record);
// A's dataset shows it once A's cache has been validated.
TEST_F(Dates, AChangeOfAnotherSessionArrivesWithTheCacheValidation) {
  TQvdFactDataSet* currencies = Open(Currency, {CurrencyName, CurrencyRate}, {1, 2, 3});
  currencies->SetRecNo(1);
  const QString old = Text(currencies, CurrencyName);
  currencies->First();
  ASSERT_FALSE(old.isEmpty());
  std::vector<int>& heard = Heard(currencies);
  // The cache stands as validated now: the stamp the server answers a validation with.
  TQvcRPC_Validate now(FConnection.get());
  now.LastValidated = FConnection->FetchServerTime();
  now.Call();
  ASSERT_TRUE(now.Succeeded()) << now.ErrorText.toStdString();
  Cache->LastValidated = now.ValidateStamp;

  CommitElsewhere(Currency, 2, CurrencyName, "Renamed", 46000.0);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(heard.empty());  // nothing reaches A by itself
  ASSERT_TRUE(Cache->ValidateCache());
  EXPECT_NE(std::find(heard.begin(), heard.end(), CurrencyName), heard.end());
  EXPECT_EQ(currencies->State(), dsBrowse);
  EXPECT_FALSE(currencies->Modified());
  currencies->SetRecNo(1);
  EXPECT_EQ(Text(currencies, CurrencyName), QStringLiteral("Renamed"));
}

// A line shows its order's name: a change of order C reaches the line of
// order C, wherever it stands, and no line of another order.
TEST_F(Dates, AChangeOfARelatedObjectReachesTheRecordsLeadingToIt) {
  TQvdFactDataSet* lines = Open(Line, {LineName, OrderName}, {1, 27, 47});
  std::vector<int>& heard = Heard(lines);
  ASSERT_EQ(Text(lines, OrderName), QStringLiteral("Order A"));
  const struct {
    int Order;
    bool Heard;
  } cases[] = {{3, true}, {4, true}, {3, true}, {2, false}, {1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    heard.clear();
    Cache->RecordObjectChange(Order, c.Order, OrderName, false, 0, nullptr);
    EXPECT_EQ(!heard.empty(), c.Heard);
  }
  EXPECT_EQ(lines->State(), dsBrowse);
  EXPECT_FALSE(lines->Modified());
}

// Refresh reads the records in view but the current one again, in one
// request, and shows what another session saved meanwhile.
TEST_F(Dates, RefreshRereadsTheRecordsInView) {
  TQvdFactDataSet* orders = Open(Order, {OrderName, OrderNote}, {1, 2, 3, 4});
  Sources.push_back(std::make_unique<TDataSource>(orders));
  struct TGridLink : TDataLink {} grid;
  grid.SetDataSource(Sources.back().get());
  grid.SetBufferCount(4);
  orders->SetRecNo(3);
  orders->First();
  ASSERT_EQ(orders->ReadFieldTextAt(2, orders->FieldByFact(OrderName)), QStringLiteral("Order C"));
  CommitElsewhere(Order, 3, OrderName, "Order C2", 46000.0);
  if (HasFatalFailure()) return;
  EXPECT_EQ(orders->ReadFieldTextAt(2, orders->FieldByFact(OrderName)), QStringLiteral("Order C"));  // as read
  const int before = Sent("KNX_ObjGetData2");
  orders->Refresh();
  const QStringList sent = Logged(QStringLiteral("KNX_ObjGetData2")).mid(before);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains(QStringLiteral(" 6=[2,3,4] "))) << sent[0].toStdString();
  EXPECT_EQ(orders->ReadFieldTextAt(2, orders->FieldByFact(OrderName)), QStringLiteral("Order C2"));
  EXPECT_EQ(orders->GetActiveRecordKey(), 1);
  EXPECT_FALSE(orders->Refreshing);
  EXPECT_FALSE(Cache->NotificationsSuspended);
  grid.SetDataSource(nullptr);
}

// ---- the key index ------------------------------------------------------------------------------

// Every way records come and go keeps the index right: each step compares it
// with a walk of the records.
class OnFakes : public dstest::FactDataSetFixture {
 protected:
  void ExpectIndexRight(const char* step) {
    SCOPED_TRACE(step);
    for (int key = 0; key <= 9; ++key) {
      int walked = -1;
      for (int i = 0; i < Data.RecordCount() && walked < 0; ++i)
        if (Data.Instance(i)->InstanceKey == key) walked = i;
      EXPECT_EQ(Data.IndexOfInstance(key), walked) << "key " << key;
    }
  }
};

TEST_F(OnFakes, TheKeyIndexStaysRightWhereRecordsComeAndGo) {
  Widgets->Cached = false;  // so that a date change fetches the records again
  Data.Options = qvdopt::NoPopulate;  // no values to read here
  EXPECT_EQ(Data.IndexOfInstance(1), -1);  // closed
  OpenWith({dstest::Name}, {1, 2, 3, 4, 5, 6});
  const struct {
    const char* Name;
    std::function<void()> Step;
  } steps[] = {
      {"appended", [] {}},
      {"first removed", [&] { Data.RemoveInstance(0); }},
      {"middle removed", [&] { Data.RemoveInstance(2); }},
      {"last removed", [&] { Data.RemoveInstance(Data.RecordCount() - 1); }},
      {"inserted before", [&] { Data.InsertInstance(7, 1, 46000.0); }},
      {"a second record of a key before its first", [&] { Data.InsertInstance(5, 0, 46001.0); }},
      {"its first removed", [&] { Data.RemoveInstance(0); }},
      {"replaced at another date", [&] { Data.SetEffDate(46002.0); }},
      {"emptied and filled again", [&] {
         Data.RemoveAllInstances();
         for (int key : {9, 8, 1}) Data.AddInstance(key, 46000.0);
       }},
      {"closed", [&] { Data.Close(); }},
      {"opened again", [&] {
         Data.Open();
         Data.AddInstance(2, 46000.0);
       }},
  };
  for (const auto& s : steps) {
    s.Step();
    ExpectIndexRight(s.Name);
  }
  EXPECT_EQ(Data.IndexOfInstance(2), 0);
  EXPECT_EQ(Data.IndexOfInstance(9), -1);
}

// ---- a dated detail ------------------------------------------------------------------------------

// A dated detail of a date-ranged class takes the day of its master's date
// fact, and the master's change of that fact refreshes it.
TEST_F(OnFakes, ADatedDetailFollowsItsMastersDateFact) {
  constexpr int Gizmo = 1701;
  TQvdFactObjectClass* gizmos = AddClass(Cache, Gizmo, false, QStringLiteral("Gizmo"));
  gizmos->DateRanged = true;
  Put(1, dstest::Made, QString(), 0, 46010.75);
  Put(2, dstest::Made, QString(), 0, 0, qvd::vsNull);
  Data.Options = qvdopt::NoPopulate;
  OpenWith({dstest::Name, dstest::Made}, {1, 2});
  TDataSource source(&Data);
  TQvdFactDataSet detail;
  detail.Cache = &Cache;
  detail.ClassKey = Gizmo;
  detail.EffDateFactKey = dstest::Made;
  detail.Options = qvdopt::NoPopulate;
  detail.SetMasterSource(&source);
  detail.Open();
  EXPECT_TRUE(detail.SyncEffDateWithMaster());
  EXPECT_EQ(detail.EffDate, 46010.0);  // the day, without its time
  EXPECT_EQ(detail.GetEffDate(), 46010.0);
  EXPECT_FALSE(detail.SyncEffDateWithMaster());  // no change the second time
  detail.SetEffDate(46500.0);  // not from outside
  EXPECT_EQ(detail.EffDate, 46010.0);
  Data.Next();  // a master without a date
  EXPECT_TRUE(detail.SyncEffDateWithMaster());
  EXPECT_EQ(detail.EffDate, -1.0);
  // The master hears its date fact change: the detail follows.
  Data.First();
  Data.RefreshDatedDetails();
  EXPECT_EQ(detail.EffDate, 46010.0);
  detail.Close();
}

}  // namespace
