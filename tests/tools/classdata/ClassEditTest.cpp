// Editing a class in the Class and Data Tool through the real main window on
// corvex-server: the write-back of the Detail page by tag, the rename that
// takes the class's parameter and search along, the refusals with their
// texts, the system-generated naming, saved and read back by a new session;
// a user's whole sequence with another session saving meanwhile.
#include <QTest>
#include <functional>

#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/classdata/RemoteFrames.h"
#include "src/stubs/contract/ServiceContract.h"
#include "support/MouseDrag.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;

constexpr int StaffedClass = 1510, StaffedName = 15100, StaffedParam = 15100, StaffedSearch = 15100;
constexpr int ParamClass = 8, ContactClass = 511, ContactName = 5101, SharedClass = 1511, SharedDraftName = 15103;

class ClassEditTest : public ClassToolServerTest {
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

  // Types text into an edit and leaves it, as the user does.
  static void Type(TControl* control, const QString& text) {
    if (auto* e = dynamic_cast<TQvEdit*>(control)) e->SetText(text);
    else if (auto* m = dynamic_cast<TQvMemo*>(control)) m->SetText(text);
    control->DoExit();
    QApplication::processEvents();
  }
  static QStringList Items(TListBox* list) {
    QStringList items;
    for (int i = 0; i < list->Count(); ++i) items << list->Strings(i);
    return items;
  }
  static QStringList SelectedItems(TListBox* list) {
    QStringList items;
    for (int i = 0; i < list->Count(); ++i)
      if (list->item(i)->isSelected()) items << list->Strings(i);
    return items;
  }
  // Selects exactly the named items, as clicks with Ctrl held do.
  static void SelectItems(TListBox* list, const QStringList& names) {
    list->clearSelection();
    for (int i = 0; i < list->Count(); ++i)
      if (names.contains(list->Strings(i))) list->item(i)->setSelected(true);
    QApplication::processEvents();
  }
  static QPoint ItemCentre(TListBox* list, const QString& name) {
    for (int i = 0; i < list->Count(); ++i)
      if (list->Strings(i) == name) return list->visualItemRect(list->item(i)).center();
    return {};
  }
  static int Level(int fact) {
    return GetDataMan()->IsNull(FactClass, fact, fkStructure) ? -1 : GetDataMan()->GetObjIntVal(FactClass, fact, fkStructure);
  }
  // The answer to the question before a structure change (OK unless set).
  int StructureAnswer = mrOk;
  // The class and fact of the Fact Tool opened as a picker (it is cancelled).
  int PickerClass = 0, PickerFact = 0;
  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmFactDef*>(r.Dialog)) {
      PickerClass = picker->InitialClassKey();
      PickerFact = picker->GetObjectKey();
      return int(mrCancel);
    }
    if (r.Text.startsWith(QStringLiteral("Changing the structured fact levels"))) {
      Shown << r.Text;
      return StructureAnswer;
    }
    return MainWindowServerTest::Answer(r);
  }

  // A dynamic class made in this session with its name fact, as the New command makes one (reduced), and selected.
  static void MakeClass(TfrmClassData* tool, const QString& name, int& cls, int& nameFact) {
    TRDataMan* dm = GetDataMan();
    cls = dm->NewObject(ClassClass);
    ASSERT_GT(cls, 0);
    dm->SetObjVal(ClassClass, cls, 10001, 0, name);
    dm->SetObjVal(ClassClass, cls, 10002, 0, name);
    dm->SetObjVal(ClassClass, cls, 10017, 1 | 2, QString());
    dm->SetObjVal(ClassClass, cls, 10003, 1, QString());
    dm->SetObjVal(ClassClass, cls, 10032, 0, QStringLiteral("UDOCDynamic_Val"));
    dm->SetObjVal(ClassClass, cls, 10004, 0, QStringLiteral("ObjKey"));
    tool->RefreshListView();
    nameFact = dm->NewObject(FactClass);
    ASSERT_GT(nameFact, 0);
    dm->SetObjVal(FactClass, nameFact, fkName, 0, name + QStringLiteral("_Name"));
    dm->SetObjVal(FactClass, nameFact, fkDisplayName, 0, name + QStringLiteral("_Name"));
    dm->SetObjVal(FactClass, nameFact, fkFactType, 3, QString());
    dm->SetObjVal(FactClass, nameFact, fkLength, 40, QString());
    dm->SetObjVal(FactClass, nameFact, fkDerivation, 1, QString());
    dm->SetObjVal(FactClass, nameFact, fkOwningClass, cls, QString());
    dm->SetNull(FactClass, nameFact, fkStructure, true);
    dm->AddFactToClass(nameFact);
    dm->SetSystemFact(cls, nameFact, 243);
    dm->SetObjVal(ClassClass, cls, ClassNameFact, nameFact, QString());
    dm->AllocateFactStorage(nameFact, false);
    ASSERT_NO_FATAL_FAILURE(Select(tool, name));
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
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join('|').toStdString();  // no message box: the status line says it
    if (!r.Accepted) {
      tool->ShowValidationError();  // as leaving the field does
      EXPECT_EQ(tool->sbMaintForm->currentMessage(), QStringLiteral("Integer Padding takes a whole number"));
    }
  }
  // The string expression goes to the Name Str fact.
  tool->memClassNExpr->SetText(QStringLiteral("'RT'"));
  EXPECT_TRUE(tool->DataChangeControl(tool->memClassNExpr));
  EXPECT_EQ(Str(FactClass, 15101, fkExpression), QStringLiteral("'RT'"));
  EXPECT_NE(before, QString());
}

