// The Auditing Tool's commands through the real main window on the server:
// a profile, a class, a group and audited facts made, saved and read back by
// another session; the operation buttons; Copy and Paste; Make Obsolete and
// Restore over a profile's groups and facts; a refused define and Cancel.
#include "src/stubs/DiagnosticStubs.h"
#include "tools/audit/AuditFixture.h"

namespace audittest {
namespace {

using W = WireSession;

class AuditCommandsTest : public AuditTest {
 protected:
  TfrmAudit* OpenLocked() {
    TfrmAudit* tool = Open();
    if (tool) Lock(tool);
    return tool;
  }
  // Ends a label editing that a command started, keeping the label.
  static void EndLabelEditing() {
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      QTest::keyClick(editor, Qt::Key_Return);
      QApplication::processEvents();
    }
  }
  QString Name(int classKey, int key) {
    QString s;
    DM->GetObjectName(classKey, key, s);
    return s;
  }
  QStringList Calls(qsizetype mark) const {
    QStringList calls;
    const QRegularExpression lock(QStringLiteral("^(KVO_LockObject|KVO_GetLastUpdate) .* 2=(17[123]) 3="));
    for (const QString& line : FServer->CallLog().mid(mark))
      if (auto m = lock.match(line); m.hasMatch()) calls << m.captured(1) + " " + m.captured(2);
    return calls;
  }
};

TEST_F(AuditCommandsTest, NewProfileClassGroupAndFactsAreSavedAndReadBackElsewhere) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  // The class lists are locked after a check of each class's last change.
  EXPECT_EQ(Calls(mark), QStringList({"KVO_GetLastUpdate 171", "KVO_GetLastUpdate 172", "KVO_GetLastUpdate 173"}));

  // New on the root: a profile with its folder.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles")));
  tool->New();
  EndLabelEditing();
  const int profile = tool->GetObjectKey();
  ASSERT_GT(profile, 0);
  EXPECT_EQ(Name(ProfileClass, profile), QStringLiteral("New Audit Profile"));
  EXPECT_NE(NodeAt(tool->tvCurrent, QStringLiteral("Profiles/New Audit Profile/Audited Classes")), nullptr);

  // New on it: the class picker (class 175 never offered), a class node and a group.
  tool->PickClass = [] { return ScriptClass; };
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/New Audit Profile")));
  tool->New();
  EndLabelEditing();
  const int group = tool->GetObjectKey();
  ASSERT_EQ(tool->GetClassKey(), GroupClass);
  EXPECT_EQ(Name(GroupClass, group), QStringLiteral("New Group"));
  EXPECT_EQ(DM->GetObjRefKey(GroupClass, group, 1315), profile);
  EXPECT_EQ(DM->GetObjRefKey(GroupClass, group, 1245), ScriptClass);
  EXPECT_EQ(Keys(ProfileClass, profile, 1236), QList<int>({group}));
  EXPECT_EQ(PathOf(tool->CurrentNode()), QStringLiteral("Profiles/New Audit Profile/Audited Classes/Script/New Group"));

  // Down in the empty facts grid makes the first audited fact; Down on the last row the next.
  Press(tool->grdAuditFacts, Qt::Key_Down);
  ASSERT_EQ(tool->FactCount(), 1);
  Press(tool->grdAuditFacts, Qt::Key_Down);
  ASSERT_EQ(tool->FactCount(), 2);
  const QList<int> facts = Keys(GroupClass, group, 1256);
  ASSERT_EQ(facts.size(), 2);
  EXPECT_EQ(Name(AuditedFactClass, facts[0]), QStringLiteral("New Fact"));
  EXPECT_EQ(Name(AuditedFactClass, facts[1]), QStringLiteral("New Fact2"));
  EXPECT_EQ(tool->grdAuditFacts->RowCount(), 3) << "no stray rows";
  // Down on a row that is not the last only moves.
  tool->grdAuditFacts->FocusCell(1, 1);
  Press(tool->grdAuditFacts, Qt::Key_Down);
  EXPECT_EQ(tool->FactCount(), 2);

  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const int savedProfile = DM->FindObjByName(ProfileClass, QStringLiteral("New Audit Profile"), true);
  ASSERT_GT(savedProfile, 0);
  const auto p = Elsewhere(ProfileClass, savedProfile, {1225, 1226});
  EXPECT_EQ(Str(p, 1225), "New Audit Profile");
  QList<int> savedGroups;
  DM->BinRefGetKeys(ProfileClass, savedProfile, 1236, savedGroups, true);
  ASSERT_EQ(savedGroups.size(), 1);
  const auto g = Elsewhere(GroupClass, savedGroups[0], {1237, 1245, 1315});
  EXPECT_EQ(Str(g, 1237), "New Group");
  EXPECT_EQ(Str(g, 1315), std::to_string(savedProfile));
  QList<int> savedFacts;
  DM->BinRefGetKeys(GroupClass, savedGroups[0], 1256, savedFacts, true);
  ASSERT_EQ(savedFacts.size(), 2);
  for (int f : savedFacts) EXPECT_EQ(Str(Elsewhere(AuditedFactClass, f, {1319}), 1319), std::to_string(savedGroups[0]));
  EXPECT_FALSE(tool->EditMode());
}

