#include <QApplication>
#include <QScopedValueRollback>

#include "platform/vcl/Dialogs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/audit/AuditTool.h"
#include "src/toolkit/QvaCategories.h"

// The write-back of edits: a change asks for the object's lock and makes the
// control's tag pending; leaving the control writes it through the data
// manager; a refused write is reported and the stored values shown again.

using namespace audit;

namespace {
constexpr int ErrNameNotUnique = 21, ErrNameEmpty = 22;
constexpr int MsgNoToolAccess = 41769, MsgChooseOne = 41770, ParamTool = 89, ParamWhat = 57;
constexpr int NewReferenceFact = -11;

bool IsFactEditorTag(int tag) {
  return tag == fkFactCategories || tag == fkFactSecGrp || tag == fkFactFact || tag == fkFactRetrieve ||
         tag == fkFactUpdate || tag == fkFactDetail;
}
}  // namespace

void TfrmAudit::ProfileControlOnChange(QObject* sender) {
  if (FDisplaying) return;
  const int cls = GetClassKey(), key = GetObjectKey();
  if (key <= 0 || DM()->ObjNotFound(cls, key) || FAuditPendingTag == vcl::TagOf(sender)) return;
  // A move to another profile takes its locks, the group's with them, when it is written.
  if (vcl::TagOf(sender) == fkGroupProfile && FEditMode) {
    FAuditPendingTag = fkGroupProfile;
    return;
  }
  if (StartUpdate(cls, key)) {
    FAuditPendingTag = DM()->ObjNotFound(cls, key) ? 0 : vcl::TagOf(sender);
  } else {
    if (!FEditMode) sbMaintForm->showMessage(LockToEditText);
    ShowDetails();
  }
}

