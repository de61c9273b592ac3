#include "src/tools/message/FrmMessage.h"

#include "src/data/RDataMan.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/MessagePicker.h"
#include "src/tools/message/MessageDetails.h"
#include "src/tools/message/MessageTreeFrame.h"

namespace {
constexpr int UserClass = 56, WindowWidth = 720, WindowHeight = 560;

// The class definitions are read before the frames are made.
QObject* LoadClasses(QObject* owner) {
  TRDataMan* dm = GetDataMan();
  for (int classKey : {TfrmMessage::MessageClass, TfrmMessage::GroupClass, UserClass}) dm->LoadClass(classKey);
  return owner;
}
}  // namespace

// ---- Trees beside the details

TMessageListDetailsFrame::TMessageListDetailsFrame(QObject* owner) : TListDetailsFrame(owner) {}

void TMessageListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TMessageTreeListFrame>(), FrameClassOf<TMessageDetailsFrame>(), true, false);
}

void TMessageListDetailsFrame::ObjectChanged(TObjectChangeEvent& event) { BroadcastEvent(event); }

void TMessageListDetailsFrame::New() {
  if (TMessageTreeListFrame* tree = TreeFrame()) {
    tree->SelectController(msgtool::MessagePosition);
    tree->New();
  }
}

void TMessageListDetailsFrame::LinkFrames() {
  TListDetailsFrame::LinkFrames();
  LinkFrame(ListFrame);
  // The picker's opener may have named a message to show first.
  TObjectChangeEvent event(this, 0, 0);
  ListFrame->HandleEvent(event);
}

TMessageTreeListFrame* TMessageListDetailsFrame::TreeFrame() const {
  return dynamic_cast<TMessageTreeListFrame*>(ListFrame.data());
}

TMessageDetailsFrame* TMessageListDetailsFrame::Details() const {
  return dynamic_cast<TMessageDetailsFrame*>(DetailsFrame.data());
}

// ---- The window

TfrmMessage::TfrmMessage(QObject* owner, int classKey, int tabClass, int& objKey)
    : TfrmFrameMaintTool(LoadClasses(owner), classKey, tabClass, objKey) {
  setObjectName(QStringLiteral("frmMessage"));
  SetCaption(QStringLiteral("Message Tool"));
  SetupFrames({GroupClass, MessageClass}, FrameClassOf<TMessageSearchListDetailsFrame>(),
              {ControllerClassOf<TMessageControllerClassGroup>(), ControllerClassOf<TMessageControllerClassMessage>()});
  resize(WindowWidth, WindowHeight);
}

TMessageSearchListDetailsFrame* TfrmMessage::Frame() const {
  return dynamic_cast<TMessageSearchListDetailsFrame*>(MainFrame);
}

TMessageSearchFrame* TfrmMessage::SearchFrame() const {
  return Frame() ? dynamic_cast<TMessageSearchFrame*>(Frame()->ListFrame.data()) : nullptr;
}

TMessageListDetailsFrame* TfrmMessage::ListDetailsFrame() const {
  return Frame() ? dynamic_cast<TMessageListDetailsFrame*>(Frame()->DetailsFrame.data()) : nullptr;
}

TMessageTreeListFrame* TfrmMessage::TreeFrame() const {
  return ListDetailsFrame() ? ListDetailsFrame()->TreeFrame() : nullptr;
}

TMessageDetailsFrame* TfrmMessage::DetailsFrame() const {
  return ListDetailsFrame() ? ListDetailsFrame()->Details() : nullptr;
}

void RegisterMessageTool() {
  RegisterToolWindow(TfrmMessage::MessageClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int) {
    return new TfrmMessage(owner, classKey, tabClass, objKey);
  });
  SetMessageListDetailsFrameClass(FrameClassOf<TMessageListDetailsFrame>());
}
