// Searches (class 7): names, the full definition in its four forms and the
// define in its three, over the generic object store (see SearchStore.h).
#include <array>
#include <numeric>

#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"
#include "server/store/SearchRun.h"
#include "server/store/SearchStore.h"

namespace corvex {

namespace {
using namespace generic;
using namespace search;

template <size_t A, size_t B>
constexpr std::array<Field, A + B> Join(const std::array<Field, A>& a, const std::array<Field, B>& b) {
  std::array<Field, A + B> out{};
  for (size_t i = 0; i < A; ++i) out[i] = a[i];
  for (size_t i = 0; i < B; ++i) out[A + i] = b[i];
  return out;
}

// The outputs from the owner to the remaining SQL part, which every full
// read has, starting at parameter `at`.
constexpr std::array<Field, 26> Head(uint8_t at) {
  return {Attr(at, 70004),
          Attr(at + 1, 70013),
          Attr(at + 2, 70001),
          Attr(at + 3, 70002),
          Attr(at + 4, 70003),
          Attr(at + 5, 70014),
          Attr(at + 6, 70005),
          Attr(at + 7, 70006),
          Attr(at + 8, 70007),
          Attr(at + 9, 70008),
          Attr(at + 10, 70009),
          ChildTotal(at + 11, GroupSet),
          ChildAttr(at + 12, GroupSet, GroupNot),
          ChildTotal(at + 13, ClauseSet),
          ChildAttr(at + 14, GroupSet, GroupClauses),
          ChildAttr(at + 15, ClauseSet, ClauseFact),
          ChildAttr(at + 16, ClauseSet, ClauseOperator),
          ChildAttr(at + 17, ClauseSet, ClauseParameter),
          ChildAttr(at + 18, ClauseSet, ClauseOperand),
          ChildAttr(at + 19, ClauseSet, ClauseExtra),
          ChildAttr(at + 20, ClauseSet, ClauseOperand2),
          ChildTotal(at + 21, BinRefSet),
          ChildAttr(at + 22, ClauseSet, ClauseBinRefs),
          ChildAttr(at + 23, BinRefSet, BinRefKey),
          Attr(at + 24, 70016),
          Attr(at + 25, 70017)};
}
// From the last update to the absolute effective date.
constexpr std::array<Field, 7> Tail(uint8_t at) {
  return {LastUpdate(at),      ObsoleteDate(at + 1), Attr(at + 2, FurtherTextAttr),
          Attr(at + 3, 70030), Attr(at + 4, 70031),  Attr(at + 5, 70032),
          Attr(at + 6, 70033)};
}
constexpr std::array<Field, 4> Modified(uint8_t at) {
  return {LastModUser(at, 70035), LastModDate(at + 1, 70034), Attr(at + 2, 70036), Attr(at + 3, 70037)};
}

constexpr Field kNames[] = {Count(2),       Key(3),         Attr(4, 70001), Attr(5, 70002),
                            Attr(6, 70004), Attr(7, 70006), ObsoleteDate(8)};

constexpr auto kFull = Join(Head(3), Tail(29));
constexpr auto kFullEx = Join(Join(std::array<Field, 1>{Fixed(5)}, Head(6)), Join(Tail(32), Modified(39)));
constexpr auto kFullEx3 =
    Join(Join(Join(std::array<Field, 1>{Fixed(5)}, Head(6)), std::array<Field, 2>{Fixed(32), Attr(33, 70039)}),
         Join(Tail(34), Modified(41)));
constexpr auto kFullEx4 = Join(kFullEx3, std::array<Field, 1>{Attr(45, 70040)});

// The define forms: search columns and the group table; the clause and
// bin-ref tables are split per search below.
constexpr std::array<Field, 23> kDefine{Count(2),
                                        Key(3),
                                        Attr(4, 70013),
                                        Attr(5, 70001),
                                        Attr(6, 70002),
                                        Attr(7, 70003),
                                        Attr(8, 70014),
                                        Attr(9, 70004),
                                        Attr(10, 70005),
                                        Attr(11, 70006),
                                        Attr(12, 70007),
                                        Attr(13, 70008),
                                        Attr(14, 70009),
                                        ChildTotal(15, GroupSet),
                                        ChildCount(16, GroupSet),
                                        ChildAttr(17, GroupSet, GroupNot),
                                        ChildAttr(19, GroupSet, GroupClauses),
                                        Attr(29, FurtherTextAttr),
                                        ObsoleteFlag(30),
                                        Attr(31, 70030),
                                        Attr(32, 70031),
                                        Attr(33, 70032),
                                        Attr(34, 70033)};
constexpr auto kDefineEx = Join(kDefine, Modified(35));
constexpr auto kDefineEx2 = Join(kDefineEx, std::array<Field, 1>{Attr(39, 70040)});

int GetNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {ClassKey, kNames}) : 1; }

