#include "src/toolkit/MessageControllers.h"

#include "platform/vcl/StdCtrls.h"
#include "src/data/RDataMan.h"

bool TMessageControllerClassGroup::DataChangeControl(QObject* control) {
  if (auto* edit = dynamic_cast<TEdit*>(control)) return SetObjectValue(edit->Tag(), edit->Text(), 0, 0);
  if (auto* memo = dynamic_cast<TMemo*>(control)) return SetObjectValue(memo->Tag(), memo->Text(), 0, 0);
  return true;
}

bool TMessageControllerClassGroup::SetObjectValue(int fieldId, const QString& text, int value, double) {
  LastError = 0;
  if (GetDataMan()->SetObjVal(ClassKey(), ObjKey, fieldId, value, text)) return true;
  LastError = GetDataMan()->GetErrorCode();
  return false;
}

int TMessageControllerClassMessage::OtherDependentCount(int messageKey) const {
  TRDataMan* dm = GetDataMan();
  if (!dm->RetrieveDependents(MessageClass, messageKey)) return 0;
  const int count = dm->GetDependentCount(MessageClass, messageKey);
  int others = 0;
  for (int i = 0; i < count; ++i) {
    int depClass = 0, depKey = 0, n = 0;
    QString text1, text2;
    bool kind = false;
    dm->GetDependent(MessageClass, messageKey, i, depClass, depKey, text1, text2, n, kind);
    if (!(depClass == BusinessRuleClass && depKey == ReferringRule)) ++others;
  }
  return others;
}
