// The Class and Data Tool's commands over several objects: on the Data page
// Make Obsolete of several rows, a level renamed in the structure tree and a
// level dragged onto another parent (each over the rows below it); on the
// class page Make Obsolete of a class with its facts.
#include <QApplication>
#include <algorithm>
#include <gtest/gtest.h>

#include "src/comp/RConfigObjSet.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/tools/classdata/ClassData.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"

namespace {

using namespace factkeys;
using W = WireSession;

// The starter classes of the Data page (seed_classdata.cpp): StockItem's rows 1-20 grouped by region
// (North 1-10, South 11-20), site (Harbour, Hill, Mill, Quay: five rows each) and bin; Shelf and its facts.
constexpr int StockClass = 1520, StockRegion = 15201, StockSite = 15202;
constexpr int ShelfClass = 1521, ShelfName = 15210, ShelfCapacity = 15211;

TfrmClassData* ClassTool(TfrmBaseMaint* window) {
  auto* tool = dynamic_cast<TfrmClassData*>(window);
  EXPECT_NE(tool, nullptr);
  return tool;
}

void SelectClass(TfrmClassData* tool, const QString& name) {
  TTreeNode* node = nullptr;
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n && !node; n = n->GetNextSibling())
    if (n->Text() == name) node = n;
  ASSERT_NE(node, nullptr) << name.toStdString();
  tool->SelectNode(node, true);
  QApplication::processEvents();
}

// StockItem's Data page shown.
void OpenStockData(TfrmClassData* tool) {
  ASSERT_NO_FATAL_FAILURE(SelectClass(tool, QStringLiteral("StockItem")));
  tool->pgcDetail->SetActivePage(tool->tabData);
  tool->pgcDetailChange();
  QApplication::processEvents();
  ASSERT_TRUE(tool->ObjSet->Active());
}

int RowOf(TfrmClassData* tool, int key) {
  for (int i = 0; i < tool->ObjSet->RecordCount(); ++i)
    if (tool->ObjSet->RecordObjKey(i) == key) return i;
  return -1;
}

// A node of the structure tree by its path below the root ("South/Quay"), selected with its rows.
TTreeNode* SelectLevel(TfrmClassData* tool, const QString& path) {
  TTreeNode* node = tool->trvStruct->Items().GetFirstNode();
  for (const QString& text : path.split(QLatin1Char('/'))) {
    TTreeNode* next = nullptr;
    for (int i = 0; node && i < node->Count() && !next; ++i)
      if (node->Item(i)->Text() == text) next = node->Item(i);
    node = next;
  }
  EXPECT_NE(node, nullptr) << path.toStdString();
  if (node) tool->trvStruct->SetSelected(node);
  QApplication::processEvents();
  return node;
}

// The rows as this session reads them: the objects' values loaded, as the Data page loads them.
std::vector<TRObjRef> Stock(int first, int last) {
  std::vector<TRObjRef> objects;
  QList<int> keys;
  for (int key = first; key <= last; ++key) objects.emplace_back(StockClass, key), keys << key;
  GetDataMan()->GetFullObjects(StockClass, keys, false);
  return objects;
}

// Which of the StockItem objects are current, as another session reads them.
std::string StoredCurrentStock(const CorvexServer& server, const std::vector<int>& keys) {
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  const auto in = W::Inputs("KVO_GetFactBased", {{1, W::Int(reader.SessionId)}, {2, W::Int(2)}, {3, W::Int(StockClass)},
                                                 {7, W::Int(1)}, {8, W::Ints({StockRegion})}});
  std::string text = "current:";
  if (reader.Call("KVO_GetFactBased", in, &out, &error) != 0) text = "call: " + error;
  else
    for (size_t i = 0; i < out.at(3).Size(); ++i)
      if (std::find(keys.begin(), keys.end(), out.at(3).At(i).Int()) != keys.end())
        text += ' ' + std::to_string(out.at(3).At(i).Int());
  reader.Logout();
  return text;
}

std::string StoredStockFact(const CorvexServer& server, int first, int last, int fact) {
  std::string text;
  for (int key = first; key <= last; ++key) text += StoredFacts(server, StockClass, key, {fact});
  return text;
}

// A fact's obsolete date as another session reads it (output 37 of the full fact read).
std::string StoredFactObsoleteDate(const CorvexServer& server, int fact) {
  W reader;
  std::string error;
  if (!reader.Login(server, "reader", error)) return "login: " + error;
  std::vector<nqw::wire::Value> out;
  std::string text;
  if (reader.Call("KVO_GetFullFctEx5",
                  {W::Int(reader.SessionId), W::Int(fact), W::Int(0), W::Text("RES_NULL"), W::Text("RES_NULL")}, &out,
                  &error) != 0)
    text = "call: " + error;
  else
    text = out.at(37).At(0).Null() ? std::string("none") : std::to_string(out.at(37).At(0).Real());
  reader.Logout();
  return "fact " + std::to_string(fact) + " obsolete " + text + '\n';
}

