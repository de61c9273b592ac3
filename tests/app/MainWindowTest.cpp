// The main window as a user meets it on a small screen: it lies on the screen
// with every tool reachable from its bars, its bars agree with its menus, tool
// windows open beside it, and a placeholder tool offers no object commands.
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMap>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/app/ConfigMenus.h"
#include "src/app/IconsModule.h"
#include "src/app/WindowPlacement.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/app/depbrowser/Dependencies.h"
#include "src/app/depbrowser/DiagramScrollBox.h"
#include "src/toolkit/BaseMaint.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// A tool with objects: it offers every command.
class TObjectTool : public TfrmBaseMaint {
 public:
  using TfrmBaseMaint::TfrmBaseMaint;
  void UpdateOpButtons() override { toolhost::EnableOpButtons(1022); }
  void New() override {}
  void ClassLocked(int) override {}
  void MakeObsolete() override {}
  void LockRequested() override {}
  void GetCurrentObj(int& classKey, int& objKey) override { classKey = objKey = 0; }
  bool ValidateChanges() override { return true; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

// A tool that refuses every Save without a word, as a tool holding a change
// it cannot check yet may.
class TRefusingTool : public TObjectTool {
 public:
  using TObjectTool::TObjectTool;
  bool CanCommit() override { return false; }
};

class MainWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    RegisterToolWindow(FactTool, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* {
      return new TObjectTool(owner);
    });
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")}));
    Window->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FactTool, {});
    RegisterToolWindow(TriggerTool, {});
  }

  TfrmBaseMaint* Open(int toolKey) {
    Window->CreateConfigTool(toolKey, 0, 0);
    QCoreApplication::processEvents();
    return Window->ActiveConfigTool();
  }
  bool MenuEnabled(const char* name) const { return Window->Menus()->Item(QLatin1String(name))->isEnabled(); }

  static constexpr int FactTool = 2, BusinessRuleTool = 21, ValidationTool = 22, TriggerTool = 25;
};

TEST_F(MainWindowTest, TheWindowLiesOnTheScreenAndEveryCommandIsOnItsBarsOrTheirOverflow) {
  const QRect available = Window->screen()->availableGeometry();
  const QRect frame = Window->frameGeometry();
  EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height();
  EXPECT_EQ(frame.top(), available.top());
  EXPECT_EQ(frame.topLeft(), MainWindowPosition(frame.size(), available));

  for (TToolBar* bar : {Window->pnlControlToolBar, Window->pnlToolsToolBar}) {
    SCOPED_TRACE(bar->objectName().toStdString());
    const QList<TSpeedButton*> overflow = bar->OverflowButtons();
    const QList<TSpeedButton*> buttons = bar->Buttons();
    ASSERT_FALSE(buttons.isEmpty());
    for (TSpeedButton* b : buttons) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_TRUE(b->isVisible() != overflow.contains(b));  // on the bar, or offered by its menu
      EXPECT_FALSE(b->icon().isNull());
      EXPECT_FALSE(b->toolTip().isEmpty());
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
  }
  // The offscreen screen is narrower than the tool bar: the rest overflows.
  EXPECT_FALSE(Window->pnlToolsToolBar->OverflowButtons().isEmpty());
  EXPECT_TRUE(Window->grab().save(ScreenshotPath(QStringLiteral("main-window.png"))));
}

TEST_F(MainWindowTest, PlacedElsewhereBeforeTheUserWorksInItTheWindowComesBackWholeOntoTheScreen) {
  const QRect available = Window->screen()->availableGeometry();
  const auto placed = [&] {
    const QRect frame = Window->frameGeometry();
    return available.contains(frame) && frame.topLeft() == MainWindowPosition(frame.size(), available);
  };
  ASSERT_TRUE(placed());
  // As a window manager that places a new window itself, late: half off the
  // screen on the right, the title bar above the screen, or wider than it.
  const int x = Window->frameGeometry().x();
  for (const QRect& at : {QRect(available.right() - 200, available.top(), Window->width(), Window->height()),
                          QRect(x, available.top() - 20, Window->width(), Window->height()),
                          QRect(x, available.top(), available.width() + 300, Window->height())}) {
    SCOPED_TRACE(at.x());
    Window->setGeometry(at);
    QCoreApplication::processEvents();
    EXPECT_TRUE(placed()) << Window->frameGeometry().x() << "," << Window->frameGeometry().y() << " "
                          << Window->frameGeometry().width();
  }
  // Once the user works in it, it stays where it is put.
  QTest::keyClick(Window->pnlControlToolBar, Qt::Key_Shift);
  Window->move(available.right() - 200, available.top());
  QCoreApplication::processEvents();
  EXPECT_EQ(Window->frameGeometry().left(), available.right() - 200);
}