// The tree marks the class this session locked and changed; Cancel clears the marks.
TEST_F(ClassEditTest, TheTreeMarksTheLockedAndChangedClass) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  TTreeNode* node = tool->tvCurrent->Selected();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), TNodeMarks{});
  Window->Lock();
  tool->edtClassDesc->SetText(QStringLiteral("Staffed, marked"));
  ASSERT_TRUE(tool->DataChangeControl(tool->edtClassDesc));
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, node), (TNodeMarks{true, true}));
  tool->tvCurrent->grab().save(ScreenshotPath(QStringLiteral("class-tool-marked-tree.png")));
  Window->Cancel();
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, tool->tvCurrent->Selected()), TNodeMarks{});
}

TEST_F(ClassEditTest, RemoteFactLengthRefusesLettersAndKeepsTheStoredLength) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  Window->Lock();
  tool->pgcDetail->SetActivePage(tool->tabRemoteFacts);
  TrmRemoteFacts* frame = tool->rmRemoteFacts1;
  const int row = TrmRemoteFacts::FindGridRow(frame->grdRem3Facts, 0, QStringLiteral("ContactName"));
  ASSERT_GE(row, 1);
  frame->grdRem3Facts->SetRow(row);
  ASSERT_EQ(frame->GetObjectKey(), ContactName);
  const int length = dm->GetObjIntVal(FactClass, ContactName, fkLength);
  ASSERT_TRUE(frame->StartUpdate(FactClass, ContactName));
  const struct {
    QString Typed;
    bool Accepted;
    int Stored;
  } rows[] = {{QStringLiteral("4o"), false, length}, {QStringLiteral(" 72 "), true, 72}};
  for (const auto& r : rows) {
    Shown.clear();
    frame->edtRemFactLength->SetText(r.Typed);
    EXPECT_EQ(frame->DataChangeControl(frame->edtRemFactLength), r.Accepted) << r.Typed.toStdString();
    frame->ShowValidationError();
    EXPECT_EQ(dm->GetObjIntVal(FactClass, ContactName, fkLength), r.Stored) << r.Typed.toStdString();
    EXPECT_EQ(Shown, r.Accepted ? QStringList() : QStringList{QStringLiteral("Length takes a whole number")});
  }
  Window->Cancel();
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
  EXPECT_NE(Node(tool->tvObsolete, QStringLiteral("SharedDraft")), nullptr);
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

class ClassObsoleteKeyTest : public ClassEditTest {};  // a server of its own: the edits are saved

