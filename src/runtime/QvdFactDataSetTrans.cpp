// Locking and transactions of fact datasets: the datasets of one tree share
// one server transaction, kept by the root dataset and named by the root
// object and the view. Objects are put into update mode before they are
// edited; Post and Cancel end the transaction with a terminate request.
#include <algorithm>
#include <utility>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/runtime/QvdObjects.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

TQvgMsgDebug* Debug(const TObject* o, const char* method) {
  return CreateMsgDebug(QString::fromLatin1(o->ClassName()), QString::fromLatin1(method), QStringLiteral("Data"), true,
                        QString(), QString());
}

[[noreturn]] void RaiseHeldElsewhere(const TObject* self, TQvdBaseObj* obj) {
  const QString className = obj->Owner ? obj->Owner->DisplayName : QString();
  throw EQvgException::CreateMsgParams(40240, Debug(self, "LockObjects"), true, {116, 23},
                                       {className, obj->GetDisplayName()});
}

QVariantList List(const QVariant& v) { return v.toList(); }

// The values typed into a record and never sent go back to what they were:
// the cache object is shared, and every dataset showing it hears the change.
void RestoreModifiedValues(TQvdCache* cache, TQvdBaseObj* record) {
  auto* obj = dynamic_cast<TQvdFactObj*>(record);
  if (!cache || !obj || !obj->Owner) return;
  std::vector<int> restored;
  for (const auto& [factKey, value] : obj->Values()) {
    if (!value->Modified) continue;
    value->RestoreOld();
    restored.push_back(factKey);
  }
  for (int factKey : restored) cache->RecordObjectChange(obj->Owner->ClassKey, obj->Key, factKey, false, 0, nullptr);
}

// The transactions the connection lists, other than (classKey, objKey),
// rooted at objects this root holds: a list without a master locks each
// record it edits as a transaction of its own (the server roots it at the
// record), and they all end with the tree's.
std::vector<TQvcConnection::TTransactionDetails> OwnRoots(const TQvdFactDataSet& root, int classKey, int objKey) {
  std::vector<TQvcConnection::TTransactionDetails> out;
  if (root.SkipTerminate || !root.Cache || !root.Cache->QvConnection) return out;
  for (const TQvcConnection::TTransactionDetails& t : root.Cache->QvConnection->TransactionDetails()) {
    if (t.ClassKey == classKey && t.ObjectKey == objKey) continue;
    const bool held = std::any_of(root.LockedObjects.begin(), root.LockedObjects.end(), [&](const TQvgLockedObjectDetails& d) {
      return d.ClassKey == t.ClassKey && d.ObjectKey == t.ObjectKey;
    });
    const bool seen = std::any_of(out.begin(), out.end(), [&](const auto& o) {
      return o.ClassKey == t.ClassKey && o.ObjectKey == t.ObjectKey;
    });
    if (held && !seen) out.push_back(t);
  }
  return out;
}

bool ListsTransaction(const TQvdCache* cache, int classKey, int objKey) {
  if (!cache || !cache->QvConnection) return false;
  const auto& open = cache->QvConnection->TransactionDetails();
  return std::any_of(open.begin(), open.end(),
                     [&](const auto& t) { return t.ClassKey == classKey && t.ObjectKey == objKey; });
}

}  // namespace

// The root goes into edit for a detail's lock: no record changed, and its
// details keep the records they list (and the one being edited).
void TQvdFactDataSet::KeepingDetails(TQvdFactDataSet* root, const std::function<void()>& change) {
  std::vector<std::pair<TQvdFactDataSet*, unsigned>> kept;
  std::function<void(TQvdFactDataSet*)> hold = [&](TQvdFactDataSet* data) {
    for (TDataSet* detail : data->GetDetailDataSets())
      if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail)) {
        kept.emplace_back(d, d->Options);
        d->Options |= qvdopt::NoPopulate;
        hold(d);
      }
  };
  hold(root);
  struct Restore {
    std::vector<std::pair<TQvdFactDataSet*, unsigned>>& Kept;
    ~Restore() {
      for (auto& [d, options] : Kept) d->Options = options;
    }
  } restore{kept};
  change();
}

