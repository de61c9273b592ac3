// The feature boxes, fact pickers and association buttons of the Class and
// Data Tool's Detail page: switching a feature on creates the class's system
// facts, switching it off deletes the ones made since the last commit and
// refuses to remove saved ones; the pickers open the Fact Tool as a modal
// picker; an association creates a fact in both classes.
#include <QApplication>
#include <QGridLayout>

#include "platform/vcl/Forms.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/classdata/ClassAssocDialog.h"
#include "src/tools/classdata/ClassData.h"

using namespace factkeys;

namespace {

constexpr int ParamClass = 8;
constexpr int MsgInvalidSelection = 41770, ParamWhat = 57;
constexpr int fkTreeNode = 20034;
enum : int {
  cvSecurityGroup = 10003, cvTypeFact = 10008, cvAssocA = 10012, cvAssocB = 10013, cvNameFact = 10014,
  cvDisplayNameFact = 10015, cvDescriptionFact = 10016, cvLastModUserFact = 10050, cvLastModifiedFact = 10051,
  cvCategoriesFact = 10052, cvVersionFact = 10053
};
enum : int {
  scName = 243, scNameInt = 244, scNameStr = 245, scType = 250, scDescription = 251, scAssocA = 252, scAssocB = 253,
  scAssocBack = 254, scDisplayName = 255, scCategories = 256, scVersion = 257, scLastModified = 258,
  scLastModUser = 259
};
// What a new fact of a picker is made as, by the Fact Tool's negative keys.
constexpr int NewRestrictedReference = -100000, NewText = -3, NewReference = -11;

void PlainMessage(const QString& text) { MessageDlg(text, mtInformation, {mbOK}, 0); }

// Sets a box from code without running its handler.
struct TQuietBox {
  explicit TQuietBox(bool& displaying) : Flag(displaying), Was(displaying) { Flag = true; }
  ~TQuietBox() { Flag = Was; }
  bool& Flag;
  bool Was;
};

int ItemKey(tZoomButton* zoom, int minIndex) {
  const int index = zoom->ItemIndex();
  return index >= minIndex ? static_cast<int>(zoom->Items().Objects(index)) : -1;
}

int IndexOfObject(tZoomButton* zoom, int key) {
  for (int i = 0; i < zoom->Items().Count(); ++i)
    if (zoom->Items().Objects(i) == key) return i;
  return -1;
}

}  // namespace

// ---- System facts

void TfrmClassData::StandardSystemFact(int classKey, int code, bool create) {
  TRDataMan* dm = GetDataMan();
  struct Row {
    int Code, Attr, Tag, Type;
    const char* Name;
  };
  static const Row rows[] = {{scCategories, cvCategoriesFact, 18, ftText, "Categories"},
                             {scVersion, cvVersionFact, 19, ftText, "Version_Str"},
                             {scLastModified, cvLastModifiedFact, 16, ftDateTime, "Last_Modified"},
                             {scLastModUser, cvLastModUserFact, 17, ftReference, "Last_Mod_User"}};
  for (const Row& r : rows) {
    if (r.Code != code) continue;
    const int held = dm->IsNull(ClassClass, classKey, r.Attr) ? 0 : dm->GetObjRefKey(ClassClass, classKey, r.Attr);
    if (!create) {
      if (DeleteCreatedFact(held)) ClearClassFact(r.Tag);
      return;
    }
    if (held > 0 && !dm->ObjNotFound(FactClass, held)) return;
    const int fact = CreateSystemFact(classKey, r.Code, QLatin1String(r.Name), r.Type);
    if (fact <= 0) return;
    if (r.Code == scCategories || r.Code == scVersion) {
      dm->SetObjVal(FactClass, fact, fkLength, 255, QString());
      dm->SetObjVal(FactClass, fact, fkInitialState, r.Code == scVersion ? 1 : 0, QString());
    } else if (r.Code == scLastModUser) {
      dm->SetObjVal(FactClass, fact, fkRefClass, UserClass, QString());
      dm->SetObjVal(FactClass, fact, fkForeignFact, UserFullName, QString());
      dm->SetNull(FactClass, fact, fkCeiling, true);
    }
    dm->SetObjVal(FactClass, fact, fkUsage, 0, QString());
    dm->SetObjVal(ClassClass, classKey, r.Attr, fact, QString());
  }
}

