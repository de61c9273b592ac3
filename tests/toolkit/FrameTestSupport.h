#pragma once
// Controllers that accept every change: with a list frame (whose commands
// do nothing) enough to drive the frame framework's own protocol in tests.
#include "src/toolkit/FrameController.h"

class TTestController : public TFrameController {
 public:
  bool DataChangeControl(QObject*) override { return true; }
  bool SetObjectValue(int, const QString&, int, double) override { return true; }
};

// Answers every update request with a fixed result and counts the requests.
class TScriptedController : public TTestController {
 public:
  explicit TScriptedController(int answer) : Answer(answer) {}
  int BeginUpdates(int, int) override {
    ++Asked;
    return Answer;
  }
  int Answer;
  int Asked = 0;
};