bool TQvdFactDataSet::LockOwnedElsewhere() {
  TQvdBaseObj* active = GetRootActiveObj();
  if (!active) return false;
  const TQvdUpdateInfo u = active->GetUpdateInfo();
  return (u.TransactionId1 != 0 && u.TransactionId1 != GetRootClassKey()) ||
         (u.TransactionId2 != 0 && u.TransactionId2 != GetRootObjKey()) ||
         (u.UpdateViewId != 0 && u.UpdateViewId != GetRootViewId());
}

void TQvdFactDataSet::PutInUpdateMode(TQvdBaseObj* obj) {
  obj->SetInUpdateMode(true);
  obj->SetUpdateTransaction(GetRootClassKey(), GetRootObjKey());
  obj->SetUpdateViewId(GetRootViewId());
}

void TQvdFactDataSet::LockObjects(const std::vector<TQvdBaseObj*>& objects) {
  TraceScope trace("LockObjects", Ctx(this));
  int rootClass = 0, rootKey = 0;
  if (HasMasterSource() || GetParentObj()) {
    rootClass = GetRootClassKey();
    rootKey = GetRootObjKey();
  }
  TQvdFactDataSet* root = GetRootDataSet();
  if (!root->TransactionOpen && LockOwnedElsewhere()) RaiseHeldElsewhere(this, GetRootActiveObj());
  TQvcRPC_ObjUpdateMulti request(Cache->QvConnection, rootClass, rootKey);
  request.EffectiveDate = PopulateDate();
  int added = 0;
  // A detail's lock holds its tree's root object too while the root holds
  // nothing yet: one call, where the root's own edit would cost one more.
  if (root != this && HasMasterSource() && !root->TransactionOpen)
    if (TQvdBaseObj* rootObj = GetRootActiveObj();
        rootObj && rootObj->Owner && !rootObj->InUpdateMode() && !ContainsLockedObj(root, rootObj)) {
      request.AddParams(rootObj->Owner->ClassKey, rootObj->Key);
      ++added;
    }
  for (TQvdBaseObj* obj : objects) {
    if (!obj) continue;
    const bool held = ContainsLockedObj(root, obj);
    const bool isRoot = obj->Owner && obj->Owner->ClassKey == rootClass && obj->Key == rootKey;
    if (obj->InUpdateMode() || held || isRoot) {
      // Held by another tree, of any view: its changes would be that tree's
      // on the server, stored or taken back with it.
      if (!held && !HasParentLink() && !SingleObject && !isRoot)
        RaiseHeldElsewhere(this, obj);
      continue;
    }
    request.AddParams(obj->Owner->ClassKey, obj->Key);
    ++added;
  }
  if (added == 0) return;
  request.OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
  // The server keeps a root's changes inside the transport's global transaction.
  TQvcConnection* connection = Cache->QvConnection;
  const bool begins = connection && !connection->GlobalTransactionOpen();
  if (connection && !connection->BeginGlobalTransaction()) throw EAbort();
  request.Call();
  if (!request.Succeeded()) {
    // Begun for this request alone, the transaction goes with its refusal.
    if (begins) connection->AbortGlobalTransactionIfIdle();
    throw EAbort();
  }
  QvgTrace()->WriteMsg(QStringLiteral("Object added successfully"), Ctx(this));
  if (HasMasterSource() && root->State() == dsBrowse) KeepingDetails(root, [root] { root->SetState(dsEdit); });
  root->TransactionOpen = true;
  ApplyUpdateModes(request);
}

void TQvdFactDataSet::ApplyUpdateModes(TQvcRPC_ObjUpdateMulti& request) {
  ApplyUpdateModes(static_cast<TQvcRPC_ObjectReturningProc&>(request));
}