// The window manager of a loaded machine: the work area is not known when the
// window shows, then known as the whole screen while the manager puts the
// window back off the screen again and again, and last known as the area a
// panel leaves (work-area-1280x800.json): the window ends whole on it (slip:
// the corrections spent on the earlier area left it off the screen's edge).
class MainWindowLateWorkAreaTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetWorkAreaSource([this](const QScreen*) { return WorkArea; });
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetWorkAreaSource({});
  }
  void Known(const QRect& area) {
    WorkArea = area;
    emit Window->screen()->availableGeometryChanged(area);
    QCoreApplication::processEvents();
  }
  QRect WorkArea;
};

TEST_F(MainWindowLateWorkAreaTest, TheWindowEndsOnTheWorkAreaWhenItBecomesKnownLate) {
  const QRect screen(0, 0, 1280, 800), panelled(0, 0, 1280, 768);
  const auto offRight = [&] { return QRect(639, 0, 1026, Window->height()); };
  const auto where = [&] {
    const QRect f = Window->frameGeometry();
    return QStringLiteral("%1,%2 %3x%4").arg(f.x()).arg(f.y()).arg(f.width()).arg(f.height()).toStdString();
  };
  // Not known yet: the window stays where the manager put it.
  Window->setGeometry(offRight());
  QCoreApplication::processEvents();
  EXPECT_EQ(Window->geometry().x(), 639);
  // Known as the whole screen: the window comes onto it, and the manager puts it back, more often than
  // corrections are spent on one area.
  Known(screen);
  EXPECT_TRUE(screen.contains(Window->frameGeometry())) << where();
  for (int round = 0; round < 12; ++round) {
    Window->setGeometry(offRight());
    QCoreApplication::processEvents();
  }
  // The area the panel leaves, known last: the window ends whole on it.
  Known(panelled);
  EXPECT_TRUE(panelled.contains(Window->frameGeometry())) << where();
  EXPECT_EQ(Window->frameGeometry().topLeft(), MainWindowPosition(Window->frameGeometry().size(), panelled)) << where();
}

// A window manager midway through framing the window reports the frame of a
// window it has not sized yet, one pixel wide, and finishes the frame later
// without moving the window (slip: on a loaded machine the window was centred
// as if one pixel wide, at x 639, and no later event placed it again).
class MainWindowFramingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    SetFrameSource([this](const QWidget* w) {
      const QRect client = w->geometry();
      return Midway ? QRect(client.topLeft() - QPoint(1, 22), QSize(1, 1))
                    : client.marginsAdded(w->windowHandle()->frameMargins());
    });
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    SetFrameSource({});
  }
  bool Midway = false;
};

