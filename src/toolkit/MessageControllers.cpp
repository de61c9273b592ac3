#include "src/toolkit/MessageControllers.h"

#include <QStringList>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/QvaCategories.h"

using namespace msgtool;

namespace {
constexpr int ErrNotUnique = 21, ErrInvalidName = 22, MsgNoText = 41640;
}  // namespace

bool msgtool::IsAssignableMessageGroup(int groupKey) {
  TRDataMan* dm = GetDataMan();
  if (groupKey <= 0 || dm->ObjNotFound(GroupClass, groupKey) || dm->IsObsolete(GroupClass, groupKey)) return false;
  return groupKey == DefaultGroup || !dm->IsSystemObject(GroupClass, groupKey, true);
}

// ---- Both controllers

void TMessageController::Bind(TRAdminObjList* list, QWidget* owner) {
  List = list;
  Owner = owner;
  auto* factBased = dynamic_cast<TRAdminList_FactBased*>(list);
  NameFact = factBased ? factBased->NameFact : 0;
  PendingTag = 0;
}

bool TMessageController::StartUpdate(int classKey, int objKey) {
  if (!Locked) return false;
  if (objKey != WholeClassKey) return TFrameController::StartUpdate(classKey, objKey);
  return TFrameController::StartUpdate(MessageClass, WholeClassKey) &&
         TFrameController::StartUpdate(GroupClass, WholeClassKey);
}

void TMessageController::ShowValidationError() {
  switch (LastError) {
    case ekDuplicatedName: MessageDlg(QStringLiteral("Error: Duplicated Name."), mtError, {mbOK}, 0); break;
    case ekInvalidName: MessageDlg(QStringLiteral("Error: Invalid Name."), mtError, {mbOK}, 0); break;
    case ekNoText: qvMessageDlg(MsgNoText, mtError, {mbOK}, nullptr, false); break;
    default: break;
  }
  LastError = ekNone;
}

bool TMessageController::Write(int factKey, const QString& text, int value, bool nullWhenEmpty) {
  TRDataMan* dm = GetDataMan();
  const int classKey = ClassKey();
  const bool ok = nullWhenEmpty && text.isEmpty() ? dm->SetNull(classKey, ObjKey, factKey, true)
                                                  : dm->SetObjVal(classKey, ObjKey, factKey, value, text);
  if (ok) {
    dm->SetModified(classKey, ObjKey);
    return true;
  }
  const int error = dm->GetErrorCode();
  LastError = error == ErrNotUnique ? ekDuplicatedName : error == ErrInvalidName ? ekInvalidName : ekOther;
  return false;
}

bool TMessageController::ControlValue(QObject* control, QString& text, int& value) {
  text.clear();
  value = 0;
  if (auto* edit = dynamic_cast<TEdit*>(control)) {
    text = edit->Text();
  } else if (auto* memo = dynamic_cast<TMemo*>(control)) {
    text = memo->Text();
  } else if (auto* box = dynamic_cast<TCheckBox*>(control)) {
    value = box->Checked() ? 1 : 0;
  } else if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    const int i = combo->ItemIndex();
    value = i >= 0 ? static_cast<int>(combo->Items().Objects(i)) : 0;
  } else if (auto* list = dynamic_cast<TListBox*>(control)) {
    QStringList items;
    for (int i = 0; i < list->Count(); ++i) items << list->Strings(i);
    text = WrapCategoryDelimiters(items.join(QLatin1Char(',')));
  } else {
    return false;
  }
  return true;
}

// ---- Groups

bool TMessageControllerClassGroup::DataChangeControl(QObject* control) {
  auto* tagged = dynamic_cast<TControl*>(control);
  if (!tagged) return true;
  const int tag = tagged->Tag();
  const bool fits = tag == GroupCategoriesFact ? dynamic_cast<TListBox*>(control) != nullptr
                    : tag == GroupDescriptionFact || tag == GroupNameFact || tag == GroupSecondNameFact ||
                            tag == GroupPrefixFact
                        ? dynamic_cast<TEdit*>(control) != nullptr
                        : false;
  QString text;
  int value = 0;
  if (!fits || !ControlValue(control, text, value)) return true;
  if (!SetObjectValue(tag, text, value, 0)) return false;
  ApplyDefaultCategory(this, nullptr, GroupClass, ObjKey);
  return true;
}

bool TMessageControllerClassGroup::SetObjectValue(int fieldId, const QString& text, int value, double) {
  switch (fieldId) {
    case GroupCategoriesFact:
    case GroupDescriptionFact:
    case GroupSecondNameFact:
    case GroupPrefixFact: return Write(fieldId, text, value, true);
    case GroupNameFact: return Write(fieldId, text, value, false);
    default: return true;
  }
}

