// The Fact Tool's editing: the checks before a fact is left or committed and
// the messages of their codes, the handlers that start and end the edit of a
// detail control, the write-back of each control by its tag (DataChangeControl,
// SetObjectText) and the commands and life-cycle steps of the window.
#include <QApplication>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/RNodeRegistry.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/toolkit/RemotePickers.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/fact/FactDialogs.h"

using namespace factkeys;

namespace {

// Class definition keys read here.
enum : int {
  ClassSecurityGroup = 10003, ClassDisplayNameFact = 10015, ClassAllSearch = 10023,
  ClassLocalTable = 10032, ClassRemoteTable = 10033, ClassDefaultTableUsed = 10048
};

constexpr int MsgThreshold = 40426, MsgNoRefClass = 41649, MsgNoForeignFact = 41650, MsgNoFilterSearch = 41651;
constexpr int TypeDialogCancelled = 999;
constexpr int FactTypeReference = 11;

const QString kLookupSearchable = QStringLiteral(
    "The Lookup Reference Fact needs to be searchable and stored, and the Lookup Foreign Fact needs to be searchable "
    "in order for this lookup fact to be searchable.");

void Beep() { QApplication::beep(); }

}  // namespace

// ---- Validation

bool TfrmFactDef::ValidateChanges() {
  FValidationCode = 0;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->ObjNotFound(FactClass, fact) || !dm->IsClassLocked(FactClass)) return true;
  bool ok = true;
  if (FPendingTag != 0)
    if (QWidget* active = ActiveControl()) ok = DataChangeControl(active);
  if (ok && (dm->IsModified(FactClass, fact) || dm->IsCreated(FactClass, fact))) {
    const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
    const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
    const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
    const int extUpdate = dm->GetObjRefKey(FactClass, fact, fkExternalUpdate);
    const int extAccess = dm->GetObjRefKey(FactClass, fact, fkExternalAccess);
    const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
    const bool core = dm->IsSystemObject(FactClass, fact, true);
    const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
    const int search = dm->GetObjRefKey(FactClass, fact, fkFilterSearch);
    const int attributes = dm->GetObjIntVal(FactClass, fact, fkAttributes);
    QString name;
    dm->GetObjectName(FactClass, fact, name);
    auto fail = [&](quint8 code) {
      FValidationCode = code;
      ok = false;
    };
    if (name.trimmed().isEmpty()) {
      fail(2);
    } else if (type == ftReference) {
      if (refClass <= 0 && derivation != derivLookup) {
        fail(6);
      } else if (derivation != derivLookup) {
        const bool factBased = dm->IsClassFactBased(refClass);
        if (foreign < 1) {
          if (factBased && search <= 0) fail(rdbFilterSearch->Checked() ? 21 : 7);
        } else if (search > 0 || !factBased) {
          SetFactNull(fact, fkForeignFact);
        }
      }
    } else {
      if (!dm->IsFactNameUnique(CurrentClassKey(), fact, name)) {
        fail(1);
      } else if (derivation == derivIndicator) {
        if (!dm->IsNull(FactClass, fact, fkExpression)) SetFactNull(fact, fkExpression);
        if (type != ftInteger) fail(5);
      } else if (derivation == derivAlias) {
        SetFactNull(fact, fkForeignFact);
      } else if (derivation == derivLookup) {
        if (chkFactUsaSch->Enabled() && chkFactUsaSch->Checked()) {
          bool allowed = true;
          CheckSearchable(allowed);
          if (!allowed) {
            const QSignalBlocker quiet(chkFactUsaSch);
            chkFactUsaSch->SetChecked(false);
            fail(8);
          }
        }
        if (cmbFactRefClass->ItemIndex() > 0) {
          cmbFactRefClass->SetItemIndex(0);
          DataChangeControl(cmbFactRefClass);
        }
      } else if (derivation != derivDerived && (derivation == derivDefault || extAccess >= 1)) {
        if (dm->IsNull(FactClass, fact, fkEvalTiming)) fail(9);
      }
      if (type == ftReferenceSubset && derivation == derivDerived) {
        if (refClass <= 0) fail(18);
        if ((extAccess > 0 || extUpdate > 0) && !dm->IsNull(FactClass, fact, fkExpression)) fail(19);
      }
    }
    if (type == ftText) {
      if (dm->IsNull(FactClass, fact, fkLength) || dm->GetObjIntVal(FactClass, fact, fkLength) < 1) fail(15);
      const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
      if (dm->IsFactInRemoteTable(fact) && (usage & 8)) dm->SetObjVal(FactClass, fact, fkUsage, usage & ~8, QString());
    }
    if (derivation == derivIndicator && (attributes & 64)) {
      if (QString expiry; dm->GetObjStrVal(FactClass, fact, fkExpiryDuration, expiry), expiry != QStringLiteral("0d"))
        dm->SetObjVal(FactClass, fact, fkExpiryDuration, 0, QStringLiteral("0d"));
    } else if (derivation != derivDerived && derivation != derivIndicator && extAccess < 1 && extUpdate < 1 &&
               !dm->IsNull(FactClass, fact, fkExpiryDuration) &&
               !(derivation == derivReferenceSubset && (dm->IsClassExternal(refClass) || dm->HasRemoteStorage(refClass)))) {
      SetFactNull(fact, fkExpiryDuration);
    }
    if (!core && !cmbFactLocal->Enabled() && local > 0 && !(dm->GetObjIntVal(FactClass, fact, fkUsage) & (16 | 128)) &&
        derivation != derivForeignKey)
      SetFactNull(fact, fkLocalFact);
    if (!dm->HasFactStorage(fact) && !dm->IsNull(FactClass, fact, fkAttributeType)) SetFactNull(fact, fkAttributeType);
    if (ok) FPendingTag = 0;
  }
  if (FValidationCode != 0 && !FIncludeConfigRefused) {
    ShowValidationError();
    FIncludeConfigRefused = FIncludeConfigClicking;
    ShowDetails();
  }
  return ok;
}

void TfrmFactDef::ShowValidationError() {
  const quint8 code = FValidationCode;
  FValidationCode = 0;
  auto focus = [](TControl* control) {
    if (control->Enabled() && control->CanFocus()) control->SetFocus();
  };
  switch (code) {
    case 1: Beep(); ShowErrorMessage(QStringLiteral("Error: Duplicated Name.")); break;
    case 2: Beep(); ShowErrorMessage(QStringLiteral("Error: Invalid Name.")); break;
    case 5:
      Beep();
      ShowErrorMessage(QStringLiteral("Indicator derivation can be used only for \ran integer type fact."));
      break;
    case 6:
      qvMessageDlg(MsgNoRefClass, mtError, {mbOK}, nullptr, true);
      focus(cmbFactRefClass);
      break;
    case 7:
      qvMessageDlg(MsgNoForeignFact, mtError, {mbOK}, nullptr, true);
      focus(cmbFactForeign);
      break;
    case 8: Beep(); ShowErrorMessage(kLookupSearchable); break;
    case 9:
      ShowErrorMessage(QStringLiteral("Evaluation Timing is mandatory,\rif Derivation is Default or Derived or an external "
                                      "access is set or \rFact Type is Reference Fact."));
      break;
    case 15: ShowErrorMessage(QStringLiteral("Length is mandatory for text fact")); break;
    case 17:
      ShowErrorMessage(QStringLiteral("Reference Subset can not be set for this fact."));
      focus(cmbFactDeriv);
      break;
    case 18: Beep(); ShowErrorMessage(QStringLiteral("Association Class for the Reference Subset Fact is mandatory")); break;
    case 19:
      Beep();
      ShowErrorMessage(QStringLiteral("For the Derived Reference Subset, cannot set BOTH Expression and External Service."));
      break;
    case 20:
      ShowErrorMessage(QStringLiteral("This operation changes storage of existing fact."));
      focus(cmbFactDeriv);
      break;
    case 21:
      qvMessageDlg(MsgNoFilterSearch, mtError, {mbOK}, nullptr, true);
      focus(zbtFactSearch->Combo());
      break;
    case 23:
      ShowErrorMessage(QStringLiteral("Invalid ceiling number"));
      focus(edtCeiling);
      break;
    case 24:
      ShowErrorMessage(QStringLiteral("The ceiling number cannot be greater than the Hard Row Limit of %1")
                           .arg(GetDataMan()->GetHardRowLimit()));
      break;
    case 25: qvMessageDlg(MsgThreshold, mtError, {mbOK}, nullptr, true); break;
    case 16: SayWholeNumberWanted(QStringLiteral("Length")); break;
    default: break;  // 3, 4, 10 to 14: the focus stays in the control
  }
}

