// The list frames over the category class of a real server: filling the
// trees, the object commands (New, Rename, Make Obsolete/Restore, Undo),
// FocusOnError, the details frame's pending edit, and the icon list.
#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/toolkit/ListFrames.h"
#include "src/toolkit/TreeMarks.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "toolkit/TestFrameTool.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

constexpr int CategoryClass = 170, NameFact = 992;
constexpr int SystemCategory = 1, General = 101, Finance = 102, Marketing = 103, Nameless = 150;

class TCategoryTreeFrame : public TTreeListFrame {
 public:
  explicit TCategoryTreeFrame(QObject* owner) : TTreeListFrame(owner) { tvCurrentTree->SetTag(NameFact); }
  void InitNewObj(int objKey, int classKey, QString& name) override {
    name = QStringLiteral("New Category");
    GetDataMan()->SetObjStrVal(classKey, objKey, NameFact, name);
  }
};

class TCategoryDetailsFrame : public TDetailsFrame {
 public:
  explicit TCategoryDetailsFrame(QObject* owner) : TDetailsFrame(owner) {
    edtName = new TEdit(this);
    edtName->setObjectName(QStringLiteral("edtName"));
    edtName->SetTag(NameFact);
    edtName->OnChange = [this](QObject* s) { ControlOnChange(s); };
    edtName->OnExit = [this](QObject* s) { ControlOnExit(s); };
    auto* box = new QFormLayout(this);
    box->addRow(QStringLiteral("Name"), edtName);
  }
  void DisplayObject() override {
    FDisplaying = true;
    QString name;
    GetDataMan()->GetObjStrValRC(GetClassKey(), GetObjectKey(), NameFact, name);
    edtName->setText(name);
    FDisplaying = false;
  }
  TEdit* edtName;
};

// A frame that records the object keys broadcast to it.
class TRecordingFrame : public TDetailsFrame {
 public:
  using TDetailsFrame::TDetailsFrame;
  void ObjectChanged(TObjectChangeEvent& event) override { Keys.push_back(event.ObjKey); }
  std::vector<int> Keys;
};

class ListFramesTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    // The categories get an obsolete-date fact; Marketing is obsolete and
    // one category has no name.
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 9705, 46000.5), (170, 150, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 9705, 20001, 'CategoryObsoleteDate'), (2, 9705, 20002, 'Obsolete Date'), (2, 9705, 20003, 9),"
             " (2, 9705, 20014, 170), (2, 9705, 20015, 3), (1, 170, 10010, 9705), (170, 103, 9705, 45000);");
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow());

    Host = std::make_unique<TForm>();
    Host->resize(520, 300);
    Controller.Bind(GetDataMan()->GetObjList(CategoryClass), Host.get());
    Trees = new TCategoryTreeFrame(Host.get());
    Details = new TCategoryDetailsFrame(Host.get());
    auto* box = new QHBoxLayout(Host.get());
    box->addWidget(Trees, 1);
    box->addWidget(Details, 1);
    Trees->Initialise({&Controller}, Host.get());
    Details->Initialise({&Controller}, Host.get());
    Trees->LinkFrame(Details);
    Details->LinkFrame(Trees);
    Host->show();
    QApplication::setActiveWindow(Host.get());
    QApplication::processEvents();
  }

  void TearDown() override {
    Host.reset();
    CloseMainWindow();
  }

  // The texts of the top-level nodes of a tree, in order.
  static QStringList Texts(TTreeView* tree) {
    QStringList texts;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling()) texts << n->Text();
    return texts;
  }
  void Select(int key) {
    TTreeNode* node = Trees->FindNode(CategoryClass, key);
    ASSERT_NE(node, nullptr) << key;
    Trees->ShowObjectPage(CategoryClass, key);
    node->TreeView()->SetSelected(node);
    ASSERT_EQ(Trees->GetObjectKey(), key);
  }
  void Lock() {
    Trees->LockRequested();
    ASSERT_TRUE(Controller.Locked);
  }
  // Types text into the open label editor of tree and ends the edit.
  static void TypeLabel(TTreeView* tree, const QString& text) {
    auto* editor = qobject_cast<QLineEdit*>(tree->indexWidget(tree->currentIndex()));
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  QStringList ReleaseCalls(int key) const {
    return FServer->CallLog().filter(
        QRegularExpression(QStringLiteral("^KVO_ReleaseObject .* 2=%1 3=%2 ").arg(CategoryClass).arg(key)));
  }
  QString Name(int key) const {
    QString name;
    GetDataMan()->GetObjStrValRC(CategoryClass, key, NameFact, name);
    return name;
  }

  std::unique_ptr<TForm> Host;
  TTestNameController Controller;  // writes the name; an empty one is refused
  TCategoryTreeFrame* Trees = nullptr;
  TCategoryDetailsFrame* Details = nullptr;
};

