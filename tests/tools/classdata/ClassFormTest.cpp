// The Class and Data Tool's window through the real main window on
// corvex-server: the page changes of both page controls with their vetoes and
// help, the label edits of the class trees, "Include Config" while a class is
// being edited, the diagnostic view, activation and the tool menu over an
// open cell editor, opened by a right-click on the Data page's grid.
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include "src/data/RNodeRegistry.h"
#include "src/tools/classdata/RemoteFrames.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;
using W = WireSession;

constexpr int StaffedClass = 1510, SharedDraftClass = 1511, StockClass = 1520, StockName = 15200;
// Made here: an obsolete class with its name fact.
constexpr int RetiredClass = 1589, RetiredName = 15890;

class ClassFormTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update, obsolete_date) VALUES (1, 1589, 46000.5, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (1, 1589, 10001, 'Retired'), (1, 1589, 10002, 'Retired'), (1, 1589, 10017, 3),"
             " (1, 1589, 10022, 100), (1, 1589, 10014, 15890);"
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 15890, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 15890, 20001, 'RetiredName'), (2, 15890, 20002, 'RetiredName'), (2, 15890, 20003, 3),"
             " (2, 15890, 20014, 1589), (2, 15890, 20015, 3);");
  }

  void SetUp() override {
    ClassToolServerTest::SetUp();
    if (!HasFatalFailure()) Start();
  }
  static QString Selected(TTreeView* tree) { return tree->Selected() ? tree->Selected()->Text() : QString(); }
  // Selects a class as the user's click on its node does (a refusal leaves the selection).
  static void Click(TTreeView* tree, const QString& name) {
    TTreeNode* node = Node(tree, name);
    ASSERT_NE(node, nullptr) << name.toStdString();
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    QApplication::processEvents();
  }
  // A click on a page's tab.
  static void ClickTab(TPageControl* pages, TTabSheet* page) {
    QTabBar* bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(page)).center());
    QApplication::processEvents();
  }
  // Types into an edit that has the focus, without leaving it: the change is pending.
  static void TypePending(TQvEdit* edit, const QString& text) {
    Focus(edit);
    edit->SetText(text);
    QApplication::processEvents();
  }
  // Opens the label editor of a class node; false when it was refused.
  static bool EditLabel(TTreeView* tree, const QString& name) {
    TTreeNode* node = Node(tree, name);
    if (!node) return false;
    Focus(tree);
    return node->EditText();
  }
  static void TypeLabel(TTreeView* tree, const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the label editor is open";
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  // Run while the Fact Tool is open as a picker (which is then cancelled).
  std::function<void()> DuringPicker;
  int Answer(const DialogRequest& r) override {
    if (dynamic_cast<TfrmFactDef*>(r.Dialog)) {
      if (DuringPicker) DuringPicker();
      return int(mrCancel);
    }
    return ClassToolServerTest::Answer(r);
  }
  int Count(const QString& text) const {
    int n = 0;
    for (const QString& s : Shown) n += s.contains(text) ? 1 : 0;
    return n;
  }
};

// ---- Page changes

