// Where the main window and the tool windows go on the screen, and how a tool
// window's stored bounds come back, through a form manager without a server.
#include <QCoreApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "src/app/FormManagers.h"
#include "src/app/WindowPlacement.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/FormManager.h"
#include "support/AppTestEnvironment.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new AppTestEnvironment);

constexpr int Step = ToolWindowCascadeStep;

TEST(WindowPlacementTest, TheMainWindowIsCentredAtTheTopAndNeverBeyondTheLeftEdge) {
  const struct {
    QSize Frame;
    QRect Available;
    QPoint Expected;
  } cases[] = {
      {{800, 170}, {0, 0, 1280, 800}, {240, 0}},
      {{800, 170}, {0, 30, 1280, 770}, {240, 30}},     // a panel along the top
      {{1280, 170}, {0, 0, 1280, 800}, {0, 0}},        // exactly as wide
      {{1400, 170}, {100, 0, 1280, 800}, {100, 0}},    // wider: the left edge stays on the screen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 on %2").arg(c.Frame.width()).arg(c.Available.width()).toStdString());
    EXPECT_EQ(MainWindowPosition(c.Frame, c.Available), c.Expected);
  }
}

// A main window off the area comes back whole onto it; while the work area is
// not known yet it stays as it is (slip: shrunk to the empty area and centred
// on its width, it grows from the screen's middle past the right edge).
TEST(WindowPlacementTest, TheMainWindowComesWholeOntoTheAreaAndWaitsForAnAreaNotKnownYet) {
  const QRect screen(0, 0, 1280, 800);
  const struct {
    const char* Name;
    QRect Frame, Available, Expected;
  } cases[] = {
      {"whole on the area: as it is", {240, 0, 800, 170}, screen, {240, 0, 800, 170}},
      {"off the right: back at the top, centred", {900, 0, 800, 170}, screen, {240, 0, 800, 170}},
      {"above the area", {240, -20, 800, 170}, screen, {240, 0, 800, 170}},
      {"wider than the area: shrunk to it", {0, 0, 1400, 170}, screen, {0, 0, 1280, 170}},
      {"no area known yet", {100, 50, 800, 170}, QRect(), {100, 50, 800, 170}},
      {"an empty area", {100, 50, 800, 170}, QRect(0, 0, 0, 0), {100, 50, 800, 170}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MainWindowOnScreen(c.Frame, c.Available), c.Expected);
  }
}

