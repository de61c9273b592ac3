#pragma once
// The small requests of the fact tool: the number of objects of a class, the
// storage build of a fact or of a class's association, and the encryption or
// masking attribute types a text fact may take. A class key that the 16 bits
// of the services cannot hold is refused with a message and nothing is sent.
#include <QString>
#include <QVariantList>

#include "src/comm/QvcRemoteProc.h"

// The base of the three: the class key checked before the call.
class TQvcFactRequest : public TQvcRemoteProc {
  RTL_CLASS(TQvcFactRequest)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;

 protected:
  // The key to send; false (the request failed with its reason, nothing sent) when it does not fit.
  bool ClassKeyToSend(int classKey, int16_t& sent);
  bool Refused() const { return FRefused; }

 private:
  bool FRefused = false;
};

class TQvcRPC_GetClassObjCount : public TQvcFactRequest {
  RTL_CLASS(TQvcRPC_GetClassObjCount)
 public:
  TQvcRPC_GetClassObjCount(TQvcConnection* connection, int classKey, bool includeObsolete)
      : TQvcFactRequest(connection), ClassKey(classKey), IncludeObsolete(includeObsolete) {}
  void Call() override;
  void MakeCall() override;
  int GetCount() const { return FCount; }

  int ClassKey;
  bool IncludeObsolete;

 private:
  int FCount = 0;
};

// Build types: 3 the storage of a class's association, 4 the storage of one fact.
class TQvcRPC_BuildDB : public TQvcFactRequest {
  RTL_CLASS(TQvcRPC_BuildDB)
 public:
  TQvcRPC_BuildDB(TQvcConnection* connection, int buildType, int classKey, int factKey, int objStartKey,
                  int objEndKey)
      : TQvcFactRequest(connection),
        BuildType(buildType), ClassKey(classKey), FactKey(factKey), ObjStartKey(objStartKey), ObjEndKey(objEndKey) {}
  void Call() override;
  void MakeCall() override;

  int BuildType, ClassKey, FactKey, ObjStartKey, ObjEndKey;
};

// Reports nothing of its own failures (the caller sees no types), only its refusal of a class key.
class TQvcRPC_GetAttributeTypes : public TQvcFactRequest {
  RTL_CLASS(TQvcRPC_GetAttributeTypes)
 public:
  using TQvcFactRequest::TQvcFactRequest;
  void MakeCall() override;
  void HandleError() override;

  int Count() const { return FCount; }
  int GetTypeId(int index) const { return FIds.value(index).toInt(); }
  QString GetTypeName(int index) const { return FNames.value(index).toString(); }

  int ClassKey = 0;
  QString ColumnName;

 private:
  int FCount = 0;
  QVariantList FIds, FNames;
};
