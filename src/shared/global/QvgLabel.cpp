#include "src/shared/global/QvgLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

TQvgLabel::TQvgLabel(QWidget* parent) : QLabel(parent) {}

TQvgLabel::TQvgLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {}

void TQvgLabel::Loaded() { FDesignedShowHint = ShowHint; }

QString TQvgLabel::StripHotkey(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

QString TQvgLabel::DisplayedText() const {
  // With accelerators shown the "&" takes no room: measure the stripped text.
  const QString shown = ShowAccelChar ? StripHotkey(text()) : text();
  const int width = contentsRect().width();
  if (!UseEllipsis) return shown;
  return fontMetrics().elidedText(shown, Qt::ElideRight, width);
}

void TQvgLabel::UpdateHintSwitch() {
  const QString shown = ShowAccelChar ? StripHotkey(text()) : text();
  if (AutoPopulateHint)
    ShowHint = fontMetrics().horizontalAdvance(shown) > contentsRect().width() ? true : FDesignedShowHint;
  else
    ShowHint = FDesignedShowHint;
}

QString TQvgLabel::HintText() const {
  if (!AutoPopulateHint) return Hint;
  return (Options & sloRemoveSingleAmpersand) ? StripHotkey(text()) : text();
}

void TQvgLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  UpdateHintSwitch();
  QRect r = contentsRect();
  if (maximumWidth() < QWIDGETSIZE_MAX && r.width() > maximumWidth()) r.setRight(r.left() + maximumWidth() - 1);
  const QString shown = DisplayedText();
  const int flags = (static_cast<int>(alignment()) | Qt::TextSingleLine) & ~Qt::TextShowMnemonic;
  if (isEnabled()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r, flags, shown);
  } else {
    // Embossed: highlight one pixel right and down, then the shadow in place.
    p.setPen(palette().color(QPalette::Light));
    p.drawText(r.translated(1, 1), flags, shown);
    p.setPen(palette().color(QPalette::Dark));
    p.drawText(r, flags, shown);
  }
}

bool TQvgLabel::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    UpdateHintSwitch();
    auto* he = static_cast<QHelpEvent*>(e);
    if (ShowHint && !HintText().isEmpty())
      QToolTip::showText(he->globalPos(), HintText(), this);
    else
      QToolTip::hideText();
    return true;
  }
  return QLabel::event(e);
}
