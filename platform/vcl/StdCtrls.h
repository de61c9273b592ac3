#pragma once
// The standard controls: edit, memo, check box, combo box, buttons, label.
//
// Change events: an edit and a memo raise OnChange on every change of their
// text, typed or set by the program; a check box raises OnClick on every
// change of its state, clicked or set. A combo box raises OnChange only for
// what the user does (picking an item, typing); setting its ItemIndex or
// Text from the program raises nothing.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Sets.h"

class QAbstractItemDelegate;
class QPainter;

// A line edit's length in whole characters (0: none): what is typed, pasted
// or set past it is cut, never between the two halves of a character beyond
// the basic plane, which counts one; but a text set whole (SetWholeText)
// stays so, and typing in a text longer than the length is not cut. Every edit and cell with a length takes
// it here; the edit's own maxLength stays the widest.
void SetMaxCharacters(QLineEdit* edit, int count);
int MaxCharacters(const QLineEdit* edit);
// Sets the text the program shows (a stored value) whole, even where it is
// longer than the most characters the edit takes.
void SetWholeText(QLineEdit* edit, const QString& text);

class TEdit : public TWinControl<QLineEdit> {
 public:
  explicit TEdit(QObject* owner = nullptr);
  QString Text() const { return text(); }
  void SetText(const QString& value) { setText(value); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  int MaxLength() const { return MaxCharacters(this); }
  void SetMaxLength(int value) { SetMaxCharacters(this, value); }
  // The character shown for every character of the text; a null character
  // shows the text itself.
  QChar PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(QChar value);

  TNotifyEvent OnChange;

 protected:
  // The text changed: raises OnChange.
  virtual void Change();

 private:
  QChar FPasswordChar;
};

class TMemo : public TWinControl<QPlainTextEdit> {
 public:
  explicit TMemo(QObject* owner = nullptr);
  QString Text() const { return toPlainText(); }
  void SetText(const QString& value) { setPlainText(value); }
  QStringList Lines() const { return toPlainText().split(QLatin1Char('\n')); }
  void SetLines(const QStringList& lines) { setPlainText(lines.join(QLatin1Char('\n'))); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }
  bool WordWrap() const { return lineWrapMode() != NoWrap; }
  void SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }
  // The most characters the user can type or paste (0: no limit), whole
  // characters as SetMaxCharacters counts them; the program's own SetText is
  // not cut.
  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value; }

  TNotifyEvent OnChange;

 protected:
  virtual void Change();
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;

 private:
  // Characters that may still be typed in place of the selection.
  qsizetype Room() const;
  int FMaxLength = 0;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl<QCheckBox> {
 public:
  explicit TCheckBox(QObject* owner = nullptr);
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value) { setCheckState(value ? Qt::Checked : Qt::Unchecked); }
  TCheckBoxState State() const;
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return isTristate(); }
  void SetAllowGrayed(bool value) { setTristate(value); }

  // The state changed, by a click or by the program.
  TNotifyEvent OnClick;

 protected:
  // Raises OnClick.
  virtual void Click();
};

// A radio button; the buttons of one parent exclude each other.
class TRadioButton : public TWinControl<QRadioButton> {
 public:
  explicit TRadioButton(QObject* owner = nullptr);
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  bool Checked() const { return isChecked(); }
  void SetChecked(bool value);

  // The button became checked, by a click or by the program.
  TNotifyEvent OnClick;
};

// A framed group of controls with a caption.
class TGroupBox : public TWinControl<QGroupBox> {
 public:
  explicit TGroupBox(QObject* owner = nullptr) : TWinControl(owner) {}
  QString Caption() const { return title(); }
  void SetCaption(const QString& value) { setTitle(value); }
};

// csOwnerDrawFixed: a list style whose items (in the list and in the closed
// box) OnDrawItem draws, all ItemHeight high.
enum TComboBoxStyle { csDropDown, csDropDownList, csOwnerDrawFixed };

class TComboBox;

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
using TOwnerDrawState = vcl::TSet<TOwnerDrawStateItem>;
// Draws item Index of Control within Rect on the control's Canvas.
using TDrawItemEvent = std::function<void(TComboBox* Control, int Index, const QRect& Rect, TOwnerDrawState State)>;

