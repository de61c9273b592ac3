#include "src/comp/QvStdCtrls.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"

// ---- Combo box ---------------------------------------------------------------

TQvComboBox::TQvComboBox(QObject* owner) : TComboBox(owner) { UpdateLook(); }

void TQvComboBox::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  UpdateLook();
  update();
}

void TQvComboBox::UpdateLook() {
  // The list style draws its face with the button colour, the editable one its field with the base.
  ApplyReadOnlyLook(this, FReadOnly, true, QPalette::Button);
  ApplyReadOnlyLook(this, FReadOnly, true, QPalette::Base);
}

void TQvComboBox::changeEvent(QEvent* event) {
  TComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) UpdateLook();
}

void TQvComboBox::Remember() {
  FPrevIndex = currentIndex();
  FPrevText = currentText();
}

void TQvComboBox::DoEnter() {
  Remember();
  TComboBox::DoEnter();
}

void TQvComboBox::showPopup() {
  Remember();
  TComboBox::showPopup();
}

void TQvComboBox::Change() {
  if (!FReadOnly) {
    TComboBox::Change();
    return;
  }
  if (FPrevIndex < 0) {
    setCurrentIndex(-1);
  } else if (currentIndex() != FPrevIndex) {
    const int found = findText(FPrevText, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (found < 0)
      SetText(FPrevText);
    else
      setCurrentIndex(found);
  }
  // Typing in an editable combo leaves its index as it was: the text goes back too.
  if (isEditable() && currentText() != FPrevText) setEditText(FPrevText);
}

void TQvComboBox::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TComboBox::KeyDown(key, shift);
  if (key == Qt::Key_C && (shift & Qt::ControlModifier) && !isEditable()) {
    CopyToClipboard();
    key = 0;
  }
}

void TQvComboBox::KeyPress(QChar& key) {
  if (FReadOnly && key.unicode() >= 32) {
    key = QChar();
    return;
  }
  TComboBox::KeyPress(key);
}

void TQvComboBox::wheelEvent(QWheelEvent* event) {
  // The wheel would change the value without the control being entered.
  if (FReadOnly) return;
  TComboBox::wheelEvent(event);
}

void TQvComboBox::CopyToClipboard() {
  const QString text = isEditable() ? lineEdit()->selectedText() : currentText();
  QApplication::clipboard()->setText(text);
}

// ---- Check box ---------------------------------------------------------------

void TQvCheckBox::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  ApplyEnabled();
}

void TQvCheckBox::SetEnabled(bool enabled) {
  // Remembered even while read-only, so that clearing read-only gives back
  // what the form asked for last.
  FWantEnabled = enabled;
  ApplyEnabled();
}

void TQvCheckBox::ApplyEnabled() { TCheckBox::SetEnabled(FWantEnabled && !FReadOnly); }

void TQvCheckBox::nextCheckState() {
  if (!FReadOnly) TCheckBox::nextCheckState();
}

// ---- List box ------------------------------------------------------------------

TQvListBox::TQvListBox(QObject* owner) : TListBox(owner) { ApplyReadOnlyLook(this, FReadOnly, true); }

void TQvListBox::SetReadOnly(bool value) {
  if (value == FReadOnly) return;
  FReadOnly = value;
  ApplyReadOnlyLook(this, FReadOnly, true);
  viewport()->update();
}

void TQvListBox::changeEvent(QEvent* event) {
  TListBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) ApplyReadOnlyLook(this, FReadOnly, true);
}

// ---- Mask edit -----------------------------------------------------------------

TQvvMaskEdit::TQvvMaskEdit(QObject* owner) : TMaskEdit(owner) {
  // A text set by the program (not typed, so not modified) is the one to restore.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!FPasting && !isModified()) FLastEditText = EditText();
  });
}

void TQvvMaskEdit::DoEnter() {
  if (!inputMask().isEmpty() && !FValidateFailed) FLastEditText = EditText();
  FValidateFailed = false;
  TMaskEdit::DoEnter();
}

void TQvvMaskEdit::Paste() {
  QString converted;
  if (UnicodeInputValidation && !GetClipboardText(converted, false)) {
    qvMessageDlg(41286, mtError, {mbOK}, nullptr, true, {169}, {converted});
    return;
  }
  FPasting = true;
  paste();
  FPasting = false;
  setModified(true);
}

void TQvvMaskEdit::KeyDown(int& key, Qt::KeyboardModifiers shift) {
  TMaskEdit::KeyDown(key, shift);
  const bool ctrlV = key == Qt::Key_V && (shift & Qt::ControlModifier);
  const bool shiftInsert = key == Qt::Key_Insert && (shift & Qt::ShiftModifier);
  if ((ctrlV || shiftInsert) && !isReadOnly()) {
    key = 0;
    Paste();
  }
}

void TQvvMaskEdit::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu());
  // The menu's paste goes through the same check as the keys.
  for (QAction* action : menu->actions()) {
    if (action->objectName() != QLatin1String("edit-paste")) continue;
    action->disconnect();
    connect(action, &QAction::triggered, this, [this] { Paste(); });
  }
  menu->exec(event->globalPos());
}

void TQvvMaskEdit::ValidateError() {
  const int answer = qvMessageDlg(41272, mtConfirmation, {mbYes, mbNo}, nullptr, true);
  if (answer != mrYes) {
    FValidateFailed = true;
    SetFocus();
    throw EAbort();
  }
  setText(FLastEditText);
  setModified(false);
}

// ---- Zoom button ---------------------------------------------------------------

tZoomButton::tZoomButton(QObject* owner)
    : TPanel(owner), FButton(new TSpeedButton(this)), FCombo(new TQvComboBox(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FCombo, 1);
  layout->addWidget(FButton);
  FButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  FButton->setFixedWidth(23);
  FButton->OnClick = [this](QObject*) {
    if (OnButtonClick) OnButtonClick(this);
  };
  FCombo->OnChange = [this](QObject*) {
    if (OnChange) OnChange(this);
  };
  FCombo->OnDropDown = [this](QObject*) {
    if (OnDropDown) OnDropDown(this);
  };
  // The inner controls carry the zoom button's name.
  connect(this, &QObject::objectNameChanged, this, [this](const QString& name) {
    FButton->SetName(QStringLiteral("btnZ") + name);
    FCombo->SetName(QStringLiteral("cmbZ") + name);
  });
  FitHeight();
}

void tZoomButton::FitHeight() {
  const int h = FCombo->sizeHint().height();
  setFixedHeight(h);
  FButton->setFixedHeight(h);
}

void tZoomButton::resizeEvent(QResizeEvent* event) {
  TPanel::resizeEvent(event);
  FitHeight();
}

void tZoomButton::SetItems(const QStringList& items) {
  TComboItems list = FCombo->Items();
  list.Clear();
  for (const QString& s : items) list.Add(s);
}

void tZoomButton::SetReadOnly(bool value) {
  FCombo->SetReadOnly(value);
  FButton->SetEnabled(FCombo->Enabled());
}

void tZoomButton::SetEnabled(bool enabled) {
  TPanel::SetEnabled(enabled);
  FCombo->SetEnabled(enabled);
  FButton->SetEnabled(enabled);
}

void tZoomButton::SetTag(int value) {
  TPanel::SetTag(value);
  FButton->SetTag(value);
  FCombo->SetTag(value);
}
