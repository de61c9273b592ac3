#include "src/comp/GridColumnControls.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextEdit>

#include "platform/vcl/FocusDispatch.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/shared/global/QvgFuncs.h"

namespace gridctl {

namespace {

bool IsTimeKind(const QDateTimeEdit* edit) {
  return !(edit->displayedSections() & QDateTimeEdit::DateSections_Mask);
}

// A date and a time of day in one of the program's date edits: its text is in the edit's own format (a
// plain date-time edit shows both by default and stands for a date).
bool IsDateTimeKind(const QDateTimeEdit* edit) {
  return qobject_cast<const TQvvDateTimePicker*>(edit) && (edit->displayedSections() & QDateTimeEdit::DateSections_Mask) &&
         (edit->displayedSections() & QDateTimeEdit::TimeSections_Mask);
}

// The widget is in a pop-up window the control opened (a combo box's list): its parents, across windows,
// lead to the control.
bool IsOwnPopup(const QWidget* widget, const QWidget* control) {
  if (!widget || !control || widget->window()->windowType() != Qt::Popup) return false;
  for (const QWidget* w = widget; w; w = w->parentWidget())
    if (w == control) return true;
  return false;
}

QMetaProperty FindProperty(const QWidget* control, const char* name) {
  const int index = control->metaObject()->indexOfProperty(name);
  return index < 0 ? QMetaProperty() : control->metaObject()->property(index);
}

}  // namespace

QString ControlText(const QWidget* control, bool withText) {
  if (auto* combo = qobject_cast<const QComboBox*>(control))
    return combo->currentIndex() < 0 ? QString() : combo->itemText(combo->currentIndex());
  if (auto* edit = qobject_cast<const QDateTimeEdit*>(control)) {
    if (IsDateTimeKind(edit)) return edit->locale().toString(edit->dateTime(), edit->displayFormat());
    return IsTimeKind(edit) ? edit->locale().toString(edit->time(), LongTimeFormat(edit->locale()))
                            : edit->locale().toString(edit->date(), ShortDateFormat(edit->locale()));
  }
  if (auto* box = qobject_cast<const QCheckBox*>(control))
    return box->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
  if (!withText) return QString();
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) return edit->text();
  if (auto* memo = qobject_cast<const QPlainTextEdit*>(control)) return memo->toPlainText();
  if (auto* memo = qobject_cast<const QTextEdit*>(control)) return memo->toPlainText();
  return QString();
}

void SetControlText(QWidget* control, const QString& text, bool withText) {
  if (auto* combo = qobject_cast<QComboBox*>(control)) {
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
  } else if (auto* edit = qobject_cast<QDateTimeEdit*>(control)) {
    if (text.isEmpty()) return;
    const QLocale locale = edit->locale();
    if (IsDateTimeKind(edit)) {
      const QDateTime value = locale.toDateTime(text, edit->displayFormat());
      if (value.isValid()) edit->setDateTime(value);
    } else if (IsTimeKind(edit)) {
      const QTime time = locale.toTime(text, LongTimeFormat(locale));
      if (time.isValid()) edit->setTime(time);
    } else {
      QDate date = locale.toDate(text, ShortDateFormat(locale));
      if (!date.isValid()) date = locale.toDate(text, QLocale::ShortFormat);
      if (date.isValid()) edit->setDate(date);
    }
  } else if (auto* box = qobject_cast<QCheckBox*>(control)) {
    const bool checked = text.toUpper() == QLatin1String("TRUE");
    if (auto* vclBox = dynamic_cast<TCheckBox*>(box)) {
      const TNotifyEvent click = std::exchange(vclBox->OnClick, nullptr);
      vclBox->SetChecked(checked);
      vclBox->OnClick = click;
    } else {
      const QSignalBlocker quiet(box);
      box->setChecked(checked);
    }
  } else if (withText) {
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) memo->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(control)) rich->setPlainText(text);
  }
}

bool PropertyText(const QWidget* control, const QString& name, QString& text) {
  QVariant value;
  GetPublishedPropValue(control, name, value);
  text = value.toString();
  return value.isValid();
}

void SetPropertyText(QWidget* control, const QString& name, const QString& text) {
  const QMetaProperty prop = FindProperty(control, name.toLatin1().constData());
  if (prop.isValid() && prop.metaType().id() == QMetaType::QString) prop.write(control, text);
}

void SetReadOnlyProperty(QWidget* control, bool readOnly) {
  QMetaProperty prop = FindProperty(control, "ReadOnly");
  if (!prop.isValid()) prop = FindProperty(control, "readOnly");
  if (prop.isValid() && prop.metaType().id() == QMetaType::Bool) prop.write(control, readOnly);
}

bool IsMemo(const QWidget* control) {
  return qobject_cast<const QPlainTextEdit*>(control) || qobject_cast<const QTextEdit*>(control);
}

