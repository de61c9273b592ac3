// The Auditing Tool's write-back of edits through the real main window on
// the server: names checked and trimmed, display names following, empty
// texts stored as null, a group moved to another profile, a placeholder that
// takes no write, a refused lock, the labels of the trees.
#include <algorithm>

#include "src/toolkit/QvaCategories.h"
#include "tools/audit/AuditFixture.h"

namespace audittest {
namespace {

class AuditEditTest : public AuditTest {
 protected:
  TfrmAudit* OpenLocked() {
    TfrmAudit* tool = Open();
    if (tool) Lock(tool);
    return tool;
  }
  QString Text(int classKey, int key, int fact) {
    QString s;
    DM->GetObjStrVal(classKey, key, fact, s);
    return s;
  }
};

TEST_F(AuditEditTest, ProfileWritesAsOneTable) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const struct {
    const char* Case;
    TQvEdit* TfrmAudit::*Edit;
    const char* Typed;
    int Fact;
    const char* Stored;  // null: the fact is null
    const char* Said;    // what a message box said, or ""
  } rows[] = {
      {"another profile's name in other case", &TfrmAudit::edtProfileName, "fact audit", 1225, "Customer Audit",
       "Error: Duplicated Name. Another one already has this Name: type another."},
      {"an empty name", &TfrmAudit::edtProfileName, "", 1225, "Customer Audit", "Error: Invalid Name. The Name cannot be empty: type a name."},
      {"a name with blanks is trimmed, the label as typed", &TfrmAudit::edtProfileName, " Client Audit ", 1225,
       "Client Audit", ""},
      {"the display name followed it", &TfrmAudit::edtProfileName, "Client Audit", 1226, "Client Audit", ""},
      {"a cleared description", &TfrmAudit::edtProfileDescription, "", 1227, nullptr, ""},
      {"a display name of its own", &TfrmAudit::edtProfileDisplayName, "Shown", 1226, "Shown", ""},
      {"which a rename leaves alone", &TfrmAudit::edtProfileName, "Customer Audit", 1226, "Shown", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Case);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, PathOf(tool->FindNode(ProfileClass, CustomerAudit))));
    Shown.clear();
    BoxTypes.clear();
    TypeAndLeave(tool, tool->*row.Edit, QString::fromUtf8(row.Typed));
    if (row.Stored)
      EXPECT_EQ(Text(ProfileClass, CustomerAudit, row.Fact), QString::fromUtf8(row.Stored));
    else
      EXPECT_TRUE(DM->IsNull(ProfileClass, CustomerAudit, row.Fact));
    if (*row.Said) {
      EXPECT_TRUE(Shown.contains(QString::fromUtf8(row.Said))) << Shown.join(u'|').toStdString();
      // Shown as the refusal it is, not as information.
      EXPECT_EQ(BoxTypes, QList<TMsgDlgType>{mtError});
      // The stored values are shown again, the label as it was.
      EXPECT_EQ(tool->edtProfileName->Text(), QStringLiteral("Customer Audit"));
      EXPECT_EQ(tool->FindNode(ProfileClass, CustomerAudit)->Text(), QStringLiteral("Customer Audit"));
    } else {
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    }
    EXPECT_EQ(tool->AuditPendingTag(), 0);
  }
  EXPECT_EQ(tool->FindNode(ProfileClass, CustomerAudit)->Text(), QStringLiteral("Customer Audit"));
}

TEST_F(AuditEditTest, TreeLabelsTakeTheNameOrGoBack) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  TTreeNode* node = tool->tvCurrent->Selected();
  ASSERT_NO_FATAL_FAILURE(RenameInTree(node, QStringLiteral("FACT AUDIT")));
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name. Another one already has this Name: type another."))) << Shown.join(u'|').toStdString();
  EXPECT_EQ(node->Text(), QStringLiteral("Customer Audit"));
  EXPECT_EQ(Text(ProfileClass, CustomerAudit, 1225), QStringLiteral("Customer Audit"));
  ASSERT_NO_FATAL_FAILURE(RenameInTree(node, QStringLiteral("Client Audit")));
  EXPECT_EQ(node->Text(), QStringLiteral("Client Audit"));
  EXPECT_EQ(tool->edtProfileName->Text(), QStringLiteral("Client Audit"));
  EXPECT_EQ(Text(ProfileClass, CustomerAudit, 1226), QStringLiteral("Client Audit"));
  // A group is renamed by its label too.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Client Audit/Audited Classes/Status/Status Changes")));
  ASSERT_NO_FATAL_FAILURE(RenameInTree(tool->tvCurrent->Selected(), QStringLiteral("State Changes")));
  EXPECT_EQ(Text(GroupClass, StatusChanges, 1237), QStringLiteral("State Changes"));
  EXPECT_EQ(tool->edtGroupName->Text(), QStringLiteral("State Changes"));
  // Changing only the case keeps the label at the next refresh.
  TypeAndLeave(tool, tool->edtGroupName, QStringLiteral("state changes"));
  tool->RefreshTree();
  EXPECT_NE(NodeAt(tool->tvCurrent, QStringLiteral("Profiles/Client Audit/Audited Classes/Status/state changes")), nullptr);
}