void TfrmAudit::ControlOnExit(QObject* sender) {
  if (FAuditPendingTag != vcl::TagOf(sender) || DataChangeControl(sender)) {
    FAuditPendingTag = 0;
  } else {
    ShowValidationError();
    FAuditPendingTag = 0;
    ShowDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

bool TfrmAudit::ValidateChanges() {
  const int cls = GetClassKey(), key = GetObjectKey();
  if (key <= 0 || DM()->ObjNotFound(cls, key)) return true;
  bool result = true;
  QWidget* active = ActiveControl();
  if (FPendingTag != 0 && active) result = DataChangeControl(active);
  if (FToolMode && !FCurrentNode) return result;
  if (FAuditPendingTag != 0 && active) result = DataChangeControl(active);
  if (result) FAuditPendingTag = 0;
  if (FErrorCode != 0) ShowValidationError();
  return result;
}

bool TfrmAudit::WriteTyping() { return TfrmMaint::WriteTyping() && ValidateChanges(); }

void TfrmAudit::ShowValidationError() {
  switch (FErrorCode) {
    case 1: MessageDlg(DuplicatedNameText, mtError, {mbOK}, 0); break;
    case 2: MessageDlg(QStringLiteral("Error: Invalid Name. The Name cannot be empty: type a name."), mtError, {mbOK}, 0); break;
    case 4: ShowErrorMessage(QStringLiteral("Invalid data")); break;
    default: break;
  }
  FErrorCode = 0;
}

bool TfrmAudit::DataChangeControl(QObject* control) {
  // A chooser's inner list stands for the chooser.
  if (auto* combo = dynamic_cast<TComboBox*>(control))
    if (auto* zoom = dynamic_cast<tZoomButton*>(combo->parentWidget())) control = zoom;
  const int tag = vcl::TagOf(control);
  bool ok = true;
  bool selected = false;
  auto edit = dynamic_cast<TEdit*>(control);
  auto chooser = dynamic_cast<tZoomButton*>(control);
  auto list = dynamic_cast<TComboBox*>(control);
  auto check = dynamic_cast<TCheckBox*>(control);
  switch (tag) {
    case fkProfileName:
      if (control != edtProfileName) return true;
      ok = WriteValue(tag, edtProfileName->Text().trimmed(), 0);
      if (ok)
        for (TTreeNode* n = tvCurrent->Selected(); n; n = n->Parent())
          if (const TRNodeTypeDefn* r = RecordOf(n); r && r->Kind == nkProfile) {
            n->SetText(edtProfileName->Text());
            break;
          }
      break;
    case fkProfileDisplayName:
    case fkProfileDescription:
    case fkGroupDisplayName:
    case fkGroupDescription:
    case fkGroupContext:
    case fkGroupClass:
      if (!edit) return true;
      ok = WriteValue(tag, edit->Text(), 0);
      break;
    case fkProfileCategories:
    case fkGroupCategories: {
      auto* box = tag == fkProfileCategories ? lbxProfileCategories : lbxGroupCategories;
      QStringList items;
      for (int i = 0; i < box->Count(); ++i) items << box->Strings(i);
      ok = WriteValue(tag, WrapCategoryDelimiters(items.join(u',')), 0);
      break;
    }
    case fkProfileSecGrp:
    case fkGroupSecGrp:
    case fkGroupAuditSecGrp: {
      if (!list) return true;
      const int object = SelectedObject(list, selected);
      if (!selected) {
        FErrorCode = 5;
        return false;
      }
      ok = WriteValue(tag, QString(), object);
      break;
    }
    case fkGroupName:
      if (control != edtGroupName) return true;
      ok = WriteValue(tag, edtGroupName->Text().trimmed(), 0);
      if (ok)
        if (TTreeNode* n = tvCurrent->Selected()) n->SetText(edtGroupName->Text());
      break;
    case fkGroupCreate:
    case fkGroupRetrieve:
    case fkGroupUpdate:
    case fkGroupObsolete:
      if (!check) return true;
      ok = WriteValue(tag, QString(), check->Checked() ? 1 : 0);
      break;
    case fkGroupParentFact:
    case fkGroupEligibilityFact: {
      if (!chooser) return true;
      const int object = SelectedObject(chooser->Combo(), selected);
      if (!selected) {
        FErrorCode = 4;
        return false;
      }
      ok = WriteValue(tag, QString(), object);
      break;
    }
    case fkGroupProfile: {
      if (!list) return true;
      const int object = SelectedObject(list, selected);
      if (!selected) {
        FErrorCode = 4;
        return false;
      }
      ok = WriteValue(tag, QString(), object);
      break;
    }
    case fkFactCategories: {
      const QString hint = btnFactCategory->toolTip();
      btnFactCategory->setToolTip(QString());
      ok = WriteValue(tag, WrapCategoryDelimiters(hint), 0);
      if (ok) grdAuditFacts->SetCells(5, grdAuditFacts->Row(), hint);
      break;
    }
    case fkFactSecGrp: {
      const int object = SelectedObject(cmbFactSecGrp, selected);
      if (!selected) {
        FErrorCode = 5;
        return false;
      }
      ok = WriteValue(tag, QString(), object);
      if (ok) grdAuditFacts->SetCells(6, grdAuditFacts->Row(), cmbFactSecGrp->Text());
      break;
    }
    case fkFactFact: {
      const int object = SelectedObject(zbtFactFact->Combo(), selected);
      if (!selected) {
        FErrorCode = 5;
        return false;
      }
      ok = WriteValue(tag, QString(), object);
      if (ok) grdAuditFacts->SetCells(0, grdAuditFacts->Row(), zbtFactFact->Text());
      break;
    }
    case fkFactRetrieve:
    case fkFactUpdate:
    case fkFactDetail: {
      if (!check) return true;
      ok = WriteValue(tag, QString(), check->Checked() ? 1 : 0);
      if (ok)
        grdAuditFacts->SetCells(2 + (tag - fkFactRetrieve), grdAuditFacts->Row(),
                                check->Checked() ? QStringLiteral("True") : QStringLiteral("False"));
      break;
    }
    default: return true;
  }
  if (!ok) return false;
  TRDataMan* dm = DM();
  if (IsFactEditorTag(tag)) {
    const int fact = GetCurrentFact();
    const QString category = ToolHost() ? ToolHost()->DefaultCategoryText() : QString();
    const int row = grdAuditFacts->Row();
    if (fact > 0 && !category.isEmpty() && !TQvafrmCategories::IsCategoryEdited(AuditedFactClass, fact) &&
        grdAuditFacts->Cells(5, row).isEmpty()) {
      grdAuditFacts->SetCells(5, row, category);
      dm->SetObjStrVal(AuditedFactClass, fact, GetCategoriesFactKey(AuditedFactClass), WrapCategoryDelimiters(category));
    }
  } else if (const TRNodeTypeDefn* r = GetCurrentRecord(); r && !r->Placeholder) {
    if (GetClassKey() == ProfileClass)
      ApplyDefaultCategory(this, lbxProfileCategories, ProfileClass, r->ProfileKey);
    else if (GetClassKey() == GroupClass)
      ApplyDefaultCategory(this, lbxGroupCategories, GroupClass, GetObjectKey());
  }
  ApplyEditState();
  return true;
}

bool TfrmAudit::WriteValue(int factKey, const QString& text, int object) {
  if (IsPlaceholderCurrent()) return true;
  TRDataMan* dm = DM();
  const TRNodeTypeDefn* r = GetCurrentRecord();
  int cls = 0, key = 0;
  if (factKey >= fkProfileName && factKey <= fkProfileSecGrp) {
    cls = ProfileClass;
    key = r ? r->ProfileKey : 0;
  } else if (factKey >= fkFactCategories && factKey <= fkFactDetail) {
    cls = AuditedFactClass;
    key = GetCurrentFact();
  } else if ((factKey >= fkGroupName && factKey <= fkGroupEligibilityFact)) {
    cls = GroupClass;
    key = FToolMode ? (r ? r->GroupKey : 0) : GetObjectKey();
  } else {
    return true;
  }
  auto refused = [&] {
    const int code = dm->GetErrorCode();
    FErrorCode = code == ErrNameNotUnique ? 1 : code == ErrNameEmpty ? 2 : 4;
    return false;
  };
  auto setTextOrNull = [&](int intValue) {
    return text.isEmpty() ? dm->SetNull(cls, key, factKey, true) : dm->SetObjVal(cls, key, factKey, intValue, text);
  };
  auto setRefOrNull = [&] {
    return object <= 0 ? dm->SetNull(cls, key, factKey, true) : dm->SetObjVal(cls, key, factKey, object, QString());
  };
  bool ok = true;
  switch (factKey) {
    case fkProfileName:
    case fkGroupName: {
      TQvEdit* display = factKey == fkProfileName ? edtProfileDisplayName : edtGroupDisplayName;
      const int displayFact = factKey == fkProfileName ? fkProfileDisplayName : fkGroupDisplayName;
      // Empty is refused as such: the data manager would call it a duplicate of a nameless object.
      if (text.isEmpty()) {
        FErrorCode = 2;
        return false;
      }
      QString before;
      dm->GetObjectName(cls, key, before);
      ok = dm->SetObjVal(cls, key, factKey, 0, text);
      if (ok && (display->Text().isEmpty() || display->Text() == before)) {
        display->SetText(text);
        dm->SetObjVal(cls, key, displayFact, 0, text);
      }
      break;
    }
    case fkProfileDisplayName:
    case fkGroupDisplayName: ok = dm->SetObjVal(cls, key, factKey, object, text); break;
    case fkProfileDescription:
    case fkGroupDescription:
    case fkGroupContext:
    case fkGroupClass: ok = setTextOrNull(object); break;
    case fkProfileCategories:
    case fkGroupCategories: ok = setTextOrNull(0); break;
    case fkProfileSecGrp:
    case fkGroupSecGrp:
    case fkGroupAuditSecGrp:
    case fkGroupParentFact:
    case fkGroupEligibilityFact: ok = setRefOrNull(); break;
    case fkGroupCreate:
    case fkGroupRetrieve:
    case fkGroupUpdate:
    case fkGroupObsolete: ok = dm->SetObjVal(cls, key, factKey, object, QString()); break;
    case fkGroupProfile: {
      const int old = dm->GetObjRefKey(GroupClass, key, fkGroupProfile);
      if (object == old) return true;
      // The group and both profiles' lists change: all three locks come first,
      // so a refused one leaves the group where it was and no lock of the move.
      TRCommandStep step = CommandStep();
      if (object <= 0 || !step.Add(GroupClass, key).Add(ProfileClass, object).Add(ProfileClass, old).LockAll()) {
        FErrorCode = 4;
        return false;
      }
      // Joins the new profile before it leaves the old one: a refused join leaves it where it was.
      if (!dm->BinRefAddKey(ProfileClass, object, fkProfileGroups, key)) {
        FErrorCode = 4;
        return false;
      }
      if (old > 0 && !dm->BinRefDeleteKey(ProfileClass, old, fkProfileGroups, key)) {
        dm->BinRefDeleteKey(ProfileClass, object, fkProfileGroups, key);
        FErrorCode = 4;
        return false;
      }
      if (!dm->SetObjVal(GroupClass, key, fkGroupProfile, object, QString())) {
        dm->BinRefDeleteKey(ProfileClass, object, fkProfileGroups, key);
        if (old > 0) dm->BinRefAddKey(ProfileClass, old, fkProfileGroups, key);
        return refused();
      }
      const int classKey = r ? r->ClassKey : 0, group = r ? r->GroupKey : key;
      FillListView();
      if (TTreeNode* node = FindGroupNode(tvCurrent, object, classKey, group)) {
        FCurrentNode = node;
        SelectTreeNode(node);
      }
      return true;
    }
    case fkFactCategories: ok = dm->SetObjVal(cls, key, factKey, 0, text); break;
    case fkFactContext: ok = setTextOrNull(0); break;
    case fkFactSecGrp:
    case fkFactFact:
    case fkFactRetrieve:
    case fkFactUpdate:
    case fkFactDetail: ok = dm->SetObjVal(cls, key, factKey, object, QString()); break;
    default: return true;
  }
  return ok ? true : refused();
}

// ---- Label editing

void TfrmAudit::tvCurrentEditing(TTreeNode*, bool& allow) {
  const int kind = GetCurrentKind();
  const int cls = GetClassKey(), key = GetObjectKey();
  if (key <= 0 || DM()->ObjNotFound(cls, key) || (kind != nkProfile && kind != nkGroup) || IsPlaceholderCurrent()) {
    allow = false;
    return;
  }
  const int r = BeginUpdates(cls, key);
  allow = r == 1;
  if (r == 2) return;
  if (r == 1) FAuditPendingTag = tvCurrent->Tag();
  if (r == 0) ShowDetails();
  UpdateOpButtons();
}

void TfrmAudit::tvCurrentEdited(TTreeNode*, QString& text) {
  const int kind = GetCurrentKind();
  bool ok = false;
  if (kind == nkProfile) {
    ok = WriteValue(fkProfileName, text, 0);
    if (ok) {
      const QScopedValueRollback displaying(FDisplaying, true);
      edtProfileName->SetText(text);
    }
  } else if (kind == nkGroup) {
    ok = WriteValue(fkGroupName, text, 0);
    if (ok) {
      const QScopedValueRollback displaying(FDisplaying, true);
      edtGroupName->SetText(text);
    }
  } else {
    return;
  }
  FAuditPendingTag = 0;
  if (!ok) {
    ShowValidationError();
    DM()->GetObjectName(GetClassKey(), GetObjectKey(), text);
    if (tvCurrent->CanFocus()) tvCurrent->SetFocus();
  }
  UpdateOpButtons();
}

// ---- Categories dialogs

void TfrmAudit::btnProfileEditCategClick() {
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int p = r ? r->ProfileKey : 0;
  if (!ApplyDefaultCategory(this, lbxProfileCategories, ProfileClass, p)) return;
  QStringList items, result;
  for (int i = 0; i < lbxProfileCategories->Count(); ++i) items << lbxProfileCategories->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(items, result, ProfileClass, p) != mrOk) return;
  if (BeginUpdates(ProfileClass, p) != 1) return;
  lbxProfileCategories->Clear();
  for (const QString& c : result) lbxProfileCategories->Add(c);
  FAuditPendingTag = fkProfileCategories;
  if (!DataChangeControl(lbxProfileCategories)) {
    ShowValidationError();
    ShowDetails();
  }
  FAuditPendingTag = 0;
}

void TfrmAudit::btnGroupEditCategClick() {
  const int g = GetObjectKey(), cls = GetClassKey();
  if (!ApplyDefaultCategory(this, lbxGroupCategories, cls, g)) return;
  QStringList items, result;
  for (int i = 0; i < lbxGroupCategories->Count(); ++i) items << lbxGroupCategories->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(items, result, cls, g) != mrOk) return;
  if (BeginUpdates(cls, g) != 1) return;
  lbxGroupCategories->Clear();
  for (const QString& c : result) lbxGroupCategories->Add(c);
  FAuditPendingTag = fkGroupCategories;
  if (!DataChangeControl(lbxGroupCategories)) {
    ShowValidationError();
    ShowDetails();
  }
  FAuditPendingTag = 0;
}

