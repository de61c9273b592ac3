#include <QApplication>

#include "platform/vcl/Dialogs.h"
#include "src/comp/OtvLiteral.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/scripting/ScriptingTool.h"

// The triggers of the script shown: those that reach it through their
// condition or operation, those it reaches, and new ones made here with a
// body that opens the script by its name, edited in the Trigger Tool.

using namespace script;

namespace {
constexpr int TriggerName = 250001, TriggerDisplayName = 250002;
constexpr int ConditionName = 260001, ConditionDisplayName = 260002;
constexpr int OperationName = 270001, OperationDisplayName = 270002, OperationType = 270003,
              OperationScript = 270017;
constexpr int ScriptOperation = 12;
constexpr int NoToolRight = 41769, ToolNameParam = 89;
const QString NewItem = QStringLiteral("<New>");
}  // namespace

bool TfrmScripting::ScriptOpenBody(const QString& scriptName, QString& body) {
  // The name goes in as a literal: a quote in it must not end the literal and change the code.
  QString literal;
  if (!otv::QuotedName(scriptName, literal)) return false;
  body = QStringLiteral("{\r\n   ScriptOpen&(StaticObj@('Script', %1));\r\n}").arg(literal);
  return true;
}

void TfrmScripting::FillTriggers() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  struct Restore {
    ~Restore() { QApplication::restoreOverrideCursor(); }
  } restore;
  lstTriggers->Clear();
  lstTriggers->SetItemIndex(-1);
  lstTriggers->AddObject(NewItem, 0);
  TRAdminScript* script = CurrentScript();
  if (!script) return;
  TRDataMan* dm = DM();
  const int key = script->Key();
  int cls = 0, obj = 0, count = 0;
  bool kind = false;
  QString text, text2;
  // A script not yet on the server has nothing there that depends on it.
  if (!script->IsCreated()) {
    if (dm->RetrieveDependents(ScriptClass, key)) {
      std::vector<std::pair<int, int>> dependents;
      for (int i = 0; i < dm->GetDependentCount(ScriptClass, key); ++i)
        if (dm->GetDependent(ScriptClass, key, i, cls, obj, text, text2, count, kind)) {
          if (cls == TriggerClass)
            lstTriggers->AddObject(text, obj);
          else if (cls == OperationClass || cls == ConditionClass)
            dependents.emplace_back(cls, obj);
        }
      for (auto [innerClass, inner] : dependents) {
        if (!dm->RetrieveDependents(innerClass, inner)) continue;
        for (int j = 0; j < dm->GetDependentCount(innerClass, inner); ++j)
          if (dm->GetDependent(innerClass, inner, j, cls, obj, text, text2, count, kind) && cls == TriggerClass)
            lstTriggers->AddObject(text, obj);
      }
    }
    if (dm->RetrieveBases(ScriptClass, key))
      for (int i = 0; i < dm->GetBaseCount(ScriptClass, key); ++i)
        if (dm->GetBase(ScriptClass, key, i, cls, obj, text, text2, count, kind) && cls == TriggerClass)
          lstTriggers->AddObject(text, obj);
  }
  script->FirstNewTrigger();
  for (TRTrigger* trigger = nullptr; script->NextNewTrigger(trigger);) {
    QString name;
    dm->GetObjStrVal(TriggerClass, trigger->Key, TriggerName, name);
    lstTriggers->AddObject(name, trigger->Key);
  }
}

QString TfrmScripting::MakeTriggerName(int triggerKey) {
  QString name = QStringLiteral("New Trigger");
  for (int n = 2; !DM()->IsNameUnique(TriggerClass, triggerKey, name); ++n)
    name = QStringLiteral("New Trigger %1").arg(n);
  return name;
}

