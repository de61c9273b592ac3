#pragma once
// The message picker: a search panel over the messages above the message
// list and details, with OK and Cancel below, shown in a frame dialog by the
// tools that let the user pick a message. Its controllers are the message
// group controller followed by the message controller.
#include "src/toolkit/CompositeFrames.h"

class TComboBox;
class TEdit;
class TLabel;

// The message list and details of the Message Tool, which registers its frame
// class here (an empty function forgets it). Without one the picker shows an
// empty details frame below the search panel.
void SetMessageListDetailsFrameClass(TFrameClass frameClass);
TFrameClass MessageListDetailsFrameClass();

// The search panel: a found message is broadcast as a TObjectChangeEvent.
class TMessageSearchFrame : public TTreeListFrame {
 public:
  explicit TMessageSearchFrame(QObject* owner = nullptr);

  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  // The inherited trees stay hidden and empty-handed here.
  void tvCurrentChange(QObject* /*sender*/, TTreeNode* /*node*/) override {}
  void RefreshTrees() override {}
  void InitNewObj(int /*objKey*/, int /*classKey*/, QString& /*name*/) override {}
  // A commit may have added or renamed groups.
  void CommitComplete() override;
  void CancelComplete() override { CommitComplete(); }
  // The panel has no object of its own to show again or to lock: what it
  // broadcasts is a search, and an empty one would clear the search.
  void RefreshDisplay() override {}
  void LockRequested() override {}

  void btnApplyClick();
  void btnClearClick();
  // An id and a text exclude each other: typing one empties and greys the other.
  void EdtSearchMessageIdChange();
  void edtSearchMessageTextChange();

  TPanel* Panel1;
  TLabel *lblGroup, *lblMessageId, *lblMessageText;
  TComboBox* cmbSearchGroup;
  TEdit *EdtSearchMessageId, *edtSearchMessageText;
  TButton *btnApply, *btnClear;

  bool FSearchById = false;  // the next search uses the id instead of the text

 private:
  void FillGroups();
  // The key of the message found by value (within the chosen group), 0 for none.
  int Search(const QString& value, bool byId);
};

// The search panel above the message list and details.
class TMessageSearchListDetailsFrame : public TIconListDetailsFrame {
 public:
  explicit TMessageSearchListDetailsFrame(QObject* owner = nullptr);
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
};

// The whole picker: search, list and details above the OK/Cancel strip.
class TMessageDlgFrame : public TListDetailsFrame {
 public:
  explicit TMessageDlgFrame(QObject* owner = nullptr);
  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
};
