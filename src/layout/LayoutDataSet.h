#pragma once
// Layout data sets: which groups of a layout may show which class, and in
// which order they must stand. The root stands for the layout's root class;
// each child for the objects reached from its parent's class (or one of the
// parent's association classes) through one Reference Subset fact. Group
// controls of the preview are linked to the data set that feeds them.
#include <QPointer>
#include <QString>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/RtlClass.h"

class TResizeGroup;
class TTreeNodes;
class TTreeNode;

namespace layout {
// What FillTree gives each item, as item data: its picture and its selected
// picture (0: the data set may be chosen, 1: not).
constexpr int ImageIndexRole = Qt::UserRole + 1, SelectedIndexRole = Qt::UserRole + 2;
}  // namespace layout

class TRLayoutDataSet : public TObject {
  RTL_CLASS(TRLayoutDataSet)
 public:
  explicit TRLayoutDataSet(bool isLayoutRoot = false);
  ~TRLayoutDataSet() override;
  TRLayoutDataSet(const TRLayoutDataSet&) = delete;
  TRLayoutDataSet& operator=(const TRLayoutDataSet&) = delete;

  // Sets the reference subset fact and, for a fact that exists, its reference class as master class.
  void SetRefFact(int factKey);
  // Sets the class and takes its association classes, except an end leading back
  // to the owning class of the reference subset.
  void SetMasterClass(int classKey);
  // Attach: counts the link, links the group (when given) and makes the reference
  // children at the first link; raises "Master class is not set yet." when there
  // is no class then. Detach: the reverse; the last one frees every child.
  void Link(bool attach, TResizeGroup* group);
  void AddReferenceSubsets(int classKey);
  void AddTreeDataSet(int classKey);
  // Frees the last tree child of the class that feeds no group; false when there is none.
  bool RemoveTreeDataSet(int classKey);

  bool Matches(int classKey, int factKey, bool hierarchy) const;
  // Depth-first; a match is taken when the ignore flag is set or a group of the
  // parent stands before position; a match turned away hides its children and
  // lowers `lowest` to the parent's lowest position.
  TRLayoutDataSet* FindDataSet(int classKey, int factKey, bool ignorePosition, bool hierarchy, int& lowest,
                               int position);
  TRLayoutDataSet* FindFirstDataSet(int classKey, int factKey);
  void CountMatches(int classKey, int factKey, bool hierarchy, int& count) const;
  // A caller's predicate: may the user choose this data set?
  using TFilter = std::function<bool(const TRLayoutDataSet*)>;
  // Adds the subtree under the parent item (top level when none); image 0 marks a data set that may be chosen.
  void FillTree(TTreeNodes* items, TTreeNode* parent, const TFilter& filter, int classKey);
  void CollectClasses(std::vector<int>& classes) const;
  void CollectLinkedClasses(std::vector<int>& classes) const;
  int LinkedChildCount() const;
  int ChildCount() const { return int(FChildren.size()); }
  TRLayoutDataSet* Child(int index) const { return FChildren.at(index).get(); }
  bool IsLinked() const { return LinkCount > 0; }
  int ParentMinPosition() const;
  bool HasClass(int classKey) const;
  TRLayoutDataSet* FindTreeChild(int classKey, int position, int& lowest) const;
  // Moves the children reached through a reference subset to the end of to's children.
  void MoveSlavesTo(TRLayoutDataSet* to);

  // The group controls linked here; a group freed meanwhile is left out.
  std::vector<TResizeGroup*> LinkedGroups() const;

  int LinkCount = 0;
  int RefFact = 0;
  int MasterClass = 0;
  int AssocClassA = 0, AssocClassB = 0;
  TRLayoutDataSet* ParentDataSet = nullptr;
  const bool IsLayoutRoot;
  QString DataSetName = QStringLiteral("Root");
  bool IsTree = false;

 private:
  // The lowest effective position among the linked groups (INT_MAX without any).
  int MinLinkedPosition() const;
  static void AddUnique(std::vector<int>& classes, int classKey);
  std::vector<std::unique_ptr<TRLayoutDataSet>> FChildren;
  std::vector<QPointer<TResizeGroup>> FLinkedGroups;  // not owned
};
