// The Scripting Tool through the real main window on the server: the trees
// of the starter scripts with their lost nodes, the trees following the data
// manager, the operation buttons, a rename saved and read back by another
// session, a refused define, the modal window's listeners, screenshots.
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>

#include "platform/rtl/RtlErrors.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/stubs/DiagnosticStubs.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/scripting/ScriptingFixture.h"

namespace scriptingtest {
namespace {

// Before the environment makes the application: a screen of 1280 x 800, as a user's.
[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

class ScriptingToolTest : public ScriptingTest {
 protected:
  // "tree/parent/entry" of the entries of (class, key), Current tree first.
  static QStringList PlacesOf(TfrmScripting* tool, int classKey, int key) {
    QStringList places;
    for (TTreeViewDrag* tree : {tool->tvCurrent, tool->tvObsolete})
      for (TTreeNode* e = tree->Items().GetFirstNode(); e; e = e->GetNext())
        if (TfrmScripting::EntryClass(e) == classKey && TfrmScripting::EntryKey(e) == key)
          places << tool->TreeName(tree) + u'/' + (e->Parent() ? e->Parent()->Text() + u'/' : QString()) + e->Text();
    return places;
  }
  static int Count(TTreeView* tree, const QString& text) {
    int n = 0;
    for (TTreeNode* e = tree->Items().GetFirstNode(); e; e = e->GetNext()) n += e->Text() == text;
    return n;
  }
  static void Select(TfrmScripting* tool, TTreeNode* entry) {
    ASSERT_NE(entry, nullptr);
    tool->pgcListView->SetActivePage(entry->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    entry->TreeView()->setFocus();
    entry->TreeView()->SetSelected(entry);
    QApplication::processEvents();
  }
  // Renames the entry as the user does: F2's editor, the text, Return.
  static void RenameInTree(TTreeNode* entry, const QString& text) {
    ASSERT_TRUE(entry->EditText());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
};

TEST_F(ScriptingToolTest, OpensFromTheToolBarWithEveryStarterObjectInItsTree) {
  TraceLines trace;
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr) << "the placeholder opened instead";
  EXPECT_EQ(tool->Caption(), QStringLiteral("Scripting Tool"));
  EXPECT_GE(tool->width(), 855);
  EXPECT_TRUE(tool->Subscribed());
  // Nothing to say on opening but the login's question about the trace this test switched on.
  const QStringList said = Shown.filter(QRegularExpression(QStringLiteral("^(?!.*Tracing is switched on)")));
  EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();
  const struct {
    int Class, Key;
    QStringList Places;
  } rows[] = {
      {ScriptClass, BillingEnquiry, {"current/Billing Enquiry", "obsolete/Billing Enquiry"}},
      {ScriptClass, FaultReport, {"current/Fault Report"}},
      {ScriptClass, OldSurvey, {"obsolete/Old Survey"}},
      {NodeClass, AskAccount, {"current/Billing Enquiry/Ask Account"}},
      {NodeClass, OldQuestion, {"obsolete/Billing Enquiry/Old Question"}},
      {NodeClass, BookEngineer, {"current/Fault Report/Book Engineer"}},
      {NodeClass, LooseQuestion, {"current/~Lost Nodes/Loose Question"}},
      {NodeClass, StrayQuestion, {"current/~Lost Nodes/Stray Question"}},
      {NodeClass, RetiredStray, {"obsolete/~Lost Nodes/Retired Stray"}},
  };
  for (const auto& r : rows) EXPECT_EQ(PlacesOf(tool, r.Class, r.Key), r.Places) << r.Key;
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)})
    EXPECT_EQ(Count(tree, TfrmScripting::LostNodesText), 1);
  // Sorted, children included: the lost group's "~" sorts last.
  QStringList top;
  for (TTreeNode* e = tool->tvCurrent->Items().GetFirstNode(); e; e = e->GetNextSibling()) top << e->Text();
  EXPECT_EQ(top, QStringList({"Billing Enquiry", "Fault Report", "~Lost Nodes"}));
  TTreeNode* billing = tool->FindTreeEntry(ScriptClass, BillingEnquiry, 1);
  QStringList children;
  for (int i = 0; i < billing->Count(); ++i) children << billing->Item(i)->Text();
  EXPECT_EQ(children, QStringList({"Ask Account", "Ask Amount", "Confirm Payment"}));
  // The details wait for their own step; they say so in the trace.
  EXPECT_FALSE(trace.Matching(QStringLiteral("ShowDetails:")).isEmpty());

