// Which detail controls of the Fact Tool may be edited for the current fact:
// one table of rules over the fact's conditions, run in order (a later rule
// overrides an earlier one for the same control). A rule may make a control
// usable (enabled), locked (read-only), shown, clear a check box that no
// longer applies, or run a step that removes a value through the write-back.
#include <QApplication>
#include <QPalette>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/tools/fact/FactDef.h"

using namespace factkeys;

namespace {

// The conditions of the current fact the rules read.
struct TFactConditions {
  bool E = false;          // a current fact exists
  bool R = true;           // the display is read-only
  bool Core = false;       // a system fact
  bool CoreAdmin = false;  // a system fact of an admin-static system class
  bool Sys256 = false;     // system code 256 to 259
  bool New = false;        // created since the last commit
  int Fact = 0, Class = 0, T = 0, D = 0, RC = 0, EA = 0, EU = 0, Sys = 0, TF = 0, LF = 0, AT = 0;
};

using TPredicate = std::function<bool(const TFactConditions&)>;

// One row of the table. Unset parts leave the control as it is.
struct TControlRule {
  std::vector<QWidget*> Controls = {};
  TPredicate Enabled = nullptr, ReadOnly = nullptr, Visible = nullptr, Clear = nullptr;
  std::function<void(const TFactConditions&)> Step = nullptr;  // run after the rest of the row
};

void RuleSetReadOnly(QWidget* w, bool value) {
  if (auto* e = dynamic_cast<TEdit*>(w)) e->SetReadOnly(value);
  else if (auto* m = dynamic_cast<TMemo*>(w)) m->SetReadOnly(value);
  else if (auto* c = dynamic_cast<TQvComboBox*>(w)) c->SetReadOnly(value);
  else if (auto* b = dynamic_cast<TQvCheckBox*>(w)) b->SetReadOnly(value);
  else if (auto* z = dynamic_cast<tZoomButton*>(w)) z->SetReadOnly(value);
  else if (auto* l = dynamic_cast<TQvListBox*>(w)) l->SetReadOnly(value);
}

void RuleSetEnabled(QWidget* w, bool value) {
  if (auto* c = dynamic_cast<TControl*>(w)) c->SetEnabled(value);
  else w->setEnabled(value);
}

void RuleSetVisible(QWidget* w, bool value) {
  if (auto* c = dynamic_cast<TControl*>(w)) c->SetVisible(value);
  else w->setVisible(value);
}

void RuleClear(QWidget* w) {
  if (auto* c = dynamic_cast<TCheckBox*>(w); c && c->Checked()) c->SetChecked(false);
}

bool Between(int v, int low, int high) { return v >= low && v <= high; }

}  // namespace

