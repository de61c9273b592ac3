#pragma once
// The frame controllers of the Message Tool's frames and of the message
// picker other tools open: message groups (class 168) and messages (class
// 50), in that order in the controller list. Each writes the values of the
// detail controls by their Tag (the fact key) and checks its object before a
// commit; a lock of either class locks both.
#include "src/toolkit/FrameController.h"

namespace msgtool {
constexpr int MessageClass = 50, GroupClass = 168, BusinessRuleClass = 21;
constexpr int GroupPosition = 0, MessagePosition = 1;
// The system group that takes new messages when no other group can.
constexpr int DefaultGroup = 5;
// Facts of a message.
constexpr int DescriptionFact = 192, TextFact = 194, NameFact = 195, ObsoleteDateFact = 196, NewMarkFact = 197,
              SecondNameFact = 617, CoreParamsFact = 686, TranslatableFact = 688, ClientDllFact = 689,
              CauseFact = 690, ActionFact = 896, GroupFact = 897, MessageIdFact = 905, LastModifiedFact = 997,
              LastModUserFact = 998, CategoriesFact = 999, VersionFact = 1000;
// Facts of a group.
constexpr int GroupCategoriesFact = 12, GroupDescriptionFact = 898, GroupNameFact = 900, GroupObsoleteFact = 901,
              GroupSecondNameFact = 903, GroupPrefixFact = 904, GroupLastModifiedFact = 1217,
              GroupLastModUserFact = 1218;

// A group may take messages: current, and not a system group but group 5.
bool IsAssignableMessageGroup(int groupKey);
}  // namespace msgtool

class TMessageController : public TFrameController {
 public:
  // Kinds of the last refused write (LastError).
  enum : int { ekNone = 0, ekDuplicatedName = 1, ekInvalidName = 2, ekOther = 4, ekNoText = 5 };

  // Keeps the list and the window; the names are not read again (there are
  // thousands of messages: the trees read them by group).
  void Bind(TRAdminObjList* list, QWidget* owner) override;
  // The whole class locks messages and groups together: both or the request fails.
  bool StartUpdate(int classKey, int objKey) override;
  void ShowValidationError() override;

 protected:
  // Writes text (null when empty and nullWhenEmpty) or value to the current
  // object; a refusal records its kind.
  bool Write(int factKey, const QString& text, int value, bool nullWhenEmpty);
  // The value of a control by its kind: edit and memo text, check box 1 or 0,
  // combo box the item's key, list box the items; false for another kind.
  static bool ControlValue(QObject* control, QString& text, int& value);
};

class TMessageControllerClassGroup : public TMessageController {
 public:
  int ClassKey() const override { return msgtool::GroupClass; }
  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int fieldId, const QString& text, int value, double doubleValue) override;
  // A changed group keeps its second name equal to its name.
  bool ValidateChanges(const TControlWriter& writer) override;
};

class TMessageControllerClassMessage : public TMessageController {
 public:
  int ClassKey() const override { return msgtool::MessageClass; }
  void Bind(TRAdminObjList* list, QWidget* owner) override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int fieldId, const QString& text, int value, double doubleValue) override;
  // A changed message keeps its second name equal to its name and must have a text.
  bool ValidateChanges(const TControlWriter& writer) override;

  // The picker's opener: the message the tree selects first.
  void SelectFirst(int messageKey) { MessageToSelect = messageKey; }
  // The message's dependents other than the referring rule (fetched from the server).
  int OtherDependentCount(int messageKey) const;
  // Lines of "\r\n<first text>: <second text>", one per dependent but the referring rule.
  QString OtherDependentLines(int messageKey) const;

  // The message the tree-list frame selects when it next handles a change (0: none).
  int MessageToSelect = 0;
  // The business rule (class 21) the picker was opened for: its own
  // reference to the message is no reason to warn.
  int ReferringRule = 0;
  // The group of the node last selected; new messages go into it.
  int CurrentGroup = 0;
};