TEST_F(ClassFormTest, PageChangesKeepAPendingEditAndShowEachPagesHelp) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  // The first activation gives the class tree the focus.
  EXPECT_EQ(QApplication::focusWidget(), tool->tvCurrent);
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  ASSERT_EQ(tool->GetObjectKey(), StaffedClass);

  // Each row: what is typed (and left pending) in the display name, the page clicked, the page then shown, its
  // help, the message and the stored display name.
  struct Row {
    const char* Typed;  // null: nothing typed
    TTabSheet* TfrmClassData::*Target;
    TTabSheet* TfrmClassData::*Shown;
    int Help;
    const char* Message;
    const char* Stored;
  };
  const Row rows[] = {
      {"", &TfrmClassData::tabStructure, &TfrmClassData::TabSheet2, 10048, "Error: Invalid Name.", "Staffed"},
      // The refused edit is pending still: a good value now goes with the next page change.
      {"Staffed crew", &TfrmClassData::tabStructure, &TfrmClassData::tabStructure, 10049, nullptr, "Staffed crew"},
      {nullptr, &TfrmClassData::tabStorage, &TfrmClassData::tabStorage, 10050, nullptr, "Staffed crew"},
      {nullptr, &TfrmClassData::TabSheet2, &TfrmClassData::TabSheet2, 10048, nullptr, "Staffed crew"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Help);
    if (r.Typed) TypePending(tool->edtDisplayName, QString::fromUtf8(r.Typed));
    Shown.clear();
    ClickTab(tool->pgcDetail, tool->*r.Target);
    EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->*r.Shown);
    EXPECT_EQ(tool->pgcDetail->HelpContext, r.Help);
    EXPECT_EQ(Count(QStringLiteral("Error:")), r.Message ? 1 : 0) << Shown.join('|').toStdString();
    if (r.Message) {
      EXPECT_EQ(Count(QString::fromUtf8(r.Message)), 1);
    }
    EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QString::fromUtf8(r.Stored));
  }

  // A refused edit also keeps the class: neither another class (chosen by the program, as a click would write the
  // edit on leaving it first) nor the Obsolete page is taken.
  TypePending(tool->edtDisplayName, QString());
  Shown.clear();
  tool->SelectNode(Node(tool->tvCurrent, QStringLiteral("Contact")), true);
  QApplication::processEvents();
  EXPECT_EQ(Selected(tool->tvCurrent), QStringLiteral("Staffed"));
  EXPECT_EQ(tool->GetObjectKey(), StaffedClass);
  EXPECT_EQ(Count(QStringLiteral("Error: Invalid Name.")), 1) << Shown.join('|').toStdString();
  Shown.clear();
  TypePending(tool->edtDisplayName, QString());
  ClickTab(tool->pgcListView, tool->tsObsolete);
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsCurrent);
  EXPECT_EQ(Count(QStringLiteral("Error: Invalid Name.")), 1) << Shown.join('|').toStdString();

  // Fixed, the Obsolete page shows its own selection (none), and back on Current the class shows its edit.
  TypePending(tool->edtDisplayName, QStringLiteral("Rota"));
  ClickTab(tool->pgcListView, tool->tsObsolete);
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  EXPECT_EQ(tool->GetObjectKey(), 0);
  EXPECT_EQ(tool->edtDisplayName->Text(), QString());
  ClickTab(tool->pgcListView, tool->tsCurrent);
  EXPECT_EQ(tool->GetObjectKey(), StaffedClass);
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Rota"));
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Rota"));
  EXPECT_TRUE(GetDataMan()->IsModified(ClassClass, StaffedClass));
  Window->Cancel();
}

TEST_F(ClassFormTest, EachPageShowsItsContentsWithItsHelp) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  struct Row {
    const char* Class;
    TTabSheet* TfrmClassData::*Page;
    int Help;
    const char* Screenshot;
  };
  const Row rows[] = {
      {"Staffed", &TfrmClassData::TabSheet2, 10048, "class-form-detail.png"},
      {"StockItem", &TfrmClassData::tabStructure, 10049, "class-form-structure.png"},
      {"Staffed", &TfrmClassData::tabStorage, 10050, "class-form-local-storage.png"},
      {"SharedDraft", &TfrmClassData::tabRemoteTable, 10051, "class-form-remote-table.png"},
      {"SharedDraft", &TfrmClassData::tabRemoteSysFacts, 10052, "class-form-remote-system-facts.png"},
      {"SharedDraft", &TfrmClassData::tabRemoteFacts, 10053, "class-form-remote-facts.png"},
      {"StockItem", &TfrmClassData::tabData, 10054, "class-form-data.png"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Screenshot);
    ClickTab(tool->pgcDetail, tool->TabSheet2);
    ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QString::fromUtf8(r.Class)));
    ASSERT_TRUE((tool->*r.Page)->TabVisible());
    ClickTab(tool->pgcDetail, tool->*r.Page);
    EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->*r.Page);
    EXPECT_EQ(tool->pgcDetail->HelpContext, r.Help);
    EXPECT_TRUE(tool->grab().save(ScreenshotPath(QString::fromUtf8(r.Screenshot))));
  }
  // What each page filled: the Data page its rows, the Structure page its lists, the remote frames their class.
  EXPECT_TRUE(tool->ObjSet->Active());
  EXPECT_GT(tool->ObjSet->RecordCount(), 0);
  // Another class closes the rows; the Structure page is filled again each time it is shown.
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  EXPECT_FALSE(tool->ObjSet->Active());
  EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->TabSheet2);  // Staffed has no Data page
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("StockItem")));
  ClickTab(tool->pgcDetail, tool->tabStructure);
  const int levels = tool->lbxStructLevel->count();
  EXPECT_GT(levels, 0);
  tool->lbxStructLevel->clear();
  ClickTab(tool->pgcDetail, tool->tabStorage);
  ClickTab(tool->pgcDetail, tool->tabStructure);
  EXPECT_EQ(tool->lbxStructLevel->count(), levels);
}

