#pragma once
// How many message boxes were shown (or answered by a test) so far: a caller
// learns whether a step it ran told the user anything, and what the last said.
#include <QString>

namespace vcl {
int MessageBoxesShown();
QString LastMessageBoxText();
// True while a message box is up (or being answered by a test): the window
// below it is deactivated by the box, not left by the user.
bool MessageBoxShowing();
}  // namespace vcl
