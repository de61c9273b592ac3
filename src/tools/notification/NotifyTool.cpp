#include "src/tools/notification/NotifyTool.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QScopedValueRollback>
#include <algorithm>

#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/FlatDetailFields.h"

namespace {

constexpr int MaxNameLength = 40;
constexpr int UserClass = 56;

bool Positive(int key) { return key > 0 && key != IntNull; }

}  // namespace

TfrmNotify::TfrmNotify(QObject* owner) : TfrmFlatObjectsMaint(owner, {NotifyClass, NameFact, DisplayNameFact}) {
  Traced trace(this, "FormCreate");
  TRDataMan* dm = GetDataMan();
  // The lists read their objects through the definitions, facts and system facts of the classes.
  for (int cls : {NotifyClass, SecurityGroupClass, MethodClass}) dm->LoadClass(cls);
  setObjectName(QStringLiteral("frmNotify"));
  SetCaption(QStringLiteral("Notification Tool"));
  HelpContext = 10018;
  TabSheet1->SetCaption(QStringLiteral("Notification"));
  TabSheet2->SetCaption(QStringLiteral("Detail"));

  QWidget* p = DetailPanel;
  auto edit = [&](const char* name, int maxLength) {
    auto* e = Named(new TEdit(p), name);
    if (maxLength) e->SetMaxLength(maxLength);
    return e;
  };
  auto combo = [&](const char* name) {
    auto* c = Named(new TComboBox(p), name);
    c->SetStyle(csDropDownList);
    c->SetSorted(true);
    c->SetDropDownCount(12);
    return c;
  };
  const TFlatDetailFields fields(p, {.Name = "edtNotifyName",
                                     .NameLength = MaxNameLength,
                                     .DisplayNameLength = MaxNameLength,
                                     .Description = "edtNotifyDesc",
                                     .DescriptionLength = 100,
                                     .SecurityGroup = "cmbSecurityGroup",
                                     .LastModified = "edtNotifyLMod",
                                     .LastModifiedUser = "edtNotifyModUser",
                                     .LastModifiedLabel = "lblLastMod"});
  fields.Take(edtNotifyName, edtDisplayName, edtNotifyDesc, edtObjKey, edtNotifyLMod, edtNotifyModUser, lblLastMod);
  FDateLabel = lblLastMod;
  cmbSecurityGroup = fields.SecurityGroup;
  cmbSecurityGroup->SetDropDownCount(12);
  edtSubjectText = edit("edtSubjectText", 100);
  cmbNotifyMethod = combo("cmbNotifyMethod");
  rgrpSendTo = Named(new TRadioGroup(p), "rgrpSendTo");
  rgrpSendTo->SetCaption(QStringLiteral("Send To"));
  rgrpSendTo->SetItems({QStringLiteral("User"), QStringLiteral("Contact")});
  rgrpPopupMethod = Named(new TRadioGroup(p), "rgrpPopupMethod");
  rgrpPopupMethod->SetCaption(QStringLiteral("Show Pop-Up Message"));
  rgrpPopupMethod->SetItems({QStringLiteral("Instead of notification           "),
                             QStringLiteral("As well as notification"), QStringLiteral("Never")});
  memBodyText = Named(new TMemo(p), "memBodyText");
  memBodyText->SetMaxLength(2000);
  memBodyText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  // ---- Layout: labels left of their controls, the radio groups side by side.
  auto* grid = new QGridLayout(p);
  int row = 0;
  auto put = [&](const QString& label, QWidget* w) { fields.Put(grid, row, label, w); };
  put(QStringLiteral("Name"), edtNotifyName);
  put(QStringLiteral("Display Name"), edtDisplayName);
  put(QStringLiteral("Key"), edtObjKey);
  grid->addWidget(lblLastMod, row, 0);
  grid->addWidget(edtNotifyLMod, row++, 1);
  put(QStringLiteral("Last Modified User"), edtNotifyModUser);
  put(QStringLiteral("Description"), edtNotifyDesc);
  put(QStringLiteral("Security Group"), cmbSecurityGroup);
  put(QStringLiteral("Notification Method"), cmbNotifyMethod);
  auto* groups = new QHBoxLayout;
  groups->addWidget(rgrpSendTo, 0, Qt::AlignTop);
  groups->addWidget(rgrpPopupMethod, 0, Qt::AlignTop);
  groups->addStretch(1);
  grid->addLayout(groups, row++, 0, 1, 2);
  put(QStringLiteral("Subject Text"), edtSubjectText);
  grid->addWidget(NewLabel(p, QStringLiteral("Body Text")), row, 0, Qt::AlignTop);
  grid->addWidget(memBodyText, row, 1);
  grid->setRowStretch(row++, 1);
  grid->setColumnStretch(1, 1);
  grid->setColumnMinimumWidth(0, 125);
  edtObjKey->setMaximumWidth(90);
  if (auto* split = qobject_cast<QBoxLayout*>(TabSheet1->layout())) {
    split->setStretch(0, 1);
    split->setStretch(1, 2);
  }

  // ---- Tags: the fact each control writes.
  tvCurrent->SetTag(NameFact);
  UseNameEdit(edtNotifyName, NameFact);
  edtNotifyName->SetTag(NameFact);
  edtDisplayName->SetTag(DisplayNameFact);
  edtNotifyDesc->SetTag(DescriptionFact);
  cmbSecurityGroup->SetTag(SecurityGroupFact);
  cmbNotifyMethod->SetTag(MethodFact);
  rgrpSendTo->SetTag(SendToFact);
  rgrpPopupMethod->SetTag(PopupFact);
  edtSubjectText->SetTag(SubjectFact);
  memBodyText->SetTag(BodyFact);
  FPendingTag = 0;

  // ---- Events: texts and the security group are written on leaving, the
  // method and the addressee at once, the pop-up choice on leaving its group.
  for (TEdit* e : {edtNotifyName, edtDisplayName, edtNotifyDesc, edtSubjectText}) {
    e->OnChange = [this](QObject* s) { AllControlOnChange(s); };
    e->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  }
  memBodyText->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  memBodyText->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  cmbSecurityGroup->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbSecurityGroup->OnExit = [this](QObject* s) { AllControlOnExit(s); };
  cmbNotifyMethod->OnChange = [this](QObject* s) { AllControlModifyOnChange(s); };
  rgrpSendTo->OnClick = [this](QObject* s) { AllControlModifyOnChange(s); };
  rgrpPopupMethod->OnClick = [this](QObject* s) { AllControlOnChange(s); };
  for (TRadioGroup* g : {rgrpSendTo, rgrpPopupMethod})
    for (int i = 0; i < g->Count(); ++i) g->Button(i)->installEventFilter(this);
  for (TControl* c : std::initializer_list<TControl*>{edtNotifyName, edtDisplayName, edtNotifyDesc, edtSubjectText,
                                                      memBodyText, cmbSecurityGroup, cmbNotifyMethod})
    c->OnEnter = [this](QObject*) { UpdateOpButtons(); };


  FPendingTag = 0;
  btnCancel->OnClick = [this](QObject*) { CancelClick(); };
  // Names read before the system facts were known carry no name for the uniqueness check.
  dm->ReloadNames(NotifyClass);
  dm->GetNames(SecurityGroupClass);
  resize(640, 560);
}