  // Selection: a script makes its first node current, a node its script.
  Select(tool, tool->FindTreeEntry(NodeClass, ConfirmPayment, 1));
  EXPECT_EQ(tool->CurrentScript()->Key(), BillingEnquiry);
  EXPECT_EQ(tool->CurrentNode()->Key(), ConfirmPayment);
  EXPECT_EQ(tool->CurrentScript()->CurrentNodeIndex, 2);
  EXPECT_EQ(tool->GetCurrentClassKey(), NodeClass);
  EXPECT_EQ(tool->GetCurrentObjectKey(), ConfirmPayment);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  EXPECT_EQ(tool->CurrentNode()->Key(), DescribeFault);
  EXPECT_EQ(tool->GetCurrentClassKey(), ScriptClass);
  int classKey = 0, key = 0;
  tool->GetCurrentObj(classKey, key);
  EXPECT_EQ(std::pair(classKey, key), std::pair(ScriptClass, FaultReport));
  Select(tool, tool->LostNodesGroup(tool->tvCurrent));
  EXPECT_EQ(tool->CurrentScript(), nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, LooseQuestion, 1));
  EXPECT_EQ(tool->CurrentScript(), nullptr);
  EXPECT_EQ(tool->CurrentNode()->Key(), LooseQuestion);
}

TEST_F(ScriptingToolTest, TheTreesFollowTheDataManagerAndRemovalsReachThemFirst) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  TRAdminScriptList* model = ScriptList();
  TraceLines trace;
  for (int cls : {NodeClass, ChainClass}) ASSERT_GT(dm->LockObjectEx(cls, WholeClassKey), 0);

  // Created without a script: in no tree until it has one.
  const int created = dm->NewObject(NodeClass);
  ASSERT_GT(created, 0);
  ASSERT_TRUE(dm->SetObjVal(NodeClass, created, fkNodeName, 0, QStringLiteral("  Ask Postcode")));
  EXPECT_TRUE(PlacesOf(tool, NodeClass, created).isEmpty());
  ASSERT_TRUE(model->FindNode(created)->SetScript(FaultReport));
  EXPECT_EQ(PlacesOf(tool, NodeClass, created), QStringList({"current/Fault Report/Ask Postcode"}));
  // Moved to another script, renamed, made obsolete.
  ASSERT_TRUE(model->FindNode(created)->SetScript(BillingEnquiry));
  EXPECT_EQ(PlacesOf(tool, NodeClass, created), QStringList({"current/Billing Enquiry/Ask Postcode"}));
  ASSERT_TRUE(model->FindNode(created)->SetName(QStringLiteral("Ask Zip")));
  EXPECT_EQ(PlacesOf(tool, NodeClass, created), QStringList({"current/Billing Enquiry/Ask Zip"}));
  ASSERT_TRUE(dm->SetObsolete(NodeClass, created, true));
  EXPECT_EQ(PlacesOf(tool, NodeClass, created), QStringList({"obsolete/Billing Enquiry/Ask Zip"}));
  ExpectModelMatchesDataManager(model);
  // The removal reaches the window while the record still stands.
  dm->CancelObject(NodeClass, created, false);
  EXPECT_TRUE(PlacesOf(tool, NodeClass, created).isEmpty());
  EXPECT_EQ(model->FindNode(created), nullptr);
  EXPECT_EQ(trace.Matching(QStringLiteral("Deleted node %1 from obsolete tree").arg(created)).size(), 1);
  ExpectModelMatchesDataManager(model);

  // The last node of a script made obsolete: the script's entry leaves the Current tree.
  ASSERT_TRUE(dm->LockObject(NodeClass, DescribeFault));
  for (int node : {DescribeFault, CheckPower, BookEngineer}) {
    ASSERT_TRUE(dm->LockObject(NodeClass, node));
    ASSERT_TRUE(dm->SetObsolete(NodeClass, node, true));
  }
  EXPECT_EQ(PlacesOf(tool, ScriptClass, FaultReport), QStringList({"obsolete/Fault Report"}));
  EXPECT_EQ(PlacesOf(tool, NodeClass, BookEngineer), QStringList({"obsolete/Fault Report/Book Engineer"}));
  EXPECT_EQ(trace.Matching(QStringLiteral("Deleted empty script from current tree")).size(), 1);

  // A script renamed: only its first entry, the Current tree's, takes the name.
  ASSERT_TRUE(dm->LockObject(ScriptClass, BillingEnquiry));
  ASSERT_TRUE(model->FindScript(BillingEnquiry)->SetName(QStringLiteral("Billing Questions")));
  EXPECT_EQ(PlacesOf(tool, ScriptClass, BillingEnquiry),
            QStringList({"current/Billing Questions", "obsolete/Billing Enquiry"}));

  // Bad input: a removal of a node the window never showed leaves the trees as they are.
  const int before = tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count();
  tool->ObjChanged(nkRemoved, NodeClass, 98765);
  EXPECT_FALSE(tool->RemoveNodeFromTree(98765));
  EXPECT_FALSE(tool->InsertNodeIntoTree(StrayQuestion));  // its script is missing: it waits for a fill
  EXPECT_EQ(tool->tvCurrent->Items().Count() + tool->tvObsolete->Items().Count(), before);
}

