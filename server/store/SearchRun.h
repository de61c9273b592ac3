#pragma once
// Running stored searches (class 7, laid out as SearchStore.h says) over the
// generic object store, and the results that sessions read back by handle.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/store/SearchStore.h"

namespace corvex::search {

constexpr int32_t UnlimitedRows = 70031;
// A search whose clauses would compare more values than this one by one (those
// an index cannot answer) is refused before it starts: at some 50 ns a
// comparison it would not finish within the client's 30 s.
constexpr size_t MostComparisons = 100'000'000;
struct Result {
  int32_t Handle = 0;
  int32_t SessionId = 0;
  int32_t ClassKey = 0;
  double Day = 0;
  std::vector<int32_t> Keys;  // in row order
  bool Cut = false;           // more rows were found than the search's row limit
};

// A search may not compare or sort by a password fact (its stored hash would
// answer prefix by prefix): the refusal of a clause on that fact, or empty
// when the fact may be searched.
std::string RefusedClauseFact(ObjectStore& store, int32_t factKey);

// Runs a stored search with parameter values (by parameter key) at a day.
// False with the reason when the search cannot run, or would make more than
// mostComparisons comparisons one by one.
bool Run(ObjectStore& store, int32_t searchKey, const std::map<int32_t, std::string>& params, double day,
         Result& result, std::string& why, size_t mostComparisons = MostComparisons);

// Keeps a result for its session and answers its handle.
int32_t Keep(Result result);
// The result of a handle, when it belongs to the session.
std::optional<Result> Find(int32_t handle, int32_t sessionId);

}  // namespace corvex::search
