// Editing a class in the Class and Data Tool through the real main window on
// corvex-server: the write-back of the Detail page by tag, the rename that
// takes the class's parameter and search along, the refusals with their
// texts, the system-generated naming, saved and read back by a new session.
#include <QTest>
#include <gtest/gtest.h>

#include "MainWindowEnvironment.h"
#include "src/appforms/ClassData.h"
#include "src/appforms/ConfigLoomstead.h"
#include "src/appforms/FactDef.h"
#include "src/appforms/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/StubTestSupport.h"
#include "support/Screenshots.h"

namespace {

using namespace factkeys;

constexpr int StaffedClass = 1510, StaffedName = 15100, StaffedParam = 15100;
constexpr int ParamClass = 8, ContactClass = 511, ContactName = 5101, SharedClass = 1511, SharedDraftName = 15103;

class ClassEditTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    // Staffed's "This_" parameter and "All_" search.
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (8, 15100, 46000.5), (7, 15100, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (8, 15100, 80001, 'This_Staffed'), (8, 15100, 80002, 'This_Staffed'),"
             " (7, 15100, 70001, 'All_Staffed'), (7, 15100, 70002, 'All_Staffed'), (7, 15100, 70006, 1510),"
             " (1, 1510, 10006, 15100), (1, 1510, 10023, 15100);");
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterClassTool();
    RegisterFactTool();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ClassClass, {});
    RegisterToolWindow(FactClass, {});
  }

  void Start() {
    ASSERT_NO_FATAL_FAILURE(LogIn());
    Window->show();
  }
  TfrmClassData* OpenTool() {
    Window->CreateConfigTool(ClassClass, 0, 0);
    auto* tool = dynamic_cast<TfrmClassData*>(Window->ActiveConfigTool());
    if (tool) {
      tool->show();
      QApplication::setActiveWindow(tool);
      QApplication::processEvents();
    }
    return tool;
  }
  static void Select(TfrmClassData* tool, const QString& name) {
    for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == name) {
        tool->SelectNode(n, true);
        QApplication::processEvents();
        return;
      }
    FAIL() << "no class " << name.toStdString();
  }
  // Types text into an edit and leaves it, as the user does.
  static void Type(TControl* control, const QString& text) {
    if (auto* e = dynamic_cast<TQvEdit*>(control)) e->SetText(text);
    else if (auto* m = dynamic_cast<TQvMemo*>(control)) m->SetText(text);
    control->DoExit();
    QApplication::processEvents();
  }
  static QString Str(int classKey, int objKey, int attr) {
    QString text;
    GetDataMan()->GetObjStrVal(classKey, objKey, attr, text);
    return text;
  }
  // A new session of the program: what the server holds.
  void NewSession() {
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }
  bool ShownContains(const QString& text) const {
    for (const QString& s : Shown)
      if (s.contains(text)) return true;
    return false;
  }
};

