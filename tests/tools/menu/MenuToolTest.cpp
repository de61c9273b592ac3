// The Menu Tool through the real main window against the server: the menu
// item list and the lock of a whole menu, shortcuts, the group index, the
// tree commands, the operation dialog, a save read back by another session;
// screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

#include "platform/vcl/HotKey.h"
#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/FrameMaint.h"
#include "src/tools/menu/MenuController.h"
#include "src/tools/menu/MenuDetails.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/OperationFrames.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/RefuseNewKeyAfter.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace menu;
using W = WireSession;

// Starter items: main menu File 101 (New 102, Exit 103 with Ctrl+Q, Tools 104
// (Reload 105 with F5, About Tools 106)), Help 107 (About 108), obsolete Old
// 109; complex search Search 110 (New Search 111, Run 112, Close 113); Loop A
// 114 and Loop B 115 naming each other as parent. Operations 48600 NewObj,
// 48601 Exit (run by 103 and 113), 48602 About, 48603 ReloadCache, 48604
// NewSearch, 48605 RunComplexSearch, 48606 TriggerValue.
constexpr int File = 101, New = 102, Exit = 103, Tools = 104, Reload = 105, AboutTools = 106, Help = 107,
              About = 108, Search = 110, NewSearch = 111, RunItem = 112, Close = 113, LoopA = 114, LoopB = 115;
constexpr int OpAbout = 48602, OpNewObj = 48600, OpReload = 48603, OpRun = 48605;
constexpr quint16 CtrlQ = 0x4000 | 'Q';

class MenuToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterMenuTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(MenuClass, {});
    QLocale::setDefault(QLocale::c());
  }

  TfrmMenu* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->btnMenu->click();  // the tool bar's Menu Tool
    auto* tool = dynamic_cast<TfrmMenu*>(Window->ActiveConfigTool());
    if (tool) {
      tool->resize(1280 - 40, 800 - 80);
      Activate(tool);
    }
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmMenu* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& pattern) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(pattern));
  }
  // The items locked since the mark, in call order.
  QList<int> LockedItems() const {
    QList<int> keys;
    static const QRegularExpression item(QStringLiteral("^KVO_LockObject .* 2=153 3=(\\d+)$"));
    for (const QString& line : FServer->CallLog().mid(FMark))
      if (const QRegularExpressionMatch m = item.match(line); m.hasMatch()) keys << m.captured(1).toInt();
    return keys;
  }
  int Int(int key, int fact) {
    DM->GetFullObject(MenuClass, key, false, false);
    return DM->IsNull(MenuClass, key, fact) ? 0 : DM->GetObjIntVal(MenuClass, key, fact);
  }
  bool IsNull(int key, int fact) { return DM->IsNull(MenuClass, key, fact); }
  QString Str(int key, int fact, int classKey = MenuClass) {
    QString s;
    DM->GetObjStrValRC(classKey, key, fact, s);
    return s;
  }
  static void Select(TTreeView* tree, int key) {
    TTreeNode* node = TMenuTreeListFrame::FindNodeByKey(tree, key);
    ASSERT_NE(node, nullptr) << key;
    tree->SetSelected(node);
    QApplication::processEvents();
  }
  static QString Texts(TTreeView* tree) {
    QStringList out;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      out << QString(n->Level(), QLatin1Char('-')) + n->Text();
    return out.join(QLatin1Char('|'));
  }
  void ShowKind(TfrmMenu* tool, int kind) {
    TListView* list = tool->IconList()->List;
    list->Items(kind - 1)->SetSelected(true);
    QApplication::processEvents();
  }
  // Types a shortcut into the box and leaves it for the caption.
  static void TypeShortCut(TMenuDetailsFrame* d, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    Focus(d->hkyShortCut);
    QTest::keyClick(d->hkyShortCut, key, modifiers);
    Focus(d->edtCaption);
  }
  static void TypeAndLeave(TMenuDetailsFrame* d, TEdit* field, const QString& text) {
    Focus(field);
    field->SetText(text);
    Focus(d->edtCaption == field ? static_cast<QWidget*>(d->edtDesc) : static_cast<QWidget*>(d->edtCaption));
  }

  TRDataMan* DM = nullptr;
  qsizetype FMark = 0;
  std::function<int(const DialogRequest&)> OnDialog;

  int Answer(const DialogRequest& r) override {
    if (OnDialog) {
      const int answer = OnDialog(r);
      if (answer != mrNone) {
        Shown << r.Text;
        return answer;
      }
    }
    return MainWindowServerTest::Answer(r);
  }
};

TEST(MenuKindsTest, TheOperationTypesOfEachKindAreTheirStandardNumbers) {
  const QStringList main = QStringLiteral(
      "About Accept Cancel CascadeWindows ChangePassword ClientScript CloseAllViews CloseSearch CloseView "
      "ComplexSearchView CSVExport DeleteObj DisplayAll Document ExcelExport Exit Gap GetNextAction HelpContents "
      "HelpHowTo HelpSearch InPlaceSearch InPlaceSearchView NewAssocCreate NewAssocLink NewAssocSearch NewCampaign "
      "NewObj OperationsMenuFrame OperationsMenuTab OperationsMenuView RefreshFacts ReloadCache SavedSearch SearchList "
      "SetFactVal TileWindowsHorizontal TileWindowsVertical ToggleViewDetails ToggleViewList ToggleViewTab TriggerOnly "
      "TriggerValue Troubleshooting UpdateCache").split(QLatin1Char(' '));
  const QStringList search = QStringLiteral(
      "ClientScript CloseSearch CloseView ComplexSearchView DeleteSearch Exit Gap NewSearch OpenSearch "
      "RunComplexSearch RunSearch SaveAsSearch SaveSearch SearchList").split(QLatin1Char(' '));
  for (const auto& [kind, names] : {std::pair{int(MainFormMenu), main}, std::pair{int(ComplexSearchMenu), search}}) {
    QStringList listed;
    for (int number : OperationTypesOfKind(kind)) listed << QString::fromLatin1(StandardOperationNames[number - 1]);
    EXPECT_EQ(listed, names) << kind;
  }
  EXPECT_TRUE(IsOperationTypeOfKind(MainFormMenu, QStringLiteral("reloadcache")));
  EXPECT_FALSE(IsOperationTypeOfKind(ComplexSearchMenu, QStringLiteral("ReloadCache")));
  EXPECT_FALSE(IsOperationTypeOfKind(MainFormMenu, QStringLiteral("Zoom")));
  EXPECT_TRUE(OperationTypesOfKind(3).isEmpty());
}

// The list of items, the trees built from it (the looping pair too), and the
// lock of both classes and of a whole menu; a refusal halfway stops the walk.
TEST_F(MenuToolTest, LockTakesBothClassesAndAnItemLocksItsWholeMenuDepthFirst) {
  Mark();
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->windowTitle(), QStringLiteral("Menu Tool"));
  EXPECT_EQ(tool->height(), 800 - 80);
  auto* list = dynamic_cast<TRAdminListFactBased_Menu*>(DM->GetObjList(MenuClass));
  ASSERT_NE(list, nullptr);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  EXPECT_EQ(Texts(tree->tvMainCurrent),
            QStringLiteral("Loop B|-Loop A|File|-New|-Exit|-Tools|--Reload|--About Tools|Help|-About"));
  EXPECT_EQ(Texts(tree->tvMainObsolete), QStringLiteral("Old"));
  EXPECT_EQ(Texts(tree->tvSearchCurrent), QStringLiteral("Search|-New Search|-Run|-Close"));
  EXPECT_TRUE(tree->tvMainCurrent->isVisible());
  EXPECT_FALSE(tree->tvSearchCurrent->isVisible());
  // The loop ends where it came back.
  EXPECT_EQ(list->GetRootItem(LoopA), LoopB);
  EXPECT_EQ(list->GetRootItem(Reload), File);
  EXPECT_EQ(list->GetRootItem(File), File);
  QList<int> children;
  list->GetChildren(Tools, children);
  EXPECT_EQ(children, QList<int>({Reload, AboutTools}));
  EXPECT_TRUE(list->HasLiveChildren(Tools));
  EXPECT_FALSE(list->HasLiveChildren(New));

  // The whole classes are locked here, the server asked whether another session changed them meanwhile.
  Mark();
  Lock(tool);
  EXPECT_EQ(Sent(QStringLiteral("^KVO_GetLastUpdate .* 2=153 3=0$")).size(), 1);
  EXPECT_GE(Sent(QStringLiteral("^KVO_GetLastUpdate .* 2=52 3=0$")).size(), 1);
  EXPECT_TRUE(DM->IsClassLocked(MenuClass));
  EXPECT_TRUE(DM->IsClassLocked(OperationClass));
  EXPECT_TRUE(LockedItems().isEmpty());
  TMenuController* c = tool->Controller();
  ASSERT_TRUE(c->Locked);

  // A third-level item locks its root, then the menu depth first, children in key order.
  Mark();
  EXPECT_TRUE(c->StartUpdate(MenuClass, Reload));
  EXPECT_EQ(LockedItems(), QList<int>({File, New, Exit, Tools, Reload, AboutTools}));
  // The looping pair locks each once and ends.
  Mark();
  EXPECT_TRUE(c->StartUpdate(MenuClass, LoopA));
  EXPECT_EQ(LockedItems(), QList<int>({LoopB, LoopA}));

  // Another session holds the second child: the walk stops there; the first child stays locked.
  AddUser(FServer->DbFile(), "menuother", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "menuother", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(MenuClass), W::Int(RunItem)}, nullptr), 0);
  Mark();
  EXPECT_FALSE(c->StartUpdate(MenuClass, Close));
  EXPECT_EQ(LockedItems(), QList<int>({Search, NewSearch, RunItem}));
  EXPECT_TRUE(DM->IsLocked(MenuClass, NewSearch));
  other.Logout();
}

// One table: a reserved combination, one in use answered No and Yes, a free one.
TEST_F(MenuToolTest, ShortcutsReservedInUseAndFree) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvMainCurrent, New);
  ASSERT_EQ(d->edtCaption->Text(), QStringLiteral("New"));
  const struct {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Answer;  // to the question, mrNone when none is asked
    const char* Message;
    quint16 NewValue, ExitValue;
  } cases[] = {
      {"reserved", Qt::Key_F11, Qt::ShiftModifier | Qt::ControlModifier, mrNone,
       "Key combination 'Shift+Ctrl+F11' is reserved.  Please select another key combination.", 0, CtrlQ},
      {"reserved F12", Qt::Key_F12, Qt::ShiftModifier | Qt::ControlModifier, mrNone,
       "Key combination 'Shift+Ctrl+F12' is reserved.  Please select another key combination.", 0, CtrlQ},
      {"in use, No", Qt::Key_Q, Qt::ControlModifier, mrNo,
       "Key combination 'Ctrl+Q' is in use by 'Exit'.  Are you sure you want to reassign it?", 0, CtrlQ},
      {"in use, Yes", Qt::Key_Q, Qt::ControlModifier, mrYes,
       "Key combination 'Ctrl+Q' is in use by 'Exit'.  Are you sure you want to reassign it?", CtrlQ, 0},
      {"free", Qt::Key_F6, Qt::ControlModifier, mrNone, nullptr, 0x4000 | 0x75, 0},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Name);
    Shown.clear();
    OnDialog = [&](const DialogRequest& r) { return r.Buttons.Contains(mbYes) ? k.Answer : int(mrNone); };
    TypeShortCut(d, k.Key, k.Modifiers);
    OnDialog = nullptr;
    if (k.Message)
      EXPECT_EQ(Shown, QStringList{QLatin1String(k.Message)});
    else
      EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Int(New, ShortCutFact), k.NewValue);
    EXPECT_EQ(Int(Exit, ShortCutFact), k.ExitValue);
    // The box shows what is stored: a refused choice reverts.
    EXPECT_EQ(d->hkyShortCut->HotKey(), k.NewValue);
  }
  // Reassigning locked the other item's menu (the same one here) and left no edit pending.
  EXPECT_TRUE(DM->IsLocked(MenuClass, Exit));
  EXPECT_EQ(tool->Controller()->PendingTag, 0);
}

