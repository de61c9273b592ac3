#pragma once
// The list of class 7, the searches: the client's copy of every search by
// key. Tools read and write a search through the data manager by (class 7,
// search key, fact key); a group's values add the group index (from 0), a
// clause's the clause index within the group (from 0):
//
//   object   70001 name, 70002 display name, 70003 description, 70004 owner
//            (a user, 0 public), 70005 security group, 70006 class searched,
//            70007 result fact, 70008 include obsolete, 70009 search operator
//            (23 And, 24 Or), 70010 last update, 70011 obsolete date,
//            70012 client value, 70013 available, 70014 classification,
//            70016/70017/70039 the server's SQL texts (read only), 70018 the
//            number of groups, 70030 maximum rows, 70031 unlimited resources,
//            70032 effective date source (1 to 222), 70033 absolute date,
//            70034/70035 last modified and by whom, 70036 categories,
//            70037 version, 70040 show count
//   group    70019 NOT, 70020 the number of clauses
//   clause   70021 fact, 70022 operator, 70023 parameter, 70024 operand,
//            70026 second operand (write only), 70027 the number of bin-refs
//
// Refused writes leave 12 (a group or clause index outside the search), 14
// (an invalid value), 21 (a name another search of the same owner has), 22
// (an empty name) or 70001 (an incomplete clause, from ValidateChanges). The
// commit sends every created or modified search in one define.
#include "src/data/RAdminObjList.h"
#include "src/data/kinds/RAdminObjSearch.h"

class TRAdminList_Search : public TRAdminObjList {
  RTL_CLASS(TRAdminList_Search)
 public:
  static constexpr int ClassKey = search::ClassKey;
  enum : int { leIncompleteClause = 70001, leInvalidValue = 14 };

  explicit TRAdminList_Search(int classKey = ClassKey) : TRAdminObjList(classKey) {}

  TRAdminObj_Search* FindTyped(int key) const { return dynamic_cast<TRAdminObj_Search*>(FindObject(key)); }

  bool DefineObjects() override;
  bool IsNameUnique(int key, const QString& name) override;
  // Within one owner: public searches with each other, a user's private ones with each other.
  bool NamesMeet(int key, int other) override;
  // Whether no other current search of the owner (0 for public) has the search's name.
  bool IsNameFreeFor(int key, int owner);
  int CopyObject(int key) override;
  int GetFactType(int factKey) override;

  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  quint8 GetObjIntVal(int key, int factKey, int& value) override;
  quint8 GetObjDblVal(int key, int factKey, double& value) override;
  quint8 GetObjRefKey(int key, int factKey, int& value) override;
  quint8 GetObjChildIntVal(int key, int factKey, int child, int& value) override;
  quint8 GetObjChildStrVal(int key, int factKey, int child, QString& value) override;
  quint8 GetObjChildDblVal(int key, int factKey, int child, double& value) override;
  quint8 GetObjChildRefKey(int key, int factKey, int child, int& value) override;
  quint8 GetObjSubChildStrVal(int key, int factKey, int child, int sub, QString& value) override;
  quint8 GetObjSubChildIntVal(int key, int factKey, int child, int sub, int& value) override;
  quint8 GetObjSubChildDblVal(int key, int factKey, int child, int sub, double& value) override;
  quint8 GetObjSubChildRefKey(int key, int factKey, int child, int sub, int& value) override;
  void GetObjectName(int key, QString& name) override { name = GetStr(key, 70001); }
  double GetObjectLastUpdate(int key) override { return GetDbl(key, 70010); }

  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override;
  bool SetSubChildObjVal(int key, int factKey, int child, int sub, int intValue, const QString& strValue) override;
  bool IsNull(int key, int factKey) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  bool IsChildNull(int, int, int) override { return false; }
  bool SetChildNull(int key, int factKey, int child, bool isNull) override;
  bool IsSubChildNull(int key, int factKey, int child, int sub) override;
  bool SetSubChildNull(int key, int factKey, int child, int sub, bool isNull) override;
  bool ValidateChanges(int key) override;

  // A group (its index); a clause for the fact `value` in the group (its index).
  int AddChildObj(int key, int factKey) override;
  bool DeleteChildObj(int key, int factKey, int index) override;
  int AddSubChildObj(int key, int factKey, int child, int value) override;
  // Deleting the last clause of a group deletes the group too.
  bool DeleteSubChildObj(int key, int factKey, int child, int sub) override;
  bool MoveChildObj(int, int, int, int) override { return false; }
  bool MoveSubChildObj(int, int, int, int, int) override { return false; }
  // Appends a bin-ref key to the clause; the key travels as the data pointer's value.
  int SetSubChildData(int key, int factKey, int child, int sub, TObject* data) override;
  int AddBinRef(int key, int child, int sub, int binRefKey);

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
  TRAdminObject* CreateNewObject() override;
  TRAdminObject* GetOrCreateObject(int key) override;
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override;

 private:
  // The search under the key; none fails the assertion "Failed retrieving search".
  TRAdminObj_Search& Search(int key) const;
  // The group or clause at the indexes; an index outside the search leaves
  // error 12 (no such element) and answers null.
  TRASGroup* FindGroup(int key, int child);
  TRASClause* FindClause(int key, int child, int sub);
  bool Modify(int key) { return SetModified(key); }
  bool NameFreeIn(int key, const QString& name, int owner) const;

  TDataNowOnce* FLoadNow = nullptr;  // during a names load: the moment new searches are made at
};
