#pragma once
// A message box answered in a test gives the window below its activation back
// on a later round of events, as a desktop does (MainWindowEnvironment.h's
// AnswerAsABox). What follows a refusal waits for it: a bounded number of
// rounds, no clock.
#include <QApplication>

inline void WaitForTheWindowBack() {
  for (int round = 0; round < 10 && !QApplication::activeWindow(); ++round) QApplication::processEvents();
}