template <const auto& Fields>
int GetFull(CallContext& c) {
  return CheckCaller(c, 1) ? One(c, {ClassKey, Fields}, c.Int(2)) : 1;
}

int BadTables(CallContext& c, const std::string& why) {
  return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)}, {"Text", why}}));
}

// Offsets of consecutive runs: run i covers [out[i], out[i + 1]). False when
// a count is negative or the counts do not add up to total.
bool Runs(const std::vector<int32_t>& counts, int32_t total, std::vector<size_t>& out) {
  out.assign(1, 0);
  for (int32_t k : counts) {
    if (k < 0) return false;
    out.push_back(out.back() + static_cast<size_t>(k));
  }
  return total >= 0 && out.back() == static_cast<size_t>(total);
}

// ---- The SQL texts the server makes of a definition (read only in the client)

std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char ch : text) {
    if (ch == '\'') out += '\'';
    out += ch;
  }
  return out + "'";
}

std::string Column(int32_t fact) { return "F" + std::to_string(fact); }

const StoredValue& ValueOf(const ChildRow& row, int32_t attr) {
  static const StoredValue none;
  auto it = row.Values.find(attr);
  return it == row.Values.end() ? none : it->second;
}

// One condition as SQL; a parameter stands in for the operand.
std::string Condition(int32_t fact, int32_t op, int32_t parameter, const std::string& operand,
                      const std::string& operand2) {
  const std::string col = Column(fact);
  const std::string value =
      parameter > 0 && parameter != NullInt ? ":P" + std::to_string(parameter) : Quoted(operand);
  switch (op) {
    case 11: return col + " IS NULL";
    case 12: return col + " IS NOT NULL";
    case 13: return col + " BETWEEN " + value + " AND " + Quoted(operand2);
    case 14: return col + " IN (" + value + ")";
    case 15: case 16: return col + " = " + value;
    case 17: case 18: return col + " <> " + value;
    case 19: return col + " < " + value;
    case 20: return col + " > " + value;
    case 21: return col + " <= " + value;
    case 22: return col + " >= " + value;
    case 29: case 68: return col + " LIKE " + value + " || '%'";
    case 48: return col + " NOT BETWEEN " + value + " AND " + Quoted(operand2);
    case 45: case 53: case 54: return "UPPER(" + col + ") LIKE UPPER(" + value + ")";
    default: return "OP" + std::to_string(op) + "(" + col + ", " + value + ")";
  }
}

struct SqlTexts {
  std::string Select, Where, OrderBy;
};

// The select of the searched class, the conditions group by group (joined by
// the search operator, the clauses of a group by the other) and the sort
// clauses as the order. A bin-ref path reaches the fact through its joins.
SqlTexts MakeSql(int32_t searchClass, int32_t searchOperator, const std::vector<ChildRow>& groups,
                 const std::vector<ChildRow>& clauses, const std::vector<ChildRow>& binRefs) {
  SqlTexts out;
  out.Select = "SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = " + std::to_string(searchClass);
  const std::string outer = searchOperator == And ? " AND " : " OR ";
  const std::string inner = searchOperator == And ? " OR " : " AND ";
  size_t clause = 0, binRef = 0;
  std::string order;
  for (const ChildRow& g : groups) {
    std::string conditions;
    const int32_t count = AsInt(ValueOf(g, GroupClauses));
    for (int32_t k = 0; k < count && clause < clauses.size(); ++k, ++clause) {
      const ChildRow& row = clauses[clause];
      const int32_t fact = AsInt(ValueOf(row, ClauseFact)), op = AsInt(ValueOf(row, ClauseOperator));
      std::string path;
      for (int32_t b = 0; b < AsInt(ValueOf(row, ClauseBinRefs)) && binRef < binRefs.size(); ++b, ++binRef)
        path += Column(AsInt(ValueOf(binRefs[binRef], BinRefKey))) + ".";
      if (op == SortAscending || op == SortDescending) {
        order += (order.empty() ? "" : ", ") + path + Column(fact) + (op == SortAscending ? " ASC" : " DESC");
        continue;
      }
      const std::string text =
          path + Condition(fact, op, AsInt(ValueOf(row, ClauseParameter)), AsText(ValueOf(row, ClauseOperand)),
                           AsText(ValueOf(row, ClauseOperand2)));
      conditions += (conditions.empty() ? "" : inner) + text;
    }
    if (conditions.empty()) continue;
    if (AsInt(ValueOf(g, GroupNot)) != 0) conditions = "NOT (" + conditions + ")";
    else conditions = "(" + conditions + ")";
    out.Where += (out.Where.empty() ? "" : outer) + conditions;
  }
  if (!order.empty()) out.OrderBy = "ORDER BY " + order;
  return out;
}

