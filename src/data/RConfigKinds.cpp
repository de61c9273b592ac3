#include "src/data/RConfigKinds.h"

#include "src/data/kinds/RAdminListActionHier.h"
#include "src/data/kinds/RAdminListAudit.h"
#include "src/data/kinds/RAdminListBusRule.h"
#include "src/data/kinds/RAdminListCalendar.h"
#include "src/data/kinds/RAdminListConfig.h"
#include "src/data/kinds/RAdminListExtServ.h"
#include "src/data/kinds/RAdminListFactState.h"
#include "src/data/kinds/RAdminListMap.h"
#include "src/data/kinds/RAdminListMenu.h"
#include "src/data/kinds/RAdminListParam.h"
#include "src/data/kinds/RAdminListPrompt.h"
#include "src/data/kinds/RAdminListSearch.h"
#include "src/data/kinds/RAdminListTemplate.h"
#include "src/data/kinds/RAdminListTrigger.h"
#include "src/data/kinds/RAdminListValidation.h"

// One line per kind: its class key and its list.
void RegisterConfigKinds() {
  TRAdminObjList::RegisterKind(3, [](int key) { return std::make_unique<TRAdminList_Config>(key); });
  TRAdminObjList::RegisterKind(28, [](int key) { return std::make_unique<TRAdminList_ActionHier>(key); });
  TRAdminObjList::RegisterKind(30, [](int key) { return std::make_unique<TRAdminList_ExtServ>(key); });
  // Validations and fact states.
  TRAdminObjList::RegisterKind(22, [](int key) { return std::make_unique<TRAdminList_Validation>(key); });
  TRAdminObjList::RegisterKind(29, [](int key) { return std::make_unique<TRAdminList_FactState>(key); });
  // Calendars and merge templates.
  TRAdminObjList::RegisterKind(9, [](int key) { return std::make_unique<TRAdminList_Calendar>(key); });
  TRAdminObjList::RegisterKind(10, [](int key) { return std::make_unique<TRAdminList_Template>(key); });
  TRAdminObjList::RegisterKind(21, [](int key) { return std::make_unique<TRAdminList_BusRule>(key); });
  // Triggers, their conditions and their triggered operations.
  TRAdminObjList::RegisterKind(25, [](int key) { return std::make_unique<TRAdminList_Trigger>(key); });
  TRAdminObjList::RegisterKind(26, [](int key) { return std::make_unique<TRAdminList_TrigCond>(key); });
  TRAdminObjList::RegisterKind(27, [](int key) { return std::make_unique<TRAdminList_TrigdOps>(key); });
  // Parameters and user prompts.
  TRAdminObjList::RegisterKind(8, [](int key) { return std::make_unique<TRAdminList_Param>(key); });
  TRAdminObjList::RegisterKind(31, [](int key) { return std::make_unique<TRAdminList_Prompt>(key); });
  // Searches.
  TRAdminObjList::RegisterKind(7, [](int key) { return std::make_unique<TRAdminList_Search>(key); });
  // Menu items.
  TRAdminObjList::RegisterKind(153, [](int key) { return std::make_unique<TRAdminListFactBased_Menu>(key); });
  // Audited facts.
  TRAdminObjList::RegisterKind(TRAdminList_AuditedFact::ClassKey,
                               [](int key) { return std::make_unique<TRAdminList_AuditedFact>(key); });
  // Import/export maps.
  TRAdminObjList::RegisterKind(24, [](int key) { return std::make_unique<TRAdminList_Map>(key); });
}
