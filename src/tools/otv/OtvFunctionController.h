#pragma once
// The controller of the OTV Function Tool's frames: turns the value of a
// detail control (identified by its Tag) into facts of the current OTV
// function (class 164) and keeps the function's name, result type and the
// first code line of its definition in step. Only functions of the CX
// environment (and the function being created) may be changed.
#include <QString>

#include "src/toolkit/FrameController.h"

namespace otv {
constexpr int FunctionClass = 164;
// Facts of a function.
constexpr int NameFact = 803, SecondNameFact = 804, DescriptionFact = 805, ResultTypeFact = 806,
              CallTypeFact = 807, NoTransFact = 808, NoTimeFact = 809, AliasFact = 810, QueueSpaceFact = 811,
              ServiceFact = 812, EnvironmentFact = 813, ContextCodeFact = 814, BuiltinCodeFact = 815,
              DeterministicFact = 816, DefinitionFact = 818, SecurityGroupFact = 819, ObsoleteDateFact = 821,
              StartDateFact = 923, EndDateFact = 924, LastModifiedFact = 1324, LastModUserFact = 1325,
              CategoriesFact = 1326, VersionFact = 1327;
// Tags of the detail controls.
enum : int {
  TagName = 1, TagDescription, TagResultType, TagCallType, TagSeparateTrans, TagService, TagEnvironment,
  TagDeterministic, TagDefinition, TagSecurityGroup, TagStartDate, TagEndDate, TagCategories
};
// The entry "none" of a combo box.
constexpr int NoEntry = static_cast<int>(0x80000000u);
// Remote call types.
constexpr int CallBuiltIn = 0, CallSynchronous = 1, CallAsynchronous = 2, CallQueued = 3;
constexpr int EnvironmentAny = 0, EnvironmentCx = 7;
// 1 January 1900 and 30 December 9999 23:59:59.
constexpr double FirstStartDate = 2.0, LastEndDate = 2958464.99998843;

// "Built-In", "Synchronous", "Asynchronous", "Queued", else "Unknown Call Type".
QString CallTypeName(int callType);
// The service that evaluates functions of a call type: "rjFnEvaluate" (1), "VKTrjFnEvaluate" (2), else empty.
QString DefaultService(int callType);
}  // namespace otv

class TOTVFunctionController : public TFrameController {
 public:
  // Kinds of the last refused write (LastError).
  enum : int { ekNone = 0, ekDuplicatedName = 1, ekInvalidName = 2, ekInvalidData = 3 };

  void Bind(TRAdminObjList* list, QWidget* owner) override;
  // Refused for a function that may not be changed; the whole class may always be locked.
  int BeginUpdates(int classKey, int objKey) override;
  bool DataChangeControl(QObject* control) override;
  bool SetObjectValue(int tag, const QString& text, int value, double doubleValue) override;
  void ShowValidationError() override;

  // The function being created, or one of the CX environment.
  static bool IsEditableFunction(int objKey);

 private:
  bool SetName(QString name);
  bool SetResultType(int code);
  bool SetCallType(int callType);
  bool SetDefinition(const QString& text);
  // Each write records the refusal's kind and answers false.
  bool WriteText(int factKey, const QString& text);
  bool WriteTextOrNull(int factKey, const QString& text);
  bool WriteInt(int factKey, int value);
  bool WriteIntOrNull(int factKey, int value);
  bool WriteNull(int factKey);
  bool Refused(int errorCode);
};
