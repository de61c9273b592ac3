#pragma once
// Shared by the object-model tests: a list kind that keeps its objects and
// values locally (no server), a listener that logs what it hears, a main
// window that counts what the lists tell it, and a fixture with a fresh data
// manager and a fixed clock.
#include <gtest/gtest.h>

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "src/data/RDataMan.h"

// Objects and integer values held locally; new keys counted locally.
class TFakeList : public TRAdminObjList {
  RTL_CLASS_INLINE(TFakeList, TRAdminObjList)
 public:
  using TRAdminObjList::TRAdminObjList;

  TRAdminObject* Add(int key, const QString& name = QString()) {
    auto o = std::make_unique<TRAdminObject>(key, FClassKey, false);
    o->Name = name;
    TRAdminObject* raw = o.get();
    PutObject(key, std::move(o));
    return raw;
  }
  void SetValue(int key, int factKey, int value) { Values[{key, factKey}] = value; }

  int NewObject() override {
    FNewObjKey = GetNextObjKey() > 0 ? GetNextObjKey() : 1;
    TRAdminObject* o = CreateNewObject();
    o->Locked = true;
    return FNewObjKey;
  }
  int CopyObject(int key) override {
    const TRAdminObject* source = FindObject(key);
    if (!source) return 0;
    const int copy = NewObject();
    TRAdminObject* o = FindObject(copy);
    o->Assign(*source);
    o->Full = true;
    o->Created = true;
    o->LastUpdate = DataNow();
    return copy;
  }
  quint8 GetObjIntVal(int key, int factKey, int& value) override { return Read(key, factKey, value); }
  quint8 GetObjRefKey(int key, int factKey, int& value) override { return Read(key, factKey, value); }
  bool IsNull(int key, int factKey) override {
    auto it = Values.find({key, factKey});
    return it == Values.end() || TRAdminObject::GetRefKeyNull(it->second);
  }

  std::map<std::pair<int, int>, int> Values;

 protected:
  TRAdminObject* CreateNewObject() override { return Add(FNewObjKey); }
  TRAdminObject* GetOrCreateObject(int key) override {
    TRAdminObject* o = FindObject(key);
    if (o) o->Full = false;
    return o ? o : Add(key);
  }
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override {
    return std::make_unique<TRAdminObject>(key, FClassKey, false);
  }

 private:
  quint8 Read(int key, int factKey, int& value) {
    if (!FindObject(key)) return vrNotSupported;
    auto it = Values.find({key, factKey});
    if (it == Values.end()) return vrUnknownFact;
    if (TRAdminObject::GetIntegerNull(it->second)) return vrNull;
    value = it->second;
    return vrOk;
  }
};

// What one listener heard, in order, into a log shared by several listeners.
struct Heard {
  QString Who;
  int Kind, ClassKey, ObjKey, FactKey;
  bool operator==(const Heard&) const = default;
};

class TLogListener : public IRDMListener {
 public:
  TLogListener(QString who, std::vector<Heard>& log) : Who(std::move(who)), Log(log) {}
  void ObjChanged(int kind, int classKey, int objKey) override {
    Log.push_back({Who, kind, classKey, objKey, 0});
    if (OnObj) OnObj(kind, classKey, objKey);
  }
  void FactChanged(int kind, int classKey, int factKey, int objKey) override {
    Log.push_back({Who, kind, classKey, objKey, factKey});
  }
  QString Who;
  std::vector<Heard>& Log;
  std::function<void(int, int, int)> OnObj;
};

class TCountingMainWindow : public IRMainWindowLink {
 public:
  void AddClass(TRAdminObjList* list) override { Added.push_back(list->ClassKey()); }
  void RemoveClass(TRAdminObjList* list) override { Removed.push_back(list->ClassKey()); }
  void OnLockClass(int classKey) override { LockedClasses.push_back(classKey); }
  std::vector<int> Added, Removed, LockedClasses;
};

// "Now" in the tests: 10 March 2026, noon.
inline TDateTime TestToday() { return rtl::EncodeDate(2026, 3, 10); }
inline TDateTime TestNow() { return TestToday() + 0.5; }

// A fresh data manager for every test, the fixed clock, and the main window.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeDataMan();
    SetDataClock(TestNow);
    TRDataMan::SetMainWindow(&Window);
  }
  void TearDown() override {
    FreeDataMan();
    TRDataMan::SetMainWindow(nullptr);
    SetDataClock({});
  }
  static TRDataMan* DM() { return GetDataMan(); }
  TCountingMainWindow Window;
};
