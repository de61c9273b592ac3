// The Fact Tool's display of one fact: the lists that depend on it, every
// value in its control and the window caption; SetFactControlStates ends it.
#include "src/comm/QvcFactRPCs.h"
#include "src/comp/IconCombo.h"
#include "src/data/AdminEnums.h"
#include "src/data/FactKeys.h"
#include "src/data/PasswordFact.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/tools/fact/FactDef.h"

using namespace factkeys;

namespace {

// Selects the item that carries object (no selection when none does).
void SelectObject(TComboBox* combo, TItemObject object) {
  combo->SetItemIndex(combo->Items().IndexOfObject(object));
}

QString NumberText(int value) { return QString::number(value); }

}  // namespace

QString TfrmFactDef::NullItem() const { return FDiagnostic ? QStringLiteral(" <null>") : QString(); }

void TfrmFactDef::FillCombo(TComboBox* combo, const std::function<void(TComboItems&)>& fill) {
  const QSignalBlocker quiet(combo);
  TComboItems items = combo->Items();
  items.Clear();
  fill(items);
}

void TfrmFactDef::ClearDetails() {
  for (TEdit* e : DetailPanel->findChildren<TEdit*>()) e->SetText(QString());
  for (TMemo* m : DetailPanel->findChildren<TMemo*>()) m->SetText(QString());
  for (TComboBox* c : DetailPanel->findChildren<TComboBox*>()) c->SetItemIndex(-1);
  for (TCheckBox* c : DetailPanel->findChildren<TCheckBox*>())
    if (c != chkZIncludeConfig && c != chkValidateData) c->SetChecked(false);
  for (TRadioButton* r : DetailPanel->findChildren<TRadioButton*>()) r->SetChecked(false);
  lbxCategories->Clear();
  cmbAttributeType->Items().Clear();
}

