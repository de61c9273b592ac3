#pragma once
// A bar of speed buttons. Each button serves one command (its action): the
// action's enabled state is the button's, and a button that does not fit is
// offered in the bar's overflow menu with its caption and picture, so every
// command stays reachable however narrow the window.
#include <QToolBar>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"

class TToolBar : public TWinControl<QToolBar> {
 public:
  explicit TToolBar(QObject* owner = nullptr);

  // A button named name with the picture (its caption where there is none) and
  // the caption as tool tip; onClick gets the button, from the bar or the menu.
  TSpeedButton* AddButton(const QString& name, const QString& caption, const QIcon& picture, TNotifyEvent onClick);
  void AddSeparator() { addSeparator(); }

  // The bar's buttons in order (not the overflow menu's own button).
  QList<TSpeedButton*> Buttons() const;
  // The buttons that do not fit, in the order the overflow menu offers them.
  QList<TSpeedButton*> OverflowButtons() const;
};

// The command of a bar's button: enable or disable through it, never the button itself.
void SetButtonEnabled(TSpeedButton* button, bool value);
