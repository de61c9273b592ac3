#pragma once
// The list of menu items (class 153): one tree per menu kind through the
// parent fact, top-level items ordered by group index and children by sibling
// position. Server data may hold a cycle of parents; every walk upward or
// downward here stops at an item it has already seen.
#include <QList>
#include <QString>
#include <array>

#include "src/data/kinds/RAdminListFactBased.h"

namespace menu {
constexpr int MenuClass = 153, OperationClass = 52, SecurityGroupClass = 54, IconClass = 70, UserClass = 56;
// Facts of a menu item.
constexpr int NameFact = 658, DisplayNameFact = 659, DescriptionFact = 660, ObsoleteDateFact = 662,
              SecurityGroupFact = 663, ComboObjectFact = 666, KindFact = 667, CaptionFact = 668, OperationFact = 669,
              ParentFact = 670, SiblingPositionFact = 671, SetFact = 672, ShortCutFact = 673, GroupIndexFact = 674,
              FlagFact = 675, DisplayIconFact = 676, IconFact = 677, VisibleFact = 678, LastModifiedFact = 1161,
              LastModUserFact = 1162, CategoriesFact = 1163, VersionFact = 1164;
// Facts of an operation.
constexpr int OpNameFact = 312, OpDisplayNameFact = 630, OpTypeFact = 314;

enum MenuKind : int { MainFormMenu = 1, ComplexSearchMenu = 2 };

// Standard operation numbers a menu of each kind may run, in the order offered.
extern const std::array<int, 45> MainFormMenuOperationTypes;
extern const std::array<int, 14> ComplexSearchMenuOperationTypes;
// The standard operation numbers of a kind (empty for another kind).
QList<int> OperationTypesOfKind(int kind);
// Whether an operation type text (any case) may be run by a menu of that kind.
bool IsOperationTypeOfKind(int kind, const QString& typeText);
}  // namespace menu

class TRAdminListFactBased_Menu : public TRAdminList_FactBased {
  RTL_CLASS(TRAdminListFactBased_Menu)
 public:
  explicit TRAdminListFactBased_Menu(int classKey) : TRAdminList_FactBased(classKey) {}

  // The system facts and the tree's position facts of every item, asked of
  // the server every time.
  bool ReloadNames() override;
  // An item is known by its caption, as the Menu Tool's trees show it.
  QString ShownName(int key) override;

  // Some item that is not obsolete names itemKey as its parent.
  bool HasLiveChildren(int itemKey);
  // The top-level item above itemKey (itemKey itself at the top level). On a
  // cycle of parents, the last item reached before the walk came back.
  int GetRootItem(int itemKey);
  // The items (obsolete ones too) whose parent is itemKey, in key order.
  void GetChildren(int itemKey, QList<int>& children);
  // Every key held, in key order.
  QList<int> Keys();
  int ParentOf(int itemKey);
};