// Ctrl+D on a class in the Current tree: the class moves to the Obsolete tree, the Current tree selects the
// class beside it, and the details show that class; a description typed next is stored on it, not on the
// class made obsolete, and another session reads both so. Slip: the details kept showing the class made
// obsolete while the tree selected its neighbour.
TEST_F(ClassObsoleteKeyTest, AfterCtrlDTheDetailsShowTheClassTheTreeSelects) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("SharedDraft")));
  TTreeNode* node = tool->tvCurrent->Selected();
  ASSERT_NE(node, nullptr);
  TTreeNode* beside = node->GetNextSibling() ? node->GetNextSibling() : node->GetPrevSibling();
  ASSERT_NE(beside, nullptr);
  const int besideKey = static_cast<int>(beside->Data());
  const QString besideName = beside->Text(), before = Str(ClassClass, SharedClass, 10007);
  Window->Lock();
  Focus(tool->tvCurrent);
  QTest::keyClick(tool->tvCurrent, Qt::Key_D, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_NE(Node(tool->tvObsolete, QStringLiteral("SharedDraft")), nullptr);
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsCurrent);
  ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), besideName);
  EXPECT_EQ(tool->GetObjectKey(), besideKey);
  EXPECT_EQ(tool->edtClassName->Text(), besideName);
  EXPECT_EQ(tool->edtClassDesc->Text(), Str(ClassClass, besideKey, 10007));

  const QString typed = QStringLiteral("Typed after Ctrl+D");
  Type(tool->edtClassDesc, typed);
  EXPECT_EQ(Str(ClassClass, besideKey, 10007), typed);
  EXPECT_EQ(Str(ClassClass, SharedClass, 10007), before);
  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join(QStringLiteral(" | ")).toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, besideKey, true, false);
  dm->GetFullObject(ClassClass, SharedClass, true, false);
  EXPECT_EQ(Str(ClassClass, besideKey, 10007), typed);
  EXPECT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_EQ(Str(ClassClass, SharedClass, 10007), before);

  // Restored from the Obsolete tree: that tree selects what is left in it, and the details follow.
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  TTreeNode* obsolete = Node(tool->tvObsolete, QStringLiteral("SharedDraft"));
  ASSERT_NE(obsolete, nullptr);
  tool->SelectNode(obsolete, true);
  Window->Lock();
  Shown.clear();
  tool->ControlRecycling();
  ASSERT_FALSE(dm->IsObsolete(ClassClass, SharedClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  TTreeNode* left = tool->tvObsolete->Selected();
  EXPECT_EQ(tool->GetObjectKey(), left ? static_cast<int>(left->Data()) : 0);
  EXPECT_EQ(tool->edtClassName->Text(), left ? left->Text() : QString());
}

// A class made obsolete and saved whose name a current class has taken
// since: its restore is refused with a message and changes nothing, and each
// class keeps its own node in its own tree.
TEST_F(ClassEditTest, ARestoreOntoANameACurrentClassHoldsIsRefused) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("SharedDraft")));
  Window->Lock();
  tool->ControlRecycling();
  ASSERT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  Window->show();
  dm = GetDataMan();
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  TTreeNode* node = tool->ClassNode(SharedClass);
  ASSERT_NE(node, nullptr);
  tool->SelectNode(node, true);
  ASSERT_EQ(tool->GetObjectKey(), SharedClass);
  Window->Lock();
  // Cargo (1591) takes the name meanwhile.
  constexpr int other = 1591;
  ASSERT_TRUE(dm->LockObject(ClassClass, other));
  ASSERT_TRUE(dm->SetObjVal(ClassClass, other, 10001, 0, QStringLiteral("SharedDraft")));
  tool->RefreshListView();
  ASSERT_EQ(tool->GetObjectKey(), SharedClass);

  Shown.clear();
  tool->ControlRecycling();
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("SharedDraft"))) << Shown[0].toStdString();
  EXPECT_TRUE(dm->IsObsolete(ClassClass, SharedClass));
  EXPECT_FALSE(dm->IsModified(ClassClass, SharedClass));
  ASSERT_NE(tool->ClassNode(SharedClass), nullptr);
  EXPECT_EQ(tool->ClassNode(SharedClass)->TreeView(), static_cast<TTreeView*>(tool->tvObsolete));
  ASSERT_NE(tool->ClassNode(other), nullptr);
  EXPECT_EQ(static_cast<int>(tool->ClassNode(other)->Data()), other);
  EXPECT_EQ(tool->ClassNode(other)->TreeView(), static_cast<TTreeView*>(tool->tvCurrent));
  Window->Cancel();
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
  EXPECT_EQ(Str(SearchClass, StaffedSearch, 70001), QStringLiteral("All_Rostered"));
  EXPECT_EQ(Str(SearchClass, StaffedSearch, 70002), QStringLiteral("All_Rostered"));
  EXPECT_TRUE(dm->IsModified(SearchClass, StaffedSearch));  // else the commit would send nothing of it
  // The parameter and the search were locked at the server.
  QStringList locks;
  for (const QString& line : FServer->CallLog().mid(mark))
    if (line.startsWith(QLatin1String("KVO_LockObject "))) locks << line;
  EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=8 3=15100( |$)"))).size(), 1) << locks.join('\n').toStdString();
  EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=7 3=15100( |$)"))).size(), 1) << locks.join('\n').toStdString();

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
  dm->GetFullObject(SearchClass, StaffedSearch, true, false);
  EXPECT_EQ(Str(SearchClass, StaffedSearch, 70001), QStringLiteral("All_Rostered2"));
  EXPECT_EQ(Str(SearchClass, StaffedSearch, 70002), QStringLiteral("All_Rostered2"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10001), QStringLiteral("Rostered2"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Rota people"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10007), QStringLiteral("Who works when"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80001), QStringLiteral("This_Rostered2"));
  EXPECT_EQ(Str(ParamClass, StaffedParam, 80002), QStringLiteral("This_Rostered2"));
}

// A server of its own: the sequence commits to starter objects the suite's other tests read.
class ClassEditSequenceTest : public ClassEditTest {};

// A user's working sequence: lock, typed edits, a picker cancelled, another object shown and this one
// again, another session's save, Refresh, Save; each step names the slip it guards against.
TEST_F(ClassEditSequenceTest, AUserSequenceStoresWhatWasTypedAndKeepsAnotherSessionsSave) {
  using W = WireSession;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  Window->Lock();
  const QString description = QStringLiteral("Who works when"), shown = QStringLiteral("Rota people");
  Type(tool->edtClassDesc, description);
  Type(tool->edtDisplayName, shown);

  // The Fact Tool opened as a picker from the display-name zoom and cancelled; slip, the Cancel
  // releasing the class's lock.
  tool->zbtDispNameFactButtonClick();
  EXPECT_EQ(PickerClass, StaffedClass);
  EXPECT_TRUE(dm->IsLocked(ClassClass, StaffedClass));
  AddUser(FServer->DbFile(), "classother", 1);
  W other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "classother", error)) << error;
  EXPECT_NE(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClassClass), W::Int(StaffedClass)}, nullptr), 0);

  // Another class shown and this one again; slip, a reselection losing a pending value.
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  EXPECT_EQ(tool->edtClassDesc->Text(), description);
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);

  // Another administrator describes Contact anew meanwhile (its read sent back with one change); slip,
  // Refresh overwriting a held edit.
  std::vector<nqw::wire::Value> read;
  ASSERT_EQ(other.Call("KVO_GetFullClassEx2", {W::Int(other.SessionId), W::Int(ContactClass), W::Text("RES_NULL")}, &read), 0)
      << other.ErrorText();
  // Each read value as a row of the define's column of that number (scalars read, arrays sent).
  const svc::Service* define = svc::FindService("KVO_DefineClassEx2");
  ASSERT_NE(define, nullptr);
  const auto row = [&](size_t q, size_t out) {
    const nqw::wire::Value& v = read.at(out);
    switch (define->Params[q - 1].ParamType) {
      case svc::Type::StrArr: return W::Texts({v.Text});
      case svc::Type::RealArr: return W::Reals({v.Real});
      default: return W::Ints({v.Int});
    }
  };
  std::map<size_t, nqw::wire::Value> given{{2, W::Int(1)}, {3, W::Ints({ContactClass})}, {23, W::Ints({0})}};
  for (size_t q = 4; q <= 21; ++q) given[q] = row(q, q - 3);  // name .. usage flags
  given[22] = row(22, 21);                                     // past the two dates
  for (size_t q = 24; q <= 44; ++q)
    if (q != 41) given[q] = row(q, q - 2);                     // the last-modified date is the server's
  given[6] = W::Texts({"Elsewhere described"});
  ASSERT_TRUE(other.CommitDefine(ClassClass, ContactClass, "KVO_DefineClassEx2", given, &error)) << error;
  Window->Refresh();
  EXPECT_EQ(tool->edtClassDesc->Text(), description);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Contact")));
  EXPECT_EQ(tool->edtClassDesc->Text(), QStringLiteral("Elsewhere described"));
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Staffed")));
  EXPECT_EQ(tool->edtDisplayName->Text(), shown);

  Window->Commit();
  EXPECT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join(QStringLiteral(" | ")).toStdString();
  std::vector<nqw::wire::Value> staffed, contact;
  ASSERT_EQ(other.Call("KVO_GetFullClassEx2", {W::Int(other.SessionId), W::Int(StaffedClass), W::Text("RES_NULL")}, &staffed), 0);
  ASSERT_EQ(other.Call("KVO_GetFullClassEx2", {W::Int(other.SessionId), W::Int(ContactClass), W::Text("RES_NULL")}, &contact), 0);
  EXPECT_EQ(staffed.at(1).Text, "Staffed");
  EXPECT_EQ(staffed.at(2).Text, shown.toStdString());
  EXPECT_EQ(staffed.at(3).Text, description.toStdString());
  EXPECT_EQ(staffed.at(7).Int, StaffedParam);  // 10006, the class's parameter
  EXPECT_EQ(contact.at(3).Text, "Elsewhere described");
  EXPECT_EQ(contact.at(1).Text, read.at(1).Text);
  EXPECT_EQ(contact.at(5).Text, read.at(5).Text);
  other.Logout();
}