void TfrmFactDef::CheckSearchable(bool& searchable) {
  if (!searchable) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  if (dm->GetObjIntVal(FactClass, fact, fkDerivation) == derivLookup) {
    searchable = LookupSearchable();
    return;
  }
  const bool remote = dm->IsFactInRemoteTable(fact);
  if (dm->IsClassShared(classKey) && !remote)
    MessageDlg(QStringLiteral("The class is Shared, but the fact is not Remote.\rIf you intend to make this fact Remote, "
                              "please make it \rRemote first by selecting a Remote column.\rThen set the Searching option."),
               mtWarning, {mbOK}, 0);
  if (!IsColumnIndexed(fact) && !remote)
    MessageDlg(QStringLiteral("This Fact is not allocated into Indexed column.\rAny search involving this fact may take "
                              "longer than expected."),
               mtWarning, {mbOK}, 0);
}

bool TfrmFactDef::IsColumnIndexed(int fact) {
  TRDataMan* dm = GetDataMan();
  QString table, column;
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  if (table.isEmpty()) return false;
  dm->GetObjStrVal(FactClass, fact, fkColumn, column);
  dm->GetColumnNames(table);  // a no-op while the table's columns are cached
  int cursor = 0;
  QString name;
  TRDataMan::ColumnIterInit(cursor);
  while (dm->ColumnIterNext(cursor, name))
    if (name.compare(column, Qt::CaseInsensitive) == 0) return dm->IsColumnIndexed(cursor);
  return false;
}

bool TfrmFactDef::CheckKeywordCompanion(bool keywording) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  if (type != ftText && type != ftMemo) return false;
  if (keywording && dm->IsClassShared(classKey) && !dm->IsClassFlag4096(classKey) && !dm->IsFactInRemoteTable(fact))
    MessageDlg(QStringLiteral("The class is Local Master Shared and the fact is Local.\rYou can set the Keywording for "
                              "this fact, because it is not \ra Remote Fact.  However if you set this fact Remote, \rthe "
                              "Keywording will be disabled."),
               mtWarning, {mbOK}, 0);
  return UpdateKeywordFact(keywording, fact);
}

void TfrmFactDef::ClearStaleObjectType(int fact) {
  TRDataMan* dm = GetDataMan();
  const int objectType = dm->GetObjRefKey(FactClass, fact, fkObjectType);
  if (objectType <= 0) return;
  const int owner = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  const int typeFact = dm->GetObjRefKey(ClassClass, owner, ClassTypeFact);
  const int typeClass = typeFact > 0 ? dm->GetObjRefKey(FactClass, typeFact, fkRefClass) : 0;
  if (typeFact <= 0 || (typeClass > 0 && dm->IsObsolete(typeClass, objectType))) SetFactNull(fact, fkObjectType);
}

// ---- Starting and ending an edit

bool TfrmFactDef::ConfirmNamingFactChange() {
  return MessageDlg(QStringLiteral("You are about to change important part of attributes for the System Generated "
                                   "Naming Fact.\rIf you proceed, the System Generated Naming may not work properly.  "
                                   "Do you want to proceed ?"),
                    mtConfirmation, {mbYes, mbNo}, 0) != mrNo;
}

void TfrmFactDef::edtFactNameChange(QObject* sender) {
  if (FDisplaying || NoCurrentObject() || vcl::TagOf(sender) == FPendingTag) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const bool namingFact =
      dm->GetObjRefKey(ClassClass, CurrentClassKey(), ClassNameFact) == fact && dm->IsAliasFact(fact);
  if (namingFact) {
    const bool derivation = sender == cmbFactDeriv && cmbFactDeriv->ItemIndex() >= 0 &&
                            cmbFactDeriv->Items().Objects(cmbFactDeriv->ItemIndex()) != derivDerived;
    if ((derivation || vcl::TagOf(sender) == fkExpression) && !ConfirmNamingFactChange()) {
      ShowDetails();
      return;
    }
  }
  if (sender == cmbFactObjType && dm->GetObjRefKey(FactClass, fact, fkObjectType) > 0 &&
      MessageDlg(QStringLiteral("Changing the Object Type for this Fact may have serious repercussions\rif Objects of "
                                "this Type are already created.\rIf you want to proceed, press OK button\rOtherwise "
                                "press Cancel."),
                 mtInformation, {mbOK, mbCancel}, 0) != mrOk) {
    ShowDetails();
    return;
  }
  if ((vcl::TagOf(sender) == fkName && !LockForRename(fact)) || !StartUpdate(FactClass, fact)) {
    ChangeRefused();
    return;
  }
  if (GetObjectKey() == fact) FPendingTag = NoCurrentObject() ? 0 : vcl::TagOf(sender);
}

void TfrmFactDef::edtFactNameExit(QObject* sender) {
  if (vcl::TagOf(sender) != FPendingTag) {
    FPendingTag = 0;
  } else if (DataChangeControl(sender)) {
    FPendingTag = 0;
    ValueWritten();
  } else {
    ShowValidationError();
    ShowDetails();
    if (auto* control = dynamic_cast<TControl*>(sender); control && control->CanFocus()) control->SetFocus();
  }
  UpdateOpButtons();
}

void TfrmFactDef::edtFactExpDurExit() {
  const QString text = edtFactExpDur->Text();
  if (IsValidPeriod(text)) {
    QString normal;
    FormatPeriod(normal, ParsePeriod(text));
    if (normal != text) {
      const QSignalBlocker quiet(edtFactExpDur);
      edtFactExpDur->SetText(normal);
    }
  }
  edtFactNameExit(edtFactExpDur);
}

void TfrmFactDef::FilterPeriodKey(QChar& key) {
  static const QString allowed = QStringLiteral("0123456789\b dhmsw");
  if (!allowed.contains(key)) key = QChar(0);
}

// ---- The write-back

bool TfrmFactDef::SetFactNull(int fact, int key) { return GetDataMan()->SetNull(FactClass, fact, key, true); }

bool TfrmFactDef::RefuseWith(const QString& error) {
  ShowErrorMessage(error);
  ShowDetails();
  return false;
}

void TfrmFactDef::WriteExpiry(const QString& text) {
  GetDataMan()->SetObjVal(FactClass, GetObjectKey(), fkExpiryDuration, 0, text);
  const QSignalBlocker quiet(edtFactExpDur);
  edtFactExpDur->SetText(text);
}

