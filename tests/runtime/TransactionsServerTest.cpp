// Fact datasets at work against the real server: the master/detail starter
// data read back by a second session, and a detail of lines populated from
// its master of orders.
#include <algorithm>
#include <cmath>

#include "comm/CommTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exception.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDataSetPopulate.h"
#include "src/runtime/QvdFactDefClass.h"
#include "support/WireSession.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

// The seeded orders (2491) and their lines (2492).
constexpr int Order = 2491, Line = 2492, Term = 2493;
constexpr int Product = 2494;
constexpr int OrderName = 39101, OrderLines = 39102, OrderNote = 39103, LineProduct = 39113, ProductName = 39131;
constexpr int LineName = 39111, LineOrder = 39112, LineQuantity = 39114, TermName = 39121;

class Transactions : public CommServerTest {
 protected:
  // What a second administrator, "reader", reads of an object.
  std::map<int32_t, std::string> Read(int classKey, int key, const std::vector<int32_t>& facts) {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    return WireSession::ReadFactsElsewhere(Server(), "reader", classKey, key, facts);
  }
  bool FReader = false;
};

TEST_F(Transactions, TheStarterOrdersAndLinesReadBack) {
  std::map<int32_t, std::string> a = Read(Order, 1, {OrderName});
  EXPECT_EQ(a[OrderName], "Order A") << a[0];
  EXPECT_EQ(Read(Order, 2, {OrderName})[OrderName], "Order B");
  for (int key : {1, 25}) {
    auto line = Read(Line, key, {LineName, LineOrder, LineQuantity});
    EXPECT_EQ(line[LineName], key == 1 ? "Line 01" : "Line 25");
    EXPECT_EQ(line[LineOrder], "1");
    EXPECT_EQ(line[LineQuantity], std::to_string(key));
  }
  EXPECT_EQ(Read(Term, 1, {TermName})[TermName], "Net 30");
  EXPECT_EQ(Read(Order, 1, {OrderLines})[OrderLines], "26");  // the obsolete line counts
}

// A master over the four orders and a detail of their lines following the
// master's reference subset.
class MasterDetail : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Cache->EffDate = 46000.0;
    for (auto [key, name] : {std::pair{Order, "TxnOrder"}, {Line, "TxnOrderLine"}, {Product, "TxnProduct"}})
      AddClass(*Cache, key, true, QString::fromLatin1(name));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))
        ->ReLoadKeys({OrderName, OrderLines, OrderNote, LineName, LineOrder, LineProduct, LineQuantity, ProductName});
    Cache->OnRequestResultsHook = [this](TQvcRemoteProc* request) {
      if (auto* rpc = dynamic_cast<TQvcRPC_GetLinkedData*>(request))
        LinkedFacts.push_back(rpc->InputFacts.mid(0, rpc->InputFactCount));
      ApplyObjData(*Cache, request);
      // The stand-in leaves the stamps to us: what the server sent is what the object was read at.
      if (auto* rpc = dynamic_cast<TQvcRPC_GetRawData*>(request)) {
        const QVariantList classes = rpc->ObjClassKeys.toList(), keys = rpc->ObjKeys.toList(),
                           stamps = rpc->ObjTimeStamps.toList();
        for (int i = 0; i < rpc->ObjCount && i < stamps.size(); ++i)
          if (TQvdFactObjectClass* c = Cache->GetFactObjClass(classes.at(i).toInt()))
            if (TQvdFactObj* obj = c->FactObj(keys.at(i).toInt(), false)) obj->LastStamp = stamps.at(i).toDouble();
      }
    };
    Master = std::make_unique<TQvdFactDataSet>();
    Master->Name = QStringLiteral("Orders");
    Master->Cache = Cache.get();
    Master->ClassKey = Order;
    Master->AddRetrFactKey(OrderName, true);
    Master->Open();
    for (int key = 1; key <= 4; ++key) Master->AddInstance(key, 46000.0);
    Master->First();
    MasterSource = std::make_unique<TDataSource>(Master.get());
    Detail = std::make_unique<TQvdFactDataSet>();
    Detail->Name = QStringLiteral("Lines");
    Detail->Cache = Cache.get();
    Detail->ClassKey = Line;
    Detail->MasterFactKey = OrderLines;
    Detail->Options = qvdopt::MasterFromDataSet;
    Detail->AddRetrFactKey(LineName, true);
    Detail->SetMasterSource(MasterSource.get());
    Detail->Open();
  }
  void TearDown() override {
    Detail.reset();
    MasterSource.reset();
    Master.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }
  // The master on an order, the detail populated from it.
  void ShowOrder(int order) {
    if (Master->RecNo() == order - 1)
      Detail->Repopulate();  // already there: nothing moves
    else
      Master->SetRecNo(order - 1);
    ASSERT_EQ(Master->GetActiveRecordKey(), order);
  }
  int Sent() const { return int(NewCallLog().size()); }
  QList<int> DetailKeys() const {
    QList<int> keys;
    for (int i = 0; i < Detail->RecordCount(); ++i) keys.push_back(Detail->Instance(i)->InstanceKey);
    return keys;
  }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TQvdFactDataSet> Master, Detail;
  std::unique_ptr<TDataSource> MasterSource;
  std::vector<QList<int>> LinkedFacts;
};

