// The "Triggers" box of both pages: the triggers made for the
// current action type, and a new one prepared with the script that inserts
// an action of that type, opened in the Trigger Tool.
#include <QApplication>

#include "platform/vcl/Dialogs.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/workflow/TriggerScript.h"
#include "src/tools/workflow/WorkflowTool.h"

namespace {

constexpr int TriggerName = 250001, TriggerDisplayName = 250002, TriggerCondition = 250004,
              TriggerOperation = 250007;
constexpr int OperationType = 270003, OperationScript = 270017, ScriptOperation = 12;
constexpr int NoTriggerRight = 41768, NoToolRight = 41769, ToolNameParam = 89;
const QString NewItem = QStringLiteral("<New>");

}  // namespace

void TfrmWorkflow::FillTriggerList() {
  TRDataMan* dm = GetDataMan();
  TListBox* list = TriggerList();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  list->Clear();
  list->AddObject(NewItem, 0);
  list->SetItemIndex(-1);
  const int key = GetObjectKey();
  if (key <= 0 || dm->IsCreated(ActionTypeClass, key)) {
    QApplication::restoreOverrideCursor();
    return;  // not on the server yet: nothing depends on it
  }
  int cls = 0, obj = 0, count = 0;
  bool kind = false;
  QString text, text2;
  if (dm->RetrieveDependents(ActionTypeClass, key))
    for (int i = 0; i < dm->GetDependentCount(ActionTypeClass, key); ++i) {
      if (!dm->GetDependent(ActionTypeClass, key, i, cls, obj, text, text2, count, kind)) continue;
      if (cls == TriggerClass) {
        list->AddObject(text, obj);
      } else if ((cls == OperationClass || cls == ConditionClass) && dm->RetrieveDependents(cls, obj)) {
        // A trigger that uses the action type through its condition or its operation.
        const int inner = obj, innerClass = cls;
        for (int j = 0; j < dm->GetDependentCount(innerClass, inner); ++j)
          if (dm->GetDependent(innerClass, inner, j, cls, obj, text, text2, count, kind) && cls == TriggerClass)
            list->AddObject(text, obj);
      }
    }
  if (dm->RetrieveBases(ActionTypeClass, key))
    for (int i = 0; i < dm->GetBaseCount(ActionTypeClass, key); ++i)
      if (dm->GetBase(ActionTypeClass, key, i, cls, obj, text, text2, count, kind) && cls == TriggerClass)
        list->AddObject(text, obj);
  QApplication::restoreOverrideCursor();
}

int TfrmWorkflow::PrepareNewTrigger() {
  TRDataMan* dm = GetDataMan();
  QString script;
  QString typeName;
  dm->GetObjectName(ActionTypeClass, GetObjectKey(), typeName);
  if (!workflow::ActionTriggerScript(typeName, script)) {
    MessageDlg(QStringLiteral("The name of action type \"%1\" cannot be put into a trigger script: it holds a line "
                              "break or another control character.")
                   .arg(typeName.simplified()),
               mtError, {mbOK}, 0);
    return 0;
  }
  const int trigger = dm->SetModalObject(TriggerClass, 0);
  const int condition = dm->SetModalObject(ConditionClass, 0);
  const int operation = dm->SetModalObject(OperationClass, 0);
  QString name = QStringLiteral("New Trigger");
  for (int n = 2; !dm->IsNameUnique(TriggerClass, trigger, name); ++n) name = QStringLiteral("New Trigger %1").arg(n);
  for (auto [cls, key] : {std::pair{TriggerClass, trigger}, {ConditionClass, condition}, {OperationClass, operation}}) {
    dm->SetObjVal(cls, key, cls * 10000 + 1, 0, name);
    dm->SetObjVal(cls, key, cls * 10000 + 2, 0, name);
  }
  dm->SetObjVal(TriggerClass, trigger, TriggerCondition, condition, QString());
  dm->SetObjVal(TriggerClass, trigger, TriggerOperation, operation, QString());
  dm->SetObjVal(OperationClass, operation, OperationType, ScriptOperation, QString());
  dm->SetObjVal(OperationClass, operation, OperationScript, 0, script);
  dm->SetModified(OperationClass, operation);
  for (auto [cls, key] : {std::pair{TriggerClass, trigger}, {ConditionClass, condition}, {OperationClass, operation}})
    dm->SetFull(cls, key);
  return trigger;
}

void TfrmWorkflow::TriggerZoomClick() {
  Traced trace(this, "btnTriggerZoomClick");
  if (toolhost::ToolAccessRight(TriggerClass) != 2) {
    qvMessageDlg(NoToolRight, mtError, {mbOK}, nullptr, false, {ToolNameParam}, {QStringLiteral("CX Trigger Tool")});
    return;
  }
  TListBox* list = TriggerList();
  const int index = list->ItemIndex();
  if (index < 0) return;
  const bool isNew = index == 0;
  int key = isNew ? 0 : static_cast<int>(list->Objects(index));
  if (isNew) {
    key = PrepareNewTrigger();
    if (key <= 0) return;
  }
  IRMainWindowServices* host = ToolHost();
  if (!host) return;
  const int chosen = host->CreateConfigToolExt2(TriggerClass, key, 0, {});
  if (chosen <= 0) return;
  QString name;
  GetDataMan()->GetObjStrVal(TriggerClass, chosen, TriggerName, name);
  if (isNew) {
    list->AddObject(name, chosen);
    QApplication::processEvents();
    list->SetItemIndex(list->Count() - 1);
  } else {
    list->item(index)->setText(name);
  }
}