void TfrmFactDef::ShowLocalTableWarning(int classKey) {
  TRDataMan* dm = GetDataMan();
  QString table;
  dm->GetDefaultStorageTable(classKey, table);
  MessageDlg(QStringLiteral("The current class does not have a local table.\rDefault local table of %1 will be used.").arg(table),
             mtWarning, {mbOK}, 0);
  dm->SetObjVal(ClassClass, classKey, ClassDefaultTableUsed, 1, QString());
}

bool TfrmFactDef::DataChangeControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  const int fact = GetObjectKey();
  TRDataMan* dm = GetDataMan();
  if (tag == 0 || dm->ObjNotFound(FactClass, fact)) return false;
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int systemCode = dm->GetObjIntVal(FactClass, fact, fkSystemCode);
  const int extUpdate = dm->GetObjRefKey(FactClass, fact, fkExternalUpdate);
  const int extAccess = dm->GetObjRefKey(FactClass, fact, fkExternalAccess);
  if (auto* inner = dynamic_cast<QWidget*>(control); inner && dynamic_cast<tZoomButton*>(inner->parentWidget()))
    control = inner->parentWidget();
  TComboBox* combo = dynamic_cast<TComboBox*>(control);
  if (auto* zoom = dynamic_cast<tZoomButton*>(control)) combo = zoom->Combo();
  const int index = combo ? combo->ItemIndex() : -1;
  const int selected = combo && index >= 0 ? static_cast<int>(combo->Items().Objects(index)) : 0;
  auto editText = [&]() -> QString {
    if (auto* edit = dynamic_cast<TEdit*>(control)) return edit->Text();
    if (auto* memo = dynamic_cast<TMemo*>(control)) return memo->Text();
    return QString();
  };
  auto refuse = [&](quint8 code) {
    FValidationCode = code;
    return false;
  };
  bool accepted = true;
  switch (tag) {
    case fkName:
      if (!dynamic_cast<TEdit*>(control)) break;
      accepted = SetObjectText(fkName, editText(), 0);
      if (accepted) {
        if (TTreeNode* node = tvCurrent->Selected(); node && node->Level() == 1 && int(node->Data()) == fact)
          node->SetText(editText());
        if (systemCode == 244 || systemCode == 245) ResetSysNameFact();
      }
      break;
    case fkDisplayName:
    case fkLength:
    case fkDescription:
    case fkExpiryDuration:
    case fkDisplayFormat:
    case fkEditMask: accepted = SetObjectText(tag, editText(), 0); break;
    case fkInitialState: {
      if (!chkFactInitROnly->Checked() &&
          (derivation == derivLookup || derivation == derivAlias || derivation == derivIndicator ||
           rdbFactInitNotA->Checked()) &&
          derivation != derivDerived) {
        const QSignalBlocker quiet(chkFactInitROnly);
        chkFactInitROnly->SetChecked(true);
      }
      const int value = (rdbFactInitNotA->Checked() ? 16 : rdbFactInitMand->Checked() ? 32 : 0) +
                        (chkFactInitROnly->Checked() ? 1 : 0);
      accepted = SetObjectText(fkInitialState, QString(), value);
      break;
    }
    case fkDerivation:
      if (index < 0) return refuse(4);
      accepted = DerivationChange(selected);
      break;
    case fkExpression:
      accepted = SetObjectText(fkExpression, editText(), 0);
      if (accepted) SetFactControlStates();
      break;
    case fkSecurityGroup:
      if (index < 0) return refuse(3);
      accepted = SetObjectText(tag, QString(), selected);
      break;
    case fkIcon:
    case fkLocalFact:
    case fkForeignFact:
    case fkEvalTiming:
      if (index < 0) return refuse(tag == fkLocalFact ? 10 : tag == fkForeignFact ? 7 : tag == fkEvalTiming ? 13 : 0);
      accepted = SetObjectText(tag, QString(), selected);
      if (accepted && tag == fkForeignFact && derivation == derivLookup) {
        const int refClass = dm->GetObjRefKey(FactClass, selected, fkRefClass);
        int at = cmbFactRefClass->Items().IndexOfObject(refClass);
        if (at < 0 && refClass > 0) {
          QString name;
          dm->GetObjectName(ClassClass, refClass, name);
          at = cmbFactRefClass->Items().AddObject(name, refClass);
        }
        {
          const QSignalBlocker quiet(cmbFactRefClass);
          cmbFactRefClass->SetItemIndex(at);
        }
        DataChangeControl(cmbFactRefClass);
        const QSignalBlocker quiet(chkFactUsaSch);
        chkFactUsaSch->SetChecked(false);
        if (!dm->IsClassExternal(CurrentClassKey())) chkFactUsaSch->SetChecked(LookupSearchable());
        WriteFlags(fkUsage);
      }
      break;
    case fkRefClass:
      if (index < 0) return refuse(6);
      accepted = RefClassChange(selected);
      break;
    case fkFilterSearch:
      if (!rdbFilterSearch->Checked()) break;
      if (selected > 0) {
        accepted = SetObjectText(fkFilterSearch, QString(), selected);
        if (accepted) {
          SetFactNull(fact, fkForeignFact);
          const QSignalBlocker quiet(cmbFactForeign);
          cmbFactForeign->SetItemIndex(-1);
        }
      } else if ((type == ftReference && derivation != derivLookup) || derivation == derivIndicator) {
        accepted = refuse(14);
      }
      SetFactControlStates();
      break;
    case fkUsage: accepted = UsageChange(control); break;
    case fkColumn:
      if (control == btnFactRemTblCol) return DataChangeControl(edtFactRemTblCol);
      accepted = SetObjectText(fkColumn, edtFactRemTblCol->Text(), 0);
      break;
    case fkExternalAccess:
    case fkExternalUpdate:
      if (index < 0) return refuse(tag == fkExternalAccess ? 11 : 12);
      accepted = SetObjectText(tag, QString(), selected);
      if (accepted) {
        if (selected < 1) {
          if (derivation != derivLookup && derivation != derivIndicator && extAccess < 1 && extUpdate < 1 &&
              !dm->IsClassExternal(CurrentClassKey()) &&
              (tag == fkExternalUpdate || (type != ftReferenceSubset && derivation == derivDerived)))
            dm->AllocateFactStorage(fact, true);
          chkFactUsaSch->SetEnabled(true);
        } else {
          dm->ClearFactStorage(fact);
          const QSignalBlocker quietSearch(chkFactUsaSch), quietSoundex(chkFactUsaSdx);
          chkFactUsaSch->SetChecked(false);
          chkFactUsaSch->SetEnabled(false);
          chkFactUsaSdx->SetChecked(false);
          WriteFlags(fkUsage);
        }
        SetFactControlStates();
      }
      break;
    case fkAttributes: {
      const int before = dm->GetObjIntVal(FactClass, fact, fkAttributes);
      accepted = SetObjectText(fkAttributes, QString(), AttributeFlagsFromBoxes(0));
      if (accepted) {
        if (dm->GetObjIntVal(FactClass, fact, fkAttributes) & 64) WriteExpiry(QStringLiteral("0d"));
        else if (before & 64) WriteExpiry(QStringLiteral("10m"));
      }
      break;
    }
    case fkFilterExpr:
      if (rdbFilterExpr->Checked()) accepted = SetObjectText(fkFilterExpr, memFilterExpr->Text(), 0);
      break;
    case fkCeiling: {
      const QString text = edtCeiling->Text().trimmed();
      int value = static_cast<int>(0x80000000u);
      if (!text.isEmpty()) {
        bool number = false;
        value = text.toInt(&number);
        if (!number || value < 0) return refuse(23);
        if (value > dm->GetHardRowLimit()) return refuse(24);
      }
      accepted = SetObjectText(fkCeiling, QString(), value);
      break;
    }
    case fkParentFact:
    case fkObjectType:
    case fkAttributeType:
      if (index < 0) return false;
      accepted = SetObjectText(tag, QString(), selected);
      break;
    case fkCategories: {
      QStringList items;
      for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
      accepted = SetObjectText(fkCategories, items.join(QLatin1Char(',')), 0);
      break;
    }
    default: break;
  }
  if (accepted && !DefaultCategory.isEmpty()) ApplyDefaultCategory(this, lbxCategories, FactClass, fact);
  return accepted;
}

