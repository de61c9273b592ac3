#include "server/store/SearchRun.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <set>
#include <unordered_map>

#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/TypedText.h"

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

// An operand's number: either decimal separator, as the user's locale wrote it.
bool ToNumber(const std::string& s, double& out) {
  if (IsNullText(s)) return false;
  const std::optional<double> d = facts::ReadNumber(s, facts::DecimalSeparator::PointOrComma);
  if (d) out = *d;
  return d.has_value();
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
// The items of an In list: comma-separated, each trimmed of blanks; `take`
// answers true to stop at an item.
template <class Take>
bool AnyListItem(const std::string& list, Take take) {
  size_t start = 0;
  for (;;) {
    const size_t comma = list.find(',', start);
    std::string item = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!item.empty() && item.front() == ' ') item.erase(item.begin());
    while (!item.empty() && item.back() == ' ') item.pop_back();
    if (take(item)) return true;
    if (comma == std::string::npos) return false;
    start = comma + 1;
  }
}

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
    case 32:  // In, In Record: a comma-separated list
      return AnyListItem(x, [&](const std::string& item) {
        auto r = Compare(fact, *v, item);
        return r && *r == 0;
      });
    case 16: return Wild(text.c_str(), x.c_str(), '*', '?', false);
    case 18: return !Wild(text.c_str(), x.c_str(), '*', '?', false);
    case 45: return Wild(text.c_str(), x.c_str(), '*', '?', true);
    case 53: case 54: return Wild(text.c_str(), x.c_str(), '%', '_', true);
    case 29: return text.compare(0, x.size(), x) == 0;
    case 68: return Wild(text.c_str(), (x + "%").c_str(), '%', '\x01', true);
    default: supported = false; return false;
  }
}

using Values = std::map<int32_t, StoredValue>;

// The objects a search may find, each with its values at the search's day;
// a clause's answer is one bit per candidate.
struct Candidate {
  const StoredObject* Object;
  Values At;
};

class Bits {
 public:
  Bits(size_t n, bool set) : FWords((n + 63) / 64, set ? ~uint64_t{0} : 0) {}
  void Set(size_t i) { FWords[i / 64] |= uint64_t{1} << (i % 64); }
  bool Test(size_t i) const { return (FWords[i / 64] >> (i % 64)) & 1; }
  void And(const Bits& o) { for (size_t w = 0; w < FWords.size(); ++w) FWords[w] &= o.FWords[w]; }
  void Or(const Bits& o) { for (size_t w = 0; w < FWords.size(); ++w) FWords[w] |= o.FWords[w]; }
  void Flip() { for (uint64_t& w : FWords) w = ~w; }

 private:
  std::vector<uint64_t> FWords;
};

// Numbers compare as numbers; -0 and 0 are one value.
double NumberKey(double d) { return d == 0 ? 0.0 : d; }

class Runner {
 public:
  Runner(ObjectStore& store, int32_t search, const std::map<int32_t, std::string>& params, double day,
         const std::vector<Candidate>& rows)
      : FStore(store), FSearch(search), FParams(params), FDay(day), FRows(rows) {
    for (const Candidate& c : rows) FHeld.try_emplace({c.Object->ClassKey, c.Object->Key}, c.Object);
  }

  const FactInfo& Fact(int32_t key) {
    auto it = FFacts.find(key);
    if (it == FFacts.end()) it = FFacts.emplace(key, facts::Fact(FStore, key)).first;
    return it->second;
  }

  // The operands a clause compares with: its parameter's value when the caller sent one.
  bool Operands(const Clause& c, std::string& x, std::string& y, std::string& why) const {
    x = c.Operand;
    y = c.Operand2;
    if (c.Parameter != 0 && c.Parameter != NullInt) {
      auto p = FParams.find(c.Parameter);
      if (p != FParams.end()) {
        x = p->second;
      } else if (c.Operand.empty()) {  // a clause holding its value runs with it when the caller sends none
        why = msg::Text(msg::SearchParamMissing, {{"Key", std::to_string(c.Parameter)}, {"Number", std::to_string(FSearch)}});
        return false;
      }
    }
    return true;
  }

