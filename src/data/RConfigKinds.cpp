#include "src/data/RConfigKinds.h"

#include "src/data/RAdminListConfig.h"
#include "src/data/RAdminListParam.h"
#include "src/data/RAdminListPrompt.h"

// One line per kind: its class key and its list.
void RegisterConfigKinds() {
  TRAdminObjList::RegisterKind(3, [](int key) { return std::make_unique<TRAdminList_Config>(key); });

  // Parameters and user prompts.
  TRAdminObjList::RegisterKind(8, [](int key) { return std::make_unique<TRAdminList_Param>(key); });
  TRAdminObjList::RegisterKind(31, [](int key) { return std::make_unique<TRAdminList_Prompt>(key); });
}
