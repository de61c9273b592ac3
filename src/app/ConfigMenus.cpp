#include "src/app/ConfigMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include "src/app/ConfigLoomstead.h"
#include "src/app/IconsModule.h"
#include "src/app/QvaAboutBox.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/FormManager.h"

TdtmConfigMenus::TdtmConfigMenus(TfrmConfigLoomstead* main) : QObject(main), mnuMain(new QMenuBar), FMain(main) {
  mnuMain->setObjectName(QStringLiteral("mnuMain"));
  using M = TfrmConfigLoomstead;
  QMenu* file = AddMenu(QStringLiteral("&File"), "mnuFile");
  AddItem(file, QStringLiteral("&New"), "mnuNew", 0, QKeySequence(QStringLiteral("Ctrl+N")), &M::New);
  AddItem(file, QStringLiteral("&Save"), "mnuSave", 0, QKeySequence(QStringLiteral("Ctrl+S")), &M::Commit);
  AddItem(file, QStringLiteral("&Cancel"), "mnuCancel", 0, QKeySequence(QStringLiteral("Ctrl+R")), &M::Cancel);
  AddItem(file, QStringLiteral("&Lock"), "mnuLock", 0, QKeySequence(QStringLiteral("Ctrl+L")), &M::Lock);
  file->addSeparator();
  AddItem(file, QStringLiteral("&Dependencies"), "mnuDependencies", 0, {}, &M::ShowDependencies);
  file->addSeparator();
  AddItem(file, QStringLiteral("&Reload Configuration"), "mnuReloadConfiguration", 0, {}, &M::ReloadConfiguration);
  file->addSeparator();
  QAction* import = AddItem(file, QStringLiteral("&Import..."), "mnuImport", -2, {}, nullptr);
  connect(import, &QAction::triggered, this, [this] { FMain->RunImportExport(true); });
  QAction* exportItem = AddItem(file, QStringLiteral("&Export..."), "mnuExport", -3, {}, nullptr);
  connect(exportItem, &QAction::triggered, this, [this] { FMain->RunImportExport(false); });
  file->addSeparator();
  // The desktop's Quit shortcut too, which none of the menu's own shortcuts takes.
  AddItem(file, QStringLiteral("E&xit"), "mnuExit", 0, QKeySequence(QStringLiteral("Ctrl+F4")), &M::ExitApp)
      ->setShortcuts({QKeySequence(QStringLiteral("Ctrl+F4")), QKeySequence(QStringLiteral("Ctrl+Q"))});

  QMenu* edit = AddMenu(QStringLiteral("&Edit"), "mnuEdit");
  // No key of its own: Ctrl+Z stays the typing undo of the text field that has the focus.
  AddItem(edit, QStringLiteral("&Undo"), "mnuUndo", 0, {}, &M::UnDo);
  AddItem(edit, QStringLiteral("&Refresh"), "mnuRefresh", 0, QKeySequence(QStringLiteral("F5")), &M::Refresh);
  AddItem(edit, QStringLiteral("R&ename"), "mnuRename", 0, QKeySequence(QStringLiteral("F2")), &M::Rename);
  AddItem(edit, QStringLiteral("O&bsolete/Restore"), "mnuDelete", 0, QKeySequence(QStringLiteral("Ctrl+D")),
          &M::Recycle);
  edit->addSeparator();
  AddItem(edit, QStringLiteral("Cu&t"), "mnuCut", 0, QKeySequence(QStringLiteral("Ctrl+X")), &M::Cut);
  AddItem(edit, QStringLiteral("&Copy"), "mnuCopy", 0, QKeySequence(QStringLiteral("Ctrl+C")), &M::Copy);
  AddItem(edit, QStringLiteral("&Paste"), "mnuPaste", 0, QKeySequence(QStringLiteral("Ctrl+V")), &M::Paste);

  QMenu* model = AddMenu(QStringLiteral("&Business Model"), "mnuBusinessModel");
  AddTool(model, QStringLiteral("&Class and Data Tool"), "mnuClassTool", 1);
  AddTool(model, QStringLiteral("&Fact Tool"), "mnuFactTool", 2);
  AddTool(model, QStringLiteral("&Business Rule Tool"), "mnuBusinessRuleTool", 21);
  AddTool(model, QStringLiteral("&Validation Tool"), "mnuValidationTool", 22);
  AddTool(model, QStringLiteral("&Trigger Tool"), "mnuTriggerTool", 25);
  AddTool(model, QStringLiteral("&OTV Function Tool"), "mnuOTVFunctionTool", 164);
  AddTool(model, QStringLiteral("&Message Tool"), "mnuMessageTool", 50);

  QMenu* ui = AddMenu(QStringLiteral("&User Interface"), "mnuUserInterface");
  AddTool(ui, QStringLiteral("&Interface Design Tool"), "mnuInterfaceDesignTool", 3);
  AddTool(ui, QStringLiteral("&Menu Tool"), "mnuMenuTool", 153);
  AddTool(ui, QStringLiteral("I&con Tool"), "mnuIconTool", 70);
  AddTool(ui, QStringLiteral("Ima&ge Tool"), "mnuImageTool", 69);

  QMenu* integration = AddMenu(QStringLiteral("I&ntegration"), "mnuIntegration");
  AddTool(integration, QStringLiteral("&External Service Tool"), "mnuExternalServiceTool", 72, false);
  AddTool(integration, QStringLiteral("&User Prompt Tool"), "mnuUserPromptTool", 31);
  AddTool(integration, QStringLiteral("&Import/Export Map Tool"), "mnuImportExportMapTool", 24);

  QMenu* workflow = AddMenu(QStringLiteral("W&orkflow"), "mnuWorkflow");
  AddTool(workflow, QStringLiteral("&Workflow Tool"), "mnuWorkflowTool", 28);
  AddTool(workflow, QStringLiteral("&Escalation Tool"), "mnuEscalationTool", 65);
  AddTool(workflow, QStringLiteral("&Merge Definition Tool"), "mnuMergeDefinitionTool", 10);
  AddTool(workflow, QStringLiteral("S&tatus Tool"), "mnuStatusTool", 29);
  AddTool(workflow, QStringLiteral("&Notification Tool"), "mnuNotificationTool", 149);
  AddTool(workflow, QStringLiteral("&Calendar Tool"), "mnuCalendarTool", 9);
  AddTool(workflow, QStringLiteral("&Scripting Tool"), "mnuScriptingTool", 66);

  QMenu* analysis = AddMenu(QStringLiteral("&Analysis"), "mnuAnalysis");
  AddTool(analysis, QStringLiteral("&Search Tool"), "mnuSearchTool", 7);
  AddTool(analysis, QStringLiteral("&Parameter Tool"), "mnuParameterTool", 8);
  AddTool(analysis, QStringLiteral("&Thesaurus Tool"), "mnuThesaurusTool", 65, false);
  AddTool(analysis, QStringLiteral("&Report Scheduling"), "mnuReportScheduling", 89, false);

  QMenu* users = AddMenu(QStringLiteral("U&sers"), "mnuUsers");
  AddTool(users, QStringLiteral("&User Tool"), "mnuUserTool", 56);
  AddTool(users, QStringLiteral("Au&dit Tool"), "mnuAuditTool", 171);

  QMenu* tools = AddMenu(QStringLiteral("&Tools"), "mnuTools", false);
  AddItem(tools, QStringLiteral("&Options"), "mnuOptions", 0, QKeySequence(QStringLiteral("Shift+Ctrl+F12")),
          &M::ShowTraceOptions)
      ->setVisible(false);
  FApplyPackage = AddItem(tools, QStringLiteral("Apply Package"), "mnuApplyPackage", 0,
                          QKeySequence(QStringLiteral("Shift+Ctrl+F2")), nullptr);
  FApplyPackage->setEnabled(false);

  // Listed as it opens: a window closed or opened since is never missing or stale there.
  QMenu* windows = AddMenu(QStringLiteral("&Windows"), "mnuWindows");
  connect(windows, &QMenu::aboutToShow, this, [this] {
    QList<QWidget*> open;
    FMain->GetWindows(open);
    BuildWindowList(open, FMain->ActiveConfigTool());
  });

  // The operation items show the small pictures of their bar buttons.
  const std::pair<const char*, TOpImage> pictures[] = {
      {"mnuNew", oiNew},     {"mnuSave", oiSave},         {"mnuCancel", oiCancel},
      {"mnuLock", oiLock},   {"mnuDependencies", oiDependencies}, {"mnuReloadConfiguration", oiReload},
      {"mnuExit", oiExit},   {"mnuUndo", oiUndo},         {"mnuRefresh", oiRefresh},
      {"mnuRename", oiRename}, {"mnuDelete", oiRecycle},  {"mnuCut", oiCut},
      {"mnuCopy", oiCopy},   {"mnuPaste", oiPaste}};
  for (const auto& [name, image] : pictures)
    Item(QLatin1String(name))->setIcon(TdtmIcons::Icon(dtmIcons()->imgSmallOpIcons, image));

  QMenu* help = AddMenu(QStringLiteral("&Help"), "mnuHelp");
  QAction* contents = AddItem(help, QStringLiteral("&Contents"), "mnuContents", 0, {}, nullptr);
  connect(contents, &QAction::triggered, this, [this] {
    bool callHelp = true;
    FMain->AppHelp(0, 0, callHelp);
  });
  help->addSeparator();
  QAction* about = AddItem(help, QStringLiteral("&About..."), "mnuAbout", 0, {}, nullptr);
  connect(about, &QAction::triggered, this, [this] {
    TQvafrmAboutBox box(FMain);
    box.Connection = FMain->QvConnection.get();
    box.LoadTexts(0);
    box.ShowModal();
  });
}