void TfrmFactDef::ShowDetails() {
  FDisplaying = true;
  struct Done {
    bool& Flag;
    ~Done() { Flag = false; }
  } done{FDisplaying};
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  if (dm->ObjNotFound(FactClass, fact)) {
    SetCaption(QStringLiteral("Fact Tool%1").arg(FReadOnlySuffix));
    ClearDetails();
    SetFactControlStates();
    return;
  }
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  const int extUpdate = dm->GetObjRefKey(FactClass, fact, fkExternalUpdate);
  const int extAccess = dm->GetObjRefKey(FactClass, fact, fkExternalAccess);
  const int timing = dm->GetObjIntVal(FactClass, fact, fkEvalTiming);
  const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
  const int parent = dm->GetObjRefKey(FactClass, fact, fkParentFact);
  const int objectType = dm->GetObjRefKey(FactClass, fact, fkObjectType);

  // 1. States kept by the window.
  const int group = dm->GetObjRefKey(FactClass, fact, fkSecurityGroup);
  const int initial = dm->GetObjIntVal(FactClass, fact, fkInitialState);
  const int attributes = dm->GetObjIntVal(FactClass, fact, fkAttributes);
  const int search = dm->GetObjRefKey(FactClass, fact, fkFilterSearch);
  const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
  chkZIncludeConfig->SetChecked(FIncludeConfig);
  chkZClassObjObs->SetChecked(!dm->ObjNotFound(ClassClass, classKey) && dm->IsObsolete(ClassClass, classKey));
  chkValidateData->SetChecked(FValidateData);

  // 2. The lists that depend on the fact.
  SetRefClassList();
  FillObjectTypes();
  FillFilterSearches();
  FillLocalFacts();
  FillForeignFacts();
  FillParentFacts();
  FillDerivations();
  FillSecurityGroups();

  // 3. Names and simple choices.
  QString text;
  dm->GetObjectName(FactClass, fact, text);
  edtFactName->SetText(text);
  dm->GetObjStrVal(FactClass, fact, fkDisplayName, text);
  edtDisplayName->SetText(text);
  edtobjkey->SetText(NumberText(fact));
  SelectObject(cmbFactObjType, objectType);
  const QString typeName = type >= 0 && type < int(FactTypeNames.size()) ? QLatin1String(FactTypeNames[type]) : QString();
  edtZFactType->SetText(typeName);
  SelectObject(cmbSecurityGroup, group);
  if (derivation == derivForeignKey) cmbFactDeriv->Items().AddObject(QStringLiteral("Foreign Key"), derivForeignKey);
  SelectObject(cmbFactDeriv, derivation);
  SelectObject(cmbFactExtAcc, extAccess);
  SelectObject(cmbFactExtUpd, extUpdate);
  SelectObject(cmbFactEvalTim, timing);

  // 4. The reference class's and the current class's flags.
  chkZFactRefCCached->SetChecked(dm->IsClassCached(refClass));
  chkZFactRefCDynamic->SetChecked(!dm->IsClassStatic(refClass));
  chkZFactRefCRefable->SetChecked(dm->IsClassFlag8(refClass));
  chkZFactRefCFact->SetChecked(dm->IsClassFactBased(refClass));
  QString className;
  dm->GetObjectName(ClassClass, classKey, className);
  edtFactClass->SetText(className);
  chkObjClassStatic->SetChecked(dm->IsClassStatic(classKey));
  chkObjClassAdminStatic->SetChecked(dm->IsClassAdminStatic(classKey));
  chkObjClassShared->SetChecked(dm->IsClassShared(classKey));
  chkObjClassCached->SetChecked(dm->IsClassCached(classKey));
  chkObjClassExternal->SetChecked(dm->IsClassExternal(classKey));

  // 5. The caption.
  SetCaption(QStringLiteral("Fact Tool - <%1> Class - <%2> Fact%3").arg(className, typeName, FReadOnlySuffix));

  // 6. Last change, version and categories.
  const bool obsolete = dm->IsObsolete(FactClass, fact);
  lblLstMod->SetCaption(obsolete ? QStringLiteral("Obsolete Date") : QStringLiteral("Last Modified"));
  dm->GetObjStrVal(FactClass, fact, obsolete ? fkObsoleteDate : fkLastModified, text);
  edtFactLstMod->SetText(text);
  const int user = dm->GetObjRefKey(FactClass, fact, fkLastModUser);
  text.clear();
  if (user >= 1) {
    dm->GetFullObject(UserClass, user, false, false);
    dm->GetObjStrVal(UserClass, user, UserFullName, text);
  }
  edtLastModUser->SetText(text);
  dm->GetObjStrVal(FactClass, fact, fkVersion, text);
  edtVersion->SetText(text);
  dm->GetObjStrVal(FactClass, fact, fkCategories, text);
  while (text.startsWith(QLatin1Char(','))) text.remove(0, 1);
  while (text.endsWith(QLatin1Char(','))) text.chop(1);
  lbxCategories->Clear();
  if (!text.isEmpty())
    for (const QString& category : text.split(QLatin1Char(','))) lbxCategories->Add(category);

  // 7. The local fact's caption.
  Label12->SetCaption(derivation == derivAlias        ? QStringLiteral("Text Fact")
                      : derivation == derivLookup     ? QStringLiteral("Lookup Reference Fact")
                      : derivation == derivForeignKey ? QStringLiteral("Stored Foreign Key Fact")
                                                   : QStringLiteral("Reference Fact"));

  // 8. Use in the structure: Text facts of derivation None in a structured class.
  const bool structText = type == ftText && derivation == derivNone && dm->IsClassStructured(classKey);
  chkFactUseStruct->SetVisible(structText);
  chkFactUseStruct->SetEnabled(structText && dm->IsCreated(FactClass, fact));
  chkFactUseStruct->SetChecked(structText && (!dm->IsNull(FactClass, fact, fkStructure) ||
                                              dm->GetObjIntVal(FactClass, fact, fkUseInStructure) >= 1));

  // 9. Description, storage, initial state and attributes.
  dm->GetObjStrVal(FactClass, fact, fkDescription, text);
  edtFactDesc->SetText(text);
  chkUseStorage->SetChecked(!dm->IsNull(FactClass, fact, fkTable));
  rdbFactInitOpt->SetChecked(!(initial & 16) && !(initial & 32));
  rdbFactInitNotA->SetChecked(initial & 16);
  rdbFactInitMand->SetChecked(initial & 32);
  chkFactInitROnly->SetChecked(initial & 1);
  chkFactAttUniq->SetChecked(attributes & 4);
  chkFactAttUpper->SetChecked(attributes & 2);
  chkFactAttPassword->SetChecked(attributes & 8);
  chkFactAttForceExpire->SetChecked(attributes & 16);
  chkFactAttInclSec->SetChecked(attributes & 64);
  const bool denormalisable = ServerVersionAtLeast(QStringLiteral("7.00.06.00"));
  chkFactAttDenormalised->SetChecked(denormalisable && (attributes & 128));
  if (!denormalisable) chkFactAttDenormalised->SetVisible(false);
  rbSortExpr->SetChecked(attributes & 32);
  rbSortAlpha->SetChecked(!(attributes & 32));

  // 10. Usage.
  const std::pair<TQvCheckBox*, int> usage[] = {
      {chkFactUsaSum, 1},        {chkFactUsaDet, 2},      {chkFactUsaSch, 4},         {chkFactUsaKwd, 8},
      {chkFactUsaSdx, 16},       {chkFactUsaWildCard, 64}, {chkFactUsaCI, 128},        {chkFactUsaDateOnly, 1024},
      {chkFactUsaStorFrgnKey, 4096}, {chkFactUsaFrgnKey, 2048}, {chkFactUsaDefer, 16384}};
  for (const auto& [box, bit] : usage) box->SetChecked(HasUsageFlag(bit));

  // 11. The fact's state.
  chkZFactCreated->SetChecked(dm->IsCreated(FactClass, fact));
  chkZFactModified->SetChecked(dm->IsModified(FactClass, fact));
  chkZFactObsolete->SetChecked(obsolete);
  chkZFactLocked->SetChecked(dm->IsClassLocked(FactClass));

  // 12. References: a value the filtered list lacks is added so that it still shows.
  SelectObject(cmbFactRefClass, refClass);
  if (refClass > 0 && cmbFactRefClass->ItemIndex() < 0) {
    dm->GetObjectName(ClassClass, refClass, text);
    cmbFactRefClass->SetItemIndex(cmbFactRefClass->Items().AddObject(text, refClass));
  }
  SelectObject(zbtFactSearch->Combo(), search);
  dm->GetObjStrVal(FactClass, fact, fkFilterExpr, text);
  memFilterExpr->SetText(text);
  SelectObject(cmbFactLocal, local);
  if (local > 0 && cmbFactLocal->ItemIndex() < 0) {
    dm->GetObjectName(FactClass, local, text);
    cmbFactLocal->SetItemIndex(cmbFactLocal->Items().AddObject(text, local));
  }
  SelectObject(cmbFactForeign, foreign);
  SelectObject(cmbAssocXRefFact, parent);

  // 13. Keys of the diagnostic view, display format and expression.
  edtZFactForeignKey->SetText(dm->IsNull(FactClass, fact, fkForeignFact) ? QStringLiteral(" <null>") : NumberText(foreign));
  edtZAssocXRefKey->SetText(dm->IsNull(FactClass, fact, fkParentFact) ? QStringLiteral(" <null>") : NumberText(parent));
  dm->GetObjStrVal(FactClass, fact, fkDisplayFormat, text);
  edtFactDispForm->SetText(text);
  dm->GetObjMemoVal(FactClass, fact, fkExpression, text);
  memFactCalc->SetText(text);

  // 14. Length (an Indicator's threshold on a Text fact shows only in the diagnostic view).
  if (dm->IsNull(FactClass, fact, fkLength))
    edtFactLength->SetText(FDiagnostic ? QStringLiteral(" <null>") : QString());
  else if (type == ftText && derivation == derivIndicator)
    edtFactLength->SetText(FDiagnostic ? NumberText(dm->GetObjIntVal(FactClass, fact, fkLength)) : QString());
  else
    edtFactLength->SetText(NumberText(dm->GetObjIntVal(FactClass, fact, fkLength)));

  // 15. Icon and expiry.
  SelectObject(cmbFactIcon, dm->GetObjRefKey(FactClass, fact, fkIcon));
  dm->GetObjStrVal(FactClass, fact, fkExpiryDuration, text);
  edtFactExpDur->SetText(text.isEmpty() ? QStringLiteral("No Expiry") : text);

  // 16. Structure level.
  const int structure = dm->GetObjIntVal(FactClass, fact, fkStructure);
  const bool structureNull = dm->IsNull(FactClass, fact, fkStructure);
  edtZFactStruct->SetText((!structureNull && structure >= 0) || FDiagnostic
                              ? (structureNull ? QStringLiteral(" <null>") : NumberText(structure))
                              : QString());

  // 17. Storage.
  const int dataType = dm->GetObjIntVal(FactClass, fact, fkDataType);
  QString table, column, rowKey;
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  dm->GetObjStrVal(FactClass, fact, fkColumn, column);
  dm->GetObjStrVal(FactClass, fact, fkRowKeyColumn, rowKey);
  if (dm->IsFactInRemoteTable(fact)) {
    edtFactRemTblCol->SetText(column);
    const QString typeText = dataType >= 0 && dataType < int(StorageDataTypeNames.size())
                                 ? QLatin1String(StorageDataTypeNames[dataType])
                                 : QString();
    edtFactDataType->SetText(QStringLiteral("%1: %2").arg(dataType).arg(typeText));
  } else {
    if (dm->IsClassShared(classKey))
      edtFactRemTblCol->SetText(dm->IsNull(FactClass, fact, fkTable) ? QStringLiteral(" <<No Storage>>")
                                                                    : QStringLiteral(" <<Local Storage>>"));
    else
      edtFactRemTblCol->SetText(QString());
    edtFactDataType->SetText(NumberText(dataType));
  }
  edtZFactTable->SetText(table);
  edtZFactCol->SetText(column);
  edtZFactRow->SetText(NumberText(dm->GetObjIntVal(FactClass, fact, fkRow)));
  edtZFactRowKey->SetText(rowKey);

  // 18. Ceiling and edit mask.
  edtCeiling->SetText(dm->IsNull(FactClass, fact, fkCeiling) ? QString()
                                                          : NumberText(dm->GetObjIntVal(FactClass, fact, fkCeiling)));
  dm->GetObjStrVal(FactClass, fact, fkEditMask, text);
  edtEditMask->SetText(text);

  // 19. The reference subset fact made for this fact.
  const int subset = FindRefSubsetFact(fact);
  chkCreateRefSubsetFact->SetChecked(subset > 0 && !dm->IsObsolete(FactClass, subset));

  // 20. Attribute types of a stored text fact, asked of the server.
  {
    const QSignalBlocker quiet(cmbAttributeType);
    cmbAttributeType->Items().Clear();
  }
  const bool staticOnly = dm->IsClassStatic(classKey) && !dm->IsClassAdminStatic(classKey);
  if (ServerVersionAtLeast(QStringLiteral("7.00.05.00")) && !staticOnly && type == ftText &&
      derivation >= derivNone && derivation <= derivDerived) {
    TQvcRPC_GetAttributeTypes request(dm->Connection);
    request.ClassKey = classKey;
    request.ColumnName = dm->IsFactInRemoteTable(fact) ? column : QString();
    request.Call();
    TComboItems items = cmbAttributeType->Items();
    items.AddObject(QString(), 0);
    for (int i = 0; i < request.Count(); ++i) items.AddObject(request.GetTypeName(i), request.GetTypeId(i));
    const int chosen = dm->GetObjIntVal(FactClass, fact, fkAttributeType);
    SelectObject(cmbAttributeType, dm->IsNull(FactClass, fact, fkAttributeType) ? -1 : chosen);
    if (dm->IsCreated(FactClass, fact) && cmbAttributeType->ItemIndex() <= 0 && request.Count() == 1 &&
        !AttributeTypeChosen().contains(fact)) {
      // The one type a new fact can take is taken for it, once.
      cmbAttributeType->SetItemIndex(1);
      dm->SetObjVal(FactClass, fact, fkAttributeType, request.GetTypeId(0), QString());
    }
  }

  SetFactControlStates();
}

