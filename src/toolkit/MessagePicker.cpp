#include "src/toolkit/MessagePicker.h"

#include <QGridLayout>

#include "platform/vcl/StdCtrls.h"
#include "src/comm/QvcFactBasedRPCs.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"

namespace {

constexpr int MessageClass = 50, GroupClass = 168, ClassOfClasses = 1, ClassNameAttr = 10001;
constexpr int TextParam = 4, GroupParam = 168, ClassNameParam = 116;
constexpr int MsgNothingFound = 41516;
// Fixed searches: by text, by text in a group, by id, by id in a group.
constexpr int SearchByText = 4, SearchById = 6;

TFrameClass& RegisteredListDetails() {
  static TFrameClass frameClass;
  return frameClass;
}

// Enabled in the window colour, or disabled and greyed.
void SetEditable(TEdit* edit, bool editable) {
  edit->SetEnabled(editable);
  ApplyReadOnlyLook(edit, false, false);
}

}  // namespace

void SetMessageListDetailsFrameClass(TFrameClass frameClass) { RegisteredListDetails() = std::move(frameClass); }

TFrameClass MessageListDetailsFrameClass() {
  return RegisteredListDetails() ? RegisteredListDetails() : FrameClassOf<TDetailsFrame>();
}

// ---- Search panel

TMessageSearchFrame::TMessageSearchFrame(QObject* owner) : TTreeListFrame(owner) {
  pgcListView->SetVisible(false);  // the panel covers the inherited trees
  Panel1 = Named(new TPanel(this), "Panel1");
  layout()->addWidget(Panel1);
  lblGroup = Named(new TLabel(Panel1), "lblGroup");
  lblGroup->SetCaption(QStringLiteral("Group"));
  lblMessageId = Named(new TLabel(Panel1), "lblMessageId");
  lblMessageId->SetCaption(QStringLiteral("Message ID"));
  lblMessageText = Named(new TLabel(Panel1), "lblMessageText");
  lblMessageText->SetCaption(QStringLiteral("Message Text"));
  cmbSearchGroup = Named(new TComboBox(Panel1), "cmbSearchGroup");
  cmbSearchGroup->SetStyle(csDropDownList);
  cmbSearchGroup->SetSorted(true);
  EdtSearchMessageId = Named(new TEdit(Panel1), "EdtSearchMessageId");
  edtSearchMessageText = Named(new TEdit(Panel1), "edtSearchMessageText");
  btnApply = Named(new TButton(Panel1), "btnApply");
  btnApply->SetCaption(QStringLiteral("Apply Search"));
  btnClear = Named(new TButton(Panel1), "btnClear");
  btnClear->SetCaption(QStringLiteral("Clear Search"));
  lblGroup->SetFocusControl(cmbSearchGroup);
  lblMessageId->SetFocusControl(EdtSearchMessageId);
  lblMessageText->SetFocusControl(edtSearchMessageText);

  auto* grid = new QGridLayout(Panel1);
  grid->addWidget(lblGroup, 0, 0);
  grid->addWidget(cmbSearchGroup, 0, 1);
  grid->addWidget(lblMessageId, 1, 0);
  grid->addWidget(EdtSearchMessageId, 1, 1);
  grid->addWidget(btnApply, 1, 2);
  grid->addWidget(lblMessageText, 2, 0);
  grid->addWidget(edtSearchMessageText, 2, 1);
  grid->addWidget(btnClear, 2, 2);
  grid->setColumnStretch(1, 1);

  btnApply->OnClick = [this](QObject*) { btnApplyClick(); };
  btnClear->OnClick = [this](QObject*) { btnClearClick(); };
  EdtSearchMessageId->OnChange = [this](QObject*) { EdtSearchMessageIdChange(); };
  edtSearchMessageText->OnChange = [this](QObject*) { edtSearchMessageTextChange(); };
  resize(480, Panel1->sizeHint().height());
}

void TMessageSearchFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TTreeListFrame::Initialise(controllers, owner);  // owner becomes the parent there
  FillGroups();
  FSearchById = false;
}

void TMessageSearchFrame::CommitComplete() { FillGroups(); }

