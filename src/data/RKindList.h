#pragma once
// The base of the configuration kinds' lists (system configuration,
// parameters, calendars, merge templates, validations, the action hierarchy,
// fact states, external services, user prompts). A kind gives its object
// class, the attribute table of its objects, the child sets of its items, its
// policy and its three requests; the base does the rest the same way for every
// kind: value access through the tables, child positions, the names rows as
// the policy says, copies, object name and last update, and the define's walk
// over the changed objects. docs/data.md says how a kind plugs in.
#include <vector>

#include "src/comm/QvcRemoteProc.h"
#include "src/data/RAttrTable.h"

namespace kind {

// What a names reply does with an object the list already holds.
enum class NamesVsLocks : quint8 {
  ApplyAll,      // every row is taken, the object locked or not
  SkipLocked,    // a Locked object keeps its values
  SkipModified,  // a Modified object keeps its values
};

// What DefineObjects does when no object row was added.
enum class EmptyDefine : quint8 { NotSent, Sent };

struct Policy {
  int NameAttr = 0;        // read by GetObjectName
  int LastUpdateAttr = 0;  // read by GetObjectLastUpdate
  NamesVsLocks Names = NamesVsLocks::SkipLocked;
  bool NamesTrim = false;          // name and display name of a names row trimmed
  bool NamesClearCreated = false;  // a names row clears Created
  // Obsolete := the row's obsolete date is not null and not exactly 10000000
  // (else SetObsoleteDate alone decides).
  bool NamesObsoleteFromDate = false;
  EmptyDefine Empty = EmptyDefine::Sent;
  int ChildBase = 0;                   // position of the first child item: 0, or 1 (calendar periods)
  quint8 ChildGetOutside = vrNotSupported;  // a child getter's result for a position outside the items
  bool ChildSetOutside = false;        // a child setter's answer for such a position
  int ChildSetOutsideError = 0;        // and the error it leaves (0: none)
};

}  // namespace kind

template <class Obj>
class TRKindList : public attr::TRTableList<Obj> {
  using Base = attr::TRTableList<Obj>;

 public:
  using Base::Base;

  int CopyObject(int key) override { return this->CopyAs(key, DataNow()); }
  void GetObjectName(int key, QString& name) override { name = this->GetStr(key, KindPolicy().NameAttr); }
  double GetObjectLastUpdate(int key) override { return this->GetDbl(key, KindPolicy().LastUpdateAttr); }

  quint8 GetObjChildStrVal(int key, int factKey, int child, QString& value) override {
    value.clear();
    return OnChild(key, factKey, child, [&](const auto& set, Obj& o, int i) { return set.GetStr(o, i, factKey, value); });
  }
  quint8 GetObjChildIntVal(int key, int factKey, int child, int& value) override {
    value = 0;
    return OnChild(key, factKey, child, [&](const auto& set, Obj& o, int i) { return set.GetInt(o, i, factKey, value); });
  }
  quint8 GetObjChildDblVal(int key, int factKey, int child, double& value) override {
    value = 0;
    return OnChild(key, factKey, child, [&](const auto& set, Obj& o, int i) { return set.GetDbl(o, i, factKey, value); });
  }
  quint8 GetObjChildRefKey(int key, int factKey, int child, int& value) override {
    value = 0;
    return OnChild(key, factKey, child, [&](const auto& set, Obj& o, int i) { return set.GetRef(o, i, factKey, value); });
  }
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override {
    Obj* o = this->FindTyped(key);
    if (!o) return this->Fail(leNoObject);
    const attr::ChildSetBase<Obj>* set = ChildSetOf(factKey);
    if (!set) return this->Fail(leFactNotSettable);
    const int i = child - KindPolicy().ChildBase;
    if (i < 0 || i >= set->Count(*o)) {
      if (KindPolicy().ChildSetOutsideError) this->FLastError = KindPolicy().ChildSetOutsideError;
      return KindPolicy().ChildSetOutside;
    }
    const int code = set->SetValue(*this, *o, i, factKey, intValue, strValue);
    if (code > 0) this->FLastError = code;
    return code == 0;
  }
  bool IsChildNull(int key, int factKey, int child) override {
    Obj* o = this->FindTyped(key);
    const attr::ChildSetBase<Obj>* set = ChildSetOf(factKey);
    const int i = child - KindPolicy().ChildBase;
    if (!o || !set || i < 0 || i >= set->Count(*o)) return false;
    int error = 0;
    const bool isNull = set->IsNull(*o, i, factKey, error);
    if (error) this->FLastError = error;
    return isNull;
  }
  bool SetChildNull(int key, int factKey, int child, bool isNull) override {
    Obj* o = this->FindTyped(key);
    const attr::ChildSetBase<Obj>* set = ChildSetOf(factKey);
    if (!o || !set) return false;
    const int i = child - KindPolicy().ChildBase;
    if (i < 0 || i >= set->Count(*o)) return false;
    int error = 0;
    const bool done = set->SetNull(*this, *o, i, factKey, isNull, error);
    if (error) this->FLastError = error;
    return done;
  }