TEST_F(AuditCommandsTest, ARefusedDefineKeepsTheEditsAndCancelReselects) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString path = QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes");
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, path));
  TypeAndLeave(tool, tool->edtGroupContext, QStringLiteral("Counter"));
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0)
      << error.toStdString();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(Str(Elsewhere(GroupClass, StatusChanges, {1242}), 1242), "Desk");
  EXPECT_TRUE(DM->IsModified(GroupClass, StatusChanges));
  EXPECT_EQ(tool->edtGroupContext->Text(), QStringLiteral("Counter"));
  // Cancel puts the stored values back and keeps the group selected.
  Window->Cancel();
  QApplication::processEvents();
  EXPECT_FALSE(DM->IsModified(GroupClass, StatusChanges));
  EXPECT_EQ(PathOf(tool->CurrentNode()), path);
  EXPECT_EQ(tool->edtGroupContext->Text(), QStringLiteral("Desk"));
  EXPECT_FALSE(tool->EditMode());
}

TEST_F(AuditCommandsTest, CopyingAProfileTwiceNamesTheCopiesAndTheirGroups) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  QList<int> copies;
  for (int i = 0; i < 2; ++i) {
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
    tool->CopyObject();
    EndLabelEditing();
    copies << tool->GetObjectKey();
  }
  ASSERT_EQ(copies.size(), 2);
  EXPECT_EQ(Name(ProfileClass, copies[0]), QStringLiteral("Copy of Fact Audit"));
  EXPECT_EQ(Name(ProfileClass, copies[1]), QStringLiteral("Copy 2 of Fact Audit"));
  for (int i = 0; i < 2; ++i) {
    const QList<int> groups = Keys(ProfileClass, copies[i], 1236);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(Name(GroupClass, groups[0]), i == 0 ? QStringLiteral("Copy of Script Facts") : QStringLiteral("Copy 2 of Script Facts"));
    EXPECT_EQ(DM->GetObjRefKey(GroupClass, groups[0], 1315), copies[i]);
    // Only the current audited fact is copied, keeping its name.
    const QList<int> facts = Keys(GroupClass, groups[0], 1256);
    ASSERT_EQ(facts.size(), 1);
    EXPECT_EQ(Name(AuditedFactClass, facts[0]), QStringLiteral("Script Name"));
    EXPECT_EQ(DM->GetObjRefKey(AuditedFactClass, facts[0], 1319), groups[0]);
  }
  // A copied group pasted on another profile.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  tool->CopyObject();
  EXPECT_EQ(tool->CopiedGroup(), ScriptFacts);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_TRUE(tool->OpButtons() & obPaste);
  tool->PasteObject();
  EndLabelEditing();
  EXPECT_EQ(Keys(ProfileClass, CustomerAudit, 1236).size(), 3);
  EXPECT_NE(NodeAt(tool->tvCurrent, QStringLiteral("Profiles/Customer Audit/Audited Classes/Script/Copy 3 of Script Facts")), nullptr);
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class AuditCopySaveTest : public AuditCommandsTest {};

