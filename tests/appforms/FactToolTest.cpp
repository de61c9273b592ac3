// The Fact Tool through the real main window on corvex-server: the trees and
// their loading, the display, the operation-button masks, the control states
// by fact type, derivation, storage and lock, the diagnostic view, and the
// small requests and dialogs it uses.
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "MainWindowEnvironment.h"
#include "src/appforms/ConfigLoomstead.h"
#include "src/appforms/FactDef.h"
#include "src/appforms/FactDialogs.h"
#include "src/appforms/FactKeys.h"
#include "src/comm/QvcFactRPCs.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "stubs/StubTestSupport.h"
#include "support/Screenshots.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace factkeys;

constexpr int CustomerClass = 500, Surname = 5001, CustomerNumber = 5002, AccountManager = 5004, ReferredBy = 5005,
              Preferred = 5006, ManagerName = 5007, Email = 5008, Phone = 5009, OldCode = 5010,
              SurnameSoundex = 5011, ReferredByLink = 5012;
// A class whose name fact belongs to another class.
constexpr int BrokenClass = 510;

class FactToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    ExecOnDb(FServer->DbFile(),
             "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, 510, 46000.5);"
             "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
             " (1, 510, 10001, 'Broken'), (1, 510, 10002, 'Broken'), (1, 510, 10017, 3),"
             " (1, 510, 10022, 100), (1, 510, 10014, 5001);");
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("viewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_FAC"), 1}},
                                 false, &error))
        << error.toStdString();
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
    RegisterFactTool();
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(FactClass, {});
    AttributeTypeChosen().clear();
  }

  void Start(const QString& user = QStringLiteral("admin"), const QStringList& more = {}) {
    ASSERT_NO_FATAL_FAILURE(LogIn(more, user));
    Window->show();
  }
  TfrmFactDef* OpenTool() {
    Window->CreateConfigTool(FactClass, 0, 0);
    auto* tool = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static TTreeNode* ClassNode(TTreeView* tree, const QString& name) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text() == name) return n;
    return nullptr;
  }
  static QStringList Children(TTreeNode* node) {
    QStringList names;
    for (int i = 0; node && i < node->Count(); ++i) names << node->Item(i)->Text();
    return names;
  }
  static void SelectFact(TfrmFactDef* tool, int fact, bool obsolete = false) {
    tool->pgcListView->SetActivePage(obsolete ? tool->tsObsolete : tool->tsCurrent);
    TTreeView* tree = tool->ActiveListTree();
    tool->SelectClassNode(tree, CustomerClass);
    tool->SelectFactNode(tree, CustomerClass, fact);
  }
  QStringList Calls(const QString& service) const {
    return FServer->CallLog().filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  // The fact loads of a class in the call log (the full fact read with the class key as its third parameter).
  qsizetype FactLoads(int classKey) const {
    return FServer->CallLog()
        .filter(QRegularExpression(QStringLiteral("^KVO_GetFullFct\\S* session=\\d+ 1=-?\\d+ 2=-?\\d+ 3=%1( |$)").arg(classKey)))
        .size();
  }
  static bool Usable(QWidget* w) { return w->isEnabled(); }
  static bool Locked(QWidget* w) {
    if (auto* e = dynamic_cast<TEdit*>(w)) return e->ReadOnly();
    if (auto* c = dynamic_cast<TQvComboBox*>(w)) return c->ReadOnly();
    if (auto* b = dynamic_cast<TQvCheckBox*>(w)) return b->ReadOnly();
    return !w->isEnabled();
  }
};

TEST_F(FactToolTest, TheButtonOpensTheToolWhichListsClassesAndLoadsFactsOnce) {
  Start();
  TfrmFactDef* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->IsPlaceholder());
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool"));
  // Fact-based classes that are extensible or no configuration classes, sorted.
  ASSERT_NE(ClassNode(tool->tvCurrent, QStringLiteral("Customer")), nullptr);
  ASSERT_NE(ClassNode(tool->tvCurrent, QStringLiteral("User")), nullptr);
  EXPECT_EQ(ClassNode(tool->tvCurrent, QStringLiteral("Fact")), nullptr);
  QStringList top;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling()) top << n->Text();
  QStringList sorted = top;
  std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  EXPECT_EQ(top, sorted);
  EXPECT_TRUE(ClassNode(tool->tvCurrent, QStringLiteral("Customer"))->HasChildren());

  // Selecting Customer twice reads its facts once; companions, obsolete facts stay out of the Current tree.
  EXPECT_EQ(FactLoads(CustomerClass), 0);
  TTreeNode* customer = ClassNode(tool->tvCurrent, QStringLiteral("Customer"));
  tool->SelectNode(customer, true);
  EXPECT_EQ(FactLoads(CustomerClass), 1);
  tool->SelectNode(ClassNode(tool->tvCurrent, QStringLiteral("User")), true);
  tool->SelectNode(ClassNode(tool->tvCurrent, QStringLiteral("Customer")), true);
  EXPECT_EQ(FactLoads(CustomerClass), 1);
  customer = ClassNode(tool->tvCurrent, QStringLiteral("Customer"));
  const QStringList facts = Children(customer);
  EXPECT_TRUE(facts.contains(QStringLiteral("Surname")));
  EXPECT_TRUE(facts.contains(QStringLiteral("Email")));
  for (const char* hidden : {"SurnameSoundex", "ReferredByLink", "OldCode"})
    EXPECT_FALSE(facts.contains(QLatin1String(hidden))) << hidden;
  EXPECT_TRUE(Children(ClassNode(tool->tvObsolete, QStringLiteral("Customer"))).contains(QStringLiteral("OldCode")));
  // No fact selected: the plain caption.
  EXPECT_EQ(tool->Caption(), QStringLiteral("Fact Tool"));

  // A second opening brings the same window back.
  Window->CreateConfigTool(FactClass, 0, 0);
  EXPECT_EQ(Window->ActiveConfigTool(), tool);
}

}  // namespace
