// Population of a fact dataset from its master object: the records are the
// objects the master's reference list names, kept in step when the master
// moves, with the previously active object found again afterwards.
#include "src/runtime/QvdFactDataSetPopulate.h"

#include "platform/db/Fields.h"
#include "src/runtime/QvdCache.h"
#include "src/runtime/QvdFact.h"
#include "src/runtime/QvdFactBinRef.h"
#include "src/runtime/QvdFactDataSet.h"
#include "src/runtime/QvdObjectClass.h"
#include "src/runtime/QvdObjects.h"
#include "src/shared/global/QvgLists.h"
#include "src/shared/global/QvgTrace.h"

namespace {

TraceContext Ctx(const TObject* o) { return {o->ClassType(), o, tcDataSets}; }

void Trace(const TObject* o, const QString& text) { QvgTrace()->WriteMsg(text, Ctx(o)); }

// Sets a flag for a scope and clears it on every exit.
class TSetScope {
 public:
  explicit TSetScope(bool& flag) : FFlag(flag) { FFlag = true; }
  ~TSetScope() { FFlag = false; }

 private:
  bool& FFlag;
};

// The field count that makes population leave the field facts out of its request.
constexpr int FieldFactLimit = 20;

}  // namespace

RTL_CLASS_IMPL(TQvdFactMasterDataLink, TQvdMasterDataLink)

void TQvdFactMasterDataLink::DataEvent(TDataEvent event, TDataEventInfo info) {
  if (!dynamic_cast<TQvdFactDataSet*>(DataSet())) return;
  TQvdMasterDataLink::DataEvent(event, info);
}

TDateTime TQvdFactDataSet::PopulateDate() const {
  if (EffDate != -1.0) return EffDate;
  if (auto* master = dynamic_cast<const TQvdFactDataSet*>(GetMasterDataSet())) return master->PopulateDate();
  return Cache ? Cache->EffDate : 0;
}

void TQvdFactDataSet::MasterChanged() {
  if (Active() && !(Options & qvdopt::NoPopulate)) Repopulate();
}

int TQvdFactDataSet::GetMasterObjKey() {
  TraceScope trace("GetMasterObjKey", Ctx(this));
  int result = 0;
  if (UseAdditionalMasterKey) {
    Trace(this, QStringLiteral("GetMasterObjKey - Getting Additional Objects %1").arg(Name));
    result = AdditionalMasterKey;
  } else if (Options & qvdopt::MasterFromDataSet) {
    Trace(this, QStringLiteral("Getting Master Object from Master Dataset"));
    result = -1;
    auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
    TQvdFactDef* def = Cache ? Cache->GetFactDef(MasterFactKey) : nullptr;
    if (master && master->Active() && def)
      if (TQvdBaseObj* obj = GetActiveRecordObj(master)) result = master->RelatedObjKey(def->ClassKey(), obj);
  } else if (Options & qvdopt::MasterFromEvent) {
    Trace(this, QStringLiteral("Getting Master Object from OnGetActiveObject event"));
    if (OnGetActiveObject) OnGetActiveObject(this, result);
  }
  Trace(this, QStringLiteral("GetMasterObjKey result = %1").arg(result));
  return result;
}

int TQvdFactDataSet::GetMasterRefCount(TQvdFactVal* value) {
  if (value) return value->ValueAsInt();
  auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
  TField* field = master ? master->FieldByFact(MasterFactKey) : nullptr;
  return field ? field->AsInteger() : 0;
}

bool TQvdFactDataSet::CanPopulate() const {
  return (MasterFactKey > 0 || AdditionalObjects) && !(StateFlags & sfPosting);
}