void TfrmFactDef::SetFactControlStates() {
  TRDataMan* dm = GetDataMan();
  TFactConditions s;
  s.Fact = GetObjectKey();
  s.Class = CurrentClassKey();
  s.E = !dm->ObjNotFound(FactClass, s.Fact);
  s.R = FReadOnly || !s.E || dm->IsObsolete(FactClass, s.Fact) || !FFactClassLocked;
  if (s.E) {
    s.T = dm->GetObjIntVal(FactClass, s.Fact, fkFactType);
    s.D = dm->GetObjIntVal(FactClass, s.Fact, fkDerivation);
    s.RC = dm->GetObjRefKey(FactClass, s.Fact, fkRefClass);
    s.EA = dm->GetObjRefKey(FactClass, s.Fact, fkExternalAccess);
    s.EU = dm->GetObjRefKey(FactClass, s.Fact, fkExternalUpdate);
    s.Sys = dm->GetObjIntVal(FactClass, s.Fact, fkSystemCode);
    s.LF = dm->GetObjRefKey(FactClass, s.Fact, fkLocalFact);
    s.AT = dm->GetObjIntVal(FactClass, s.Fact, fkAttributes);
    s.Core = dm->IsSystemObject(FactClass, s.Fact, true);
    s.New = dm->IsCreated(FactClass, s.Fact);
  }
  s.TF = dm->GetObjRefKey(ClassClass, s.Class, ClassTypeFact);
  s.CoreAdmin = s.Core && dm->IsSystemObject(ClassClass, s.Class, true) && dm->IsClassAdminStatic(s.Class);
  s.Sys256 = Between(s.Sys, 256, 259);
  const bool remote = s.E && dm->IsFactInRemoteTable(s.Fact);
  const bool structText = s.T == ftText && s.D == derivNone && dm->IsClassStructured(s.Class);
  const bool shared = dm->IsClassShared(s.Class);
  const bool locked = FFactClassLocked;
  auto isR = [](const TFactConditions& c) { return c.R; };
  auto isE = [](const TFactConditions& c) { return c.E; };
  auto editable = [](const TFactConditions& c) { return c.E && !c.R; };
  auto filterUsable = [this] { return rdbFilterSearch->Enabled() || rdbFilterExpr->Enabled(); };
  // A foreign (or parent) fact may be chosen.
  auto foreignUsable = [this, dm](const TFactConditions& c, bool lookupOnlyIfNotCore) {
    const bool lookup = c.D == derivLookup && (!lookupOnlyIfNotCore || !c.Core);
    return (c.T == ftReference && chkZFactRefCFact->Checked() && chkZFactRefCCached->Checked()) ||
           (c.T == ftReference && (rdbFilterExpr->Checked() || rdbFilterNone->Checked())) || lookup ||
           (c.T == ftReferenceSubset && c.D == derivDerived && c.RC == c.Class);
    (void)dm;
  };
  auto onlyEmptyItem = [](TComboBox* combo) {
    return combo->Items().Count() == 1 && combo->Items().Strings(0).isEmpty();
  };

  const std::vector<TControlRule> rules = {
      {{edtFactName}, isE, [](auto& c) { return c.R || c.Core; }},
      {{edtFactDesc, cmbSecurityGroup, edtDisplayName}, isE, isR},
      {{edtFactLstMod, edtLastModUser, edtobjkey, edtVersion}, isE},
      {{chkFactAttForceExpire}, [this](auto& c) { return c.E && CanForceExpire(); }, isR, nullptr,
       [this](auto& c) { return c.E && !CanForceExpire(); }},
      {{chkFactAttInclSec}, [](auto& c) { return c.E && c.D == derivIndicator; }, isR, nullptr,
       [](auto& c) { return c.E && c.D != derivIndicator; }},
      {{chkFactAttDenormalised},
       [dm, remote](auto& c) { return c.E && remote && dm->GetObjIntVal(FactClass, c.Fact, fkDataType) == 3; }, isR,
       [](auto&) { return ServerVersionAtLeast(QStringLiteral("7.00.06.00")); }},
      {{rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand}, editable},
      {{chkFactInitROnly, lbxCategories}, isE, isR},
      {{btnEditCateg}, editable},
      {{zbtFactSearch, memFilterExpr}, isE, isR},
      {{rdbFilterNone, rdbFilterSearch, rdbFilterExpr}, editable},
      {{edtFactRemTblCol}, isE, [](auto& c) { return c.R || c.Core; }},
      {{cmbFactDeriv}, isE, [dm](auto& c) {
         return c.Core || c.T == ftReferenceSubset || (c.Sys == 243 && dm->IsAliasFact(c.Fact)) || c.Sys == 244 ||
                c.Sys == 245 || c.D == derivForeignKey || c.R;
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         const bool subset = c.T == ftReferenceSubset;
         Label10->SetCaption(subset ? QStringLiteral("Association Class") : QStringLiteral("Reference Class"));
         lblDerivExpr->SetCaption(subset ? QStringLiteral("Association Filter Expression")
                                         : QStringLiteral("Derivation Expression"));
       }},
      {{chkUseStorage},
       [this, dm, remote](auto& c) {
         return !c.CoreAdmin && c.E && (c.New || remote) && c.T != ftImage && c.T != ftReferenceSubset &&
                Between(c.D, 1, 4) && cmbFactExtAcc->ItemIndex() < 2 && cmbFactExtUpd->ItemIndex() < 2;
         (void)dm;
       },
       isR, [structText](auto&) { return !structText; }},
      {{chkFactUseStruct}, [structText](auto&) { return structText; }, [structText](auto& c) { return structText && !c.New; },
       [structText](auto&) { return structText; }},
      {{cmbFactRefClass}, [](auto& c) { return c.E && (c.T == ftReference || c.T == ftReferenceSubset); },
       [this](auto& c) {
         const bool changeable = !c.R && !IsObjectTypeInUse() &&
                                 ((c.T == ftReference && c.D != derivLookup) || (c.T == ftReferenceSubset && c.D == derivDerived));
         return !changeable || c.D == derivForeignKey;
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm](auto& c) {
         chkZFactRefCCached->SetChecked(dm->IsClassCached(c.RC));
         chkZFactRefCDynamic->SetChecked(!dm->IsClassStatic(c.RC));
         chkZFactRefCRefable->SetChecked(dm->IsClassFlag8(c.RC));
         chkZFactRefCFact->SetChecked(dm->IsClassFactBased(c.RC));
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         if (c.T != ftReference || c.D == derivLookup || c.RC < 1) {
           for (QWidget* w : std::initializer_list<QWidget*>{memFilterExpr, btnFilterExpr, rdbFilterExpr}) RuleSetEnabled(w, false);
         } else {
           RuleSetEnabled(memFilterExpr, c.E);
           RuleSetEnabled(btnFilterExpr, c.E);
           RuleSetEnabled(rdbFilterExpr, c.E && !c.R);
         }
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm, locked](auto& c) {
         zbtFactSearch->SetReadOnly(c.R);
         const int assocA = dm->GetObjRefKey(ClassClass, c.Class, ClassAssocAFact);
         const int assocB = dm->GetObjRefKey(ClassClass, c.Class, ClassAssocBFact);
         const bool searchable =
             dm->IsClassFactBased(c.Class) &&
             ((c.T == ftReference && c.D != derivLookup && c.RC > 0 && c.Fact != assocA && c.Fact != assocB) ||
              c.D == derivIndicator);
         if (searchable) {
           zbtFactSearch->SetEnabled(c.E);
           rdbFilterSearch->SetEnabled(c.E && !c.R);
           return;
         }
         zbtFactSearch->SetEnabled(false);
         rdbFilterSearch->SetEnabled(false);
         if (c.E && dm->GetObjRefKey(FactClass, c.Fact, fkFilterSearch) > 0 && locked) {
           // The search no longer applies: it is removed.
           zbtFactSearch->SetItemIndex(0);
           DataChangeControl(zbtFactSearch);
         } else {
           zbtFactSearch->SetItemIndex(-1);
         }
       }},
      {{rdbFilterNone, lblSortType, rbSortAlpha, rbSortExpr}, [filterUsable](auto&) { return filterUsable(); }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm](auto& c) {
         // The checked filter option: set without starting an edit.
         FDisplaying = true;
         QString expression;
         dm->GetObjStrVal(FactClass, c.Fact, fkFilterExpr, expression);
         if (dm->GetObjRefKey(FactClass, c.Fact, fkFilterSearch) > 0 || zbtFactSearch->ItemIndex() > 0) {
           rdbFilterSearch->SetChecked(true);
           RuleSetEnabled(memFilterExpr, false);
           RuleSetEnabled(btnFilterExpr, false);
         } else {
           zbtFactSearch->SetEnabled(false);
           if (!expression.isEmpty()) {
             RuleSetEnabled(btnFilterExpr, true);
             rdbFilterExpr->SetChecked(true);
           } else {
             rdbFilterNone->SetChecked(true);
             RuleSetEnabled(memFilterExpr, false);
             RuleSetEnabled(btnFilterExpr, false);
           }
         }
         FDisplaying = false;
       }},
      {{edtCeiling},
       [this](auto& c) { return c.E && ((c.T == ftReference && rdbFilterExpr->Checked()) || IsSubsetWithoutStorage()); },
       isR},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, foreignUsable, onlyEmptyItem](auto& c) {
         cmbFactForeign->SetReadOnly(c.R || IsObjectTypeInUse());
         const bool usable = c.D != derivForeignKey && foreignUsable(c, false);
         RuleSetEnabled(cmbFactForeign, usable && c.E && !onlyEmptyItem(cmbFactForeign));
         cmbAssocXRefFact->SetReadOnly(c.R);
         RuleSetEnabled(cmbAssocXRefFact, foreignUsable(c, true) && c.E && !onlyEmptyItem(cmbAssocXRefFact));
       }},
      {{cmbFactLocal}, [](auto& c) { return c.E && (c.D == derivLookup || c.D == derivAlias || c.D == derivSoundex); },
       [](auto& c) { return c.R || c.Core; }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm](auto& c) {
         memFactCalc->SetReadOnly(c.R);
         bool on = false;
         if (Between(c.D, 1, 4) && c.EA <= 0 && c.EU <= 0) on = true;
         else if (c.T == ftReferenceSubset && c.D != derivDerived) on = !dm->IsNull(FactClass, c.Fact, fkExpression);
         RuleSetEnabled(memFactCalc, on && c.E);
         RuleSetEnabled(btnFactCalc, on);
       }},
      {{edtFactDispForm}, [](auto& c) { return c.E && Between(c.T, ftDecimal, ftDateTime); }, isR},
      {{edtFactLength}, [](auto& c) { return c.E && (c.T == ftText || c.D == derivIndicator); },
       [](auto& c) { return c.R || c.Core; }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         Label15->SetEnabled(c.E && (c.T == ftText || c.D == derivIndicator));
         Label15->SetCaption(c.D == derivIndicator ? QStringLiteral("Threshold") : QStringLiteral("Length"));
         const bool parentPair = c.T == ftReferenceSubset && c.D == derivDerived && c.RC == c.Class;
         Label13->SetVisible(!parentPair);
         cmbFactForeign->SetVisible(!parentPair);
         lblParentFact->SetVisible(parentPair);
         cmbAssocXRefFact->SetVisible(parentPair);
         Label13->SetCaption(c.D == derivLookup       ? QStringLiteral("Lookup Foreign Fact")
                             : c.D == derivForeignKey ? QStringLiteral("Foreign Primary Key Fact")
                                                   : QStringLiteral("Reference Identity Fact"));
       }},
      {{chkFactAttUniq, chkFactAttUpper, chkFactAttPassword},
       [this](auto& c) { return c.E && !c.CoreAdmin && c.T == ftText && HasStorage(c.Fact); }, isR, nullptr,
       [this](auto& c) { return c.E && !c.CoreAdmin && !(c.T == ftText && HasStorage(c.Fact)); }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm](auto& c) {
         // The initial state.
         const int assocA = dm->GetObjRefKey(ClassClass, c.Class, ClassAssocAFact);
         const int assocB = dm->GetObjRefKey(ClassClass, c.Class, ClassAssocBFact);
         const bool stored = c.D == derivInitial || c.D == derivDefault || c.D == derivDerived;
         if (!stored || c.T == ftReferenceSubset) {
           if (c.D == derivIndicator) {
             rdbFactInitOpt->SetEnabled(c.E && !c.R);
             rdbFactInitMand->SetEnabled(c.E && !c.R);
             rdbFactInitNotA->SetEnabled(false);
           } else if (c.Fact == assocA) {
             rdbFactInitNotA->SetEnabled(false);
           } else if (c.Fact == assocB) {
             for (TRadioButton* r : {rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand}) r->SetEnabled(false);
           } else if (c.T == ftReferenceSubset) {
             for (TRadioButton* r : {rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand}) r->SetEnabled(false);
             chkFactInitROnly->SetEnabled(false);
           }
         } else if (c.T != ftReference) {
           rdbFactInitMand->SetEnabled(c.E && (c.D == derivInitial || c.D == derivDefault) && !c.R);
         } else if (dm->GetObjIntVal(FactClass, c.Fact, fkInitialState) & 32) {
           for (TRadioButton* r : {rdbFactInitOpt, rdbFactInitNotA, rdbFactInitMand}) r->SetEnabled(false);
         } else {
           rdbFactInitMand->SetEnabled(false);
         }
         chkFactInitROnly->SetReadOnly(c.R);
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         cmbFactIcon->SetReadOnly(c.R);
         const bool on = c.D == derivIndicator || c.T == ftBoolean;
         cmbFactIcon->SetEnabled(on && c.E);
         // The window colour where an icon may be chosen, the light 3D colour elsewhere.
         QPalette palette = cmbFactIcon->palette();
         palette.setColor(QPalette::Base, QApplication::palette().color(on ? QPalette::Base : QPalette::Midlight));
         palette.setColor(QPalette::Button, QApplication::palette().color(on ? QPalette::Base : QPalette::Midlight));
         cmbFactIcon->setPalette(palette);
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm](auto& c) {
         for (TQvComboBox* combo : {cmbFactExtAcc, cmbFactExtUpd}) combo->SetReadOnly(c.R || c.Core);
         const bool on = (c.D == derivDerived || c.D == derivReferenceSubset) && c.T != ftMemo && c.T != ftImage &&
                         (dm->GetObjIntVal(FactClass, c.Fact, fkInitialState) & 1) &&
                         dm->IsNull(FactClass, c.Fact, fkExpression) && !chkUseStorage->Checked();
         if (on) {
           cmbFactExtAcc->SetEnabled(c.E);
           cmbFactExtUpd->SetEnabled(c.E);
           return;
         }
         if (c.E) {
           cmbFactExtAcc->SetItemIndex(0);
           cmbFactExtUpd->SetItemIndex(0);
           // A service that no longer applies is removed.
           if (c.EA > 0) DataChangeControl(cmbFactExtAcc);
           if (c.EU > 0) DataChangeControl(cmbFactExtUpd);
         }
         cmbFactExtAcc->SetEnabled(false);
         cmbFactExtUpd->SetEnabled(false);
       }},
      {{edtFactExpDur},
       [dm](auto& c) {
         if (c.D == derivReferenceSubset)
           return c.E && (dm->IsClassExternal(c.RC) || dm->HasRemoteStorage(c.RC));
         return c.E && (c.D == derivDerived || (c.D == derivIndicator && !(c.AT & 64)) || c.EA >= 1 || c.EU >= 1);
       },
       isR},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, dm, locked](auto& c) {
         cmbFactEvalTim->SetEnabled(c.E);
         const bool readOnly = c.R || (!Between(c.D, derivInitial, derivDerived) && c.EA < 1 && c.EU < 1);
         cmbFactEvalTim->SetReadOnly(readOnly);
         if (readOnly && c.E && c.T != ftReferenceSubset && locked && dm->IsModified(FactClass, c.Fact) &&
             dm->GetObjIntVal(FactClass, c.Fact, fkEvalTiming) != 1) {
           // Timing only matters where it can be chosen: the default stands for the others.
           SetObjectText(fkEvalTiming, QString(), 1);
           const QSignalBlocker quiet(cmbFactEvalTim);
           cmbFactEvalTim->SetItemIndex(cmbFactEvalTim->Items().IndexOfObject(1));
         }
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         edtEditMask->SetReadOnly(c.R);
         const bool on = c.T == ftInteger || c.T == ftText || Between(c.T, ftDecimal, ftDuration);
         edtEditMask->SetEnabled(on && c.E);
         btnEditMaskTest->SetEnabled(on && c.E && !c.R);
       }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) { SetUsageControlStates(c.E, c.R, c.CoreAdmin); }},
      {{}, nullptr, nullptr, nullptr, nullptr, [this, shared, remote](auto& c) {
         edtFactRemTblCol->SetReadOnly(true);
         edtFactRemTblCol->SetEnabled(c.E && shared);
         btnFactRemTblCol->SetEnabled(c.E && !c.R && edtFactRemTblCol->Enabled() && !c.CoreAdmin && !c.Sys256 &&
                                      (c.New || remote));
       }},
      {{chkCreateRefSubsetFact}, [](auto& c) { return c.E && c.T == ftReference && c.RC == c.Class; }, isR},
      {{}, nullptr, nullptr, nullptr, nullptr, [this](auto& c) {
         if (c.E && !c.New && chkFactUsaStorFrgnKey->Checked()) {
           cmbFactRefClass->SetReadOnly(true);
           chkFactUsaStorFrgnKey->SetReadOnly(true);
         }
       }},
      {{lblAttributeType, cmbAttributeType},
       [dm](auto& c) {
         return c.E && (!dm->IsClassStatic(c.Class) || dm->IsClassAdminStatic(c.Class)) && c.T == ftText &&
                Between(c.D, 1, 4) && dm->HasFactStorage(c.Fact);
       },
       isR, [](auto&) { return ServerVersionAtLeast(QStringLiteral("7.00.05.00")); }},
      {{cmbFactObjType}, [](auto& c) { return c.E && c.TF != 0 && c.TF != IntNull; },
       [](auto& c) { return c.R || c.Core; }},
  };

  for (const TControlRule& rule : rules) {
    for (QWidget* w : rule.Controls) {
      if (rule.Visible) {
        const bool visible = rule.Visible(s);
        RuleSetVisible(w, visible);
        // A hidden row is also unusable.
        if (!visible) {
          RuleSetEnabled(w, false);
          continue;
        }
      }
      if (rule.Enabled) RuleSetEnabled(w, rule.Enabled(s));
      if (rule.ReadOnly) RuleSetReadOnly(w, rule.ReadOnly(s));
      // Clearing writes the option back, so it happens only on an editable fact.
      if (rule.Clear && rule.Clear(s) && s.E && !s.R) RuleClear(w);
    }
    if (rule.Step && (s.E || rule.Controls.empty())) rule.Step(s);
  }
}

