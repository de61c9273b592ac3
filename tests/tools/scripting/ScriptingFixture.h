#pragma once
// What the script model's and the Scripting Tool's tests share: the main
// window logged in to a server with the starter scripts, the tool opened from
// the tool bar, a check that the model holds what the data manager holds, and
// a capture of the trace lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "platform/rtl/RtlErrors.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminScriptList.h"
#include "src/shared/global/QvgTrace.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/TraceCapture.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace scriptingtest {

using namespace script;

// The starter scripts (server/seed/seed_scripting.cpp).
constexpr int BillingEnquiry = 101, FaultReport = 102, OldSurvey = 103;
constexpr int AskAccount = 201, AskAmount = 202, ConfirmPayment = 203, OldQuestion = 204, DescribeFault = 205,
              CheckPower = 206, BookEngineer = 207, LooseQuestion = 211, StrayQuestion = 212, RetiredStray = 213;
constexpr int AccountGiven = 301, AmountGiven = 302, StartAgain = 303, FaultDescribed = 304, PowerOn = 305,
              BackToStart = 306, RetiredRoute = 307, PowerOff = 308;

// Trace lines written while it lives, without their class prefix.
class TraceLines {
 public:
  TraceLines() {
    TQvgTrace* t = QvgTrace();
    FWasActive = t->Active();
    FFlags = t->Flags();
    FPrintTime = t->PrintTime;
    t->SetActive(true);
    t->SetFlags(FFlags | (1u << tcVisualComponents) | (1u << tcDataSets));
    t->PrintTime = false;
    t->AddObserver(&FCapture);
  }
  ~TraceLines() {
    TQvgTrace* t = QvgTrace();
    t->RemoveObserver(&FCapture);
    t->SetActive(FWasActive);
    t->SetFlags(FFlags);
    t->PrintTime = FPrintTime;
  }
  // The lines that contain text.
  QStringList Matching(const QString& text) const {
    QStringList found;
    for (const QString& line : FCapture.Lines())
      if (line.contains(text)) found << line.section(QLatin1Char(':'), 1).trimmed();
    return found;
  }

 private:
  CapturingObserver FCapture;
  bool FWasActive = false;
  quint32 FFlags = 0;
  bool FPrintTime = true;
};

class ScriptingTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterScriptingTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ScriptClass, {});
  }

  // The main window without the tool; the model loaded as the tool loads it.
  TRAdminScriptList* LoadModel() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    TRDataMan* dm = DM();
    for (int cls : {ScriptClass, NodeClass, ChainClass}) {
      dm->GetFullObject(1, cls, true, false);
      dm->LoadClassFacts(cls, false);
      dm->AssignSystemFacts(cls);
    }
    dm->HoldNotifications();
    for (int cls : {ScriptClass, NodeClass, ChainClass}) dm->GetAllFull(cls, true);
    dm->ReleaseNotifications();
    return ScriptList();
  }

  // Opened by its button on the tools' tool bar.
  TfrmScripting* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == ScriptClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmScripting*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmScripting* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }

  // The keys of a script's nodes in list order, and of a node's chains.
  static std::vector<int> NodeKeys(const TRAdminScript* script) {
    std::vector<int> keys;
    for (int i = 0; script && i < script->NodeCount(); ++i) keys.push_back(script->GetNode(i)->Key());
    return keys;
  }
  static std::vector<int> ChainKeys(const TRAdminNode* node) {
    std::vector<int> keys;
    for (int i = 0; node && i < node->NodeChainCount(); ++i) keys.push_back(node->GetNodeChain(i)->Key());
    return keys;
  }

  // The model holds a record for every object the data manager holds and no
  // other; each node is linked once, into the script its 290 names when that
  // has a record, and each chain likewise by 301; no record lives outside.
  static void ExpectModelMatchesDataManager(TRAdminScriptList* model) {
    TRDataMan* dm = DM();
    auto keysOf = [&](int cls) {
      std::vector<int> keys;
      int key = 0;
      dm->ObjIterInit(cls, key);
      while (dm->ObjIterNext(cls, key)) keys.push_back(key);
      return keys;
    };
    const std::vector<int> scripts = keysOf(ScriptClass), nodes = keysOf(NodeClass), chains = keysOf(ChainClass);
    for (int k : scripts) EXPECT_NE(model->FindScript(k), nullptr) << "script " << k;
    for (int k : nodes) EXPECT_NE(model->FindNode(k), nullptr) << "node " << k;
    for (int k : chains) EXPECT_NE(model->FindNodeChain(k), nullptr) << "chain " << k;
    EXPECT_EQ(model->ScriptCount(), int(scripts.size()));
    EXPECT_EQ(model->NodeCount(), int(nodes.size()));
    EXPECT_EQ(model->NodeChainCount(), int(chains.size()));
    EXPECT_EQ(TRAdminSuperFB::LiveCount(), model->ScriptCount() + model->NodeCount() + model->NodeChainCount());
    std::map<int, int> nodeLinks, chainLinks;
    for (int k : scripts)
      if (const TRAdminScript* s = model->FindScript(k))
        for (int n : NodeKeys(s)) {
          ++nodeLinks[n];
          EXPECT_EQ(dm->GetObjRefKey(NodeClass, n, fkNodeScript), k) << "node " << n << " in script " << k;
        }
    for (int k : nodes) {
      const int script = dm->GetObjRefKey(NodeClass, k, fkNodeScript);
      EXPECT_EQ(nodeLinks[k], model->FindScript(script) ? 1 : 0) << "links of node " << k;
      if (const TRAdminNode* n = model->FindNode(k))
        for (int c : ChainKeys(n)) {
          ++chainLinks[c];
          EXPECT_EQ(dm->GetObjRefKey(ChainClass, c, fkChainOwnerNode), k) << "chain " << c << " in node " << k;
        }
    }
    for (int k : chains)
      EXPECT_EQ(chainLinks[k], model->FindNode(dm->GetObjRefKey(ChainClass, k, fkChainOwnerNode)) ? 1 : 0)
          << "links of chain " << k;
  }

  static TRDataMan* DM() { return GetDataMan(); }
};

}  // namespace scriptingtest
