#pragma once
// Shared by the dialog tests: one application per test program, a fresh
// registry store and trace per test, a temporary user folder, and the dialog
// answerer that records what was shown.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLayout>
#include <gtest/gtest.h>

#include "platform/win/Registry.h"
#include "shared/appforms/MsgTestSupport.h"
#include "src/shared/appforms/QvaMsgHandler.h"
#include "src/shared/global/QvgResStrings.h"
#include "src/shared/global/VantorRegistry.h"
#include "support/Screenshots.h"
#include "support/TraceCapture.h"

// The program's message handler shows every message box.
class DialogTestEnvironment : public AppTestEnvironment {
 public:
  void SetUp() override {
    AppTestEnvironment::SetUp();
    FHandler = std::make_unique<TQvaMsgHandler>();
  }
  void TearDown() override {
    FHandler.reset();
    AppTestEnvironment::TearDown();
  }

 private:
  std::unique_ptr<TQvaMsgHandler> FHandler;
};

class DialogTest : public TraceTest {
 protected:
  void TearDown() override {
    ForgetSettingsAppPasswords();
    TraceTest::TearDown();
  }
  // A configuration in the host form.
  static void AddConfig(const QString& name, const QString& spn = QString()) {
    const TQvgConfigDetails details{QString(), QStringLiteral("host"), 7001, QString(), spn};
    ASSERT_TRUE(WriteServerConfig(name, details, true));
  }
  // A file with some content, its folders made.
  QString MakeFile(const QString& relative) {
    const QString path = TempPath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("data");
    return path;
  }
  // Shows the dialog (its show-time set-up runs) and saves its picture.
  static void Grab(QDialog& dialog, const QString& name) {
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.grab().save(ScreenshotPath(name)));
  }
  // The height of a form that follows its rows, once its layout has settled.
  static int Height(QWidget& form) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    form.layout()->activate();
    return form.height();
  }
  static QString Text(int msgNo) { return LoadResourceString(msgNo, false, false); }
  RecordingAnswerer Answerer;
};
