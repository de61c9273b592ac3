#include "src/data/RConfigKinds.h"

#include "src/data/RAdminListBusRule.h"
#include "src/data/RAdminListConfig.h"

// One line per kind: its class key and its list.
void RegisterConfigKinds() {
  TRAdminObjList::RegisterKind(3, [](int key) { return std::make_unique<TRAdminList_Config>(key); });
  TRAdminObjList::RegisterKind(21, [](int key) { return std::make_unique<TRAdminList_BusRule>(key); });
}