// A profile's copy survives a Refresh (with its group and audited fact) and
// is saved whole: another session reads the copy, its group under it and the
// fact under the group.
TEST_F(AuditCopySaveTest, ACopyKeptThroughRefreshIsSavedAndReadBackElsewhere) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
  tool->CopyObject();
  EndLabelEditing();
  const int copy = tool->GetObjectKey();
  ASSERT_NE(copy, FactAudit);
  const QList<int> groups = Keys(ProfileClass, copy, fkProfileGroups);
  ASSERT_EQ(groups.size(), 1);
  const QList<int> facts = Keys(GroupClass, groups[0], fkGroupFacts);
  ASSERT_EQ(facts.size(), 1);
  const QString groupPath = QStringLiteral("Profiles/Copy of Fact Audit/Audited Classes/Script/Copy of Script Facts");

  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_NE(NodeAt(tool->tvCurrent, groupPath), nullptr) << Paths(tool, tool->tvCurrent).join(u'\n').toStdString();
  EXPECT_EQ(Keys(ProfileClass, copy, fkProfileGroups), groups);
  EXPECT_EQ(Keys(GroupClass, groups[0], fkGroupFacts), facts);

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Str(Elsewhere(ProfileClass, copy, {fkProfileName}), fkProfileName), "Copy of Fact Audit");
  const auto group = Elsewhere(GroupClass, groups[0], {fkGroupName, fkGroupProfile});
  EXPECT_EQ(Str(group, fkGroupName), "Copy of Script Facts");
  EXPECT_EQ(Str(group, fkGroupProfile), std::to_string(copy));
  const auto fact = Elsewhere(AuditedFactClass, facts[0], {fkFactName, fkFactGroup});
  EXPECT_EQ(Str(fact, fkFactName), "Script Name");
  EXPECT_EQ(Str(fact, fkFactGroup), std::to_string(groups[0]));
}

TEST_F(AuditCommandsTest, ObsoleteCascadeAsOneTable) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  auto obsolete = [&](int cls, int key) { return DM->IsObsolete(cls, key); };
  // A profile made obsolete takes its current group along; the group made
  // obsolete on its own earlier keeps its date.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  const double earlier = DM->GetObjDblVal(GroupClass, OldStatusReads, 1253);
  tool->MakeObsolete();
  EXPECT_TRUE(obsolete(ProfileClass, CustomerAudit));
  EXPECT_TRUE(obsolete(GroupClass, StatusChanges));
  EXPECT_EQ(DM->GetObjDblVal(GroupClass, OldStatusReads, 1253), earlier);
  EXPECT_NE(NodeAt(tool->tvObsolete, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")), nullptr);
  EXPECT_EQ(NodeAt(tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")), nullptr);
  // Restore brings back exactly those.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_TRUE(tool->Restore());
  EXPECT_FALSE(obsolete(ProfileClass, CustomerAudit));
  EXPECT_FALSE(obsolete(GroupClass, StatusChanges));
  EXPECT_TRUE(obsolete(GroupClass, OldStatusReads));

  // A group with an obsolete fact keeps it either way.
  const QString scriptFacts = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, scriptFacts));
  tool->MakeObsolete();
  EXPECT_TRUE(obsolete(GroupClass, ScriptFacts));
  EXPECT_TRUE(obsolete(AuditedFactClass, ScriptNameAudit));
  EXPECT_TRUE(obsolete(AuditedFactClass, ScriptVersionAudit));
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, scriptFacts));
  tool->Restore();
  EXPECT_FALSE(obsolete(GroupClass, ScriptFacts));
  EXPECT_FALSE(obsolete(AuditedFactClass, ScriptNameAudit));
  EXPECT_TRUE(obsolete(AuditedFactClass, ScriptVersionAudit));

  // A class node changes nothing.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script")));
  tool->MakeObsolete();
  EXPECT_FALSE(obsolete(GroupClass, ScriptFacts));

  // Restoring the group's one obsolete fact from the Obsolete page's grid
  // takes the placeholders away at the refresh.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, scriptFacts));
  tool->grdAuditFacts->setFocus();
  tool->grdAuditFacts->FocusCell(0, 1);
  ASSERT_EQ(tool->GetCurrentFact(), ScriptVersionAudit);
  ASSERT_EQ(QApplication::focusWidget(), tool->grdAuditFacts)
      << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
  tool->MakeObsolete();
  EXPECT_FALSE(obsolete(AuditedFactClass, ScriptVersionAudit));
  EXPECT_EQ(NodeAt(tool->tvObsolete, scriptFacts), nullptr);
  EXPECT_EQ(NodeAt(tool->tvObsolete, QStringLiteral("Profiles/Fact Audit")), nullptr);

  // The groups grid acts on its row, not on the current node.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  tool->grdAuditGroups->setFocus();
  tool->grdAuditGroups->FocusCell(0, 1);
  tool->MakeObsolete();
  EXPECT_TRUE(obsolete(GroupClass, StatusChanges));
  EXPECT_FALSE(obsolete(ProfileClass, CustomerAudit));
}

