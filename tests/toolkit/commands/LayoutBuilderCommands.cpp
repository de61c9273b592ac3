// The layout builder's commands over several objects, on the starter layouts
// of the builder's seeds. The builder opens from the Interface Design Tool
// (Edit Layout) as a modal window, which the table's dialog answerer would
// answer at once: each row opens it the same road (the main window's modal
// tool call) and works it while it is made, before it would be shown, then
// presses OK, which leaves the edits to the main window's Save. Undo takes
// the command back through the journal by one of its objects, as the
// Interface Design Tool's Undo does for the object selected there.
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/RInterfaceDesign.h"
#include "src/layout/ResizePanel.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/ToolHost.h"
#include "src/tools/interface/IdtConfigTool.h"
#include "src/tools/layoutbuilder/LayoutBuilder.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using idt::ClsGroup, idt::ClsLayout, idt::ClsLayoutFact, idt::ClsTemplate, idt::ClsTreeNode;

// The builder's seeds, each row on objects of its own (the rows share one
// server): the child layout (ShipmentPanel, NotesPanel, the overlay,
// WeightPanel as its child), the foreign grid layout (ShipmentPanel,
// DepotGrid), the builder layout's ShipmentPanel (Name, PieceCount), the
// expression layout's VolumePanel (Name, Volume) and the voyage layout's
// first five groups.
constexpr int ChildLayout = 49005, ForeignGridLayout = 49002, BuilderLayout = 49001, ExpressionLayout = 49007,
              VoyageLayout = 53000;
constexpr int NotesPanel = 49006, ShipmentPanel = 49001, VolumePanel = 49011;
constexpr int NotesGroup = 49007, OverlayGroup = 49008, WeightGroup = 49009, NotesFact = 49006;
constexpr int ForeignShipmentGroup = 49002, DepotGroup = 49003;
constexpr int NameFact = 49001, CountFact = 49002, VolumeNameFact = 49009, VolumeFact = 49010;
constexpr int FactName = 15601, FactWeight = 15605, FactCount = 15604, FactSentOn = 15606;
constexpr int VoyageNotePanel = 53003, VoyageGrid = 53004;
// The membership layout's association tree: Duties under the root, SubDuties
// under it, Handovers under that, each fact node followed by its class node.
constexpr int MembershipLayout = 53500, MembershipTree = 53500, DutiesNode = 53501, HandoversClassNode = 53506;
constexpr int FactHandovers = 16432, FactSubDuties = 16433;
// Obsolete dates: template 786, group 763, layout fact 800, tree node 844; a template's nodes 847; a group's position 761, a layout fact's order 832.

void RegisterTools() {
  RegisterInterfaceDesignTool();
  RegisterLayoutBuilderTool();
}

// Edit Layout's road: the builder made on the layout, worked, then OK.
void WorkBuilder(int layout, const std::function<void(TfrmLayoutBuilder*)>& work) {
  auto* main = dynamic_cast<TfrmConfigLoomstead*>(ToolHost());
  if (!main) return;
  main->CreateConfigToolExt2(ClsLayout, layout, 0, [&](int) {
    if (auto* b = main->ModalForms().empty() ? nullptr : dynamic_cast<TfrmLayoutBuilder*>(main->ModalForms().back())) {
      work(b);
      b->btnOkClick();
    }
  });
}

// Undo by one object of the command; the tool shows the result.
std::function<void(TfrmBaseMaint*)> TakeBack(int cls, int key) {
  return [cls, key](TfrmBaseMaint* tool) {
    DM()->TakeBackCommand(cls, key);
    tool->RefreshDisplay();
  };
}

std::string Facts(const CorvexServer& server, const std::vector<std::tuple<int, int, std::vector<int>>>& objects) {
  std::string text;
  for (const auto& [cls, key, facts] : objects)
    text += std::to_string(cls) + '/' + std::to_string(key) + '\n' + StoredFacts(server, cls, key, facts);
  return text;
}

void SelectNothing(TfrmBaseMaint*) {}

// The objects of a command, read as the builder reads them when it opens
// (its layout facts and tree nodes are no class the Interface Design Tool
// loads, and a template's fact list names layout facts), so that the user
// can edit or lock them before the command.
std::function<std::vector<TRObjRef>()> Loaded(std::vector<TRObjRef> objects) {
  return [objects] {
    for (int cls : {ClsLayoutFact, ClsTreeNode}) {
      DM()->LoadClass(cls);
      DM()->ReloadNames(cls);
    }
    return objects;
  };
}

// The user's own new layout fact, placed last in a template's group through
// the builder before the command, which then numbers or removes it too.
std::function<TRObjRef(TfrmBaseMaint*)> PlacedByTheUser(int layout, int templateKey, int fact) {
  return [=](TfrmBaseMaint*) {
    return MadeBy(ClsLayoutFact, [&] {
      WorkBuilder(layout, [&](TfrmLayoutBuilder* b) {
        b->ShowTemplate(templateKey, true);
        b->AddLayoutFact(fact, -1);
      });
    });
  };
}