TfrmNotify::~TfrmNotify() = default;

void TfrmNotify::InitialiseTool() {
  const QFont font = GlobalFont();
  for (QWidget* w : std::initializer_list<QWidget*>{edtDisplayName, edtSubjectText, memBodyText}) w->setFont(font);
}

int TfrmNotify::DefaultSecurityGroup(const QList<int>& keys) {
  if (keys.isEmpty()) return 0;
  const int smallest = *std::min_element(keys.begin(), keys.end());
  return keys.contains(smallest + 1) ? smallest + 1 : smallest;
}

int TfrmNotify::DefaultSecurityGroup() {
  QList<int> keys;
  for (int i = 0; i < cmbSecurityGroup->Items().Count(); ++i)
    keys << static_cast<int>(cmbSecurityGroup->Items().Objects(i));
  return DefaultSecurityGroup(keys);
}

int TfrmNotify::ChosenKey(TComboBox* combo) const {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

void TfrmNotify::FillLookups() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const int chosen = cmbSecurityGroup->ItemIndex();
  cmbSecurityGroup->Items().Clear();
  treetool::AddLiveObjects(cmbSecurityGroup, SecurityGroupClass);
  cmbSecurityGroup->SetItemIndex(chosen < cmbSecurityGroup->Items().Count() ? chosen : -1);
  cmbNotifyMethod->Items().Clear();
  dm->GetAllFull(MethodClass);
  int key = 0;
  dm->ObjIterInit(MethodClass, key);
  while (dm->ObjIterNext(MethodClass, key)) {
    if (key == HiddenMethod) continue;
    QString name;
    dm->GetObjectName(MethodClass, key, name);
    cmbNotifyMethod->Items().AddObject(name, key);
  }
}

// ---- Trees

