// The Class and Data Tool's commands: New, Copy, Paste, Cut, Rename, Undo,
// Lock, the validation before a change of selection or a save, the checks and
// refreshes around commit and cancel, Refresh, and showing the object a
// commit error names. Each command acts on the class selected in the tree, or
// on the Data page on the rows of that class.
#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <map>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "src/comp/RConfigObjGrid.h"
#include "src/comp/RConfigObjSet.h"
#include "src/comp/TreeViewDrag.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/classdata/ClassData.h"
#include "src/tools/classdata/RemoteFrames.h"

using namespace factkeys;

namespace {

constexpr int ParamClass = 8;
// Class definition values the commands set.
enum : int {
  cvName = 10001, cvDisplayName = 10002, cvSecurityGroup = 10003, cvPrimaryKeyCol = 10004, cvThisParam = 10006,
  cvDescription = 10007, cvTypeFact = 10008, cvLastUpdateFact = 10009, cvObsoleteFact = 10010,
  cvSecGroupFact = 10011, cvAssocA = 10012, cvAssocB = 10013, cvNameFact = 10014, cvDisplayNameFact = 10015,
  cvDescriptionFact = 10016, cvUsage = 10017, cvAllSearch = 10023, cvFactToolCurrentNode = 10025,
  cvFactToolObsoleteNode = 10026, cvDataTabChanged = 10027, cvStateBeforeToggle = 10030, cvStatusFact = 10031,
  cvTable = 10032, cvObjKeyColumn = 10034, cvClassId = 10036, cvRangeStart = 10038, cvRangeEnd = 10039,
  cvDefaultTableGiven = 10048, cvKeyless = 10049, cvLastModUserFact = 10050, cvLastModifiedFact = 10051,
  cvCategoriesFact = 10052, cvVersionFact = 10053, cvCategories = 10056, cvVersion = 10057
};
// Usage of a new class: fact-based, extensible, flag 8 and static.
constexpr int NewClassUsage = 1 | 2 | 8 | 16;
// 10030 of a class restored here but still obsolete in the server.
constexpr int ObsoleteInServer = 900002;
// The This_ parameter's values.
enum : int {
  pvName = 80001, pvDisplayName = 80002, pvValue = 80003, pvType = 80004, pvRefClass = 80005, pvDescription = 80007,
  pvExpression = 80008, pvDerivation = 80009, pvCategories = 80016
};
// The security group fact refers to the identity fact of class 54.
constexpr int SecurityGroupIdentity = 635;
// The Fact Tool's tree node of a fact.
constexpr int fkTreeNode = 20034;
// System codes the commands give.
enum : int {
  scName = 243, scLastUpdate = 246, scObsoleteDate = 247, scSecurityGroup = 249, scType = 250,
  scDescription = 251, scDisplayName = 255
};

void InformationBox(const QString& text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

// A reference of the class as a key, 0 when null.
int RefOf(int classKey, int attr) {
  TRDataMan* dm = GetDataMan();
  return dm->IsNull(ClassClass, classKey, attr) ? 0 : dm->GetObjRefKey(ClassClass, classKey, attr);
}

}  // namespace

// ---- The security group of a new class

int TfrmClassData::DefaultSecurityGroup() {
  TComboItems items = cmbSecurityGroup->Items();
  if (items.Count() == 0) return 0;
  int smallest = static_cast<int>(items.Objects(0));
  for (int i = 1; i < items.Count(); ++i) smallest = std::min(smallest, static_cast<int>(items.Objects(i)));
  if (smallest > 0 && !GetDataMan()->ObjNotFound(SecurityGroupClass, smallest + 1)) return smallest + 1;
  return smallest;
}

// ---- New

void TfrmClassData::New() {
  TfrmMaint::New();
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (DataPageActive()) {
    NewDataRow();
    return;
  }
  if (!StartUpdate(ClassClass, NewObjectKey) || !StartUpdate(FactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (!StartUpdate(ParamClass, NewObjectKey) || !StartUpdate(SearchClass, NewObjectKey)) return;
  TRDataMan* dm = GetDataMan();
  const int group = DefaultSecurityGroup();
  // A refused key request makes nothing at all.
  const int cls = CreateNewObject(ClassClass);
  if (cls <= 0 || dm->ObjNotFound(ClassClass, cls)) return;
  const QString name = MakeNewClassName();
  auto set = [dm, cls](int attr, int value) { dm->SetObjVal(ClassClass, cls, attr, value, QString()); };
  auto setText = [dm, cls](int attr, const QString& text) { dm->SetObjVal(ClassClass, cls, attr, 0, text); };
  setText(cvName, name);
  setText(cvDisplayName, name);
  setText(cvDescription, name + QStringLiteral(" Description"));
  set(cvUsage, NewClassUsage);
  setText(cvPrimaryKeyCol, QStringLiteral("ObjKey"));
  set(cvSecurityGroup, group);
  for (int attr : {cvAssocA, cvAssocB, cvDescriptionFact, cvTypeFact, cvClassId}) dm->SetNull(ClassClass, cls, attr, true);
  setText(cvCategories, QString());
  setText(cvVersion, QString());
  // A list made here is dropped again when the changes are cancelled.
  dm->AddObjList(cls, nullptr, true);
  dm->SetClassFactsLoaded(cls, true);

  // The system facts; one that gets no key or no storage leaves its attribute unset.
  auto factSet = [dm](int fact, int attr, int value) { dm->SetObjVal(FactClass, fact, attr, value, QString()); };
  if (const int nameFact = CreateSystemFact(cls, scName, QStringLiteral("Name"), ftText); nameFact > 0) {
    factSet(nameFact, fkInitialState, 32);  // mandatory
    factSet(nameFact, fkAttributes, 4);     // unique
    factSet(nameFact, fkUsage, 7);          // summary, detail, searching
    for (int attr : {cvNameFact, cvDisplayNameFact, cvDescriptionFact}) set(attr, nameFact);
    dm->SetSystemFact(cls, nameFact, scDescription);
    dm->SetSystemFact(cls, nameFact, scName);
  }
  for (auto [code, factName, attr] : {std::tuple<int, const char*, int>{scLastUpdate, "Last_Update", cvLastUpdateFact},
                                      {scObsoleteDate, "Obsolete_Date", cvObsoleteFact}}) {
    const int fact = CreateSystemFact(cls, code, QLatin1String(factName), ftDateTime);
    if (fact <= 0) continue;
    factSet(fact, fkInitialState, 1);  // read only
    factSet(fact, fkUsage, 4);
    set(attr, fact);
  }
  set(cvStatusFact, 0);
  UpdateExpressionFact(true, cls);
  if (const int groupFact = CreateSystemFact(cls, scSecurityGroup, QStringLiteral("Security_Group"), ftReference);
      groupFact > 0) {
    factSet(groupFact, fkInitialState, 32);
    factSet(groupFact, fkUsage, 4);
    factSet(groupFact, fkRefClass, SecurityGroupClass);
    factSet(groupFact, fkForeignFact, SecurityGroupIdentity);
    factSet(groupFact, fkDerivation, derivDefault);
    dm->SetObjVal(FactClass, groupFact, fkExpression, 0, QStringLiteral("<Security_Group>'Default'"));
    set(cvSecGroupFact, groupFact);
    dm->SetNull(FactClass, groupFact, fkCeiling, true);
  }
  CreateStandardSystemFacts(cls, true);

  if (const int param = CreateNewObject(ParamClass); param > 0 && !dm->ObjNotFound(ParamClass, param)) {
    dm->SetObjVal(ParamClass, param, pvCategories, 0, DefaultCategory);
    dm->SetObjVal(ParamClass, param, pvName, 0, QStringLiteral("This_") + name);
    dm->SetObjVal(ParamClass, param, pvDisplayName, 0, QStringLiteral("This_") + name);
    dm->SetObjVal(ParamClass, param, pvDescription, 0, QStringLiteral("This_Current_") + name);
    dm->SetObjVal(ParamClass, param, pvValue, 0, QString());
    dm->SetObjVal(ParamClass, param, pvType, 11, QString());
    dm->SetObjVal(ParamClass, param, pvRefClass, cls, QString());
    dm->SetNull(ParamClass, param, pvExpression, true);
    dm->SetObjVal(ParamClass, param, pvDerivation, 3, QString());
    set(cvThisParam, param);
  }
  if (!DefaultCategory.isEmpty()) setText(cvCategories, WrapCategoryDelimiters(DefaultCategory));
  UpdateAllSearch(true, cls);
  AddNewClassNode(cls);
}

void TfrmClassData::NewDataRow() {
  if (!FEditMode) {
    FEditMode = true;
    UpdateLockButton();
  }
  const int cls = GetObjectKey();
  if (!ObjSet->Active() || !StartUpdate(cls, NewObjectKey)) return;
  ObjSet->Append();
  const int obj = ObjSet->CurrentObjKey();
  const int categoriesFact = RefOf(cls, cvCategoriesFact);
  if (!DefaultCategory.isEmpty() && categoriesFact > 0 && obj > 0)
    GetDataMan()->SetObjVal(cls, obj, categoriesFact, 0, WrapCategoryDelimiters(DefaultCategory));
}

// The node of a class made by New or Copy: selected, its label open for the name.
void TfrmClassData::AddNewClassNode(int classKey) {
  TTreeNode* node = AddClassNode(tvCurrent, classKey);
  GetDataMan()->SetObjectNode(ClassClass, classKey, 0, NodeRegistry().Add(this, node));
  if (pgcListView->ActivePage() != tsCurrent) pgcListView->SetActivePage(tsCurrent);
  SelectNode(node, true);
  if (FCurrentNode == node) node->EditText();
  UpdateOpButtons();
}

// ---- Copy

void TfrmClassData::CopyObject() {
  if (DataPageActive()) CopyDataRows();
  else if (pgcDetail->ActivePage() == TabSheet2) CopyClass();  // only the Detail page copies a class
}

bool TfrmClassData::DataCommandsApply() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  return ClassExists(cls) && dm->IsClassFactBased(cls) && dm->IsClassStatic(cls) && ObjSet->Active();
}

namespace {
// The grid's cell editor, when it is open and has the focus: it takes the clipboard command itself.
QLineEdit* FocusedCellEditor(TRConfigObjGrid* grid) {
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  return editor && grid->isAncestorOf(editor) ? editor : nullptr;
}
}  // namespace

void TfrmClassData::CopyDataRows() {
  if (!DataCommandsApply()) return;
  if (QLineEdit* editor = FocusedCellEditor(grdObjectGrid)) {
    editor->copy();
    return;
  }
  QList<int> keys;
  for (int row : SelectedDataRows()) keys << ObjSet->RecordObjKey(row);
  if (keys.isEmpty()) keys << ObjSet->CurrentObjKey();
  for (int key : keys)
    if (key <= 0 || !CopyDataObject(key)) return;
  ObjSet->Resync(0);
  ObjSet->Last();
}

void TfrmClassData::CopyClass() {
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!FCurrentNode) return;
  if (!StartUpdate(ParamClass, NewObjectKey) || !StartUpdate(SearchClass, NewObjectKey) ||
      !StartUpdate(FactClass, NewObjectKey))
    return;
  const int source = GetObjectKey();
  if (!StartUpdate(ClassClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  if (GetObjectKey() != source) return;
  TRDataMan* dm = GetDataMan();
  const int group = DefaultSecurityGroup();
  const int copy = dm->CopyObject(ClassClass, source);
  if (copy <= 0) return;
  // Whether the copy goes without an All_ search is the source's: decided before the source's search is let go.
  const bool keyless = dm->HasRemoteStorage(copy);
  // What the copy took over that names the source's own objects: its All_ search and its Fact Tool nodes.
  dm->SetObjVal(ClassClass, copy, cvAllSearch, 0, QString());
  for (int attr : {cvFactToolCurrentNode, cvFactToolObsoleteNode, cvDataTabChanged, cvStateBeforeToggle,
                   cvDefaultTableGiven})
    dm->SetObjVal(ClassClass, copy, attr, 0, QString());

  QString sourceName;
  dm->GetObjectName(ClassClass, source, sourceName);
  const QString name = MakeClassCopyName(sourceName);
  auto set = [dm, copy](int attr, int value) { dm->SetObjVal(ClassClass, copy, attr, value, QString()); };
  dm->SetObjVal(ClassClass, copy, cvName, 0, name);
  dm->SetObjVal(ClassClass, copy, cvDisplayName, 0, name);
  dm->SetObjVal(ClassClass, copy, cvDescription, 0, name + QStringLiteral(" Description"));
  set(cvSecurityGroup, group);
  for (int attr : {cvAssocA, cvAssocB, cvTypeFact, cvCategoriesFact, cvVersionFact})
    dm->SetNull(ClassClass, copy, attr, true);
  dm->AddObjList(copy, nullptr, true);
  dm->SetClassFactsLoaded(copy, true);
  if (!dm->IsNull(ClassClass, source, cvTable)) {
    dm->SetObjVal(ClassClass, copy, cvPrimaryKeyCol, 0, QStringLiteral("ObjKey"));
    const QString table = !dm->IsClassStatic(copy)         ? QStringLiteral("UDOCDynamic_Val")
                          : dm->IsClassAdminStatic(copy) ? QStringLiteral("UDOCADMIN_Val")
                                                           : QStringLiteral("UDOC_Val");
    dm->SetObjVal(ClassClass, copy, cvTable, 0, table);
  }

  // The source's system facts.
  const int nameFact = RefOf(source, cvNameFact), descFact = RefOf(source, cvDescriptionFact),
            displayFact = RefOf(source, cvDisplayNameFact), assocA = RefOf(source, cvAssocA),
            assocB = RefOf(source, cvAssocB), lastUpdate = RefOf(source, cvLastUpdateFact),
            obsoleteFact = RefOf(source, cvObsoleteFact), typeFact = RefOf(source, cvTypeFact),
            groupFact = RefOf(source, cvSecGroupFact), statusFact = RefOf(source, cvStatusFact),
            categories = RefOf(source, cvCategoriesFact), version = RefOf(source, cvVersionFact),
            lastModified = RefOf(source, cvLastModifiedFact), lastModUser = RefOf(source, cvLastModUserFact),
            rangeStart = RefOf(source, cvRangeStart), rangeEnd = RefOf(source, cvRangeEnd);
  {
    const QSignalBlocker quiet(chkLastModDetails);
    chkLastModDetails->SetChecked(lastModUser > 0 && lastModified > 0);
  }
  const bool nameDescribes = nameFact == descFact;
  // The source's system facts carry their codes, so that each copy takes its code along.
  if (displayFact > 0 && displayFact != nameFact) dm->SetSystemFact(source, displayFact, scDisplayName);
  for (auto [fact, code] : {std::pair<int, int>{lastUpdate, scLastUpdate}, {obsoleteFact, scObsoleteDate},
                            {groupFact, scSecurityGroup}})
    if (fact > 0) dm->SetSystemFact(source, fact, code);

  std::vector<int> facts;
  int cursor = 0, fact = 0;
  dm->FactIterInit(source, cursor);
  while (dm->FactIterNext(source, cursor, fact)) facts.push_back(fact);
  std::vector<std::pair<int, int>> linked;  // (source fact, its copy) of link facts
  for (const int f : facts) {
    if (dm->ObjNotFound(FactClass, f) || dm->GetObjIntVal(FactClass, f, fkFactType) == ftReferenceSubset || f == assocA ||
        f == assocB)
      continue;
    const int fc = dm->CopyObject(FactClass, f);
    if (fc <= 0) continue;
    dm->SetObjVal(FactClass, fc, fkSystemCode, dm->GetObjIntVal(FactClass, f, fkSystemCode), QString());
    dm->SetObjVal(FactClass, fc, fkOwningClass, copy, QString());
    dm->SetObjVal(FactClass, fc, fkTreeNode, 0, QString());  // the source fact's node stays the source's
    dm->AddFactToClass(fc);
    if (f == nameFact) {
      set(cvNameFact, fc);
      dm->SetSystemFact(copy, fc, scName);
      if (nameDescribes) set(cvDescriptionFact, fc);
      if (displayFact == nameFact) set(cvDisplayNameFact, fc);
    } else if (f == descFact) {
      set(cvDescriptionFact, fc);
      dm->SetSystemFact(copy, fc, scDescription);
    } else if (f == displayFact) {
      set(cvDisplayNameFact, fc);
      dm->SetSystemFact(copy, fc, scDisplayName);
    } else if (f == lastUpdate) {
      set(cvLastUpdateFact, fc);
      dm->SetSystemFact(copy, fc, scLastUpdate);
    } else if (f == obsoleteFact) {
      set(cvObsoleteFact, fc);
      dm->SetSystemFact(copy, fc, scObsoleteDate);
    } else if (f == typeFact) {
      set(cvTypeFact, fc);
      dm->SetSystemFact(copy, fc, scType);
    } else if (f == groupFact) {
      set(cvSecGroupFact, fc);
      dm->SetSystemFact(copy, fc, scSecurityGroup);
    } else if (f == statusFact) {
      set(cvStatusFact, fc);
    } else if (f == categories) {
      set(cvCategoriesFact, fc);
    } else if (f == lastModified) {
      set(cvLastModifiedFact, fc);
    } else if (f == lastModUser) {
      set(cvLastModUserFact, fc);
    } else if (f == version) {
      set(cvVersionFact, fc);
    }
    if (dm->GetObjRefKey(FactClass, f, fkLocalFact) > 0) linked.emplace_back(f, fc);
    if (dm->IsClassExternal(copy)) {
      dm->ClearFactStorage(fc);
    } else if (dm->IsClassShared(copy)) {
      dm->CopyFactStorage(FactClass, fc, FactClass, f);
    } else {
      dm->ClearFactStorage(fc);
      dm->AllocateFactStorage(fc, true);
    }
    if (f == rangeStart) set(cvRangeStart, fc);
    if (f == rangeEnd) set(cvRangeEnd, fc);
  }
  // A link fact refers to the copy's fact of the same name, not to the source's.
  std::map<QString, int> copiedByName;
  cursor = 0;
  dm->FactIterInit(copy, cursor);
  while (dm->FactIterNext(copy, cursor, fact)) {
    QString factName;
    dm->GetObjectName(FactClass, fact, factName);
    copiedByName.emplace(factName, fact);
  }
  for (const auto& [f, fc] : linked) {
    const int target = dm->GetObjRefKey(FactClass, f, fkLocalFact);
    if (target <= 0 || dm->ObjNotFound(FactClass, target) || dm->ObjNotFound(FactClass, fc)) continue;
    QString targetName;
    dm->GetObjectName(FactClass, target, targetName);
    if (const auto it = copiedByName.find(targetName); it != copiedByName.end())
      dm->SetObjVal(FactClass, fc, fkLocalFact, it->second, QString());
  }

  if (const int param = CreateNewObject(ParamClass); param > 0 && !dm->ObjNotFound(ParamClass, param)) {
    dm->SetObjVal(ParamClass, param, pvName, 0, QStringLiteral("This_") + name);
    dm->SetObjVal(ParamClass, param, pvDisplayName, 0, QStringLiteral("This_") + name);
    dm->SetObjVal(ParamClass, param, pvValue, 0, QString());
    dm->SetObjVal(ParamClass, param, pvType, 11, QString());
    dm->SetObjVal(ParamClass, param, pvRefClass, copy, QString());
    dm->SetNull(ParamClass, param, pvExpression, true);
    dm->SetObjVal(ParamClass, param, pvDerivation, 3, QString());
    dm->SetObjVal(ParamClass, param, pvCategories, 0, DefaultCategory);
    set(cvThisParam, param);
  }
  if (!keyless) UpdateAllSearch(true, copy);
  AddNewClassNode(copy);
  ShowDetails();
}

// ---- Paste, Cut and Rename

void TfrmClassData::PasteObject() {
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!DataPageActive() || !DataCommandsApply()) return;
  if (QLineEdit* editor = FocusedCellEditor(grdObjectGrid)) editor->paste();
}

void TfrmClassData::CutObject() {
  if (!ValidateChanges()) {
    ShowValidationError();
    return;
  }
  if (!DataPageActive() || !DataCommandsApply()) return;
  if (QLineEdit* editor = FocusedCellEditor(grdObjectGrid)) editor->cut();
}

void TfrmClassData::Rename() {
  TfrmMaint::Rename();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (!DataPageActive()) {
    if (!StartUpdate(ClassClass, cls)) {
      ShowDetails();
      return;
    }
    if (GetObjectKey() == cls && tvCurrent->Selected()) tvCurrent->Selected()->EditText();
    return;
  }
  if (!ClassExists(cls) || !ObjSet->Active()) return;
  const int obj = ObjSet->CurrentObjKey();
  if (obj <= 0 || dm->ObjNotFound(cls, obj) || dm->IsObsolete(cls, obj)) return;
  const int nameFact = RefOf(cls, cvNameFact);
  int column = -1;
  for (int i = 0; i < grdObjectGrid->ColumnCount() && column < 0; ++i)
    if (const TField* field = grdObjectGrid->Columns(i)->Field(); field && field->Tag == nameFact) column = i;
  if (column < 0 || !StartUpdate(cls, obj) || dm->IsObsolete(cls, obj)) return;
  grdObjectGrid->SetSelectedIndex(column);
  grdObjectGrid->setFocus();
  static_cast<QAbstractItemView*>(grdObjectGrid)->edit(grdObjectGrid->currentIndex());
}

// ---- Undo of Data-page rows (Undo itself is with the class editing)

void TfrmClassData::UndoDataRows() {
  if (TakeBackDataCommand()) return;
  const int cls = GetObjectKey();
  QList<int> keys = UndoDataKeys();
  // A row a command changed together with others takes them all back with it.
  TRCommandJournal& journal = GetDataMan()->CommandJournal();
  std::vector<TRObjRef> taken;
  for (int key : QList<int>(keys))
    for (const TRObjRef& object : journal.GroupOf({cls, key}))
      if (object.first == cls && !keys.contains(object.second)) keys << object.second;
  // All rows or none: every object is locked before the first one is undone.
  if (!LockDataRows(keys)) return;
  for (int key : keys) taken.emplace_back(cls, key);
  journal.Forget(taken);
  for (int key : keys) {
    if (key <= 0 || !ObjSet->BookmarkValid(QByteArray::number(key))) continue;
    ObjSet->GotoBookmark(QByteArray::number(key));
    UndoDataRow();
  }
  ObjSet->Resync(0);
  UpdateOpButtons();
}

bool TfrmClassData::TakeBackDataCommand() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const QList<int> keys = RowsUndoStandsOn();
  // A row a command over several rows changed: that command goes back (with any later one on the same rows),
  // each of its rows as it was just before it; the user's other edits and locks stay, of these rows and others.
  std::vector<TRObjRef> back;
  for (int key : keys)
    if (key > 0)
      for (const TRObjRef& object : dm->TakeBackCommand(cls, key, true)) back.push_back(object);
  if (back.empty()) return false;
  trvStruct->Items().BeginUpdate();
  for (const auto& [objClass, key] : back) {
    if (objClass != cls || !ObjSet->BookmarkValid(QByteArray::number(key))) continue;
    ObjSet->GotoBookmark(QByteArray::number(key));
    // The row's node goes back under the level values the row has again.
    if (TTreeNode* node = ObjectNode(key)) {
      node->SetSelected(false);
      RegroupRevertedRow(node);
    }
  }
  trvStruct->Items().EndUpdate();
  ObjSet->Resync(0);
  MarkObsoleteLeaves();
  UpdateOpButtons();
  return true;
}

// ---- Lock

void TfrmClassData::LockRequested() {
  activateWindow();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  FEditMode = true;
  if (!DataPageActive()) {
    if (StartUpdate(ClassClass, WholeClassKey)) UpdateLockButton();
    else FEditMode = false;
    if (FCurrentNode && ClassExists(cls)) dm->GetFullObject(ClassClass, cls, true, false);
    ShowDetails();
  } else if (cls <= 0 || !ClassExists(cls) || !dm->IsClassFactBased(cls) || !dm->IsClassStatic(cls)) {
    StartUpdate(ClassClass, WholeClassKey);
    FEditMode = true;
    UpdateLockButton();
  } else if (dm->GetObjIntVal(ClassClass, cls, cvStateBeforeToggle) == ObsoleteInServer) {
    InformationBox(QStringLiteral("The class is still obsolete in the server.\rPlease commit current changes first."));
    FEditMode = false;
  } else if (dm->IsObsolete(ClassClass, cls)) {
    InformationBox(QStringLiteral("The class is obsolete, you can not edit this class's data"));
    FEditMode = false;
  } else if (StartUpdate(cls, WholeClassKey)) {
    StartUpdate(ClassClass, WholeClassKey);
    FEditMode = true;
    UpdateLockButton();
  } else {
    FEditMode = false;
  }
  rmRemoteFacts1->RefreshAssignButtons();
  SetControlStates();
  UpdateOpButtons();
}

// ---- The selection as (class, object)

void TfrmClassData::GetCurrentObj(int& classKey, int& objKey) {
  if (DataPageActive()) {
    classKey = GetObjectKey();
    const int obj = ObjSet->Active() ? ObjSet->CurrentObjKey() : 0;
    objKey = obj > 0 ? obj : 0;
    return;
  }
  classKey = ClassClass;
  objKey = GetObjectKey();
}

// ---- Validation

bool TfrmClassData::ValidateChanges() {
  if (DataPageActive()) {
    if (!ObjSet->Active() || (ObjSet->State() != dsEdit && ObjSet->State() != dsInsert)) return true;
    try {
      ObjSet->Post();
      return true;
    } catch (const EDatabaseError& e) {
      MessageDlg(e.Message(), mtError, {mbOK}, 0);
    } catch (const EQvgException& e) {
      qvShowException(e);
    } catch (const Exception& e) {
      qvShowException(EQvgException(e.Message(), MsgNoReadyText));
    }
    return false;
  }
  if (!FCurrentNode) return true;
  const bool result = FPendingTag == 0 || !ActiveControl() || DataChangeControl(ActiveControl());
  if (!result) {
    // The refusal shows once; the control keeps what was typed.
    ShowValidationError();
    return false;
  }
  const int cls = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (ClassExists(cls) && (dm->IsModified(ClassClass, cls) || dm->IsCreated(ClassClass, cls))) {
    FPendingTag = 0;
    if (dm->IsClassShared(cls))
      for (TrmBaseFrame* frame : RemoteFrameList()) frame->ValidateChanges(ActiveControl());
  }
  return true;
}

// ---- Commit and cancel

std::array<TrmBaseFrame*, 3> TfrmClassData::RemoteFrameList() const {
  return {rmRemoteSysFacts1, rmRemoteTable1, rmRemoteFacts1};
}

bool TfrmClassData::CanCommit() {
  TRDataMan* dm = GetDataMan();
  std::vector<int> changedShared;
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls))
    if ((dm->IsModified(ClassClass, cls) || dm->IsCreated(ClassClass, cls)) && dm->IsClassShared(cls))
      changedShared.push_back(cls);
  for (int key : changedShared)
    if (dm->IsNull(ClassClass, key, cvObjKeyColumn) && dm->GetObjIntVal(ClassClass, key, cvKeyless) == 0) {
      QString name;
      dm->GetObjectName(ClassClass, key, name);
      MessageDlg(QStringLiteral("Object key column or keyless class checkbox must be set for class, %s").replace(
                     QStringLiteral("%s"), name),
                 mtError, {mbOK}, 0);
      return false;
    }
  // A shared class without local columns in use keeps no local table.
  for (int key : changedShared)
    if (!dm->IsSystemObject(ClassClass, key, true) && dm->IsClassFlag4096(key) && dm->IsClassTableUnused(key) &&
        !dm->IsNull(ClassClass, key, cvTable))
      dm->SetNull(ClassClass, key, cvTable, true);
  return true;
}

