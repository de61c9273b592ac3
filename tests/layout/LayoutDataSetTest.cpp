// Layout data sets over the server's contract model (Contract with the
// association ContractParty between Contract and Party, SubContracts over its
// own class, an obsolete subset and a number), read through the data manager:
// children made and freed by links, matching, the position rule of the
// search, the tree for a class choice, the collectors; and the data-set view.
#include <QApplication>
#include <climits>

#include "data/ClassFactServerLists.h"
#include "platform/vcl/Dialogs.h"
#include "src/data/RDataMan.h"
#include "src/layout/DataSetView.h"
#include "src/layout/LayoutDataSet.h"
#include "src/layout/LayoutGroups.h"
#include "stubs/CoreTestSupport.h"
#include "support/Screenshots.h"

namespace {

constexpr int Contract = 2471, Party = 2472, ContractParty = 2473, Address = 2474, Role = 2475;
constexpr int Parties = 47002, OldDocuments = 47003, SubContracts = 47005, Addresses = 47022, Roles = 47033;

class LayoutDataSetTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Boxes << r.Text;
      return int(mrOk);
    });
  }
  void TearDown() override {
    vcl::SetDialogAnswerer({});
    Groups.clear();
    DM()->ReleaseAll(true);
    ClassFactServerLists::TearDown();
  }
  // A root for a class, linked once without a group.
  static std::unique_ptr<TRLayoutDataSet> LinkedRoot(int classKey, bool layoutRoot = false) {
    auto root = std::make_unique<TRLayoutDataSet>(layoutRoot);
    root->SetMasterClass(classKey);
    root->Link(true, nullptr);
    return root;
  }
  // A group control at a position, linked to the data set.
  TResizeGroup* LinkGroup(TRLayoutDataSet* dataSet, int position) {
    Groups.push_back(std::make_unique<TResizeGroup>());
    Groups.back()->Position = position;
    dataSet->Link(true, Groups.back().get());
    return Groups.back().get();
  }
  static TRLayoutDataSet* ChildByFact(TRLayoutDataSet* d, int fact) {
    for (int i = 0; i < d->ChildCount(); ++i)
      if (d->Child(i)->RefFact == fact) return d->Child(i);
    return nullptr;
  }
  static QStringList ChildNames(const TRLayoutDataSet* d) {
    QStringList names;
    for (int i = 0; i < d->ChildCount(); ++i) names << d->Child(i)->DataSetName;
    return names;
  }
  std::vector<std::unique_ptr<TResizeGroup>> Groups;
  QStringList Boxes;
};

TEST_F(LayoutDataSetTest, LinksMakeAndFreeTheReferenceChildren) {
  auto root = std::make_unique<TRLayoutDataSet>(false);
  EXPECT_EQ(root->DataSetName, "Root");
  root->SetMasterClass(Contract);
  EXPECT_EQ(root->ChildCount(), 0) << "children come with the first link";
  root->Link(true, nullptr);
  // The obsolete subset and the number give no child.
  EXPECT_EQ(ChildNames(root.get()), (QStringList{"M-C2471:BR0-C2473:BR47002", "M-C2471:BR0-C2471:BR47005"}));
  TRLayoutDataSet* parties = ChildByFact(root.get(), Parties);
  ASSERT_TRUE(parties);
  EXPECT_EQ(parties->MasterClass, ContractParty);
  EXPECT_EQ(parties->ParentDataSet, root.get());
  EXPECT_EQ(parties->AssocClassA, 0) << "the end leading back to Contract is left out";
  EXPECT_EQ(parties->AssocClassB, Party);
  EXPECT_FALSE(ChildByFact(root.get(), OldDocuments));

  // A second link adds nothing.
  root->Link(true, nullptr);
  EXPECT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->LinkCount, 2);

  // The association class's own subsets, then those of its far end.
  TResizeGroup* g = LinkGroup(parties, 3);
  EXPECT_EQ(g->DataSet, parties);
  EXPECT_EQ(ChildNames(parties), (QStringList{"M-C2473:BR47002-C2475:BR47033", "M-C2473:BR47002-C2474:BR47022"}));
  EXPECT_EQ(root->LinkedChildCount(), 1);

  // The last unlink frees every child, tree children included; the group is let go.
  parties->AddTreeDataSet(Party);
  EXPECT_EQ(parties->ChildCount(), 3);
  parties->Link(false, g);
  EXPECT_EQ(parties->ChildCount(), 0);
  EXPECT_EQ(g->DataSet, nullptr);
  EXPECT_TRUE(parties->LinkedGroups().empty());
  root->Link(false, nullptr);
  EXPECT_EQ(root->ChildCount(), 2) << "one link is left";
  root->Link(false, nullptr);
  EXPECT_EQ(root->ChildCount(), 0);

  // Without a class the first link raises, stays counted and makes no children.
  TRLayoutDataSet bare;
  TResizeGroup group;
  try {
    bare.Link(true, &group);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Master class is not set yet.");
  }
  EXPECT_EQ(bare.LinkCount, 1);
  EXPECT_EQ(group.DataSet, &bare);
  EXPECT_EQ(bare.ChildCount(), 0);

  // A reference subset given first sets the class through the fact.
  TRLayoutDataSet byFact;
  byFact.SetRefFact(Parties);
  EXPECT_EQ(byFact.MasterClass, ContractParty);
  EXPECT_EQ(byFact.AssocClassB, Party);
}

