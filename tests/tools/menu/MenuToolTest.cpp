// The Menu Tool through the real main window against the server: the menu
// item list and the lock of a whole menu, shortcuts, the group index, the
// tree commands, the operation dialog, a save read back by another session;
// screenshots.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/vcl/HotKey.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/FrameMaint.h"
#include "src/tools/menu/MenuController.h"
#include "src/tools/menu/MenuDetails.h"
#include "src/tools/menu/MenuFrames.h"
#include "src/tools/menu/OperationFrames.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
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
              Search = 110, NewSearch = 111, RunItem = 112, Close = 113, LoopA = 114, LoopB = 115;
constexpr int OpAbout = 48602, OpNewObj = 48600;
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
    Window->CreateConfigTool(MenuClass, 0, 0);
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

}  // namespace
