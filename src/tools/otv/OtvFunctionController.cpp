#include "src/tools/otv/OtvFunctionController.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/StdCtrls.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/comp/QvSyntaxMemo.h"
#include "src/data/RAdminObjList.h"
#include "src/data/RDataMan.h"
#include "src/toolkit/Maint.h"
#include "src/toolkit/OtvNames.h"
#include "src/toolkit/QvaCategories.h"
#include "src/tools/otv/OtvDatePicker.h"

using namespace otv;

namespace {
constexpr int ErrDuplicateName = 21, ErrInvalidName = 22;
const QString SyncService = QStringLiteral("rjFnEvaluate"), AsyncService = QStringLiteral("VKTrjFnEvaluate");
}  // namespace

QString otv::CallTypeName(int callType) {
  switch (callType) {
    case CallBuiltIn: return QStringLiteral("Built-In");
    case CallSynchronous: return QStringLiteral("Synchronous");
    case CallAsynchronous: return QStringLiteral("Asynchronous");
    case CallQueued: return QStringLiteral("Queued");
    default: return QStringLiteral("Unknown Call Type");
  }
}

QString otv::DefaultService(int callType) {
  return callType == CallSynchronous ? SyncService : callType == CallAsynchronous ? AsyncService : QString();
}

void TOTVFunctionController::Bind(TRAdminObjList* list, QWidget* owner) {
  TFrameController::Bind(list, owner);
  NameFact = otv::NameFact;
  PendingTag = 0;
}

bool TOTVFunctionController::IsEditableFunction(int objKey) {
  return objKey == NewObjectKey || GetDataMan()->GetObjIntVal(FunctionClass, objKey, EnvironmentFact) == EnvironmentCx;
}

int TOTVFunctionController::BeginUpdates(int classKey, int objKey) {
  if (!Locked) return 0;
  if (objKey != WholeClassKey && !IsEditableFunction(objKey)) return 0;
  return TFrameController::BeginUpdates(classKey, objKey);
}

bool TOTVFunctionController::DataChangeControl(QObject* control) {
  auto* c = dynamic_cast<TControl*>(control);
  if (!c) return true;
  const int tag = c->Tag();
  if (auto* edit = dynamic_cast<TEdit*>(control)) return SetObjectValue(tag, edit->Text(), 0, 0);
  if (auto* memo = dynamic_cast<TQvSyntaxMemo*>(control)) return SetObjectValue(tag, memo->Text(), 0, 0);
  if (auto* combo = dynamic_cast<TComboBox*>(control)) {
    const int i = combo->ItemIndex();
    return SetObjectValue(tag, QString(), i < 0 ? NoEntry : static_cast<int>(combo->Items().Objects(i)), 0);
  }
  if (auto* box = dynamic_cast<TCheckBox*>(control)) return SetObjectValue(tag, QString(), box->Checked() ? 1 : 0, 0);
  if (auto* picker = dynamic_cast<TOtvDatePicker*>(control)) return SetObjectValue(tag, QString(), 0, picker->Value());
  if (auto* list = dynamic_cast<TListBox*>(control)) {
    QStringList items;
    for (int i = 0; i < list->Count(); ++i) items << list->Strings(i);
    return SetObjectValue(tag, items.join(QLatin1Char(',')), 0, 0);
  }
  return true;
}

bool TOTVFunctionController::SetObjectValue(int tag, const QString& text, int value, double doubleValue) {
  TRDataMan* dm = GetDataMan();
  switch (tag) {
    case TagName: return SetName(text);
    case TagDescription: return WriteTextOrNull(DescriptionFact, text);
    case TagResultType: return SetResultType(value);
    case TagCallType: return SetCallType(value);
    case TagSeparateTrans: return WriteInt(NoTransFact, value);
    case TagService: {
      const QString service = text.isEmpty() ? DefaultService(dm->GetObjIntVal(FunctionClass, ObjKey, CallTypeFact)) : text;
      return WriteTextOrNull(ServiceFact, service);
    }
    case TagEnvironment: return WriteIntOrNull(EnvironmentFact, value);
    case TagDeterministic: return WriteInt(DeterministicFact, value);
    case TagDefinition: return SetDefinition(text);
    case TagSecurityGroup: return value == NoEntry ? WriteNull(SecurityGroupFact) : WriteInt(SecurityGroupFact, value);
    case TagStartDate:
      return dm->SetObjDblVal(FunctionClass, ObjKey, StartDateFact, doubleValue) || Refused(dm->GetErrorCode());
    case TagCategories: return WriteTextOrNull(CategoriesFact, WrapCategoryDelimiters(text));
    default: return true;
  }
}

