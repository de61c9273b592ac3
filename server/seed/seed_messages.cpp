// The message objects of the starter configuration, from the one message
// source: client messages (class 50: key text 905, text 194, searched text
// 195), message parameter names (class 51: name 201) and the server's own
// texts (class 71: text 970), each object keyed by its number. Three message
// groups (class 168: name 900) gather the client messages by number range
// (group fact 897), so the searches within a group have something to find.

#include "server/handlers/Handlers.h"
#include "server/net/CatalogueTable.h"
#include "server/net/ServerMessages.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"


namespace corvex {

namespace {

using seed::Put;

constexpr int32_t MessageClass = 50, ParameterClass = 51, ServerTextClass = 71, GroupClass = 168;
constexpr int32_t MessageKeyFact = 905, MessageTextFact = 194, SearchTextFact = 195, ParameterNameFact = 201,
                  ServerTextFact = 970, GroupFact = 897, GroupNameFact = 900;

// Keys above the class's core key limit (100), so none is a system object.
struct SeedGroup {
  int32_t Key;
  const char* Name;
  int32_t First, Last;  // the message numbers it holds
};
const SeedGroup kGroups[] = {
    {101, "Connection and Data", 40000, 40999},
    {102, "Tool Messages", 41000, 41999},
    {103, "Reports", 43000, 43999},
};

int32_t GroupOf(int number) {
  for (const SeedGroup& g : kGroups)
    if (number >= g.First && number <= g.Last) return g.Key;
  return 0;
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (const SeedGroup& g : kGroups) Put(store, stamp, GroupClass, g.Key, {{GroupNameFact, std::string(g.Name)}});
  for (std::size_t i = 0; i < catalogue::kMessageCount; ++i) {
    const catalogue::Message& m = catalogue::kMessages[i];
    const std::string text = m.Text;
    std::map<int32_t, StoredValue> values{
        {MessageKeyFact, "RJ-" + std::to_string(m.Number)}, {MessageTextFact, text}, {SearchTextFact, text}};
    if (const int32_t group = GroupOf(m.Number)) values[GroupFact] = int64_t{group};
    Put(store, stamp, MessageClass, m.Number, std::move(values));
  }
  for (std::size_t i = 0; i < catalogue::kParamCount; ++i)
    Put(store, stamp, ParameterClass, catalogue::kParams[i].Id,
        {{ParameterNameFact, std::string(catalogue::kParams[i].Name)}});
  for (int number : msg::All())
    Put(store, stamp, ServerTextClass, number, {{ServerTextFact, std::string(msg::Template(number))}});
}

void Register(HandlerRegistry&) {}

}  // namespace

const ServerFamily MessageSeed{"Messages", Register, nullptr, Seed};

}  // namespace corvex
