#include "server/ServerMessages.h"

#include <map>

namespace corvex::msg {

namespace {
// The same texts stand in the message catalogue (a test compares them).
const std::map<int, std::string_view>& Templates() {
  static const std::map<int, std::string_view> t = {
      {NotLoggedIn, "User {UserId} at session {SessionId} is not logged in"},
      {ObjectLocked, "The object {Key} of class {Number} is locked by {Name}."},
      {ObjectNotLocked, "The object {Key} of class {Number} is not locked by this session."},
      {ObjectMissing, "The object {Key} of class {Number} does not exist."},
      {NoAdminTrans, "No administrative transaction of this session is open."},
      {AdminTransOpen, "An administrative transaction of this session is already open."},
      {NoGlobalTrans, "The administrative transaction must run inside a global transaction."},
      {NotPermitted, "The access level of this user does not allow this ({Text})."},
      {NotCallersSession, "Session id {SessionId} is not the caller's."},
      {NotCallersOperator, "Operator id {UserId} is not the caller's."},
      {BadRows, "The rows sent to {RequestName} do not agree: {Text}."},
      {CommitWarnings, "The commit found {Count} warnings."},
      {CommitErrors, "The commit found {Count} errors."},
      {KeysExhausted, "No new key is left for class {Number}."},
      {AdminNotEnded, "The global transaction cannot commit before the administrative transaction has ended."},
      {BadKey, "The key {Key} cannot be used for class {Number}."},
      {ClassNoName, "The class {Key} has no name."},
      {ClassNoDisplayName, "The class {Name} ({Key}) has no display name."},
      {FactNoName, "The fact {Key} has no name."},
      {FactNoClass, "The fact {Name} ({Key}) belongs to class {Number}, which does not exist."},
      {FactNoDisplayName, "The fact {Name} ({Key}) has no display name."},
      {FactStateNoFact, "The fact state of status {Key} names fact {Number}, which does not exist."},
      {ActionHierPairInvalid, "The parent {Key} and action {Number} do not name an action hierarchy entry."},
      {ConfigItemUnknown, "The configuration item {Key} does not exist."},
      {ValidationRowMissing, "The validation {Key} has no value row {Number}."},
      {RowOperationUnknown, "The row operation {Number} does not exist."},
      {NotFactBased, "The class {Number} does not keep its objects fact by fact."},
      {FactNotOfClass, "The fact {Key} is not a fact of class {Number}."},
      {BadFactValue, "The value of fact {Key} does not fit its type ({Text})."},
      {UnknownMode, "The mode {Number} is not known to {RequestName}."},
      {NoTransaction, "This change must run inside a transaction of the session."},
      {NotSubset, "The fact {Key} is not a reference subset."},
      {ChangedMeanwhile, "The object {Key} of class {Number} was changed by another user."},
      {SearchParamMissing, "No value was given for parameter {Key} of search {Number}."},
      {SearchOperator, "The operator {Number} cannot be used in a stored search."},
      {BadHandle, "The search handle {Key} is not one of this session's results."},
      {HandleClass, "The search handle {Key} holds objects of class {Number}."},
      {RefKeyNotFound, "No object of class {Number} has the value {Text} in fact {Key}."},
      {PathRefused, "The file name {FileName} is refused: the server reads and writes only plain file names inside its data folder."},
      {FileFailed, "The file {FileName} could not be {Text}."},
      {MapClassMissing, "The import/export map {Key} names no class."},
      {ImportRowFailed, "Row {Number} was not imported: {Text}"},
  };
  return t;
}
}  // namespace

std::string_view Template(int number) {
  auto it = Templates().find(number);
  return it == Templates().end() ? std::string_view() : it->second;
}

std::span<const int> All() {
  static const int all[] = {
    NotLoggedIn, ObjectLocked, ObjectNotLocked, ObjectMissing, NoAdminTrans, AdminTransOpen, NoGlobalTrans,
    NotPermitted, NotCallersSession, NotCallersOperator, BadRows, CommitWarnings, CommitErrors, KeysExhausted,
    AdminNotEnded, BadKey, ClassNoName, ClassNoDisplayName, FactNoName, FactNoClass, FactNoDisplayName,
    FactStateNoFact, NotFactBased, FactNotOfClass, BadFactValue, UnknownMode, NoTransaction, NotSubset,
    ChangedMeanwhile, SearchParamMissing, SearchOperator, BadHandle, HandleClass, RefKeyNotFound, PathRefused,
    FileFailed, MapClassMissing, ImportRowFailed, ActionHierPairInvalid, ConfigItemUnknown,
    ValidationRowMissing, RowOperationUnknown};
  return all;
}

std::string Text(int number, Params params) {
  std::string_view t = Template(number);
  std::string out = "<RJ-" + std::to_string(number) + ">  ";
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '{') {
      size_t end = t.find('}', i);
      if (end != std::string_view::npos) {
        std::string_view name = t.substr(i + 1, end - i - 1);
        for (const auto& [n, v] : params)
          if (n == name) {
            out += v;
            i = end;
            break;
          }
        if (i == end) continue;
      }
    }
    out += t[i];
  }
  return out;
}

}  // namespace corvex::msg
