// The object-changing requests: their input lists, and creates, fact updates,
// updates and removes inside the session's global transaction against the
// real server, read back by a second session after the commit.
#include "comm/CommTestSupport.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/toolkit/QvaAppMain.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgException.h"
#include "src/stubs/ObjectDataStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"

namespace {

constexpr int Consignment = 1610, ConsignmentName = 16101, ConsignmentRef = 16102;
constexpr int Message = 50, MessageText = 195;

int MsgNoOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EQvgException& e) {
    return e.MsgNo;
  }
  return 0;
}

TEST(ObjectChangeInputs, ClassEntriesAndUpdateKeys) {
  TQvcRPC_ObjCreateMulti mixed(nullptr, 0, 0, 0);
  mixed.AddFact(5, 100, 1, QStringLiteral("a"), 0);
  mixed.AddFact(5, 101, 2, QStringLiteral("b"), 0);
  mixed.AddFact(7, 200, 3, QStringLiteral("c"), 0.5);
  EXPECT_EQ(mixed.CreateClasses, (QList<int>{5, 7}));
  EXPECT_EQ(mixed.CreateFactCounts, (QList<int>{2, 1}));
  EXPECT_EQ(mixed.CreateFactCount, 3);
  EXPECT_EQ(mixed.LastClass, 7);

  TQvcRPC_ObjCreateMulti opened(nullptr, 0, 0, 0);
  opened.AddClass(5);
  opened.AddFact(5, 100, 0, QString(), 0);
  EXPECT_EQ(opened.CreateFactCounts, QList<int>{1});

  TQvcRPC_ObjCreateMulti twice(nullptr, 0, 0, 0);
  twice.AddClass(5);
  twice.AddClass(5);
  EXPECT_EQ(twice.CreateClassCount, 2);
  EXPECT_EQ(twice.CreateFactCounts, (QList<int>{0, 0}));

  TQvcRPC_ObjUpdateMulti update(nullptr, 50, 1);
  for (auto [cls, key] : {std::pair{0, 12}, {12, 0}, {-1, 5}}) {
    EXPECT_EQ(MsgNoOf([&] { update.AddParams(cls, key); }), 40924) << cls << " " << key;
    EXPECT_EQ(update.UpdateCount, 0);
  }
  update.AddParams(50, 12);
  EXPECT_EQ(update.UpdateCount, 1);
  EXPECT_EQ(update.UpdateKeys, QList<int>{12});
}

// A second administrator, "second", reads back and makes objects of its own.
class ObjectChanges : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    AddUser(Server().DbFile(), "second", 1);
  }
  void TearDown() override {
    TuxFunctions()->AbortTrans();
    CommServerTest::TearDown();
  }
  // A consignment another administrator committed with the reference given.
  int32_t Committed(const std::string& ref) {
    std::string error;
    WireSession other;
    EXPECT_TRUE(other.Login(Server(), "second", error)) << error;
    const int32_t key = other.CommitNewFactBased(Consignment, ConsignmentRef, ref, &error);
    EXPECT_GT(key, 0) << error;
    other.Logout();
    return key;
  }
  void Lock(int32_t key) {
    TQvcRPC_ObjUpdateMulti lock(FConnection.get(), Consignment, key);
    lock.AddParams(Consignment, key);
    lock.Call();
    ASSERT_TRUE(lock.Succeeded()) << lock.ErrorText.toStdString();
  }
  void SetRef(int32_t key, const QString& ref) {
    TQvcRPC_FactUpdate update(FConnection.get());
    update.ObjClass = Consignment;
    update.ObjKey = key;
    update.CurrentFact = ConsignmentRef;
    update.FactCharVal = ref;
    update.Call();
    ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
  }
  std::map<int32_t, std::string> ReadElsewhere(int32_t key) {
    return WireSession::ReadFactsElsewhere(Server(), "second", Consignment, key, {ConsignmentRef});
  }
};