TEST_F(MainWindowFramingTest, AFrameReportedMidwayPlacesNothingAndALaterCheckPlacesTheWindowWhole) {
  const QRect available = Window->screen()->availableGeometry();
  ASSERT_TRUE(available.contains(Window->frameGeometry()));
  Midway = true;
  Window->setGeometry(QRect(639, 22, Window->width(), Window->height()));
  QCoreApplication::processEvents();
  EXPECT_EQ(Window->geometry().topLeft(), QPoint(639, 22)) << "placed from a frame the manager had not finished";
  Midway = false;
  Window->CheckPlacement();
  QCoreApplication::processEvents();
  const QRect frame = Window->frameGeometry();
  EXPECT_TRUE(available.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height();
  EXPECT_EQ(frame.topLeft(), MainWindowPosition(frame.size(), available));
}

TEST_F(MainWindowTest, BarsAgreeWithTheMenusAndExitHasTheDesktopsQuit) {
  int tools = 0;
  for (QAction* top : Window->Menus()->mnuMain->actions()) {
    if (!top->menu()) continue;
    for (QAction* item : top->menu()->actions()) {
      const int tag = TdtmConfigMenus::TagOf(item);
      if (tag <= 0 || !item->isVisible()) continue;
      SCOPED_TRACE(item->text().toStdString());
      TSpeedButton* button = nullptr;
      for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
        if (b->Tag() == tag) button = b;
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->toolTip(), QString(item->text()).remove(QLatin1Char('&')));
      ++tools;
    }
  }
  EXPECT_EQ(tools, 24);
  const QList<QKeySequence> exit = Window->Menus()->Item(QStringLiteral("mnuExit"))->shortcuts();
  EXPECT_TRUE(exit.contains(QKeySequence(QStringLiteral("Ctrl+F4"))));
  EXPECT_TRUE(exit.contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
}

TEST_F(MainWindowTest, OnlyTheMainWindowsTitleNamesTheConfigurationAndTheUser) {
  EXPECT_EQ(Window->Caption(), QStringLiteral("Testing(admin):Configuration Loomstead"));
  EXPECT_EQ(ApplicationTitle(), Window->Caption());
  // The desktop adds the program's name to every window's title, not the login.
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Configuration Loomstead"));
  TfrmBaseMaint* tool = Open(BusinessRuleTool);
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Caption(), QStringLiteral("Business Rule Tool"));
}

TEST_F(MainWindowTest, APlaceholderToolOffersNoObjectCommandsUntilAToolWithObjectsIsActive) {
  const auto objectCommands = [&] {
    return QList<bool>{Window->btnLock->isEnabled(), Window->btnNew->isEnabled(),
                       Window->btnShowDependents->isEnabled(), MenuEnabled("mnuLock"), MenuEnabled("mnuNew"),
                       MenuEnabled("mnuDependencies")};
  };
  const QList<bool> none(6, false), all(6, true);

  TfrmBaseMaint* placeholder = Open(BusinessRuleTool);
  ASSERT_NE(placeholder, nullptr);
  ASSERT_TRUE(placeholder->IsPlaceholder());
  EXPECT_EQ(objectCommands(), none);
  EXPECT_TRUE(Window->btnExit->isEnabled());
  // Asked anyway, Show Dependencies asks for no class and key.
  Shown.clear();
  Window->ShowDependencies();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_FALSE(DependencyBrowser()->isVisible());
  EXPECT_TRUE(placeholder->grab().save(ScreenshotPath(QStringLiteral("placeholder-tool.png"))));

  // A tool with objects gets them back; the placeholder, focused again, takes them away again.
  ASSERT_NE(Open(FactTool), nullptr);
  EXPECT_EQ(objectCommands(), all);
  ASSERT_EQ(Open(BusinessRuleTool), placeholder);
  EXPECT_EQ(objectCommands(), none);
  // Closed, it leaves them as they were: no tool takes any.
  placeholder->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TfrmBaseMaint* facts = Open(FactTool);
  ASSERT_NE(facts, nullptr);
  EXPECT_EQ(objectCommands(), all);
  // With no tool open, Lock is off: nothing is there to lock.
  facts->Close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
  ASSERT_EQ(Window->ActiveConfigTool(), nullptr);
  EXPECT_FALSE(Window->btnLock->isEnabled());
  EXPECT_FALSE(MenuEnabled("mnuLock"));
}

TEST_F(MainWindowTest, ToolWindowsOpenBelowTheMainWindowCascadingAndTheBrowserAtAUsableSize) {
  const QRect main = Window->frameGeometry();
  TfrmBaseMaint* first = Open(BusinessRuleTool);
  TfrmBaseMaint* second = Open(ValidationTool);
  ASSERT_TRUE(first && second && first != second);
  const QRect available = Window->screen()->availableGeometry();
  for (const TfrmBaseMaint* tool : {first, second}) {
    EXPECT_FALSE(tool->frameGeometry().intersects(main));
    EXPECT_TRUE(available.contains(tool->frameGeometry()));
  }
  EXPECT_EQ(second->pos() - first->pos(), QPoint(ToolWindowCascadeStep, ToolWindowCascadeStep));

  DependencyBrowser()->FocusObj(2, 3);
  EXPECT_TRUE(DependencyBrowser()->isVisible());
  EXPECT_GE(DependencyBrowser()->width(), 400);
  EXPECT_GE(DependencyBrowser()->height(), 300);
  EXPECT_FALSE(DependencyBrowser()->frameGeometry().intersects(main));
  // The browser shows the object's diagram, no longer a note.
  EXPECT_EQ(DependencyBrowser()->findChild<QLabel*>(QStringLiteral("lblNotAvailable")), nullptr);
  EXPECT_TRUE(DependencyBrowser()->Diagram()->isVisible());
}


