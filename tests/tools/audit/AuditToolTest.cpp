// The Auditing Tool's window through the real main window on the server: the
// trees of the starter profiles, grey nodes of the Obsolete tree, the pages
// as they show a profile and a group, and screenshots.
#include <QPointer>
#include <QScreen>

#include "support/Screenshots.h"
#include "tools/audit/AuditFixture.h"

namespace audittest {
namespace {

// Before the environment makes the application: a screen of 1280 x 800, as a user's.
[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

class AuditToolTest : public AuditTest {};

TEST_F(AuditToolTest, OpensWithEveryStarterProfileWhereItsStateSays) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr) << "the placeholder opened instead";
  EXPECT_EQ(tool->Caption(), QStringLiteral("Auditing Tool"));
  EXPECT_EQ(tool->HelpContext, 10090);
  // A current profile with an obsolete group stands in both trees, grey in
  // the Obsolete one; the profile without a name stands nowhere; a group
  // with an obsolete audited fact is a grey placeholder; an obsolete group
  // is grey below an obsolete profile and plain below a current one.
  EXPECT_EQ(Paths(tool, tool->tvCurrent),
            QStringList({"Profiles", "Profiles/Customer Audit", "Profiles/Customer Audit/Audited Classes",
                         "Profiles/Customer Audit/Audited Classes/Status",
                         "Profiles/Customer Audit/Audited Classes/Status/Status Changes", "Profiles/Fact Audit",
                         "Profiles/Fact Audit/Audited Classes", "Profiles/Fact Audit/Audited Classes/Script",
                         "Profiles/Fact Audit/Audited Classes/Script/Script Facts", "Profiles/System Profile",
                         "Profiles/System Profile/Audited Classes"}));
  EXPECT_EQ(Paths(tool, tool->tvObsolete),
            QStringList({"Profiles", "Profiles/Customer Audit (placeholder) (grey)",
                         "Profiles/Customer Audit/Audited Classes", "Profiles/Customer Audit/Audited Classes/Status",
                         "Profiles/Customer Audit/Audited Classes/Status/Old Status Reads",
                         "Profiles/Fact Audit (placeholder) (grey)", "Profiles/Fact Audit/Audited Classes",
                         "Profiles/Fact Audit/Audited Classes/Script",
                         "Profiles/Fact Audit/Audited Classes/Script/Script Facts (placeholder) (grey)",
                         "Profiles/Retired Profile", "Profiles/Retired Profile/Audited Classes",
                         "Profiles/Retired Profile/Audited Classes/Script",
                         "Profiles/Retired Profile/Audited Classes/Script/Retired Group (grey)"}));
  // Grey is drawn as the button colour behind the label; the others keep the default.
  TTreeNode* grey = NodeAt(tool->tvObsolete, QStringLiteral("Profiles/Retired Profile/Audited Classes/Script/Retired Group"));
  TTreeNode* plain = NodeAt(tool->tvObsolete, QStringLiteral("Profiles/Retired Profile"));
  ASSERT_TRUE(grey && plain);
  EXPECT_EQ(grey->background(0).color(), tool->palette().color(QPalette::Button));
  EXPECT_EQ(plain->background(0).style(), Qt::NoBrush);
  // Only nodes that stand for their object are its registered nodes.
  EXPECT_EQ(PathOf(tool->FindNode(ProfileClass, CustomerAudit)), QStringLiteral("Profiles/Customer Audit"));
  EXPECT_EQ(tool->FindNode(ProfileClass, CustomerAudit)->TreeView(), tool->tvCurrent);
  EXPECT_EQ(tool->FindNode(GroupClass, ScriptFacts)->TreeView(), tool->tvCurrent);
  EXPECT_EQ(tool->FindNode(ProfileClass, NamelessProfile), nullptr);
  // It opens on the Current tree's root, offering New.
  EXPECT_EQ(tool->GetCurrentKind(), nkRoot);
  EXPECT_EQ(tool->OpButtons(), 776) << "nothing locked: Copy, Exit, Refresh";
}

TEST_F(AuditToolTest, PagesShowTheSelectedProfileOrGroup) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_EQ(tool->pgcProfileDetail->ActivePage(), tool->tsProfile);
  EXPECT_EQ(tool->edtProfileObjKey->Text(), QStringLiteral("101"));
  EXPECT_EQ(tool->edtProfileName->Text(), QStringLiteral("Customer Audit"));
  EXPECT_EQ(tool->edtProfileDescription->Text(), QStringLiteral("Customer Audit Description"));
  EXPECT_EQ(tool->cmbProfileSecGrp->Text(), QStringLiteral("Supervisors"));
  EXPECT_EQ(tool->lbxProfileCategories->Count(), 1);
  // The groups grid holds the current group only, on the Current page.
  EXPECT_EQ(tool->grdAuditGroups->RowCount(), 2);
  EXPECT_EQ(tool->grdAuditGroups->Cells(0, 1), QStringLiteral("Status Changes"));
  EXPECT_EQ(tool->grdAuditGroups->Cells(5, 1), QStringLiteral("True"));
  EXPECT_EQ(tool->grdAuditGroups->Cells(6, 1), QStringLiteral("False"));
  EXPECT_EQ(tool->grdAuditGroups->Cells(9, 1), QStringLiteral("Supervisors"));
  // Nothing locked: shown, but read-only.
  EXPECT_TRUE(tool->edtProfileName->ReadOnly());
  EXPECT_FALSE(tool->btnProfileEditCateg->isEnabled());

  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  EXPECT_EQ(tool->pgcProfileDetail->ActivePage(), tool->tsGroup);
  EXPECT_EQ(tool->GetClassKey(), GroupClass);
  EXPECT_EQ(tool->GetObjectKey(), ScriptFacts);
  EXPECT_EQ(tool->edtGroupName->Text(), QStringLiteral("Script Facts"));
  EXPECT_EQ(tool->edtGroupContext->Text(), QStringLiteral("Desk"));
  EXPECT_EQ(tool->cbxProfile->Text(), QStringLiteral("Fact Audit"));
  EXPECT_TRUE(tool->cbxGroupCreate->Checked());
  EXPECT_FALSE(tool->cbxGroupRetrieve->Checked());
  // The parent-fact chooser offers the audited class's reference facts, the
  // eligibility chooser all of them; both begin with the empty entry and hold "<new>".
  EXPECT_EQ(tool->zbtGroupParentFact->Items().Strings(0), QString());
  EXPECT_GE(tool->zbtGroupParentFact->Items().IndexOf(QStringLiteral("<new>")), 0);
  EXPECT_GT(tool->zbtGroupEligibilityFact->Items().Count(), tool->zbtGroupParentFact->Items().Count());
  // The facts grid: the current audited fact on the Current page, "Last Modified" as column 10's title.
  EXPECT_EQ(tool->FactCount(), 2);
  EXPECT_EQ(tool->ObsoleteFactCount(), 1);
  EXPECT_EQ(tool->grdAuditFacts->RowCount(), 2);
  EXPECT_EQ(int(tool->grdAuditFacts->Objects(0, 1)), ScriptNameAudit);
  EXPECT_EQ(tool->grdAuditFacts->Cells(1, 1), QStringLiteral("Header"));
  EXPECT_EQ(tool->grdAuditFacts->Cells(2, 1), QStringLiteral("True"));
  EXPECT_EQ(tool->grdAuditFacts->Cells(5, 1), QStringLiteral("Audit"));
  EXPECT_EQ(tool->grdAuditFacts->Cells(6, 1), QStringLiteral("Dispatchers"));
  EXPECT_EQ(tool->grdAuditFacts->Cells(10, 0), QStringLiteral("Last Modified"));

