#pragma once
// What the Auditing Tool's tests share: the main window logged in to a server
// with the starter profiles (server/seed/seed_audit.cpp), the tool opened by
// its button, the trees read as paths, and selection as the user makes it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comm/QvcConnection.h"
#include "src/data/RDataMan.h"
#include "src/tools/audit/AuditTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace audittest {

using namespace audit;

// The starter profiles, groups and audited facts.
constexpr int CustomerAudit = 101, RetiredProfile = 102, NamelessProfile = 103, FactAudit = 104, SystemProfile = 5;
constexpr int StatusChanges = 201, OldStatusReads = 202, RetiredGroup = 203, ScriptFacts = 204;
constexpr int ScriptNameAudit = 301, ScriptVersionAudit = 302;
constexpr int StatusClass = 64, ScriptClass = 66;

class AuditTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    RegisterAuditTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(ProfileClass, {});
  }

  // Opened by its button on the tools' tool bar, as the user does.
  TfrmAudit* Open(const QString& user = QStringLiteral("admin")) {
    LogIn({QStringLiteral("-nss")}, user);
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == ProfileClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmAudit*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  void Lock(TfrmAudit* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }

  // A node's path of labels from the root, "Profiles/..." .
  static QString PathOf(const TTreeNode* node) {
    QStringList parts;
    for (const TTreeNode* n = node; n; n = n->Parent()) parts.prepend(n->Text());
    return parts.join(u'/');
  }
  // Every node of a tree as its path, with "(placeholder)" and "(grey)" marks.
  static QStringList Paths(TfrmAudit* tool, TTreeView* tree) {
    QStringList paths;
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext()) {
      QString p = PathOf(n);
      if (const TRNodeTypeDefn* r = TfrmAudit::RecordOf(n); r && r->Placeholder) p += QStringLiteral(" (placeholder)");
      if (tree == tool->tvObsolete && tool->IsGreyNode(n)) p += QStringLiteral(" (grey)");
      paths << p;
    }
    return paths;
  }
  static TTreeNode* NodeAt(TTreeView* tree, const QString& path) {
    for (TTreeNode* n = tree->Items().GetFirstNode(); n; n = n->GetNext())
      if (PathOf(n) == path) return n;
    return nullptr;
  }
  // Selects the node at the path as a click does, the tree focused.
  static void Select(TfrmAudit* tool, TTreeView* tree, const QString& path) {
    TTreeNode* node = NodeAt(tree, path);
    ASSERT_NE(node, nullptr) << path.toStdString();
    tool->pgcListView->SetActivePage(tree == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    QApplication::processEvents();
    tree->setFocus();
    // A node still selected from before is clicked again: the tree's change comes as for any other.
    if (tool->CurrentNode() != node) tree->SetSelected(nullptr);
    tree->SetSelected(node);
    QApplication::processEvents();
  }
  // Types into an edit and leaves it, as the user does.
  static void TypeAndLeave(TfrmAudit* tool, TQvEdit* edit, const QString& text) {
    edit->setFocus();
    edit->SetText(text);
    tool->ControlOnExit(edit);
  }
  // Renames the selected node as the user does: its editor, the text, Return.
  static void RenameInTree(TTreeNode* node, const QString& text) {
    ASSERT_TRUE(node->EditText());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();  // the label's edit ends, a refusal's box shows
    QApplication::processEvents();  // and gives the window its activation back on the round after
  }
  // Presses a key on a widget, as the user does.
  static void Press(QWidget* w, Qt::Key key) {
    w->setFocus();
    QTest::keyClick(w, key);
    QApplication::processEvents();
  }
  // What another session reads of an object's facts.
  std::map<int32_t, std::string> Elsewhere(int classKey, int key, const std::vector<int32_t>& facts) {
    return WireSession::ReadFactsElsewhere(*FServer, "reader", classKey, key, facts);
  }
  static std::string Str(const std::map<int32_t, std::string>& values, int32_t fact) {
    auto it = values.find(fact);
    return it == values.end() ? std::string("<none>") : it->second;
  }
  // Windows shown modally answer OK when their name is in ModalOk.
  int Answer(const DialogRequest& r) override {
    if (r.Text.isEmpty() && r.Dialog && OnModal) return OnModal(r);
    if (r.Text.isEmpty() && ModalOk.contains(r.Kind)) return 1;
    if (!r.Text.isEmpty()) BoxTypes << r.DlgType;
    return MainWindowServerTest::Answer(r);
  }
  QList<TMsgDlgType> BoxTypes;  // of the boxes shown
  QList<int> Keys(int classKey, int key, int fact) {
    QList<int> keys;
    DM->BinRefGetKeys(classKey, key, fact, keys, false);
    return keys;
  }

  TRDataMan* DM = nullptr;
  QStringList ModalOk;
  // What a window shown modally does while it shows (the test looks at it, clicks OK); its answer.
  std::function<int(const DialogRequest&)> OnModal;
};

}  // namespace audittest
