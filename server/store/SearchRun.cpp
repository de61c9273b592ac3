#include "server/store/SearchRun.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"

namespace corvex::search {

namespace {

using facts::FactInfo;

bool IsNullText(const std::string& s) { return s.empty() || s == "RES_NULL"; }

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Pattern match with a many-character and a one-character wildcard.
bool Wild(const char* s, const char* p, char many, char one, bool caseless) {
  for (; *p; ++p, ++s) {
    if (*p == many) {
      while (p[1] == many) ++p;
      if (!p[1]) return true;
      for (; *s; ++s)
        if (Wild(s, p + 1, many, one, caseless)) return true;
      return false;
    }
    if (!*s) return false;
    if (*p != one && (caseless ? Lower(*p) != Lower(*s) : *p != *s)) return false;
  }
  return !*s;
}

bool Numeric(int32_t type) {
  using namespace facts;
  return type != TypeText && type != TypeMemo && type != TypeImage && type != TypeExpression;
}

bool ToNumber(const std::string& s, double& out) {
  if (IsNullText(s)) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  return end && !*end;
}

struct Clause {
  int32_t Fact = 0, Op = 0, Parameter = 0;
  std::string Operand, Operand2;
  std::vector<int32_t> BinRefs;
};

struct Group {
  bool Not = false;
  std::vector<Clause> Clauses;
};

// Compares a stored value with the operand: <0, 0, >0; nullopt when they do not compare.
std::optional<int> Compare(const FactInfo& fact, const StoredValue& v, const std::string& operand) {
  if (Numeric(fact.Type)) {
    double a = AsReal(v), b = 0;
    if (IsNullReal(a) || !ToNumber(operand, b)) return std::nullopt;
    return a < b ? -1 : a > b ? 1 : 0;
  }
  std::string a = AsText(v);
  return a < operand ? -1 : a > operand ? 1 : 0;
}

bool Test(const FactInfo& fact, const StoredValue* v, int32_t op, const std::string& x, const std::string& y,
          bool& supported) {
  supported = true;
  const bool isNull = !v || std::holds_alternative<std::monostate>(*v);
  if (op == 11) return isNull;
  if (op == 12) return !isNull;
  if (isNull) return false;
  const std::string text = AsText(*v);
  switch (op) {
    case 15: { auto r = Compare(fact, *v, x); return r && *r == 0; }
    case 17: { auto r = Compare(fact, *v, x); return !r || *r != 0; }
    case 19: { auto r = Compare(fact, *v, x); return r && *r < 0; }
    case 20: { auto r = Compare(fact, *v, x); return r && *r > 0; }
    case 21: { auto r = Compare(fact, *v, x); return r && *r <= 0; }
    case 22: { auto r = Compare(fact, *v, x); return r && *r >= 0; }
    case 13:
    case 48: {
      auto lo = Compare(fact, *v, x), hi = Compare(fact, *v, y);
      bool in = lo && hi && *lo >= 0 && *hi <= 0;
      return op == 13 ? in : !in;
    }
    case 14:
    case 32: {  // In, In Record: a comma-separated list
      size_t start = 0;
      for (;;) {
        size_t comma = x.find(',', start);
        std::string item = x.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        auto r = Compare(fact, *v, item);
        if (r && *r == 0) return true;
        if (comma == std::string::npos) return false;
        start = comma + 1;
      }
    }
    case 16: return Wild(text.c_str(), x.c_str(), '*', '?', false);
    case 18: return !Wild(text.c_str(), x.c_str(), '*', '?', false);
    case 45: return Wild(text.c_str(), x.c_str(), '*', '?', true);
    case 53: case 54: return Wild(text.c_str(), x.c_str(), '%', '_', true);
    case 29: return text.compare(0, x.size(), x) == 0;
    case 68: return Wild(text.c_str(), (x + "%").c_str(), '%', '\x01', true);
    default: supported = false; return false;
  }
}

class Runner {
 public:
  Runner(ObjectStore& store, int32_t search, const std::map<int32_t, std::string>& params, double day)
      : FStore(store), FSearch(search), FParams(params), FDay(day) {}

  const FactInfo& Fact(int32_t key) {
    auto it = FFacts.find(key);
    if (it == FFacts.end()) it = FFacts.emplace(key, facts::Fact(FStore, key)).first;
    return it->second;
  }

