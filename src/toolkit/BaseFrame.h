#pragma once
// The base of every frame: a reusable panel that a frame tool window or a
// composite frame combines with others. A frame tells the frames linked to it
// what changed (change events), works with the controllers its tool window
// hands it, and carries the frame operations that answer the tool window's
// commands.
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/vcl/Controls.h"
#include "src/toolkit/FrameController.h"
#include "src/toolkit/FrameEvents.h"

// A panel of controls that is placed on a form or on another frame.
class TFrame : public TWinControl<QWidget> {
 public:
  explicit TFrame(QObject* owner = nullptr) : TWinControl<QWidget>(owner) {}
};

class TBaseFrame : public TFrame {
 public:
  explicit TBaseFrame(QObject* owner = nullptr);

  virtual int GetClassKey();
  virtual int GetObjectKey();
  virtual void NameChange(TNameChangeEvent& /*event*/) {}
  virtual void AfterInitialise() {}
  // The controllers are the tool window's; owner is not used here.
  virtual void Initialise(const QList<TFrameController*>& controllers, QWidget* owner);
  virtual void HandleEvent(TChangeEvent& event);
  virtual void ObjectChanged(TObjectChangeEvent& /*event*/) {}
  virtual void FilterChanged(TFilterChangeEvent& /*event*/) {}
  virtual void PageChanged(TPageChangeEvent& /*event*/) {}
  virtual void RefreshAfterLock(TRefreshAfterLockEvent& /*event*/) {}
  virtual bool ValidateChanges() { return false; }
  virtual bool CanClose() { return true; }
  virtual void ShowValidationErrors();
  virtual void Activate() = 0;
  virtual void UpdateOpButtons();
  virtual void ControlRecycling() = 0;
  virtual void CopyObject() = 0;
  virtual void CutObject() = 0;
  virtual void GetCurrentObj(int& classKey, int& objKey) = 0;
  virtual void LockRequested();
  virtual void ClassLocked(int classKey) = 0;
  virtual void MakeObsolete() = 0;
  virtual void New() = 0;
  virtual void PasteObject() = 0;
  virtual void Rename() = 0;
  virtual bool Restore() = 0;
  virtual bool Undo() = 0;
  virtual bool StartUpdate(int classKey, int objKey);
  // 0 refused, 1 granted, 2 granted after reloading the object the server had newer.
  virtual int BeginUpdates(int classKey, int objKey);
  virtual void BeforeCancel() = 0;
  virtual void RefreshDisplay() = 0;
  virtual bool CanCommit() = 0;
  virtual void CancelComplete() = 0;
  virtual void CommitComplete() = 0;
  virtual void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) = 0;

  // Frame receives this frame's events whose name occurs in filter (every
  // event when filter is empty). A frame linked twice receives them twice.
  void LinkFrame(TBaseFrame* frame, const QString& filter = {});
  // Delivers event to the linked frames in link order. A broadcast from this
  // frame while one runs is dropped, so receivers that answer do not loop.
  void BroadcastEvent(TChangeEvent& event);
  // The last controller decides the state of the Lock button.
  void UpdateLockButton();
  // A forced full reload; when asked, says whether the object is now obsolete or current.
  void ReloadObject(int classKey, int objKey, bool showMessage);

  // The current controller, null without controllers.
  TFrameController* FrController() const;

  QList<QPointer<TBaseFrame>> LinkedFrames;  // not owned; a freed frame is skipped
  QStringList LinkFilters;
  bool FBroadcasting = false;
  TChangeEvent* FCurrentEvent = nullptr;
  QList<TFrameController*> Controllers;
  int CurrentIndex = 0;
};
