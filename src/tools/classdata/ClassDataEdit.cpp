// The Class and Data Tool's editing of a class definition: the handlers that
// start and end the edit of a detail control, the write-back of each control
// by its tag (DataChangeControl, SetObjectText), the messages of the refusal
// codes and the system-generated naming expression.

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/classdata/RemoteFrames.h"

using namespace factkeys;

namespace {

constexpr int ParamClass = 8, MsgSystemClass = 41677;
// The classes of a class's dependants that follow its obsolete state.
constexpr int OperationClass = 52, TemplateClass = 159, LayoutFactClass = 160;
// Which state the class had before its first obsolete toggle since the last commit.
constexpr int cvStateBeforeToggle = 10030;
// The Fact Tool's tree node of a fact.
constexpr int fkTreeNode = 20034;

// Class definition values written here.
enum : int {
  cvName = 10001, cvDisplayName = 10002, cvSecurityGroup = 10003, cvThisParam = 10006, cvDescription = 10007,
  cvTypeFact = 10008, cvAssocA = 10012, cvAssocB = 10013, cvNameFact = 10014, cvDisplayNameFact = 10015,
  cvDescriptionFact = 10016, cvUsage = 10017, cvAllSearch = 10023, cvStatusFact = 10031, cvTable = 10032,
  cvLastModUserFact = 10050, cvLastModifiedFact = 10051, cvCategoriesFact = 10052, cvVersionFact = 10053,
  cvCategories = 10056
};
// Usage bits.
enum : int {
  ubStatic = 16, ubCached = 32, ubConfig = 64, ubStructured = 128, ubExternal = 256, ubAdminStatic = 512,
  ubShared = 1024, ubDateRanged = 2048, ubLocalMaster = 4096, ubKeyAdjusted = 8192, ubDateTimeRanged = 16384
};
// The remote storage of a shared class: 10033 to 10039, and the range of its data.
enum : int { cvRemoteTable = 10033, cvRemoteRange = 10041 };
// The names of a parameter and of a search.
enum : int { ParamName = 80001, ParamDisplayName = 80002, SearchName = 70001, SearchDisplayName = 70002 };
// System codes of the naming facts and of the expression fact.
enum : int { scNameInt = 244, scNameStr = 245, scExpression = 248 };

// The key attached to the selected item of a picker, 0 when none is selected.
int SelectedKey(TComboItems items, int index) { return index >= 0 ? static_cast<int>(items.Objects(index)) : 0; }

// The plain message box of the tool's notes.
void PlainMessage(const QString& text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

bool DigitsOnly(const QString& text) {
  for (QChar c : text)
    if (!c.isDigit()) return false;
  return true;
}

}  // namespace

// ---- Starting and ending an edit

void TfrmClassData::WireEditing() {
  auto onChange = [this](QObject* s) { AllControlOnChange(s); };
  auto onExit = [this](QObject* s) { DetailControlExit(s); };
  for (TQvEdit* e : {edtClassName, edtDisplayName, edtClassDesc, edtClassNPad}) {
    e->OnChange = onChange;
    e->OnExit = onExit;
  }
  memClassNExpr->OnChange = onChange;
  memClassNExpr->OnExit = onExit;
  cmbSecurityGroup->OnChange = onChange;
  cmbSecurityGroup->OnExit = onExit;
  for (tZoomButton* z : {zbtDispNameFact, zbtClassStatusF, zbtClassTypeF, zbtCategF, zbtVersionF}) {
    z->OnChange = [this, z](QObject*) { AllControlOnChange(z); };
    z->Combo()->OnExit = [this, z](QObject*) { DetailControlExit(z); };
  }
  for (TQvCheckBox* c : {chkClassAdminStatic, chkClassShared, chkClassKeyAdjusted, chkClassStruct, chkClassCached,
                         chkClassDynamic, chkClassExternal})
    c->OnClick = [this](QObject* s) { DetailBoxClick(s); };
}

void TfrmClassData::DetailControlExit(QObject* sender) {
  if (FDisplaying) return;
  AllControlOnExit(sender);
  SetControlStates();
}

void TfrmClassData::DetailBoxClick(QObject* sender) {
  if (FDisplaying || NoCurrentObject()) return;
  AllControlModifyOnChange(sender);
  ShowDetails();
}

// ---- The write-back

bool TfrmClassData::DataChangeControl(QObject* control) {
  if (!control) return true;
  if (auto* inner = dynamic_cast<QWidget*>(control); inner && dynamic_cast<tZoomButton*>(inner->parentWidget()))
    control = inner->parentWidget();
  auto* zoom = dynamic_cast<tZoomButton*>(control);
  const int zoomKey = zoom ? SelectedKey(zoom->Items(), zoom->ItemIndex()) : 0;
  switch (vcl::TagOf(control) & 0xFF) {
    case 1:
      if (control != edtClassName) return true;
      if (!SetObjectText(1, edtClassName->Text(), 0)) return false;
      if (TTreeNode* node = tvCurrent->Selected();
          node && static_cast<int>(node->Data()) == GetObjectKey() && FCurrentNode == node)
        node->SetText(edtClassName->Text());
      return true;
    case 2: return SetObjectText(2, edtDisplayName->Text(), 0);
    case 3: return SuppressDisplayNameFact || SetObjectText(3, QString(), zoomKey);  // not while the picker makes one
    case 4: return SetObjectText(4, edtClassDesc->Text(), 0);
    case 5: return SetObjectText(5, QString(), zoomKey);
    case 7:
      if (cmbSecurityGroup->ItemIndex() < 0) {
        FErrorCode = 3;
        return false;
      }
      return SetObjectText(7, QString(), SelectedKey(cmbSecurityGroup->Items(), cmbSecurityGroup->ItemIndex()));
    case 12:
    case 18:
    case 19:
      if (!zoom) return true;
      return SetObjectText(vcl::TagOf(control) & 0xFF, zoom->ItemIndex() < 0 ? QString() : zoom->Text(), zoomKey);
    case 13: return SetObjectText(13, memClassNExpr->Text(), 0);
    case 14: return SetObjectText(14, edtClassNPad->Text(), 0);
    case 15: return SetObjectText(15, edtClassTableName->Text(), 0);
    case 20: {
      QStringList items;
      for (int i = 0; i < lbxCategories->count(); ++i) items << lbxCategories->item(i)->text();
      return SetObjectText(20, items.join(QLatin1Char(',')), 0);
    }
    case 6: return ChangeUsageFlags(control);
    default: return true;  // other boxes write in their click handlers
  }
}

bool TfrmClassData::SetObjectText(int tag, const QString& text, int key) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const bool none = key < 1;
  auto setRef = [&](int attr) {
    return none ? dm->SetNull(ClassClass, cls, attr, true) : dm->SetObjVal(ClassClass, cls, attr, key, QString());
  };
  bool result = true;
  switch (tag) {
    case 1: {
      if (text.isEmpty()) {
        FErrorCode = 1;
        return false;
      }
      QString oldName;
      dm->GetObjectName(ClassClass, cls, oldName);
      if (QString::localeAwareCompare(text, oldName) == 0) return true;
      if (!dm->IsNameUnique(ClassClass, cls, text)) {
        FErrorCode = 2;
        return false;
      }
      // The parameter and the search are renamed with the class: both are locked before anything is written.
      const int param = dm->GetObjRefKey(ClassClass, cls, cvThisParam);
      const int search = dm->GetObjRefKey(ClassClass, cls, cvAllSearch);
      bool hasParam = false, hasSearch = false;
      for (auto [objClass, obj, has] : {std::tuple<int, int, bool*>{ParamClass, param, &hasParam},
                                        std::tuple<int, int, bool*>{SearchClass, search, &hasSearch}}) {
        if (obj <= 0) continue;
        dm->GetFullObject(objClass, obj, false, false);
        if (dm->ObjNotFound(objClass, obj)) continue;
        *has = true;
        if (!dm->IsLocked(objClass, obj) && !StartUpdate(objClass, obj)) return false;
      }
      QString oldDisplay;
      dm->GetObjStrVal(ClassClass, cls, cvDisplayName, oldDisplay);
      if (!dm->SetObjVal(ClassClass, cls, cvName, 0, text)) return false;
      if (oldDisplay == oldName) {
        const bool wasDisplaying = FDisplaying;
        FDisplaying = true;
        edtDisplayName->SetText(text);
        FDisplaying = wasDisplaying;
        dm->SetObjVal(ClassClass, cls, cvDisplayName, 0, text);
      }
      if (hasParam) {
        dm->SetObjVal(ParamClass, param, ParamName, 0, QStringLiteral("This_") + text);
        dm->SetObjVal(ParamClass, param, ParamDisplayName, 0, QStringLiteral("This_") + text);
      }
      if (hasSearch) {
        dm->SetObjVal(SearchClass, search, SearchName, 0, QStringLiteral("All_") + text);
        dm->SetObjVal(SearchClass, search, SearchDisplayName, 0, QStringLiteral("All_") + text);
      }
      break;
    }
    case 2:
      if (text.isEmpty()) {
        FErrorCode = 1;
        return false;
      }
      result = dm->SetObjVal(ClassClass, cls, cvDisplayName, 0, text);
      break;
    case 3:
      if (none) {
        FErrorCode = 7;
        return false;
      }
      result = dm->SetObjVal(ClassClass, cls, cvDisplayNameFact, key, QString());
      break;
    case 4:
      result = text.isEmpty() ? dm->SetNull(ClassClass, cls, cvDescription, true)
                              : dm->SetObjVal(ClassClass, cls, cvDescription, 0, text);
      break;
    case 5: result = dm->SetObjVal(ClassClass, cls, cvStatusFact, key, QString()); break;
    case 6: result = dm->SetObjVal(ClassClass, cls, cvUsage, key, QString()); break;
    case 7:
      if (none) {
        FErrorCode = 3;
        return false;
      }
      result = dm->SetObjVal(ClassClass, cls, cvSecurityGroup, key, QString());
      break;
    case 8: result = setRef(cvAssocA); break;
    case 9: result = setRef(cvAssocB); break;
    case 10: result = setRef(cvDescriptionFact); break;
    case 12: result = setRef(cvTypeFact); break;
    case 13:
    case 14: result = UpdateNamingExpression(tag, text); break;
    case 15: result = dm->SetObjVal(ClassClass, cls, cvTable, 0, text); break;
    case 16: result = setRef(cvLastModifiedFact); break;
    case 17: result = setRef(cvLastModUserFact); break;
    case 18:
    case 19:
      if (none && text == QStringLiteral("<new>")) return false;
      result = setRef(tag == 18 ? cvCategoriesFact : cvVersionFact);
      break;
    case 20: {
      QString value = text;
      if (!value.trimmed().isEmpty()) value = QLatin1Char(',') + value + QLatin1Char(',');
      result = dm->SetObjVal(ClassClass, cls, cvCategories, 0, value);
      break;
    }
    default: break;
  }
  if (result) ApplyDefaultCategory(this, nullptr, ClassClass, cls);
  return result;
}

