// Cache part-load services: class, fact, search, parameter, configuration,
// calendar and template definitions for the runtime data layer, read from the
// same store as the tools read them; and the list of definitions changed since
// the layer's last validation.
//
// The newer variants take a list of keys (no session id: the caller is the
// connection's session) and answer one array element per definition found;
// the older ones take one key and answer scalars. Both are the same column
// list over the generic handlers, numbered from where each variant starts.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/ReadTransaction.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {

using namespace generic;

// A run of attribute columns numbered from first.
template <size_t N>
std::vector<Field> Attrs(uint8_t first, const std::array<int32_t, N>& attrs) {
  std::vector<Field> out;
  for (int32_t a : attrs) out.push_back(Attr(first++, a));
  return out;
}
// The definitions of the keys asked (No. 2 of a newer variant) that exist, in the order asked.
std::vector<StoredObject> Asked(CallContext& c, int32_t classKey, bool withChildren = false) {
  std::vector<StoredObject> out;
  std::set<int32_t> seen;
  // One read for the whole batch, not one per key.
  ReadTransaction read(c.Db);
  for (int32_t key : c.Ints(2))
    if (seen.insert(key).second)
      if (std::optional<StoredObject> o = c.Objects.Load(classKey, key, withChildren)) out.push_back(std::move(*o));
  return out;
}

// The names of a batch reply again, a null one as the wire's null text: the
// client refuses a definition without a name, which an empty text would hide.
void NullNamesOut(CallContext& c, int no, int32_t nameAttr, const std::vector<StoredObject>& objects) {
  std::vector<std::string> names;
  names.reserve(objects.size());
  for (const StoredObject& o : objects) {
    const StoredValue& v = o.Value(nameAttr);
    names.push_back(std::holds_alternative<std::monostate>(v) ? std::string("RES_NULL") : AsText(v));
  }
  c.SetTexts(no, names);
}

// ---- Classes (class 1): name .. obsolete fact, ThisParam, three kept values.

constexpr std::array<int32_t, 12> kClassHead = {10001, 10002, 10017, 10014, 10015, 10009,
                                                10003, 10011, 10012, 10013, 10010, 10006};
const std::vector<Field> kPtClass2 =
    Join({Count(3), Key(4)}, Join(Attrs(5, kClassHead), Attrs(17, std::array<int32_t, 3>{10038, 10031, 10016})));
// The older variant has no counterpart of the newer No. 17.
const std::vector<Field> kPartClassEx = Join(Attrs(3, kClassHead), Attrs(15, std::array<int32_t, 2>{10031, 10016}));

int GetPtClass2(CallContext& c) { return Rows(c, {1, kPtClass2}, Asked(c, 1)); }
int GetPartClassEx(CallContext& c) { return CheckCaller(c, 1) ? One(c, {1, kPartClassEx}, c.Int(2)) : 1; }

// ---- Facts (class 2). The kind column is worked out from the fact's kind
// attribute: 5 and 7 as they are, anything else 1; the older variant sends
// it as the code 19, 18 or 0.

constexpr int32_t FactKind = 20044;
constexpr std::array<int32_t, 15> kFactTail = {20004, 20005, 20007, 20008, 20010, 20009, 20011, 20013,
                                               20014, 20015, 20026, 20006, 20030, 20027, 20036};
const std::vector<Field> kPtFact2 =
    Join({Count(3), Key(4)}, Join(Attrs(5, std::array<int32_t, 3>{20001, 20002, 20003}),
                                   Join(Attrs(9, kFactTail), {Attr(24, 20012)})));
const std::vector<Field> kPartFact = Join(Attrs(3, std::array<int32_t, 3>{20001, 20002, 20003}),
                                          Attrs(7, std::array<int32_t, 14>{20004, 20005, 20007, 20008, 20010, 20009,
                                                                           20011, 20013, 20014, 20015, 20026, 20006,
                                                                           20030, 20027}));

int32_t KindOf(const StoredObject& fact) {
  const int32_t k = fact.Int(FactKind);
  return k == 5 || k == 7 ? k : 1;
}