class AuditRestoreNameTest : public AuditCommandsTest {};

// A restore brings back every name of its cascade: one that a current object
// of the same kind holds in its scope refuses the whole restore with the
// message a rename to it gets, and nothing changes (slip: the profile restored
// while its group, whose name is taken, stays obsolete without a word, and
// Save stores the half). Audited facts are named within their group: a group
// restored beside a copy holding its fact's name takes the fact back too.
TEST_F(AuditRestoreNameTest, ARestoreWhoseNameIsTakenChangesNothingAndSaysWhy) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  auto obsolete = [&](int cls, int key) { return DM->IsObsolete(cls, key); };
  // The user's own edit, pending: Status Changes renamed to the retired profile's group's name.
  ASSERT_NO_FATAL_FAILURE(
      Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")));
  TypeAndLeave(tool, tool->edtGroupName, QStringLiteral("Retired Group"));
  ASSERT_EQ(Name(GroupClass, StatusChanges), QStringLiteral("Retired Group"));

  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, QStringLiteral("Profiles/Retired Profile")));
  Shown.clear();
  tool->Restore();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name. Another one already has this Name: type another."))) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(obsolete(ProfileClass, RetiredProfile));
  EXPECT_TRUE(obsolete(GroupClass, RetiredGroup));
  EXPECT_FALSE(DM->IsModified(ProfileClass, RetiredProfile));
  EXPECT_FALSE(DM->IsModified(GroupClass, RetiredGroup));
  EXPECT_FALSE(DM->IsLocked(ProfileClass, RetiredProfile)) << "no lock taken for a refused restore";
  EXPECT_NE(NodeAt(tool->tvObsolete, QStringLiteral("Profiles/Retired Profile")), nullptr);

  // A copy of Fact Audit audits Script Name in a group of its own.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
  tool->CopyObject();
  EndLabelEditing();
  const QString scriptFacts = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, scriptFacts));
  tool->MakeObsolete();
  ASSERT_TRUE(obsolete(AuditedFactClass, ScriptNameAudit));
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvObsolete, scriptFacts));
  Shown.clear();
  tool->Restore();
  EXPECT_FALSE(Shown.contains(QStringLiteral("Error: Duplicated Name. Another one already has this Name: type another."))) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(obsolete(GroupClass, ScriptFacts));
  EXPECT_FALSE(obsolete(AuditedFactClass, ScriptNameAudit)) << "named in its own group";

  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const auto dated = [](const std::string& value) { return value != "<none>" && !value.empty(); };
  EXPECT_TRUE(dated(Str(Elsewhere(ProfileClass, RetiredProfile, {fkProfileObsoleteDate}), fkProfileObsoleteDate)));
  EXPECT_TRUE(dated(Str(Elsewhere(GroupClass, RetiredGroup, {fkGroupObsoleteDate}), fkGroupObsoleteDate)));
  EXPECT_EQ(Str(Elsewhere(GroupClass, StatusChanges, {fkGroupName}), fkGroupName), "Retired Group");
  EXPECT_FALSE(dated(Str(Elsewhere(GroupClass, ScriptFacts, {fkGroupObsoleteDate}), fkGroupObsoleteDate)));
  EXPECT_FALSE(dated(Str(Elsewhere(AuditedFactClass, ScriptNameAudit, {fkFactObsoleteDate}), fkFactObsoleteDate)));
}