// The field facts travel with the population request up to 20 lines; with
// more the lines' values come later, for the records in view.
TEST_F(MasterDetail, PopulationAsksForTheFieldFactsUpToTwentyLines) {
  const struct {
    int Order, Lines;
    bool FieldFacts;
  } cases[] = {{3, 20, true}, {1, 26, false}, {4, 21, false}};  // order 1's obsolete line is listed
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Order);
    LinkedFacts.clear();
    ShowOrder(c.Order);
    EXPECT_EQ(Detail->RecordCount(), c.Lines);
    ASSERT_EQ(LinkedFacts.size(), 1u);
    EXPECT_EQ(LinkedFacts[0].contains(LineName), c.FieldFacts) << LinkedFacts[0].size();
    EXPECT_TRUE(LinkedFacts[0].contains(LineOrder));  // the parent reference always
    EXPECT_EQ(Detail->LastMasterKey, c.Order);
  }
  EXPECT_EQ(DetailKeys().front(), 47);
  EXPECT_EQ(Detail->FieldByFact(LineName)->AsString(), QStringLiteral("Line 47"));
}

TEST_F(MasterDetail, NoMasterObjectOrNoLinesSendsNothing) {
  ShowOrder(1);
  ASSERT_EQ(Detail->RecordCount(), 26);
  // An order without lines and no date of the dataset's own: emptied, nothing asked.
  LinkedFacts.clear();
  ShowOrder(2);
  EXPECT_EQ(Detail->RecordCount(), 0);
  EXPECT_TRUE(LinkedFacts.empty());
  EXPECT_TRUE(Logged(QStringLiteral("KNX_ObjGetLinked")).isEmpty());
  // A master key of 0 from the event: the list as it is, nothing sent.
  ShowOrder(1);
  Detail->Options = qvdopt::MasterFromEvent;
  Detail->OnGetActiveObject = [](TQvdFactDataSet*, int& key) { key = 0; };
  const int sent = Sent();
  Detail->Repopulate();
  EXPECT_EQ(Sent(), sent);
  EXPECT_EQ(Detail->LastMasterKey, 0);
  EXPECT_EQ(Detail->RecordCount(), 0);  // emptied by the repopulation, nothing added
}

TEST_F(MasterDetail, ARepopulationReturnsToThePreviouslyActiveLine) {
  ShowOrder(1);
  Detail->SetRecNo(5);
  ASSERT_EQ(Detail->GetActiveRecordKey(), 6);
  Detail->Options |= qvdopt::ClearValuesOnRefresh;
  LinkedFacts.clear();
  Detail->Repopulate();
  EXPECT_EQ(LinkedFacts.size(), 1u);  // the option reads the list again
  EXPECT_EQ(Detail->RecordCount(), 26);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 6);
  EXPECT_EQ(Detail->RecNo(), 5);
  EXPECT_EQ(Detail->RepositionKey, 0);
  EXPECT_FALSE(Detail->Options & qvdopt::ClearValuesOnRefresh);  // used once
  EXPECT_TRUE(Detail->Options & qvdopt::MasterFromDataSet);
  // Another order does not list line 6: the first record.
  ShowOrder(3);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 27);
  EXPECT_EQ(Detail->RecNo(), 0);
}

