#include "src/tools/message/MessageDetails.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QMouseEvent>
#include <QShortcut>
#include <QStackedLayout>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/toolkit/Maint.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/MessageControllers.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/message/MessageTreeFrame.h"

using namespace msgtool;

namespace {

constexpr int UserClass = 56, UserLoginFact = 426, DependentsParam = 164, MsgUsedElsewhere = 41524;
// The Tag of the core parameters (shown from fact 686).
constexpr int CoreParamsTag = 685;

void SetState(QWidget* field, bool enabled, bool readOnly) {
  field->setEnabled(enabled);
  if (auto* edit = dynamic_cast<TQvEdit*>(field))
    edit->SetReadOnly(readOnly);
  else if (auto* memo = dynamic_cast<TQvMemo*>(field))
    memo->SetReadOnly(readOnly);
  else if (auto* combo = dynamic_cast<TQvComboBox*>(field))
    combo->SetReadOnly(readOnly);
  else if (auto* list = dynamic_cast<TQvListBox*>(field))
    list->SetReadOnly(readOnly);
}

QString UserLogin(int userKey, bool login) {
  if (userKey < 1) return {};
  TRDataMan* dm = GetDataMan();
  dm->GetFullObject(UserClass, userKey, false, false);
  QString text;
  if (login)
    dm->GetObjStrVal(UserClass, userKey, UserLoginFact, text);
  else
    dm->GetObjectName(UserClass, userKey, text);
  return text;
}

}  // namespace