TEST_F(ListFramesTest, FillShowsNamedObjectsByStateAndKeepsTheCurrentOne) {
  EXPECT_EQ(Texts(Trees->tvCurrentTree),
            (QStringList{QStringLiteral("Finance"), QStringLiteral("General"), QStringLiteral("System")}));
  EXPECT_EQ(Texts(Trees->tvObsoleteTree), QStringList{QStringLiteral("Marketing")});
  EXPECT_EQ(Trees->FindNode(CategoryClass, Nameless), nullptr);

  Select(Finance);
  Trees->FillList();
  ASSERT_NE(Trees->FCurrentNode, nullptr);
  EXPECT_EQ(Trees->GetObjectKey(), Finance);
  EXPECT_EQ(Trees->tvCurrentTree->Selected(), Trees->FCurrentNode);
  EXPECT_EQ(Details->edtName->text(), QStringLiteral("Finance"));

  // A current object that is gone leaves no current node.
  Lock();
  Trees->New();
  const int created = Trees->GetObjectKey();
  ASSERT_GT(created, 0);
  GetDataMan()->DeleteObject(CategoryClass, created);
  Trees->FillList();
  EXPECT_EQ(Trees->FCurrentNode, nullptr);
  EXPECT_EQ(Trees->GetObjectKey(), 0);
}

TEST_F(ListFramesTest, RefreshTreesFollowsChangesMadeElsewhere) {
  Lock();
  Select(Finance);
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(dm->LockObject(CategoryClass, General));
  ASSERT_TRUE(dm->LockObject(CategoryClass, Finance));
  ASSERT_TRUE(dm->SetObjStrVal(CategoryClass, General, NameFact, QStringLiteral("Head Office")));
  ASSERT_TRUE(dm->SetObsolete(CategoryClass, Finance, true));
  Trees->RefreshTrees();
  EXPECT_EQ(Texts(Trees->tvCurrentTree), (QStringList{QStringLiteral("Head Office"), QStringLiteral("System")}));
  // Appended: the obsolete tree is sorted only when the trees are filled.
  EXPECT_EQ(Texts(Trees->tvObsoleteTree), (QStringList{QStringLiteral("Marketing"), QStringLiteral("Finance")}));
  EXPECT_EQ(Trees->GetObjectKey(), General);  // Finance's neighbour took the selection
  EXPECT_EQ(Trees->FindNode(CategoryClass, Finance)->TreeView(), Trees->tvObsoleteTree);
}

