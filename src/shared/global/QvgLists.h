#pragma once
// Shared record classes and small keyed containers: object details, the node
// of the tree-ordering sort, owning lists of items keyed by an integer, and
// the hint window that draws every hint in the configured font face.
#include <QLabel>
#include <QList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/RtlClass.h"

// One object of one class, with two date-times.
class TQvgObjectDetails : public TObject {
  RTL_CLASS(TQvgObjectDetails)
 public:
  TQvgObjectDetails(int classKey, int objectKey, TDateTime stamp, TDateTime effectiveDate)
      : ClassKey(classKey), ObjectKey(objectKey), Stamp(stamp), EffectiveDate(effectiveDate) {}
  int ClassKey;
  int ObjectKey;
  TDateTime Stamp;
  TDateTime EffectiveDate;
};

class TQvgLockedObjectDetails : public TQvgObjectDetails {
  RTL_CLASS(TQvgLockedObjectDetails)
 public:
  TQvgLockedObjectDetails(int classKey, int objectKey, TDateTime stamp, TDateTime effectiveDate, int lockValue)
      : TQvgObjectDetails(classKey, objectKey, stamp, effectiveDate), LockValue(lockValue) {}
  int LockValue;
};

class TQvgRemovedObjectDetails : public TQvgObjectDetails {
  RTL_CLASS(TQvgRemovedObjectDetails)
 public:
  TQvgRemovedObjectDetails(int classKey, int objectKey, TDateTime stamp, TDateTime effectiveDate, bool flag)
      : TQvgObjectDetails(classKey, objectKey, stamp, effectiveDate), Flag(flag) {}
  bool Flag;
};

// A node of the tree-ordering sort; an empty or "0" parent id marks a root.
class TQvgSortNode : public TObject {
  RTL_CLASS(TQvgSortNode)
 public:
  TQvgSortNode(const QString& id, const QString& parentId, TObject* details)
      : Id(id), ParentId(parentId), Details(details) {}
  QString Id;
  QString ParentId;
  TObject* Details;  // not owned
};

using TQvgSortNodeList = std::vector<std::unique_ptr<TQvgSortNode>>;
// May reorder list[first..last], the children of one node (last = first - 1: none).
using TQvgSortNodeCallback = std::function<void(std::vector<TQvgSortNode*>& list, int first, int last)>;

// Orders the details of the nodes as a tree walk from the first root: the
// root, its children, then each child's subtree group by group. Visited nodes
// are taken out of `nodes` and freed; the result is true when none is left.
bool SortNodes(TQvgSortNodeList& nodes, QList<TObject*>& result, const TQvgSortNodeCallback& callback = {});
// One step of SortNodes: takes `node` out of `nodes` and appends its children group.
void SortNodeChildren(TQvgSortNodeList& nodes, TQvgSortNode* node, std::vector<TQvgSortNode*>& working,
                      TQvgSortNodeList& visited, const TQvgSortNodeCallback& callback);

// Keyed list items.
class TQvgGenericIntListItem : public TObject {
  RTL_CLASS(TQvgGenericIntListItem)
 public:
  explicit TQvgGenericIntListItem(int key) : Key(key) {}
  int Key;
};

class TQvgIntListItem : public TQvgGenericIntListItem {
  RTL_CLASS(TQvgIntListItem)
 public:
  TQvgIntListItem(int key, TObject* object) : TQvgGenericIntListItem(key), Object(object) {}
  TObject* Object;  // not owned
};

class TQvgVariantListItem : public TQvgGenericIntListItem {
  RTL_CLASS(TQvgVariantListItem)
 public:
  TQvgVariantListItem(int key, const QVariant& value) : TQvgGenericIntListItem(key), Value(value) {}
  QVariant Value;  // a copy of what was added
};

// Owning list of keyed items; keys need not be unique and keep the order of
// adding until Sort. A bad index raises EListError, an item of another kind
// EInvalidCast.
class TQvgGenericIntList : public TObject {
  RTL_CLASS(TQvgGenericIntList)
 public:
  int Count() const { return static_cast<int>(FItems.size()); }
  int GetKey(int index) const;
  int IndexOfKey(int key) const;
  void Delete(int index);
  void Clear() { FItems.clear(); }
  void Sort();

 protected:
  TQvgGenericIntListItem* Item(int index) const;
  int Append(std::unique_ptr<TQvgGenericIntListItem> item);
  std::vector<std::unique_ptr<TQvgGenericIntListItem>> FItems;
};

class TQvgIntList : public TQvgGenericIntList {
  RTL_CLASS(TQvgIntList)
 public:
  int Add(int key, TObject* object);
  TObject* GetObject(int index) const;
};

class TQvgKeyedVarList : public TQvgGenericIntList {
  RTL_CLASS(TQvgKeyedVarList)
 public:
  int Add(int key, const QVariant& value);
  void GetValue(int index, QVariant& value) const;
};

// A hint window whose font takes the face of GlobalFont when it is created.
class TQvgHintWindow : public QLabel {
 public:
  explicit TQvgHintWindow(QWidget* owner = nullptr);
};

// Gives every hint (tool tip) of the program the face of GlobalFont; run
// whenever the global font changes.
void ApplyHintFont();
