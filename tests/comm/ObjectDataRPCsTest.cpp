// The object data requests: argument checks, input lists, the success rule,
// the conversion into object lists, the end of a transaction object and the
// refusal of replies whose counts do not add up.
#include "comm/CommTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgException.h"
#include "src/stubs/ObjectDataStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/TraceCapture.h"

namespace {

constexpr int Message = 50, MessageText = 195;

int MsgNoOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EQvgException& e) {
    return e.MsgNo;
  }
  return 0;
}

// Two messages stored directly, as another administrator would have made them.
class ObjectDataRPCs : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    ExecOnDb(Server().DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES (50, 900001, 46000.5),"
             " (50, 900002, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (50, 900001, 195, 'First'), (50, 900002, 195, 'Second');");
  }
};

TEST_F(ObjectDataRPCs, ConstructorAndParameterChecks) {
  TQvcConnection* c = FConnection.get();
  const struct {
    const char* Name;
    std::function<void()> Action;
    int MsgNo;
  } cases[] = {
      {"type 4 without key", [&] { TQvcRPC_GetObjData(c, 0, 50, 0, 0, 4); }, 0},
      {"type 7 without key", [&] { TQvcRPC_GetObjData(c, 0, 50, 0, 0, 7); }, 0},
      {"type 1 without key", [&] { TQvcRPC_GetObjData(c, 0, 50, 0, 0, 1); }, 40919},
      {"class 49", [&] { TQvcRPC_GetObjData(c, 5, 49, 0, 0, 1); }, 40920},
      {"class 50", [&] { TQvcRPC_GetObjData(c, 5, 50, 0, 0, 1); }, 0},
      {"class 3001", [&] { TQvcRPC_GetObjData(c, 5, 3001, 0, 0, 1); }, 40920},
      {"linked class 0 key 0", [&] { TQvcRPC_GetLinkedData(c, 0, 0, 1, 0, 0); }, 40971},
      {"linked key 0", [&] { TQvcRPC_GetLinkedData(c, 0, 1, 1, 0, 0); }, 40972},
      {"binary search 40000", [&] { TQvcRPC_GetRawData(c).AddBinarySearchFact(40000); }, 40922},
      {"binary search 0", [&] { TQvcRPC_GetRawData(c).AddBinarySearchFact(0); }, 40922},
      {"binary search 39999", [&] { TQvcRPC_GetRawData(c).AddBinarySearchFact(39999); }, 0},
      {"terminate key 0", [&] { TQvcRPC_ObjTerminate(c).AddParams(0, 50, 0, 0); }, 40925},
      {"terminate class 3001", [&] { TQvcRPC_ObjTerminate(c).AddParams(1, 3001, 0, 0); }, 40925},
  };
  for (const auto& k : cases) EXPECT_EQ(MsgNoOf(k.Action), k.MsgNo) << k.Name;

  TQvcRPC_GetObjData type4(c, 0, 50, 0, 0, 4);
  EXPECT_EQ(type4.InputObjectCount, 1);
  EXPECT_EQ(type4.InputObjects.value(0), 0);
  TQvcRPC_ObjTerminate today(c);
  today.AddParams(1, 50, 0, 0);
  EXPECT_EQ(today.EffDate, rtl::Date());
}

TEST_F(ObjectDataRPCs, InputListsSkipRepeatsAndGrowByFive) {
  TQvcRPC_GetRawData rpc(FConnection.get());
  for (int key = 1; key <= 10; ++key) rpc.AddFact(key);
  EXPECT_EQ(rpc.FactCapacity, 10);
  rpc.AddFact(3);
  EXPECT_EQ(rpc.InputFactCount, 10);
  rpc.AddFact(11);
  EXPECT_EQ(rpc.FactCapacity, 15);
  EXPECT_EQ(rpc.InputFactCount, 11);
  EXPECT_EQ(rpc.InputFacts.value(10), 11);

  TQvcRPC_PDListExpression list(FConnection.get(), 4);
  list.AddCriteria(7, "a");
  list.AddCriteria(7, "b");
  EXPECT_EQ(list.CriteriaCount, 1);
  EXPECT_EQ(list.CriteriaValues.value(0), QStringLiteral("a"));
}

