#pragma once
// "Menu Tool" (TfrmMenu): the frame tool window of the end-user client's
// menus: the two menu kinds beside the menu trees and the details of one
// menu item (class 153), whose operation (class 52) opens in a dialog.
#include "src/toolkit/FrameMaint.h"

class TMenuIconListDetailsFrame;
class TMenuTreeListFrame;
class TMenuDetailsFrame;
class TMenuIconListFrame;
class TMenuController;

class TfrmMenu : public TfrmFrameMaintTool {
 public:
  static constexpr int MenuClass = 153;

  TfrmMenu(QObject* owner, int classKey, int tabClass, int& objKey);
  QString FormClassName() const override { return QStringLiteral("TfrmMenu"); }

  TMenuIconListDetailsFrame* Frame() const;
  TMenuIconListFrame* IconList() const;
  TMenuTreeListFrame* TreeFrame() const;
  TMenuDetailsFrame* DetailsFrame() const;
  TMenuController* Controller() const;
};

// Registers the window for the Menu Tool's manager.
void RegisterMenuTool();
