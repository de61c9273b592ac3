#include "src/comp/StaticNav.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgResStrings.h"

TStaticNav::TStaticNav(QWidget* parent) : QFrame(parent) {
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  setFont(GlobalFont());
  resize(400, 41);
  FCurrentText = QString::number(FCurrentItem);
  FNumItemsText = QString::number(FNumItems);
  for (int i = 0; i < 4; ++i) {
    auto* b = new QToolButton(this);
    b->setProperty("Tag", i);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIconSize(QSize(14, 14));
    FButtons[static_cast<size_t>(i)] = b;
    connect(b, &QToolButton::clicked, this, [this, i] {
      if (OnNavButtonClick) OnNavButtonClick(static_cast<TNavbtn>(i));
      update();
    });
  }
  SetGlyphs();
  SetShowCaptions(false);
  FDividerText = LoadResourceString(40748, false, false);
  LayoutButtons();
}

QImage TStaticNav::DrawnGlyph(TNavbtn button) {
  QImage glyph(14, 14, QImage::Format_ARGB32);
  glyph.fill(Qt::transparent);
  QPainter p(&glyph);
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::black);
  const QPolygon triangle = button == nbFirst || button == nbPrev
                                ? QPolygon({QPoint(0, 5), QPoint(5, 0), QPoint(5, 10)})
                                : QPolygon({QPoint(0, 0), QPoint(5, 5), QPoint(0, 10)});
  p.drawPolygon(triangle);
  p.drawPoints(triangle);  // the outline ends short of some corners; the arrows stay symmetric
  // The bar of "first" and "last"; a line stops short of its end point.
  if (button == nbFirst) p.drawLine(0, 0, 0, 9);
  if (button == nbLast) p.drawLine(5, 0, 5, 9);
  return glyph;
}

void TStaticNav::SetGlyphs() {
  for (int i = 0; i < 4; ++i) {
    const QIcon icon =
        FImageList.isEmpty() ? QIcon(QPixmap::fromImage(DrawnGlyph(static_cast<TNavbtn>(i)))) : FImageList.value(i);
    FButtons[static_cast<size_t>(i)]->setIcon(icon);
  }
}

void TStaticNav::SetImageList(const QList<QIcon>& images) {
  FImageList = images;
  SetGlyphs();
}

void TStaticNav::SetShowCaptions(bool show) {
  FShowCaptions = show;
  for (int i = 0; i < 4; ++i)
    FButtons[static_cast<size_t>(i)]->setText(show ? LoadResourceString(40744 + i, false, false) : QString());
}

void TStaticNav::SetNumItems(int count) {
  FNumItems = count;
  FNumItemsText = QString::number(count);
  update();
}

void TStaticNav::SetDividerText(const QString& text) {
  if (!text.isEmpty()) FDividerText = text;
  update();
}

void TStaticNav::SetButtonWidth(int width) {
  FButtonWidth = width;
  LayoutButtons();
}

void TStaticNav::SetCurrentItem(int number) {
  FCurrentItem = number;
  if (number <= FNumItems) FCurrentText = QString::number(number);
  update();
}

QString TStaticNav::Caption() const {
  return FCurrentText + QLatin1Char(' ') + FDividerText + QLatin1Char(' ') + FNumItemsText;
}

void TStaticNav::LayoutButtons() {
  // First and previous at the left edge, next and last at the right edge.
  const QRect r = contentsRect();
  const int x[4] = {r.left(), r.left() + FButtonWidth, r.right() + 1 - 2 * FButtonWidth, r.right() + 1 - FButtonWidth};
  for (int i = 0; i < 4; ++i) FButtons[static_cast<size_t>(i)]->setGeometry(x[i], r.top(), FButtonWidth, r.height());
}

void TStaticNav::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayoutButtons();
}

void TStaticNav::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter p(this);
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(contentsRect(), Qt::AlignCenter, Caption());
}
