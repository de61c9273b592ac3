// The main window's commit, cancel and reload against a real server, checked
// in the server's call log, and the routing of its commands to tool windows.
#include <QApplication>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "src/app/CommitRPCs.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/Recompile.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/RConfigKinds.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/toolkit/BaseMaint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/TempEnv.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// Stops the server when a trace line with the text goes by (once).
class KillOnTrace : public TQvgTraceObserver {
 public:
  KillOnTrace(CorvexServer* server, QString text) : FServer(server), FText(std::move(text)) {}
  void WriteLine(const QString& line) override {
    if (FServer && line.contains(FText)) {
      FServer->Kill();
      FServer = nullptr;
    }
  }
  void Reset(int) override {}

 private:
  CorvexServer* FServer;
  QString FText;
};

class CommandsTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  void SetUp() override {
    YesAnswer = mrYes;
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    QvgTrace()->SetActive(true);
    QvgTrace()->SetFlags(0xFFFFFFFFu);
    QvgTrace()->AddObserver(&Trace);
    ASSERT_NO_FATAL_FAILURE(LogIn({QStringLiteral("-nss")}));
    Window->show();
    Facts = Window->GetAdminList(2);
    ASSERT_NE(Facts, nullptr);
  }

  void TearDown() override {
    ReleaseEdits();
    QvgTrace()->RemoveObserver(&Trace);
    QvgTrace()->SetActive(false);
    CloseMainWindow();
  }

  // A new fact of the class; an empty display name draws a warning, owner 0 an error.
  int NewFact(const QString& name, const QString& displayName, int owner = 3) {
    const int key = Facts->NewObject();
    EXPECT_GT(key, 0);
    EXPECT_TRUE(Facts->SetObjVal(key, 20014, owner, {}));
    EXPECT_TRUE(Facts->SetObjVal(key, 20001, 0, name)) << Facts->GetLastError();
    if (!displayName.isEmpty()) {
      EXPECT_TRUE(Facts->SetObjVal(key, 20002, 0, displayName));
    }
    return key;
  }
  bool Stored(int key) const {
    return CountRows(FServer->DbFile(),
                     "SELECT count(*) FROM objects WHERE class_key = 2 AND object_key = " + std::to_string(key)) > 0;
  }

  void Mark() { FMark = FServer->CallLog().size(); }
  // The call log since Mark, without the event checks.
  QStringList Calls() const {
    QStringList lines;
    for (const QString& line : FServer->CallLog().mid(FMark))
      if (!line.startsWith(QLatin1String("KVO_GetEvents")) && !line.startsWith(QLatin1String("KVU_")))
        lines << line;
    return lines;
  }
  QStringList Services() const {
    QStringList names;
    for (const QString& line : Calls()) names << line.section(QLatin1Char(' '), 0, 0);
    return names;
  }
  void CommitLosingTheSessionIn(const QString& service);
  // The rows of the messages window as "caption|text".
  QStringList Rows() const {
    QStringList rows;
    TfrmConfigError* form = Window->ErrorForm();
    if (!form) return rows;
    for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 0) + QLatin1Char('|') + form->RowText(i, 3);
    return rows;
  }
  std::string Summary() const {
    return (Shown.join(QStringLiteral(" | ")) + QStringLiteral("\nROWS: ") + Rows().join(QStringLiteral(" / ")) +
            QStringLiteral("\nCALLS: ") + Calls().join(QStringLiteral("\n")))
        .toStdString();
  }
  int Confirmations() const { return Shown.filter(QStringLiteral("warnings only")).size(); }

  TempRegistry FRegistry;
  TRAdminObjList* Facts = nullptr;
  CapturingObserver Trace;
  qsizetype FMark = 0;
};

// ---- Commit