  // The objects reached from an object through the bin-ref path.
  std::vector<std::map<int32_t, StoredValue>> Reach(const StoredObject& o, const std::vector<int32_t>& path) {
    std::vector<StoredObject> level{o};
    for (int32_t subset : path) {
      const FactInfo& f = Fact(subset);
      std::vector<StoredObject> next;
      for (const StoredObject& from : level)
        for (StoredObject& m : facts::Members(FStore, f, from.Key)) next.push_back(std::move(m));
      level = std::move(next);
    }
    std::vector<std::map<int32_t, StoredValue>> out;
    for (const StoredObject& r : level)
      if (auto v = facts::ValuesAt(r, FDay)) out.push_back(std::move(*v));
    return out;
  }

  bool Matches(const StoredObject& o, const std::map<int32_t, StoredValue>& values, const Clause& c,
               std::string& why) {
    std::string x = c.Operand, y = c.Operand2;
    if (c.Parameter != 0 && c.Parameter != NullInt) {
      auto p = FParams.find(c.Parameter);
      if (p != FParams.end()) {
        x = p->second;
      } else if (c.Operand.empty()) {  // a clause holding its value runs with it when the caller sends none
        why = msg::Text(msg::SearchParamMissing, {{"Key", std::to_string(c.Parameter)}, {"Number", std::to_string(FSearch)}});
        return false;
      }
    }
    const FactInfo& fact = Fact(c.Fact);
    bool supported = true;
    auto testOne = [&](const std::map<int32_t, StoredValue>& vals) {
      auto it = vals.find(c.Fact);
      return Test(fact, it == vals.end() ? nullptr : &it->second, c.Op, x, y, supported);
    };
    bool hit = false;
    if (c.BinRefs.empty()) {
      hit = testOne(values);
    } else {
      for (const auto& vals : Reach(o, c.BinRefs))
        if ((hit = testOne(vals))) break;
    }
    if (!supported) why = msg::Text(msg::SearchOperator, {{"Number", std::to_string(c.Op)}});
    return hit;
  }

