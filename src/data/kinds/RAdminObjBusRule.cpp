#include "src/data/kinds/RAdminObjBusRule.h"

#include "platform/rtl/RtlErrors.h"
#include "src/data/RValueMap.h"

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
  vmap::CopyOwn(*this, source);
}

void TRAdminObj_BusRule::OwnValues(TRValueVisitor& v) {
  v.Value(QStringLiteral("RuleType"), RuleType);
  v.Value(QStringLiteral("RuleClass"), RuleClass);
  v.Value(QStringLiteral("ObjectType"), ObjectType);
  v.Value(QStringLiteral("Message"), Message);
  v.Value(QStringLiteral("RuleExpression"), RuleExpression);
  v.Value(QStringLiteral("TriggerOnCommit"), TriggerOnCommit);
  v.Value(QStringLiteral("TextAttr"), TextAttr);
  v.Value(QStringLiteral("IntAttr"), IntAttr);
  v.Rows(QStringLiteral("Params"), Params, [](TRAdminBusRuleParam& p, TRValueVisitor& r) {
    r.Value(QStringLiteral("Fact"), p.Fact);
    r.Value(QStringLiteral("Number"), p.Number);
  });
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