// ---- The lists

void TfrmFactDef::FillSecurityGroups() {
  TRDataMan* dm = GetDataMan();
  FillCombo(cmbSecurityGroup, [&](TComboItems& items) {
    int key = 0;
    dm->ObjIterInit(SecurityGroupClass, key);
    while (dm->ObjIterNext(SecurityGroupClass, key)) {
      if (dm->IsObsolete(SecurityGroupClass, key)) continue;
      QString name;
      dm->GetObjectName(SecurityGroupClass, key, name);
      items.AddObject(name, key);
    }
  });
}

void TfrmFactDef::FillIcons() {
  if (cmbFactIcon->Items().Count() > 0) return;
  const QSignalBlocker quiet(cmbFactIcon);
  FillIconCombo(cmbFactIcon);
}

void TfrmFactDef::SetRefClassList() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  FillCombo(cmbFactRefClass, [&](TComboItems& items) {
    items.AddObject(NullItem(), 0);
    if (dm->ObjNotFound(FactClass, fact)) return;
    const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
    const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
    const bool restricted =
        dm->GetObjRefKey(ClassClass, CurrentClassKey(), ClassTypeFact) == fact || FRestrictedReference;
    if (derivation == derivLookup) items.AddObject(QStringLiteral("Same as Local Fact"), 0);
    if (type != ftReference && type != ftReferenceSubset) return;
    int key = 0;
    dm->ObjIterInit(ClassClass, key);
    while (dm->ObjIterNext(ClassClass, key)) {
      if (dm->IsObsolete(ClassClass, key) || !dm->IsClassFlag8(key)) continue;
      if (restricted && !(dm->IsClassStatic(key) && dm->IsClassFactBased(key))) continue;
      QString name;
      dm->GetObjectName(ClassClass, key, name);
      items.AddObject(name, key);
    }
  });
  SelectObject(cmbFactRefClass, dm->GetObjRefKey(FactClass, fact, fkRefClass));
}

