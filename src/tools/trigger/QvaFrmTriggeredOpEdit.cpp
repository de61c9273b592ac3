// The Trigger Tool's editing: the edit protocol by tag, the writes that keep
// the trigger, its condition and its operation in step, what a new trigger
// type or object class clears, the drop-down lists, the two grids, the
// categories, and the expression and script dialogs.
#include "platform/vcl/Dialogs.h"
#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgPeriod.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/QvaExpressionEditor.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/trigger/TriggerKeys.h"

using namespace trig;

namespace {

bool Positive(int key) { return key > 0 && key != IntNull; }

int ComboValue(const TComboBox* combo) {
  const int i = combo->ItemIndex();
  return i < 0 ? 0 : static_cast<int>(const_cast<TComboBox*>(combo)->Items().Objects(i));
}

void SelectValue(TComboBox* combo, int value) { combo->SetItemIndex(combo->Items().IndexOfObject(value)); }

}  // namespace

// ---- Edit protocol

void TfrmTriggeredOp::ControlOnChange(QObject* sender) {
  if (FDisplaying || NoCurrentObject()) return;
  const int tag = vcl::TagOf(sender);
  if (FPendingTag == tag) return;
  // An edit begins: the three are locked, and the write records what it changes.
  if (!StartUpdateAll(false)) {
    ShowDetails();  // the change is taken back
    return;
  }
  FPendingTag = NoCurrentObject() ? 0 : tag;
}

void TfrmTriggeredOp::ChoiceOnChange(QObject* sender) {
  if (FDisplaying || NoCurrentObject()) return;
  ControlOnChange(sender);
  if (FPendingTag != 0 && FPendingTag == vcl::TagOf(sender)) {
    if (DataChangeControl(sender)) {
      FPendingTag = 0;
    } else {
      ShowValidationError();
      ShowDetails();
    }
  }
  UpdateOpButtons();
}

bool TfrmTriggeredOp::DataChangeControl(QObject* control) {
  Traced trace(this, "DataChangeControl");
  // What the user types is their edit, however many of the three it is written
  // to (a name, a display name, a class that clears the operation's values):
  // Undo of an earlier command keeps it.
  TRCommandStep write = CommandStep();
  write.Add(TriggerClass, GetObjectKey()).Add(ConditionClass, ConditionKey()).Add(OperationClass, OperationKey());
  if (!write.LockAll()) {
    ShowDetails();  // the change is taken back
    return true;
  }
  const bool done = WriteControl(control);
  write.EndEdit();
  // The default category goes on the trigger once the write is judged.
  // Within a command it is part of that command (still running).
  if (done && !NoCurrentObject()) ApplyDefaultCategory(this, lbxCategories, TriggerClass, GetObjectKey());
  return done;
}

bool TfrmTriggeredOp::WriteControl(QObject* control) {
  const int tag = vcl::TagOf(control);
  bool done = true;
  switch (tag) {
    case TrigName:
      if (control != edtTriggerName) return true;  // the tree's label edit writes itself
      done = WriteFact(TrigName, edtTriggerName->Text().trimmed(), 0, 0);
      if (done && tvCurrent->Selected()) tvCurrent->Selected()->SetText(edtTriggerName->Text().trimmed());
      break;
    case TrigDisplayName: done = WriteFact(tag, edtDisplayName->Text(), 0, 0); break;
    case TrigUser: done = WriteFact(tag, QString(), 0, ComboValue(cmbUserKey)); break;
    case CondTriggerType: done = WriteFact(tag, QString(), 0, ComboValue(cmbTriggerType)); break;
    case CondEvalTiming: done = WriteFact(tag, QString(), 0, ComboValue(cmbEvalType)); break;
    case CondObjectClass: done = WriteFact(tag, QString(), 0, ComboValue(cmbObjClass)); break;
    case CondObjectType: done = WriteFact(tag, QString(), 0, ComboValue(cmbObjType)); break;
    case CondGroupFact: done = WriteFact(tag, QString(), 0, ComboValue(cmbGroupFactSelector)); break;
    case TrigCategories: done = WriteFact(tag, treetool::ItemsOf(lbxCategories).join(QLatin1Char(',')), 0, 0); break;
    case CondExpression: done = WriteFact(tag, mmoExpression->Text(), 0, 0); break;
    case CondTimer: done = WriteFact(tag, QString(), rtl::FromQDateTime(dtpTriggerTime->dateTime()), 0); break;
    case CondPeriod: {
      double days = 0;
      try {
        days = ParsePeriod(edtTimeoutPeriod->Text());
      } catch (const EQvgInvalidPeriod& e) {
        qvShowException(e);  // 40973; the stored period stays
        return false;
      }
      done = WriteFact(tag, QString(), days, 0);
      break;
    }
    case OpScript: {
      auto* memo = dynamic_cast<TQvSyntaxMemo*>(control);
      if (!memo) memo = pgcDetail->ActivePage() == tsOTVScript ? mmoOTVScript : mmoScriptPreview;
      done = WriteFact(tag, memo->Text(), 0, 0);
      break;
    }
    default: return true;
  }
  if (!done || NoCurrentObject()) return done;
  const int key = GetObjectKey();
  GetDataMan()->SetModified(TriggerClass, key);
  FollowUp(tag);
  ShowDetails();
  return done;
}

