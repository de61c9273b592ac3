#include "src/comm/QvcFactRPCs.h"

#include "src/comm/QvcClassFactRPCs.h"
#include "src/stubs/CoreStubs.h"
#include "src/stubs/ObjectDataStubs.h"
#include "src/stubs/StorageStubs.h"

RTL_CLASS_IMPL(TQvcFactRequest, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetClassObjCount, TQvcFactRequest)
RTL_CLASS_IMPL(TQvcRPC_BuildDB, TQvcFactRequest)
RTL_CLASS_IMPL(TQvcRPC_GetAttributeTypes, TQvcFactRequest)

bool TQvcFactRequest::ClassKeyToSend(int classKey, int16_t& sent) {
  int key = 0;
  FRefused = !ToClassKey16(classKey, key);
  if (FRefused) {
    ReturnCode = 1;
    ErrorText = QStringLiteral("The class key %1 is no class key (class keys run from -32768 to 32767). Nothing "
                               "was sent to the server.")
                    .arg(classKey);
    return false;
  }
  sent = static_cast<int16_t>(key);
  return true;
}

void TQvcRPC_GetClassObjCount::Call() {
  WriteSent(QString::asprintf("Class =%d, IncludeObsolete =%d", ClassKey, IncludeObsolete ? 1 : 0));
  TQvcFactRequest::Call();
}

void TQvcRPC_GetClassObjCount::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetClassObjCount");
  int16_t classKey = 0;
  if (!ClassKeyToSend(ClassKey, classKey)) return;
  int32_t count = 0;
  ReturnCode = KVO_GetClassObjCount(GetSessionId(), classKey, IncludeObsolete ? 1 : 0, count, ErrorText);
  if (ReturnCode == 0) FCount = count;
}

void TQvcRPC_BuildDB::Call() {
  WriteSent(QString::asprintf("Fact =%d, Class =%d, ObjStartKey =%d, ObjEndKey =%d, BuildType =%d", FactKey, ClassKey,
                              ObjStartKey, ObjEndKey, BuildType));
  TQvcFactRequest::Call();
}

void TQvcRPC_BuildDB::MakeCall() {
  ServiceName = QStringLiteral("KNX_BuildDB_EX");
  int16_t classKey = 0;
  if (!ClassKeyToSend(ClassKey, classKey)) return;
  ReturnCode = KNX_BuildDB_EX(GetSessionId(), BuildType, classKey, FactKey, ObjStartKey, ObjEndKey, ErrorText);
}

void TQvcRPC_GetAttributeTypes::MakeCall() {
  int16_t classKey = 0;
  if (!ClassKeyToSend(ClassKey, classKey)) return;
  int32_t count = 0;
  QVariant ids, names;
  ReturnCode = KVO_GetAttributeTypes(GetSessionId(), classKey, ColumnName, count, ids, names, ErrorText);
  FIds = ids.toList();
  FNames = names.toList();
  // A reply that does not hold its count is no answer.
  FCount = ReturnCode == 0 && count >= 0 && FIds.size() >= count && FNames.size() >= count ? count : 0;
}

void TQvcRPC_GetAttributeTypes::HandleError() {
  if (Refused()) TQvcFactRequest::HandleError();
}