TEST_F(CommandsTest, ACommitRunsOneTransactionAndAnotherSessionSeesIt) {
  const int key = NewFact(QStringLiteral("CmdCommitted"), QStringLiteral("Committed fact"));
  Mark();
  Window->Commit();
  const QStringList expected = {"KVO_Cleanup",      "TX_BEGIN",  "KVO_StartAdminTrans",   "KVO_DefineFactEx3",
                                "KVO_EndAdminTrans", "TX_COMMIT", "KVO_ReleaseAdminTrans", "KVO_ReleaseObject"};
  const QStringList services = Services();
  ASSERT_GE(services.size(), expected.size()) << Summary();
  // The status report asks for the transaction's messages before the locks go.
  QStringList sequence = services;
  sequence.removeAll(QStringLiteral("FASP_GetSysMessage"));
  EXPECT_EQ(sequence.mid(0, expected.size()), expected) << Summary();
  EXPECT_TRUE(Calls().filter(QRegularExpression("^KVO_EndAdminTrans .* 2=0$")).size() == 1) << Summary();
  EXPECT_TRUE(Calls().filter(QRegularExpression("^KVO_ReleaseObject .* 2=0 3=0 4=1$")).size() == 1) << Summary();
  // The lists reload their names after the locks went.
  EXPECT_GT(sequence.mid(expected.size()).size(), 0);

  EXPECT_TRUE(Stored(key));
  EXPECT_FALSE(Facts->ClassLocked());
  EXPECT_FALSE(Facts->IsCreated(key));
  EXPECT_EQ(Window->AdminTransId(), 0.0);
  ASSERT_NE(Window->ErrorForm(), nullptr);
  EXPECT_TRUE(Rows().contains(QStringLiteral("|The commit process was successful"))) << Summary();
  EXPECT_EQ(Window->ErrorForm()->windowTitle(), QStringLiteral("Commit Process Messages"));

  // Another administrator reads the new fact.
  AddUser(FServer->DbFile(), "reader", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {WireSession::Int(other.SessionId), WireSession::Int(key),
                                             WireSession::Int(0), WireSession::Text("RES_NULL"),
                                             WireSession::Text("RES_NULL")},
                       &out),
            0)
      << other.ErrorText();
  ASSERT_GT(out.size(), 3u);
  EXPECT_EQ(out.at(3).At(0).Text(), "CmdCommitted");
  other.Logout();

  // Save with nothing locked sends nothing.
  Mark();
  Window->Commit();
  EXPECT_TRUE(Calls().isEmpty()) << Summary();
}

TEST_F(CommandsTest, WarningsOnlyAskOnceAndYesSendsAgainWithTheOverride) {
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    YesAnswer = yes ? mrYes : mrNo;
    Shown.clear();
    const int key = NewFact(yes ? QStringLiteral("CmdWarnYes") : QStringLiteral("CmdWarnNo"), QString());
    Mark();
    Window->Commit();
    EXPECT_EQ(Confirmations(), 1) << Summary();
    EXPECT_TRUE(Rows().filter(QRegularExpression("^Warning\\|")).size() >= 1 || yes) << Summary();
    const QStringList ends = Calls().filter(QStringLiteral("KVO_EndAdminTrans"));
    if (yes) {
      ASSERT_EQ(ends.size(), 2) << Summary();
      EXPECT_TRUE(ends[0].endsWith(QLatin1String("2=0")));
      EXPECT_TRUE(ends[1].endsWith(QLatin1String("2=1")));
      EXPECT_EQ(Calls().filter(QStringLiteral("KVO_DefineFactEx3")).size(), 2);
      EXPECT_EQ(Calls().filter(QRegularExpression("^KVO_ReleaseAdminTrans .* 2=1$")).size(), 1) << Summary();
      EXPECT_TRUE(Stored(key));
      EXPECT_FALSE(Facts->ClassLocked());
    } else {
      ASSERT_EQ(ends.size(), 1) << Summary();
      EXPECT_EQ(Calls().filter(QStringLiteral("TX_ABORT")).size(), 1);
      EXPECT_FALSE(Stored(key));
      // The edit stays pending under its lock.
      EXPECT_TRUE(Facts->IsCreated(key));
      EXPECT_TRUE(Facts->ClassLocked());
      EXPECT_GT(Window->AdminTransId(), 0.0);
      Window->Cancel();
    }
  }
}

