// The User Tool's command over several objects: Make Obsolete of the last
// manager of users takes it out of their Manager field.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/data/RDataMan.h"
#include "src/tools/user/UserTool.h"
#include "toolkit/commands/CommandTable.h"

namespace {

constexpr int Users = 56;
// Starter users: ANNA manages BEN; once BEN is obsolete, ANNA may go obsolete too.
constexpr int Anna = 101, Ben = 102;
constexpr int Manager = 424, ObsoleteDate = 427, Enabled = 939;

void SelectUser(TfrmUserSecurity* tool, int key) {
  TTreeNode* node = tool->FindUserNode(key);
  ASSERT_NE(node, nullptr) << key;
  tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
  node->TreeView()->SetSelected(node);
  QApplication::processEvents();
}

// Ben made obsolete (and saved by the table), so that Anna manages no current user.
void MakeBenObsolete(TfrmBaseMaint* window) {
  auto* tool = dynamic_cast<TfrmUserSecurity*>(window);
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectUser(tool, Ben));
  tool->ControlRecycling();
  ASSERT_TRUE(GetDataMan()->IsObsolete(Users, Ben));
}

void SelectManager(TfrmBaseMaint* window) {
  auto* tool = dynamic_cast<TfrmUserSecurity*>(window);
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(SelectUser(tool, Anna));
}

const TCommandRows rows({
    {"User_MakeObsoleteTheLastManagerOfUsers", RegisterUserTool, Users,
     [] { return std::vector<TRObjRef>{{Users, Ben}, {Users, Anna}}; },
     [] { return TRObjRef{Users, Anna}; },  // the managed users are locked first, the manager last
     SelectManager,
     [](TfrmBaseMaint* tool) { tool->ControlRecycling(); },
     [](const CorvexServer& server) {
       return StoredFacts(server, Users, Anna, {ObsoleteDate, Enabled}) + StoredFacts(server, Users, Ben, {Manager});
     },
     [](TfrmBaseMaint* window) {
       auto* tool = dynamic_cast<TfrmUserSecurity*>(window);
       ASSERT_NE(tool, nullptr);
       ASSERT_NO_FATAL_FAILURE(SelectUser(tool, Anna));
       UndoInTable(tool);
     },
     MakeBenObsolete},
});

// The command clears a reference (Ben's manager) and makes Anna obsolete: it changes no list.
const bool laterMadeNoted = [] {
  for (TCommandRow& row : CommandRows())
    if (row.Name == "User_MakeObsoleteTheLastManagerOfUsers")
      row.NoLaterMade = "changes no list: it clears the Manager reference of the users managed and makes the manager obsolete";
  return true;
}();

}  // namespace
