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
// The marks of an object of a class: locked by this session, changed since the last Save.
TNodeMarks ObjectMarks(int classKey, int objKey);
// The marks a node of such a tree shows (none in a tree without them).
TNodeMarks NodeMarksOf(const TTreeView* tree, const TTreeNode* node);