TEST_F(CommandsTest, ErrorsListTheServerMessagesAndAFailedMessageRequestSaysSo) {
  const int key = NewFact(QStringLiteral("CmdNoOwner"), QStringLiteral("No owner"), 30000);
  Window->Commit();
  EXPECT_EQ(Confirmations(), 0);
  EXPECT_TRUE(Rows().filter(QRegularExpression("^Error\\|")).size() >= 1) << Summary();
  TfrmConfigError* form = Window->ErrorForm();
  ASSERT_NE(form, nullptr);
  const TRConfigError* first = form->RowError(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->ClassKey, 2);
  EXPECT_EQ(first->ObjectKey, key);
  EXPECT_EQ(form->RowText(0, 1), QStringLiteral("Fact"));  // the class's name
  EXPECT_FALSE(Stored(key));
  EXPECT_TRUE(Facts->IsCreated(key));
  form->resize(form->width(), 200);
  QCoreApplication::processEvents();
  EXPECT_TRUE(form->grab().save(ScreenshotPath(QStringLiteral("commit-messages.png"))));

  // The server answers no message: error mode says so; a failed request too.
  const struct {
    const char* Name;
    int Code;
    QStringList Rows;
  } cases[] = {
      {"no messages", 0, {"No Messages|Server failed to commit and no messages were returned"}},
      {"request failed", 1,
       {"No Messages|Server failed to commit and no messages were returned",
        "Message RPC Failed|RPC to retrieve server messages has failed"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_EndAdminTrans"), 8, QStringLiteral("forced"), error), 0);
    if (c.Code != 0) {
      ASSERT_EQ(DIAG_FailNext(QStringLiteral("FASP_GetSysMessage"), 1, QStringLiteral("forced"), error), 0);
    }
    // The fact is fixed, so the server's own end finds nothing.
    ASSERT_TRUE(Facts->SetObjVal(key, 20014, 3, {}));
    Window->Commit();
    EXPECT_EQ(Rows(), c.Rows) << Summary();
    EXPECT_FALSE(Stored(key));
  }
}

TEST_F(CommandsTest, ARefusedTuxedoCommitIsAFailedCommitThatKeepsTheEdits) {
  // The server's end fails with errors but answers success: its Tuxedo commit then refuses.
  const int key = NewFact(QStringLiteral("CmdRefused"), QStringLiteral("Refused"), 30000);
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_EndAdminTrans"), 0, QString(), error), 0);
  Mark();
  Window->Commit();
  const QStringList services = Services();
  EXPECT_TRUE(services.contains(QStringLiteral("TX_COMMIT"))) << Summary();
  EXPECT_FALSE(services.contains(QStringLiteral("KVO_ReleaseObject"))) << Summary();
  EXPECT_TRUE(services.contains(QStringLiteral("KVO_ReleaseAdminTrans")));
  EXPECT_FALSE(Stored(key));
  EXPECT_TRUE(Facts->IsCreated(key));
  EXPECT_TRUE(Facts->ClassLocked());
  EXPECT_TRUE(Rows().contains(QStringLiteral("|The server did not commit the transaction. Nothing was saved.")))
      << Summary();
  EXPECT_FALSE(Rows().contains(QStringLiteral("|The commit process was successful")));
}

TEST_F(CommandsTest, ACreatedObjectMadeObsoleteIsNeverSentAndItsLockGoes) {
  const int kept = NewFact(QStringLiteral("CmdKept"), QStringLiteral("Kept"));
  const int dropped = NewFact(QStringLiteral("CmdDropped"), QStringLiteral("Dropped"));
  ASSERT_TRUE(Facts->SetObsolete(dropped, true));
  Mark();
  Window->Commit();
  const QStringList defines = Calls().filter(QStringLiteral("KVO_DefineFactEx3"));
  ASSERT_EQ(defines.size(), 1) << Summary();
  EXPECT_TRUE(defines[0].contains(QString::number(kept)));
  EXPECT_FALSE(defines[0].contains(QString::number(dropped)));
  EXPECT_EQ(Calls().filter(QRegularExpression(QStringLiteral("^KVO_ReleaseObject .* 2=2 3=%1 ").arg(dropped))).size(), 1)
      << Summary();
  EXPECT_TRUE(Facts->ObjNotFound(dropped));
  EXPECT_TRUE(Stored(kept));
  EXPECT_FALSE(Stored(dropped));
}

// The commit's call of service finds the session gone: the fatal error is
// shown, and the Tuxedo transaction was aborted before the logout.
void CommandsTest::CommitLosingTheSessionIn(const QString& service) {
  NewFact(QStringLiteral("CmdLost"), QStringLiteral("Lost"));
  QString error;
  const QString lost = QStringLiteral("<RJ-40042>  User %1 at session %2 is not logged in")
                           .arg(Window->QvConnection->OperatorId())
                           .arg(Window->QvConnection->GetSessionId());
  ASSERT_EQ(DIAG_FailNext(service, 1, lost, error), 0);
  Mark();
  Window->Commit();
  QString fatal;
  qvGetMessage(40865, true, {}, {}, fatal);
  EXPECT_TRUE(Shown.filter(fatal.left(30)).size() >= 1) << Summary();
  const QStringList services = Services();
  const qsizetype failed = services.indexOf(service);
  ASSERT_GE(failed, 0) << Summary();
  EXPECT_EQ(services.mid(failed + 1).filter(QStringLiteral("TX_")), QStringList{"TX_ABORT"}) << Summary();
  EXPECT_FALSE(Window->QvConnection->IsConnected());
}

TEST_F(CommandsTest, ALostSessionInADefineIsFatalAndAbortsTheTransaction) {
  CommitLosingTheSessionIn(QStringLiteral("KVO_DefineFactEx3"));
}

TEST_F(CommandsTest, ALostSessionAtTheEndIsFatalAndAbortsTheTransaction) {
  CommitLosingTheSessionIn(QStringLiteral("KVO_EndAdminTrans"));
}

// ---- New on lists without objects

TEST_F(CommandsTest, NewOnAListWithoutObjectsGivesTheKeyBackAndChangesNothing) {
  // The thesaurus and the stand-in list of a kind not built yet. Every fixed
  // class has its kind by now: a window opened while the maps' kind is
  // forgotten gives class 24 the stand-in.
  CloseMainWindow();
  TRAdminObjList::RegisterKind(24, {});
  struct Restore {
    ~Restore() { RegisterConfigKinds(); }
  } restore;
  ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
  Window->show();
  TRAdminObjList* placeholder = nullptr;
  for (int classKey = 3; classKey < 100 && !placeholder; ++classKey)
    if (TRAdminObjList* l = Window->GetAdminList(classKey); l && qstrcmp(l->ClassName(), "TRListPlaceholder") == 0)
      placeholder = l;
  ASSERT_NE(placeholder, nullptr);
  for (TRAdminObjList* list : {Window->GetAdminList(23), placeholder}) {
    SCOPED_TRACE(list->ClassKey());
    const QString classKey = QString::number(list->ClassKey());
    const bool locked = list->ClassLocked();
    Shown.clear();
    Mark();
    EXPECT_LE(GetDataMan()->NewObject(list->ClassKey()), 0);
    EXPECT_EQ(list->Count(), 0);
    EXPECT_EQ(list->NewObjKey(), 0);
    EXPECT_EQ(list->ClassLocked(), locked);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
    // The key the server issued goes back at once.
    const QStringList calls = Calls();
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=%1 3=0$").arg(classKey))).size(), 1)
        << Summary();
    EXPECT_EQ(calls.filter(QRegularExpression(QStringLiteral("^KVO_ReleaseObject .* 2=%1 3=[1-9][0-9]* 4=0$").arg(classKey)))
                  .size(),
              1)
        << Summary();
  }
}

// ---- Cancel

TEST_F(CommandsTest, CancelReleasesEveryLockAndResetsTheLists) {
  const int key = NewFact(QStringLiteral("CmdCancelled"), QStringLiteral("Cancelled"));
  Mark();
  Window->Cancel();
  const QStringList services = Services();
  ASSERT_GE(services.size(), 2) << Summary();
  EXPECT_EQ(services.mid(0, 2), (QStringList{"KVO_Cleanup", "KVO_ReleaseObject"})) << Summary();
  EXPECT_TRUE(Calls()[1].endsWith(QLatin1String("2=0 3=0 4=1"))) << Summary();
  EXPECT_TRUE(Facts->ObjNotFound(key));
  EXPECT_FALSE(Facts->ClassLocked());
  EXPECT_FALSE(Stored(key));
  EXPECT_TRUE(Window->btnLock->isEnabled());
}

// ---- A server that stops in the middle of a commit

class StoppingServerTest : public CommandsTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void TearDown() override {
    GetDataMan()->ResetLists(true);
    CommandsTest::TearDown();
  }
};

TEST_F(StoppingServerTest, AServerStoppedMidCommitStoresNothingAndKeepsTheEdits) {
  const int key = NewFact(QStringLiteral("CmdStopped"), QStringLiteral("Stopped"));
  KillOnTrace killer(FServer, QStringLiteral("Called instance of TQvcRPC_DefineFact"));
  QvgTrace()->AddObserver(&killer);
  try {
    Window->Commit();
  } catch (...) {
    Window->AppException(Window.get(), std::current_exception());
  }
  QvgTrace()->RemoveObserver(&killer);
  EXPECT_FALSE(FServer->Running());
  EXPECT_FALSE(Stored(key));
  EXPECT_TRUE(Facts->IsCreated(key));
  EXPECT_FALSE(Rows().contains(QStringLiteral("|The commit process was successful"))) << Summary();
  EXPECT_TRUE(Rows().contains(QStringLiteral("No Messages|Server failed to commit and no messages were returned")))
      << Summary();
}

// ---- Routing of the commands

// A tool window that records what reaches it.
class TRecordingTool : public TfrmBaseMaint {
 public:
  explicit TRecordingTool(QObject* owner) : TfrmBaseMaint(owner) { SetCaption(QStringLiteral("Recording Tool")); }
  void LockRequested() override { Log << "LockRequested"; }
  bool Undo() override {
    Log << "Undo";
    return true;
  }
  void New() override { Log << "New"; }
  void ControlRecycling() override { Log << "ControlRecycling"; }
  void MakeObsolete() override { Log << "MakeObsolete"; }
  bool Restore() override {
    Log << "Restore";
    return true;
  }
  void UpdateOpButtons() override {}
  void Cut() override { Log << "Cut"; }
  void Copy() override { Log << "Copy"; }
  void Paste() override { Log << "Paste"; }
  void Rename() override { Log << "Rename"; }
  void EnablePopup(quint16 mask) override { Log << QStringLiteral("EnablePopup %1").arg(mask); }
  void ClassLocked(int classKey) override { Log << QStringLiteral("ClassLocked %1").arg(classKey); }
  void GetCurrentObj(int& classKey, int& objKey) override {
    classKey = CurrentClass;
    objKey = CurrentObj;
  }
  void RefreshDisplay() override { Log << "RefreshDisplay"; }
  void BeforeCancel() override { Log << "BeforeCancel"; }
  void CancelComplete() override { Log << "CancelComplete"; }
  bool ValidateChanges() override { return Valid; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}

  QStringList Log;
  bool Valid = true;
  int CurrentClass = 0, CurrentObj = 0;
};

class RoutingTest : public CommandsTest {
 protected:
  void SetUp() override {
    RegisterToolWindow(2, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* {
      return new TRecordingTool(owner);
    });
    CommandsTest::SetUp();
    if (HasFatalFailure()) return;
    Window->CreateConfigTool(2, 0, 0);
    Tool = dynamic_cast<TRecordingTool*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
  }
  void TearDown() override {
    CommandsTest::TearDown();
    RegisterToolWindow(2, {});
  }
  QStringList Enabled() const {
    QStringList names;
    for (TSpeedButton* b : Window->pnlControlToolBar->Buttons())
      if (b->isEnabled()) names << b->objectName();
    for (const char* item : {"mnuNew", "mnuCut", "mnuCopy", "mnuPaste", "mnuDelete", "mnuUndo", "mnuRename",
                             "mnuExit", "mnuRefresh"})
      if (Window->Menus()->Item(QLatin1String(item))->isEnabled()) names << QLatin1String(item);
    return names;
  }

  TRecordingTool* Tool = nullptr;
};

TEST_F(RoutingTest, CommandsReachTheActiveToolOrTheOpenFrameDialog) {
  const struct {
    void (TfrmConfigLoomstead::*Command)();
    const char* Reaches;
  } commands[] = {
      {&TfrmConfigLoomstead::Lock, "LockRequested"},   {&TfrmConfigLoomstead::New, "New"},
      {&TfrmConfigLoomstead::Recycle, "ControlRecycling"}, {&TfrmConfigLoomstead::MakeObsolete, "MakeObsolete"},
      {&TfrmConfigLoomstead::Restore, "Restore"},      {&TfrmConfigLoomstead::Cut, "Cut"},
      {&TfrmConfigLoomstead::Copy, "Copy"},            {&TfrmConfigLoomstead::Paste, "Paste"},
      {&TfrmConfigLoomstead::Rename, "Rename"},        {&TfrmConfigLoomstead::Refresh, "RefreshDisplay"},
      {&TfrmConfigLoomstead::UnDo, "Undo"},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Reaches);
    Tool->Log.clear();
    (Window.get()->*c.Command)();
    EXPECT_EQ(Tool->Log, QStringList{QLatin1String(c.Reaches)});
  }
  // Undo asks first; No keeps the changes.
  YesAnswer = mrNo;
  Tool->Log.clear();
  Window->UnDo();
  EXPECT_TRUE(Tool->Log.isEmpty());
  YesAnswer = mrYes;
  // Cut, Copy and Paste go to an open frame dialog, even with a tool active.
  TRecordingTool dialog(nullptr);
  Window->SetActiveWindow(&dialog);
  Tool->Log.clear();
  Window->Cut();
  Window->Paste();
  Window->New();
  EXPECT_EQ(dialog.Log, (QStringList{"Cut", "Paste"}));
  EXPECT_EQ(Tool->Log, QStringList{"New"});
  Window->ReSetActiveWindow(&dialog);

  // A read-only tool refuses the lock.
  Tool->FReadOnly = true;
  Tool->Log.clear();
  Shown.clear();
  Window->Lock();
  EXPECT_TRUE(Tool->Log.isEmpty());
  QString refused;
  qvGetMessage(41768, true, {}, {}, refused);
  EXPECT_EQ(Shown.filter(refused.left(20)).size(), 1) << Summary();
  Window->EnableLock(true);
  EXPECT_FALSE(Window->btnLock->isEnabled());
  Tool->FReadOnly = false;

  // Show Dependencies needs a current object.
  Window->ShowDependencies();
  EXPECT_FALSE(DependencyBrowser()->isVisible());
  Tool->CurrentClass = 2;
  Tool->CurrentObj = 3;
  Window->ShowDependencies();
  EXPECT_TRUE(DependencyBrowser()->isVisible());

  // Import with a tool open is refused.
  Shown.clear();
  Window->RunImportExport(true);
  EXPECT_EQ(Shown, QStringList{"Please close all tools prior to running Import"});
}

