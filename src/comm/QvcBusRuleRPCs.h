#pragma once
// The requests of the business rules (class 21): the names of every rule, one
// rule in full with its parameter facts, and the define of a batch of rules.
// The full and define requests pick their service when they are called; below
// target version 7.00.00.00 no service takes or gives rules, so a full read
// and a define with rules fail with a message instead of calling.
#include <QList>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetBusinessRuleNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetBusinessRuleNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;
  int GetClassKey(int i) const { return FClassKeys.value(i).toInt(); }

 private:
  QVariantList FClassKeys;
};

class TQvcRPC_GetFullBusRule : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullBusRule)
 public:
  TQvcRPC_GetFullBusRule(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override;

  // The parameter cursor: ResetParams, then NextParam until it answers false.
  void ResetParams() { FParam = -1; }
  bool NextParam() { return ++FParam < ParamCount; }
  int CurrentParamFact() const;

  int Key;
  QString InputText = QStringLiteral("RES_NULL");  // the newest service's third input, not interpreted
  QString Name, DisplayName, RuleExpression, TextAttr, Categories, VersionStr;
  int32_t RuleType = 0, Message = 0, IntAttr = 0, RuleClass = 0, ObjectType = 0, TriggerOnCommit = 0;
  double LastUpdate = 0, ObsoleteDate = 0, LastModified = 0;
  int32_t ParamCount = 0, LastModUser = 0;

 private:
  QList<int32_t> FParamFacts;
  int FParam = -1;
};

// Per-rule columns with room for 5 rules, grown by 5; the parameter facts of
// every rule in one flat column with its own room, grown the same way.
class TQvcRPC_DefineBusRule : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineBusRule)
 public:
  using TQvcKindRPC::TQvcKindRPC;
  void MakeCall() override;

  // One rule; its parameter count starts at 0 and AddParam counts it (the
  // count passed is not used).
  void AddRule(int key, const QString& name, const QString& displayName, int ruleType, int message, int intAttr,
               int ruleClass, int objectType, const QString& expression, bool triggerOnCommit, const QString& textAttr,
               bool obsolete, int paramCount, const QString& categories, const QString& versionStr);
  // A parameter fact of the last rule added.
  void AddParam(int fact);

  int RuleCount() const { return static_cast<int>(FKeys.size()); }
  int ParamTotal() const { return static_cast<int>(FParamFacts.size()); }
  int RuleCapacity() const;
  int ParamCapacity() const;

 private:
  QList<int32_t> FKeys, FTypes, FMessages, FIntAttrs, FClasses, FObjectTypes, FTriggers, FObsolete, FParamCounts,
      FParamFacts;
  QStringList FNames, FDisplayNames, FExpressions, FTextAttrs, FCategories, FVersions;
};