TEST_F(AuditEditTest, GroupWritesStoreNullForClearedTextsAndMoveTheGroup) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString group = QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes");
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, group));
  TypeAndLeave(tool, tool->edtGroupContext, QString());
  EXPECT_TRUE(DM->IsNull(GroupClass, StatusChanges, 1242));
  TypeAndLeave(tool, tool->edtGroupDescription, QString());
  EXPECT_TRUE(DM->IsNull(GroupClass, StatusChanges, 1239));
  // A check box writes as it is clicked and left.
  tool->cbxGroupRetrieve->setFocus();
  tool->cbxGroupRetrieve->click();
  tool->ControlOnExit(tool->cbxGroupRetrieve);
  EXPECT_EQ(DM->GetObjIntVal(GroupClass, StatusChanges, 1247), 1);

  // Choosing the same profile writes nothing; another moves the group.
  tool->cbxProfile->setFocus();
  tool->cbxProfile->SetItemIndex(tool->cbxProfile->Items().IndexOf(QStringLiteral("Customer Audit")));
  tool->ProfileControlOnChange(tool->cbxProfile);
  tool->ControlOnExit(tool->cbxProfile);
  EXPECT_FALSE(DM->IsModified(GroupClass, StatusChanges) && DM->GetObjRefKey(GroupClass, StatusChanges, 1315) != CustomerAudit);
  EXPECT_EQ(Keys(ProfileClass, CustomerAudit, 1236), QList<int>({StatusChanges, OldStatusReads}));
  tool->cbxProfile->setFocus();
  tool->cbxProfile->SetItemIndex(tool->cbxProfile->Items().IndexOf(QStringLiteral("Fact Audit")));
  tool->ProfileControlOnChange(tool->cbxProfile);
  tool->ControlOnExit(tool->cbxProfile);
  EXPECT_EQ(Keys(ProfileClass, CustomerAudit, 1236), QList<int>({OldStatusReads}));
  QList<int> joined = Keys(ProfileClass, FactAudit, 1236);
  std::sort(joined.begin(), joined.end());
  EXPECT_EQ(joined, QList<int>({StatusChanges, ScriptFacts}));
  EXPECT_EQ(DM->GetObjRefKey(GroupClass, StatusChanges, 1315), FactAudit);
  EXPECT_EQ(PathOf(tool->CurrentNode()), QStringLiteral("Profiles/Fact Audit/Audited Classes/Status/Status Changes"));
  EXPECT_EQ(tool->GetObjectKey(), StatusChanges);
  EXPECT_EQ(NodeAt(tool->tvCurrent, group), nullptr);
}