void TfrmFactDef::FillFilterSearches() {
  TRDataMan* dm = GetDataMan();
  const int refClass = dm->GetObjRefKey(FactClass, GetObjectKey(), fkRefClass);
  FillCombo(zbtFactSearch->Combo(), [&](TComboItems& items) {
    items.AddObject(FDiagnostic ? QStringLiteral("  <null>") : QString(), 0);
    items.AddObject(QStringLiteral(" <new>"), 0);
    int key = 0;
    dm->ObjIterInit(SearchClass, key);
    while (dm->ObjIterNext(SearchClass, key)) {
      if (dm->IsObsolete(SearchClass, key)) continue;
      if (refClass > 0 && dm->GetObjRefKey(SearchClass, key, SearchClassAttr) != refClass) continue;
      QString name;
      dm->GetObjectName(SearchClass, key, name);
      items.AddObject(name, key);
    }
  });
}

void TfrmFactDef::FillLocalFacts() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  FillCombo(cmbFactLocal, [&](TComboItems& items) {
    if (derivation == derivForeignKey) {
      const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
      QString name;
      dm->GetObjectName(FactClass, local, name);
      items.AddObject(name, local);
      return;
    }
    if (derivation != derivAlias || FDiagnostic) items.AddObject(NullItem(), 0);
    int cursor = 0, other = 0;
    dm->FactIterInit(classKey, cursor);
    while (dm->FactIterNext(classKey, cursor, other)) {
      if (dm->ObjNotFound(FactClass, other) || dm->IsObsolete(FactClass, other)) continue;
      const int otherType = dm->GetObjIntVal(FactClass, other, fkFactType);
      bool wanted = false;
      if (derivation == derivNone || derivation == derivAlias) {
        QString table, column;
        dm->GetObjStrVal(FactClass, other, fkTable, table);
        dm->GetObjStrVal(FactClass, other, fkColumn, column);
        wanted = otherType == ftText && !table.isEmpty() && !column.isEmpty();
      } else if (derivation == derivLookup) {
        wanted = otherType == ftReference &&
                 (type == ftText || dm->IsClassFactBased(dm->GetObjRefKey(FactClass, other, fkRefClass)));
      }
      if (!wanted) continue;
      QString name;
      dm->GetObjectName(FactClass, other, name);
      items.AddObject(name, other);
    }
  });
}

