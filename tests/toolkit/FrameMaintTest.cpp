// Frame tool windows and frame dialogs with the main window against a real
// server: the dialog registry per root window, modal showings, commit and
// close through the frames, and the forwarding of commands to the main frame.
#include <QApplication>
#include <gtest/gtest.h>

#include "comp/CompTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/FrameMaint.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "toolkit/FrameTestSupport.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int MessageTool = 50, CategoryClass = 170, GroupClass = 168, General = 101;

// A frame that logs the operations it is asked for and answers from its fields.
class TTestFrame : public TBaseFrame {
 public:
  using TBaseFrame::TBaseFrame;
  bool ValidateChanges() override { return Answer("ValidateChanges", Valid); }
  bool CanClose() override { return Answer("CanClose", Closes); }
  bool CanCommit() override { return Answer("CanCommit", Commits); }
  void Activate() override { Log << "Activate"; }
  void ControlRecycling() override { Log << "ControlRecycling"; }
  void CopyObject() override { Log << "CopyObject"; }
  void CutObject() override { Log << "CutObject"; }
  void PasteObject() override { Log << "PasteObject"; }
  void GetCurrentObj(int& classKey, int& objKey) override {
    Log << "GetCurrentObj";
    classKey = CategoryClass;
    objKey = General;
  }
  void LockRequested() override {
    Log << "LockRequested";
    TBaseFrame::LockRequested();
  }
  void ClassLocked(int classKey) override { Log << QStringLiteral("ClassLocked %1").arg(classKey); }
  void MakeObsolete() override { Log << "MakeObsolete"; }
  void New() override { Log << "New"; }
  void Rename() override { Log << "Rename"; }
  bool Restore() override { return Answer("Restore", false); }
  bool Undo() override { return Answer("Undo", false); }
  void BeforeCancel() override { Log << "BeforeCancel"; }
  void RefreshDisplay() override { Log << "RefreshDisplay"; }
  void CancelComplete() override { Log << "CancelComplete"; }
  void CommitComplete() override { Log << "CommitComplete"; }
  void FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) override {
    Log << QStringLiteral("FocusOnError %1 %2").arg(classKey).arg(objKey);
  }

  QStringList Log;
  bool Valid = true, Closes = true, Commits = true;

 private:
  bool Answer(const char* op, bool answer) {
    Log << QLatin1String(op);
    return answer;
  }
};

// The Message Tool as a frame tool over the categories and the message groups.
class TTestTool : public TfrmFrameMaintTool {
 public:
  TTestTool(QObject* owner, int classKey, int tabClass, int& objKey)
      : TfrmFrameMaintTool(owner, classKey, tabClass, objKey) {
    SetCaption(QStringLiteral("Frame Test Tool"));
    SetupFrames({CategoryClass, GroupClass}, FrameClassOf<TTestFrame>(),
                {ControllerClassOf<TTestController>(), ControllerClassOf<TTestController>()});
  }
  void Cut() override { Log << "Cut"; }
  TTestFrame* Frame() const { return static_cast<TTestFrame*>(MainFrame); }
  QStringList Log;
};

class TRecordingDlg : public TfrmFrameMaintDlg {
 public:
  using TfrmFrameMaintDlg::TfrmFrameMaintDlg;
  void Cut() override { Log << "Cut"; }
  void Copy() override { Log << "Copy"; }
  void Paste() override { Log << "Paste"; }
  TTestFrame* TestFrame() const { return static_cast<TTestFrame*>(Frame); }
  QStringList Log;
};

// Dialogs pile up on the tool until it goes.
TRecordingDlg* OpenDialog(QObject* owner, const QString& name) {
  auto* dialog = new TRecordingDlg(owner, name);
  dialog->SetupFrame(FrameClassOf<TTestFrame>(), {});
  return dialog;
}

void SendWindowEvent(QWidget* window, QEvent::Type type) {
  QEvent event(type);
  QApplication::sendEvent(window, &event);
}

class FrameMaintTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }

  void SetUp() override {
    RegisterToolWindow(MessageTool, [](QObject* owner, int classKey, int tabClass, int& objKey, int) {
      return new TTestTool(owner, classKey, tabClass, objKey);
    });
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Window->CreateConfigTool(MessageTool, 0, 0);
    Tool = dynamic_cast<TTestTool*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
    ASSERT_NE(Tool->Frame(), nullptr);
  }

  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(MessageTool, {});
  }

  // A dialog's showing goes to Modal where it is set.
  int Answer(const DialogRequest& r) override { return Modal ? Modal(r) : MainWindowServerTest::Answer(r); }

  // The operation buttons and menu items that are enabled.
  QStringList EnabledOps() const {
    const std::pair<TSpeedButton*, const char*> ops[] = {
        {Window->btnNew, "mnuNew"},       {Window->btnCut, "mnuCut"},       {Window->btnCopy, "mnuCopy"},
        {Window->btnPaste, "mnuPaste"},   {Window->btnRecycle, "mnuDelete"}, {Window->btnUndo, "mnuUndo"},
        {Window->btnRename, "mnuRename"}, {Window->btnExit, "mnuExit"},     {Window->btnRefresh, "mnuRefresh"}};
    QStringList names;
    for (const auto& [button, item] : ops) {
      if (button->isEnabled()) names << button->objectName();
      if (Window->Menus()->Item(QLatin1String(item))->isEnabled()) names << QLatin1String(item);
    }
    return names;
  }

  QStringList CallsSince(qsizetype mark) const {
    QStringList lines;
    for (const QString& line : FServer->CallLog().mid(mark))
      if (!line.startsWith(QLatin1String("KVO_GetEvents")) && !line.startsWith(QLatin1String("KVU_")))
        lines << line.section(QLatin1Char(' '), 0, 0);
    return lines;
  }

  TTestTool* Tool = nullptr;
  std::function<int(const DialogRequest&)> Modal;
};

// ---- Frame dialogs

TEST_F(FrameMaintTest, OneDialogOfANamePerRootWindow) {
  TRecordingDlg* first = OpenDialog(Tool, QStringLiteral("Message"));
  EXPECT_EQ(first->Frame->size(), first->size());  // the dialog takes the frame's size
  EXPECT_FALSE(first->popNew->isEnabled() || first->popRename->isEnabled());
  EXPECT_THROW(first->SetupFrame(FrameClassOf<TTestFrame>(), {}), EAssertionFailed);

  try {
    new TRecordingDlg(Tool, QStringLiteral("Message"));
    ADD_FAILURE() << "a second Message dialog opened";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("A Message dialog is already open elsewhere."));
  }
  EXPECT_EQ(Tool->Dialogs, QList<TfrmFrameMaintDlg*>{first});

  // A dialog of a dialog registers with the tool at the root, under the same names.
  TRecordingDlg* nested = OpenDialog(first, QStringLiteral("Search"));
  EXPECT_EQ(nested->FindRootWindow(), Tool);
  EXPECT_EQ(Tool->Dialogs, (QList<TfrmFrameMaintDlg*>{first, nested}));
  EXPECT_THROW(new TRecordingDlg(first, QStringLiteral("Message")), Exception);

  // Without a frame window above it, a dialog is its own root.
  {
    TRecordingDlg lone(Window.get(), QStringLiteral("Message"));
    EXPECT_EQ(lone.FindRootWindow(), &lone);
  }

  // The first goes with its own dialog, and the name is free again.
  QPointer<TRecordingDlg> nestedGone = nested;
  delete first;
  EXPECT_TRUE(nestedGone.isNull());
  EXPECT_TRUE(Tool->Dialogs.isEmpty());
  QPointer<TRecordingDlg> again = OpenDialog(Tool, QStringLiteral("Message"));
  EXPECT_EQ(Tool->Dialogs.size(), 1);

  // The dialogs still open go with the tool window.
  delete Tool;
  EXPECT_TRUE(again.isNull());
}

