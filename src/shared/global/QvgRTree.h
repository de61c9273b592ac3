#pragma once
// A red-black tree from integer keys to untyped data, with an ordered walk
// through a built-in cursor (First/Next) and through external cursors
// (MinNode/NextNode). Nodes keep their identity while their key is in the
// tree, so node references held by callers stay valid across other deletes.
#include <functional>
#include <memory>

#include "src/shared/global/QvgException.h"

QVG_EXCEPTION_CLASS(EQvgInsertExistingNode, EQvgException)
QVG_EXCEPTION_CLASS(EQvgDeleteUnknownNode, EQvgException)

class TRTreeNode : public TObject {
  RTL_CLASS(TRTreeNode)
 public:
  int Key = 0;
  void* Data = nullptr;  // the caller's; never freed by the tree
  quint8 Colour = 0;     // 1 red, 0 black
  TRTreeNode* Parent = nullptr;
  TRTreeNode* Left = nullptr;
  TRTreeNode* Right = nullptr;
};

class TRTree : public TObject {
  RTL_CLASS(TRTree)
 public:
  TRTree();
  ~TRTree() override;
  TRTree(const TRTree&) = delete;
  TRTree& operator=(const TRTree&) = delete;

  void Insert(int key, void* data);  // raises EQvgInsertExistingNode
  bool TryInsert(int key, void* data);
  void Delete(int key);  // raises EQvgDeleteUnknownNode
  void* Find(int key) const;
  TRTreeNode* FindNode(int key) const;

  // Built-in cursor: Delete of the node under it moves it on first, so a
  // First/Next loop may delete the node it was just handed.
  void First();
  bool Next(TRTreeNode*& node);
  bool ForEach(const std::function<void(int key, void* data)>& callback);

  // External cursor: start at MinNode, stop at Sentinel.
  TRTreeNode* MinNode() const;
  bool NextNode(TRTreeNode*& node) const;

  void Clear();
  int Count() const { return FCount; }
  TRTreeNode* Root() const { return FRoot; }
  TRTreeNode* Sentinel() const { return FSentinel.get(); }
  TRTreeNode* Cursor() const { return FCursor; }

 private:
  // The tree owns every node below Root; they are freed by FreeSubtree.
  void FreeSubtree(TRTreeNode* node);
  void RotateLeft(TRTreeNode* x);
  void RotateRight(TRTreeNode* x);
  void InsertFixup(TRTreeNode* x);
  void DeleteFixup(TRTreeNode* x);
  void Replace(TRTreeNode* old, TRTreeNode* by);
  TRTreeNode* Successor(TRTreeNode* node) const;

  std::unique_ptr<TRTreeNode> FSentinel;
  TRTreeNode* FRoot;
  TRTreeNode* FCursor = nullptr;
  int FCount = 0;
};