// Undo after a group moved to another profile, from either profile: the
// group is back under its stored profile, both lists as stored, neither
// profile modified, the tree as before (slip: Undo of one profile leaves the
// other's list as the move made it). A save afterwards is read back elsewhere.
TEST_F(AuditEditTest, UndoAfterAGroupMovedToAnotherProfilePutsItBackWithBothListsAsStored) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString stored = QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes");
  const QString moved = QStringLiteral("Profiles/Fact Audit/Audited Classes/Status/Status Changes");
  const struct {
    const char* Name;
    QString UndoOn;
  } cases[] = {{"undone on the group, under the new profile", moved},
               {"undone on the old profile", QStringLiteral("Profiles/Customer Audit")},
               {"undone on the new profile", QStringLiteral("Profiles/Fact Audit")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, stored));
    tool->cbxProfile->setFocus();
    tool->cbxProfile->SetItemIndex(tool->cbxProfile->Items().IndexOf(QStringLiteral("Fact Audit")));
    tool->ProfileControlOnChange(tool->cbxProfile);
    tool->ControlOnExit(tool->cbxProfile);
    ASSERT_EQ(DM->GetObjRefKey(GroupClass, StatusChanges, fkGroupProfile), FactAudit);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, c.UndoOn));
    tool->Undo();
    EXPECT_EQ(DM->GetObjRefKey(GroupClass, StatusChanges, fkGroupProfile), CustomerAudit);
    EXPECT_EQ(Keys(ProfileClass, CustomerAudit, fkProfileGroups), QList<int>({StatusChanges, OldStatusReads}));
    EXPECT_EQ(Keys(ProfileClass, FactAudit, fkProfileGroups), QList<int>({ScriptFacts}));
    for (int profile : {CustomerAudit, FactAudit}) EXPECT_FALSE(DM->IsModified(ProfileClass, profile)) << profile;
    EXPECT_FALSE(DM->IsModified(GroupClass, StatusChanges));
    EXPECT_NE(NodeAt(tool->tvCurrent, stored), nullptr);
    EXPECT_EQ(NodeAt(tool->tvCurrent, moved), nullptr);
  }
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
  TypeAndLeave(tool, tool->edtProfileDescription, QStringLiteral("After the undo"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Str(Elsewhere(GroupClass, StatusChanges, {fkGroupProfile}), fkGroupProfile), std::to_string(CustomerAudit));
  EXPECT_EQ(Str(Elsewhere(ProfileClass, FactAudit, {fkProfileDescription}), fkProfileDescription), "After the undo");
}

// A profile of the move is held by another session, the new one or the old
// one: the move is refused before it changes anything, the group stays where
// it was, and none of the three is left modified or locked (slip: the new
// profile joined and locked before the old one refused).
TEST_F(AuditEditTest, AMoveAProfileRefusesLeavesTheGroupWhereItWasAndNoLock) {
  AddUser(FServer->DbFile(), "holder", 1);
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  for (const int held : {FactAudit, CustomerAudit}) {
    SCOPED_TRACE(held);
    WireSession holder;
    std::string error;
    ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
    ASSERT_EQ(holder.Call("KVO_LockObject",
                          {WireSession::Int(holder.OperatorId), WireSession::Int(ProfileClass), WireSession::Int(held)},
                          nullptr),
              0)
        << holder.ErrorText();
    ASSERT_NO_FATAL_FAILURE(
        Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")));
    Shown.clear();
    tool->cbxProfile->setFocus();
    tool->cbxProfile->SetItemIndex(tool->cbxProfile->Items().IndexOf(QStringLiteral("Fact Audit")));
    tool->ProfileControlOnChange(tool->cbxProfile);
    tool->ControlOnExit(tool->cbxProfile);
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("is locked by holder"))) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Keys(ProfileClass, CustomerAudit, fkProfileGroups), QList<int>({StatusChanges, OldStatusReads}));
    EXPECT_EQ(Keys(ProfileClass, FactAudit, fkProfileGroups), QList<int>({ScriptFacts}));
    EXPECT_EQ(DM->GetObjRefKey(GroupClass, StatusChanges, fkGroupProfile), CustomerAudit);
    for (const auto& [cls, key] : {std::pair{ProfileClass, FactAudit}, std::pair{ProfileClass, CustomerAudit},
                                   std::pair{GroupClass, StatusChanges}}) {
      EXPECT_FALSE(DM->IsModified(cls, key)) << key;
      EXPECT_FALSE(DM->IsLocked(cls, key)) << key;
    }
    EXPECT_EQ(tool->cbxProfile->Text(), QStringLiteral("Customer Audit"));
    holder.Logout();
  }
}

TEST_F(AuditEditTest, APlaceholderTakesNoWriteAndAnUnlockedObjectNoChange) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  // Without the lock a typed change is taken back at once.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  tool->edtProfileName->setFocus();
  tool->edtProfileName->SetText(QStringLiteral("Typed"));
  EXPECT_EQ(tool->edtProfileName->Text(), QStringLiteral("Customer Audit"));
  EXPECT_EQ(tool->AuditPendingTag(), 0);
  EXPECT_FALSE(DM->IsModified(ProfileClass, CustomerAudit));

  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_TRUE(tool->IsPlaceholderCurrent());
  EXPECT_TRUE(tool->WriteValue(1225, QStringLiteral("Elsewhere"), 0));
  EXPECT_EQ(Text(ProfileClass, CustomerAudit, 1225), QStringLiteral("Customer Audit"));
  EXPECT_FALSE(DM->IsModified(ProfileClass, CustomerAudit));
}