bool TfrmFactDef::DerivationChange(int d) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  const int o = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  if (o == derivLookup && d >= derivNone && d <= derivDefault) {
    if (!SetObjectText(fkLocalFact, QString(), 0) || !SetObjectText(fkForeignFact, QString(), 0)) return false;
  }
  if (!SetObjectText(fkDerivation, QString(), d)) return false;
  if (d == derivIndicator) {
    edtFactLength->SetText(QStringLiteral("1"));
    SetObjectText(fkLength, QStringLiteral("1"), 0);
  } else if (type != ftText) {
    edtFactLength->SetText(QString());
    SetObjectText(fkLength, QString(), 0);
  }
  const bool isNew = dm->IsCreated(FactClass, fact);
  QString table, column;
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  dm->GetObjStrVal(FactClass, fact, fkColumn, column);
  if (d == derivLookup || d == derivIndicator || (d == derivDerived && isNew)) {
    dm->ClearFactStorage(fact);
  } else if (isNew) {
    if (dm->IsClassExternal(classKey) || dm->GetObjRefKey(FactClass, fact, fkExternalAccess) > 0 ||
        dm->GetObjRefKey(FactClass, fact, fkExternalUpdate) > 0)
      dm->ClearFactStorage(fact);
    else if (table.isEmpty() || column.isEmpty())
      dm->AllocateFactStorage(fact, true);
  }
  auto readOnly = [&] {
    const int state = dm->GetObjIntVal(FactClass, fact, fkInitialState);
    if (!(state & 1)) dm->SetObjVal(FactClass, fact, fkInitialState, state | 1, QString());
  };
  dm->GetObjStrVal(FactClass, fact, fkTable, table);
  dm->GetObjStrVal(FactClass, fact, fkColumn, column);
  switch (d) {
    case derivDerived:
      if (table.isEmpty() && column.isEmpty()) readOnly();
      if (o != derivDerived) WriteExpiry(QStringLiteral("10m"));
      break;
    case derivLookup: {
      readOnly();
      const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
      const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
      const bool searching = foreign > 0 && (dm->GetObjIntVal(FactClass, foreign, fkUsage) & 4);
      dm->SetObjVal(FactClass, fact, fkUsage, searching ? usage | 4 : usage & ~4, QString());
      WriteExpiry(QStringLiteral("0d"));
      break;
    }
    case derivAlias: readOnly(); break;
    case derivIndicator:
      readOnly();
      if (o != derivIndicator) WriteExpiry(QStringLiteral("10m"));
      break;
    default: break;
  }
  FillLocalFacts();
  Label12->SetCaption(d == derivAlias    ? QStringLiteral("Text Fact")
                      : d == derivLookup ? QStringLiteral("Lookup Reference Fact")
                                         : QStringLiteral("Reference Fact"));
  if (o >= derivNone && o <= derivDerived && !(d >= derivNone && d <= derivDerived)) {
    QString expression;
    dm->GetObjMemoVal(FactClass, fact, fkExpression, expression);
    if (!expression.isEmpty()) {
      SetFactNull(fact, fkExpression);
      const QSignalBlocker quiet(memFactCalc);
      memFactCalc->SetText(QString());
    }
  }
  const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
  if ((usage & 16384) && (o == derivDerived || o == derivLookup) && d != derivDerived && d != derivLookup)
    dm->SetObjVal(FactClass, fact, fkUsage, usage & ~16384, QString());
  ShowDetails();
  return true;
}

bool TfrmFactDef::RefClassChange(int c) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  const int r = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  if (c != r && dm->GetObjRefKey(ClassClass, classKey, ClassTypeFact) == fact) FLastObjectTypeClass = 0;
  if (HasStoredForeignKey(fact) && c != r) {
    UpdateLinkFacts(false, fact);
    dm->SetObjVal(FactClass, fact, fkUsage, dm->GetObjIntVal(FactClass, fact, fkUsage) & ~4096, QString());
  }
  const bool written = SetObjectText(fkRefClass, QString(), c);
  if (written && dm->GetObjIntVal(FactClass, fact, fkFactType) == ftReference && chkUseStorage->Checked() &&
      dm->IsCreated(FactClass, fact) && IsColumnIndexed(fact) == dm->IsClassStatic(c))
    dm->AllocateFactStorage(fact, true);
  FillForeignFacts();
  if (written && zbtFactSearch->Combo()->Enabled()) {
    const int all = dm->GetObjRefKey(ClassClass, c, ClassAllSearch);
    if (all > 0) SetObjectText(fkFilterSearch, QString(), all);
    FillFilterSearches();
    zbtFactSearch->SetItemIndex(zbtFactSearch->Combo()->Items().IndexOfObject(all > 0 ? all : -1));
  }
  if (c > 0 && written && c != r && dm->GetObjIntVal(FactClass, fact, fkDerivation) != derivLookup &&
      !rdbFilterSearch->Checked()) {
    int identity = dm->GetObjRefKey(ClassClass, c, ClassDisplayNameFact);
    if (identity <= 0) identity = dm->GetObjRefKey(ClassClass, c, ClassNameFact);
    {
      const QSignalBlocker quiet(cmbFactForeign);
      cmbFactForeign->SetItemIndex(cmbFactForeign->Items().IndexOfObject(identity));
    }
    if (cmbFactForeign->ItemIndex() >= 0) DataChangeControl(cmbFactForeign);
  }
  if (written && c == classKey) FillParentFacts();
  ShowDetails();
  return written;
}

bool TfrmFactDef::UsageChange(QObject* box) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const bool checked = dynamic_cast<TCheckBox*>(box) && static_cast<TCheckBox*>(box)->Checked();
  if (box == chkFactUsaSch && checked) {
    bool allowed = true;
    CheckSearchable(allowed);
    if (!allowed) {
      const QSignalBlocker quiet(chkFactUsaSch);
      chkFactUsaSch->SetChecked(false);
      ShowErrorMessage(kLookupSearchable);
      return false;
    }
  }
  bool accepted = true;
  if (box == chkFactUsaKwd) accepted = CheckKeywordCompanion(checked);
  else if (box == chkFactUsaSdx) accepted = SetSoundexUsage(checked);
  else if (box == chkFactUsaCI) accepted = SetCaseInsensitiveUsage(checked);
  else if (box == chkFactUsaStorFrgnKey) accepted = UpdateLinkFacts(checked, fact);
  if (!accepted) return false;
  if (dm->ObjNotFound(FactClass, fact)) return true;
  int value = 0;
  const std::pair<TQvCheckBox*, int> plain[] = {{chkFactUsaSum, 1},      {chkFactUsaDet, 2},
                                                {chkFactUsaKwd, 8},      {chkFactUsaDateOnly, 1024},
                                                {chkFactUsaFrgnKey, 2048}, {chkFactUsaStorFrgnKey, 4096},
                                                {chkFactUsaDefer, 16384}};
  for (const auto& [b, bit] : plain)
    if (b->Checked()) value |= bit;
  if (chkFactUsaSch->Checked()) {
    value |= 4;
    if (chkFactUsaSdx->Checked()) value |= 16;
    if (chkFactUsaWildCard->Checked()) value |= 64;
    if (chkFactUsaCI->Checked()) value |= 128;
  }
  const int stored = dm->GetObjIntVal(FactClass, fact, fkUsage);
  // Bits the boxes do not show (a link fact's 8192) stay as stored.
  value |= stored & ~(1 | 2 | 4 | 8 | 16 | 64 | 128 | 1024 | 2048 | 4096 | 16384);
  return value == stored || SetObjectText(fkUsage, QString(), value);
}

