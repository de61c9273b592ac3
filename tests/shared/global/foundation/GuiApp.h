#pragma once
// One widget application for the whole test binary, created on first use.
#include <QApplication>

inline QApplication* GuiApp() {
  static int argc = 1;
  static char name[] = "loomstead-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);  // lives until the process ends
  return app;
}
