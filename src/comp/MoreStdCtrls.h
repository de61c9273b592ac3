#pragma once
// Standard controls that platform/vcl does not have yet: a list box, a rich
// edit and a mask edit, in the same style (owner, Tag, events).
#include <QButtonGroup>
#include <QGroupBox>
#include <QListWidget>
#include <QTextEdit>

#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/StdCtrls.h"

class TListBox : public TWinControl<QListWidget> {
 public:
  explicit TListBox(QObject* owner = nullptr);
  int Count() const { return count(); }
  QString Strings(int index) const;
  TItemObject Objects(int index) const;
  int AddObject(const QString& text, TItemObject object);
  int Add(const QString& text) { return AddObject(text, 0); }
  void Clear() { clear(); }
  // -1 for no item.
  int ItemIndex() const { return currentRow(); }
  void SetItemIndex(int index) { setCurrentRow(index); }

  // The user chose another item.
  TNotifyEvent OnClick;
};

// A framed group of radio buttons, one per item, in a column.
class TRadioGroup : public TWinControl<QGroupBox> {
 public:
  explicit TRadioGroup(QObject* owner = nullptr);
  void SetCaption(const QString& value) { setTitle(value); }
  void SetItems(const QStringList& items);
  // The items in as many columns, filled downwards.
  void SetColumns(int columns);
  int Count() const { return static_cast<int>(FGroup->buttons().size()); }
  QAbstractButton* Button(int index) const { return FGroup->button(index); }
  // -1 for no item; setting it raises nothing.
  int ItemIndex() const { return FGroup->checkedId(); }
  void SetItemIndex(int index);

  // The user chose another item.
  TNotifyEvent OnClick;

 private:
  void PlaceButtons();
  QButtonGroup* FGroup;
  int FColumns = 1;
};

class TRichEdit : public TWinControl<QTextEdit> {
 public:
  explicit TRichEdit(QObject* owner = nullptr);
  QString Text() const { return toPlainText(); }
  void SetText(const QString& value) { setPlainText(value); }
  bool ReadOnly() const { return isReadOnly(); }
  void SetReadOnly(bool value) { setReadOnly(value); }

  TNotifyEvent OnChange;
};

// The text does not fit the edit mask.
class EDBEditError : public Exception {
  RTL_CLASS_INLINE(EDBEditError, Exception)
 public:
  using Exception::Exception;
};

// The input mask (Qt's syntax) of an edit mask as the configuration stores it:
// "mask;save literals;blank", where '0' is a required digit, '9' an optional
// one, '#' an optional digit or sign, 'L'/'l' a required/optional letter,
// 'A'/'a' a required/optional letter or digit, 'C'/'c' a required/optional
// character, '>' and '<' upper and lower case ('<>' neither), '\' makes the
// next character a literal, '_' is a blank and '!' (trim) is ignored.
QString EditMaskToInputMask(const QString& editMask);

// An edit with an input mask (Qt's mask syntax). Leaving it with a text that
// does not fit the mask is a validation error: the focus stays.
class TMaskEdit : public TEdit {
 public:
  explicit TMaskEdit(QObject* owner = nullptr) : TEdit(owner) {}
  QString EditMask() const { return inputMask(); }
  void SetEditMask(const QString& value) { setInputMask(value); }
  // The text as shown, with the mask's blanks.
  QString EditText() const { return displayText(); }
  bool Modified() const { return isModified(); }
  void SetModified(bool value) { setModified(value); }

  // Raises the validation error when the text does not fit the mask.
  void ValidateEdit();
  void DoExit() override;

 protected:
  // Keeps the focus here and raises EDBEditError.
  virtual void ValidateError();
};
