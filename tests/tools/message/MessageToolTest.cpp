// The Message Tool through the real main window against the server.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/message/MessageDetails.h"
#include "src/tools/message/MessageTreeFrame.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace msgtool;

class MessageToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({QStringLiteral("--test-hooks")}); }

  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterMessageTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(MessageClass, {});
    SetMessageListDetailsFrameClass({});
    QLocale::setDefault(QLocale::c());
  }

  TfrmMessage* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Mark();
    Window->btnMessages->click();
    auto* tool = dynamic_cast<TfrmMessage*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Mark() { FMark = FServer->CallLog().size(); }
  QStringList Sent(const QString& service) const {
    return FServer->CallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }

  TRDataMan* DM = nullptr;
  qsizetype FMark = 0;
};

TEST_F(MessageToolTest, Smoke) {
  TfrmMessage* tool = Open();
  ASSERT_NE(tool, nullptr);
  for (const QString& line : FServer->CallLog().mid(FMark)) std::cout << line.left(300).toStdString() << "\n";
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("message-tool.png"))));
  std::cout << Shown.join("|").toStdString() << "\n";
}

}  // namespace
