// Inserting and deleting records of fact datasets against the real server,
// a second session reading back what was committed; the locks that other
// views and sessions hold, and commit dates outside a date-ranged object's
// dates.
#include "comm/CommTestSupport.h"
#include "runtime/QvdTestSupport.h"
#include "platform/db/Fields.h"
#include "platform/rtl/Exception.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDefClass.h"
#include "src/shared/global/CommonTux.h"
#include "support/WireSession.h"

// The program's environment (application, message handler) comes with TransactionsServerTest.cpp.

namespace {

constexpr int Order = 2491, Line = 2492, Term = 2493, Product = 2494;
constexpr int OrderName = 39101, OrderLines = 39102, OrderNote = 39103, OrderTerms = 39104;
constexpr int LineName = 39111, LineOrder = 39112, LineProduct = 39113, LineQuantity = 39114, LineEnded = 39115;
constexpr int TermName = 39121, TermOrder = 39122, TermStart = 39123, ProductName = 39131;

// Orders over their lines, as a window shows them; each test starts on its own server.
class InsertDelete : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    Cache = std::make_unique<TQvdCache>();
    Cache->QvConnection = FConnection.get();
    Cache->EffDate = 46000.0;
    for (auto [key, name] : {std::pair{Order, "TxnOrder"}, {Line, "TxnOrderLine"}, {Product, "TxnProduct"},
                             {Term, "TxnOrderTerm"}})
      AddClass(*Cache, key, true, QString::fromLatin1(name));
    static_cast<TQvdFactDefClass*>(Cache->StructClass(qvd::FactDefs))
        ->ReLoadKeys({OrderName, OrderLines, OrderNote, OrderTerms, LineName, LineOrder, LineProduct, LineQuantity, LineEnded,
                      TermName, TermOrder, TermStart, ProductName});
    Master = MakeDataSet("Orders", Order, {OrderName});
    for (int key = 1; key <= 4; ++key) Master->AddInstance(key, 46000.0);
    Master->First();
    MasterSource = std::make_unique<TDataSource>(Master.get());
    Detail = MakeDataSet("Lines", Line, {LineName}, MasterSource.get(), OrderLines);
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Dialogs.push_back(r.Text);
      return int(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    Detail.reset();
    MasterSource.reset();
    Master.reset();
    Cache.reset();
    CommServerTest::TearDown();
  }
  std::unique_ptr<TQvdFactDataSet> MakeDataSet(const char* name, int classKey, std::initializer_list<int> fieldFacts,
                                               TDataSource* master = nullptr, int masterFact = 0) {
    auto d = std::make_unique<TQvdFactDataSet>();
    d->Name = QString::fromLatin1(name);
    d->Cache = Cache.get();
    d->ClassKey = classKey;
    d->AutoCommit = true;
    for (int fact : fieldFacts) d->AddRetrFactKey(fact, true);
    if (master) {
      d->MasterFactKey = masterFact;
      d->Options = qvdopt::MasterFromDataSet;
      d->SetMasterSource(master);
    }
    d->Open();
    return d;
  }
  void ShowOrder(int order) {
    if (Master->RecNo() == order - 1) Detail->Repopulate();
    else Master->SetRecNo(order - 1);
    ASSERT_EQ(Master->GetActiveRecordKey(), order);
  }
  QList<int> Keys(const TQvdFactDataSet& d) const {
    QList<int> keys;
    for (int i = 0; i < d.RecordCount(); ++i) keys.push_back(d.Instance(i)->InstanceKey);
    return keys;
  }
  // What a second administrator reads of an object; [0] holds the error of a failed read.
  std::map<int32_t, std::string> Read(int classKey, int key, const std::vector<int32_t>& facts) {
    if (!FReader)
      FReader = Server().AddUser(QStringLiteral("reader"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    return WireSession::ReadFactsElsewhere(Server(), "reader", classKey, key, facts);
  }
  int Count(const char* service) const { return int(Logged(QString::fromLatin1(service)).size()); }
  // How many lines another session finds naming the order; -1 when it cannot ask.
  int LinesElsewhere(int order) {
    Read(Order, order, {OrderName});  // the reader's account
    WireSession other;
    std::string error;
    if (!other.Login(Server(), "reader", error)) return -1;
    using W = WireSession;
    std::vector<nqw::wire::Value> out;
    const int rc = other.Call("KNX_ObjGetRefSubset",
                              W::Inputs("KNX_ObjGetRefSubset", {{3, W::Int(Line)}, {4, W::Int(1)},
                                                                {5, W::Ints({order})}, {6, W::Int(OrderLines)}}),
                              &out, &error);
    other.Logout();
    if (rc != 0 || out.size() < 3 || out[2].Size() < 1) return -1;
    return out[2].At(0).Int();
  }
  // Session "holder" begins a transaction and locks an object; false with the reason in error.
  bool HoldElsewhere(WireSession& holder, int classKey, int key, std::string& error) {
    // The suite's server keeps its users from test to test.
    Server().AddUser(QStringLiteral("holder"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    if (!holder.Login(Server(), "holder", error) || !holder.Tx(1, &error)) return false;
    using W = WireSession;
    const int rc = holder.Call("KNX_ObjUpdateMulti",
                               W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(holder.SessionId)}, {2, W::Ints({classKey})},
                                                                {3, W::Int(1)}, {4, W::Ints({key})}}),
                               nullptr, &error);
    if (rc != 0) error += holder.ErrorText();
    return rc == 0;
  }
  // Whether a second administrator, "locker", can lock an object now (and lets it go again).
  bool LockableElsewhere(int classKey, int key, std::string& error) {
    if (!FLocker)
      FLocker = Server().AddUser(QStringLiteral("locker"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}});
    WireSession other;
    if (!other.Login(Server(), "locker", error) || !other.Tx(1, &error)) return false;
    using W = WireSession;
    const int rc = other.Call("KNX_ObjUpdateMulti",
                              W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(other.SessionId)}, {2, W::Ints({classKey})},
                                                               {3, W::Int(1)}, {4, W::Ints({key})}}),
                              nullptr, &error);
    if (rc != 0) error += other.ErrorText();
    other.Tx(3);
    other.Logout();
    return rc == 0;
  }

  std::unique_ptr<TQvdCache> Cache;
  std::unique_ptr<TQvdFactDataSet> Master, Detail;
  std::unique_ptr<TDataSource> MasterSource;
  QStringList Dialogs;
  bool FReader = false, FLocker = false;
};

