// Every object a new database is seeded with, selected in each tool that
// edits it, locked, its fields tabbed through, the tool's own check run where
// it has one, and saved unchanged through the real main window: the tool and
// the server must take it as it is, without a word. Each object refused is
// one failure naming the tool, its place in the tree and why.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLocale>
#include <QPointer>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>

#include "platform/vcl/ComCtrls.h"
#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/BaseMaint.h"
#include "src/tools/audit/AuditTool.h"
#include "src/tools/calendar/CalendarTool.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/escalation/EscalationTool.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/icon/IconTool.h"
#include "src/tools/image/ImageTool.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/map/MapTool.h"
#include "src/tools/menu/QvaFrmMenu.h"
#include "src/tools/mergedef/MergeDefTool.h"
#include "src/tools/message/FrmMessage.h"
#include "src/tools/notification/NotifyTool.h"
#include "src/tools/otv/QvaFrmOtvFunction.h"
#include "src/tools/parameter/ParamTool.h"
#include "src/tools/prompt/PromptTool.h"
#include "src/tools/rules/QvaFrmBusRule.h"
#include "src/tools/rules/QvaFrmBusValidRule.h"
#include "src/tools/scripting/ScriptingTool.h"
#include "src/tools/search/SearchTool.h"
#include "src/tools/status/StatusTool.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/user/UserTool.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "support/MainWindowEnvironment.h"
#include "support/ServerFixture.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// A tool as the main window opens it: its registration, the class it opens
// on, and the check it runs on the object shown where it has one of its own.
struct ToolCase {
  const char* Name;
  void (*Register)();
  int ClassKey;
  bool (*Check)(TfrmBaseMaint*) = nullptr;
};

void PrintTo(const ToolCase& t, std::ostream* os) { *os << t.Name; }

bool CheckPolicy(TfrmBaseMaint* tool) { return static_cast<TfrmEscalation*>(tool)->CheckPolicy(); }
// The action type's check on its page; on the groups page the children's check, of a group.
bool CheckActionTypeOrGroup(TfrmBaseMaint* tool) {
  auto* w = static_cast<TfrmWorkflow*>(tool);
  if (w->GetObjectKey() <= 0) return true;
  if (!w->ActionGroupsShown() ? w->ActionTypeCheck() : !w->CurrentGroup() || !w->CurrentGroup()->IsGroup || w->ChildCheck())
    return true;
  w->ShowValidationError();
  return false;
}

const ToolCase Tools[] = {
    {"Parameter", RegisterParameterTool, TfrmParam::ParamClass},
    {"Prompt", RegisterPromptTool, TfrmPrompt::PromptClass},
    {"Icon", RegisterIconTool, TFrmIcon::IconClass},
    {"Image", RegisterImageTool, TQvaFrmImage::ImageClass},
    {"Calendar", RegisterCalendarTool, calendar::CalendarClass},
    {"MergeDefinition", RegisterMergeDefinitionTool, TfrmMergDef::MergeClass},
    {"Notification", RegisterNotificationTool, TfrmNotify::NotifyClass},
    {"Escalation", RegisterEscalationTool, TfrmEscalation::EscalationClass, CheckPolicy},
    {"Workflow", RegisterWorkflowTool, TfrmWorkflow::HierarchyClass, CheckActionTypeOrGroup},
    {"Trigger", RegisterTriggerTool, TfrmTriggeredOp::TriggerClass},
    {"Audit", RegisterAuditTool, audit::ProfileClass},
    {"ClassData", RegisterClassTool, 1},
    {"Fact", RegisterFactTool, 2},
    {"Map", RegisterMapTool, TfrmMapMaint::MapClass},
    {"Menu", RegisterMenuTool, TfrmMenu::MenuClass},
    {"Message", RegisterMessageTool, TfrmMessage::MessageClass},
    {"BusinessRule", RegisterBusRuleTool, TfrmBusRule::RuleClass},
    {"Validation", RegisterValidationTool, TfrmBusValidRule::ValidationClass},
    {"OtvFunction", RegisterOtvFunctionTool, TfrmOTVFunction::FunctionClass},
    {"Scripting", RegisterScriptingTool, script::ScriptClass},
    {"Search", RegisterSearchTool, searchtool::SearchClass},
    {"Status", RegisterStatusTool, status::FactStateClass},
    {"User", RegisterUserTool, TfrmUserSecurity::UserClass},
    {"InterfaceDesign", RegisterInterfaceDesignTool, TfrmConfig::ToolClass},
};

