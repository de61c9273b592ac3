#pragma once
// One merge template (class 10): a main document, the merge fields a merge
// fills in (each the fact of some class) and the action types it serves.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

// One merge field: the fact and the class that owns it.
class TRAdminTemplateField {
 public:
  int ClassKey = 0;
  int FactKey = 0;
};

// One action type a template serves.
class TRAdminActionType {
 public:
  int ActionType = 0;
};

class TRAdminObj_Template : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Template)
 public:
  TRAdminObj_Template(int key, bool created, int classKey = 10);
  // The base fields; from another template also its own fields and copies of
  // its merge fields and action types, in its order.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Merge fields and action types by 0-based index; Get and Delete fail the
  // assertion "Index too high" at or beyond the count.
  int AddField();
  TRAdminTemplateField* GetField(int index) const;
  void DeleteField(int index);
  // Moves the field at from to to, the fields between shifting by one; false
  // (nothing moved) when either index lies outside the fields.
  bool MoveField(int from, int to);
  void ClearFields() { Fields.clear(); }
  int FieldCount() const { return static_cast<int>(Fields.size()); }
  int AddActionType();
  TRAdminActionType* GetActionType(int index) const;
  void DeleteActionType(int index);
  void ClearActionTypes() { ActionTypes.clear(); }
  int ActionTypeCount() const { return static_cast<int>(ActionTypes.size()); }

  int ReferenceKey = 0;  // carried for the server
  QString MainDocument;
  QString FurtherText;   // carried for the server
  std::vector<std::unique_ptr<TRAdminActionType>> ActionTypes;
  std::vector<std::unique_ptr<TRAdminTemplateField>> Fields;
};
