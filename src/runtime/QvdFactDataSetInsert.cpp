// Inserting and deleting records of a fact dataset: an insert makes the new
// object on the server at once, inside the tree's transaction and linked to
// the master's object through the class's parent or child reference; a
// delete removes the object on the server.
#include <algorithm>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/runtime/QvdObjects.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

TQvgMsgDebug* Debug(const TObject* o, const char* method) {
  return CreateMsgDebug(QString::fromLatin1(o->ClassName()), QString::fromLatin1(method), QStringLiteral("Data"), true,
                        QString(), QString());
}

constexpr int kLinkRefused = 41486, kDetailsParam = 99, kServerText = -512;

int IntOf(const TQvdFactVal* value) { return value ? value->ValueAsInt() : -1; }

// Sets a dataset's parent object key for a scope and clears it again, also on failure.
struct ParentKeyScope {
  ParentKeyScope(int& key, int value, bool apply) : Key(key), Apply(apply) {
    if (Apply) Key = value;
  }
  ~ParentKeyScope() {
    if (Apply) Key = 0;
  }
  int& Key;
  bool Apply;
};

}  // namespace

void TQvdFactDataSet::DoBeforeOpen() {
  DeleteRecordDetails.ClassKey = -1;
  TQvdBaseDataSet::DoBeforeOpen();
}

void TQvdFactDataSet::DoBeforeInsert() {
  if (Active()) {
    if (RefuseInsert) throw EAbort();
    const TQvdBuffer* active = ActiveQvdBuffer();
    InsertPosition = active && active->RecordIndex != -1 ? active->RecordIndex : 0;
  }
  TQvdBaseDataSet::DoBeforeInsert();
}

void TQvdFactDataSet::RefuseLink(const QString& text) {
  if (text.isEmpty())
    qvMessageDlg(kLinkRefused, mtError, {mbOK}, Debug(this, "InternalInsert"), true);
  else
    qvMessageDlg(kLinkRefused, mtError, {mbOK}, Debug(this, "InternalInsert"), true, {kDetailsParam}, {text});
  throw EAbort();
}

void TQvdFactDataSet::AddObjectToRequest(TQvcRPC_ObjCreateMulti& request, int classKey, int ownerValue, int parentKey,
                                         const std::vector<TQvdFactVal*>& values, int childKey) {
  TQvdFactObjectClass* container = Cache ? Cache->GetFactObjClass(classKey) : nullptr;
  request.AddClass(classKey);
  auto addRef = [&](TQvdFactDef* fact, int value) {
    if (fact) request.AddFact(classKey, fact->Key, value, QString(), 0);
  };
  if (ownerValue >= 0) addRef(container ? container->OwnerRefFact() : nullptr, ownerValue);
  if (parentKey > 0) addRef(container ? container->ParentRefFact() : nullptr, parentKey);
  if (childKey > 0) addRef(container ? container->ChildRefFact() : nullptr, childKey);
  for (TQvdFactVal* value : values) {
    if (!value) continue;
    int32_t n = 0;
    QString text;
    double d = 0;
    value->GetValue(n, text, d);
    request.AddFact(classKey, value->FactKey, n, text, d);
  }
}

void TQvdFactDataSet::InternalInsert() {
  TraceScope trace("InternalInsert", Ctx(this));
  try {
    InsertNewObject();
  } catch (...) {
    // The insert had taken a buffer for the new record: the records in view
    // are read again, so that the dataset stays on the record it was on.
    DisableControls();
    try {
      Resync(0);
    } catch (...) {
    }
    EnableControls();
    throw;
  }
}