void PlaceOverCell(QWidget* control, const TStringGrid* grid, int col, int row) {
  QRect cell = grid->CellRect(col, row);
  if (QWidget* parent = control->parentWidget()) cell.moveTopLeft(grid->mapTo(parent->window(), cell.topLeft()) -
                                                                  parent->mapTo(parent->window(), QPoint(0, 0)));
  const bool button = qobject_cast<QAbstractButton*>(control) && !qobject_cast<QCheckBox*>(control);
  if (button)
    control->move(cell.right() + 1 - control->width(), cell.top());
  else
    control->setGeometry(cell);
}

void PrepareColumnControl(QWidget* control, QWidget* grid) {
  control->raise();
  control->hide();
  control->setFocusPolicy(Qt::ClickFocus);
  if (control->window() == grid->window()) QWidget::setTabOrder(control, grid);
}

const QString& InvalidPeriodText() {
  static const QString text = QStringLiteral(
      "the period entered is invalid, please retry: a period is weeks, days, hours, minutes and seconds, "
      "each a whole number and its letter, for example \"1d 12h\" or \"2w 3d\"");
  return text;
}

namespace {
QHash<const QWidget*, TControlWatch*>& Watches() {
  static QHash<const QWidget*, TControlWatch*> watches;
  return watches;
}
}  // namespace

void TControlWatch::NoteRefused(const QWidget* control) {
  if (TControlWatch* watch = Watches().value(control)) watch->FRefused = true;
}

TControlWatch::TControlWatch(QWidget* control, QWidget* grid) : FControl(control), FGrid(grid) {
  Watches().insert(control, this);
  control->installEventFilter(this);
  // The window's exit handling of the control runs as the focus changes (connected before this): the
  // grid's comes after it. A box that handling shows takes the focus to another window and gives it
  // back while the handling still runs: the grid waits for the focus to settle in its own window after
  // it, or it would write the cell from a text the handling has not yet refused or put back.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
    if (!FLeaving || !now || vcl::FocusChangeDispatching() ||
        (now->window() != FGrid->window() && (!FControl || now->window() != FControl->window())))
      return;
    FLeaving = false;
    if (!FControl || IsInside(now, FControl)) return;
    try {
      if (OnLostFocus) OnLostFocus();
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
  });
}

TControlWatch::~TControlWatch() {
  for (auto it = Watches().begin(); it != Watches().end();)
    it = it.value() == this ? Watches().erase(it) : std::next(it);
  if (FControl) FControl->removeEventFilter(this);
}

bool TControlWatch::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FControl) return false;
  try {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
        if (OnMouseActivate) OnMouseActivate();
        break;
      case QEvent::FocusOut: {
        // Not when a pop-up of the control or another window takes the keyboard. The list a combo box
        // drops down may take it with another reason (its view is focused after it shows): the list
        // is still the control's own, and leaving the control would close it at once.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason &&
            !IsOwnPopup(QApplication::focusWidget(), FControl)) {
          FLeaving = true;
          FRefused = false;
          if (OnLeaving) OnLeaving();
        }
        break;
      }
      case QEvent::ShortcutOverride:
        // F2 in a cell's editor is the cell's: no window command (a rename) takes it from there; nor Esc,
        // which drops the cell's edit.
        if ((static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2 ||
             (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && OnEscape)) &&
            static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier)
          event->accept();
        break;
      case QEvent::KeyPress: {
        // Tab goes back to the grid; its release there moves on to the next cell. A date or time
        // typed is read first: refused, it stays in the control for mending.
        auto* press = static_cast<QKeyEvent*>(event);
        const int key = press->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
          if (auto* picker = qobject_cast<TQvvDateTimePicker*>(FControl); picker && !picker->TakeTyped()) return true;
          FGrid->setFocus(Qt::TabFocusReason);
          return true;
        }
        // Return ends the cell's edit (the grid takes the keyboard back, and leaving the control writes the
        // cell), after the control's own key handler, which may keep the key (a refused value stays to be
        // mended). A memo's Return is a new line; an open list's picks its item.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !IsMemo(FControl)) {
          if (auto* list = qobject_cast<QComboBox*>(FControl); list && list->view()->isVisible()) break;
          if (auto* control = dynamic_cast<TControl*>(FControl.data()); control && control->OnKeyDown) {
            int code = key;
            control->OnKeyDown(FControl, code, press->modifiers());
            if (code == 0) return true;
          }
          if (auto* picker = qobject_cast<TQvvDateTimePicker*>(FControl); picker && !picker->TakeTyped()) return true;
          if (OnReturn && !OnReturn()) return true;
          if (FControl && FControl->isVisible()) {
            const QScopedValueRollback byReturn(FByReturn, true);
            FGrid->setFocus(Qt::OtherFocusReason);
          }
          return true;
        }
        // Up and Down leave an edit's cell for the row above or below, as they move in the grid.
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && qobject_cast<QLineEdit*>(FControl) &&
            !(press->modifiers() & Qt::AltModifier)) {
          FGrid->setFocus(Qt::OtherFocusReason);
          // The grid is its window's focus also while a refusal's box has not given the activation back.
          if (FGrid->window()->focusWidget() == FGrid) {
            QKeyEvent arrow(QEvent::KeyPress, key, press->modifiers());
            QApplication::sendEvent(FGrid, &arrow);
          }
          return true;
        }
        // Esc drops the cell's edit, a date or time being typed too (left open, its arrows would step the
        // value the user meant to leave); an open list's closes the list.
        if (key == Qt::Key_Escape && press->modifiers() == Qt::NoModifier && OnEscape) {
          if (auto* list = qobject_cast<QComboBox*>(FControl); list && list->view()->isVisible()) break;
          if (auto* picker = qobject_cast<TQvvDateTimePicker*>(FControl)) picker->DropTyping();
          if (OnEscape()) return true;
        }
        break;
      }
      default:
        break;
    }
  } catch (...) {
    vcl::HandleException(std::current_exception());
  }
  return false;
}