// The four standard system facts of a static class, made or taken back together.
void TfrmClassData::CreateStandardSystemFacts(int classKey, bool create) {
  for (int code : {scCategories, scVersion, scLastModified, scLastModUser}) StandardSystemFact(classKey, code, create);
  FillDisplayNameFacts(true);
  SetStorageColumnWidths();
  SetTableMap();
}

// Empties a fact attribute of the class by its tag. The class's list does not count an emptied reference as a
// change, so the class is marked changed here: else the commit would not send it.
void TfrmClassData::ClearClassFact(int tag) {
  if (SetObjectText(tag, QString(), -1)) GetDataMan()->SetModified(ClassClass, GetObjectKey());
}

void TfrmClassData::RefreshStorageGrid() {
  SetStorageColumnWidths();
  SetTableMap();
}

// ---- Wiring

void TfrmClassData::WireFlags() {
  chkClassDescF->OnClick = [this](QObject*) { chkClassDescFClick(); };
  chkClassTypeF->OnClick = [this](QObject*) { chkClassTypFClick(); };
  chkLastModDetails->OnClick = [this](QObject*) { chkLastModDetailsClick(); };
  chkCategF->OnClick = [this](QObject*) { chkCategFClick(); };
  chkVersionF->OnClick = [this](QObject*) { chkVersionFClick(); };
  chkClassNSysG->OnClick = [this](QObject*) { chkClassNSysGClick(); };
  zbtClassTypeF->OnButtonClick = [this](QObject*) { zbtClassTypeFButtonClick(); };
  zbtDispNameFact->OnButtonClick = [this](QObject*) { zbtDispNameFactButtonClick(); };
  zbtClassStatusF->OnButtonClick = [this](QObject*) { zbtClassStatusFButtonClick(); };
  zbtCategF->OnButtonClick = [this](QObject*) { zbtCategFButtonClick(); };
  zbtVersionF->OnButtonClick = [this](QObject*) { zbtVersionFButtonClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnClassAssocA->OnClick = [this](QObject*) { btnClassAssocAClick(); };
  btnClassAssocB->OnClick = [this](QObject*) { btnClassAssocBClick(); };
  // The naming expression and padding check their facts before the change starts.
  for (QObject* control : {static_cast<QObject*>(memClassNExpr), static_cast<QObject*>(edtClassNPad)}) {
    auto onChange = [this](QObject* sender) { FactControlOnChange(sender); };
    if (control == memClassNExpr) memClassNExpr->OnChange = onChange;
    else edtClassNPad->OnChange = onChange;
  }
  // The diagnostic view's parameter picker: every parameter and " <new>".
  tZoomButton1 = new tZoomButton(pnlDiagnostic);
  tZoomButton1->setObjectName(QStringLiteral("tZoomButton1"));
  tZoomButton1->SetStyle(csDropDownList);
  if (auto* grid = qobject_cast<QGridLayout*>(pnlDiagnostic->layout())) grid->addWidget(tZoomButton1, grid->rowCount(), 0, 1, 2);
  tZoomButton1->OnDropDown = [this](QObject*) { FillParameterPicker(); };
  tZoomButton1->OnButtonClick = [this](QObject*) { tZoomButton1ButtonClick(); };
}

// ---- Check boxes

bool TfrmClassData::StartFlagChange(bool needsNode) {
  if (FDisplaying) return false;
  if (needsNode) {
    if (!FCurrentNode) return false;
    FPendingTag = 0;
  }
  if (StartUpdate(ClassClass, GetObjectKey())) return true;
  if (needsNode) ShowDetails();
  return false;
}

void TfrmClassData::chkClassDescFClick() {
  if (!StartFlagChange(true)) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int nameFact = dm->GetObjRefKey(ClassClass, cls, cvNameFact);
  int f = 0;
  if (chkClassDescF->Checked()) {
    f = CreateSystemFact(cls, scDescription, QStringLiteral("Description"), ftText);
    if (f <= 0) {
      TQuietBox quiet(FDisplaying);
      chkClassDescF->SetChecked(false);
      f = nameFact;
    } else {
      dm->SetObjVal(FactClass, f, fkUsage, 3, QString());
      dm->SetObjVal(FactClass, f, fkSecurityGroup, dm->GetObjRefKey(ClassClass, cls, cvSecurityGroup), QString());
    }
  } else {
    const int d = dm->IsNull(ClassClass, cls, cvDescriptionFact) ? 0 : dm->GetObjRefKey(ClassClass, cls, cvDescriptionFact);
    if (d > 0 && !dm->ObjNotFound(FactClass, d) && d != nameFact) {
      if (!DeleteCreatedFact(d)) PlainMessage(QStringLiteral("Existing Description Fact can not be removed"));
      f = nameFact;
    }
  }
  if (f > 0) SetObjectText(10, QString(), f);
  else ClearClassFact(10);
  RefreshStorageGrid();
}

void TfrmClassData::chkClassTypFClick() {
  if (!StartFlagChange(true)) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (chkClassTypeF->Checked()) {
    PlainMessage(QStringLiteral("To use Type Fact, a Type class to reference should already exist and the Type Fact "
                                "will reference this class.\rIf the Type class does not already exist, any Reference "
                                "Class may be selected and updated once the correct Reference Class has been created."));
    zbtClassTypeF->SetEnabled(true);
    zbtClassTypeF->SetFocus();
    return;
  }
  const int t = dm->IsNull(ClassClass, cls, cvTypeFact) ? 0 : dm->GetObjRefKey(ClassClass, cls, cvTypeFact);
  if (t > 0 && !dm->ObjNotFound(FactClass, t) && !DeleteCreatedFact(t))
    PlainMessage(QStringLiteral("Existing Type Fact cannot be removed"));
  FillTypeFacts();
  zbtClassTypeF->SetEnabled(false);
  {
    TQuietBox quiet(FDisplaying);
    zbtClassTypeF->SetItemIndex(-1);
  }
  ClearClassFact(12);
  RefreshStorageGrid();
}

void TfrmClassData::chkLastModDetailsClick() {
  if (!StartFlagChange(false)) return;
  const int cls = GetObjectKey();
  StandardSystemFact(cls, scLastModified, chkLastModDetails->Checked());
  StandardSystemFact(cls, scLastModUser, chkLastModDetails->Checked());
  RefreshStorageGrid();
}

void TfrmClassData::CategoryOrVersionClick(bool categories) {
  if (!StartFlagChange(false)) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  TQvCheckBox* box = categories ? chkCategF : chkVersionF;
  tZoomButton* zoom = categories ? zbtCategF : zbtVersionF;
  const int attr = categories ? cvCategoriesFact : cvVersionFact;
  if (dm->IsCreated(ClassClass, cls)) {
    StandardSystemFact(cls, categories ? scCategories : scVersion, box->Checked());
    categories ? SetCategFactList(false) : SetVersionFactList(false);
    RefreshStorageGrid();
  } else if (!box->Checked()) {
    ClearClassFact(categories ? 18 : 19);
  }
  const int held = dm->IsNull(ClassClass, cls, attr) ? 0 : dm->GetObjRefKey(ClassClass, cls, attr);
  {
    TQuietBox quiet(FDisplaying);
    zoom->SetItemIndex(held <= 0 && box->Checked() ? IndexOfObject(zoom, 0) : IndexOfObject(zoom, held));
  }
  SetControlStates();
}

void TfrmClassData::chkCategFClick() { CategoryOrVersionClick(true); }
void TfrmClassData::chkVersionFClick() { CategoryOrVersionClick(false); }

void TfrmClassData::chkClassNSysGClick() {
  if (!StartFlagChange(true)) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int nameFact = dm->GetObjRefKey(ClassClass, cls, cvNameFact);
  if (chkClassNSysG->Checked()) {
    if (nameFact <= 0 || dm->ObjNotFound(FactClass, nameFact)) return;
    if (!(dm->GetObjIntVal(FactClass, nameFact, fkInitialState) & 1))
      dm->SetObjVal(FactClass, nameFact, fkInitialState, 33, QString());
    dm->SetObjVal(FactClass, nameFact, fkDerivation, derivDerived, QString());
    QString alias;
    TRDataMan::MakeAliasExpr(QStringLiteral("Name_Str"), QStringLiteral("Name_Int"), QStringLiteral("1"), alias);
    dm->SetObjVal(FactClass, nameFact, fkExpression, 0, alias);
    dm->SetObjVal(FactClass, nameFact, fkExpiryDuration, 0, QStringLiteral("1d"));
    const int s = CreateSystemFact(cls, scNameStr, QStringLiteral("Name_Str"), ftText);
    int i = 0;
    if (s > 0) {
      dm->SetObjVal(FactClass, s, fkLength, 20, QString());
      dm->SetObjVal(FactClass, s, fkDerivation, derivDerived, QString());
      dm->SetObjVal(FactClass, s, fkExpression, 0, QStringLiteral("''"));
      dm->SetObjVal(FactClass, s, fkInitialState, 33, QString());
      dm->SetObjVal(FactClass, s, fkExpiryDuration, 0, QStringLiteral("1d"));
      if (dm->IsClassExternal(cls)) dm->ClearFactStorage(s);
      dm->SetObjVal(FactClass, s, fkUsage, 0, QString());
      edtNameStrF->SetText(FactKeyText(s));
      i = CreateSystemFact(cls, scNameInt, QStringLiteral("Name_Int"), ftInteger);
      if (i > 0) {
        dm->SetObjVal(FactClass, i, fkDerivation, derivAlias, QString());
        dm->SetNull(FactClass, i, fkExpression, true);
        dm->SetObjVal(FactClass, i, fkInitialState, 1, QString());
        dm->SetObjVal(FactClass, i, fkUsage, 0, QString());
        dm->SetObjVal(FactClass, i, fkLocalFact, s, QString());
        edtNameIntF->SetText(FactKeyText(i));
        TQuietBox quiet(FDisplaying);
        edtClassNPad->SetText(QStringLiteral("1"));
        // The class name as a text constant: a quote in it is doubled.
        QString name = edtClassName->Text();
        name.replace(QLatin1Char('\''), QStringLiteral("''"));
        dm->SetObjVal(FactClass, s, fkExpression, 0, QStringLiteral("'%1'").arg(name));
        QString expr;
        dm->GetObjStrVal(FactClass, s, fkExpression, expr);
        memClassNExpr->SetText(expr);
        memClassNExpr->SetEnabled(true);
        edtClassNPad->SetEnabled(true);
        RefreshStorageGrid();
      }
    }
    // Without both facts the box goes off again, and its handler takes back what was made.
    if (s <= 0 || i <= 0) chkClassNSysG->SetChecked(false);
    return;
  }
  if (const int intFact = FirstFactWithCode(cls, scNameInt); intFact > 0 && !DeleteCreatedFact(intFact))
    PlainMessage(QStringLiteral("Could not remove the Name Int fact, because it is an existing fact."));
  if (const int strFact = FirstFactWithCode(cls, scNameStr); strFact > 0 && !DeleteCreatedFact(strFact))
    PlainMessage(QStringLiteral("Could not remove the Name Str fact because it is an existing fact."));
  if (nameFact <= 0 || dm->ObjNotFound(FactClass, nameFact) ||
      dm->GetObjIntVal(FactClass, nameFact, fkSystemCode) != scName) {
    PlainMessage(QStringLiteral("Could not reset the Name fact from the System Naming because the Name fact is invalid."));
  } else if (dm->IsAliasFact(nameFact)) {
    dm->SetObjVal(FactClass, nameFact, fkInitialState, 32, QString());
    dm->SetObjVal(FactClass, nameFact, fkDerivation, derivNone, QString());
    dm->SetNull(FactClass, nameFact, fkExpression, true);
    TQuietBox quiet(FDisplaying);
    edtClassNPad->SetText(QString());
    memClassNExpr->SetText(QString());
    edtClassNPad->SetEnabled(false);
    memClassNExpr->SetEnabled(false);
    edtNameStrF->SetText(QStringLiteral("0"));
    edtNameIntF->SetText(QStringLiteral("0"));
  } else {
    PlainMessage(QStringLiteral("The Name fact is not recognised as using the System Naming.\rPlease reset it manually "
                                "through the Fact Maintenance, if necessary."));
  }
}

void TfrmClassData::FactControlOnChange(QObject* sender) {
  const int cls = GetObjectKey();
  if (FDisplaying || cls <= 0) return;
  if (!chkClassNSysG->Checked()) return;
  TRDataMan* dm = GetDataMan();
  if (sender == memClassNExpr) {
    const int strFact = FirstFactWithCode(cls, scNameStr);
    if (strFact <= 0) {
      PlainMessage(QStringLiteral("The Name Str fact not found, when updating System Naming Expression."));
      ShowDetails();
      return;
    }
    if (!StartUpdate(FactClass, strFact)) {
      ShowDetails();
      return;
    }
  } else {
    if (FirstFactWithCode(cls, scNameStr) <= 0) {
      PlainMessage(QStringLiteral("The Name Str fact not found when updating NPad."));
      ShowDetails();
      return;
    }
    if (FirstFactWithCode(cls, scNameInt) <= 0) {
      PlainMessage(QStringLiteral("The Name Int fact not found when updating NPad."));
      ShowDetails();
      return;
    }
    if (!StartUpdate(FactClass, dm->GetObjRefKey(ClassClass, cls, cvNameFact))) {
      ShowDetails();
      return;
    }
  }
  AllControlOnChange(sender);
}

// ---- Fact pickers

int TfrmClassData::PickFact(tZoomButton* zoom, int minIndex, int newKey, bool& isNew) {
  isNew = false;
  if (!HasFactToolRight()) return 0;
  if (!StartUpdate(ClassClass, GetObjectKey())) return 0;
  int key = ItemKey(zoom, minIndex);
  const int asked = key;
  if (key == 0) key = newKey;
  else if (key < 0) {
    qvMessageDlg(MsgInvalidSelection, mtError, {mbOK}, nullptr, true, {ParamWhat}, {QStringLiteral("fact")});
    return 0;
  }
  IRMainWindowServices* main = ToolHost();
  if (!main) return 0;
  const int fact = main->CreateConfigToolExt2(FactClass, key, GetObjectKey(), {});
  TRDataMan* dm = GetDataMan();
  isNew = key < 0 && fact > 0 && !dm->ObjNotFound(FactClass, fact);
  return fact > 0 ? fact : asked;
}

// Storage of a fact a picker made or chose: none for an external class, else allocated in the class's table.
bool TfrmClassData::PickedFactStorage(int fact, bool onlyInClassTable) {
  TRDataMan* dm = GetDataMan();
  if (dm->IsClassExternal(GetObjectKey())) {
    dm->ClearFactStorage(fact);
    return true;
  }
  if (onlyInClassTable && !dm->IsFactInClassTable(fact)) return true;
  return dm->AllocateFactStorage(fact, true);
}

void TfrmClassData::SelectPicked(tZoomButton* zoom, int fact, const std::function<void()>& refill) {
  TQuietBox quiet(FDisplaying);
  QString name;
  GetDataMan()->GetObjectName(FactClass, fact, name);
  if (zoom->ItemIndex() < 0 || zoom->Text() != name) refill();
  zoom->SetItemIndex(IndexOfObject(zoom, fact));
}

void TfrmClassData::AddPicked(tZoomButton* zoom, int fact) {
  TQuietBox quiet(FDisplaying);
  QString name;
  GetDataMan()->GetObjectName(FactClass, fact, name);
  zoom->Items().AddObject(name, fact);
  zoom->SetItemIndex(IndexOfObject(zoom, fact));
}

void TfrmClassData::zbtClassTypeFButtonClick() {
  bool isNew = false;
  const int fact = PickFact(zbtClassTypeF, 0, NewRestrictedReference, isNew);
  if (fact == 0 && !isNew && ItemKey(zbtClassTypeF, 0) < 0) return;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (isNew) {
    AddPicked(zbtClassTypeF, fact);
    dm->SetSystemFact(cls, fact, scType);
    if (PickedFactStorage(fact, false)) {
      SetObjectText(12, QString(), fact);
      RefreshStorageGrid();
    } else {
      DeleteCreatedFact(fact);
      FillTypeFacts();
      chkClassTypeF->SetChecked(false);
    }
  } else if (fact > 0) {
    SelectPicked(zbtClassTypeF, fact, [this] { FillTypeFacts(); });
  }
  const int ref = fact > 0 && !dm->ObjNotFound(FactClass, fact) ? dm->GetObjRefKey(FactClass, fact, fkRefClass) : 0;
  if (ref > 0 && !dm->ObjNotFound(ClassClass, ref) && !(dm->IsClassFactBased(ref) && dm->IsClassStatic(ref)))
    PlainMessage(QStringLiteral("Error: Reference Class of Type Fact must be static and fact based class."));
}

void TfrmClassData::zbtDispNameFactButtonClick() {
  SuppressDisplayNameFact = ItemKey(zbtDispNameFact, 0) == 0;
  bool isNew = false;
  const int fact = PickFact(zbtDispNameFact, 0, NewText, isNew);
  SuppressDisplayNameFact = false;
  if (fact <= 0) return;
  TRDataMan* dm = GetDataMan();
  if (isNew) {
    AddPicked(zbtDispNameFact, fact);
    dm->SetSystemFact(GetObjectKey(), fact, scDisplayName);
    for (tZoomButton* other : {zbtCategF, zbtVersionF}) {
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      other->Items().AddObject(name, fact);
    }
  } else {
    SelectPicked(zbtDispNameFact, fact, [this] {
      FillDisplayNameFacts(false);
      SetCategFactList(true);
      SetVersionFactList(true);
    });
  }
  if (PickedFactStorage(fact, true)) {
    SetObjectText(3, QString(), fact);
    RefreshStorageGrid();
  } else if (isNew) {
    DeleteCreatedFact(fact);
    FillDisplayNameFacts(false);
    TQuietBox quiet(FDisplaying);
    zbtDispNameFact->SetItemIndex(0);
  }
}

void TfrmClassData::zbtClassStatusFButtonClick() {
  bool isNew = false;
  const int fact = PickFact(zbtClassStatusF, 1, NewReference, isNew);
  if (fact <= 0) return;
  if (isNew) {
    AddPicked(zbtClassStatusF, fact);
    SetObjectText(5, QString(), fact);
    if (PickedFactStorage(fact, false)) RefreshStorageGrid();
  } else {
    SelectPicked(zbtClassStatusF, fact, [this] { SetStatusFactList(); });
  }
}

void TfrmClassData::CategoryOrVersionPick(bool categories) {
  tZoomButton* zoom = categories ? zbtCategF : zbtVersionF;
  TQvCheckBox* box = categories ? chkCategF : chkVersionF;
  bool isNew = false;
  const int fact = PickFact(zoom, 0, NewText, isNew);
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  if (isNew) {
    // A fact made for the role before is given up first.
    StandardSystemFact(cls, categories ? scCategories : scVersion, false);
    categories ? SetCategFactList(false) : SetVersionFactList(false);
    AddPicked(zoom, fact);
    dm->SetSystemFact(cls, fact, categories ? scCategories : scVersion);
    if (PickedFactStorage(fact, false)) {
      SetObjectText(categories ? 18 : 19, QString(), fact);
      RefreshStorageGrid();
    } else {
      DeleteCreatedFact(fact);
      categories ? SetCategFactList(false) : SetVersionFactList(false);
    }
  } else if (fact > 0) {
    SelectPicked(zoom, fact, [this, categories] { categories ? SetCategFactList(false) : SetVersionFactList(false); });
  }
  TQuietBox quiet(FDisplaying);
  box->SetChecked(fact > 0 && !dm->ObjNotFound(FactClass, fact));
}

void TfrmClassData::zbtCategFButtonClick() { CategoryOrVersionPick(true); }
void TfrmClassData::zbtVersionFButtonClick() { CategoryOrVersionPick(false); }

// ---- Categories

void TfrmClassData::btnEditCategClick() {
  const int cls = GetObjectKey();
  if (cls <= 0 || !ApplyDefaultCategory(this, lbxCategories, ClassClass, cls)) return;
  QStringList items, result;
  for (int i = 0; i < lbxCategories->count(); ++i) items << lbxCategories->item(i)->text();
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(items, result, ClassClass, cls) != mrOk) return;
  if (BeginUpdates(ClassClass, cls) != 1) return;
  lbxCategories->clear();
  lbxCategories->addItems(result);
  DataChangeControl(lbxCategories);
}