// Region (1531) has objects and levels stored as 2, 5 and 9 (Country, Area, Town); Postcode and Notes have no
// level. ("Use in the Structure" is the session's own mark: no service carries it.)
TEST_F(ClassEditTest, StructureLevelsAreRenumberedOnShowingAndSavedAndAChangeAsksFirst) {
  constexpr int Country = 15311, Area = 15312, Town = 15313, Postcode = 15314;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(tool->tabStructure->TabVisible());
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Region")));
  Window->Lock();
  GetDataMan()->SetObjVal(FactClass, Postcode, fkUseInStructure, 1, QString());
  ShowPage(tool, tool->tabStructure);
  EXPECT_EQ(Items(tool->lbxStructAvail),
            (QStringList{QStringLiteral("Country"), QStringLiteral("Area"), QStringLiteral("Town"), QStringLiteral("Postcode")}));
  EXPECT_EQ(Items(tool->lbxStructLevel), (QStringList{QStringLiteral("Country"), QStringLiteral("Area"), QStringLiteral("Town")}));
  EXPECT_EQ(tool->edtStructAlias->Text(), QString());
  EXPECT_EQ(tool->LevelList(), (std::vector<int>{0, Country, Area, Town}));
  EXPECT_EQ((std::vector<int>{Level(Country), Level(Area), Level(Town)}), (std::vector<int>{1, 2, 3}));

  // The class has objects: the question comes first, and Cancel changes nothing.
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Postcode")});
  ASSERT_TRUE(tool->btnAddStruct->Enabled());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-structure.png"))));
  Shown.clear();
  StructureAnswer = mrCancel;
  tool->btnAddStruct->click();
  ASSERT_EQ(Shown.size(), 1) << Shown.join('|').toStdString();
  EXPECT_EQ(Level(Postcode), -1);
  EXPECT_EQ(Items(tool->lbxStructLevel).size(), 3);
  // Asked again for the next change; OK adds the level.
  StructureAnswer = mrOk;
  tool->btnAddStruct->click();
  EXPECT_EQ(Shown.size(), 2);
  EXPECT_EQ(Level(Postcode), 4);
  EXPECT_EQ(Items(tool->lbxStructLevel).last(), QStringLiteral("Postcode"));

  const qsizetype mark = FServer->CallLog().size();
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(FactClass)) << Shown.join('|').toStdString() << FServer->CallLog().mid(mark).join('\n').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  TRDataMan* dm = GetDataMan();
  for (int fact : {Country, Area, Town, Postcode}) dm->GetFullObject(FactClass, fact, true, false);
  EXPECT_EQ((std::vector<int>{Level(Country), Level(Area), Level(Town), Level(Postcode)}),
            (std::vector<int>{1, 2, 3, 4}));
}