void TfrmClassData::ShowValidationError() {
  const quint8 code = FErrorCode;
  FErrorCode = 0;
  switch (code) {
    case 1: MessageDlg(QStringLiteral("Error: Invalid Name."), mtError, {mbOK}, 0); break;
    case 2: MessageDlg(QStringLiteral("Error: Duplicated Name."), mtError, {mbOK}, 0); break;
    case 3: PlainMessage(QStringLiteral("Invalid Security Group")); break;
    case 7: PlainMessage(QStringLiteral("Invalid Display Name Fact.")); break;
    case 8: SayWholeNumberWanted(QStringLiteral("Integer Padding")); break;
    default: break;
  }
}

// ---- Usage flags

bool TfrmClassData::ChangeUsageFlags(QObject* control) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int stored = dm->GetObjIntVal(ClassClass, cls, cvUsage);
  const bool created = dm->IsCreated(ClassClass, cls);
  const bool wasDynamic = !(stored & ubStatic), wasStructured = stored & ubStructured, wasCached = stored & ubCached,
             wasExternal = stored & ubExternal, wasAdminStatic = stored & ubAdminStatic, wasShared = stored & ubShared;
  // Boxes set here are not written one by one: the new bits below are read from all of them.
  const bool wasDisplaying = FDisplaying;
  FDisplaying = true;
  struct Restore {
    bool& Flag;
    bool Value;
    ~Restore() { Flag = Value; }
  } restore{FDisplaying, wasDisplaying};
  auto clear = [](TQvCheckBox* box) {
    if (box->Checked()) box->SetChecked(false);
  };

  // Unticking Shared moves the remote facts back to local storage; a committed one cannot move, and then
  // nothing changes at all (the class keeps its remote columns, which its committed facts still use).
  if (wasShared && !chkClassShared->Checked()) {
    const std::vector<int> facts = dm->StorageClassFacts(cls);
    for (int fact : facts)
      if (dm->IsFactInRemoteTable(fact) && !dm->IsCreated(FactClass, fact)) {
        MessageDlg(QStringLiteral("Some fact could not be moved its storage to local."), mtWarning, {mbOK}, 0);
        return false;
      }
  }

  if (chkClassDynamic->Checked() != wasDynamic && chkClassDynamic->Checked() && !chkClassExternal->Checked()) {
    clear(chkClassStruct);
    clear(chkClassCached);
  }
  if (created && (chkClassStruct->Checked() != wasStructured || chkClassCached->Checked() != wasCached) &&
      (chkClassStruct->Checked() || chkClassCached->Checked())) {
    clear(chkClassDynamic);
    clear(chkClassExternal);
  }
  if (chkClassExternal->Checked() != wasExternal) {
    dm->SetClassStorageTable(cls, chkClassExternal->Checked(), chkClassDynamic->Checked());
    UpdateExpressionFact(!chkClassExternal->Checked(), cls);
    UpdateAllSearch(!chkClassExternal->Checked(), cls);
    if (chkClassExternal->Checked()) {
      if (!chkClassDynamic->Checked()) chkClassDynamic->SetChecked(true);
      clear(chkClassCached);
      clear(chkClassStruct);
      if (chkClassNSysG->Enabled()) clear(chkClassNSysG);
    }
    QString table;
    dm->GetObjStrVal(ClassClass, cls, cvTable, table);
    edtClassTableName->SetText(table);
  }
  if (chkClassAdminStatic->Checked() && !wasAdminStatic && chkClassDynamic->Checked() && dm->IsModified(ClassClass, cls))
    clear(chkClassDynamic);
  const bool dynamic = chkClassDynamic->Checked();
  // The rest of a change of Dynamic, also when a box above changed it: a static class's names are unique.
  if (dynamic != wasDynamic) {
    if (!dynamic || chkClassExternal->Checked()) clear(chkClassNSysG);
    if (const int nameFact = dm->GetNameFact(cls); nameFact > 0) {
      const int attributes = dm->GetObjIntVal(FactClass, nameFact, fkAttributes);
      const int unique = dynamic ? attributes & ~4 : attributes | 4;
      if (unique != attributes) dm->SetObjVal(FactClass, nameFact, fkAttributes, unique, QString());
    }
  }
  // A static class keeps its categories, version and last-modified details in system facts of its own.
  if (dynamic != wasDynamic || chkClassAdminStatic->Checked() != wasAdminStatic || chkClassShared->Checked() != wasShared) {
    CreateStandardSystemFacts(cls, !dynamic);
    chkLastModDetails->SetEnabled(!chkClassExternal->Checked() && dynamic && created);
    SetCategFactList(true);
    SetVersionFactList(true);
    const int categories = dm->GetObjRefKey(ClassClass, cls, cvCategoriesFact);
    const int version = dm->GetObjRefKey(ClassClass, cls, cvVersionFact);
    zbtCategF->SetItemIndex(GetCategFactIndex(categories));
    zbtVersionF->SetItemIndex(GetVersionFactIndex(version));
    chkCategF->SetChecked(categories > 0);
    chkVersionF->SetChecked(version > 0);
    chkLastModDetails->SetChecked(dm->GetObjRefKey(ClassClass, cls, cvLastModifiedFact) >= 1 &&
                                  dm->GetObjRefKey(ClassClass, cls, cvLastModUserFact) > 0);
  }
  if (dynamic != wasDynamic || chkClassAdminStatic->Checked() != wasAdminStatic) {
    dm->ChangeStorageTable(cls, dynamic ? 230 : chkClassAdminStatic->Checked() ? 232 : 231);
    QString table;
    dm->GetObjStrVal(ClassClass, cls, cvTable, table);
    edtClassTableName->SetText(table);
  }
  if (chkClassShared->Checked() != wasShared) {
    if (chkClassShared->Checked()) {
      dm->SetObjVal(ClassClass, cls, cvRemoteRange, 0, QStringLiteral("1d"));
      rmRemoteTable1->SwitchSystemFactStorage(cls, true);
    } else {
      for (int fact : dm->StorageClassFacts(cls)) {
        const int code = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
        if (dm->IsFactInRemoteTable(fact)) {
          dm->ClearFactStorage(fact);
          dm->AllocateFactStorage(fact, false);
        } else if ((code == 246 || code == 247) && dm->IsNull(FactClass, fact, fkTable)) {
          dm->AllocateFactStorage(fact, false);
        }
      }
      for (int attr = cvRemoteTable; attr <= cvRemoteTable + 6; ++attr) dm->SetNull(ClassClass, cls, attr, true);
      dm->SetObjVal(ClassClass, cls, cvRemoteRange, 0, QStringLiteral("0d"));
    }
  }
  if (control == chkClassStruct && created) SetNameFactLevel(chkClassStruct->Checked());

  int bits = stored & (1 | 2 | 4 | 8 | ubConfig);
  if (chkClassStruct->Checked()) bits |= ubStructured;
  if (chkClassCached->Checked()) bits |= ubCached;
  if (!dynamic) {
    bits |= ubStatic;
    if (!(stored & ubStatic) && dm->GetObjRefKey(ClassClass, cls, cvStatusFact) > 0) {
      dm->SetNull(ClassClass, cls, cvStatusFact, true);
      zbtClassStatusF->SetItemIndex(-1);
    }
  }
  if (chkClassExternal->Checked()) bits |= ubExternal;
  if (chkClassAdminStatic->Checked()) bits |= ubAdminStatic;
  const bool shared = chkClassShared->Checked();
  if (shared) bits |= ubShared;
  // Bits 4096, 2048 and 16384 belong to the remote storage: unticking Shared drops them.
  const bool unshared = wasShared && !shared;
  if ((!unshared && (stored & ubLocalMaster)) || (shared && !wasShared)) bits |= ubLocalMaster;
  if (!unshared && (stored & ubDateRanged)) bits |= ubDateRanged | (stored & ubDateTimeRanged);
  if (chkClassKeyAdjusted->Checked()) bits |= ubKeyAdjusted;
  const bool result = SetObjectText(6, QString(), bits);
  SetTabVisibility();
  SetTableMap();
  SetControlStates();
  return result;
}

