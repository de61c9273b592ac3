#pragma once
// What the two sources of the Validation Tool share: the facts of a
// validation and of the classes it refers to, and the trace scope and plain
// message box of the tools whose objects stand under their classes.
#include "src/tools/rules/QvaFrmBusValidRule.h"

namespace validrule {

constexpr int ClassClass = 1, FactClass = 2;
enum : int {
  NameFact = 220001, DisplayNameFact, TypeFact, MessageFact, ClassFact, FileFact, ObsoleteDateFact = 220008,
  ValueFactsFact = 220011, ValueFactCountFact, ValueFactKeyFact, RowsFact = 220015, RowCountFact,
  RowOperationFact = 220018, Value1Fact, LastModifiedFact = 220024, LastModUserFact, CategoriesFact, VersionFact,
  ObjectTypeFact
};
constexpr int FactDataTypeFact = 20003, FactObjectTypeFact = 20044;
constexpr int TextDataType = 3;
constexpr int MaxNameLength = 40, MaxMessageLength = 2000;
// Row operations: as read, new, changed, deleted, the replace-all marker of a load.
enum : int { opAsRead = 0, opNew = 1, opChanged = 2, opDeleted = 3, opReplaceAll = 4 };

using treetool::ShowPlain;

}  // namespace validrule
