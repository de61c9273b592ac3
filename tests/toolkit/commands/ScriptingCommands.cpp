// The Scripting Tool's commands over several objects: Make Obsolete and
// Restore of a script take its nodes and chains with it, of a node its chains
// (and the script, when its initial node changes).
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "src/tools/scripting/ScriptingTool.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/commands/StarterChanges.h"

namespace {

using namespace script;

// Fault Report of the starter scripts (server/seed/seed_scripting.cpp): its
// nodes in list order, and their chains; Back To Start is the last node's.
constexpr int FaultReport = 102;
const QList<int> FaultNodes = {205, 206, 207};
const QList<int> FaultChains = {304, 305, 307, 308, 306};
constexpr int BackToStart = 306;
// Billing Enquiry: Ask Account 201 -> Ask Amount 202 (Amount Given 302) ->
// Confirm Payment 203 (Start Again 303) -> 201.
constexpr int BillingEnquiry = 101, AskAccount = 201, AskAmount = 202, ConfirmPayment = 203;
constexpr int AmountGiven = 302, StartAgain = 303;

// Every starter node is the next node of a chain, which keeps it from being
// made obsolete: Amount Given leads back to Ask Account instead, and no chain
// leads to Confirm Payment.
TStarterChange ConfirmPaymentLeftAlone() { return {ChainClass, AmountGiven, false, {{fkNextNode, AskAccount}}}; }

void RegisterWithFaultReportObsolete() {
  RegisterScriptingTool();
  std::vector<TStarterChange> changes{{ScriptClass, FaultReport, true}};
  for (int node : FaultNodes) changes.push_back({NodeClass, node, true});
  for (int chain : FaultChains) changes.push_back({ChainClass, chain, true});
  SaveStarterChanges(changes);
}

// The script names Ask Amount as its initial node, not its first node:
// making a node obsolete puts the first one back.
void RegisterWithConfirmPaymentFree() {
  RegisterScriptingTool();
  SaveStarterChanges({ConfirmPaymentLeftAlone(), {ScriptClass, BillingEnquiry, false, {{fkInitialNode, AskAmount}}}});
}

void RegisterWithConfirmPaymentObsolete() {
  RegisterScriptingTool();
  SaveStarterChanges({ConfirmPaymentLeftAlone(), {NodeClass, ConfirmPayment, true}, {ChainClass, StartAgain, true}});
}

TfrmScripting* Scripting(TfrmBaseMaint* tool) { return dynamic_cast<TfrmScripting*>(tool); }

// Selects the entry in its tree, on its page, with the tree focused, as a click does.
void SelectEntry(TfrmBaseMaint* tool, int classKey, int key, int which) {
  TfrmScripting* s = Scripting(tool);
  ASSERT_NE(s, nullptr);
  TTreeNode* entry = s->FindTreeEntry(classKey, key, which);
  ASSERT_NE(entry, nullptr) << classKey << '/' << key;
  s->pgcListView->SetActivePage(entry->TreeView() == s->tvObsolete ? s->tsObsolete : s->tsCurrent);
  entry->TreeView()->setFocus();
  entry->TreeView()->SetSelected(entry);
  QApplication::processEvents();
}

std::string StoredFaultReport(const CorvexServer& server) {
  std::string text = StoredFacts(server, ScriptClass, FaultReport, {fkScriptName, fkScriptObsoleteDate});
  for (int node : FaultNodes) text += StoredFacts(server, NodeClass, node, {fkNodeName, fkNodeObsoleteDate});
  for (int chain : FaultChains) text += StoredFacts(server, ChainClass, chain, {fkChainName, fkChainObsoleteDate});
  return text;
}

std::string StoredConfirmPayment(const CorvexServer& server) {
  return StoredFacts(server, ScriptClass, BillingEnquiry, {fkScriptName, fkScriptObsoleteDate, fkInitialNode}) +
         StoredFacts(server, NodeClass, ConfirmPayment, {fkNodeName, fkNodeObsoleteDate}) +
         StoredFacts(server, ChainClass, StartAgain, {fkChainName, fkChainObsoleteDate, fkNextNode});
}

TCommandRows rows({
    {
        .Name = "Scripting_MakeObsoleteOfAScript",
        .Register = RegisterScriptingTool,
        .ToolButton = ScriptClass,
        .Objects =
            [] {
              std::vector<TRObjRef> objects{{ScriptClass, FaultReport}};
              for (int node : FaultNodes) objects.emplace_back(NodeClass, node);
              for (int chain : FaultChains) objects.emplace_back(ChainClass, chain);
              return objects;
            },
        .Held = [] { return TRObjRef{ChainClass, BackToStart}; },
        .Select = [](TfrmBaseMaint* tool) { SelectEntry(tool, ScriptClass, FaultReport, 1); },
        .Run = [](TfrmBaseMaint* tool) { Scripting(tool)->ControlRecycling(); },
        .Stored = StoredFaultReport,
        // Undo from one of its nodes, selected on the Obsolete page.
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectEntry(tool, NodeClass, FaultNodes.last(), 2);
              UndoInTable(tool);
            },
    },
    {
        .Name = "Scripting_RestoreOfAScript",
        .Register = RegisterWithFaultReportObsolete,
        .ToolButton = ScriptClass,
        .Objects =
            [] {
              std::vector<TRObjRef> objects{{ScriptClass, FaultReport}};
              for (int node : FaultNodes) objects.emplace_back(NodeClass, node);
              for (int chain : FaultChains) objects.emplace_back(ChainClass, chain);
              return objects;
            },
        .Held = [] { return TRObjRef{ScriptClass, FaultReport}; },  // named after its nodes
        .Select = [](TfrmBaseMaint* tool) { SelectEntry(tool, ScriptClass, FaultReport, 2); },
        .Run = [](TfrmBaseMaint* tool) { Scripting(tool)->ControlRecycling(); },
        .Stored = StoredFaultReport,
        // Undo from one of its nodes, selected on the Current page.
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectEntry(tool, NodeClass, FaultNodes.last(), 1);
              UndoInTable(tool);
            },
    },
    {
        .Name = "Scripting_MakeObsoleteOfANode",
        .Register = RegisterWithConfirmPaymentFree,
        .ToolButton = ScriptClass,
        .Objects =
            [] {
              return std::vector<TRObjRef>{
                  {ScriptClass, BillingEnquiry}, {NodeClass, ConfirmPayment}, {ChainClass, StartAgain}};
            },
        .Held = [] { return TRObjRef{NodeClass, ConfirmPayment}; },  // named after the script and its chain
        .Select = [](TfrmBaseMaint* tool) { SelectEntry(tool, NodeClass, ConfirmPayment, 1); },
        .Run = [](TfrmBaseMaint* tool) { Scripting(tool)->ControlRecycling(); },
        .Stored = StoredConfirmPayment,
        // Undo from the script, which the command changed too.
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectEntry(tool, ScriptClass, BillingEnquiry, 1);
              UndoInTable(tool);
            },
    },
    {
        .Name = "Scripting_RestoreOfANode",
        .Register = RegisterWithConfirmPaymentObsolete,
        .ToolButton = ScriptClass,
        .Objects = [] { return std::vector<TRObjRef>{{NodeClass, ConfirmPayment}, {ChainClass, StartAgain}}; },
        .Held = [] { return TRObjRef{NodeClass, ConfirmPayment}; },  // named after its chain
        .Select = [](TfrmBaseMaint* tool) { SelectEntry(tool, NodeClass, ConfirmPayment, 2); },
        .Run = [](TfrmBaseMaint* tool) { Scripting(tool)->ControlRecycling(); },
        .Stored = StoredConfirmPayment,
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectEntry(tool, NodeClass, ConfirmPayment, 1);
              UndoInTable(tool);
            },
    },
});

}  // namespace

