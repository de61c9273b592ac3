// The message objects of the starter configuration, from the one message
// source: client messages (class 50: message ID 905, text 194, name 195),
// message parameter names (class 51: name 201) and the server's own texts
// (class 71: text 970), each object keyed by its number. Message groups
// (class 168: name 900) gather the client messages by number range (group
// fact 897): the system group 5 takes those of no range. Beside them the
// groups and messages an administrator adds: the business rules' messages,
// customer notices, a retired group whose messages are obsolete too, and an
// empty group.
#include <vector>

#include "server/handlers/Handlers.h"
#include "server/net/CatalogueTable.h"
#include "server/net/ServerMessages.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"


namespace corvex {

namespace {

using namespace facts;
using seed::Put;

constexpr int32_t MessageClass = 50, ParameterClass = 51, ServerTextClass = 71, GroupClass = 168;
constexpr int32_t MessageIdFact = 905, MessageTextFact = 194, NameFact = 195, ParameterNameFact = 201,
                  ServerTextFact = 970, GroupFact = 897, GroupNameFact = 900;
// Facts of a message beside those the classes' seed gives.
constexpr int32_t DescriptionFact = 192, ObsoleteDateFact = 196, NewMarkFact = 197, SecondNameFact = 617,
                  CoreParamsFact = 686, TranslatableFact = 688, ClientDllFact = 689, CauseFact = 690,
                  ActionFact = 896, LastModifiedFact = 997, LastModUserFact = 998, CategoriesFact = 999,
                  VersionFact = 1000;
// Facts of a group.
constexpr int32_t GroupDescriptionFact = 898, GroupObsoleteFact = 901, GroupSecondNameFact = 903,
                  GroupPrefixFact = 904, GroupCategoriesFact = 12, GroupLastModifiedFact = 1217,
                  GroupLastModUserFact = 1218;
constexpr int32_t SystemGroup = 5, RuleGroup = 104, NoticeGroup = 105, RetiredGroup = 106, EmptyGroup = 107;
constexpr double LongAgo = 45000.0;  // 15 March 2023
constexpr size_t NameLength = 100;

struct MessageFact {
  int32_t Key, ClassKey;
  const char* Name;
  int32_t Type, Length = 0, RefClass = 0;
};
const MessageFact kFacts[] = {
    {DescriptionFact, MessageClass, "MessageDescription", TypeText, 255},
    {ObsoleteDateFact, MessageClass, "MessageObsoleteDate", TypeDateTime},
    {NewMarkFact, MessageClass, "MessageComment", TypeText, 255},
    {SecondNameFact, MessageClass, "MessageName2", TypeText, NameLength},
    {CoreParamsFact, MessageClass, "CoreParameters", TypeText, 255},
    {TranslatableFact, MessageClass, "Translatable", TypeInteger},
    {ClientDllFact, MessageClass, "CompiledInClientDll", TypeInteger},
    {CauseFact, MessageClass, "MessageCause", TypeMemo, 2000},
    {ActionFact, MessageClass, "MessageAction", TypeMemo, 2000},
    {LastModifiedFact, MessageClass, "MessageLastModified", TypeDateTime},
    {LastModUserFact, MessageClass, "MessageLastModUser", TypeReference, 0, 56},
    {CategoriesFact, MessageClass, "MessageCategories", TypeText, 255},
    {VersionFact, MessageClass, "MessageVersion", TypeText, 40},
    {GroupDescriptionFact, GroupClass, "GroupDescription", TypeText, 255},
    {GroupObsoleteFact, GroupClass, "GroupObsoleteDate", TypeDateTime},
    {GroupSecondNameFact, GroupClass, "GroupName2", TypeText, 80},
    {GroupPrefixFact, GroupClass, "GroupIdPrefix", TypeText, 20},
    {GroupCategoriesFact, GroupClass, "GroupCategories", TypeText, 255},
    {GroupLastModifiedFact, GroupClass, "GroupLastModified", TypeDateTime},
    {GroupLastModUserFact, GroupClass, "GroupLastModUser", TypeReference, 0, 56},
};

// Keys above the class's core key limit (100) but 5, so only group 5 is a system object.
struct SeedGroup {
  int32_t Key;
  const char* Name;
  int32_t First, Last;  // the catalogue numbers it holds
  const char* Prefix = "RJ-";
  bool Obsolete = false;
};
const SeedGroup kGroups[] = {
    {SystemGroup, "System Messages", 0, 0},
    {101, "Connection and Data", 40000, 40999},
    {102, "Tool Messages", 41000, 41999},
    {103, "Reports", 43000, 43999},
    {RuleGroup, "Business Rule Messages", 45001, 45003, "BR-"},
    {NoticeGroup, "Customer Notices", 45201, 45299, "CN-"},
    {RetiredGroup, "Retired Messages", 45101, 45199, "OLD-", true},
    {EmptyGroup, "Unused Messages", 0, 0, "UN-"},
};

int32_t GroupOf(int number) {
  for (const SeedGroup& g : kGroups)
    if (g.First && number >= g.First && number <= g.Last) return g.Key;
  return SystemGroup;
}

// Messages an administrator wrote: none below the class's core key limit (44999).
struct OwnMessage {
  int32_t Key;
  const char* Name;
  const char* Text;
  const char* Cause = nullptr;
  const char* Action = nullptr;
  bool Obsolete = false;
};
const OwnMessage kOwnMessages[] = {
    {45201, "Overdue Invoice", "The invoice %Number% is overdue.", "The due date has passed.",
     "Send the customer a reminder."},
    {45202, "Credit Blocked", "The customer's credit is blocked.", "The credit limit was exceeded.",
     "Ask the credit team to review the account."},
    {45203, "Address Missing", "The customer has no postal address."},
    {45204, "Welcome", "Welcome to our service, %Name%."},
    {45205, "Old Greeting", "Hello from the old system.", nullptr, nullptr, true},
    {45101, "Old Tariff", "The tariff %Code% is no longer offered.", nullptr, nullptr, true},
    {45102, "Old Region", "The region is not served any more.", nullptr, nullptr, true},
};

void SeedFacts(ObjectStore& store, double stamp) {
  for (const MessageFact& f : kFacts) {
    if (store.Exists(ClassOfFacts, f.Key)) continue;
    ObjectChange c{ClassOfFacts, f.Key, {}, {}, false};
    c.Values = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Length) c.Values[20007] = int64_t{f.Length};
    if (f.RefClass) c.Values[FactRefClass] = int64_t{f.RefClass};
    store.Save(c, stamp);
  }
  // The texts of the system's own messages may change; their names, IDs and groups not.
  constexpr int64_t UsageEditableOnSystem = 3 | 512;
  for (int32_t fact : {DescriptionFact, MessageTextFact, CauseFact, ActionFact, CategoriesFact})
    store.Save({ClassOfFacts, fact, {{20015, UsageEditableOnSystem}}, {}, std::nullopt}, stamp);
  // The classes' system facts: obsolete date, categories, last modifier and change, version.
  store.Save({ClassOfClasses, MessageClass,
              {{10010, int64_t{ObsoleteDateFact}}, {10052, int64_t{CategoriesFact}}, {10050, int64_t{LastModUserFact}},
               {10051, int64_t{LastModifiedFact}}, {10053, int64_t{VersionFact}}},
              {}, std::nullopt},
             stamp);
  store.Save({ClassOfClasses, GroupClass,
              {{10010, int64_t{GroupObsoleteFact}}, {10052, int64_t{GroupCategoriesFact}},
               {10050, int64_t{GroupLastModUserFact}}, {10051, int64_t{GroupLastModifiedFact}}},
              {}, std::nullopt},
             stamp);
}

void SeedGroups(ObjectStore& store, double stamp) {
  for (const SeedGroup& g : kGroups) {
    std::map<int32_t, StoredValue> values{{GroupNameFact, std::string(g.Name)},
                                          {GroupSecondNameFact, std::string(g.Name)},
                                          {GroupPrefixFact, std::string(g.Prefix)},
                                          {GroupLastModifiedFact, LongAgo},
                                          {GroupLastModUserFact, int64_t{1}}};
    if (g.Obsolete) values[GroupObsoleteFact] = LongAgo;
    Put(store, stamp, GroupClass, g.Key, std::move(values), g.Obsolete);
  }
}

std::map<int32_t, StoredValue> MessageValues(int number, const std::string& name, const std::string& text) {
  return {{MessageIdFact, "RJ-" + std::to_string(number)},
          {MessageTextFact, text},
          {NameFact, name.substr(0, NameLength)},
          {SecondNameFact, name.substr(0, NameLength)},
          {GroupFact, int64_t{GroupOf(number)}},
          {TranslatableFact, int64_t{1}},
          {ClientDllFact, int64_t{0}},
          {LastModifiedFact, LongAgo},
          {LastModUserFact, int64_t{1}},
          {VersionFact, std::string("1.0")}};
}

void SeedOwnMessages(ObjectStore& store, double stamp) {
  for (const OwnMessage& m : kOwnMessages) {
    std::map<int32_t, StoredValue> values = MessageValues(m.Key, m.Name, m.Text);
    values[TranslatableFact] = int64_t{0};
    values[CategoriesFact] = std::string(",Customers,");
    if (m.Cause) values[CauseFact] = std::string(m.Cause);
    if (m.Action) values[ActionFact] = std::string(m.Action);
    if (m.Obsolete) values[ObsoleteDateFact] = LongAgo;
    Put(store, stamp, MessageClass, m.Key, std::move(values), m.Obsolete);
  }
  // The business rules' messages (seeded with the rules) join their group.
  for (int32_t key = 45001; key <= 45003; ++key)
    if (store.Exists(MessageClass, key))
      store.Save({MessageClass, key, {{GroupFact, int64_t{RuleGroup}}}, {}, std::nullopt}, stamp);
}

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  SeedFacts(store, stamp);
  SeedGroups(store, stamp);
  for (std::size_t i = 0; i < catalogue::kMessageCount; ++i) {
    const catalogue::Message& m = catalogue::kMessages[i];
    const std::string text = m.Text;
    Put(store, stamp, MessageClass, m.Number, MessageValues(m.Number, text, text));
  }
  SeedOwnMessages(store, stamp);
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
