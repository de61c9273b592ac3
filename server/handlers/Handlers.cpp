#include "server/handlers/Handlers.h"

#include <ctime>
#include <stdexcept>

#include "server/net/ServerMessages.h"
#include "server/store/MemberCounts.h"

namespace corvex {

using nqw::wire::BaseType;
using nqw::wire::IsArrayBase;
using nqw::wire::Item;
using nqw::wire::Value;

namespace {
// One line per family; the core (users, profiles, sessions) comes first.
const ServerFamily* const kFamilies[] = {
    &CoreFamily,
    &ServerInfoHandlers,
    &DiagnosticHandlers,
    &StorageHandlers,
    &ClassHandlers,
    &BusinessRuleHandlers,
    &TriggerHandlers,
    &SearchHandlers,
    &KindsHandlers,
    &FactBasedHandlers,
    &ObjectDataHandlers,
    &SearchRunHandlers,
    &MapHandlers,
    &ParameterHandlers,
    &ImportExportHandlers,
    &CacheLoadHandlers,
    &MessageSeed,
    &InterfaceDesignSeed,
    &FactEditingSeed,
    &ValidationSeed,
    &LayoutDataSetSeed,
    // Layout builder starter layouts.
    &LayoutBuilderSeed,
    // Association trees of the layout builder.
    &AssocTreeSeed,
    // Layout builder moves and lists.
    &LayoutBuilderEventsSeed,
    &OtvFunctionSeed,
    // Interface Design Tool pages.
    &IdtConfigPagesSeed,
    // Class structure and class dependants
    &ClassStructSeed,
    // The Data tab's starter classes; their facts take the standard storage.
    &ClassDataSeed,
    // The Interface Design Tool's toolbar page
    &IdtToolbarSeed,
    // Interface Design Tool: tab subsets and summary views.
    &IdtSubsetSeed,
    // Layout builder: the hierarchy tree's role facts.
    &BuilderRoleFactsSeed,
    // Searches and the classes' All_ searches; their facts take the standard storage.
    &SearchSeed,
    // Interface Design Tool: the Tabs page and export maps.
    &IdtTabsSeed,
    // Menu items, their operations and icons.
    &MenuSeed,
    &StorageLayoutFamily,  // after every family that seeds classes and facts
    &ClassToolSeed,        // its classes keep the storage it gives them
    &ClassEditSeed,
    // Class commands
    &ClassCommandSeed,
    &ReferenceIdentitySeed,  // after every family that seeds reference facts
    // Calendars with periods.
    &CalendarSeed,
    // Parameters and user prompts of every kind.
    &ParameterPromptSeed,
    // Guided scripts, their nodes and node chains.
    &ScriptingSeed,
    // Notifications, their methods and security groups; action types (before the statuses that name them).
    &WorkflowSeed,
    // Statuses with fact states, the classes they belong to, action types.
    &StatusSeed,
    // Import/export maps of the Customer class.
    &MapSeed,
    // Merge definitions and the classes their fields come from.
    &MergeDefinitionSeed,
    // The runtime data layer: a cached class, a date-ranged class, a warning rule.
    &RuntimeDataSeed,
    // Audit profiles, groups and audited facts; the audit classes' name facts.
    &AuditSeed,
    // Assemblies that depend on each other, for the dependency browser.
    &DependencySeed,
    // Users, user types, profiles and what users refer to; their logins.
    &UserSeed,
    // Escalation policies and priorities; an action type that uses a policy.
    &EscalationSeed,
    // The runtime data layer's definitions: the key offset, searches by parameter count, operations by type.
    &CacheDefinitionSeed,
    // Messages kept whole in the cache; users' security entries.
    &CacheSeed,
    // Searches of the customers for the export runs, with parameters asked each way.
    &ExportSearchSeed,
    // Master/detail datasets: orders with lines, a date-ranged detail, a search over the lines.
    &MasterDetailSeed,
    // Last: the facts every starter search stands on are searchable.
    &SearchFactSeed,
};

[[noreturn]] void Misuse(const svc::Service& def, int no, const char* what) {
  throw std::logic_error(std::string(def.Name) + " parameter " + std::to_string(no) + ": " + what);
}

}  // namespace

std::span<const ServerFamily* const> ServerFamilies() { return kFamilies; }

const HandlerRegistry& Handlers() {
  static const HandlerRegistry* registry = [] {
    auto* r = new HandlerRegistry;
    for (const ServerFamily* f : kFamilies)
      if (f->Register) f->Register(*r);
    return r;
  }();
  return *registry;
}

void InitDatabase(Store& db, const InitSettings& settings) {
  InTransaction(db, [&] {
    for (const ServerFamily* f : kFamilies)
      if (f->CreateSchema) f->CreateSchema(db);
    for (const ServerFamily* f : kFamilies)
      if (f->Seed) f->Seed(db, settings);
    // The seeds write members past the counts' bookkeeping: their owners' counts are stored once here.
    facts::MendCounts(db);
  });
}

void HandlerRegistry::Add(std::string_view service, Handler handler) {
  const svc::Service* def = svc::FindService(service);
  if (!def) throw std::logic_error("no service table row for handler " + std::string(service));
  // Two families answering one service would leave one of them dead code.
  if (!FHandlers.emplace(def->Name, handler).second)
    throw std::logic_error("a second handler for service " + std::string(service));
}

Handler HandlerRegistry::Find(std::string_view service) const {
  auto it = FHandlers.find(service);
  return it == FHandlers.end() ? nullptr : it->second;
}

const std::vector<Validator>& HandlerRegistry::Validators(int32_t classKey) const {
  static const std::vector<Validator> none;
  auto it = FValidators.find(classKey);
  return it == FValidators.end() ? none : it->second;
}

void HandlerRegistry::Check(ObjectStore& store, const StoredObject& o, std::vector<AdminFinding>& findings) const {
  for (Validator v : Validators(o.ClassKey)) v(store, o, findings);
}

const Value& CallContext::At(int no) const {
  if (no < 1 || static_cast<size_t>(no) > FParams.size()) Misuse(Def, no, "no such parameter");
  return FParams[no - 1];
}

Value& CallContext::At(int no, svc::Dir dir) {
  if (no < 1 || static_cast<size_t>(no) > FParams.size()) Misuse(Def, no, "no such parameter");
  if (Def.Params[no - 1].Direction != dir) Misuse(Def, no, "wrong direction");
  return FParams[no - 1];
}

int32_t CallContext::Int(int no) const { return At(no).Int; }
double CallContext::Real(int no) const { return At(no).Real; }
const std::string& CallContext::Text(int no) const { return At(no).Text; }

std::vector<int32_t> CallContext::Ints(int no) const {
  const Value& in = At(no);
  std::vector<int32_t> out;
  out.reserve(in.Size());
  for (Item v : in.Items()) out.push_back(v.Int());
  return out;
}
std::vector<double> CallContext::Reals(int no) const {
  const Value& in = At(no);
  std::vector<double> out;
  out.reserve(in.Size());
  for (Item v : in.Items()) out.push_back(v.Real());
  return out;
}
std::vector<std::string> CallContext::Texts(int no) const {
  const Value& in = At(no);
  std::vector<std::string> out;
  out.reserve(in.Size());
  for (Item v : in.Items()) out.emplace_back(v.Text());
  return out;
}

void CallContext::SetInt(int no, int32_t v) { At(no, svc::Dir::Out).Int = v; }
void CallContext::SetReal(int no, double v) { At(no, svc::Dir::Out).Real = v; }
void CallContext::SetText(int no, std::string v) { At(no, svc::Dir::Out).Text = std::move(v); }

// Elements are built in place: replies of many thousand rows are common.
void CallContext::SetInts(int no, const std::vector<int32_t>& v) {
  Value& out = At(no, svc::Dir::Out);
  out.ClearItems();
  out.Reserve(v.size());
  for (int32_t x : v) out.AddInt(x);
}
void CallContext::SetReals(int no, const std::vector<double>& v) {
  Value& out = At(no, svc::Dir::Out);
  out.ClearItems();
  out.Reserve(v.size());
  for (double x : v) out.AddReal(x);
}
void CallContext::SetTexts(int no, const std::vector<std::string>& v) {
  Value& out = At(no, svc::Dir::Out);
  size_t bytes = 0;
  for (const std::string& x : v) bytes += x.size();
  out.ClearItems();
  out.Reserve(v.size(), bytes);
  for (const std::string& x : v) out.AddText(x);
}

void CallContext::PassOn(int in, int out) {
  Value& from = At(in, svc::Dir::In);
  Value& to = At(out, svc::Dir::Out);
  const int32_t base = BaseType(from.Type);
  if (!IsArrayBase(base) || base != BaseType(to.Type)) Misuse(Def, out, "not an array of the input's kind");
  const int32_t type = to.Type;
  to = std::move(from);
  to.Type = type;
  from = Value::MakeArray(from.Type);
}

int CallContext::Fail(const std::string& text, int code) {
  if (!(Def.Flags & svc::NoErrorText) && !FParams.empty()) FParams.back().Text = text;
  return code;
}

int CallContext::FailFor(int32_t classKey, int32_t key, const std::string& text, int code) {
  RefusedClass = classKey;
  RefusedKey = key;
  return Fail(text, code);
}

bool CallContext::CheckOperator(int32_t operatorId) {
  if (operatorId == Caller.OperatorId) return true;
  Fail(msg::Text(msg::NotCallersOperator, {{"UserId", std::to_string(operatorId)}}));
  return false;
}

int32_t CallContext::CallerUser() {
  Query q = Db.Sql("SELECT object_key FROM user_objects WHERE user_id = ?");
  q.With(int64_t{Caller.OperatorId});
  return q.Next() ? static_cast<int32_t>(q.Int(0)) : Caller.OperatorId;
}

bool CallContext::CheckSession(int32_t sessionId) {
  if (sessionId == Caller.Id) return true;
  if (!Server.Sessions.IsLive(sessionId))
    Fail(msg::Text(msg::NotLoggedIn, {{"UserId", std::to_string(Caller.OperatorId)},
                                      {"SessionId", std::to_string(sessionId)}}));
  else
    Fail(msg::Text(msg::NotCallersSession, {{"SessionId", std::to_string(sessionId)}}));
  return false;
}

double NowAsDateTime() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  std::tm tm{};
  localtime_r(&ts.tv_sec, &tm);
  // Days from 1970-01-01 to the local civil date (proleptic Gregorian).
  int y = tm.tm_year + 1900, m = tm.tm_mon + 1, d = tm.tm_mday;
  y -= m <= 2;
  int era = (y >= 0 ? y : y - 399) / 400;
  int yoe = y - era * 400;
  int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  long days = era * 146097L + doe - 719468L;
  double secs = tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + ts.tv_nsec / 1e9;
  return static_cast<double>(days + 25569) + secs / 86400.0;
}

}  // namespace corvex
