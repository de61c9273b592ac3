#pragma once
// A business rule (class 21): a rule expression the server evaluates for the
// objects of one configuration class, its severity, the message it raises,
// an optional object type, the commit-only flag and its ordered parameter
// facts.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

// One parameter fact of a rule; its position in the rule is its number.
class TRAdminBusRuleParam : public TObject {
  RTL_CLASS(TRAdminBusRuleParam)
 public:
  void Assign(const TRAdminBusRuleParam* source) {
    if (!source) return;
    Fact = source->Fact;
    Number = source->Number;
  }

  int Fact = 0;    // a fact definition (class 2)
  int Number = 0;  // kept on the client only
};

class TRAdminObj_BusRule : public TRAdminObject {
  RTL_CLASS(TRAdminObj_BusRule)
 public:
  static constexpr int ClassKey = 21;
  TRAdminObj_BusRule(int key, bool created, int classKey = ClassKey);
  // The base fields, then every field of a rule and a copy of its parameters.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Appends a parameter with fact 0 and answers its index.
  int AddParam();
  int ParamCount() const { return static_cast<int>(Params.size()); }
  int GetParamFact(int index) const;
  TRAdminBusRuleParam* GetParam(int index) const;
  void DeleteParam(int index);

  bool IsExpressionNull() const { return GetStringNull(RuleExpression); }
  void SetExpressionNull(bool isNull) { SetStringNull(RuleExpression, isNull); }

  int RuleClass = 0;   // 210005, a configuration class (class 1)
  int RuleType = 0;    // 210003: 1 Error, 2 Warning, 3 Information
  QString RuleExpression;  // 210006; null is "RES_NULL"
  bool TriggerOnCommit = false;  // 210007
  int Message = 0;     // 210004, a message (class 50)
  QString TextAttr;    // 210011, passed through unchanged
  int IntAttr = 0;     // 210010, passed through unchanged
  std::vector<std::unique_ptr<TRAdminBusRuleParam>> Params;  // 210012
  int ObjectType = 0;  // 210018, an object of the class the rule class's type fact names; 0 none
};