TEST_F(RoutingTest, AModalPickerKeepsOnlyCutCopyAndPasteAndGetsThePopupMask) {
  Window->EnableOpButtons(1022);
  EXPECT_EQ(Tool->Log.filter(QStringLiteral("EnablePopup")).last(), QStringLiteral("EnablePopup 1022"));
  EXPECT_TRUE(Enabled().contains(QStringLiteral("btnNew")) && Enabled().contains(QStringLiteral("mnuRename")));

  TRecordingTool picker(nullptr);
  Window->PushModalForm(&picker);
  Tool->Log.clear();
  Window->EnableOpButtons(1022);
  QStringList ops = Enabled();
  for (const char* fixed : {"btnLock", "btnCommit", "btnCancel", "btnShowDependents", "btnCompile"})
    ops.removeAll(QLatin1String(fixed));
  EXPECT_EQ(ops, (QStringList{"btnCut", "btnCopy", "btnPaste", "mnuCut", "mnuCopy", "mnuPaste"}));
  EXPECT_EQ(picker.Log, QStringList{"EnablePopup 28"});
  EXPECT_TRUE(Tool->Log.isEmpty());
  Window->OnLockClass(2);
  EXPECT_EQ(picker.Log.last(), QStringLiteral("ClassLocked 2"));
  Window->PopModalForm();
  Window->OnLockClass(2);
  EXPECT_EQ(Tool->Log.last(), QStringLiteral("ClassLocked 2"));
}

