#pragma once
// The trigger services as the client uses them: triggers, trigger conditions
// and triggered operations, each call picking the service form that the
// target version names.
#include <QList>
#include <QString>
#include <cstdint>

#include "platform/rtl/DateTime.h"

// One entry of a names list; Value is fact 270003 for triggered operations
// and the unread integer for conditions.
struct TTriggerObjName {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t Value = 0;
  TDateTime ObsoleteDate = 0;
};

struct TTrigger {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t UserKey = 0;
  int32_t ConditionKey = 0;  // class 26
  int32_t SearchKey = 0;     // class 7
  int32_t Fact250006 = 0;
  int32_t OperationKey = 0;  // class 27
  bool Flag250008 = false;
  TDateTime LastUpdate = 0;
  TDateTime ObsoleteDate = 0;
  bool Obsolete = false;
  int32_t LastModUser = 0;
  TDateTime LastModified = 0;
  QString Categories, Version;
};

struct TTimer {
  TDateTime Timer = 0;
  double Period = 0;
};

struct TTriggerCond {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t TriggerType = 0;
  int32_t EvalTiming = 3;  // 3 Sync; what servers without eval timing do
  int32_t ObjectClass = 0;
  int32_t ObjectType = 0;
  QString Expression;
  QList<int32_t> GroupFacts;
  QList<TTimer> Timeouts;
  TDateTime LastUpdate = 0;
  TDateTime ObsoleteDate = 0;
  bool Obsolete = false;
};

struct TTriggeredOp {
  int32_t Key = 0;
  QString Name, DisplayName;
  int32_t Fact270003 = 0;
  QString Fact270004;
  bool Flag270005 = false;
  int32_t Fact270006 = 0, Fact270007 = 0, Fact270008 = 0, Fact270009 = 0, Fact270010 = 0, Fact270011 = 0;
  bool Flag270012 = false;
  int32_t Fact270013 = 0;
  QString Fact270014;
  double Fact270015 = 0;
  int32_t Fact270016 = 0;
  QString Script;
  TDateTime LastUpdate = 0;
  TDateTime ObsoleteDate = 0;
  bool Obsolete = false;
};

int GetTriggerNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText);
int GetTriggerCondNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText);
int GetTriggeredOpNames(int32_t sessionId, QList<TTriggerObjName>& names, QString& errorText);

int GetFullTrigger(int32_t sessionId, int32_t key, TTrigger& trigger, QString& errorText);
int GetFullTriggerCond(int32_t sessionId, int32_t key, TTriggerCond& condition, QString& errorText);
int GetFullTriggerOp(int32_t sessionId, int32_t key, TTriggeredOp& operation, QString& errorText);

// Each sends all its rows in one call; no rows, no call.
int DefineTriggers(int32_t sessionId, const QList<TTrigger>& triggers, QString& errorText);
int DefineTriggerConds(int32_t sessionId, const QList<TTriggerCond>& conditions, QString& errorText);
int DefineTriggerOps(int32_t sessionId, const QList<TTriggeredOp>& operations, QString& errorText);