// What a tool tells on showing a starter object and saves all the same: a
// notice the starter data is there to show, not a refusal.
const struct {
  const char* Tool;
  const char* Node;
  const char* Text;
} Notices[] = {
    // A class on a table of text columns only, which the storage map names.
    {"ClassData", "TextOnly", "has no free Integer and Decimal columns"},
};

bool OnlyNotices(const char* tool, const QString& node, const QStringList& why) {
  if (why.value(0) != QStringLiteral("saved, but told")) return false;
  for (const QString& text : why.mid(1)) {
    bool known = false;
    for (const auto& n : Notices)
      known |= qstrcmp(n.Tool, tool) == 0 && node == QLatin1String(n.Node) && text.contains(QLatin1String(n.Text));
    if (!known) return false;
  }
  return true;
}

// A node by the texts from its tree's top down: trees are built again after a
// Save, so a node is found afresh each time.
using NodePath = QStringList;

class StarterObjectsTest : public MainWindowServerTest, public ::testing::WithParamInterface<ToolCase> {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    GetParam().Register();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(GetParam().ClassKey, {});
    QLocale::setDefault(QLocale::c());
  }

  TfrmBaseMaint* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    Window->CreateConfigTool(GetParam().ClassKey, 0, 0);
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

  // The trees of current objects; a tree the tool keeps for obsolete or built-in ones is left out.
  static QList<TTreeView*> CurrentTrees(TfrmBaseMaint* tool) {
    QList<TTreeView*> trees;
    for (TTreeView* tree : tool->findChildren<TTreeView*>()) {
      const QString name = tree->objectName();
      if (!name.contains(QStringLiteral("Obsolete")) && !name.contains(QStringLiteral("Builtin"))) trees << tree;
    }
    return trees;
  }
  // The pages holding the tree, outermost first, as the user would pick them.
  static void ShowPagesOf(QWidget* tree) {
    QList<TTabSheet*> sheets;
    for (QWidget* w = tree; w; w = w->parentWidget())
      if (auto* sheet = dynamic_cast<TTabSheet*>(w); sheet && sheet->PageControl()) sheets.prepend(sheet);
    for (TTabSheet* sheet : sheets)
      if (sheet->PageControl()->ActivePage() != sheet) sheet->PageControl()->SetActivePage(sheet);
    QApplication::processEvents();
  }
  static NodePath PathOf(TTreeNode* node) {
    NodePath path;
    for (; node; node = node->Parent()) path.prepend(node->Text());
    return path;
  }
  static TTreeNode* Find(TTreeView* tree, const NodePath& path) {
    TTreeNode* node = nullptr;
    for (qsizetype i = 0; i < path.size(); ++i) {
      TTreeNode* next = nullptr;
      for (TTreeNode* n = node ? node->GetFirstChild() : tree->Items().GetFirstNode(); n && !next;
           n = n->GetNextSibling())
        if (n->Text() == path[i]) next = n;
      if (!next) return nullptr;
      if (i + 1 < path.size() && !next->isExpanded()) {
        next->setExpanded(true);  // a tree filled on expanding shows the children then
        QApplication::processEvents();
      }
      node = next;
    }
    return node;
  }
  // Every node, opened as the user opens it where it shows children; a group
  // the data holds inside itself is walked once.
  static QList<NodePath> AllPaths(TTreeView* tree) {
    QList<NodePath> paths;
    std::function<void(TTreeNode*)> walk = [&](TTreeNode* first) {
      for (TTreeNode* n = first; n; n = n->GetNextSibling()) {
        const NodePath path = PathOf(n);
        paths << path;
        if (!n->HasChildren() || path.count(n->Text()) > 1) continue;
        try {
          n->setExpanded(true);
          QApplication::processEvents();
        } catch (const std::exception& e) {
          ADD_FAILURE() << tree->objectName().toStdString() << ": " << path.join(u'/').toStdString()
                        << " cannot be opened: " << e.what();
          continue;
        }
        walk(n->GetFirstChild());
      }
    };
    walk(tree->Items().GetFirstNode());
    return paths;
  }

  // Each field of the details takes the focus and leaves it again, as Tab
  // walks them: what a field shows is what it writes back.
  static void TabThroughFields(TfrmBaseMaint* tool) {
    QList<QWidget*> fields;
    for (QWidget* w : tool->findChildren<QWidget*>()) {
      if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) continue;
      if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QTabBar*>(w))
        continue;
      if (w->focusProxy()) continue;
      fields << w;
    }
    QWidget* back = tool->focusWidget();
    for (QWidget* w : fields) {
      w->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
    }
    if (back) back->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
  }

  // Lock and Save with nothing changed: empty when saved with nothing said, else
  // whether it saved, every message shown from the lock on and every row of the errors.
  QStringList SaveUnchanged(TfrmBaseMaint* tool) {
    Shown.clear();
    Window->btnLock->click();
    Activate(tool);
    TabThroughFields(tool);
    QStringList why;
    if (GetParam().Check && !GetParam().Check(tool)) why << QStringLiteral("its check refused");
    Window->btnCommit->click();
    Activate(tool);
    why << Shown;
    bool saved = false;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) {
        const QString text = form->RowText(i, 3);
        if (text == QStringLiteral("The commit process was successful")) saved = true;
        else if (!text.isEmpty() && !text.startsWith(QStringLiteral("Commit process started"))) why << text;
      }
    if (saved && why.isEmpty()) return {};
    why.prepend(saved ? QStringLiteral("saved, but told") : QStringLiteral("not saved"));
    // Back to the stored state for the next object.
    YesAnswer = mrYes;
    Window->btnCancel->click();
    YesAnswer = mrNone;
    Activate(tool);
    return why;
  }
};