TdtmConfigMenus::~TdtmConfigMenus() { delete mnuMain; }

QMenu* TdtmConfigMenus::AddMenu(const QString& caption, const char* name, bool visible) {
  QMenu* menu = mnuMain->addMenu(caption);
  menu->setObjectName(QLatin1String(name));
  menu->menuAction()->setObjectName(QLatin1String(name));
  menu->menuAction()->setVisible(visible);
  return menu;
}

QAction* TdtmConfigMenus::AddItem(QMenu* menu, const QString& caption, const char* name, int tag,
                                  const QKeySequence& shortcut, void (TfrmConfigLoomstead::*command)()) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(QLatin1String(name));
  item->setProperty("Tag", tag);
  if (!shortcut.isEmpty()) item->setShortcut(shortcut);
  // The commands' keys work from the tool windows too, as the bar's buttons do;
  // an editor that takes a key itself (Ctrl+C in a text) still gets it first.
  item->setShortcutContext(Qt::ApplicationShortcut);
  if (command) connect(item, &QAction::triggered, this, [this, command] { (FMain->*command)(); });
  return item;
}

QAction* TdtmConfigMenus::AddTool(QMenu* menu, const QString& caption, const char* name, int tag, bool visible) {
  QAction* item = AddItem(menu, caption, name, tag, {}, nullptr);
  item->setVisible(visible);
  connect(item, &QAction::triggered, this, [this, item] { OpenTool(item); });
  return item;
}

