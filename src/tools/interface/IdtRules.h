#pragma once
// Rules of the Interface Design Tool window that need no window: the
// operation-button mask it sends to the main window, the texts of its
// validation errors, and the object the main window's lock and dependency
// commands take from a tree node.
#include <QString>
#include <utility>

struct TRConfigNode;

namespace idt {

struct TMaskState {
  bool UpdateMode = false;
  bool HasObject = false;    // a current object
  bool TreeFocused = false;  // a tree has the focus and no label is being edited
  bool Obsolete = false;
  bool Created = false;      // created since the last commit (tested before Modified)
  bool Modified = false;
  bool System = false;       // one of the system's own objects: its changes are never saved
};
// The bits of New, Cut, Copy, Paste, Make Obsolete/Restore, Undo, Rename, Exit and Refresh that are on.
int OperationMask(const TMaskState& state);

// The text ShowValidationError shows for a pending error code; empty: nothing is shown.
QString ValidationErrorText(int code);

// (class, object) of a focused tree's node for the lock and dependency commands; (0, 0) for none.
std::pair<int, int> CurrentObjectOfNode(const TRConfigNode& record);

}  // namespace idt
