#include "src/data/kinds/RAdminObjTrigger.h"

#include "src/data/RValueMap.h"

RTL_CLASS_IMPL(TRAdminObj_Trigger, TRAdminObject)
RTL_CLASS_IMPL(TRAdminObj_TrigCond, TRAdminObject)
RTL_CLASS_IMPL(TRAdminObj_TrigdOps, TRAdminObject)

void TRAdminObj_Trigger::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  if (!dynamic_cast<const TRAdminObj_Trigger*>(&source)) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_Trigger::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("User"), User);
  v.Value(QStringLiteral("Condition"), Condition);
  v.Value(QStringLiteral("Search"), Search);
  v.Value(QStringLiteral("IntAttr"), IntAttr);
  v.Value(QStringLiteral("Operation"), Operation);
  v.Value(QStringLiteral("Flag"), Flag);
}

TRAdminObj_TrigCond::TRAdminObj_TrigCond(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Trigger Condition");
  LastUpdate = DataNow();
}

void TRAdminObj_TrigCond::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  if (!dynamic_cast<const TRAdminObj_TrigCond*>(&source)) return;
  vmap::CopyOwn(*this, source);
  LastUpdate = DataNow();
}

void TRAdminObj_TrigCond::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("EvalTiming"), EvalTiming);
  v.Value(QStringLiteral("TriggerType"), TriggerType);
  v.Value(QStringLiteral("ObjectClass"), ObjectClass);
  v.Value(QStringLiteral("ObjectType"), ObjectType);
  v.Value(QStringLiteral("Expression"), Expression);
  v.Rows(QStringLiteral("GroupFacts"), GroupFacts, [](TRFactKey& f, TRValueVisitor& r) { r.Value(QStringLiteral("Key"), f.Key); });
  v.Rows(QStringLiteral("Timeouts"), Timeouts, [](TRTimer& t, TRValueVisitor& r) {
    r.Value(QStringLiteral("Timer"), t.Timer);
    r.Value(QStringLiteral("Period"), t.Period);
  });
}

void TRAdminObj_TrigCond::AddGroupFact(int key) {
  GroupFacts.push_back(std::make_unique<TRFactKey>());
  GroupFacts.back()->Key = key;
}

void TRAdminObj_TrigCond::DeleteGroupFact(int index) {
  if (index >= 0 && index < GroupFactCount()) GroupFacts.erase(GroupFacts.begin() + index);
}

void TRAdminObj_TrigCond::AddTimeout(double timer, double period) {
  Timeouts.push_back(std::make_unique<TRTimer>());
  Timeouts.back()->Timer = timer;
  Timeouts.back()->Period = period;
}

void TRAdminObj_TrigCond::DeleteTimeout(int index) {
  if (index >= 0 && index < TimeoutCount()) Timeouts.erase(Timeouts.begin() + index);
}

void TRAdminObj_TrigdOps::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  if (!dynamic_cast<const TRAdminObj_TrigdOps*>(&source)) return;
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_TrigdOps::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("OperationType"), OperationType);
  v.Value(QStringLiteral("TextA"), TextA);
  v.Value(QStringLiteral("FlagA"), FlagA);
  v.Value(QStringLiteral("ClassA"), ClassA);
  v.Value(QStringLiteral("TypeA"), TypeA);
  v.Value(QStringLiteral("ClassB"), ClassB);
  v.Value(QStringLiteral("TypeB"), TypeB);
  v.Value(QStringLiteral("Script"), Script);
  v.Value(QStringLiteral("Fact"), Fact);
  v.Value(QStringLiteral("FlagB"), FlagB);
  v.Value(QStringLiteral("IntegerA"), IntegerA);
  v.Value(QStringLiteral("TextB"), TextB);
  v.Value(QStringLiteral("DecimalA"), DecimalA);
  v.Value(QStringLiteral("ExternalService"), ExternalService);
  v.Value(QStringLiteral("OTVScript"), OTVScript);
}
