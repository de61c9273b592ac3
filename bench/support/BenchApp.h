#pragma once
// The one offscreen application of a benchmark that builds widgets.
#include <QApplication>

// Never destroyed: Qt's own statics made after it (the input devices) are
// gone by the time a static application would be, and its end then crashed.
inline void BenchApp() {
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
}