void TQvdFactDataSet::ApplyUpdateModes(TQvcRPC_ObjectReturningProc& request) {
  const QVariantList classes = List(request.ObjClassKeys), keys = List(request.ObjKeys),
                     modes = List(request.ObjInUpdateMode), stamps = List(request.ObjTimeStamps);
  for (int i = 0; i < request.ObjCount && i < classes.size() && i < keys.size(); ++i) {
    const int classKey = classes.at(i).toInt(), key = keys.at(i).toInt();
    const int mode = i < modes.size() ? modes.at(i).toInt() : 0;
    QvgTrace()->WriteMsg(QString::asprintf("UpdateMode ClassKey: %d, ObjKey: %d, InUpdateMode %d", classKey, key, mode),
                         Ctx(this));
    if (mode <= 0) continue;
    TQvdObjectClass* container = Cache->GetObjClass(classKey);
    TQvdBaseObj* obj = container ? container->GetObjAt(key, true, request.EffectiveDate, false) : nullptr;
    if (!obj) continue;
    PutInUpdateMode(obj);
    AddLockedObject(classKey, key, GetRootViewId(), request.EffectiveDate,
                    i < stamps.size() ? stamps.at(i).toDouble() : 0);
  }
}

void TQvdFactDataSet::AddLockedObject(int classKey, int objKey, int viewId, TDateTime effDate, TDateTime stamp) {
  TQvdFactDataSet* root = GetRootDataSet();
  for (auto it = root->LockedObjects.rbegin(); it != root->LockedObjects.rend(); ++it)
    if (it->ObjectKey == objKey && it->ClassKey == classKey && it->LockValue == viewId && it->Stamp == stamp) return;
  root->LockedObjects.emplace_back(classKey, objKey, stamp, effDate, viewId);
  TQvdObjectClass* container = Cache->GetObjClass(classKey);
  if (TQvdBaseObj* obj = container ? container->GetObjAt(objKey, true, effDate, false) : nullptr)
    obj->Acquire(root, QStringLiteral("TQvdFactDataSet"));
}

bool TQvdFactDataSet::ContainsLockedObj(TQvdFactDataSet* dataSet, TQvdBaseObj* object) {
  TraceScope trace("ContainsLockedObj", Ctx(this));
  if (!dataSet || !object || !object->Owner) return false;
  for (const TQvgLockedObjectDetails& d : dataSet->LockedObjects)
    if (d.ClassKey == object->Owner->ClassKey && d.ObjectKey == object->Key && d.LockValue == object->UpdateViewId())
      return true;
  for (TDataSet* detail : dataSet->GetDetailDataSets())
    if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail); d && ContainsLockedObj(d, object)) return true;
  return false;
}

void TQvdFactDataSet::ReleaseLockedObjects() {
  while (!LockedObjects.empty()) {
    const TQvgLockedObjectDetails d = LockedObjects.front();
    LockedObjects.erase(LockedObjects.begin());
    TQvdBaseObj* obj = nullptr;
    try {
      TQvdObjectClass* container = Cache ? Cache->GetObjClass(d.ClassKey) : nullptr;
      obj = container ? container->GetObjAt(d.ObjectKey, false, d.EffectiveDate, false) : nullptr;
    } catch (const std::exception&) {
      obj = nullptr;  // gone meanwhile: nothing to release
    }
    if (!obj) continue;
    obj->SetInUpdateMode(false);
    obj->SetUpdateTransaction(0, 0);
    obj->SetUpdateViewId(0);
    obj->Release(this, QStringLiteral("TQvdFactDataSet"), true);
  }
}

void TQvdFactDataSet::InternalEdit() {
  // A cache without a connection (objects made locally) has no server to lock on.
  TQvdBaseObj* active = Cache && Cache->QvConnection ? GetActiveRecordObj(this) : nullptr;
  if (active) {
    std::vector<TQvdBaseObj*> list{active};
    auto related = [&](bool involved, int classKey) {
      if (!involved || classKey <= 0) return;
      TQvdObjectClass* container = Cache->GetObjClass(classKey);
      if (container && !container->FactBased) return;  // static classes are not locked
      if (TQvdBaseObj* obj = ObjectKey(classKey, active)) list.push_back(obj);
    };
    related(ParentRefInvolved, ParentRefClassKey);
    related(ChildRefInvolved, ChildRefClassKey);
    LockObjects(list);
  }
  TQvdBaseDataSet::InternalEdit();
}