bool TfrmFactDef::SetObjectText(int key, const QString& text, int value) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->ObjNotFound(FactClass, fact)) return false;
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  auto refuse = [&](quint8 code) {
    FValidationCode = code;
    return false;
  };
  auto writeInt = [&](int v) { return dm->SetObjVal(FactClass, fact, key, v, QString()); };
  auto writeText = [&](const QString& t) { return t.isEmpty() ? SetFactNull(fact, key) : dm->SetObjVal(FactClass, fact, key, 0, t); };
  switch (key) {
    case fkName: {
      QString oldName, display;
      dm->GetObjectName(FactClass, fact, oldName);
      dm->GetObjStrVal(FactClass, fact, fkDisplayName, display);
      // The name is taken before the link facts follow it, their locks held
      // before either changes: a refused name renames nothing and keeps no lock this took.
      TRCommandStep rename = RenameStep(fact);
      if (!rename.LockAll()) return false;
      if (!dm->SetObjVal(FactClass, fact, fkName, 0, text)) {
        rename.GiveBack();
        const int error = dm->GetErrorCode();
        if (error == 21) return refuse(1);
        if (error == 22) return refuse(2);
        return false;
      }
      if (!RenameLinkFacts(fact, text)) {
        dm->SetObjVal(FactClass, fact, fkName, 0, oldName);
        return false;
      }
      if (display == oldName && dm->SetObjVal(FactClass, fact, fkDisplayName, 0, text)) {
        const QSignalBlocker quiet(edtDisplayName);
        edtDisplayName->SetText(text);
      }
      return true;
    }
    case fkDisplayName:
      if (text.isEmpty()) return refuse(2);
      return dm->SetObjVal(FactClass, fact, key, 0, text);
    case fkInitialState:
    case fkSecurityGroup:
    case fkUsage:
    case fkEvalTiming:
    case fkDataType:
    case fkParentFact:
      return writeInt(value);
    case fkLocalFact:
    case fkForeignFact:
    case fkExternalAccess:
    case fkExternalUpdate: {
      if (key == fkForeignFact && value <= 0 && !FDiagnostic && type == ftReference) return refuse(7);
      const bool written = value > 0 || key == fkExternalAccess || key == fkExternalUpdate ? writeInt(value)
                                                                                          : SetFactNull(fact, key);
      if (written && key == fkLocalFact) {
        FillForeignFacts();
        SetFactControlStates();
      }
      if (written && key == fkExternalAccess) SetFactControlStates();
      return written;
    }
    case fkDerivation: {
      if (value == derivIndicator && type != ftInteger) return refuse(5);
      if (value == derivReferenceSubset) return refuse(17);
      if (!dm->IsCreated(FactClass, fact)) {
        QString table;
        dm->GetObjStrVal(FactClass, fact, fkTable, table);
        if ((value == derivLookup || value == derivIndicator) && !table.isEmpty()) return refuse(20);
        if (!(value >= derivNone && value <= derivDerived) && value != derivLookup && value != derivIndicator &&
            table.isEmpty() && !dm->IsClassExternal(CurrentClassKey()))
          return refuse(20);
      }
      if (!writeInt(value)) return false;
      SetRefClassList();
      FillLocalFacts();
      FillForeignFacts();
      SetFactControlStates();
      return true;
    }
    case fkExpression:
    case fkExpiryDuration:
    case fkEditMask: return writeText(text);
    case fkLength: {
      const QString trimmed = text.trimmed();
      if (trimmed.isEmpty()) {
        if (type == ftText) return refuse(15);
        if (type == ftInteger && derivation == derivIndicator) return refuse(25);
        return SetFactNull(fact, key);
      }
      bool number = false;
      const int length = trimmed.toInt(&number);
      if (!number) return refuse(16);
      if (type == ftText) {
        if (!writeInt(length)) return false;
        const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
        if (dm->IsFactInRemoteTable(fact)) {
          if (usage & 16) RemoteCompanionColumn(fact, true, true);
          if (usage & 128) RemoteCompanionColumn(fact, false, true);
        } else if (usage & (16 | 128)) {
          UpdateSoundexFact(true, fact);
        }
        return true;
      }
      if (type == ftInteger && derivation == derivIndicator && length < 0) return refuse(25);
      return writeInt(length);
    }
    case fkIcon: return value > 0 ? writeInt(value) : SetFactNull(fact, key);
    case fkRefClass: {
      bool written;
      if (value > 0) written = writeInt(value);
      else if (FDiagnostic || type != ftReference || derivation == derivLookup) written = SetFactNull(fact, key);
      else return refuse(6);
      if (written) {
        FillFilterSearches();
        FillForeignFacts();
      }
      SetFactControlStates();
      return written;
    }
    case fkFilterSearch: {
      if (!(value > 0 ? writeInt(value) : SetFactNull(fact, key))) return false;
      SetFactNull(fact, fkFilterExpr);
      const QSignalBlocker quiet(memFilterExpr);
      memFilterExpr->SetText(QString());
      return true;
    }
    case fkDescription:
    case fkDisplayFormat: return dm->SetObjVal(FactClass, fact, key, 0, text);
    case fkColumn:
      if (text.isEmpty()) return SetFactNull(fact, key);
      if (text == QStringLiteral(" <<Local Storage>>")) return true;
      return dm->SetObjVal(FactClass, fact, key, 0, text);
    case fkAttributes: {
      const int stored = dm->GetObjIntVal(FactClass, fact, fkAttributes);
      return writeInt((value & ~1) | (stored & 1));
    }
    case fkFilterExpr: {
      if (!writeText(text)) return false;
      SetFactNull(fact, fkFilterSearch);
      const QSignalBlocker quiet(zbtFactSearch->Combo());
      zbtFactSearch->SetItemIndex(-1);
      return true;
    }
    case fkCeiling: return value == static_cast<int>(0x80000000u) ? SetFactNull(fact, key) : writeInt(value);
    case fkCategories: return dm->SetObjVal(FactClass, fact, key, 0, text.trimmed().isEmpty() ? text : WrapCategoryDelimiters(text));
    case fkObjectType: return value != 0 ? writeInt(value) : SetFactNull(fact, key);
    case fkAttributeType:
      if (!writeInt(value)) return false;
      if (dm->IsCreated(FactClass, fact)) AttributeTypeChosen().insert(fact);
      return true;
    default: return true;
  }
}

// ---- Commands