void TfrmFactDef::SetUsageControlStates(bool editable, bool readOnly, bool coreAdmin) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey(), classKey = CurrentClassKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  const int usage = dm->GetObjIntVal(FactClass, fact, fkUsage);
  const int extAccess = dm->GetObjRefKey(FactClass, fact, fkExternalAccess);
  const int extUpdate = dm->GetObjRefKey(FactClass, fact, fkExternalUpdate);
  const int refClass = dm->GetObjRefKey(FactClass, fact, fkRefClass);
  const bool tableNull = dm->IsNull(FactClass, fact, fkTable);
  const bool external = dm->IsClassExternal(classKey);
  const bool mayClear = editable && !readOnly && !coreAdmin;
  auto set = [&](TQvCheckBox* box, bool enabled, bool clear) {
    box->SetEnabled(enabled);
    box->SetReadOnly(readOnly);
    if (clear && box->Checked()) box->SetChecked(false);
  };
  for (TQvCheckBox* box : {chkFactUsaSum, chkFactUsaDet})
    set(box, editable && type != ftReferenceSubset, false);
  const bool searchable = editable && derivation != derivLookup && CanBeSearchable();
  set(chkFactUsaSch, searchable, !searchable && editable && !readOnly);
  const bool dateOnly = editable && !coreAdmin && type == ftDateTime &&
                        !(dm->IsClassDateRanged(classKey) && dm->IsRangeDateFact(classKey, fact));
  set(chkFactUsaDateOnly, dateOnly, !dateOnly && mayClear);
  const bool keywording = !coreAdmin && (type == ftText || type == ftMemo) && derivation != derivSoundex &&
                          derivation != derivLookup && !tableNull && !external && !dm->IsClassFlag4096(classKey) &&
                          !dm->IsFactInRemoteTable(fact);
  set(chkFactUsaKwd, editable && keywording, !keywording && mayClear);
  const bool soundex = !coreAdmin && type == ftText && HasUsageFlag(4) && !tableNull && derivation != derivLookup &&
                       !external && !(usage & 64) && !(usage & 128) && extAccess < 1 && extUpdate < 1;
  set(chkFactUsaSdx, editable && soundex, !soundex && mayClear);
  const bool wildCard = !coreAdmin && HasUsageFlag(4) && type == ftText && derivation != derivLookup && !tableNull &&
                        !(usage & 16) && !external && (extAccess < 1 || extUpdate < 1);
  for (TQvCheckBox* box : {chkFactUsaWildCard, chkFactUsaCI}) set(box, editable && wildCard, !wildCard && mayClear);
  set(chkFactUsaStorFrgnKey, editable && refClass != 0 && type == ftReference && dm->HasRemoteStorage(refClass), false);
  const bool deferred = !readOnly && (derivation == derivDerived || derivation == derivLookup) && !HasStorage(fact);
  set(chkFactUsaDefer, editable && deferred, false);
  chkFactUsaFrgnKey->SetReadOnly(true);
}

