// The Scripting Tool's commands over several objects: Make Obsolete of a
// script takes its nodes and chains with it.
#include <QApplication>
#include <gtest/gtest.h>

#include "src/tools/scripting/ScriptingTool.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using namespace script;

// Fault Report of the starter scripts (server/seed/seed_scripting.cpp): its
// nodes in list order, and their chains; Back To Start is the last node's.
constexpr int FaultReport = 102;
const QList<int> FaultNodes = {205, 206, 207};
const QList<int> FaultChains = {304, 305, 307, 308, 306};
constexpr int BackToStart = 306;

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
              tool->Undo();
            },
    },
});

}  // namespace
