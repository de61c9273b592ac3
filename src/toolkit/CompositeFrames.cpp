#include "src/toolkit/CompositeFrames.h"

#include <QBoxLayout>
#include <QResizeEvent>

#include "platform/vcl/StdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RAdminObject.h"
#include "src/data/RDataMan.h"

namespace {
constexpr int SplitterWidth = 3, ButtonGap = 21, StripHeight = 41;
}

// ---- List and details

TListDetailsFrame::TListDetailsFrame(QObject* owner) : TBaseFrame(owner) {
  Splitter1 = new QSplitter(Qt::Horizontal, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(SplitterWidth);
  Splitter1->setChildrenCollapsible(false);
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->setSpacing(0);
  box->addWidget(Splitter1);
}

TListDetailsFrame::~TListDetailsFrame() {
  delete ListFrame.data();
  delete DetailsFrame.data();
}

TBaseFrame* TListDetailsFrame::MakePart(const TFrameClass& frameClass, const QList<TFrameController*>& controllers) {
  // Placing it in the splitter or the layout makes this frame its parent.
  TBaseFrame* frame = frameClass(qobject_cast<QWidget*>(Owner()));
  frame->Initialise(controllers, this);
  return frame;
}

void TListDetailsFrame::CreateFrames(const QList<TFrameController*>& controllers, const TFrameClass& listFrameClass,
                                     const TFrameClass& detailsFrameClass, bool withSplitter, bool listOnTop) {
  auto* box = static_cast<QBoxLayout*>(layout());
  if (withSplitter) {
    // Sizes as the parts made them, before the splitter lays them out.
    ListFrame = MakePart(listFrameClass, controllers);
    const QSize list(ListFrame->width(), ListFrame->minimumHeight());
    DetailsFrame = MakePart(detailsFrameClass, controllers);
    const QSize details = DetailsFrame->size();
    Splitter1->addWidget(ListFrame);
    Splitter1->addWidget(DetailsFrame);
    Splitter1->setStretchFactor(1, 1);  // the details take what the list leaves
    Splitter1->setSizes({list.width(), details.width()});
    resize(list.width() + SplitterWidth + details.width(), std::max(list.height(), details.height()));
  } else {
    Splitter1->setVisible(false);
    ListFrame = MakePart(listFrameClass, controllers);
    // Top or bottom, the list keeps its height and the details fill the rest.
    ListFrame->setFixedHeight(ListFrame->height());
    DetailsFrame = MakePart(detailsFrameClass, controllers);
    if (listOnTop) box->addWidget(ListFrame);
    box->addWidget(DetailsFrame, 1);
    if (!listOnTop) box->addWidget(ListFrame);
  }
  ListFrame->show();
  DetailsFrame->show();
  LinkFrames();
}

void TListDetailsFrame::LinkFrames() {
  DetailsFrame->LinkFrame(ListFrame, {});
  ListFrame->LinkFrame(DetailsFrame, {});
}

void TListDetailsFrame::Activate() { CommandFrame()->Activate(); }
void TListDetailsFrame::ControlRecycling() { CommandFrame()->ControlRecycling(); }
void TListDetailsFrame::CopyObject() { CommandFrame()->CopyObject(); }
void TListDetailsFrame::CutObject() { CommandFrame()->CutObject(); }
void TListDetailsFrame::GetCurrentObj(int& classKey, int& objKey) { CommandFrame()->GetCurrentObj(classKey, objKey); }
void TListDetailsFrame::LockRequested() { CommandFrame()->LockRequested(); }
void TListDetailsFrame::ClassLocked(int classKey) { CommandFrame()->ClassLocked(classKey); }
void TListDetailsFrame::MakeObsolete() { CommandFrame()->MakeObsolete(); }
void TListDetailsFrame::New() { CommandFrame()->New(); }
void TListDetailsFrame::PasteObject() { CommandFrame()->PasteObject(); }
void TListDetailsFrame::Rename() { CommandFrame()->Rename(); }
bool TListDetailsFrame::Restore() { return CommandFrame()->Restore(); }
bool TListDetailsFrame::Undo() { return CommandFrame()->Undo(); }
void TListDetailsFrame::BeforeCancel() { CommandFrame()->BeforeCancel(); }
void TListDetailsFrame::CancelComplete() { CommandFrame()->CancelComplete(); }
void TListDetailsFrame::CommitComplete() { CommandFrame()->CommitComplete(); }
void TListDetailsFrame::FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) {
  CommandFrame()->FocusOnError(classKey, tabClass, objKey, options);
}

bool TListDetailsFrame::ValidateChanges() {
  const bool result = DetailsFrame->ValidateChanges() && ListFrame->ValidateChanges();
  if (!result) ShowValidationErrors();
  return result;
}

