#pragma once
// A frame whose commands do nothing and controllers that accept every change:
// enough to drive the frame framework's own protocol in tests.
#include "src/appforms/BaseFrame.h"
#include "src/appforms/FrameController.h"

class TTestFrame : public TBaseFrame {
 public:
  using TBaseFrame::TBaseFrame;
  void Activate() override {}
  void ControlRecycling() override {}
  void CopyObject() override {}
  void CutObject() override {}
  void GetCurrentObj(int& classKey, int& objKey) override {
    classKey = GetClassKey();
    objKey = GetObjectKey();
  }
  void ClassLocked(int) override {}
  void MakeObsolete() override {}
  void New() override {}
  void PasteObject() override {}
  void Rename() override {}
  bool Restore() override { return false; }
  bool Undo() override { return false; }
  void BeforeCancel() override {}
  void RefreshDisplay() override {}
  bool CanCommit() override { return true; }
  void CancelComplete() override {}
  void CommitComplete() override {}
  void FocusOnError(int, int, int&, const std::vector<quint8>&) override {}
};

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