// Layered (1532) has no objects and four levels, Tier1 to Tier4, and Spare without a level.
TEST_F(ClassEditTest, StructureMovesAsATableWithoutAQuestion) {
  constexpr int Tiers[] = {15321, 15322, 15323, 15324};
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Layered")));
  Window->Lock();
  ShowPage(tool, tool->tabStructure);
  struct Case {
    QStringList Selected;
    TButton* Button;
    QStringList Order;
  };
  const QString t1 = QStringLiteral("Tier1"), t2 = QStringLiteral("Tier2"), t3 = QStringLiteral("Tier3"),
                t4 = QStringLiteral("Tier4");
  const Case cases[] = {
      {{t1, t2}, tool->btnUpStruct, {t1, t2, t3, t4}},    // already at the top
      {{t1, t2}, tool->btnDownStruct, {t3, t1, t2, t4}},  // the third level first, then the two
      {{t3, t4}, tool->btnTopStruct, {t3, t4, t1, t2}},
      {{t1, t3}, tool->btnBottomStruct, {t2, t4, t1, t3}},
      {{t2, t4}, tool->btnUpStruct, {t2, t1, t4, t3}},
      {{t4}, tool->btnDownStruct, {t1, t2, t3, t4}},  // already at the bottom
  };
  for (const Case& c : cases) {
    const std::string what = c.Button->text().toStdString() + " " + c.Selected.join(',').toStdString();
    for (int i = 0; i < 4; ++i) GetDataMan()->SetObjVal(FactClass, Tiers[i], fkStructure, i + 1, QString());
    tool->FillStructureTab();
    SelectItems(tool->lbxStructLevel, c.Selected);
    ASSERT_TRUE(c.Button->Enabled()) << what;
    Shown.clear();
    c.Button->click();
    EXPECT_TRUE(Shown.isEmpty()) << what << ": " << Shown.join('|').toStdString();  // no objects, no question
    EXPECT_EQ(Items(tool->lbxStructLevel), c.Order) << what;
    EXPECT_EQ(SelectedItems(tool->lbxStructLevel).size(), c.Selected.size()) << what;  // they stay selected
    for (int n = 1; n < static_cast<int>(tool->LevelList().size()); ++n) {
      const int fact = tool->LevelList()[static_cast<size_t>(n)];
      QString name;
      GetDataMan()->GetObjectName(FactClass, fact, name);
      EXPECT_EQ(name, c.Order[n - 1]) << what;
      EXPECT_EQ(Level(fact), n) << what;
    }
  }
}

// Dragging between the boxes and onto the alias edit, with the mouse.
TEST_F(ClassEditTest, StructureDragsSetTheAliasAndRemoveALevel) {
  constexpr int Tier1 = 15321, Tier2 = 15322, Spare = 15325;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->resize(1000, 700);
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Layered")));
  Window->Lock();
  GetDataMan()->SetObjVal(FactClass, Spare, fkUseInStructure, 1, QString());
  ShowPage(tool, tool->tabStructure);
  ASSERT_TRUE(Items(tool->lbxStructAvail).contains(QStringLiteral("Spare")));

  // Spare, which has no level, becomes the alias; a second fact is then refused there.
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Spare")});
  MouseDrag(tool->lbxStructAvail->viewport(), ItemCentre(tool->lbxStructAvail, QStringLiteral("Spare")), tool->edtStructAlias,
            QPoint(5, 5));
  EXPECT_EQ(tool->edtStructAlias->Text(), QStringLiteral("Spare"));
  EXPECT_EQ(tool->AliasFact(), Spare);
  EXPECT_EQ(Level(Spare), 0);
  ASSERT_FALSE(tool->LevelList().empty());
  EXPECT_EQ(tool->LevelList()[0], Spare);
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Tier1")});
  EXPECT_FALSE(tool->StructureDragOver(tool->edtStructAlias, tool->lbxStructAvail));

  // Tier1 dragged back to the available facts: the levels below it move up.
  SelectItems(tool->lbxStructLevel, {QStringLiteral("Tier1")});
  MouseDrag(tool->lbxStructLevel->viewport(), ItemCentre(tool->lbxStructLevel, QStringLiteral("Tier1")), tool->lbxStructAvail->viewport(),
            QPoint(5, 5));
  EXPECT_EQ(Level(Tier1), -1);
  EXPECT_EQ(Level(Tier2), 1);
  EXPECT_EQ(Items(tool->lbxStructLevel),
            (QStringList{QStringLiteral("Tier2"), QStringLiteral("Tier3"), QStringLiteral("Tier4")}));

  // The alias dragged back: no alias, the fact offered for the structure.
  MouseDrag(tool->edtStructAlias, QPoint(5, 5), tool->lbxStructAvail->viewport(), QPoint(5, 5));
  EXPECT_EQ(tool->AliasFact(), 0);
  EXPECT_EQ(tool->edtStructAlias->Text(), QString());
  EXPECT_EQ(Level(Spare), -1);
  EXPECT_EQ(GetDataMan()->GetObjIntVal(FactClass, Spare, fkUseInStructure), 1);
  // The zoom button opens the Fact Tool on the one selected fact, for its class.
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Tier2"), QStringLiteral("Tier3")});
  EXPECT_FALSE(tool->btnStructZoom->Enabled());
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Tier2")});
  ASSERT_TRUE(tool->btnStructZoom->Enabled());
  tool->btnStructZoom->click();
  EXPECT_EQ(PickerClass, 1532);
  EXPECT_EQ(PickerFact, Tier2);

  // Nothing is accepted outside update mode.
  Window->Cancel();
  SelectItems(tool->lbxStructAvail, {QStringLiteral("Spare")});
  EXPECT_FALSE(tool->StructureDragOver(tool->edtStructAlias, tool->lbxStructAvail));
}

