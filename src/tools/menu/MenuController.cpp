#include "src/tools/menu/MenuController.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/HotKey.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/FrameMaint.h"
#include "src/toolkit/QvaCategories.h"

using namespace menu;

namespace {
constexpr int ErrDuplicateName = 21, ErrInvalidName = 22;
}

int menu::FactOfTag(int tag) {
  switch (tag) {
    case TagDescription: return DescriptionFact;
    case TagComboObject: return ComboObjectFact;
    case TagKind: return KindFact;
    case TagCaption: return CaptionFact;
    case TagOperation: return OperationFact;
    case TagParent: return ParentFact;
    case TagSiblingPosition: return SiblingPositionFact;
    case TagSet: return SetFact;
    case TagShortCut: return ShortCutFact;
    case TagGroupIndex: return GroupIndexFact;
    case TagFlag: return FlagFact;
    case TagDisplayIcon: return DisplayIconFact;
    case TagIcon: return IconFact;
    case TagVisible: return VisibleFact;
    case TagSecurityGroup: return SecurityGroupFact;
    case TagCategories: return CategoriesFact;
    case TagVersion: return VersionFact;
    default: return 0;
  }
}

TRAdminListFactBased_Menu* TMenuController::MenuList() const { return dynamic_cast<TRAdminListFactBased_Menu*>(List); }

void TMenuController::UpdateOpButtons() {
  quint16 mask = OpButtonsMask();
  if (!GetDataMan()->CommandJournal().Holds({MenuClass, ObjKey})) mask &= ~obUndo;
  toolhost::EnableOpButtons(mask);
}

bool TMenuController::StartUpdate(int classKey, int objKey) {
  if (!Locked) return false;
  if (objKey == WholeClassKey)
    return TFrameController::StartUpdate(MenuClass, WholeClassKey) &&
           TFrameController::StartUpdate(OperationClass, WholeClassKey);
  if (classKey == MenuClass && objKey > 0 && MenuList()) return LockMenuSubtree(MenuList()->GetRootItem(objKey));
  return TFrameController::StartUpdate(classKey, objKey);
}

bool TMenuController::LockMenuSubtree(int itemKey) {
  QList<int> seen;
  return LockMenuSubtree(itemKey, seen);
}

bool TMenuController::LockMenuSubtree(int itemKey, QList<int>& seen) {
  // Parents that loop come back to an item already locked: the walk ends there.
  if (seen.contains(itemKey)) return true;
  seen.append(itemKey);
  if (!TFrameController::StartUpdate(MenuClass, itemKey)) return false;
  QList<int> children;
  if (TRAdminListFactBased_Menu* list = MenuList()) list->GetChildren(itemKey, children);
  for (int child : children)
    if (!LockMenuSubtree(child, seen)) return false;
  return true;
}

bool TMenuController::HasSubItems(int itemKey) { return MenuList() && MenuList()->HasLiveChildren(itemKey); }

bool TMenuController::DataChangeControl(QObject* control) {
  auto* c = dynamic_cast<TControl*>(control);
  if (!c) return true;
  TRDataMan* dm = GetDataMan();
  const int tag = c->Tag();
  const auto comboObject = [](QObject* o) {
    auto* combo = dynamic_cast<TComboBox*>(o);
    const int i = combo ? combo->ItemIndex() : -1;
    return i < 0 ? 0 : static_cast<int>(combo->Items().Objects(i));
  };
  switch (tag) {
    case TagDescription:
    case TagVersion:
    case TagCaption:
      if (auto* edit = dynamic_cast<TEdit*>(control)) return SetObjectValue(tag, edit->Text(), 0);
      return true;
    case TagComboObject:
    case TagSecurityGroup: return SetObjectValue(tag, QString(), comboObject(control));
    case TagIcon: {
      const int icon = comboObject(control);
      if (icon < 1) return dm->SetNull(MenuClass, ObjKey, IconFact, true) || Refused(ecOther);
      return SetObjectValue(tag, QString(), icon);
    }
    case TagOperation: {
      const int op = comboObject(control);
      const int stored = dm->IsNull(MenuClass, ObjKey, OperationFact) ? 0 : dm->GetObjIntVal(MenuClass, ObjKey, OperationFact);
      if (op == stored) return true;
      if (OperationDialog && OperationDialog->Frame && !OperationDialog->Frame->ValidateChanges()) return false;
      return SetObjectValue(tag, QString(), op);
    }
    case TagShortCut: {
      auto* box = dynamic_cast<THotKey*>(control);
      if (!box) return true;
      const quint16 value = box->HotKey();
      if (value == quint16(dm->GetObjIntVal(MenuClass, ObjKey, ShortCutFact))) return true;
      if (!IsShortCutAllowed(value) || !ReleaseShortCut(value)) return true;
      return SetObjectValue(tag, QString(), value);
    }
    case TagGroupIndex: {
      auto* edit = dynamic_cast<TEdit*>(control);
      if (!edit) return true;
      bool ok = false;
      const int value = edit->Text().trimmed().toInt(&ok);
      if (!ok) {
        RefusedText = edit->Text();
        return Refused(ecNotInteger);
      }
      return SetObjectValue(tag, QString(), value);
    }
    case TagFlag:
    case TagDisplayIcon:
    case TagVisible:
      if (auto* box = dynamic_cast<TCheckBox*>(control)) return SetObjectValue(tag, QString(), box->Checked() ? 1 : 0);
      return true;
    case TagCategories:
      if (auto* list = dynamic_cast<TListBox*>(control)) {
        QStringList lines;
        for (int i = 0; i < list->Count(); ++i) lines << list->Strings(i);
        return SetObjectValue(tag, lines.join(QLatin1Char(',')), 0);
      }
      return true;
    default: return true;
  }
}