void TfrmNotify::RefreshTreeNodes() {
  TRDataMan* dm = GetDataMan();
  int key = 0;
  dm->ObjIterInit(NotifyClass, key);
  while (dm->ObjIterNext(NotifyClass, key))
    if (key >= 1 && !dm->IsFull(NotifyClass, key)) dm->GetFullObject(NotifyClass, key, false, false);
  TfrmFlatObjectsMaint::RefreshTreeNodes();
}

// ---- Details

void TfrmNotify::ShowDetails() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  if (NoCurrentObject()) {
    for (TEdit* e : {edtNotifyName, edtDisplayName, edtObjKey, edtNotifyLMod, edtNotifyModUser, edtNotifyDesc,
                     edtSubjectText})
      e->SetText(QString());
    memBodyText->SetText(QString());
    cmbSecurityGroup->SetItemIndex(-1);
    cmbNotifyMethod->SetItemIndex(-1);
    rgrpSendTo->SetItemIndex(-1);
    rgrpPopupMethod->SetItemIndex(-1);
  } else {
    const int key = GetObjectKey();
    auto text = [&](int fact) {
      QString value;
      dm->GetObjStrVal(NotifyClass, key, fact, value);
      return value;
    };
    edtNotifyName->SetText(text(NameFact));
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(edtNotifyName->Text());
    edtDisplayName->SetText(text(DisplayNameFact));
    edtNotifyDesc->SetText(text(DescriptionFact));
    edtObjKey->SetText(QString::number(key));
    ShowLastModified(key, edtNotifyLMod, ObsoleteDateFact, LastModifiedFact);
    const int modUser = dm->GetObjRefKey(NotifyClass, key, LastModUserFact);
    if (Positive(modUser)) dm->GetNames(UserClass);
    edtNotifyModUser->SetText(UserLogin(modUser));
    cmbSecurityGroup->SetItemIndex(
        cmbSecurityGroup->Items().IndexOfObject(dm->GetObjRefKey(NotifyClass, key, SecurityGroupFact)));
    cmbNotifyMethod->SetItemIndex(cmbNotifyMethod->Items().IndexOfObject(dm->GetObjRefKey(NotifyClass, key, MethodFact)));
    rgrpSendTo->SetItemIndex(dm->IsNull(NotifyClass, key, SendToFact) ? -1 : dm->GetObjIntVal(NotifyClass, key, SendToFact));
    rgrpPopupMethod->SetItemIndex(dm->IsNull(NotifyClass, key, PopupFact) ? -1
                                                                          : dm->GetObjIntVal(NotifyClass, key, PopupFact));
    edtSubjectText->SetText(text(SubjectFact));
    memBodyText->SetText(text(BodyFact));
  }
  UpdateEnabled();
}

void TfrmNotify::UpdateEnabled() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const int key = GetObjectKey();
  const bool readOnly = FReadOnly || !FEditMode ||
                        (exists && (dm->IsObsolete(NotifyClass, key) || dm->IsSystemObject(NotifyClass, key, true)));
  for (TEdit* e : {edtNotifyName, edtDisplayName, edtObjKey, edtNotifyLMod, edtNotifyModUser, edtNotifyDesc,
                   edtSubjectText}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly || e == edtObjKey || e == edtNotifyLMod || e == edtNotifyModUser);
  }
  memBodyText->SetEnabled(exists);
  memBodyText->SetReadOnly(readOnly);
  for (TComboBox* c : {cmbSecurityGroup, cmbNotifyMethod}) c->SetEnabled(exists && !readOnly);
  for (TRadioGroup* g : {rgrpSendTo, rgrpPopupMethod}) g->SetEnabled(exists && !readOnly);
  rgrpPopupMethod->SetVisible(exists && cmbNotifyMethod->ItemIndex() >= 0 && ChosenKey(cmbNotifyMethod) != PlainMethod &&
                              rgrpSendTo->ItemIndex() == 0);
}

// ---- Writes

QObject* TfrmNotify::PendingControl() {
  QWidget* active = ActiveControl();
  for (TRadioGroup* g : {rgrpSendTo, rgrpPopupMethod})
    if (active && g->isAncestorOf(active)) return g;
  return active;
}

bool TfrmNotify::eventFilter(QObject* watched, QEvent* event) {
  // Leaving the pop-up group by its buttons writes the choice made in it.
  if (event->type() == QEvent::FocusOut)
    for (TRadioGroup* g : {rgrpSendTo, rgrpPopupMethod})
      if (watched->parent() == g) {
        QWidget* next = QApplication::focusWidget();
        if (!next || !g->isAncestorOf(next)) AllControlOnExit(g);
      }
  return TfrmFlatObjectsMaint::eventFilter(watched, event);
}