void TfrmClassData::ClearClassMarks(bool stateBeforeToggle) {
  TRDataMan* dm = GetDataMan();
  int cls = 0;
  dm->ObjIterInit(ClassClass, cls);
  while (dm->ObjIterNext(ClassClass, cls)) {
    if (stateBeforeToggle) dm->SetObjVal(ClassClass, cls, cvStateBeforeToggle, 0, QString());
    dm->SetObjVal(ClassClass, cls, cvDefaultTableGiven, 0, QString());
  }
}

void TfrmClassData::CommitComplete() {
  TfrmMaint::CommitComplete();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (ClassExists(cls) && dm->IsClassShared(cls))
    for (TrmBaseFrame* frame : RemoteFrameList()) frame->CommitComplete();
  RefreshListView();
  trvStruct->SetSelected(nullptr);
  if (FCurrentNode && ClassExists(cls)) {
    LoadCurrentObject();
    dm->LoadClassFacts(cls, true);
  }
  UpdateLockButton();
  vcl::TWaitCursor wait;
  ClearClassMarks(false);
  ReopenDataTab();
  ShowDetails();
  ShowClassLockState();
  // The selection handler shows the saved class anew.
  TTreeView* tree = pgcListView->ActivePage() == tsCurrent ? static_cast<TTreeView*>(tvCurrent) : tvObsolete;
  if (TTreeNode* node = tree->Selected()) tvCurrentChange(tree, node);
  UpdateOpButtons();
}