 protected:
  virtual const kind::Policy& KindPolicy() const = 0;
  // The child collections of the kind's objects; none by default.
  virtual std::vector<const attr::ChildSetBase<Obj>*> ChildSets() const { return {}; }

  // A new object starts with no obsolete date.
  TRAdminObject* CreateNewObject() override {
    TRAdminObject* o = Base::CreateNewObject();
    if (o) o->SetObsoleteDate(NoObsoleteDate);
    return o;
  }

  // One row of a names reply, as the policy says: the object named and not
  // Full, or null when the held object keeps its values. The kind then takes
  // its further columns into the object.
  Obj* TakeNamesRow(int key, QString name, QString displayName, TDateTime obsoleteDate) {
    const kind::Policy& p = KindPolicy();
    if (const Obj* held = this->FindTyped(key)) {
      if (p.Names == kind::NamesVsLocks::SkipLocked && held->Locked) return nullptr;
      if (p.Names == kind::NamesVsLocks::SkipModified && held->Modified) return nullptr;
    }
    auto* o = static_cast<Obj*>(this->GetOrCreateObject(key));  // a held object loses Full
    if (p.NamesTrim) {
      name = name.trimmed();
      displayName = displayName.trimmed();
    }
    o->SetName(name);
    o->DisplayName = displayName;
    o->SetObsoleteDate(obsoleteDate);
    if (p.NamesObsoleteFromDate)
      o->SetObsolete(!TRAdminObject::GetDoubleNull(obsoleteDate) && obsoleteDate != NoObsoleteDate);
    if (p.NamesClearCreated) o->Created = false;
    return o;
  }

  // The objects a define sends, in key order: those of the list's class that
  // are Created or Modified.
  std::vector<Obj*> ChangedObjects() {
    std::vector<Obj*> changed;
    this->First();
    TRAdminObject* o;
    while (this->Next(o))
      if (o->ClassKey() == this->FClassKey && (o->Created || o->Modified)) changed.push_back(static_cast<Obj*>(o));
    return changed;
  }
  // Calls the define request, unless it has no object row and the kind does
  // not send an empty define; answers Succeeded (true when not sent).
  bool SendDefine(TQvcRemoteProc& request, int objectRows) {
    if (objectRows == 0 && KindPolicy().Empty == kind::EmptyDefine::NotSent) return true;
    request.Call();
    return request.Succeeded();
  }

 private:
  const attr::ChildSetBase<Obj>* ChildSetOf(int factKey) const {
    for (const attr::ChildSetBase<Obj>* set : ChildSets())
      if (set->Serves(factKey)) return set;
    return nullptr;
  }
  // No object: 3; an attribute no child set serves: 4; a position outside
  // the items: the policy's answer; else what the item's table says.
  template <class Fn>
  quint8 OnChild(int key, int factKey, int child, Fn fn) {
    Obj* o = this->FindTyped(key);
    if (!o) return vrNotSupported;
    const attr::ChildSetBase<Obj>* set = ChildSetOf(factKey);
    if (!set) return vrUnknownFact;
    const int i = child - KindPolicy().ChildBase;
    if (i < 0 || i >= set->Count(*o)) return KindPolicy().ChildGetOutside;
    return fn(*set, *o, i);
  }
};