// Order B gets a line for good: a server of its own, so that the others start from an order B without lines.
class AppendingToOrderB : public InsertDelete {};

TEST_F(AppendingToOrderB, AppendingToAnEmptyDetailMakesTheLineOfTheOrderAndAnotherSessionReadsItAfterThePost) {
  ShowOrder(2);
  ASSERT_EQ(Detail->RecordCount(), 0);
  Master->Edit();  // the order is the transaction's object
  Detail->Append();
  const QStringList creates = Logged(QStringLiteral("KNX_ObjCreateMulti"));
  ASSERT_EQ(creates.size(), 1);
  // A new product (the other reference class) first, then the line with its order.
  EXPECT_TRUE(creates.front().contains(QStringLiteral(" 2=[2494,2492] ")) && creates.front().contains(QStringLiteral(" 8=[0,1] 9=[39112] 10=[2] ")) &&
              creates.front().contains(QStringLiteral(" 4=2491 5=2 ")))
      << creates.front().toStdString();
  EXPECT_EQ(Detail->State(), dsInsert);
  ASSERT_EQ(Detail->RecordCount(), 1);
  EXPECT_EQ(Detail->RecNo(), 0);
  const int key = Detail->GetActiveRecordKey();
  EXPECT_GT(key, 67);
  EXPECT_TRUE(Detail->GetRootDataSet()->TransactionOpen);
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line new"));
  EXPECT_EQ(Read(Line, key, {LineName})[LineName], "") << "not before the commit";
  Detail->Post();
  EXPECT_EQ(Count("KNX_ObjTerminate"), 1);
  EXPECT_EQ(Detail->State(), dsBrowse);
  auto read = Read(Line, key, {LineName, LineOrder});
  EXPECT_EQ(read[LineName], "Line new") << read[0];
  EXPECT_EQ(read[LineOrder], "2");
}

// A list of its own (no master): the new line is the transaction's object.
TEST_F(InsertDelete, AListOfItsOwnPostsOrCancelsItsNewLine) {
  for (bool post : {true, false}) {
    SCOPED_TRACE(post);
    auto list = MakeDataSet("AllLines", Line, {LineName});
    list->AddInstance(27, 46000.0);
    list->First();
    list->Append();
    const QStringList creates = Logged(QStringLiteral("KNX_ObjCreateMulti"));
    ASSERT_FALSE(creates.isEmpty());
    EXPECT_TRUE(creates.back().contains(QStringLiteral(" 2=[2492] 3=1 4=0 5=0 "))) << creates.back().toStdString();
    const int key = list->GetActiveRecordKey();
    EXPECT_EQ(list->RecNo(), 1);
    list->FieldByFact(LineName)->SetAsString(QStringLiteral("Line alone"));
    if (post) list->Post();
    else list->Cancel();
    const QStringList terminates = Logged(QStringLiteral("KNX_ObjTerminate"));
    ASSERT_FALSE(terminates.isEmpty());
    EXPECT_TRUE(terminates.back().contains(QStringLiteral(" 3=%1 4=%2 ").arg(Line).arg(key)))
        << terminates.back().toStdString();
    EXPECT_EQ(list->RecordCount(), post ? 2 : 1);
    auto read = Read(Line, key, {LineName});
    EXPECT_EQ(read[LineName], post ? "Line alone" : "") << read[0];
  }
}

// With an existing product to link, only the line is made, naming its order
// and the product; Cancel leaves the product as it was.
TEST_F(InsertDelete, ALineLinkedToAnExistingProduct) {
  ShowOrder(2);
  Master->Edit();
  Detail->NewRecordDetails.OtherObjKey = 1;
  Detail->Append();
  const QStringList creates = Logged(QStringLiteral("KNX_ObjCreateMulti"));
  ASSERT_EQ(creates.size(), 1);
  EXPECT_TRUE(creates.front().contains(QStringLiteral(" 2=[2492] 3=1 ")) &&
              creates.front().contains(QStringLiteral(" 9=[39112,39113] 10=[2,1] ")))
      << creates.front().toStdString();
  const int key = Detail->GetActiveRecordKey();
  EXPECT_EQ(Detail->RelatedObjKey(Product, nullptr), 1);
  Detail->Cancel();
  EXPECT_EQ(Detail->RecordCount(), 0);
  EXPECT_FALSE(Read(Line, key, {LineName})[0].empty());
  EXPECT_EQ(Read(Product, 1, {ProductName})[ProductName], "Bolt");
  Master->Cancel();
}

// Inserting before a record puts the new line there; Cancel takes it back
// on the server and drops its record.
TEST_F(InsertDelete, InsertBeforeRecordThreeAndCancel) {
  ShowOrder(3);
  const QList<int> before = Keys(*Detail);
  ASSERT_EQ(before.size(), 20);
  Master->Edit();
  Detail->SetRecNo(3);
  Detail->Insert();
  ASSERT_EQ(Count("KNX_ObjCreateMulti"), 1);
  EXPECT_EQ(Detail->RecNo(), 3);
  const int key = Detail->GetActiveRecordKey();
  QList<int> expected = before;
  expected.insert(3, key);
  EXPECT_EQ(Keys(*Detail), expected);
  Detail->Cancel();
  const QStringList terminates = Logged(QStringLiteral("KNX_ObjTerminate"));
  ASSERT_EQ(terminates.size(), 1);
  EXPECT_TRUE(terminates.front().contains(QStringLiteral(" 2=0 "))) << terminates.front().toStdString();
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_EQ(Keys(*Detail), before);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 30) << "back on the line it was on";
  EXPECT_EQ(Detail->FieldByFact(LineName)->AsString(), QStringLiteral("Line 30"));
  EXPECT_FALSE(Read(Line, key, {LineName})[0].empty()) << "the new line is gone on the server";
  EXPECT_FALSE(Detail->GetRootDataSet()->TransactionOpen);
}

