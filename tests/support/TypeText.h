#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QTest>

// Keys typed into widget for each character of text, as a keyboard layout
// that has them sends them: QTest's key clicks for the characters it knows
// (they carry their key codes), the text alone for the others.
inline void TypeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
      continue;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(widget, &release);
  }
}