QAction* TdtmConfigMenus::Item(const QString& name) const { return mnuMain->findChild<QAction*>(name); }

int TdtmConfigMenus::TagOf(const QAction* item) { return item->property("Tag").toInt(); }

void TdtmConfigMenus::OpenTool(QObject* sender) { FMain->ToolSelect(sender); }

void TdtmConfigMenus::BuildWindowList(const QList<QWidget*>& windows, const QWidget* active) {
  QMenu* menu = mnuMain->findChild<QMenu*>(QStringLiteral("mnuWindows"));
  if (!menu) return;
  menu->clear();
  for (QWidget* window : windows) {
    QAction* item = menu->addAction(window->windowTitle());
    item->setCheckable(true);
    item->setChecked(window == active);
    const QPointer<QWidget> target(window);
    connect(item, &QAction::triggered, this, [target] { BringToolWindowBack(target); });
  }
}

void TdtmConfigMenus::EnableMenusByRights(bool value) {
  for (QAction* top : mnuMain->actions()) {
    top->setEnabled(value);
    if (!value || !top->menu()) continue;
    for (QAction* item : top->menu()->actions()) {
      if (item->isSeparator() || item == FApplyPackage) continue;
      const int tag = TagOf(item);
      const int level = tag == 0 ? 2 : FMain->ToolLevel(tag);
      item->setEnabled(tag == 0 || (tag > 0 ? level > 0 : level == 2));
    }
  }
}

void TdtmConfigMenus::SetOpMenuItems(quint16 mask) {
  const std::pair<const char*, quint16> bits[] = {{"mnuNew", 2},     {"mnuCut", 4},      {"mnuCopy", 8},
                                                  {"mnuPaste", 16},  {"mnuDelete", 32},  {"mnuUndo", 64},
                                                  {"mnuRename", 128}, {"mnuExit", 256}, {"mnuRefresh", 512}};
  for (const auto& [name, bit] : bits)
    if (QAction* item = Item(QLatin1String(name))) item->setEnabled((mask & bit) != 0);
}

void TdtmConfigMenus::SetLockMenuItem(bool value) { Item(QStringLiteral("mnuLock"))->setEnabled(value); }

void TdtmConfigMenus::SetCancelMenuItem(bool value) { Item(QStringLiteral("mnuCancel"))->setEnabled(value); }

void TdtmConfigMenus::SetDependenciesMenuItem(bool value) {
  Item(QStringLiteral("mnuDependencies"))->setEnabled(value);
}

void TdtmConfigMenus::SetReloadMenuItem(bool value) {
  Item(QStringLiteral("mnuReloadConfiguration"))->setEnabled(value);
}