// ---- System facts

int TfrmClassData::CreateSystemFact(int classKey, int code, const QString& name, int dataType) {
  TRDataMan* dm = GetDataMan();
  if (!StartUpdate(FactClass, NewObjectKey)) return 0;
  const int fact = CreateNewObject(FactClass);
  if (fact <= 0 || dm->ObjNotFound(FactClass, fact)) return 0;
  auto set = [&](int attr, int value) { dm->SetObjVal(FactClass, fact, attr, value, QString()); };
  auto setNull = [&](int attr) { dm->SetNull(FactClass, fact, attr, true); };
  set(fkOwningClass, classKey);
  dm->SetObjVal(FactClass, fact, fkName, 0, name);
  dm->SetObjVal(FactClass, fact, fkDisplayName, 0, name);
  setNull(fkDescription);
  set(fkFactType, dataType);
  set(fkInitialState, 0);
  set(fkDerivation, derivNone);
  dm->SetObjVal(FactClass, fact, fkCategories, 0, DefaultCategory);
  setNull(fkExpression);
  dm->SetSystemFact(classKey, fact, code);
  if (dataType == ftText) set(fkLength, 40);
  else setNull(fkLength);
  set(fkSecurityGroup, dm->GetObjRefKey(ClassClass, classKey, cvSecurityGroup));
  for (int attr : {fkIcon, fkRefClass, fkLocalFact, fkForeignFact, fkFilterSearch}) setNull(attr);
  set(fkUsage, 1);
  setNull(fkStructure);
  set(fkExternalAccess, 0);
  set(fkExternalUpdate, 0);
  setNull(fkExpiryDuration);
  set(fkEvalTiming, 1);
  setNull(fkAttributes);
  setNull(fkParentFact);
  dm->AddFactToClass(fact);
  bool stored = true;
  if (dm->IsClassExternal(classKey)) dm->ClearFactStorage(fact);
  else stored = dm->AllocateFactStorage(fact, false);
  if (stored) return fact;
  dm->RemoveFactFromClass(fact);
  dm->DeleteObject(FactClass, fact);
  return 0;
}