// The "later work" case's new object: a new node in a script whose nodes the
// command changed, made with the New Node button while the script is current.
// A script with an initial node takes a new node without a command of its
// own: the node stays when the command is undone.
namespace {

std::function<TRObjRef(TfrmBaseMaint*)> NewNodeIn(int script) {
  return [script](TfrmBaseMaint* tool) {
    SelectEntry(tool, ScriptClass, script, 1);
    return MadeBy(NodeClass, [&] {
      Scripting(tool)->btnNewNodeClick();
      QApplication::processEvents();
      if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) QTest::keyClick(editor, Qt::Key_Return);
    });
  };
}

const bool laterMade = [] {
  for (TCommandRow& row : CommandRows()) {
    const int script = row.Name == "Scripting_RestoreOfAScript" ? FaultReport
                       : row.Name == "Scripting_MakeObsoleteOfANode" || row.Name == "Scripting_RestoreOfANode"
                           ? BillingEnquiry
                           : 0;
    if (script) {
      row.MakeLater = NewNodeIn(script);
      row.LaterList = StoredMembers(NodeClass, fkNodeScript, script);
    } else if (row.Name == "Scripting_MakeObsoleteOfAScript") {
      row.NoLaterMade = "the script goes obsolete with its nodes and chains: the tool makes no node in an obsolete script";
    }
  }
  return true;
}();

}  // namespace