TMessageDetailsFrame::TMessageDetailsFrame(QObject* owner) : TDetailsFrame(owner) {
  grpDetails = Named(new TGroupBox(this), "grpDetails");
  grpDetails->SetCaption(QStringLiteral("Details"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(grpDetails);
  Panel1 = Named(new TPanel(grpDetails), "Panel1");
  Panel2 = Named(new TPanel(grpDetails), "Panel2");
  // One panel shows at a time; the stack keeps the window's least size that of the larger, so
  // switching between a group and a message never grows the window.
  FPanels = new QStackedLayout(grpDetails);
  FPanels->setContentsMargins(4, 4, 4, 4);
  FPanels->addWidget(Panel1);
  FPanels->addWidget(Panel2);

  const auto edit = [](QWidget* parent, const char* name, bool readOnly = false) {
    auto* e = Named(new TQvEdit(parent), name);
    e->SetReadOnly(readOnly);
    return e;
  };
  const auto label = [](QWidget* parent, const QString& caption, QWidget* field) {
    auto* l = new TLabel(parent);
    l->SetCaption(caption);
    l->SetFocusControl(field);
    return l;
  };

  // ---- Message panel
  edtMessageID = edit(Panel1, "edtMessageID");
  edtName = edit(Panel1, "edtName");
  edtName->SetMaxLength(100);
  cmbGroup = Named(new TQvComboBox(Panel1), "cmbGroup");
  cmbGroup->SetStyle(csDropDownList);
  cmbGroup->SetSorted(true);
  mmoMessageText = Named(new TQvMemo(Panel1), "mmoMessageText");
  mmoCause = Named(new TQvMemo(Panel1), "mmoCause");
  mmoAction = Named(new TQvMemo(Panel1), "mmoAction");
  for (TQvMemo* m : {mmoMessageText, mmoCause, mmoAction}) m->setMinimumHeight(40);
  edtParameters = edit(Panel1, "edtParameters", true);
  edtDescription = edit(Panel1, "edtDescription");
  edtKey = edit(Panel1, "edtKey", true);
  edtLastModified = edit(Panel1, "edtLastModified", true);
  FitDateTimeField(edtLastModified);
  edtLastModUser = edit(Panel1, "edtLastModUser", true);
  edtVersion = edit(Panel1, "edtVersion", true);
  lbxCategories = Named(new TQvListBox(Panel1), "lbxCategories");
  lbxCategories->setMaximumHeight(54);
  btnEditCateg = Named(new TButton(Panel1), "btnEditCateg");
  btnEditCateg->SetCaption(QStringLiteral("Edit categories"));
  cbxTranslatable = Named(new TQvCheckBox(Panel1), "cbxTranslatable");
  cbxTranslatable->SetCaption(QStringLiteral("Translatable"));
  cbxClientDLL = Named(new TQvCheckBox(Panel1), "cbxClientDLL");
  cbxClientDLL->SetCaption(QStringLiteral("Compiled in Client DLL"));

  auto* grid = new QGridLayout(Panel1);
  grid->setContentsMargins(2, 2, 2, 2);
  grid->addWidget(label(Panel1, QStringLiteral("Message ID"), edtMessageID), 0, 0);
  grid->addWidget(edtMessageID, 0, 1);
  grid->addWidget(label(Panel1, QStringLiteral("Key"), edtKey), 0, 2);
  grid->addWidget(edtKey, 0, 3);
  grid->addWidget(label(Panel1, QStringLiteral("Name"), edtName), 1, 0);
  grid->addWidget(edtName, 1, 1, 1, 3);
  grid->addWidget(label(Panel1, QStringLiteral("Group"), cmbGroup), 2, 0);
  grid->addWidget(cmbGroup, 2, 1, 1, 3);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(label(Panel1, QStringLiteral("Message Text"), mmoMessageText));
  texts->addWidget(mmoMessageText, 1);
  texts->addWidget(label(Panel1, QStringLiteral("Cause"), mmoCause));
  texts->addWidget(mmoCause, 1);
  texts->addWidget(label(Panel1, QStringLiteral("Action"), mmoAction));
  texts->addWidget(mmoAction, 1);
  grid->addLayout(texts, 3, 0, 1, 4);
  grid->setRowStretch(3, 1);
  grid->addWidget(label(Panel1, QStringLiteral("Core Parameters"), edtParameters), 4, 0);
  grid->addWidget(edtParameters, 4, 1, 1, 3);
  grid->addWidget(label(Panel1, QStringLiteral("Description"), edtDescription), 5, 0);
  grid->addWidget(edtDescription, 5, 1, 1, 3);
  lblLastModified = label(Panel1, QStringLiteral("Last Modified"), edtLastModified);
  lblLastModified->setObjectName(QStringLiteral("lblLastModified"));
  grid->addWidget(lblLastModified, 6, 0);
  grid->addWidget(edtLastModified, 6, 1);
  grid->addWidget(label(Panel1, QStringLiteral("Last Modified User"), edtLastModUser), 6, 2);
  grid->addWidget(edtLastModUser, 6, 3);
  grid->addWidget(label(Panel1, QStringLiteral("Version"), edtVersion), 7, 0);
  grid->addWidget(edtVersion, 7, 1);
  auto* checks = new QHBoxLayout;
  checks->addWidget(cbxTranslatable);
  checks->addWidget(cbxClientDLL);
  grid->addLayout(checks, 7, 2, 1, 2);
  grid->addWidget(label(Panel1, QStringLiteral("Categories"), lbxCategories), 8, 0, Qt::AlignTop);
  grid->addWidget(lbxCategories, 8, 1, 1, 2);
  grid->addWidget(btnEditCateg, 8, 3, Qt::AlignTop | Qt::AlignLeft);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  // ---- Group panel
  edtGroupName = edit(Panel2, "edtGroupName");
  edtGroupDescription = edit(Panel2, "edtGroupDescription");
  edtGroupIDPrefix = edit(Panel2, "edtGroupIDPrefix");
  edtGroupKey = edit(Panel2, "edtGroupKey", true);
  edtGroupLastMod = edit(Panel2, "edtGroupLastMod", true);
  edtGroupLModUser = edit(Panel2, "edtGroupLModUser", true);
  lbxGroupCategories = Named(new TQvListBox(Panel2), "lbxGroupCategories");
  lbxGroupCategories->setMaximumHeight(54);
  btnEditGroupCateg = Named(new TButton(Panel2), "btnEditGroupCateg");
  btnEditGroupCateg->SetCaption(QStringLiteral("Edit categories"));
  auto* group = new QGridLayout(Panel2);
  group->setContentsMargins(2, 2, 2, 2);
  group->addWidget(label(Panel2, QStringLiteral("Message Group Name"), edtGroupName), 0, 0);
  group->addWidget(edtGroupName, 0, 1, 1, 3);
  group->addWidget(label(Panel2, QStringLiteral("Description"), edtGroupDescription), 1, 0);
  group->addWidget(edtGroupDescription, 1, 1, 1, 3);
  group->addWidget(label(Panel2, QStringLiteral("ID Prefix"), edtGroupIDPrefix), 2, 0);
  group->addWidget(edtGroupIDPrefix, 2, 1);
  group->addWidget(label(Panel2, QStringLiteral("Group Key"), edtGroupKey), 2, 2);
  group->addWidget(edtGroupKey, 2, 3);
  lblGroupLastMod = label(Panel2, QStringLiteral("Last Modified"), edtGroupLastMod);
  lblGroupLastMod->setObjectName(QStringLiteral("lblGroupLastMod"));
  group->addWidget(lblGroupLastMod, 3, 0);
  group->addWidget(edtGroupLastMod, 3, 1);
  group->addWidget(label(Panel2, QStringLiteral("Last Modified User"), edtGroupLModUser), 3, 2);
  group->addWidget(edtGroupLModUser, 3, 3);
  group->addWidget(label(Panel2, QStringLiteral("Categories"), lbxGroupCategories), 4, 0, Qt::AlignTop);
  group->addWidget(lbxGroupCategories, 4, 1, 1, 2);
  group->addWidget(btnEditGroupCateg, 4, 3, Qt::AlignTop | Qt::AlignLeft);
  group->setRowStretch(5, 1);
  group->setColumnStretch(1, 1);
  group->setColumnStretch(3, 1);

  // ---- Events
  for (TQvEdit* e : {edtMessageID, edtName, edtDescription, edtGroupName, edtGroupDescription, edtGroupIDPrefix})
    e->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TQvMemo* m : {mmoMessageText, mmoCause, mmoAction}) m->OnChange = [this](QObject* s) { ControlOnChange(s); };
  cmbGroup->OnChange = [this](QObject* s) { ControlOnChange(s); };
  for (TQvCheckBox* b : {cbxTranslatable, cbxClientDLL}) b->OnClick = [this](QObject* s) { ControlOnChange(s); };
  for (TControl* c : std::initializer_list<TControl*>{edtMessageID, edtName, edtDescription, mmoMessageText, mmoCause,
                                                       mmoAction, cmbGroup, cbxTranslatable, cbxClientDLL, lbxCategories,
                                                       edtGroupName, edtGroupDescription, edtGroupIDPrefix,
                                                       lbxGroupCategories})
    c->OnExit = [this](QObject* s) { ControlOnExit(s); };
  btnEditCateg->OnClick = [this](QObject* s) { btnEditCategClick(s); };
  btnEditGroupCateg->OnClick = [this](QObject* s) { btnEditCategClick(s); };
  for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Panel2)}) w->installEventFilter(this);
  // Desktops may take Ctrl+Alt clicks for themselves: the keyboard's way to redisplay.
  auto* redisplay = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+R")), this);
  redisplay->setContext(Qt::WidgetWithChildrenShortcut);
  QObject::connect(redisplay, &QShortcut::activated, this, [this] { Redisplay(); });
  resize(470, 500);
}

