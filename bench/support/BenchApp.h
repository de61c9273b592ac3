#pragma once
// The one offscreen application of a benchmark that builds widgets.
#include <QApplication>
#include <memory>

inline void BenchApp() {
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QApplication>(argc, argv);
  }();
}