bool TfrmTriggeredOp::SetObjectText(int factKey, const QString& text, int value) {
  return WriteFact(factKey, text, 0, value);
}

int TfrmTriggeredOp::GroupFactIndexOfRow(int row) {
  if (row >= 0 && row < int(FGroupFactRows.size())) return FGroupFactRows[size_t(row)];
  return GetDataMan()->GetObjIntVal(ConditionClass, ConditionKey(), CondGroupFactCount);
}

bool TfrmTriggeredOp::WriteFact(int factKey, const QString& text, double number, int value) {
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return true;
  const int key = GetObjectKey(), cond = ConditionKey(), op = OperationKey();
  bool done = true;
  int code = 0;
  auto set = [&](int cls, int k, int fact, int v, const QString& t) {
    if (dm->SetObjVal(cls, k, fact, v, t)) return true;
    code = dm->GetErrorCode();
    return false;
  };
  switch (factKey) {
    case TrigName: {
      QString oldName, displayName;
      dm->GetObjStrVal(TriggerClass, key, TrigName, oldName);
      dm->GetObjStrVal(TriggerClass, key, TrigDisplayName, displayName);
      if (!set(TriggerClass, key, TrigName, 0, text)) {
        done = false;
      } else if (!set(ConditionClass, cond, CondName, 0, text)) {
        dm->SetObjVal(TriggerClass, key, TrigName, 0, oldName);
        done = false;
      } else if (!set(OperationClass, op, OpName, 0, text)) {
        dm->SetObjVal(TriggerClass, key, TrigName, 0, oldName);
        dm->SetObjVal(ConditionClass, cond, CondName, 0, oldName);
        done = false;
      } else if (displayName == oldName) {
        dm->SetObjVal(TriggerClass, key, TrigDisplayName, 0, text);
      }
      break;
    }
    case TrigDisplayName:
      done = set(TriggerClass, key, TrigDisplayName, 0, text) && set(ConditionClass, cond, CondDisplayName, 0, text) &&
             set(OperationClass, op, OpDisplayName, 0, text);
      break;
    case TrigUser: done = set(TriggerClass, key, TrigUser, value, text); break;
    case TrigCategories: done = set(TriggerClass, key, TrigCategories, 0, WrapCategoryDelimiters(text)); break;
    case CondTriggerType:
    case CondEvalTiming:
    case CondObjectClass:
    case CondObjectType:
    case CondExpression: done = set(ConditionClass, cond, factKey, value, text); break;
    case CondGroupFact: {
      const int count = dm->GetObjIntVal(ConditionClass, cond, CondGroupFactCount);
      const int index = GroupFactIndexOfRow(ssgGroupFacts->Row());
      if (Positive(value)) {
        if (index == count) dm->AddChildObj(ConditionClass, cond, CondGroupFact);
        done = dm->SetChildObjVal(ConditionClass, cond, CondGroupFact, index, value, QString());
        if (!done) code = dm->GetErrorCode();
      } else if (index < count) {
        dm->DeleteChildObj(ConditionClass, cond, CondGroupFact, index);
      }
      break;
    }
    case CondTimer:
    case CondPeriod: {
      const int row = ssgTimeOut->Row();  // row 0 is the header
      const int count = dm->GetObjIntVal(ConditionClass, cond, CondTimeoutCount);
      if (row == count + 1) dm->AddChildObj(ConditionClass, cond, CondTimer);
      done = dm->SetChildDblVal(ConditionClass, cond, factKey, row - 1, number);
      if (!done) code = dm->GetErrorCode();
      break;
    }
    default:
      if (factKey >= OpDisplayName + 1 && factKey <= OpScript) done = set(OperationClass, op, factKey, value, text);
      break;
  }
  if (!done) FValidationError = code == leNameNotUnique ? 1 : code == leEmptyValue ? 2 : 4;
  return done;
}