// A class made in this session (as the New command makes one, reduced to its name fact): turning it static makes the
// categories, version and last-modified facts, turning it dynamic again takes them back; External takes the
// Expression fact away and clearing it makes one. Saved static, it is read back with its facts.
TEST_F(ClassEditTest, UsageFlagsOfANewClassMakeAndTakeBackItsSystemFacts) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  int cls = 0, nameFact = 0;
  ASSERT_NO_FATAL_FAILURE(MakeClass(tool, QStringLiteral("Draft"), cls, nameFact));
  ASSERT_TRUE(tool->chkClassDynamic->Checked());

  struct Standard {
    int Attr, Code;
    QString Name;
    int Type;
  };
  const Standard standards[] = {{10052, 256, QStringLiteral("Categories"), 3},
                                {10053, 257, QStringLiteral("Version_Str"), 3},
                                {10051, 258, QStringLiteral("Last_Modified"), 9},
                                {10050, 259, QStringLiteral("Last_Mod_User"), 11}};
  // Static: the four facts, and the static table.
  tool->chkClassDynamic->SetChecked(false);
  std::vector<int> made;
  for (const Standard& st : standards) {
    const int fact = dm->GetObjRefKey(ClassClass, cls, st.Attr);
    ASSERT_GT(fact, 0) << st.Name.toStdString();
    made.push_back(fact);
    EXPECT_EQ(Str(FactClass, fact, fkName), st.Name);
    EXPECT_EQ(dm->GetObjIntVal(FactClass, fact, fkSystemCode), st.Code);
    EXPECT_EQ(dm->GetObjIntVal(FactClass, fact, fkFactType), st.Type);
    EXPECT_EQ(dm->GetObjRefKey(FactClass, fact, fkOwningClass), cls);
    EXPECT_EQ(dm->GetObjIntVal(FactClass, fact, fkUsage), 0);
  }
  EXPECT_EQ(dm->GetObjRefKey(FactClass, made[3], fkRefClass), 56);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, made[1], fkInitialState), 1);  // the version is read only
  EXPECT_TRUE(dm->GetObjIntVal(ClassClass, cls, 10017) & 16);
  EXPECT_EQ(Str(ClassClass, cls, 10032), QStringLiteral("UDOC_Val"));
  EXPECT_TRUE(tool->chkCategF->Checked());

  // Dynamic again: the facts made for it go, the attributes are cleared.
  tool->chkClassDynamic->SetChecked(true);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_TRUE(dm->ObjNotFound(FactClass, made[i])) << standards[i].Name.toStdString();
    EXPECT_LE(dm->GetObjRefKey(ClassClass, cls, standards[i].Attr), 0) << standards[i].Name.toStdString();
  }
  EXPECT_FALSE(tool->chkCategF->Checked());

  // External has no Expression fact; clearing it makes one, ticking it again takes it back.
  auto expressionFacts = [&] {
    std::vector<int> found;
    for (int fact : dm->StorageClassFacts(cls))
      if (dm->GetObjIntVal(FactClass, fact, fkSystemCode) == 248) found.push_back(fact);
    return found;
  };
  tool->chkClassExternal->SetChecked(true);
  EXPECT_TRUE(expressionFacts().empty());
  EXPECT_LE(dm->GetObjRefKey(ClassClass, cls, 10023), 0);
  tool->chkClassExternal->SetChecked(false);
  ASSERT_EQ(expressionFacts().size(), 1u);
  // Its All_ search comes with it, and goes again with External.
  const int firstSearch = dm->GetObjRefKey(ClassClass, cls, 10023);
  ASSERT_GT(firstSearch, 0);
  EXPECT_EQ(Str(SearchClass, firstSearch, 70001), QStringLiteral("All_Draft"));
  EXPECT_TRUE(dm->IsCreated(SearchClass, firstSearch));
  const int expression = expressionFacts().front();
  EXPECT_EQ(dm->GetObjIntVal(FactClass, expression, fkFactType), 13);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, expression, fkUsage), 4);
  EXPECT_TRUE(Str(FactClass, expression, fkTable).isEmpty());  // no storage
  tool->chkClassExternal->SetChecked(true);
  EXPECT_TRUE(expressionFacts().empty());
  EXPECT_TRUE(dm->ObjNotFound(FactClass, expression));
  EXPECT_TRUE(dm->ObjNotFound(SearchClass, firstSearch));
  EXPECT_LE(dm->GetObjRefKey(ClassClass, cls, 10023), 0);

  // Static once more, saved, and read back by a new session.
  tool->chkClassExternal->SetChecked(false);
  tool->chkClassDynamic->SetChecked(false);
  const int categories = dm->GetObjRefKey(ClassClass, cls, 10052);
  ASSERT_GT(categories, 0);
  const int allSearch = dm->GetObjRefKey(ClassClass, cls, 10023);
  ASSERT_GT(allSearch, 0);
  Shown.clear();
  const qsizetype mark = FServer->CallLog().size();
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString()
                                              << FServer->CallLog().mid(mark).join('\n').toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(ClassClass, cls, true, false);
  dm->LoadClassFacts(cls, true);
  EXPECT_TRUE(dm->GetObjIntVal(ClassClass, cls, 10017) & 16);
  EXPECT_EQ(dm->GetObjRefKey(ClassClass, cls, 10052), categories);
  dm->GetFullObject(FactClass, categories, true, false);
  EXPECT_EQ(Str(FactClass, categories, fkName), QStringLiteral("Categories"));
  EXPECT_EQ(dm->GetObjIntVal(FactClass, categories, fkSystemCode), 256);
  // The new class's All_ search, over the class, its result the name fact.
  EXPECT_EQ(dm->GetObjRefKey(ClassClass, cls, 10023), allSearch);
  dm->GetFullObject(SearchClass, allSearch, true, false);
  EXPECT_EQ(Str(SearchClass, allSearch, 70001), QStringLiteral("All_Draft"));
  EXPECT_EQ(dm->GetObjRefKey(SearchClass, allSearch, 70006), cls);
  EXPECT_EQ(dm->GetObjRefKey(SearchClass, allSearch, 70007), nameFact);
  EXPECT_EQ(dm->GetObjIntVal(SearchClass, allSearch, 70009), 23);
}