TEST_F(ListFramesTest, ASecondFrameOnTheClassLeavesTheFirstItsOwnNodes) {
  // A second window on the class (a picker, a frame dialog) fills trees of its
  // own; while it is open and after it has gone, the first frame still finds
  // its nodes, so its refresh shows each object once.
  const QStringList current{QStringLiteral("Finance"), QStringLiteral("General"), QStringLiteral("System")};
  const struct {
    const char* Case;
    bool SecondStaysOpen;
    void (TTreeListFrame::*Step)();
  } cases[] = {{"refresh, second open", true, &TTreeListFrame::RefreshDisplay},
               {"refresh", false, &TTreeListFrame::RefreshDisplay},
               {"save", false, &TTreeListFrame::CommitComplete},
               {"cancel", false, &TTreeListFrame::CancelComplete}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    auto second = std::make_unique<TForm>();
    TTestNameController secondController;
    secondController.Bind(GetDataMan()->GetObjList(CategoryClass), second.get());
    auto* secondTrees = new TCategoryTreeFrame(second.get());
    secondTrees->Initialise({&secondController}, second.get());
    ASSERT_NE(secondTrees->FindNode(CategoryClass, Finance), nullptr);
    if (!c.SecondStaysOpen) second.reset();
    (Trees->*c.Step)();
    EXPECT_EQ(Texts(Trees->tvCurrentTree), current);
    EXPECT_EQ(Texts(Trees->tvObsoleteTree), QStringList{QStringLiteral("Marketing")});
    TTreeNode* node = Trees->FindNode(CategoryClass, Finance);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TreeView(), Trees->tvCurrentTree);
    if (second) {
      EXPECT_EQ(Texts(secondTrees->tvCurrentTree), current);
      ASSERT_NE(secondTrees->FindNode(CategoryClass, Finance), nullptr);
      EXPECT_EQ(secondTrees->FindNode(CategoryClass, Finance)->TreeView(), secondTrees->tvCurrentTree);
    }
  }
}

TEST_F(ListFramesTest, ANewObjectIsMarkedChangedBeforeAnyWrite) {
  // A made object is locked and created, but not modified until a write:
  // its node shows the change mark all the same. Slip: marking by Modified alone.
  Lock();
  const int made = GetDataMan()->NewObject(CategoryClass);
  ASSERT_GT(made, 0);
  ASSERT_FALSE(GetDataMan()->IsModified(CategoryClass, made));
  TTreeNode* node = Trees->AddToCurrentTree(QStringLiteral("Unsaved"), made);
  EXPECT_EQ(NodeMarksOf(Trees->tvCurrentTree, node), (TNodeMarks{true, true}));
  // The Lock holds the class: the others are marked locked, not changed.
  EXPECT_EQ(NodeMarksOf(Trees->tvCurrentTree, Trees->FindNode(CategoryClass, General)), (TNodeMarks{true, false}));
}

TEST_F(ListFramesTest, UndoOfANewObjectDeletesItAndReleasesItsLock) {
  Lock();
  Select(Marketing);  // on the Obsolete page: New shows the Current page
  Trees->New();
  const int created = Trees->GetObjectKey();
  ASSERT_GT(created, 0);
  EXPECT_FALSE(Trees->IsObsoletePage());
  EXPECT_TRUE(Trees->tvCurrentTree->IsEditing());
  TypeLabel(Trees->tvCurrentTree, QStringLiteral("Legal"));
  EXPECT_EQ(Name(created), QStringLiteral("Legal"));
  EXPECT_TRUE(ReleaseCalls(created).isEmpty());

  EXPECT_TRUE(Trees->Undo());
  EXPECT_TRUE(GetDataMan()->ObjNotFound(CategoryClass, created));
  EXPECT_EQ(Trees->FindNode(CategoryClass, created), nullptr);
  EXPECT_FALSE(Texts(Trees->tvCurrentTree).contains(QStringLiteral("Legal")));
  EXPECT_EQ(Trees->GetObjectKey(), SystemCategory);  // the node after "Legal"
  EXPECT_EQ(Trees->tvCurrentTree->Selected(), Trees->FCurrentNode);
  EXPECT_EQ(Controller.PendingTag, 0);
  EXPECT_EQ(ReleaseCalls(created).size(), 1);
}

TEST_F(ListFramesTest, UndoOfARenameRestoresTheName) {
  Lock();
  Select(Finance);
  Trees->Rename();
  ASSERT_TRUE(Trees->tvCurrentTree->IsEditing());
  EXPECT_EQ(Controller.PendingTag, NameFact);
  TypeLabel(Trees->tvCurrentTree, QStringLiteral("Accounts"));
  EXPECT_EQ(Name(Finance), QStringLiteral("Accounts"));
  EXPECT_EQ(Texts(Trees->tvCurrentTree).first(), QStringLiteral("Accounts"));

  EXPECT_TRUE(Trees->Undo());
  EXPECT_EQ(Name(Finance), QStringLiteral("Finance"));
  EXPECT_EQ(Trees->FCurrentNode->Text(), QStringLiteral("Finance"));
  EXPECT_EQ(Texts(Trees->tvCurrentTree),
            (QStringList{QStringLiteral("Finance"), QStringLiteral("General"), QStringLiteral("System")}));
}