TEST_F(LayoutDataSetTest, MatchingByFactClassAndHierarchy) {
  auto root = LinkedRoot(Contract);
  TRLayoutDataSet* parties = ChildByFact(root.get(), Parties);
  TRLayoutDataSet* subs = ChildByFact(root.get(), SubContracts);
  root->AddTreeDataSet(Party);
  const TRLayoutDataSet* tree = root->Child(2);
  ASSERT_TRUE(parties && subs && tree->IsTree);
  EXPECT_EQ(tree->DataSetName, "TREE-M-C2471:BR0-C2472:BR0");
  const struct {
    const TRLayoutDataSet* DataSet;
    int Class, Fact;
    bool Hierarchy, Matches;
    const char* Why;
  } cases[] = {
      {parties, 0, Parties, false, true, "by fact"},
      {parties, Address, Parties, false, true, "a fact ignores the class"},
      {parties, 0, SubContracts, false, false, "another fact"},
      {parties, 0, 0, false, true, "both keys 0"},
      {root.get(), 0, 0, false, true, "both keys 0, a root"},
      {tree, 0, 0, false, false, "a tree data set never matches"},
      {tree, Party, 0, false, false, "not even by its class"},
      {parties, ContractParty, 0, false, true, "by master class"},
      {parties, Party, 0, false, true, "by association class"},
      {parties, Party, 0, true, false, "no association class with the hierarchy flag"},
      {parties, ContractParty, 0, true, false, "hierarchy: a subset of another class"},
      {subs, Contract, 0, true, true, "hierarchy: a subset over its own class with a parent fact"},
      {subs, 0, SubContracts, true, true, "hierarchy by fact"},
      {root.get(), Contract, 0, true, false, "hierarchy: no subset"},
      {root.get(), Contract, 0, false, true, "the root by class"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.DataSet->Matches(c.Class, c.Fact, c.Hierarchy), c.Matches) << c.Why;

  int count = 0;
  root->CountMatches(Contract, 0, false, count);
  EXPECT_EQ(count, 2) << "root and SubContracts; positions play no part";
  count = 0;
  root->CountMatches(0, 0, false, count);
  EXPECT_EQ(count, 3) << "the tree data set is not counted";

  EXPECT_TRUE(parties->HasClass(Party));
  EXPECT_TRUE(parties->HasClass(ContractParty));
  EXPECT_FALSE(parties->HasClass(Contract)) << "the left-out end";
}

TEST_F(LayoutDataSetTest, FindDataSetKeepsTheMasterGroupFirst) {
  // Under a layout root every position is open.
  auto layout = LinkedRoot(Contract, true);
  TRLayoutDataSet* parties = ChildByFact(layout.get(), Parties);
  int lowest = INT_MAX;
  EXPECT_EQ(layout->FindDataSet(ContractParty, 0, false, false, lowest, 1), parties);
  EXPECT_EQ(lowest, INT_MAX);

  // Roles hang off Parties, whose group stands at 3.
  TResizeGroup* partiesGroup = LinkGroup(parties, 3);
  LinkGroup(parties, 6);
  TRLayoutDataSet* roles = ChildByFact(parties, Roles);
  ASSERT_TRUE(roles);
  const struct {
    int Position, Override;
    TRLayoutDataSet* Found;
    int Lowest;
  } cases[] = {
      {2, layout::NullInteger, nullptr, 3},  // the master group stands later
      {3, layout::NullInteger, nullptr, 3},  // at the same position is not before
      {4, layout::NullInteger, roles, INT_MAX},
      {2, 1, roles, INT_MAX},  // the override stands in for the position
  };
  for (const auto& c : cases) {
    partiesGroup->PositionOverride = c.Override;
    lowest = INT_MAX;
    EXPECT_EQ(layout->FindDataSet(Role, 0, false, false, lowest, c.Position), c.Found) << c.Position;
    EXPECT_EQ(lowest, c.Lowest) << c.Position;
  }
  partiesGroup->PositionOverride = layout::NullInteger;
  lowest = INT_MAX;
  EXPECT_EQ(layout->FindDataSet(Role, 0, true, false, lowest, 1), roles) << "ignoring positions";
  EXPECT_EQ(layout->FindFirstDataSet(0, Roles), roles);
  EXPECT_EQ(layout->FindFirstDataSet(0, OldDocuments), nullptr);

  // A match turned away hides its own children, even one that would be taken.
  auto root = LinkedRoot(Contract);
  LinkGroup(root.get(), 8);
  TRLayoutDataSet* subs = ChildByFact(root.get(), SubContracts);
  LinkGroup(subs, 1);
  TRLayoutDataSet* subSubs = ChildByFact(subs, SubContracts);
  ASSERT_TRUE(subSubs);
  lowest = INT_MAX;
  EXPECT_EQ(subs->FindDataSet(Contract, 0, false, false, lowest, 5), nullptr);
  EXPECT_EQ(lowest, 8);
  lowest = INT_MAX;
  EXPECT_EQ(subSubs->FindDataSet(Contract, 0, false, false, lowest, 5), subSubs) << "alone it is taken";
  // The search goes on with the siblings of a match turned away.
  TRLayoutDataSet* subParties = ChildByFact(subs, Parties);
  lowest = INT_MAX;
  EXPECT_EQ(root->FindDataSet(ContractParty, 0, false, false, lowest, 5), subParties);
  EXPECT_EQ(lowest, 8) << "Parties directly below the root was turned away";

  // A freed group is no longer counted (held weakly).
  Groups.erase(Groups.begin() + 2);  // the root's group at 8
  EXPECT_EQ(subs->ParentMinPosition(), INT_MAX);
  EXPECT_EQ(root->LinkedGroups().size(), 0u);
}

TEST_F(LayoutDataSetTest, TreeChildrenAndCollectors) {
  auto root = LinkedRoot(Contract);
  root->AddTreeDataSet(Party);
  LinkGroup(root.get(), 4);
  int lowest = 0;
  EXPECT_EQ(root->FindTreeChild(Party, 4, lowest), nullptr);
  EXPECT_EQ(lowest, 4);
  EXPECT_EQ(root->FindTreeChild(Party, 5, lowest), root->Child(2));
  EXPECT_EQ(root->FindTreeChild(Address, 5, lowest), nullptr);

  TRLayoutDataSet* parties = ChildByFact(root.get(), Parties);
  LinkGroup(parties, 5);
  std::vector<int> all, linked;
  root->CollectClasses(all);
  root->CollectLinkedClasses(linked);
  // Contract, Parties (ContractParty, Party) with Roles and Addresses, SubContracts (Contract), the tree's Party.
  EXPECT_EQ(all, (std::vector<int>{Contract, ContractParty, Party, Role, Address}));
  // The tree child and SubContracts are not linked; Roles and Addresses neither.
  EXPECT_EQ(linked, (std::vector<int>{Contract, ContractParty, Party}));
  std::vector<int> none;
  TRLayoutDataSet unset;
  unset.CollectClasses(none);
  EXPECT_EQ(none, std::vector<int>{0}) << "the master class comes first, also when 0";
}

TEST_F(LayoutDataSetTest, FillTreeShowsWhatMayBeChosen) {
  TTreeView tree;
  auto root = LinkedRoot(Contract);
  TRLayoutDataSet* parties = ChildByFact(root.get(), Parties);
  LinkGroup(parties, 2);
  const auto rows = [&] {
    QStringList out;
    for (TTreeNode* n = tree.Items().GetFirstNode(); n; n = n->GetNext())
      out << QStringLiteral("%1%2 [%3]").arg(QString(n->Level() * 2, ' '), n->Text()).arg(n->data(0, layout::ImageIndexRole).toInt());
    return out;
  };
  root->FillTree(&tree.Items(), nullptr, {}, Role);
  // SubContracts holds no Role: its subtree is left out.
  EXPECT_EQ(rows(), (QStringList{"Contract [1]", "  ContractParty : Parties [1]", "    PartyRole : Roles [0]"}));
  TTreeNode* last = tree.Items().GetFirstNode()->GetFirstChild()->GetFirstChild();
  EXPECT_EQ(last->data(0, layout::SelectedIndexRole).toInt(), 0);
  EXPECT_EQ(reinterpret_cast<TRLayoutDataSet*>(last->Data()), ChildByFact(parties, Roles));

  // A match the filter refuses shows image 1.
  tree.Items().Clear();
  root->FillTree(&tree.Items(), nullptr, [](const TRLayoutDataSet* d) { return d->RefFact != Roles; }, Role);
  EXPECT_EQ(rows().last(), "    PartyRole : Roles [1]");

  // A class without subsets: one item, choosable.
  tree.Items().Clear();
  auto address = LinkedRoot(Address);
  EXPECT_EQ(address->ChildCount(), 0);
  address->FillTree(&tree.Items(), nullptr, {}, Address);
  EXPECT_EQ(rows(), QStringList{"Address [0]"});

  // Nothing for a class the tree does not hold.
  tree.Items().Clear();
  address->FillTree(&tree.Items(), nullptr, {}, Role);
  EXPECT_EQ(tree.Items().Count(), 0);
}

TEST_F(LayoutDataSetTest, TheDataSetViewListsGroupsAndDataSets) {
  ASSERT_TRUE(DM()->LoadClassFacts(159, false));
  ASSERT_TRUE(DM()->GetNames(159));
  auto root = LinkedRoot(Contract, true);
  TRLayoutDataSet* parties = ChildByFact(root.get(), Parties);
  TRLayoutDataSet* subs = ChildByFact(root.get(), SubContracts);
  LinkGroup(parties, 2);
  LinkGroup(ChildByFact(parties, Roles), 3);

  TfrmDataSetView view;
  EXPECT_EQ(view.Caption(), "Instantiated Data Set View");
  EXPECT_EQ(view.size(), QSize(687, 570));
  view.FillGroups({1, 0, 2, 999});
  view.FillDataSets({parties, nullptr, subs, parties});
  QStringList groups;
  for (TTreeNode* n = view.tvGroups->Items().GetFirstNode(); n; n = n->GetNext()) groups << n->Text();
  EXPECT_EQ(groups, (QStringList{"0 : LayGroup1", "2 : LayGroup2"}));
  QStringList sets;
  for (TTreeNode* n = view.tvDataSets->Items().GetFirstNode(); n; n = n->GetNext())
    sets << QString(n->Level() * 2, ' ') + n->Text();
  const QStringList partiesLines = {
      "{i} : ContractParty Reference Subset: 47002 Parties",
      "  Assoc B : Party",
      "  Dependents : 1",
      "    PartyRole - Reference Subset: Roles (47033) from (RefB: Party class)",
      "  0 : 47033 Roles",
      "    Dependents : 0",
      "  1 : 47022 Addresses",
      "    Dependents : 0",
  };
  QStringList expected = QStringList(partiesLines).replaceInStrings("{i}", "0");
  // SubContracts is not linked: no children, and no "Assoc" lines.
  expected << "2 : Contract Reference Subset: 47005 SubContracts" << "  Dependents : 0";
  expected << QStringList(partiesLines).replaceInStrings("{i}", "3");
  EXPECT_EQ(sets, expected);
  EXPECT_TRUE(Boxes.isEmpty()) << Boxes.join('\n').toStdString();

  view.tvDataSets->expandAll();
  view.show();
  QApplication::processEvents();
  EXPECT_TRUE(view.grab().save(ScreenshotPath(QStringLiteral("dataset_view.png"))));
  view.btnClose->click();
  EXPECT_FALSE(view.isVisible());
}

}  // namespace