TEST_F(FrameMaintTest, AModalDialogTakesOnlyCutCopyAndPasteFirst) {
  TRecordingDlg* dialog = OpenDialog(Tool, QStringLiteral("Message"));
  TTestFrame* frame = dialog->TestFrame();
  Window->EnableOpButtons(1022);
  ASSERT_TRUE(EnabledOps().contains(QStringLiteral("btnNew")));

  QStringList enabledInside;
  Modal = [&](const DialogRequest& r) {
    EXPECT_EQ(r.Dialog, dialog);
    EXPECT_EQ(Window->ModalForms(), std::vector<TfrmBaseMaint*>{dialog});
    SendWindowEvent(dialog, QEvent::WindowActivate);
    Window->EnableOpButtons(1022);
    enabledInside = EnabledOps();
    Window->Cut();
    Window->Copy();
    Window->Paste();
    Window->New();
    SendWindowEvent(dialog, QEvent::WindowDeactivate);
    return int(mrOk);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(enabledInside,
            (QStringList{"btnCut", "mnuCut", "btnCopy", "mnuCopy", "btnPaste", "mnuPaste"}));
  EXPECT_EQ(dialog->Log, (QStringList{"Cut", "Copy", "Paste"}));
  EXPECT_TRUE(Tool->Log.isEmpty());
  EXPECT_TRUE(Window->ModalForms().empty());
  // Activation shows the frame afresh; losing it writes the pending change.
  EXPECT_EQ(frame->Log, (QStringList{"RefreshDisplay", "ValidateChanges"}));

  // The modal list shrinks also when an exception ends the showing.
  Modal = [](const DialogRequest&) -> int { throw Exception(QStringLiteral("gone")); };
  EXPECT_THROW(dialog->ShowModal(), Exception);
  EXPECT_TRUE(Window->ModalForms().empty());
  Modal = nullptr;

  // A dialog that goes no longer takes Cut.
  delete dialog;
  Window->Cut();
  EXPECT_EQ(Tool->Log, QStringList{"Cut"});
}

// ---- Commit and close through the frames

TEST_F(FrameMaintTest, ACommitAsksTheFrameOfAnOpenDialogToo) {
  Tool->LockRequested();
  ASSERT_TRUE(GetDataMan()->IsClassLocked(CategoryClass));
  TTestFrame* frame = OpenDialog(Tool, QStringLiteral("Message"))->TestFrame();
  const struct {
    bool Commits, Valid;
    const char* Asked;
    bool Sent;
  } cases[] = {
      // The frame's pending change is written first, as leaving it would: a refused one stops there.
      {false, true, "ValidateChanges CanCommit", false},
      {true, false, "ValidateChanges", false},
      {true, true, "ValidateChanges CanCommit ValidateChanges", true},  // last: the commit releases the lock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Asked);
    frame->Commits = c.Commits;
    frame->Valid = c.Valid;
    frame->Log.clear();
    const qsizetype mark = FServer->CallLog().size();
    Window->Commit();
    EXPECT_EQ(frame->Log.join(QLatin1Char(' ')), QLatin1String(c.Asked));
    const QStringList calls = CallsSince(mark);
    EXPECT_EQ(!calls.isEmpty(), c.Sent) << calls.join(QLatin1Char(' ')).toStdString();
    if (c.Sent) {
      EXPECT_EQ(calls.value(0), QStringLiteral("KVO_Cleanup"));
    }
  }
  EXPECT_TRUE(Tool->Frame()->Log.contains(QStringLiteral("CommitComplete")));
}

TEST_F(FrameMaintTest, ValidationStopsAtTheFirstRefusal) {
  TTestFrame* first = OpenDialog(Tool, QStringLiteral("First"))->TestFrame();
  TTestFrame* second = OpenDialog(Tool, QStringLiteral("Second"))->TestFrame();
  const struct {
    bool Main, First, Second, Result;
    int FirstAsked, SecondAsked;
  } cases[] = {
      {false, true, true, false, 0, 0},
      {true, false, true, false, 1, 0},
      {true, true, false, false, 1, 1},
      {true, true, true, true, 1, 1},
  };
  for (const auto& c : cases) {
    Tool->Frame()->Valid = c.Main;
    first->Valid = c.First;
    second->Valid = c.Second;
    first->Log.clear();
    second->Log.clear();
    EXPECT_EQ(Tool->ValidateChanges(), c.Result);
    EXPECT_EQ(first->Log.size(), c.FirstAsked);
    EXPECT_EQ(second->Log.size(), c.SecondAsked);
  }
}

TEST_F(FrameMaintTest, ClosingWaitsForEveryFrame) {
  TRecordingDlg* dialog = OpenDialog(Tool, QStringLiteral("Message"));
  TTestFrame* main = Tool->Frame();
  TTestFrame* inDialog = dialog->TestFrame();
  const QPointer<TTestTool> tool = Tool;
  const QPointer<TRecordingDlg> openDialog = dialog;
  const struct {
    const char* Case;
    bool Tool;  // else the dialog is closed
    bool MainValid, MainCloses, DialogValid, DialogCloses;
  } refused[] = {
      {"tool: main frame cannot write", true, false, true, true, true},
      {"tool: main frame cannot close", true, true, false, true, true},
      {"tool: dialog frame cannot write", true, true, true, false, true},
      {"tool: dialog frame cannot close", true, true, true, true, false},
      {"dialog: frame cannot write", false, true, true, false, true},
      {"dialog: frame cannot close", false, true, true, true, false},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Case);
    main->Valid = c.MainValid;
    main->Closes = c.MainCloses;
    inDialog->Valid = c.DialogValid;
    inDialog->Closes = c.DialogCloses;
    if (c.Tool)
      Tool->Close();
    else
      dialog->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(tool && openDialog);
    ASSERT_EQ(Window->ActiveConfigTool(), Tool);
  }

  main->Valid = main->Closes = inDialog->Valid = inDialog->Closes = true;
  Tool->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(tool.isNull() && openDialog.isNull());
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
  for (const auto& manager : Window->FormManagers()) EXPECT_EQ(manager->GetForm(), nullptr);
}