  // An equality or a list on the candidates' own values is answered by an
  // index of the fact's values, made once for all the clauses on that fact:
  // a search of thousands of such groups costs one look-up each, not one
  // comparison per candidate and group.
  static bool ByIndex(const Clause& c) { return c.BinRefs.empty() && (c.Op == 15 || c.Op == 14 || c.Op == 32); }

  // The values each candidate reaches through a bin-ref path; reached once per path.
  const std::vector<std::vector<const Values*>>& Reached(const std::vector<int32_t>& path) {
    auto it = FReached.find(path);
    if (it != FReached.end()) return it->second;
    Level level(FRows.size());
    for (size_t i = 0; i < FRows.size(); ++i) level[i] = {FRows[i].Object};
    level = Walk(path, std::move(level));
    std::vector<std::vector<const Values*>> out(FRows.size());
    for (size_t i = 0; i < level.size(); ++i)
      for (const StoredObject* r : level[i]) {
        auto [v, fresh] = FValuesOf.try_emplace(r);
        if (fresh) v->second = facts::ValuesAt(*r, FDay);
        if (v->second) out[i].push_back(&*v->second);
      }
    return FReached.emplace(path, std::move(out)).first->second;
  }

  // How many comparisons the clause makes when it is tested candidate by candidate.
  size_t Work(const Clause& c) {
    if (ByIndex(c)) return 0;
    if (c.BinRefs.empty()) return FRows.size();
    size_t n = FRows.size();
    for (const auto& reached : Reached(c.BinRefs)) n += reached.size();
    return n;
  }

  // The candidates the clause holds for.
  std::optional<Bits> Matching(const Clause& c, std::string& why) {
    std::string x, y;
    if (!Operands(c, x, y, why)) return std::nullopt;
    const FactInfo& fact = Fact(c.Fact);
    Bits hits(FRows.size(), false);
    if (ByIndex(c)) {
      const bool numeric = Numeric(fact.Type);
      auto mark = [&](const std::string& item) {
        if (numeric) {
          double b = 0;
          if (!ToNumber(item, b)) return;
          auto& index = NumberIndex(c.Fact);
          if (auto it = index.find(NumberKey(b)); it != index.end())
            for (uint32_t i : it->second) hits.Set(i);
        } else {
          auto& index = TextIndex(c.Fact);
          if (auto it = index.find(item); it != index.end())
            for (uint32_t i : it->second) hits.Set(i);
        }
      };
      if (c.Op == 15) {
        mark(x);
      } else {  // In, In Record: a comma-separated list
        AnyListItem(x, [&](const std::string& item) {
          mark(item);
          return false;
        });
      }
      return hits;
    }
    bool supported = true;
    auto testOne = [&](const Values& vals) {
      auto it = vals.find(c.Fact);
      return Test(fact, it == vals.end() ? nullptr : &it->second, c.Op, x, y, supported);
    };
    const std::vector<std::vector<const Values*>>* reached = c.BinRefs.empty() ? nullptr : &Reached(c.BinRefs);
    for (size_t i = 0; i < FRows.size(); ++i) {
      bool hit = false;
      if (!reached) {
        hit = testOne(FRows[i].At);
      } else {
        for (const Values* vals : (*reached)[i])
          if ((hit = testOne(*vals))) break;
      }
      if (!supported) {
        why = msg::Text(msg::SearchOperator, {{"Number", std::to_string(c.Op)}});
        return std::nullopt;
      }
      if (hit) hits.Set(i);
    }
    return hits;
  }