TEST_F(ObjectChanges, CreateInOneCallThenUpdateAFactAndCommit) {
  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  TQvcRPC_ObjCreateMulti create(FConnection.get(), 0, 0, 0);
  create.AddFact(Consignment, ConsignmentName, 0, QStringLiteral("First"), 0);
  create.AddFact(Consignment, ConsignmentRef, 0, QStringLiteral("R1"), 0);
  create.AddFact(Message, MessageText, 0, QStringLiteral("Hello"), 0);
  create.Call();
  ASSERT_TRUE(create.Succeeded()) << create.ErrorText.toStdString();
  EXPECT_EQ(Logged("KNX_ObjCreateMulti").size(), 1);
  ASSERT_EQ(create.ObjCount, 2);
  EXPECT_EQ(create.ObjInUpdateMode.toList(), (QVariantList{1, 1}));
  EXPECT_EQ(create.ObjTimeStamps.toList(), (QVariantList{0.0, 0.0}));
  const int key = create.GetNewObjKey(Consignment);
  EXPECT_GT(key, 0);
  EXPECT_EQ(key, create.ObjKeys.toList().at(0).toInt());
  EXPECT_GT(create.GetNewObjKey(Message), 0);
  EXPECT_EQ(create.GetNewObjKey(51), 0);
  ASSERT_EQ(create.CreatedObjects.size(), 2u);
  EXPECT_EQ(create.CreatedObjects[0]->ClassKey, Consignment);

  TQvcRPC_FactUpdate update(FConnection.get());
  update.ObjClass = Consignment;
  update.ObjKey = key;
  update.CurrentFact = ConsignmentName;
  update.FactCharVal = QStringLiteral("Second");
  update.Call();
  ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
  EXPECT_EQ(update.ObjCount, 1);

  TQvcRPC_FactValidate validate(FConnection.get());
  validate.ObjClass = Consignment;
  validate.ObjKey = key;
  validate.Fact = ConsignmentName;
  validate.NextFact = ConsignmentRef;
  validate.Call();
  EXPECT_TRUE(validate.Succeeded()) << validate.ErrorText.toStdString();
  // The validation sends no value: the null flag, 0, the empty text (null) and 0.
  const QStringList sent = Logged("KNX_FactValidate");
  ASSERT_EQ(sent.size(), 1);

  // A new object comes with stamp 0, and that stamp removes it.
  const int message = create.GetNewObjKey(Message);
  TQvcRPC_ObjRemove remove(FConnection.get(), 0, 0, Message, message, 0);
  remove.Call();
  EXPECT_TRUE(remove.Succeeded()) << remove.ErrorText.toStdString();

  ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);
  const auto read = WireSession::ReadFactsElsewhere(Server(), "second", Consignment, key, {ConsignmentName, ConsignmentRef});
  EXPECT_EQ(read, (std::map<int32_t, std::string>{{ConsignmentName, "Second"}, {ConsignmentRef, "R1"}}));
}

TEST_F(ObjectChanges, UpdateThenRemoveACommittedObject) {
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(Server(), "second", error)) << error;
  const int32_t key = other.CommitNewFactBased(Consignment, ConsignmentName, "Doomed", &error);
  ASSERT_GT(key, 0) << error;
  other.Logout();

  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  TQvcRPC_ObjUpdateMulti update(FConnection.get(), Consignment, key);
  update.AddParams(Consignment, key);
  update.Call();
  ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
  ASSERT_EQ(update.ObjCount, 1);
  EXPECT_EQ(update.ObjInUpdateMode.toList().at(0).toInt(), 1);
  ASSERT_EQ(FConnection->TransactionDetails().size(), 1u);
  EXPECT_EQ(FConnection->TransactionDetails().front().ObjectKey, key);

  const double stamp = update.ObjTimeStamps.toList().at(0).toDouble();
  TQvcRPC_ObjRemove remove(FConnection.get(), Consignment, key, Consignment, key, stamp);
  remove.Call();
  ASSERT_TRUE(remove.Succeeded()) << remove.ErrorText.toStdString();
  EXPECT_EQ(remove.StatusText, QStringLiteral("Delete Object: [%1, %2]\r\nTransaction Root: [%1, %2]")
                                   .arg(Consignment)
                                   .arg(key));
  ASSERT_EQ(remove.ObjCount, 1);
  EXPECT_EQ(remove.RemovedClass(0), Consignment);
  EXPECT_EQ(remove.RemovedKey(0), key);
  EXPECT_EQ(remove.RemovedStamp(0), stamp);
  EXPECT_TRUE(remove.IsRemoved(0));
}