// The main menu's shortcuts give way while the shortcut box has the focus, and come back after.
TEST_F(MenuToolTest, AShortcutTypedIntoTheBoxNeverRunsAMainMenuCommand) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tool->TreeFrame()->tvMainCurrent, New);
  auto* save = Window->findChild<QAction*>(QStringLiteral("mnuSave"));
  ASSERT_NE(save, nullptr);
  const QKeySequence saveKey = save->shortcut();
  ASSERT_FALSE(saveKey.isEmpty());
  int saves = 0;
  QObject::connect(save, &QAction::triggered, [&] { ++saves; });
  Focus(d->hkyShortCut);
  EXPECT_TRUE(save->shortcut().isEmpty());
  QTest::keyClick(d->hkyShortCut, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(d->hkyShortCut->text(), QStringLiteral("Ctrl+S"));
  Focus(d->edtCaption);
  EXPECT_EQ(save->shortcut(), saveKey);
  EXPECT_EQ(Int(New, ShortCutFact), 0x4000 | 'S');
}

// A group index that is no integer is refused with a message and the old value kept.
TEST_F(MenuToolTest, AGroupIndexThatIsNoNumberIsRefusedAndTheOldValueKept) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tool->TreeFrame()->tvMainCurrent, Help);
  ASSERT_TRUE(d->edtGrpIdx->isVisible());
  Shown.clear();
  TypeAndLeave(d, d->edtGrpIdx, QStringLiteral("1a"));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("'1a' is not a valid integer value.")});
  EXPECT_EQ(Int(Help, GroupIndexFact), 2);
  EXPECT_EQ(d->edtGrpIdx->Text(), QStringLiteral("2"));
  Shown.clear();
  TypeAndLeave(d, d->edtGrpIdx, QStringLiteral(" 5 "));
  EXPECT_TRUE(Shown.isEmpty());
  EXPECT_EQ(Int(Help, GroupIndexFact), 5);
  // A second-level item shows no group index.
  Select(tool->TreeFrame()->tvMainCurrent, New);
  EXPECT_FALSE(d->edtGrpIdx->isVisible());
  // An empty caption of a changed item fails the validation.
  Shown.clear();
  TypeAndLeave(d, d->edtCaption, QString());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Menu Item has no Caption.")});
  EXPECT_EQ(Str(New, CaptionFact), QStringLiteral("New"));
}

// The tree commands as one sequence, each step with the slip it guards against.
TEST_F(MenuToolTest, TreeCommandsKeepThePositionsAndRefuseWhatMenusForbid) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;

  // Make obsolete an item with two children: all three move, the siblings close up; slip, children left behind.
  Select(main, Tools);
  tree->btnDeleteMenu->click();
  EXPECT_EQ(Texts(tree->tvMainObsolete), QStringLiteral("Old|Tools|-Reload|-About Tools"));
  EXPECT_EQ(Texts(main), QStringLiteral("Loop B|-Loop A|File|-New|-Exit|Help|-About"));
  for (int key : {Tools, Reload, AboutTools}) EXPECT_TRUE(DM->IsObsolete(MenuClass, key)) << key;
  EXPECT_TRUE(IsNull(Tools, ParentFact));
  EXPECT_EQ(Int(Tools, SiblingPositionFact), 0);
  EXPECT_EQ(Int(New, SiblingPositionFact), 1);
  EXPECT_EQ(Int(Exit, SiblingPositionFact), 2);
  // An item under an obsolete parent can be neither made obsolete nor restored.
  tree->pgcListView->SetActivePage(tree->tsObsolete);
  QApplication::processEvents();
  Select(tree->tvMainObsolete, Reload);
  Shown.clear();
  tree->ControlRecycling();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("This menu item has an obsolete ancestor (parent).  Cannot obsolete/restore.")});
  // Restored in the main menu it is a top-level item with the next group index.
  Select(tree->tvMainObsolete, Tools);
  tree->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(MenuClass, Tools));
  EXPECT_FALSE(DM->IsObsolete(MenuClass, Reload));
  EXPECT_EQ(Int(Tools, GroupIndexFact), 3);
  EXPECT_EQ(Texts(tree->tvMainObsolete), QStringLiteral("Old"));
  tree->pgcListView->SetActivePage(tree->tsCurrent);
  QApplication::processEvents();
  EXPECT_EQ(Texts(main), QStringLiteral("Loop B|-Loop A|File|-New|-Exit|Help|-About|Tools|-Reload|-About Tools"));

  // New: positions by mode; slip, a submenu placed as a sibling.
  const QRegularExpression stamp(QStringLiteral("^MenuItem(\\d+) \\d{8} \\d{6}$"));
  const struct {
    const char* Name;
    int Selected;
    bool SubMenu;
    int Parent, Sibling, Group;
  } news[] = {
      {"menu at the top level", Help, false, 0, 0, 4},
      {"submenu under a childless item", New, true, New, 1, 0},
      {"menu beside a second-level item", Exit, false, File, 3, 0},
  };
  for (const auto& n : news) {
    SCOPED_TRACE(n.Name);
    Select(main, n.Selected);
    (n.SubMenu ? tree->btnNewSubMenu : tree->btnNewMenu)->click();
    if (main->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const int key = tree->GetObjectKey();
    ASSERT_GT(key, 115);
    EXPECT_TRUE(DM->IsCreated(MenuClass, key));
    EXPECT_EQ(Int(key, ParentFact), n.Parent);
    EXPECT_EQ(Int(key, SiblingPositionFact), n.Sibling);
    EXPECT_EQ(Int(key, GroupIndexFact), n.Group);
    EXPECT_EQ(Int(key, KindFact), MainFormMenu);
    EXPECT_EQ(Int(key, VisibleFact), 1);
    const QString caption = QStringLiteral("MenuItem%1").arg(key);
    EXPECT_EQ(Str(key, CaptionFact), caption);
    EXPECT_EQ(Str(key, DisplayNameFact), caption);
    EXPECT_EQ(Str(key, DescriptionFact), caption + QStringLiteral(" Description"));
    const QRegularExpressionMatch m = stamp.match(Str(key, NameFact));
    EXPECT_TRUE(m.hasMatch() && m.captured(1).toInt() == key) << Str(key, NameFact).toStdString();
    EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(main, key)->Text(), caption);
  }
  // A taken name gets the number 2: the new item holds About's unnumbered
  // name of this second. The name carries the time, so a second that turned
  // between taking the name and making one is tried again.
  const int last = tree->GetObjectKey();
  QString taken, held;
  for (int attempt = 0; attempt < 3; ++attempt) {
    QString before, after;
    TimeStampText(before);
    held = QStringLiteral("MenuItem%1 %2").arg(About).arg(before);
    ASSERT_TRUE(DM->SetObjVal(MenuClass, last, NameFact, 0, held));
    taken = tree->MakeUniqueItemName(About);
    TimeStampText(after);
    if (before == after) break;
  }
  EXPECT_EQ(taken, QStringLiteral("MenuItem%1(2) %2").arg(About).arg(held.section(u' ', 1)));

  // Drops: onto a descendant refused with its message; onto another menu moves it and closes up the old one.
  Select(main, File);
  Shown.clear();
  main->SetIgnoreDragDrop(false);
  const QPoint onNew = main->visualItemRect(TMenuTreeListFrame::FindNodeByKey(main, New)).center();
  tree->tvMenuDragDrop(main, main, onNew.x(), onNew.y());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Menu Item 'File' is the parents of Menu Item 'New'.")});
  EXPECT_TRUE(main->IgnoreDragDrop());
  EXPECT_EQ(Int(File, ParentFact), 0);
  Select(main, Reload);
  main->SetIgnoreDragDrop(false);
  const QPoint onHelp = main->visualItemRect(TMenuTreeListFrame::FindNodeByKey(main, Help)).center();
  tree->tvMenuDragDrop(main, main, onHelp.x(), onHelp.y());
  EXPECT_FALSE(main->IgnoreDragDrop());
  EXPECT_EQ(Int(Reload, ParentFact), Help);
  EXPECT_EQ(Int(Reload, SiblingPositionFact), 2);  // after About
  EXPECT_EQ(Int(AboutTools, SiblingPositionFact), 1);

  // Equal group indexes: nothing moves; else the two exchange theirs.
  ASSERT_TRUE(tool->Controller()->StartUpdate(MenuClass, Help));
  ASSERT_TRUE(DM->SetObjVal(MenuClass, Help, GroupIndexFact, 1, QString()));
  Select(main, Help);
  Shown.clear();
  tree->btnMoveUp->click();
  EXPECT_EQ(Shown,
            QStringList{QStringLiteral("This menu item has the same group index as the adjacent menu item.  Cannot move.")});
  EXPECT_EQ(Int(Help, GroupIndexFact), 1);
  EXPECT_EQ(Int(File, GroupIndexFact), 1);

  // The complex search menu keeps one root; slip, a second root from New Menu or Copy.
  ShowKind(tool, ComplexSearchMenu);
  EXPECT_TRUE(tree->tvSearchCurrent->isVisible());
  EXPECT_FALSE(tree->tvMainCurrent->isVisible());
  TTreeViewDrag* search = tree->tvSearchCurrent;
  Select(search, Search);
  Shown.clear();
  tree->btnNewMenu->click();
  tree->CopyObject();
  EXPECT_EQ(Shown, QStringList({QStringLiteral("Can only create one Complex Search menu."),
                                QStringLiteral("Can only create one Complex Search menu.")}));
  EXPECT_EQ(Texts(search), QStringLiteral("Search|-New Search|-Run|-Close"));
  Select(search, NewSearch);
  tree->btnNewMenu->click();
  if (search->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int sibling = tree->GetObjectKey();
  EXPECT_EQ(Int(sibling, ParentFact), Search);
  EXPECT_EQ(Int(sibling, SiblingPositionFact), 4);
  EXPECT_EQ(Int(sibling, KindFact), ComplexSearchMenu);

  // New Submenu needs a selection.
  search->SetSelected(nullptr);
  QApplication::processEvents();
  Shown.clear();
  tree->btnNewSubMenuClick();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Please select a menu first.")});

  // A leaf without an operation blocks the commit and is selected.
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_FALSE(Shown.isEmpty());
  EXPECT_TRUE(Shown.first().startsWith(QStringLiteral("Error: Menu Item 'MenuItem"))) << Shown.first().toStdString();
  EXPECT_TRUE(Shown.first().endsWith(QStringLiteral("' has no Operation.")));
  EXPECT_TRUE(DM->IsModified(MenuClass, Tools));
}