TEST_P(StarterObjectsTest, EachStarterObjectSavesUnchangedAfterALock) {
  TfrmBaseMaint* tool = Open();
  ASSERT_NE(tool, nullptr) << GetParam().Name;
  int walked = 0;
  for (QPointer<TTreeView> tree : CurrentTrees(tool)) {
    const QString treeName = tree->objectName();
    ShowPagesOf(tree);
    for (const NodePath& path : AllPaths(tree)) {
      TTreeView* now = tree;
      ASSERT_NE(now, nullptr) << treeName.toStdString() << " is gone";
      ++walked;
      QStringList why;
      try {
        ShowPagesOf(now);
        TTreeNode* node = Find(now, path);
        if (!node) {
          ADD_FAILURE() << treeName.toStdString() << ": " << path.join(u'/').toStdString() << " not found again";
          continue;
        }
        now->SetSelected(node);
        QApplication::processEvents();
        why = SaveUnchanged(tool);
      } catch (const std::exception& e) {
        why << QStringLiteral("raised: %1 | %2").arg(QString::fromUtf8(e.what()), Shown.join(QStringLiteral(" | ")));
        Window->btnCancel->click();
      }
      if (!why.isEmpty() && !OnlyNotices(GetParam().Name, path.last(), why))
        ADD_FAILURE() << GetParam().Name << " " << treeName.toStdString() << ": " << path.join(u'/').toStdString()
                      << " refused: " << why.join(QStringLiteral(" | ")).toStdString();
    }
  }
  EXPECT_GT(walked, 0);
}

INSTANTIATE_TEST_SUITE_P(Tools, StarterObjectsTest, ::testing::ValuesIn(Tools),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.Name); });

}  // namespace