// The objects whose values a record's fields show and write: its own, and
// those its parent and child references lead to when the dataset involves them.
std::vector<TQvdFactObj*> TQvdFactDataSet::RecordObjects() {
  std::vector<TQvdFactObj*> out;
  TQvdBaseObj* active = GetActiveRecordObj(this);
  if (auto* obj = dynamic_cast<TQvdFactObj*>(active)) out.push_back(obj);
  if (!active || !Cache) return out;
  for (auto [involved, classKey] : {std::pair{ParentRefInvolved, ParentRefClassKey}, {ChildRefInvolved, ChildRefClassKey}})
    if (involved && classKey > 0)
      if (auto* related = dynamic_cast<TQvdFactObj*>(ObjectKey(classKey, active));
          related && std::find(out.begin(), out.end(), related) == out.end())
        out.push_back(related);
  return out;
}

void TQvdFactDataSet::SendModifiedValues() {
  // The record's date, as its lock and terminate have it: the server files the
  // change there, and the terminate's reply reads the object back there.
  const TQvdBuffer* active = ActiveQvdBuffer();
  const TQvdRecordInstance* instance = active && active->RecordIndex >= 0 ? Instance(active->RecordIndex) : nullptr;
  const TDateTime date = instance && instance->EffDate > 0 ? instance->EffDate : PopulateDate();
  struct Change {
    TQvdFactObj* Object;
    int FactKey;
    TQvdFactVal* Value;
    bool Null;
    int32_t Int = 0;
    QString Text;
    double Dec = 0;
  };
  // Collected before any is sent: each reply carries the object's values as the
  // server holds them and would overwrite (and unmark) the changes still to go.
  std::vector<Change> changes;
  for (TQvdFactObj* obj : RecordObjects()) {
    if (!obj->InUpdateMode() || !obj->Owner) continue;
    for (const auto& [factKey, value] : obj->Values()) {
      if (!value->Modified) continue;
      Change c{obj, factKey, value.get(), value->IsNull(), 0, {}, 0};
      if (!c.Null) value->GetValue(c.Int, c.Text, c.Dec);
      changes.push_back(c);
    }
  }
  for (const Change& c : changes) {
    TQvcRPC_FactUpdate rpc(Cache->QvConnection);
    rpc.EffectiveDate = c.Object == GetActiveRecordObj(this) ? date : c.Object->EffDate;
    rpc.ObjClass = static_cast<qint16>(c.Object->Owner->ClassKey);
    rpc.ObjKey = c.Object->Key;
    rpc.CurrentFact = c.FactKey;
    rpc.NullValue = c.Null ? 1 : 0;
    rpc.FactIntVal = c.Int;
    rpc.FactCharVal = c.Text;
    rpc.FactDecVal = c.Dec;
    rpc.OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
    rpc.Call();
    if (!rpc.Succeeded()) throw EAbort();
  }
  TQvdFactDataSet* root = GetRootDataSet();
  for (const Change& c : changes) {
    c.Value->Modified = false;
    root->SentValues[{c.Object->Owner->ClassKey, c.Object->Key}].insert(c.FactKey);
  }
}

void TQvdFactDataSet::ForgetSentValues() {
  const auto sent = std::exchange(SentValues, {});
  if (!Cache) return;
  for (const auto& [object, facts] : sent) {
    TQvdFactObjectClass* container = Cache->GetFactObjClass(object.first);
    TQvdFactObj* obj = container ? container->FactObj(object.second, false) : nullptr;
    if (!obj) continue;
    for (int factKey : facts)
      if (TQvdFactVal* value = obj->FindValue(factKey)) value->SetUnknown(true);
    for (int factKey : facts) Cache->RecordObjectChange(object.first, object.second, factKey, false, 0, nullptr);
  }
}