TEST_F(ClassEditTest, RefusedValuesShowTheirTextAndKeepTheStoredValue) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  Window->Lock();
  struct Case {
    TControl* Control;
    QString Text, Message;
    int Attr;
    QString Stored;
  };
  const Case cases[] = {
      {tool->edtClassName, QString(), QStringLiteral("Error: Invalid Name."), 10001, QStringLiteral("Staffed")},
      {tool->edtClassName, QStringLiteral("contact"), QStringLiteral("Error: Duplicated Name."), 10001,
       QStringLiteral("Staffed")},
      {tool->edtDisplayName, QString(), QStringLiteral("Error: Invalid Name."), 10002, QStringLiteral("Staffed")},
  };
  for (const Case& c : cases) {
    Shown.clear();
    Type(c.Control, c.Text);
    EXPECT_TRUE(ShownContains(c.Message)) << c.Message.toStdString() << ": " << Shown.join('|').toStdString();
    EXPECT_EQ(Str(ClassClass, StaffedClass, c.Attr), c.Stored);
    // The control shows the stored value again.
    EXPECT_EQ(static_cast<TQvEdit*>(c.Control)->Text(), c.Stored);
  }
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80001), QStringLiteral("This_Staffed"));
  // The same name in the same case writes nothing and passes.
  Shown.clear();
  Type(tool->edtClassName, QStringLiteral("Staffed"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
  EXPECT_FALSE(GetDataMan()->IsModified(ParamClass, StaffedParam));
}

TEST_F(ClassEditTest, PaddingWritesTheAliasExpressionOfDigitsOnly) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  Window->Lock();
  ASSERT_TRUE(tool->chkClassNSysG->Checked());
  EXPECT_EQ(tool->edtClassNPad->Text(), QStringLiteral("4"));
  struct Row {
    QString Padding;
    bool Accepted;
    QString Expression;
  };
  const QString before = QStringLiteral("alias([Staffed_Str],[Staffed_Int],4)");
  const Row rows[] = {
      {QStringLiteral("  12 "), true, QStringLiteral("alias([Staffed_Str],[Staffed_Int],12)")},
      {QStringLiteral("1a"), false, QStringLiteral("alias([Staffed_Str],[Staffed_Int],12)")},
      {QString(), true, QStringLiteral("alias([Staffed_Str],[Staffed_Int],)")},
      {QStringLiteral("7"), true, QStringLiteral("alias([Staffed_Str],[Staffed_Int],7)")},
  };
  for (const Row& r : rows) {
    Shown.clear();
    tool->edtClassNPad->SetText(r.Padding);
    EXPECT_EQ(tool->DataChangeControl(tool->edtClassNPad), r.Accepted) << r.Padding.toStdString();
    EXPECT_EQ(Str(FactClass, StaffedName, fkExpression), r.Expression) << r.Padding.toStdString();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();  // a refused padding says nothing
  }
  // The string expression goes to the Name Str fact.
  tool->memClassNExpr->SetText(QStringLiteral("'RT'"));
  EXPECT_TRUE(tool->DataChangeControl(tool->memClassNExpr));
  EXPECT_EQ(Str(FactClass, 15101, fkExpression), QStringLiteral("'RT'"));
  EXPECT_NE(before, QString());
}

TEST_F(ClassEditTest, UntickingSharedMovesOnlyNewRemoteFactsElseWarnsAndChangesNothing) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  // Contact keeps committed facts in its remote table CONTACT: nothing moves, nothing changes.
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  Window->Lock();
  const int usage = dm->GetObjIntVal(ClassClass, ContactClass, 10017);
  ASSERT_TRUE(usage & 1024);
  Shown.clear();
  tool->chkClassShared->SetChecked(false);  // its click handler
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Some fact could not be moved its storage to local.")});
  EXPECT_EQ(dm->GetObjIntVal(ClassClass, ContactClass, 10017), usage);
  EXPECT_EQ(Str(ClassClass, ContactClass, 10033), QStringLiteral("CONTACT"));
  EXPECT_TRUE(dm->IsFactInRemoteTable(ContactName));
  EXPECT_FALSE(dm->IsModified(ClassClass, ContactClass));
  EXPECT_TRUE(tool->chkClassShared->Checked());  // shown as stored again
  Window->Cancel();

  // A shared class whose only remote fact is new: it moves to local storage.
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("SharedDraft")));
  Window->Lock();
  const int fresh = dm->NewObject(FactClass);
  ASSERT_GT(fresh, 0);
  dm->SetObjVal(FactClass, fresh, fkName, 0, QStringLiteral("Fresh"));
  dm->SetObjVal(FactClass, fresh, fkFactType, 3, QString());
  dm->SetObjVal(FactClass, fresh, fkLength, 20, QString());
  dm->SetObjVal(FactClass, fresh, fkOwningClass, SharedClass, QString());
  dm->SetObjVal(FactClass, fresh, fkTable, 0, QStringLiteral("ACCOUNT"));
  dm->SetObjVal(FactClass, fresh, fkColumn, 0, QStringLiteral("ACCOUNT_NAME"));
  dm->AddFactToClass(fresh);
  ASSERT_TRUE(dm->IsFactInRemoteTable(fresh));
  Shown.clear();
  tool->chkClassShared->SetChecked(false);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();
  EXPECT_FALSE(dm->IsFactInRemoteTable(fresh));
  EXPECT_FALSE(Str(FactClass, fresh, fkTable).isEmpty());
  EXPECT_TRUE(dm->IsNull(ClassClass, SharedClass, 10033));
  EXPECT_EQ(dm->GetObjIntVal(ClassClass, SharedClass, 10017) & (1024 | 2048 | 4096 | 16384), 0);
  EXPECT_EQ(Str(ClassClass, SharedClass, 10041), QStringLiteral("0d"));
}

