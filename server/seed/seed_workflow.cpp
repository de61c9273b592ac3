// Starter data of the process tools: security groups beside the two the fact
// tools seed (class 54: 3, 4 and 9), the notification methods (class 150:
// 1 the internal message, which allows no pop-up; 2 one the client never
// offers; 3 e-mail) and notifications (class 149): one to the user by e-mail
// with a pop-up, one to the contact by internal message, and an obsolete one.
// Work groups (class 62) and action types (class 122): those the starter
// hierarchy entries name (1 holds 2 and 3, 3 holds 7 and 9), one with a
// default user, one with a default work group, one with neither, an obsolete
// one, and 210 to 213 for a group the tests build. Groups of their own
// (class 28): Onboarding holds the sub-group Paperwork, which holds Filing,
// whose child Archive takes a day; Dispatch runs Pack, Ship
// (after Pack) and Deliver (after Ship); Quality Check sits in both
// Onboarding and Dispatch; Loop One and Loop Two hold each other, as a
// server may store them. What campaigns start: two each of the case types,
// case-action, case-contact and contact-action types, the campaign-only
// action types Spring Mailing and Autumn Calls naming one of each, and Phone
// Survey, campaign-only no longer. Document templates, which
// the stored search 1356 lists in key order (not by name), Old Form obsolete;
// Send Letter uses Welcome Letter. The classifications (class 142) an action
// type's Classification names: the class and its name fact, no objects.
#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/ActionHierKey.h"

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

void SeedActionTypes(ObjectStore& store, double stamp);
void SeedCampaigns(ObjectStore& store, double stamp);
void SeedClassifications(ObjectStore& store, double stamp);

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
  SeedActionTypes(store, stamp);
  SeedCampaigns(store, stamp);
  SeedClassifications(store, stamp);
}

void SeedActionTypes(ObjectStore& store, double stamp) {
  constexpr int32_t WorkGroupClass = 62, WorkGroupName = 478;
  constexpr int32_t ActionTypeClass = 122, Name = 68, DisplayName = 602, Description = 63, SecurityGroup = 72,
                    DefaultUser = 58, DefaultWorkGroup = 59, Duration = 61, GroupOnly = 76, Retrievable = 71,
                    OnAssign = 594, LastModified = 1085, ObsoleteDate = 70, LastModUser = 1086;
  for (auto [key, name] : {std::pair{1, "Front Office"}, {2, "Back Office"}})
    Put(store, stamp, WorkGroupClass, key, {{WorkGroupName, Txt(name)}});
  const struct {
    int32_t Key;
    const char* Name;
    double Duration;  // days; below 0 none
    int32_t User, WorkGroup, Notify;
    bool Obsolete;
  } types[] = {
      {1, "Review", -1, 0, 0, 0, false},         {2, "Check Papers", 1, 0, 0, 0, false},
      {3, "Approval", 2, 0, 0, 0, false},        {7, "Sign Off", 0.5, 0, 0, 0, false},
      {9, "File Away", 1, 0, 0, 0, false},       {201, "Call Back", 2, 2, 0, 101, false},
      {202, "Send Letter", 3, 0, 1, 102, false}, {203, "Wait", -1, 0, 0, 0, false},
      {204, "Old Check", 1, 0, 0, 0, true},      {210, "Round Robin", -1, 0, 0, 0, false},
      {211, "First Turn", 1, 0, 0, 0, false},    {212, "Second Turn", 1, 0, 0, 0, false},
      {213, "Third Turn", 1, 0, 0, 0, false},
      {220, "Onboarding", -1, 0, 0, 0, false},   {221, "Paperwork", -1, 0, 0, 0, false},
      {222, "Filing", -1, 0, 0, 0, false},       {223, "Collect Forms", 1, 0, 0, 0, false},
      {224, "Archive", 1, 0, 0, 0, false},       {230, "Dispatch", -1, 0, 0, 0, false},
      {231, "Pack", 1, 0, 0, 0, false},          {232, "Ship", 1, 0, 0, 0, false},
      {233, "Deliver", 1, 0, 0, 0, false},       {240, "Quality Check", -1, 0, 0, 0, false},
      {241, "Inspect", 1, 0, 0, 0, false},       {250, "Loop One", -1, 0, 0, 0, false},
      {251, "Loop Two", -1, 0, 0, 0, false},     {252, "Loop Step", 1, 0, 0, 0, false},
  };
  for (const auto& t : types) {
    std::map<int32_t, StoredValue> values{{Name, Txt(t.Name)},           {DisplayName, Txt(t.Name)},
                                          {Description, std::string(t.Name) + " work"},
                                          {SecurityGroup, Num(4)},       {GroupOnly, Num(0)},
                                          {Retrievable, Num(1)},         {LastModified, stamp},
                                          {LastModUser, Num(AdminUser)}};
    if (t.Duration >= 0) values[Duration] = t.Duration;
    if (t.User) values[DefaultUser] = Num(t.User);
    if (t.WorkGroup) values[DefaultWorkGroup] = Num(t.WorkGroup);
    if (t.Notify) values[OnAssign] = Num(t.Notify);
    if (t.Obsolete) values[ObsoleteDate] = LongAgo;
    Put(store, stamp, ActionTypeClass, t.Key, std::move(values), t.Obsolete);
  }
  constexpr int32_t Parent = 280003, Child = 280004, Precedent = 280005, EntryDuration = 280006;
  const struct {
    int32_t Parent, Child, Precedent;
    double Duration;  // days; below 0 none
  } entries[] = {
      {220, 221, 0, -1}, {220, 240, 0, -1}, {221, 222, 0, -1}, {221, 223, 0, -1}, {222, 224, 0, -1},
      {230, 231, 0, 2},  {230, 232, 231, -1}, {230, 233, 232, -1}, {230, 240, 0, -1}, {240, 241, 0, -1},
      {250, 251, 0, -1}, {250, 252, 0, -1}, {251, 250, 0, -1},
  };
  for (const auto& e : entries) {
    std::map<int32_t, StoredValue> values{{Parent, Num(e.Parent)}, {Child, Num(e.Child)}};
    if (e.Precedent) values[Precedent] = Num(e.Precedent);
    if (e.Duration >= 0) values[EntryDuration] = e.Duration;
    Put(store, stamp, ActionHierClass, *ActionHierKey(e.Parent, e.Child), std::move(values));
  }
}

