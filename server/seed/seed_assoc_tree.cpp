// Starter data of association trees in the layout builder: a Membership
// model whose classes reach each other through reference subsets and
// association classes, and a layout of Membership with an association tree
// three fact levels deep (Duties, under it SubDuties, under that Handovers,
// and Reviews beside Duties) and an association tree without nodes.
//
// Classes: 1640 Membership (association of 1641 Person and 1642 Team),
// 1643 Duty (with a subset of itself), 1644 Skill, 1645 Handover
// (association of Duty and Person) and 1646 Review (association of
// Membership and Person).
#include <string>

#include "server/handlers/Handlers.h"
#include "server/seed/SeedValues.h"
#include "server/store/FactValues.h"
#include "server/store/ObjectStore.h"

namespace corvex {

namespace {

using namespace facts;

constexpr int32_t Membership = 1640, Person = 1641, Team = 1642, Duty = 1643, Skill = 1644, Handover = 1645,
                  Review = 1646;
constexpr int32_t Manager = 156, Group = 157, Layout = 158, Template = 159, TreeNode = 166;
constexpr int64_t NoColour = 0x1FFFFFFF;
constexpr double LongAgo = 45000.0;

using Values = std::map<int32_t, StoredValue>;

using seed::Put;

void Seed(Store& db, const InitSettings&) {
  ObjectStore store(db);
  const double stamp = NowAsDateTime();
  const struct {
    int32_t Key;
    const char* Name;
    int32_t NameFact, AssocA = 0, AssocB = 0;
  } classes[] = {
      {Membership, "Membership", 16400, 16401, 16402},
      {Person, "Person", 16410},
      {Team, "Team", 16420},
      {Duty, "Duty", 16430},
      {Skill, "Skill", 16440},
      {Handover, "Handover", 16450, 16451, 16452},
      {Review, "Review", 16460, 16461, 16462},
  };
  for (const auto& c : classes) {
    Values v = seed::ClassValues(c.Name, UsageFactBased | 2 | 8, c.NameFact);
    if (c.AssocA) v[10012] = int64_t{c.AssocA};
    if (c.AssocB) v[10013] = int64_t{c.AssocB};
    Put(store, stamp, ClassOfClasses, c.Key, std::move(v));
  }

  const struct {
    int32_t Key, ClassKey;
    const char* Name;
    int32_t Type, RefClass = 0, RefFact = 0;
  } facts[] = {
      {16400, Membership, "MembershipName", TypeText},
      {16401, Membership, "MemberPerson", TypeReference, Person},
      {16402, Membership, "MemberTeam", TypeReference, Team},
      {16403, Membership, "Duties", TypeRefSubset, Duty, 16431},
      {16404, Membership, "Reviews", TypeRefSubset, Review, 16461},
      {16405, Membership, "Active", TypeBoolean},
      {16406, Membership, "Badge", TypeReference, 70},
      {16407, Membership, "Role", TypeText},
      {16408, Membership, "FormerDuties", TypeRefSubset, Duty, 16431},  // obsolete
      {16410, Person, "PersonName", TypeText},
      {16411, Person, "Memberships", TypeRefSubset, Membership, 16401},
      {16412, Person, "Skills", TypeRefSubset, Skill, 16441},
      {16413, Person, "Reviews", TypeRefSubset, Review, 16462},
      {16420, Team, "TeamName", TypeText},
      {16421, Team, "Memberships", TypeRefSubset, Membership, 16402},
      {16422, Team, "Skills", TypeRefSubset, Skill, 16442},
      {16430, Duty, "DutyName", TypeText},
      {16431, Duty, "DutyMembership", TypeReference, Membership},
      {16432, Duty, "Handovers", TypeRefSubset, Handover, 16451},
      {16433, Duty, "SubDuties", TypeRefSubset, Duty, 16434},
      {16434, Duty, "ParentDuty", TypeReference, Duty},
      {16440, Skill, "SkillName", TypeText},
      {16441, Skill, "SkillPerson", TypeReference, Person},
      {16442, Skill, "SkillTeam", TypeReference, Team},
      {16450, Handover, "HandoverName", TypeText},
      {16451, Handover, "HandoverDuty", TypeReference, Duty},
      {16452, Handover, "HandoverPerson", TypeReference, Person},
      {16460, Review, "ReviewName", TypeText},
      {16461, Review, "ReviewMembership", TypeReference, Membership},
      {16462, Review, "ReviewPerson", TypeReference, Person},
  };
  for (const auto& f : facts) {
    Values v = seed::FactValues(f.Name, f.Type, f.ClassKey);
    if (f.Type == TypeText) v[20007] = int64_t{30};
    if (f.RefClass) v[FactRefClass] = int64_t{f.RefClass};
    if (f.RefFact) v[FactRefFact] = int64_t{f.RefFact};
    if (f.Key == 16433) v[20039] = int64_t{16434};  // a hierarchy: the parent fact
    // FormerDuties made obsolete long ago, so that it is obsolete whatever clock a client keeps.
    const bool obsolete = f.Key == 16408;
    Put(store, obsolete ? LongAgo : stamp, ClassOfFacts, f.Key, std::move(v), obsolete);
  }

  // The Membership manager and its layout: the tree, then an empty tree.
  Put(store, stamp, Manager, 53500, {{739, std::string("Membership.Details")},
                                     {740, std::string("Membership.Details")}, {746, int64_t{Membership}}});
  Put(store, stamp, Layout, 53500, {{750, std::string("MembershipLayout")}, {751, std::string("MembershipLayout")},
                                    {754, int64_t{53500}}, {926, int64_t{1}}});
  const struct {
    int32_t Key;
    const char* Name;
  } templates[] = {{53500, "MembershipTree"}, {53501, "EmptyTree"}};
  for (const auto& t : templates) {
    Put(store, stamp, Template, t.Key,
        {{777, std::string(t.Name)}, {780, int64_t{0}}, {783, int64_t{Membership}}, {785, int64_t{7}}});
    const std::string name = "LayGroup" + std::to_string(t.Key);
    Put(store, stamp, Group, t.Key,
        {{758, name + " 01012024 090000"}, {759, std::string(t.Name)}, {761, int64_t{t.Key - 53499}},
         {764, int64_t{0}}, {765, int64_t{0}}, {772, int64_t{53500}}, {773, int64_t{t.Key}}, {874, NoColour},
         {875, NoColour}, {876, int64_t{200}}, {881, int64_t{-2}}, {882, int64_t{100}}, {929, int64_t{220}}});
  }

  // The tree's nodes: kind 1 class nodes, kind 2 fact nodes, each fact node with its class node.
  const struct {
    int32_t Key, Kind, Parent, Class, Fact;
    const char* Caption;
  } nodes[] = {
      {53500, 1, 0, Membership, 0, nullptr},  {53501, 2, 53500, 0, 16403, "Duties"},
      {53502, 1, 53501, Duty, 0, nullptr},    {53503, 2, 53501, 0, 16433, "SubDuties"},
      {53504, 1, 53503, Duty, 0, nullptr},    {53505, 2, 53503, 0, 16432, "Handovers"},
      {53506, 1, 53505, Handover, 0, nullptr}, {53507, 2, 53500, 0, 16404, "Reviews"},
      {53508, 1, 53507, Review, 0, nullptr},
  };
  for (const auto& n : nodes) {
    Values v = {{834, "ATreeNode" + std::to_string(n.Key) + " 01012024 090000"},
                {836, int64_t{n.Kind}},
                {842, int64_t{n.Kind == 1 ? 1 : 0}},
                {843, int64_t{53500}},
                {922, int64_t{0}},
                {980, int64_t{0}}};
    if (n.Parent) v[837] = int64_t{n.Parent};
    if (n.Class) v[838] = int64_t{n.Class};
    if (n.Fact) v[841] = int64_t{n.Fact};
    if (n.Caption) v[835] = std::string(n.Caption);
    if (n.Key == 53500) v[839] = int64_t{16400};  // the root shows the membership's name
    Put(store, stamp, TreeNode, n.Key, std::move(v));
  }
}

}  // namespace

// Listed before the storage layout, which gives these classes' facts their columns.
const ServerFamily AssocTreeSeed{"AssocTree", nullptr, nullptr, Seed};

}  // namespace corvex