int TfrmClassData::DeleteCreatedFact(int fact) {
  TRDataMan* dm = GetDataMan();
  if (fact <= 0 || dm->ObjNotFound(FactClass, fact) || !dm->IsCreated(FactClass, fact)) return 0;
  // Only the Fact Tool may delete its nodes: the id is cleared here.
  dm->SetObjVal(FactClass, fact, fkTreeNode, 0, QString());
  dm->RemoveFactFromClass(fact);
  dm->DeleteObject(FactClass, fact);
  return 1;
}

void TfrmClassData::UpdateExpressionFact(bool create, int classKey) {
  TRDataMan* dm = GetDataMan();
  if (!create) {
    // A committed one is made obsolete instead: the server keeps it.
    for (int fact : dm->StorageClassFacts(classKey))
      if (dm->GetObjIntVal(FactClass, fact, fkSystemCode) == scExpression && DeleteCreatedFact(fact) == 0 &&
          !dm->IsObsolete(FactClass, fact) && StartUpdate(FactClass, fact))
        dm->SetObsolete(FactClass, fact, true);
    return;
  }
  const int fact = CreateSystemFact(classKey, scExpression, QStringLiteral("Expression"), ftExpression);
  if (fact <= 0) return;
  dm->SetObjVal(FactClass, fact, fkUsage, 4, QString());
  dm->SetObjVal(FactClass, fact, fkInitialState, 1, QString());  // read only
  dm->ClearFactStorage(fact);
}