// The seeded warning rule: a consignment referenced "WARN". Without the
// override the server warns and stores nothing; with it the same call goes through.
TEST_F(ObjectChanges, AWarningStoresNothingUntilOverridden) {
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(Server(), "second", error)) << error;
  const int32_t key = other.CommitNewFactBased(Consignment, ConsignmentRef, "Old", &error);
  ASSERT_GT(key, 0) << error;
  other.Logout();

  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  TQvcRPC_ObjUpdateMulti lock(FConnection.get(), Consignment, key);
  lock.AddParams(Consignment, key);
  lock.Call();
  ASSERT_TRUE(lock.Succeeded()) << lock.ErrorText.toStdString();

  TQvcRPC_FactUpdate update(FConnection.get());
  EXPECT_TRUE(update.CanOverrideWarnings);
  update.ObjClass = Consignment;
  update.ObjKey = key;
  update.CurrentFact = ConsignmentRef;
  update.FactCharVal = QStringLiteral("WARN");
  update.Call();
  EXPECT_EQ(update.ReturnCode, 4);
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages.front().Kind, amtWarning);
  EXPECT_TRUE(Messages.front().Text.endsWith(QLatin1String("A reference of WARN is unusual."))) << Messages.front().Text.toStdString();
  EXPECT_EQ(update.ObjCount, 0);

  // Yes to the question: the same request again, overriding.
  update.OverrideWarnings = true;
  update.Call();
  ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
  const QStringList calls = Logged("KNX_FactUpdate");
  ASSERT_EQ(calls.size(), 2);

  // A create that would set the value warns the same way.
  TQvcRPC_ObjCreateMulti create(FConnection.get(), 0, 0, 0);
  create.AddFact(Consignment, ConsignmentRef, 0, QStringLiteral("WARN"), 0);
  create.Call();
  EXPECT_EQ(create.ReturnCode, 4);
  EXPECT_EQ(create.GetNewObjKey(Consignment), 0);

  ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);
  EXPECT_EQ(WireSession::ReadFactsElsewhere(Server(), "second", Consignment, key, {ConsignmentRef}),
            (std::map<int32_t, std::string>{{ConsignmentRef, "WARN"}}));
}

// Without the override the value is not stored: the other session reads the old one.
TEST_F(ObjectChanges, AWarnedUpdateLeavesTheOldValue) {
  std::string error;
  WireSession other;
  ASSERT_TRUE(other.Login(Server(), "second", error)) << error;
  const int32_t key = other.CommitNewFactBased(Consignment, ConsignmentRef, "Old", &error);
  ASSERT_GT(key, 0) << error;
  other.Logout();
  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  TQvcRPC_ObjUpdateMulti lock(FConnection.get(), Consignment, key);
  lock.AddParams(Consignment, key);
  lock.Call();
  TQvcRPC_FactUpdate update(FConnection.get());
  update.ObjClass = Consignment;
  update.ObjKey = key;
  update.CurrentFact = ConsignmentRef;
  update.FactCharVal = QStringLiteral("WARN");
  update.Call();
  EXPECT_EQ(update.ReturnCode, 4);
  ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);
  EXPECT_EQ(WireSession::ReadFactsElsewhere(Server(), "second", Consignment, key, {ConsignmentRef}),
            (std::map<int32_t, std::string>{{ConsignmentRef, "Old"}}));
}

