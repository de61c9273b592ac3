#pragma once
// The fact of an object that Undo of a command leaves as it is now, whatever
// the command wrote there: the categories the user confirmed by hand since the
// last commit or cancel are the user's, even where they read as the command
// left them. Answers 0 for none. The categories routines set it; the data
// manager's TakeBackCommand asks it.
#include <functional>

inline std::function<int(int classKey, int objKey)> FactSetByHand;
