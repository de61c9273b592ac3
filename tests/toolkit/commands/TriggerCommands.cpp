// The Trigger Tool's commands over several objects: a trigger is edited as
// one object with its condition and its operation, so Make Obsolete and a
// rename change all three.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "src/data/RDataMan.h"
#include "src/tools/trigger/QvaFrmTriggeredOp.h"
#include "src/tools/trigger/TriggerKeys.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using W = WireSession;
constexpr int Trig = TfrmTriggeredOp::TriggerClass, Cond = TfrmTriggeredOp::ConditionClass,
              Op = TfrmTriggeredOp::OperationClass;
// Starter triggers, each with its condition and operation under the same key;
// Old Alarm is obsolete.
constexpr int Watch = 101, ClientAsk = 103, OldAlarm = 104;

TfrmTriggeredOp* Trigger(TfrmBaseMaint* tool) { return dynamic_cast<TfrmTriggeredOp*>(tool); }

void SelectTrigger(TfrmBaseMaint* tool, int key) {
  TfrmTriggeredOp* t = Trigger(tool);
  ASSERT_NE(t, nullptr);
  TTreeNode* node = t->FindNode(Trig, key);
  ASSERT_NE(node, nullptr) << key;
  t->pgcListView->SetActivePage(node->TreeView() == t->tvObsolete ? t->tsObsolete : t->tsCurrent);
  node->TreeView()->setFocus();
  node->TreeView()->SetSelected(node);
  QApplication::processEvents();
}

// One output as text: a scalar's value, an array's size.
std::string Text(const nqw::wire::Value& v) {
  if (v.Null) return "-";
  if (v.Type & 0x40) return '[' + std::to_string(v.Size()) + ']';
  if (v.Type & nqw::wire::TText) return v.Text;
  if (v.Type & nqw::wire::TReal) return std::to_string(v.Real);
  if (v.Type & nqw::wire::TDate) {
    std::string hex;
    for (uint8_t b : v.Date) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
    return hex;
  }
  return std::to_string(v.Int);
}

// The trigger, its condition and its operation as a second session reads
// them through their own services, every output.
std::string StoredTrigger(const CorvexServer& server, int key) {
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login refused: " + error;
  std::string text;
  const std::pair<const char*, std::vector<nqw::wire::Value>> reads[] = {
      {"KVO_GetFullTriggerEx2", {W::Int(reader.SessionId), W::Int(key), W::Text("RES_NULL")}},
      {"KVO_GetFullTriggerEx", {W::Int(reader.SessionId), W::Int(key)}},
      {"KVO_GetFullTriggeredOp", {W::Int(reader.SessionId), W::Int(key)}},
  };
  for (const auto& [service, inputs] : reads) {
    std::vector<nqw::wire::Value> out;
    text += service;
    if (reader.Call(service, inputs, &out, &error) != 0) text += " refused: " + error;
    for (const auto& v : out) text += '|' + Text(v);
    text += '\n';
  }
  reader.Logout();
  return text;
}

std::vector<TRObjRef> TheThree(int key) { return {{Trig, key}, {Cond, key}, {Op, key}}; }

TCommandRows rows({
    {
        .Name = "Trigger_MakeObsolete",
        .Register = RegisterTriggerTool,
        .ToolButton = Trig,
        .Objects = [] { return TheThree(ClientAsk); },
        .Held = [] { return TRObjRef{Op, ClientAsk}; },
        .Select = [](TfrmBaseMaint* tool) { SelectTrigger(tool, ClientAsk); },
        .Run = [](TfrmBaseMaint* tool) { Trigger(tool)->ControlRecycling(); },
        .Stored = [](const CorvexServer& server) { return StoredTrigger(server, ClientAsk); },
        // Undo with the trigger selected where it went, on the Obsolete page.
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectTrigger(tool, ClientAsk);
              UndoInTable(tool);
            },
    },
    {
        .Name = "Trigger_Restore",
        .Register = RegisterTriggerTool,
        .ToolButton = Trig,
        .Objects = [] { return TheThree(OldAlarm); },
        .Held = [] { return TRObjRef{Op, OldAlarm}; },
        .Select = [](TfrmBaseMaint* tool) { SelectTrigger(tool, OldAlarm); },
        .Run = [](TfrmBaseMaint* tool) { Trigger(tool)->ControlRecycling(); },
        .Stored = [](const CorvexServer& server) { return StoredTrigger(server, OldAlarm); },
        // Undo with the trigger selected where it went, on the Current page.
        .Undo =
            [](TfrmBaseMaint* tool) {
              SelectTrigger(tool, OldAlarm);
              UndoInTable(tool);
            },
    },
    {
        .Name = "Trigger_Rename",
        .Register = RegisterTriggerTool,
        .ToolButton = Trig,
        .Objects = [] { return TheThree(Watch); },
        .Held = [] { return TRObjRef{Op, Watch}; },
        .Select = [](TfrmBaseMaint* tool) { SelectTrigger(tool, Watch); },
        // Renamed in the tree: the condition and operation take the name too.
        .Run =
            [](TfrmBaseMaint* tool) {
              TfrmTriggeredOp* t = Trigger(tool);
              TTreeNode* node = t->tvCurrent->Selected();
              ASSERT_NE(node, nullptr);
              if (!node->EditText()) return;  // a lock refused: nothing to type into
              QApplication::processEvents();
              auto* editor = t->tvCurrent->viewport()->findChild<QLineEdit*>();
              ASSERT_NE(editor, nullptr);
              editor->setText(QStringLiteral("Watch Renamed"));
              QTest::keyClick(editor, Qt::Key_Return);
              QApplication::processEvents();
            },
        .Stored = [](const CorvexServer& server) { return StoredTrigger(server, Watch); },
    },
});

// A trigger, its condition and its operation keep their values in fields of
// their own, out of the table's edit of fact values: after the command the
// user gives the trigger another display name, through the data layer the
// window writes with. An obsolete trigger is shown read-only.
std::vector<TLaterEdit> NewDisplayName(int key) {
  const std::string value = "Shown as named after the command";
  EXPECT_TRUE(GetDataMan()->SetObjVal(Trig, key, trig::TrigDisplayName, 0, QString::fromStdString(value)));
  return {{value,
           [key] {
             QString text;
             GetDataMan()->GetObjStrVal(Trig, key, trig::TrigDisplayName, text);
             return text.toStdString();
           },
           [key, value](const CorvexServer& server) {
             // Found among the outputs of the trigger's read, or every output shown.
             const std::string read = StoredTrigger(server, key);
             return read.find('|' + value + '|') != std::string::npos ? value : read;
           }}};
}

const bool laterEditMade = [] {
  for (TCommandRow& row : CommandRows()) {
    if (row.Name.rfind("Trigger_", 0) == 0)
      row.NoLaterMade = "changes no list: a trigger, its condition and its operation name one another";
    if (row.Name == "Trigger_MakeObsolete")
      row.NoLaterEdit = "the trigger, its condition and its operation are obsolete after the command, and the Trigger "
                        "Tool shows an obsolete trigger read-only";
    if (row.Name == "Trigger_Restore")
      row.EditLater = [](TfrmBaseMaint*) { return NewDisplayName(OldAlarm); };
    if (row.Name == "Trigger_Rename")
      row.EditLater = [](TfrmBaseMaint*) { return NewDisplayName(Watch); };
  }
  return true;
}();

// With a default category chosen the rename is the same command (a rename adds
// no category; the trigger's read shows its categories).
const bool withADefaultCategory = (AddWithADefaultCategory("Trigger_Rename"), true);

}  // namespace