// Save either saves or says why not: a tool that refuses without a word is
// named and brought forward, and the changes stay pending.
TEST_F(MainWindowTest, ASaveAToolRefusesSilentlyNamesTheToolAndKeepsTheChanges) {
  RegisterToolWindow(TriggerTool, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* {
    auto* tool = new TRefusingTool(owner);
    tool->SetCaption(QStringLiteral("Trigger Tool"));
    return tool;
  });
  ASSERT_NE(Open(TriggerTool), nullptr);
  ASSERT_NE(Open(FactTool), nullptr);
  ASSERT_TRUE(GetDataMan()->LockObject(1, 3));
  ASSERT_TRUE(GetDataMan()->SetModified(1, 3));
  Window->ShowPendingChanges();
  Shown.clear();
  Window->Menus()->Item(QStringLiteral("mnuSave"))->trigger();
  ASSERT_EQ(Shown.size(), 1) << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("Nothing was saved")) && Shown[0].contains(QStringLiteral("Trigger Tool")))
      << Shown[0].toStdString();
  EXPECT_TRUE(GetDataMan()->IsLocked(1, 3));
  EXPECT_FALSE(Window->PendingChangesText().isEmpty());
}

// Every item of a menu, and every menu of the bar, has its own mnemonic; Alt+U
// is the User Interface menu.
TEST_F(MainWindowTest, MnemonicsAreUniqueInEachMenu) {
  const auto check = [](const QList<QAction*>& items, const QString& where) {
    QMap<QKeySequence, QString> taken;
    for (QAction* item : items) {
      if (item->isSeparator() || !item->isVisible()) continue;
      const QKeySequence key = QKeySequence::mnemonic(item->text());
      EXPECT_FALSE(key.isEmpty()) << where.toStdString() << ": " << item->text().toStdString();
      if (key.isEmpty()) continue;
      EXPECT_FALSE(taken.contains(key)) << where.toStdString() << ": " << item->text().toStdString() << " and "
                                        << taken.value(key).toStdString();
      taken.insert(key, item->text());
    }
    return taken;
  };
  const QMap<QKeySequence, QString> bar = check(Window->Menus()->mnuMain->actions(), QStringLiteral("menu bar"));
  for (QAction* top : Window->Menus()->mnuMain->actions())
    if (top->menu() && top->isVisible() && top->menu()->objectName() != QLatin1String("mnuWindows"))
      check(top->menu()->actions(), top->text());
  EXPECT_EQ(bar.value(QKeySequence(QStringLiteral("Alt+U"))), QStringLiteral("&User Interface"));
}

