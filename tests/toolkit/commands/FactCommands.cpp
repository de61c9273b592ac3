// The Fact Tool's commands over several objects: a stored foreign key
// reference with its link fact, unticked (the link fact goes obsolete) and
// made obsolete (the link fact follows it), renamed (the link fact's name
// follows it); a keywording fact made obsolete and restored with the class's
// keyword fact.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/tools/fact/FactDef.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using namespace factkeys;
using W = WireSession;

// Starter references with a stored foreign key and their link facts: Order's Customer (seed_classcmd.cpp) and
// Note's Owner (seed_class_tool.cpp).
constexpr int OrderClass = 1545, OrderCustomer = 15451, OrderCustomerLink = 15452;
constexpr int NoteClass = 512, NoteOwner = 5110, NoteOwnerLink = 5111;
// Household's Notes, the one fact of its class that keywords, and the class's Keyword fact (seed_fact_editing.cpp).
constexpr int HouseholdClass = 530, HouseholdNotes = 5301, HouseholdKeyword = 5302;

void SelectFact(TfrmBaseMaint* window, int classKey, int fact) {
  auto* tool = dynamic_cast<TfrmFactDef*>(window);
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(tool->tsCurrent);
  TTreeView* tree = tool->ActiveListTree();
  tool->SelectClassNode(tree, classKey);
  tool->SelectFactNode(tree, classKey, fact);
  QApplication::processEvents();
  ASSERT_EQ(tool->GetObjectKey(), fact);
}

