#include "server/net/ServerMessages.h"

#include <charconv>
#include <map>
#include <stdexcept>

#include "server/net/CatalogueTable.h"


namespace corvex::msg {

namespace {

const std::map<int, CatalogueEntry>& Catalogue() {
  static const std::map<int, CatalogueEntry> entries = [] {
    // The build checked the catalogue when it made the table.
    std::map<int, CatalogueEntry> out;
    for (std::size_t i = 0; i < catalogue::kMessageCount; ++i) {
      const catalogue::Message& m = catalogue::kMessages[i];
      out[m.Number] = {m.Text, m.Cause, m.Action};
    }
    return out;
  }();
  return entries;
}

}  // namespace

const CatalogueEntry* Find(int number) {
  auto it = Catalogue().find(number);
  return it == Catalogue().end() ? nullptr : &it->second;
}

const CatalogueEntry* FindByKey(std::string_view key) {
  if (!key.starts_with("RJ-")) return nullptr;
  int number = 0;
  const char* end = key.data() + key.size();
  auto [p, ec] = std::from_chars(key.data() + 3, end, number);
  return ec == std::errc() && p == end ? Find(number) : nullptr;
}

std::string_view Template(int number) {
  const CatalogueEntry* e = Find(number);
  return e ? std::string_view(e->Text) : std::string_view();
}

std::span<const int> All() {
  static const int all[] = {
    NotLoggedIn, ObjectLocked, ObjectNotLocked, ObjectMissing, NoAdminTrans, AdminTransOpen, NoGlobalTrans,
    NotPermitted, NotCallersSession, NotCallersOperator, BadRows, CommitWarnings, CommitErrors, KeysExhausted,
    AdminNotEnded, BadKey, ClassNoName, ClassNoDisplayName, FactNoName, FactNoClass, FactNoDisplayName,
    FactStateNoFact, NotFactBased, FactNotOfClass, BadFactValue, UnknownMode, NoTransaction, NotSubset,
    ChangedMeanwhile, SearchParamMissing, SearchOperator, SearchTooLarge, BadHandle, HandleClass, RefKeyNotFound, PathRefused,
    FileFailed, MapClassMissing, ImportRowFailed, ChangedUnderOtherRoot, NamesUnstored, NamesTakenBack, HeldBySeveralRoots, ActionHierPairInvalid, ConfigItemUnknown,
    ValidationRowMissing, RowOperationUnknown, NoSecurityProfile, MessageNotFound, UnknownSaveType,
    TraceLineCount, UnknownTraceKind, TraceNotPermitted, NotStorageTable, NoSuchColumn, InternalError,
    RowLimitReached};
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