// The whole user path: Lock, a new submenu with a shortcut, an icon and a new operation, Save; another
// session reads it back. A refused define keeps every edit.
TEST_F(MenuToolTest, ANewItemWithShortcutIconAndOperationIsSavedAndReadBackElsewhere) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvMainCurrent, New);
  EXPECT_EQ(d->btnOperationPopup->Caption(), QStringLiteral("View"));
  Lock(tool);
  Select(tree->tvMainCurrent, Help);
  tree->btnNewSubMenu->click();
  if (tree->tvMainCurrent->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int item = tree->GetObjectKey();
  ASSERT_GT(item, 115);
  EXPECT_EQ(d->btnOperationPopup->Caption(), QStringLiteral("New"));
  TypeAndLeave(d, d->edtCaption, QStringLiteral("Contents"));
  EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, item)->Text(), QStringLiteral("Contents"));
  TypeShortCut(d, Qt::Key_F1, Qt::ControlModifier);
  Focus(d->cbxDisplayIcon);
  d->cbxDisplayIcon->click();
  EXPECT_TRUE(d->cmbIcon->isEnabled());
  Focus(d->cmbIcon);
  const int icon = d->cmbIcon->Items().IndexOfObject(48601);
  ASSERT_GE(icon, 0);
  d->cmbIcon->SetItemIndex(icon);
  d->cmbIcon->OnChange(d->cmbIcon);
  Focus(d->edtCaption);

  // "New" makes the operation, sets it on the item and shows it in the dialog.
  d->btnOperationPopup->click();
  const int op = Int(item, OperationFact);
  ASSERT_GT(op, 0);
  EXPECT_EQ(Str(op, operation::NameFact, OperationClass), QStringLiteral("New Operation %1").arg(op));
  EXPECT_EQ(d->cmbOp->Items().Strings(d->cmbOp->ItemIndex()), QStringLiteral("New Operation %1").arg(op));
  TMenuController* c = tool->Controller();
  ASSERT_TRUE(c->OperationDialog);
  EXPECT_EQ(c->OperationDialog->windowTitle(), QStringLiteral("Menu Operation Configuration"));
  auto* opFrame = dynamic_cast<TOperationDetailsFrame*>(c->OperationDialog->Frame);
  ASSERT_NE(opFrame, nullptr);
  EXPECT_EQ(opFrame->edtKey->Text(), QString::number(op));
  EXPECT_EQ(opFrame->cmbOpType->Items().Count(), 45);
  EXPECT_TRUE(c->OperationDialog->grab().save(ScreenshotPath(QStringLiteral("menu-operation-dialog.png"))));

  // Without a type the commit is refused; slip, the untyped operation saved.
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Operation has no type."))) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->IsCreated(MenuClass, item));
  // Closing the dialog is refused likewise.
  Shown.clear();
  c->OperationDialog->close();
  QApplication::processEvents();
  ASSERT_TRUE(c->OperationDialog);
  EXPECT_TRUE(c->OperationDialog->isVisible());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Operation has no type.")});

  // A type chosen; a type change clears what the old type used.
  Activate(c->OperationDialog);
  Focus(opFrame->cmbOpType);
  opFrame->cmbOpType->SetItemIndex(opFrame->cmbOpType->Items().IndexOf(QStringLiteral("TriggerValue")));
  opFrame->cmbOpType->OnChange(opFrame->cmbOpType);
  Focus(opFrame->edtName);
  ASSERT_EQ(Str(op, operation::TypeFact, OperationClass), QStringLiteral("TriggerValue"));
  ASSERT_TRUE(DM->SetObjVal(OperationClass, op, operation::MacroFact, 0, QStringLiteral("Ask")));
  ASSERT_TRUE(DM->SetObjVal(OperationClass, op, operation::AutoCommitFact, 1, QString()));
  Focus(opFrame->cmbOpType);
  opFrame->cmbOpType->SetItemIndex(opFrame->cmbOpType->Items().IndexOf(QStringLiteral("About")));
  opFrame->cmbOpType->OnChange(opFrame->cmbOpType);
  Focus(opFrame->edtName);
  EXPECT_EQ(Str(op, operation::TypeFact, OperationClass), QStringLiteral("About"));
  EXPECT_TRUE(DM->IsNull(OperationClass, op, operation::MacroFact));
  EXPECT_TRUE(DM->IsNull(OperationClass, op, operation::AutoCommitFact));
  Activate(tool);

  // A refused define fails the save and keeps the edits.
  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineFBEx"), 1, QStringLiteral("Refused by the test"), error), 0);
  Window->btnCommit->click();
  EXPECT_TRUE(DM->IsCreated(MenuClass, item));
  EXPECT_EQ(Str(item, CaptionFact), QStringLiteral("Contents"));
  EXPECT_EQ(Int(item, ShortCutFact), 0x4000 | 0x70);

  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(MenuClass, item)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "menureader", 1);
  const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, item,
                                          {CaptionFact, OperationFact, ShortCutFact, IconFact, ParentFact,
                                           SiblingPositionFact, GroupIndexFact, KindFact, DisplayIconFact});
  EXPECT_EQ(read.at(CaptionFact), "Contents");
  EXPECT_EQ(read.at(OperationFact), std::to_string(op));
  EXPECT_EQ(read.at(ShortCutFact), std::to_string(0x4000 | 0x70));
  EXPECT_EQ(read.at(IconFact), "48601");
  EXPECT_EQ(read.at(ParentFact), std::to_string(Help));
  EXPECT_EQ(read.at(SiblingPositionFact), "2");
  EXPECT_EQ(read.at(GroupIndexFact), "0");
  EXPECT_EQ(read.at(KindFact), "1");
  EXPECT_EQ(read.at(DisplayIconFact), "1");
  const auto opRead = W::ReadFactsElsewhere(*FServer, "menureader", OperationClass, op,
                                            {operation::NameFact, operation::TypeFact});
  EXPECT_EQ(opRead.at(operation::NameFact), QStringLiteral("New Operation %1").arg(op).toStdString());
  EXPECT_EQ(opRead.at(operation::TypeFact), "About");
  Select(tree->tvMainCurrent, item);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("menu-tool.png"))));
}

// A copy's name skips those other items have (slip: stopping at the first
// free number after "Copy of", or taking "Copy of" when only "Copy 2 of" is taken).
TEST_F(MenuToolTest, ACopyTakesTheFirstCopyNameNoOtherItemHas) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  const QString source = Str(Reload, NameFact), newName = Str(New, NameFact), helpName = Str(Help, NameFact);
  const struct {
    const char* NewHas;   // the name item New is given, "" its own
    const char* HelpHas;  // the same for Help
    const char* Copy;
  } rows[] = {{"", "", "Copy of %1"},
              {"Copy of %1", "", "Copy 2 of %1"},
              {"Copy of %1", "Copy 2 of %1", "Copy 3 of %1"},
              {"", "Copy 2 of %1", "Copy of %1"}};
  int row = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Copy);
    const auto given = [&](const char* pattern, const QString& own) {
      return *pattern ? QString::fromLatin1(pattern).arg(source) : own;
    };
    ASSERT_TRUE(DM->SetObjVal(MenuClass, New, NameFact, 0, given(r.NewHas, newName)));
    ASSERT_TRUE(DM->SetObjVal(MenuClass, Help, NameFact, 0, given(r.HelpHas, helpName)));
    Select(tree->tvMainCurrent, Reload);
    tree->CopyObject();
    const int copy = tree->GetObjectKey();
    ASSERT_NE(copy, Reload);
    EXPECT_EQ(Str(copy, NameFact), QString::fromLatin1(r.Copy).arg(source));
    // Out of the next row's way.
    DM->SetObjVal(MenuClass, copy, NameFact, 0, QStringLiteral("Row %1").arg(++row));
  }
}

// A shortcut runs one item of a menu: a copy of Reload (F5) takes none and
// says whose it stays; an item given a shortcut another item of its menu
// holds is refused at Save, naming both (slip: two F5 items saved). Read back
// by another session.
class MenuShortCutTest : public MenuToolTest {};

TEST_F(MenuShortCutTest, ACopyTakesNoShortcutAndSaveRefusesOneAnotherItemHolds) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  ASSERT_EQ(Int(Reload, ShortCutFact), 0x74);
  Select(tree->tvMainCurrent, Reload);
  Shown.clear();
  tree->CopyObject();
  const int copy = tree->GetObjectKey();
  ASSERT_NE(copy, Reload);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("The copy takes no shortcut: 'F5' stays with 'Reload'.")});
  EXPECT_EQ(Int(copy, ShortCutFact), 0);

  // The copy given F5 all the same: Save is refused, naming both, and nothing is stored.
  ASSERT_TRUE(DM->SetObjVal(MenuClass, copy, ShortCutFact, 0x74, QString()));
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_EQ(Shown, QStringList{QStringLiteral(
                       "Error: Menu Item 'Copy of Reload' has the shortcut 'F5', which Menu Item 'Reload' of the menu holds.")});
  EXPECT_TRUE(DM->IsCreated(MenuClass, copy));
  EXPECT_EQ(tree->GetObjectKey(), copy);

  // Without it the copy is stored, with no shortcut.
  ASSERT_TRUE(DM->SetObjVal(MenuClass, copy, ShortCutFact, 0, QString()));
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(MenuClass, copy)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "menureader", 1);
  const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, copy, {CaptionFact, ShortCutFact});
  EXPECT_EQ(read.at(CaptionFact), "Copy of Reload");
  EXPECT_TRUE(read.count(ShortCutFact) == 0 || read.at(ShortCutFact).empty() || read.at(ShortCutFact) == "0")
      << read.at(ShortCutFact);
}

