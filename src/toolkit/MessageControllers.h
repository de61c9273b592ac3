#pragma once
// The frame controllers of the Message Tool's frames: message groups (class
// 168) and messages (class 50). What the tools that pick a message need of
// them is here: values written through the data manager, the message shown
// first, the business rule that refers to the message, and the message chosen
// (the controller's current object after OK).
#include "src/toolkit/FrameController.h"

class TMessageControllerClassGroup : public TFrameController {
 public:
  static constexpr int GroupClass = 168;
  int ClassKey() const override { return GroupClass; }
  // An edit or memo writes its text to the fact in its Tag.
  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int fieldId, const QString& text, int value, double doubleValue) override;
};

class TMessageControllerClassMessage : public TMessageControllerClassGroup {
 public:
  static constexpr int MessageClass = 50;
  static constexpr int BusinessRuleClass = 21;
  int ClassKey() const override { return MessageClass; }

  // Before the dialog is built: the message to select first.
  void SelectFirst(int messageKey) { ObjKey = messageKey; }
  // The business rule that refers to the message: its own reference is no
  // reason to warn about the message's dependents.
  int ReferringRule = 0;
  // The message's dependents other than the referring rule (fetched from the server).
  int OtherDependentCount(int messageKey) const;
};
