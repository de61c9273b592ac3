// The Escalation Tool's commands over a policy's chain of records, on the
// starter policy "Standard" (101 -> 102 -> 103), each row from the starter
// data; the member held is the chain's last, the last one locked.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/comp/DunmoreStringGrid.h"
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

// The grid's period cell of a member made current, as a click on it does.
void FocusRow(TfrmEscalation* tool, int key) {
  TDunmoreStringGrid* g = tool->grdEscalations;
  for (int r = 1; r < g->RowCount(); ++r)
    if (static_cast<int>(g->Objects(0, r)) == key) {
      Focus(g);
      g->FocusCell(TfrmEscalation::colPeriod, r);
      QApplication::processEvents();
      return;
    }
}

std::string StoredChain(const CorvexServer& server) {
  std::string text;
  for (int key : {101, 102, 103})
    text += StoredFacts(server, Esc, key,
                        {esc::DescriptionFact, esc::NameFact, esc::NextFact, esc::ObsoleteDateFact, esc::HeadFact});
  return text;
}

const TCommandRows rows({
    // The description is every member's: written to all of them.
    {"Escalation_PolicyDescription", RegisterEscalationTool, Esc, Records, Last, SelectStandard,
     [](TfrmBaseMaint* base) {
       TfrmEscalation* tool = Tool(base);
       Focus(tool->edtEscDesc);
       tool->edtEscDesc->SetText(QStringLiteral("Chase late work, every member"));
       Focus(tool->tvCurrent);
     },
     StoredChain},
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
       base->Undo();
     }},
});

}  // namespace