TEST_F(AuditCommandsTest, ACreatedFactMadeObsoleteFromTheGridIsDeleted) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  tool->grdAuditFacts->FocusCell(0, 1);
  Press(tool->grdAuditFacts, Qt::Key_Down);
  const QList<int> facts = Keys(GroupClass, ScriptFacts, 1256);
  ASSERT_EQ(facts.size(), 3);
  const int created = facts.back();
  ASSERT_EQ(tool->GetCurrentFact(), created);
  tool->grdAuditFacts->setFocus();
  tool->ControlRecycling();
  EXPECT_EQ(Keys(GroupClass, ScriptFacts, 1256), QList<int>({ScriptNameAudit, ScriptVersionAudit}));
  EXPECT_TRUE(DM->ObjNotFound(AuditedFactClass, created));
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class AuditHeldListTest : public AuditCommandsTest {
 protected:
  // The keys of the objects of a class that are not obsolete, as another session reads them.
  QList<int> CurrentElsewhere(int classKey, int nameFact) {
    W reader;
    std::string error;
    if (!reader.Login(*FServer, "reader", error)) {
      ADD_FAILURE() << error;
      return {};
    }
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(2)}, {3, W::Int(classKey)},
                                                   {7, W::Int(1)}, {8, W::Ints({nameFact})}});
    EXPECT_EQ(reader.Call("KVO_GetFactBased", in, &out, &error), 0) << error;
    QList<int> keys;
    if (out.size() > 3)
      for (size_t i = 0; i < out.at(3).Size(); ++i) keys << out.at(3).At(i).Int();
    reader.Logout();
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

// A new group, a pasted group and a new audited fact each join the list of a
// profile or group another session holds: the lock of that list comes first,
// so nothing is made (slip: the group or fact made before the list refuses
// it, left in no list, and Save stores it); no lock is left and a second
// session reads the same objects after Save.
TEST_F(AuditHeldListTest, ANewOrPastedObjectWhoseListAnotherSessionHoldsIsNotMade) {
  AddUser(FServer->DbFile(), "holder", 1);
  W holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  for (const auto& [cls, key] : {std::pair{ProfileClass, FactAudit}, std::pair{GroupClass, ScriptFacts}})
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(cls), W::Int(key)}, nullptr), 0)
        << holder.ErrorText();
  const QList<int> groupsBefore = CurrentElsewhere(GroupClass, fkGroupName);
  const QList<int> factsBefore = CurrentElsewhere(AuditedFactClass, fkFactName);
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  const QString scriptFacts = QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts");
  auto FactAuditPaths = [&] { return Paths(tool, tool->tvCurrent).filter(QStringLiteral("Profiles/Fact Audit/")); };
  const QStringList treeBefore = FactAuditPaths();
  const struct {
    const char* Name;
    std::function<void()> Command;
  } cases[] = {
      {"a new group on the class node",
       [&] {
         ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script")));
         tool->New();
       }},
      {"a group pasted on the profile",
       [&] {
         ASSERT_NO_FATAL_FAILURE(
             Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit/Audited Classes/Status/Status Changes")));
         tool->CopyObject();
         ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
         tool->PasteObject();
       }},
      {"a new audited fact from the grid",
       [&] {
         ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, scriptFacts));
         tool->grdAuditFacts->FocusCell(0, 1);
         Press(tool->grdAuditFacts, Qt::Key_Down);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    c.Command();
    EndLabelEditing();
    EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("is locked by holder"))) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Keys(ProfileClass, FactAudit, fkProfileGroups), QList<int>({ScriptFacts}));
    EXPECT_EQ(Keys(GroupClass, ScriptFacts, fkGroupFacts), QList<int>({ScriptNameAudit, ScriptVersionAudit}));
    EXPECT_EQ(FactAuditPaths(), treeBefore);
    EXPECT_FALSE(DM->IsLocked(ProfileClass, FactAudit));
    EXPECT_FALSE(DM->IsLocked(GroupClass, ScriptFacts));
  }
  holder.Logout();
  Window->btnCommit->click();
  EXPECT_EQ(CurrentElsewhere(GroupClass, fkGroupName), groupsBefore);
  EXPECT_EQ(CurrentElsewhere(AuditedFactClass, fkFactName), factsBefore);
}

