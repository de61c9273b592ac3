#include "platform/vcl/FieldCaption.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>

#include "platform/vcl/Grids.h"

namespace {

QString Clean(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  if (text.endsWith(QLatin1Char(':'))) text.chop(1);
  return text.trimmed();
}

const QLabel* LabelAt(const QLayoutItem* item) { return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr; }

// The label before w in the layout that holds it (searched through nested layouts).
QString LabelBefore(const QLayout* layout, const QWidget* w) {
  if (!layout) return {};
  const int index = layout->indexOf(w);
  if (index >= 0) {
    if (auto* grid = qobject_cast<const QGridLayout*>(layout)) {
      int row = 0, column = 0, rows = 0, columns = 0;
      grid->getItemPosition(index, &row, &column, &rows, &columns);
      for (int c = column - 1; c >= 0; --c)
        if (const QLabel* label = LabelAt(grid->itemAtPosition(row, c))) return label->text();
      // A caption above a control that spans the row.
      if (row > 0)
        if (const QLabel* label = LabelAt(grid->itemAtPosition(row - 1, column))) return label->text();
      return {};
    }
    for (int i = index - 1; i >= 0; --i)
      if (const QLabel* label = LabelAt(layout->itemAt(i))) return label->text();
    return {};
  }
  for (int i = 0; i < layout->count(); ++i)
    if (const QLayout* inner = layout->itemAt(i)->layout())
      if (const QString text = LabelBefore(inner, w); !text.isEmpty() || inner->indexOf(w) >= 0) return text;
  return {};
}

}  // namespace

QString FieldCaption(const QWidget* control) {
  if (!control) return {};
  // The control or the box it sits in with a button (an edit and its "...").
  for (const QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
    for (const QLabel* label : w->window()->findChildren<QLabel*>())
      if (label->buddy() == w && !label->text().isEmpty()) return Clean(label->text());
    if (auto* grid = dynamic_cast<const TStringGrid*>(w->parentWidget());
        grid && grid->FixedRows() > 0 && grid->Col() >= 0)
      return Clean(grid->Cells(grid->Col(), 0));
    if (const QWidget* parent = w->parentWidget())
      if (const QString text = LabelBefore(parent->layout(), w); !text.isEmpty()) return Clean(text);
    if (!w->accessibleName().isEmpty()) return Clean(w->accessibleName());
    if (w != control) break;  // one step out, no further
  }
  return {};
}
