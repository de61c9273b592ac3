#include "src/comp/TandryRichEdit.h"

#include <QFontDialog>
#include <QFontMetrics>
#include <QLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgResStrings.h"

TTandryRichEdit::TTandryRichEdit(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::NoFrame);
  resize(50, 100);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setProperty("Tag", i);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(LoadResourceString(40736 + i, false, false));
    FButtons[static_cast<size_t>(i)] = b;
    if (i < 3)
      connect(b, &QToolButton::clicked, this, [this, i] { ToggleAttribute(i); });
    else
      connect(b, &QToolButton::clicked, this, [this] { ChooseFont(); });
  }
  LayoutButtons();
}

void TTandryRichEdit::LayoutButtons() {
  // Three buttons of a quarter of the height at the top; the last takes the rest.
  const int quarter = height() / 4;
  for (int i = 0; i < 4; ++i) {
    const int h = i < 3 ? quarter : height() - 3 * quarter;
    FButtons[static_cast<size_t>(i)]->setGeometry(0, i * quarter, FButtonWidth, h);
  }
  FitCaptions();
}

void TTandryRichEdit::FitCaptions() {
  // A caption in the user's language may be wider than the button: a smaller
  // font keeps it whole (down to a readable size).
  QFont f = font();
  auto widest = [&] {
    const QFontMetrics fm(f);
    int w = 0;
    for (const QToolButton* b : FButtons) w = std::max(w, fm.horizontalAdvance(b->text()));
    return w;
  };
  const int room = FButtonWidth - 8;
  while (widest() > room && f.pointSizeF() > 6) f.setPointSizeF(f.pointSizeF() - 0.5);
  for (QToolButton* b : FButtons) b->setFont(f);
}

void TTandryRichEdit::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutButtons();
}

void TTandryRichEdit::SetRichEdit(QTextEdit* edit) {
  FRichEdit = edit;
  if (!edit) return;
  // Out of the layout first, or the layout would give the edit its width back.
  QWidget* host = edit->parentWidget();
  if (host && host->layout()) host->layout()->removeWidget(edit);
  edit->resize(edit->width() - FButtonWidth, edit->height());
  if (parentWidget() != host) setParent(host);
  setGeometry(edit->x() + edit->width(), edit->y(), FButtonWidth, edit->height());
  show();
}

void TTandryRichEdit::SetImageList(const QList<QIcon>& images) {
  FImageList = images;
  for (int i = 0; i < 4; ++i) FButtons[static_cast<size_t>(i)]->setIcon(i < images.size() ? images[i] : QIcon());
}

void TTandryRichEdit::SetButtonWidth(int width) {
  FButtonWidth = width;
  LayoutButtons();
}

bool TTandryRichEdit::SelectionHas(bool (*has)(const QTextCharFormat&)) const {
  const QTextCursor cursor = FRichEdit->textCursor();
  if (!cursor.hasSelection()) return has(FRichEdit->currentCharFormat());
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  for (QTextBlock b = FRichEdit->document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (f.position() + f.length() <= start || f.position() >= end) continue;
      if (!has(f.charFormat())) return false;
    }
  }
  return true;
}

void TTandryRichEdit::ToggleAttribute(int button) {
  if (!FRichEdit) return;
  QTextCharFormat change;
  switch (button) {
    case 0:
      change.setFontWeight(SelectionHas([](const QTextCharFormat& f) { return f.fontWeight() >= QFont::Bold; })
                               ? QFont::Normal
                               : QFont::Bold);
      break;
    case 1:
      change.setFontItalic(!SelectionHas([](const QTextCharFormat& f) { return f.fontItalic(); }));
      break;
    case 2:
      change.setFontUnderline(!SelectionHas([](const QTextCharFormat& f) { return f.fontUnderline(); }));
      break;
    default:
      return;
  }
  FRichEdit->mergeCurrentCharFormat(change);
}

bool TTandryRichEdit::ChooseFont() {
  if (!FRichEdit) return false;
  QFontDialog dlg(FRichEdit->currentCharFormat().font(), this);
  dlg.setObjectName(QStringLiteral("FontDialog"));
  dlg.setOption(QFontDialog::DontUseNativeDialog);
  if (vcl::ShowModal(&dlg) != mrOk) return false;
  QTextCharFormat change;
  change.setFont(dlg.currentFont());
  FRichEdit->mergeCurrentCharFormat(change);
  return true;
}