// ---- Follow-up rules

void TfrmTriggeredOp::FollowUp(int factKey) {
  if (NoCurrentObject()) return;
  TRDataMan* dm = GetDataMan();
  const int cond = ConditionKey(), op = OperationKey();
  auto deleteAll = [&](int fact, int countFact) {
    for (int i = dm->GetObjIntVal(ConditionClass, cond, countFact) - 1; i >= 0; --i)
      dm->DeleteChildObj(ConditionClass, cond, fact, i);
  };
  switch (factKey) {
    case CondTriggerType: {
      const int type = dm->GetObjIntVal(ConditionClass, cond, CondTriggerType);
      if (type != 9 && type != 10) deleteAll(CondGroupFact, CondGroupFactCount);
      if (type == 16) {
        dm->SetNull(ConditionClass, cond, CondExpression, true);
        break;
      }
      deleteAll(CondTimer, CondTimeoutCount);
      if (type == 12 || type == 17 || type == 18)
        for (int fact : {CondExpression, CondObjectClass, CondObjectType}) dm->SetNull(ConditionClass, cond, fact, true);
      break;
    }
    case CondObjectClass:
      dm->SetNull(ConditionClass, cond, CondObjectType, true);
      for (int fact : {OpFact, OpFlagB, OpIntegerA, OpTextB, OpDecimalA}) dm->SetNull(OperationClass, op, fact, true);
      FTypesFilled = false;
      FillObjectTypes(true);
      FillGroupFactSelector();
      break;
    case CondObjectType: CleanUpObjectType(); break;
    default: break;
  }
}

bool TfrmTriggeredOp::IsTiedElsewhere(int fact, int objectType) {
  const int tied = GetDataMan()->GetObjRefKey(FactClass, fact, FactObjectTypeKey);
  return Positive(tied) && tied != objectType;
}

void TfrmTriggeredOp::CleanUpObjectType() {
  TRDataMan* dm = GetDataMan();
  const int cond = ConditionKey();
  const int objectType = dm->GetObjRefKey(ConditionClass, cond, CondObjectType);
  // From the end, so that deleting one does not skip the next.
  for (int i = dm->GetObjIntVal(ConditionClass, cond, CondGroupFactCount) - 1; i >= 0; --i) {
    const int fact = dm->GetObjChildRefKey(ConditionClass, cond, CondGroupFact, i);
    if (Positive(fact) && IsTiedElsewhere(fact, objectType)) dm->DeleteChildObj(ConditionClass, cond, CondGroupFact, i);
  }
}

// ---- Drop-down lists

void TfrmTriggeredOp::DropDown(TComboBox* combo) {
  TRDataMan* dm = GetDataMan();
  if (NoCurrentObject()) return;
  const int cond = ConditionKey();
  vcl::TWaitCursor hourglass;
  switch (vcl::TagOf(combo)) {
    case TrigUser: {
      if (FUsersFilled) return;
      dm->ReloadNames(UserClass);
      combo->Items().Clear();
      int key = 0;
      dm->ObjIterInit(UserClass, key);
      while (dm->ObjIterNext(UserClass, key)) {
        if (dm->IsObsolete(UserClass, key)) continue;
        QString name;
        dm->GetObjectName(UserClass, key, name);
        combo->Items().AddObject(name, key);
      }
      SelectValue(combo, dm->GetObjRefKey(TriggerClass, GetObjectKey(), TrigUser));
      FUsersFilled = true;
      break;
    }
    case CondObjectClass: {
      if (FClassesFilled) return;
      dm->GetAllFull(ClassClass);
      combo->Items().Clear();
      int key = 0;
      dm->ObjIterInit(ClassClass, key);
      while (dm->ObjIterNext(ClassClass, key)) {
        if (dm->IsObsolete(ClassClass, key)) continue;
        if (dm->IsClassStatic(key) && !dm->IsClassAdminStatic(key)) continue;
        QString name;
        dm->GetObjectName(ClassClass, key, name);
        combo->Items().AddObject(name, key);
      }
      SelectValue(combo, dm->GetObjRefKey(ConditionClass, cond, CondObjectClass));
      FClassesFilled = true;
      break;
    }
    case CondObjectType:
      if (!FTypesFilled) FillObjectTypes(true);
      break;
    default: break;
  }
}

