#pragma once
// A trigger of the server engine is three linked objects: the trigger (class
// 25), its condition (class 26: when and on what it fires) and its triggered
// operation (class 27: what runs). The trigger refers to its condition and
// its operation by key; the Trigger Tool keeps the three in step.
#include <QString>
#include <memory>
#include <vector>

#include "src/data/RAdminObject.h"

class TRAdminObj_Trigger : public TRAdminObject {
  RTL_CLASS(TRAdminObj_Trigger)
 public:
  TRAdminObj_Trigger(int key, bool created, int classKey = 25) : TRAdminObject(key, classKey, created) {}
  // The base fields, then the trigger's own when the source is a trigger.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  int User = 0;       // 250003, a user (class 56), used by Timeout triggers
  int Condition = 0;  // 250004, class 26
  int Search = 0;     // 250005, class 7
  int IntAttr = 0;    // 250006, carried for the server
  int Operation = 0;  // 250007, class 27
  bool Flag = false;  // 250008, carried for the server
};

// One group fact of a condition: a fact definition (class 2).
class TRFactKey {
 public:
  int Key = 0;
};

// One time-out of a condition: its "Trigger Time" and its period in days.
class TRTimer {
 public:
  double Timer = 0;
  double Period = 0;
};

class TRAdminObj_TrigCond : public TRAdminObject {
  RTL_CLASS(TRAdminObj_TrigCond)
 public:
  // Named "New Trigger Condition", all 0, an empty expression, last updated now.
  TRAdminObj_TrigCond(int key, bool created, int classKey = 26);
  // The base fields; from a condition also its own, copies of its group
  // facts and time-outs, and LastUpdate now.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  int GroupFactCount() const { return static_cast<int>(GroupFacts.size()); }
  int TimeoutCount() const { return static_cast<int>(Timeouts.size()); }
  void AddGroupFact(int key);
  void DeleteGroupFact(int index);
  void AddTimeout(double timer, double period);
  void DeleteTimeout(int index);
  bool ExpressionNull() const { return GetStringNull(Expression); }
  void SetExpressionNull(bool isNull) { SetStringNull(Expression, isNull); }

  int EvalTiming = 0;   // 260004: 0 None, 1 Default, 2 Async, 3 Sync
  int TriggerType = 0;  // 260003: 0-18
  int ObjectClass = 0;  // 260005, a class definition (class 1)
  int ObjectType = 0;   // 260006, an object of the class the object class's type fact refers to
  QString Expression;   // 260007; null is "RES_NULL"
  std::vector<std::unique_ptr<TRFactKey>> GroupFacts;  // 260008, count 260009
  std::vector<std::unique_ptr<TRTimer>> Timeouts;      // 260010 Timer, 260011 Period, count 260012
};

class TRAdminObj_TrigdOps : public TRAdminObject {
  RTL_CLASS(TRAdminObj_TrigdOps)
 public:
  TRAdminObj_TrigdOps(int key, bool created, int classKey = 27) : TRAdminObject(key, classKey, created) {}
  // The base fields, then the operation's own when the source is an operation.
  void Assign(const TRAdminObject& source) override;
  void OwnValues(TRValueVisitor& v) override;

  // Which fields an operation uses depends on its type: class and type A and
  // B for 1 to 3, Script for 8, Fact to IntegerA, TextB and DecimalA for 9,
  // ExternalService for 10, OTVScript for 12 (the only type the Trigger Tool makes).
  int OperationType = 0;  // 270003
  QString TextA;          // 270004; null is "RES_NULL"
  bool FlagA = false;     // 270005
  int ClassA = 0;         // 270006, class 1
  int TypeA = 0;          // 270007
  int ClassB = 0;         // 270008, class 1
  int TypeB = 0;          // 270009
  int Script = 0;         // 270010, class 66
  int Fact = 0;           // 270011, class 2
  bool FlagB = true;      // 270012
  int IntegerA = 0;       // 270013
  QString TextB;          // 270014; null is "RES_NULL"
  double DecimalA = 0;    // 270015
  int ExternalService = 0;  // 270016, class 30
  QString OTVScript;      // 270017
};