TEST_F(ObjectDataRPCs, AClassReadSendsOneKeyZeroAndListsEveryObject) {
  TQvcRPC_GetObjData rpc(FConnection.get(), 0, Message, 0, 0, 4);
  rpc.AddFact(MessageText);
  rpc.Call();
  ASSERT_TRUE(rpc.Succeeded()) << rpc.ErrorText.toStdString();
  EXPECT_TRUE(NewCallLog().last().contains(QStringLiteral("5=1 6=[0] "))) << NewCallLog().last().toStdString();
  ASSERT_GT(rpc.ObjCount, 0) << NewCallLog().last().toStdString();
  EXPECT_EQ(rpc.FactCount, rpc.ObjCount);
  EXPECT_EQ(static_cast<int>(rpc.ObjectList.size()), rpc.ObjCount);
  EXPECT_TRUE(rpc.OtherObjectList.empty());
  EXPECT_EQ(rpc.ObjectList.front()->EffectiveDate, rpc.EffDate);
}

TEST_F(ObjectDataRPCs, AWarningWithObjectsSucceeds) {
  const struct {
    int Code;
    int Type;
    bool Succeeded;
  } cases[] = {{4, 4, true}, {4, 1, false}, {5, 4, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code * 10 + c.Type);
    Messages.clear();
    FailNext("KNX_ObjGetData2", c.Code, "careful");
    // Type 1 with an object key that does not exist: no object comes back.
    TQvcRPC_GetObjData rpc(FConnection.get(), c.Type == 4 ? 0 : 999999, Message, 0, 0, c.Type);
    rpc.Call();
    EXPECT_EQ(rpc.Succeeded(), c.Succeeded);
    EXPECT_EQ(rpc.ObjectList.empty(), !c.Succeeded);
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages.front().Kind, c.Code == 4 ? amtWarning : amtError);
  }
}

TEST_F(ObjectDataRPCs, SearchRowsSplitByTheBaseCount) {
  TQvcRPC_GetSearchData rpc(FConnection.get(), 17, Message, 2);
  rpc.ObjCount = 5;
  rpc.BaseCount = 2;
  rpc.ObjClassKeys = QVariantList{50, 50, 60, 60, 60};
  rpc.ObjKeys = QVariantList{1, 2, 3, 4, 5};
  rpc.ObjInUpdateMode = QVariantList{0, 1, 0, 0, 1};
  rpc.ProcessResult();
  ASSERT_EQ(rpc.ObjectList.size(), 2u);
  ASSERT_EQ(rpc.OtherObjectList.size(), 3u);
  EXPECT_EQ(rpc.OtherObjectList[0]->ObjectKey, 3);
  EXPECT_EQ(rpc.OtherObjectList[0]->ClassKey, 60);
  ASSERT_EQ(rpc.UpdateModeList.size(), 2u);
  EXPECT_EQ(rpc.UpdateModeList[1]->ObjectKey, 5);

  TQvcRPC_GetLinkedData linked(FConnection.get(), 9, 50, 3, 0, 0);
  linked.AddBinarySearchFact(905);
  linked.ObjCount = 3;
  linked.BaseCount = 1;
  linked.ObjClassKeys = QVariantList{50, 50, 50};
  linked.ObjKeys = QVariantList{7, 8, 9};
  linked.ProcessResult();
  ASSERT_EQ(linked.LinkedObjectList.size(), 1u);
  EXPECT_EQ(linked.LinkedObjectList[0]->ObjectKey, 7);
  EXPECT_EQ(linked.OtherObjectList.size(), 2u);
}

TEST_F(ObjectDataRPCs, ATerminateRemovesItsTransactionEntry) {
  TQvcRPC_GetObjData all(FConnection.get(), 0, Message, 0, 0, 4);
  all.Call();
  ASSERT_GT(all.ObjCount, 0);
  const int key = all.ObjectList.front()->ObjectKey;
  ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
  int32_t objects = 0, facts = 0;
  QVariant oc, ok, ofc, os, ou, fk, iv, tv, dv, st;
  QString error;
  ASSERT_EQ(KNX_ObjUpdateMulti(FConnection->GetSessionId(), QVariantList{Message}, 1, QVariantList{key}, 0, 0, 0,
                               objects, facts, oc, ok, ofc, os, ou, fk, iv, tv, dv, st, error),
            0)
      << error.toStdString();
  const double date = rtl::Date();
  FConnection->AddTransactionDetails(Message, key, date);
  FConnection->AddTransactionDetails(Message, key + 1, date);
  TQvcRPC_ObjTerminate end(FConnection.get());
  end.AddParams(key, Message, 0, date);
  end.Call();
  EXPECT_TRUE(end.Succeeded()) << end.ErrorText.toStdString();
  EXPECT_EQ(end.ObjCount, 1);
  ASSERT_EQ(FConnection->TransactionDetails().size(), 1u);
  EXPECT_EQ(FConnection->TransactionDetails().front().ObjectKey, key + 1);
  // Ending it again fails and keeps the entry of the other object.
  end.Call();
  EXPECT_FALSE(end.Succeeded());
  EXPECT_EQ(FConnection->TransactionDetails().size(), 1u);
  EXPECT_EQ(TuxFunctions()->AbortTrans(), 0);
}

