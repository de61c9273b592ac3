#pragma once
// What a service handler sees, and how families of handlers are registered.
//
// A family of services adds one file handlers_<family>.cpp that defines a
// ServerFamily (its handlers, its tables and its starter rows) and one line in
// Families.cpp. Handlers read their inputs and write their outputs by the
// parameter numbers (from 1) of the service table.
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/nqw32/wire/Wire.h"
#include "server/net/Auth.h"
#include "server/net/CallLog.h"
#include "server/net/Locks.h"
#include "server/net/Sessions.h"
#include "server/net/Timers.h"
#include "server/store/AdminTrans.h"
#include "server/store/ObjectStore.h"
#include "server/store/SettingsCache.h"
#include "server/store/Store.h"
#include "src/stubs/contract/ServiceContract.h"

namespace corvex {

// What one connection may cost and how long it may wait.
struct ServerLimits {
  uint32_t MaxFrame = 256u << 20;      // bytes of a request or a reply
  uint32_t MaxLoginFrame = 16u << 10;  // bytes of a request before login
  uint64_t FrameBudget = 256u << 20;   // bytes of large requests received and handled at once
  int64_t FrameTimeoutMs = 30000;      // a begun frame must be complete within this
  int64_t FirstFrameTimeoutMs = 5000;  // a new connection's first frame must be complete within this
  int64_t LoginTimeoutMs = 60000;      // a new connection must log in within this
  int64_t TransactionIdleMs = 300000;  // a global transaction without a call for this long is aborted
  int MaxConnections = 64;             // logged-in connections
  int MaxPending = 16;                 // connections that have not logged in
  int64_t ReloadMs = 300;  // how long a reload keeps the system state at 2
};

// Shared by every connection of one server process.
// Lines of the sessions' server-side error traces waiting to be written
// (AddSessionTrace in server/net/Dispatch.h).
struct PendingTraces {
  struct Line {
    int32_t SessionId, OperatorId;
    std::string Text;
  };
  std::mutex Lock;       // the lines waiting
  std::mutex WriteLock;  // one write at a time, so each session's lines keep their order
  std::vector<Line> Lines;
};

struct ServerContext {
  std::string DbFile;
  std::string AppPassword;  // empty: not checked
  std::string DataDir;      // the only folder whose files import and export read and write
  ServerLimits Limits;
  LoginThrottle Throttle;
  // Tests only (--test-throttle-clock-stopped): the throttle's time stands
  // still here, so a delay it sets never runs out while a test looks.
  std::optional<LoginThrottle::Clock::time_point> ThrottleClockStoppedAt;
  LoginThrottle::Clock::time_point ThrottleNow() const {
    return ThrottleClockStoppedAt ? *ThrottleClockStoppedAt : LoginThrottle::Clock::now();
  }
  TimerQueue Timers;
  SessionTable Sessions;
  CallLog Log;
  int64_t StartedAt = 0;  // seconds since the epoch
  LockTable Locks;
  KeyIssuer Keys;
  SettingsCache Settings;
  std::atomic<int64_t> LastAdminTrans{-1};  // -1: not yet read from the store
  std::atomic<bool> Reloading{false};       // system state 2 while set
  // --async-searches: KPL_ExecSearch answers at once and sends the result as SearchReady.
  bool AsyncSearches = false;
  PendingTraces Traces;
};

class CallContext {
 public:
  CallContext(ServerContext& server, Store& db, const Session& caller, SessionState& state, const svc::Service& def,
              std::vector<nqw::wire::Value>& params)
      : Server(server), Db(db), Objects(db), Caller(caller), State(state), Def(def), FParams(params) {}

  ServerContext& Server;
  Store& Db;
  ObjectStore Objects;
  const Session& Caller;
  SessionState& State;
  const svc::Service& Def;

  int32_t Int(int no) const;
  double Real(int no) const;
  const std::string& Text(int no) const;
  std::vector<int32_t> Ints(int no) const;
  std::vector<double> Reals(int no) const;
  std::vector<std::string> Texts(int no) const;

  void SetInt(int no, int32_t v);
  void SetReal(int no, double v);
  void SetText(int no, std::string v);
  void SetInts(int no, const std::vector<int32_t>& v);
  void SetReals(int no, const std::vector<double>& v);
  void SetTexts(int no, const std::vector<std::string>& v);

  const nqw::wire::Value& Param(int no) const { return At(no); }
  // An output itself, to build a large array in place element by element.
  nqw::wire::Value& Output(int no) { return At(no, svc::Dir::Out); }
  // Hands the elements of input array in to output array out of the same
  // kind without copying them; the input reads as empty afterwards.
  void PassOn(int in, int out);