void TfrmTriggeredOp::FillObjectTypes(bool withNone) {
  TRDataMan* dm = GetDataMan();
  const bool displaying = FDisplaying;
  FDisplaying = true;
  cmbObjType->Items().Clear();
  if (withNone) cmbObjType->Items().AddObject(QString(), IntNull);
  const int cond = ConditionKey();
  const int objectClass = dm->GetObjRefKey(ConditionClass, cond, CondObjectClass);
  const int typeFact = Positive(objectClass) ? dm->GetObjRefKey(ClassClass, objectClass, ClassTypeFactKey) : 0;
  if (Positive(typeFact)) {
    dm->GetFullObject(FactClass, typeFact, false, false);
    const int refClass = dm->GetObjRefKey(FactClass, typeFact, FactRefClassKey);
    if (Positive(refClass)) treetool::AddLiveObjects(cmbObjType, refClass);
  }
  SelectValue(cmbObjType, dm->GetObjRefKey(ConditionClass, cond, CondObjectType));
  FTypesFilled = true;
  FDisplaying = displaying;
}

void TfrmTriggeredOp::FillGroupFactSelector() {
  TRDataMan* dm = GetDataMan();
  vcl::TWaitCursor hourglass;
  cmbGroupFactSelector->Items().Clear();
  cmbGroupFactSelector->Items().AddObject(QString(), IntNull);
  if (NoCurrentObject()) return;
  const int cond = ConditionKey();
  const int objectClass = dm->GetObjRefKey(ConditionClass, cond, CondObjectClass);
  if (Positive(objectClass) && !dm->ObjNotFound(ClassClass, objectClass)) {
    const int objectType = dm->GetObjRefKey(ConditionClass, cond, CondObjectType);
    const bool groupUpdate = dm->GetObjIntVal(ConditionClass, cond, CondTriggerType) == 10;
    dm->LoadClassFacts(objectClass, false);
    int cursor = 0, fact = 0;
    dm->FactIterInit(objectClass, cursor);
    while (dm->FactIterNext(objectClass, cursor, fact)) {
      if (IsTiedElsewhere(fact, objectType) || dm->IsObsolete(FactClass, fact)) continue;
      const int type = dm->GetObjIntVal(FactClass, fact, FactTypeKey);
      if (type == FactTypeNone || type == FactTypeReferenceSubset) continue;
      const int derivation = dm->GetObjIntVal(FactClass, fact, FactDerivationKey);
      if (groupUpdate && (derivation == 5 || derivation == 7)) continue;
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      cmbGroupFactSelector->Items().AddObject(name, fact);
    }
  }
  const int index = GroupFactIndexOfRow(ssgGroupFacts->Row());
  const int count = dm->GetObjIntVal(ConditionClass, cond, CondGroupFactCount);
  SelectValue(cmbGroupFactSelector, index < count ? dm->GetObjChildRefKey(ConditionClass, cond, CondGroupFact, index) : IntNull);
}

// ---- Grids

void TfrmTriggeredOp::FillGroupFactGrid() {
  TRDataMan* dm = GetDataMan();
  FGroupFactRows.clear();
  for (int r = 0; r < ssgGroupFacts->RowCount(); ++r) ssgGroupFacts->ClearRow(r);
  if (!NoCurrentObject()) {
    const int cond = ConditionKey();
    const int objectType = dm->GetObjRefKey(ConditionClass, cond, CondObjectType);
    const int count = dm->GetObjIntVal(ConditionClass, cond, CondGroupFactCount);
    for (int i = 0; i < count; ++i) {
      const int fact = dm->GetObjChildRefKey(ConditionClass, cond, CondGroupFact, i);
      if (Positive(fact) && IsTiedElsewhere(fact, objectType)) continue;
      FGroupFactRows.push_back(i);
    }
    ssgGroupFacts->SetRowCount(int(FGroupFactRows.size()) + 1);  // and an empty row for a new one
    for (size_t r = 0; r < FGroupFactRows.size(); ++r) {
      const int fact = dm->GetObjChildRefKey(ConditionClass, cond, CondGroupFact, FGroupFactRows[r]);
      QString name;
      if (Positive(fact)) dm->GetObjectName(FactClass, fact, name);
      ssgGroupFacts->SetCellText(0, int(r), name);
    }
  } else {
    ssgGroupFacts->SetRowCount(1);
  }
  ssgGroupFacts->viewport()->update();
}

