// The "Action Type" page: its lookup lists, the details of the current action
// type, what is enabled, and the writes by tag with the duration's rules, the
// campaign flag and the notification pickers.
#include <QApplication>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/workflow/WorkflowTool.h"

namespace {

constexpr int FactClass = 2, UserClass = 56, WorkGroupClass = 62, IconClass = 70, SecurityGroupClass = 54,
              CalendarClass = 9, ClassificationClass = 142, MergeClass = 10, EscalationClass = 65,
              LayoutClass = 158, LayoutKindClass = 156, CaseTypeClass = 120, CaseContactTypeClass = 124,
              CaseActionTypeClass = 125, ContactActionTypeClass = 126;
constexpr int LayoutKindFact = 754, LayoutUseFact = 746, FirstPolicyFact = 212;
const QString BlankText = QStringLiteral(" "), NewText = QStringLiteral(" <new>");

bool Positive(int key) { return key > 0 && key != IntNull; }

TComboBox* ComboOf(QWidget* control) {
  if (auto* zoom = dynamic_cast<tZoomButton*>(control)) return zoom->Combo();
  return dynamic_cast<TComboBox*>(control);
}

}  // namespace

int TfrmWorkflow::ComboKey(QWidget* control) const {
  TComboBox* combo = ComboOf(control);
  const int i = combo ? combo->ItemIndex() : -1;
  return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
}

void TfrmWorkflow::SelectKey(QWidget* control, int key) {
  TComboBox* combo = ComboOf(control);
  combo->SetItemIndex(Positive(key) ? combo->Items().IndexOfObject(key) : -1);
}

// ---- Lookup lists

void TfrmWorkflow::FillCombo(QWidget* control, int classKey, bool blank, bool withNew) {
  TComboBox* combo = ComboOf(control);
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const QString text = combo->Text();
  dm->ReloadNames(classKey);
  combo->Items().Clear();
  if (blank) combo->Items().AddObject(BlankText, BlankItem);
  if (withNew) combo->Items().AddObject(NewText, 0);
  int key = 0;
  dm->ObjIterInit(classKey, key);
  while (dm->ObjIterNext(classKey, key)) {
    // Made obsolete in this run and not yet committed, it can still be chosen.
    if (dm->IsObsolete(classKey, key) && !dm->IsModified(classKey, key)) continue;
    QString name;
    dm->GetObjectName(classKey, key, name);
    combo->Items().AddObject(name, key);
  }
  combo->SetItemIndex(combo->Items().IndexOf(text));
}

void TfrmWorkflow::FillActionTypeLookups() {
  TRDataMan* dm = GetDataMan();
  dm->GetNames(ActionTypeClass);
  for (int cls : {TriggerClass, ConditionClass, OperationClass, UserClass, CalendarClass, WorkGroupClass})
    dm->ReloadNames(cls);
  FillCombo(cmbActionAssignedTo, UserClass, true, false);
  FillCombo(cmbActionDefWG, WorkGroupClass, true, false);
  FillCombo(cmbActionIcon, IconClass, true, false);
  FillCombo(cmbActionSecGrp, SecurityGroupClass, false, false);
  FillCombo(cmbActionCalendar, CalendarClass, true, false);
  FillCombo(cmbActionClassif, ClassificationClass, true, false);
  FillCombo(cmbActionDefTemplate, MergeClass, true, false);
  FillDocTemplates();
  for (tZoomButton* z : NotifyButtons()) FillCombo(z, NotifyClass, true, true);
  FillLayouts();
  FillEscalations();
}