// The user's own new group: a template placed last on a layout through the
// builder before the command, which then moves it up.
std::function<TRObjRef(TfrmBaseMaint*)> GroupPlacedByTheUser(int layout, int templateKey) {
  return [=](TfrmBaseMaint*) {
    int group = 0;
    WorkBuilder(layout, [&](TfrmLayoutBuilder* b) { group = b->PlaceTemplate(templateKey); });
    EXPECT_GT(group, 0) << "the builder placed no group";
    return TRObjRef{ClsGroup, group};
  };
}

const TCommandRows rows({
    // The group, its template and layout fact go, the groups behind it move up; the layout fact is locked last.
    // Undo by that layout fact: the user's own fact placed before in the template was a command on the
    // same group, which Undo by the group would take back as well.
    {"LayoutBuilder_DeleteGroup", RegisterTools, TfrmConfig::ToolClass,
     Loaded({{ClsGroup, NotesGroup}, {ClsTemplate, NotesPanel}, {ClsGroup, OverlayGroup}, {ClsGroup, WeightGroup},
             {ClsLayoutFact, NotesFact}}),
     [] { return TRObjRef{ClsLayoutFact, NotesFact}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(ChildLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(NotesPanel, true);
         b->DeleteGroupClick();
       });
     },
     [](const CorvexServer& s) {
       return Facts(s, {{ClsTemplate, NotesPanel, {786}}, {ClsGroup, NotesGroup, {761, 763}},
                        {ClsLayoutFact, NotesFact, {800}}, {ClsGroup, OverlayGroup, {761}}, {ClsGroup, WeightGroup, {761}}});
     },
     TakeBack(ClsLayoutFact, NotesFact), {}, PlacedByTheUser(ChildLayout, NotesPanel, FactSentOn)},
    // The group leaves the layout and its template's list; the group behind it moves up.
    {"LayoutBuilder_RemoveGroup", RegisterTools, TfrmConfig::ToolClass,
     Loaded({{ClsGroup, ForeignShipmentGroup}, {ClsTemplate, ShipmentPanel}, {ClsGroup, DepotGroup}}),
     [] { return TRObjRef{ClsGroup, DepotGroup}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(ForeignGridLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(ShipmentPanel, true);
         b->RemoveGroupClick();
       });
     },
     [](const CorvexServer& s) {
       return Facts(s, {{ClsGroup, ForeignShipmentGroup, {761, 763}}, {ClsGroup, DepotGroup, {761}}});
     },
     TakeBack(ClsGroup, ForeignShipmentGroup), {}, GroupPlacedByTheUser(ForeignGridLayout, NotesPanel)},
    // The voyage grid moved to the front: the four groups before it move down a place.
    {"LayoutBuilder_MoveGroup", RegisterTools, TfrmConfig::ToolClass,
     [] {
       std::vector<TRObjRef> groups;
       for (int g = VoyageLayout; g <= VoyageGrid; ++g) groups.emplace_back(ClsGroup, g);
       return groups;
     },
     [] { return TRObjRef{ClsGroup, VoyageNotePanel}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(VoyageLayout, [](TfrmLayoutBuilder* b) { b->MoveGroupInLayout(4, -1); });
     },
     [](const CorvexServer& s) {
       std::vector<std::tuple<int, int, std::vector<int>>> groups;
       for (int g = VoyageLayout; g <= VoyageGrid; ++g) groups.emplace_back(ClsGroup, g, std::vector<int>{761});
       return Facts(s, groups);
     },
     TakeBack(ClsGroup, VoyageGrid)},
    // Weight placed second in ShipmentPanel: the template lists it, PieceCount is numbered again.
    {"LayoutBuilder_AddLayoutFact", RegisterTools, TfrmConfig::ToolClass,
     Loaded({{ClsTemplate, ShipmentPanel}, {ClsLayoutFact, CountFact}}),
     [] { return TRObjRef{ClsLayoutFact, CountFact}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(BuilderLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(ShipmentPanel, true);
         b->AddLayoutFact(FactWeight, 1);
       });
     },
     [](const CorvexServer& s) { return Facts(s, {{ClsLayoutFact, CountFact, {832}}}); },
     TakeBack(ClsLayoutFact, CountFact), {}, PlacedByTheUser(BuilderLayout, ShipmentPanel, FactSentOn)},
    // Name removed from VolumePanel: Volume moves up to first.
    {"LayoutBuilder_RemoveLayoutFact", RegisterTools, TfrmConfig::ToolClass,
     Loaded({{ClsTemplate, VolumePanel}, {ClsLayoutFact, VolumeNameFact}, {ClsLayoutFact, VolumeFact}}),
     [] { return TRObjRef{ClsLayoutFact, VolumeFact}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(ExpressionLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(VolumePanel, true);
         b->RemoveLayoutFact(FactName);
       });
     },
     [](const CorvexServer& s) {
       return Facts(s, {{ClsLayoutFact, VolumeNameFact, {800, 832}}, {ClsLayoutFact, VolumeFact, {832}}});
     },
     TakeBack(ClsLayoutFact, VolumeNameFact), {}, PlacedByTheUser(ExpressionLayout, VolumePanel, FactSentOn)},
    // Display After Fact: PieceCount to the front, the facts before it behind it.
    {"LayoutBuilder_MoveLayoutFact", RegisterTools, TfrmConfig::ToolClass,
     [] { return std::vector<TRObjRef>{{ClsLayoutFact, NameFact}, {ClsLayoutFact, CountFact}}; },
     [] { return TRObjRef{ClsLayoutFact, NameFact}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(BuilderLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(ShipmentPanel, true);
         b->SetCurrentFact(FactCount);
         b->MoveFactAfter(0);
       });
     },
     [](const CorvexServer& s) { return Facts(s, {{ClsLayoutFact, NameFact, {832}}, {ClsLayoutFact, CountFact, {832}}}); },
     TakeBack(ClsLayoutFact, CountFact)},
    // Handovers added under Duties: the template lists the fact node and its class node, both made.
    {"LayoutBuilder_AddAssocNode", RegisterTools, TfrmConfig::ToolClass,
     Loaded({{ClsLayout, MembershipLayout}, {ClsTemplate, MembershipTree}}),
     [] { return TRObjRef{ClsTemplate, MembershipTree}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(MembershipLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(MembershipTree, true);
         b->SelectAssocNode(DutiesNode);
         b->AddAssocNode(FactHandovers);
       });
     },
     [](const CorvexServer& s) { return Facts(s, {{ClsTemplate, MembershipTree, {847}}}); },
     TakeBack(ClsTemplate, MembershipTree)},
    // Delete Node on Duties: the branch's fact and class nodes go obsolete; Handovers' class node is locked last.
    {"LayoutBuilder_DeleteAssocNode", RegisterTools, TfrmConfig::ToolClass,
     [] {
       std::vector<TRObjRef> nodes;
       for (int n = DutiesNode; n <= HandoversClassNode; ++n) nodes.emplace_back(ClsTreeNode, n);
       return nodes;
     },
     [] { return TRObjRef{ClsTreeNode, HandoversClassNode}; }, SelectNothing,
     [](TfrmBaseMaint*) {
       WorkBuilder(MembershipLayout, [](TfrmLayoutBuilder* b) {
         b->ShowTemplate(MembershipTree, true);
         b->SelectAssocNode(DutiesNode);
         b->btnAssocHierDeleteNodeClick();
       });
     },
     [](const CorvexServer& s) {
       std::vector<std::tuple<int, int, std::vector<int>>> nodes;
       for (int n = DutiesNode; n <= HandoversClassNode; ++n) nodes.emplace_back(ClsTreeNode, n, std::vector<int>{844});
       return Facts(s, nodes);
     },
     TakeBack(ClsTreeNode, DutiesNode)},
});