bool TOTVFunctionController::SetName(QString name) {
  if (!OtvNameCheck(name)) return Refused(ErrInvalidName);
  const int type = OtvTypeOfName(name);
  QString definition;
  GetDataMan()->GetObjMemoVal(FunctionClass, ObjKey, DefinitionFact, definition);
  definition = OtvRenameDefinition(name, definition);
  return WriteText(otv::NameFact, name) && WriteInt(ResultTypeFact, type) && WriteText(DefinitionFact, definition) &&
         WriteText(SecondNameFact, name);
}

bool TOTVFunctionController::SetResultType(int code) {
  // A code without a sigil would leave a name no function may have.
  if (!OtvIsValidSigil(OtvSigilFromType(code))) return Refused(0);
  TRDataMan* dm = GetDataMan();
  QString name, definition;
  dm->GetObjStrVal(FunctionClass, ObjKey, otv::NameFact, name);
  dm->GetObjMemoVal(FunctionClass, ObjKey, DefinitionFact, definition);
  name = OtvNameWithType(code, name);
  definition = OtvRenameDefinition(name, definition);
  return WriteText(otv::NameFact, name) && WriteInt(ResultTypeFact, code) && WriteText(DefinitionFact, definition);
}

bool TOTVFunctionController::SetCallType(int callType) {
  TRDataMan* dm = GetDataMan();
  if (callType == NoEntry) return WriteNull(CallTypeFact) && WriteNull(ServiceFact) && WriteNull(NoTransFact);
  if (!dm->IsNull(FunctionClass, ObjKey, CallTypeFact) && dm->GetObjIntVal(FunctionClass, ObjKey, CallTypeFact) == callType)
    return true;
  if (!WriteInt(CallTypeFact, callType) || !WriteInt(NoTransFact, callType == CallAsynchronous ? 1 : 0)) return false;
  QString service;
  dm->GetObjStrVal(FunctionClass, ObjKey, ServiceFact, service);
  const QString stored = service;
  if (callType == CallAsynchronous && (service == SyncService || service.isEmpty())) service = AsyncService;
  if (service.isEmpty() || (callType == CallSynchronous && service == AsyncService)) service = SyncService;
  return service == stored || WriteText(ServiceFact, service);
}

bool TOTVFunctionController::SetDefinition(const QString& text) {
  QString name = OtvDefinitionName(text);
  const int type = OtvTypeOfName(name);
  const QString definition = OtvRenameDefinition(name, text);
  if (!OtvNameCheck(name)) return Refused(ErrInvalidName);
  return WriteText(otv::NameFact, name) && WriteText(DefinitionFact, definition) && WriteInt(ResultTypeFact, type);
}

bool TOTVFunctionController::Refused(int errorCode) {
  LastError = errorCode == ErrDuplicateName ? ekDuplicatedName : errorCode == ErrInvalidName ? ekInvalidName : ekInvalidData;
  return false;
}

bool TOTVFunctionController::WriteText(int factKey, const QString& text) {
  TRDataMan* dm = GetDataMan();
  return dm->SetObjStrVal(FunctionClass, ObjKey, factKey, text) || Refused(dm->GetErrorCode());
}

bool TOTVFunctionController::WriteTextOrNull(int factKey, const QString& text) {
  return text.isEmpty() ? WriteNull(factKey) : WriteText(factKey, text);
}

bool TOTVFunctionController::WriteInt(int factKey, int value) {
  TRDataMan* dm = GetDataMan();
  return dm->SetObjIntVal(FunctionClass, ObjKey, factKey, value) || Refused(dm->GetErrorCode());
}

bool TOTVFunctionController::WriteIntOrNull(int factKey, int value) {
  return value == NoEntry ? WriteNull(factKey) : WriteInt(factKey, value);
}

bool TOTVFunctionController::WriteNull(int factKey) {
  TRDataMan* dm = GetDataMan();
  return dm->SetNull(FunctionClass, ObjKey, factKey, true) || Refused(dm->GetErrorCode());
}

void TOTVFunctionController::ShowValidationError() {
  TFrameController::ShowValidationError();
  static const char* const texts[] = {nullptr, "Error: Duplicated Name", "Error: Invalid Name", "Error: Invalid Data"};
  if (LastError >= ekDuplicatedName && LastError <= ekInvalidData)
    MessageDlg(QString::fromLatin1(texts[LastError]), mtError, {mbOK}, 0);
  LastError = ekNone;
}