void TfrmClassData::BeforeCancel() {
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (ClassExists(cls) && dm->IsClassShared(cls))
    for (TrmBaseFrame* frame : RemoteFrameList()) frame->BeforeCancel();
  if (DataPageActive() && ObjSet->Active()) ObjSet->Cancel();
  // Away from a class made since the last commit: the nearest node below, else above, of a class that stays.
  if (FCurrentNode && FCurrentNode->Selected() && ClassExists(cls) && dm->IsCreated(ClassClass, cls)) {
    auto stays = [dm](TTreeNode* n) {
      const int key = static_cast<int>(n->Data());
      return key > 0 && !dm->ObjNotFound(ClassClass, key) && !dm->IsCreated(ClassClass, key);
    };
    TTreeNode* target = nullptr;
    for (TTreeNode* n = FCurrentNode->GetNextVisible(); n && !target; n = n->GetNextVisible())
      if (stays(n)) target = n;
    for (TTreeNode* n = FCurrentNode->GetPrevVisible(); n && !target; n = n->GetPrevVisible())
      if (stays(n)) target = n;
    FPendingTag = 0;  // whatever is pending is discarded with the rest
    TTreeView* tree = FCurrentNode->TreeView();
    if (target) SelectNode(target, true);
    else tree->SetSelected(nullptr);
    if (FCurrentNode && FCurrentNode->Selected() && !target) FCurrentNode = nullptr;
  }
  // Every class made since the last commit leaves the trees; the Fact Tool drops its own nodes of them.
  std::vector<int> created;
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  while (dm->ObjIterNext(ClassClass, key))
    if (dm->IsCreated(ClassClass, key)) created.push_back(key);
  for (int c : created) {
    if (TTreeNode* node = ClassNode(c)) {
      if (node == FCurrentNode) FCurrentNode = nullptr;
      dm->SetObjectNode(ClassClass, c, 0, 0);
      NodeRegistry().ForgetNode(this, node);
      node->Delete();
    }
    for (int fact : dm->StorageClassFacts(c))
      if (!dm->ObjNotFound(FactClass, fact)) dm->SetObjVal(FactClass, fact, fkTreeNode, 0, QString());
    dm->SetObjVal(ClassClass, c, cvFactToolCurrentNode, 0, QString());
    dm->SetObjVal(ClassClass, c, cvFactToolObsoleteNode, 0, QString());
  }
}

