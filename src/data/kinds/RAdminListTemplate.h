#pragma once
// The list of class 10, the merge templates: one TRAdminObj_Template per
// template, attributes 100001 to 100015 (100010 an action type, 100012 and
// 100013 a merge field, by 0-based position). The data manager adds, moves
// and deletes merge fields through IRTemplateList.
#include "src/data/RKindList.h"
#include "src/data/RKindLists.h"
#include "src/data/kinds/RAdminObjTemplate.h"

class TRAdminList_Template : public TRKindList<TRAdminObj_Template>, public IRTemplateList {
  RTL_CLASS(TRAdminList_Template)
 public:
  static constexpr int ClassKey = 10;
  explicit TRAdminList_Template(int classKey = ClassKey) : TRKindList(classKey) {}

  bool DefineObjects() override;
  // True without a template, and for every attribute that has no null test.
  bool IsNull(int key, int factKey) override;
  // The child references answer true also for a position outside the items.
  bool SetChildNull(int key, int factKey, int child, bool isNull) override;

  // Merge fields: added and deleted by 0-based index; moved by 1-based
  // positions, which marks the template modified whether the move is done or not.
  int AddChildObj(int key, int factKey) override;
  bool DeleteChildObj(int key, int factKey, int index) override;
  bool MoveChildObj(int key, int factKey, int fromPos, int toPos) override;
  int AddTemplateField(int objKey) override { return AddChildObj(objKey, 0); }
  void DeleteTemplateField(int objKey, int index) override { DeleteChildObj(objKey, 0, index); }
  bool MoveTemplateField(int objKey, int fromPos, int toPos) override { return MoveChildObj(objKey, 0, fromPos, toPos); }

  // The class of a fact (its attribute 20014), the fact loaded in full through
  // the data manager when needed; 0 when that fails.
  static int FactClass(int factKey);

 protected:
  const kind::Policy& KindPolicy() const override;
  const attr::Table<TRAdminObj_Template>& Attributes() const override;
  std::vector<const attr::ChildSetBase<TRAdminObj_Template>*> ChildSets() const override;
  std::unique_ptr<TRAdminObj_Template> MakeObject(int key, bool created) override {
    return std::make_unique<TRAdminObj_Template>(key, created, FClassKey);
  }
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override;
  void HandleGetNamesReturn(TQvcRemoteProc& request) override;
  std::unique_ptr<TQvcRemoteProc> CreateGetFullRPC(bool force) override;
  void HandleGetFullReturn(TQvcRemoteProc& request) override;
};
