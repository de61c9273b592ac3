// The Workflow Tool's commands over action groups and their entries, on the
// starter hierarchy: Dispatch (230) runs Pack, Ship, Deliver and Quality
// Check (240); Quality Check holds Inspect (241); Loop One (250) holds Loop
// Two and Loop Step; Paperwork (221) holds Filing and Collect Forms (223).
// Each row starts from the starter data; the object held is the one each
// command locks last.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/data/RDataMan.h"
#include "src/tools/workflow/WorkflowTool.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using F = TfrmWorkflow;
using W = WireSession;
constexpr int Types = F::ActionTypeClass, Entries = F::HierarchyClass;
constexpr int Paperwork = 221, CollectForms = 223, Dispatch = 230, Pack = 231, QualityCheck = 240, Inspect = 241,
              LoopOne = 250;

// The key the server gives the entry of a pair.
constexpr int Entry(int parent, int child) { return (parent - 1) * 46340 + child; }

F* Tool(TfrmBaseMaint* tool) { return dynamic_cast<F*>(tool); }

void Focus(QWidget* w) {
  w->setFocus();
  QApplication::processEvents();
}

TTreeNode* GroupNode(TTreeView* tree, int key) {
  for (TTreeNode* n = tree->Items().GetFirstNode()->GetFirstChild(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == key) return n;
  return nullptr;
}

// A group's node, or one of its children's, selected in the tree of its state with the tree focused.
void SelectInGroups(F* tool, int group, int child = 0) {
  tool->pgcMain->SetActivePage(tool->tsActionGroups);
  const bool obsolete = GetDataMan()->IsObsolete(Types, group);
  tool->pgcListViewActionGroup->SetActivePage(obsolete ? tool->tsObsoleteActionGroup : tool->tsCurrentActionGroup);
  QApplication::processEvents();
  TTreeView* tree = obsolete ? tool->tvObsoleteActionGroup : tool->tvCurrentActionGroup;
  TTreeNode* node = GroupNode(tree, group);
  ASSERT_NE(node, nullptr) << group;
  tree->SetSelected(node);
  Focus(tree);
  if (!child) return;
  node->Expand(false);
  for (TTreeNode* n = node->GetFirstChild(); n; n = n->GetNextSibling())
    if (static_cast<int>(n->Data()) == child) {
      tree->SetSelected(n);
      Focus(tree);
      return;
    }
  FAIL() << child << " in " << group;
}

// An action type selected on the "Action Type" page, in the tree of its state.
void SelectType(F* tool, int key) {
  tool->pgcMain->SetActivePage(tool->TabSheet1);
  QApplication::processEvents();
  TTreeNode* node = tool->FindNode(Types, key);
  ASSERT_NE(node, nullptr) << key;
  tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
  node->TreeView()->SetSelected(nullptr);
  node->TreeView()->SetSelected(node);
  Focus(node->TreeView());
  ASSERT_EQ(tool->GetObjectKey(), key);
}

// The current entries of each group and the obsolete dates of the action
// types, as another session reads them.
std::string Stored(const CorvexServer& server, std::initializer_list<int> groups, std::initializer_list<int> types) {
  std::string text;
  W other;
  std::string error;
  if (!other.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(other.SessionId)}, {2, W::Int(2)}, {3, W::Int(Entries)},
                                                 {7, W::Int(1)}, {8, W::Ints({F::ParentFact})}});
  if (other.Call("KVO_GetFactBased", in, &out, &error) != 0) return "call: " + error;
  for (int group : groups) {
    text += std::to_string(group) + ':';
    for (size_t i = 0; i < out.at(3).Size(); ++i)
      if (out.at(8).Size() > i && std::string(out.at(8).At(i).Text()) == std::to_string(group))
        text += ' ' + std::to_string(out.at(3).At(i).Int());
    text += '\n';
  }
  other.Logout();
  for (int type : types) text += StoredFacts(server, Types, type, {F::ObsoleteDateFact});
  return text;
}

// A group and its current entries (or all of them), as this session's data hold them. An
// entry is named by the key of its pair, as the server and a second session
// know it (this session's data keep entries under keys of their own).
std::vector<TRObjRef> GroupAndEntries(int group, bool obsoleteToo = false) {
  TRDataMan* dm = GetDataMan();
  std::vector<int> children;
  int entry = 0;
  dm->ObjIterInit(Entries, entry);
  while (dm->ObjIterNext(Entries, entry))
    if (dm->GetObjRefKey(Entries, entry, F::ParentFact) == group && (obsoleteToo || !dm->IsObsolete(Entries, entry)))
      children.push_back(dm->GetObjRefKey(Entries, entry, F::ChildFact));
  std::sort(children.begin(), children.end());
  std::vector<TRObjRef> objects{{Types, group}};
  for (int child : children) objects.push_back({Entries, Entry(group, child)});
  return objects;
}

// An entry as this session's data key it: by its pair.
TRObjRef ClientEntry(TRObjRef object) {
  if (object.first != Entries) return object;
  TRDataMan* dm = GetDataMan();
  int entry = 0;
  dm->ObjIterInit(Entries, entry);
  while (dm->ObjIterNext(Entries, entry))
    if (Entry(dm->GetObjRefKey(Entries, entry, F::ParentFact), dm->GetObjRefKey(Entries, entry, F::ChildFact)) ==
        object.second)
      return {Entries, entry};
  return object;
}

std::vector<TCommandRow> EntriesByPair(std::vector<TCommandRow> rows) {
  for (TCommandRow& row : rows) row.ClientKey = ClientEntry;
  return rows;
}