TEST_F(ScriptingToolTest, AnEntryRemovedUnderTheSelectionIsForgotten) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TraceLines trace;
  Select(tool, tool->FindTreeEntry(NodeClass, OldQuestion, 2));
  EXPECT_EQ(tool->CurrentNode()->Key(), OldQuestion);
  // Both obsolete nodes restored: their entries leave the Obsolete tree, and with them their parents.
  for (int node : {OldQuestion, RetiredStray}) {
    ASSERT_TRUE(DM()->LockObject(NodeClass, node));
    ASSERT_TRUE(DM()->SetObsolete(NodeClass, node, false));
  }
  EXPECT_EQ(tool->RememberedEntry(), nullptr);
  EXPECT_EQ(PlacesOf(tool, NodeClass, OldQuestion), QStringList({"current/Billing Enquiry/Old Question"}));
  EXPECT_TRUE(PlacesOf(tool, NodeClass, RetiredStray).isEmpty());  // its script is missing
  EXPECT_EQ(trace.Matching(QStringLiteral("Deleted empty script from obsolete tree")).size(), 2);
}

TEST_F(ScriptingToolTest, OperationButtons) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  EXPECT_EQ(tool->ComputeOpMask(), 776) << "not locked";
  Lock(tool);
  TRDataMan* dm = DM();
  const int script = dm->NewObject(ScriptClass);
  ASSERT_GT(script, 0);
  ASSERT_TRUE(dm->SetObjVal(ScriptClass, script, fkScriptName, 0, QStringLiteral("Aardvark Script")));
  const int node = dm->NewObject(NodeClass);
  ASSERT_GT(node, 0);
  ASSERT_TRUE(dm->SetObjVal(NodeClass, node, fkNodeName, 0, QStringLiteral("First Question")));
  ASSERT_TRUE(dm->SetObjVal(NodeClass, node, fkNodeScript, script, QString()));
  QApplication::clipboard()->clear();

  const struct {
    const char* Case;
    std::function<void()> Prepare;
    bool TreeActive;
    quint16 Mask;
  } cases[] = {
      {"nothing selected", [&] { tool->tvCurrent->SetSelected(nullptr); }, true, 770},
      {"a created script, tree", [&] { Select(tool, tool->FindTreeEntry(ScriptClass, script, 1)); }, true, 970},
      {"a created script, other control", [] {}, false, 990},
      {"an unchanged script, tree", [&] { Select(tool, tool->FindTreeEntry(ScriptClass, BillingEnquiry, 1)); }, true,
       938},
      {"its node changed: Undo", [&] {
         ASSERT_TRUE(dm->LockObject(NodeClass, AskAmount));
         ASSERT_TRUE(dm->SetObjVal(NodeClass, AskAmount, fkNodeDescription, 0, QStringLiteral("Changed")));
       }, true, 938 | obUndo},
      {"a modified node, tree", [&] { Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1)); }, true, 1002},
      {"a modified node, other control", [] {}, false, 1022},
      {"an obsolete node, tree", [&] { Select(tool, tool->FindTreeEntry(NodeClass, OldQuestion, 2)); }, true, 802},
      {"an obsolete node, other control", [] {}, false, 810},
      {"the lost group", [&] { Select(tool, tool->LostNodesGroup(tool->tvCurrent)); }, true, 770},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    c.Prepare();
    if (c.TreeActive)
      tool->GetActiveTree()->setFocus();
    else
      tool->scbDetailView->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(tool->ComputeOpMask(), c.Mask);
  }
}

