#include "src/data/kinds/RAdminObjBusRule.h"

#include "platform/rtl/RtlErrors.h"

RTL_CLASS_IMPL(TRAdminBusRuleParam, TObject)
RTL_CLASS_IMPL(TRAdminObj_BusRule, TRAdminObject)

namespace {
void Check(bool condition, const char* text) {
  if (!condition) throw EAssertionFailed(QString::fromLatin1(text), QStringLiteral("RAdminObjBusRule.cpp"));
}
}  // namespace

TRAdminObj_BusRule::TRAdminObj_BusRule(int key, bool created, int classKey) : TRAdminObject(key, classKey, created) {
  LastUpdate = DataNow();
}

void TRAdminObj_BusRule::Assign(const TRAdminObject& source) {
  TRAdminObject::Assign(source);
  const auto* rule = dynamic_cast<const TRAdminObj_BusRule*>(&source);
  if (!rule || rule == this) return;
  RuleType = rule->RuleType;
  RuleClass = rule->RuleClass;
  ObjectType = rule->ObjectType;
  Message = rule->Message;
  RuleExpression = rule->RuleExpression;
  TriggerOnCommit = rule->TriggerOnCommit;
  TextAttr = rule->TextAttr;
  IntAttr = rule->IntAttr;
  Params.clear();
  for (const auto& p : rule->Params) {
    auto copy = std::make_unique<TRAdminBusRuleParam>();
    copy->Assign(p.get());
    Params.push_back(std::move(copy));
  }
}

int TRAdminObj_BusRule::AddParam() {
  Params.push_back(std::make_unique<TRAdminBusRuleParam>());
  return ParamCount() - 1;
}

int TRAdminObj_BusRule::GetParamFact(int index) const {
  Check(index >= 0 && index < ParamCount(), "Param Facts not initialised");
  return Params[static_cast<size_t>(index)]->Fact;
}

TRAdminBusRuleParam* TRAdminObj_BusRule::GetParam(int index) const {
  return index >= 0 && index < ParamCount() ? Params[static_cast<size_t>(index)].get() : nullptr;
}

void TRAdminObj_BusRule::DeleteParam(int index) {
  if (index >= 0 && index < ParamCount()) Params.erase(Params.begin() + index);
}
