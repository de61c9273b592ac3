// Starter data of the Escalation Tool: priorities (class 141, one retired)
// and escalation records (class 65) forming policies. "Standard" is a chain
// of three with a Repeat member last; "Call Back Policy" has one member and
// is used by the action type "Escalated Call" (fact 64); "Dangling" points to
// a record that does not exist; "Retired" is obsolete; "Stray" is no head and
// no chain reaches it. A policy naming itself next is no starter data: the
// tool reports it each time it reads the policies.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t AdminUser = 1;
constexpr double LongAgo = 45000;  // 15 March 2023
constexpr int32_t PriorityClass = 141, PriorityName = 1141, PriorityObsoleteDate = 1142;
constexpr int32_t EscalationClass = 65;
constexpr int32_t Description = 205, Period = 206, Name = 208, Next = 209, ObsoleteDate = 211, Head = 212,
                  Priority = 213, WorkGroup = 214, Repeat = 215, AssignedTo = 597, DisplayName = 619,
                  LastModified = 1053, LastModUser = 1054;
constexpr int32_t ActionTypeClass = 122, ActionTypeName = 68, ActionTypeDisplayName = 602,
                  ActionTypeSecurityGroup = 72, ActionTypeEscalation = 64;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  for (auto [key, name] : {std::pair{1, "Low"}, {2, "Normal"}, {3, "High"}})
    Put(store, stamp, PriorityClass, key, {{PriorityName, Txt(name)}});
  Put(store, stamp, PriorityClass, 4, {{PriorityName, Txt("Old Urgent")}, {PriorityObsoleteDate, LongAgo}}, true);

  const struct {
    int32_t Key;
    const char* Name;
    const char* Policy;  // the policy's description; null: none
    double Days;
    int32_t NextKey, IsHead, PriorityKey, WorkGroupKey, NotifyKey;
    bool Repeats, Obsolete;
  } records[] = {
      {101, "Standard", "Chase late work", -1, 102, 1, 3, 0, 0, false, false},
      {102, "Standard_1", "Chase late work", 1, 103, 0, 0, 1, 0, false, false},
      {103, "Standard_2", "Chase late work", 2, 0, 0, 0, 0, 101, true, false},
      {111, "Call Back Policy", nullptr, 1, 0, 1, 2, 0, 0, false, false},
      {131, "Dangling", nullptr, 1, 139, 1, 1, 0, 0, false, false},
      {145, "Retired", nullptr, 2, 0, 1, 2, 0, 0, false, true},
      {151, "Stray", nullptr, 3, 0, 0, 1, 0, 0, false, false},
  };
  for (const auto& r : records) {
    std::map<int32_t, StoredValue> values{{Name, Txt(r.Name)},      {Period, r.Days},
                                          {Head, Num(r.IsHead)},    {LastModified, stamp},
                                          {LastModUser, Num(AdminUser)}};
    if (r.IsHead) values[DisplayName] = Txt(r.Name);
    if (r.Policy) values[Description] = Txt(r.Policy);
    if (r.NextKey) values[Next] = Num(r.NextKey);
    if (r.PriorityKey) values[Priority] = Num(r.PriorityKey);
    if (r.WorkGroupKey) values[WorkGroup] = Num(r.WorkGroupKey);
    if (r.NotifyKey) values[AssignedTo] = Num(r.NotifyKey);
    if (r.Repeats) values[Repeat] = Num(0);
    if (r.Obsolete) values[ObsoleteDate] = LongAgo;
    Put(store, stamp, EscalationClass, r.Key, std::move(values), r.Obsolete);
  }
  Put(store, stamp, ActionTypeClass, 290,
      {{ActionTypeName, Txt("Escalated Call")},
       {ActionTypeDisplayName, Txt("Escalated Call")},
       {ActionTypeSecurityGroup, Num(4)},
       {ActionTypeEscalation, Num(111)}});
}

// An action type names its escalation policy: the policy's dependents list it.
void Register(HandlerRegistry& r) { r.AddReference(ActionTypeEscalation, EscalationClass); }

}  // namespace

const ServerFamily EscalationSeed{"Escalation", Register, nullptr, Seed};

}  // namespace corvex