 private:
  ObjectStore& FStore;
  int32_t FSearch;
  const std::map<int32_t, std::string>& FParams;
  double FDay;
  std::map<int32_t, FactInfo> FFacts;
};

std::mutex gResultsMutex;
std::deque<Result> gResults;  // the newest last
int32_t gLastHandle = 0;
constexpr size_t kResultsPerSession = 32;
constexpr size_t kResultsKept = 4096;  // of all sessions, ended ones too: the oldest go first

}  // namespace

std::string RefusedClauseFact(ObjectStore& store, int32_t factKey) {
  if (!(facts::Fact(store, factKey).Flags & facts::FlagPassword)) return {};
  return msg::Text(msg::PasswordNotSearched, {{"Key", std::to_string(factKey)}});
}

bool Run(ObjectStore& store, int32_t searchKey, const std::map<int32_t, std::string>& params, double day,
         Result& result, std::string& why) {
  std::optional<StoredObject> s = store.Load(ClassKey, searchKey, true);
  if (!s) {
    why = msg::Text(msg::ObjectMissing, {{"Key", std::to_string(searchKey)}, {"Number", std::to_string(ClassKey)}});
    return false;
  }
  const int32_t classKey = s->Int(ClassSearched);
  const bool withObsolete = s->Int(IncludeObsolete) != 0 && s->Int(IncludeObsolete) != NullInt;
  const bool obsoleteOnly = s->Int(IncludeObsolete) == ObsoleteOnly;
  const int32_t op = s->Int(SearchOperator) == Or ? Or : And;

  // Groups, their clauses and the clauses' bin-refs, walked by their counts.
  std::vector<Group> groups;
  std::vector<Clause> sorts;
  const auto& groupRows = s->Children[GroupSet];
  const auto& clauseRows = s->Children[ClauseSet];
  const auto& binRefRows = s->Children[BinRefSet];
  size_t ci = 0, bi = 0;
  for (const ChildRow& g : groupRows) {
    Group group;
    group.Not = AsInt(g.Values.count(GroupNot) ? g.Values.at(GroupNot) : StoredValue{}) > 0;
    int32_t n = AsInt(g.Values.count(GroupClauses) ? g.Values.at(GroupClauses) : StoredValue{});
    for (int32_t k = 0; k < n && ci < clauseRows.size(); ++k, ++ci) {
      const auto& v = clauseRows[ci].Values;
      auto get = [&](int32_t attr) { auto it = v.find(attr); return it == v.end() ? StoredValue{} : it->second; };
      Clause c;
      c.Fact = AsInt(get(ClauseFact));
      c.Op = AsInt(get(ClauseOperator));
      c.Parameter = AsInt(get(ClauseParameter));
      c.Operand = AsText(get(ClauseOperand));
      c.Operand2 = AsText(get(ClauseOperand2));
      // A stored search holding such a clause (saved before it was refused) does not run.
      if (why = RefusedClauseFact(store, c.Fact); !why.empty()) return false;
      if (c.Operand == "RES_NULL") c.Operand.clear();
      if (c.Operand2 == "RES_NULL") c.Operand2.clear();
      int32_t refs = AsInt(get(ClauseBinRefs));
      for (int32_t b = 0; b < refs && refs != NullInt && bi < binRefRows.size(); ++b, ++bi) {
        auto it = binRefRows[bi].Values.find(BinRefKey);
        if (it != binRefRows[bi].Values.end()) c.BinRefs.push_back(AsInt(it->second));
      }
      if (c.Op == SortAscending || c.Op == SortDescending)
        sorts.push_back(std::move(c));
      else
        group.Clauses.push_back(std::move(c));
    }
    if (!group.Clauses.empty()) groups.push_back(std::move(group));
  }

  Runner runner(store, searchKey, params, day);
  struct Row {
    int32_t Key;
    std::map<int32_t, StoredValue> Values;
  };
  std::vector<Row> rows;
  for (const StoredObject& o : store.LoadClass(classKey, true)) {
    if (o.Obsolete() ? !withObsolete : obsoleteOnly) continue;
    std::optional<std::map<int32_t, StoredValue>> values = facts::ValuesAt(o, day);
    if (!values) continue;
    // Groups are joined by the search operator, the clauses of a group by the other one.
    bool all = op == And;
    bool found = all;
    for (const Group& g : groups) {
      bool inGroup = op == Or;  // clauses joined by And inside an Or search
      for (const Clause& c : g.Clauses) {
        bool m = runner.Matches(o, *values, c, why);
        if (!why.empty()) return false;
        inGroup = op == Or ? (inGroup && m) : (inGroup || m);
      }
      if (g.Not) inGroup = !inGroup;
      found = all ? (found && inGroup) : (found || inGroup);
    }
    if (groups.empty()) found = true;
    if (found) rows.push_back({o.Key, std::move(*values)});
  }

  if (!sorts.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      for (const Clause& c : sorts) {
        auto va = a.Values.find(c.Fact), vb = b.Values.find(c.Fact);
        StoredValue x = va == a.Values.end() ? StoredValue{} : va->second;
        StoredValue y = vb == b.Values.end() ? StoredValue{} : vb->second;
        int r;
        if (Numeric(runner.Fact(c.Fact).Type)) {
          double p = AsReal(x), q = AsReal(y);
          r = p < q ? -1 : p > q ? 1 : 0;
        } else {
          std::string p = AsText(x), q = AsText(y);
          r = p < q ? -1 : p > q ? 1 : 0;
        }
        if (r) return c.Op == SortAscending ? r < 0 : r > 0;
      }
      return false;
    });
  }
  int32_t max = s->Int(MaxRows);
  bool unlimited = s->Int(UnlimitedRows) != 0 && s->Int(UnlimitedRows) != NullInt;
  result.Cut = !unlimited && max > 0 && max != NullInt && rows.size() > static_cast<size_t>(max);
  if (result.Cut) rows.resize(max);

  result.ClassKey = classKey;
  result.Day = day;
  result.Keys.clear();
  for (const Row& r : rows) result.Keys.push_back(r.Key);
  return true;
}

int32_t Keep(Result result) {
  std::lock_guard<std::mutex> lock(gResultsMutex);
  if (gLastHandle == INT32_MAX) gLastHandle = 0;
  result.Handle = ++gLastHandle;
  size_t mine = 0;
  for (const Result& r : gResults) mine += r.SessionId == result.SessionId;
  if (mine >= kResultsPerSession)
    for (auto it = gResults.begin(); it != gResults.end(); ++it)
      if (it->SessionId == result.SessionId) {
        gResults.erase(it);
        break;
      }
  if (gResults.size() >= kResultsKept) gResults.pop_front();
  gResults.push_back(std::move(result));
  return gResults.back().Handle;
}

std::optional<Result> Find(int32_t handle, int32_t sessionId) {
  std::lock_guard<std::mutex> lock(gResultsMutex);
  for (const Result& r : gResults)
    if (r.Handle == handle && r.SessionId == sessionId) return r;
  return std::nullopt;
}

}  // namespace corvex::search
