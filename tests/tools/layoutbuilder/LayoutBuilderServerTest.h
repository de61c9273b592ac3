#pragma once
// The layout builder through the real main window against a server of its
// own for each test (the tests save and edit the same starter layouts), with
// a second user "designer" to read commits back: the Interface Design Tool
// opened from the main window, the builder shown modally by Edit Layout and
// worked by the test while it is shown, the server's calls since a mark, and
// one object's facts as another session reads them.
#include <QApplication>
#include <QGuiApplication>
#include <QLocale>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/ResizePanel.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

// The voyage layout of the server's seed (server/seed/seed_layout_builder_events.cpp).
namespace voyage {
inline constexpr int VoyageLayout = 53000;
// Template keys; each placed template's group has the same key.
inline constexpr int VoyagePanel = 53000, LegPanel = 53001, StopPanel = 53002, NotePanel = 53003, VoyageGrid = 53004,
                     VoyageOverlay = 53005, OverlayPage = 53006, AfterPanel = 53007, TailPanel = 53008,
                     SparePanel = 53009;
inline constexpr int VoyageName = 16300, VoyageOpen = 16302, VoyageCode = 16303;
// The placed templates in their order.
inline const std::vector<int> SeedOrder = {VoyagePanel,   LegPanel,    StopPanel,  NotePanel, VoyageGrid,
                                           VoyageOverlay, OverlayPage, AfterPanel, TailPanel};
}  // namespace voyage

class LayoutBuilderServerTest : public MainWindowServerTest {
 protected:
  void SetUp() override {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    ChangeDatabase();
    AddUser(FServer->DbFile(), "designer", 1);  // the second session
    if (UsesBritishLocale()) {
      QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
      QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    }
    RegisterInterfaceDesignTool();
    RegisterLayoutBuilderTool();  // Edit Layout opens it
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    LogIn(LoginOptions());
    ASSERT_FALSE(HasFatalFailure());
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
    Tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
    ASSERT_NE(Tool, nullptr);
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(TfrmConfig::ToolClass, {});
    RegisterToolWindow(idt::ClsLayout, {});
    if (UsesBritishLocale()) QLocale::setDefault(QLocale::c());
    TearDownTestSuite();
  }

  // ---- Where the suites differ
  // The starter database as another server would hold it; before anyone logs in.
  virtual void ChangeDatabase() {}
  // The British English locale and the program's display name, for the texts the suite checks.
  virtual bool UsesBritishLocale() const { return false; }
  // The program's options at login besides the user: no splash screen.
  virtual QStringList LoginOptions() const { return {QStringLiteral("-nss")}; }
  // Windows other than the builder the suite answers itself; a negative
  // answer leaves the window to the builder's handling or the default answer.
  virtual int AnswerDialog(const DialogRequest&) { return -1; }

  // The builder shown modally runs OnShown, then closes with the result that leaves.
  int Answer(const DialogRequest& r) override {
    if (const int answer = AnswerDialog(r); answer >= 0) return answer;
    if (r.Kind == QLatin1String("frmLayoutBuilder")) {
      auto* builder = dynamic_cast<TfrmLayoutBuilder*>(r.Dialog);
      Captions << r.Caption;
      if (builder && OnShown) OnShown(builder);
      return builder && builder->ModalResult() != mrNone ? builder->ModalResult() : int(mrCancel);
    }
    return MainWindowServerTest::Answer(r);
  }
  // Edit Layout on layout; onShown works the builder while it is shown.
  bool Build(int layout, const std::function<void(TfrmLayoutBuilder*)>& onShown) {
    OnShown = onShown;
    const bool ok = Tool->BuildNewLayout(layout, 0);
    OnShown = nullptr;
    return ok;
  }
  // The builder made the active window, as a person's clicks would find it;
  // tall enough that the gestures' groups show in the preview unscrolled.
  static void Activate(TfrmLayoutBuilder* b) {
    b->resize(1100, 1100);
    b->show();
    QApplication::setActiveWindow(b);
    QApplication::processEvents();
  }
  // The placed templates in the preview's order.
  static std::vector<int> Order(TfrmLayoutBuilder* b) {
    std::vector<int> keys;
    for (TResizeGroup* g : b->Preview()->CurLayoutList()) keys.push_back(g->GroupID);
    return keys;
  }
  // A list's item of that object key.
  static QListWidgetItem* Item(TListBox* list, int key) {
    for (int i = 0; i < list->Count(); ++i)
      if (int(list->Objects(i)) == key) return list->item(i);
    return nullptr;
  }

  // ---- The server
  void MarkCalls() { Mark = FServer->CallLog().size(); }
  QStringList CallsSinceMark() const { return FServer->CallLog().mid(Mark); }
  // The calls of one service.
  static QStringList Named(const QStringList& calls, const QString& service) {
    QStringList lines;
    for (const QString& line : calls)
      if (line.startsWith(service + QLatin1Char(' '))) lines << line;
    return lines;
  }
  QStringList Calls(const QString& service) const { return Named(CallsSinceMark(), service); }

  // Text values of an object's facts as another session reads them; a
  // failure stands at key 0.
  std::map<int, std::string> ServerValues(int cls, int key, const std::vector<int32_t>& facts) {
    return WireSession::ReadFactsElsewhere(*FServer, "designer", cls, key, facts);
  }
  // One fact of an object as another session reads it ("none" when the object has no value).
  std::string ServerValue(int cls, int key, int fact) {
    const auto values = ServerValues(cls, key, {fact});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(fact);
    return value == values.end() ? "none" : value->second;
  }

  TRDataMan* DM = nullptr;
  TfrmConfig* Tool = nullptr;
  std::function<void(TfrmLayoutBuilder*)> OnShown;
  QStringList Captions;  // of the builder, each time it was shown
  qsizetype Mark = 0;
};