void TfrmWorkflow::FillDocTemplates() {
  TRDataMan* dm = GetDataMan();
  QString factName;
  dm->GetObjectName(FactClass, DocTemplateFact, factName);
  FDocTemplateNamed = factName == QLatin1String("Document_Template");
  if (!FDocTemplateNamed) return;
  const QScopedValueRollback displaying(FDisplaying, true);
  const QString text = cmbActionDocTemplate->Text();
  cmbActionDocTemplate->Items().Clear();
  cmbActionDocTemplate->Items().AddObject(BlankText, BlankItem);
  TQvcRPC_PDListExpression request(dm->Connection, DocTemplateFact);
  request.AddCriteria(4, QString());
  request.Call();
  for (int i = 0; i < request.ResultCount; ++i)
    cmbActionDocTemplate->Items().AddObject(request.GetItemDesc(i), request.GetItemKey(i));
  cmbActionDocTemplate->SetItemIndex(cmbActionDocTemplate->Items().IndexOf(text));
}

void TfrmWorkflow::FillCampaignLookups() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const auto live = [&](int key) {
    return !dm->ObjNotFound(ActionTypeClass, key) &&
           (!dm->IsObsolete(ActionTypeClass, key) || dm->IsModified(ActionTypeClass, key));
  };
  const QString text = cmbActCampActType->Text();
  TComboItems items = cmbActCampActType->Items();
  items.Clear();
  items.AddObject(BlankText, BlankItem);
  for (int i = 0; i < FElements.Count(); ++i)
    if (const TR_RuleElement* e = FElements.Items(i); e->IsGroup && live(e->ObjectKey))
      items.AddObject(e->GetName().trimmed(), e->ObjectKey);
  // Then what can be handed out on its own: retrievable, with a duration.
  int key = 0;
  dm->ObjIterInit(ActionTypeClass, key);
  while (dm->ObjIterNext(ActionTypeClass, key)) {
    if (!live(key) || dm->GetObjIntVal(ActionTypeClass, key, RetrievableFact) == 0) continue;
    if (dm->IsNull(ActionTypeClass, key, DurationFact) || dm->GetObjDblVal(ActionTypeClass, key, DurationFact) <= 0)
      continue;
    QString name;
    dm->GetObjectName(ActionTypeClass, key, name);
    if (items.IndexOf(name) < 0) items.AddObject(name, key);
  }
  cmbActCampActType->SetItemIndex(items.IndexOf(text));
  FillCombo(cmpActCampCaseType, CaseTypeClass, true, false);
  FillCombo(cmbActCampCaseActType, CaseActionTypeClass, true, false);
  FillCombo(cmbActCampContActType, ContactActionTypeClass, true, false);
  FillCombo(cmbActCampCaseContType, CaseContactTypeClass, true, false);
}

void TfrmWorkflow::FillLayouts() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const QList<TComboBox*> combos{cmbActionLayout, cmbActionTabLayout, cmbActionContVTabLayout};
  for (TComboBox* c : combos) {
    c->Items().Clear();
    c->Items().AddObject(BlankText, BlankItem);
  }
  dm->GetNames(LayoutClass);
  dm->GetNames(LayoutKindClass);
  int key = 0;
  dm->ObjIterInit(LayoutClass, key);
  while (dm->ObjIterNext(LayoutClass, key)) {
    if (dm->IsObsolete(LayoutClass, key)) continue;
    const int kind = dm->GetObjRefKey(LayoutClass, key, LayoutKindFact);
    if (!Positive(kind) || dm->ObjNotFound(LayoutKindClass, kind)) continue;
    const int use = dm->GetObjIntVal(LayoutKindClass, kind, LayoutUseFact);
    if (use != 102 && use != 105 && use != 106 && use != 108) continue;
    QString name;
    dm->GetObjectName(LayoutClass, key, name);
    for (TComboBox* c : combos) c->Items().AddObject(name, key);
  }
}

void TfrmWorkflow::FillEscalations() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  dm->GetAllFull(EscalationClass, true);
  cmbActionEsc->Items().Clear();
  cmbActionEsc->Items().AddObject(BlankText, BlankItem);
  int key = 0;
  dm->ObjIterInit(EscalationClass, key);
  while (dm->ObjIterNext(EscalationClass, key)) {
    if (dm->IsObsolete(EscalationClass, key) && !dm->IsModified(EscalationClass, key)) continue;
    if (dm->GetObjIntVal(EscalationClass, key, FirstPolicyFact) == 0) continue;
    QString name;
    dm->GetObjectName(EscalationClass, key, name);
    cmbActionEsc->Items().AddObject(name, key);
  }
}

