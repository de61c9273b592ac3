// Triggers, their conditions and their triggered operations through the real
// main window against the server: the three classes locked, a new trigger
// made as the Trigger Tool makes one (three new keys), Save, and another
// session reads all three back; a refused define stores nothing and keeps the
// edits.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListTrigger.h"
#include "src/stubs/DiagnosticStubs.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;

constexpr int Trig = 25, Cond = 26, Op = 27;
constexpr int ClientAsk = 103;  // a starter trigger, its condition and its operation

class TriggerKindsWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
  static TRDataMan* DM() { return GetDataMan(); }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }
  // The Trigger Tool's Lock: the three classes as a whole.
  void LockClasses() {
    for (int cls : {Trig, Cond, Op}) {
      ASSERT_TRUE(DM()->GetNames(cls));
      ASSERT_TRUE(DM()->LockObject(cls, WholeClassKey));
    }
  }
  // The lock and define calls of the trigger classes since mark, as "service class key" or "service rows".
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^KVO_LockObject .* 2=(2[567]) 3=(\\d+)"));
    const QRegularExpression define(QStringLiteral("^(KVO_Define\\w*Trigger\\w*) .* 2=(\\d+)"));
    for (const QString& line : FServer->CallLog().mid(mark)) {
      if (auto m = lock.match(line); m.hasMatch()) calls << "KVO_LockObject " + m.captured(1) + ' ' + m.captured(2);
      if (auto m = define.match(line); m.hasMatch()) calls << m.captured(1) + ' ' + m.captured(2);
    }
    return calls;
  }
  // A call of another administrator's session; its outputs in wire order.
  std::vector<nqw::wire::Value> OtherReads(const char* service, std::vector<nqw::wire::Value> inputs) {
    AddUser(FServer->DbFile(), "reader", 1);
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "reader", error)) << error;
    inputs.insert(inputs.begin(), W::Int(other.SessionId));
    EXPECT_EQ(other.Call(service, std::move(inputs), &out, &error), 0) << error;
    other.Logout();
    return out;
  }
};

TEST_F(TriggerKindsWindowTest, ANewTimeoutTriggerIsSavedInClassOrderAndReadBack) {
  ASSERT_NE(dynamic_cast<TRAdminList_Trigger*>(Window->GetAdminList(Trig)), nullptr);
  ASSERT_NE(dynamic_cast<TRAdminList_TrigCond*>(Window->GetAdminList(Cond)), nullptr);
  ASSERT_NE(dynamic_cast<TRAdminList_TrigdOps*>(Window->GetAdminList(Op)), nullptr);
  const qsizetype mark = FServer->CallLog().size();
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  const int t = DM()->NewObject(Trig), c = DM()->NewObject(Cond), o = DM()->NewObject(Op);
  ASSERT_TRUE(t > 0 && c > 0 && o > 0);
  for (auto [cls, key] : {std::pair{Trig, t}, {Cond, c}, {Op, o}}) {
    ASSERT_TRUE(DM()->SetObjVal(cls, key, cls * 10000 + 1, 0, QStringLiteral("Night Watch")));
    ASSERT_TRUE(DM()->SetObjVal(cls, key, cls * 10000 + 2, 0, QStringLiteral("Night watch")));
  }
  ASSERT_TRUE(DM()->SetObjVal(Trig, t, 250004, c, {}));
  ASSERT_TRUE(DM()->SetObjVal(Trig, t, 250007, o, {}));
  ASSERT_TRUE(DM()->SetObjVal(Trig, t, 250003, 2, {}));
  ASSERT_TRUE(DM()->SetObjVal(Cond, c, 260003, 16, {}));
  ASSERT_TRUE(DM()->SetObjVal(Cond, c, 260004, 1, {}));
  ASSERT_TRUE(DM()->SetObjVal(Cond, c, 260005, 56, {}));
  const int timeout = DM()->AddChildObj(Cond, c, 260010);
  ASSERT_EQ(timeout, 0);
  ASSERT_TRUE(DM()->SetChildDblVal(Cond, c, 260010, timeout, 46100.75));
  ASSERT_TRUE(DM()->SetChildDblVal(Cond, c, 260011, timeout, 1.5));
  ASSERT_TRUE(DM()->SetObjVal(Op, o, 270003, 12, {}));
  ASSERT_TRUE(DM()->SetObjVal(Op, o, 270017, 0, QStringLiteral("LogWrite(\"night\");\nEscalate(Object, 1);")));

  Window->Commit();
  ASSERT_TRUE(Saved()) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(Calls(mark), QStringList({"KVO_LockObject 25 0", "KVO_LockObject 26 0", "KVO_LockObject 27 0",
                                      "KVO_DefineTriggerEx2 1", "KVO_DefineTriggerEx 1", "KVO_DefineTriggeredOp 1"}));

  const auto trigger = OtherReads("KVO_GetFullTriggerEx2", {W::Int(t), W::Text("RES_NULL")});
  EXPECT_EQ(trigger.at(1).Text, "Night Watch");
  EXPECT_EQ(trigger.at(2).Text, "Night watch");
  EXPECT_EQ(trigger.at(3).Int, 2);
  EXPECT_EQ(trigger.at(4).Int, c);
  EXPECT_EQ(trigger.at(7).Int, o);
  const auto condition = OtherReads("KVO_GetFullTriggerEx", {W::Int(c)});
  EXPECT_EQ(condition.at(0).Text, "Night Watch");
  EXPECT_EQ(condition.at(2).Int, 16);
  EXPECT_EQ(condition.at(4).Int, 56);
  ASSERT_EQ(condition.at(10).Int, 1);
  EXPECT_EQ(condition.at(11).At(0).Real(), 46100.75);
  EXPECT_EQ(condition.at(12).At(0).Real(), 1.5);
  const auto operation = OtherReads("KVO_GetFullTriggeredOp", {W::Int(o)});
  EXPECT_EQ(operation.at(0).Text, "Night Watch");
  EXPECT_EQ(operation.at(2).Int, 12);
  EXPECT_EQ(operation.at(16).Text, "LogWrite(\"night\");\nEscalate(Object, 1);");
}

