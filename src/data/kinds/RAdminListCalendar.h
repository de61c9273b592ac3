#pragma once
// The list of class 9, the calendars: one TRAdminObj_Calendar per calendar,
// attributes 90001 to 90016 (90009 to 90012 a period, by 1-based position).
// Period bounds are set as period texts ("1w 2d 3h") or as days. The data
// manager adds and deletes periods through IRCalendarList.
#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjCalendar.h"

class TRAdminList_Calendar : public TRKindList<TRAdminObj_Calendar>, public IRCalendarList {
  RTL_CLASS(TRAdminList_Calendar)
 public:
  static constexpr int ClassKey = 9;
  explicit TRAdminList_Calendar(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  bool SetObjDblVal(int key, int factKey, double value) override;
  bool SetChildDblVal(int key, int factKey, int child, double value) override;
  bool IsNull(int key, int factKey) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  bool SetChildNull(int key, int factKey, int child, bool isNull) override;

  // A new period of the category at the end of the calendar: its position,
  // 0 when the calendar is not held.
  int AddPeriod(int objKey, int category);
  // The data manager's form: the category travels as the data pointer's value.
  int AddPeriod(int objKey, TObject* data) override;
  void DeletePeriod(int objKey, int position) override;

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Calendar>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_Calendar>*> ChildSets() const override;
  std::unique_ptr<TRAdminObj_Calendar> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Calendar>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