void TfrmAudit::btnFactCategoryClick() {
  const int fact = GetCurrentFact();
  if (fact <= 0) return;
  const QStringList items = SplitCategories(StripCategoryDelimiters(grdAuditFacts->Cells(5, grdAuditFacts->Row())));
  QStringList result;
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(items, result, AuditedFactClass, fact) != mrOk) return;
  if (!StartUpdate(AuditedFactClass, fact)) return;
  btnFactCategory->setToolTip(result.join(u','));
  if (!DataChangeControl(btnFactCategory)) {
    ShowValidationError();
    ShowDetails();
  }
}

// ---- Fact choosers

void TfrmAudit::zbtGroupParentFactButtonClick(tZoomButton* chooser) {
  if (!ToolHost() || ToolHost()->ToolLevel(ClassOfFacts) < 2) {
    qvMessageDlg(MsgNoToolAccess, mtError, {mbOK}, nullptr, false, {ParamTool}, {QStringLiteral("CX Fact Tool")});
    return;
  }
  if (chooser->ItemIndex() <= 0) {
    qvMessageDlg(MsgChooseOne, mtError, {mbOK}, nullptr, false, {ParamWhat}, {QStringLiteral("fact")});
    return;
  }
  int f = int(chooser->Items().Objects(chooser->ItemIndex()));
  if (f <= 0 && chooser->Tag() == fkGroupParentFact) f = NewReferenceFact;
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int classKey = r ? r->ClassKey : 0;
  const int chosen = ToolHost() ? ToolHost()->CreateConfigToolExt2(ClassOfFacts, f, classKey, {}) : 0;
  if (chosen <= 0 || DM()->ObjNotFound(ClassOfFacts, chosen)) return;
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    FillGroupFactLists();
    SelectObject(chooser->Combo(), chosen);
  }
  if (!StartUpdate(GroupClass, GetObjectKey()) || !WriteValue(chooser->Tag(), QString(), chosen)) {
    ShowValidationError();
    ShowDetails();
    return;
  }
  ApplyEditState();
}

