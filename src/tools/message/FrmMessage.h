#pragma once
// "Message Tool" (TfrmMessage): the frame tool window of the catalogue
// messages (class 50) and their groups (class 168): the message search above
// the group and message trees beside the details. TMessageListDetailsFrame,
// the trees beside the details, is also what the message picker of other
// tools shows.
#include "src/toolkit/CompositeFrames.h"
#include "src/toolkit/FrameMaint.h"

class TMessageSearchListDetailsFrame;
class TMessageSearchFrame;
class TMessageTreeListFrame;
class TMessageDetailsFrame;

class TMessageListDetailsFrame : public TListDetailsFrame {
 public:
  explicit TMessageListDetailsFrame(QObject* owner = nullptr);

  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  // Passed on to the linked frames: a search applied or cleared reaches the trees.
  void ObjectChanged(TObjectChangeEvent& event) override;
  // New always makes a message; "New Group" is the trees' own button.
  void New() override;
  void LinkFrames() override;

  TMessageTreeListFrame* TreeFrame() const;
  TMessageDetailsFrame* Details() const;
};

class TfrmMessage : public TfrmFrameMaintTool {
 public:
  static constexpr int MessageClass = 50, GroupClass = 168;

  TfrmMessage(QObject* owner, int classKey, int tabClass, int& objKey);
  QString FormClassName() const override { return QStringLiteral("TfrmMessage"); }

  TMessageSearchListDetailsFrame* Frame() const;
  TMessageSearchFrame* SearchFrame() const;
  TMessageListDetailsFrame* ListDetailsFrame() const;
  TMessageTreeListFrame* TreeFrame() const;
  TMessageDetailsFrame* DetailsFrame() const;
};

// Registers the window for the Message Tool's manager and the message list
// and details for the message picker.
void RegisterMessageTool();
