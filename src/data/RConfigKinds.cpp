#include "src/data/RConfigKinds.h"

#include "src/data/RAdminObjList.h"

// One line per kind: its class key and its list.
void RegisterConfigKinds() {}