// The "later work" case's new object: where the command changes a template's
// list, the builder places another member in it (a group of the template, a
// fact in it). Placing is a command of its own on the template, which Undo of
// the earlier command takes back first.
const bool laterMade = [] {
  const std::string places = "changes no list fact: its objects go obsolete or move by their places, in the lists they were in";
  for (TCommandRow& row : CommandRows()) {
    if (row.Name == "LayoutBuilder_RemoveGroup") {
      row.MakeLater = GroupPlacedByTheUser(ChildLayout, ShipmentPanel);
      row.LaterList = StoredList(ShipmentPanel, 782, ClsGroup);
    } else if (row.Name == "LayoutBuilder_AddLayoutFact") {
      row.MakeLater = PlacedByTheUser(BuilderLayout, ShipmentPanel, FactSentOn);
      row.LaterList = StoredList(ShipmentPanel, 781, ClsLayoutFact);
    } else if (row.Name == "LayoutBuilder_RemoveLayoutFact") {
      row.MakeLater = PlacedByTheUser(ExpressionLayout, VolumePanel, FactSentOn);
      row.LaterList = StoredList(VolumePanel, 781, ClsLayoutFact);
    } else if (row.Name == "LayoutBuilder_AddAssocNode") {
      row.MakeLater = [](TfrmBaseMaint*) {
        return MadeBy(ClsTreeNode, [] {
          WorkBuilder(MembershipLayout, [](TfrmLayoutBuilder* b) {
            b->ShowTemplate(MembershipTree, true);
            b->SelectAssocNode(DutiesNode);
            b->AddAssocNode(FactSubDuties);
          });
        });
      };
      row.LaterList = StoredList(MembershipTree, 847, ClsTreeNode);
    } else if (row.Name.rfind("LayoutBuilder_", 0) == 0) {
      row.NoLaterMade = places;
    }
  }
  return true;
}();

}  // namespace
