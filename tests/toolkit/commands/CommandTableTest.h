#pragma once
// The fixture of the tests walking the command table: each row on a server of
// its own with the starter data (a row reads nothing another row saved,
// whichever order they run in), the row's tool opened from the main window's
// tool bar, in front.
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/BaseMaint.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "toolkit/commands/CommandTable.h"

class TCommandTableTest : public MainWindowServerTest, public ::testing::WithParamInterface<TCommandRow> {
 protected:
  void SetUp() override {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);  // reads back, and saves a row's starter changes
    AddUser(FServer->DbFile(), "holder", 1);  // holds an object of the command
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    GetParam().Register();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    YesAnswer = mrYes;
  }
  void TearDown() override {
    TableUndo() = {};
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(GetParam().ToolButton, {});
    QLocale::setDefault(QLocale::c());
    TearDownTestSuite();
  }

  TfrmBaseMaint* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    if (!GetParam().DefaultCategory.empty()) DefaultCategory = QString::fromStdString(GetParam().DefaultCategory);
    Window->show();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == GetParam().ToolButton) b->click();
    QApplication::processEvents();
    TfrmBaseMaint* tool = Window->ActiveConfigTool();
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmBaseMaint* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
};