// Terminating the root without commit takes back what the session changed of
// it and the objects it created under it; with commit they stay to the
// transaction's commit. Another session reads what the commit stored.
TEST_F(ObjectChanges, ATerminateWithoutCommitTakesTheRootsChangesBack) {
  for (const int commit : {0, 1}) {
    SCOPED_TRACE(commit);
    const int32_t key = Committed("Old");
    ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
    Lock(key);
    SetRef(key, QStringLiteral("New"));
    TQvcRPC_ObjCreateMulti create(FConnection.get(), Consignment, key, 0);
    create.AddFact(Consignment, ConsignmentRef, 0, QStringLiteral("Child"), 0);
    create.Call();
    ASSERT_TRUE(create.Succeeded()) << create.ErrorText.toStdString();
    const int32_t child = create.GetNewObjKey(Consignment);
    ASSERT_GT(child, 0);

    TQvcRPC_ObjTerminate terminate(FConnection.get());
    terminate.AddParams(key, Consignment, commit, 0);
    terminate.Call();
    ASSERT_TRUE(terminate.Succeeded()) << terminate.ErrorText.toStdString();
    ASSERT_EQ(terminate.ObjCount, 1);
    // The reply shows the root as the session now reads it.
    const QVariantList texts = terminate.FactStrVals.toList();
    EXPECT_TRUE(texts.contains(commit ? QStringLiteral("New") : QStringLiteral("Old"))) << commit;
    ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);

    EXPECT_EQ(ReadElsewhere(key), (std::map<int32_t, std::string>{{ConsignmentRef, commit ? "New" : "Old"}}));
    const auto read = ReadElsewhere(child);
    if (commit) {
      EXPECT_EQ(read, (std::map<int32_t, std::string>{{ConsignmentRef, "Child"}}));
    } else {
      EXPECT_EQ(read.count(ConsignmentRef), 0u) << read.begin()->second;  // no such object
    }
  }
}

// The main form's answer to a warning: the server's text, two blanks and the
// question; Yes sends the same service again overriding, No leaves it there.
TEST_F(ObjectChanges, AWarningAsksWhetherToOverride) {
  for (const int answer : {int(mrYes), int(mrNo)}) {
    SCOPED_TRACE(answer);
    const int32_t key = Committed("Old");
    TQvaFrmAppMain form;
    FConnection->OnMessage = [&form](TQvcConnection* sender, TQvcAsyncMessageEventType kind, const QString& text,
                                     TObject* origin) { form.QvConnectionMessage(sender, kind, text, origin); };
    std::vector<DialogRequest> asked;
    vcl::SetDialogAnswerer([&](const DialogRequest& r) {
      asked.push_back(r);
      return answer;
    });
    CapturingObserver lines;
    TQvgTrace* trace = QvgTrace();
    const bool wasActive = trace->Active();
    trace->SetActive(true);
    trace->AddObserver(&lines);
    const int before = Logged("KNX_FactUpdate").size();

    ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
    Lock(key);
    TQvcRPC_FactUpdate update(FConnection.get());
    update.ObjClass = Consignment;
    update.ObjKey = key;
    update.CurrentFact = ConsignmentRef;
    update.FactCharVal = QStringLiteral("WARN");
    update.Call();
    trace->RemoveObserver(&lines);
    trace->SetActive(wasActive);
    vcl::SetDialogAnswerer({});
    vcl::SetMainForm(nullptr);

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].DlgType, mtWarning);
    EXPECT_TRUE(asked[0].Buttons.Contains(mbYes) && asked[0].Buttons.Contains(mbNo));
    EXPECT_TRUE(asked[0].Text.endsWith(QStringLiteral("A reference of WARN is unusual.  ") +
                                       LoadResourceString(40415, false, false)))
        << asked[0].Text.toStdString();
    const QStringList calls = Logged("KNX_FactUpdate").mid(before);
    const QStringList overriding =
        lines.Lines().filter(QStringLiteral("Overriding warning for RPC <TQvcRPC_FactUpdate => KNX_FactUpdate>"));
    if (answer == mrYes) {
      ASSERT_EQ(calls.size(), 2);
      EXPECT_NE(calls[0], calls[1]);  // the second overrides
      EXPECT_EQ(overriding.size(), 1);
      EXPECT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
    } else {
      EXPECT_EQ(calls.size(), 1);
      EXPECT_TRUE(overriding.isEmpty());
      EXPECT_EQ(update.ReturnCode, 4);
    }
    ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);
    EXPECT_EQ(ReadElsewhere(key), (std::map<int32_t, std::string>{{ConsignmentRef, answer == mrYes ? "WARN" : "Old"}}));
  }
}