TEST_F(AuditCommandsTest, OperationButtonsAsOneTable) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  EXPECT_EQ(tool->OpButtons(), 776) << "unlocked";
  Lock(tool);
  const struct {
    const char* Tree;
    const char* Path;
    quint16 Mask;
  } rows[] = {
      {"current", "Profiles", 770},
      {"current", "Profiles/Customer Audit/Audited Classes", 770},
      {"current", "Profiles/Customer Audit/Audited Classes/Status", 770},
      {"current", "Profiles/Customer Audit", 938},
      {"current", "Profiles/Customer Audit/Audited Classes/Status/Status Changes", 938},
      {"obsolete", "Profiles/Retired Profile", 800 & ~150},
      {"obsolete", "Profiles/Retired Profile/Audited Classes/Script/Retired Group", 768},
      {"obsolete", "Profiles/Customer Audit/Audited Classes/Status/Old Status Reads", 800},
      {"obsolete", "Profiles/Customer Audit", 938 & ~150 & ~32},
      {"obsolete", "Profiles/Retired Profile/Audited Classes", 768},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Path);
    TTreeView* tree = QString::fromUtf8(row.Tree) == QStringLiteral("current") ? tool->tvCurrent : tool->tvObsolete;
    ASSERT_NO_FATAL_FAILURE(Select(tool, tree, QString::fromUtf8(row.Path)));
    tool->UpdateOpButtons();
    EXPECT_EQ(tool->OpButtons(), row.Mask);
  }
  // A placeholder on the Current page would offer nothing; a modified profile offers Undo; a copied group Paste.
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  TypeAndLeave(tool, tool->edtProfileDescription, QStringLiteral("Changed"));
  tool->tvCurrent->setFocus();
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 1002);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit/Audited Classes/Script/Script Facts")));
  tool->CopyObject();
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Fact Audit")));
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 938 | 16);
  // With the focus outside the tree.
  tool->edtProfileName->setFocus();
  QApplication::processEvents();
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 958);
}

// Opened as a picker on no profile: a new one named as New names it, with its
// description equal to its name, Copy and Paste never offered; OK keeps it.
TEST_F(AuditCommandsTest, ThePickerMakesANewProfile) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  QString name, description;
  quint16 mask = 0xFFFF;
  int help = 0;
  OnModal = [&](const DialogRequest& r) {
    auto* picker = dynamic_cast<TfrmAudit*>(r.Dialog);
    if (!picker) return 2;
    name = picker->edtProfileName->Text();
    description = picker->edtProfileDescription->Text();
    help = picker->HelpContext;
    picker->UpdateOpButtons();
    mask = picker->OpButtons();
    picker->btnOk->click();
    return 1;
  };
  // The first default name no other profile has (an earlier test of the suite may have saved one).
  QString expected = QStringLiteral("New Audit Profile");
  for (int n = 2; DM->FindObjByName(ProfileClass, expected, true) > 0; ++n)
    expected = QStringLiteral("New Audit Profile%1").arg(n);
  const int key = Window->CreateConfigToolExt2(ProfileClass, 0, 0, {});
  OnModal = {};
  ASSERT_GT(key, 0);
  EXPECT_EQ(name, expected);
  EXPECT_EQ(description, name);
  EXPECT_EQ(help, 10088);
  EXPECT_EQ(mask & (obCopy | obPaste), 0);
  EXPECT_EQ(Name(ProfileClass, key), expected);
}

// A picker is kept hidden until the next one replaces it; the one going
// leaves the tool window the nodes it shows its objects by.
TEST_F(AuditCommandsTest, APickerGoingLeavesTheToolWindowItsNodes) {
  TfrmAudit* tool = Open();
  ASSERT_NE(tool, nullptr);
  TTreeNode* node = tool->FindNode(ProfileClass, CustomerAudit);
  ASSERT_NE(node, nullptr);
  OnModal = [](const DialogRequest& r) {
    auto* picker = dynamic_cast<TfrmAudit*>(r.Dialog);
    if (!picker) return 2;
    picker->btnCancel->click();
    return picker->ModalResult();
  };
  for (int pick = 0; pick < 2; ++pick) EXPECT_EQ(Window->CreateConfigToolExt2(ProfileClass, CustomerAudit, 0, {}), 0);
  OnModal = {};
  EXPECT_EQ(tool->FindNode(ProfileClass, CustomerAudit), node);
}