TEST_F(ScriptingToolTest, ARenameInTheTreeIsSavedReadBackAndARefusedDefineKeepsIt) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  RenameInTree(tool->FindTreeEntry(ScriptClass, FaultReport, 1), QStringLiteral("  Fault Call  "));
  EXPECT_EQ(PlacesOf(tool, ScriptClass, FaultReport), QStringList({"current/Fault Call"}));
  // A name another script has is refused and the entry keeps the name.
  RenameInTree(tool->FindTreeEntry(NodeClass, CheckPower, 1), QStringLiteral("ask account"));
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  EXPECT_EQ(PlacesOf(tool, NodeClass, CheckPower), QStringList({"current/Fault Call/Check Power"}));

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  QStringList calls;
  for (const QString& line : FServer->CallLog().mid(mark)) {
    if (line.startsWith(QStringLiteral("KVO_LockObject ")) && line.contains(QStringLiteral(" 2=66 ")))
      calls << QStringLiteral("lock");
    if (line.startsWith(QStringLiteral("KVO_Define")) && line.contains(QStringLiteral("66")))
      calls << QStringLiteral("define");
    if (line.startsWith(QStringLiteral("KVO_ReleaseObject ")) ||
        line.startsWith(QStringLiteral("KVO_ReleaseAdminTrans ")))
      calls << QStringLiteral("release");
  }
  calls.removeDuplicates();
  EXPECT_EQ(calls, QStringList({"lock", "define", "release"})) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", ScriptClass, FaultReport, {fkScriptName});
  EXPECT_EQ(read.count(fkScriptName) ? read.at(fkScriptName) : std::string("(none)"), "Fault Call");

  // A refused define fails the commit and keeps the new name.
  Lock(tool);
  RenameInTree(tool->FindTreeEntry(ScriptClass, FaultReport, 1), QStringLiteral("Fault Line"));
  QString refusal;
  QString service;
  for (const QString& line : FServer->CallLog().mid(mark))
    if (line.startsWith(QStringLiteral("KVO_Define")) && line.contains(QStringLiteral("66")))
      service = line.section(u' ', 0, 0);
  ASSERT_FALSE(service.isEmpty());
  ASSERT_EQ(DIAG_FailNext(service, 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(DM()->IsModified(ScriptClass, FaultReport));
  EXPECT_EQ(ScriptList()->FindScript(FaultReport)->Name(), QStringLiteral("Fault Line"));
  const auto after = WireSession::ReadFactsElsewhere(*FServer, "reader", ScriptClass, FaultReport, {fkScriptName});
  EXPECT_EQ(after.count(fkScriptName) ? after.at(fkScriptName) : std::string("(none)"), "Fault Call");
  int key = FaultReport;
  tool->FocusOnError(ScriptClass, 0, key, {});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  // A chain's error selects its node; an obsolete node brings its page forward.
  key = PowerOn;
  tool->FocusOnError(ChainClass, 0, key, {});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindTreeEntry(NodeClass, CheckPower, 1));
  key = OldQuestion;
  tool->FocusOnError(NodeClass, 0, key, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  key = 98765;
  tool->FocusOnError(NodeClass, 0, key, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
}

TEST_F(ScriptingToolTest, AModalWindowNeverSubscribesAndAWrongClassIsRefused) {
  LogIn({QStringLiteral("-nss")});
  ASSERT_FALSE(HasFatalFailure());
  ScriptList();  // the model listens from its first use on
  const size_t core = DM()->ListenerCount(true), others = DM()->ListenerCount(false);
  int key = BillingEnquiry;
  {
    std::unique_ptr<TfrmScripting> modal(
        TfrmMaint::Create<TfrmScripting>(Window.get(), ScriptClass, 0, key, {mmModal}));
    EXPECT_FALSE(modal->Subscribed());
    EXPECT_EQ(modal->CurrentScript()->Key(), BillingEnquiry);
    EXPECT_EQ(DM()->ListenerCount(false), others);
  }
  EXPECT_EQ(DM()->ListenerCount(true), core);
  EXPECT_EQ(DM()->ListenerCount(false), others);
  const bool asserting = QvgAssertInfo()->GetActive();
  QvgAssertInfo()->SetActive(true);
  int other = 0;
  EXPECT_THROW(TfrmMaint::Create<TfrmScripting>(Window.get(), 7, 0, other, {mmTool}), EQvgAssert);
  QvgAssertInfo()->SetActive(asserting);
  EXPECT_EQ(DM()->ListenerCount(false), others);
}

// As a user goes: Lock, a rename begun and left with Esc, one made with
// Return and saved, another cancelled with the main window's Cancel, and
// the window closed.
TEST_F(ScriptingToolTest, LockRenameSaveCancelAndCloseAsAUserDoes) {
  const size_t others = DM()->ListenerCount(false);
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(DM()->ListenerCount(false), others + 1);
  const QRect screen = Window->screen()->availableGeometry();
  ASSERT_EQ(screen, QRect(0, 0, 1280, 800));
  EXPECT_TRUE(screen.contains(tool->frameGeometry())) << tool->frameGeometry().y() << " " << tool->frameGeometry().height();
  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  ASSERT_TRUE(tool->FindTreeEntry(NodeClass, AskAmount, 1)->EditText());
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Typed and dropped"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(PlacesOf(tool, NodeClass, AskAmount), QStringList({"current/Billing Enquiry/Ask Amount"}));
  EXPECT_FALSE(DM()->IsModified(NodeClass, AskAmount));

  RenameInTree(tool->FindTreeEntry(NodeClass, AskAmount, 1), QStringLiteral("Ask Sum"));
  EXPECT_TRUE(DM()->IsModified(NodeClass, AskAmount));
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  EXPECT_EQ(tool->ComputeOpMask(), 1002);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", NodeClass, AskAmount, {fkNodeName});
  EXPECT_EQ(read.count(fkNodeName) ? read.at(fkNodeName) : std::string("(none)"), "Ask Sum");
  EXPECT_EQ(tool->ComputeOpMask(), 776);  // the save ended the lock

  Lock(tool);
  RenameInTree(tool->FindTreeEntry(NodeClass, AskAmount, 1), QStringLiteral("Ask Total"));
  EXPECT_EQ(PlacesOf(tool, NodeClass, AskAmount), QStringList({"current/Billing Enquiry/Ask Total"}));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_FALSE(DM()->IsModified(NodeClass, AskAmount));
  EXPECT_EQ(PlacesOf(tool, NodeClass, AskAmount), QStringList({"current/Billing Enquiry/Ask Sum"}));
  EXPECT_EQ(tool->ComputeOpMask(), 776);
  ExpectModelMatchesDataManager(ScriptList());
  for (TTreeViewDrag* tree : {tool->tvCurrent, tool->tvObsolete}) tree->FullExpand();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("scripting-tool-after-cancel.png"))));

  tool->Close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
  EXPECT_EQ(DM()->ListenerCount(false), others);
  EXPECT_EQ(DM()->ListenerCount(true), 1u);  // the model stays
}

