#pragma once
// Frames made of two frames that answer the frame operations as one:
// - TListDetailsFrame: a list frame beside (or above or below) a details
//   frame, each linked to the other; the commands go to the list frame;
// - TIconListDetailsFrame: an icon list with an inner list-details pair; the
//   commands go to the inner pair;
// - TModalButtonsFrame: the OK/Cancel strip of a frame dialog shown as a
//   picker; it accepts or drops the modal and temporary copies of every
//   controller's class, and Cancel also takes back what the dialog changed
//   under a controller's own lock.
#include <QPointer>
#include <QSplitter>
#include <map>
#include <set>

#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/ListFrames.h"

class TButton;

class TListDetailsFrame : public TBaseFrame {
 public:
  explicit TListDetailsFrame(QObject* owner = nullptr);
  ~TListDetailsFrame() override;  // the list frame first, then the details frame

  // Makes both parts with this frame's owner as their owner and lays them
  // out: with a splitter side by side (this frame sized to hold both), else
  // the list frame on top or at the bottom and the details filling the rest.
  // Called by each concrete composite's Initialise.
  void CreateFrames(const QList<TFrameController*>& controllers, const TFrameClass& listFrameClass,
                    const TFrameClass& detailsFrameClass, bool withSplitter, bool listOnTop);
  // Each part receives the other's events.
  virtual void LinkFrames();

  // ---- To the list frame
  void Activate() override;
  void ControlRecycling() override;
  void CopyObject() override;
  void CutObject() override;
  void GetCurrentObj(int& classKey, int& objKey) override;
  void LockRequested() override;
  void ClassLocked(int classKey) override;
  void MakeObsolete() override;
  void New() override;
  void PasteObject() override;
  void Rename() override;
  bool Restore() override;
  bool Undo() override;
  void BeforeCancel() override;
  void CancelComplete() override;
  void CommitComplete() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;

  // ---- The details frame first, the list frame only when it agrees
  bool ValidateChanges() override;
  bool CanClose() override;
  bool CanCommit() override;
  void RefreshDisplay() override;

  QSplitter* Splitter1;
  // Also owned by this frame's owner, which may free them first.
  QPointer<TBaseFrame> DetailsFrame;
  QPointer<TBaseFrame> ListFrame;

 protected:
  // The frame that takes the commands: the list frame here.
  virtual TBaseFrame* CommandFrame() const { return ListFrame; }

 private:
  TBaseFrame* MakePart(const TFrameClass& frameClass, const QList<TFrameController*>& controllers);
};

class TIconListDetailsFrame : public TListDetailsFrame {
 public:
  using TListDetailsFrame::TListDetailsFrame;

  // The inner pair validates, may close and may commit alone.
  bool ValidateChanges() override;
  bool CanClose() override;
  bool CanCommit() override;
  // Both parts learn of a commit: the icon list, then the inner pair.
  void CommitComplete() override;

 protected:
  TBaseFrame* CommandFrame() const override { return DetailsFrame; }
};

class TModalButtonsFrame : public TTreeListFrame {
 public:
  explicit TModalButtonsFrame(QObject* owner = nullptr);

  void Initialise(const QList<TFrameController*>& controllers, QWidget* owner) override;
  void InitNewObj(int /*objKey*/, int /*classKey*/, QString& /*name*/) override {}

  // Centres the two buttons with a 21-pixel gap.
  void pnlModalResize();
  void btnOkClick();
  void btnCancelClick();

  TPanel* pnlModal;
  TButton *btnOk, *btnCancel;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The objects of the controllers' classes already changed, and those
  // already locked, when the dialog opened: Cancel takes back what the
  // dialog changed under the controllers' own locks, and gives back the
  // locks it took, leaving these as they were.
  std::map<int, std::set<int>> FChangedBefore, FLockedBefore;
  void NoteHeldObjects();
  void TakeBackDialogEdits();
};
