#include "platform/vcl/ToolBar.h"

#include <QMenu>
#include <QWidgetAction>

namespace {

// Makes the speed button on the bar; anywhere else (the overflow menu) the
// command shows as a plain item.
class TButtonAction : public QWidgetAction {
 public:
  using QWidgetAction::QWidgetAction;

 protected:
  QWidget* createWidget(QWidget* parent) override {
    auto* bar = qobject_cast<QToolBar*>(parent);
    if (!bar) return nullptr;
    auto* button = new TSpeedButton(bar);
    button->setObjectName(objectName());
    button->setIconSize(bar->iconSize());
    button->setToolButtonStyle(icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setDefaultAction(this);
    return button;
  }
};

}  // namespace

TToolBar::TToolBar(QObject* owner) : TWinControl(owner) {
  setMovable(false);
  setFloatable(false);
}

TSpeedButton* TToolBar::AddButton(const QString& name, const QString& caption, const QIcon& picture,
                                  TNotifyEvent onClick) {
  auto* action = new TButtonAction(this);
  action->setObjectName(name);
  action->setText(caption);
  action->setToolTip(caption);
  action->setIcon(picture);
  addAction(action);
  auto* button = static_cast<TSpeedButton*>(widgetForAction(action));
  QObject::connect(action, &QAction::triggered, button, [button, onClick = std::move(onClick)] {
    if (onClick) onClick(button);
  });
  return button;
}

QList<TSpeedButton*> TToolBar::Buttons() const {
  QList<TSpeedButton*> buttons;
  for (QAction* action : actions())
    if (auto* button = dynamic_cast<TSpeedButton*>(widgetForAction(action))) buttons << button;
  return buttons;
}

QList<TSpeedButton*> TToolBar::OverflowButtons() const {
  QList<TSpeedButton*> buttons;
  const QList<QMenu*> menus = findChildren<QMenu*>();
  if (menus.isEmpty()) return buttons;
  for (QAction* action : menus.first()->actions())
    if (auto* button = dynamic_cast<TSpeedButton*>(widgetForAction(action))) buttons << button;
  return buttons;
}

void SetButtonEnabled(TSpeedButton* button, bool value) {
  if (QAction* action = button->defaultAction())
    action->setEnabled(value);
  else
    button->setEnabled(value);
}