 private:
  // The candidates' values of a fact, by text or by number (nulls left out).
  std::unordered_map<std::string, std::vector<uint32_t>>& TextIndex(int32_t fact) {
    auto [it, fresh] = FTextIndex.try_emplace(fact);
    if (fresh)
      for (size_t i = 0; i < FRows.size(); ++i)
        if (auto v = FRows[i].At.find(fact); v != FRows[i].At.end() && !std::holds_alternative<std::monostate>(v->second))
          it->second[AsText(v->second)].push_back(static_cast<uint32_t>(i));
    return it->second;
  }
  std::unordered_map<double, std::vector<uint32_t>>& NumberIndex(int32_t fact) {
    auto [it, fresh] = FNumberIndex.try_emplace(fact);
    if (fresh)
      for (size_t i = 0; i < FRows.size(); ++i)
        if (auto v = FRows[i].At.find(fact); v != FRows[i].At.end() && !std::holds_alternative<std::monostate>(v->second)) {
          const double a = AsReal(v->second);
          if (!IsNullReal(a) && a == a) it->second[NumberKey(a)].push_back(static_cast<uint32_t>(i));
        }
    return it->second;
  }

  // Per candidate, the objects a path has reached so far, each once, in key order.
  using Level = std::vector<std::vector<const StoredObject*>>;

  // Where the longest stretch at the path's end that repeats one shorter
  // stretch at least twice starts, and that shorter stretch's length; the
  // path's length and 0 when no such stretch ends it.
  static std::pair<size_t, size_t> RepeatingEnd(const std::vector<int32_t>& path) {
    const size_t n = path.size();
    // Borders of the prefixes of the path read backwards: a stretch of the
    // end read backwards has the same repeat as read forwards.
    std::vector<size_t> border(n, 0);
    for (size_t i = 1; i < n; ++i) {
      size_t k = border[i - 1];
      while (k > 0 && path[n - 1 - i] != path[n - 1 - k]) k = border[k - 1];
      border[i] = k + (path[n - 1 - i] == path[n - 1 - k] ? 1 : 0);
    }
    for (size_t start = 0; start + 1 < n; ++start) {
      const size_t length = n - start, repeat = length - border[length - 1];
      if (repeat * 2 <= length) return {start, repeat};
    }
    return {n, 0};
  }

  // Walks a path from a level. Where the path repeats a stretch (round a
  // cycle of references, a million times say), it is walked stretch by
  // stretch until a level comes back: the levels then repeat, so only the
  // stretches past a whole number of such rounds are walked. Each step's
  // level is a set, so it cannot grow past the objects there are.
  Level Walk(const std::vector<int32_t>& path, Level level) {
    const auto [start, period] = RepeatingEnd(path);
    for (size_t k = 0; k < start; ++k) level = Step(Fact(path[k]), level);
    if (period == 0) return level;
    auto stretch = [&, start = start, period = period](Level from) {
      for (size_t k = 0; k < period; ++k) from = Step(Fact(path[start + k]), from);
      return from;
    };
    // The level of a round kept to compare with, moved on at rounds 1, 2, 4,
    // 8, ... after it, finds a cycle of levels within twice its length.
    const size_t rounds = (path.size() - start) / period;
    Level saved = level;
    size_t savedAt = 0, done = 0, span = 1;
    while (done < rounds) {
      level = stretch(std::move(level));
      ++done;
      if (level == saved) {
        for (size_t left = (rounds - done) % (done - savedAt); left > 0; --left) level = stretch(std::move(level));
        break;
      }
      if (done - savedAt == span) {
        saved = level;
        savedAt = done;
        span *= 2;
      }
    }
    for (size_t k = 0; k < (path.size() - start) % period; ++k) level = Step(Fact(path[start + k]), level);
    return level;
  }

  // Objects this many or fewer are read one by one; more, by reading their class once.
  static constexpr size_t kOneByOne = 16;

  // One step of a bin-ref path: the members of the subset of each object at
  // this level. Each object's members are read once a run, for all the
  // level's objects not read yet at once.
  Level Step(const FactInfo& subset, const Level& level) {
    auto& members = FMembers[subset.Key];
    std::vector<const StoredObject*> unread;
    for (const auto& objects : level)
      for (const StoredObject* o : objects)
        if (members.try_emplace(o).second) unread.push_back(o);
    if (!unread.empty()) ReadMembers(subset, unread, members);
    Level next(level.size());
    for (size_t i = 0; i < level.size(); ++i) {
      for (const StoredObject* o : level[i]) {
        const std::vector<const StoredObject*>& m = members[o];
        next[i].insert(next[i].end(), m.begin(), m.end());
      }
      auto byKey = [](const StoredObject* a, const StoredObject* b) {
        return std::pair(a->ClassKey, a->Key) < std::pair(b->ClassKey, b->Key);
      };
      std::sort(next[i].begin(), next[i].end(), byKey);
      next[i].erase(std::unique(next[i].begin(), next[i].end()), next[i].end());
    }
    return next;
  }