// The Windows menu lists the tool windows open as it opens: a closed one is
// gone from it, one opened again is back, and its item brings it forward.
TEST_F(MainWindowTest, TheWindowsMenuListsTheWindowsOpenWhenItOpens) {
  QMenu* windows = Window->Menus()->mnuMain->findChild<QMenu*>(QStringLiteral("mnuWindows"));
  ASSERT_NE(windows, nullptr);
  const auto listed = [&] {
    emit windows->aboutToShow();
    QStringList titles;
    for (QAction* a : windows->actions()) titles << a->text();
    return titles;
  };
  TfrmBaseMaint* rules = Open(BusinessRuleTool);
  ASSERT_NE(Open(ValidationTool), nullptr);
  EXPECT_TRUE(listed().contains(QStringLiteral("Business Rule Tool")));
  rules->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(listed().contains(QStringLiteral("Business Rule Tool")));
  rules = Open(BusinessRuleTool);
  ASSERT_NE(rules, nullptr);
  ASSERT_TRUE(listed().contains(QStringLiteral("Business Rule Tool")));
  // Hidden or minimised, its item brings it back as its tool bar button does.
  // Slip: showing a minimised window leaves it minimised.
  const struct {
    const char* Case;
    std::function<void()> PutAway;
    bool Maximised;
  } cases[] = {{"hidden", [&] { rules->hide(); }, false},
               {"minimised", [&] { rules->showMinimized(); }, false},
               {"minimised from maximised", [&] { rules->showMaximized(), rules->showMinimized(); }, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    rules->showNormal();
    c.PutAway();
    QApplication::processEvents();
    listed();
    for (QAction* a : windows->actions())
      if (a->text() == QLatin1String("Business Rule Tool")) a->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(rules->isVisible());
    EXPECT_FALSE(rules->isMinimized());
    EXPECT_EQ(rules->isMaximized(), c.Maximised);
  }
  rules->showNormal();
}

}  // namespace

namespace {

// A tool window as the object tools behave: activated, it makes itself the
// active tool, and some send their buttons then, some not; closed, it first
// writes the edit still pending (which sends its buttons), then leaves the
// active tool.
class TStateTool : public TfrmBaseMaint {
 public:
  TStateTool(QObject* owner, quint16 mask, bool sendsOnActivate) : TfrmBaseMaint(owner), Mask(mask) {
    OnActivate = [this, sendsOnActivate](QObject*) {
      FormActivate();
      toolhost::SetActiveConfigTool(this);
      if (sendsOnActivate) UpdateOpButtons();
    };
    OnClose = [this](QObject*, TCloseAction& action) {
      ValidateChanges();
      toolhost::SetActiveConfigTool(nullptr);
      if (FManager) FManager->FormClosed(this);
      action = caFree;
    };
  }
  void UpdateOpButtons() override { toolhost::EnableOpButtons(Mask); }
  bool ValidateChanges() override {
    UpdateOpButtons();
    return true;
  }
  void CommitComplete() override { UpdateOpButtons(); }
  void CancelComplete() override { UpdateOpButtons(); }
  void New() override {}
  void ClassLocked(int) override {}
  void MakeObsolete() override {}
  void LockRequested() override {}
  void GetCurrentObj(int& classKey, int& objKey) override { classKey = objKey = 0; }
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
  const quint16 Mask;
};

// Pending changes offer every command; an unchanged object only New and Copy.
constexpr quint16 PendingMask = 1022, CleanMask = obNew | obCopy | obExit | obRefresh, NoToolMask = obExit | obRefresh;

class ToolCloseCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterToolWindow(FactTool, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* {
      auto* tool = new TStateTool(owner, PendingMask, true);
      tool->SetCaption(QStringLiteral("Fact Tool"));
      return tool;
    });
    RegisterToolWindow(TriggerTool, [](QObject* owner, int, int, int&, int) -> TfrmBaseMaint* {
      auto* tool = new TStateTool(owner, CleanMask, false);
      tool->SetCaption(QStringLiteral("Trigger Tool"));
      return tool;
    });
  }
  static void Activate(QWidget* window) {
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
  }
  static void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // The mask the bar shows, checked against the Edit menu item by item.
  quint16 Offered() const {
    const std::pair<TSpeedButton*, const char*> ops[] = {
        {Window->btnNew, "mnuNew"},     {Window->btnCut, "mnuCut"},       {Window->btnCopy, "mnuCopy"},
        {Window->btnPaste, "mnuPaste"}, {Window->btnRecycle, "mnuDelete"}, {Window->btnUndo, "mnuUndo"},
        {Window->btnRename, "mnuRename"}, {Window->btnExit, "mnuExit"},   {Window->btnRefresh, "mnuRefresh"}};
    quint16 mask = 0, bit = 2;
    for (const auto& [button, item] : ops) {
      EXPECT_EQ(button->isEnabled(), MenuEnabled(item)) << item;
      if (button->isEnabled()) mask |= bit;
      bit <<= 1;
    }
    return mask;
  }
};