// Without the full Fact Tool right the choosers only say so; with it, "<new>"
// in Parent Fact opens the Fact Tool on -11 (a new Reference fact) for the
// group's class, and the fact it answers is chosen and written.
TEST_F(AuditEditTest, TheFactChoosersOpenTheFactToolOnlyWithItsRight) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  int opened = 0, asked = 0, askedClass = 0;
  constexpr int InitialNode = 346;  // a reference fact of the scripts
  RegisterToolWindow(ClassOfFacts, [&](QObject* owner, int, int tabClass, int& objKey, int) {
    ++opened;
    asked = objKey, askedClass = tabClass;
    objKey = InitialNode;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    return static_cast<TfrmBaseMaint*>(form);
  });
  ModalOk << QStringLiteral("frmFactDef");
  QStringList& levels = Window->QvConnection->AccessLevels;
  const qsizetype right = Window->QvConnection->AccessCodes.indexOf(ToolPermissionCode(ClassOfFacts));
  ASSERT_GE(right, 0);
  const QString full = levels.at(right);
  levels[right] = QStringLiteral("1");
  for (tZoomButton* chooser : {tool->zbtGroupParentFact, tool->zbtGroupEligibilityFact}) {
    SCOPED_TRACE(chooser->objectName().toStdString());
    Shown.clear();
    chooser->SetItemIndex(chooser->Items().IndexOf(QStringLiteral("<new>")));
    tool->zbtGroupParentFactButtonClick(chooser);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].contains(QStringLiteral("CX Fact Tool"))) << Shown[0].toStdString();
  }
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(DM->IsModified(GroupClass, ScriptFacts));

  levels[right] = full;
  tool->zbtGroupParentFact->SetItemIndex(tool->zbtGroupParentFact->Items().IndexOf(QStringLiteral("<new>")));
  tool->zbtGroupParentFactButtonClick(tool->zbtGroupParentFact);
  RegisterToolWindow(ClassOfFacts, {});
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(asked, -11);
  EXPECT_EQ(askedClass, ScriptClass);
  EXPECT_EQ(DM->GetObjRefKey(GroupClass, ScriptFacts, 1251), InitialNode);
  EXPECT_EQ(int(tool->zbtGroupParentFact->Items().Objects(tool->zbtGroupParentFact->ItemIndex())), InitialNode);
}

// The Context cell of the facts grid takes typing; leaving it writes that
// row's audited fact; emptied it stores null; the shaded columns and the
// Obsolete page take nothing, and Down there adds nothing.
TEST_F(AuditEditTest, TheContextCellWritesItsRowsFact) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString group = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, group));
  TDunmoreStringGrid* grid = tool->grdAuditFacts;
  grid->setFocus();
  grid->FocusCell(1, 1);
  QApplication::processEvents();
  EXPECT_TRUE(grid->Options().Contains(goEditing));
  // The first key opens the cell's editor, which takes the others.
  QTest::keyClicks(grid, QStringLiteral("F"));
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ooter"));
  QApplication::processEvents();
  EXPECT_EQ(tool->PendingTag(), 1262);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QApplication::processEvents();
  EXPECT_EQ(tool->PendingTag(), 0);
  QString stored;
  DM->GetObjStrVal(AuditedFactClass, ScriptNameAudit, 1262, stored);
  EXPECT_EQ(stored, QStringLiteral("Footer"));
  EXPECT_EQ(grid->Cells(1, 1), stored);
  // Emptied: null.
  grid->FocusCell(1, 1);
  tool->grdAuditFactsSetEditText(1, 1, QString());
  bool allow = false;
  tool->grdAuditFactsExitCell(1, 1, stored, QString(), allow);
  EXPECT_TRUE(allow);
  EXPECT_TRUE(DM->IsNull(AuditedFactClass, ScriptNameAudit, 1262));
  // Column 8 (the last modifying user) never edits.
  grid->FocusCell(8, 1);
  EXPECT_FALSE(grid->Options().Contains(goEditing));

  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, group));
  grid->setFocus();
  grid->FocusCell(1, 1);
  EXPECT_FALSE(grid->Options().Contains(goEditing));
  const int before = tool->FactCount();
  for (int i = 0; i < 3; ++i) Press(grid, Qt::Key_Down);
  EXPECT_EQ(tool->FactCount(), before);
  EXPECT_EQ(DM->GetNewObjKeyCount(), 0);
}