// ---- Undo

TRObjRef TfrmClassData::UndoTarget() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (pgcDetail->ActivePage() == tabData) {
    if (!DataCommandsApply()) return {0, 0};
    // Of the rows Undo stands on, the first a command changed.
    for (int key : RowsUndoStandsOn())
      if (key > 0 && dm->CommandJournal().Holds({cls, key})) return {cls, key};
    return {0, 0};
  }
  if (!ClassExists(cls) || dm->IsCreated(ClassClass, cls)) return {0, 0};
  return {ClassClass, cls};
}

std::vector<TRObjRef> TfrmClassData::UndoTargets() {
  if (pgcDetail->ActivePage() != tabData) return {UndoTarget()};
  // Undo takes back the commands of every row it stands on.
  std::vector<TRObjRef> targets;
  if (DataCommandsApply())
    for (int key : RowsUndoStandsOn())
      if (key > 0) targets.emplace_back(GetObjectKey(), key);
  return targets;
}

bool TfrmClassData::Undo() {
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  // The Data tab undoes its own rows.
  if (pgcDetail->ActivePage() == tabData) {
    if (DataCommandsApply()) UndoDataRows();
    return true;
  }
  if (!ClassExists(cls)) return true;
  if (!dm->IsCreated(ClassClass, cls) && !dm->CommandJournal().StepsBack({ClassClass, cls}).empty()) {
    // Made obsolete or restored with its facts, parameter, search and dependants: that command goes back,
    // each object as it was just before it; the user's edits and locks from before it stay.
    const int allSearch = dm->GetObjRefKey(ClassClass, cls, cvAllSearch);
    dm->TakeBackCommand(ClassClass, cls, true);
    // A search the restore made for the class is named by the class no more: it goes.
    if (allSearch > 0 && dm->GetObjRefKey(ClassClass, cls, cvAllSearch) != allSearch) CancelAllSearch(allSearch);
    MoveClassNode(!dm->IsObsolete(ClassClass, cls), cls);
    ShowClassAgain(cls);
    return true;
  }
  dm->UnlockObject(ClassClass, cls);
  if (dm->IsCreated(ClassClass, cls)) {
    // The class goes with its facts and its parameter; its node leaves the tree at the refresh.
    ObsoleteClassFacts(cls, true);
    ObsoleteThisParam(cls, true);
    // Its search goes too; the class is unlocked already and goes, so nothing is written to it.
    CancelAllSearch(dm->GetObjRefKey(ClassClass, cls, cvAllSearch));
    dm->DeleteObject(ClassClass, cls);
    RefreshListView();
  } else {
    const bool wasObsolete = dm->IsObsolete(ClassClass, cls);
    const int allSearch = dm->GetObjRefKey(ClassClass, cls, cvAllSearch);  // before the class forgets a new one
    dm->CancelObject(ClassClass, cls, false);
    const bool obsolete = dm->IsObsolete(ClassClass, cls);
    const int param = dm->GetObjRefKey(ClassClass, cls, cvThisParam);
    if (obsolete == wasObsolete) {
      QString name;
      dm->GetObjectName(ClassClass, cls, name);
      if (FCurrentNode && FCurrentNode->Text() != name) {
        FCurrentNode->SetText(name);
        tvCurrent->AlphaSort();
      }
      if (param > 0 && !dm->ObjNotFound(ParamClass, param) && dm->IsModified(ParamClass, param)) {
        dm->UnlockObject(ParamClass, param);
        dm->CancelObject(ParamClass, param, false);
      }
      CancelAllSearch(allSearch);
    } else {
      // What the obsolete toggle changed with the class (facts, parameter, search, dependants) comes back as stored.
      MoveClassNode(!obsolete, cls);
      dm->TakeBackCommand(ClassClass, cls, true);
      CancelAllSearch(allSearch);
      ShowClassAgain(cls);
      return true;
    }
  }
  ShowDetails();
  UpdateOpButtons();
  return true;
}