void TMessageDetailsFrame::Initialise(const QList<TFrameController*>& controllers, QWidget* owner) {
  TDetailsFrame::Initialise(controllers, owner);
  if (owner) SetParent(owner);
  CurrentIndex = GroupPosition;
  FDisplaying = false;
  edtMessageID->SetTag(MessageIdFact);
  edtName->SetTag(NameFact);
  cmbGroup->SetTag(GroupFact);
  mmoMessageText->SetTag(TextFact);
  mmoCause->SetTag(CauseFact);
  mmoAction->SetTag(ActionFact);
  edtParameters->SetTag(CoreParamsTag);
  edtDescription->SetTag(DescriptionFact);
  edtLastModified->SetTag(LastModifiedFact);
  edtVersion->SetTag(VersionFact);
  lbxCategories->SetTag(CategoriesFact);
  cbxTranslatable->SetTag(TranslatableFact);
  cbxClientDLL->SetTag(ClientDllFact);
  edtGroupName->SetTag(GroupNameFact);
  edtGroupDescription->SetTag(GroupDescriptionFact);
  edtGroupIDPrefix->SetTag(GroupPrefixFact);
  edtGroupLastMod->SetTag(GroupLastModifiedFact);
  lbxGroupCategories->SetTag(GroupCategoriesFact);
  SetControlStates();
}