// Another administrator saves the profile after it was shown here: the first
// change here finds the server's copy newer, says so, and shows that copy.
TEST_F(AuditEditTest, AChangeOnAStaleCopyShowsTheServersNewerOne) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
  // The starter user BEN with a login of his own, as the User Tool's save of his password makes it:
  // the profile's last modifier is his user object, whatever operator id the login got.
  AddUser(FServer->DbFile(), "BEN", 1);
  ASSERT_NO_FATAL_FAILURE(ExecOnDb(FServer->DbFile(), "INSERT OR IGNORE INTO user_objects(object_key, user_id) "
                                                      "SELECT 102, id FROM users WHERE name = 'BEN'"));
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "BEN", error)) << error;
  ASSERT_TRUE(other.CommitDefine(ProfileClass, FactAudit, "KVO_DefineFBEx",
                                 {{2, WireSession::Int(1)}, {3, WireSession::Ints({ProfileClass})},
                                  {4, WireSession::Ints({FactAudit})}, {5, WireSession::Ints({0})},
                                  {6, WireSession::Int(1)}, {7, WireSession::Ints({1})},
                                  {8, WireSession::Ints({1227})}, {11, WireSession::Texts({"Changed elsewhere"})}},
                                 &error))
      << error;
  other.Logout();
  Shown.clear();
  tool->edtProfileDescription->setFocus();
  tool->edtProfileDescription->SetText(QStringLiteral("Mine"));
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(tool->edtProfileDescription->Text(), QStringLiteral("Changed elsewhere"));
  EXPECT_EQ(tool->edtProfileLastModUser->Text(), QStringLiteral("BEN"));
  EXPECT_TRUE(DM->IsLocked(ProfileClass, FactAudit));
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class AuditHeldTest : public AuditEditTest {};