// A fact's usage and obsolete date as another session reads them (outputs 22 and 37 of the full fact read).
std::string StoredFact(const CorvexServer& server, int fact) {
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  std::string text = "fact " + std::to_string(fact);
  if (reader.Call("KVO_GetFullFctEx5",
                  {W::Int(reader.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"), W::Text("RES_NULL")}, &out,
                  &error) != 0)
    text += " call: " + error;
  else
    text += " usage " + std::to_string(out.at(22).At(0).Int()) + " obsolete " +
            (out.at(37).At(0).Null() ? std::string("none") : std::to_string(out.at(37).At(0).Real()));
  reader.Logout();
  return text + '\n';
}

// One text output of a fact's full read as another session reads it: its name (output 3), its categories (43).
std::string StoredFactText(const CorvexServer& server, int fact, const char* what, size_t output) {
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  std::string text = "fact " + std::to_string(fact) + ' ' + what + ' ';
  if (reader.Call("KVO_GetFullFctEx5",
                  {W::Int(reader.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"), W::Text("RES_NULL")}, &out,
                  &error) != 0)
    text += "call: " + error;
  else if (!out.at(output).At(0).Null())
    text += out.at(output).At(0).Text();
  reader.Logout();
  return text + '\n';
}
std::string StoredFactName(const CorvexServer& server, int fact) { return StoredFactText(server, fact, "name", 3); }
std::string StoredFactCategories(const CorvexServer& server, int fact) {
  return StoredFactText(server, fact, "categories", 43);
}

// Selects a fact on the Current or Obsolete page.
void SelectFactOn(TfrmBaseMaint* window, bool obsolete, int classKey, int fact) {
  auto* tool = dynamic_cast<TfrmFactDef*>(window);
  ASSERT_NE(tool, nullptr);
  tool->pgcListView->SetActivePage(obsolete ? tool->tsObsolete : tool->tsCurrent);
  TTreeView* tree = tool->ActiveListTree();
  tool->SelectClassNode(tree, classKey);
  tool->SelectFactNode(tree, classKey, fact);
  QApplication::processEvents();
  ASSERT_EQ(tool->GetObjectKey(), fact);
}

// A new name typed into the name box and the box left, as the user does.
void EnterName(TfrmFactDef* tool, const QString& name) {
  QLineEdit* edit = tool->edtFactName;
  edit->setFocus();
  QApplication::processEvents();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, name);
  tool->edtFactDesc->setFocus();
  QApplication::processEvents();
}

const TCommandRows rows({
    {"Fact_UntickStoredForeignKey", RegisterFactTool, FactClass,
     [] { return std::vector<TRObjRef>{{FactClass, OrderCustomer}, {FactClass, OrderCustomerLink}}; },
     [] { return TRObjRef{FactClass, OrderCustomerLink}; },
     [](TfrmBaseMaint* tool) { SelectFact(tool, OrderClass, OrderCustomer); },
     [](TfrmBaseMaint* tool) { dynamic_cast<TfrmFactDef*>(tool)->chkFactUsaStorFrgnKey->SetChecked(false); },
     [](const CorvexServer& server) { return StoredFact(server, OrderCustomer) + StoredFact(server, OrderCustomerLink); }},

    {"Fact_RenameAReferenceWithItsLinkFact", RegisterFactTool, FactClass,
     [] { return std::vector<TRObjRef>{{FactClass, OrderCustomer}, {FactClass, OrderCustomerLink}}; },
     [] { return TRObjRef{FactClass, OrderCustomerLink}; },
     [](TfrmBaseMaint* tool) { SelectFact(tool, OrderClass, OrderCustomer); },
     [](TfrmBaseMaint* tool) { EnterName(dynamic_cast<TfrmFactDef*>(tool), QStringLiteral("Client")); },
     [](const CorvexServer& server) {
       return StoredFactName(server, OrderCustomer) + StoredFactName(server, OrderCustomerLink);
     }},

    {"Fact_MakeObsoleteAReferenceWithItsLinkFact", RegisterFactTool, FactClass,
     [] { return std::vector<TRObjRef>{{FactClass, NoteOwner}, {FactClass, NoteOwnerLink}}; },
     [] { return TRObjRef{FactClass, NoteOwnerLink}; },
     [](TfrmBaseMaint* tool) { SelectFact(tool, NoteClass, NoteOwner); },
     [](TfrmBaseMaint* tool) { tool->MakeObsolete(); },
     [](const CorvexServer& server) { return StoredFact(server, NoteOwner) + StoredFact(server, NoteOwnerLink); },
     [](TfrmBaseMaint* tool) {
       // The reference is in the Obsolete tree now.
       auto* fact = dynamic_cast<TfrmFactDef*>(tool);
       fact->pgcListView->SetActivePage(fact->tsObsolete);
       TTreeView* tree = fact->ActiveListTree();
       fact->SelectClassNode(tree, NoteClass);
       fact->SelectFactNode(tree, NoteClass, NoteOwner);
       QApplication::processEvents();
       UndoInTable(tool);
     }},

    // The keyword fact follows the last fact that keywords, held by another session: Notes stays current.
    {"Fact_MakeObsoleteAFactWithItsKeywordFact", RegisterFactTool, FactClass,
     [] { return std::vector<TRObjRef>{{FactClass, HouseholdNotes}, {FactClass, HouseholdKeyword}}; },
     [] { return TRObjRef{FactClass, HouseholdKeyword}; },
     [](TfrmBaseMaint* tool) { SelectFactOn(tool, false, HouseholdClass, HouseholdNotes); },
     [](TfrmBaseMaint* tool) { tool->MakeObsolete(); },
     [](const CorvexServer& server) { return StoredFact(server, HouseholdNotes) + StoredFact(server, HouseholdKeyword); },
     [](TfrmBaseMaint* tool) {
       SelectFactOn(tool, true, HouseholdClass, HouseholdNotes);
       UndoInTable(tool);
     }},
    {"Fact_RestoreAFactWithItsKeywordFact", RegisterFactTool, FactClass,
     [] { return std::vector<TRObjRef>{{FactClass, HouseholdNotes}, {FactClass, HouseholdKeyword}}; },
     [] { return TRObjRef{FactClass, HouseholdKeyword}; },
     [](TfrmBaseMaint* tool) { SelectFactOn(tool, true, HouseholdClass, HouseholdNotes); },
     [](TfrmBaseMaint* tool) { tool->Restore(); },
     [](const CorvexServer& server) { return StoredFact(server, HouseholdNotes) + StoredFact(server, HouseholdKeyword); },
     [](TfrmBaseMaint* tool) {
       SelectFactOn(tool, false, HouseholdClass, HouseholdNotes);
       UndoInTable(tool);
     },
     // Both stored obsolete.
     [](TfrmBaseMaint* tool) {
       SelectFactOn(tool, false, HouseholdClass, HouseholdNotes);
       tool->MakeObsolete();
       ASSERT_TRUE(GetDataMan()->IsObsolete(FactClass, HouseholdKeyword));
     }},
});

// Fact definitions keep their values in fields of their own, out of the table's
// edit of fact values: after the command the user describes them.
const bool laterEditMade = [] {
  for (TCommandRow& row : CommandRows())
    if (row.Name.rfind("Fact_", 0) == 0) {
      row.EditLater = [objects = row.Objects](TfrmBaseMaint*) { return DescribeFacts(objects()); };
      row.NoLaterMade = "changes no list: its facts are renamed, go obsolete or come back, staying their class's";
    }
  return true;
}();

// Typed, the name adds the default category to the fact: Undo takes it back with the rename.
const bool withADefaultCategory = (AddWithADefaultCategory("Fact_RenameAReferenceWithItsLinkFact",
                                                           [](const CorvexServer& server) {
                                                             return StoredFactCategories(server, OrderCustomer) +
                                                                    StoredFactCategories(server, OrderCustomerLink);
                                                           }),
                                   true);

// A fact's description as another session reads it (output 5 of the full fact read).
std::string StoredFactDescription(const CorvexServer& server, int fact) {
  WireSession reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  std::string text;
  if (reader.Call("KVO_GetFullFctEx5",
                  {WireSession::Int(reader.SessionId), WireSession::Int(fact), WireSession::Int(0), WireSession::Text("RES_NULL"), WireSession::Text("RES_NULL")}, &out,
                  &error) != 0)
    text = "call: " + error;
  else if (!out.at(5).At(0).Null())
    text = out.at(5).At(0).Text();
  reader.Logout();
  return text;
}

}  // namespace

std::vector<TLaterEdit> DescribeFacts(const std::vector<TRObjRef>& facts) {
  std::vector<TLaterEdit> edits;
  for (const auto& [cls, fact] : facts) {
    const std::string value = "Described after the command, " + std::to_string(fact);
    EXPECT_TRUE(GetDataMan()->SetObjVal(cls, fact, factkeys::fkDescription, 0, QString::fromStdString(value))) << fact;
    edits.push_back({value,
                     [fact] {
                       QString text;
                       GetDataMan()->GetObjStrVal(factkeys::FactClass, fact, factkeys::fkDescription, text);
                       return text.toStdString();
                     },
                     [fact](const CorvexServer& server) { return StoredFactDescription(server, fact); }});
  }
  return edits;
}