  // The members of the subset of each of the objects, into members.
  void ReadMembers(const FactInfo& subset, const std::vector<const StoredObject*>& objects,
                   std::unordered_map<const StoredObject*, std::vector<const StoredObject*>>& members) {
    if (subset.RefFact > 0) {
      // Members name their owner in the subset's reference fact, as it stands on the search's day.
      std::set<int32_t> owners;
      for (const StoredObject* o : objects) owners.insert(o->Key);
      std::unordered_map<int32_t, std::vector<const StoredObject*>> byOwner;
      auto add = [&](StoredObject loaded) {
        const StoredObject* m = Hold(std::move(loaded));
        const std::optional<Values> values = facts::ValuesAt(*m, FDay);
        if (!values) return;
        auto v = values->find(subset.RefFact);
        if (v == values->end()) return;
        int64_t owner;
        if (const int64_t* i = std::get_if<int64_t>(&v->second)) owner = *i;
        else if (const double* d = std::get_if<double>(&v->second); d && *d == static_cast<double>(static_cast<int64_t>(*d))) owner = static_cast<int64_t>(*d);
        else return;
        if (owner < INT32_MIN || owner > INT32_MAX || !owners.count(static_cast<int32_t>(owner))) return;
        byOwner[static_cast<int32_t>(owner)].push_back(m);
      };
      if (owners.size() <= kOneByOne) {
        for (int32_t owner : owners)
          for (StoredObject& m : facts::HoldingOn(FStore, subset.RefClass, subset.RefFact, int64_t{owner}, FDay))
            add(std::move(m));
      } else {
        for (StoredObject& m : FStore.LoadClass(subset.RefClass, true)) add(std::move(m));
      }
      for (const StoredObject* o : objects)
        if (auto it = byOwner.find(o->Key); it != byOwner.end()) members[o] = it->second;
      return;
    }
    // Members listed in the owner's child rows.
    auto owner = [&](const StoredObject* o) -> const StoredObject* {
      if (o->ClassKey == subset.OwnerClass) return o;
      if (auto it = FHeld.find({subset.OwnerClass, o->Key}); it != FHeld.end()) return it->second;
      if (auto loaded = FStore.Load(subset.OwnerClass, o->Key, true)) return Hold(std::move(*loaded));
      return nullptr;
    };
    std::map<const StoredObject*, std::vector<int32_t>> memberKeys;
    std::set<int32_t> unheld;
    for (const StoredObject* o : objects) {
      const StoredObject* from = owner(o);
      if (!from) continue;
      auto rows = from->Children.find(subset.Key);
      if (rows == from->Children.end()) continue;
      for (const ChildRow& row : rows->second)
        if (auto member = row.Values.find(1); member != row.Values.end()) {
          const int32_t key = AsInt(member->second);
          memberKeys[o].push_back(key);
          if (!FHeld.count({subset.RefClass, key})) unheld.insert(key);
        }
    }
    if (unheld.size() <= kOneByOne) {
      for (int32_t key : unheld)
        if (auto m = FStore.Load(subset.RefClass, key, true)) Hold(std::move(*m));
    } else if (!unheld.empty()) {
      for (StoredObject& m : FStore.LoadClass(subset.RefClass, true))
        if (unheld.count(m.Key)) Hold(std::move(m));
    }
    for (const auto& [o, keys] : memberKeys)
      for (int32_t key : keys)
        if (auto it = FHeld.find({subset.RefClass, key}); it != FHeld.end()) members[o].push_back(it->second);
  }