// Every step that writes, walked while another session holds the profile,
// the group and the audited fact: each is refused before it writes, nothing
// is modified, and a save beside them stores nothing of them.
TEST_F(AuditHeldTest, EveryWriteOfObjectsAnotherSessionHoldsIsRefusedAndNothingOfItIsSaved) {
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  for (const auto& [cls, key] : {std::pair{ProfileClass, FactAudit}, std::pair{GroupClass, ScriptFacts},
                                 std::pair{AuditedFactClass, ScriptNameAudit}})
    ASSERT_EQ(holder.Call("KVO_LockObject",
                          {WireSession::Int(holder.OperatorId), WireSession::Int(cls), WireSession::Int(key)}, nullptr),
              0)
        << holder.ErrorText();
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  constexpr int InitialNode = 346;  // a reference fact of the scripts
  RegisterToolWindow(ClassOfFacts, [&](QObject* owner, int, int, int& objKey, int) {
    objKey = InitialNode;
    auto* form = new TfrmToolPlaceholder(owner, QStringLiteral("Fact Tool"), 10002);
    form->setObjectName(QStringLiteral("frmFactDef"));
    return static_cast<TfrmBaseMaint*>(form);
  });
  struct Forget {
    ~Forget() { RegisterToolWindow(ClassOfFacts, {}); }
  } forget;
  ModalOk << QStringLiteral("frmFactDef");
  // The categories dialogs answer OK with one category chosen.
  OnModal = [](const DialogRequest& r) {
    if (auto* form = dynamic_cast<TQvafrmCategories*>(r.Dialog)) {
      form->lbxCateg->Clear();
      form->lbxCateg->Add(QStringLiteral("Held"));
      return int(mrOk);
    }
    return r.Dialog && r.Dialog->objectName() == QStringLiteral("frmFactDef") ? 1 : int(mrCancel);
  };
  const QString profile = QStringLiteral("Profiles/Fact Audit");
  const QString group = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");
  auto factRow = [&] {
    tool->grdAuditFacts->setFocus();
    tool->grdAuditFacts->FocusCell(1, 1);
    QApplication::processEvents();
    ASSERT_EQ(tool->GetCurrentFact(), ScriptNameAudit);
  };
  const struct {
    const char* Name;
    QString Path;
    std::function<void()> Step;
  } cases[] = {
      {"the profile's description", profile,
       [&] { TypeAndLeave(tool, tool->edtProfileDescription, QStringLiteral("Held")); }},
      {"the profile's categories dialog", profile, [&] { tool->btnProfileEditCategClick(); }},
      {"the group's description", group,
       [&] { TypeAndLeave(tool, tool->edtGroupDescription, QStringLiteral("Held")); }},
      {"the group's categories dialog", group, [&] { tool->btnGroupEditCategClick(); }},
      {"the group's parent fact chooser", group,
       [&] {
         tool->zbtGroupParentFact->SetItemIndex(tool->zbtGroupParentFact->Items().IndexOf(QStringLiteral("<new>")));
         tool->zbtGroupParentFactButtonClick(tool->zbtGroupParentFact);
       }},
      {"the audited fact's category dialog", group,
       [&] {
         factRow();
         tool->btnFactCategoryClick();
       }},
      {"the audited fact's fact chooser", group,
       [&] {
         factRow();
         tool->zbtFactFactButtonClick();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, c.Path));
    Shown.clear();
    c.Step();
    QApplication::processEvents();
    EXPECT_FALSE(Shown.isEmpty()) << "the refusal is said";
    EXPECT_FALSE(DM->IsModified(ProfileClass, FactAudit));
    EXPECT_FALSE(DM->IsModified(GroupClass, ScriptFacts));
    EXPECT_FALSE(DM->IsModified(AuditedFactClass, ScriptNameAudit));
  }
  EXPECT_NE(Text(ProfileClass, FactAudit, fkProfileCategories), QStringLiteral(",Held,"));
  EXPECT_NE(DM->GetObjRefKey(GroupClass, ScriptFacts, fkGroupParentFact), InitialNode);

  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  TypeAndLeave(tool, tool->edtProfileDescription, QStringLiteral("Saved beside the held ones"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_NE(Str(Elsewhere(ProfileClass, FactAudit, {fkProfileCategories}), fkProfileCategories), ",Held,");
  EXPECT_NE(Str(Elsewhere(GroupClass, ScriptFacts, {fkGroupParentFact}), fkGroupParentFact), std::to_string(InitialNode));
  EXPECT_NE(Str(Elsewhere(AuditedFactClass, ScriptNameAudit, {fkFactFact}), fkFactFact), std::to_string(InitialNode));
  EXPECT_EQ(Str(Elsewhere(ProfileClass, CustomerAudit, {fkProfileDescription}), fkProfileDescription),
            "Saved beside the held ones");
  holder.Logout();
}

// Make Obsolete of a profile or a group walks down to the audited facts; a
// fact another session holds refuses the step (slip: what was flipped before
// the refusal stays flipped, so the profile or group is obsolete while its
// fact is not, and Save stores that half; or the locks taken before the
// refusal are kept).
class AuditHeldCascadeTest : public AuditEditTest {};

TEST_F(AuditHeldCascadeTest, MakeObsoleteRefusedAtAHeldFactChangesNothingAboveIt) {
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject",
                        {WireSession::Int(holder.OperatorId), WireSession::Int(AuditedFactClass),
                         WireSession::Int(ScriptNameAudit)},
                        nullptr),
            0)
      << holder.ErrorText();
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  for (const QString& path : {QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts"),
                              QStringLiteral("Profiles/Fact Audit")}) {
    SCOPED_TRACE(path.toStdString());
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, path));
    Shown.clear();
    tool->MakeObsolete();
    QApplication::processEvents();
    EXPECT_FALSE(Shown.isEmpty()) << "the refusal is said";
    for (const auto& [cls, key] : {std::pair{ProfileClass, FactAudit}, std::pair{GroupClass, ScriptFacts},
                                   std::pair{AuditedFactClass, ScriptNameAudit}}) {
      EXPECT_FALSE(DM->IsObsolete(cls, key)) << cls;
      EXPECT_FALSE(DM->IsModified(cls, key)) << cls;
    }
    for (const auto& [cls, key] : {std::pair{ProfileClass, FactAudit}, std::pair{GroupClass, ScriptFacts},
                                   std::pair{AuditedFactClass, ScriptVersionAudit}})
      EXPECT_FALSE(DM->IsLocked(cls, key)) << cls;
    EXPECT_NE(NodeAt(tool->tvCurrent, path), nullptr);
  }
  holder.Logout();
}

}  // namespace
}  // namespace audittest