// The conditions' define is refused: the commit fails, the trigger defined
// before it is rolled back with it, and every edit stays for another try.
TEST_F(TriggerKindsWindowTest, ARefusedDefineFailsTheSaveStoresNothingAndKeepsTheEdits) {
  ASSERT_NO_FATAL_FAILURE(LockClasses());
  for (int cls : {Trig, Cond, Op}) ASSERT_TRUE(DM()->LockObject(cls, ClientAsk)) << cls;
  ASSERT_TRUE(DM()->SetObjVal(Trig, ClientAsk, 250002, 0, QStringLiteral("Asked again")));
  ASSERT_TRUE(DM()->SetObjVal(Cond, ClientAsk, 260002, 0, QStringLiteral("Asked again")));
  ASSERT_TRUE(DM()->SetObjVal(Cond, ClientAsk, 260007, 0, QStringLiteral("UserName <> \"\"")));
  ASSERT_TRUE(DM()->SetObjVal(Op, ClientAsk, 270017, 0, QStringLiteral("Return(False);")));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineTriggerEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  const qsizetype mark = FServer->CallLog().size();
  Window->Commit();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(Calls(mark), QStringList({"KVO_DefineTriggerEx2 1", "KVO_DefineTriggerEx 1"}));
  QStringList rows;
  if (TfrmConfigError* form = Window->ErrorForm())
    for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 3);
  EXPECT_TRUE(rows.contains(QStringLiteral("Refused by the test"))) << rows.join(" | ").toStdString();  // says why

  EXPECT_EQ(OtherReads("KVO_GetFullTriggerEx2", {W::Int(ClientAsk), W::Text("RES_NULL")}).at(2).Text,
            "On client request");
  const auto condition = OtherReads("KVO_GetFullTriggerEx", {W::Int(ClientAsk)});
  EXPECT_EQ(condition.at(1).Text, "On client request");
  EXPECT_EQ(OtherReads("KVO_GetFullTriggeredOp", {W::Int(ClientAsk)}).at(16).Text, "Return(True);");

  for (int cls : {Trig, Cond, Op}) EXPECT_TRUE(DM()->IsModified(cls, ClientAsk) && DM()->IsLocked(cls, ClientAsk)) << cls;
  QString text;
  DM()->GetObjStrVal(Cond, ClientAsk, 260007, text);
  EXPECT_EQ(text, QStringLiteral("UserName <> \"\""));
  DM()->GetObjStrVal(Op, ClientAsk, 270017, text);
  EXPECT_EQ(text, QStringLiteral("Return(False);"));
}

}  // namespace