int GetPtFact2(CallContext& c) {
  const std::vector<StoredObject> facts = Asked(c, 2);
  if (int rc = Rows(c, {2, kPtFact2}, facts)) return rc;
  std::vector<int32_t> kinds;
  for (const StoredObject& f : facts) kinds.push_back(KindOf(f));
  c.SetInts(8, kinds);
  NullNamesOut(c, 5, 20001, facts);
  return 0;
}
int GetPartFact(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  if (int rc = One(c, {2, kPartFact}, c.Int(2))) return rc;
  const int32_t kind = KindOf(*c.Objects.Load(2, c.Int(2), false));
  c.SetInt(6, kind == 5 ? 19 : kind == 7 ? 18 : 0);
  return 0;
}

// ---- Searches (class 7) with their parameters: the parameters its clauses
// compare with, each once, in clause order.

constexpr std::array<int32_t, 7> kSearchHead = {70001, 70016, search::ClassSearched, search::ResultFact,
                                               search::IncludeObsolete, search::SearchOperator, search::MaxRows};
const std::vector<Field> kPartSearchEx = Join(Join({Count(3), Key(4)}, Attrs(5, kSearchHead)), {Attr(12, 70033)});
const std::vector<Field> kPartSearch = Join(Attrs(3, kSearchHead), {Attr(10, 70033)});