TEST(WindowPlacementTest, ToolWindowsGoBelowOrBesideTheMainWindowCascadingAndNeverOverIt) {
  const QRect screen(0, 0, 1280, 800);
  const QRect mainTop(240, 0, 800, 170);       // the main window at the top, centred
  const QRect mainTall(0, 0, 700, 800);        // a main window as tall as the screen
  const struct {
    const char* Name;
    QRect Main;
    QSize Frame;
    int Index;
    QRect Expected;
  } cases[] = {
      {"first below, at the main window's left", mainTop, {480, 320}, 0, {240, 170, 480, 320}},
      {"second one step on", mainTop, {480, 320}, 1, {240 + Step, 170 + Step, 480, 320}},
      {"starts again where the next step leaves the room", mainTop, {480, 600}, 2, {240, 170, 480, 600}},
      {"too tall below: shrunk to the room below", mainTop, {480, 700}, 0, {240, 170, 480, 630}},
      {"wide: moved left to stay on the screen", mainTop, {1200, 300}, 0, {80, 170, 1200, 300}},
      {"no room below: beside", mainTall, {480, 320}, 0, {700, 0, 480, 320}},
      {"beside, cascading", mainTall, {480, 320}, 3, {700 + 3 * Step, 3 * Step, 480, 320}},
      {"too wide beside: shrunk to the room beside", mainTall, {700, 320}, 0, {700, 0, 580, 320}},
      {"a main window filling the screen leaves the screen to share", screen, {480, 320}, 0, {0, 0, 480, 320}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QRect frame = ToolWindowFrame(c.Main, screen, c.Frame, c.Index);
    EXPECT_EQ(frame, c.Expected);
    EXPECT_TRUE(screen.contains(frame));
    if (c.Main != screen) {
      EXPECT_FALSE(frame.intersects(c.Main));
    }
  }
}

// A main window as far as a form manager needs one: owner of nothing, and
// placing tool windows without stored bounds at a fixed point.
class TTestHost : public IRToolHost {
 public:
  QObject* ToolOwner() override { return nullptr; }
  void PushModalForm(TfrmBaseMaint*) override {}
  void PopModalForm() override {}
  void SetActiveConfigTool(TfrmBaseMaint* form) override { Active = form; }
  void ReSetActiveConfigTool(TfrmBaseMaint* form) override {
    if (Active == form) Active = nullptr;
  }
  void PlaceToolWindow(QWidget* form) override {
    ++Placed;
    form->move(Placement);
  }
  TfrmBaseMaint* Active = nullptr;
  int Placed = 0;
  QPoint Placement{50, 60};
};

TEST(ToolWindowBoundsTest, AClosedToolWindowComesBackWithTheSameGeometryRoundAfterRound) {
  TTestHost host;
  TRFM_Fact manager(&host);
  const auto open = [&] {
    manager.ShowToolForm(2, 0, 0, false);
    QCoreApplication::processEvents();
    return manager.GetForm();
  };
  const auto close = [&](TfrmBaseMaint* form) {
    form->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };

  // Without stored bounds the main window places it.
  TfrmBaseMaint* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(host.Placed, 1);
  EXPECT_EQ(form->pos(), host.Placement);
  EXPECT_EQ(host.Active, form);

  const struct {
    const char* Name;
    QRect Geometry;  // frame position, client size, as the user left it
  } rows[] = {
      {"where it was placed", {50, 60, 480, 320}},
      {"moved and resized", {300, 200, 640, 500}},
      {"at the screen's corner", {0, 0, 400, 300}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    form->move(row.Geometry.topLeft());
    form->resize(row.Geometry.size());
    QCoreApplication::processEvents();
    const QRect frame = form->frameGeometry(), client = form->geometry();
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      close(form);
      EXPECT_EQ(manager.GetForm(), nullptr);
      EXPECT_EQ(host.Active, nullptr);
      form = open();
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->frameGeometry(), frame);
      EXPECT_EQ(form->geometry(), client);
    }
  }
  EXPECT_EQ(host.Placed, 1);  // stored bounds are never placed again
  close(form);
}

TEST(ToolWindowBoundsTest, APlaceholderSaysTheToolIsNotAvailable) {
  TfrmToolPlaceholder form(nullptr, QStringLiteral("Fact Tool"), 10005);
  auto* note = form.findChild<QLabel*>(QStringLiteral("lblNotAvailable"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->text(), QStringLiteral("The Fact Tool is not available in this version."));
  EXPECT_TRUE(form.IsPlaceholder());
  EXPECT_FALSE(form.CanLock());
  int classKey = 5, objKey = 5;
  form.GetCurrentObj(classKey, objKey);  // asks nothing
  EXPECT_EQ(classKey, 0);
  EXPECT_EQ(objKey, 0);
}

}  // namespace

// A window shown and fitted before the window manager has framed it: its frame is to come around it, a title bar
// above its client area. It grows down to the work area's bottom, frame and all. Slip: the title bar is counted
// twice, once as the frame's top taken at the client area's and once in the frame's height.
TEST(ToolWindowFitTest, AWindowNotFramedYetGrowsDownToTheWorkAreasBottom) {
  QWidget framed;  // a window of the program the window manager has framed
  framed.setGeometry(10, 30, 200, 100);
  framed.show();
  QCoreApplication::processEvents();
  const QMargins frame = FrameMarginsOf(&framed);
  ASSERT_NE(frame, QMargins());

  QWidget form(nullptr, Qt::FramelessWindowHint);  // no frame yet
  auto* area = new QScrollArea(&form);
  auto* tall = new QWidget;
  tall->setMinimumSize(300, 2000);
  area->setWidget(tall);
  (new QVBoxLayout(&form))->addWidget(area);
  form.setGeometry(10, 200, 400, 300);
  form.show();
  QCoreApplication::processEvents();
  ASSERT_EQ(form.frameGeometry(), form.geometry());
  EXPECT_TRUE(FitWindowToPages(&form));
  const QRect available = form.screen()->availableGeometry();
  EXPECT_EQ(form.geometry().bottom() + frame.bottom(), available.bottom());
  EXPECT_EQ(form.y(), 200);
}