// ---- Details

void TfrmWorkflow::ShowDetails() {
  if (ActionGroupsShown())
    ShowGroup();
  else
    ShowActionType();
}

void TfrmWorkflow::ShowActionType() {
  TRDataMan* dm = GetDataMan();
  const QScopedValueRollback displaying(FDisplaying, true);
  const QList<QWidget*> combos{cmbActionAssignedTo, cmbActionDefWG, cmbActionSecGrp, cmbActionClassif,
                               cmbActionIcon, cmbActionCalendar, cmbActionEsc, cmbActionLayout,
                               cmbActionTabLayout, cmbActionContVTabLayout, cmbActionDefTemplate,
                               cmbActionDocTemplate, zbtnActNtfyOnAssn, zbtnActNtfyUnblock, zbtnActNtfyOnComplt};
  if (NoCurrentObject()) {
    for (TEdit* e : {edtActionName, edtActionDispName, edtActTypKey, edtActionDesc, edtActionDuration,
                     edtActionModDate, edtActionModUser})
      e->SetText(QString());
    for (QWidget* c : combos) ComboOf(c)->SetItemIndex(-1);
    for (TComboBox* c : CampaignCombos()) c->SetItemIndex(-1);
    for (TCheckBox* c : {chkActionUse, chkActionRetrievable, chkActionCampaign}) c->SetChecked(false);
    lstTriggers->Clear();
  } else {
    const int key = GetObjectKey();
    dm->GetFullObject(ActionTypeClass, key, false, false);
    auto text = [&](int fact) {
      QString value;
      dm->GetObjStrVal(ActionTypeClass, key, fact, value);
      return value;
    };
    edtActionName->SetText(text(NameFact));
    if (FCurrentNode && FToolMode) FCurrentNode->SetText(edtActionName->Text());
    edtActionDispName->SetText(text(DisplayNameFact));
    edtActTypKey->SetText(QString::number(key));
    edtActionDesc->SetText(text(DescriptionFact));
    ShowLastModified(key, edtActionModDate, ObsoleteDateFact, LastModifiedFact);
    edtActionModUser->SetText(UserLogin(dm->GetObjRefKey(ActionTypeClass, key, LastModUserFact)));
    if (dm->IsNull(ActionTypeClass, key, DurationFact)) {
      edtActionDuration->SetText(QString());
    } else {
      const double days = dm->GetObjDblVal(ActionTypeClass, key, DurationFact);
      edtActionDuration->SetText(days > 0 ? FormatPeriod(days) : QStringLiteral("0d"));
    }
    for (QWidget* c : combos) SelectKey(c, dm->GetObjRefKey(ActionTypeClass, key, vcl::TagOf(c)));
    chkActionUse->SetChecked(dm->GetObjIntVal(ActionTypeClass, key, GroupOnlyFact) != 0);
    chkActionRetrievable->SetChecked(dm->GetObjIntVal(ActionTypeClass, key, RetrievableFact) != 0);
    const bool campaign = dm->GetObjIntVal(ActionTypeClass, key, CampaignFact) != 0;
    if (campaign) FillCampaignLookups();  // before its values are chosen
    chkActionCampaign->SetChecked(campaign);
    for (TComboBox* c : CampaignCombos()) SelectKey(c, dm->GetObjRefKey(ActionTypeClass, key, vcl::TagOf(c)));
    FillTriggerList();
  }
  SetPageEnabling();
}