void TMessageDetailsFrame::AfterInitialise() { edtMessageID->setFont(GlobalFont()); }

// ---- Events from the tree

void TMessageDetailsFrame::NameChange(TNameChangeEvent& event) {
  {
    const FlagScope displaying(FDisplaying);
    if (CurrentIndex == MessagePosition)
      edtName->SetText(event.NewName);
    else if (CurrentIndex == GroupPosition)
      edtGroupName->SetText(event.NewName);
    else
      qvMessageDlgText(
          QStringLiteral("INTERNAL ERROR: TmessageDetailsFrame.NameChange FrController.ClassKey Not Message or Group!"),
          mtError, {mbOK}, 0, nullptr);
  }
  DisplayObject();
}

void TMessageDetailsFrame::ObjectChanged(TObjectChangeEvent& event) {
  if (event.Value == GroupClass)
    CurrentIndex = GroupPosition;
  else if (event.Value == MessageClass)
    CurrentIndex = MessagePosition;
  ShowObject(event.ObjKey);
}

// ---- Showing

void TMessageDetailsFrame::DisplayObject() {
  const FlagScope displaying(FDisplaying);
  if (CurrentIndex == GroupPosition) {
    FPanels->setCurrentWidget(Panel2);
    DisplayGroup();
  } else if (CurrentIndex == MessagePosition) {
    FillGroupCombo(GetObjectKey());
    FPanels->setCurrentWidget(Panel1);
    DisplayMessage();
  } else {
    qvMessageDlgText(QStringLiteral("INTERNAL ERROR: CurActiveController Not Message or Group!"), mtInformation,
                     {mbOK}, 0, nullptr);
  }
}

void TMessageDetailsFrame::DisplayGroup() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (dm->ObjNotFound(GroupClass, key)) {
    for (TQvEdit* e : {edtGroupName, edtGroupDescription, edtGroupIDPrefix, edtGroupKey, edtGroupLastMod, edtGroupLModUser})
      e->SetText(QString());
    lbxGroupCategories->Clear();
    SetControlStates();
    return;
  }
  QString text;
  dm->GetObjStrVal(GroupClass, key, GroupNameFact, text);
  edtGroupName->SetText(text);
  TNameChangeEvent event(this, text);
  BroadcastEvent(event);
  dm->GetObjStrVal(GroupClass, key, GroupDescriptionFact, text);
  edtGroupDescription->SetText(text);
  dm->GetObjStrVal(GroupClass, key, GroupPrefixFact, text);
  edtGroupIDPrefix->SetText(text);
  const bool obsolete = dm->IsObsolete(GroupClass, key);
  lblGroupLastMod->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  dm->GetObjStrVal(GroupClass, key, obsolete ? GroupObsoleteFact : GroupLastModifiedFact, text);
  edtGroupLastMod->SetText(text);
  edtGroupLModUser->SetText(UserLogin(dm->GetObjRefKey(GroupClass, key, GroupLastModUserFact), false));
  SetControlStates();
  edtGroupKey->SetText(QString::number(key));
  FillCategoryListBox(lbxGroupCategories, GroupClass, key);
}