// ---- Label edits

TEST_F(ClassFormTest, LabelEditVetoesLeaveTheNameAndAGoodOneRenames) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  // Not in update mode: no editor.
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  EXPECT_FALSE(EditLabel(tool->tvCurrent, QStringLiteral("Staffed")));
  Window->Lock();
  // Another session holds SharedDraft: the lock is refused, no editor, the server's refusal shown.
  WireSession other;
  std::string error;
  AddUser(FServer->DbFile(), "holder", 1);
  ASSERT_TRUE(other.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClassClass), W::Int(SharedDraftClass)}, nullptr), 0);

  struct Veto {
    const char* Class;
    bool Obsolete;
    bool MessageShown;
  };
  const Veto vetoes[] = {
      {"Contact", false, false},     // a system class
      {"SharedDraft", false, true},  // held by another session
      {"Retired", true, false},      // obsolete classes never
  };
  for (const Veto& v : vetoes) {
    SCOPED_TRACE(v.Class);
    TTreeView* tree = v.Obsolete ? static_cast<TTreeView*>(tool->tvObsolete) : tool->tvCurrent;
    ClickTab(tool->pgcListView, v.Obsolete ? tool->tsObsolete : tool->tsCurrent);
    ASSERT_NO_FATAL_FAILURE(Click(tree, QString::fromUtf8(v.Class)));
    Shown.clear();
    EXPECT_FALSE(EditLabel(tree, QString::fromUtf8(v.Class)));
    EXPECT_EQ(!Shown.isEmpty(), v.MessageShown) << Shown.join('|').toStdString();
    EXPECT_NE(Node(tree, QString::fromUtf8(v.Class)), nullptr);
    EXPECT_EQ(tool->PendingTag(), 0);
  }
  other.Logout();
  ClickTab(tool->pgcListView, tool->tsCurrent);

  // Staffed: refused names give their text and the label goes back; a good one renames the class.
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  struct Rename {
    const char* Typed;
    const char* Message;
    const char* Label;
  };
  const Rename renames[] = {
      {"", "Error: Invalid Name.", "Staffed"},
      {"Contact", "Error: Duplicated Name.", "Staffed"},
      {"Manning", nullptr, "Manning"},
  };
  for (const Rename& r : renames) {
    SCOPED_TRACE(r.Typed);
    ASSERT_TRUE(EditLabel(tool->tvCurrent, QStringLiteral("Staffed")));
    Shown.clear();
    ASSERT_NO_FATAL_FAILURE(TypeLabel(tool->tvCurrent, QString::fromUtf8(r.Typed)));
    EXPECT_EQ(Count(QStringLiteral("Error:")), r.Message ? 1 : 0) << Shown.join('|').toStdString();
    if (r.Message) {
      EXPECT_EQ(Count(QString::fromUtf8(r.Message)), 1);
    }
    EXPECT_EQ(Selected(tool->tvCurrent), QString::fromUtf8(r.Label));
    EXPECT_EQ(Str(ClassClass, StaffedClass, 10001), QString::fromUtf8(r.Label));
    EXPECT_EQ(tool->edtClassName->Text(), QString::fromUtf8(r.Label));
    EXPECT_EQ(tool->PendingTag(), 0);
    if (!r.Message) break;
  }
  // The display name followed; another class and back: the rename is kept.
  EXPECT_EQ(Str(ClassClass, StaffedClass, 10002), QStringLiteral("Manning"));
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Contact")));
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Manning")));
  EXPECT_EQ(tool->edtClassName->Text(), QStringLiteral("Manning"));
  Window->Cancel();
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Staffed")), nullptr);
  EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Manning")), nullptr);
}