bool TMenuController::SetObjectValue(int tag, const QString& text, int value, double) {
  LastError = ecNone;
  const int fact = FactOfTag(tag);
  if (fact == 0) return true;
  TRDataMan* dm = GetDataMan();
  bool ok;
  switch (tag) {
    case TagDescription:
    case TagCategories:
      if (text.isEmpty()) {
        ok = dm->SetNull(MenuClass, ObjKey, fact, true);
        break;
      }
      ok = dm->SetObjVal(MenuClass, ObjKey, fact, 0, tag == TagCategories ? WrapCategoryDelimiters(text) : text);
      break;
    case TagCaption:
      if (text.isEmpty()) return Refused(ecNoCaption);
      ok = dm->SetObjVal(MenuClass, ObjKey, fact, 0, text);
      break;
    case TagVersion: ok = dm->SetObjVal(MenuClass, ObjKey, fact, 0, text); break;
    case TagOperation:
    case TagParent:
    case TagSecurityGroup:
    case TagIcon:
      ok = value < 1 ? dm->SetNull(MenuClass, ObjKey, fact, true) : dm->SetObjVal(MenuClass, ObjKey, fact, value, QString());
      break;
    default: ok = dm->SetObjVal(MenuClass, ObjKey, fact, value, QString()); break;
  }
  if (ok) return true;
  if (LastError == ecNone) {
    const int error = dm->GetErrorCode();
    LastError = error == ErrDuplicateName ? ecDuplicatedName : error == ErrInvalidName ? ecInvalidName : ecOther;
  }
  return false;
}

bool TMenuController::Refused(int code) {
  LastError = code;
  return false;
}

bool TMenuController::ValidateChanges(const TControlWriter& writer) {
  if (OperationDialog && OperationDialog->Frame && !OperationDialog->Frame->ValidateChanges()) return false;
  TRDataMan* dm = GetDataMan();
  if (dm->ObjNotFound(MenuClass, ObjKey)) return true;
  bool result = true;
  if (PendingTag != 0 && Owner)
    if (QWidget* active = vcl::FocusedControlOf(Owner)) result = writer(active);
  if (result && dm->IsModified(MenuClass, ObjKey)) {
    PendingTag = 0;
    QString caption;
    dm->GetObjStrValRC(MenuClass, ObjKey, CaptionFact, caption);
    if (caption.isEmpty()) result = Refused(ecNoCaption);
  }
  if (LastError != ecNone) ShowValidationError();
  return result;
}

void TMenuController::ShowValidationError() {
  TFrameController::ShowValidationError();
  switch (LastError) {
    case ecDuplicatedName: MessageDlg(QStringLiteral("Error: Duplicated Name."), mtCustom, {mbOK}, 0); break;
    case ecInvalidName: MessageDlg(QStringLiteral("Error: Invalid Name."), mtCustom, {mbOK}, 0); break;
    case ecNoCaption: MessageDlg(QStringLiteral("Error: Menu Item has no Caption."), mtCustom, {mbOK}, 0); break;
    case ecNotInteger:
      MessageDlg(QStringLiteral("'%1' is not a valid integer value.").arg(RefusedText), mtError, {mbOK}, 0);
      break;
    default: break;
  }
  LastError = ecNone;
}

bool TMenuController::IsShortCutAllowed(quint16 shortCut) {
  const QString text = vcl::ShortCutToText(shortCut);
  if (text != QLatin1String("Shift+Ctrl+F11") && text != QLatin1String("Shift+Ctrl+F12")) return true;
  qvMessageDlgText(QStringLiteral("Key combination '%1' is reserved.  Please select another key combination.").arg(text),
                   mtError, {mbOK}, 0, nullptr);
  return false;
}

bool TMenuController::ReleaseShortCut(quint16 shortCut) {
  if (shortCut == 0) return true;
  TRAdminListFactBased_Menu* list = MenuList();
  if (!list) return true;
  TRDataMan* dm = GetDataMan();
  // The names hold no shortcuts: those of every item are read first.
  if (TRAdminObj_Fact* fact = list->GetFactDef(ShortCutFact)) list->LoadFactValues(0, {fact}, false);
  int other = 0;
  for (int key : list->Keys())
    if (!list->IsNull(key, ShortCutFact) && quint16(list->GetInt(key, ShortCutFact)) == shortCut) {
      other = key;
      break;
    }
  if (other == 0) return true;
  QString caption;
  dm->GetObjStrValRC(MenuClass, other, CaptionFact, caption);
  const QString question = QStringLiteral("Key combination '%1' is in use by '%2'.  Are you sure you want to reassign it?")
                               .arg(vcl::ShortCutToText(shortCut), caption);
  if (qvMessageDlgText(question, mtConfirmation, {mbYes, mbNo}, 0, nullptr) != mrYes) return false;
  if (!StartUpdate(MenuClass, other)) return false;
  return dm->SetObjVal(MenuClass, other, ShortCutFact, 0, QString());
}