TEST_F(MasterDetail, ListenersHearTheLinesComeAndGo) {
  std::vector<std::pair<int, bool>> heard;
  Detail->PopulateListeners.push_back(nullptr);  // without an operation: skipped
  Detail->PopulateListeners.push_back([&](TQvdPopulateDetails& d) {
    if (auto* c = dynamic_cast<TQvdPopulateObjChange*>(&d)) heard.emplace_back(c->ObjKey, c->Added);
  });
  ShowOrder(3);
  ASSERT_EQ(heard.size(), 20u);
  EXPECT_EQ(heard.front(), std::make_pair(27, true));
  heard.clear();
  Detail->RemoveInstance(0);
  EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{27, false}}));
}

// A line knows its order through the parent reference and its product
// through the child reference.
TEST_F(MasterDetail, ALineLeadsToItsOrderAndProduct) {
  ShowOrder(3);
  Detail->SetRecNo(2);
  EXPECT_EQ(Detail->RelatedObjKey(Order, nullptr), 3);
  EXPECT_EQ(Detail->RelatedObjKey(Product, nullptr), 1);
  EXPECT_EQ(Detail->RelatedObjKey(Line, nullptr), 29);
  EXPECT_EQ(Detail->RelatedObjKey(OrderName, nullptr), 0);  // no class of that key
  EXPECT_EQ(Detail->GetOtherAssocClass(), Product);
  Detail->GotoRowByKey(40, 0, false);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 40);
  Detail->GotoRowByKey(1, 0, false);  // not listed: stays
  EXPECT_EQ(Detail->GetActiveRecordKey(), 40);
}

// Editing an order alone (the root of its own transaction), with a second
// session that reads back or holds the order itself.
class OrderEdit : public MasterDetail {
 protected:
  void SetUp() override {
    MasterDetail::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Detail->Close();
    Master->Close();
    Master->AddRetrFactKey(OrderNote, true);
    Master->AutoCommit = true;
    Master->EditOptions = qvdopt::EditStamped;
    Master->Open();
    for (int key = 1; key <= 4; ++key) Master->AddInstance(key, 46000.0);
    Master->First();
    Master->SetRecNo(1);  // Order B
    ASSERT_EQ(Master->GetActiveRecordKey(), 2);
  }
  // What a second administrator reads of order 2's note.
  std::string NoteElsewhere() {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    return WireSession::ReadFactsElsewhere(Server(), "reader", Order, 2, {OrderNote})[OrderNote];
  }
  // The same at a day, through the object data service.
  std::string NoteElsewhereAt(TDateTime day) {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    WireSession other;
    std::string error;
    if (!other.Login(Server(), "reader", error)) return "login: " + error;
    using W = WireSession;
    std::vector<nqw::wire::Value> out;
    const int rc = other.Call("KNX_ObjGetData2",
                              W::Inputs("KNX_ObjGetData2", {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Int(1)},
                                                            {4, W::Int(Order)}, {5, W::Int(1)}, {6, W::Ints({2})},
                                                            {7, W::Int(Order)}, {8, W::Int(2)}, {11, W::Int(1)},
                                                            {12, W::Ints({OrderNote})}, {13, W::Real(day)}}),
                              &out, &error);
    other.Logout();
    if (rc != 0) return "call: " + error + other.ErrorText();
    // The fact keys and their texts.
    for (size_t i = 0; i < out.at(8).Size(); ++i)
      if (out.at(8).At(i).Int() == OrderNote) return std::string(out.at(10).At(i).Text());
    return "no note";
  }
  bool FReader = false;
  QString Note() const { return Master->FieldByFact(OrderNote)->AsString(); }
  void SetNote(const QString& text) { Master->FieldByFact(OrderNote)->SetAsString(text); }
};

TEST_F(OrderEdit, PostCommitsAndAnotherSessionReadsTheNewValue) {
  ASSERT_EQ(Note(), QStringLiteral("empty"));
  Master->Edit();
  EXPECT_EQ(Logged(QStringLiteral("KNX_ObjUpdateMulti")).size(), 1);
  EXPECT_TRUE(Master->TransactionOpen);
  EXPECT_TRUE(FConnection->GlobalTransactionOpen());
  SetNote(QStringLiteral("posted"));
  EXPECT_EQ(NoteElsewhere(), "empty");  // not before the commit
  Master->Post();
  const QStringList terminates = Logged(QStringLiteral("KNX_ObjTerminate"));
  ASSERT_EQ(terminates.size(), 1);
  EXPECT_EQ(Master->State(), dsBrowse);
  EXPECT_FALSE(Master->TransactionOpen);
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_TRUE(Master->LockedObjects.empty());
  EXPECT_EQ(NoteElsewhere(), "posted");
  // A second edit locks again: nothing is left held.
  Master->Edit();
  EXPECT_EQ(Logged(QStringLiteral("KNX_ObjUpdateMulti")).size(), 2);
  SetNote(QStringLiteral("empty"));
  Master->Post();
  EXPECT_EQ(NoteElsewhere(), "empty");
}