void TQvdFactDataSet::GetMasterObjDetails(int& classKey, int& objKey, TDateTime& effDate) {
  classKey = objKey = 0;
  effDate = 0;
  if (!HasMasterSource()) return;
  if (Options & qvdopt::MasterFromDataSet) {
    if (auto* master = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet())) {
      classKey = master->ClassKey;
      objKey = master->RelatedObjKey(classKey, nullptr);
      effDate = master->PopulateDate();
    }
  } else if ((Options & qvdopt::MasterFromEvent) && OnGetActiveObjectDetails) {
    if (std::unique_ptr<TQvgObjectDetails> d = OnGetActiveObjectDetails(this)) {
      classKey = d->ClassKey;
      objKey = d->ObjectKey;
      effDate = d->EffectiveDate;
    }
  }
}

int TQvdFactDataSet::GetOtherAssocClass() {
  if (!HasMasterSource()) return 0;
  int masterClass, masterKey;
  TDateTime date;
  GetMasterObjDetails(masterClass, masterKey, date);
  TQvdFactObjectClass* facts = GetFactClass();
  TQvdFactDef* parent = facts->ParentRefFact();
  if (parent) {
    if (parent->RefClassKey() != masterClass) return parent->RefClassKey();
    if (TQvdFactDef* child = facts->ChildRefFact(); child && child->RefClassKey() != masterClass)
      return child->RefClassKey();
  }
  return ClassKey;
}

TQvdBaseObj* TQvdFactDataSet::ObjectKey(int classKey, TQvdBaseObj* object) {
  TraceScope trace("ObjectKey", Ctx(this));
  Trace(this, QString::asprintf("pnClassKey: %d", classKey));
  if (!object) object = GetActiveRecordObj(this);
  if (!object) return nullptr;
  if (classKey == ClassKey) return object;
  auto* obj = dynamic_cast<TQvdFactObj*>(object);
  TQvdFactObjectClass* facts = Cache ? Cache->GetFactObjClass(ClassKey) : nullptr;
  if (!obj || !facts) return nullptr;
  for (TQvdFactDef* ref : {facts->ParentRefFact(), facts->ChildRefFact()}) {
    if (!ref || ref->RefClassKey() != classKey) continue;
    TQvdFactVal* value = obj->GetFactVal(ref, false);
    if (value && value->IsUnknown()) value = obj->GetFactVal(ref, true, GetRootClassKey(), GetRootObjKey());
    if (!value || value->IsNull()) return nullptr;
    TQvdObjectClass* target = Cache->GetObjClass(classKey);
    return target ? target->GetObjAt(value->ValueAsInt(), true, obj->EffDate, false) : nullptr;
  }
  return nullptr;
}

int TQvdFactDataSet::RelatedObjKey(int classKey, TQvdBaseObj* object) {
  TQvdBaseObj* related = ObjectKey(classKey, object);
  return related ? related->Key : 0;
}

TQvdFactVal* TQvdFactDataSet::GetRelatedFactVal(int factKey) {
  TQvdFactDef* def = Cache ? Cache->GetFactDef(factKey) : nullptr;
  auto* obj = def ? dynamic_cast<TQvdFactObj*>(ObjectKey(def->ClassKey(), nullptr)) : nullptr;
  return obj ? obj->GetFactValByKey(factKey, true) : nullptr;
}

bool TQvdFactDataSet::IsActiveKey(int classKey, int objKey) {
  return HasMasterSource() || RelatedObjKey(classKey, nullptr) == objKey;
}

void TQvdFactDataSet::GotoRowByKey(int objKey, int classKey, bool checkBrowse) {
  TraceScope trace("GotoRowByKey", Ctx(this));
  Trace(this, QString::asprintf("pnObjectKey: %d, pnClassKey: %d", objKey, classKey));
  struct Clear {
    int& Key;
    ~Clear() { Key = 0; }
  } clear{RepositionKey};
  if (classKey == 0) classKey = ClassKey;
  if (!Active() || RelatedObjKey(classKey, nullptr) == objKey) return;
  TQvdObjectClass* own = GetObjectClass();
  const int count = RecordCountOpen();
  for (int i = 0; i < count; ++i) {
    const TQvdRecordInstance* instance = Instance(i);
    TQvdBaseObj* obj = own->GetObjAt(instance->InstanceKey, true, instance->EffDate, false);
    if (!obj || RelatedObjKey(classKey, obj) != objKey) continue;
    if (checkBrowse && !NoBrowseCheck && !IsActiveKey(classKey, objKey)) CheckBrowseMode();
    SetRecNo(i);
    return;
  }
}

