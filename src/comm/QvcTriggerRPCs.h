#pragma once
// The requests of the trigger kinds: triggers (class 25), trigger conditions
// (26) and triggered operations (27), each with its names, full and define
// request. None of them reports anything itself: the server's text stays in
// ErrorText and the caller decides (a lost session is still fatal). The
// define requests keep their rows in columns that start with room for 5 rows
// and grow by 5; a condition's group facts and time-outs travel flat, each
// row counting its own.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

// ---- Names

class TQvcRPC_GetTriggerNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetTriggerNames)
 public:
  explicit TQvcRPC_GetTriggerNames(TQvcConnection* connection) : TQvcKindNamesRPC(connection, false) {}
  void MakeCall() override;
};

class TQvcRPC_GetTriggerCondNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetTriggerCondNames)
 public:
  explicit TQvcRPC_GetTriggerCondNames(TQvcConnection* connection) : TQvcKindNamesRPC(connection, false) {}
  void MakeCall() override;
};

class TQvcRPC_GetTriggeredOperationNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetTriggeredOperationNames)
 public:
  explicit TQvcRPC_GetTriggeredOperationNames(TQvcConnection* connection) : TQvcKindNamesRPC(connection, false) {}
  void MakeCall() override;
  int GetOperationType(int i) const { return FOperationTypes.value(i).toInt(); }

 private:
  QVariantList FOperationTypes;
};

// ---- Full objects

// From 7.00.00.00 the newer form, which also brings LastModUser,
// LastModified, Categories and VersionStr.
class TQvcRPC_GetFullTrigger : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullTrigger)
 public:
  TQvcRPC_GetFullTrigger(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Reserved = QStringLiteral("RES_NULL");  // the newer form's text input
  QString Name, DisplayName, Categories, VersionStr;
  int32_t User = 0, Condition = 0, Search = 0, IntAttr = 0, Operation = 0, Flag = 0, LastModUser = 0;
  double LastUpdate = 0, ObsoleteDate = 0, LastModified = 0;
};

// Below 6.00.00.00 the older form, which has no evaluation timing: it reads 3 (Sync).
class TQvcRPC_GetFullTriggerCond : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullTriggerCond)
 public:
  TQvcRPC_GetFullTriggerCond(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int GetGroupFact(int i) const { return FGroupFacts.value(i).toInt(); }
  double GetTimer(int i) const { return FTimers.value(i).toDouble(); }
  double GetPeriod(int i) const { return FPeriods.value(i).toDouble(); }

  int Key;
  QString Name, DisplayName, Expression;
  int32_t TriggerType = 0, EvalTiming = 0, ObjectClass = 0, ObjectType = 0, GroupFactCount = 0, TimeoutCount = 0;
  double LastUpdate = 0, ObsoleteDate = 0;

 private:
  QVariantList FGroupFacts, FTimers, FPeriods;
};

class TQvcRPC_GetFullTriggerOp : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullTriggerOp)
 public:
  TQvcRPC_GetFullTriggerOp(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Name, DisplayName, TextA, TextB, OTVScript;
  int32_t OperationType = 0, FlagA = 0, ClassA = 0, TypeA = 0, ClassB = 0, TypeB = 0, Script = 0, Fact = 0,
          FlagB = 0, IntegerA = 0, ExternalService = 0;
  double DecimalA = 0, LastUpdate = 0, ObsoleteDate = 0;
};

// ---- Defines

class TQvcRPC_DefineTrigger : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineTrigger)
 public:
  explicit TQvcRPC_DefineTrigger(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  void AddRow(int key, const QString& name, const QString& displayName, int user, int condition, int search,
              int intAttr, int operation, bool flag, bool obsolete, const QString& categories,
              const QString& version);
  int RowCount() const { return static_cast<int>(FKeys.size()); }
  // The room of every column: 5, then grown by 5 when a row finds it full.
  qsizetype Capacity() const;

 private:
  QList<int32_t> FKeys, FUsers, FConditions, FSearches, FIntAttrs, FOperations, FFlags, FObsolete, FNullInts;
  QList<double> FNullDoubles;
  QStringList FNames, FDisplayNames, FCategories, FVersions;
};

class TQvcRPC_DefineTriggerCond : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineTriggerCond)
 public:
  explicit TQvcRPC_DefineTriggerCond(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  // The older form's row (servers below 6.00.00.00).
  void AddRow(int key, const QString& name, const QString& displayName, int triggerType, int objectClass,
              int objectType, const QString& expression, bool obsolete);
  // The newer form's row, with its further text and integer.
  void AddRow(int key, const QString& name, const QString& displayName, int triggerType, int evalTiming,
              int objectClass, int objectType, const QString& expression, const QString& text, int integer,
              bool obsolete);
  // Counted to the row added last.
  void AddGroupFact(int factKey);
  void AddTimeout(double timer, double period);

  int RowCount() const { return static_cast<int>(FKeys.size()); }
  int GroupFactTotal() const { return static_cast<int>(FGroupFacts.size()); }
  int TimeoutTotal() const { return static_cast<int>(FTimers.size()); }
  const QList<int32_t>& GroupFactCounts() const { return FGroupFactCounts; }
  const QList<int32_t>& TimeoutCounts() const { return FTimeoutCounts; }
  // Each set's room: the rows', the group facts' and the time-outs' grow apart.
  qsizetype Capacity() const;
  qsizetype GroupFactCapacity() const;
  qsizetype TimeoutCapacity() const;

 private:
  QList<int32_t> FKeys, FTriggerTypes, FEvalTimings, FObjectClasses, FObjectTypes, FIntegers, FObsolete,
      FGroupFactCounts, FTimeoutCounts, FGroupFacts;
  QList<double> FTimers, FPeriods;
  QStringList FNames, FDisplayNames, FExpressions, FTexts;
};

class TQvcRPC_DefineTriggerOp : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineTriggerOp)
 public:
  explicit TQvcRPC_DefineTriggerOp(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  struct Row {
    int Key = 0;
    QString Name, DisplayName;
    int OperationType = 0;
    QString TextA;
    bool FlagA = false;
    int ClassA = 0, TypeA = 0, ClassB = 0, TypeB = 0, Script = 0, Fact = 0;
    bool FlagB = false;
    int IntegerA = 0;
    QString TextB;
    double DecimalA = 0;
    int ExternalService = 0;
    QString OTVScript;
    bool Obsolete = false;
  };
  void AddRow(const Row& row);
  int RowCount() const { return static_cast<int>(FKeys.size()); }
  qsizetype Capacity() const;

 private:
  QList<int32_t> FKeys, FOperationTypes, FFlagsA, FClassesA, FTypesA, FClassesB, FTypesB, FScripts, FFacts,
      FFlagsB, FIntegersA, FExternalServices, FObsolete;
  QList<double> FDecimalsA;
  QStringList FNames, FDisplayNames, FTextsA, FTextsB, FOTVScripts;
};