  // Puts text into the error-text output (the last one) and answers code.
  int Fail(const std::string& text, int code = 1);
  // Fail for one object of a define of many: the commit's messages name it.
  int FailFor(int32_t classKey, int32_t key, const std::string& text, int code = 1);
  int32_t RefusedClass = 0, RefusedKey = 0;
  // The ids a caller sends must be its own; answers false after Fail otherwise.
  // A session id of a session that is gone gets the not-logged-in text.
  bool CheckOperator(int32_t operatorId);
  bool CheckSession(int32_t sessionId);
  // The user object (class 56) of the caller's login, which a last-modified-user
  // fact names; a login no user object holds is named by its operator id.
  int32_t CallerUser();

 private:
  nqw::wire::Value& At(int no, svc::Dir dir);
  const nqw::wire::Value& At(int no) const;
  std::vector<nqw::wire::Value>& FParams;
};

using Handler = int (*)(CallContext&);
// Checks one object defined in an administrative transaction at its end.
using Validator = void (*)(ObjectStore&, const StoredObject&, std::vector<AdminFinding>&);

class HandlerRegistry {
 public:
  // Registers the handler of a service of the service table (else throws).
  void Add(std::string_view service, Handler handler);
  Handler Find(std::string_view service) const;

  void AddValidator(int32_t classKey, Validator v) { FValidators[classKey].push_back(v); }
  const std::vector<Validator>& Validators(int32_t classKey) const;
  // Runs the checks of the object's class on it as it stands, adding their
  // findings: what the end of a define runs, and every other write of an object.
  void Check(ObjectStore& store, const StoredObject& o, std::vector<AdminFinding>& findings) const;

  // An attribute that holds the key of an object of targetClass (for dependencies).
  void AddReference(int32_t attr, int32_t targetClass) { FReferences[attr] = targetClass; }
  const std::unordered_map<int32_t, int32_t>& References() const { return FReferences; }

