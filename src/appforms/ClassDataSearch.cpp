// The class's "All_" search. Until the client holds searches (class 7) as a
// list kind this changes nothing: the commands call it at their places, and
// the search list's version of this file takes its place.
#include "src/appforms/ClassData.h"

void TfrmClassData::UpdateAllSearch(bool, int) {}
