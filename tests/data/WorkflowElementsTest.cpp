// The Workflow Tool's element model over local lists of action types (122)
// and hierarchy entries (28): the build, the precedent order, the obsolete
// filter, cyclic data from the server, and the link edits.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "src/data/WorkflowElements.h"

namespace {

using E = TR_RuleElement;

class WorkflowElementsTest : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    DM()->AddObjList(E::ActionTypeClass, &Types, false);
    DM()->AddObjList(E::HierarchyClass, &Entries, false);
  }
  void Type(int key, bool obsolete = false) { Types.Add(key)->SetObsolete(obsolete); }
  // An entry: group, child, precedent (0 none).
  TRAdminObject* Entry(int key, int group, int child, int precedent = 0, bool obsolete = false) {
    TRAdminObject* o = Entries.Add(key);
    o->SetObsolete(obsolete);
    o->Full = true;
    Entries.SetValue(key, E::ParentFact, group);
    Entries.SetValue(key, E::ChildFact, child);
    Entries.SetValue(key, E::PrecedentFact, precedent ? precedent : IntNull);
    return o;
  }
  static std::vector<int> Children(const TR_RuleElement* e) {
    std::vector<int> keys;
    for (const auto& l : e->Links) keys.push_back(l->Child->ObjectKey);
    return keys;
  }

  TFakeList Types{E::ActionTypeClass}, Entries{E::HierarchyClass};
  TRAllElementsList List;
};

// Group 10 holds A (1), B (2, after A), C (3, after B) stored C, A, B, and D
// (4) that nobody follows; 5 is in no group.
TEST_F(WorkflowElementsTest, EveryActionTypeHasOneElementAndAGroupShowsItsChildrenInPrecedentOrder) {
  for (int key : {1, 2, 3, 4, 5, 10}) Type(key);
  Entry(101, 10, 3, 2);
  Entry(102, 10, 4);
  Entry(103, 10, 1);
  Entry(104, 10, 2, 1);
  BuildWorkflowElements(List);
  EXPECT_EQ(List.Count(), 6);
  const TR_RuleElement* group = List.Find(10);
  ASSERT_NE(group, nullptr);
  EXPECT_TRUE(group->IsGroup);
  EXPECT_EQ(Children(group), std::vector<int>({1, 2, 3, 4}));
  const TR_RuleElement* plain = List.Find(5);
  EXPECT_FALSE(plain->IsGroup);
  EXPECT_TRUE(plain->Links.empty());
  EXPECT_EQ(List.FindOrCreate(5), plain);  // never a second element
  EXPECT_TRUE(group->HasChild(3));
  EXPECT_FALSE(group->HasChild(5));
  EXPECT_FALSE(group->ChildrenChanged);
}

TEST_F(WorkflowElementsTest, AGroupLinksOnlyTheEntriesOfItsOwnObsoleteState) {
  Type(1);
  Type(2);
  Type(10);
  Type(20, true);
  Entry(101, 10, 1);
  Entry(102, 10, 2, 0, true);  // retired from a current group
  Entry(103, 20, 1);           // current under a retired group
  Entry(104, 20, 2, 0, true);
  BuildWorkflowElements(List);
  EXPECT_EQ(Children(List.Find(10)), std::vector<int>({1}));
  EXPECT_EQ(Children(List.Find(20)), std::vector<int>({2}));
}

// Cyclic data as a server may hold it: each walk comes to rest.
TEST_F(WorkflowElementsTest, PrecedentCyclesAndGroupsInsideThemselvesEndTheWalks) {
  for (int key : {1, 2, 3, 4, 10, 20, 30}) Type(key);
  // In group 10: 1 after 3, 2 after 1, 3 after 2; 4 after itself.
  Entry(101, 10, 1, 3);
  Entry(102, 10, 2, 1);
  Entry(103, 10, 3, 2);
  Entry(104, 10, 4, 4);
  // Groups 20 and 30 hold each other; 30 also holds itself.
  Entry(105, 20, 30);
  Entry(106, 30, 20);
  Entry(107, 30, 30);
  BuildWorkflowElements(List);
  // The chain is cut where it closes on the first link: 1 starts it, 2 and 3 follow; 4 stands alone.
  EXPECT_EQ(Children(List.Find(10)), std::vector<int>({1, 2, 3, 4}));
  EXPECT_TRUE(List.Find(20)->ContainsAction(30));
  EXPECT_TRUE(List.Find(20)->ContainsAction(20));
  EXPECT_FALSE(List.Find(20)->ContainsAction(1));
  EXPECT_FALSE(List.Find(30)->ContainsAction(4));
}

TEST_F(WorkflowElementsTest, LinksAreRetargetedRemovedCancelledAndRetired) {
  for (int key : {1, 2, 3, 10, 20}) Type(key);
  Entry(101, 10, 1);
  Entry(102, 10, 2);
  BuildWorkflowElements(List);
  TR_RuleElement* group = List.Find(10);
  // A link of a known entry takes the new child in place.
  EXPECT_EQ(group->AddOrUpdateLink(102, List.FindOrCreate(3)), 1);
  EXPECT_EQ(Children(group), std::vector<int>({1, 3}));
  // A created entry marks the children changed; cancelling drops it and the mark.
  TRAdminObject* added = Entry(103, 20, 2);
  added->Created = true;
  TR_RuleElement* other = List.FindOrCreate(20);
  other->AddOrUpdateLink(103, List.FindOrCreate(2));
  EXPECT_TRUE(other->ChildrenChanged);
  other->CancelLinks();
  EXPECT_FALSE(other->ChildrenChanged);
  EXPECT_EQ(other->IndexOfLink(103), -1);
  EXPECT_TRUE(DM()->ObjNotFound(28, 103));
  // Retiring the links retires their entries.
  group->SetLinksObsolete(true);
  EXPECT_TRUE(DM()->IsObsolete(28, 101));
  EXPECT_TRUE(DM()->IsObsolete(28, 102));
  // Two links to one action type: the entry of the last one comes back.
  group->AddOrUpdateLink(104, List.FindOrCreate(1));
  EXPECT_EQ(group->RemoveLinksTo(1), 104);
  EXPECT_EQ(Children(group), std::vector<int>({3}));
  EXPECT_EQ(group->RemoveLinksTo(9), 0);
  TActionTypesList rows;
  rows.Items = {{201, 5}, {202, 6}, {203, 5}};
  EXPECT_EQ(rows.FindEntryOfAction(5), 201);
  EXPECT_EQ(rows.FindEntryOfAction(7), 0);
}

}  // namespace