TEST_F(ClassEditTest, ObsoleteThenRestoreIsSavedAndASystemClassRefuses) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  // A starter class within the core key limit cannot change.
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  Window->Lock();
  Shown.clear();
  tool->ControlRecycling();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_FALSE(dm->IsObsolete(ClassClass, ContactClass));
  EXPECT_FALSE(dm->IsModified(ClassClass, ContactClass));
  Window->Cancel();

  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("SharedDraft")));
  Window->Lock();
  tool->ControlRecycling();
  EXPECT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_TRUE(dm->IsObsolete(FactClass, SharedDraftName));
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    EXPECT_NE(n->Text(), QStringLiteral("SharedDraft"));  // the node moved to the obsolete tree
  ASSERT_NE(tool->tvObsolete->Selected(), nullptr);
  EXPECT_EQ(tool->tvObsolete->Selected()->Text(), QStringLiteral("SharedDraft"));
  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  Window->show();
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, SharedClass, true, false);
  dm->GetFullObject(FactClass, SharedDraftName, true, false);
  EXPECT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_TRUE(dm->IsObsolete(FactClass, SharedDraftName));

  // Restored from the obsolete tree, saved, read back current.
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  TTreeNode* node = nullptr;
  for (TTreeNode* n = tool->tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (n->Text() == QStringLiteral("SharedDraft")) node = n;
  ASSERT_NE(node, nullptr);
  tool->SelectNode(node, true);
  Window->Lock();
  tool->ControlRecycling();
  EXPECT_FALSE(dm->IsObsolete(ClassClass, SharedClass));
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, SharedClass, true, false);
  dm->GetFullObject(FactClass, SharedDraftName, true, false);
  EXPECT_FALSE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_FALSE(dm->IsObsolete(FactClass, SharedDraftName));
}