bool TListDetailsFrame::CanClose() {
  const bool result = DetailsFrame->CanClose() && ListFrame->CanClose();
  if (!result) ShowValidationErrors();
  return result;
}

bool TListDetailsFrame::CanCommit() { return DetailsFrame->CanCommit() && ListFrame->CanCommit(); }

void TListDetailsFrame::RefreshDisplay() {
  setFocus(Qt::OtherFocusReason);
  ListFrame->RefreshDisplay();
  DetailsFrame->RefreshDisplay();
}

// ---- Icon list with an inner list-details pair

bool TIconListDetailsFrame::ValidateChanges() {
  const bool result = DetailsFrame->ValidateChanges();
  if (!result) ShowValidationErrors();
  return result;
}

bool TIconListDetailsFrame::CanClose() { return DetailsFrame->CanClose(); }

bool TIconListDetailsFrame::CanCommit() { return DetailsFrame->CanCommit(); }

void TIconListDetailsFrame::CommitComplete() {
  ListFrame->CommitComplete();
  DetailsFrame->CommitComplete();
}

// ---- OK and Cancel

TModalButtonsFrame::TModalButtonsFrame(QObject* owner) : TTreeListFrame(owner) {
  // The strip covers the inherited trees.
  pgcListView->SetVisible(false);
  pnlModal = new TPanel(this);
  pnlModal->setObjectName(QStringLiteral("pnlModal"));
  layout()->addWidget(pnlModal);
  btnOk = new TButton(pnlModal);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->SetCaption(QStringLiteral("OK"));
  btnOk->SetModalResult(mrOk);
  btnOk->setGeometry(0, 8, 75, 25);
  btnCancel = new TButton(pnlModal);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->SetCaption(QStringLiteral("Cancel"));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnCancel->setGeometry(75 + ButtonGap, 8, 75, 25);
  btnOk->OnClick = [this](QObject*) { btnOkClick(); };
  btnCancel->OnClick = [this](QObject*) { btnCancelClick(); };
  resize(width(), StripHeight);
}

void TModalButtonsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TTreeListFrame::Initialise(controllers, owner);  // owner becomes the parent there
  resize(width(), StripHeight);
  NoteHeldObjects();
}

void TModalButtonsFrame::NoteHeldObjects() {
  FChangedBefore.clear();
  FLockedBefore.clear();
  for (TFrameController* c : Controllers) {
    if (!c->List) continue;
    c->List->First();
    TRAdminObject* o;
    while (c->List->Next(o)) {
      if (o->Created || o->Modified) FChangedBefore[c->ClassKey()].insert(o->Key());
      if (o->Locked) FLockedBefore[c->ClassKey()].insert(o->Key());
    }
  }
}

void TModalButtonsFrame::TakeBackDialogEdits() {
  TRDataMan* dm = GetDataMan();
  for (TFrameController* c : Controllers) {
    if (!c->List) continue;
    const int classKey = c->ClassKey();
    std::vector<std::pair<int, bool>> taken;  // key, whether the dialog changed it or only locked it
    c->List->First();
    TRAdminObject* o;
    while (c->List->Next(o)) {
      const int key = o->Key();
      if ((o->Created || o->Modified) && !FChangedBefore[classKey].count(key))
        taken.emplace_back(key, true);
      else if (o->Locked && !FLockedBefore[classKey].count(key))
        taken.emplace_back(key, false);
    }
    for (const auto& [key, edited] : taken) {
      const bool lockedBefore = FLockedBefore[classKey].count(key) > 0;
      if (!lockedBefore && !dm->IsCreated(classKey, key)) dm->UnlockObject(classKey, key);
      if (edited) dm->CancelObject(classKey, key, lockedBefore);
    }
  }
}

void TModalButtonsFrame::resizeEvent(QResizeEvent* event) {
  TTreeListFrame::resizeEvent(event);
  pnlModalResize();
}

void TModalButtonsFrame::pnlModalResize() {
  btnOk->move((width() - btnOk->width() - ButtonGap - btnCancel->width()) / 2, btnOk->y());
  btnCancel->move(btnOk->x() + btnOk->width() + ButtonGap, btnCancel->y());
}

void TModalButtonsFrame::btnOkClick() {
  TRDataMan* dm = GetDataMan();
  for (TFrameController* c : Controllers) {
    dm->ModalAccept(c->ClassKey());
    dm->KeepTempObjects(c->ClassKey());
  }
}

void TModalButtonsFrame::btnCancelClick() {
  TRDataMan* dm = GetDataMan();
  for (TFrameController* c : Controllers) {
    dm->ModalCancel(c->ClassKey());
    dm->DiscardTempObjects(c->ClassKey());
    c->PendingTag = 0;
  }
  TakeBackDialogEdits();
}