void TfrmTriggeredOp::FillTimeoutGrid() {
  TRDataMan* dm = GetDataMan();
  for (int r = 1; r < ssgTimeOut->RowCount(); ++r) ssgTimeOut->ClearRow(r);
  ssgTimeOut->SetRowCount(2);
  if (!NoCurrentObject()) {
    const int cond = ConditionKey();
    const int count = dm->GetObjIntVal(ConditionClass, cond, CondTimeoutCount);
    ssgTimeOut->SetRowCount(count + 2);
    for (int i = 0; i < count; ++i) {
      const double timer = dm->GetObjChildDblVal(ConditionClass, cond, CondTimer, i);
      ssgTimeOut->SetCellText(0, i + 1, rtl::ToQDateTime(timer).toString(QStringLiteral("dd/MM/yyyy  hh:mm")));
      ssgTimeOut->SetCellText(1, i + 1, FormatPeriod(dm->GetObjChildDblVal(ConditionClass, cond, CondPeriod, i)));
    }
  }
  ssgTimeOut->viewport()->update();
}

void TfrmTriggeredOp::DeleteGridRow(TDunmoreStringGrid* grid) {
  Traced trace(this, "DeleteGridRow");
  if (NoCurrentObject() || !LockStillCurrent()) return;
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int cond = ConditionKey();
  if (grid == ssgGroupFacts) {
    const int index = GroupFactIndexOfRow(grid->Row());
    if (index < dm->GetObjIntVal(ConditionClass, cond, CondGroupFactCount))
      dm->DeleteChildObj(ConditionClass, cond, CondGroupFact, index);
  } else {
    const int index = grid->Row() - 1;
    if (index >= 0 && index < dm->GetObjIntVal(ConditionClass, cond, CondTimeoutCount))
      dm->DeleteChildObj(ConditionClass, cond, CondTimer, index);
  }
  dm->SetModified(TriggerClass, key);
  ShowDetails();
}

// ---- Categories and dialogs

void TfrmTriggeredOp::btnEditCategClick() { EditCategories(lbxCategories, false); }

void TfrmTriggeredOp::btnExpressionDialogClick() {
  ControlOnChange(btnExpressionDialog);
  // Read-only also where the condition may not change now, so nothing is written then.
  const bool readOnly = !mmoExpression->isEnabled() || mmoExpression->ReadOnly() || FPendingTag != CondExpression;
  TQvafrmExpressionEditor editor(this);
  editor.mmoExpression->SetReadOnly(readOnly);
  QString edited;
  // A memo still read-only (the lock was not granted through RequestEdit) writes nothing.
  if (editor.EditExpression(QStringLiteral("Expression"), mmoExpression->Text(), edited) != mrOk ||
      editor.mmoExpression->ReadOnly()) {
    if (FPendingTag == CondExpression) FPendingTag = 0;  // nothing to write
    return;
  }
  mmoExpression->SetText(edited);
  FPendingTag = CondExpression;
  if (DataChangeControl(mmoExpression)) {
    FPendingTag = 0;
  } else {
    ShowValidationError();
    ShowDetails();
  }
}

void TfrmTriggeredOp::ScriptZoom(TQvSyntaxMemo* memo, QObject* button) {
  ControlOnChange(button);
  TQvSyntaxMemo* other = memo == mmoOTVScript ? mmoScriptPreview : mmoOTVScript;
  {
    TQvafrmOTVScriptEditor editor(this);
    editor.mmoOTVScript->SetReadOnly(memo->ReadOnly() || !memo->isEnabled());
    QString edited;
    // The editor may have the trigger locked (RequestEdit): the memo is then writable.
    if (editor.EditExpression(QStringLiteral("OTV Script"), memo->Text(), edited) == mrOk && !memo->ReadOnly() &&
        memo->isEnabled()) {
      memo->SetText(edited);
      other->SetText(edited);
      FPendingTag = OpScript;
      if (DataChangeControl(memo)) {
        FPendingTag = 0;
      } else {
        ShowValidationError();
        ShowDetails();
      }
    }
  }
  if (FPendingTag == OpScript) FPendingTag = 0;  // cancelled: nothing to write
  // The editor's options dialog may have changed the highlighting.
  ReadHighlighting();
}

void TfrmTriggeredOp::SyncScriptMemos() {
  const bool toScriptPage = pgcDetail->ActivePage() == tsOTVScript;
  TQvSyntaxMemo* from = toScriptPage ? mmoScriptPreview : mmoOTVScript;
  TQvSyntaxMemo* to = toScriptPage ? mmoOTVScript : mmoScriptPreview;
  if (from->Text() != to->Text()) to->SetText(from->Text());
}
