#pragma once
// The list of class 24, the import/export maps: one TRAdminObj_Map per map.
// Tools read and write a map through the data manager by (class 24, map key,
// fact key); a field's values add the field's index (from 0):
//
//   map    240000 key, 240001 name, 240002 display name, 240003 class,
//          240004 header line, 240005 format (1 CSV, 2 SDF, 3 TSV, 4 XML),
//          240006 key field position, 240007 server number, 240008
//          description, 240009 last update, 240010 obsolete date, 240011
//          server text, 240012 number of fields, 240018/240019 last modified
//          and by whom, 240020 categories, 240021 version
//   field  240013 position, 240014 width, 240015 header text, 240016 fact,
//          240017 reference lookup fact
//
// Refused writes leave 12 (no map or no such field), 13 (a key not
// settable, or class 0), 21 (a name another current map has) or 22 (an empty
// name). The field operations take 1-based positions, as the Map Tool's
// grid rows. The commit sends every created or modified map in one define,
// also when there is none.
#include "src/data/RAdminObjList.h"
#include "src/data/kinds/RAdminObjMap.h"

class TRAdminList_Map : public TRAdminObjList {
  RTL_CLASS(TRAdminList_Map)
 public:
  static constexpr int ClassKey = TRAdminObj_Map::ClassKey;
  enum : int {
    MapKeyAttr = 240000, NameAttr, DisplayNameAttr, ClassAttr, HeaderAttr, FormatAttr, KeyFieldAttr, IntAttrAttr,
    DescriptionAttr, LastUpdateAttr, ObsoleteDateAttr, TextAttrAttr, FieldCountAttr, FieldPositionAttr,
    FieldWidthAttr, FieldHeaderAttr, FieldFactAttr, FieldLookupAttr, LastModifiedAttr, LastModUserAttr,
    CategoriesAttr, VersionAttr
  };

  explicit TRAdminList_Map(int classKey = ClassKey) : TRAdminObjList(classKey) {}

  TRAdminObj_Map* FindTyped(int key) const { return dynamic_cast<TRAdminObj_Map*>(FindObject(key)); }

  // The names, then every map in full (the names carry no format or fields).
  bool GetAllFull() override;
  bool DefineObjects() override;
  void Cancel() override;
  int CreateExistingObject(int key) override;
  int CopyObject(int key) override;
  int GetFactType(int factKey) override;
  quint8 GetObjStrVal(int key, int factKey, QString& value) override;
  quint8 GetObjIntVal(int key, int factKey, int& value) override;
  quint8 GetObjDblVal(int key, int factKey, double& value) override;
  quint8 GetObjRefKey(int key, int factKey, int& value) override;
  quint8 GetObjChildStrVal(int key, int factKey, int child, QString& value) override;
  quint8 GetObjChildIntVal(int key, int factKey, int child, int& value) override;
  quint8 GetObjChildDblVal(int key, int factKey, int child, double& value) override;
  quint8 GetObjChildRefKey(int key, int factKey, int child, int& value) override;
  void GetObjectName(int key, QString& name) override;
  double GetObjectLastUpdate(int key) override;
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override;
  bool SetChildObjVal(int key, int factKey, int child, int intValue, const QString& strValue) override;
  bool SetChildDblVal(int key, int factKey, int child, double value) override;
  bool IsNull(int key, int factKey) override;
  bool SetNull(int key, int factKey, bool isNull) override;
  bool IsChildNull(int key, int factKey, int child) override;
  bool ValidateChanges(int key) override;
  int SetModalObject(int key) override;
  void ModalAccept() override;
  void ModalCancel() override;

  // The field operations of the Map Tool, beside the base's child slots.
  // A new field at the end: its 0-based index, -1 without the map.
  int AddMapField(int key);
  // Moves the field at `from` to `to`; the key field follows its field.
  // False without the map or for a position outside its fields.
  bool MoveChildObj(int key, int from, int to);
  // Deletes the field at `position`; a map keeps at least one field. Deleting
  // the key field leaves it unpicked (-1).
  bool DeleteChildObj(int key, int position);
  using TRAdminObjList::DeleteChildObj;
  using TRAdminObjList::MoveChildObj;

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
  TRAdminObject* CreateNewObject() override;
  TRAdminObject* GetOrCreateObject(int key) override;
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override;

 private:
  TraceContext Context() const { return {StaticClass(), this, tcDataSets}; }
  bool Modify(int key) { return SetModified(key); }
  // The field at the 0-based index; null for a missing map or index.
  TRAdminMapField* FieldAt(int key, int child) const;

  TDataNowOnce* FLoadNow = nullptr;  // during a names load: the moment new maps are made at
};
