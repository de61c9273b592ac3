#include "src/data/kinds/RAdminObjTrigger.h"

RTL_CLASS_IMPL(TRAdminObj_Trigger, TRAdminObject)
RTL_CLASS_IMPL(TRAdminObj_TrigCond, TRAdminObject)
RTL_CLASS_IMPL(TRAdminObj_TrigdOps, TRAdminObject)

void TRAdminObj_Trigger::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_Trigger*>(&source);
  if (!s) return;
  User = s->User;
  Condition = s->Condition;
  Search = s->Search;
  IntAttr = s->IntAttr;
  Operation = s->Operation;
  Flag = s->Flag;
}

TRAdminObj_TrigCond::TRAdminObj_TrigCond(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  Name = QStringLiteral("New Trigger Condition");
  LastUpdate = DataNow();
}

void TRAdminObj_TrigCond::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* s = dynamic_cast<const TRAdminObj_TrigCond*>(&source);
  if (!s) return;
  EvalTiming = s->EvalTiming;
  TriggerType = s->TriggerType;
  ObjectClass = s->ObjectClass;
  ObjectType = s->ObjectType;
  Expression = s->Expression;
  LastUpdate = DataNow();
  GroupFacts.clear();
  for (const auto& f : s->GroupFacts) AddGroupFact(f->Key);
  Timeouts.clear();
  for (const auto& t : s->Timeouts) AddTimeout(t->Timer, t->Period);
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
  const auto* s = dynamic_cast<const TRAdminObj_TrigdOps*>(&source);
  if (!s) return;
  OperationType = s->OperationType;
  TextA = s->TextA;
  FlagA = s->FlagA;
  ClassA = s->ClassA;
  TypeA = s->TypeA;
  ClassB = s->ClassB;
  TypeB = s->TypeB;
  Script = s->Script;
  Fact = s->Fact;
  FlagB = s->FlagB;
  IntegerA = s->IntegerA;
  TextB = s->TextB;
  DecimalA = s->DecimalA;
  ExternalService = s->ExternalService;
  OTVScript = s->OTVScript;
}