void TfrmClassData::CancelComplete() {
  TfrmMaint::CancelComplete();
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (ClassExists(cls) && dm->IsClassShared(cls))
    for (TrmBaseFrame* frame : RemoteFrameList()) frame->CancelComplete();
  trvStruct->SetSelected(nullptr);
  dm->GetNames(ClassClass);
  RefreshListView();
  if (DataPageActive() && FCurrentNode) UpdateLockButton();
  ClearClassMarks(true);
  dm->SetStorageGridFlag(1);
  vcl::TWaitCursor wait;
  if (const int key = GetObjectKey(); ClassExists(key)) {
    LoadCurrentObject();
    dm->LoadClassFacts(key, true);  // the cancel took back the class's facts too
  }
  ReopenDataTab();
  ShowDetails();
  ShowClassLockState();
  UpdateOpButtons();
}

// ---- Refresh

void TfrmClassData::RefreshDisplay() {
  TfrmMaint::RefreshDisplay();
  activateWindow();
  TRDataMan* dm = GetDataMan();
  dm->ReloadNames(ClassClass);
  dm->ReloadNames(SecurityGroupClass);
  dm->ClearTableNameCache();
  dm->ClearClassFactsLoaded();
  RefreshListView();
  LoadCurrentObject();
  if (const int cls = GetObjectKey(); cls > 0 && ClassExists(cls)) dm->LoadClassFacts(cls, true);
  FillSecurityGroups();
  RefreshDataAndDetails();
}