void TfrmFactDef::FillForeignFacts() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), ownClass = CurrentClassKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
  enum { Plain, Lookup, Subset } mode = Plain;
  int source = 0, wanted = 0;
  if (derivation == derivLookup && local > 0) {
    const int localRef = dm->GetObjRefKey(FactClass, local, fkRefClass);
    if (!dm->ObjNotFound(FactClass, local) && dm->IsClassFactBased(localRef) && !dm->ObjNotFound(ClassClass, localRef)) {
      source = localRef;
      mode = Lookup;
      wanted = type;
    }
  } else if (derivation == derivForeignKey) {
    source = dm->GetObjRefKey(FactClass, local, fkRefClass);
  } else if (dm->IsFactInRemoteTable(fact) && type == ftText && derivation == derivNone) {
    source = ownClass;
  } else if (refClass > 0) {
    source = refClass;
    if (type == ftReferenceSubset && derivation == derivDerived && refClass == ownClass) {
      mode = Subset;
      wanted = ftReference;
    }
  }
  if (source > 0 && !dm->ObjNotFound(FactClass, fact)) {
    dm->GetFullObject(ClassClass, source, false, false);
    dm->LoadClassFacts(source, true);
    dm->AssignSystemFacts(source);
  }
  FillCombo(cmbFactForeign, [&](TComboItems& items) {
    items.AddObject(NullItem(), 0);
    if (source <= 0 || dm->ObjNotFound(FactClass, fact)) return;
    if (derivation == derivForeignKey) {
      QString name;
      dm->GetObjectName(FactClass, foreign, name);
      items.AddObject(name, foreign);
      return;
    }
    int cursor = 0, other = 0;
    dm->FactIterInit(source, cursor);
    while (dm->FactIterNext(source, cursor, other)) {
      if (dm->ObjNotFound(FactClass, other) || dm->IsObsolete(FactClass, other)) continue;
      const int otherType = dm->GetObjIntVal(FactClass, other, fkFactType);
      bool add = false;
      switch (mode) {
        case Plain: add = otherType == ftText; break;
        case Lookup: add = otherType == wanted; break;
        case Subset: add = otherType == wanted && dm->GetObjRefKey(FactClass, other, fkRefClass) == source; break;
      }
      if (mode != Plain && (otherType == ftKeyword || otherType == ftExpression || otherType == ftReferenceSubset)) add = false;
      // A password would show in clear as the identity of every object referred to, or copied by the lookup.
      if (IsPasswordFact(dm, other)) add = false;
      if (!add) continue;
      QString name;
      dm->GetObjectName(FactClass, other, name);
      items.AddObject(name, other);
    }
  });
  SelectObject(cmbFactForeign, foreign);
}