void TMessageDetailsFrame::DisplayMessage() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  if (dm->ObjNotFound(MessageClass, key)) {
    for (TQvEdit* e : {edtMessageID, edtName, edtParameters, edtDescription, edtKey, edtLastModified, edtLastModUser,
                       edtVersion})
      e->SetText(QString());
    for (TQvMemo* m : {mmoMessageText, mmoCause, mmoAction}) m->SetText(QString());
    cmbGroup->SetItemIndex(-1);
    cbxTranslatable->SetChecked(false);
    cbxClientDLL->SetChecked(false);
    lbxCategories->Clear();
    SetControlStates();
    return;
  }
  QString text;
  dm->GetObjStrVal(MessageClass, key, MessageIdFact, text);
  edtMessageID->SetText(text);
  dm->GetObjStrVal(MessageClass, key, NameFact, text);
  edtName->SetText(text);
  TNameChangeEvent event(this, text);
  BroadcastEvent(event);
  dm->GetObjStrVal(MessageClass, key, DescriptionFact, text);
  edtDescription->SetText(text);
  dm->GetObjMemoVal(MessageClass, key, TextFact, text);
  mmoMessageText->SetText(text);
  dm->GetObjMemoVal(MessageClass, key, CauseFact, text);
  mmoCause->SetText(text);
  dm->GetObjMemoVal(MessageClass, key, ActionFact, text);
  mmoAction->SetText(text);
  dm->GetObjStrVal(MessageClass, key, CoreParamsFact, text);
  edtParameters->SetText(text);
  SelectComboObject(cmbGroup, dm->GetObjRefKey(MessageClass, key, GroupFact));
  const bool obsolete = dm->IsObsolete(MessageClass, key);
  lblLastModified->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  dm->GetObjStrVal(MessageClass, key, obsolete ? ObsoleteDateFact : LastModifiedFact, text);
  edtLastModified->SetText(text);
  edtLastModUser->SetText(UserLogin(dm->GetObjRefKey(MessageClass, key, LastModUserFact), true));
  dm->GetObjStrVal(MessageClass, key, VersionFact, text);
  edtVersion->SetText(text);
  FillCategoryListBox(lbxCategories, MessageClass, key);
  cbxClientDLL->SetChecked(dm->GetObjIntVal(MessageClass, key, ClientDllFact) != 0);
  cbxTranslatable->SetChecked(dm->GetObjIntVal(MessageClass, key, TranslatableFact) != 0);
  edtKey->SetText(QString::number(key));
  SetControlStates();
}

void TMessageDetailsFrame::FillGroupCombo(int messageKey) {
  TRDataMan* dm = GetDataMan();
  TComboItems items = cmbGroup->Items();
  items.Clear();
  if (dm->ObjNotFound(MessageClass, messageKey)) return;
  if (dm->IsSystemObject(MessageClass, messageKey, true) || dm->IsObsolete(MessageClass, messageKey)) {
    const int group = dm->GetObjRefKey(MessageClass, messageKey, GroupFact);
    QString name;
    dm->GetObjStrVal(GroupClass, group, GroupNameFact, name);
    items.AddObject(name, group);
    return;
  }
  dm->GetNames(GroupClass);
  int key = 0;
  dm->ObjIterInit(GroupClass, key);
  while (dm->ObjIterNext(GroupClass, key)) {
    if (!IsAssignableMessageGroup(key)) continue;
    QString name;
    dm->GetObjStrVal(GroupClass, key, GroupNameFact, name);
    items.AddObject(name, key);
  }
}

void TMessageDetailsFrame::SetControlStates() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int classKey = GetClassKey();
  const bool isGroup = classKey == GroupClass && !dm->ObjNotFound(GroupClass, key);
  const bool isMessage = classKey == MessageClass && !dm->ObjNotFound(MessageClass, key);
  const bool groupReadOnly = (isGroup && dm->IsObsolete(GroupClass, key)) || !dm->IsClassLocked(GroupClass);
  const bool messageReadOnly = (isMessage && dm->IsObsolete(MessageClass, key)) || !dm->IsClassLocked(MessageClass);
  const bool system = (isGroup || isMessage) && dm->IsSystemObject(classKey, key, true);

  SetState(edtGroupName, isGroup, groupReadOnly || system);
  SetState(edtGroupIDPrefix, isGroup, groupReadOnly || system);
  SetState(edtGroupDescription, isGroup, groupReadOnly);
  SetState(lbxGroupCategories, isGroup, groupReadOnly);
  for (TQvEdit* e : {edtGroupKey, edtGroupLastMod, edtGroupLModUser}) SetState(e, isGroup, true);
  btnEditGroupCateg->SetEnabled(isGroup && !groupReadOnly);

  for (QWidget* w : {static_cast<QWidget*>(edtMessageID), static_cast<QWidget*>(edtName), static_cast<QWidget*>(cmbGroup)})
    SetState(w, isMessage, messageReadOnly || system);
  for (QWidget* w : {static_cast<QWidget*>(edtDescription), static_cast<QWidget*>(mmoMessageText),
                     static_cast<QWidget*>(mmoCause), static_cast<QWidget*>(mmoAction),
                     static_cast<QWidget*>(lbxCategories)})
    SetState(w, isMessage, messageReadOnly);
  for (TQvEdit* e : {edtParameters, edtKey, edtLastModified, edtLastModUser, edtVersion}) SetState(e, isMessage, true);
  btnEditCateg->SetEnabled(isMessage && !messageReadOnly);
  // Shown only: what the catalogue build decides, not the user.
  cbxTranslatable->SetEnabled(false);
  cbxClientDLL->SetEnabled(false);
}

