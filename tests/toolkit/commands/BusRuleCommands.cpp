// The Business Rule Tool's command over several objects: Make Obsolete of a
// rule whose message nothing else uses takes the message along.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/tools/rules/QvaFrmBusRule.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

constexpr int RuleClass = 21, MessageClass = 50;
// The starter rule whose message has no other dependent, and that message.
constexpr int Credit = 101, CreditMessage = 45001;
constexpr int MessageObsoleteDate = 196;

void SelectRule(TfrmBaseMaint* window, int key) {
  auto* tool = dynamic_cast<TfrmBusRule*>(window);
  ASSERT_NE(tool, nullptr);
  TTreeNode* node = tool->FindNode(RuleClass, key);
  ASSERT_NE(node, nullptr) << key;
  node->TreeView()->SetSelected(node);
  QApplication::processEvents();
}

// The rule's obsolete date as another session reads it.
std::string StoredRuleObsoleteDate(const CorvexServer& server, int key) {
  using W = WireSession;
  W other;
  std::string error;
  if (!other.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  std::string text;
  if (other.Call("KVO_GetFullBREx2", {W::Int(other.SessionId), W::Int(key), W::Text("RES_NULL")}, &out, &error) != 0)
    text = "call: " + error;
  else
    text = out.at(11).Null ? std::string("none") : std::to_string(out.at(11).Real);
  other.Logout();
  return text;
}

const TCommandRows rows({
    {"BusinessRule_MakeObsoleteWithItsMessage", RegisterBusRuleTool, RuleClass,
     [] { return std::vector<TRObjRef>{{RuleClass, Credit}, {MessageClass, CreditMessage}}; },
     [] { return TRObjRef{MessageClass, CreditMessage}; },
     [](TfrmBaseMaint* tool) { SelectRule(tool, Credit); },
     [](TfrmBaseMaint* tool) { dynamic_cast<TfrmBusRule*>(tool)->MakeObsolete(); },
     [](const CorvexServer& server) {
       return "rule obsolete date " + StoredRuleObsoleteDate(server, Credit) + '\n' +
              StoredFacts(server, MessageClass, CreditMessage, {MessageObsoleteDate});
     },
     [](TfrmBaseMaint* tool) {
       SelectRule(tool, Credit);
       UndoInTable(tool);
     }},
});

const bool laterMadeNoted = [] {
  for (TCommandRow& row : CommandRows())
    if (row.Name == "BusinessRule_MakeObsoleteWithItsMessage")
      row.NoLaterMade = "changes no list: the rule and its message go obsolete";
  return true;
}();

}  // namespace