void TfrmNotify::FollowPopup() {
  const QScopedValueRollback displaying(FDisplaying, true);
  const bool popup = ChosenKey(cmbNotifyMethod) != PlainMethod && rgrpSendTo->ItemIndex() != 1;
  rgrpPopupMethod->SetItemIndex(popup ? 0 : -1);
  rgrpPopupMethod->SetVisible(popup);
}

bool TfrmNotify::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  if (NoCurrentObject()) return true;
  const int tag = vcl::TagOf(control);
  bool done = true;
  switch (tag) {
    case NameFact: {
      if (control != edtNotifyName) return true;  // the tree's label edit writes itself
      const QString name = edtNotifyName->Text().trimmed();
      done = SetObjectText(tag, name, 0);
      if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(name);
      break;
    }
    case DisplayNameFact: done = SetObjectText(tag, edtDisplayName->Text(), 0); break;
    case DescriptionFact: done = SetObjectText(tag, edtNotifyDesc->Text(), 0); break;
    case SubjectFact: done = SetObjectText(tag, edtSubjectText->Text(), 0); break;
    case BodyFact: done = SetObjectText(tag, memBodyText->Text(), 0); break;
    case SecurityGroupFact:
      if (cmbSecurityGroup->ItemIndex() < 0) {
        FValidationError = ErrSecurityGroup;
        return false;
      }
      done = SetObjectText(tag, QString(), ChosenKey(cmbSecurityGroup));
      break;
    case MethodFact:
    case SendToFact:
      done = tag == MethodFact ? SetObjectText(tag, QString(), ChosenKey(cmbNotifyMethod))
                               : SetObjectText(tag, QString(), rgrpSendTo->ItemIndex());
      if (done) {
        FollowPopup();
        done = SetObjectText(PopupFact, QString(), rgrpPopupMethod->ItemIndex());
      }
      break;
    case PopupFact: done = SetObjectText(tag, QString(), rgrpPopupMethod->ItemIndex()); break;
    default: return true;
  }
  if (done) UpdateEnabled();
  FEditedInPicker = FEditedInPicker || done;
  return done;
}

bool TfrmNotify::SetObjectText(int tag, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool done = true;
  switch (tag) {
    case NameFact: {
      QString old;
      if (dm->GetObjStrValRC(NotifyClass, key, NameFact, old) != 0) return true;
      // Read before the write: any later read clears the write's error code.
      QString display;
      dm->GetObjStrVal(NotifyClass, key, DisplayNameFact, display);
      done = dm->SetObjVal(NotifyClass, key, NameFact, 0, text);
      if (done && display == old) {
        dm->SetObjVal(NotifyClass, key, DisplayNameFact, 0, text);
        const QScopedValueRollback displaying(FDisplaying, true);
        edtDisplayName->SetText(text);
      }
      break;
    }
    case DisplayNameFact: done = dm->SetObjVal(NotifyClass, key, tag, 0, text); break;
    case DescriptionFact:
    case SubjectFact:
    case BodyFact:
      done = text.isEmpty() ? dm->SetNull(NotifyClass, key, tag, true) : dm->SetObjVal(NotifyClass, key, tag, 0, text);
      break;
    case SecurityGroupFact:
    case MethodFact:
    case SendToFact: done = dm->SetObjVal(NotifyClass, key, tag, value, QString()); break;
    case PopupFact:
      done = value < 0 ? dm->SetNull(NotifyClass, key, tag, true) : dm->SetObjVal(NotifyClass, key, tag, value, QString());
      break;
    default: return true;
  }
  if (!done) FValidationError = WriteErrorKind(ErrOther);
  return done;
}

void TfrmNotify::ShowToolError(int kind) {
  switch (kind) {
    case ErrSecurityGroup: ShowPlainAt(QStringLiteral("Error: Security Group is mandatory."), cmbSecurityGroup); break;
    case ErrMethod: ShowPlainAt(QStringLiteral("Error: Notification Method is mandatory."), cmbNotifyMethod); break;
    case ErrSubject: ShowPlainAt(QStringLiteral("Error: Subject Text is mandatory."), edtSubjectText); break;
    case ErrBody: ShowPlainAt(QStringLiteral("Error: Body Text is mandatory."), memBodyText); break;
    default: break;  // other refusals: the field shows the stored value again
  }
}

