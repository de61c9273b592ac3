#include "src/comp/ReadOnlyLook.h"

#include <QApplication>
#include <QWidget>

QColor ReadOnlyLookColor(bool enabled, bool readOnly) {
  const QPalette system = QApplication::palette();
  if (!enabled) return system.color(QPalette::Active, QPalette::Button);
  if (readOnly) return system.color(QPalette::Active, QPalette::Midlight);
  return system.color(QPalette::Active, QPalette::Base);
}

void ApplyReadOnlyLook(QWidget* w, bool readOnly, bool dropTabStop, QPalette::ColorRole role) {
  QPalette p = w->palette();
  const QColor c = ReadOnlyLookColor(w->isEnabled(), readOnly);
  // Every group: a disabled widget draws from the Disabled group, an
  // unfocused window from the Inactive one.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) p.setColor(g, role, c);
  w->setPalette(p);
  if (dropTabStop) w->setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
}