void TfrmClassData::ShowClassAgain(int cls) {
  // The class is shown on the page of the tree it is back in.
  ShowObjectPage(ClassClass, cls);
  if (TTreeNode* node = ClassNode(cls)) {
    SelectNode(node, true);
    // A node already current in its tree raises no change: the class is made current here.
    if (FCurrentNode != node) tvCurrentChange(node->TreeView(), node);
  }
  ShowDetails();
  UpdateOpButtons();
}

// ---- Obsolete and restore

void TfrmClassData::ControlRecycling() {
  TfrmMaint::ControlRecycling();
  if (!FCurrentNode) return;
  if (GetDataMan()->IsObsolete(ClassClass, GetObjectKey())) Restore();
  else MakeObsolete();
}

void TfrmClassData::ToggleObsolete() {
  activateWindow();
  if (!ValidateChanges()) return;  // its refusal is shown
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (cls <= 0 || dm->ObjNotFound(ClassClass, cls)) return;
  if (dm->IsSystemObject(ClassClass, cls, true)) {
    QString text;
    dm->GetMessageText(MsgSystemClass, false, text);
    MessageDlg(text, mtError, {mbOK}, 0);
    return;
  }
  // A class is not restored onto a name a current class holds: two current classes would share it.
  if (dm->IsObsolete(ClassClass, cls)) {
    QString name;
    dm->GetObjectName(ClassClass, cls, name);
    if (!dm->IsNameUnique(ClassClass, cls, name)) {
      MessageDlg(QStringLiteral("A current class is named %1 already. Rename one of the two classes before this one "
                                "is restored.")
                     .arg(name),
                 mtError, {mbOK}, 0);
      return;
    }
  }
  // Everything that changes with the class is locked first, as one command; a refusal changes nothing.
  const bool wasObsolete = dm->IsObsolete(ClassClass, cls);
  TRCommandStep step = CommandStep();
  step.Add(ClassClass, cls);
  const int param = dm->GetObjRefKey(ClassClass, cls, cvThisParam);
  if (param > 0) {
    dm->GetFullObject(ParamClass, param, false, false);
    if (!dm->ObjNotFound(ParamClass, param)) step.Add(ParamClass, param);
  }
  step.Add(SearchClass, AllSearchOf(cls));
  for (int fact : dm->StorageClassFacts(cls)) step.Add(FactClass, fact);
  // The server knows no dependant of a class created in this session.
  const std::vector<TRObjRef> dependants =
      dm->IsCreated(ClassClass, cls) ? std::vector<TRObjRef>{} : DependantsToTurn(cls, !wasObsolete);
  for (const auto& [depClass, key] : dependants) step.Add(depClass, key);
  // What comes back with the class brings its name back too: one a current object holds refuses the restore.
  if (wasObsolete) {
    std::vector<TRObjRef> restored;
    for (const TRObjRef& object : step.Objects())
      if (object.first != ClassClass) restored.push_back(object);
    if (!dm->RestoredNamesFree(restored)) {
      PlainMessage(QStringLiteral("Error: Duplicated Name."));
      return;
    }
  }
  if (!step.LockAll()) {
    ChangeRefused();
    return;
  }
  if (!step.Confirm(GetObjectKey() == cls)) return;
  for (const auto& [depClass, key] : dependants) dm->SetObsolete(depClass, key, !wasObsolete);
  if (dm->ObjNotFound(ClassClass, cls)) return;
  if (dm->IsCreated(ClassClass, cls)) {
    Undo();
    return;
  }
  MoveClassNode(wasObsolete, cls);
  if (dm->GetObjIntVal(ClassClass, cls, cvStateBeforeToggle) == 0)
    dm->SetObjVal(ClassClass, cls, cvStateBeforeToggle, wasObsolete ? 900002 : 900001, QString());
  dm->SetObsolete(ClassClass, cls, !wasObsolete);
  ObsoleteClassFacts(cls, !wasObsolete);
  ObsoleteThisParam(cls, !wasObsolete);
  UpdateAllSearch(wasObsolete, cls);
  // The class left the tree shown, which selects the class beside it: the details show that class.
  TTreeView* shown = GetActiveTree();
  if (shown->Selected() != FCurrentNode) tvCurrentChange(shown, shown->Selected());
  ShowDetails();
  UpdateOpButtons();
}