void TfrmFactDef::FillParentFacts() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), ownClass = CurrentClassKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  if (refClass > 0 && !dm->ObjNotFound(FactClass, fact)) dm->LoadClassFacts(refClass, true);
  const bool selfSubset = type == ftReferenceSubset && derivation == derivDerived && refClass == ownClass;
  FillCombo(cmbAssocXRefFact, [&](TComboItems& items) {
    items.AddObject(NullItem(), 0);
    if (refClass <= 0 || dm->ObjNotFound(FactClass, fact)) return;
    int cursor = 0, other = 0;
    dm->FactIterInit(refClass, cursor);
    while (dm->FactIterNext(refClass, cursor, other)) {
      if (dm->ObjNotFound(FactClass, other) || dm->IsObsolete(FactClass, other)) continue;
      const int otherType = dm->GetObjIntVal(FactClass, other, fkFactType);
      const bool add = selfSubset ? otherType == ftReference && dm->GetObjRefKey(FactClass, other, fkRefClass) == refClass
                                  : otherType == ftText;
      if (!add) continue;
      QString name;
      dm->GetObjectName(FactClass, other, name);
      items.AddObject(name, other);
    }
  });
  SelectObject(cmbAssocXRefFact, dm->GetObjRefKey(FactClass, fact, fkParentFact));
}

