#pragma once
// The facts of a trigger (class 25), its condition (26) and its triggered
// operation (27) that the Trigger Tool reads and writes.
namespace trig {
enum : int {
  TrigName = 250001, TrigDisplayName, TrigUser, TrigCondition, TrigSearch, TrigIntAttr, TrigOperation, TrigFlag,
  TrigLastUpdate, TrigObsoleteDate, TrigLastModUser, TrigLastModified, TrigCategories, TrigVersion
};
enum : int {
  CondName = 260001, CondDisplayName, CondTriggerType, CondEvalTiming, CondObjectClass, CondObjectType, CondExpression,
  CondGroupFact, CondGroupFactCount, CondTimer, CondPeriod, CondTimeoutCount
};
enum : int { OpName = 270001, OpDisplayName, OpType, OpFact = 270011, OpFlagB, OpIntegerA, OpTextB, OpDecimalA,
             OpScript = 270017 };
constexpr int UserClass = 56, UserLoginFact = 426, ClassClass = 1, FactClass = 2;
constexpr int OTVScriptType = 12;
constexpr int ClassTypeFactKey = 10008, FactTypeKey = 20003, FactDerivationKey = 20005, FactRefClassKey = 20010,
              FactObjectTypeKey = 20044;
constexpr int FactTypeNone = 0, FactTypeReferenceSubset = 14;
}  // namespace trig