// ---- Include Config

TEST_F(ClassFormTest, IncludeConfigKeepsTheClassUnderEditAndItsChange) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  // The box is a diagnostic control: the keyboard opens the diagnostic view.
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(tool->CheckBox8->isVisible());
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  TTreeNode* staffed = tool->tvCurrent->Selected();

  // Each row: the description typed (pending) before the click on the box, whether configuration classes show after.
  struct Row {
    const char* Typed;
    bool Config;
  };
  const Row rows[] = {{"On call", true}, {"Off call", false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.Typed);
    TypePending(tool->edtClassDesc, QString::fromUtf8(r.Typed));
    QTest::mouseClick(tool->CheckBox8, Qt::LeftButton, {}, QPoint(6, tool->CheckBox8->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(tool->IncludeConfig(), r.Config);
    EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Toolbar")) != nullptr, r.Config);
    EXPECT_EQ(tool->tvCurrent->Selected(), staffed);
    EXPECT_EQ(tool->GetObjectKey(), StaffedClass);
    EXPECT_EQ(Str(ClassClass, StaffedClass, 10007), QString::fromUtf8(r.Typed));
    EXPECT_EQ(tool->edtClassDesc->Text(), QString::fromUtf8(r.Typed));
    EXPECT_TRUE(tool->EditMode());
    EXPECT_TRUE(dm->IsLocked(ClassClass, StaffedClass));
  }

  // A configuration class under edit leaves the tree with the box and comes back with its change.
  tool->SetIncludeConfig(true);
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Toolbar")));
  const int toolbar = tool->GetObjectKey();
  ASSERT_GT(toolbar, 0);
  TypePending(tool->edtClassDesc, QStringLiteral("Buttons"));
  QTest::mouseClick(tool->CheckBox8, Qt::LeftButton, {}, QPoint(6, tool->CheckBox8->height() / 2));
  QApplication::processEvents();
  EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Toolbar")), nullptr);
  EXPECT_NE(tool->GetObjectKey(), toolbar);
  EXPECT_EQ(tool->GetObjectKey(), tool->tvCurrent->Selected() ? int(tool->tvCurrent->Selected()->Data()) : 0);
  EXPECT_EQ(Str(ClassClass, toolbar, 10007), QStringLiteral("Buttons"));
  tool->SetIncludeConfig(true);
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Toolbar")));
  EXPECT_EQ(tool->edtClassDesc->Text(), QStringLiteral("Buttons"));
  Window->Cancel();
}

// ---- The display-name picker

TEST_F(ClassFormTest, WhileTheDisplayNamePickerMakesAFactTheNewItemIsNoRefusedValue) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("Staffed")));
  const int before = GetDataMan()->GetObjRefKey(ClassClass, StaffedClass, 10015);
  // "<new>" chosen: the change is pending while the Fact Tool makes the fact; a validation meanwhile passes.
  Focus(tool->zbtDispNameFact->Combo());
  tool->zbtDispNameFact->SetItemIndex(0);
  tool->zbtDispNameFact->OnChange(tool->zbtDispNameFact);
  ASSERT_EQ(tool->PendingTag(), 3);
  bool validated = false;
  DuringPicker = [&] { validated = tool->ValidateChanges(); };
  Shown.clear();
  tool->zbtDispNameFact->Button()->Click();
  EXPECT_TRUE(validated);
  EXPECT_FALSE(tool->SuppressDisplayNameFact);
  EXPECT_EQ(Count(QStringLiteral("Invalid Display Name Fact.")), 0) << Shown.join('|').toStdString();
  EXPECT_EQ(GetDataMan()->GetObjRefKey(ClassClass, StaffedClass, 10015), before);
  Window->Cancel();
}

// ---- Diagnostic view, activation, destruction, tool menu

