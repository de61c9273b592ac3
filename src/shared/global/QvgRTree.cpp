#include "src/shared/global/QvgRTree.h"

#include "src/shared/global/QvgMsgFunctions.h"

RTL_CLASS_IMPL(TRTreeNode, TObject)
RTL_CLASS_IMPL(TRTree, TObject)

namespace {
constexpr quint8 Red = 1;
constexpr quint8 Black = 0;

QString CatalogueText(int msgNo) {
  QString text;
  qvGetMessage(msgNo, true, {}, {}, text);
  return text;
}
}  // namespace

TRTree::TRTree() : FSentinel(std::make_unique<TRTreeNode>()) {
  FSentinel->Colour = Black;
  FRoot = FSentinel.get();
}

TRTree::~TRTree() { FreeSubtree(FRoot); }

void TRTree::FreeSubtree(TRTreeNode* node) {
  if (node == Sentinel()) return;
  FreeSubtree(node->Left);
  FreeSubtree(node->Right);
  delete node;
  --FCount;
}

void TRTree::Clear() {
  FreeSubtree(FRoot);
  FRoot = Sentinel();
  FCursor = nullptr;
  FCount = 0;
  FSentinel->Parent = nullptr;
  FSentinel->Colour = Black;
}

void TRTree::RotateLeft(TRTreeNode* x) {
  TRTreeNode* y = x->Right;
  x->Right = y->Left;
  if (y->Left != Sentinel()) y->Left->Parent = x;
  y->Parent = x->Parent;
  Replace(x, y);
  y->Left = x;
  x->Parent = y;
}

void TRTree::RotateRight(TRTreeNode* x) {
  TRTreeNode* y = x->Left;
  x->Left = y->Right;
  if (y->Right != Sentinel()) y->Right->Parent = x;
  y->Parent = x->Parent;
  Replace(x, y);
  y->Right = x;
  x->Parent = y;
}

// Puts `by` where `old` hangs: as root or as the same-side child of old's parent.
void TRTree::Replace(TRTreeNode* old, TRTreeNode* by) {
  if (!old->Parent)
    FRoot = by;
  else if (old == old->Parent->Left)
    old->Parent->Left = by;
  else
    old->Parent->Right = by;
}

void TRTree::Insert(int key, void* data) {
  TRTreeNode* parent = nullptr;
  TRTreeNode* cur = FRoot;
  while (cur != Sentinel()) {
    parent = cur;
    if (key < cur->Key)
      cur = cur->Left;
    else if (key > cur->Key)
      cur = cur->Right;
    else
      throw EQvgInsertExistingNode(CatalogueText(40874), 40874);
  }
  auto* node = new TRTreeNode;
  node->Key = key;
  node->Data = data;
  node->Colour = Red;
  node->Left = node->Right = Sentinel();
  node->Parent = parent;
  if (!parent)
    FRoot = node;
  else if (key < parent->Key)
    parent->Left = node;
  else
    parent->Right = node;
  ++FCount;
  InsertFixup(node);
}

bool TRTree::TryInsert(int key, void* data) {
  try {
    Insert(key, data);
    return true;
  } catch (...) {
    return false;
  }
}

void TRTree::InsertFixup(TRTreeNode* x) {
  while (x != FRoot && x->Parent->Colour == Red) {
    TRTreeNode* gp = x->Parent->Parent;
    if (x->Parent == gp->Left) {
      TRTreeNode* uncle = gp->Right;
      if (uncle->Colour == Red) {
        x->Parent->Colour = Black;
        uncle->Colour = Black;
        gp->Colour = Red;
        x = gp;
      } else {
        if (x == x->Parent->Right) {
          x = x->Parent;
          RotateLeft(x);
        }
        x->Parent->Colour = Black;
        x->Parent->Parent->Colour = Red;
        RotateRight(x->Parent->Parent);
      }
    } else {
      TRTreeNode* uncle = gp->Left;
      if (uncle->Colour == Red) {
        x->Parent->Colour = Black;
        uncle->Colour = Black;
        gp->Colour = Red;
        x = gp;
      } else {
        if (x == x->Parent->Left) {
          x = x->Parent;
          RotateRight(x);
        }
        x->Parent->Colour = Black;
        x->Parent->Parent->Colour = Red;
        RotateLeft(x->Parent->Parent);
      }
    }
  }
  FRoot->Colour = Black;
}