const TCommandRows rows({
    {"ClassData_MakeObsoleteOfSeveralRows", RegisterClassTool, ClassClass, [] { return Stock(1, 3); },
     [] { return TRObjRef{StockClass, 3}; },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       ASSERT_NE(tool, nullptr);
       ASSERT_NO_FATAL_FAILURE(OpenStockData(tool));
       tool->SelectDataRows({RowOf(tool, 1), RowOf(tool, 2), RowOf(tool, 3)});
     },
     [](TfrmBaseMaint* tool) { tool->MakeObsolete(); },
     [](const CorvexServer& server) { return StoredCurrentStock(server, {1, 2, 3}); }},

    {"ClassData_RenameALevelOfSeveralRows", RegisterClassTool, ClassClass, [] { return Stock(16, 20); },
     [] { return TRObjRef{StockClass, 19}; },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       ASSERT_NE(tool, nullptr);
       ASSERT_NO_FATAL_FAILURE(OpenStockData(tool));
       ASSERT_NE(SelectLevel(tool, QStringLiteral("South/Quay")), nullptr);
     },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       TTreeNode* node = tool->trvStruct->Selected();
       QString text = QStringLiteral("Dock");
       if (tool->trvStructEditing(node)) tool->trvStructEdited(node, text);
     },
     [](const CorvexServer& server) { return StoredStockFact(server, 16, 20, StockSite); }},

    {"ClassData_DragALevelOfSeveralRows", RegisterClassTool, ClassClass, [] { return Stock(11, 15); },
     [] { return TRObjRef{StockClass, 14}; },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       ASSERT_NE(tool, nullptr);
       ASSERT_NO_FATAL_FAILURE(OpenStockData(tool));
       ASSERT_NE(SelectLevel(tool, QStringLiteral("South/Mill")), nullptr);
     },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       TTreeNode* north = nullptr;
       for (int i = 0; i < tool->trvStruct->Items().GetFirstNode()->Count(); ++i)
         if (tool->trvStruct->Items().GetFirstNode()->Item(i)->Text() == QStringLiteral("North"))
           north = tool->trvStruct->Items().GetFirstNode()->Item(i);
       tool->trvStructDragDrop(tool->trvStruct->Selected(), north);
     },
     [](const CorvexServer& server) { return StoredStockFact(server, 11, 15, StockRegion); }},

    {"ClassData_MakeObsoleteOfAClassWithItsFacts", RegisterClassTool, ClassClass,
     [] { return std::vector<TRObjRef>{{ClassClass, ShelfClass}, {FactClass, ShelfName}, {FactClass, ShelfCapacity}}; },
     [] { return TRObjRef{FactClass, ShelfCapacity}; },
     [](TfrmBaseMaint* window) {
       TfrmClassData* tool = ClassTool(window);
       ASSERT_NE(tool, nullptr);
       ASSERT_NO_FATAL_FAILURE(SelectClass(tool, QStringLiteral("Shelf")));
     },
     [](TfrmBaseMaint* tool) { tool->MakeObsolete(); },
     [](const CorvexServer& server) {
       return StoredFactObsoleteDate(server, ShelfName) + StoredFactObsoleteDate(server, ShelfCapacity);
     }},
});

// The class and its facts are made obsolete; a class definition keeps its
// values in fields of its own, out of the table's edit of fact values: after
// the command the user describes the class's facts.
const bool laterEditMade = [] {
  for (TCommandRow& row : CommandRows())
    if (row.Name == "ClassData_MakeObsoleteOfAClassWithItsFacts") {
      row.EditLater = [](TfrmBaseMaint*) { return DescribeFacts({{FactClass, ShelfName}, {FactClass, ShelfCapacity}}); };
      // After the command the Current tree selects the class beside it: Undo is asked on the class where it
      // now stands, on the Obsolete page.
      row.Undo = [](TfrmBaseMaint* window) {
        TfrmClassData* tool = ClassTool(window);
        ASSERT_NE(tool, nullptr);
        tool->pgcListView->SetActivePage(tool->tsObsolete);
        TTreeNode* node = nullptr;
        for (TTreeNode* n = tool->tvObsolete->Items().GetFirstNode(); n && !node; n = n->GetNextSibling())
          if (n->Text() == QStringLiteral("Shelf")) node = n;
        ASSERT_NE(node, nullptr) << "Shelf is not on the Obsolete page";
        tool->SelectNode(node, true);
        QApplication::processEvents();
        UndoInTable(window);
      };
    }
  // No object's list holds a class's rows or its facts: the commands change values of the rows, or a
  // class's and its facts' state, and no list a new object could join.
  for (TCommandRow& row : CommandRows())
    if (row.Name.rfind("ClassData_", 0) == 0)
      row.NoLaterMade = row.Name == "ClassData_MakeObsoleteOfAClassWithItsFacts"
                            ? "changes no list: the class and its facts go obsolete, the facts staying the class's"
                            : "changes no list: it writes a value or the state of each row, and no list holds rows";
  return true;
}();

}  // namespace