// Copy of a two-level subtree, the operations' obsolete cascade, and the Debug box.
TEST_F(MenuToolTest, CopyNamesEveryCopyAndObsoleteCanTakeTheOperationsAlong) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;
  Select(main, Tools);
  tree->CopyObject();
  const int copy = tree->GetObjectKey();
  ASSERT_GT(copy, 115);
  EXPECT_EQ(Str(copy, CaptionFact), QStringLiteral("Copy of Tools"));
  EXPECT_EQ(Str(copy, NameFact), QStringLiteral("Copy of MenuItem104 01012024 090000"));
  EXPECT_EQ(Int(copy, ParentFact), File);
  EXPECT_EQ(Int(copy, SiblingPositionFact), 4);
  TTreeNode* node = TMenuTreeListFrame::FindNodeByKey(main, copy);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->Count(), 2);
  QStringList children;
  for (int i = 0; i < node->Count(); ++i) {
    const int child = int(node->Item(i)->Data());
    EXPECT_EQ(Int(child, ParentFact), copy);
    children << Str(child, CaptionFact);
  }
  EXPECT_EQ(children, QStringList({QStringLiteral("Copy of Reload"), QStringLiteral("Copy of About Tools")}));
  // A second copy of the same item takes the numbered name.
  Select(main, Tools);
  tree->CopyObject();
  EXPECT_EQ(Str(tree->GetObjectKey(), NameFact), QStringLiteral("Copy 2 of MenuItem104 01012024 090000"));

  // Help's About runs the operation that About Tools runs too: only an operation no other item runs goes obsolete.
  YesAnswer = mrYes;
  Select(main, Exit);
  tree->btnDeleteMenu->click();
  YesAnswer = mrNone;
  EXPECT_TRUE(DM->IsObsolete(MenuClass, Exit));
  EXPECT_FALSE(DM->IsObsolete(OperationClass, 48601));  // Close runs it too
  Select(main, Reload);
  YesAnswer = mrYes;
  tree->btnDeleteMenu->click();
  YesAnswer = mrNone;
  EXPECT_TRUE(DM->IsObsolete(MenuClass, Reload));
  EXPECT_TRUE(DM->IsObsolete(OperationClass, 48603));

  // Ctrl+Alt on releasing the mouse arms the double click that shows the Debug box.
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(main, New);
  EXPECT_FALSE(d->GroupBox1->isVisible());
  d->Panel1MouseUp(Qt::ControlModifier | Qt::AltModifier);
  d->Panel1DblClick();
  EXPECT_TRUE(d->GroupBox1->isVisible());
  EXPECT_EQ(d->lblParent->Caption(), QStringLiteral("Parent: 101"));
  EXPECT_EQ(d->lblSibPos->Caption(), QStringLiteral("Sib Pos: 1"));
  EXPECT_EQ(d->lblCategory->Caption(), QStringLiteral("Category: 1"));
  EXPECT_EQ(d->edtDesc->Text(), QStringLiteral("Name = (MenuItem102 01012024 090000)"));
  d->Panel1MouseUp(Qt::ControlModifier);  // disarmed
  d->Panel1DblClick();
  EXPECT_TRUE(d->GroupBox1->isVisible());
  d->Panel1MouseUp(Qt::ControlModifier | Qt::AltModifier);
  d->Panel1DblClick();
  EXPECT_FALSE(d->GroupBox1->isVisible());
}

// Suites of their own, so that what they save does not reach the other tests' server.
class MenuHeldItemTest : public MenuToolTest {};
class MenuMoveTest : public MenuToolTest {};

// Make Obsolete and Restore of an item another session holds, answered Yes to
// "the operations too": the item's lock is refused first, so neither the item
// nor its operation changes, and a later save stores neither.
TEST_F(MenuHeldItemTest, ObsoleteAndRestoreOfAnItemAnotherSessionHoldsLeaveItsOperations) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menuholder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "menuholder", error)) << error;
  auto hold = [&](int item) {
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(MenuClass), W::Int(item)}, nullptr), 0)
        << holder.ErrorText();
  };
  // The current objects of a class as the holder reads them.
  auto current = [&](int classKey) {
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(holder.SessionId)}, {2, W::Int(2)}, {3, W::Int(classKey)},
                                                   {7, W::Int(1)}, {8, W::Ints({CaptionFact})}});
    EXPECT_EQ(holder.Call("KVO_GetFactBased", in, &out, &error), 0) << error;
    QSet<int> keys;
    if (out.size() > 3)
      for (size_t i = 0; i < out.at(3).Size(); ++i) keys.insert(out.at(3).At(i).Int());
    return keys;
  };
  TMenuTreeListFrame* tree = tool->TreeFrame();
  YesAnswer = mrYes;
  struct Restore {
    int& Answer;
    ~Restore() { Answer = mrNone; }
  } restore{YesAnswer};

  // Make Obsolete: Run is held; RunComplexSearch is run by Run alone.
  hold(RunItem);
  Lock(tool);
  ShowKind(tool, ComplexSearchMenu);
  Select(tree->tvSearchCurrent, RunItem);
  tree->btnDeleteMenu->click();
  EXPECT_FALSE(DM->IsObsolete(MenuClass, RunItem));
  EXPECT_FALSE(DM->IsObsolete(OperationClass, OpRun));
  EXPECT_FALSE(DM->IsModified(OperationClass, OpRun));

  // Restore: Reload and its operation made obsolete and saved, then held elsewhere.
  ShowKind(tool, MainFormMenu);
  Select(tree->tvMainCurrent, Reload);
  tree->btnDeleteMenu->click();
  ASSERT_TRUE(DM->IsObsolete(MenuClass, Reload));
  ASSERT_TRUE(DM->IsObsolete(OperationClass, OpReload));
  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, Reload)) << Shown.join(u'|').toStdString();
  hold(Reload);
  Lock(tool);
  tree->pgcListView->SetActivePage(tree->tsObsolete);
  QApplication::processEvents();
  Select(tree->tvMainObsolete, Reload);
  tree->ControlRecycling();
  EXPECT_TRUE(DM->IsObsolete(MenuClass, Reload));
  EXPECT_TRUE(DM->IsObsolete(OperationClass, OpReload));
  EXPECT_FALSE(DM->IsModified(OperationClass, OpReload));

  // A save beside them stores nothing of either.
  tree->pgcListView->SetActivePage(tree->tsCurrent);
  QApplication::processEvents();
  Activate(tool);
  Select(tree->tvMainCurrent, About);
  TypeAndLeave(tool->DetailsFrame(), tool->DetailsFrame()->edtCaption, QStringLiteral("About us"));
  ASSERT_EQ(Str(About, CaptionFact), QStringLiteral("About us")) << Shown.join(u'|').toStdString();
  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(MenuClass, About)) << Shown.join(u'|').toStdString();
  const QSet<int> items = current(MenuClass), operations = current(OperationClass);
  EXPECT_TRUE(items.contains(RunItem));
  EXPECT_TRUE(operations.contains(OpRun)) << "the held item's operation stays current";
  EXPECT_FALSE(items.contains(Reload));
  EXPECT_FALSE(operations.contains(OpReload)) << "the held item's operation stays obsolete";
  holder.Logout();
}

class MenuHeldCascadeTest : public MenuToolTest {};

// Make Obsolete reaches objects besides the item: its sub-items, the
// siblings closing up behind it, its operation. One of them held by another
// session refuses the whole command, answered Yes to "the operations too":
// nothing changes, no lock of the command is left, and Save stores nothing of
// it (slip: the item made obsolete and its siblings renumbered before the
// held one refuses, or the operation left current with a warning).
TEST_F(MenuHeldCascadeTest, MakeObsoleteRefusedByAnyHeldObjectOfItChangesNothing) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menuholder", 1);
  AddUser(FServer->DbFile(), "menureader", 1);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  YesAnswer = mrYes;
  struct Restore {
    int& Answer;
    ~Restore() { Answer = mrNone; }
  } restore{YesAnswer};
  Lock(tool);
  const std::vector<TRObjRef> objects{{MenuClass, Tools},      {MenuClass, Reload},      {MenuClass, AboutTools},
                                      {MenuClass, Exit},       {OperationClass, OpReload}};
  const struct {
    const char* Name;
    int Item;
    TRObjRef Held;
  } cases[] = {
      {"a sibling closing up", Reload, {MenuClass, AboutTools}},
      {"the operation", Reload, {OperationClass, OpReload}},
      {"a sub-item", Tools, {MenuClass, AboutTools}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WireSession holder;
    std::string error;
    ASSERT_TRUE(holder.Login(*FServer, "menuholder", error)) << error;
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(c.Held.first), W::Int(c.Held.second)},
                          nullptr),
              0)
        << holder.ErrorText();
    const QString trees = Texts(tree->tvMainCurrent);
    Select(tree->tvMainCurrent, c.Item);
    Shown.clear();
    tree->btnDeleteMenu->click();
    QApplication::processEvents();
    const QString named = QStringLiteral("The object %1 of class %2 is locked by menuholder.").arg(c.Held.second).arg(c.Held.first);
    EXPECT_TRUE(Shown.join(u'|').contains(named)) << Shown.join(u'|').toStdString();
    EXPECT_EQ(Texts(tree->tvMainCurrent), trees);
    for (const auto& [classKey, key] : objects) {
      EXPECT_FALSE(DM->IsModified(classKey, key)) << key;
      EXPECT_FALSE(DM->IsObsolete(classKey, key)) << key;
      if (TRObjRef{classKey, key} != c.Held) EXPECT_FALSE(DM->IsLocked(classKey, key)) << key;
    }
    holder.Logout();
  }
  Window->btnCommit->click();
  for (const auto& [item, position] : {std::pair{Reload, "1"}, std::pair{AboutTools, "2"}, std::pair{Tools, "3"}}) {
    const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, item, {SiblingPositionFact, CaptionFact});
    EXPECT_EQ(read.count(SiblingPositionFact) ? read.at(SiblingPositionFact) : std::string("none"), position) << item;
  }
}

class MenuRestoreNameTest : public MenuToolTest {};

// Restore of an item with its operation, whose name a current operation holds
// (renamed to it, not saved yet), says why and changes nothing (slip: the item
// comes back while its operation stays obsolete without a word, and Save
// stores an item that runs an obsolete operation).
TEST_F(MenuRestoreNameTest, ARestoreWhoseOperationsNameIsTakenSaysWhyAndChangesNothing) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menureader", 1);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  YesAnswer = mrYes;  // the operations go along
  struct Restore {
    int& Answer;
    ~Restore() { Answer = mrNone; }
  } restore{YesAnswer};
  Lock(tool);
  Select(tree->tvMainCurrent, Reload);
  tree->btnDeleteMenu->click();
  ASSERT_TRUE(DM->IsObsolete(OperationClass, OpReload));
  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, Reload)) << Shown.join(u'|').toStdString();

  // Exit's operation renamed to Reload's.
  constexpr int OpExit = 48601;
  Lock(tool);
  Select(tree->tvMainCurrent, Exit);
  d->btnOperationPopup->click();
  TMenuController* c = tool->Controller();
  ASSERT_TRUE(c->OperationDialog);
  auto* opFrame = dynamic_cast<TOperationDetailsFrame*>(c->OperationDialog->Frame);
  ASSERT_NE(opFrame, nullptr);
  Activate(c->OperationDialog);
  Focus(opFrame->edtName);
  opFrame->edtName->SetText(QStringLiteral("MenuReload"));
  Focus(opFrame->edtDisplayName);
  ASSERT_EQ(Str(OpExit, operation::NameFact, OperationClass), QStringLiteral("MenuReload")) << Shown.join(u'|').toStdString();
  c->OperationDialog->close();
  QApplication::processEvents();

  Activate(tool);
  tree->pgcListView->SetActivePage(tree->tsObsolete);
  QApplication::processEvents();
  Select(tree->tvMainObsolete, Reload);
  Shown.clear();
  tree->ControlRecycling();
  EXPECT_TRUE(Shown.contains(QStringLiteral("Error: Duplicated Name."))) << Shown.join(u'|').toStdString();
  EXPECT_TRUE(DM->IsObsolete(MenuClass, Reload));
  EXPECT_TRUE(DM->IsObsolete(OperationClass, OpReload));
  EXPECT_FALSE(DM->IsModified(MenuClass, Reload));
  EXPECT_FALSE(DM->IsModified(OperationClass, OpReload));
  EXPECT_NE(TMenuTreeListFrame::FindNodeByKey(tree->tvMainObsolete, Reload), nullptr);
  // Refused before any lock: another session may lock what the restore would have, and Undo has nothing of it.
  for (const auto& [cls, key] : {TRObjRef{MenuClass, Reload}, {MenuClass, File}, {MenuClass, Help}, {OperationClass, OpReload}}) {
    W other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "menureader", error)) << error;
    EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(cls), W::Int(key)}, nullptr), 0)
        << cls << '/' << key << " left locked: " << other.ErrorText();
    other.Logout();
  }
  EXPECT_TRUE(DM->CommandJournal().StepsBack({MenuClass, Reload}).empty()) << "Undo offers the refused restore";

  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(OperationClass, OpExit)) << Shown.join(u'|').toStdString();
  const auto item = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, Reload, {ObsoleteDateFact});
  EXPECT_TRUE(item.count(ObsoleteDateFact) && !item.at(ObsoleteDateFact).empty()) << "Reload stored current";
}

