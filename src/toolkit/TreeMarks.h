#pragma once
// Marks on the nodes of a tool window's trees: the objects this session has
// locked, and those changed and not yet saved.
#include <functional>

class TTreeNode;
class TTreeView;

struct TNodeMarks {
  bool Locked = false;
  bool Changed = false;
  bool operator==(const TNodeMarks&) const = default;
};

// Draws the marks marksOf answers at the right end of each node's row (the
// tree's own drawing and label editing stay as they are). Called again, the
// new marksOf takes the old one's place; an empty one marks nothing.
void ShowNodeMarks(TTreeView* tree, std::function<TNodeMarks(const TTreeNode*)> marksOf);
// Repaints every tree that shows marks: whatever changed the command buttons
// may have locked or changed an object.
void RepaintNodeMarks();
// The marks of an object of a class: locked by this session, changed since the last Save.
TNodeMarks ObjectMarks(int classKey, int objKey);

// The object a node stands for: a mark belongs to a class and a key together.
struct TNodeObject {
  int ClassKey = 0;
  int ObjKey = 0;  // 0: the node stands for no object
};
// Marks each node with those of its object. A tree that holds nodes of more
// than one class (classes over their rules, groups over their messages)
// answers each node's own class: keys of different classes coincide.
void ShowObjectMarks(TTreeView* tree, std::function<TNodeObject(const TTreeNode*)> objectOf);
// The marks a node of such a tree shows (none in a tree without them).
TNodeMarks NodeMarksOf(const TTreeView* tree, const TTreeNode* node);