void SeedCampaigns(ObjectStore& store, double stamp) {
  constexpr int32_t ActionTypeClass = 122, Name = 68, DisplayName = 602, SecurityGroup = 72, GroupOnly = 76,
                    Retrievable = 71, CampaignOnly = 50, CampaignAction = 49, CampaignCase = 51,
                    CampaignCaseAction = 52, CampaignCaseContact = 53, CampaignContactAction = 56, DocTemplate = 1356,
                    LastModified = 1085, LastModUser = 1086;
  const struct {
    int32_t Class, NameFact;
    const char* Names[2];
  } kinds[] = {{120, 48523, {"Complaint", "Enquiry"}},
               {124, 48524, {"Caller", "Witness"}},
               {125, 48525, {"Log Call", "Follow Up"}},
               {126, 48526, {"Mail Out", "Phone Round"}}};
  for (const auto& k : kinds)
    for (int32_t i = 0; i < 2; ++i) Put(store, stamp, k.Class, i + 1, {{k.NameFact, Txt(k.Names[i])}});

  constexpr int32_t TemplateName = 48527;
  const struct {
    int32_t Key;
    const char* Name;
    bool Obsolete;
  } templates[] = {{1, "Welcome Letter", false}, {2, "Reminder Letter", false}, {3, "Final Notice", false},
                   {4, "Old Form", true}};
  for (const auto& t : templates)
    Put(store, stamp, facts::DocumentTemplateClass, t.Key, {{TemplateName, Txt(t.Name)}}, t.Obsolete);
  seed::PutListSearch(store, stamp, facts::DocumentTemplateSearch, "Document_Template", facts::DocumentTemplateClass,
                      TemplateName);

  // Campaign-only types name one of each thing a campaign starts; Phone Survey
  // was one and is no longer (its flag 0, its attributes gone).
  const struct {
    int32_t Key;
    const char* Name;
    int64_t Campaign;
    int64_t Action, Case, CaseAction, CaseContact, ContactAction;
  } campaigns[] = {{260, "Spring Mailing", 1, 201, 2, 1, 1, 1},
                   {261, "Autumn Calls", 1, 202, 1, 2, 2, 2},
                   {262, "Phone Survey", 0, 0, 0, 0, 0, 0}};
  for (const auto& c : campaigns) {
    std::map<int32_t, StoredValue> values{{Name, Txt(c.Name)},          {DisplayName, Txt(c.Name)},
                                          {SecurityGroup, Num(4)},      {GroupOnly, Num(c.Campaign)},
                                          {Retrievable, Num(1)},        {CampaignOnly, Num(c.Campaign)},
                                          {LastModified, stamp},        {LastModUser, Num(AdminUser)}};
    if (c.Campaign)
      for (auto [fact, key] : {std::pair{CampaignAction, c.Action}, {CampaignCase, c.Case},
                               {CampaignCaseAction, c.CaseAction}, {CampaignCaseContact, c.CaseContact},
                               {CampaignContactAction, c.ContactAction}})
        values[fact] = Num(key);
    Put(store, stamp, ActionTypeClass, c.Key, std::move(values));
  }
  // Send Letter's template, unless it has one already.
  if (std::optional<StoredObject> o = store.Load(ActionTypeClass, 202); o && o->Values.find(DocTemplate) == o->Values.end())
    store.Save({ActionTypeClass, 202, {{DocTemplate, Num(1)}}, {}, std::nullopt}, stamp);
}

// The class the action types' Classification (fact 54) refers to: without it
// every tool that reads the action types' facts stops at that reference.
void SeedClassifications(ObjectStore& store, double stamp) {
  constexpr int32_t ClassificationClass = 142, ClassificationName = 48528;
  Put(store, stamp, facts::ClassOfClasses, ClassificationClass,
      seed::ClassValues("WorkflowClassification", facts::UsageFactBased, ClassificationName));
  auto name = seed::FactValues("WorkflowClassificationName", facts::TypeText, ClassificationClass);
  name[20007] = Num(40);
  Put(store, stamp, facts::ClassOfFacts, ClassificationName, std::move(name));
}

void Register(HandlerRegistry&) {}

}  // namespace

const ServerFamily WorkflowSeed{"Workflow", Register, nullptr, Seed};

}  // namespace corvex