bool TMessageControllerClassGroup::ValidateChanges(const TControlWriter& writer) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(GroupClass, ObjKey)) return true;
  bool result = true;
  if (PendingTag > 0 && Owner)
    if (QWidget* active = vcl::FocusedControlOf(Owner)) result = writer(active);
  if (result) {
    PendingTag = 0;
    if (dm->IsModified(GroupClass, ObjKey)) {
      QString name;
      dm->GetObjStrVal(GroupClass, ObjKey, GroupNameFact, name);
      dm->SetObjVal(GroupClass, ObjKey, GroupSecondNameFact, 0, name);
    }
  }
  if (LastError != ekNone) ShowValidationError();
  return result;
}

// ---- Messages

void TMessageControllerClassMessage::Bind(TRAdminObjList* list, QWidget* owner) {
  TMessageController::Bind(list, owner);
  MessageToSelect = 0;
  CurrentGroup = 0;
}

bool TMessageControllerClassMessage::DataChangeControl(QObject* control) {
  auto* tagged = dynamic_cast<TControl*>(control);
  if (!tagged) return true;
  const int tag = tagged->Tag();
  bool fits = false;
  switch (tag) {
    case DescriptionFact:
    case msgtool::NameFact:
    case SecondNameFact:
    case MessageIdFact:
    case VersionFact: fits = dynamic_cast<TEdit*>(control) != nullptr; break;
    case TextFact:
    case CauseFact:
    case ActionFact: fits = dynamic_cast<TMemo*>(control) != nullptr; break;
    case TranslatableFact:
    case ClientDllFact: fits = dynamic_cast<TCheckBox*>(control) != nullptr; break;
    case GroupFact: fits = dynamic_cast<TComboBox*>(control) != nullptr; break;
    case CategoriesFact: fits = dynamic_cast<TListBox*>(control) != nullptr; break;
    default: break;
  }
  QString text;
  int value = 0;
  if (!fits || !ControlValue(control, text, value)) return true;
  if (!SetObjectValue(tag, text, value, 0)) return false;
  ApplyDefaultCategory(this, nullptr, MessageClass, ObjKey);
  return true;
}

bool TMessageControllerClassMessage::SetObjectValue(int fieldId, const QString& text, int value, double) {
  switch (fieldId) {
    case DescriptionFact:
    case TextFact:
    case SecondNameFact:
    case CauseFact:
    case ActionFact:
    case MessageIdFact:
    case CategoriesFact: return Write(fieldId, text, value, true);
    case msgtool::NameFact:
    case TranslatableFact:
    case ClientDllFact:
    case GroupFact:
    case VersionFact: return Write(fieldId, text, value, false);
    default: return true;
  }
}

bool TMessageControllerClassMessage::ValidateChanges(const TControlWriter& writer) {
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(MessageClass, ObjKey)) return true;
  bool result = true;
  if (PendingTag > 0 && Owner)
    if (QWidget* active = vcl::FocusedControlOf(Owner)) result = writer(active);
  if (result) {
    PendingTag = 0;
    if (dm->IsModified(MessageClass, ObjKey)) {
      dm->GetFullObject(MessageClass, ObjKey, false, true);
      QString name, text;
      dm->GetObjStrVal(MessageClass, ObjKey, msgtool::NameFact, name);
      dm->SetObjVal(MessageClass, ObjKey, SecondNameFact, 0, name);
      dm->GetObjStrVal(MessageClass, ObjKey, TextFact, text);
      if (text.isEmpty()) {
        LastError = ekNoText;
        result = false;
      }
    }
  }
  if (LastError != ekNone) ShowValidationError();
  return result;
}

QString TMessageControllerClassMessage::OtherDependentLines(int messageKey) const {
  TRDataMan* dm = GetDataMan();
  if (!dm->RetrieveDependents(MessageClass, messageKey)) return {};
  const int count = dm->GetDependentCount(MessageClass, messageKey);
  QString lines;
  for (int i = 0; i < count; ++i) {
    int depClass = 0, depKey = 0, n = 0;
    QString text1, text2;
    bool kind = false;
    dm->GetDependent(MessageClass, messageKey, i, depClass, depKey, text1, text2, n, kind);
    if (depClass == BusinessRuleClass && depKey == ReferringRule) continue;
    lines += QStringLiteral("\r\n") + text1 + QStringLiteral(": ") + text2;
  }
  return lines;
}

int TMessageControllerClassMessage::OtherDependentCount(int messageKey) const {
  return static_cast<int>(OtherDependentLines(messageKey).count(QStringLiteral("\r\n")));
}