void TQvdFactDataSet::EndTransaction(bool commit, int objKey, int classKey, TDateTime date) {
  TraceScope trace("EndTransaction", Ctx(this));
  QvgTrace()->WriteMsg(QString::asprintf("pbCommit: %d", commit ? 1 : 0), Ctx(this));
  const TQvdBuffer* active = ActiveQvdBuffer();
  const bool onRecord = active && active->RecordIndex >= 0;
  // A list whose last record was deleted still ends the transaction the delete opened.
  if (SingleObject || (!onRecord && RemovedRecords.empty()) || HasParentLink()) return;
  TQvdFactDataSet* root = GetRootDataSet();
  if (root != this) return root->EndTransaction(commit, -1, -1, root->PopulateDate());
  if (!TransactionOpen) return;
  if (classKey == -1) classKey = ClassKey;
  if (objKey == -1) {
    if (GetParentObj()) {
      objKey = GetParentObjKey();
      date = PopulateDate();
    } else if (const TQvdRecordInstance* instance = onRecord ? Instance(active->RecordIndex) : nullptr) {
      objKey = instance->InstanceKey;
      date = instance->EffDate;
    }
  }
  date = LockDate(classKey, objKey, date);
  TDateTime oldDate = 0;
  std::vector<TQvdDateRangedDisplayObj> outOfRange;
  if (commit) {
    oldDate = date;
    CheckActiveDate(date);
    CollectDateRangedObjects(&outOfRange, date);
  }
  // A list without a master holds each record's transaction under the
  // record's key: the active record (another one after a delete) may hold
  // none while others are held. Each held one ends; the named one when the
  // connection lists it, or when nothing else is held.
  const std::vector<TQvcConnection::TTransactionDetails> others = OwnRoots(*this, classKey, objKey);
  if (objKey > 0 && (others.empty() || ListsTransaction(Cache, classKey, objKey))) Terminate(objKey, classKey, date, commit);
  for (const auto& t : others) Terminate(t.ObjectKey, t.ClassKey, date, commit);
  ParentClassKey = 0;
  ParentObjKey = 0;
  if (OnDateRangedObjects && !outOfRange.empty()) OnDateRangedObjects(this, outOfRange, date);
  if (oldDate != date) NotifyCommitDate(date);
  TransactionOpen = false;
  if (commit) {
    SentValues.clear();
  } else {
    ForgetSentValues();
    // The removals are taken back: their records return where they stood.
    for (auto it = RemovedRecords.rbegin(); it != RemovedRecords.rend(); ++it)
      InsertInstance(it->Key, std::min(it->Position, RecordCountOpen()), it->EffDate);
  }
  RemovedRecords.clear();
}

// The date the transaction's objects were locked at, which the record's date
// need not be (the dataset's date moved after the records were listed): the
// connection keeps the root's transaction under it, and a terminate at another
// date would end neither that transaction nor commit its changes.
TDateTime TQvdFactDataSet::LockDate(int classKey, int objKey, TDateTime date) const {
  if (Cache && Cache->QvConnection) {
    const auto& open = Cache->QvConnection->TransactionDetails();
    auto at = [&](double d) {
      return std::any_of(open.begin(), open.end(), [&](const auto& t) {
        return t.ClassKey == classKey && t.ObjectKey == objKey && t.EffDate == d;
      });
    };
    if (at(date)) return date;
    for (const auto& t : open)
      if (t.ClassKey == classKey && t.ObjectKey == objKey) return t.EffDate;
  }
  for (const TQvgLockedObjectDetails& d : LockedObjects)
    if (d.ClassKey == classKey && d.ObjectKey == objKey) return d.EffectiveDate;
  return date;
}

bool TQvdFactDataSet::Terminate(int objKey, int classKey, TDateTime date, bool commit) {
  if (SkipTerminate) return false;
  TQvcRPC_ObjTerminate rpc(Cache->QvConnection);
  rpc.AddParams(objKey, classKey, commit ? 1 : 0, date);
  rpc.OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
  rpc.Call();
  if (!rpc.Succeeded()) throw EAbort();
  return true;
}