// Opened, closed and opened again at 1280 x 800 the window stands where the main window put it, as every
// tool window does: right below the main window the first time, where it was closed the second, and whole on
// the work area both times (slip: the window moved to a fixed place on each show, over the main window's foot).
TEST_F(ScriptingToolTest, ReopenedItStandsBelowTheMainWindowWhereItWasClosed) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QRect screen = Window->screen()->availableGeometry();
  ASSERT_EQ(screen, QRect(0, 0, 1280, 800));
  const QRect main = Window->frameGeometry();
  EXPECT_EQ(tool->frameGeometry().top(), main.bottom() + 1);
  QRect closed;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "opened" : "opened again");
    ASSERT_NE(tool, nullptr);
    const QRect frame = tool->frameGeometry();
    EXPECT_TRUE(screen.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_FALSE(frame.intersects(main)) << frame.y() << " over the main window ending at " << main.bottom();
    if (round == 1) {
      EXPECT_EQ(frame, closed);
      break;
    }
    closed = frame;
    tool->Close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_EQ(Window->ActiveConfigTool(), nullptr);
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == ScriptClass) b->click();
    QApplication::processEvents();
    tool = dynamic_cast<TfrmScripting*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
  }
}

TEST_F(ScriptingToolTest, Screenshots) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  tool->resize(1000, 675);
  for (TTreeViewDrag* tree : {tool->tvCurrent, tool->tvObsolete}) tree->FullExpand();
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("scripting-tool-current.png"))));
  Select(tool, tool->FindTreeEntry(NodeClass, OldQuestion, 2));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("scripting-tool-obsolete.png"))));
}

}  // namespace
}  // namespace scriptingtest