namespace {
// The objects that depend on one, by (class, key), as the server lists them.
std::vector<std::pair<int, int>> Dependants(int classKey, int key) {
  TRDataMan* dm = GetDataMan();
  std::vector<std::pair<int, int>> list;
  dm->RetrieveDependents(classKey, key);
  const int count = dm->GetDependentCount(classKey, key);
  for (int i = 0; i < count; ++i) {
    int depClass = 0, depKey = 0, type = 0;
    QString text1, text2;
    bool flag = false;
    dm->GetDependent(classKey, key, i, depClass, depKey, text1, text2, type, flag);
    if (depClass > 0 && depKey > 0) list.emplace_back(depClass, depKey);
  }
  return list;
}
}  // namespace

std::vector<TRObjRef> TfrmClassData::DependantsToTurn(int classKey, bool obsolete) {
  // Operations and layout group templates on the class, and the layout facts of those templates. Restoring the
  // class makes them current again.
  TRDataMan* dm = GetDataMan();
  std::vector<TRObjRef> changing;
  auto take = [&](int depClass, int key) {
    dm->GetFullObject(depClass, key, false, false);
    if (!dm->ObjNotFound(depClass, key) && dm->IsObsolete(depClass, key) != obsolete) changing.emplace_back(depClass, key);
  };
  for (const auto& [depClass, key] : Dependants(ClassClass, classKey)) {
    if (depClass != OperationClass && depClass != TemplateClass) continue;
    take(depClass, key);
    if (depClass != TemplateClass) continue;
    for (const auto& [factClass, fact] : Dependants(TemplateClass, key))
      if (factClass == LayoutFactClass) take(LayoutFactClass, fact);
  }
  return changing;
}

