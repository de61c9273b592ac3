#pragma once
// The list of class 22, validations: one TRAdminObj_Validation per
// validation, attributes 220001 to 220028; value facts (220011 to 220014) and
// value-table rows (220015 to 220023) are addressed from position 1. A commit
// sends each validation's value-table changes first (delete all, delete,
// replace, insert), then the definitions of the changed validations.
#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjValidation.h"

class TRAdminList_Validation : public TRKindList<TRAdminObj_Validation>, public IRValidationList {
  RTL_CLASS(TRAdminList_Validation)
 public:
  static constexpr int ClassKey = 22;
  explicit TRAdminList_Validation(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  // The rows a commit sent are settled: deleted ones go, the others count as
  // loaded, so a later commit sends none of them again; the validation is
  // loaded again when next needed (the server numbers inserted rows).
  void AfterCommit() override;
  // A copy has no value facts, rows or file name of its own.
  int CopyObject(int key) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  quint8 GetObjChildDblVal(int, int, int, double& value) override {
    value = 0;
    return vrNotSupported;
  }
  quint8 GetObjChildRefKey(int key, int factKey, int child, int& value) override;
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override;
  bool IsChildNull(int key, int factKey, int child) override;
  bool SetChildNull(int key, int factKey, int child, bool isNull) override;
  int AddChildObj(int key, int factKey) override;
  bool DeleteChildObj(int key, int factKey, int index) override;
  bool MoveChildObj(int, int, int, int) override { return false; }

  // The rows of the validation from its file (the file-name attribute); an
  // unreadable file says why and leaves the rows as they were.
  bool LoadFactsFromFile(int objKey) override;
  // The rows of the validation from the lines of its file, already read and
  // checked by the caller; false when the object is not here.
  bool LoadFactsFromLines(int objKey, const QStringList& lines);

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Validation>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_Validation>*> ChildSets() const override;
  std::unique_ptr<TRAdminObj_Validation> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Validation>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;

 private:
  TraceContext Trace() const { return {StaticClass(), this, tcDataSets}; }
  // The value-table changes of one validation; false when the server refused one.
  bool DefineData(const TRAdminObj_Validation& o);
};
