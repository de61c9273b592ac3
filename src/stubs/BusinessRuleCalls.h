#pragma once
// The business rule services as the client uses them: each call picks the
// service form that the target version names and reads or fills its tables.
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/rtl/DateTime.h"

struct TBusRuleName {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t ClassKey = 0;
  TDateTime ObsoleteDate = 0;
};

struct TBusRule {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t RuleType = 1;  // 1 Error, 2 Warning, 3 Information
  int32_t MessageKey = 0;
  int32_t Fact210010 = 0;
  int32_t ClassKey = 0;
  int32_t ObjectType = 0;
  QString Expression;
  bool CommitOnly = false;
  TDateTime LastUpdate = 0;
  TDateTime ObsoleteDate = 0;
  bool Obsolete = false;
  QString Fact210011;
  QList<int32_t> ParamFacts;
  int32_t LastModUser = 0;
  TDateTime LastModified = 0;
  QString Categories, Version;
};

// Return code of a call that the target version has no service for.
constexpr int NoServiceForVersion = 1;

int GetBusinessRuleNames(int32_t sessionId, QList<TBusRuleName>& rules, QString& errorText);
// Below target version 7.00.00.00 there is no business rule service: both
// answer NoServiceForVersion with a message instead of calling anything.
int GetFullBusRule(int32_t sessionId, int32_t ruleKey, TBusRule& rule, QString& errorText);
// Sends every rule in one call; no rules, no call.
int DefineBusRules(int32_t sessionId, const QList<TBusRule>& rules, QString& errorText);