void TQvdFactDataSet::InsertNewObject() {
  TDateTime date = PopulateDate();
  if (!GetMasterDataSet() && EffDateFactKey != 0 && Cache->QvConnection) date = Cache->QvConnection->GetServerTime();
  TQvdFactObjectClass* facts = GetFactClass();
  int rootClass = 0, rootKey = 0, parentKey = 0, childKey = 0, otherClass = 0, otherOwner = -1;
  TQvdBaseObj* linked = nullptr;  // an existing object of the other class, held while the insert runs
  if (HasMasterSource()) {
    rootClass = GetRootClassKey();
    rootKey = GetRootObjKey();
    auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
    TQvdFactDef* parentRef = facts->ParentRefFact();
    TQvdFactDef* childRef = facts->ChildRefFact();
    auto accepts = [master](TQvdFactDef* ref) { return master && ref && master->InclusiveClass(ref->RefClassKey()); };
    if (childRef) {
      if (accepts(parentRef)) {
        parentKey = master->RelatedObjKey(parentRef->RefClassKey(), nullptr);
        otherClass = childRef->RefClassKey();
      } else if (accepts(childRef)) {
        childKey = master->RelatedObjKey(childRef->RefClassKey(), nullptr);
        otherClass = parentRef ? parentRef->RefClassKey() : 0;
      } else {
        RefuseLink(QString());
      }
      if (NewRecordDetails.OtherObjKey != 0 && otherClass > 0) {
        TQvdObjectClass* container = Cache->GetObjClass(otherClass);
        linked = container ? container->GetObjAt(NewRecordDetails.OtherObjKey, true, date, false) : nullptr;
        if (linked) {
          (parentKey > 0 ? childKey : parentKey) = linked->Key;
          linked->Acquire(this, QStringLiteral("TQvdFactDataSet"));
          if (auto* factObj = dynamic_cast<TQvdFactObj*>(linked)) {
            TQvgObjectDetailsList locked;
            factObj->RetrieveFactVal(rootClass, rootKey, &locked, factObj->EffDate);
            RecordLockedObjects(&locked, true, false);
          }
        }
      } else {
        otherOwner = IntOf(NewRecordDetails.OtherOwnerValue);
      }
    } else {
      if (!parentRef) RefuseLink(QStringLiteral("New object class does not have association a fact."));
      parentKey = master ? master->RelatedObjKey(parentRef->RefClassKey(), nullptr) : 0;
      if (parentKey == 0) RefuseLink(QStringLiteral("No parent object available in this view. Create cancelled."));
    }
  }
  const int ownerValue = IntOf(NewRecordDetails.OwnerValue);

  TQvdFactObj* created = nullptr;
  {
    TQvcRPC_ObjCreateMulti request(Cache->QvConnection, rootClass, rootKey, date);
    if (otherClass > 0 && NewRecordDetails.OtherObjKey == 0)
      AddObjectToRequest(request, otherClass, otherOwner, 0, NewRecordDetails.OtherValues, 0);
    AddObjectToRequest(request, ClassKey, ownerValue, parentKey, NewRecordDetails.Values, childKey);
    request.OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
    bool ok = false;
    // New objects, like locks, live in the transport's global transaction.
    TQvcConnection* connection = Cache->QvConnection;
    const bool begins = connection && !connection->GlobalTransactionOpen();
    if (!connection || connection->BeginGlobalTransaction()) {
      request.Call();
      ok = request.Succeeded();
    }
    if (!ok) {
      // Begun for this request alone, the transaction goes with its refusal.
      if (begins) connection->AbortGlobalTransactionIfIdle();
      if (linked) linked->Release(this, QStringLiteral("TQvdFactDataSet"), true);
      throw EAbort();
    }
    ApplyUpdateModes(request);
    if (const int newKey = request.GetNewObjKey(ClassKey))
      created = dynamic_cast<TQvdFactObj*>(facts->GetObjAt(newKey, true, date, false));
    if (created) {
      // A root's new object is its own transaction object.
      ParentKeyScope asParent(ParentObjKey, created->Key, rootKey == 0 && ParentObjKey == 0);
      RecordLockedObjects(&request.CreatedObjects, false, false);
    }
  }
  if (!created) throw EAbort();
  TQvdBuffer* active = ActiveQvdBuffer();
  if (active->BookmarkFlag == bfEOF) {
    AddInstance(created->Key, created->EffDate);
    active->RecordIndex = RecordCountOpen() - 1;
  } else {
    InsertInstance(created->Key, InsertPosition, created->EffDate);
    active->RecordIndex = InsertPosition;
    InternalGotoPosition(InsertPosition);
    Resync(0);
  }
  InternalGotoPosition(ActiveQvdBuffer()->RecordIndex);
  EffDate = created->EffDate;
  SetState(dsInsert);
  TQvdFactDataSet* root = GetRootDataSet();
  if (root != this && root->State() == dsBrowse) root->SetState(dsEdit);
  root->TransactionOpen = true;
}

