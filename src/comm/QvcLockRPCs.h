#pragma once
// The requests around an object's server lock: the last-update times of an
// object or class, taking a lock (or a new object key), and releasing one
// lock, a class's locks or every lock of the session.
#include "src/comm/QvcRemoteProc.h"

class TQvcRPC_GetLastUpdate : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetLastUpdate)
 public:
  // Object key 0: the class's time only.
  TQvcRPC_GetLastUpdate(TQvcConnection* connection, int classKey, int objKey);
  void MakeCall() override;

  qint16 ClassKey = 0;
  int ObjKey = 0;
  double FirstTime = 0;   // the object's
  double SecondTime = 0;  // the class's
};

class TQvcRPC_LockObject : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_LockObject)
 public:
  // Object key 0 asks the server for the key of a new object.
  TQvcRPC_LockObject(TQvcConnection* connection, int classKey, int objKey);
  // An entry named by its parent and action key.
  static std::unique_ptr<TQvcRPC_LockObject> CreateComposite(TQvcConnection* connection, int classKey, int parentKey,
                                                             int actionKey);
  void MakeCall() override;
  void Call() override;
  void AsyncCall() override;

  qint16 FnObjClass = 0;
  int FnObjKey = 0;     // the parent key in the composite form
  int FnActionKey = 0;  // not 0: the composite form
  double FdObjLastUpdate = 0;
  double FdClassLastUpdate = 0;
  int FnNewObjKey = 0;
  int FnUnused[4] = {};  // received, never read
};

class TQvcRPC_ReleaseObject : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_ReleaseObject)
 public:
  // All with class key 0: every lock of the session; with a class: the class's.
  TQvcRPC_ReleaseObject(TQvcConnection* connection, int classKey, int objKey, bool all);
  void MakeCall() override;

  qint16 ClassKey = 0;
  int ObjKey = 0;
  quint8 All = 0;
};