  // The Obsolete page's placeholder group shows its obsolete fact under "Obsolete Date".
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  EXPECT_TRUE(tool->IsPlaceholderCurrent());
  EXPECT_EQ(tool->grdAuditFacts->Cells(10, 0), QStringLiteral("Obsolete Date"));
  EXPECT_EQ(int(tool->grdAuditFacts->Objects(0, 1)), ScriptVersionAudit);
  EXPECT_FALSE(tool->grdAuditFacts->Cells(10, 1).isEmpty());
}

TEST_F(AuditToolTest, FocusOnErrorOfAMissingProfileSaysSoAndChangesNothing) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QStringList before = Paths(tool, tool->tvCurrent);
  int key = 9999;
  tool->FocusOnError(ProfileClass, 0, key, {});
  EXPECT_TRUE(Shown.contains(QStringLiteral("Object 9999 is invalid"))) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Paths(tool, tool->tvCurrent), before);
  key = OldStatusReads;
  tool->FocusOnError(GroupClass, 0, key, {});
  EXPECT_TRUE(tool->IsObsoletePageActive());
  EXPECT_EQ(tool->GetObjectKey(), OldStatusReads);
}

TEST_F(AuditToolTest, AUserLocksEditsSavesCancelsAndExits) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  // The display name, which the other tests of this server do not read.
  TypeAndLeave(tool, tool->edtProfileDisplayName, QStringLiteral("Audited customers"));
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Str(Elsewhere(ProfileClass, CustomerAudit, {1226}), 1226), "Audited customers");
  EXPECT_EQ(PathOf(tool->CurrentNode()), QStringLiteral("Profiles/Customer Audit"));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("audit-saved.png"))));

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")));
  TypeAndLeave(tool, tool->edtGroupContext, QStringLiteral("Phone"));
  Window->Cancel();
  QApplication::processEvents();
  EXPECT_EQ(tool->edtGroupContext->Text(), QStringLiteral("Desk"));
  EXPECT_TRUE(tool->edtGroupContext->ReadOnly());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("audit-cancelled.png"))));

  QPointer<TfrmAudit> closing(tool);
  tool->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closing.isNull());
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
}