class MenuNewOperationTest : public MenuToolTest {};

// The operation popup of an item without operation makes a new operation for
// it, one step with the item: the item's lock alone comes first (not its whole
// menu's), a refusal makes nothing and keeps no lock, and Undo of the item
// takes the operation away while the user's other edit stays (slips: the
// menu's items locked before the held one stay locked; a sub-item held
// elsewhere refuses the item's operation; Undo leaves the operation to Save).
TEST_F(MenuNewOperationTest, ANewOperationIsOneStepWithItsItem) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menuholder", 1);
  AddUser(FServer->DbFile(), "menureader", 1);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  TMenuController* c = tool->Controller();
  auto* operations = DM->GetObjList(OperationClass);
  ASSERT_NE(operations, nullptr);
  const int before = operations->Count();
  // Work of the user's own, pending: About's caption.
  Select(tree->tvMainCurrent, About);
  TypeAndLeave(d, d->edtCaption, QStringLiteral("About us"));
  ASSERT_EQ(Str(About, CaptionFact), QStringLiteral("About us"));
  auto hold = [&](W& holder, int item) {
    std::string error;
    ASSERT_TRUE(holder.Login(*FServer, "menuholder", error)) << error;
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(MenuClass), W::Int(item)}, nullptr), 0)
        << holder.ErrorText();
  };
  // Whether another session may take the item's lock now (given back at once).
  auto free = [&](int item) {
    W other;
    std::string error;
    if (!other.Login(*FServer, "menureader", error)) return false;
    const bool taken = other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(MenuClass), W::Int(item)}, nullptr) == 0;
    other.Logout();
    return taken;
  };
  {
    SCOPED_TRACE("the item held elsewhere");
    W holder;
    ASSERT_NO_FATAL_FAILURE(hold(holder, File));
    Select(tree->tvMainCurrent, File);
    Shown.clear();
    d->btnOperationPopupClick();
    QApplication::processEvents();
    // The refusal names the item as the tree shows it, and its kind, under the server's text.
    EXPECT_TRUE(Shown.join(u'|').contains(
        QStringLiteral("The object 101 of class 153 is locked by menuholder.\nMenu Item \"File\"")))
        << Shown.join(u'|').toStdString();
    EXPECT_EQ(operations->Count(), before) << "an operation made";
    EXPECT_FALSE(c->OperationDialog);
    EXPECT_FALSE(DM->IsModified(MenuClass, File));
    holder.Logout();
  }
  int op = 0;
  {
    SCOPED_TRACE("a sub-item held elsewhere");
    W holder;
    ASSERT_NO_FATAL_FAILURE(hold(holder, Exit));
    Select(tree->tvMainCurrent, File);
    Mark();
    Shown.clear();
    d->btnOperationPopupClick();
    QApplication::processEvents();
    EXPECT_EQ(LockedItems(), QList<int>{File}) << Shown.join(u'|').toStdString();
    EXPECT_EQ(operations->Count(), before + 1);
    op = DM->IsNull(MenuClass, File, OperationFact) ? 0 : DM->GetObjRefKey(MenuClass, File, OperationFact);
    EXPECT_GT(op, 0);
    EXPECT_TRUE(c->OperationDialog);
    EXPECT_TRUE(free(New)) << "New is not the command's";
    holder.Logout();
  }
  ASSERT_GT(op, 0);
  Activate(tool);
  Select(tree->tvMainCurrent, File);
  tool->Undo();
  QApplication::processEvents();
  EXPECT_TRUE(DM->ObjNotFound(OperationClass, op)) << "the operation made is taken back";
  EXPECT_TRUE(DM->IsNull(MenuClass, File, OperationFact) || DM->GetObjRefKey(MenuClass, File, OperationFact) <= 0);
  EXPECT_EQ(Str(About, CaptionFact), QStringLiteral("About us")) << "the user's own edit stays";
  if (c->OperationDialog) c->OperationDialog->close();
  QApplication::processEvents();
  Shown.clear();
  Window->btnCommit->click();
  EXPECT_FALSE(DM->IsModified(MenuClass, About)) << Shown.join(u'|').toStdString();
  const auto file = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, File, {OperationFact});
  EXPECT_TRUE(!file.count(OperationFact) || file.at(OperationFact).empty()) << "File runs an operation";
  const auto about = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, About, {CaptionFact});
  EXPECT_EQ(about.count(CaptionFact) ? about.at(CaptionFact) : std::string(), "About us");
  const auto made = W::ReadFactsElsewhere(*FServer, "menureader", OperationClass, op, {operation::NameFact});
  EXPECT_TRUE(!made.count(operation::NameFact) || made.at(operation::NameFact).empty()) << "no operation stored";
}

// The operation popup whose new operation the server refuses has changed
// nothing: Undo has no step of it to take back, the user's own edit and lock
// of the item stay (slip: an empty step stayed, offered by Undo).
TEST_F(MenuNewOperationTest, ANewOperationRefusedLeavesNothingForUndo) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvMainCurrent, File);
  TypeAndLeave(d, d->edtCaption, QStringLiteral("Files"));
  ASSERT_TRUE(DM->IsLocked(MenuClass, File));
  auto* operations = DM->GetObjList(OperationClass);
  const int before = operations->Count();
  Shown.clear();
  {
    RefuseNewKeyAfter refuse(0, OperationClass, OperationClass);
    d->btnOperationPopupClick();
    QApplication::processEvents();
  }
  EXPECT_TRUE(Shown.join(u'|').contains(QStringLiteral("Error creating new Operation"))) << Shown.join(u'|').toStdString();
  EXPECT_EQ(operations->Count(), before);
  EXPECT_TRUE(DM->CommandJournal().StepsBack({MenuClass, File}).empty()) << "Undo offers the refused command";
  EXPECT_EQ(Str(File, CaptionFact), QStringLiteral("Files"));
  EXPECT_TRUE(DM->IsLocked(MenuClass, File)) << "the user's own lock";
}

// Up and Down exchange the positions of the two items, so siblings never
// share one (slip: the moved item takes the neighbour's position and the
// neighbour keeps it); the saved positions are read back elsewhere.
TEST_F(MenuMoveTest, MovingAnItemSwapsTheTwoPositionsSoNoTwoSiblingsShareOne) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;
  const struct {
    const char* Name;
    int Item;
    bool Up;
    std::map<int, int> Positions;  // item -> sibling position (or group index at the top)
    const char* Texts;
  } cases[] = {
      {"Exit up", Exit, true, {{New, 2}, {Exit, 1}, {Tools, 3}}, "File|-Exit|-New|-Tools"},
      {"Exit down again", Exit, false, {{New, 1}, {Exit, 2}, {Tools, 3}}, "File|-New|-Exit|-Tools"},
      {"Tools up", Tools, true, {{New, 1}, {Exit, 3}, {Tools, 2}}, "File|-New|-Tools|--Reload|--About Tools|-Exit"},
      {"Help up, by the group index", Help, true, {{File, 2}, {Help, 1}}, nullptr},
  };
  auto position = [&](int item) { return Int(item, item == File || item == Help ? GroupIndexFact : SiblingPositionFact); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(main, c.Item);
    (c.Up ? tree->btnMoveUp : tree->btnMoveDown)->click();
    for (const auto& [item, expected] : c.Positions) EXPECT_EQ(position(item), expected) << item;
    if (c.Texts) EXPECT_TRUE(Texts(main).contains(QLatin1String(c.Texts))) << Texts(main).toStdString();
  }
  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, Tools)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "menumover", 1);
  for (const auto& [item, fact, expected] :
       {std::tuple{New, SiblingPositionFact, "1"}, std::tuple{Tools, SiblingPositionFact, "2"},
        std::tuple{Exit, SiblingPositionFact, "3"}, std::tuple{Help, GroupIndexFact, "1"},
        std::tuple{File, GroupIndexFact, "2"}}) {
    const auto read = W::ReadFactsElsewhere(*FServer, "menumover", MenuClass, item, {fact});
    EXPECT_EQ(read.count(fact) ? read.at(fact) : std::string("none"), expected) << item;
  }
}

class MenuRefusedMoveTest : public MenuToolTest {};

// A move refused because the two items share their position changes nothing
// and keeps nothing: the neighbour's lock it took is given back (another
// session can take it), the user's own lock of the moved item stays, and
// Undo has no step of it (slip: the step and its locks stayed until Save).
TEST_F(MenuRefusedMoveTest, AMoveRefusedForASharedPositionKeepsNoLockAndNoStep) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menureader", 1);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  const auto freeElsewhere = [&](int item) {
    W other;
    std::string error;
    if (!other.Login(*FServer, "menureader", error)) return false;
    const bool taken = other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(MenuClass), W::Int(item)}, nullptr) == 0;
    other.Logout();
    return taken;
  };
  // Help given File's group index (which locks Help's menu alone), then moved up onto File.
  ASSERT_TRUE(tool->Controller()->StartUpdate(MenuClass, Help));
  ASSERT_TRUE(DM->SetObjVal(MenuClass, Help, GroupIndexFact, Int(File, GroupIndexFact), QString()));
  ASSERT_FALSE(DM->IsLocked(MenuClass, File));
  Select(tree->tvMainCurrent, Help);
  Shown.clear();
  tree->btnMoveUp->click();
  QApplication::processEvents();
  EXPECT_EQ(Shown,
            QStringList{QStringLiteral("This menu item has the same group index as the adjacent menu item.  Cannot move.")});
  EXPECT_FALSE(DM->IsLocked(MenuClass, File));
  EXPECT_TRUE(freeElsewhere(File)) << "the neighbour's lock stayed";
  EXPECT_TRUE(DM->IsLocked(MenuClass, Help)) << "the user's own lock";
  for (int item : {Help, File})
    EXPECT_TRUE(DM->CommandJournal().StepsBack({MenuClass, item}).empty()) << "Undo offers the refused move";
}