QString TfrmFactDef::NewFactName(int classKey) {
  TRDataMan* dm = GetDataMan();
  QString name = QStringLiteral("New_Fact");
  for (int n = 2; !dm->IsFactNameUnique(classKey, 0, name); ++n) name = QStringLiteral("New_Fact_%1").arg(n);
  return name;
}

QString TfrmFactDef::CopyFactName(int classKey, const QString& source) {
  TRDataMan* dm = GetDataMan();
  QString name = QStringLiteral("Copy_of_") + source;
  for (int n = 2; !dm->IsFactNameUnique(classKey, 0, name); ++n) name = QStringLiteral("Copy_%1_of_%2").arg(n).arg(source);
  return name;
}

void TfrmFactDef::AddNewFactNode(int fact, bool edit) {
  TRDataMan* dm = GetDataMan();
  const int classKey = dm->GetObjRefKey(FactClass, fact, fkOwningClass);
  pgcListView->SetActivePage(tsCurrent);
  TTreeNode* node = AddFactNode(tvCurrent, GetClassNode(tvCurrent, classKey), fact);
  node->Parent()->Expand(false);
  SelectNode(node, true);
  if (edit && tvCurrent->isVisible()) node->EditText();
}

void TfrmFactDef::New() {
  TfrmMaint::New();
  const int classKey = CurrentClassKey();
  if (!ValidateChanges() || classKey <= 0) return;
  if (!StartUpdate(FactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  TfrmFactType dialog(this);
  const int type = dialog.ShowModal();
  if (type == TypeDialogCancelled || type <= 0) return;
  TRDataMan* dm = GetDataMan();
  const int fact = CreateNewObject(FactClass);
  if (fact <= 0) return;
  const QString name = NewFactName(classKey);
  dm->SetObjVal(FactClass, fact, fkName, 0, name);
  dm->SetObjVal(FactClass, fact, fkDisplayName, 0, name);
  dm->SetObjVal(FactClass, fact, fkDescription, 0, name + QStringLiteral(" Description"));
  dm->SetObjVal(FactClass, fact, fkEvalTiming, 1, QString());
  dm->SetFull(FactClass, fact);
  dm->SetObjVal(FactClass, fact, fkSecurityGroup, dm->GetObjRefKey(ClassClass, classKey, ClassSecurityGroup), QString());
  dm->SetObjVal(FactClass, fact, fkDerivation, derivNone, QString());
  dm->SetObjVal(FactClass, fact, fkOwningClass, classKey, QString());
  dm->SetObjVal(FactClass, fact, fkFactType, type, QString());
  for (int key : {fkParentFact, fkForeignFact, fkLocalFact, fkRefClass, fkIcon, fkFilterSearch, fkExpiryDuration})
    SetFactNull(fact, key);
  dm->SetObjVal(FactClass, fact, fkCategories, 0, QString());
  dm->SetObjVal(FactClass, fact, fkVersion, 0, QString());
  if (type == ftText) {
    dm->SetObjVal(FactClass, fact, fkLength, 40, QString());
    SetFactNull(fact, fkCeiling);
  } else if (type == ftReferenceSubset) {
    dm->SetObjVal(FactClass, fact, fkDerivation, derivDerived, QString());
    dm->SetObjVal(FactClass, fact, fkEvalTiming, 3, QString());
    dm->SetObjVal(FactClass, fact, fkInitialState, 1, QString());
    SetFactNull(fact, fkLength);
    dm->SetObjVal(FactClass, fact, fkCeiling, dm->GetDefaultRowLimit(), QString());
  } else {
    SetFactNull(fact, fkLength);
    SetFactNull(fact, fkCeiling);
  }
  SetFactNull(fact, fkStructure);
  dm->AddFactToClass(fact);
  QString localTable;
  dm->GetObjStrVal(ClassClass, classKey, ClassLocalTable, localTable);
  if (dm->IsClassExternal(classKey) || type == ftReferenceSubset) {
    dm->ClearFactStorage(fact);
  } else if (localTable.isEmpty() && type != ftMemo && type != ftImage) {
    dm->SetFactRemoteStorage(fact);
  } else {
    if (localTable.isEmpty()) ShowLocalTableWarning(classKey);
    dm->AllocateFactStorage(fact, true);
  }
  if (!DefaultCategory.isEmpty())
    dm->SetObjVal(FactClass, fact, fkCategories, 0, WrapCategoryDelimiters(DefaultCategory));
  AddPendingSubsetFact(fact);
  AddNewFactNode(fact, true);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactDef::CopyObject() {
  TRDataMan* dm = GetDataMan();
  const int source = GetObjectKey(), classKey = CurrentClassKey();
  if (!ValidateChanges() || dm->ObjNotFound(FactClass, source)) return;
  if (!StartUpdate(FactClass, NewObjectKey)) {
    ShowDetails();
    return;
  }
  const int copy = dm->CopyObject(FactClass, source);
  if (copy <= 0) return;
  QString sourceName;
  dm->GetObjectName(FactClass, source, sourceName);
  const QString name = CopyFactName(classKey, sourceName);
  dm->SetObjVal(FactClass, copy, fkName, 0, name);
  dm->SetObjVal(FactClass, copy, fkDisplayName, 0, name);
  dm->AddFactToClass(copy);
  const int derivation = dm->GetObjIntVal(FactClass, source, fkDerivation);
  const int type = dm->GetObjIntVal(FactClass, source, fkFactType);
  QString sourceTable;
  dm->GetObjStrVal(FactClass, source, fkTable, sourceTable);
  dm->ClearFactStorage(copy);
  if (!dm->IsClassExternal(classKey)) {
    const bool service = dm->GetObjRefKey(FactClass, source, fkExternalAccess) > 0 ||
                         dm->GetObjRefKey(FactClass, source, fkExternalUpdate) > 0;
    const bool skip = derivation == derivLookup || derivation == derivIndicator ||
                      (type == ftReferenceSubset && sourceTable.isEmpty()) || service;
    if (!skip && HasStorage(source)) dm->AllocateFactStorage(copy, true);
  }
  if (type == ftReferenceSubset) dm->SetObjVal(FactClass, copy, fkSystemCode, 0, QString());
  if (dm->GetObjIntVal(FactClass, source, fkSystemCode) == 254)
    dm->SetObjVal(FactClass, copy, fkExpression, 0, QStringLiteral("1<>1"));
  SetFactNull(copy, fkParentFact);
  const int sourceParent = dm->GetObjRefKey(FactClass, source, fkParentFact);
  if (sourceParent > 0 && dm->GetObjRefKey(FactClass, source, fkRefClass) == classKey)
    if (const int subset = CreateRefSubsetFact(copy); subset > 0)
      dm->SetObjVal(FactClass, copy, fkParentFact, subset, QString());
  AddPendingSubsetFact(copy);
  AddNewFactNode(copy, true);
  if (HasStoredForeignKey(copy)) UpdateLinkFacts(chkFactUsaStorFrgnKey->Checked(), copy);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactDef::Rename() {
  TfrmMaint::Rename();
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (!LockForRename(fact) || !StartUpdate(FactClass, fact)) {
    ShowDetails();
    return;
  }
  if (GetObjectKey() != fact || dm->ObjNotFound(FactClass, fact) || dm->IsObsolete(FactClass, fact)) return;
  if (TTreeNode* node = tvCurrent->Selected()) node->EditText();
}

void TfrmFactDef::ControlRecycling() {
  const int fact = GetObjectKey();
  if (GetDataMan()->ObjNotFound(FactClass, fact)) return;
  activateWindow();
  if (!ValidateChanges()) return;
  SetFactObsolete(fact);
}

bool TfrmFactDef::Restore() {
  activateWindow();
  ValidateChanges();
  const int fact = GetObjectKey();
  if (!GetDataMan()->ObjNotFound(FactClass, fact)) SetFactObsolete(fact);
  return true;
}

void TfrmFactDef::MakeObsolete() {
  activateWindow();
  const int fact = GetObjectKey();
  if (!ValidateChanges() || GetDataMan()->ObjNotFound(FactClass, fact)) return;
  if (GetDataMan()->IsSystemObject(FactClass, fact, true)) {
    ShowErrorMessage(QStringLiteral("Core facts can not be obsolete"));
    return;
  }
  SetFactObsolete(fact);
}

TRObjRef TfrmFactDef::UndoTarget() {
  const int fact = GetObjectKey();
  return GetDataMan()->ObjNotFound(FactClass, fact) ? TRObjRef{0, 0} : TRObjRef{FactClass, fact};
}

bool TfrmFactDef::Undo() {
  activateWindow();
  const int fact = GetObjectKey();
  if (GetDataMan()->ObjNotFound(FactClass, fact)) return true;
  FPendingTag = 0;
  // A command on the fact goes back alone: the user's edits and lock from before it stay for the next Undo.
  if (GetDataMan()->CommandJournal().Holds({FactClass, fact}))
    TakeBackCommandOf(fact);
  else
    UndoFact(fact);
  AttributeTypeChosen().remove(fact);
  ShowDetails();
  return true;
}

void TfrmFactDef::BeforeCancel() {
  TRDataMan* dm = GetDataMan();
  TTreeView* tree = ActiveListTree();
  TTreeNode* selected = tree->Selected();
  auto isNew = [&](TTreeNode* n) {
    return dm->IsCreated(n->Level() == 0 ? ClassClass : FactClass, static_cast<int>(n->Data()));
  };
  if (selected && selected->Level() == 1 && isNew(selected)) {
    FCurrentClassNode = nullptr;
    TTreeNode* next = selected;
    while (next && isNew(next)) next = next->GetNextSibling() ? next->GetNextSibling() : next->GetNextVisible();
    const QSignalBlocker quiet(tree);
    tree->SetSelected(nullptr);
    if (next) SelectNode(next, true);
  }
  QList<int> created;
  int fact = 0;
  dm->ObjIterInit(FactClass, fact);
  while (dm->ObjIterNext(FactClass, fact))
    if (dm->IsCreated(FactClass, fact)) created << fact;
  for (int key : created) {
    DeleteFactNode(key);
    dm->RemoveFactFromClass(key);
  }
  FPendingSubsetFacts.Clear();
}

void TfrmFactDef::GetCurrentObj(int& classKey, int& objKey) {
  const int fact = GetObjectKey();
  const bool found = !GetDataMan()->ObjNotFound(FactClass, fact);
  classKey = found ? FactClass : 0;
  objKey = found ? fact : 0;
}

// ---- Life cycle

void TfrmFactDef::ClassLocked(int classKey) {
  TfrmMaint::ClassLocked(classKey);
  TRDataMan* dm = GetDataMan();
  if (classKey == FactClass) {
    dm->ClearClassFactsLoaded();
    return;
  }
  if (classKey == ClassClass) {
    const int current = CurrentClassKey();
    if (current > 0) {
      dm->GetFullObject(ClassClass, current, false, false);
      if (!dm->IsCreated(ClassClass, current) && !dm->AreClassFactsLoaded(current)) {
        dm->LoadClassFacts(current, true);
        dm->AssignSystemFacts(current);
      }
    }
    if (FToolMode) RefreshListView();
    ShowDetails();
  }
  int key = 0;
  dm->ObjIterInit(ClassClass, key);
  while (dm->ObjIterNext(ClassClass, key)) {
    if (!IsClassListed(key) || dm->GetObjectNode(ClassClass, key, CurrentNodeId) ||
        dm->GetObjectNode(ClassClass, key, ObsoleteNodeId))
      continue;
    GetClassNode(dm->IsObsolete(ClassClass, key) ? static_cast<TTreeView*>(tvObsolete) : tvCurrent, key);
    dm->AddObjList(key, nullptr, false);
  }
}

void TfrmFactDef::CommitComplete() {
  TfrmMaint::CommitComplete();
  ReloadCurrentClass();
  AttributeTypeChosen().clear();
  RefreshListView();
  ShowDetails();
  ShowClassLockState();
  BuildPendingStorage();
}

int TfrmFactDef::BeginUpdates(int classKey, int objKey) {
  TRDataMan* dm = GetDataMan();
  const int result = TfrmMaint::BeginUpdates(classKey, objKey);
  if (result == 0) {
    ShowDetails();
    return 0;
  }
  if (result == 2) {
    ReloadObject(classKey, objKey, true);
    RefreshListView();
    ShowDetails();
  }
  if (!dm->IsClassLocked(ClassClass)) {
    // The class list goes into update as a whole; the fact stays the object in update.
    const int updateClass = FUpdateClass, updateObj = FUpdateObj;
    const double updateLastUpdate = FUpdateLastUpdate;
    const int classes = TfrmMaint::BeginUpdates(ClassClass, WholeClassKey);
    FUpdateClass = updateClass;
    FUpdateObj = updateObj;
    FUpdateLastUpdate = updateLastUpdate;
    if (classes == 0) {
      ShowDetails();
      return 0;
    }
  }
  ShowClassLockState();
  if (FToolMode && objKey > 0) {
    int owner = dm->ObjNotFound(FactClass, objKey) ? CurrentClassKey() : dm->GetObjRefKey(FactClass, objKey, fkOwningClass);
    if (owner > 0 && !dm->IsCreated(ClassClass, owner) && !dm->AreClassFactsLoaded(owner)) {
      dm->LoadClassFacts(owner, true);
      dm->AssignSystemFacts(owner);
      RefreshListView();
    }
  }
  return result;
}

void TfrmFactDef::SetModalDisplay(int classKey, int& objKey) {
  // The facts of the caller's class, among them the one to show.
  TRDataMan* dm = GetDataMan();
  if (FInitialClassKey > 0) LoadFactsOfClass(FInitialClassKey, false);
  const int asked = objKey;
  if (asked > 0) {
    TfrmMaint::SetModalDisplay(classKey, objKey);
    if (!dm->IsModified(FactClass, objKey)) dm->GetFullObject(FactClass, objKey, false, false);
    if (FInitialClassKey <= 10) FInitialClassKey = dm->GetObjRefKey(FactClass, objKey, fkOwningClass);
  } else {
    int type = 0;
    FRestrictedReference = asked == -100000;
    if (FRestrictedReference) {
      type = FactTypeReference;
    } else if (asked < 0) {
      type = -asked;
    } else {
      TfrmFactType dialog(this);
      dialog.rdbFactTypeReference->SetChecked(true);
      type = dialog.ShowModal();
      if (type == TypeDialogCancelled || type <= 0) {
        ModalCancel();
        objKey = 0;
        pnlModal->SetVisible(true);
        pgcListView->SetVisible(false);
        return;
      }
    }
    objKey = 0;
    TfrmMaint::SetModalDisplay(classKey, objKey);
    if (!StartUpdate(FactClass, NewObjectKey)) {
      ModalCancel();
      objKey = 0;
      return;
    }
    const int owner = FInitialClassKey;
    const int fact = FModalObj;
    if (owner > 0 && owner < dm->GetNextObjKey(ClassClass) && fact > 0) {
      if (dm->ObjNotFound(ClassClass, owner)) {
        ShowErrorMessage(QStringLiteral("UserObjClass is invalid when creating new fact"));
      } else if (!dm->IsClassFactBased(owner)) {
        ShowErrorMessage(QStringLiteral("UserObjClass is not fact based"));
      } else {
        dm->GetFullObject(ClassClass, owner, false, false);
        const QString name = NewFactName(owner);
        dm->SetObjVal(FactClass, fact, fkName, 0, name);
        dm->SetObjVal(FactClass, fact, fkDisplayName, 0, name);
        dm->SetObjVal(FactClass, fact, fkDescription, 0, name + QStringLiteral(" Description"));
        dm->SetObjVal(FactClass, fact, fkOwningClass, owner, QString());
        dm->SetObjVal(FactClass, fact, fkSecurityGroup, dm->GetObjRefKey(ClassClass, owner, ClassSecurityGroup), QString());
        dm->SetObjVal(FactClass, fact, fkDerivation, derivNone, QString());
        SetFactNull(fact, fkStructure);
        dm->SetObjVal(FactClass, fact, fkEvalTiming, 1, QString());
        dm->SetObjVal(FactClass, fact, fkFactType, type, QString());
        if (type == FactTypeReference) dm->SetObjVal(FactClass, fact, fkCeiling, dm->GetDefaultRowLimit(), QString());
        else SetFactNull(fact, fkCeiling);
        if (dm->IsClassExternal(owner)) dm->ClearFactStorage(fact);
        else dm->AllocateFactStorage(fact, true);
        dm->AddFactToClass(fact);
      }
    }
    objKey = FModalObj;
  }
  GetDataMan()->GetNames(ClassClass);
  FFactClassLocked = dm->IsClassLocked(FactClass);
  ShowDetails();
  UpdateOpButtons();
}

void TfrmFactDef::FocusOnError(int classKey, int, int& objKey, const std::vector<quint8>&) {
  if (classKey != FactClass) return;
  TRDataMan* dm = GetDataMan();
  TTreeNode* node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, objKey, 0), this));
  if (!node) {
    dm->GetFullObject(FactClass, objKey, false, false);
    const int owner = dm->GetObjRefKey(FactClass, objKey, fkOwningClass);
    if (owner > 0 && !dm->ObjNotFound(ClassClass, owner)) {
      LoadFactsOfClass(owner, false);
      RefreshListView();
      if (TTreeNode* classNode = GetClassNode(tvCurrent, owner)) classNode->Expand(false);
    }
    node = static_cast<TTreeNode*>(NodeRegistry().FindOwned(dm->GetObjectNode(FactClass, objKey, 0), this));
  }
  if (node && !dm->ObjNotFound(FactClass, objKey)) {
    ShowObjectPage(FactClass, objKey);
    SelectNode(node, true);
  } else {
    ShowErrorMessage(QStringLiteral("Object %1 is invalid.").arg(objKey));
  }
}

// ---- Storage, remote column, categories and expression

void TfrmFactDef::chkUseStorageClick() {
  if (FDisplaying) return;
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (!StartUpdate(FactClass, fact)) {
    const QSignalBlocker quiet(chkUseStorage);
    QString table;
    dm->GetObjStrVal(FactClass, fact, fkTable, table);
    chkUseStorage->SetChecked(!table.isEmpty());
    return;
  }
  if (!dm->ObjNotFound(FactClass, fact) && (dm->IsCreated(FactClass, fact) || dm->IsFactInRemoteTable(fact))) {
    const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
    if (chkUseStorage->Checked()) {
      dm->AllocateFactStorage(fact, true);
      dm->SetObjVal(FactClass, fact, fkUsage, usage & ~16384, QString());
    } else {
      dm->ClearFactStorage(fact);
      dm->SetObjVal(FactClass, fact, fkUsage, usage & ~4, QString());
    }
  }
  ShowDetails();
}

void TfrmFactDef::btnFactRemTblColClick() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  if (dm->ObjNotFound(FactClass, fact)) return;
  QString table;
  dm->GetObjStrVal(ClassClass, classKey, ClassRemoteTable, table);
  dm->GetColumnNames(table);
  TdlgColumnSelect dialog(this);
  dialog.TableName = table;
  dialog.SetFact(fact);
  dialog.OfferLocalStorage = !dm->HasRemoteStorage(classKey) && dm->IsCreated(FactClass, fact);
  if (dialog.ShowModal() != mrOk) return;
  const QString column = dialog.SelectedColumn;
  if (column == TdlgColumnSelect::LocalStorage) {
    QString localTable;
    dm->GetObjStrVal(ClassClass, classKey, ClassLocalTable, localTable);
    if (localTable.isEmpty()) ShowLocalTableWarning(classKey);
    dm->AllocateFactStorage(fact, true);
    dm->SetObjVal(FactClass, fact, fkDataType, 0, QString());
  } else if (!column.isEmpty() && column != edtFactRemTblCol->Text()) {
    dm->ClearFactStorage(fact);
    {
      const QSignalBlocker quiet(edtFactRemTblCol);
      edtFactRemTblCol->SetText(column);
    }
    DataChangeControl(edtFactRemTblCol);
    dm->SetObjVal(FactClass, fact, fkTable, 0, table);
    dm->SetObjVal(FactClass, fact, fkRow, 0, QString());
    dm->SetObjVal(FactClass, fact, fkDataType, dialog.ColumnType, QString());
  }
  ShowDetails();
}

