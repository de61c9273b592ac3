// Effective dates of fact datasets, the rows of a server search result,
// Refresh of the records in view, and what a changed fact value in the cache
// does to a dataset showing it.
#include <algorithm>
#include <cmath>

#include "platform/rtl/Exception.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdFactDataSetPopulate.h"
#include "src/runtime/QvdFields.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/runtime/QvdObjects.h"
#include "src/shared/global/FlagScope.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

}  // namespace

// ---- effective dates ----------------------------------------------------------------------

TDateTime TQvdFactDataSet::GetEffDate() {
  TDateTime date = EffDate;
  if (EffDate == -1.0 && HasMasterSource())
    if (auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet())) date = master->GetEffDate();
  if (date != -1.0) return date;
  date = Cache && Cache->ServerTime ? Cache->ServerTime() : ServerNow();
  // Read once: every later read of a standalone dataset gives the same time.
  if (!HasMasterSource() && EffDateFactKey <= 0) SetEffDate(date);
  return date;
}

void TQvdFactDataSet::SetEffDate(TDateTime date) {
  if (date == EffDate || (HasMasterSource() && EffDateFactKey > 0)) return;
  ApplyEffDate(date);
}

void TQvdFactDataSet::ApplyEffDate(TDateTime date) {
  if (date == EffDate) return;
  EffDate = date;
  if (EffDateFactKey <= 0) ReplaceCurrentInstance(date);
  else UpdateActiveRecordEffDate(date);
}

// SetEffDate keeps its callers off a dated detail's date; following the
// master is the one way it changes, so this assigns past that guard.
bool TQvdFactDataSet::SyncEffDateWithMaster() {
  if (EffDateFactKey <= 0 || !HasMasterSource()) return false;
  TQvdFactObjectClass* facts = Cache ? Cache->GetFactObjClass(ClassKey) : nullptr;
  auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
  if (!facts || !facts->IsDateRangedLike() || !master) return false;
  const TDateTime before = EffDate;
  TQvdFactVal* value = master->GetRelatedFactVal(EffDateFactKey);
  const double day = value && !value->IsNull() && !value->IsUnknown() ? value->ValueAsDec() : 0;
  ApplyEffDate(day > 0 ? std::floor(day) : -1.0);
  return EffDate != before;
}

void TQvdFactDataSet::RefreshDatedDetails() {
  for (TDataSet* detail : GetDetailDataSets())
    if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail); d && d->SyncEffDateWithMaster() && d->Active()) d->Refresh();
}

void TQvdFactDataSet::NotifyActiveDate() {
  if (EffDateFactKey > 0 && !HasMasterSource())
    if (TQvdBaseObj* active = GetActiveRecordObj(this)) {
      EffDate = active->EffDate;
      if (OnActiveDateChange) OnActiveDateChange(this, EffDate);
    }
  if (OnEffDateChanged) OnEffDateChanged(this, EffDate);
}

// ---- search results -------------------------------------------------------------------------

void TQvdFactDataSet::BeginPopulateNotify() {
  NotifyPopulateListeners(std::make_unique<TQvdPopulateStatusChange>(0));
}

void TQvdFactDataSet::EndPopulateNotify() {
  NotifyPopulateListeners(std::make_unique<TQvdPopulateStatusChange>(1));
}

void TQvdFactDataSet::AfterSearchResults() {
  if (Active()) Resync(0);
}

bool TQvdFactDataSet::GetSearchResults(int handle, const std::vector<int>& facts, bool addInstances,
                                       bool suppressWarnings) {
  TraceScope trace("GetSearchResults", Ctx(this));
  QvgTrace()->WriteMsg(QString::asprintf("pnResultHandle: %d, Length(panFacts): %d, pAddInstances: %d", handle,
                                         static_cast<int>(facts.size()), addInstances ? 1 : 0),
                       Ctx(this));
  const bool dated = EffDateFactKey > 0;
  TQvdObjectClass* container = GetObjectClass();
  auto run = [&]() -> bool {
    TQvcRPC_GetSearchData request(Cache->QvConnection, handle, ClassKey, 2);
    if (dated) {
      request.AddFact(EffDateFactKey);
    } else {
      // The version's range comes along, so that the rows' objects know it.
      for (int fact : facts) request.AddFact(fact);
      for (int range : {container->StartDateFactKey, container->EndDateFactKey})
        if (range > 0 && std::find(facts.begin(), facts.end(), range) == facts.end()) request.AddFact(range);
    }
    request.EffDate = GetEffDate();
    request.SuppressWarnings = suppressWarnings;
    request.OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
    request.Call();
    if (!addInstances || !request.Succeeded()) return false;
    SearchResultKeys.clear();
    for (const auto& row : request.ObjectList) {
      if (row->ClassKey != ClassKey) continue;
      auto* obj = dynamic_cast<TQvdFactObj*>(container->GetObjAt(row->ObjectKey, true, request.EffDate, false));
      TDateTime date = request.EffDate;
      if (obj && !dated) {
        // What the server left out it does not have: the row is complete.
        for (int fact : facts)
          if (TQvdFactVal* v = obj->GetFactValByKey(fact, false); v && v->IsUnknown()) v->SetNull(true);
      } else if (obj) {
        TQvdFactVal* v = obj->GetFactValByKey(EffDateFactKey, false);
        if (v && !v->IsNull() && !v->IsUnknown()) date = v->ValueAsDec();
      }
      AddInstance(row->ObjectKey, date);
      if (const TQvdRecordInstance* added = Instance(RecordCountOpen() - 1))
        const_cast<TQvdRecordInstance*>(added)->SearchHit = true;
      SearchResultKeys.insert(row->ObjectKey);
    }
    return true;
  };
  BeginPopulateNotify();
  bool result = false;
  try {
    result = run();
  } catch (...) {
    EndPopulateNotify();
    throw;
  }
  EndPopulateNotify();
  AfterSearchResults();
  return result;
}