void TfrmFactDef::FillDerivations() {
  TRDataMan* dm = GetDataMan();
  const int type = dm->GetObjIntVal(FactClass, GetObjectKey(), fkFactType);
  FillCombo(cmbFactDeriv, [&](TComboItems& items) {
    auto add = [&](int code) { items.AddObject(QLatin1String(DerivationTypeNames[code]), code); };
    add(derivNone);
    if (type != ftImage) {
      add(derivInitial);
      add(derivDefault);
      add(derivDerived);
    }
    add(derivLookup);
    if (type == ftInteger) {
      add(derivAlias);
      add(derivIndicator);
    }
    if (FDiagnostic) add(derivSoundex);
    if (type == ftReferenceSubset) add(derivReferenceSubset);
  });
}

void TfrmFactDef::FillExternalServices() {
  TRDataMan* dm = GetDataMan();
  dm->GetNames(ExternalServiceClass);
  for (TQvComboBox* combo : {cmbFactExtAcc, cmbFactExtUpd})
    FillCombo(combo, [&](TComboItems& items) {
      items.AddObject(QStringLiteral(" <null>"), 0);
      items.AddObject(QStringLiteral(" <zero>"), 0);
      const int kind = combo == cmbFactExtAcc ? 3 : 4;
      int key = 0;
      dm->ObjIterInit(ExternalServiceClass, key);
      while (dm->ObjIterNext(ExternalServiceClass, key)) {
        if (dm->IsObsolete(ExternalServiceClass, key) ||
            dm->GetObjIntVal(ExternalServiceClass, key, ExternalServiceKind) != kind)
          continue;
        QString name;
        dm->GetObjectName(ExternalServiceClass, key, name);
        items.AddObject(name, key);
      }
    });
}

void TfrmFactDef::FillEvalTimings() {
  FillCombo(cmbFactEvalTim, [](TComboItems& items) {
    for (int code = 1; code <= 3; ++code) items.AddObject(QLatin1String(CalcModeNames[code]), code);
  });
}

void TfrmFactDef::FillObjectTypes() {
  const int classKey = CurrentClassKey();
  if (classKey == FLastObjectTypeClass && !RefreshInProgress) return;
  TRDataMan* dm = GetDataMan();
  FillCombo(cmbFactObjType, [&](TComboItems& items) {
    const int typeFact = dm->GetObjRefKey(ClassClass, classKey, ClassTypeFact);
    FLastObjectTypeClass = 0;
    if (typeFact <= 0 || !dynamic_cast<TRAdminList_FactBased*>(dm->GetObjList(classKey))) return;
    items.AddObject(QString(), 0);
    const int typeClass = dm->GetObjRefKey(FactClass, typeFact, fkRefClass);
    if (!dm->GetAllFull(typeClass)) return;
    int key = 0;
    dm->ObjIterInit(typeClass, key);
    while (dm->ObjIterNext(typeClass, key)) {
      if (dm->IsObsolete(typeClass, key)) continue;
      QString name;
      dm->GetObjectName(typeClass, key, name);
      items.AddObject(name, key);
    }
    FLastObjectTypeClass = classKey;
  });
}
