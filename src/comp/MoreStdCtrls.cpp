#include "src/comp/MoreStdCtrls.h"

#include <QRadioButton>
#include <QGridLayout>
#include <algorithm>

namespace {
constexpr int kObjectRole = Qt::UserRole + 1;
}

TListBox::TListBox(QObject* owner) : TWinControl(owner) {
  connect(this, &QListWidget::itemClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

TRadioGroup::TRadioGroup(QObject* owner) : TWinControl(owner), FGroup(new QButtonGroup(this)) {
  new QGridLayout(this);
  connect(FGroup, &QButtonGroup::idClicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QAbstractButton* b : FGroup->buttons()) delete b;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    FGroup->addButton(button, i);
  }
  PlaceButtons();
}

void TRadioGroup::SetColumns(int columns) {
  FColumns = std::max(1, columns);
  PlaceButtons();
}

void TRadioGroup::PlaceButtons() {
  auto* grid = static_cast<QGridLayout*>(layout());
  const QList<QAbstractButton*> buttons = FGroup->buttons();
  // Down the first column, then the next, as many to a column as the columns leave.
  const int perColumn = std::max<int>(1, (buttons.size() + FColumns - 1) / FColumns);
  for (int i = 0; i < buttons.size(); ++i) {
    grid->removeWidget(buttons[i]);
    grid->addWidget(buttons[i], i % perColumn, i / perColumn);
  }
}

void TRadioGroup::SetItemIndex(int index) {
  if (QAbstractButton* b = FGroup->button(index)) {
    b->setChecked(true);
    return;
  }
  // No item: a checked button of an exclusive group cannot be unchecked directly.
  FGroup->setExclusive(false);
  for (QAbstractButton* b : FGroup->buttons()) b->setChecked(false);
  FGroup->setExclusive(true);
}

QString TListBox::Strings(int index) const {
  const QListWidgetItem* it = item(index);
  if (!it) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return it->text();
}

TItemObject TListBox::Objects(int index) const {
  const QListWidgetItem* it = item(index);
  if (!it) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return static_cast<TItemObject>(it->data(kObjectRole).toLongLong());
}

int TListBox::AddObject(const QString& text, TItemObject object) {
  auto* it = new QListWidgetItem(text, this);
  it->setData(kObjectRole, qlonglong(object));
  return count() - 1;
}

TRichEdit::TRichEdit(QObject* owner) : TWinControl(owner) {
  setTabChangesFocus(true);
  connect(this, &QTextEdit::textChanged, this, [this] {
    if (OnChange) OnChange(this);
  });
}

void TMaskEdit::ValidateEdit() {
  if (!inputMask().isEmpty() && !hasAcceptableInput()) ValidateError();
}

void TMaskEdit::DoExit() {
  ValidateEdit();
  TEdit::DoExit();
}

void TMaskEdit::ValidateError() {
  SetFocus();
  throw EDBEditError(QStringLiteral("Invalid input value.  Use escape key to abandon changes"));
}

QString EditMaskToInputMask(const QString& editMask) {
  // The mask proper ends at the first ';' that is not escaped.
  QString mask;
  QChar blank = QLatin1Char('_');
  int fields = 0;  // ';' seen so far
  QString field;
  QStringList parts;
  for (int i = 0; i < editMask.size(); ++i) {
    if (editMask[i] == QLatin1Char('\\') && i + 1 < editMask.size() && fields == 0) {
      field += editMask[i];
      field += editMask[++i];
    } else if (editMask[i] == QLatin1Char(';')) {
      parts << field;
      field.clear();
      ++fields;
    } else {
      field += editMask[i];
    }
  }
  parts << field;
  if (parts.size() >= 3 && !parts[2].isEmpty()) blank = parts[2][0];
  static const QString QtMeta = QStringLiteral("AaNnXx90Dd#HhBb><![]{}\\");
  auto literal = [&](QChar c) {
    if (QtMeta.contains(c)) mask += QLatin1Char('\\');
    mask += c;
  };
  const QString& m = parts[0];
  for (int i = 0; i < m.size(); ++i) {
    const QChar c = m[i];
    switch (c.unicode()) {
      case '\\':
        if (i + 1 < m.size()) literal(m[++i]);
        break;
      case '0': mask += QLatin1Char('9'); break;
      case '9': mask += QLatin1Char('0'); break;
      case '#': mask += QLatin1Char('#'); break;
      case 'L': mask += QLatin1Char('A'); break;
      case 'l': mask += QLatin1Char('a'); break;
      case 'A': mask += QLatin1Char('N'); break;
      case 'a': mask += QLatin1Char('n'); break;
      case 'C': mask += QLatin1Char('X'); break;
      case 'c': mask += QLatin1Char('x'); break;
      case '!': break;
      case '_': mask += QLatin1Char(' '); break;
      case '<':
        if (i + 1 < m.size() && m[i + 1] == QLatin1Char('>')) {
          mask += QLatin1Char('!');
          ++i;
        } else {
          mask += QLatin1Char('<');
        }
        break;
      case '>': mask += QLatin1Char('>'); break;
      default: literal(c);
    }
  }
  if (mask.isEmpty()) return {};
  return mask + QLatin1Char(';') + blank;
}
