// Parameters (class 8): names, the full parameter in both variants (the newer
// one also looks parameters up by attributes) and the define in both; the
// starter parameters.
#include <cctype>

#include "server/handlers/Generic.h"
#include "server/handlers/Handlers.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace generic;

constexpr int32_t ParamClass = 8;
constexpr int32_t NullInt16 = -32768;

const Field kNames[] = {Count(2), Key(3), Attr(4, 80001), Attr(5, 80002), Attr(6, 80003), ObsoleteDate(7)};
const Field kFull[] = {Attr(3, 80001),  Attr(4, 80002), Attr(5, 80003),  Attr(6, 80004),
                       Attr(7, 80005),  Attr(8, 80006), Attr(9, 80007),  Attr(10, 80008),
                       Attr(11, 80009), LastUpdate(12), ObsoleteDate(13), Attr(14, 80012)};
const Field kFullEx[] = {Count(8),        Key(9),          Attr(10, 80001),       Attr(11, 80002),
                         Attr(12, 80003), Attr(13, 80004), Attr(14, 80005),       Attr(15, 80006),
                         Attr(16, 80007), Attr(17, 80008), Attr(18, 80009),       LastUpdate(19),
                         ObsoleteDate(20), Attr(21, 80012), LastModUser(22, 80014), LastModDate(23, 80015),
                         Attr(24, 80016), Attr(25, 80017)};
const std::vector<Field> kDefine = {Count(2),        Key(3),          Attr(4, 80001),  Attr(5, 80002),
                                    Attr(6, 80003),  Attr(7, 80004),  Attr(8, 80005),  Attr(9, 80006),
                                    Attr(10, 80007), Attr(11, 80008), Attr(12, 80009), Attr(13, 80012),
                                    ObsoleteFlag(14)};
const std::vector<Field> kDefineEx = [] {
  std::vector<Field> f = kDefine;
  for (Field x : {LastModUser(15, 80014), LastModDate(16, 80015), Attr(17, 80016), Attr(18, 80017)}) f.push_back(x);
  return f;
}();

int GetParameterNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {ParamClass, kNames}) : 1; }

int GetFullParameter(CallContext& c) { return CheckCaller(c, 1) ? One(c, {ParamClass, kFull}, c.Int(2)) : 1; }

bool NullText(const std::string& s) { return s.empty() || s == "RES_NULL"; }

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The caller is the session of the connection (the service carries no id).
// Every attribute sent as its null matches anything; the others must be equal
// (the name without regard to case). A load by key that finds nothing answers
// no row.
int GetFullParameterEx(CallContext& c) {
  const int32_t key = c.Int(1), factType = c.Int(3), refClass = c.Int(4), paramType = c.Int(5);
  const std::string& name = c.Text(2);
  const double lastUpdate = c.Real(6);
  std::vector<StoredObject> found;
  auto matches = [&](const StoredObject& o) {
    return (NullText(name) || SameText(o.Text(80001), name)) &&
           (factType == NullInt || o.Int(80004) == factType) &&
           (refClass == NullInt16 || refClass == NullInt || o.Int(80005) == refClass) &&
           (paramType == NullInt || o.Int(80009) == paramType) &&
           (IsNullReal(lastUpdate) || o.LastUpdate == lastUpdate);
  };
  if (key != NullInt) {
    if (std::optional<StoredObject> o = c.Objects.Load(ParamClass, key, false); o && matches(*o)) found.push_back(*o);
  } else {
    for (StoredObject& o : c.Objects.LoadClass(ParamClass))
      if (matches(o)) found.push_back(std::move(o));
  }
  return Rows(c, {ParamClass, kFullEx}, found);
}

template <const std::vector<Field>& F>
int DefineParameter(CallContext& c) {
  return CheckCaller(c, 1) ? Define(c, {ParamClass, F}) : 1;
}

// Starter parameters: a text, an integer, two references (to the users and
// to the calendars) and an obsolete one. Types are fact type codes: 2
// Integer, 3 Text, 11 Reference.
void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double now = NowAsDateTime();
  struct Starter {
    int32_t Key;
    const char* Name;
    const char* DisplayName;
    int32_t Type;
    int32_t RefClass;  // of a reference parameter, else null
    const char* Expression;
    const char* Description;
    const char* Categories;
    const char* VersionStr;
    bool Obsolete;
  };
  const Starter starters[] = {
      {11, "CompanyName", "Company name", 3, NullInt16, "'Loomstead Trading'", "The name printed on letters", "", "",
       false},
      {12, "MaxRetries", "Maximum retries", 2, NullInt16, "3", "How often a failed call is repeated", ",Limits,",
       "1.0", false},
      {13, "CurrentUser", "Current user", 11, 56, "", "The user working with the object", "", "", false},
      {14, "WorkingCalendar", "Working calendar", 11, 9, "", "The calendar of working days", "", "", false},
      {15, "OldDiscount", "Old discount rate", 2, NullInt16, "5", "Replaced by the discount prompt", "", "", true},
  };
  for (const Starter& p : starters) {
    ObjectChange change;
    change.ClassKey = ParamClass;
    change.Key = p.Key;
    change.Values = {{80001, StoredValue(std::string(p.Name))},
                     {80002, StoredValue(std::string(p.DisplayName))},
                     {80004, StoredValue(int64_t{p.Type})},
                     {80005, StoredValue(int64_t{p.RefClass})},
                     {80006, StoredValue(int64_t{0})},
                     {80007, StoredValue(std::string(p.Description))},
                     {80009, StoredValue(int64_t{1})},
                     {80014, StoredValue(int64_t{1})},
                     {80015, StoredValue(now)}};
    if (*p.Expression) change.Values[80008] = StoredValue(std::string(p.Expression));
    if (*p.Categories) change.Values[80016] = StoredValue(std::string(p.Categories));
    if (*p.VersionStr) change.Values[80017] = StoredValue(std::string(p.VersionStr));
    if (p.Obsolete) change.Obsolete = true;
    store.Save(change, now);
  }
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetParameterNames", GetParameterNames);
  r.Add("KVO_GetFullParameter", GetFullParameter);
  r.Add("KVO_GetFullParameterEx", GetFullParameterEx);
  r.Add("KVO_DefineParameter", DefineParameter<kDefine>);
  r.Add("KVO_DefineParameterEx", DefineParameter<kDefineEx>);
  r.AddReference(80005, 1);
}

}  // namespace

const ServerFamily ParameterHandlers{"Parameters", Register, nullptr, Seed};

}  // namespace corvex