// Shift (1530) has an operation (52) and a layout group template (159) on it, and the template a layout fact (160).
TEST_F(ClassEditTest, DependantsFollowTheClassIntoObsoleteAndBackAndAreReadBack) {
  constexpr int ShiftClass = 1530;
  const std::pair<int, int> dependants[] = {{52, 15300}, {159, 15301}, {160, 15302}};
  auto expectObsolete = [&](bool obsolete, const char* when) {
    TRDataMan* dm = GetDataMan();
    dm->GetFullObject(ClassClass, ShiftClass, true, false);
    EXPECT_EQ(dm->IsObsolete(ClassClass, ShiftClass), obsolete) << when;
    for (const auto& [cls, key] : dependants) {
      dm->GetFullObject(cls, key, true, false);
      ASSERT_FALSE(dm->ObjNotFound(cls, key)) << cls << "/" << key;
      EXPECT_EQ(dm->IsObsolete(cls, key), obsolete) << when << ": " << cls << "/" << key;
    }
  };
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Shift")));
  Window->Lock();
  const qsizetype mark = FServer->CallLog().size();
  tool->ControlRecycling();
  // The class's list, then the template's.
  const QStringList asked = FServer->CallLog().mid(mark).filter(QStringLiteral("KVO_GetDependencies "));
  ASSERT_EQ(asked.size(), 2) << asked.join('\n').toStdString();
  EXPECT_TRUE(asked[0].contains(QStringLiteral(" 2=1 3=1530"))) << asked[0].toStdString();
  EXPECT_TRUE(asked[1].contains(QStringLiteral(" 2=159 3=15301"))) << asked[1].toStdString();
  for (const auto& [cls, key] : dependants) EXPECT_TRUE(GetDataMan()->IsObsolete(cls, key)) << cls;
  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  ASSERT_NO_FATAL_FAILURE(expectObsolete(true, "after the first save"));

  // Restored: the dependants are current again (not made obsolete a second time).
  Window->show();
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  TTreeNode* node = nullptr;
  for (TTreeNode* n = tool->tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (n->Text() == QStringLiteral("Shift")) node = n;
  ASSERT_NE(node, nullptr);
  tool->SelectNode(node, true);
  Window->Lock();
  tool->ControlRecycling();
  for (const auto& [cls, key] : dependants) EXPECT_FALSE(GetDataMan()->IsObsolete(cls, key)) << cls;
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  ASSERT_NO_FATAL_FAILURE(expectObsolete(false, "after the restore was saved"));
}

// The class tool deletes a new fact of a class it makes obsolete and clears the fact's node id; the Fact Tool's next
// refresh drops the node, and the committed facts' nodes move to its obsolete tree.
TEST_F(ClassEditTest, TheFactToolDropsTheNodeOfAFactTheClassToolDeleted) {
  constexpr int ShiftClass = 1530, ShiftName = 15300;
  Start();
  Window->CreateConfigTool(FactClass, 0, 0);
  auto* facts = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
  ASSERT_NE(facts, nullptr);
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Shift")));
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  const int fresh = dm->NewObject(FactClass);
  ASSERT_GT(fresh, 0);
  dm->SetObjVal(FactClass, fresh, fkName, 0, QStringLiteral("ShiftNote"));
  dm->SetObjVal(FactClass, fresh, fkFactType, 3, QString());
  dm->SetObjVal(FactClass, fresh, fkOwningClass, ShiftClass, QString());
  dm->AddFactToClass(fresh);
  facts->RefreshListView();
  auto factNodes = [&](TTreeView* tree, int key) {
    int n = 0;
    for (TTreeNode* node = tree->Items().GetFirstNode(); node; node = node->GetNext())
      if (node->Level() == 1 && static_cast<int>(node->Data()) == key) ++n;
    return n;
  };
  ASSERT_EQ(factNodes(facts->tvCurrent, fresh), 1);
  facts->SelectFactNode(facts->tvCurrent, ShiftClass, fresh);
  ASSERT_EQ(facts->GetObjectKey(), fresh);

  tool->ControlRecycling();
  ASSERT_TRUE(dm->ObjNotFound(FactClass, fresh));
  facts->RefreshListView();
  EXPECT_EQ(factNodes(facts->tvCurrent, fresh), 0);
  EXPECT_EQ(factNodes(facts->tvObsolete, fresh), 0);
  EXPECT_EQ(facts->GetObjectKey(), 0);  // its node was selected: nothing of it stays selected
  EXPECT_EQ(factNodes(facts->tvCurrent, ShiftName), 0);
  EXPECT_EQ(factNodes(facts->tvObsolete, ShiftName), 1);
  // The emptied class node left the current tree.
  for (TTreeNode* n = facts->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    EXPECT_NE(static_cast<int>(n->Data()), ShiftClass);
  Window->Cancel();
}

TEST_F(ClassEditTest, NewAndCopyNamesSkipNamesInUse) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->MakeNewClassName(), QStringLiteral("New_Class"));
  EXPECT_EQ(tool->MakeClassCopyName(QStringLiteral("Staffed")), QStringLiteral("Copy_of_Staffed"));
}

TEST_F(ClassEditTest, RenameTakesParameterSearchAndDisplayNameAlongAndIsReadBack) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  Window->Lock();
  ASSERT_TRUE(dm->IsClassLocked(ClassClass));
  const qsizetype mark = FServer->CallLog().size();

  Type(tool->edtClassName, QStringLiteral("Rostered"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10001), QStringLiteral("Rostered"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Rostered"));  // it equalled the old name
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Rostered"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80001), QStringLiteral("This_Rostered"));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Rostered"));
  // The parameter was locked at the server. (The client keeps no searches yet: the "All_" search stays.)
  QStringList locks;
  for (const QString& line : FServer->CallLog().mid(mark))
    if (line.startsWith(QLatin1String("KVO_LockObject "))) locks << line;
  EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=8 3=15100( |$)"))).size(), 1) << locks.join('\n').toStdString();

  // A display name of its own stays on the next rename.
  Type(tool->edtDisplayName, QStringLiteral("Rota people"));
  Type(tool->edtClassName, QStringLiteral("Rostered2"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Rota people"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80001), QStringLiteral("This_Rostered2"));
  Type(tool->edtClassDesc, QStringLiteral("Who works when"));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-edit-detail.png"))));

  Shown.clear();
  Window->Commit();
  EXPECT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join(QStringLiteral(" | ")).toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, StaffedClass, true, false);
  dm->GetFullObject(ParamClass, StaffedParam, true, false);
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10001), QStringLiteral("Rostered2"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Rota people"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10007), QStringLiteral("Who works when"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80001), QStringLiteral("This_Rostered2"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80002), QStringLiteral("This_Rostered2"));
}

}  // namespace