class MenuUndoTest : public MenuToolTest {};

// An item's own edits have no Undo in this tool: after a caption typed, or an
// edit of an item another session holds, Undo is not offered and changes
// nothing. A command over several objects (a copy with its sub-items, a move,
// an item made obsolete with its operation) is taken back whole: Undo is
// offered and everything shows as before it (slip: only the selected item
// read again, the rest left as the command made it). Save then stores the
// caption alone, read back elsewhere.
TEST_F(MenuUndoTest, UndoTakesBackACommandOverSeveralObjectsAndNothingElse) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menuholder", 1);
  AddUser(FServer->DbFile(), "menureader", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "menuholder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(MenuClass), W::Int(LoopA)}, nullptr), 0)
      << holder.ErrorText();
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  YesAnswer = mrYes;  // the operations go obsolete with their item
  struct Restore {
    int& Answer;
    ~Restore() { Answer = mrNone; }
  } restore{YesAnswer};
  Lock(tool);
  // The page's tab clicked, as the user turns the page.
  auto ShowPage = [](TMenuTreeListFrame* frame, int page) {
    QTabBar* tabs = frame->pgcListView->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    QApplication::processEvents();
  };
  // What the trees and the changed objects hold.
  auto state = [&] {
    QStringList s{Texts(tree->tvMainCurrent), Texts(tree->tvMainObsolete)};
    for (int key : {About, Exit, New, Reload, AboutTools, LoopA})
      s << Str(key, CaptionFact) + QString::number(Int(key, SiblingPositionFact)) +
               (DM->IsObsolete(MenuClass, key) ? QStringLiteral("/obsolete") : QString());
    s << (DM->IsObsolete(OperationClass, OpReload) ? QStringLiteral("op obsolete") : QStringLiteral("op current"));
    return s.join(u';');
  };
  const struct {
    const char* Name;
    std::function<void()> Change;
    bool Changes, Undone;
  } cases[] = {
      {"a caption",
       [&] {
         Select(tree->tvMainCurrent, About);
         TypeAndLeave(d, d->edtCaption, QStringLiteral("About us"));
       },
       true, false},
      {"a copy with its sub-items",
       [&] {
         Select(tree->tvMainCurrent, Tools);
         tree->CopyObject();
       },
       true, true},
      {"a move",
       [&] {
         Select(tree->tvMainCurrent, Exit);
         tree->btnMoveUp->click();
       },
       true, true},
      {"an item made obsolete with its operation",
       [&] {
         Select(tree->tvMainCurrent, Reload);
         tree->btnDeleteMenu->click();
         ShowPage(tree, 1);
         Select(tree->tvMainObsolete, Reload);
       },
       true, true},
      {"an item another session holds",
       [&] {
         ShowPage(tree, 0);
         Select(tree->tvMainCurrent, LoopA);
         TypeAndLeave(d, d->edtCaption, QStringLiteral("Held"));
       },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString before = state();
    c.Change();
    Activate(tool);
    const QString changed = state();
    EXPECT_EQ(changed != before, c.Changes) << changed.toStdString();
    tree->UpdateOpButtons();
    EXPECT_EQ(Window->btnUndo->isEnabled(), c.Undone);
    tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(state(), c.Undone ? before : changed);
  }

  ShowPage(tree, 0);
  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, About)) << Shown.join(u'|').toStdString();
  holder.Logout();
  const struct {
    int Key;
    int Fact;
    const char* Value;
  } stored[] = {
      {About, CaptionFact, "About us"}, {Exit, SiblingPositionFact, "2"},      {New, SiblingPositionFact, "1"},
      {LoopA, CaptionFact, "Loop A"},   {Reload, SiblingPositionFact, "1"}, {AboutTools, SiblingPositionFact, "2"},
  };
  for (const auto& st : stored) {
    const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, st.Key, {st.Fact});
    EXPECT_EQ(read.count(st.Fact) ? read.at(st.Fact) : std::string("none"), st.Value) << st.Key;
  }
  // Neither the item nor its operation is stored obsolete, and no copy of Tools is stored.
  WireSession reader;
  ASSERT_TRUE(reader.Login(*FServer, "menureader", error)) << error;
  for (const auto& [classKey, key] : {std::pair{int(MenuClass), int(Reload)}, std::pair{int(OperationClass), int(OpReload)}}) {
    std::vector<nqw::wire::Value> out;
    const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(2)}, {3, W::Int(classKey)},
                                                   {7, W::Int(1)}, {8, W::Ints({CaptionFact})}});
    ASSERT_EQ(reader.Call("KVO_GetFactBased", in, &out, &error), 0) << error;
    bool current = false;
    for (size_t i = 0; out.size() > 3 && i < out.at(3).Size(); ++i) current = current || out.at(3).At(i).Int() == key;
    EXPECT_TRUE(current) << classKey << "/" << key;
  }
  reader.Logout();
}

// A caption typed into an item stays when the move of that item, or of its
// neighbour, is undone (slip: Undo reads the moved items again as the server
// holds them); an item made under Tools stays when the move of its neighbour
// is undone (slip: Undo removes every new item the move named). Saved,
// another session reads the caption, the positions as before the moves and
// the made item in its place.
TEST_F(MenuUndoTest, UndoOfAMoveKeepsTheCaptionTypedAndTheItemMadeBeforeIt) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menureader", 1);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;
  Lock(tool);
  Select(main, Exit);
  TypeAndLeave(d, d->edtCaption, QStringLiteral("Quit"));
  ASSERT_EQ(Str(Exit, CaptionFact), QStringLiteral("Quit"));
  for (const bool neighbour : {false, true}) {
    SCOPED_TRACE(neighbour ? "the neighbour moved" : "the item moved");
    Select(main, neighbour ? New : Exit);
    (neighbour ? tree->btnMoveDown : tree->btnMoveUp)->click();
    ASSERT_EQ(Int(Exit, SiblingPositionFact), 1);
    Select(main, Exit);
    tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(Str(Exit, CaptionFact), QStringLiteral("Quit"));
    EXPECT_EQ(Int(Exit, SiblingPositionFact), 2);
    EXPECT_EQ(Int(New, SiblingPositionFact), 1);
  }

  Select(main, Tools);
  tree->btnNewSubMenu->click();
  if (main->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int made = tree->GetObjectKey();
  ASSERT_GT(made, 115);
  TypeAndLeave(d, d->edtCaption, QStringLiteral("Made Here"));
  ASSERT_TRUE(DM->SetObjVal(MenuClass, made, OperationFact, OpAbout, {}));
  ASSERT_EQ(Int(made, SiblingPositionFact), 3);
  Select(main, AboutTools);
  tree->btnMoveDown->click();
  ASSERT_EQ(Int(AboutTools, SiblingPositionFact), 3);
  Select(main, AboutTools);
  tool->Undo();
  QApplication::processEvents();
  ASSERT_FALSE(DM->ObjNotFound(MenuClass, made)) << "the made item stays";
  EXPECT_EQ(Str(made, CaptionFact), QStringLiteral("Made Here"));
  EXPECT_EQ(Int(made, SiblingPositionFact), 3);
  EXPECT_EQ(Int(AboutTools, SiblingPositionFact), 2);
  EXPECT_NE(TMenuTreeListFrame::FindNodeByKey(main, made), nullptr) << "and shows in the tree";

  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, Exit)) << Shown.join(u'|').toStdString();
  const struct {
    int Key, Fact;
    std::string Value;
  } stored[] = {{Exit, CaptionFact, "Quit"},         {Exit, SiblingPositionFact, "2"},
                {New, SiblingPositionFact, "1"},     {made, CaptionFact, "Made Here"},
                {made, ParentFact, std::to_string(Tools)}, {made, SiblingPositionFact, "3"},
                {AboutTools, SiblingPositionFact, "2"}};
  for (const auto& st : stored) {
    const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, st.Key, {st.Fact});
    EXPECT_EQ(read.count(st.Fact) ? read.at(st.Fact) : std::string("none"), st.Value) << st.Key << '/' << st.Fact;
  }
}

// A caption typed after the move, into the moved item or into its neighbour,
// stays when the move is undone: Undo reverses the move's own change (the two
// positions) on the items as they are now (slip: Undo puts back the items as
// they were before the move, losing what was typed since). Saved, another
// session reads the typed captions and the positions as before the move.
TEST_F(MenuUndoTest, UndoOfAMoveKeepsTheCaptionTypedAfterIt) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  AddUser(FServer->DbFile(), "menureader", 1);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;
  Lock(tool);
  const struct {
    int Typed;
    const char* Caption;
  } rounds[] = {{Exit, "Quit"}, {New, "New Session"}};
  for (const auto& round : rounds) {
    SCOPED_TRACE(round.Caption);
    Select(main, Exit);
    tree->btnMoveUp->click();
    ASSERT_EQ(Int(Exit, SiblingPositionFact), 1);
    Select(main, round.Typed);
    TypeAndLeave(d, d->edtCaption, QString::fromLatin1(round.Caption));
    ASSERT_EQ(Str(round.Typed, CaptionFact), QString::fromLatin1(round.Caption));
    Select(main, Exit);
    tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(Str(round.Typed, CaptionFact), QString::fromLatin1(round.Caption));
    EXPECT_EQ(Int(Exit, SiblingPositionFact), 2);
    EXPECT_EQ(Int(New, SiblingPositionFact), 1);
  }
  EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(main, Exit)->Text(), QStringLiteral("Quit"));

  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, Exit)) << Shown.join(u'|').toStdString();
  const struct {
    int Key, Fact;
    std::string Value;
  } stored[] = {{Exit, CaptionFact, "Quit"},
                {New, CaptionFact, "New Session"},
                {Exit, SiblingPositionFact, "2"},
                {New, SiblingPositionFact, "1"}};
  for (const auto& st : stored) {
    const auto read = W::ReadFactsElsewhere(*FServer, "menureader", MenuClass, st.Key, {st.Fact});
    EXPECT_EQ(read.count(st.Fact) ? read.at(st.Fact) : std::string("none"), st.Value) << st.Key << '/' << st.Fact;
  }
}