// The usage boxes of a new class, one after another: what each one clears, the bits stored, the table, the
// name fact's "Unique" bit and its level.
TEST_F(ClassEditTest, UsageBoxesOfANewClassAsASequence) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Window->Lock();
  TRDataMan* dm = GetDataMan();
  int cls = 0, nameFact = 0;
  ASSERT_NO_FATAL_FAILURE(MakeClass(tool, QStringLiteral("Sequence"), cls, nameFact));
  struct Step {
    TQvCheckBox* Box;
    bool Checked;
    int Usage;
    QString Table;
    bool Unique;
    int NameLevel;  // -1: null
  };
  const QString dyn = QStringLiteral("UDOCDynamic_Val"), stat = QStringLiteral("UDOC_Val"),
                admin = QStringLiteral("UDOCADMIN_Val");
  const Step steps[] = {
      {tool->chkClassDynamic, false, 1 | 2 | 16, stat, true, -1},       // static: the name is unique
      {tool->chkClassStruct, true, 1 | 2 | 16 | 128, stat, true, 0},    // the name fact is the alias
      {tool->chkClassDynamic, true, 1 | 2, dyn, false, 0},              // dynamic clears Structured
      {tool->chkClassStruct, true, 1 | 2 | 16 | 128, stat, true, 0},    // Structured clears Dynamic
      {tool->chkClassStruct, false, 1 | 2 | 16, stat, true, -1},
      {tool->chkClassDynamic, true, 1 | 2, dyn, false, -1},
      {tool->chkClassAdminStatic, true, 1 | 2 | 16 | 512, admin, true, -1},  // a modified dynamic class turns static
  };
  int i = 0;
  for (const Step& st : steps) {
    const std::string what = "step " + std::to_string(++i);
    st.Box->SetChecked(st.Checked);
    EXPECT_EQ(dm->GetObjIntVal(ClassClass, cls, 10017), st.Usage) << what;
    EXPECT_EQ(Str(ClassClass, cls, 10032), st.Table) << what;
    EXPECT_EQ((dm->GetObjIntVal(FactClass, nameFact, fkAttributes) & 4) != 0, st.Unique) << what;
    EXPECT_EQ(Level(nameFact), st.NameLevel) << what;
    EXPECT_EQ(tool->chkClassDynamic->Checked(), !(st.Usage & 16)) << what;  // the boxes show the stored bits
    EXPECT_EQ(tool->chkClassStruct->Checked(), (st.Usage & 128) != 0) << what;
  }
  // Cancel takes the new class away, and its node with it.
  Window->Cancel();
  EXPECT_TRUE(dm->ObjNotFound(ClassClass, cls));
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    EXPECT_NE(n->Text(), QStringLiteral("Sequence"));
  EXPECT_NE(tool->GetObjectKey(), cls);

  // Undo of a new class after its edits: the class, its name fact and the facts its edits made go.
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(MakeClass(tool, QStringLiteral("Undone"), cls, nameFact));
  tool->chkClassDynamic->SetChecked(false);
  const int categories = dm->GetObjRefKey(ClassClass, cls, 10052);
  ASSERT_GT(categories, 0);
  EXPECT_TRUE(tool->Undo());
  EXPECT_TRUE(dm->ObjNotFound(ClassClass, cls));
  EXPECT_TRUE(dm->ObjNotFound(FactClass, nameFact));
  EXPECT_TRUE(dm->ObjNotFound(FactClass, categories));
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    EXPECT_NE(n->Text(), QStringLiteral("Undone"));
  EXPECT_NE(tool->GetObjectKey(), cls);
  Window->Cancel();
}