void TQvdFactDataSet::Commit() {
  TQvdFactDataSet* root = GetRootDataSet();
  if (root != this) return root->Commit();
  if (OnCommit) return OnCommit(this);
  const bool was = TransactionOpen;
  TransactionOpen = true;
  try {
    SendModifiedValues();
    EndTransaction(true, -1, -1, PopulateDate());
  } catch (const EAbort&) {
    TransactionOpen = was;
    throw;
  }
}

void TQvdFactDataSet::NotifyCommitDate(TDateTime date) {
  if (OnCommitDateChange && date != EffDate) OnCommitDateChange(this, date);
}

void TQvdFactDataSet::InternalPost() {
  TQvdFactDataSet* root = GetRootDataSet();
  // A posted record's values go now, into the open transaction: a later
  // Commit ends it on the root, which sees none of its details' records.
  SendModifiedValues();
  if (AutoCommit) {
    EndTransaction(true, -1, -1, root->PopulateDate());
    root->ReleaseLockedObjects();
  }
  const quint16 flags = StateFlags;
  StateFlags |= sfPosting;
  struct Restore {
    quint16& Flags;
    quint16 Old;
    ~Restore() { Flags = Old; }
  } restore{StateFlags, flags};
  if (AutoCommit && root == this) DataEvent(deConnectChange, ccPost);
}

void TQvdFactDataSet::InternalCancel() {
  TQvdFactDataSet* root = GetRootDataSet();
  for (TQvdFactObj* obj : RecordObjects()) RestoreModifiedValues(Cache, obj);
  const bool inTransaction = root->TransactionOpen;
  // The server reports the objects it creates locked with stamp 0.
  QSet<QPair<int, int>> created;
  for (const TQvgLockedObjectDetails& d : root->LockedObjects)
    if (d.Stamp == 0) created.insert({d.ClassKey, d.ObjectKey});
  if (AutoCommit && !DeleteCancelling) {
    EndTransaction(false, -1, -1, root->PopulateDate());
    root->ReleaseLockedObjects();
  }
  // Objects made in the transaction are gone with it: read, yet never stamped.
  // An object not read yet has no stamp either and keeps its record.
  auto madeHere = [inTransaction, &created](TQvdBaseObj* obj) {
    if (!inTransaction || !obj) return false;
    // A read of it meanwhile may have given it a stamp.
    if (obj->Owner && created.contains({obj->Owner->ClassKey, obj->Key})) return true;
    if (obj->LastStamp != 0) return false;
    auto* facts = dynamic_cast<TQvdFactObj*>(obj);
    if (!facts) return true;
    const auto& values = facts->Values();
    return std::any_of(values.begin(), values.end(), [](const auto& v) { return !v.second->IsUnknown(); });
  };
  for (int i = RecordCountOpen() - 1; i >= 0; --i)
    if (madeHere(GetInstanceObj(i))) RemoveInstance(i);
  if (AutoCommit && root == this) {
    const quint16 flags = StateFlags;
    StateFlags |= sfPosting;
    DataEvent(deConnectChange, ccCancel);
    StateFlags = flags;
  }
}

void TQvdFactDataSet::DoBeforeClose() {
  EndTransaction(false, -1, -1, GetRootDataSet()->PopulateDate());
  // The server let the locks go with the transaction: the shared cache's
  // objects must not stay marked as held, or the next view's edit of them
  // would take no lock.
  if (GetRootDataSet() == this && !TransactionOpen) ReleaseLockedObjects();
  TQvdBaseDataSet::DoBeforeClose();
}

// ---- locked objects reported by retrievals ----