bool IsInside(const QWidget* widget, const QWidget* control) {
  return control && widget && (widget == control || control->isAncestorOf(widget));
}

void SendChar(QWidget* control, QChar key) {
  // A key the control leaves goes on to its parent, the grid, whose key press
  // hands it to the control again: the second time round it is dropped, or
  // the two would call each other until the stack runs out.
  static bool sending = false;
  if (sending) return;
  sending = true;
  struct Done {
    ~Done() { sending = false; }
  } done;
  if (key == QLatin1Char(' ') && IsCheckBox(control)) {
    ClickButton(control);
    return;
  }
  QKeyEvent typed(QEvent::KeyPress, key.isLetterOrNumber() ? key.toUpper().unicode() : int(Qt::Key_unknown),
                  Qt::NoModifier, QString(key));
  QApplication::sendEvent(control, &typed);
}

bool IsCheckBox(const QWidget* control) { return qobject_cast<const QCheckBox*>(control); }

void ClickButton(QWidget* control) {
  if (auto* button = qobject_cast<QAbstractButton*>(control)) button->click();
}

bool TabReleased(QWidget* grid, const QKeyEvent* event, bool& pending) {
  if ((event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) || !pending) return false;
  pending = false;
  QKeyEvent tab(QEvent::KeyPress, event->key(), event->modifiers());
  QApplication::sendEvent(grid, &tab);
  return true;
}

void ClearRow(TStringGrid* grid, int row) {
  for (int c = std::max(grid->FixedCols() - 1, 0); c < grid->ColCount(); ++c) {
    grid->SetCells(c, row, QString());
    grid->SetObjects(c, row, 0);
  }
}

void NewRowKeyDown(TStringGrid* grid, int key, int& newRow) {
  if (key == Qt::Key_Down && grid->Row() == grid->RowCount() - 1 && newRow == -1) {
    grid->SetRowCount(grid->RowCount() + 1);
    newRow = grid->RowCount();
    ClearRow(grid, grid->RowCount() - 1);
  } else if (newRow != -1 && ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= 65 && key <= 122))) {
    newRow = -1;
  }
}

void DropNewRow(TStringGrid* grid, int targetRow, int& newRow) {
  if (newRow == -1 || targetRow == newRow - 1) return;
  newRow = -1;
  grid->SetRowCount(grid->RowCount() - 1);
}

void CopyToClipboard(TStringGrid* grid, QWidget* shown) {
  if (shown && shown->isVisible()) {
    QMetaObject::invokeMethod(shown, "copy");
  } else if (QLineEdit* editor = grid->InplaceEditor(); editor && editor->isVisible()) {
    editor->copy();
  } else if (const QString text = grid->Cells(grid->Col(), grid->Row()); !text.isEmpty()) {
    QApplication::clipboard()->setText(text);
  }
}

void SetRowSelector(TStringGrid* grid, bool show, int& colOffset) {
  colOffset = show ? 1 : 0;
  if (!show) {
    grid->MoveColumn(0, grid->ColCount() - 1);
    grid->SetFixedCols(grid->FixedCols() - 1);
    grid->SetColCount(grid->ColCount() - 1);
    return;
  }
  grid->SetColCount(grid->ColCount() + 1);
  grid->MoveColumn(grid->ColCount() - 1, 0);
  grid->SetFixedCols(grid->FixedCols() + 1);
  grid->SetColWidths(0, kSelectorWidth);
  for (int r = 0; r < grid->RowCount(); ++r) {
    grid->SetCells(0, r, QString());
    grid->SetObjects(0, r, 0);
  }
}

void DrawSelectorArrow(QPainter* painter, const QRect& cell) {
  if (cell.height() <= 10) return;
  const QPoint c = cell.center();
  const QPoint corners[] = {{c.x(), c.y() - 5}, {c.x() + 5, c.y()}, {c.x(), c.y() + 5}};
  painter->save();
  painter->setPen(Qt::black);
  painter->setBrush(Qt::black);
  painter->drawPolygon(corners, 3);
  painter->restore();
}

void DrawCellContent(QPainter* painter, const QRect& rect, const TImageList& images, int imageIndex,
                     const QString& text) {
  int left = rect.left();
  if (imageIndex >= 0 && imageIndex < images.size()) {
    painter->drawPixmap(rect.topLeft(), images[imageIndex]);
    left += images[imageIndex].width();
  }
  if (!text.isEmpty())
    painter->drawText(QRect(left + 2, rect.top() + 2, rect.right() - left - 2, rect.height() - 2),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

}  // namespace gridctl