// The items of a combo box, each a text and an object; a view of the combo
// box, handed out by value.
class TComboItems {
 public:
  explicit TComboItems(TComboBox* combo) : FCombo(combo) {}
  int Count() const;
  QString Strings(int index) const;
  TItemObject Objects(int index) const;
  void SetObjects(int index, TItemObject object);
  // Appended, or at its place by text in a sorted combo box; returns the index.
  int Add(const QString& text) { return AddObject(text, 0); }
  int AddObject(const QString& text, TItemObject object);
  void Insert(int index, const QString& text) { InsertObject(index, text, 0); }
  void InsertObject(int index, const QString& text, TItemObject object);
  void Delete(int index);
  void Clear();
  // The first item with this text (case-insensitive) or object; -1 for none.
  int IndexOf(const QString& text) const;
  int IndexOfObject(TItemObject object) const;

 private:
  void CheckIndex(int index) const;
  TComboBox* FCombo;
};

class TComboBox : public TWinControl<QComboBox> {
  friend class TComboItems;

 public:
  explicit TComboBox(QObject* owner = nullptr);
  TComboItems Items() { return TComboItems(this); }
  // -1 for no item; adding items chooses none.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  // The typed text (drop-down style) or the chosen item's text.
  QString Text() const { return currentText(); }
  // The drop-down style shows the text; the list style chooses the item with
  // that text (case-insensitive), or none.
  void SetText(const QString& value);
  TComboBoxStyle Style() const { return isEditable() ? csDropDown : FOwnerDraw ? csOwnerDrawFixed : csDropDownList; }
  void SetStyle(TComboBoxStyle value);
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value);
  // The painter of the item being drawn (OnDrawItem only), its brush the
  // item's background and its pen the text colour; null otherwise.
  QPainter* Canvas() const { return FCanvas; }
  bool Sorted() const { return FSorted; }
  // Sorting puts the present items in order and keeps later ones in it.
  void SetSorted(bool value);
  int DropDownCount() const { return maxVisibleItems(); }
  void SetDropDownCount(int value) { setMaxVisibleItems(value); }

  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
  TDrawItemEvent OnDrawItem;

  void showPopup() override;
  // Draws an item of an owner-drawn box through OnDrawItem.
  void DrawItem(QPainter* painter, int index, const QRect& rect, TOwnerDrawState state);

 protected:
  // The user changed the choice or the text: raises OnChange.
  virtual void Change();
  void paintEvent(QPaintEvent* event) override;

 private:
  void ConnectEdit();
  void InsertKeepingIndex(int index, const QString& text, TItemObject object);
  bool FSorted = false;
  bool FOwnerDraw = false;
  int FItemHeight = 16;
  QPainter* FCanvas = nullptr;
  QAbstractItemDelegate* FListDelegate = nullptr;
};

class TButton : public TWinControl<QPushButton> {
 public:
  explicit TButton(QObject* owner = nullptr);
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  // Clicking gives the button's form this modal result (mrNone: nothing).
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  // The button that Enter clicks.
  bool Default() const { return isDefault(); }
  void SetDefault(bool value) { setDefault(value); }
  // The button that Escape clicks.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  void Click() { click(); }

  TNotifyEvent OnClick;

 private:
  int FModalResult = 0;
  bool FCancel = false;
};

// A tool-bar button: never takes the focus; with a GroupIndex it stays down
// and lets the others of its group up.
class TSpeedButton : public TWinControl<QToolButton> {
 public:
  explicit TSpeedButton(QObject* owner = nullptr);
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool AllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool value) { FAllowAllUp = value; }
  bool Down() const { return isChecked(); }
  void SetDown(bool value);
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool value) { setAutoRaise(value); }
  void Click() { click(); }

  TNotifyEvent OnClick;

 protected:
  void nextCheckState() override;

 private:
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
};

class TLabel : public TWinControl<QLabel> {
 public:
  explicit TLabel(QObject* owner = nullptr) : TWinControl(owner) {}
  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  // The control that the label's accelerator focuses.
  void SetFocusControl(QWidget* control) { setBuddy(control); }
};

// A new label with its caption.
inline TLabel* NewLabel(QWidget* parent, const QString& caption) {
  auto* label = new TLabel(parent);
  label->SetCaption(caption);
  return label;
}