void TfrmWorkflow::SetPageEnabling() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const int key = GetObjectKey();
  const bool readOnly = FReadOnly || !FEditMode ||
                        (exists && (dm->IsSystemObject(ActionTypeClass, key, true) || dm->IsObsolete(ActionTypeClass, key)));
  for (TEdit* e : {edtActionName, edtActionDispName, edtActTypKey, edtActionDesc, edtActionDuration,
                   edtActionModDate, edtActionModUser}) {
    e->SetEnabled(exists);
    e->SetReadOnly(readOnly || e == edtActTypKey || e == edtActionModDate || e == edtActionModUser);
  }
  for (TComboBox* c : {cmbActionSecGrp, cmbActionClassif, cmbActionIcon, cmbActionCalendar, cmbActionEsc,
                       cmbActionLayout, cmbActionTabLayout, cmbActionContVTabLayout, cmbActionDefTemplate,
                       cmbActionDocTemplate})
    c->SetEnabled(exists && !readOnly);
  for (tZoomButton* z : NotifyButtons()) {
    z->SetEnabled(exists);
    z->SetReadOnly(readOnly);
  }
  // A campaign-only action type is always retrievable and only part of a group.
  const bool campaign = chkActionCampaign->Checked();
  chkActionCampaign->SetEnabled(exists && !readOnly);
  for (TCheckBox* c : {chkActionUse, chkActionRetrievable}) c->SetEnabled(exists && !readOnly && !campaign);
  grpCampaign->setVisible(campaign);
  grpTriggers->setVisible(!campaign);
  for (TComboBox* c : CampaignCombos()) c->SetEnabled(campaign && chkActionCampaign->isEnabled());
  lstTriggers->SetEnabled(exists);
  btnTriggerZoom->SetEnabled(exists);
  ShowDateCaption(exists && dm->IsObsolete(ActionTypeClass, key));
  ApplyDefaultAssignment();
}

void TfrmWorkflow::ApplyDefaultAssignment() {
  TRDataMan* dm = GetDataMan();
  const bool exists = !NoCurrentObject();
  const int key = GetObjectKey();
  const bool readOnly = FReadOnly || !FEditMode ||
                        (exists && (dm->IsSystemObject(ActionTypeClass, key, true) || dm->IsObsolete(ActionTypeClass, key)));
  bool user = false, workGroup = false;
  const bool zero = exists && !dm->IsNull(ActionTypeClass, key, DurationFact) &&
                    dm->GetObjDblVal(ActionTypeClass, key, DurationFact) <= 0;
  if (exists && !zero) {
    const bool hasWorkGroup = Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultWorkGroupFact));
    user = !hasWorkGroup;
    workGroup = hasWorkGroup || !Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultUserFact));
  }
  cmbActionAssignedTo->SetEnabled(user && !readOnly);
  cmbActionDefWG->SetEnabled(workGroup && !readOnly);
}

// ---- Writes

bool TfrmWorkflow::WriteDuration() {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const double old = dm->IsNull(ActionTypeClass, key, DurationFact) ? -1 : dm->GetObjDblVal(ActionTypeClass, key, DurationFact);
  const QString text = edtActionDuration->Text().trimmed();
  bool done;
  if (text.isEmpty()) {
    done = dm->SetNull(ActionTypeClass, key, DurationFact, true);
  } else if (!IsValidPeriod(text)) {
    MessageDlg(QStringLiteral("the period entered is invalid, please retry"), mtError, {mbOK}, 0);
    return false;
  } else {
    done = dm->SetObjDblVal(ActionTypeClass, key, DurationFact, ParsePeriod(text));
  }
  if (!done) {
    FValidationError = ErrOther;
    return false;
  }
  const bool zero = !dm->IsNull(ActionTypeClass, key, DurationFact) && dm->GetObjDblVal(ActionTypeClass, key, DurationFact) <= 0;
  if (zero && (Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultUserFact)) ||
               Positive(dm->GetObjRefKey(ActionTypeClass, key, DefaultWorkGroupFact)))) {
    // A zero duration leaves no room for a default assignment: the old duration stays.
    if (old < 0)
      dm->SetNull(ActionTypeClass, key, DurationFact, true);
    else
      dm->SetObjDblVal(ActionTypeClass, key, DurationFact, old);
    const QScopedValueRollback displaying(FDisplaying, true);
    edtActionDuration->SetText(old < 0 ? QString() : old > 0 ? FormatPeriod(old) : QStringLiteral("0d"));
    FValidationError = ErrZeroDuration;
    return false;
  }
  ApplyDefaultAssignment();
  return true;
}