void TRTree::Delete(int key) {
  TRTreeNode* z = FindNode(key);
  if (!z) throw EQvgDeleteUnknownNode(CatalogueText(40875), 40875);
  if (FCursor == z) FCursor = Successor(z);

  TRTreeNode* y = (z->Left == Sentinel() || z->Right == Sentinel()) ? z : nullptr;
  if (!y) {
    y = z->Right;
    while (y->Left != Sentinel()) y = y->Left;
  }
  TRTreeNode* x = y->Left != Sentinel() ? y->Left : y->Right;
  quint8 goneColour;
  if (y == z) {
    x->Parent = y->Parent;  // also for the sentinel: DeleteFixup climbs from it
    Replace(y, x);
    goneColour = z->Colour;
  } else {
    // Move y into z's place instead of copying z's key and data into y.
    y->Left = z->Left;
    y->Left->Parent = y;
    if (y == z->Right) {
      x->Parent = y;
    } else {
      x->Parent = y->Parent;
      y->Parent->Left = x;
      y->Right = z->Right;
      y->Right->Parent = y;
    }
    Replace(z, y);
    y->Parent = z->Parent;
    std::swap(y->Colour, z->Colour);
    goneColour = z->Colour;
  }
  --FCount;
  if (goneColour == Black) DeleteFixup(x);
  FSentinel->Parent = nullptr;
  z->Left = z->Right = z->Parent = Sentinel();
  delete z;
}

void TRTree::DeleteFixup(TRTreeNode* x) {
  while (x != FRoot && x->Colour == Black) {
    if (x == x->Parent->Left) {
      TRTreeNode* w = x->Parent->Right;
      if (w->Colour == Red) {
        w->Colour = Black;
        x->Parent->Colour = Red;
        RotateLeft(x->Parent);
        w = x->Parent->Right;
      }
      if (w->Left->Colour == Black && w->Right->Colour == Black) {
        w->Colour = Red;
        x = x->Parent;
      } else {
        if (w->Right->Colour == Black) {
          w->Left->Colour = Black;
          w->Colour = Red;
          RotateRight(w);
          w = x->Parent->Right;
        }
        w->Colour = x->Parent->Colour;
        x->Parent->Colour = Black;
        w->Right->Colour = Black;
        RotateLeft(x->Parent);
        x = FRoot;
      }
    } else {
      TRTreeNode* w = x->Parent->Left;
      if (w->Colour == Red) {
        w->Colour = Black;
        x->Parent->Colour = Red;
        RotateRight(x->Parent);
        w = x->Parent->Left;
      }
      if (w->Right->Colour == Black && w->Left->Colour == Black) {
        w->Colour = Red;
        x = x->Parent;
      } else {
        if (w->Left->Colour == Black) {
          w->Right->Colour = Black;
          w->Colour = Red;
          RotateLeft(w);
          w = x->Parent->Left;
        }
        w->Colour = x->Parent->Colour;
        x->Parent->Colour = Black;
        w->Left->Colour = Black;
        RotateRight(x->Parent);
        x = FRoot;
      }
    }
  }
  x->Colour = Black;
}

TRTreeNode* TRTree::FindNode(int key) const {
  TRTreeNode* cur = FRoot;
  while (cur != Sentinel()) {
    if (key < cur->Key)
      cur = cur->Left;
    else if (key > cur->Key)
      cur = cur->Right;
    else
      return cur;
  }
  return nullptr;
}

void* TRTree::Find(int key) const {
  TRTreeNode* n = FindNode(key);
  return n ? n->Data : nullptr;
}

TRTreeNode* TRTree::MinNode() const {
  TRTreeNode* n = FRoot;
  if (n == Sentinel()) return n;
  while (n->Left != Sentinel()) n = n->Left;
  return n;
}

// In-order successor; nil above the last node.
TRTreeNode* TRTree::Successor(TRTreeNode* node) const {
  if (node->Right != Sentinel()) {
    TRTreeNode* n = node->Right;
    while (n->Left != Sentinel()) n = n->Left;
    return n;
  }
  TRTreeNode* p = node->Parent;
  while (p && node == p->Right) {
    node = p;
    p = p->Parent;
  }
  return p;
}

bool TRTree::NextNode(TRTreeNode*& node) const {
  if (!node || node == Sentinel()) return false;
  TRTreeNode* next = Successor(node);
  if (!next) return false;
  node = next;
  return true;
}

void TRTree::First() { FCursor = MinNode(); }

bool TRTree::Next(TRTreeNode*& node) {
  node = nullptr;
  if (!FCursor || FCursor == Sentinel()) return false;
  node = FCursor;
  FCursor = Successor(FCursor);
  return true;
}

bool TRTree::ForEach(const std::function<void(int, void*)>& callback) {
  First();
  TRTreeNode* n;
  while (Next(n)) callback(n->Key, n->Data);
  return false;
}