template <const auto& Fields>
int DefineSearches(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  const int32_t n = c.Int(2);
  if (n < 0) return BadTables(c, "a negative number of searches");
  const std::vector<int32_t> keys = c.Ints(3), groupCounts = c.Ints(16), clauseCounts = c.Ints(19),
                             binRefCounts = c.Ints(27), facts = c.Ints(20), operators = c.Ints(21),
                             parameters = c.Ints(22), extras = c.Ints(24), binRefs = c.Ints(28);
  const std::vector<std::string> operands = c.Texts(23), operands2 = c.Texts(25);

  // Searches own consecutive groups, groups consecutive clauses, clauses
  // consecutive bin-refs; each table must add up before anything is written.
  std::vector<size_t> groupRuns, clauseRuns, binRefRuns;
  if (!Runs(groupCounts, c.Int(15), groupRuns)) return BadTables(c, "the group counts do not add up to parameter 15");
  if (!Runs(clauseCounts, c.Int(18), clauseRuns))
    return BadTables(c, "the clause counts do not add up to parameter 18");
  if (!Runs(binRefCounts, c.Int(26), binRefRuns))
    return BadTables(c, "the bin-ref counts do not add up to parameter 26");
  const size_t clauses = clauseRuns.back();
  if (operands.size() < clauses || operands2.size() < clauses)
    return BadTables(c, "the operand columns have fewer elements than clauses");
  for (size_t k = 0; k < clauses && k < facts.size(); ++k)
    if (std::string refused = RefusedClauseFact(c.Objects, facts[k]); !refused.empty()) return c.Fail(refused);

  const int rc = Define(c, {ClassKey, Fields});
  if (rc != 0) return rc;

  const std::vector<int32_t> classes = c.Ints(11), searchOperators = c.Ints(14), groupNots = c.Ints(17);
  const double stamp = NowAsDateTime();
  for (size_t s = 0; s < static_cast<size_t>(n); ++s) {
    ObjectChange change;
    change.ClassKey = ClassKey;
    change.Key = keys[s];
    std::vector<ChildRow>& clauseRows = change.Children[ClauseSet];
    std::vector<ChildRow>& binRefRows = change.Children[BinRefSet];
    std::vector<ChildRow> groupRows;
    for (size_t g = groupRuns[s]; g < groupRuns[s + 1]; ++g) {
      ChildRow row;
      row.Values[GroupNot] = int64_t{g < groupNots.size() ? groupNots[g] : 0};
      row.Values[GroupClauses] = int64_t{clauseCounts[g]};
      groupRows.push_back(std::move(row));
    }
    const size_t firstClause = clauseRuns[groupRuns[s]], endClause = clauseRuns[groupRuns[s + 1]];
    for (size_t k = firstClause; k < endClause; ++k) {
      ChildRow row;
      row.Values[ClauseFact] = int64_t{facts[k]};
      row.Values[ClauseOperator] = int64_t{operators[k]};
      row.Values[ClauseParameter] = int64_t{parameters[k]};
      if (operands[k] != "RES_NULL") row.Values[ClauseOperand] = operands[k];
      row.Values[ClauseExtra] = int64_t{extras[k]};
      if (operands2[k] != "RES_NULL") row.Values[ClauseOperand2] = operands2[k];
      row.Values[ClauseBinRefs] = int64_t{binRefCounts[k]};
      clauseRows.push_back(std::move(row));
      for (size_t b = binRefRuns[k]; b < binRefRuns[k + 1]; ++b) {
        ChildRow ref;
        ref.Values[BinRefKey] = int64_t{binRefs[b]};
        binRefRows.push_back(std::move(ref));
      }
    }
    const SqlTexts sql = MakeSql(s < classes.size() ? classes[s] : 0,
                                 s < searchOperators.size() ? searchOperators[s] : Or, groupRows, clauseRows,
                                 binRefRows);
    change.Values[70016] = sql.Select;
    change.Values[70017] = sql.Where;
    change.Values[70039] = sql.OrderBy;
    c.Objects.Save(change, stamp);
  }
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetSearchNames", GetNames);
  r.Add("KVO_GetFullSearch", GetFull<kFull>);
  r.Add("KVO_GetFullSearchEx", GetFull<kFullEx>);
  r.Add("KVO_GetFullSearchEx3", GetFull<kFullEx3>);
  r.Add("KVO_GetFullSearchEx4", GetFull<kFullEx4>);
  r.Add("KVO_DefineSearch", DefineSearches<kDefine>);
  r.Add("KVO_DefineSearchEx", DefineSearches<kDefineEx>);
  r.Add("KVO_DefineSearchEx2", DefineSearches<kDefineEx2>);
}

}  // namespace

const ServerFamily SearchHandlers{"Search", Register, nullptr, nullptr};

}  // namespace corvex
