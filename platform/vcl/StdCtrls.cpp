#include "platform/vcl/StdCtrls.h"

#include <QAbstractItemView>
#include <QMimeData>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>
#include <QTextCursor>
#include <QValidator>
#include <algorithm>

#include "platform/rtl/Characters.h"
#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Forms.h"

namespace {
// Cuts what goes past the length just before the cursor, where the typed or
// pasted text ends, so that the text before it and after it stays.
class TMaxCharacters : public QValidator {
 public:
  TMaxCharacters(int count, QLineEdit* parent) : QValidator(parent), Count(count), FLast(parent->text()) {}
  State validate(QString& input, int& pos) const override {
    // A text the program set whole (a stored value longer than the field takes now) shows so, and so does
    // the user's typing in it: what is stored changes only by the user's hand, and the field's own check
    // says that the text is too long when it is written.
    const bool whole = Whole || rtl::CharacterCount(FLast) > Count;
    State state = Cut(input, pos, whole);
    FLast = input;
    return state;
  }
  int Count;
  bool Whole = false;  // the program sets the text

 private:
  State Cut(QString& input, int& pos, bool whole) const {
    qsizetype over = rtl::CharacterCount(input) - Count;
    if (over <= 0 || whole) return Acceptable;
    qsizetype end = std::clamp<qsizetype>(pos, 0, input.size());
    qsizetype start = rtl::CharactersBefore(input, end, over);
    input.remove(start, end - start);
    pos = static_cast<int>(start);
    if (rtl::CharacterCount(input) > Count) input = rtl::LeftCharacters(input, Count);  // set so by the program
    pos = std::min(pos, static_cast<int>(input.size()));
    return Acceptable;
  }
  mutable QString FLast;  // the text before the change being validated
};
}  // namespace

void SetWholeText(QLineEdit* edit, const QString& text) {
  auto* limit = dynamic_cast<TMaxCharacters*>(const_cast<QValidator*>(edit->validator()));
  if (limit) limit->Whole = true;
  edit->setText(text);
  if (limit) limit->Whole = false;
}

void SetMaxCharacters(QLineEdit* edit, int count) {
  auto* limit = dynamic_cast<TMaxCharacters*>(const_cast<QValidator*>(edit->validator()));
  edit->setMaxLength(32767);
  if (count <= 0) {
    if (limit) edit->setValidator(nullptr);
    delete limit;
    return;
  }
  if (limit) limit->Count = count;
  else edit->setValidator(new TMaxCharacters(count, edit));
  // A text longer than the new length is cut to it.
  if (rtl::CharacterCount(edit->text()) > count) edit->setText(rtl::LeftCharacters(edit->text(), count));
}

int MaxCharacters(const QLineEdit* edit) {
  const auto* limit = dynamic_cast<const TMaxCharacters*>(edit->validator());
  return limit ? limit->Count : edit->maxLength();
}

TEdit::TEdit(QObject* owner) : TWinControl(owner) {
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

void TEdit::Change() {
  if (OnChange) OnChange(this);
}

namespace {
// Masks a line edit's text with a character of its own choice.
class TPasswordCharStyle : public QProxyStyle {
 public:
  explicit TPasswordCharStyle(QChar ch) : FChar(ch) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return FChar.unicode();
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

 private:
  QChar FChar;
};
}  // namespace

void TEdit::SetPasswordChar(QChar value) {
  FPasswordChar = value;
  QStyle* previous = style();
  if (value.isNull()) {
    setEchoMode(Normal);
    setStyle(nullptr);
  } else {
    auto* masking = new TPasswordCharStyle(value);
    masking->setParent(this);
    setStyle(masking);
    setEchoMode(Password);
  }
  if (dynamic_cast<TPasswordCharStyle*>(previous) && previous->parent() == this) delete previous;
}

TMemo::TMemo(QObject* owner) : TWinControl(owner) {
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::textChanged, this, [this] { Change(); });
}

void TMemo::Change() {
  if (OnChange) OnChange(this);
}

qsizetype TMemo::Room() const {
  return FMaxLength - (rtl::CharacterCount(toPlainText()) - rtl::CharacterCount(textCursor().selectedText()));
}

void TMemo::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool inserts = !typed.isEmpty() && (QChar::isPrint(typed.toUcs4().front()) || event->key() == Qt::Key_Return ||
                                            event->key() == Qt::Key_Enter);
  if (FMaxLength > 0 && inserts && !isReadOnly()) {
    // Full: the key is dropped, unless it only joins the character before it (an accent, a joined emoji).
    QString after = toPlainText();
    const QTextCursor cursor = textCursor();
    after.replace(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                  event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ? QStringLiteral("\n") : typed);
    if (rtl::CharacterCount(after) > FMaxLength) return;
  }
  TWinControl::keyPressEvent(event);
}

