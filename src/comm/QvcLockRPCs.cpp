#include "src/comm/QvcLockRPCs.h"

#include "src/stubs/CoreStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetLastUpdate, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_LockObject, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_ReleaseObject, TQvcRemoteProc)

TQvcRPC_GetLastUpdate::TQvcRPC_GetLastUpdate(TQvcConnection* connection, int classKey, int objKey)
    : TQvcRemoteProc(connection), ClassKey(static_cast<qint16>(classKey)), ObjKey(objKey) {
  CallDetails = objKey ? QString::asprintf("(Class %d Obj %d)", classKey, objKey)
                       : QString::asprintf("(Class %d only)", classKey);
}

void TQvcRPC_GetLastUpdate::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetLastUpdate");
  ReturnCode = KVO_GetLastUpdate(GetSessionId(), ClassKey, ObjKey, FirstTime, SecondTime, ErrorText);
}

TQvcRPC_LockObject::TQvcRPC_LockObject(TQvcConnection* connection, int classKey, int objKey)
    : TQvcRemoteProc(connection), FnObjClass(static_cast<qint16>(classKey)), FnObjKey(objKey) {}

std::unique_ptr<TQvcRPC_LockObject> TQvcRPC_LockObject::CreateComposite(TQvcConnection* connection, int classKey,
                                                                        int parentKey, int actionKey) {
  auto request = std::make_unique<TQvcRPC_LockObject>(connection, classKey, parentKey);
  request->FnActionKey = actionKey;
  return request;
}

void TQvcRPC_LockObject::MakeCall() {
  if (FnActionKey != 0) {
    ServiceName = QStringLiteral("KVO_LockObjEx");
    ReturnCode = KVO_LockObjEx(FnObjClass, FnObjKey, FnActionKey, FdObjLastUpdate, FdClassLastUpdate, FnNewObjKey,
                               FnUnused[0], FnUnused[1], FnUnused[2], FnUnused[3], ErrorText);
  } else {
    ServiceName = QStringLiteral("KVO_LockObject");
    ReturnCode = KVO_LockObject(GetUserId(), FnObjClass, FnObjKey, FdObjLastUpdate, FdClassLastUpdate, FnNewObjKey,
                                FnUnused[0], FnUnused[1], FnUnused[2], ErrorText);
  }
}

void TQvcRPC_LockObject::Call() {
  CallDetails = QString::asprintf("(Class %d, Object %d)", FnObjClass, FnObjKey);
  TQvcRemoteProc::Call();
}

void TQvcRPC_LockObject::AsyncCall() {
  WriteSent(QString::asprintf("Calling instance of %s, FnObjClass: %d, FnObjKey: %d", ClassName(), FnObjClass,
                              FnObjKey));
  TQvcRemoteProc::AsyncCall();
}

TQvcRPC_ReleaseObject::TQvcRPC_ReleaseObject(TQvcConnection* connection, int classKey, int objKey, bool all)
    : TQvcRemoteProc(connection), ClassKey(static_cast<qint16>(classKey)), ObjKey(objKey), All(all ? 1 : 0) {}

void TQvcRPC_ReleaseObject::MakeCall() {
  ServiceName = QStringLiteral("KVO_ReleaseObject");
  ReturnCode = KVO_ReleaseObject(GetSessionId(), ClassKey, ObjKey, All, ErrorText);
}