void TfrmClassData::RefreshDataTab() {
  if (tabData->TabVisible() && ObjSet->Active() && ObjSet->State() == dsBrowse) ObjSet->Refresh();
}

// ---- The object a commit error names

void TfrmClassData::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  TRDataMan* dm = GetDataMan();
  if (classKey == ClassClass) {
    pgcDetail->SetActivePage(TabSheet2);
    pgcDetailChange();
    TTreeNode* node = ClassExists(objKey) ? ClassNode(objKey) : nullptr;
    if (!node) {
      InformationBox(QStringLiteral("Class Object %1 is invalid.").arg(objKey));
      return;
    }
    ShowObjectPage(ClassClass, objKey);
    SelectNode(node, true);
    return;
  }
  TTreeNode* node = ClassExists(classKey) ? ClassNode(classKey) : nullptr;
  if (ClassExists(classKey) && !node && !CheckBox8->Checked()) {
    SetIncludeConfig(true);  // configuration classes join the trees
    node = ClassNode(classKey);
  }
  if (!node) {
    InformationBox(QStringLiteral("Class Specified %1 is invalid.").arg(classKey));
    return;
  }
  ShowObjectPage(ClassClass, classKey);
  SelectNode(node, true);
  if (tabData->TabVisible()) {
    pgcDetail->SetActivePage(tabData);
    pgcDetailChange();
  }
  dm->GetNames(classKey);
  if (objKey <= 0 || dm->ObjNotFound(classKey, objKey)) {
    InformationBox(QStringLiteral("Object specified %1 is invalid.").arg(objKey));
    return;
  }
  if (!DataPageActive()) return;
  if (!ObjSet->Active()) OpenDataTab();
  if (ObjSet->Active() && ObjSet->BookmarkValid(QByteArray::number(objKey)))
    ObjSet->GotoBookmark(QByteArray::number(objKey));
}