bool TfrmNotify::ValidateChanges() {
  Traced trace(this, "ValidateChanges");
  if (NoCurrentObject()) return true;
  bool ok = true;
  if (FPendingTag)
    if (QObject* control = PendingControl()) {
      ok = DataChangeControl(control);
      if (ok) FPendingTag = 0;
    }
  const int key = GetObjectKey();
  if (ok && GetDataMan()->IsModified(NotifyClass, key)) {
    FPendingTag = 0;
    const std::pair<int, int> mandatory[] = {
        {SecurityGroupFact, ErrSecurityGroup}, {MethodFact, ErrMethod}, {SubjectFact, ErrSubject}, {BodyFact, ErrBody}};
    for (auto [fact, error] : mandatory)
      if (GetDataMan()->IsNull(NotifyClass, key, fact)) {
        FValidationError = error;
        ok = false;
        break;
      }
  }
  if (FValidationError) ShowValidationError();
  return ok;
}

// ---- Display set-up

void TfrmNotify::SetModalDisplay(int classKey, int& objKey) {
  const bool created = objKey < 1;
  FClassLockedAtOpen = GetDataMan()->IsClassLocked(NotifyClass);
  FEditedInPicker = false;
  TfrmMaint::SetModalDisplay(classKey, objKey);
  FillLookups();
  TRDataMan* dm = GetDataMan();
  if (!created) {
    LoadCurrentObject();
  } else {
    const QString name = NewObjectName(objKey);
    dm->SetObjVal(NotifyClass, objKey, NameFact, 0, name);
    dm->SetObjVal(NotifyClass, objKey, DisplayNameFact, 0, name);
    dm->SetObjVal(NotifyClass, objKey, SecurityGroupFact, DefaultSecurityGroup(), QString());
    dm->SetObjVal(NotifyClass, objKey, SendToFact, 0, QString());
    dm->SetObjVal(NotifyClass, objKey, MethodFact, PlainMethod, QString());
    dm->SetObjVal(NotifyClass, objKey, SubjectFact, 0, QStringLiteral("<subject>"));
    dm->SetObjVal(NotifyClass, objKey, BodyFact, 0, QStringLiteral("<body text>"));
    dm->SetFull(NotifyClass, objKey);
    dm->SetModified(NotifyClass, objKey);
    FModalObj = objKey;
  }
  ShowDetails();
}

void TfrmNotify::ModalCancel() {
  TfrmFlatObjectsMaint::ModalCancel();
  TRDataMan* dm = GetDataMan();
  if (FClassLockedAtOpen || !dm->IsClassLocked(NotifyClass)) return;
  int key = 0;
  dm->ObjIterInit(NotifyClass, key);
  while (dm->ObjIterNext(NotifyClass, key))
    if (dm->IsModified(NotifyClass, key) || dm->IsCreated(NotifyClass, key)) return;
  dm->UnlockObject(NotifyClass, AllObjectsKey);
}

void TfrmNotify::CancelClick() {
  if (ModalResult() != mrNone) return;
  if ((FPendingTag != 0 || FEditedInPicker) &&
      MessageDlg(QStringLiteral("All changes to the notification will be lost if you close: Do you wish to close?"),
                 mtWarning, {mbOK, mbCancel}, 0) != mrOk)
    return;
  btnCancelClick();
}

void TfrmNotify::closeEvent(QCloseEvent* event) {
  if (FToolMode) {
    TfrmFlatObjectsMaint::closeEvent(event);
    return;
  }
  event->ignore();
  if (ModalResult() == mrNone) CancelClick();
}

// ---- Commands

QString TfrmNotify::NewObjectName(int key) {
  return UniqueNewName(NotifyClass, key, QStringLiteral("New Notification %1"));
}

void TfrmNotify::WriteNewObject(int key, const QString& name) {
  TRDataMan* dm = GetDataMan();
  dm->SetObjVal(NotifyClass, key, DescriptionFact, 0, QStringLiteral("%1 Description").arg(name));
  dm->SetObjVal(NotifyClass, key, SecurityGroupFact, DefaultSecurityGroup(), QString());
  dm->SetObjVal(NotifyClass, key, SendToFact, 0, QString());
}

QString TfrmNotify::CopyObjectName(int, int copy, const QString& sourceName) {
  return UniqueCopyName(NotifyClass, copy, sourceName, MaxNameLength, false);
}

void RegisterNotificationTool() {
  RegisterToolWindow(TfrmNotify::NotifyClass, [](QObject* owner, int classKey, int tabClass, int& objKey, int mode) {
    return TfrmMaint::Create<TfrmNotify>(owner, classKey, tabClass, objKey, {static_cast<quint8>(mode)});
  });
}