// What an update, a remove and their replies write to the trace.
TEST_F(ObjectChanges, UpdateAndRemoveTraceTheirCallsAndReplies) {
  const int32_t key = Committed("Traced");
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(0xFFFFFFFFu);
  trace->AddObserver(&lines);
  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  TQvcRPC_ObjUpdateMulti update(FConnection.get(), Consignment, key);
  update.AddParams(Consignment, key);
  update.Call();
  const double stamp = update.ObjTimeStamps.toList().value(0).toDouble();
  TQvcRPC_ObjRemove remove(FConnection.get(), Consignment, key, Consignment, key, stamp);
  remove.Call();
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  ASSERT_TRUE(update.Succeeded()) << update.ErrorText.toStdString();
  ASSERT_TRUE(remove.Succeeded()) << remove.ErrorText.toStdString();

  const QStringList all = lines.Lines();
  const auto has = [&](const QString& text) { return !all.filter(text).isEmpty(); };
  EXPECT_TRUE(has(QStringLiteral("AddParams -- nKey: %1, nClass: %2").arg(key).arg(Consignment)));
  EXPECT_TRUE(has(QStringLiteral("Calling instance of TQvcRPC_ObjUpdateMulti, FnObjCount: 1, FanObjClass[0]: %1, "
                                 "FanObjKey[0]: %2, RootClass: %1, RootKey: %2")
                      .arg(Consignment)
                      .arg(key)));
  EXPECT_TRUE(has(QStringLiteral("Called instance of TQvcRPC_ObjUpdateMulti, taking ")));
  EXPECT_TRUE(has(QStringLiteral("TQvcRPC_ObjUpdateMulti RPC returned 1 objects ")));
  EXPECT_TRUE(has(QStringLiteral("Object 1: ClassKey = %1, ObjectKey = %2, TimeStamp = ").arg(Consignment).arg(key)));
  EXPECT_TRUE(has(QStringLiteral("Key = %1, State = ").arg(ConsignmentRef)));
  EXPECT_TRUE(has(QString::asprintf("Calling instance of TQvcRPC_ObjRemove, ObjClassKey: %d, ObjKey: %d, RootClass: %d, "
                                    "RootKey: %d, ObsoleteStamp: %g",
                                    Consignment, key, Consignment, key, stamp)));
  EXPECT_TRUE(has(QStringLiteral("Called instance of TQvcRPC_ObjRemove, taking ")));
  EXPECT_TRUE(has(QStringLiteral("TQvcRPC_ObjRemove RPC returned 1 objects ")));
  // Each call line once: the base's own call lines are suppressed.
  EXPECT_EQ(all.filter(QStringLiteral("Calling instance of TQvcRPC_ObjUpdateMulti")).size(), 1);
}

}  // namespace

namespace {

// The password fact shows as "******" in every trace line, whatever the display hook does.
TEST(ObjectChangeTrace, ThePasswordFactIsNeverShown) {
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags((1u << tcSentRPCs) | (1u << tcConnectivity) | (1u << tcRPCs));
  trace->AddObserver(&lines);
  const auto refused = [](TQvcRemoteProc& rpc) {
    try {
      rpc.Call();  // no connection: refused after the call lines
    } catch (const EQvgException&) {
    }
  };
  TQvcRPC_FactUpdate update(nullptr);
  update.ObjClass = 56;
  update.CurrentFact = 428;
  update.FactCharVal = QStringLiteral("secret");
  refused(update);
  TQvcRPC_ObjCreateMulti create(nullptr, 0, 0, 0);
  create.AddFact(56, 428, 0, QStringLiteral("secret"), 0);
  refused(create);
  TQvcObjectFactResult reply;
  reply.ObjCount = 1;
  reply.ObjClassKeys = QVariantList{56};
  reply.ObjKeys = QVariantList{1};
  reply.ObjFactCounts = QVariantList{1};
  reply.ObjTimeStamps = QVariantList{0.0};
  reply.FactCount = 1;
  reply.FactKeys = QVariantList{428};
  reply.FactStrVals = QVariantList{"secret"};
  reply.TraceObjects(TraceContext{nullptr, nullptr, tcRPCs}, false);
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  EXPECT_TRUE(lines.Lines().filter(QStringLiteral("secret")).isEmpty()) << lines.Lines().join('\n').toStdString();
  EXPECT_FALSE(lines.Lines().filter(QStringLiteral("FsFactCharVal: ******,")).isEmpty());
  EXPECT_FALSE(lines.Lines().filter(QStringLiteral("Key = 428, IntVal = 0, StrVal = ******")).isEmpty());
  EXPECT_FALSE(lines.Lines().filter(QStringLiteral("Key = 428, State = 0, IntVal = 0, StrVal = ******")).isEmpty());
}

}  // namespace