void TfrmFactDef::btnEditCategClick() {
  const int fact = GetObjectKey();
  if (GetDataMan()->ObjNotFound(FactClass, fact)) return;
  if (!ApplyDefaultCategory(this, lbxCategories, FactClass, fact)) return;
  QStringList items, result;
  for (int i = 0; i < lbxCategories->Count(); ++i) items << lbxCategories->Strings(i);
  TQvafrmCategories dialog(this);
  if (dialog.EditCategories(items, result, FactClass, fact) != mrOk) return;
  if (BeginUpdates(FactClass, fact) != 1) return;
  lbxCategories->Clear();
  for (const QString& category : result) lbxCategories->Add(category);
  DataChangeControl(lbxCategories);
}

void TfrmFactDef::btnFactCalcClick() {
  TQvafrmExpressionEditor editor(this);
  editor.mmoExpression->SetReadOnly(!memFactCalc->Enabled() || memFactCalc->ReadOnly());
  QString result;
  // A memo left read-only gives back the text unchanged: nothing to write.
  const QString before = memFactCalc->Text();
  if (editor.EditExpression(lblDerivExpr->Caption(), before, result) != mrOk || result == before) return;
  memFactCalc->SetText(result);  // starts the update, as typing does
  if (FPendingTag == fkExpression && DataChangeControl(memFactCalc)) FPendingTag = 0;
}

void TfrmFactDef::WireEditing() {
  chkUseStorage->OnClick = [this](QObject*) { chkUseStorageClick(); };
  chkCreateRefSubsetFact->OnClick = [this](QObject*) { chkCreateRefSubsetFactClick(); };
  btnFactRemTblCol->OnClick = [this](QObject*) { btnFactRemTblColClick(); };
  btnEditCateg->OnClick = [this](QObject*) { btnEditCategClick(); };
  btnFactCalc->OnClick = [this](QObject*) { btnFactCalcClick(); };
  // A change is written when its control is left, not when the window loses the focus.
  OnDeactivate = nullptr;
}
