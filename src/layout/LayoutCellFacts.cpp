// What a cell reads of its fact and layout fact through the data manager.
#include "src/data/RDataMan.h"
#include "src/layout/LayoutGroups.h"

namespace {
constexpr int ClassOfFacts = 2, FactTypeAttr = 20003, FactUsageAttr = 20015, ClassLayoutFact = 160,
              DisplayDateOnlyFact = 884, DateOnlyUsage = 0x400;
}

void TRControl::SetFact(int factKey) {
  FactKey = factKey;
  FactType = factKey > 0 ? GetDataMan()->GetObjIntVal(ClassOfFacts, factKey, FactTypeAttr) : 0;
}

bool TRControl::IsDateOnly() const {
  TRDataMan* dm = GetDataMan();
  return (FactKey > 0 && (dm->GetObjIntVal(ClassOfFacts, FactKey, FactUsageAttr) & DateOnlyUsage) != 0) ||
         (LayoutFactKey > 0 && dm->GetObjIntVal(ClassLayoutFact, LayoutFactKey, DisplayDateOnlyFact) >= 1);
}