void TQvdFactDataSet::RecordLockedObjects(const std::vector<std::unique_ptr<TQvgObjectDetails>>* details,
                                          bool fromRetrieval, bool openTransaction) {
  if (!details || details->empty() || IgnoreLockResults || !Cache) return;
  const int rootClass = GetRootClassKey(), rootKey = GetRootObjKey(), viewId = GetRootViewId();
  int recorded = static_cast<int>(details->size());
  for (const auto& d : *details) {
    if (!d) continue;
    TQvdObjectClass* container = Cache->GetObjClass(d->ClassKey);
    TQvdBaseObj* obj = container ? container->GetObjAt(d->ObjectKey, true, d->EffectiveDate, false) : nullptr;
    if (!obj) continue;
    TQvdUpdateInfo u = obj->GetUpdateInfo();
    if (u.UpdateViewId == 0 && (fromRetrieval || obj->InUpdateMode()) &&
        (u.TransactionId2 == 0 || u.TransactionId2 == rootKey) && (u.TransactionId1 == 0 || u.TransactionId1 == rootClass))
      PutInUpdateMode(obj);
    u = obj->GetUpdateInfo();
    if (u.UpdateViewId == 0 && u.TransactionId2 == 0 && u.TransactionId1 == 0 && obj->Key == rootKey &&
        obj->Owner && obj->Owner->ClassKey == rootClass)
      PutInUpdateMode(obj);
    u = obj->GetUpdateInfo();
    if (u.TransactionId1 == rootClass && (u.TransactionId2 == 0 || u.TransactionId2 == rootKey) &&
        u.UpdateViewId == viewId) {
      obj->SetUpdateTransaction(rootClass, rootKey);
      AddLockedObject(d->ClassKey, d->ObjectKey, viewId, d->EffectiveDate, d->Stamp);
    } else {
      --recorded;
    }
  }
  if (!openTransaction || recorded <= 0) return;
  TQvdFactDataSet* root = GetRootDataSet();
  if (root->State() == dsBrowse) root->SetState(dsEdit);
  if (!root->TransactionOpen) {
    if (Cache->QvConnection)
      Cache->QvConnection->AddTransactionDetails(root->GetRootClassKey(), root->GetRootObjKey(), root->PopulateDate());
    root->TransactionOpen = true;
  }
}

// ---- commit dates of date-ranged objects ----

bool TQvdFactDataSet::IsWithinDates(int classKey, int objKey, TDateTime date, TDateTime effDate) {
  if (classKey == 0 || objKey == 0 || !Cache) return false;
  TQvdObjectClass* container = Cache->GetObjClass(classKey);
  if (!container || !container->DateRanged) return true;
  auto* obj = dynamic_cast<TQvdFactObj*>(container->GetObjAt(objKey, true, effDate, false));
  if (!obj) return false;
  const TDateTime day = RoundToSecond(date), start = obj->GetStartDate(), end = obj->GetEndDate();
  // An object without an end date runs on.
  return day >= start && (end <= 0 || day <= end);
}

void TQvdFactDataSet::CheckActiveDate(TDateTime& date) {
  if (GetMasterDataSet()) return;
  const int key = GetActiveRecordKey();
  if (IsWithinDates(ClassKey, key, date, PopulateDate())) return;
  if (auto* obj = dynamic_cast<TQvdFactObj*>(GetActiveRecordObj(this))) date = obj->GetStartDate();
}

void TQvdFactDataSet::CollectDateRangedObjects(std::vector<TQvdDateRangedDisplayObj>* list, TDateTime date) {
  if (GetMasterDataSet() || !list || !Cache) return;
  for (auto it = LockedObjects.rbegin(); it != LockedObjects.rend(); ++it) {
    if (IsWithinDates(it->ClassKey, it->ObjectKey, date, it->EffectiveDate)) continue;
    TQvdFactObjectClass* container = Cache->GetFactObjClass(it->ClassKey);
    auto* obj = container ? dynamic_cast<TQvdFactObj*>(container->GetObjAt(it->ObjectKey, true, it->EffectiveDate, false))
                          : nullptr;
    if (!obj) continue;
    list->push_back({container->DisplayName, obj->GetDisplayName(), obj->GetStartDate()});
  }
}