TEST_F(OrderEdit, CancelRollsBackAndAnotherSessionReadsTheOldValue) {
  Master->Edit();
  SetNote(QStringLiteral("cancelled"));
  Master->Cancel();
  ASSERT_EQ(Logged(QStringLiteral("KNX_ObjTerminate")).size(), 1);
  EXPECT_EQ(Master->State(), dsBrowse);
  EXPECT_FALSE(Master->TransactionOpen);
  EXPECT_EQ(NoteElsewhere(), "empty");
  EXPECT_EQ(Master->RecordCount(), 4);  // stamped objects keep their records
}

TEST_F(OrderEdit, AnOrderHeldByAnotherSessionIsRefusedSilently) {
  WireSession other;
  std::string error;
  ASSERT_TRUE(Server().AddUser(QStringLiteral("holder"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(other.Login(Server(), "holder", error)) << error;
  ASSERT_TRUE(other.Tx(1, &error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KNX_ObjUpdateMulti",
                       W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(other.SessionId)}, {2, W::Ints({Order})},
                                                        {3, W::Int(1)}, {4, W::Ints({2})}}),
                       nullptr, &error),
            0)
      << error << other.ErrorText();
  Messages.clear();
  EXPECT_THROW(Master->Edit(), EAbort);
  EXPECT_EQ(Master->State(), dsBrowse);
  EXPECT_FALSE(Master->TransactionOpen);
  EXPECT_FALSE(Messages.empty());  // the server's refusal is shown
  EXPECT_TRUE(Logged(QStringLiteral("KNX_ObjTerminate")).isEmpty());
  other.Tx(3);
  other.Logout();
}

TEST_F(OrderEdit, EditingAnObjectTheRootHoldsSendsNothing) {
  Master->Edit();
  Master->Cancel();  // AutoCommit ends it; hold it instead without one
  Master->AutoCommit = false;
  Master->Edit();
  ASSERT_EQ(Logged(QStringLiteral("KNX_ObjUpdateMulti")).size(), 2);
  Master->Post();
  Master->Edit();  // still held by the open transaction
  EXPECT_EQ(Logged(QStringLiteral("KNX_ObjUpdateMulti")).size(), 2);
  Master->Cancel();
  Master->SkipTerminate = true;
  const int terminates = int(Logged(QStringLiteral("KNX_ObjTerminate")).size());
  Master->Commit();  // closed here, nothing sent
  EXPECT_EQ(int(Logged(QStringLiteral("KNX_ObjTerminate")).size()), terminates);
  EXPECT_FALSE(Master->TransactionOpen);
  Master->SkipTerminate = false;
  Master->TransactionOpen = true;
  Master->Commit();
  EXPECT_EQ(int(Logged(QStringLiteral("KNX_ObjTerminate")).size()), terminates + 1);
  Master->ReleaseLockedObjects();
}

// The order is listed at a day long past: its change is filed at that day, so
// that the terminate's reply, read at that day too, brings the new value.
TEST_F(OrderEdit, APostAtADayInThePastShowsAndStoresTheNewValueThere) {
  ASSERT_LT(Master->Instance(1)->EffDate, std::floor(FConnection->FetchServerTime()));
  Cache->OnRequestResultsHook = nullptr;  // the cache takes the replies itself
  Master->Edit();
  SetNote(QStringLiteral("dated"));
  Master->Post();
  EXPECT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).filter(QStringLiteral(" 11=46000")).size(), 1)
      << Logged(QStringLiteral("KNX_FactUpdate")).join('|').toStdString();
  EXPECT_EQ(Note(), QStringLiteral("dated"));
  EXPECT_EQ(NoteElsewhereAt(46000.0), "dated");
  EXPECT_EQ(NoteElsewhere(), "dated");  // and on from there
}

}  // namespace