// Each refusal ends the insert before anything is sent, the dataset as it was.
TEST_F(InsertDelete, InsertsThatCannotLinkOrAreRefusedSendNothing) {
  auto none = MakeDataSet("NoOrders", Order, {OrderName});
  TDataSource noneSource(none.get());
  const struct {
    const char* Name;
    int ClassKey, MasterFact;
    bool OnLines;  // the lines under order 1 instead of a master without objects
    bool Refuse;
    QString Text;
  } cases[] = {
      {"refused", Line, OrderLines, true, true, QString()},
      {"no order", Term, OrderTerms, false, false, QStringLiteral("No parent object available in this view. Create cancelled.")},
      {"no association", Product, OrderLines, false, false, QStringLiteral("New object class does not have association a fact.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Dialogs.clear();
    auto d = c.OnLines ? nullptr : MakeDataSet(c.Name, c.ClassKey, {c.ClassKey == Term ? TermName : ProductName}, &noneSource,
                                                  c.MasterFact);
    TQvdFactDataSet* target = c.OnLines ? Detail.get() : d.get();
    const int records = target->RecordCount();
    target->RefuseInsert = c.Refuse;
    EXPECT_THROW(target->Insert(), EAbort);
    EXPECT_EQ(Count("KNX_ObjCreateMulti"), 0);
    EXPECT_EQ(target->State(), dsBrowse);
    EXPECT_EQ(target->RecordCount(), records);
    if (c.Text.isEmpty()) {
      EXPECT_TRUE(Dialogs.isEmpty()) << Dialogs.join('|').toStdString();
    } else {
      ASSERT_EQ(Dialogs.size(), 1);
      EXPECT_TRUE(Dialogs.front().contains(c.Text)) << Dialogs.front().toStdString();
    }
  }
}

// The server refuses the new line: its message is shown, the insert ends
// silently and the detail stays on the line it was on.
TEST_F(InsertDelete, ACreateRefusedByTheServerAddsNothing) {
  ShowOrder(3);
  Master->Edit();
  Detail->SetRecNo(3);
  const QList<int> before = Keys(*Detail);
  Messages.clear();
  FailNext("KNX_ObjCreateMulti", 1, QStringLiteral("No new lines today"));
  EXPECT_THROW(Detail->Insert(), EAbort);
  EXPECT_FALSE(Messages.empty());
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_EQ(Keys(*Detail), before);
  EXPECT_EQ(Detail->RecNo(), 3);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 30);
  EXPECT_EQ(Detail->FieldByFact(LineName)->AsString(), QStringLiteral("Line 30"));
  // The refused create left nothing behind: the order's commit adds no line.
  Master->Post();
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(LinesElsewhere(3), 20);
}

// Deleting lines; the master holds its order, the transaction's object.
class DeleteLines : public InsertDelete {
 protected:
  // A line made and committed under order 2.
  int NewLine(const QString& name, const std::vector<TQvdFactVal*>& values) {
    ShowOrder(2);
    Master->Edit();
    Detail->NewRecordDetails.Values = values;
    Detail->Append();
    Detail->NewRecordDetails.Values.clear();
    Detail->FieldByFact(LineName)->SetAsString(name);
    Detail->Post();
    return Detail->GetActiveRecordKey();
  }
};

TEST_F(DeleteLines, DeleteRemovesTheLineAndCommits) {
  ShowOrder(3);
  Master->Edit();
  Detail->Options |= qvdopt::CommitAfterDelete;
  Detail->SetRecNo(19);
  ASSERT_EQ(Detail->GetActiveRecordKey(), 46);
  Detail->Delete();
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  EXPECT_EQ(Logged(QStringLiteral("KNX_ObjTerminate")).filter(QStringLiteral(" 2=1 ")).size(), 1);
  EXPECT_EQ(Detail->RecordCount(), 19);
  EXPECT_FALSE(Keys(*Detail).contains(46));
  EXPECT_FALSE(Read(Line, 46, {LineName})[0].empty()) << "removed and committed";
  EXPECT_EQ(Read(Line, 45, {LineName})[LineName], "Line 45");
}

// Session B holds the line: the lock is refused and nothing changes here.
TEST_F(DeleteLines, ADeleteRefusedByTheServerChangesNothing) {
  ShowOrder(3);
  WireSession other;
  std::string error;
  ASSERT_TRUE(Server().AddUser(QStringLiteral("holder"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_DAT"), 2}}));
  ASSERT_TRUE(other.Login(Server(), "holder", error)) << error;
  ASSERT_TRUE(other.Tx(1, &error)) << error;
  using W = WireSession;
  ASSERT_EQ(other.Call("KNX_ObjUpdateMulti",
                       W::Inputs("KNX_ObjUpdateMulti", {{1, W::Int(other.SessionId)}, {2, W::Ints({Line})},
                                                        {3, W::Int(1)}, {4, W::Ints({28})}}),
                       nullptr, &error),
            0)
      << error << other.ErrorText();
  const QList<int> before = Keys(*Detail);
  Detail->SetRecNo(1);
  ASSERT_EQ(Detail->GetActiveRecordKey(), 28);
  EXPECT_THROW(Detail->Delete(), EAbort);
  EXPECT_EQ(Keys(*Detail), before);
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_EQ(Detail->GetActiveRecordKey(), 28);
  EXPECT_EQ(Count("KNX_ObjRemove"), 0);
  EXPECT_FALSE(Detail->GetRootDataSet()->TransactionOpen);
  other.Tx(3);
  other.Logout();
  EXPECT_EQ(Read(Line, 28, {LineName})[LineName], "Line 28");
}

// The server refuses the removal (the line's stamp is not the one it
// knows): the detail is cancelled and the server's text raised; the line
// stays. The order's transaction, open before the delete, stays open.
TEST_F(DeleteLines, ARemovalRefusedByTheServerKeepsTheLine) {
  ShowOrder(3);
  Master->Edit();
  Detail->SetRecNo(2);
  ASSERT_EQ(Detail->GetActiveRecordKey(), 29);
  Detail->Edit();  // the lock reads the line's stamp
  Cache->GetFactObjClass(Line)->FactObj(29, false)->LastStamp = 99999.0;
  int msgNo = 0;
  QString text;
  try {
    Detail->Delete();
  } catch (const EQvgException& e) {
    msgNo = e.MsgNo;
    text = e.Message();
  }
  EXPECT_EQ(msgNo, -512);
  EXPECT_FALSE(text.isEmpty());
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_TRUE(Keys(*Detail).contains(29));
  EXPECT_TRUE(Detail->GetRootDataSet()->TransactionOpen);
  EXPECT_EQ(Read(Line, 29, {LineName})[LineName], "Line 29");
}

// A list showing an ended line twice: the delete removes the active record,
// and the line, obsolete now, loses its other record too.
TEST_F(DeleteLines, AnObsoleteRemovedLineLosesItsOtherRecords) {
  TQvdFactDef* endedDef = Cache->GetFactDef(LineEnded);
  ASSERT_NE(endedDef, nullptr);
  std::unique_ptr<TQvdFactVal> ended = endedDef->CreateFactVal(nullptr);
  ended->SetValue(0, 0, QString(), 45000.0);  // long ago
  const int key = NewLine(QStringLiteral("Line ended"), {ended.get()});
  ASSERT_NE(Read(Line, key, {LineEnded})[LineEnded], "");
  Cache->GetFactObjClass(Line)->ObsoleteFactKey = LineEnded;
  auto list = MakeDataSet("EndedLines", Line, {LineName});
  for (int k : {key, 29, key}) list->AddInstance(k, 46000.0);
  list->First();
  list->Delete();
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  EXPECT_EQ(Keys(*list), QList<int>{29});
  // The list would end its transaction on its active record, line 29 now, which
  // holds nothing: the close leaves the server alone.
  list->SkipTerminate = true;
}

// Two windows of one session on order 2, of two views or of one: the second
// may not edit what the first holds. Of one view, its edit used to go
// through unlocked, its post said nothing, and the first's cancel took its
// change back.
TEST_F(InsertDelete, AnotherWindowHoldingTheOrderRefusesTheEdit) {
  Cache->GetFactObjClass(Order)->NameFactKey = OrderName;
  for (const int secondView : {2, 1}) {
    SCOPED_TRACE(secondView == 1 ? "of one view" : "of two views");
    Master->ViewId = 1;
    ShowOrder(2);
    Master->Edit();
    const int locks = Count("KNX_ObjUpdateMulti");
    auto second = MakeDataSet("Orders2", Order, {OrderName});
    second->ViewId = secondView;
    second->EditOptions = qvdopt::EditStamped;
    second->AddInstance(2, 46000.0);
    second->First();
    try {
      second->Edit();
      second->FieldByFact(OrderName)->SetAsString(QStringLiteral("second window's"));
      second->Post();
      ADD_FAILURE() << "no 40240";
    } catch (const EQvgException& e) {
      EXPECT_EQ(e.MsgNo, 40240);
      EXPECT_EQ(e.ParamValues, (QStringList{QStringLiteral("TxnOrder"), QStringLiteral("Order B")}));
    }
    EXPECT_EQ(Count("KNX_ObjUpdateMulti"), locks);
    EXPECT_EQ(second->State(), dsBrowse);
    Master->Cancel();
    EXPECT_EQ(Read(Order, 2, {OrderName})[OrderName], "Order B");
  }
}

// Terms run from their start date on: term 1 from 46000, term 2 from 46700.
// A commit at 46600 finds term 2 locked outside its dates; a commit of term 2
// itself moves to its start date.
TEST_F(InsertDelete, CommitDatesOutsideATermsDates) {
  TQvdFactObjectClass* terms = Cache->GetFactObjClass(Term);
  terms->DateRanged = true;
  terms->StartDateFactKey = TermStart;
  terms->NameFactKey = TermName;
  const struct {
    int Active;
    bool LockOther;
    std::vector<std::pair<QString, TDateTime>> Ranged;
    std::vector<TDateTime> DateChanges;
    const char* TerminateDate;
  } cases[] = {
      {1, true, {{QStringLiteral("Net 60"), 46700.0}}, {}, " 6=46600"},
      {2, false, {}, {46700.0}, " 6=46700"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Active);
    auto list = MakeDataSet("Terms", Term, {TermName, TermStart});
    list->EffDate = 46600.0;
    list->AddInstance(c.Active, 46600.0);
    list->First();
    std::vector<std::pair<QString, TDateTime>> ranged;
    std::vector<TDateTime> changes;
    list->OnDateRangedObjects = [&](TQvdFactDataSet*, const std::vector<TQvdDateRangedDisplayObj>& objects, TDateTime&) {
      for (const auto& o : objects) {
        EXPECT_EQ(o.ClassDisplayName, QStringLiteral("TxnOrderTerm"));
        ranged.emplace_back(o.ObjName, o.StartDate);
      }
    };
    list->OnCommitDateChange = [&](TQvdFactDataSet*, TDateTime date) { changes.push_back(date); };
    list->Edit();
    if (c.LockOther) list->LockObjects({terms->GetObjAt(2, true, 46600.0, false)});
    const int terminates = Count("KNX_ObjTerminate");
    list->Post();
    // The other term, locked by a list of its own, is a transaction of its own: it ends too, at the same date.
    const QStringList sent = Logged(QStringLiteral("KNX_ObjTerminate"));
    ASSERT_EQ(sent.size(), terminates + (c.LockOther ? 2 : 1));
    for (int i = terminates; i < sent.size(); ++i)
      EXPECT_TRUE(sent.at(i).contains(QString::fromLatin1(c.TerminateDate))) << sent.at(i).toStdString();
    EXPECT_TRUE(sent.at(terminates).contains(QStringLiteral(" 4=%1 ").arg(c.Active))) << sent.at(terminates).toStdString();
    EXPECT_EQ(ranged, c.Ranged);
    EXPECT_EQ(changes, c.DateChanges);
  }
}

// A line's edit is the transaction of its order, the root, whether or not the
// order is in edit itself: the Post ends it on the order and frees every lock
// taken under it, so that another session can lock the line right after; a
// Cancel takes the line's change back with it.
TEST_F(InsertDelete, ALineEndsItsTransactionOnItsOrderAndFreesTheLine) {
  Detail->EditOptions = qvdopt::EditStamped;
  const struct {
    bool OrderInEdit, Post;
    const char* Name;
  } cases[] = {{false, true, "Line edited"}, {true, true, "Line edited twice"}, {true, false, "Line cancelled"}};
  std::string expected = "Line 29";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowOrder(3);
    ASSERT_EQ(Master->State(), dsBrowse);
    if (c.OrderInEdit) Master->Edit();
    Detail->SetRecNo(2);
    ASSERT_EQ(Detail->GetActiveRecordKey(), 29);
    Detail->Edit();
    const QStringList locks = Logged(QStringLiteral("KNX_ObjUpdateMulti"));
    ASSERT_FALSE(locks.isEmpty());
    // The line and its product, under the order; the order itself with them when it holds nothing yet.
    EXPECT_TRUE(locks.back().contains(c.OrderInEdit ? QStringLiteral(" 2=[2492,2494] 3=2 4=[29,1] 5=2491 6=3 ")
                                                    : QStringLiteral(" 2=[2491,2492,2494] 3=3 4=[3,29,1] 5=2491 6=3 ")))
        << locks.back().toStdString();
    Detail->FieldByFact(LineName)->SetAsString(QString::fromLatin1(c.Name));
    const int terminates = Count("KNX_ObjTerminate");
    if (c.Post) {
      Detail->Post();
      expected = c.Name;
    } else {
      // The change staged on the server, then taken back.
      TQvcRPC_FactUpdate update(FConnection.get());
      update.ObjClass = Line;
      update.ObjKey = 29;
      update.CurrentFact = LineName;
      update.FactCharVal = QString::fromLatin1(c.Name);
      update.EffectiveDate = 46000.0;
      update.Call();
      ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
      Detail->Cancel();
    }
    const QStringList sent = Logged(QStringLiteral("KNX_ObjTerminate"));
    ASSERT_EQ(sent.size(), terminates + 1);
    EXPECT_TRUE(sent.back().contains(QStringLiteral(" 2=%1 3=2491 4=3 ").arg(c.Post ? 1 : 0))) << sent.back().toStdString();
    EXPECT_EQ(Detail->State(), dsBrowse);
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
    EXPECT_EQ(Read(Line, 29, {LineName})[LineName], expected);
    std::string error;
    EXPECT_TRUE(LockableElsewhere(Line, 29, error)) << error;
    EXPECT_TRUE(LockableElsewhere(Product, 1, error)) << error;
    EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;
    if (Master->State() != dsBrowse) Master->Cancel();  // the lock put it into edit; its transaction is over
    EXPECT_EQ(Count("KNX_ObjTerminate"), terminates + 1);
  }
}

// A list of its own ends a delete's transaction on the removed line itself,
// which the removal left in the session's hands: with CommitAfterDelete the
// removal is committed at once.
TEST_F(DeleteLines, AListOfItsOwnCommitsAfterADelete) {
  auto list = MakeDataSet("AllLines", Line, {LineName});
  list->Options |= qvdopt::CommitAfterDelete;
  for (int k : {41, 42}) list->AddInstance(k, 46000.0);
  list->First();
  list->Delete();
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  const QStringList sent = Logged(QStringLiteral("KNX_ObjTerminate"));
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent.front().contains(QStringLiteral(" 2=1 3=2492 4=41 "))) << sent.front().toStdString();
  EXPECT_EQ(Keys(*list), QList<int>{42});
  EXPECT_FALSE(list->TransactionOpen);
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_FALSE(Read(Line, 41, {LineName})[0].empty()) << "removed and committed";
  EXPECT_EQ(Read(Line, 42, {LineName})[LineName], "Line 42");
  // The line's order and product, locked with it, are free again.
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;
  EXPECT_TRUE(LockableElsewhere(Product, 1, error)) << error;
}

// A refused lock or create that began the transport's global transaction
// takes it back: the session is left in no transaction that nobody would end,
// begins the next one as any other does, and its next edit commits.
TEST_F(InsertDelete, ARefusalEndsTheGlobalTransactionItBegan) {
  WireSession holder;
  std::string error;
  ASSERT_TRUE(HoldElsewhere(holder, Line, 28, error)) << error;
  const struct {
    const char* Name;
    bool Create;
  } cases[] = {{"lock", false}, {"create", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto list = MakeDataSet("SomeLines", Line, {LineName});
    list->EditOptions = qvdopt::EditStamped;
    for (int k : {28, 27}) list->AddInstance(k, 46000.0);
    list->First();
    const int aborts = int(Logged(QStringLiteral("TX_ABORT")).size());
    if (c.Create) {
      FailNext("KNX_ObjCreateMulti", 1, QStringLiteral("No new lines today"));
      EXPECT_THROW(list->Append(), EAbort);
    } else {
      EXPECT_THROW(list->Edit(), EAbort);
    }
    EXPECT_EQ(list->State(), dsBrowse);
    EXPECT_FALSE(list->TransactionOpen);
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
    EXPECT_EQ(int(Logged(QStringLiteral("TX_ABORT")).size()), aborts + 1);
    EXPECT_EQ(TuxFunctions()->BeginTrans(), 0);
    EXPECT_EQ(TuxFunctions()->AbortTrans(), 0);
    list->Last();
    ASSERT_EQ(list->GetActiveRecordKey(), 27);
    list->Edit();
    list->FieldByFact(LineName)->SetAsString(QStringLiteral("Line 27 after a %1").arg(QString::fromLatin1(c.Name)));
    list->Post();
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
    EXPECT_EQ(Read(Line, 27, {LineName})[LineName], std::string("Line 27 after a ") + c.Name);
  }
  holder.Tx(3);
  holder.Logout();
}

// Session B holds the product of line 28: the lock of the line with its order
// and product is refused whole, and the line and the order stay free.
TEST_F(InsertDelete, ARefusedLockTakesNoneOfItsObjects) {
  WireSession holder;
  std::string error;
  ASSERT_TRUE(HoldElsewhere(holder, Product, 1, error)) << error;
  auto list = MakeDataSet("SomeLines", Line, {LineName});
  list->AddInstance(28, 46000.0);
  list->First();
  EXPECT_THROW(list->Edit(), EAbort);
  const QStringList locks = Logged(QStringLiteral("KNX_ObjUpdateMulti"));
  ASSERT_FALSE(locks.isEmpty());
  EXPECT_TRUE(locks.back().contains(QStringLiteral(" 4=[28,3,1] "))) << locks.back().toStdString();
  EXPECT_TRUE(LockableElsewhere(Line, 28, error)) << error;
  EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;
  holder.Tx(3);
  holder.Logout();
}

}  // namespace

namespace {

// Without commit on post, a line's posted edit waits in the order's
// transaction and the order's Commit makes it the server's: the other session
// reads the old name before and the new one after. A detail's Post is the
// place its values go; a Commit on the root sees only the root's record.
TEST_F(InsertDelete, APostedLineWithoutCommitOnPostReachesTheServerAtTheCommit) {
  Master->AutoCommit = false;
  Detail->AutoCommit = false;
  Detail->EditOptions = qvdopt::EditStamped;
  ShowOrder(3);
  Master->Edit();  // the order holds the transaction, as the window does
  Detail->SetRecNo(3);
  ASSERT_EQ(Detail->GetActiveRecordKey(), 30);
  Detail->Edit();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line posted"));
  Detail->Post();
  EXPECT_EQ(Detail->State(), dsBrowse);
  EXPECT_TRUE(Master->TransactionOpen);
  EXPECT_EQ(Read(Line, 30, {LineName})[LineName], "Line 30");  // not before the commit
  Detail->SetRecNo(0);  // the record moves on before the commit
  Master->Commit();
  Master->ReleaseLockedObjects();
  EXPECT_FALSE(Master->TransactionOpen);
  EXPECT_EQ(Count("KNX_ObjTerminate"), 1);
  EXPECT_EQ(Read(Line, 30, {LineName})[LineName], "Line posted");
}

}  // namespace

namespace {

// The orders listed at one day, their date then set to another: an edit of
// the order or of one of its lines still ends in a commit the other session
// reads, whatever day the records were listed at.
TEST_F(InsertDelete, AnEditAfterTheMastersDateMovedReachesTheServer) {
  Master->EditOptions = qvdopt::EditStamped;
  Detail->EditOptions = qvdopt::EditStamped;
  const struct {
    bool OnLine;
    const char* Name;
  } cases[] = {{false, "Order C moved"}, {true, "Line moved"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowOrder(3);
    Master->SetEffDate(46010.0);
    ASSERT_EQ(Master->Instance(2)->EffDate, 46000.0);  // listed before
    TQvdFactDataSet* data = Master.get();
    if (c.OnLine) {
      Master->Edit();  // the order holds the transaction
      Detail->SetRecNo(1);
      ASSERT_EQ(Detail->GetActiveRecordKey(), 28);
      data = Detail.get();
    }
    const int terminates = Count("KNX_ObjTerminate");
    data->Edit();
    data->FieldByFact(c.OnLine ? LineName : OrderName)->SetAsString(QString::fromLatin1(c.Name));
    data->Post();
    EXPECT_EQ(Count("KNX_ObjTerminate"), terminates + 1);
    EXPECT_TRUE(Logged(QStringLiteral("KNX_ObjTerminate")).last().contains(QStringLiteral(" 2=1 ")));
    EXPECT_FALSE(Master->TransactionOpen);
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
    if (Master->State() != dsBrowse) Master->Cancel();
    EXPECT_EQ(Read(c.OnLine ? Line : Order, c.OnLine ? 28 : 3, {c.OnLine ? LineName : OrderName})
                  [c.OnLine ? LineName : OrderName],
              c.Name);
  }
}

}  // namespace

namespace {

// Two windows of one session, each a tree of its own on the one connection:
// what the first posts without commit stays the first's when the second
// commits, and goes with the first's rollback; the server then holds what
// the second committed and nothing more.
// The suites below edit values the server stamped.
class StampedEdits : public InsertDelete {
 protected:
  void SetUp() override {
    InsertDelete::SetUp();
    Master->EditOptions = Detail->EditOptions = qvdopt::EditStamped;
  }
  std::unique_ptr<TQvdFactDataSet> List(const char* name, int classKey, std::initializer_list<int> facts,
                                        std::initializer_list<int> keys) {
    auto list = MakeDataSet(name, classKey, facts);
    list->EditOptions = qvdopt::EditStamped;
    for (int k : keys) list->AddInstance(k, 46000.0);
    list->First();
    return list;
  }
};

class TwoWindows : public StampedEdits {};

TEST_F(TwoWindows, OneWindowsCommitLeavesTheOthersPostedNoteAndItsRollbackTakesItBack) {
  // Window 1: the orders alone, posting without commit.
  auto orders = List("Orders1", Order, {OrderName, OrderNote}, {1, 2, 3, 4});
  orders->AutoCommit = false;
  orders->SetRecNo(1);
  ASSERT_EQ(orders->GetActiveRecordKey(), 2);
  orders->Edit();
  orders->FieldByFact(OrderNote)->SetAsString(QStringLiteral("window one"));
  orders->Post();
  ASSERT_TRUE(orders->TransactionOpen);

  // Window 2: a line of order C renamed and committed.
  ShowOrder(3);
  Master->Edit();
  ASSERT_EQ(Detail->GetActiveRecordKey(), 27);
  Detail->Edit();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line 27 committed"));
  Detail->Post();
  EXPECT_FALSE(Master->TransactionOpen);
  EXPECT_TRUE(orders->TransactionOpen);
  EXPECT_TRUE(FConnection->GlobalTransactionOpen()) << "window 1's transaction is still open";
  EXPECT_EQ(Read(Order, 2, {OrderNote})[OrderNote], "empty");
  EXPECT_EQ(Read(Line, 27, {LineName})[LineName], "Line 27 committed") << "stored at window 2's commit";

  // Window 1 closes: its note goes back, and what window 2 committed stays.
  orders->Close();
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(Read(Order, 2, {OrderNote})[OrderNote], "empty");
  EXPECT_EQ(Read(Line, 27, {LineName})[LineName], "Line 27 committed");
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Order, 2, error)) << error;
}

// Window 1 holds order B's posted note in its open transaction while window 2,
// committing on every post (and after a delete), renames, adds or deletes a
// line: the other session reads window 2's change at once and never window
// 1's note, which goes with window 1's close while window 2's change stays.
TEST_F(TwoWindows, ACommitOnPostStoresItsOwnChangeAtOnceWhileAnotherWindowsTransactionStaysOpen) {
  enum Change { Rename, Add, Delete };
  const struct {
    const char* Name;
    Change Made;
    int Line;
    const char* Text;  // what the other session reads of the line; none when deleted
  } cases[] = {{"a line renamed", Rename, 36, "Line 36 committed"},
               {"a line added", Add, 36, "Line added"},
               {"a line deleted", Delete, 37, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto orders = List("Orders1", Order, {OrderName, OrderNote}, {1, 2, 3, 4});
    orders->AutoCommit = false;
    orders->SetRecNo(1);
    ASSERT_EQ(orders->GetActiveRecordKey(), 2);
    orders->Edit();
    orders->FieldByFact(OrderNote)->SetAsString(QStringLiteral("window one"));
    orders->Post();
    ASSERT_TRUE(orders->TransactionOpen);
    EXPECT_EQ(Read(Order, 2, {OrderNote})[OrderNote], "empty");

    auto lines = List("Lines2", Line, {LineName}, {c.Line});
    ASSERT_TRUE(lines->AutoCommit);
    int key = c.Line;
    if (c.Made == Delete) {
      lines->Options |= qvdopt::CommitAfterDelete;
      lines->Delete();
    } else {
      if (c.Made == Add) lines->Append();
      else lines->Edit();
      key = lines->GetActiveRecordKey();
      lines->FieldByFact(LineName)->SetAsString(QString::fromLatin1(c.Text));
      lines->Post();
    }
    EXPECT_FALSE(lines->TransactionOpen);
    EXPECT_TRUE(orders->TransactionOpen);
    EXPECT_TRUE(FConnection->GlobalTransactionOpen()) << "window 1's transaction is still open";
    auto stored = [&] {
      auto read = Read(Line, key, {LineName});
      if (c.Text) {
        EXPECT_EQ(read[LineName], c.Text) << read[0];
      } else {
        EXPECT_FALSE(read[0].empty()) << "removed, yet read: " << read[LineName];
      }
      EXPECT_EQ(Read(Order, 2, {OrderNote})[OrderNote], "empty");
    };
    stored();

    orders->Close();  // without a commit
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
    stored();
    std::string error;
    EXPECT_TRUE(LockableElsewhere(Order, 2, error)) << error;
    if (c.Text) {
      EXPECT_TRUE(LockableElsewhere(Line, key, error)) << error;
    }
  }
}

// A window closed without a commit gives up the objects it held in the shared
// cache too: the next window's edit of the same order locks it again and its
// post reaches the server.
TEST_F(TwoWindows, AWindowClosedWithoutACommitLeavesItsOrderToTheNextWindow) {
  auto first = List("Orders1", Order, {OrderName, OrderNote}, {2});
  first->AutoCommit = false;
  first->Edit();
  first->FieldByFact(OrderNote)->SetAsString(QStringLiteral("never stored"));
  first->Post();
  first->Close();

  auto next = List("Orders2", Order, {OrderName, OrderNote}, {2});
  const int locks = Count("KNX_ObjUpdateMulti");
  next->Edit();
  EXPECT_EQ(Count("KNX_ObjUpdateMulti"), locks + 1);
  next->FieldByFact(OrderNote)->SetAsString(QStringLiteral("the next window's"));
  EXPECT_NO_THROW(next->Post());
  EXPECT_EQ(Read(Order, 2, {OrderNote})[OrderNote], "the next window's");
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Order, 2, error)) << error;
}

// A list without a master locks each record it edits as a transaction of
// its own: its Commit ends every one it holds, not only the active record's.
TEST_F(TwoWindows, AListsCommitEndsTheTransactionsOfEveryRecordItHolds) {
  auto orders = List("Orders1", Order, {OrderName, OrderNote}, {1, 2, 3, 4});
  orders->AutoCommit = false;
  for (int row : {2, 3}) {
    orders->SetRecNo(row);
    orders->Edit();
    orders->FieldByFact(OrderNote)->SetAsString(QStringLiteral("held %1").arg(row));
    orders->Post();
  }
  orders->Commit();
  orders->ReleaseLockedObjects();
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(Read(Order, 3, {OrderNote})[OrderNote], "held 2");
  EXPECT_EQ(Read(Order, 4, {OrderNote})[OrderNote], "held 3");
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;
}

// A delete the server refuses: a transaction the delete opened ends with it
// (the line's lock given back); one open before stays open. Either way the
// next edit of the line is committed at its Post, and others read it and can
// lock the line.
class RefusedDelete : public StampedEdits {};

TEST_F(RefusedDelete, TheNextEditIsCommittedAndTheLineFreed) {
  const struct {
    const char* Name;
    bool OrderHeld;
    int Row, Key;
  } cases[] = {{"the delete opens the transaction", false, 3, 30}, {"the order held first", true, 4, 31}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowOrder(3);
    if (c.OrderHeld) Master->Edit();
    Detail->SetRecNo(c.Row);
    ASSERT_EQ(Detail->GetActiveRecordKey(), c.Key);
    FailNext("KNX_ObjRemove", 1, QStringLiteral("No removals today"));
    EXPECT_THROW(Detail->Delete(), EQvgException);
    EXPECT_EQ(Detail->State(), dsBrowse);
    EXPECT_EQ(Master->TransactionOpen, c.OrderHeld);
    std::string error;
    if (!c.OrderHeld) {
      EXPECT_TRUE(LockableElsewhere(Line, c.Key, error)) << error;
    }

    const QString name = QStringLiteral("Line %1 renamed").arg(c.Key);
    Detail->Edit();
    Detail->FieldByFact(LineName)->SetAsString(name);
    Detail->Post();
    EXPECT_FALSE(Master->TransactionOpen);
    if (Master->State() != dsBrowse) Master->Cancel();
    EXPECT_EQ(Read(Line, c.Key, {LineName})[LineName], name.toStdString());
    EXPECT_TRUE(LockableElsewhere(Line, c.Key, error)) << error;
    EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  }
}

// A line's name posted without commit, then the order's edit cancelled: the
// rollback takes the name back on the server and the line shows the server's
// name again, on an order of 20 lines (whose population reads the lines'
// values) and of 21 (whose population does not).
class RolledBackLines : public StampedEdits {};

TEST_F(RolledBackLines, ALineRolledBackWithItsOrderShowsTheServersValue) {
  Detail->AutoCommit = false;
  const struct {
    int Order, Row, Key;
    const char* Name;
  } cases[] = {{3, 8, 35, "Line 35"}, {4, 8, 55, "Line 55"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowOrder(c.Order);
    Master->Edit();
    Detail->SetRecNo(c.Row);
    ASSERT_EQ(Detail->GetActiveRecordKey(), c.Key);
    const int updates = Count("KNX_FactUpdate");
    Detail->Edit();
    Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line rolled back"));
    Detail->Post();
    ASSERT_EQ(Count("KNX_FactUpdate"), updates + 1);
    Master->Cancel();
    EXPECT_FALSE(Master->TransactionOpen);
    EXPECT_EQ(Read(Line, c.Key, {LineName})[LineName], c.Name);
    Detail->GotoRowByKey(c.Key, 0, false);
    ASSERT_EQ(Detail->GetActiveRecordKey(), c.Key);
    EXPECT_EQ(Detail->FieldByFact(LineName)->AsString(), QString::fromLatin1(c.Name));
  }
}

// Order B has no lines. A line added and taken back leaves it so; a line
// added and committed is listed under it when it is shown again, and the
// count the server sends (by which every session lists the lines) follows.
class NewLines : public StampedEdits {};

TEST_F(NewLines, ALineAddedToAnOrderWithoutLinesIsListedUnderItWhenShownAgain) {
  ShowOrder(2);
  ASSERT_EQ(Detail->RecordCount(), 0);
  Master->Edit();
  Detail->Append();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line dropped"));
  Detail->Cancel();
  EXPECT_EQ(Read(Order, 2, {OrderLines})[OrderLines], "0");
  if (Master->State() != dsBrowse) Master->Cancel();

  Master->Edit();
  Detail->Append();
  const int key = Detail->GetActiveRecordKey();
  Detail->FieldByFact(LineName)->SetAsString(QStringLiteral("Line new"));
  Detail->Post();
  if (Master->State() != dsBrowse) Master->Cancel();
  EXPECT_EQ(Read(Order, 2, {OrderLines})[OrderLines], "1");
  EXPECT_EQ(Read(Line, key, {LineOrder})[LineOrder], "2");
  ShowOrder(1);
  ShowOrder(2);
  EXPECT_EQ(Keys(*Detail), QList<int>{key});
  EXPECT_EQ(Detail->FieldByFact(LineName)->AsString(), QStringLiteral("Line new"));
}

}  // namespace

namespace {

// A list of lines of its own, showing each line's order name: the order's
// name typed on a line is sent at Post and put back by Cancel; a delete in it
// is taken back by Cancel, the line listed again.
class LinesOfTheirOwn : public StampedEdits {
 protected:
  std::unique_ptr<TQvdFactDataSet> Lines(std::initializer_list<int> keys) {
    return List("AllLines", Line, {LineName, OrderName}, keys);
  }
};

TEST_F(LinesOfTheirOwn, AnOrderNameTypedOnALineIsSentAtPostAndPutBackByCancel) {
  auto list = Lines({32, 33});
  TField* orderName = list->FieldByFact(OrderName);
  ASSERT_EQ(orderName->AsString(), QStringLiteral("Order C"));
  list->Edit();
  orderName->SetAsString(QStringLiteral("Order C typed"));
  list->Cancel();
  EXPECT_EQ(orderName->AsString(), QStringLiteral("Order C"));
  EXPECT_EQ(Read(Order, 3, {OrderName})[OrderName], "Order C");

  list->Edit();
  orderName->SetAsString(QStringLiteral("Order C posted"));
  list->Post();
  EXPECT_FALSE(list->TransactionOpen);
  EXPECT_EQ(orderName->AsString(), QStringLiteral("Order C posted"));
  EXPECT_EQ(Read(Order, 3, {OrderName})[OrderName], "Order C posted");
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;
}

TEST_F(LinesOfTheirOwn, CancelAfterADeleteTakesTheRemovalBack) {
  auto list = Lines({43, 44});
  list->Delete();
  EXPECT_EQ(Count("KNX_ObjRemove"), 1);
  EXPECT_EQ(Keys(*list), QList<int>{44});
  EXPECT_TRUE(list->TransactionOpen);
  list->Cancel();
  EXPECT_FALSE(list->TransactionOpen);
  EXPECT_EQ(Keys(*list), (QList<int>{43, 44}));
  EXPECT_FALSE(FConnection->GlobalTransactionOpen());
  EXPECT_EQ(Read(Line, 43, {LineName})[LineName], "Line 43");
  std::string error;
  EXPECT_TRUE(LockableElsewhere(Line, 43, error)) << error;
  EXPECT_TRUE(LockableElsewhere(Order, 3, error)) << error;

  // Deleted again and posted: removed for good.
  list->First();
  list->Delete();
  list->Post();
  EXPECT_FALSE(list->TransactionOpen);
  EXPECT_EQ(Keys(*list), QList<int>{44});
  EXPECT_FALSE(Read(Line, 43, {LineName})[0].empty()) << "removed and committed";
}

}  // namespace

