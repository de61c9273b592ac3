#pragma once
// The Interface Design Tool through the real main window against a server of
// its own for each test (the tests commit to the starter data), with a second
// user "designer" to read commits back: opening the tool, selecting nodes,
// focusing controls and locking through the main window.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QApplication>
#include <QGuiApplication>
#include <QLocale>

#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

class IdtServerTest : public MainWindowServerTest {
 protected:
  void SetUp() override {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "designer", 1);  // the second session
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Configuration Loomstead"));
    RegisterInterfaceDesignTool();
    RegisterLayoutBuilderTool();  // Edit Layout opens it
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(TfrmConfig::ToolClass, {});
    RegisterToolWindow(idt::ClsLayout, {});
    QLocale::setDefault(QLocale::c());
    TearDownTestSuite();
  }

  // Logs in, opens the tool from the main window and makes it the active window.
  TfrmConfig* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    Window->CreateConfigTool(TfrmConfig::ToolClass, 0, 0);
    auto* tool = dynamic_cast<TfrmConfig*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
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
  // Text typed into an edit, then the focus back on the tree: the edit's value is written.
  static void TypeAndLeave(TfrmConfig* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->SetText(text);
    Focus(tool->tvCurrent);
  }
  void Lock(TfrmConfig* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  // The index-th top node of the Current tree.
  static TTreeNode* Root(TfrmConfig* tool, int index) {
    TTreeNode* n = tool->tvCurrent->Items().GetFirstNode();
    for (int i = 0; n && i < index; ++i) n = n->GetNextSibling();
    return n;
  }
  static TTreeNode* Child(TTreeNode* parent, const QString& text) {
    for (int i = 0; parent && i < parent->Count(); ++i)
      if (parent->Item(i)->Text() == text) return parent->Item(i);
    return nullptr;
  }
  static void Select(TTreeNode* node) {
    ASSERT_NE(node, nullptr);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // Facts of an object as the second user reads them from the server ("null" for none; a failure at key 0).
  std::map<int, std::string> ServerFacts(int classKey, int key, const std::vector<int32_t>& facts) {
    auto values = WireSession::ReadFactsElsewhere(*FServer, "designer", classKey, key, facts);
    if (values.count(0)) return values;
    for (int fact : facts) values.try_emplace(fact, "null");
    return values;
  }
  // Another session of the second user holding the locks of objects (class, key).
  std::unique_ptr<WireSession> HoldElsewhere(std::initializer_list<std::pair<int, int>> objects) {
    using W = WireSession;
    auto other = std::make_unique<WireSession>();
    std::string error;
    EXPECT_TRUE(other->Login(*FServer, "designer", error)) << error;
    for (auto [c, o] : objects)
      EXPECT_EQ(other->Call("KVO_LockObject", {W::Int(other->OperatorId), W::Int(c), W::Int(o)}, nullptr, &error), 0)
          << error;
    return other;
  }
  QString Str(int c, int o, int fct) const {
    QString s;
    DM->GetObjStrVal(c, o, fct, s);
    return s;
  }

  TRDataMan* DM = nullptr;
};