std::vector<int32_t> ParamsOf(const StoredObject& s) {
  std::vector<int32_t> out;
  auto it = s.Children.find(search::ClauseSet);
  if (it == s.Children.end()) return out;
  for (const ChildRow& row : it->second) {
    auto p = row.Values.find(search::ClauseParameter);
    const int32_t key = p == row.Values.end() ? NullInt : AsInt(p->second);
    if (key != NullInt && key != 0 && std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  }
  return out;
}

int GetPartSearchEx(CallContext& c) {
  const std::vector<StoredObject> searches = Asked(c, search::ClassKey, true);
  if (int rc = Rows(c, {search::ClassKey, kPartSearchEx}, searches)) return rc;
  std::vector<int32_t> counts, keys;
  for (const StoredObject& s : searches) {
    std::vector<int32_t> p = ParamsOf(s);
    counts.push_back(static_cast<int32_t>(p.size()));
    keys.insert(keys.end(), p.begin(), p.end());
  }
  NullNamesOut(c, 5, 70001, searches);
  c.SetInt(13, static_cast<int32_t>(keys.size()));
  c.SetInts(14, counts);
  c.SetInts(15, keys);
  return 0;
}
int GetPartSearch(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  if (int rc = One(c, {search::ClassKey, kPartSearch}, c.Int(2))) return rc;
  const std::vector<int32_t> p = ParamsOf(*c.Objects.Load(search::ClassKey, c.Int(2), true));
  c.SetInt(11, static_cast<int32_t>(p.size()));
  c.SetInts(12, p);
  return 0;
}

// ---- Parameters (class 8): name, entry text, expression, flag, type, derivation.

constexpr std::array<int32_t, 6> kParam = {80001, 80007, 80008, 80003, 80009, 80006};
const std::vector<Field> kPartParameterEx = Join({Count(3), Key(4)}, Attrs(5, kParam));
const std::vector<Field> kPartParameter = Attrs(3, kParam);

int GetPartParameterEx(CallContext& c) {
  const std::vector<StoredObject> params = Asked(c, 8);
  if (int rc = Rows(c, {8, kPartParameterEx}, params)) return rc;
  NullNamesOut(c, 5, 80001, params);
  return 0;
}
int GetPartParameter(CallContext& c) { return CheckCaller(c, 1) ? One(c, {8, kPartParameter}, c.Int(2)) : 1; }

// ---- Configurations, calendars and templates, as their own families keep them.

// An item's type is its key in the item catalogue (30008), which the client files it under; 30012 is its data type.
const Field kPartConfig[] = {Attr(3, 30001), Attr(4, 30003), ChildTotal(5, 1), ChildAttr(6, 1, 30008),
                             ChildAttr(7, 1, 30009)};
const Field kPartCalendar[] = {Attr(3, 90001), Attr(4, 90007)};
const Field kPartTemplate[] = {Attr(3, 100001),  Attr(4, 100008),           Attr(5, 100004),  Attr(6, 100005),
                               ChildTotal(7, 1), ChildAttr(8, 1, 100009), ChildTotal(9, 2), ChildAttr(10, 2, 100010)};

int GetPartConfig(CallContext& c) { return CheckCaller(c, 1) ? One(c, {3, kPartConfig}, c.Int(2)) : 1; }
int GetPartCalendar(CallContext& c) { return CheckCaller(c, 1) ? One(c, {9, kPartCalendar}, c.Int(2)) : 1; }
int GetPartTemplate(CallContext& c) { return CheckCaller(c, 1) ? One(c, {10, kPartTemplate}, c.Int(2)) : 1; }

// ---- Validation: per container (a group), the keys of the definitions
// changed since the given time, and how many of them each group has.

constexpr int32_t kContainers[] = {1, 2, 3, 7, 8, 9, 10, 52};
constexpr int ValidateErrorText = 9;
constexpr int32_t kUsageCached = 32;  // class usage flag: the class lives whole in the cache

int ValidateCache(CallContext& c) {
  // The error text is not the last output here.
  if (c.Int(1) != c.Caller.Id) {
    const bool live = c.Server.Sessions.IsLive(c.Int(1));
    c.SetText(ValidateErrorText,
              live ? msg::Text(msg::NotCallersSession, {{"SessionId", std::to_string(c.Int(1))}})
                   : msg::Text(msg::NotLoggedIn, {{"UserId", std::to_string(c.Caller.OperatorId)},
                                                  {"SessionId", std::to_string(c.Int(1))}}));
    return 1;
  }
  const double since = c.Real(2);
  // The next validation lists what changed after the stamp answered here. A
  // change made in a transaction still open (a global one, or a write such
  // as an import's) keeps the stamp it was given when it commits, which may
  // be after this answer: the stamp goes below the time the oldest open one
  // began, so the next validation lists such a change once it is committed,
  // even one stamped at that very time. Taken before the objects are read.
  const double now = NowAsDateTime();
  const std::optional<double> open = Store::OldestOpenWrite();
  const double next = open && *open <= now ? std::nextafter(*open, 0.0) : now;
  // The definition containers, then every class kept whole in the cache.
  std::vector<int32_t> classes(std::begin(kContainers), std::end(kContainers));
  for (const StoredObject& cls : c.Objects.LoadClass(facts::ClassOfClasses))
    if (!cls.Obsolete() && cls.Int(facts::ClassUsage) != NullInt && (cls.Int(facts::ClassUsage) & kUsageCached)) classes.push_back(cls.Key);
  std::vector<int32_t> counts, groups, keys;
  for (int32_t cls : classes) {
    const size_t before = keys.size();
    for (const StoredObject& o : c.Objects.LoadClass(cls))
      if (o.LastUpdate > since) keys.push_back(o.Key);
    counts.push_back(static_cast<int32_t>(keys.size() - before));
    groups.push_back(cls);
  }
  c.SetInt(3, static_cast<int32_t>(classes.size()));
  c.SetInt(4, static_cast<int32_t>(keys.size()));
  c.SetInts(5, counts);
  c.SetInts(6, groups);
  c.SetInts(7, keys);
  c.SetReal(8, next);
  c.SetInt(10, 0);
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KJB_GetPtClass2", GetPtClass2);
  r.Add("KJB_GetPartClassEx", GetPartClassEx);
  r.Add("KJB_GetPtFact2", GetPtFact2);
  r.Add("KJB_GetPartFact", GetPartFact);
  r.Add("KJB_GetPartSearchEx", GetPartSearchEx);
  r.Add("KJB_GetPartSearch", GetPartSearch);
  r.Add("KJB_GetPartParameterEx", GetPartParameterEx);
  r.Add("KJB_GetPartParameter", GetPartParameter);
  r.Add("KJB_GetPartConfig", GetPartConfig);
  r.Add("KJB_GetPartCalendar", GetPartCalendar);
  r.Add("KJB_GetPartTemplate", GetPartTemplate);
  r.Add("KJB_ValidateCache", ValidateCache);
}

}  // namespace

const ServerFamily CacheLoadHandlers{"CacheLoad", Register, nullptr, nullptr};

}  // namespace corvex
