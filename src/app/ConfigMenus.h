#pragma once
// The main menu of the main window. Items with a Tag above 0 open the tool
// of that class key; the others forward to the main window's commands.
#include <QObject>
#include <QList>
#include <QString>
#include <map>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;
class TfrmConfigLoomstead;

class TdtmConfigMenus : public QObject {
 public:
  explicit TdtmConfigMenus(TfrmConfigLoomstead* main);
  ~TdtmConfigMenus() override;

  // Top-level menus follow value; their items, when on: Tag 0 always, Tag
  // above 0 with a level above 0 for its tool, Tag below 0 only at level 2.
  void EnableMenusByRights(bool value);
  void SetOpMenuItems(quint16 mask);
  void SetLockMenuItem(bool value);
  void SetCancelMenuItem(bool value);
  void SetReloadMenuItem(bool value);
  void SetDependenciesMenuItem(bool value);
  void OpenTool(QObject* sender);
  // The "&Windows" menu: one item per window, checked for the active tool; choosing one shows it.
  void BuildWindowList(const QList<QWidget*>& windows, const QWidget* active);

  QAction* Item(const QString& name) const;
  static int TagOf(const QAction* item);

  QMenuBar* mnuMain;

 private:
  QMenu* AddMenu(const QString& caption, const char* name, bool visible = true);
  QAction* AddItem(QMenu* menu, const QString& caption, const char* name, int tag, const QKeySequence& shortcut,
                   void (TfrmConfigLoomstead::*command)());
  QAction* AddTool(QMenu* menu, const QString& caption, const char* name, int tag, bool visible = true);

  TfrmConfigLoomstead* FMain;
  QAction* FApplyPackage = nullptr;
};