void TMemo::insertFromMimeData(const QMimeData* source) {
  if (FMaxLength <= 0 || !source->hasText()) return QPlainTextEdit::insertFromMimeData(source);
  insertPlainText(rtl::LeftCharacters(source->text(), std::max<qsizetype>(Room(), 0)));
}

TCheckBox::TCheckBox(QObject* owner) : TWinControl(owner) {
  connect(this, &QCheckBox::stateChanged, this, [this] { Click(); });
}

TRadioButton::TRadioButton(QObject* owner) : TWinControl(owner) {
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on && OnClick) OnClick(this);
  });
}

void TRadioButton::SetChecked(bool value) {
  if (value == isChecked()) return;
  if (value) {
    setChecked(true);
  } else {
    // An exclusive button cannot be unchecked on its own.
    const bool exclusive = autoExclusive();
    setAutoExclusive(false);
    setChecked(false);
    setAutoExclusive(exclusive);
  }
}

void TCheckBox::Click() {
  if (OnClick) OnClick(this);
}

TCheckBoxState TCheckBox::State() const {
  switch (checkState()) {
    case Qt::Checked: return cbChecked;
    case Qt::PartiallyChecked: return cbGrayed;
    default: return cbUnchecked;
  }
}

void TCheckBox::SetState(TCheckBoxState value) {
  if (value == cbGrayed) setTristate(true);
  setCheckState(value == cbChecked ? Qt::Checked : value == cbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// Combo items ------------------------------------------------------------------

namespace {
constexpr int kObjectRole = Qt::UserRole;
}

void TComboItems::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int TComboItems::Count() const { return FCombo->count(); }

QString TComboItems::Strings(int index) const {
  CheckIndex(index);
  return FCombo->itemText(index);
}

TItemObject TComboItems::Objects(int index) const {
  CheckIndex(index);
  return FCombo->itemData(index, kObjectRole).value<qlonglong>();
}

void TComboItems::SetObjects(int index, TItemObject object) {
  CheckIndex(index);
  FCombo->setItemData(index, qlonglong(object), kObjectRole);
}

int TComboItems::AddObject(const QString& text, TItemObject object) {
  int index = Count();
  if (FCombo->Sorted()) {
    index = 0;
    while (index < Count() && FCombo->itemText(index).compare(text, Qt::CaseInsensitive) <= 0) ++index;
  }
  FCombo->InsertKeepingIndex(index, text, object);
  return index;
}

void TComboItems::InsertObject(int index, const QString& text, TItemObject object) {
  if (index < 0 || index > Count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  FCombo->InsertKeepingIndex(index, text, object);
}

void TComboItems::Delete(int index) {
  CheckIndex(index);
  const bool wasCurrent = index == FCombo->currentIndex();
  FCombo->removeItem(index);
  // Deleting the chosen item leaves none chosen.
  if (wasCurrent) FCombo->setCurrentIndex(-1);
}

void TComboItems::Clear() { FCombo->clear(); }

int TComboItems::IndexOf(const QString& text) const { return FCombo->findText(text, Qt::MatchFixedString); }

int TComboItems::IndexOfObject(TItemObject object) const {
  for (int i = 0; i < Count(); ++i)
    if (Objects(i) == object) return i;
  return -1;
}

// Combo box -------------------------------------------------------------------

TComboBox::TComboBox(QObject* owner) : TWinControl(owner) {
  setInsertPolicy(NoInsert);
  // activated is the user's choice only; the program's index changes do not raise it.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this] { Change(); });
}

void TComboBox::Change() {
  if (OnChange) OnChange(this);
}

void TComboBox::ConnectEdit() {
  if (QLineEdit* edit = lineEdit())
    connect(edit, &QLineEdit::textEdited, this, [this] { Change(); });
}

void TComboBox::InsertKeepingIndex(int index, const QString& text, TItemObject object) {
  // The first item of a list would become the chosen one: a new item chooses nothing.
  const bool none = currentIndex() < 0;
  insertItem(index, text, qlonglong(object));
  if (none && currentIndex() >= 0) setCurrentIndex(-1);
}

namespace {

// Draws the items of an owner-drawn combo box's list through the box.
class TOwnerDrawDelegate : public QStyledItemDelegate {
 public:
  explicit TOwnerDrawDelegate(TComboBox* combo) : QStyledItemDelegate(combo), FCombo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    TOwnerDrawState state;
    if (option.state & QStyle::State_Selected) state << odSelected;
    if (option.state & QStyle::State_HasFocus) state << odFocused;
    if (!(option.state & QStyle::State_Enabled)) state << odDisabled;
    FCombo->DrawItem(painter, index.row(), option.rect, state);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), FCombo->ItemHeight()};
  }

 private:
  TComboBox* FCombo;
};

}  // namespace

