#pragma once
// What the two sources of the Validation Tool share: the facts of a
// validation and of the classes it refers to, the trace scope of the
// window's operations and the plain message box.
#include "platform/vcl/Dialogs.h"
#include "src/appforms/QvaFrmBusValidRule.h"
#include "src/shared/global/QvgTrace.h"

namespace validrule {

constexpr int ClassClass = 1, FactClass = 2, UserClass = 56;
enum : int {
  NameFact = 220001, DisplayNameFact, TypeFact, MessageFact, ClassFact, FileFact, ObsoleteDateFact = 220008,
  ValueFactsFact = 220011, ValueFactCountFact, ValueFactKeyFact, RowsFact = 220015, RowCountFact,
  RowOperationFact = 220018, Value1Fact, LastModifiedFact = 220024, LastModUserFact, CategoriesFact, VersionFact,
  ObjectTypeFact
};
constexpr int ClassNameFact = 10001, ClassTypeFact = 10008, FactDataTypeFact = 20003, FactRefClassFact = 20010,
              FactObjectTypeFact = 20044, UserNameFact = 426;
constexpr int TextDataType = 3;
constexpr int MaxNameLength = 40, MaxMessageLength = 2000;
// Row operations: as read, new, changed, deleted, the replace-all marker of a load.
enum : int { opAsRead = 0, opNew = 1, opChanged = 2, opDeleted = 3, opReplaceAll = 4 };

inline void ShowPlain(const QString& text) { MessageDlg(text, mtError, {mbOK}, 0); }

// Entry and exit of an operation in the trace, in the window's context.
struct Traced {
  Traced(const TfrmBusValidRule* w, const char* name) : Scope(name, ContextOf(w)) {}
  static TraceContext ContextOf(const TfrmBusValidRule* w) {
    TraceContext context;
    w->GetTraceContext(context);
    return context;
  }
  TraceScope Scope;
};

}  // namespace validrule
