#pragma once
// The lists of the trigger kinds: triggers (class 25, attributes 250001 to
// 250014), trigger conditions (26, 260001 to 260014, with group facts and
// time-outs as child items) and triggered operations (27, 270001 to 270019).
// The Trigger Tool reaches them through the data manager. The commit walks
// the lists by class key, so changed triggers are defined first, then
// conditions, then operations. A names load leaves locked objects alone; a
// full load counts any obsolete date below 10000000 as obsolete. Cancel
// deletes created objects and reads modified ones again in full.
#include "src/data/RKindList.h"
#include "src/data/kinds/RAdminObjTrigger.h"

// What the three lists share: the walk of Cancel, and IsNull answering true
// for a key the list does not serve.
template <class Obj>
class TRTriggerKindList : public TRKindList<Obj> {
 public:
  using TRKindList<Obj>::TRKindList;

  void Cancel() override;
  bool IsNull(int key, int factKey) override {
    if (!this->FindTyped(key)) return false;
    if (!this->Attributes().Find(factKey)) return true;
    return TRKindList<Obj>::IsNull(key, factKey);
  }

 protected:
  std::unique_ptr<Obj> MakeObject(int key, bool created) override {
    return std::make_unique<Obj>(key, created, this->FClassKey);
  }
  // Obsolete after a full load: any obsolete date, even a future one.
  static void ObsoleteAfterFullLoad(TRAdminObject& o) {
    o.SetObsolete(!TRAdminObject::GetDoubleNull(o.ObsoleteDate()) && o.ObsoleteDate() < NoObsoleteDate);
  }
};

// A created object leaves the list; a modified one is cancelled and read again
// in full. Unlike the base, the names are not reloaded.
template <class Obj>
void TRTriggerKindList<Obj>::Cancel() {
  std::vector<int> created, modified;
  this->ChangedKeys(created, modified);
  for (int key : created) this->DeleteObject(key);
  for (int key : modified) {
    this->FindObject(key)->Cancel();
    this->GetFullObject(key, true);
  }
}

class TRAdminList_Trigger : public TRTriggerKindList<TRAdminObj_Trigger> {
  RTL_CLASS(TRAdminList_Trigger)
 public:
  static constexpr int ClassKey = 25;
  explicit TRAdminList_Trigger(int classKey = ClassKey) : TRTriggerKindList(classKey) {}

  bool DefineObjects() override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Trigger>& Attributes() const override;
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};

class TRAdminList_TrigCond : public TRTriggerKindList<TRAdminObj_TrigCond> {
  RTL_CLASS(TRAdminList_TrigCond)
 public:
  static constexpr int ClassKey = 26;
  explicit TRAdminList_TrigCond(int classKey = ClassKey) : TRTriggerKindList(classKey) {}

  bool DefineObjects() override;
  // 260008 a group fact (key 0), 260010 or 260011 a time-out (0, 0); the new index, or -1.
  int AddChildObj(int key, int factKey) override;
  bool DeleteChildObj(int key, int factKey, int index) override;
  // 260008 only: the group fact's key, never 0.
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override;
  // 260010 the Timer, 260011 the Period of a time-out.
  bool SetChildDblVal(int key, int factKey, int child, double value) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_TrigCond>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_TrigCond>*> ChildSets() const override;
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};

class TRAdminList_TrigdOps : public TRTriggerKindList<TRAdminObj_TrigdOps> {
  RTL_CLASS(TRAdminList_TrigdOps)
 public:
  static constexpr int ClassKey = 27;
  explicit TRAdminList_TrigdOps(int classKey = ClassKey) : TRTriggerKindList(classKey) {}

  bool DefineObjects() override;
  // 270015 (decimal A) only, stored and marked.
  bool SetObjDblVal(int key, int factKey, double value) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_TrigdOps>& Attributes() const override;
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