bool TfrmWorkflow::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  if (NoCurrentObject()) return true;
  const int tag = vcl::TagOf(control);
  if (tag >= GridActionTag && tag <= GridCalendarTag) return GridDataChange(control, tag);
  auto* edit = dynamic_cast<TEdit*>(control);
  switch (tag) {
    case NameFact: {
      if (!edit) return true;  // the label edit writes itself
      const QString name = edit->Text().trimmed();
      if (!SetObjectText(tag, name, 0)) return false;
      const QScopedValueRollback displaying(FDisplaying, true);
      edit->SetText(name);
      if (FCurrentNode) {
        FCurrentNode->SetText(name);
        if (edit == edtActionName)
          FCurrentNode->TreeView()->AlphaSort();
        else if (!FCurrentNode->Parent() || !FCurrentNode->Parent()->Parent())
          SortGroupTree(FCurrentNode->TreeView());
      }
      return true;
    }
    case DisplayNameFact:
    case DescriptionFact: return edit ? SetObjectText(tag, edit->Text(), 0) : true;
    case DurationFact: return WriteDuration();
    case GroupOnlyFact:
    case RetrievableFact: return SetObjectText(tag, QString(), static_cast<TCheckBox*>(control)->Checked() ? 1 : 0);
    default: break;
  }
  auto* widget = dynamic_cast<QWidget*>(control);
  if (!widget || !ComboOf(widget)) return true;
  if (ComboOf(widget)->ItemIndex() < 0) return true;  // no choice writes nothing
  const int chosen = ComboKey(widget);
  if (widget == zbtnActNtfyOnAssn || widget == zbtnActNtfyUnblock || widget == zbtnActNtfyOnComplt)
    if (chosen == 0) return true;  // " <new>" is written once the notification is made
  if (!SetObjectText(tag, QString(), chosen)) return false;
  if (tag == DefaultUserFact || tag == DefaultWorkGroupFact) ApplyDefaultAssignment();
  return true;
}

bool TfrmWorkflow::SetObjectText(int tag, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  bool done = true;
  switch (tag) {
    case NameFact: {
      TR_RuleElement* element = Elements().FindOrCreate(key);
      done = element->SetName(text);
      if (done) {
        QString display;
        dm->GetObjStrVal(ActionTypeClass, key, DisplayNameFact, display);
        const QScopedValueRollback displaying(FDisplaying, true);
        (ActionGroupsShown() ? edtActionGroupDispName : edtActionDispName)->SetText(display);
      } else {
        FValidationError = WriteErrorKind(ErrOther);
      }
      return done;
    }
    case DisplayNameFact:
      if (text.isEmpty()) {
        FValidationError = 2;
        return false;
      }
      done = dm->SetObjVal(ActionTypeClass, key, tag, 0, text);
      break;
    case DescriptionFact:
      done = text.isEmpty() ? dm->SetNull(ActionTypeClass, key, tag, true) : dm->SetObjVal(ActionTypeClass, key, tag, 0, text);
      break;
    case GroupOnlyFact:
    case RetrievableFact:
    case CampaignFact: done = dm->SetObjVal(ActionTypeClass, key, tag, value, QString()); break;
    case SecurityGroupFact:
    case DefaultUserFact:
    case DefaultWorkGroupFact:
    case ClassificationFact:
    case IconFact:
    case LayoutFact:
    case MergeDefinitionFact:
    case DocTemplateFact:
    case CalendarFact:
    case EscalationFact:
    case TabLayoutFact:
    case ContactTabLayoutFact:
    case NotifyOnAssignFact:
    case NotifyOnUnblockFact:
    case NotifyOnCompletionFact:
    case CampaignActionFact:
    case CampaignCaseFact:
    case CampaignCaseActionFact:
    case CampaignCaseContactFact:
    case CampaignContactActionFact:
      done = Positive(value) ? dm->SetObjVal(ActionTypeClass, key, tag, value, QString())
                             : dm->SetNull(ActionTypeClass, key, tag, true);
      break;
    default:
      MessageDlg(QStringLiteral("DataChangeMain for this usage is not supported now.\r    Flag was <%1>.").arg(tag),
                 mtError, {mbOK}, 0);
      return true;
  }
  if (!done) FValidationError = WriteErrorKind(ErrOther);
  return done;
}