// However the tool with pending changes goes, the bar and the menu then show
// the window active after it: the other tool's commands, or none at all.
TEST_F(ToolCloseCommandsTest, AfterAToolWithPendingChangesClosesTheCommandsFollowTheWindowActiveThen) {
  QMenu* windowsMenu = Window->Menus()->mnuMain->findChild<QMenu*>(QStringLiteral("mnuWindows"));
  ASSERT_NE(windowsMenu, nullptr);
  const std::function<void(TfrmBaseMaint*)> byItsX = [](TfrmBaseMaint* tool) { tool->close(); };
  const std::function<void(TfrmBaseMaint*)> freedByItsOwner = [](TfrmBaseMaint* tool) { delete tool; };
  // Brought forward from the Windows menu, then closed.
  const std::function<void(TfrmBaseMaint*)> fromTheWindowsMenu = [&](TfrmBaseMaint* tool) {
    Activate(Window.get());
    emit windowsMenu->aboutToShow();
    for (QAction* item : windowsMenu->actions())
      if (item->text() == tool->windowTitle()) item->trigger();
    Activate(tool);
    tool->close();
  };
  // Exit (Ctrl+F4) from the tool, answered Cancel at the question: nothing
  // closes and the tool's commands stay; then its X.
  const std::function<void(TfrmBaseMaint*)> afterTheExitQuestion = [&](TfrmBaseMaint* tool) {
    ASSERT_TRUE(GetDataMan()->LockObject(1, 3));
    Shown.clear();
    QTest::keyClick(tool, Qt::Key_F4, Qt::ControlModifier);
    ASSERT_EQ(Shown.size(), 1);
    EXPECT_TRUE(Shown[0].startsWith(QStringLiteral("Changes are pending"))) << Shown[0].toStdString();
    ASSERT_TRUE(Window->isVisible());
    EXPECT_EQ(Window->ActiveConfigTool(), tool);
    EXPECT_EQ(Offered(), PendingMask);
    tool->close();
  };
  const struct {
    const char* Path;
    const std::function<void(TfrmBaseMaint*)>& Close;
  } paths[] = {{"its X", byItsX},
               {"freed by its owner", freedByItsOwner},
               {"from the Windows menu", fromTheWindowsMenu},
               {"after the exit question", afterTheExitQuestion}};

  for (const auto& path : paths) {
    for (const bool otherOpen : {false, true}) {
      SCOPED_TRACE(std::string(path.Path) + (otherOpen ? ", another tool open" : ", no other tool"));
      TfrmBaseMaint* other = otherOpen ? Open(TriggerTool) : nullptr;
      if (other) Activate(other);
      TfrmBaseMaint* pending = Open(FactTool);
      ASSERT_NE(pending, nullptr);
      Activate(pending);
      ASSERT_EQ(Window->ActiveConfigTool(), pending);
      ASSERT_EQ(Offered(), PendingMask);

      path.Close(pending);
      Settle();
      // The user works on in whatever window is left.
      Activate(other ? static_cast<QWidget*>(other) : Window.get());
      EXPECT_EQ(Window->ActiveConfigTool(), other);
      EXPECT_EQ(Offered(), other ? CleanMask : NoToolMask);

      ReleaseEdits();
      if (other) {
        other->close();
        Settle();
        EXPECT_EQ(Offered(), NoToolMask);
      }
    }
  }
}

// Save and Cancel have every open tool show its state afresh; the bar is then
// the active tool's, not the last one asked.
TEST_F(ToolCloseCommandsTest, AfterSaveAndCancelTheCommandsAreTheActiveTools) {
  TfrmBaseMaint* other = Open(TriggerTool);
  TfrmBaseMaint* active = Open(FactTool);
  ASSERT_TRUE(other && active && other != active);
  Activate(active);
  ASSERT_EQ(Window->ActiveConfigTool(), active);
  for (const char* command : {"mnuSave", "mnuCancel"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(GetDataMan()->LockObject(1, 3));
    Window->ShowPendingChanges();
    Window->Menus()->Item(QLatin1String(command))->trigger();
    Settle();
    EXPECT_FALSE(GetDataMan()->IsLocked(1, 3));
    EXPECT_EQ(Window->ActiveConfigTool(), active);
    EXPECT_EQ(Offered(), PendingMask);
  }
}

}  // namespace