namespace {

// Two facts changed before one Post: the reply to the first change carries
// the object's other values as the server has them, and must not take the
// second change (still to be sent) with it. Both reach the other session.
TEST_F(OrderEdit, TwoChangedFactsBothReachTheServer) {
  Cache->OnRequestResultsHook = nullptr;  // the cache takes the replies itself
  Master->Edit();
  Master->FieldByFact(OrderName)->SetAsString(QStringLiteral("Order B renamed"));
  SetNote(QStringLiteral("both"));
  Master->Post();
  EXPECT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).size(), 2);
  EXPECT_EQ(Master->FieldByFact(OrderName)->AsString(), QStringLiteral("Order B renamed"));
  EXPECT_EQ(Note(), QStringLiteral("both"));
  NoteElsewhere();  // the reader's account
  auto read = WireSession::ReadFactsElsewhere(Server(), "reader", Order, 2, {OrderName, OrderNote});
  EXPECT_EQ(read[OrderName], "Order B renamed");
  EXPECT_EQ(read[OrderNote], "both");
}

}  // namespace

namespace {

// Typing writes into the cache's object, which every dataset of the session
// shares; nothing goes to the server before Post. A Cancel must put the typed
// values back, or the record (and any other dataset showing the object) keeps
// showing values the server never got.
class CancelledEdit : public OrderEdit {
 protected:
  void SetUp() override {
    OrderEdit::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    Cache->OnRequestResultsHook = nullptr;  // the cache takes the replies itself
  }
  void TearDown() override {
    OtherSource.reset();
    Other.reset();
    OrderEdit::TearDown();
  }
  // A second dataset of the session listing one object.
  void ShowElsewhere(int classKey, int key, std::initializer_list<int> facts) {
    Other = std::make_unique<TQvdFactDataSet>();
    Other->Name = QStringLiteral("Other");
    Other->Cache = Cache.get();
    Other->ClassKey = classKey;
    for (int fact : facts) Other->AddRetrFactKey(fact, true);
    Other->Open();
    Other->AddInstance(key, 46000.0);
    Other->First();
    OtherSource = std::make_unique<TDataSource>(Other.get());
    OtherSource->OnDataChange = [this](TDataSource*, TField* field) { Repainted.push_back(field); };
  }
  // Whether the second dataset's controls heard of the fact's change.
  bool RepaintedElsewhere(int fact) const {
    return std::find(Repainted.begin(), Repainted.end(), Other->FieldByFact(fact)) != Repainted.end();
  }
  static std::string Text(TQvdFactDataSet* data, int fact) { return data->FieldByFact(fact)->AsString().toStdString(); }
  std::string OtherText(int fact) const { return Text(Other.get(), fact); }
  // The object services called since the given count of calls.
  std::vector<std::string> CalledSince(int from) const {
    std::vector<std::string> names;
    const QStringList log = NewCallLog();
    for (int i = from; i < log.size(); ++i)
      if (log.at(i).startsWith(QStringLiteral("KNX_")))
        names.push_back(log.at(i).section(QLatin1Char(' '), 0, 0).toStdString());
    return names;
  }
  std::map<int32_t, std::string> ReadElsewhere(int classKey, int key, const std::vector<int32_t>& facts) {
    NoteElsewhere();  // the reader's account
    return WireSession::ReadFactsElsewhere(Server(), "reader", classKey, key, facts);
  }
  std::unique_ptr<TQvdFactDataSet> Other;
  std::unique_ptr<TDataSource> OtherSource;
  std::vector<TField*> Repainted;
};

// A line's name typed and its quantity cleared (a null), then Esc: the
// rollback's reply reads back the order alone, so only the restore shows the
// line's old values. The next edit types the same name again, which must
// still count as a change and reach the server.
TEST_F(CancelledEdit, ALineShowsItsOldValuesEverywhereAndTheNextEditStillSends) {
  Detail->AddRetrFactKey(LineQuantity, true);
  Detail->AutoCommit = true;
  Detail->EditOptions = qvdopt::EditStamped;
  Detail->Open();
  Master->SetRecNo(2);  // Order C: lines 27 to 46
  ASSERT_EQ(Detail->GetActiveRecordKey(), 27);
  ShowElsewhere(Line, 27, {LineName, LineQuantity});
  ASSERT_EQ(Text(Detail.get(), LineName), "Line 27");
  ASSERT_EQ(OtherText(LineQuantity), "27");

  const int before = Sent();
  Detail->Edit();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line typed"));
  Detail->FieldByFact(LineQuantity)->Clear();
  ASSERT_EQ(OtherText(LineName), "Line typed");  // one object, shared
  Repainted.clear();
  Detail->Cancel();
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_EQ(Text(Detail.get(), LineName), "Line 27");
  EXPECT_EQ(Text(Detail.get(), LineQuantity), "27");
  EXPECT_EQ(OtherText(LineName), "Line 27");
  EXPECT_EQ(OtherText(LineQuantity), "27");
  EXPECT_TRUE(RepaintedElsewhere(LineName));
  EXPECT_TRUE(RepaintedElsewhere(LineQuantity));
  EXPECT_EQ(CalledSince(before), (std::vector<std::string>{"KNX_ObjUpdateMulti", "KNX_ObjTerminate"}));
  auto read = ReadElsewhere(Line, 27, {LineName, LineQuantity});
  EXPECT_EQ(read[LineName], "Line 27");
  EXPECT_EQ(read[LineQuantity], "27");

  Detail->Edit();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line typed"));
  Detail->Post();
  EXPECT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).size(), 1);
  EXPECT_EQ(Text(Detail.get(), LineName), "Line typed");
  EXPECT_EQ(OtherText(LineName), "Line typed");
  EXPECT_EQ(OtherText(LineQuantity), "27");
  read = ReadElsewhere(Line, 27, {LineName, LineQuantity});
  EXPECT_EQ(read[LineName], "Line typed");
  EXPECT_EQ(read[LineQuantity], "27");
  // The server's data is shared by the tests.
  Detail->Edit();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line 27"));
  Detail->Post();
  EXPECT_EQ(ReadElsewhere(Line, 27, {LineName})[LineName], "Line 27");
}