void TfrmAudit::zbtFactFactButtonClick() {
  if (!ToolHost() || ToolHost()->ToolLevel(ClassOfFacts) < 2) {
    qvMessageDlg(MsgNoToolAccess, mtError, {mbOK}, nullptr, false, {ParamTool}, {QStringLiteral("CX Fact Tool")});
    return;
  }
  if (zbtFactFact->ItemIndex() < 0) {
    qvMessageDlg(MsgChooseOne, mtError, {mbOK}, nullptr, false, {ParamWhat}, {QStringLiteral("fact")});
    return;
  }
  const int f = int(zbtFactFact->Items().Objects(zbtFactFact->ItemIndex()));
  const TRNodeTypeDefn* r = GetCurrentRecord();
  const int classKey = r ? r->ClassKey : 0;
  const int chosen = ToolHost() ? ToolHost()->CreateConfigToolExt2(ClassOfFacts, f, classKey, {}) : 0;
  if (chosen <= 0 || DM()->ObjNotFound(ClassOfFacts, chosen)) return;
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    FillFactList();
    SelectObject(zbtFactFact->Combo(), chosen);
  }
  if (!StartUpdate(AuditedFactClass, GetCurrentFact()) || !WriteValue(fkFactFact, QString(), chosen)) {
    ShowValidationError();
    ShowDetails();
    return;
  }
  grdAuditFacts->SetCells(0, grdAuditFacts->Row(), zbtFactFact->Text());
}

int TfrmAudit::BeginUpdates(int classKey, int objKey) {
  const int r = TfrmMaint::BeginUpdates(classKey, objKey);
  if (r == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshTree();
    FForceReload = true;
    ShowDetails();
  }
  return r;
}