class AuditAfterSaveTest : public AuditTest {};

// After Save the profile and the group show what the server stored: Last
// Modified is the date the Save gave each (slip: the date read before the
// Save stays on show), nothing is left to undo and the lock is offered again.
TEST_F(AuditAfterSaveTest, LastModifiedShowsTheDateTheSaveStored) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QString profile = QStringLiteral("Profiles/Customer Audit"),
                group = QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes");
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, profile));
  const QString profileBefore = tool->edtProfileLastModified->Text();
  TypeAndLeave(tool, tool->edtProfileDisplayName, QStringLiteral("Audited customers"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, group));
  const QString groupBefore = tool->edtGroupLastModified->Text();
  TypeAndLeave(tool, tool->edtGroupContext, QStringLiteral("Phone"));
  ASSERT_TRUE(DM->IsModified(ProfileClass, CustomerAudit));
  ASSERT_TRUE(DM->IsModified(GroupClass, StatusChanges));
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  Activate(tool);
  const struct {
    const char* Case;
    int Class, Key, Fact;
    TQvEdit* TfrmAudit::*Edit;
    const QString& Path;
    const QString& Before;
  } rows[] = {
      {"the group, shown at the Save", GroupClass, StatusChanges, fkGroupLastModified, &TfrmAudit::edtGroupLastModified,
       group, groupBefore},
      {"the profile, selected again", ProfileClass, CustomerAudit, fkProfileLastModified,
       &TfrmAudit::edtProfileLastModified, profile, profileBefore},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Case);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, r.Path));
    const std::string stored = Str(Elsewhere(r.Class, r.Key, {r.Fact}), r.Fact);
    ASSERT_NE(stored, "<none>");
    EXPECT_NEAR(DM->GetObjDblVal(r.Class, r.Key, r.Fact), std::stod(stored), 1.0 / 86400) << stored;
    QString shown;
    DM->GetObjStrVal(r.Class, r.Key, r.Fact, shown);
    EXPECT_EQ((tool->*r.Edit)->Text(), shown);
    EXPECT_NE((tool->*r.Edit)->Text(), r.Before);
    EXPECT_FALSE(DM->IsModified(r.Class, r.Key));
    EXPECT_EQ(tool->OpButtons() & obUndo, 0);
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
}

TEST_F(AuditToolTest, Screenshots) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("audit-profile.png"))));
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("audit-group.png"))));
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, QStringLiteral("Profiles/Retired Profile")));
  tool->tvObsolete->FullExpand();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("audit-obsolete.png"))));
  // The window fits the screen.
  EXPECT_LE(tool->frameGeometry().bottom(), tool->screen()->availableGeometry().bottom());
}

}  // namespace
}  // namespace audittest