// Without AutoCommit a Post sends into the open transaction and a Cancel
// terminates nothing: a later Cancel of another edit takes back only what it
// typed, and the Commit keeps what was posted.
TEST_F(CancelledEdit, ACancelLeavesWhatAnEarlierPostSent) {
  ShowElsewhere(Order, 2, {OrderName, OrderNote});
  Master->AutoCommit = false;
  Master->Edit();
  Master->FieldByFact(OrderName)->SetAsString(QStringLiteral("Order B posted"));
  Master->Post();
  ASSERT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).size(), 1);
  Master->Edit();
  Master->FieldByFact(OrderName)->SetAsString(QStringLiteral("Order B typed"));
  SetNote(QStringLiteral("typed"));
  Master->Cancel();
  EXPECT_EQ(Text(Master.get(), OrderName), "Order B posted");
  EXPECT_EQ(Text(Master.get(), OrderNote), "empty");
  EXPECT_EQ(OtherText(OrderName), "Order B posted");
  EXPECT_EQ(OtherText(OrderNote), "empty");
  Master->Commit();
  Master->ReleaseLockedObjects();
  EXPECT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).size(), 1);
  auto read = ReadElsewhere(Order, 2, {OrderName, OrderNote});
  EXPECT_EQ(read[OrderName], "Order B posted");
  EXPECT_EQ(read[OrderNote], "empty");
  // The server's data is shared by the tests.
  Master->AutoCommit = true;
  Master->Edit();
  Master->FieldByFact(OrderName)->SetAsString(QStringLiteral("Order B"));
  Master->Post();
  EXPECT_EQ(ReadElsewhere(Order, 2, {OrderName})[OrderName], "Order B");
}

// A cleared field is a change like any typed one: its null reaches the
// server at Post (it used to stay behind, the old value kept there).
TEST_F(CancelledEdit, AClearedFieldReachesTheServerAtPost) {
  Detail->AddRetrFactKey(LineQuantity, true);
  Detail->AutoCommit = true;
  Detail->EditOptions = qvdopt::EditStamped;
  Detail->Open();
  Master->SetRecNo(2);  // Order C: lines 27 to 46
  ASSERT_EQ(Detail->GetActiveRecordKey(), 27);
  Detail->Edit();
  Detail->FieldByFact(LineQuantity)->Clear();
  Detail->Post();
  EXPECT_EQ(Logged(QStringLiteral("KNX_FactUpdate")).size(), 1);
  EXPECT_TRUE(Detail->FieldByFact(LineQuantity)->IsNull());
  EXPECT_EQ(ReadElsewhere(Line, 27, {LineQuantity})[LineQuantity], "");
  // The server's data is shared by the tests.
  Detail->Edit();
  Detail->FieldByFact(LineQuantity)->SetAsString(QStringLiteral("27"));
  Detail->Post();
  EXPECT_EQ(ReadElsewhere(Line, 27, {LineQuantity})[LineQuantity], "27");
}

}  // namespace