// ---- Associations

void TfrmClassData::btnClassAssocAClick() { edtClassAssocA->SetText(FactKeyText(EditAssociationClass(8))); }
void TfrmClassData::btnClassAssocBClick() { edtClassAssocB->SetText(FactKeyText(EditAssociationClass(9))); }

int TfrmClassData::EditAssociationClass(int which) {
  if (!FCurrentNode) return 0;
  TRDataMan* dm = GetDataMan();
  const int cls = GetObjectKey();
  const int attr = which == 8 ? cvAssocA : cvAssocB;
  const int held = dm->IsNull(ClassClass, cls, attr) ? 0 : dm->GetObjRefKey(ClassClass, cls, attr);
  if (!StartUpdate(ClassClass, cls)) return held;
  vcl::TWaitCursor wait;
  TdlgClassAssocClass dialog(this);
  dialog.CloseAction = caHide;
  dialog.StaticClass = dm->IsClassStatic(cls);
  dialog.CurrentClass = cls;
  const int assoc = dm->IsNull(ClassClass, cls, attr) ? 0 : dm->GetObjRefKey(ClassClass, cls, attr);
  if (assoc <= 0) {
    const int other = vcl::ShowModal(&dialog);
    if (other <= 10) return assoc;
    dm->GetFullObject(ClassClass, other, true, false);
    QString base, name;
    dm->GetObjectName(ClassClass, other, base);
    name = base;
    for (int n = 1; !dm->IsNameUnique(other, 0, name); ++n) name = base + QString::number(n);
    const int f = CreateSystemFact(cls, which == 8 ? scAssocA : scAssocB, name, ftReference);
    if (f <= 0) return assoc;
    if (dm->IsClassExternal(cls)) dm->ClearFactStorage(f);
    dm->SetObjVal(FactClass, f, fkUsage, 0, QString());
    dm->SetObjVal(FactClass, f, fkInitialState, 33, QString());
    dm->SetObjVal(FactClass, f, fkRefClass, other, QString());
    auto ref = [dm, other](int attr) { return dm->IsNull(ClassClass, other, attr) ? 0 : dm->GetObjRefKey(ClassClass, other, attr); };
    const int display = ref(cvDisplayNameFact);
    dm->SetObjVal(FactClass, f, fkForeignFact, display > 0 ? display : ref(cvNameFact), QString());
    dm->SetNull(FactClass, f, fkCeiling, true);
    SetObjectText(which, QString(), f);
    const int otherName = dm->GetObjRefKey(ClassClass, other, cvNameFact);
    if ((dm->ObjNotFound(FactClass, otherName) && !dm->IsCreated(ClassClass, other)) || !dm->AreClassFactsLoaded(other))
      dm->LoadClassFacts(other, true);
    QString className;
    dm->GetObjectName(ClassClass, cls, className);
    const int s = CreateSystemFact(other, scAssocBack, QStringLiteral("All_") + className, ftReferenceSubset);
    if (s <= 0) {
      // Without its back-reference the association is not made at all.
      DeleteCreatedFact(f);
      ClearClassFact(which);
      return 0;
    }
    dm->SetObjVal(FactClass, f, fkParentFact, s, QString());
    dm->SetObjVal(FactClass, s, fkParentFact, f, QString());
    if (dm->IsClassExternal(other) || dm->IsClassExternal(cls) || dm->HasRemoteStorage(cls) ||
        dm->HasRemoteStorage(other) || dialog.NoStorage())
      dm->ClearFactStorage(s);
    dm->SetObjVal(FactClass, s, fkInitialState, 1, QString());
    dm->SetObjVal(FactClass, s, fkUsage, 0, QString());
    dm->SetObjVal(FactClass, s, fkDerivation, derivReferenceSubset, QString());
    dm->SetObjVal(FactClass, s, fkRefClass, cls, QString());
    dm->SetObjVal(FactClass, s, fkEvalTiming, 3, QString());
    dm->SetObjVal(FactClass, s, fkExpiryDuration, 0, QStringLiteral("1d"));
    if (dm->IsClassExternal(cls)) {
      if (IRMainWindowServices* main = ToolHost()) main->CreateConfigToolExt2(FactClass, s, other, {});
      dm->SetObjVal(FactClass, s, fkRefClass, cls, QString());
      dm->SetNull(FactClass, s, fkExpression, true);
    }
    RefreshStorageGrid();
    return f;
  }
  const int other = dm->ObjNotFound(FactClass, assoc) ? 0 : dm->GetObjRefKey(FactClass, assoc, fkRefClass);
  if (other <= 0) {
    PlainMessage(QStringLiteral("Assoc Fact is defined, but could not find that fact."));
    return assoc;
  }
  dialog.RemoveMode = true;
  dialog.AssociatedClass = other;
  if (vcl::ShowModal(&dialog) != mrOk) return assoc;
  if (!dm->AreClassFactsLoaded(other)) dm->LoadClassFacts(other, true);
  if (!StartUpdate(FactClass, assoc)) return assoc;
  // The back-reference: the first Reference Subset fact of the other class that refers to this one.
  int back = 0, cursor = 0, fact = 0;
  dm->FactIterInit(other, cursor);
  while (!back && dm->FactIterNext(other, cursor, fact))
    if (dm->GetObjIntVal(FactClass, fact, fkFactType) == ftReferenceSubset &&
        dm->GetObjRefKey(FactClass, fact, fkRefClass) == cls)
      back = fact;
  if (back > 0 && !StartUpdate(FactClass, back)) return assoc;  // a refused lock changes nothing
  if (dm->IsCreated(FactClass, assoc)) {
    DeleteCreatedFact(assoc);
    DeleteCreatedFact(back);
  } else {
    if (dm->GetObjIntVal(FactClass, assoc, fkTreeNode) != 0)
      PlainMessage(QStringLiteral("Facts for the association will be made obsolete. \rFact Maintenance Screen needs "
                                  "refreshing."));
    dm->SetObsolete(FactClass, assoc, true);
    if (back > 0) dm->SetObsolete(FactClass, back, true);
  }
  ClearClassFact(which);
  RefreshStorageGrid();
  return IntNull;
}

// ---- Diagnostic parameter picker

void TfrmClassData::tZoomButton1ButtonClick() {
  const int index = tZoomButton1->ItemIndex();
  if (index < 0) return;
  if (IRMainWindowServices* main = ToolHost())
    main->CreateConfigToolExt2(ParamClass, static_cast<int>(tZoomButton1->Items().Objects(index)), 0, {});
}

void TfrmClassData::FillParameterPicker() {
  TRDataMan* dm = GetDataMan();
  TComboItems items = tZoomButton1->Items();
  items.Clear();
  int key = 0;
  dm->ObjIterInit(ParamClass, key);
  while (dm->ObjIterNext(ParamClass, key)) {
    QString name;
    dm->GetObjectName(ParamClass, key, name);
    items.AddObject(name, key);
  }
  items.AddObject(QStringLiteral(" <new>"), 0);
}