void TfrmClassData::ObsoleteClassFacts(int classKey, bool obsolete) {
  TRDataMan* dm = GetDataMan();
  std::vector<int> dropped;
  for (int fact : dm->StorageClassFacts(classKey)) {
    if (dm->ObjNotFound(FactClass, fact)) continue;
    if (!dm->IsCreated(FactClass, fact)) {
      if (dm->IsObsolete(FactClass, fact) != obsolete) dm->SetObsolete(FactClass, fact, obsolete);
    } else if (obsolete) {
      dropped.push_back(fact);
    }
  }
  for (int fact : dropped) {
    dm->UnlockObject(FactClass, fact);
    DeleteCreatedFact(fact);
  }
}

void TfrmClassData::ObsoleteThisParam(int classKey, bool obsolete) {
  TRDataMan* dm = GetDataMan();
  const int param = dm->GetObjRefKey(ClassClass, classKey, cvThisParam);
  if (param <= 0) return;
  dm->GetFullObject(ParamClass, param, false, false);
  if (dm->ObjNotFound(ParamClass, param)) return;
  if (dm->IsCreated(ParamClass, param)) {
    if (!obsolete) return;
    dm->UnlockObject(ParamClass, param);
    dm->DeleteObject(ParamClass, param);
  } else if (dm->IsObsolete(ParamClass, param) != obsolete) {
    dm->SetObsolete(ParamClass, param, obsolete);
  }
}

// ---- Naming

int TfrmClassData::FirstFactWithCode(int classKey, int code) {
  TRDataMan* dm = GetDataMan();
  int cursor = 0, fact = 0;
  dm->FactIterInit(classKey, cursor);
  while (dm->FactIterNext(classKey, cursor, fact))
    if (dm->GetObjIntVal(FactClass, fact, fkSystemCode) == code) return fact;
  return 0;
}

bool TfrmClassData::UpdateNamingExpression(int tag, const QString& text) {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (tag == 13) {
    const int strFact = FirstFactWithCode(cls, scNameStr);
    if (strFact <= 0) {
      PlainMessage(QStringLiteral("The Name Str fact not found, when updating System Naming Expression."));
      return false;
    }
    return dm->SetObjVal(FactClass, strFact, fkExpression, 0, text);
  }
  if (tag != 14) return true;
  const QString padding = text.trimmed();
  const bool digits = DigitsOnly(padding);
  if (!digits) {
    FErrorCode = 8;
    return false;
  }
  const int strFact = FirstFactWithCode(cls, scNameStr);
  if (strFact <= 0) {
    PlainMessage(QStringLiteral("The Name Str fact not found when updating NPad."));
    return false;
  }
  const int intFact = FirstFactWithCode(cls, scNameInt);
  if (intFact <= 0) {
    PlainMessage(QStringLiteral("The Name Int fact not found when updating NPad."));
    return false;
  }
  const int nameFact = dm->GetObjRefKey(ClassClass, cls, cvNameFact);
  if (dm->ObjNotFound(FactClass, nameFact) || dm->GetObjRefKey(FactClass, nameFact, fkOwningClass) != cls) {
    PlainMessage(QStringLiteral("The Name fact is invalid when updating NPad."));
    return digits;
  }
  QString strName, intName, expr;
  dm->GetObjectName(FactClass, strFact, strName);
  dm->GetObjectName(FactClass, intFact, intName);
  TRDataMan::MakeAliasExpr(strName, intName, padding, expr);
  return dm->SetObjVal(FactClass, nameFact, fkExpression, 0, expr);
}

void TfrmClassData::SetNameFactLevel(bool on) {
  TRDataMan* dm = GetDataMan();
  const int fact = dm->GetObjRefKey(ClassClass, GetObjectKey(), cvNameFact);
  if (fact <= 0 || dm->ObjNotFound(FactClass, fact) || !dm->IsCreated(FactClass, fact)) return;
  if (on) dm->SetObjVal(FactClass, fact, fkStructure, 0, QString());
  else dm->SetNull(FactClass, fact, fkStructure, true);
  dm->SetObjVal(FactClass, fact, fkUseInStructure, on ? 1 : 0, QString());
}

QString TfrmClassData::MakeNewClassName() {
  TRDataMan* dm = GetDataMan();
  QString name = QStringLiteral("New_Class");
  for (int n = 2; !dm->IsNameUnique(ClassClass, 0, name); ++n) name = QStringLiteral("New_Class_%1").arg(n);
  return name;
}

QString TfrmClassData::MakeClassCopyName(const QString& name) {
  TRDataMan* dm = GetDataMan();
  QString copy = QStringLiteral("Copy_of_") + name;
  for (int n = 2; !dm->IsNameUnique(ClassClass, 0, copy); ++n) copy = QStringLiteral("Copy_%1_of_%2").arg(n).arg(name);
  return copy;
}
