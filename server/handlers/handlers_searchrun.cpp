// Stored searches run for a session, and the look-up of an object key by the
// value of one of its facts.
#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/SearchRun.h"
#include "server/store/TypedText.h"

namespace corvex {

namespace {

using namespace facts;

// ---- Starter searches and the classes and facts they search

constexpr int32_t OpEqual = 15, OpLike = 53;
constexpr int32_t ParamText = 4, ParamGroup = 168, ParamProfile = 171, ParamAuditGroup = 172;

struct StarterClause {
  int32_t Fact, Op, Param;
};
struct StarterSearch {
  int32_t Key;
  const char* Name;
  int32_t ClassKey;
  bool WithObsolete;
  std::vector<StarterClause> Clauses;  // one group, joined by And
  int32_t SortFact;
};

const StarterSearch kStarterSearches[] = {
    // A group's current messages, and all of them with the obsolete ones.
    {2, "GroupMessages", 50, false, {{897, OpEqual, ParamGroup}}, 905},
    {3, "GroupMessagesAll", 50, true, {{897, OpEqual, ParamGroup}}, 905},
    // The message search: by text (194) or by message ID, within a group or not.
    {4, "MessageByText", 50, false, {{194, OpLike, ParamText}}, 905},
    {5, "GroupMessageByText", 50, false, {{194, OpLike, ParamText}, {897, OpEqual, ParamGroup}}, 905},
    {6, "MessageById", 50, false, {{905, OpEqual, ParamText}}, 0},
    {7, "GroupMessageById", 50, false, {{905, OpEqual, ParamText}, {897, OpEqual, ParamGroup}}, 0},
    {16, "ProfileGroups", 172, false, {{1315, OpEqual, ParamProfile}}, 0},
    {17, "GroupFacts", 173, false, {{1319, OpEqual, ParamAuditGroup}}, 0},
    {18, "FunctionsByName", 164, false, {{803, OpLike, ParamText}}, 803},
};

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const StarterSearch& s : kStarterSearches) {
    ObjectChange c{search::ClassKey, s.Key, {}, {}, false};
    c.Values = {{70001, std::string(s.Name)},      {70002, std::string(s.Name)},
                {search::ClassSearched, int64_t{s.ClassKey}}, {search::IncludeObsolete, int64_t{s.WithObsolete ? -1 : 0}},
                {search::SearchOperator, int64_t{search::And}}, {70013, int64_t{1}}};
    std::vector<ChildRow>& groups = c.Children[search::GroupSet];
    std::vector<ChildRow>& clauses = c.Children[search::ClauseSet];
    c.Children[search::BinRefSet];
    // And searches join the clauses of a group by Or: one group per clause.
    for (const StarterClause& k : s.Clauses) {
      groups.push_back({{{search::GroupNot, int64_t{0}}, {search::GroupClauses, int64_t{1}}}});
      clauses.push_back({{{search::ClauseFact, int64_t{k.Fact}},
                          {search::ClauseOperator, int64_t{k.Op}},
                          {search::ClauseParameter, int64_t{k.Param}},
                          {search::ClauseBinRefs, int64_t{0}}}});
    }
    if (s.SortFact) {
      groups.push_back({{{search::GroupNot, int64_t{0}}, {search::GroupClauses, int64_t{1}}}});
      clauses.push_back({{{search::ClauseFact, int64_t{s.SortFact}},
                          {search::ClauseOperator, int64_t{search::SortAscending}},
                          {search::ClauseBinRefs, int64_t{0}}}});
    }
    store.Save(c, stamp);
  }
}

int ExecSearch(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t searchKey = c.Int(2), count = std::max(c.Int(3), 0);
  const std::vector<int32_t> keys = c.Ints(4);
  const std::vector<std::string> texts = c.Texts(5);
  if (texts.size() < static_cast<size_t>(count))
    return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)},
                                           {"Text", "fewer parameter values than parameters"}}));
  std::map<int32_t, std::string> params;
  for (int32_t i = 0; i < count; ++i) params[keys[i]] = texts[i] == "RES_NULL" ? std::string() : texts[i];

  search::Result result;
  std::string why;
  if (!search::Run(c.Objects, searchKey, params, EffectiveDay(c.Real(6)), result, why)) return c.Fail(why);
  const int32_t rows = static_cast<int32_t>(result.Keys.size());
  const bool cut = result.Cut;
  result.SessionId = c.Caller.Id;
  const int32_t handle = search::Keep(std::move(result));
  if (c.Server.AsyncSearches) {
    // The call answers that the search runs on; the session hears of its
    // rows by event, queued before the call returns.
    c.SetInt(7, 0);
    c.SetInt(8, 0);
    c.SetInt(9, 1);
    nqw::wire::Event ready;
    ready.Name = "SearchReady";
    ready.Param = nqw::wire::Value::MakeArray(nqw::wire::TAnyArray);
    ready.Param.AddInt(handle);
    ready.Param.AddInt(rows);
    ready.Param.AddInt(0);
    ready.Param.AddInt(cut ? 1 : 0);
    ready.Param.AddText(cut ? msg::Text(msg::RowLimitReached) : std::string());
    c.Server.Sessions.Queue(c.Caller.Id, std::move(ready));
    return 0;
  }
  c.SetInt(7, handle);
  c.SetInt(8, rows);
  c.SetInt(9, 0);  // searches run while the call waits
  // The rows up to the limit come back; the message asks whether to show them.
  return cut ? c.Fail(msg::Text(msg::RowLimitReached), 0) : 0;
}

int GetRefKey(CallContext& c) {
  if (!generic::CheckCaller(c, 1)) return 1;
  const int32_t classKey = c.Int(2), factKey = c.Int(3);
  const std::string& value = c.Text(4);
  const double day = EffectiveDay(c.Real(5));
  // A look-up by value is a search: a password's hash answers none.
  if (std::string refused = search::RefusedClauseFact(c.Objects, factKey); !refused.empty()) return c.Fail(refused);
  FactInfo fact = Fact(c.Objects, factKey);
  const std::string notFound = msg::Text(
      msg::RefKeyNotFound, {{"Number", std::to_string(classKey)}, {"Key", std::to_string(factKey)}, {"Text", value}});
  // A text that is no value of the fact's type finds nothing.
  WireValue sent;
  StoredValue wanted;
  std::string why;
  if (value == "RES_NULL" || !ReadTyped(fact, value, sent) || !ToStored(fact, sent, wanted, why) ||
      std::holds_alternative<std::monostate>(wanted))
    return c.Fail(notFound);
  const std::vector<StoredObject> found = HoldingOn(c.Objects, classKey, factKey, wanted, day);
  if (!found.empty()) {
    c.SetInt(6, found.front().Key);
    return 0;
  }
  return c.Fail(notFound);
}

void Register(HandlerRegistry& r) {
  r.Add("KPL_ExecSearch", ExecSearch);
  r.Add("KPL_GetRefKey", GetRefKey);
}

}  // namespace

const ServerFamily SearchRunHandlers{"SearchRun", Register, nullptr, Seed};

}  // namespace corvex
