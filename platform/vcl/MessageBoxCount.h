#pragma once
// How many message boxes were shown (or answered by a test) so far: a caller
// learns whether a step it ran told the user anything.
namespace vcl {
int MessageBoxesShown();
}  // namespace vcl