// A reply built by hand, checked as every object-returning request checks its own.
class TCannedReply : public TQvcRPC_ObjectReturningProc {
  RTL_CLASS_INLINE(TCannedReply, TQvcRPC_ObjectReturningProc)
 public:
  using TQvcRPC_ObjectReturningProc::TQvcRPC_ObjectReturningProc;
  void MakeCall() override {
    ReturnCode = 0;
    static_cast<TQvcObjectFactResult&>(*this) = Reply;
    CheckResult(true);
  }
  TQvcObjectFactResult Reply;
};

TQvcObjectFactResult GoodReply() {
  TQvcObjectFactResult r;
  r.ObjCount = 2;
  r.FactCount = 3;
  r.ObjClassKeys = QVariantList{50, 50};
  r.ObjKeys = QVariantList{1, 2};
  r.ObjFactCounts = QVariantList{1, 2};
  r.ObjTimeStamps = QVariantList{1.0, 2.0};
  r.ObjInUpdateMode = QVariantList{0, 0};
  r.FactKeys = QVariantList{195, 195, 905};
  r.FactIntVals = QVariantList{0, 0, 0};
  r.FactStrVals = QVariantList{"a", "b", "c"};
  r.FactDecVals = QVariantList{0.0, 0.0, 0.0};
  r.FactStates = QVariantList{0, 0, 0};
  return r;
}

TEST_F(ObjectDataRPCs, TheCountsOfAReplyMustAddUp) {
  const struct {
    const char* Name;
    std::function<void(TQvcObjectFactResult&)> Spoil;
  } cases[] = {
      {"good", [](TQvcObjectFactResult&) {}},
      {"object count too high", [](TQvcObjectFactResult& r) { r.ObjCount = 3; }},
      {"fact count too high", [](TQvcObjectFactResult& r) { r.FactCount = 4; }},
      {"negative count", [](TQvcObjectFactResult& r) { r.ObjCount = -1; }},
      {"per-object counts too high", [](TQvcObjectFactResult& r) { r.ObjFactCounts = QVariantList{2, 2}; }},
      {"negative per-object count", [](TQvcObjectFactResult& r) { r.ObjFactCounts = QVariantList{-1, 4}; }},
      {"short fact array", [](TQvcObjectFactResult& r) { r.FactStrVals = QVariantList{"a"}; }},
      {"short update flags", [](TQvcObjectFactResult& r) { r.ObjInUpdateMode = QVariantList{0}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Messages.clear();
    TCannedReply rpc(FConnection.get());
    rpc.Reply = GoodReply();
    c.Spoil(rpc.Reply);
    rpc.Call();
    const bool good = std::string(c.Name) == "good";
    EXPECT_EQ(rpc.Succeeded(), good);
    EXPECT_EQ(rpc.ObjCount, good ? 2 : 0);
    EXPECT_EQ(Messages.size(), good ? 0u : 1u);
    if (!good && !Messages.empty()) {
      EXPECT_TRUE(Messages.front().Text.contains(QStringLiteral("counts do not add up")))
          << Messages.front().Text.toStdString();
    }
  }
  // A base count beyond the objects is refused as well.
  TQvcObjectFactResult r = GoodReply();
  EXPECT_FALSE(r.CountProblem(3, true).isEmpty());
  EXPECT_TRUE(r.CountProblem(2, true).isEmpty());
}

TEST_F(ObjectDataRPCs, FactValuesInTraceLinesPassTheValueTranslation) {
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(1u << tcRPCs);
  trace->AddObserver(&lines);
  trace->ValueTranslator = [](int, int, int factKey, int, const QString& value, QString& result) {
    result = factKey == 905 ? QStringLiteral("********") : value;
  };
  TCannedReply rpc(FConnection.get());
  rpc.Reply = GoodReply();
  rpc.Call();
  trace->RemoveObserver(&lines);
  trace->ValueTranslator = nullptr;
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  const QStringList facts = lines.Lines().filter(QStringLiteral("    Fact "));
  ASSERT_FALSE(facts.isEmpty());
  EXPECT_TRUE(lines.Lines().filter(QStringLiteral("StrVal = c,")).isEmpty());
  EXPECT_FALSE(lines.Lines().filter(QStringLiteral("Key = 905, State = 0, IntVal = 0, StrVal = ********")).isEmpty());
  EXPECT_FALSE(lines.Lines().filter(QStringLiteral("StrVal = a,")).isEmpty());
}

}  // namespace