 private:
  std::unordered_map<std::string_view, Handler> FHandlers;
  std::unordered_map<int32_t, std::vector<Validator>> FValidators;
  std::unordered_map<int32_t, int32_t> FReferences;
};

struct InitSettings {
  std::string AdminUser = "admin";
  std::string AdminPassword;
};

struct ServerFamily {
  std::string_view Name;
  void (*Register)(HandlerRegistry&);
  void (*CreateSchema)(Store&);                    // may be null
  void (*Seed)(Store&, const InitSettings&);       // may be null
};

std::span<const ServerFamily* const> ServerFamilies();
const HandlerRegistry& Handlers();

// Creates every family's tables and starter rows in an empty database.
void InitDatabase(Store& db, const InitSettings& settings);

// Why the database file cannot be served, in a sentence; empty when it can:
// it exists, opens read-write, is sound and holds every table of this
// server's schema. What it held wrong and was mended is said in mended, a
// sentence each: counts of members that differ from the members, classes
// without their last-modified-user fact.
std::string CheckDatabase(const std::string& file, std::vector<std::string>* mended = nullptr);
// Gives each class that names no last-modified-user fact its fact, where
// the starter data or a fact's system code tells which; how many were given.
size_t MendLastModUserFacts(Store& db);
// Gives the user of that login name (any letter case) a new password, in the
// users table and in his user object when it holds one (a later write of the
// object would bring the old one back); why not, in a sentence, else empty.
std::string SetUserPassword(const std::string& file, const std::string& name, const std::string& password);
// The tables of this server's schema, as the families create them.
std::set<std::string> SchemaTableNames();

// The families (each in its own handlers_<family>.cpp).
extern const ServerFamily CoreFamily;
extern const ServerFamily ServerInfoHandlers;
extern const ServerFamily DiagnosticHandlers;
extern const ServerFamily StorageHandlers;
extern const ServerFamily ClassHandlers;
// The starter facts' keys in table order: each names one fact, so a key
// listed twice would let the later entry replace the earlier one.
std::vector<int32_t> StarterFactKeys();
extern const ServerFamily BusinessRuleHandlers;
extern const ServerFamily TriggerHandlers;
extern const ServerFamily SearchHandlers;
extern const ServerFamily KindsHandlers;
extern const ServerFamily FactBasedHandlers;
extern const ServerFamily MessageSeed;  // message objects of classes 50, 51 and 71
extern const ServerFamily ObjectDataHandlers;
extern const ServerFamily SearchRunHandlers;
extern const ServerFamily MapHandlers;
extern const ServerFamily ParameterHandlers;
extern const ServerFamily ImportExportHandlers;
extern const ServerFamily CacheLoadHandlers;
extern const ServerFamily InterfaceDesignSeed;  // seed_interface_design.cpp
extern const ServerFamily FactEditingSeed;      // seed_fact_editing.cpp
extern const ServerFamily ValidationSeed;  // seed_validations.cpp
extern const ServerFamily LayoutDataSetSeed;  // seed_layout_datasets.cpp
// Layout builder starter layouts.
extern const ServerFamily LayoutBuilderSeed;  // seed_layout_builder.cpp
// Association trees of the layout builder.
extern const ServerFamily AssocTreeSeed;  // seed_assoc_tree.cpp
// Layout builder moves and lists.
extern const ServerFamily LayoutBuilderEventsSeed;  // seed_layout_builder_events.cpp
extern const ServerFamily OtvFunctionSeed;  // seed_otv.cpp
// Interface Design Tool pages.
extern const ServerFamily IdtConfigPagesSeed;  // seed_idt_config.cpp
// The Interface Design Tool's toolbar page
extern const ServerFamily IdtToolbarSeed;  // seed_idt_toolbar.cpp
// Interface Design Tool: tab subsets and summary views.
extern const ServerFamily IdtSubsetSeed;  // seed_idt_subsets.cpp
// Layout builder: the hierarchy tree's role facts.
extern const ServerFamily BuilderRoleFactsSeed;  // seed_builder_facts.cpp
// Interface Design Tool: the Tabs page and export maps.
extern const ServerFamily IdtTabsSeed;  // seed_idt_tabs.cpp
extern const ServerFamily MenuSeed;  // seed_menu.cpp
extern const ServerFamily StorageLayoutFamily;  // StorageLayout.cpp
extern const ServerFamily ClassToolSeed;        // seed_class_tool.cpp
extern const ServerFamily ClassEditSeed;        // seed_classedit.cpp
// Class structure and class dependants
extern const ServerFamily ClassStructSeed;  // seed_classstruct.cpp
// Class commands
extern const ServerFamily ClassCommandSeed;     // seed_classcmd.cpp
extern const ServerFamily ReferenceIdentitySeed;  // seed_reference_identity.cpp
// The Data tab's starter classes.
extern const ServerFamily ClassDataSeed;  // seed_classdata.cpp
// Searches and the classes' All_ searches.
extern const ServerFamily SearchSeed;  // seed_search.cpp
// Calendars with periods.
extern const ServerFamily CalendarSeed;  // seed_calendars.cpp
// Parameters and user prompts of every kind.
extern const ServerFamily ParameterPromptSeed;  // seed_parameters.cpp
extern const ServerFamily ScriptingSeed;  // seed_scripting.cpp
// Statuses with fact states, the classes they belong to, action types.
extern const ServerFamily StatusSeed;  // seed_statuses.cpp
// Notifications, their methods and security groups; action types.
extern const ServerFamily WorkflowSeed;  // seed_workflow.cpp
// Import/export maps of the Customer class.
extern const ServerFamily MapSeed;  // seed_maps.cpp
// Merge definitions and the classes their fields come from.
extern const ServerFamily MergeDefinitionSeed;  // seed_mergedef.cpp
// The runtime data layer: a cached class, a date-ranged class, a warning rule.
extern const ServerFamily RuntimeDataSeed;  // seed_runtime_data.cpp
// Audit profiles, groups and audited facts.
extern const ServerFamily AuditSeed;  // seed_audit.cpp
// Assemblies that depend on each other, for the dependency browser.
extern const ServerFamily DependencySeed;  // seed_dependencies.cpp
// Users, user types, profiles and what users refer to; their logins.
extern const ServerFamily UserSeed;  // seed_users.cpp
// Escalation policies (class 65) and priorities (class 141).
extern const ServerFamily EscalationSeed;  // seed_escalation.cpp
// The runtime data layer's definitions: item 44, a key-adjusted class, searches, operations.
extern const ServerFamily CacheDefinitionSeed;  // seed_cache_definitions.cpp
// Messages kept whole in the cache; users' security entries.
extern const ServerFamily CacheSeed;  // seed_cache.cpp
// Searches of the customers for the export runs, with parameters asked each way.
extern const ServerFamily ExportSearchSeed;  // seed_export_searches.cpp
// Orders with their lines, a date-ranged detail and a search over the lines.
extern const ServerFamily MasterDetailSeed;  // seed_master_detail.cpp
// The facts the starter searches test, and the facts of the classes they search, made searchable.
extern const ServerFamily SearchFactSeed;  // seed_search_facts.cpp

// Current local time as days since 1899-12-30 with the time as fraction.
double NowAsDateTime();

}  // namespace corvex