void TQvdFactDataSet::AddInstance(int key, TDateTime effDate) {
  TQvdBaseDataSet::AddInstance(key, effDate);
  const int last = RecordCountOpen() - 1;
  if (SearchResultKeys.contains(key) && last >= 0)
    const_cast<TQvdRecordInstance*>(Instance(last))->SearchHit = true;
  if (!PopulateListeners.empty())
    NotifyPopulateListeners(std::make_unique<TQvdPopulateObjChange>(ClassKey, key, effDate, true, AdditionalObjects));
}

void TQvdFactDataSet::RemoveInstance(int position) {
  const TQvdRecordInstance* instance = Instance(position);
  const int key = instance ? instance->InstanceKey : 0;
  const TDateTime date = instance ? instance->EffDate : 0;
  TQvdBaseDataSet::RemoveInstance(position);
  if (instance && !PopulateListeners.empty())
    NotifyPopulateListeners(std::make_unique<TQvdPopulateObjChange>(ClassKey, key, date, false, false));
}

void TQvdFactDataSet::NotifyPopulateListeners(std::unique_ptr<TQvdPopulateDetails> details) {
  for (const auto& listener : PopulateListeners)
    if (listener) listener(*details);
}

void TQvdFactDataSet::RemoveOption(unsigned member, bool recursive) {
  Options &= ~member;
  if (!recursive) return;
  for (TDataSet* detail : GetDetailDataSets())
    if (auto* d = dynamic_cast<TQvdFactDataSet*>(detail)) d->RemoveOption(member, true);
}

void TQvdFactDataSet::AddAutoActivateSetting(unsigned n) {
  TraceScope trace("AddAutoActivateSetting", Ctx(this));
  MasterLink()->AutoActivateSettings |= n;
}

void TQvdFactDataSet::RemoveAutoActivateSetting(unsigned n) {
  TraceScope trace("RemoveAutoActivateSetting", Ctx(this));
  MasterLink()->AutoActivateSettings &= ~n;
}

