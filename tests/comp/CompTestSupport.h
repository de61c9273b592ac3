#pragma once
// Helpers of the shared-control tests: a dialog answerer that is removed
// again, and pictures of a control with its pop-up beside it.
#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

#include "platform/vcl/Dialogs.h"
#include "support/Screenshots.h"

// Readable failure messages for the Qt values the tests compare.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(QDate d, std::ostream* os) { *os << d.toString(Qt::ISODate).toStdString(); }
inline void PrintTo(const QDateTime& d, std::ostream* os) { *os << d.toString(Qt::ISODateWithMs).toStdString(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << ")";
}
inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

// Installs an answerer for one test; the destructor removes it.
class ScopedAnswerer {
 public:
  explicit ScopedAnswerer(DialogAnswerer answerer) { vcl::SetDialogAnswerer(std::move(answerer)); }
  ~ScopedAnswerer() { vcl::SetDialogAnswerer({}); }
};

// Saves the picture of a window and, when given, of a pop-up drawn at its
// place relative to the window (a pop-up is a window of its own).
inline void SaveWithPopup(QWidget* window, QWidget* popup, const QString& name) {
  QApplication::processEvents();
  const QPixmap base = window->grab();
  QRect area(QPoint(0, 0), base.size());
  QPoint at;
  QPixmap over;
  if (popup) {
    over = popup->grab();
    at = popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0));
    area = area.united(QRect(at, over.size()));
  }
  QImage out(area.size(), QImage::Format_ARGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawPixmap(-area.topLeft(), base);
  if (popup) p.drawPixmap(at - area.topLeft(), over);
  p.end();
  EXPECT_TRUE(out.save(ScreenshotPath(name)));
}
