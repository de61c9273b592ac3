#pragma once
// A stored search (class 7) written straight into a store, as the search
// services lay it out: its groups, each with its clauses and their bin-refs.
#include <string>
#include <vector>

#include "server/store/ObjectStore.h"
#include "server/store/SearchStore.h"

namespace storedsearch {

struct Clause {
  int32_t Fact = 0, Op = 15;
  std::string Operand;
  std::vector<int32_t> BinRefs = {};
};

struct Group {
  std::vector<Clause> Clauses;
  bool Not = false;
};

// Saves the search of the class with these groups, joined by op (And or Or),
// its row count unlimited; sortFact, when given, sorts ascending by that fact.
inline void Save(corvex::ObjectStore& store, int32_t key, int32_t classKey, int32_t op,
                 const std::vector<Group>& groups, int32_t sortFact = 0) {
  namespace s = corvex::search;
  using corvex::ChildRow;
  corvex::ObjectChange c{s::ClassKey, key, {}, {}, false};
  c.Values = {{70001, "Search " + std::to_string(key)},
              {70002, "Search " + std::to_string(key)},
              {s::ClassSearched, int64_t{classKey}},
              {s::IncludeObsolete, int64_t{0}},
              {s::SearchOperator, int64_t{op}},
              {70013, int64_t{1}},
              {70031, int64_t{1}}};
  auto& groupRows = c.Children[s::GroupSet];
  auto& clauseRows = c.Children[s::ClauseSet];
  auto& refRows = c.Children[s::BinRefSet];
  auto clause = [&](int32_t fact, int32_t clauseOp, const std::string& operand, const std::vector<int32_t>& refs) {
    clauseRows.push_back({{{s::ClauseFact, int64_t{fact}},
                           {s::ClauseOperator, int64_t{clauseOp}},
                           {s::ClauseOperand, operand},
                           {s::ClauseBinRefs, static_cast<int64_t>(refs.size())}}});
    for (int32_t r : refs) refRows.push_back({{{s::BinRefKey, int64_t{r}}}});
  };
  for (const Group& g : groups) {
    groupRows.push_back({{{s::GroupNot, int64_t{g.Not ? 1 : 0}}, {s::GroupClauses, static_cast<int64_t>(g.Clauses.size())}}});
    for (const Clause& k : g.Clauses) clause(k.Fact, k.Op, k.Operand, k.BinRefs);
  }
  if (sortFact) {
    groupRows.push_back({{{s::GroupNot, int64_t{0}}, {s::GroupClauses, int64_t{1}}}});
    clause(sortFact, s::SortAscending, std::string(), {});
  }
  store.Save(c, 1.0);
}

}  // namespace storedsearch
