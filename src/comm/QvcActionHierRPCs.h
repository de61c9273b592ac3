#pragma once
// The requests of the action group hierarchy (class 28): the names of every
// entry (parent, action, precedent, obsolete date), one entry in full by its
// pair, and the define of the changed entries. None of the three reports the
// server's error itself: the caller sees a failure through Succeeded.
#include <QList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"
#include "src/stubs/DefineColumns.h"

class TQvcRPC_GetActionHierarchyNames : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetActionHierarchyNames)
 public:
  explicit TQvcRPC_GetActionHierarchyNames(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  // Row i (0-based); a missing element reads 0.
  int GetParentKey(int i) const { return FParents.value(i).toInt(); }
  int GetActionKey(int i) const { return FActions.value(i).toInt(); }
  int GetPrecedent(int i) const { return FPrecedents.value(i).toInt(); }
  double GetObsoleteDate(int i) const { return FObsoleteDates.value(i).toDouble(); }

  int32_t Count = 0;

 private:
  QVariantList FParents, FActions, FPrecedents, FObsoleteDates;
};

class TQvcRPC_GetFullActionHierarchy : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullActionHierarchy)
 public:
  TQvcRPC_GetFullActionHierarchy(TQvcConnection* connection, int parentKey, int actionKey)
      : TQvcKindRPC(connection, false), ParentKey(parentKey), ActionKey(actionKey) {}
  void MakeCall() override;

  int ParentKey, ActionKey;
  int32_t Precedent = 0, AssignedUser = 0, AssignedGroup = 0, Calendar = 0;
  double Duration = 0, LastUpdate = 0, ObsoleteDate = 0;
};

// Eight columns, one row per entry; they start with room for 10 rows (one
// element more allocated) and grow by 10.
class TQvcRPC_DefineActionHier : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineActionHier)
 public:
  static constexpr stubs::TBatchShape Shape{10, 10, true, false};
  explicit TQvcRPC_DefineActionHier(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  void AddEntry(int parentKey, int actionKey, int precedent, double duration, int assignedUser, int assignedGroup,
                int calendar, bool obsolete);
  int RowCount() const { return static_cast<int>(FParents.size()); }
  // The elements each column holds for the rows added so far.
  int ColumnLength() const { return static_cast<int>(Shape.Length(RowCount())); }

 private:
  QList<int32_t> FParents, FActions, FPrecedents, FUsers, FGroups, FCalendars, FObsolete;
  QList<double> FDurations;
};