// After a command over several items, made as the user makes it (the tool
// bar's Copy, the tree's Move Up), the tool bar's Undo is offered as the Edit
// menu's is, and a click on it (Yes to its question) takes the command back
// as Edit > Undo does (slip: the button stayed grey while the menu item acted).
TEST_F(MenuUndoTest, TheToolBarsUndoIsOfferedAsTheEditMenusAndTakesTheCommandBack) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  QAction* menuUndo = nullptr;
  for (QAction* top : Window->Menus()->mnuMain->actions())
    if (top->menu())
      for (QAction* a : top->menu()->actions())
        if (a->objectName() == QLatin1String("mnuUndo")) menuUndo = a;
  ASSERT_NE(menuUndo, nullptr);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TTreeViewDrag* main = tree->tvMainCurrent;
  Lock(tool);
  YesAnswer = mrYes;
  struct Restore {
    int& Answer;
    ~Restore() { Answer = mrNone; }
  } restore{YesAnswer};
  const struct {
    const char* Name;
    int Item;
    std::function<void()> Command;
  } cases[] = {
      {"Move Up", Exit, [&] { tree->btnMoveUp->click(); }},
      {"the tool bar's Copy", Tools, [&] { Window->btnCopy->click(); }},
      {"a drop onto another menu",
       Reload,
       [&] {
         main->SetIgnoreDragDrop(false);
         const QPoint onHelp = main->visualItemRect(TMenuTreeListFrame::FindNodeByKey(main, Help)).center();
         tree->tvMenuDragDrop(main, main, onHelp.x(), onHelp.y());
       }},
  };
  auto state = [&] {
    return Texts(main) + u';' + QString::number(Int(Exit, SiblingPositionFact)) + u';' +
           QString::number(Int(Reload, ParentFact));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(main, c.Item);
    Focus(main);
    const QString before = state();
    c.Command();
    Activate(tool);
    ASSERT_NE(state(), before);
    EXPECT_TRUE(menuUndo->isEnabled());
    EXPECT_TRUE(Window->btnUndo->isEnabled());
    Shown.clear();
    Window->btnUndo->click();
    QApplication::processEvents();
    EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
    EXPECT_EQ(state(), before);
  }
}

class MenuCopySaveTest : public MenuToolTest {};

// A copied item is saved with its sub-items: another session reads the copy
// under the original's parent and the copied children under the copy, each
// running its original's operation.
TEST_F(MenuCopySaveTest, ACopyIsSavedWithItsSubItemsAndReadBackElsewhere) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  Select(tree->tvMainCurrent, Tools);
  tree->CopyObject();
  const int copy = tree->GetObjectKey();
  ASSERT_GT(copy, 115);
  TTreeNode* node = TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, copy);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->Count(), 2);
  const int children[] = {int(node->Item(0)->Data()), int(node->Item(1)->Data())};
  Window->btnCommit->click();
  ASSERT_FALSE(DM->IsModified(MenuClass, copy)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "menucopier", 1);
  const auto item = W::ReadFactsElsewhere(*FServer, "menucopier", MenuClass, copy, {CaptionFact, ParentFact});
  EXPECT_EQ(item.count(CaptionFact) ? item.at(CaptionFact) : "none", "Copy of Tools");
  EXPECT_EQ(item.count(ParentFact) ? item.at(ParentFact) : "none", std::to_string(File));
  const struct {
    const char* Caption;
    int Operation;
  } expected[] = {{"Copy of Reload", OpReload}, {"Copy of About Tools", OpAbout}};
  for (int i = 0; i < 2; ++i) {
    const auto child =
        W::ReadFactsElsewhere(*FServer, "menucopier", MenuClass, children[i], {CaptionFact, ParentFact, OperationFact});
    EXPECT_EQ(child.count(CaptionFact) ? child.at(CaptionFact) : "none", expected[i].Caption);
    EXPECT_EQ(child.count(ParentFact) ? child.at(ParentFact) : "none", std::to_string(copy));
    EXPECT_EQ(child.count(OperationFact) ? child.at(OperationFact) : "none", std::to_string(expected[i].Operation));
  }
}

// The operation rules before a commit, as one table.
TEST_F(MenuToolTest, AnOperationMustNameWhatItsTypeNeeds) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TOperationController c;
  c.Bind(DM->GetObjList(OperationClass), tool);
  c.Locked = true;
  ASSERT_TRUE(DM->LockObject(OperationClass, 48606));
  const struct {
    const char* Type;
    int NewClass, Trigger, AssocClass;
    const char* Message;
  } cases[] = {
      {"", 0, 0, 0, "Error: Operation has no type."},
      {"NewObj", 0, 0, 0, "Error: Operation has no New Class."},
      {"NewObj", 171, 0, 0, nullptr},
      {"TriggerValue", 0, 0, 0, "Error: Operation has no Trigger."},
      {"NewAssocLink", 0, 0, 0, "Error: Operation has no New Class."},
      {"NewAssocLink", 171, 0, 0, "Error: Operation has no Association Class."},
      {"NewAssocLink", 171, 0, 172, nullptr},
      {"About", 0, 0, 0, nullptr},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Type) + " " + std::to_string(k.NewClass) + " " + std::to_string(k.AssocClass));
    ASSERT_TRUE(DM->SetObjVal(OperationClass, 48606, operation::TypeFact, 0, QLatin1String(k.Type)) ||
                !*k.Type);
    if (!*k.Type) DM->SetNull(OperationClass, 48606, operation::TypeFact, true);
    for (auto [fact, value] : {std::pair{operation::NewClassFact, k.NewClass}, std::pair{operation::TriggerFact, k.Trigger},
                               std::pair{operation::AssocClassFact, k.AssocClass}})
      value ? DM->SetObjVal(OperationClass, 48606, fact, value, QString()) : DM->SetNull(OperationClass, 48606, fact, true);
    Shown.clear();
    const bool ok = c.ValidateOperations();
    EXPECT_EQ(ok, k.Message == nullptr);
    if (k.Message) {
      EXPECT_EQ(Shown, QStringList{QLatin1String(k.Message)});
      EXPECT_EQ(c.ObjKey, 48606);
    }
  }
}

// Another administrator renames an item meanwhile: Refresh shows it and keeps this session's held edit;
// a complex-search item restored while the root exists goes under the root.
TEST_F(MenuToolTest, RefreshShowsAnotherSessionsSaveAndRestoreFindsTheSearchRoot) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tree->tvMainCurrent, New);
  TypeAndLeave(d, d->edtCaption, QStringLiteral("New..."));
  ASSERT_EQ(Str(New, CaptionFact), QStringLiteral("New..."));

  AddUser(FServer->DbFile(), "menuadmin", 1);
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "menuadmin", error)) << error;
  ASSERT_TRUE(other.CommitDefine(MenuClass, Help, "KVO_DefineFBEx",
                                 {{2, W::Int(1)}, {3, W::Ints({MenuClass})}, {4, W::Ints({Help})}, {5, W::Ints({0})},
                                  {6, W::Int(1)}, {7, W::Ints({1})}, {8, W::Ints({CaptionFact})},
                                  {11, W::Texts({"Assistance"})}},
                                 &error))
      << error;
  other.Logout();
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, Help)->Text(), QStringLiteral("Assistance"));
  EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, New)->Text(), QStringLiteral("New..."));
  EXPECT_EQ(Str(New, CaptionFact), QStringLiteral("New..."));

  ShowKind(tool, ComplexSearchMenu);
  Select(tree->tvSearchCurrent, RunItem);
  tree->btnDeleteMenu->click();
  EXPECT_TRUE(DM->IsObsolete(MenuClass, RunItem));
  EXPECT_EQ(Texts(tree->tvSearchCurrent), QStringLiteral("Search|-New Search|-Close"));
  EXPECT_EQ(Int(Close, SiblingPositionFact), 2);
  tree->pgcListView->SetActivePage(tree->tsObsolete);
  QApplication::processEvents();
  Select(tree->tvSearchObsolete, RunItem);
  tree->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(MenuClass, RunItem));
  EXPECT_EQ(Int(RunItem, ParentFact), Search);
  EXPECT_EQ(Texts(tree->tvSearchCurrent), QStringLiteral("Search|-New Search|-Close|-Run"));
  EXPECT_EQ(Int(RunItem, SiblingPositionFact), 3);

  // The root made obsolete empties the tree: a new menu is then the root, group index 1.
  tree->pgcListView->SetActivePage(tree->tsCurrent);
  QApplication::processEvents();
  Select(tree->tvSearchCurrent, Search);
  tree->btnDeleteMenu->click();
  EXPECT_EQ(tree->tvSearchCurrent->Items().Count(), 0);
  Shown.clear();
  tree->btnNewSubMenuClick();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("You must create a menu before you can create a submenu.")});
  tree->btnNewMenu->click();
  if (tree->tvSearchCurrent->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int root = tree->GetObjectKey();
  ASSERT_GT(root, 115);
  EXPECT_EQ(Int(root, GroupIndexFact), 1);
  EXPECT_EQ(Int(root, ParentFact), 0);
  EXPECT_EQ(Int(root, KindFact), ComplexSearchMenu);
}

// Closing is refused while a leaf lacks its operation; Cancel drops the new item from both trees and closing works.
TEST_F(MenuToolTest, CloseIsRefusedForALeafWithoutOperationAndCancelDropsTheNewItem) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  Select(tree->tvMainCurrent, Help);
  tree->btnNewSubMenu->click();
  if (tree->tvMainCurrent->IsEditing()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int item = tree->GetObjectKey();
  ASSERT_GT(item, 115);
  QPointer<TfrmMenu> guard(tool);
  Shown.clear();
  tool->close();
  QApplication::processEvents();
  ASSERT_TRUE(guard);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Menu Item 'MenuItem%1' has no Operation.").arg(item)});
  EXPECT_TRUE(TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, item)->Selected());

  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_TRUE(DM->ObjNotFound(MenuClass, item));
  EXPECT_EQ(TMenuTreeListFrame::FindNodeByKey(tree->tvMainCurrent, item), nullptr);
  EXPECT_EQ(Texts(tree->tvSearchCurrent), QStringLiteral("Search|-New Search|-Run|-Close"));
  EXPECT_FALSE(DM->IsClassLocked(MenuClass));
  tool->close();
  QApplication::processEvents();
  EXPECT_FALSE(guard);
}