TEST_F(RoutingTest, AnInvalidWindowStopsTheCommitAndCancelTellsTheWindows) {
  NewFact(QStringLiteral("CmdInvalid"), QStringLiteral("Invalid"));
  Tool->Valid = false;
  Mark();
  Window->Commit();
  EXPECT_TRUE(Calls().isEmpty()) << Summary();
  EXPECT_EQ(Window->ErrorForm(), nullptr);
  Tool->Log.clear();
  Window->Cancel();
  EXPECT_EQ(Tool->Log, (QStringList{"BeforeCancel", "CancelComplete"}));
}

TEST_F(RoutingTest, TheWindowsMenuListsTheToolsAndTheStackGivesTheFocusBack) {
  Window->OnActivate(Window.get());
  QMenu* menu = Window->Menus()->mnuMain->findChild<QMenu*>(QStringLiteral("mnuWindows"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Recording Tool"));
  EXPECT_TRUE(menu->actions()[0]->isChecked());
  Tool->hide();
  menu->actions()[0]->trigger();
  EXPECT_TRUE(Tool->isVisible());

  TWindowStack& stack = Window->WindowStack();
  EXPECT_EQ(stack.Top(), Window.get());
  stack.Push(Tool);
  EXPECT_EQ(stack.Top(), Tool);
  stack.Leave(Tool);
  EXPECT_EQ(stack.Top(), Window.get());
  stack.Push(Window.get());
  EXPECT_EQ(stack.Count(), 1);
}

// ---- Reload

class ReloadTest : public CommandsTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--system-state"), QStringLiteral("3"), QStringLiteral("--reload-time"),
                 QStringLiteral("600")});
  }
  void SetUp() override {
    CommandsTest::SetUp();
    if (HasFatalFailure()) return;
    Window->CreateConfigTool(7, 0, 0);
    Tool = Window->ActiveConfigTool();
    ASSERT_NE(Tool, nullptr);
  }
  void PollEvents() {
    Window->QvConnection->CheckEvents();
    Window->QvConnection->ProcessNewEvents();
  }
  TfrmBaseMaint* Tool = nullptr;
};

