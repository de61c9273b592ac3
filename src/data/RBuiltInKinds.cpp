#include "src/data/RBuiltInKinds.h"

#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/data/kinds/RAdminListThesaurus.h"

void RegisterClassFactKinds() {
  TRAdminObjList::RegisterKind(1, [](int key) { return std::make_unique<TRAdminList_Class>(key); });
  TRAdminObjList::RegisterKind(2, [](int key) { return std::make_unique<TRAdminList_Fact>(key); });
  TRAdminObjList::RegisterKind(23, [](int key) { return std::make_unique<TRAdminList_Thesaurus>(key); });
  // Every other class is fact-based unless its own kind registers.
  TRAdminObjList::RegisterDefaultKind([](int key) { return std::make_unique<TRAdminList_FactBased>(key); });
}
