#pragma once
// The standard controls of the tool windows' detail pages, aware of read-only:
// a read-only control keeps its value, refuses the user's changes, leaves the
// Tab order and shows the read-only background (ReadOnlyLook.h). The zoom
// button is a combo box with a button that opens another tool to pick the value.
#include <QIcon>

#include "src/comp/MoreStdCtrls.h"
#include "src/comp/ReadOnlyLook.h"

class TQvComboBox : public TComboBox {
 public:
  explicit TQvComboBox(QObject* owner = nullptr);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  // The text when the control was entered or dropped down.
  QString PrevText() const { return FPrevText; }

  // The copy command: the selected text of an editable combo, else the whole text.
  void CopyToClipboard();

  void DoEnter() override;
  void showPopup() override;

 protected:
  // While read-only, undoes the user's change and raises no OnChange.
  void Change() override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Remember();
  void UpdateLook();
  bool FReadOnly = false;
  QString FPrevText;
  int FPrevIndex = -1;
};

// Read-only disables the box; clearing it gives back the enabled state that
// the form last asked for.
class TQvCheckBox : public TCheckBox {
 public:
  explicit TQvCheckBox(QObject* owner = nullptr) : TCheckBox(owner) {}
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  void SetEnabled(bool enabled) override;

 protected:
  void nextCheckState() override;

 private:
  void ApplyEnabled();
  bool FReadOnly = false;
  bool FWantEnabled = true;
};

class TQvListBox : public TListBox {
 public:
  explicit TQvListBox(QObject* owner = nullptr);
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  bool FReadOnly = false;
};

// The edits take their read-only state from the control's own ReadOnly.
template <class Base>
class TQvReadOnlyAware : public Base {
 public:
  explicit TQvReadOnlyAware(QObject* owner = nullptr) : Base(owner) { UpdateLook(); }

 protected:
  void changeEvent(QEvent* event) override {
    Base::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange) UpdateLook();
  }

 private:
  void UpdateLook() { ApplyReadOnlyLook(this, this->isReadOnly(), true); }
};

class TQvEdit : public TQvReadOnlyAware<TEdit> {
 public:
  using TQvReadOnlyAware::TQvReadOnlyAware;
};

class TQvMemo : public TQvReadOnlyAware<TMemo> {
 public:
  using TQvReadOnlyAware::TQvReadOnlyAware;
};

class TQvRichEdit : public TQvReadOnlyAware<TRichEdit> {
 public:
  using TQvReadOnlyAware::TQvReadOnlyAware;
};

// A mask edit that pastes only what the client's code page can hold (when
// Unicode input validation is on) and asks before restoring a text that does
// not fit the mask.
class TQvvMaskEdit : public TMaskEdit {
 public:
  explicit TQvvMaskEdit(QObject* owner = nullptr);
  // The text to restore after a validation error.
  QString LastEditText() const { return FLastEditText; }
  // The paste command (keys and the context menu come here).
  void Paste();

  void DoEnter() override;

 protected:
  // Asks 41272: Yes restores the last text, anything else aborts silently
  // with the focus kept here.
  void ValidateError() override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QString FLastEditText;
  bool FPasting = false;
  bool FValidateFailed = false;
};

class tZoomButton : public TPanel {
 public:
  explicit tZoomButton(QObject* owner = nullptr);

  TNotifyEvent OnButtonClick;
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;

  TComboItems Items() { return FCombo->Items(); }
  void SetItems(const QStringList& items);
  QString Text() const { return FCombo->Text(); }
  void SetText(const QString& value) { FCombo->SetText(value); }
  int ItemIndex() const { return FCombo->ItemIndex(); }
  void SetItemIndex(int index) { FCombo->SetItemIndex(index); }
  bool Sorted() const { return FCombo->Sorted(); }
  void SetSorted(bool value) { FCombo->SetSorted(value); }
  TComboBoxStyle Style() const { return FCombo->Style(); }
  void SetStyle(TComboBoxStyle value) { FCombo->SetStyle(value); }
  QIcon Glyph() const { return FButton->icon(); }
  void SetGlyph(const QIcon& value) { FButton->setIcon(value); }
  // The button stays usable on a read-only value: it picks in another tool.
  bool ReadOnly() const { return FCombo->ReadOnly(); }
  void SetReadOnly(bool value);
  void SetEnabled(bool enabled) override;
  void SetTag(int value) override;

  TQvComboBox* Combo() const { return FCombo; }
  TSpeedButton* Button() const { return FButton; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitHeight();
  TSpeedButton* FButton;
  TQvComboBox* FCombo;
};