void TfrmWorkflow::chkActionCampaignClick() {
  Traced trace(this, "chkActionCampaignClick");
  if (FDisplaying) return;
  if (!StartUpdate(ActionTypeClass, GetObjectKey())) {
    ChangeRefused();  // the tick is taken back
    return;
  }
  const bool campaign = chkActionCampaign->Checked();
  if (campaign) FillCampaignLookups();
  if (!NoCurrentObject() && !SetObjectText(CampaignFact, QString(), campaign ? 1 : 0)) {
    ReportRefusal();
    ShowDetails();
    return;
  }
  // Ticking the two boxes writes them as their own clicks do. They stay grey while the tick holds, so
  // unticking puts back what they were before it.
  const int key = GetObjectKey();
  if (campaign) {
    FBeforeCampaignTick.insert(key, {chkActionUse->Checked(), chkActionRetrievable->Checked()});
    for (TCheckBox* c : {chkActionRetrievable, chkActionUse}) c->SetChecked(true);
  } else if (const auto before = FBeforeCampaignTick.find(key); before != FBeforeCampaignTick.end()) {
    const auto [groupOnly, retrievable] = *before;
    FBeforeCampaignTick.erase(before);
    chkActionRetrievable->SetChecked(retrievable);
    chkActionUse->SetChecked(groupOnly);
  }
  SetPageEnabling();
  UpdateOpButtons();
}

// ---- Notifications

void TfrmWorkflow::NotifyZoomClick(tZoomButton* button) {
  Traced trace(this, "NotifyZoomClick");
  const int index = button->ItemIndex();
  const int chosen = ComboKey(button);
  // Nothing chosen: a new notification, where one may be set; else the user is told why nothing opens.
  const bool none = index < 0 || chosen == BlankItem;
  if (none && (button->ReadOnly() || !button->isEnabled())) {
    ShowErrorMessage(QStringLiteral("No notification is chosen here. To choose or make one, lock the action type "
                                    "first (Lock, Ctrl+L)."));
    return;
  }
  const bool isNew = none || chosen == 0;
  IRMainWindowServices* host = ToolHost();
  if (!host) return;
  const int key = host->CreateConfigToolExt2(NotifyClass, isNew ? 0 : chosen, 0, {});
  if (key <= 0) return;
  QString name;
  GetDataMan()->GetObjStrVal(NotifyClass, key, 560, name);
  const QScopedValueRollback displaying(FDisplaying, true);
  for (tZoomButton* z : NotifyButtons()) {
    const int selected = ComboKey(z);
    if (isNew) {
      z->Items().AddObject(name, key);
    } else if (const int at = z->Items().IndexOfObject(key); at >= 0 && z->Items().Strings(at) != name) {
      z->Items().Delete(at);
      z->Items().AddObject(name, key);
    }
    SelectKey(z, z == button && isNew ? key : selected);
  }
  if (isNew) {
    QScopedValueRollback writing(FDisplaying, false);
    AllControlModifyOnChange(button);
  }
}