// ---- Editing

void TMessageDetailsFrame::ControlOnChange(QObject* sender) {
  TFrameController* c = FrController();
  auto* control = dynamic_cast<TControl*>(sender);
  TRDataMan* dm = GetDataMan();
  if (FDisplaying || !c || !control) return;
  const int classKey = GetClassKey();
  const int key = GetObjectKey();
  if (dm->ObjNotFound(classKey, key) || c->PendingTag == control->Tag()) return;
  if (BeginUpdates(classKey, key) != 1 || GetObjectKey() != key) return;
  c->PendingTag = dm->ObjNotFound(classKey, key) ? 0 : control->Tag();
  if (c->ModalMode) {
    if (dm->SetModalObject(classKey, key) < 1)
      qvMessageDlgText(QStringLiteral("INTERNAL ERROR: TmessageDetailsFrame.ControlOnChange Failed to set Modal Object!"),
                       mtError, {mbOK}, 0, nullptr);
    if (classKey == MessageClass && !dm->IsModified(MessageClass, key)) DependencyWarning(key);
  }
  UpdateOpButtons();
}

bool TMessageDetailsFrame::DataChangeControl(QObject* control) {
  TFrameController* c = FrController();
  if (!c) return false;
  const bool ok = c->DataChangeControl(control);
  DisplayObject();
  auto* edit = dynamic_cast<TEdit*>(control);
  if (ok && edit && (edit->Tag() == NameFact || edit->Tag() == GroupNameFact)) {
    TNameChangeEvent event(this, edit->Text());
    BroadcastEvent(event);
  }
  return ok;
}

void TMessageDetailsFrame::DependencyWarning(int messageKey) {
  auto* c = dynamic_cast<TMessageControllerClassMessage*>(Controllers.value(MessagePosition));
  if (!c) return;
  const QString lines = c->OtherDependentLines(messageKey);
  if (!lines.isEmpty())
    qvMessageDlg(MsgUsedElsewhere, mtWarning, {mbOK}, nullptr, false, {DependentsParam}, {lines});
}

void TMessageDetailsFrame::btnEditCategClick(QObject* sender) {
  const bool group = sender == btnEditGroupCateg;
  TQvListBox* list = group ? lbxGroupCategories : lbxCategories;
  const int classKey = group ? GroupClass : MessageClass;
  const int key = GetObjectKey();
  if (!ApplyDefaultCategory(this, list, classKey, key)) return;
  QStringList current, result;
  for (int i = 0; i < list->Count(); ++i) current << list->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(current, result, classKey, key) != mrOk || BeginUpdates(classKey, key) != 1) return;
  list->Clear();
  for (const QString& category : result) list->Add(category);
  DataChangeControl(list);
}

void TMessageDetailsFrame::Redisplay() { DisplayObject(); }

bool TMessageDetailsFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Panel1 || watched == Panel2) {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto mods = static_cast<QMouseEvent*>(event)->modifiers();
      FCtrlAltUp = (mods & Qt::ControlModifier) && (mods & Qt::AltModifier);
    } else if (event->type() == QEvent::MouseButtonDblClick && FCtrlAltUp) {
      Redisplay();
      return true;
    }
  }
  return TDetailsFrame::eventFilter(watched, event);
}