  // An object read for the paths, held as long as the run: the one read
  // first when it was read before, so that each object is held once.
  const StoredObject* Hold(StoredObject o) {
    auto [it, fresh] = FHeld.try_emplace({o.ClassKey, o.Key}, nullptr);
    if (fresh) it->second = &FLoaded.emplace_back(std::move(o));
    return it->second;
  }

  ObjectStore& FStore;
  int32_t FSearch;
  const std::map<int32_t, std::string>& FParams;
  double FDay;
  const std::vector<Candidate>& FRows;
  std::map<int32_t, FactInfo> FFacts;
  std::deque<StoredObject> FLoaded;
  std::map<std::pair<int32_t, int32_t>, const StoredObject*> FHeld;  // by (class, key): the candidates and FLoaded
  // The members of each object by subset fact.
  std::unordered_map<int32_t, std::unordered_map<const StoredObject*, std::vector<const StoredObject*>>> FMembers;
  std::unordered_map<const StoredObject*, std::optional<Values>> FValuesOf;
  std::map<std::vector<int32_t>, std::vector<std::vector<const Values*>>> FReached;
  std::unordered_map<int32_t, std::unordered_map<std::string, std::vector<uint32_t>>> FTextIndex;
  std::unordered_map<int32_t, std::unordered_map<double, std::vector<uint32_t>>> FNumberIndex;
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
         Result& result, std::string& why, size_t mostComparisons) {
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
  std::set<int32_t> checked;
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
      // A stored search holding such a clause (saved before it was refused)
      // does not run; each fact is looked at once, however many clauses name it.
      if (checked.insert(c.Fact).second)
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

  const std::vector<StoredObject> objects = store.LoadClass(classKey, true);
  std::vector<Candidate> candidates;
  candidates.reserve(objects.size());
  for (const StoredObject& o : objects) {
    if (o.Obsolete() ? !withObsolete : obsoleteOnly) continue;
    if (std::optional<Values> values = facts::ValuesAt(o, day)) candidates.push_back({&o, std::move(*values)});
  }

  Runner runner(store, searchKey, params, day, candidates);
  std::vector<size_t> found;
  if (groups.empty()) {
    for (size_t i = 0; i < candidates.size(); ++i) found.push_back(i);
  } else if (!candidates.empty()) {
    // What cannot be answered by an index is tested candidate by candidate:
    // refused before it starts when that is more than a request's time allows.
    size_t work = 0;
    for (const Group& g : groups)
      for (const Clause& c : g.Clauses) work += runner.Work(c);
    if (work > mostComparisons) {
      why = msg::Text(msg::SearchTooLarge, {{"Number", std::to_string(searchKey)},
                                            {"Count", std::to_string(work)},
                                            {"Key", std::to_string(candidates.size())}});
      return false;
    }
    // Groups are joined by the search operator, the clauses of a group by the other one.
    const bool all = op == And;
    Bits result(candidates.size(), all);
    for (const Group& g : groups) {
      Bits inGroup(candidates.size(), op == Or);  // clauses joined by And inside an Or search
      for (const Clause& c : g.Clauses) {
        std::optional<Bits> m = runner.Matching(c, why);
        if (!m) return false;
        if (op == Or) inGroup.And(*m);
        else inGroup.Or(*m);
      }
      if (g.Not) inGroup.Flip();
      if (all) result.And(inGroup);
      else result.Or(inGroup);
    }
    for (size_t i = 0; i < candidates.size(); ++i)
      if (result.Test(i)) found.push_back(i);
  }
  struct Row {
    int32_t Key;
    const Values* At;
  };
  std::vector<Row> rows;
  rows.reserve(found.size());
  for (size_t i : found) rows.push_back({candidates[i].Object->Key, &candidates[i].At});

  if (!sorts.empty()) {
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      for (const Clause& c : sorts) {
        auto va = a.At->find(c.Fact), vb = b.At->find(c.Fact);
        StoredValue x = va == a.At->end() ? StoredValue{} : va->second;
        StoredValue y = vb == b.At->end() ? StoredValue{} : vb->second;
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
