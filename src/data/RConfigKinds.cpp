#include "src/data/RConfigKinds.h"

#include "src/data/RAdminListCalendar.h"
#include "src/data/RAdminListConfig.h"
#include "src/data/RAdminListTemplate.h"

// One line per kind: its class key and its list.
void RegisterConfigKinds() {
  TRAdminObjList::RegisterKind(3, [](int key) { return std::make_unique<TRAdminList_Config>(key); });
  // Calendars and merge templates.
  TRAdminObjList::RegisterKind(9, [](int key) { return std::make_unique<TRAdminList_Calendar>(key); });
  TRAdminObjList::RegisterKind(10, [](int key) { return std::make_unique<TRAdminList_Template>(key); });
}