void TMessageSearchFrame::FillGroups() {
  TComboItems items = cmbSearchGroup->Items();
  items.Clear();
  TRDataMan* dm = GetDataMan();
  dm->GetNames(GroupClass);
  int cursor = 0;
  dm->ObjIterInit(GroupClass, cursor);
  while (dm->ObjIterNext(GroupClass, cursor)) {
    if (dm->IsObsolete(GroupClass, cursor)) continue;
    QString name;
    dm->GetObjectName(GroupClass, cursor, name);
    items.AddObject(name, cursor);
  }
  items.AddObject(QString(), 0);  // no group: sorts first, the default
  cmbSearchGroup->SetItemIndex(0);
}

void TMessageSearchFrame::EdtSearchMessageIdChange() {
  if (EdtSearchMessageId->Text().isEmpty()) {
    SetEditable(edtSearchMessageText, true);
    FSearchById = false;
  } else {
    edtSearchMessageText->SetText(QString());
    SetEditable(edtSearchMessageText, false);
    FSearchById = true;
  }
}

void TMessageSearchFrame::edtSearchMessageTextChange() {
  if (edtSearchMessageText->Text().isEmpty()) {
    SetEditable(EdtSearchMessageId, true);
  } else {
    EdtSearchMessageId->SetText(QString());
    SetEditable(EdtSearchMessageId, false);
    FSearchById = false;
  }
}

int TMessageSearchFrame::Search(const QString& value, bool byId) {
  const int index = cmbSearchGroup->ItemIndex();
  const int group = index >= 0 ? static_cast<int>(cmbSearchGroup->Items().Objects(index)) : 0;
  TQvcRPC_AdminFixedSearch search(GetDataMan()->Connection, (byId ? SearchById : SearchByText) + (group ? 1 : 0));
  search.AddParam(byId ? value : QLatin1Char('%') + value + QLatin1Char('%'), TextParam);
  if (group) search.AddParam(QString::number(group), GroupParam);
  search.Call();
  if (!search.Succeeded()) return 0;
  if (search.IsAsync())
    qvMessageDlgText(QStringLiteral("INTERNAL ERROR: KLS is logged in to server in Async mode!"), mtError, {mbOK}, 0,
                     nullptr);
  return search.RowCount > 0 ? search.Handle : 0;
}

void TMessageSearchFrame::btnApplyClick() {
  const int key = FSearchById ? Search(EdtSearchMessageId->Text(), true) : Search(edtSearchMessageText->Text(), false);
  if (key) {
    TObjectChangeEvent event(this, key, 0);
    BroadcastEvent(event);
    return;
  }
  QString className;
  GetDataMan()->GetObjStrVal(ClassOfClasses, MessageClass, ClassNameAttr, className);
  qvMessageDlg(MsgNothingFound, mtInformation, {mbOK}, nullptr, false, {ClassNameParam}, {className});
}

void TMessageSearchFrame::btnClearClick() {
  TObjectChangeEvent event(this, 0, 0);
  BroadcastEvent(event);
  SetEditable(EdtSearchMessageId, true);
  SetEditable(edtSearchMessageText, true);
  EdtSearchMessageId->SetText(QString());
  edtSearchMessageText->SetText(QString());
  cmbSearchGroup->SetItemIndex(0);
  FSearchById = false;
}

// ---- Search above the message list and details

TMessageSearchListDetailsFrame::TMessageSearchListDetailsFrame(QObject* owner) : TIconListDetailsFrame(owner) {
  resize(560, 420);
}

void TMessageSearchListDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TMessageSearchFrame>(), MessageListDetailsFrameClass(), false, true);
}

// ---- The picker

TMessageDlgFrame::TMessageDlgFrame(QObject* owner) : TListDetailsFrame(owner) { resize(560, 460); }

void TMessageDlgFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TRDataMan* dm = GetDataMan();
  dm->LoadClass(MessageClass);
  dm->LoadClass(GroupClass);
  TBaseFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CreateFrames(Controllers, FrameClassOf<TModalButtonsFrame>(), FrameClassOf<TMessageSearchListDetailsFrame>(), false,
               false);
}