const TCommandRows rows(EntriesByPair({
    // Make Obsolete on a child's node takes it out of its group: the group and the entry.
    {"Workflow_RemoveChild", RegisterWorkflowTool, Entries,
     [] { return std::vector<TRObjRef>{{Types, Dispatch}, {Entries, Entry(Dispatch, QualityCheck)}}; },
     [] { return TRObjRef{Entries, Entry(Dispatch, QualityCheck)}; },
     [](TfrmBaseMaint* base) { SelectInGroups(Tool(base), Dispatch, QualityCheck); },
     [](TfrmBaseMaint* base) { base->MakeObsolete(); },
     [](const CorvexServer& server) { return Stored(server, {Dispatch}, {}); },
     [](TfrmBaseMaint* base) {
       SelectInGroups(Tool(base), Dispatch);
       UndoInTable(base);
     }},
    // Make Obsolete of a group no other holds: the group and every entry of it.
    {"Workflow_GroupObsolete", RegisterWorkflowTool, Entries, [] { return GroupAndEntries(Dispatch); },
     [] { return GroupAndEntries(Dispatch).back(); },
     [](TfrmBaseMaint* base) { SelectInGroups(Tool(base), Dispatch); },
     [](TfrmBaseMaint* base) { base->MakeObsolete(); },
     [](const CorvexServer& server) { return Stored(server, {Dispatch}, {Dispatch}); },
     [](TfrmBaseMaint* base) {
       SelectInGroups(Tool(base), Dispatch);
       UndoInTable(base);
     }},
    // Restore of a group made obsolete and saved: the group and its entries again.
    {"Workflow_GroupRestored", RegisterWorkflowTool, Entries, [] { return GroupAndEntries(Dispatch, true); },
     [] { return GroupAndEntries(Dispatch, true).back(); },
     [](TfrmBaseMaint* base) { SelectInGroups(Tool(base), Dispatch); },
     [](TfrmBaseMaint* base) { base->Restore(); },
     [](const CorvexServer& server) { return Stored(server, {Dispatch}, {Dispatch}); },
     [](TfrmBaseMaint* base) {
       SelectInGroups(Tool(base), Dispatch);
       UndoInTable(base);
     },
     [](TfrmBaseMaint* base) {
       SelectInGroups(Tool(base), Dispatch);
       base->MakeObsolete();
     }},
    // A child cut from one group and pasted into another: both groups and the child's entry.
    {"Workflow_MoveChild", RegisterWorkflowTool, Entries,
     [] {
       return std::vector<TRObjRef>{{Types, QualityCheck}, {Types, LoopOne}, {Entries, Entry(QualityCheck, Inspect)}};
     },
     [] { return TRObjRef{Entries, Entry(QualityCheck, Inspect)}; },
     [](TfrmBaseMaint* base) {
       F* tool = Tool(base);
       ASSERT_NO_FATAL_FAILURE(SelectInGroups(tool, QualityCheck, Inspect));
       tool->CutObject();
     },
     [](TfrmBaseMaint* base) {
       SelectInGroups(Tool(base), LoopOne);
       Tool(base)->PasteObject();
     },
     [](const CorvexServer& server) { return Stored(server, {QualityCheck, LoopOne}, {}); }},
    // Make Obsolete of an action type on its own page takes it out of its groups too.
    {"Workflow_ActionTypeObsolete", RegisterWorkflowTool, Entries,
     [] {
       return std::vector<TRObjRef>{{Types, CollectForms}, {Types, Paperwork}, {Entries, Entry(Paperwork, CollectForms)}};
     },
     [] { return TRObjRef{Entries, Entry(Paperwork, CollectForms)}; },
     [](TfrmBaseMaint* base) { SelectType(Tool(base), CollectForms); },
     [](TfrmBaseMaint* base) { base->MakeObsolete(); },
     [](const CorvexServer& server) { return Stored(server, {Paperwork}, {CollectForms}); },
     [](TfrmBaseMaint* base) {
       SelectType(Tool(base), CollectForms);
       UndoInTable(base);
     }},
}));

}  // namespace

// The "later work" case's new object: a new child in a group whose children
// the command changed, a child copied and pasted there (New only adds a row
// whose child is still to be chosen). A new entry is a command of its own on
// the group, which Undo of the earlier command takes back first.
namespace {

std::function<TRObjRef(TfrmBaseMaint*)> NewChildOf(int group) {
  return [group](TfrmBaseMaint* base) {
    // Inspect, or Pack into Loop One, which holds Inspect after the move.
    if (group == LoopOne)
      SelectInGroups(Tool(base), Dispatch, Pack);
    else
      SelectInGroups(Tool(base), QualityCheck, Inspect);
    Tool(base)->CopyObject();
    SelectInGroups(Tool(base), group);
    const TRObjRef entry = MadeBy(Entries, [&] {
      Tool(base)->PasteObject();
      QApplication::processEvents();
    });
    EXPECT_EQ(GetDataMan()->GetObjRefKey(Entries, entry.second, F::ParentFact), group) << "pasted into the group";
    return entry;
  };
}

const bool laterMade = [] {
  for (TCommandRow& row : CommandRows()) {
    int group = 0;
    if (row.Name == "Workflow_RemoveChild" || row.Name == "Workflow_GroupRestored") group = Dispatch;
    if (row.Name == "Workflow_MoveChild") group = LoopOne;
    if (row.Name == "Workflow_ActionTypeObsolete") group = Paperwork;
    if (group) {
      row.MakeLater = NewChildOf(group);
      row.LaterList = StoredMembers(Entries, F::ParentFact, group);
    } else if (row.Name == "Workflow_GroupObsolete") {
      row.NoLaterMade = "the group goes obsolete with its entries: the tool makes no child in an obsolete group";
    }
  }
  return true;
}();

}  // namespace