// The operation dialog's options: what each tick brings along and what a type or trigger change clears.
TEST_F(MenuToolTest, OperationOptionsFollowTheTypeTheTriggerAndEachOther) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tool->TreeFrame()->tvMainCurrent, New);
  EXPECT_EQ(d->btnOperationPopup->Caption(), QStringLiteral("Edit"));
  d->btnOperationPopup->click();
  TMenuController* c = tool->Controller();
  ASSERT_TRUE(c->OperationDialog);
  auto* f = dynamic_cast<TOperationDetailsFrame*>(c->OperationDialog->Frame);
  ASSERT_NE(f, nullptr);
  Activate(c->OperationDialog);
  ASSERT_EQ(f->edtKey->Text(), QString::number(OpNewObj));
  const auto fact = [&](int op, int key) {
    return DM->IsNull(OperationClass, op, key) ? -1 : DM->GetObjIntVal(OperationClass, op, key);
  };
  const auto tick = [&](TQvCheckBox* box) {
    Focus(box);
    box->click();
    Focus(f->edtName);
  };

  // Add To Master ticks Reuse View, which it then keeps from being changed.
  EXPECT_TRUE(f->cbxAddToMaster->isEnabled());
  tick(f->cbxAddToMaster);
  EXPECT_EQ(fact(OpNewObj, operation::AddToMasterFact), 1);
  EXPECT_EQ(fact(OpNewObj, operation::ReuseViewFact), 1);
  EXPECT_TRUE(f->cbxReuseView->Checked());
  EXPECT_FALSE(f->cbxReuseView->isEnabled());

  // A trigger operation: New Root without an auto zoom class ticks Auto Commit; clearing that warns and stays.
  constexpr int Ask = 48503;  // TriggerValue with a trigger
  TObjectChangeEvent show(nullptr, Ask, 0);
  f->HandleEvent(show);
  ASSERT_EQ(f->edtKey->Text(), QString::number(Ask));
  EXPECT_TRUE(f->cbxIgnoreRoot->isEnabled());
  EXPECT_TRUE(f->cmbSelectionMenu->isEnabled());
  EXPECT_FALSE(f->cmbNewClass->isEnabled());
  tick(f->cbxIgnoreRoot);
  EXPECT_EQ(fact(Ask, operation::RootFact), 1);
  EXPECT_EQ(fact(Ask, operation::AutoCommitFact), 1);
  EXPECT_TRUE(f->cbxAutoCommit->Checked());
  Shown.clear();
  tick(f->cbxAutoCommit);
  EXPECT_EQ(Shown, QStringList{QStringLiteral(
                       "Disabling 'Auto Commit' when 'New Root' is selected may result in uncommitted Transactions")});
  EXPECT_EQ(fact(Ask, operation::AutoCommitFact), 0);

  // With a trigger, a type change keeps the auto zoom class and Add To Master but clears New Root.
  ASSERT_TRUE(DM->SetObjVal(OperationClass, Ask, operation::AutoZoomFact, 171, QString()));
  ASSERT_TRUE(DM->SetObjVal(OperationClass, Ask, operation::AddToMasterFact, 1, QString()));
  Focus(f->cmbOpType);
  f->cmbOpType->SetItemIndex(f->cmbOpType->Items().IndexOf(QStringLiteral("TriggerOnly")));
  f->cmbOpType->OnChange(f->cmbOpType);
  Focus(f->edtName);
  EXPECT_EQ(Str(Ask, operation::TypeFact, OperationClass), QStringLiteral("TriggerOnly"));
  EXPECT_EQ(fact(Ask, operation::AutoZoomFact), 171);
  EXPECT_EQ(fact(Ask, operation::AddToMasterFact), 1);
  EXPECT_EQ(fact(Ask, operation::RootFact), -1);
  // Choosing the stored type again writes and clears nothing.
  ASSERT_TRUE(DM->SetObjVal(OperationClass, Ask, operation::CreateOneFact, 1, QString()));
  Focus(f->cmbOpType);
  f->cmbOpType->OnChange(f->cmbOpType);
  Focus(f->edtName);
  EXPECT_EQ(fact(Ask, operation::CreateOneFact), 1);
  // Without its trigger it loses the auto zoom class, Auto Commit and Add To Master.
  Focus(f->cmbTrigger);
  f->cmbTrigger->SetItemIndex(0);
  f->cmbTrigger->OnChange(f->cmbTrigger);
  Focus(f->edtName);
  EXPECT_EQ(fact(Ask, operation::TriggerFact), -1);
  EXPECT_EQ(fact(Ask, operation::AutoZoomFact), -1);
  EXPECT_EQ(fact(Ask, operation::AddToMasterFact), -1);
  EXPECT_FALSE(f->cbxIgnoreRoot->isEnabled());

  // The complex search kind offers its 14 types; the operation's type is none of them.
  Activate(tool);
  ShowKind(tool, ComplexSearchMenu);
  EXPECT_EQ(f->cmbOpType->Items().Count(), 14);
  EXPECT_EQ(f->cmbOpType->ItemIndex(), -1);
}

class MenuAfterSaveTest : public MenuToolTest {};

// After Save the item shows what the server stored: Last Modified is the
// date the Save gave it (slip: the date read before the Save stays on
// show), nothing is left to undo and the lock is offered again.
TEST_F(MenuAfterSaveTest, LastModifiedShowsTheDateTheSaveStored) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  TMenuTreeListFrame* tree = tool->TreeFrame();
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Lock(tool);
  Select(tree->tvMainCurrent, About);
  const QString before = d->edtLastMod->Text();
  TypeAndLeave(d, d->edtCaption, QStringLiteral("About us"));
  ASSERT_TRUE(DM->IsModified(MenuClass, About));
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_FALSE(DM->IsModified(MenuClass, About)) << Shown.join(u'|').toStdString();
  AddUser(FServer->DbFile(), "menusaver", 1);
  const std::string stored =
      W::ReadFactsElsewhere(*FServer, "menusaver", MenuClass, About, {LastModifiedFact})[LastModifiedFact];
  ASSERT_FALSE(stored.empty());
  EXPECT_NEAR(DM->GetObjDblVal(MenuClass, About, LastModifiedFact), std::stod(stored), 1.0 / 86400) << stored;
  EXPECT_EQ(d->edtLastMod->Text(), Str(About, LastModifiedFact));
  EXPECT_NE(d->edtLastMod->Text(), before);
  EXPECT_EQ(d->lblLastMod->Caption(), QStringLiteral("Last Modified"));
  EXPECT_FALSE(Window->btnUndo->isEnabled());
  EXPECT_TRUE(Window->btnLock->isEnabled());
}

// A NewCampaign operation offers class 102 "Campaign" alone, and as its types only the campaign-only action
// types, when shown and when its class is chosen again; with another type the same class offers every action type.
// Seeded: 48504 StartCampaign (NewCampaign on Campaign); Spring Mailing and Autumn Calls are campaign-only, Phone
// Survey's flag is 0, the other action types have none. Slip: the filter dropped, every type offered.
TEST_F(MenuToolTest, ANewCampaignOperationOffersOnlyTheCampaignOnlyActionTypes) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuDetailsFrame* d = tool->DetailsFrame();
  Select(tool->TreeFrame()->tvMainCurrent, New);
  d->btnOperationPopup->click();
  TMenuController* c = tool->Controller();
  ASSERT_TRUE(c->OperationDialog);
  auto* f = dynamic_cast<TOperationDetailsFrame*>(c->OperationDialog->Frame);
  ASSERT_NE(f, nullptr);
  Activate(c->OperationDialog);
  constexpr int StartCampaign = 48504, Campaign = 102;
  TObjectChangeEvent show(nullptr, StartCampaign, 0);
  f->HandleEvent(show);
  ASSERT_EQ(f->edtKey->Text(), QString::number(StartCampaign));
  const auto items = [](TComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->Items().Count(); ++i) out << combo->Items().Strings(i);
    return out;
  };
  const auto choose = [&](TComboBox* combo, const QString& text) {
    Focus(combo);
    combo->SetItemIndex(combo->Items().IndexOf(text));
    ASSERT_GE(combo->ItemIndex(), 0) << text.toStdString();
    combo->OnChange(combo);
    Focus(f->edtName);
  };
  const QStringList campaignOnly{"", "Autumn Calls", "Spring Mailing"};
  EXPECT_EQ(items(f->cmbNewClass), QStringList({"", "Campaign"}));
  EXPECT_EQ(items(f->cmbNewType), campaignOnly);

  // Another type: the class list holds every class, and Campaign's types are all the live action types.
  ASSERT_NO_FATAL_FAILURE(choose(f->cmbOpType, QStringLiteral("DeleteObj")));
  EXPECT_TRUE(items(f->cmbNewType).isEmpty()) << "the type change clears the class";
  ASSERT_NO_FATAL_FAILURE(choose(f->cmbNewClass, QStringLiteral("Campaign")));
  EXPECT_EQ(DM->GetObjIntVal(OperationClass, StartCampaign, operation::NewClassFact), Campaign);
  const QStringList all = items(f->cmbNewType);
  for (const char* name : {"Call Back", "Phone Survey", "Spring Mailing", "Autumn Calls"})
    EXPECT_TRUE(all.contains(QLatin1String(name))) << name << ": " << all.join(u',').toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("Old Check"))) << "obsolete";

  // NewCampaign again: the class chosen anew refills the types with the filter.
  ASSERT_NO_FATAL_FAILURE(choose(f->cmbOpType, QStringLiteral("NewCampaign")));
  EXPECT_EQ(items(f->cmbNewClass), QStringList({"", "Campaign"}));
  ASSERT_NO_FATAL_FAILURE(choose(f->cmbNewClass, QStringLiteral("Campaign")));
  EXPECT_EQ(items(f->cmbNewType), campaignOnly);
  ASSERT_NO_FATAL_FAILURE(choose(f->cmbNewType, QStringLiteral("Autumn Calls")));
  EXPECT_EQ(DM->GetObjIntVal(OperationClass, StartCampaign, operation::NewTypeFact), 261);
}

}  // namespace

// A caption the item may not have, typed and not yet left: a click on the
// Obsolete page (which takes no focus) is refused by the tree's guard with the
// message, the Current page and the item stay and so does what was typed; a
// click on another item leaves the caption first, whose refusal shows the
// message and the stored caption again, and the item stays selected (slips:
// the guard only saying so and moving on, losing the edit; the click moving
// on after the refused exit).
TEST_F(MenuToolTest, ARefusedCaptionKeepsTheItemThePageAndTheTyping) {
  TfrmMenu* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TMenuDetailsFrame* d = tool->DetailsFrame();
  TMenuTreeListFrame* frame = tool->TreeFrame();
  TTreeView* tree = frame->tvMainCurrent;
  Select(tree, Exit);
  Select(tree, New);
  Focus(d->edtCaption);
  QTest::keyClick(d->edtCaption, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(d->edtCaption, Qt::Key_Backspace);
  ASSERT_EQ(d->edtCaption->Text(), QString());

  Shown.clear();
  QTabBar* tabs = frame->pgcListView->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Menu Item has no Caption.")});
  EXPECT_EQ(frame->pgcListView->currentIndex(), 0) << "the Current page stays";
  EXPECT_EQ(tree->Selected(), TMenuTreeListFrame::FindNodeByKey(tree, New));
  EXPECT_EQ(d->edtCaption->Text(), QString()) << "what was typed stays";
  EXPECT_EQ(Str(New, CaptionFact), QStringLiteral("New"));

  Shown.clear();
  TTreeNode* other = TMenuTreeListFrame::FindNodeByKey(tree, Exit);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
  QApplication::processEvents();
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Menu Item has no Caption.")});
  EXPECT_EQ(tree->Selected(), TMenuTreeListFrame::FindNodeByKey(tree, New)) << "the item stays selected";
  EXPECT_EQ(d->edtCaption->Text(), QStringLiteral("New"));
  EXPECT_EQ(Str(New, CaptionFact), QStringLiteral("New"));
  // Once nothing refused is pending, the click moves on.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(other).center());
  QApplication::processEvents();
  EXPECT_EQ(tree->Selected(), other);
}