void TComboBox::SetStyle(TComboBoxStyle value) {
  if (value == Style()) return;
  const bool ownerDraw = value == csOwnerDrawFixed;
  if (ownerDraw != FOwnerDraw) {
    FOwnerDraw = ownerDraw;
    // The box keeps both delegates; the list's own comes back with a list style.
    if (ownerDraw) {
      FListDelegate = itemDelegate();
      setItemDelegate(new TOwnerDrawDelegate(this));
    } else {
      QAbstractItemDelegate* ownerDrawn = itemDelegate();
      setItemDelegate(FListDelegate);
      delete ownerDrawn;
    }
  }
  setEditable(value == csDropDown);
  ConnectEdit();
  update();
}

void TComboBox::SetItemHeight(int value) {
  if (value <= 0) return;
  FItemHeight = value;
  if (FOwnerDraw) {
    view()->doItemsLayout();
    updateGeometry();
  }
}

void TComboBox::DrawItem(QPainter* painter, int index, const QRect& rect, TOwnerDrawState state) {
  painter->save();
  painter->setClipRect(rect);
  const bool highlighted = state.Contains(odSelected);
  painter->setBrush(palette().brush(highlighted ? QPalette::Highlight : QPalette::Base));
  painter->setPen(palette().color(highlighted ? QPalette::HighlightedText : QPalette::Text));
  painter->setFont(font());
  if (OnDrawItem) {
    FCanvas = painter;
    try {
      OnDrawItem(this, index, rect, state);
    } catch (...) {
      vcl::HandleException(std::current_exception());
    }
    FCanvas = nullptr;
  } else {
    painter->fillRect(rect, painter->brush());
    if (index >= 0 && index < count())
      painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, itemText(index));
  }
  painter->restore();
}

void TComboBox::paintEvent(QPaintEvent* event) {
  if (!FOwnerDraw) {
    QComboBox::paintEvent(event);
    return;
  }
  // The frame and button as usual; the chosen item drawn by its owner.
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  option.currentText.clear();
  option.currentIcon = QIcon();
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  if (currentIndex() < 0) return;
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  TOwnerDrawState state{odComboBoxEdit};
  if (hasFocus()) state << odSelected << odFocused;
  if (!isEnabled()) state << odDisabled;
  DrawItem(&painter, currentIndex(), field, state);
}

void TComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= count()) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  setCurrentIndex(index);
}

void TComboBox::SetText(const QString& value) {
  if (isEditable())
    setEditText(value);
  else
    setCurrentIndex(findText(value, Qt::MatchFixedString));
}

void TComboBox::SetSorted(bool value) {
  FSorted = value;
  if (!value || count() < 2) return;
  const QString current = currentText();
  const int index = currentIndex();
  QList<std::pair<QString, QVariant>> items;
  for (int i = 0; i < count(); ++i) items.append({itemText(i), itemData(i, kObjectRole)});
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
  const QSignalBlocker block(this);
  clear();
  for (const auto& [text, data] : items) addItem(text, data);
  setCurrentIndex(index >= 0 ? findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive) : -1);
}

void TComboBox::showPopup() {
  if (OnDropDown) OnDropDown(this);
  QComboBox::showPopup();
}

// Buttons ---------------------------------------------------------------------

TButton::TButton(QObject* owner) : TWinControl(owner) {
  setAutoDefault(false);
  connect(this, &QPushButton::clicked, this, [this] {
    // The result first, so that the click handler may take it back.
    if (FModalResult != mrNone)
      for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* form = dynamic_cast<TForm*>(w)) {
          form->SetModalResult(FModalResult);
          break;
        }
    if (OnClick) OnClick(this);
  });
}

TSpeedButton::TSpeedButton(QObject* owner) : TWinControl(owner) {
  setFocusPolicy(Qt::NoFocus);
  setAutoRaise(true);
  connect(this, &QToolButton::clicked, this, [this] {
    if (OnClick) OnClick(this);
  });
}

void TSpeedButton::SetGroupIndex(int value) {
  FGroupIndex = value;
  setCheckable(value != 0);
}

void TSpeedButton::SetDown(bool value) {
  if (FGroupIndex == 0) return;
  setChecked(value);
  if (!value || !parentWidget()) return;
  for (QToolButton* b : parentWidget()->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly)) {
    auto* other = dynamic_cast<TSpeedButton*>(b);
    if (other && other != this && other->FGroupIndex == FGroupIndex) other->setChecked(false);
  }
}

void TSpeedButton::nextCheckState() {
  // A button that shows an action (a tool-bar command) runs it when pressed.
  if (defaultAction()) {
    QToolButton::nextCheckState();
    return;
  }
  // A down button of a group stays down unless the group may be all up.
  if (isChecked() && !FAllowAllUp) return;
  SetDown(!isChecked());
}
