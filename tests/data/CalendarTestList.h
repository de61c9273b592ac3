#pragma once
// A small list kind for the tests, over the calendar services (class 9):
// names, the full read of one calendar and the define of the created and
// modified ones. It knows the name (90001), display name (90002) and
// description (90004) of a calendar; periods are not carried.
#include <QVariant>

#include "src/comm/QvcRemoteProc.h"
#include "src/data/RDataMan.h"
#include "src/stubs/KindsStubs.h"

class TCalendarNamesRPC : public TQvcRemoteProc {
  RTL_CLASS_INLINE(TCalendarNamesRPC, TQvcRemoteProc)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void MakeCall() override {
    ReturnCode = KVO_GetCalendarNames(GetSessionId(), Count, Keys, Names, DisplayNames, ObsoleteDates, ErrorText);
  }
  int32_t Count = 0;
  QVariant Keys, Names, DisplayNames, ObsoleteDates;
};

class TCalendarFullRPC : public TQvcRemoteProc {
  RTL_CLASS_INLINE(TCalendarFullRPC, TQvcRemoteProc)
 public:
  TCalendarFullRPC(TQvcConnection* connection, int key) : TQvcRemoteProc(connection), Key(key) {}
  void MakeCall() override {
    ReturnCode = KVO_GetFullCalendar(GetSessionId(), Key, Name, DisplayName, Value90003, Description, LastUpdate,
                                     ObsoleteDate, Text90007, PeriodCount, Categories, Starts, Finishes,
                                     PeriodDescriptions, ErrorText);
  }
  int Key;
  QString Name, DisplayName, Description, Text90007;
  int32_t Value90003 = 0, PeriodCount = 0;
  TDateTime LastUpdate = 0, ObsoleteDate = 0;
  QVariant Categories, Starts, Finishes, PeriodDescriptions;
};

// Text columns of a define start with room for 6 rows and grow by 5.
inline QStringList DefineTextColumn(QStringList texts) {
  qsizetype size = 6;
  while (size - 1 < texts.size()) size += 5;
  while (texts.size() < size) texts.append(QString());
  return texts;
}

class TCalendarDefineRPC : public TQvcRemoteProc {
  RTL_CLASS_INLINE(TCalendarDefineRPC, TQvcRemoteProc)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void Add(const TRAdminObject& o) {
    Keys << o.Key();
    Names << o.Name;
    DisplayNames << o.DisplayName;
    Descriptions << o.Description;
    Texts90007 << QString();
    Obsolete << (o.Obsolete() ? 1 : 0);
  }
  void MakeCall() override {
    QVariantList zeros;
    for (qsizetype i = 0; i < Keys.size(); ++i) zeros << 0;
    ReturnCode = KVO_DefineCalendar(GetSessionId(), static_cast<int32_t>(Keys.size()), Keys,
                                    DefineTextColumn(Names), DefineTextColumn(DisplayNames), zeros,
                                    DefineTextColumn(Descriptions), DefineTextColumn(Texts90007), Obsolete, zeros, 0,
                                    QVariantList{}, QVariantList{}, QVariantList{}, DefineTextColumn({}), ErrorText);
  }
  QVariantList Keys, Obsolete;
  QStringList Names, DisplayNames, Descriptions, Texts90007;
};

class TCalendarTestList : public TRAdminObjList {
  RTL_CLASS_INLINE(TCalendarTestList, TRAdminObjList)
 public:
  static constexpr int NameFact = 90001, DisplayNameFact = 90002, DescriptionFact = 90004;

  explicit TCalendarTestList(int classKey = 9) : TRAdminObjList(classKey) {}

  quint8 GetObjStrVal(int key, int factKey, QString& value) override {
    const TRAdminObject* o = FindObject(key);
    if (!o) return vrNotSupported;
    const QString* field = Field(o, factKey);
    if (!field) return vrUnknownFact;
    if (TRAdminObject::GetStringNull(*field)) return vrNull;
    value = *field;
    return vrOk;
  }
  bool SetObjVal(int key, int factKey, int, const QString& value) override {
    TRAdminObject* o = FindObject(key);
    if (!o) return Fail(leNoObject);
    switch (factKey) {
      case NameFact:
        if (value.isEmpty()) return Fail(leEmptyValue);
        if (value == o->Name) return true;
        if (!IsNameUnique(key, value)) return Fail(leNameNotUnique);
        o->SetName(value);
        break;
      case DescriptionFact:
        if (value == o->Description) return true;
        o->Description = value.isEmpty() ? ResNull : value;
        break;
      default:
        return Fail(leFactNotSettable);
    }
    o->Modified = true;
    return true;
  }
  bool DefineObjects() override {
    TCalendarDefineRPC request(FConnection);
    First();
    TRAdminObject* o;
    while (Next(o))
      if (o->Created || o->Modified) request.Add(*o);
    if (request.Keys.isEmpty()) return true;
    request.Call();
    return request.Succeeded();
  }
  std::vector<std::pair<int, int>> Discarded;  // (class, key) of ModalObjectDiscarded

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override {
    return std::make_unique<TCalendarNamesRPC>(FConnection);
  }
  void HandleGetNamesReturn(TQvcRemoteProc& request) override {
    auto& r = static_cast<TCalendarNamesRPC&>(request);
    const QVariantList keys = r.Keys.toList(), names = r.Names.toList(), displayNames = r.DisplayNames.toList(),
                       obsolete = r.ObsoleteDates.toList();
    for (int i = 0; i < r.Count; ++i)
      TakeName(keys.value(i).toInt(), names.value(i).toString(), displayNames.value(i).toString(),
               obsolete.value(i).toDouble());
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool) override {
    return std::make_unique<TCalendarFullRPC>(FConnection, FCurObj->Key());
  }
  void HandleGetFullReturn(TQvcRemoteProc& request) override {
    auto& r = static_cast<TCalendarFullRPC&>(request);
    FCurObj->SetName(r.Name);
    FCurObj->DisplayName = r.DisplayName;
    FCurObj->Description = r.Description;
    FCurObj->SetObsoleteDate(r.ObsoleteDate);
    FCurObj->LastUpdate = r.LastUpdate;
  }
  TRAdminObject* CreateNewObject() override {
    auto o = std::make_unique<TRAdminObject>(FNewObjKey, FClassKey, true);
    o->SetObsoleteDate(NoObsoleteDate);
    // A key the list holds already keeps its object (the new one is freed).
    PutObject(FNewObjKey, std::move(o));
    return FindObject(FNewObjKey);
  }
  TRAdminObject* GetOrCreateObject(int key) override {
    if (TRAdminObject* o = FindObject(key)) {
      o->Full = false;
      return o;
    }
    PutObject(key, std::make_unique<TRAdminObject>(key, FClassKey, false));
    return FindObject(key);
  }
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override {
    return std::make_unique<TRAdminObject>(key, FClassKey, false);
  }
  void ModalObjectDiscarded(int classKey, int key) override { Discarded.push_back({classKey, key}); }

 private:
  static const QString* Field(const TRAdminObject* o, int factKey) {
    switch (factKey) {
      case NameFact: return &o->Name;
      case DisplayNameFact: return &o->DisplayName;
      case DescriptionFact: return &o->Description;
      default: return nullptr;
    }
  }
};