TEST_F(ListFramesTest, CancelCompleteRebuildsTheTreesFromTheStoredObjects) {
  Lock();
  Select(Finance);
  Trees->Rename();
  TypeLabel(Trees->tvCurrentTree, QStringLiteral("Accounts"));
  Trees->New();
  TypeLabel(Trees->tvCurrentTree, QStringLiteral("Legal"));
  ASSERT_EQ(Texts(Trees->tvCurrentTree), (QStringList{QStringLiteral("Accounts"), QStringLiteral("General"),
                                                      QStringLiteral("Legal"), QStringLiteral("System")}));
  Window->Cancel();
  Trees->CancelComplete();
  EXPECT_EQ(Texts(Trees->tvCurrentTree),
            (QStringList{QStringLiteral("Finance"), QStringLiteral("General"), QStringLiteral("System")}));
  EXPECT_FALSE(Controller.Locked);
  EXPECT_EQ(Controller.PendingTag, 0);
  EXPECT_EQ(Trees->FCurrentNode, nullptr);  // the new object was current and is gone
  EXPECT_FALSE(GetDataMan()->IsClassLocked(CategoryClass));
}

TEST_F(ListFramesTest, BothCommandsSwitchTheStateAndUndoMovesItBack) {
  struct Case {
    int key;
    bool restoreCommand;
    bool obsoleteBefore;
  };
  for (const Case& c : {Case{Marketing, false, true}, Case{General, true, false}}) {
    SCOPED_TRACE(c.key);
    Lock();
    Select(c.key);
    if (c.restoreCommand)
      EXPECT_TRUE(Trees->Restore());
    else
      Trees->MakeObsolete();
    EXPECT_EQ(GetDataMan()->IsObsolete(CategoryClass, c.key), !c.obsoleteBefore);
    TTreeNode* node = Trees->FindNode(CategoryClass, c.key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TreeView(), Trees->GetTree(CategoryClass, !c.obsoleteBefore));

    Select(c.key);
    EXPECT_TRUE(Trees->Undo());
    EXPECT_EQ(GetDataMan()->IsObsolete(CategoryClass, c.key), c.obsoleteBefore);
    node = Trees->FindNode(CategoryClass, c.key);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TreeView(), Trees->GetTree(CategoryClass, c.obsoleteBefore));
    EXPECT_EQ(Texts(Trees->tvObsoleteTree), QStringList{QStringLiteral("Marketing")});
  }
}

TEST_F(ListFramesTest, RenameIsRefusedForASystemObjectAndOnTheObsoletePage) {
  Lock();
  const QStringList before = FServer->CallLog();
  Select(SystemCategory);
  EXPECT_FALSE(Trees->FCurrentNode->EditText());  // as the user's F2 or click would
  EXPECT_EQ(FServer->CallLog().filter(QStringLiteral("KVO_LockObject")).size(),
            before.filter(QStringLiteral("KVO_LockObject")).size());  // refused before any lock request

  Select(Marketing);
  Trees->Rename();
  EXPECT_FALSE(Trees->tvCurrentTree->IsEditing());
  EXPECT_FALSE(Trees->tvObsoleteTree->IsEditing());
  EXPECT_EQ(Controller.PendingTag, 0);
  EXPECT_FALSE(Controller.LabelEditing);
}