TEST_F(ClassFormTest, TheDiagnosticViewOpensOnlyWithCtrlAndAltHeldOrFromTheKeyboard) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  const QPoint spot(2, 2);  // the detail area itself, beside its controls
  ASSERT_EQ(tool->DetailPanel->childAt(spot), nullptr);
  struct Row {
    Qt::KeyboardModifiers Held;
    bool Shown;
  };
  const Row rows[] = {
      {Qt::NoModifier, false},
      {Qt::ControlModifier, false},
      {Qt::AltModifier, false},
      {Qt::ControlModifier | Qt::AltModifier, true},
      {Qt::NoModifier, true},  // a plain double click changes nothing
      {Qt::ControlModifier | Qt::AltModifier, false},
  };
  for (const Row& r : rows) {
    QTest::mousePress(tool->DetailPanel, Qt::LeftButton, r.Held, spot);
    QTest::mouseRelease(tool->DetailPanel, Qt::LeftButton, r.Held, spot);
    QTest::mouseDClick(tool->DetailPanel, Qt::LeftButton, r.Held, spot);
    QApplication::processEvents();
    EXPECT_EQ(tool->DebugMode(), r.Shown) << int(r.Held);
    EXPECT_EQ(tool->pnlDiagnostic->isVisibleTo(tool), r.Shown) << int(r.Held);
  }
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(tool->DebugMode());
  EXPECT_TRUE(tool->rmRemoteFacts1->DebugMode);
  QTest::keyClick(tool, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(tool->DebugMode());
}

TEST_F(ClassFormTest, ClosingTheToolForgetsItsClassNodes) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  const int id = dm->GetObjectNode(ClassClass, StaffedClass, 0);
  ASSERT_NE(NodeRegistry().FindOwned(id, tool), nullptr);
  tool->Close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
  EXPECT_EQ(dm->GetObjectNode(ClassClass, StaffedClass, 0), 0);
  // Opened again, it lists the classes afresh.
  tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Staffed")), nullptr);
}

TEST_F(ClassFormTest, TheToolMenuWritesACellBeingTypedFirst) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("StockItem")));
  ClickTab(tool->pgcDetail, tool->tabData);
  ASSERT_TRUE(tool->ObjSet->Active());
  ASSERT_GE(Column(tool, QStringLiteral("ItemName")), 0);
  const int objKey = tool->ObjSet->RecordObjKey(0);
  QLineEdit* editor = OpenCellEditor(tool, 0, QStringLiteral("ItemName"));
  ASSERT_TRUE(tool->grdObjectGrid->EditorMode());
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Anchor chain"));
  tool->popToolMenu->popup(tool->mapToGlobal(QPoint(10, 10)));
  QApplication::processEvents();
  tool->popToolMenu->hide();
  EXPECT_FALSE(tool->grdObjectGrid->EditorMode());
  EXPECT_EQ(Str(StockClass, objKey, StockName), QStringLiteral("Anchor chain"));
  Window->Cancel();
}

// The grid's own column menu is empty here: a right-click on a row opens the tool's menu,
// which writes the cell being typed first.
TEST_F(ClassFormTest, ARightClickOnTheDataGridOpensTheToolMenu) {
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Window->Lock();
  ASSERT_NO_FATAL_FAILURE(Click(tool->tvCurrent, QStringLiteral("StockItem")));
  ClickTab(tool->pgcDetail, tool->tabData);
  ASSERT_TRUE(tool->ObjSet->Active());
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  const int column = Column(tool, QStringLiteral("ItemName"));
  ASSERT_GE(column, 0);
  const int objKey = tool->ObjSet->RecordObjKey(0);
  QLineEdit* editor = OpenCellEditor(tool, 0, QStringLiteral("ItemName"));
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Anchor cable"));
  const QPoint at = grid->visualRect(grid->model()->index(2, column)).center();
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
  QApplication::sendEvent(grid->viewport(), &menu);
  QApplication::processEvents();
  EXPECT_TRUE(tool->popToolMenu->isVisible());
  tool->popToolMenu->hide();
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(Str(StockClass, objKey, StockName), QStringLiteral("Anchor cable"));
  Window->Cancel();
}

}  // namespace
