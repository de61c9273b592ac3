#include "src/toolkit/BaseFrame.h"

#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/BaseMaint.h"

namespace {
constexpr int MsgNowObsolete = 41708, MsgReloaded = 41707;
}

TBaseFrame::TBaseFrame(QObject* owner) : TFrame(owner) {
  OnExit = [this](QObject*) { UpdateOpButtons(); };
}

int TBaseFrame::GetClassKey() { return FrController() ? FrController()->ClassKey() : 0; }

int TBaseFrame::GetObjectKey() { return FrController() ? FrController()->ObjKey : 0; }

TFrameController* TBaseFrame::FrController() const {
  return CurrentIndex >= 0 && CurrentIndex < Controllers.size() ? Controllers[CurrentIndex] : nullptr;
}

void TBaseFrame::Initialise(const QList<TFrameController*>& controllers, QWidget*) {
  FBroadcasting = false;
  FCurrentEvent = nullptr;
  Controllers = controllers;
  CurrentIndex = 0;
  TRDataMan* dm = GetDataMan();
  for (TFrameController* c : Controllers) c->Locked = dm->IsClassLocked(c->ClassKey());
  AfterInitialise();
}

void TBaseFrame::HandleEvent(TChangeEvent& event) {
  if (auto* e = dynamic_cast<TNameChangeEvent*>(&event))
    NameChange(*e);
  else if (auto* e = dynamic_cast<TObjectChangeEvent*>(&event))
    ObjectChanged(*e);
  else if (auto* e = dynamic_cast<TFilterChangeEvent*>(&event))
    FilterChanged(*e);
  else if (auto* e = dynamic_cast<TPageChangeEvent*>(&event))
    PageChanged(*e);
  else if (auto* e = dynamic_cast<TRefreshAfterLockEvent*>(&event))
    RefreshAfterLock(*e);
}

void TBaseFrame::LinkFrame(TBaseFrame* frame, const QString& filter) {
  LinkedFrames.append(frame);
  LinkFilters.append(filter);
}

void TBaseFrame::BroadcastEvent(TChangeEvent& event) {
  if (FBroadcasting) return;
  FBroadcasting = true;
  FCurrentEvent = &event;
  struct Reset {
    TBaseFrame* Frame;
    ~Reset() {
      Frame->FCurrentEvent = nullptr;
      Frame->FBroadcasting = false;
    }
  } reset{this};
  // A receiver may link more frames; those join the next broadcast.
  const auto frames = LinkedFrames;
  const auto filters = LinkFilters;
  for (qsizetype i = 0; i < frames.size(); ++i) {
    const QString& filter = filters[i];
    if (frames[i] && (filter.isEmpty() || event.EventName.isEmpty() || filter.contains(event.EventName)))
      frames[i]->HandleEvent(event);
  }
}

void TBaseFrame::ShowValidationErrors() {
  for (TFrameController* c : Controllers) c->ShowValidationError();
}

void TBaseFrame::UpdateOpButtons() {
  if (TFrameController* c = FrController()) c->UpdateOpButtons();
}

void TBaseFrame::UpdateLockButton() {
  for (TFrameController* c : Controllers) toolhost::SetLockButton2(c->Locked);
}

void TBaseFrame::LockRequested() {
  setFocus(Qt::OtherFocusReason);
  for (TFrameController* c : Controllers) {
    c->Locked = true;
    StartUpdate(GetClassKey(), WholeClassKey);
    UpdateLockButton();
    UpdateOpButtons();
  }
}

bool TBaseFrame::StartUpdate(int classKey, int objKey) {
  bool result = false;
  for (TFrameController* c : Controllers) result = c->StartUpdate(classKey, objKey);
  return result;
}

int TBaseFrame::BeginUpdates(int classKey, int objKey) {
  if (Controllers.isEmpty()) return 0;
  for (TFrameController* c : Controllers) {
    const int r = c->BeginUpdates(classKey, objKey);
    if (r == 0) return 0;
    if (r == 2) {
      ReloadObject(classKey, objKey, true);
      return 2;
    }
  }
  return 1;
}

void TBaseFrame::ReloadObject(int classKey, int objKey, bool showMessage) {
  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(classKey, objKey, true, false);
  if (showMessage)
    qvMessageDlg(dm->IsObsolete(classKey, objKey) ? MsgNowObsolete : MsgReloaded, mtWarning, {mbOK}, nullptr, false);
}