TEST_F(ListFramesTest, FocusOnErrorShowsTheObjectOrSaysItIsInvalid) {
  Select(General);
  int other = General;
  Trees->FocusOnError(CategoryClass + 1, 0, other, {});
  EXPECT_EQ(Trees->GetObjectKey(), General);
  EXPECT_TRUE(Shown.empty());

  int gone = 9999;
  Trees->FocusOnError(CategoryClass, 0, gone, {});
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], QStringLiteral("Object 9999 is invalid."));
  EXPECT_EQ(Trees->GetObjectKey(), General);

  int obsolete = Marketing;
  Trees->FocusOnError(CategoryClass, 0, obsolete, {});
  EXPECT_TRUE(Trees->IsObsoletePage());
  EXPECT_EQ(Trees->GetObjectKey(), Marketing);
  EXPECT_EQ(Details->edtName->text(), QStringLiteral("Marketing"));
}

TEST_F(ListFramesTest, ARefusedDetailChangeStaysPendingWithTheFocus) {
  Lock();
  Select(General);
  Details->edtName->setFocus();
  QApplication::processEvents();
  Details->edtName->setText(QString());  // refused when written
  EXPECT_EQ(Controller.PendingTag, NameFact);

  Trees->tvCurrentTree->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Controller.PendingTag, NameFact);
  EXPECT_EQ(Host->ActiveControl(), Details->edtName);
  EXPECT_EQ(Details->edtName->text(), QStringLiteral("General"));  // taken back on screen
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], QStringLiteral("A name is needed."));

  // A change that is accepted is written and no longer pending.
  Details->edtName->setText(QStringLiteral("Head Office"));
  Trees->tvCurrentTree->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Controller.PendingTag, 0);
  EXPECT_EQ(Name(General), QStringLiteral("Head Office"));
}

TEST_F(ListFramesTest, TheFrameHoldingTheFocusCountsAsTheTreeForTheMask) {
  Lock();
  struct Case {
    int key;
    QWidget* focus;
    int mask;
  };
  const Case cases[] = {
      {Marketing, Trees, 802},  // as after a command of the frame
      {Marketing, Trees->tvObsoleteTree, 802},
      {Marketing, Details->edtName, 814},
      {SystemCategory, Trees, 938 & ~32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Select(c.key);
    c.focus->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Host->ActiveControl(), c.focus);
    EXPECT_EQ(Controller.OpButtonsMask(), c.mask);
  }
}

TEST_F(ListFramesTest, ScreenshotOfTreesBesideDetails) {
  Select(Finance);
  Host->grab().save(ScreenshotPath(QStringLiteral("list_frames.png")));
  SUCCEED();
}

TEST(TreeListFrame, TheNeighbourOfALoneChildIsTheNextVisibleNodeBeforeThePrevious) {
  TCategoryTreeFrame frame(nullptr);
  TTreeNodes& nodes = frame.tvObsoleteTree->Items();
  TTreeNode* a = nodes.AddObject(nullptr, QStringLiteral("A"), 1);
  TTreeNode* a1 = nodes.AddChildObject(a, QStringLiteral("A1"), 2);
  TTreeNode* b = nodes.AddObject(nullptr, QStringLiteral("B"), 3);
  TTreeNode* b1 = nodes.AddChildObject(b, QStringLiteral("B1"), 4);
  frame.tvObsoleteTree->FullExpand();
  EXPECT_EQ(frame.GetNeighbourNode(a), b);   // a sibling first
  EXPECT_EQ(frame.GetNeighbourNode(a1), b);  // the node below, not the parent above
  EXPECT_EQ(frame.GetNeighbourNode(b1), b);  // nothing below: the node above
}

TEST(IconListFrame, SelectingAnItemBroadcastsItsKeyAndUnselectingNothing) {
  TForm form;
  TIconListFrame icons(&form);
  TRecordingFrame receiver;
  icons.Initialise({}, &form);
  icons.LinkFrame(&receiver);
  icons.imgList.append(QPixmap(16, 16));
  TListItem* first = icons.List->AddItem(QStringLiteral("General"), General, 0);
  TListItem* second = icons.List->AddItem(QStringLiteral("Finance"), Finance, 0);
  first->SetSelected(true);
  second->SetSelected(true);  // the first loses the selection first
  second->SetSelected(false);
  EXPECT_EQ(receiver.Keys, (std::vector<int>{General, Finance}));
}

}  // namespace
