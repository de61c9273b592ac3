// The Escalation Tool's commands over a policy's chain of records, on the
// starter policy "Standard" (101 -> 102 -> 103), each row from the starter
// data; the member held is the chain's last, the last one locked.
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/tools/escalation/EscalationTool.h"
#include "toolkit/commands/CommandTable.h"

namespace {

constexpr int Esc = esc::EscalationClass, Standard = 101, Standard1 = 102;

TfrmEscalation* Tool(TfrmBaseMaint* tool) { return dynamic_cast<TfrmEscalation*>(tool); }

// The chain from the head, as this session's data hold it.
std::vector<int> Chain() {
  std::vector<int> keys;
  for (int key = Standard; key > 0 && key != IntNull && keys.size() < 10;
       key = GetDataMan()->GetObjRefKey(Esc, key, esc::NextFact))
    keys.push_back(key);
  return keys;
}

std::vector<TRObjRef> Records() {
  std::vector<TRObjRef> objects;
  for (int key : Chain()) objects.push_back({Esc, key});
  return objects;
}

TRObjRef Last() { return {Esc, Chain().back()}; }

void Focus(QWidget* w) {
  w->setFocus();
  QApplication::processEvents();
}

void SelectStandard(TfrmBaseMaint* base) {
  TfrmEscalation* tool = Tool(base);
  ASSERT_NE(tool, nullptr);
  TTreeNode* node = tool->FindNode(Esc, Standard);
  ASSERT_NE(node, nullptr);
  tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
  node->TreeView()->SetSelected(nullptr);
  node->TreeView()->SetSelected(node);
  QApplication::processEvents();
  ASSERT_EQ(tool->GetObjectKey(), Standard);
  Focus(node->TreeView());
}

// The grid's period cell (or another) of a member made current, as a click on it does.
void FocusRow(TfrmEscalation* tool, int key, int col = TfrmEscalation::colPeriod) {
  TDunmoreStringGrid* g = tool->grdEscalations;
  for (int r = 1; r < g->RowCount(); ++r)
    if (static_cast<int>(g->Objects(0, r)) == key) {
      Focus(g);
      g->FocusCell(col, r);
      QApplication::processEvents();
      return;
    }
}

// An item of a column's list chosen for a member as the user does.
void ChooseIn(TfrmEscalation* tool, int key, int col, TQvComboBox* list, const QString& item) {
  FocusRow(tool, key, col);
  tool->grdEscalations->ShowColumnControl(col);
  Focus(list);
  const int i = list->Items().IndexOf(item);
  ASSERT_GE(i, 0) << item.toStdString();
  list->SetItemIndex(i);
  emit list->activated(i);
  QApplication::processEvents();
}

// The member a command added gets what Save asks of every member: a timing, a period and a priority.
void CompleteNewMember(TfrmEscalation* tool) {
  const int member = Chain().back();
  if (!GetDataMan()->IsCreated(Esc, member)) return;  // the command was refused
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, member, TfrmEscalation::colTiming, tool->cmbEscTiming, esc::BeforeDue));
  ASSERT_NO_FATAL_FAILURE(ChooseIn(tool, member, TfrmEscalation::colPriority, tool->cmbEscPriority, QStringLiteral("Low")));
  FocusRow(tool, member);
  tool->grdEscalations->ShowColumnControl(TfrmEscalation::colPeriod);
  Focus(tool->edtEscPeriod);
  tool->edtEscPeriod->SetText(QStringLiteral("3d"));
  Focus(tool->grdEscalations);
}

std::string StoredChain(const CorvexServer& server) {
  std::string text;
  for (int key : {101, 102, 103})
    text += StoredFacts(server, Esc, key,
                        {esc::DescriptionFact, esc::NameFact, esc::NextFact, esc::ObsoleteDateFact, esc::HeadFact});
  return text;
}

const TCommandRows rows({
    // Make Obsolete with a member's row focused takes it out of the chain:
    // it goes obsolete, its precedent links past it, the members are named again.
    {"Escalation_RemoveMember", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) {
       TfrmEscalation* tool = Tool(base);
       FocusRow(tool, Standard1);
       tool->ToggleObsolete();
     },
     StoredChain},
    // Make Obsolete of the policy: every member goes obsolete.
    {"Escalation_MakePolicyObsolete", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) { base->MakeObsolete(); }, StoredChain,
     // The policy left the Current tree: Undo is on it in the Obsolete one.
     [](TfrmBaseMaint* base) {
       SelectStandard(base);
       UndoInTable(base);
     }},
    // Restore of a policy made obsolete and saved: every member.
    {"Escalation_RestorePolicy", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) { base->Restore(); }, StoredChain,
     [](TfrmBaseMaint* base) {
       SelectStandard(base);
       UndoInTable(base);
     },
     [](TfrmBaseMaint* base) {
       SelectStandard(base);
       base->MakeObsolete();
     }},
    // New with the grid focused adds a member: the new record and the last member's next link.
    {"Escalation_NewMember", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) {
       FocusRow(Tool(base), Standard1);
       base->New();
       CompleteNewMember(Tool(base));
     },
     StoredChain},
    // The Add Escalation button does the same from the details.
    {"Escalation_AddEscalation", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) {
       Tool(base)->btnAddEsc->click();
       CompleteNewMember(Tool(base));
     },
     StoredChain},
});

// A new member is completed by choosing its timing and priority and typing its
// period. The timing and the period order the chain anew (the new member, due
// before, heads it): each changes several members, a command of its own, which
// Undo of the new member takes back with it. The priority, of the new member
// alone, is the user's edit and goes with the member.
const bool completedMemberCounted = [] {
  for (TCommandRow& row : CommandRows())
    if (row.Name == "Escalation_NewMember" || row.Name == "Escalation_AddEscalation") row.CommandsBack = 3;
  return true;
}();

}  // namespace

// The "later work" case's new object: where the command changes the policy's
// members, the user adds another with the grid focused. Adding a member is a
// command of its own on the policy, which Undo of the earlier command takes
// back first; Undo is on the policy, selected again where the command left a
// member's row current.
namespace {

TRObjRef MemberAddedLater(TfrmBaseMaint* base) {
  const std::vector<int> had = Chain();
  // The policy shown still, with a member the command added: its node is selected already.
  if (Tool(base)->FindNode(Esc, Standard)) SelectStandard(base);
  FocusRow(Tool(base), had.front());
  base->New();
  QApplication::processEvents();
  const int last = Chain().back();
  EXPECT_TRUE(GetDataMan()->IsCreated(Esc, last) && std::find(had.begin(), had.end(), last) == had.end())
      << "New added no member";
  return {Esc, last};
}

const bool laterMade = [] {
  for (TCommandRow& row : CommandRows()) {
    if (row.Name == "Escalation_RemoveMember" || row.Name == "Escalation_RestorePolicy" ||
        row.Name == "Escalation_NewMember" || row.Name == "Escalation_AddEscalation") {
      row.MakeLater = MemberAddedLater;
      row.LaterList = StoredMembers(Esc, esc::HeadFact, Standard);
      if (row.Name == "Escalation_RemoveMember")
        row.Undo = [](TfrmBaseMaint* base) {
          SelectStandard(base);
          UndoInTable(base);
        };
    } else if (row.Name == "Escalation_MakePolicyObsolete") {
      row.NoLaterMade = "the policy goes obsolete with every member: the tool adds none to an obsolete policy";
    }
  }
  return true;
}();

}  // namespace