bool TfrmFactDef::CanForceExpire() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  if (derivation == derivDerived) return !chkUseStorage->Checked();
  if (derivation != derivLookup || dm->IsClassCached(CurrentClassKey())) return false;
  const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
  const int localRef = dm->GetObjRefKey(FactClass, local, fkRefClass);
  return localRef == 0 || dm->IsClassStatic(localRef);
}

bool TfrmFactDef::CanBeSearchable() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  const int type = dm->GetObjIntVal(FactClass, fact, fkFactType);
  const int derivation = dm->GetObjIntVal(FactClass, fact, fkDerivation);
  return !(dm->IsClassExternal(CurrentClassKey()) || dm->GetObjRefKey(FactClass, fact, fkExternalAccess) > 0 ||
           dm->GetObjRefKey(FactClass, fact, fkExternalUpdate) > 0 || derivation == derivIndicator || type == ftMemo ||
           type == ftImage || (derivation == derivDerived && type == ftReferenceSubset));
}

bool TfrmFactDef::HasUsageFlag(int bit) {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (bit == 16 && dm->GetObjIntVal(FactClass, fact, fkDerivation) == derivLookup &&
      !dm->IsClassExternal(CurrentClassKey())) {
    const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
    if (!dm->ObjNotFound(FactClass, foreign)) return dm->GetObjIntVal(FactClass, foreign, fkUsage) & bit;
  }
  return dm->GetObjIntVal(FactClass, fact, fkUsage) & bit;
}

bool TfrmFactDef::HasStorage(int fact) {
  TRDataMan* dm = GetDataMan();
  return !dm->IsNull(FactClass, fact, fkTable) && !dm->IsNull(FactClass, fact, fkColumn);
}

bool TfrmFactDef::LookupSearchable() {
  TRDataMan* dm = GetDataMan();
  const int fact = GetObjectKey();
  if (dm->GetObjIntVal(FactClass, fact, fkDerivation) != derivLookup) {
    MessageDlg(QStringLiteral("Called function rFrmFactDef:LookupSearchable on a non lookup fact"), mtError, {mbOK}, 0);
    return true;
  }
  const int foreign = dm->GetObjRefKey(FactClass, fact, fkForeignFact);
  if (foreign > 0 && !dm->ObjNotFound(FactClass, foreign) && !(dm->GetObjIntVal(FactClass, foreign, fkUsage) & 4))
    return false;
  const int local = dm->GetObjRefKey(FactClass, fact, fkLocalFact);
  if (local > 0 && !dm->ObjNotFound(FactClass, local))
    return (dm->GetObjIntVal(FactClass, local, fkUsage) & 4) && HasStorage(local);
  return true;
}