// Cargo (1591) has its All_ search 51003 (server/seed/seed_search.cpp).
TEST_F(ClassEditTest, ObsoleteAndRestoreTakeTheAllSearchAlongAndAreReadBack) {
  constexpr int CargoClass = 1591, CargoSearch = 51003;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Cargo")));
  EXPECT_EQ(tool->Edit9->Text(), QStringLiteral("All_Cargo"));
  Window->Lock();
  tool->ControlRecycling();
  ASSERT_TRUE(dm->IsObsolete(ClassClass, CargoClass));
  EXPECT_TRUE(dm->IsObsolete(SearchClass, CargoSearch));
  EXPECT_TRUE(dm->IsModified(SearchClass, CargoSearch));
  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(SearchClass, CargoSearch, true, false);
  EXPECT_TRUE(dm->IsObsolete(SearchClass, CargoSearch));

  Window->show();
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  for (TTreeNode* n = tool->tvObsolete->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (n->Text() == QStringLiteral("Cargo")) tool->SelectNode(n, true);
  ASSERT_EQ(tool->GetObjectKey(), CargoClass);
  Window->Lock();
  tool->ControlRecycling();
  ASSERT_FALSE(dm->IsObsolete(ClassClass, CargoClass));
  EXPECT_FALSE(dm->IsObsolete(SearchClass, CargoSearch));
  Window->Commit();
  ASSERT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join('|').toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  dm = GetDataMan();
  dm->GetFullObject(SearchClass, CargoSearch, true, false);
  EXPECT_FALSE(dm->IsObsolete(SearchClass, CargoSearch));
  EXPECT_EQ(Str(SearchClass, CargoSearch, 70001), QStringLiteral("All_Cargo"));
}

// Undo leaves no All_ search behind: a new class's goes with it, a loaded class's gets back its stored name and
// state and is no longer held.
TEST_F(ClassEditTest, UndoTakesTheAllSearchBackWithTheClass) {
  constexpr int VoyageClass = 1590, VoyageSearch = 51000;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Window->Lock();
  int cls = 0, nameFact = 0;
  ASSERT_NO_FATAL_FAILURE(MakeClass(tool, QStringLiteral("Fleeting"), cls, nameFact));
  tool->UpdateAllSearch(true, cls);
  const int made = dm->GetObjRefKey(ClassClass, cls, 10023);
  ASSERT_GT(made, 0);
  EXPECT_EQ(Str(SearchClass, made, 70001), QStringLiteral("All_Fleeting"));
  EXPECT_EQ(dm->GetObjRefKey(SearchClass, made, 70006), cls);
  tool->UpdateAllSearch(true, cls);  // one is enough
  EXPECT_EQ(dm->GetObjRefKey(ClassClass, cls, 10023), made);
  EXPECT_TRUE(tool->Undo());
  EXPECT_TRUE(dm->ObjNotFound(ClassClass, cls));
  EXPECT_TRUE(dm->ObjNotFound(SearchClass, made));

  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Voyage")));
  const struct {
    const char* What;
    std::function<void()> Change;
  } changes[] = {
      {"a rename", [&] { Type(tool->edtClassName, QStringLiteral("Journey")); }},
      {"an obsolete toggle",
       [&] {
         tool->ControlRecycling();
         // The Current tree selects the class beside it: Undo is asked of Voyage where it now is.
         tool->pgcListView->SetActivePage(tool->tsObsolete);
         tool->SelectNode(Node(tool->tvObsolete, QStringLiteral("Voyage")), true);
         QApplication::processEvents();
       }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.What);
    c.Change();
    ASSERT_TRUE(dm->IsModified(SearchClass, VoyageSearch));
    ASSERT_TRUE(dm->IsLocked(SearchClass, VoyageSearch));
    EXPECT_TRUE(tool->Undo());
    EXPECT_EQ(Str(SearchClass, VoyageSearch, 70001), QStringLiteral("All_Voyage"));
    EXPECT_FALSE(dm->IsObsolete(SearchClass, VoyageSearch));
    EXPECT_FALSE(dm->IsModified(SearchClass, VoyageSearch));
    EXPECT_FALSE(dm->IsLocked(SearchClass, VoyageSearch));
    EXPECT_EQ(tool->GetObjectKey(), VoyageClass);
  }
  Window->Cancel();
}

// Undo of a loaded class: a rename goes back in the tree and on the parameter's side; an obsolete toggle goes back
// with the class's facts and dependants.
TEST_F(ClassEditTest, UndoOfALoadedClassPutsBackItsNameAndItsState) {
  constexpr int ShiftClass = 1530, ShiftName = 15300;
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(Select(tool, QStringLiteral("Shift")));
  Window->Lock();
  Type(tool->edtClassName, QStringLiteral("Shifts"));
  ASSERT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Shifts"));
  EXPECT_TRUE(tool->Undo());
  EXPECT_EQ(Str(ClassClass, ShiftClass, 10001), QStringLiteral("Shift"));
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Shift"));
  EXPECT_EQ(tool->edtClassName->Text(), QStringLiteral("Shift"));
  EXPECT_FALSE(dm->IsModified(ClassClass, ShiftClass));

  tool->ControlRecycling();
  ASSERT_TRUE(dm->IsObsolete(ClassClass, ShiftClass));
  ASSERT_TRUE(dm->IsObsolete(52, 15300));
  // The Current tree selects the class beside it: Undo is asked of Shift where it now is.
  EXPECT_NE(tool->GetObjectKey(), ShiftClass);
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  tool->SelectNode(Node(tool->tvObsolete, QStringLiteral("Shift")), true);
  QApplication::processEvents();
  ASSERT_EQ(tool->GetObjectKey(), ShiftClass);
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(dm->IsObsolete(ClassClass, ShiftClass));
  EXPECT_FALSE(dm->IsObsolete(FactClass, ShiftName));
  for (const auto& [cls, key] : {std::pair{52, 15300}, std::pair{159, 15301}, std::pair{160, 15302}})
    EXPECT_FALSE(dm->IsObsolete(cls, key)) << cls;
  ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), QStringLiteral("Shift"));
  Window->Cancel();
}

}  // namespace