void TQvdFactDataSet::DoBeforeCancel() {
  // The platform cancels an insert without InternalCancel; the new object
  // lives on the server already and goes with the transaction.
  if (State() == dsInsert) {
    InternalCancel();
    // Back to the record that was current when the insert began.
    TQvdBuffer* active = ActiveQvdBuffer();
    if (active && RecordCountOpen() > 0) {
      active->RecordIndex = std::min(InsertPosition, RecordCountOpen() - 1);
      InternalGotoPosition(active->RecordIndex);
    }
  }
  TQvdBaseDataSet::DoBeforeCancel();
}

// A list of its own stays in its transaction after a delete, in edit: Post
// commits the removal, Cancel takes it back.
void TQvdFactDataSet::DoAfterDelete() {
  if (GetRootDataSet() == this && !GetMasterDataSet() && TransactionOpen && State() == dsBrowse && RecordCountOpen() > 0)
    SetState(dsEdit);
  TQvdBaseDataSet::DoAfterDelete();
}

void TQvdFactDataSet::InternalDelete() {
  TraceScope trace("InternalDelete", Ctx(this));
  TQvdFactObjectClass* container =
      DeleteRecordDetails.ClassKey == -1 ? GetFactClass() : Cache->GetFactObjClass(DeleteRecordDetails.ClassKey);
  if (!container) return;
  TQvdFactDataSet* root = GetRootDataSet();
  const bool wasOpen = root->TransactionOpen;
  if (!IsEditState(State())) Edit();
  const int key = RelatedObjKey(container->ClassKey, nullptr);
  TQvgObjectDetailsList removed;
  QString errorText;
  int returnCode = 0;
  const TDateTime date = PopulateDate();
  if (container->RemoveObj(key, GetRootClassKey(), GetRootObjKey(), &removed, date, errorText, returnCode)) {
    if (Options & qvdopt::CommitAfterDelete) Commit();
    // A list of its own keeps what it removed until its transaction ends.
    if (root == this && !GetMasterDataSet() && TransactionOpen)
      if (const TQvdBuffer* active = ActiveQvdBuffer(); active && active->RecordIndex >= 0)
        if (const TQvdRecordInstance* instance = Instance(active->RecordIndex))
          RemovedRecords.push_back({instance->InstanceKey, instance->EffDate, active->RecordIndex});
    RemoveCurrentInstance();
    const int viewId = GetRootViewId();
    for (const auto& entry : removed) {
      TQvdFactObjectClass* owner = Cache->GetFactObjClass(entry->ClassKey);
      auto* obj = owner ? dynamic_cast<TQvdFactObj*>(owner->GetObjAt(entry->ObjectKey, true, entry->EffectiveDate, false))
                        : nullptr;
      if (!obj) continue;
      if (entry->ClassKey == ClassKey && !GetMasterDataSet() && obj->IsObsolete()) {
        for (int i = RecordCountOpen() - 1; i >= 0; --i)
          if (Instance(i)->InstanceKey == obj->Key) RemoveInstance(i);
      }
      PutInUpdateMode(obj);
      AddLockedObject(entry->ClassKey, entry->ObjectKey, viewId, obj->EffDate, entry->Stamp);
    }
    return;
  }
  if (returnCode == 4) return;  // refused with a warning the server showed
  {
    // The refused delete ends the transaction here: Cancel leaves the server alone.
    struct Clear {
      bool& Flag;
      ~Clear() { Flag = false; }
    } clear{DeleteCancelling};
    DeleteCancelling = true;
    Cancel();
  }
  // A transaction the delete opened ends with it, and the server lets its
  // locks go; one open before stays open for the next Post or Commit.
  if (!wasOpen && root->TransactionOpen) {
    root->EndTransaction(false, -1, -1, root->PopulateDate());
    root->ReleaseLockedObjects();
  }
  throw EQvgException(errorText, kServerText, Debug(this, "InternalDelete"));
}