void TQvdFactDataSet::PopulateFromMaster() {
  if (Populating) return;
  TSetScope populating(Populating);
  if ((Options & qvdopt::NoPopulate) || MasterFactKey <= 0) return;
  const int masterKey = GetMasterObjKey();
  const TDateTime date = PopulateDate();
  LastMasterKey = masterKey;
  if (masterKey <= 0) return;
  SetIgnoreCacheChanges(true, true);
  struct Resume {
    TQvdFactDataSet* Self;
    TDateTime Date;
    ~Resume() {
      Self->SetIgnoreCacheChanges(false, true);
      Self->LastPopulatedDate = Date;
    }
  } resume{this, date};

  TQvdFactDef* def = Cache ? Cache->GetFactDef(MasterFactKey) : nullptr;
  TQvdObjectClass* masterClass = def ? Cache->GetObjClass(def->ClassKey()) : nullptr;
  auto* master = masterClass ? dynamic_cast<TQvdFactObj*>(masterClass->GetObjAt(masterKey, true, date, false)) : nullptr;
  TQvdFactValBinRef* value = nullptr;
  if (master) {
    if (auto* masterSet = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet())) masterSet->RefreshFieldStates(false);
    value = dynamic_cast<TQvdFactValBinRef*>(master->GetFactVal(def, false));
    if (value) {
      // The option forces the list to be read again.
      if (Options & qvdopt::ClearValuesOnRefresh) value->SetUnknown(true);
      if (value->IsUnknown()) master->RetrieveFactVal(GetRootClassKey(), GetRootObjKey(), nullptr, date);
    }
  }
  if (!master || !value) return;
  const int count = GetMasterRefCount(value);
  if (EffDate == -1.0 && count == 0) return;

  Trace(this, QStringLiteral("PopulateFromMaster - Populating child dataset %1").arg(Name));
  TQvdFactObjectClass* facts = GetFactClass();
  std::vector<TQvdFactDef*> list;
  for (TQvdFactDef* f : {facts->OwnerRefFact(), facts->SecurityGroupFact(), facts->ParentRefFact(), facts->ChildRefFact()})
    if (f) list.push_back(f);
  if (const int other = GetOtherAssocClass(); other != 0 && other != ClassKey)
    if (TQvdFactObjectClass* otherFacts = Cache->GetFactObjClass(other))
      if (TQvdFactDef* owner = otherFacts->OwnerRefFact(); owner && !owner->SkipInRequests()) list.push_back(owner);
  if (count <= FieldFactLimit) BuildFieldDefList(list);

  Trace(this, QStringLiteral("DS %1 calling GetObjects!").arg(Name));
  auto* masterSet = dynamic_cast<TQvdFactDataSet*>(GetMasterDataSet());
  const bool skipTerminate = SkipTerminate || (masterSet && masterSet->SkipTerminate);
  std::vector<TQvgObjectDetails> out;
  if (value->GetObjects(&list, &out, true, !NoCacheRead, date, RetrievalKind == 6, skipTerminate, GetRootClassKey(),
                        GetRootObjKey(), LastPopulatedDate != date))
    for (const TQvgObjectDetails& d : out) AddInstance(d.ObjectKey, d.EffectiveDate);
}

void TQvdFactDataSet::Repopulate() {
  if (!CanPopulate() || (Options & qvdopt::NoRepopulate)) return;
  if (!NoBrowseCheck && !AdditionalObjects) CheckBrowseMode();
  if (TQvdBaseObj* active = GetActiveRecordObj(this); active && RepositionKey == 0) RepositionKey = active->Key;
  // The listed objects are held once more so that they survive the emptied list.
  std::vector<TQvgObjectDetails> kept;
  struct Release {
    TQvdFactDataSet* Self;
    std::vector<TQvgObjectDetails>& Kept;
    ~Release() {
      TQvdObjectClass* own = Self->Cache ? Self->Cache->GetObjClass(Self->ClassKey) : nullptr;
      for (const TQvgObjectDetails& d : Kept)
        if (TQvdBaseObj* obj = own ? own->GetObjAt(d.ObjectKey, false, d.EffectiveDate, false) : nullptr)
          obj->Release(Self, QStringLiteral("TQvdFactDataSet"), true);
    }
  } release{this, kept};
  if (!AdditionalObjects) {
    const int count = RecordCountOpen();
    for (int i = 0; i < count; ++i) {
      const TQvdRecordInstance* instance = Instance(i);
      if (TQvdBaseObj* obj = GetInstanceObj(i)) {
        obj->Acquire(this, QStringLiteral("TQvdFactDataSet"));
        kept.emplace_back(ClassKey, instance->InstanceKey, 0, instance->EffDate);
      }
    }
    RemoveAllInstances();
  }
  struct After {
    TQvdFactDataSet* Self;
    bool Ran = false;
    ~After() {
      if (!Ran) return;
      if (Self->Options & qvdopt::ClearValuesOnRefresh) Self->RemoveOption(qvdopt::ClearValuesOnRefresh, false);
      if (Self->RefreshFieldsAfterPopulate > 0 || Self->GetMasterRefCount(nullptr) > FieldFactLimit - 1)
        Self->RefreshFieldStates(true);
    }
  } after{this};
  PopulateFromMaster();
  after.Ran = true;
  if (!Refreshing) Resync(0);
  if (RepositionKey > 0) GotoRowByKey(RepositionKey, 0, false);
  RefreshFieldStates(true);
}