// ---- refresh ---------------------------------------------------------------------------------

void TQvdFactDataSet::InternalRefresh() {
  TraceScope trace("InternalRefresh", Ctx(this));
  if (!HasMasterSource() && RecordCountOpen() == 0) return;
  if (Options & qvdopt::ClearValuesOnRefresh) ClearAllFactVals();
  // A dated view reads each record at its own date: no one request serves them.
  std::unique_ptr<TQvcRPC_GetObjData> request;
  if (EffDateFactKey <= 0 && Cache->QvConnection) {
    request = std::make_unique<TQvcRPC_GetObjData>(Cache->QvConnection, 0, ClassKey, GetRootObjKey(),
                                                   GetRootClassKey(), 7);
    request->EffDate = GetEffDate();
    request->OnAfterProcessResult = [this](TQvcRemoteProc* r) { Cache->OnRequestResults(r); };
  }
  FlagScope refreshing(Refreshing);
  FlagScope quiet(Cache->NotificationsSuspended);
  std::vector<TQvdFactDef*> list;
  if (!HasMasterSource() || MasterFactKey <= 0) {
    BuildFieldDefList(list);
    if (request)
      for (TQvdFactDef* def : list) request->AddFact(def->Key);
    struct Resume {
      TQvdFactDataSet* Self;
      ~Resume() { Self->SetIgnoreCacheChanges(false, true); }
    } resume{this};
    SetIgnoreCacheChanges(true, true);
    // The records in view: the buffers hold consecutive records around the active one.
    const bool clearCurrent = Options & qvdopt::ClearValuesOnRefresh;
    const int current = CurrentIndex(), first = RecNo() - ActiveRecord(), count = RecordCountOpen();
    for (int b = 0; b < BufferedRecords(); ++b) {
      const int index = first + b;
      if (index < 0 || index >= count || (index == current && !clearCurrent)) continue;
      auto* obj = dynamic_cast<TQvdFactObj*>(GetInstanceObj(index));
      if (!obj) continue;
      if (index == current) obj->ClearValues();
      if (request) request->AddObject(obj->Key);
      else UpdateFields(list, true, obj);
    }
    if (!request) UpdateFields(list, true, nullptr);
    else if (request->InputObjectCount > 0) request->Call();
  } else {
    Repopulate();
  }
  UpdateTFields(list, false);
}

// ---- change notifications -----------------------------------------------------------------------

std::vector<int> TQvdFactDataSet::RecordsShowing(int classKey, int objKey) {
  // For the classes the references lead to, the records leading to the object
  // (another class's key says nothing of the dataset's own records); else its
  // own records (a dated list may hold it more than once).
  std::vector<int> records;
  const int count = RecordCountOpen();
  if (classKey > 0 && classKey != ClassKey && (classKey == ParentRefClassKey || classKey == ChildRefClassKey)) {
    for (int i = 0; i < count; ++i)
      if (TQvdBaseObj* obj = GetInstanceObj(i); obj && RelatedObjKey(classKey, obj) == objKey) records.push_back(i);
  } else if (const int first = IndexOfInstance(objKey); first >= 0) {
    for (int i = first; i < count; ++i)
      if (const TQvdRecordInstance* instance = Instance(i); instance && instance->InstanceKey == objKey)
        records.push_back(i);
  }
  return records;
}

void TQvdFactDataSet::CacheObjectChanged(int objKey, int factKey, bool forceEdit, int baseViewId, TDataSet*) {
  if (Populating || Refreshing || IgnoreCacheChanges) return;
  TField* field = FieldByFact(factKey);
  if (!field) return;
  TQvdFactDef* def = Cache ? Cache->GetFactDef(factKey) : nullptr;
  const std::vector<int> records = RecordsShowing(def ? def->ClassKey() : 0, objKey);
  if (records.empty()) return;
  if (!field->EditMask.isEmpty())
    if (TQvdFactVal* value = GetRelatedFactVal(factKey); value && (value->HasNoMaskA() || value->HasNoMaskB()))
      field->EditMask.clear();
  const bool modified = Modified();
  // The active record through its field; any other repaints its own row only.
  const int active = RecordCount() > 0 ? RecNo() : -1;
  for (int record : records) {
    if (record != active) RecordChangedAt(record, field);
    else if (IQvdField* intf = GetFieldIntf(field)) intf->DataChanged();
  }
  if (forceEdit && !(Options & qvdopt::NoEditOnNotify) && !IsEditState(State()) &&
      (baseViewId == ViewId || baseViewId == 0)) {
    try {
      Edit();
    } catch (const EAbort&) {
      // A refused lock has said so already; the dataset stays in browse state.
    }
  } else if (Modified() != modified) {
    SetModified(modified);
  }
  if (HasMasterSource() && factKey == EffDateFactKey) RefreshDatedDetails();
}

// A reloaded object may have changed in any fact: every record showing it
// repaints, the active one through each of its fields.
void TQvdFactDataSet::CacheObjectRefreshed(int classKey, int objKey) {
  if (Populating || Refreshing || IgnoreCacheChanges || !Active()) return;
  const std::vector<int> records = RecordsShowing(classKey, objKey);
  if (records.empty()) return;
  const bool modified = Modified();
  const int active = RecordCount() > 0 ? RecNo() : -1;
  for (int record : records) {
    if (record != active) {
      RecordChangedAt(record, nullptr);
      continue;
    }
    for (int i = 0; i < FieldCount(); ++i)
      if (IQvdField* intf = GetFieldIntf(Fields(i))) intf->DataChanged();
  }
  if (Modified() != modified) SetModified(modified);
}