// ---- Forwarding to the main frame

TEST_F(FrameMaintTest, EveryCommandReachesTheMainFrame) {
  using Command = std::function<void(TfrmFrameMaintTool&)>;
  int classKey = 0, objKey = 0;
  const struct {
    Command Run;
    const char* Reaches;
  } commands[] = {
      {[](TfrmFrameMaintTool& t) { t.CopyObject(); }, "CopyObject"},
      {[](TfrmFrameMaintTool& t) { t.CutObject(); }, "CutObject"},
      {[](TfrmFrameMaintTool& t) { t.PasteObject(); }, "PasteObject"},
      {[](TfrmFrameMaintTool& t) { t.New(); }, "New"},
      {[](TfrmFrameMaintTool& t) { t.ControlRecycling(); }, "ControlRecycling"},
      {[](TfrmFrameMaintTool& t) { t.Rename(); }, "Rename"},
      {[](TfrmFrameMaintTool& t) { t.MakeObsolete(); }, "MakeObsolete"},
      // The class has not changed since its names were read: no notice of a change comes back.
      {[](TfrmFrameMaintTool& t) { t.LockRequested(); }, "LockRequested"},
      {[](TfrmFrameMaintTool& t) { t.BeforeCancel(); }, "BeforeCancel"},
      {[](TfrmFrameMaintTool& t) { t.CancelComplete(); }, "CancelComplete"},
      {[](TfrmFrameMaintTool& t) { t.CommitComplete(); }, "CommitComplete"},
      {[](TfrmFrameMaintTool& t) { t.RefreshDisplay(); }, "RefreshDisplay"},
      {[](TfrmFrameMaintTool& t) { t.ClassLocked(GroupClass); }, "ClassLocked 168"},
      {[](TfrmFrameMaintTool& t) { t.Undo(); }, "Undo"},
      {[](TfrmFrameMaintTool& t) { t.Restore(); }, "Restore"},
      {[](TfrmFrameMaintTool& t) { t.CanCommit(); }, "CanCommit"},
      {[&](TfrmFrameMaintTool& t) { t.GetCurrentObj(classKey, objKey); }, "GetCurrentObj"},
      {[](TfrmFrameMaintTool& t) {
         int key = General;
         t.FocusOnError(CategoryClass, 0, key, {});
       },
       "FocusOnError 170 101"},
      {[](TfrmFrameMaintTool& t) { SendWindowEvent(&t, QEvent::WindowActivate); }, "Activate"},
  };
  TTestFrame* frame = Tool->Frame();
  for (const auto& c : commands) {
    SCOPED_TRACE(c.Reaches);
    frame->Log.clear();
    c.Run(*Tool);
    EXPECT_EQ(frame->Log.join(QLatin1Char(' ')).toStdString(), c.Reaches);
  }
  EXPECT_EQ(std::pair(classKey, objKey), std::pair(CategoryClass, General));
  frame->Commits = false;
  EXPECT_FALSE(Tool->Undo() || Tool->Restore() || Tool->CanCommit());  // the frame's answers

  // Without a main frame nothing happens: no message, and the questions answer True.
  TfrmFrameMaintTool bare(Window.get(), MessageTool, 0, objKey);
  classKey = objKey = 0;
  for (const auto& c : commands) c.Run(bare);
  EXPECT_EQ(std::pair(classKey, objKey), std::pair(0, 0));
  EXPECT_TRUE(bare.Undo() && bare.Restore() && bare.CanCommit() && bare.ValidateChanges() && bare.CanCloseFrames());
  EXPECT_EQ(Window->ActiveConfigTool(), &bare);  // its activation made it the active tool
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
}

TEST_F(FrameMaintTest, TheLastControllerDecidesTheButtons) {
  // Locked with no current object offers New (770); not locked only Exit and Refresh (768).
  const struct {
    bool FirstLocked, SecondLocked, NewEnabled;
  } cases[] = {{true, false, false}, {false, true, true}};
  ASSERT_EQ(Tool->Controllers.size(), 2u);
  for (const auto& c : cases) {
    Tool->Controllers[0]->Locked = c.FirstLocked;
    Tool->Controllers[1]->Locked = c.SecondLocked;
    Tool->UpdateOpButtons();
    EXPECT_EQ(Window->btnNew->isEnabled(), c.NewEnabled);
    EXPECT_TRUE(Window->btnExit->isEnabled());
  }
  EXPECT_EQ(Tool->Controllers[0]->ClassKey(), CategoryClass);
  EXPECT_EQ(Tool->Controllers[1]->ClassKey(), GroupClass);
  EXPECT_EQ(Tool->Controllers[0]->Owner, Tool);
}

}  // namespace
