// Starter data of the process tools: security groups beside the two the fact
// tools seed (class 54: 3, 4 and 9), the notification methods (class 150:
// 1 the internal message, which allows no pop-up; 2 one the client never
// offers; 3 e-mail) and notifications (class 149): one to the user by e-mail
// with a pop-up, one to the contact by internal message, and an obsolete one.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"

namespace corvex {

namespace {

using seed::Num;
using seed::Put;
using seed::Txt;

constexpr int32_t SecurityGroupClass = 54, GroupNameFact = 635, GroupObsoleteDateFact = 636;
constexpr int32_t ClassObsoleteDateAttr = 10010;
constexpr int32_t MethodClass = 150, MethodNameFact = 569;
constexpr int32_t NotifyClass = 149;
constexpr int32_t NotifyName = 560, NotifyDisplayName = 651, NotifyDescription = 564, NotifyGroup = 563,
                  NotifyMethod = 565, NotifySendTo = 566, NotifyPopup = 1328, NotifySubject = 567, NotifyBody = 568,
                  NotifyObsoleteDate = 562, NotifyLastModified = 1149, NotifyLastModUser = 1150;
constexpr int32_t AdminUser = 1;
constexpr double LongAgo = 45000;  // 15 March 2023

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  // Security groups can be retired; the class is made by the fact tools' seed.
  store.Save({1, SecurityGroupClass, {{ClassObsoleteDateAttr, Num(GroupObsoleteDateFact)}}, {}, std::nullopt}, stamp);
  for (auto [key, name] : {std::pair{3, "Dispatchers"}, {4, "Supervisors"}, {9, "Auditors"}})
    Put(store, stamp, SecurityGroupClass, key, {{GroupNameFact, Txt(name)}});
  for (auto [key, name] : {std::pair{1, "Internal Message"}, {2, "Fax"}, {3, "E-mail"}})
    Put(store, stamp, MethodClass, key, {{MethodNameFact, Txt(name)}});

  const struct {
    int32_t Key;
    const char* Name;
    int32_t Group, Method, SendTo, Popup;  // Popup -1: none chosen
    const char* Subject;
    const char* Body;
    bool Obsolete;
  } notifications[] = {
      {101, "Overdue Reminder", 4, 3, 0, 1, "Work overdue", "The work item you hold is overdue.", false},
      {102, "Customer Letter", 3, 1, 1, -1, "Your request", "We have received your request.", false},
      {103, "Old Alert", 9, 3, 0, 2, "Alert", "An alert was raised.", true},
  };
  for (const auto& n : notifications) {
    std::map<int32_t, StoredValue> values{{NotifyName, Txt(n.Name)},
                                          {NotifyDisplayName, Txt(n.Name)},
                                          {NotifyDescription, std::string(n.Name) + " Description"},
                                          {NotifyGroup, Num(n.Group)},
                                          {NotifyMethod, Num(n.Method)},
                                          {NotifySendTo, Num(n.SendTo)},
                                          {NotifySubject, Txt(n.Subject)},
                                          {NotifyBody, Txt(n.Body)},
                                          {NotifyLastModified, stamp},
                                          {NotifyLastModUser, Num(AdminUser)}};
    if (n.Popup >= 0) values[NotifyPopup] = Num(n.Popup);
    if (n.Obsolete) values[NotifyObsoleteDate] = LongAgo;
    Put(store, stamp, NotifyClass, n.Key, std::move(values), n.Obsolete);
  }
}

void Register(HandlerRegistry&) {}

}  // namespace

const ServerFamily WorkflowSeed{"Workflow", Register, nullptr, Seed};

}  // namespace corvex