bool TfrmScripting::WriteTriggerScript(int triggerKey) {
  TRDataMan* dm = DM();
  if (dm->ObjNotFound(TriggerClass, triggerKey) || !dm->IsCreated(TriggerClass, triggerKey)) return false;
  const int operation = dm->GetObjRefKey(TriggerClass, triggerKey, fkTriggerOperation);
  QString name, body;
  dm->GetObjStrVal(ScriptClass, FCurrentScript, fkScriptName, name);
  if (operation <= 0 || !ScriptOpenBody(name, body)) return false;
  dm->SetObjVal(OperationClass, operation, OperationScript, 0, body);
  return dm->SetModified(OperationClass, operation);
}

void TfrmScripting::btnTriggerZoomClick() {
  Traced trace(this, "btnTriggerZoomClick");
  if (toolhost::ToolAccessRight(TriggerClass) != 2) {
    qvMessageDlg(NoToolRight, mtError, {mbOK}, nullptr, false, {ToolNameParam}, {QStringLiteral("CX Trigger Tool")});
    return;
  }
  const int index = lstTriggers->ItemIndex();
  TRAdminScript* script = CurrentScript();
  if (index < 0 || !script) return;
  const int scriptKey = script->Key();
  const bool isNew = lstTriggers->Objects(index) == 0 && lstTriggers->Strings(index) == NewItem;
  int key = int(lstTriggers->Objects(index));
  TRDataMan* dm = DM();
  if (isNew) {
    QString body;
    if (!ScriptOpenBody(script->Name(), body)) {
      MessageDlg(QStringLiteral("The name of script \"%1\" cannot be put into a trigger script: it holds a line "
                                "break or another control character.")
                     .arg(script->Name().simplified()),
                 mtError, {mbOK}, 0);
      return;
    }
    key = dm->SetModalObject(TriggerClass, 0);
    const int condition = dm->SetModalObject(ConditionClass, 0);
    const int operation = dm->SetModalObject(OperationClass, 0);
    if (key <= 0 || condition <= 0 || operation <= 0) return;
    const QString name = MakeTriggerName(key);
    dm->SetObjVal(TriggerClass, key, TriggerName, 0, name);
    dm->SetObjVal(TriggerClass, key, TriggerDisplayName, 0, name);
    dm->SetObjVal(TriggerClass, key, fkTriggerCondition, condition, QString());
    dm->SetObjVal(TriggerClass, key, fkTriggerOperation, operation, QString());
    dm->SetObjVal(ConditionClass, condition, ConditionName, 0, name);
    dm->SetObjVal(ConditionClass, condition, ConditionDisplayName, 0, name);
    dm->SetObjVal(OperationClass, operation, OperationName, 0, name);
    dm->SetObjVal(OperationClass, operation, OperationDisplayName, 0, name);
    dm->SetObjVal(OperationClass, operation, OperationType, ScriptOperation, QString());
    WriteTriggerScript(key);
    // Made here, not read: the Trigger Tool takes them as they are.
    for (auto [cls, obj] : {std::pair{TriggerClass, key}, {ConditionClass, condition}, {OperationClass, operation}})
      dm->SetFull(cls, obj);
  }
  IRMainWindowServices* host = ToolHost();
  if (!host || key <= 0) return;
  const int chosen = host->CreateConfigToolExt2(TriggerClass, key, 0, {});
  script = ScriptList()->FindScript(scriptKey);
  if (chosen <= 0 || !script) return;
  QString name;
  dm->GetObjStrVal(TriggerClass, chosen, TriggerName, name);
  if (isNew) {
    lstTriggers->AddObject(name, chosen);
    QApplication::processEvents();
    script->AddNewTrigger(new TRTrigger(chosen));
    for (int i = 0; i < lstTriggers->Count(); ++i)
      if (int(lstTriggers->Objects(i)) == chosen) lstTriggers->SetItemIndex(i);
  } else if (script->IsTriggerModified(chosen)) {
    if (QListWidgetItem* item = lstTriggers->item(index)) item->setText(name);
    script->AddChangedTrigger(new TRTrigger(chosen));
  }
  UpdateOpButtons();
}