TEST_F(ReloadTest, AnotherClientsReloadHidesEveryWindowUntilTheStateChanges) {
  AddUser(FServer->DbFile(), "reloader", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reloader", error)) << error;
  ASSERT_EQ(other.Call("KVO_AsynReloadConfig", {WireSession::Int(other.SessionId)}, nullptr), 0) << other.ErrorText();
  PollEvents();
  EXPECT_EQ(ServerSystemState, 2);
  EXPECT_FALSE(Window->isVisible());
  EXPECT_FALSE(Tool->isVisible());
  Tfrmrecompile* notice = Window->RecompileDialog();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead [Reloading Configuration]"));
  EXPECT_EQ(notice->lblMessage->Caption(), QStringLiteral("The server is reloading the configuration data.  Please wait..."));
  EXPECT_TRUE(notice->grab().save(ScreenshotPath(QStringLiteral("reload-notice.png"))));
  EXPECT_FALSE(Window->btnCompile->isEnabled());
  other.Logout();

  // The server's end of the reload: back to restricted mode.
  Window->QvcConnectionServerStateChange(3, false, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window->RecompileDialog(), nullptr);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_TRUE(Tool->isVisible());
  EXPECT_TRUE(Window->btnCompile->isEnabled());
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead [Restricted Mode]"));
}

class OwnReloadTest : public ReloadTest {};

// The server may announce the reload more than once: the hourglass shows
// once and the end of the reload takes it away. Slip: each notice pushing a
// wait cursor that the end pops only once.
TEST_F(OwnReloadTest, AnOwnReloadKeepsTheMainWindowAnnotatesTheCaptionAndEndsWithTheDefaultCursor) {
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  Window->ReloadConfiguration();
  EXPECT_TRUE(Window->OwnReload());
  PollEvents();
  EXPECT_EQ(ServerSystemState, 2);
  EXPECT_TRUE(Window->isVisible());
  EXPECT_FALSE(Tool->isVisible());
  EXPECT_EQ(Window->RecompileDialog(), nullptr);
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead [Reloading Configuration]"));
  EXPECT_FALSE(Window->pnlControlToolBar->isEnabled());
  EXPECT_FALSE(Window->pnlToolsToolBar->isEnabled());
  EXPECT_FALSE(Window->Menus()->Item(QStringLiteral("mnuFile"))->isEnabled());
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  Window->QvcConnectionServerStateChange(2, false, 0);  // announced again
  EXPECT_FALSE(Window->pnlControlToolBar->isEnabled());

  Window->QvcConnectionServerStateChange(3, false, 0);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_FALSE(Window->OwnReload());
  EXPECT_TRUE(Tool->isVisible());
  EXPECT_TRUE(Window->pnlControlToolBar->isEnabled());
  EXPECT_TRUE(Window->Menus()->Item(QStringLiteral("mnuFile"))->isEnabled());
  EXPECT_TRUE(Window->btnCompile->isEnabled());
}

}  // namespace