class AuditPendingTitleTest : public AuditCommandsTest {};  // a server of its own: the change is saved

// Ctrl+D makes a profile obsolete with its group at once, without a question: the main title says what waits
// for Save from then on, not from the next edit, and Exit still asks; another session reads it after Save.
TEST_F(AuditPendingTitleTest, CtrlDShowsChangesPendingAtOnceAndExitAsks) {
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles/Customer Audit")));
  const QString pending = QStringLiteral("changes pending");
  ASSERT_FALSE(Window->windowTitle().contains(pending)) << Window->windowTitle().toStdString();
  QTest::keyClick(tool->tvCurrent, Qt::Key_D, Qt::ControlModifier);
  ASSERT_TRUE(DM->IsObsolete(ProfileClass, CustomerAudit));
  EXPECT_TRUE(DM->IsObsolete(GroupClass, StatusChanges));
  ExpectPendingAndExitAsks();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(Window->windowTitle().contains(pending)) << Window->windowTitle().toStdString();
  EXPECT_NE(W::ReadFactsElsewhere(*FServer, "reader", ProfileClass, CustomerAudit, {fkProfileObsoleteDate})[fkProfileObsoleteDate],
            "");
}

}  // namespace
// A session in de_DE, where a comma is the decimal separator and a full stop groups thousands. The
// profile's key shows as its digits and reads back as the same object, whatever its size; texts with
// numbers and dates in them are stored as typed, never read as numbers; the Last Modified date shows
// in the German form. Slips: a key shown as "1.234", read back as no key (another object instead);
// "2,5" in a name stored as "2.5"; a date shown in the American order.
class AuditGermanTest : public AuditCommandsTest {
 protected:
  static constexpr int Wide = 1234;  // a profile whose key has four digits
  static void SetUpTestSuite() {
    AuditCommandsTest::SetUpTestSuite();
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (171, 1234, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES (171, 1234, 1225, 'Wide Audit');");
  }
  void TearDown() override {
    AuditCommandsTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(AuditGermanTest, AGermanSessionSavesItsTextsAsTypedAndReadsItsKeysBack) {
  const QLocale german(QLocale::German, QLocale::Germany);
  QLocale::setDefault(german);
  TfrmAudit* tool = OpenLocked();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, QStringLiteral("Profiles")));
  tool->New();
  EndLabelEditing();
  const QString name = QStringLiteral("Pruefung 2,5"), description = QStringLiteral("ab 1.2.26, je 1.234,50 EUR");
  TypeAndLeave(tool, tool->edtProfileName, name);
  TypeAndLeave(tool, tool->edtProfileDescription, description);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  const int key = DM->FindObjByName(ProfileClass, name, true);
  ASSERT_GT(key, 0);
  const auto stored = Elsewhere(ProfileClass, key, {fkProfileName, fkProfileDescription, fkProfileLastModified});
  EXPECT_EQ(Str(stored, fkProfileName), name.toStdString());
  EXPECT_EQ(Str(stored, fkProfileDescription), description.toStdString());

  // The saved profile and a starter one, selected: each key as its digits, read back as that profile.
  Activate(tool);
  for (const int profile : {key, CustomerAudit, Wide}) {
    SCOPED_TRACE(profile);
    TTreeNode* node = tool->FindNode(ProfileClass, profile);
    ASSERT_NE(node, nullptr);
    ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, PathOf(node)));
    EXPECT_EQ(tool->edtProfileObjKey->Text(), QString::number(profile));
    EXPECT_EQ(tool->GetObjectKey(), profile);
  }
  ASSERT_NO_FATAL_FAILURE(Select(tool, tool->tvCurrent, PathOf(tool->FindNode(ProfileClass, key))));
  // The day first, as German dates go.
  const QDate day = rtl::ToQDateTime(std::stod(Str(stored, fkProfileLastModified))).date();
  EXPECT_TRUE(tool->edtProfileLastModified->Text().startsWith(day.toString(QStringLiteral("dd.MM.yyyy"))))
      << tool->edtProfileLastModified->Text().toStdString();
}

}  // namespace audittest
