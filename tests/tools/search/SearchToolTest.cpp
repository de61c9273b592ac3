// The Search Tool through the real main window against the server: the
// window from the tool bar with its trees of the starter searches; every
// attribute control written and read back; names of new searches, copies and
// renames; moves between owners; the sort rows; a save read back by another
// session and a refused define; screenshots.
#include <cstdlib>
#include <functional>
#include <map>
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidgetItemIterator>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/comp/MoreStdCtrls.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/toolkit/ObjectTreeMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/TreeMarks.h"
#include "src/tools/fact/FactDef.h"
#include "src/tools/search/SearchTool.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/MouseDrag.h"
#include "support/PaintCounter.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"

// Readable texts in the failures of this file.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;
using namespace searchtool;

// The starter searches (server/seed/seed_search.cpp) over Voyage 1590,
// Cargo 1591 and Harbour 1592; users 1 (Administrator) and 2 (Operator), and
// 77, a user who is gone.
constexpr int VoyageClass = 1590, VoyageName = 15900, VoyagePort = 15901, CargoName = 15902;
constexpr int AllVoyage = 51000, VoyagesByName = 51001, MyVoyages = 51002, AllCargo = 51003, PublicMine = 51004,
              AllHarbour = 51005, CargoByPort = 51006, CargoSorted = 51007, MyCargo = 51008, OldVoyages = 51009,
              OperatorHarbours = 51010, LeftBehind = 51011;

class SearchToolTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({QStringLiteral("--test-hooks")});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "reader", 1);
  }
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    RegisterSearchTool();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
    RegisterToolWindow(SearchClass, {});
    QLocale::setDefault(QLocale::c());
  }

  // Opened by its button on the tools' tool bar.
  TfrmSearch* Open() {
    LogIn({QStringLiteral("-nss")});
    if (HasFatalFailure()) return nullptr;
    Window->show();
    DM = GetDataMan();
    for (TSpeedButton* b : Window->pnlToolsToolBar->Buttons())
      if (b->Tag() == SearchClass) b->click();
    QApplication::processEvents();
    auto* tool = dynamic_cast<TfrmSearch*>(Window->ActiveConfigTool());
    if (tool) Activate(tool);
    return tool;
  }
  static void Activate(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
  }
  static void Focus(QWidget* w) {
    w->setFocus();
    QApplication::processEvents();
  }
  void Lock(TfrmSearch* tool) {
    Window->btnLock->click();
    Activate(tool);
  }
  static void Select(TfrmSearch* tool, int key) {
    TTreeNode* node = tool->FindSearchNode(key);
    ASSERT_NE(node, nullptr) << key;
    tool->pgcListView->SetActivePage(node->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  static void SelectNode(TTreeNode* node) {
    node->TreeView()->SetSelected(node);
    QApplication::processEvents();
  }
  // The texts from the root down to the node.
  static QString PathOf(TTreeNode* node) {
    QStringList parts;
    for (; node; node = node->Parent()) parts.prepend(node->Text());
    return parts.join(QLatin1Char('/'));
  }
  // Leaves the control for the key's edit, which writes what is pending.
  static void Leave(TfrmSearch* tool) { Focus(tool->edtObjKey); }
  static void TypeAndLeave(TfrmSearch* tool, TEdit* edit, const QString& text) {
    Focus(edit);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    Leave(tool);
  }
  static void Choose(TfrmSearch* tool, TComboBox* combo, int key) {
    Focus(combo);
    const int i = combo->Items().IndexOfObject(key);
    ASSERT_GE(i, 0) << key << " in " << combo->objectName().toStdString();
    combo->SetItemIndex(i);
    if (combo->OnChange) combo->OnChange(combo);
    Leave(tool);
  }
  static void Click(TfrmSearch* tool, TCheckBox* box) {
    Focus(box);
    box->click();
    Leave(tool);
  }
  QString Str(int key, int fact) const {
    QString text;
    DM->GetObjStrVal(SearchClass, key, fact, text);
    return text;
  }
  bool Saved() const {
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        if (form->RowText(i, 3) == QStringLiteral("The commit process was successful")) return true;
    return false;
  }

  int Answer(const DialogRequest& r) override {
    if (auto* picker = dynamic_cast<TfrmSearch*>(r.Dialog); picker && OnPicker) return OnPicker(*picker);
    // The categories dialog assigns what Categories lists.
    if (auto* form = dynamic_cast<TQvafrmCategories*>(r.Dialog)) {
      form->lbxCateg->clear();
      for (const QString& c : Categories) form->lbxCateg->addItem(c);
      return Categories.isEmpty() ? int(mrCancel) : int(mrOk);
    }
    Numbers << r.MsgNo;
    return MainWindowServerTest::Answer(r);
  }

  TRDataMan* DM = nullptr;
  std::function<int(TfrmSearch&)> OnPicker;
  QStringList Categories;
  QList<int> Numbers;
};

TEST_F(SearchToolTest, OpensFromTheToolBarAndFilesEveryStarterSearchByOwnerAndClass) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr) << "the placeholder opened instead";
  EXPECT_FALSE(tool->IsPlaceholder());
  EXPECT_EQ(tool->Caption(), QStringLiteral("Search Tool"));
  EXPECT_EQ(tool->HelpContext, 10010);
  QStringList pages;
  for (int i = 0; i < tool->pgcDetail->PageCount(); ++i) pages << tool->pgcDetail->Pages(i)->Caption();
  EXPECT_EQ(pages, QStringList({"Attributes", "SQL Query", "Search Definition", "Sort Order"}));

  const struct {
    int Key;
    const char* Path;
  } rows[] = {
      {AllVoyage, "Public/Voyage/All_Voyage"},      {VoyagesByName, "Public/Voyage/VoyagesByName"},
      {PublicMine, "Public/Voyage/MyVoyages"},      {AllCargo, "Public/Cargo/All_Cargo"},
      {CargoByPort, "Public/Cargo/CargoByPort"},    {CargoSorted, "Public/Cargo/CargoSorted"},
      {AllHarbour, "Public/Harbour/All_Harbour"},   {MyVoyages, "Private/Administrator/Voyage/MyVoyages"},
      {MyCargo, "Private/Operator/Cargo/MyCargo"},  {OperatorHarbours, "Private/Operator/Harbour/OperatorHarbours"},
      {LeftBehind, "Private/77/Voyage/LeftBehind"}, {OldVoyages, "Public/Voyage/OldVoyages"},
  };
  for (const auto& r : rows) {
    TTreeNode* node = tool->FindSearchNode(r.Key);
    ASSERT_NE(node, nullptr) << r.Key;
    EXPECT_EQ(PathOf(node), QString::fromLatin1(r.Path)) << r.Key;
    EXPECT_EQ(node->TreeView() == tool->tvObsolete, r.Key == OldVoyages) << r.Key;
  }
  // The obsolete search is in no folder of the current tree.
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNext())
    EXPECT_NE(n->Text(), QStringLiteral("OldVoyages"));
  // Roots first "Private", then "Public", in both trees.
  for (TTreeView* tree : {static_cast<TTreeView*>(tool->tvCurrent), static_cast<TTreeView*>(tool->tvObsolete)}) {
    ASSERT_NE(tree->Items().GetFirstNode(), nullptr);
    EXPECT_EQ(tree->Items().GetFirstNode()->Text(), QStringLiteral("Private"));
    EXPECT_EQ(tree->Items().GetFirstNode()->GetNextSibling()->Text(), QStringLiteral("Public"));
  }

  // A search shows its attributes and SQL; a folder shows none.
  Select(tool, VoyagesByName);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("VoyagesByName"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Voyages by name"));
  EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("250"));
  EXPECT_EQ(tool->edtSQLSelect->Text(),
            QStringLiteral("SELECT o.ObjKey FROM UDOCDynamic_Val o WHERE o.ClassKey = 1590"));
  EXPECT_EQ(tool->rchSQLOther->Text(),
            QStringLiteral("(F15901.F15900 LIKE 'A' || '%') OR NOT (F15901 = :P11)\nORDER BY F15900 ASC"));
  EXPECT_TRUE(tool->rdbAbsolute->Checked());
  EXPECT_EQ(tool->cmbSearchOperator->Text(), QStringLiteral("OR"));
  EXPECT_EQ(tool->SortRows().size(), 1u);
  SelectNode(tool->tvCurrent->Items().GetFirstNode());
  EXPECT_EQ(tool->CurrentSearch(), 0);
  EXPECT_EQ(tool->edtName->Text(), QString());
  EXPECT_FALSE(tool->edtName->isEnabled());
}

// Each row edits one control of VoyagesByName in the locked class, leaves it
// and checks the stored value and what the next display shows.
TEST_F(SearchToolTest, EveryAttributeControlIsWrittenAndShownAgain) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, VoyagesByName);
  const int key = VoyagesByName;
  const struct Case {
    const char* Name;
    std::function<void()> Edit;
    std::function<void()> Check;
  } cases[] = {
      {"name; the display name that differs stays",
       [&] { TypeAndLeave(tool, tool->edtName, QStringLiteral("  VoyagesByLetter ")); },
       [&] {
         EXPECT_EQ(Str(key, fkName), QStringLiteral("VoyagesByLetter"));
         EXPECT_EQ(Str(key, fkDisplayName), QStringLiteral("Voyages by name"));
         EXPECT_EQ(tool->FindSearchNode(key)->Text(), QStringLiteral("VoyagesByLetter"));
       }},
      {"display name", [&] { TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("By letter")); },
       [&] { EXPECT_EQ(Str(key, fkDisplayName), QStringLiteral("By letter")); }},
      {"description, empty is null", [&] { TypeAndLeave(tool, tool->edtDesc, QString()); },
       [&] { EXPECT_TRUE(DM->IsNull(SearchClass, key, fkDescription)); }},
      {"security group", [&] { Choose(tool, tool->cmbSecurityGroup, 9); },
       [&] { EXPECT_EQ(DM->GetObjRefKey(SearchClass, key, fkSecurityGroup), 9); }},
      {"search operator", [&] { Choose(tool, tool->cmbSearchOperator, search::OperatorAnd); },
       [&] { EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkOperator), search::OperatorAnd); }},
      {"classification", [&] { Choose(tool, tool->cmbClassification, 2); },
       [&] { EXPECT_EQ(DM->GetObjRefKey(SearchClass, key, fkClassification), 2); }},
      {"result fact", [&] { Choose(tool, tool->zmbResultFact->Combo(), VoyagePort); },
       [&] { EXPECT_EQ(DM->GetObjRefKey(SearchClass, key, fkResultFact), VoyagePort); }},
      {"include obsolete", [&] { Click(tool, tool->chkInclObs); },
       [&] { EXPECT_GT(DM->GetObjIntVal(SearchClass, key, fkIncludeObsolete), 0); }},
      {"available", [&] { Click(tool, tool->chkAvailable); },
       [&] { EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkAvailable), 0); }},
      {"show count", [&] { Click(tool, tool->chkShowCount); },
       [&] { EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkShowCount), 0); }},
      {"max rows: letters are not typed, BackSpace is",
       [&] {
         TypeAndLeave(tool, tool->edtMaxRows, QStringLiteral("12a"));
         EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("12"));
         Focus(tool->edtMaxRows);
         tool->edtMaxRows->end(false);
         QTest::keyClicks(tool->edtMaxRows, QStringLiteral("37"));
         QTest::keyClick(tool->edtMaxRows, Qt::Key_Backspace);
         Leave(tool);
       },
       [&] {
         EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("123"));
         EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkMaxRows), 123);
       }},
      {"max rows: empty is null (shown as 0 below)", [&] { TypeAndLeave(tool, tool->edtMaxRows, QString()); },
       [&] { EXPECT_TRUE(DM->IsNull(SearchClass, key, fkMaxRows)); }},
      {"effective date source: current date", [&] { tool->rdbUseNow->click(); },
       [&] {
         EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkDateSource), 2);
         EXPECT_FALSE(tool->cmbAbsDate->isEnabled());
       }},
      {"effective date source: prompt", [&] { tool->rdbPrompt->click(); },
       [&] { EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkDateSource), 3); }},
      {"categories from their dialog",
       [&] {
         Categories = {QStringLiteral("Finance"), QStringLiteral("Voyages")};
         tool->btnEditCateg->click();
         Categories.clear();
       },
       [&] {
         EXPECT_EQ(Str(key, fkCategories), QStringLiteral(",Finance,Voyages,"));
         EXPECT_EQ(treetool::ItemsOf(tool->lbxCategories), QStringList({"Finance", "Voyages"}));
       }},
      {"absolute date",
       [&] {
         tool->rdbAbsolute->click();
         Focus(tool->cmbAbsDate);
         tool->cmbAbsDate->setDate(QDate(2026, 2, 14));
         Leave(tool);
       },
       [&] {
         EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkDateSource), 1);
         EXPECT_EQ(rtl::ToQDateTime(DM->GetObjDblVal(SearchClass, key, fkAbsoluteDate)).date(), QDate(2026, 2, 14));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    c.Edit();
    c.Check();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  }
  // What was written is what the next display shows.
  tool->ShowDetails();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("VoyagesByLetter"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("By letter"));
  EXPECT_EQ(tool->edtDesc->Text(), QString());
  EXPECT_EQ(tool->cmbSecurityGroup->Text(), QStringLiteral("Auditors"));
  EXPECT_EQ(tool->cmbSearchOperator->Text(), QStringLiteral("AND"));
  EXPECT_EQ(tool->zmbResultFact->Text(), QStringLiteral("Port"));
  EXPECT_TRUE(tool->chkInclObs->Checked());
  EXPECT_FALSE(tool->chkAvailable->Checked());
  EXPECT_FALSE(tool->chkShowCount->Checked());
  EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("0"));
  EXPECT_TRUE(tool->rdbAbsolute->Checked());
  EXPECT_EQ(tool->cmbAbsDate->date(), QDate(2026, 2, 14));

  // The result fact's zoom needs a selection.
  tool->zmbResultFact->SetItemIndex(0);
  Numbers.clear();
  tool->zmbResultFact->Button()->click();
  EXPECT_EQ(Numbers, QList<int>{41770});
  Shown.clear();

  // Unlimited resources with 500 rows clears the rows and stores null; unchecking brings 500 back.
  ASSERT_TRUE(DM->SetObjVal(SearchClass, key, fkUnlimited, 0, {}));  // the starter search has it
  tool->ShowDetails();
  TypeAndLeave(tool, tool->edtMaxRows, QStringLiteral("500"));
  ASSERT_FALSE(tool->chkNoResourceLimit->Checked());
  Click(tool, tool->chkNoResourceLimit);
  EXPECT_GT(DM->GetObjIntVal(SearchClass, key, fkUnlimited), 0);
  EXPECT_TRUE(DM->IsNull(SearchClass, key, fkMaxRows));
  EXPECT_EQ(tool->edtMaxRows->Text(), QString());
  Click(tool, tool->chkNoResourceLimit);
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkUnlimited), 0);
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkMaxRows), 500);
  EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("500"));
  // Pasted text that is no number is refused without a word and the stored rows shown again.
  Focus(tool->edtMaxRows);
  tool->edtMaxRows->SetText(QStringLiteral("lots"));
  Leave(tool);
  EXPECT_EQ(DM->GetObjIntVal(SearchClass, key, fkMaxRows), 500);
  EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("500"));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// Max Rows takes digits only, and still selects all, copies and undoes its own typing by the keyboard, with a
// new search, a description and the lock pending. Slip: the filter eats the shortcuts' control characters (Ctrl+A
// then "7" gives "2507"), or Ctrl+Z reaches the tool's Undo and takes the user's other work with it.
TEST_F(SearchToolTest, MaxRowsSelectsCopiesAndUndoesItsOwnTypingBesidePendingWork) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectNode(tool->FindSearchNode(MyCargo)->Parent());
  tool->New();
  const int fresh = tool->CurrentSearch();
  ASSERT_GT(fresh, 0);
  Focus(tool->edtObjKey);
  Select(tool, CargoByPort);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Cargo by its port"));
  ASSERT_EQ(Str(CargoByPort, fkDescription), QStringLiteral("Cargo by its port"));
  const QString rows = tool->edtMaxRows->Text();

  Focus(tool->edtMaxRows);
  tool->edtMaxRows->end(false);
  QTest::keyClicks(tool->edtMaxRows, QStringLiteral("5x"));
  EXPECT_EQ(tool->edtMaxRows->Text(), rows + QStringLiteral("5"));
  QTest::keyClick(tool->edtMaxRows, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(tool->edtMaxRows->selectedText(), rows + QStringLiteral("5"));
  QTest::keyClick(tool->edtMaxRows, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), rows + QStringLiteral("5"));
  QTest::keyClicks(tool->edtMaxRows, QStringLiteral("7"));
  EXPECT_EQ(tool->edtMaxRows->Text(), QStringLiteral("7"));
  Shown.clear();
  YesAnswer = mrYes;
  for (int i = 0; i < 4; ++i) QTest::keyClick(tool->edtMaxRows, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(tool->edtMaxRows->Text(), rows);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  Leave(tool);
  // The user's other work stands.
  EXPECT_EQ(Str(CargoByPort, fkDescription), QStringLiteral("Cargo by its port"));
  EXPECT_TRUE(DM->IsCreated(SearchClass, fresh));
  EXPECT_TRUE(DM->IsClassLocked(SearchClass));
}

TEST_F(SearchToolTest, ARefusedNameSaysWhyKeepsTheStoredNameAndTheFocus) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, VoyagesByName);
  const struct {
    const char* Typed;
    const char* Message;
  } cases[] = {{"cargobyport", "Error: Duplicated Name."}, {"", "Error: Invalid Name."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Shown.clear();
    tool->pgcDetail->SetActivePage(tool->tabSQLPage);
    tool->pgcDetail->SetActivePage(tool->TabSheet2);
    TypeAndLeave(tool, tool->edtName, QString::fromLatin1(c.Typed));
    EXPECT_EQ(Shown, QStringList{QString::fromLatin1(c.Message)});
    EXPECT_EQ(Str(VoyagesByName, fkName), QStringLiteral("VoyagesByName"));
    EXPECT_EQ(tool->edtName->Text(), QStringLiteral("VoyagesByName"));
    EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->TabSheet2);
    EXPECT_TRUE(tool->edtName->hasFocus());
    EXPECT_EQ(tool->ValidationError(), 0);
  }
  // The same through the tree's label: the node keeps its text.
  TTreeNode* node = tool->FindSearchNode(VoyagesByName);
  QString text = QStringLiteral("CARGOSORTED");
  Shown.clear();
  bool allow = false;
  tool->tvCurrent->OnEditing(tool->tvCurrent, node, allow);
  ASSERT_TRUE(allow);
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Error: Duplicated Name.")});
  EXPECT_EQ(text, QStringLiteral("VoyagesByName"));
  // A label typed longer than a name may be is cut to 40 characters.
  text = QStringLiteral("VoyagesByNameAndPortAndHarbourAndCargoAndMore");
  ASSERT_GT(text.size(), 40);
  tool->tvCurrent->OnEditing(tool->tvCurrent, node, allow);
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
  EXPECT_EQ(Str(VoyagesByName, fkName), QStringLiteral("VoyagesByNameAndPortAndHarbourAndCargoAn"));
  EXPECT_EQ(text, Str(VoyagesByName, fkName));
  // A private search's name is the same as a public one's: accepted.
  text = QStringLiteral("MyCargo");
  tool->tvCurrent->OnEditing(tool->tvCurrent, node, allow);
  tool->tvCurrent->OnEdited(tool->tvCurrent, node, text);
  EXPECT_EQ(Str(VoyagesByName, fkName), QStringLiteral("MyCargo"));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("MyCargo"));
  // The display name equal to the old name followed the rename.
  Select(tool, CargoByPort);
  TypeAndLeave(tool, tool->edtName, QStringLiteral("CargoByHarbour"));
  EXPECT_EQ(Str(CargoByPort, fkDisplayName), QStringLiteral("CargoByHarbour"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("CargoByHarbour"));
}

TEST_F(SearchToolTest, NewAndPastedSearchesTakeTheFirstFreeNameCutToForty) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  // A new search made while a private class folder is selected is public.
  SelectNode(tool->FindSearchNode(MyCargo)->Parent());
  tool->New();
  const int first = tool->CurrentSearch();
  ASSERT_GT(first, 0);
  Focus(tool->edtObjKey);  // ends the label editing
  EXPECT_EQ(PathOf(tool->FindSearchNode(first)), QStringLiteral("Public/Cargo/New_Search"));
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, first, fkSearchClass), 1591);
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, first, fkOwner), 0);
  EXPECT_TRUE(DM->IsNull(SearchClass, first, fkMaxRows));
  EXPECT_EQ(Str(first, fkDisplayName), QStringLiteral("New_Search"));
  tool->New();
  Focus(tool->edtObjKey);
  EXPECT_EQ(Str(tool->CurrentSearch(), fkName), QStringLiteral("New_Search_2"));

  // Copy_of_X taken -> Copy_2_of_X.
  Select(tool, CargoSorted);
  ASSERT_TRUE(DM->SetObjVal(SearchClass, CargoByPort, fkName, 0, QStringLiteral("Copy_of_CargoSorted")));
  Focus(tool->tvCurrent);
  tool->CopyObject();
  SelectNode(tool->PublicRoot(false));
  Focus(tool->tvCurrent);
  tool->PasteObject();
  const int copy = tool->CurrentSearch();
  ASSERT_GT(copy, 0);
  ASSERT_NE(copy, CargoSorted);
  EXPECT_EQ(Str(copy, fkName), QStringLiteral("Copy_2_of_CargoSorted"));
  EXPECT_EQ(PathOf(tool->FindSearchNode(copy)), QStringLiteral("Public/Cargo/Copy_2_of_CargoSorted"));

  // A name of 38 characters: the copy's name is cut to 40, said once.
  const QString longName = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab");
  ASSERT_EQ(longName.size(), 38);
  ASSERT_TRUE(DM->SetObjVal(SearchClass, CargoSorted, fkName, 0, longName));
  Select(tool, CargoSorted);
  Focus(tool->tvCurrent);
  tool->CopyObject();
  SelectNode(tool->FindSearchNode(MyVoyages)->Parent()->Parent());  // admin's folder
  Focus(tool->tvCurrent);
  Shown.clear();
  tool->PasteObject();
  const int cut = tool->CurrentSearch();
  ASSERT_GT(cut, 0);
  EXPECT_EQ(Str(cut, fkName), (QStringLiteral("Copy_of_") + longName).left(40));
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, cut, fkOwner), 1);
  EXPECT_EQ(PathOf(tool->FindSearchNode(cut)), QStringLiteral("Private/Administrator/Cargo/") + Str(cut, fkName));
  EXPECT_EQ(Shown,
            QStringList{QStringLiteral(
                "Copied name is more than maximum allowed characters. It has been truncated to 40 characters.")});

  // A flag (two regional indicators) is one character: as the 40th it stays whole and nothing is cut.
  const QString flagged = QString(31, u'F') + QStringLiteral("\U0001F1E9\U0001F1EA");
  ASSERT_TRUE(DM->SetObjVal(SearchClass, CargoSorted, fkName, 0, flagged));
  Select(tool, CargoSorted);
  Focus(tool->tvCurrent);
  tool->CopyObject();
  SelectNode(tool->FindSearchNode(MyVoyages)->Parent()->Parent());
  Focus(tool->tvCurrent);
  Shown.clear();
  tool->PasteObject();
  const int whole = tool->CurrentSearch();
  ASSERT_GT(whole, 0);
  EXPECT_EQ(Str(whole, fkName), QStringLiteral("Copy_of_") + flagged);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

// Each row drops a search on a target node; moves change the owner only.
TEST_F(SearchToolTest, MovesRefileBetweenOwnersAndRefuseThePrivateRoot) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  DefaultCategory = QStringLiteral("Voyages");
  struct Restore {
    ~Restore() { DefaultCategory.clear(); }
  } restore;
  Lock(tool);
  auto userFolder = [&](int key) { return tool->FindSearchNode(key)->Parent()->Parent(); };
  const struct {
    const char* Name;
    int Key;
    std::function<TTreeNode*()> Target;
    bool Moved;
    const char* Path;
    const char* Message;
  } cases[] = {
      {"public onto a user folder: nothing", CargoByPort, [&] { return userFolder(MyVoyages); }, false,
       "Public/Cargo/CargoByPort", nullptr},
      {"private onto another user's folder", MyCargo, [&] { return userFolder(MyVoyages); }, true,
       "Private/Administrator/Cargo/MyCargo", nullptr},
      {"the user's last search onto a class folder of another user", OperatorHarbours,
       [&] { return tool->FindSearchNode(MyCargo)->Parent(); }, true, "Private/Administrator/Harbour/OperatorHarbours",
       nullptr},
      {"private onto public, whose MyVoyages has the name: refused", MyVoyages,
       [&] { return tool->FindSearchNode(CargoSorted); }, false, "Private/Administrator/Voyage/MyVoyages",
       "Error: Duplicated Name."},
      {"private onto a public search: public", OperatorHarbours, [&] { return tool->FindSearchNode(CargoSorted); },
       true, "Public/Harbour/OperatorHarbours", nullptr},
      {"any onto the private root", CargoSorted, [&] { return tool->PrivateRoot(false); }, false,
       "Public/Cargo/CargoSorted", "Move search to a user folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    Select(tool, c.Key);
    EXPECT_EQ(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(c.Key), c.Target()), c.Moved);
    EXPECT_EQ(PathOf(tool->FindSearchNode(c.Key)), QString::fromLatin1(c.Path));
    EXPECT_EQ(Shown, c.Message ? QStringList{QString::fromLatin1(c.Message)} : QStringList());
  }
  // The search made public has the default category; the refused one is untouched.
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, OperatorHarbours, fkOwner), 0);
  EXPECT_EQ(Str(OperatorHarbours, fkCategories), QStringLiteral(",Voyages,"));
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, OperatorHarbours, fkSearchClass), 1592);
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, MyVoyages, fkOwner), 1);
  EXPECT_FALSE(DM->IsModified(SearchClass, MyVoyages));
  // The operator's emptied user folder stays, its class folder went.
  bool operatorFolder = false;
  for (TTreeNode* n = tool->PrivateRoot(false)->GetFirstChild(); n; n = n->GetNextSibling())
    if (n->Text() == QStringLiteral("Operator")) operatorFolder = n->Count() == 0;
  EXPECT_TRUE(operatorFolder);

  // A drop on the tree moves by the same step; the tree's own node move is refused.
  Select(tool, MyCargo);
  const QRect publicRow = tool->tvCurrent->visualItemRect(tool->PublicRoot(false));
  tool->tvCurrent->DragDrop(tool->tvCurrent, publicRow.center().x(), publicRow.center().y());
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Public/Cargo/MyCargo"));
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, MyCargo, fkOwner), 0);
}

// A search locked by another session cannot move: the server's refusal is
// shown and nothing changes.
TEST_F(SearchToolTest, AMoveOfASearchAnotherSessionHoldsChangesNothing) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(SearchClass), W::Int(MyCargo)}, &out), 0)
      << holder.ErrorText();
  Lock(tool);
  Select(tool, MyCargo);
  Shown.clear();
  EXPECT_FALSE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), tool->PublicRoot(false)));
  EXPECT_EQ(Shown.size(), 1) << Shown.join(u'|').toStdString();
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, MyCargo, fkOwner), 2);
  EXPECT_FALSE(DM->IsModified(SearchClass, MyCargo));
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Private/Operator/Cargo/MyCargo"));
  holder.Logout();
}

// A suite of its own, so that what it saves does not reach the other tests' server.
class SearchSavesTest : public SearchToolTest {};

// A move keeps the search's name, so it is refused where the new owner has a
// current search of that name: by a drop, by cut and paste and to a user's
// folder. What is saved has one search of a name per owner.
TEST_F(SearchSavesTest, AMoveOntoAnOwnerWithTheNameIsRefusedAndTheSaveKeepsNamesUniquePerOwner) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  // The operator's MyCargo takes the name of the administrator's and the
  // public MyVoyages (a private search is not renamed in this window: the
  // data manager stands in for its owner).
  Select(tool, MyCargo);
  ASSERT_TRUE(DM->LockObject(SearchClass, MyCargo));
  ASSERT_TRUE(DM->SetObjVal(SearchClass, MyCargo, fkName, 0, QStringLiteral("MyVoyages")));
  auto userFolder = [&](int key) { return tool->FindSearchNode(key)->Parent()->Parent(); };
  const QStringList duplicated{QStringLiteral("Error: Duplicated Name.")};

  Shown.clear();
  Select(tool, MyVoyages);
  const QRect publicRow = tool->tvCurrent->visualItemRect(tool->PublicRoot(false));
  tool->tvCurrent->DragDrop(tool->tvCurrent, publicRow.center().x(), publicRow.center().y());
  EXPECT_EQ(Shown, duplicated) << "drop on Public";
  Shown.clear();
  Select(tool, MyVoyages);
  tool->CutObject();
  Select(tool, CargoSorted);
  tool->PasteObject();
  EXPECT_EQ(Shown, duplicated) << "cut and pasted onto a public search";
  Shown.clear();
  EXPECT_FALSE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), userFolder(MyVoyages)));
  EXPECT_EQ(Shown, duplicated) << "into the administrator's folder";
  Shown.clear();
  EXPECT_FALSE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), tool->PublicRoot(false)));
  EXPECT_EQ(Shown, duplicated) << "onto Public";
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyVoyages)), QStringLiteral("Private/Administrator/Voyage/MyVoyages"));
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Private/Operator/Cargo/MyVoyages"));

  // A move to an owner without the name still goes.
  Select(tool, LeftBehind);
  ASSERT_TRUE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(LeftBehind), userFolder(MyVoyages)));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::map<std::pair<int, std::string>, int> stored;  // (owner, name) -> search
  for (int key : {MyVoyages, PublicMine, MyCargo, LeftBehind}) {
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(other.Call("KVO_GetFullSearchEx4", {W::Int(other.SessionId), W::Int(key), W::Text("RES_NULL"), W::Int(0)},
                         &out, &error),
              0)
        << error;
    const int owner = out.at(1).Int == IntNull ? 0 : out.at(1).Int;
    const auto [at, fresh] = stored.emplace(std::pair{owner, out.at(3).Text}, key);
    EXPECT_TRUE(fresh) << key << " and " << at->second << " both " << out.at(3).Text << " of owner " << owner;
  }
  EXPECT_EQ(stored.size(), 4u);
  EXPECT_TRUE(stored.count({1, "MyVoyages"}));
  EXPECT_TRUE(stored.count({0, "MyVoyages"}));
  EXPECT_TRUE(stored.count({2, "MyVoyages"}));
  EXPECT_TRUE(stored.count({1, "LeftBehind"}));
  other.Logout();
}

// Each change on the Sort Order page of a search another session holds is
// refused before it writes: the rows stay as stored, the search is not
// modified, and a save of another search stores nothing of it.
TEST_F(SearchSavesTest, TheSortOrderPageOfASearchAnotherSessionHoldsWritesNothing) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "reader", error)) << error;
  for (int key : {CargoSorted, CargoByPort}) {
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(SearchClass), W::Int(key)}, &out), 0)
        << holder.ErrorText();
  }
  Lock(tool);
  auto rows = [&] {
    QStringList r;
    for (const TSortClausePanel* row : tool->SortRows()) r << QStringLiteral("%1/%2").arg(row->Fact()).arg(row->Operator());
    return r;
  };
  const QStringList sortedRows{QStringLiteral("15902/%1").arg(search::SortAscending),
                               QStringLiteral("15904/%1").arg(search::SortDescending)};
  const struct {
    const char* Name;
    int Key;
    std::function<void()> Change;
  } cases[] = {
      {"Add", CargoByPort, [&] { tool->btnAddSortClause->click(); }},
      {"the fact combo", CargoSorted,
       [&] {
         TSortClausePanel* row = tool->SortRows().at(0);
         row->cmbFact->SetItemIndex(row->cmbFact->Items().IndexOfObject(15904));
         row->cmbFact->OnChange(row->cmbFact);
       }},
      {"the direction combo", CargoSorted,
       [&] {
         TSortClausePanel* row = tool->SortRows().at(0);
         row->cmbDirection->SetItemIndex(1);
         row->cmbDirection->OnChange(row->cmbDirection);
       }},
      {"Down", CargoSorted, [&] { tool->SortRows().at(0)->btnDown->click(); }},
      {"Up", CargoSorted, [&] { tool->SortRows().at(1)->btnUp->click(); }},
      {"delete", CargoSorted, [&] { tool->SortRows().at(0)->btnDelete->click(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Select(tool, c.Key);
    tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
    const QStringList before = rows();
    ASSERT_EQ(before, c.Key == CargoSorted ? sortedRows : QStringList());
    Shown.clear();
    c.Change();
    QApplication::processEvents();
    EXPECT_FALSE(Shown.isEmpty()) << "the refusal is said";
    EXPECT_FALSE(DM->IsModified(SearchClass, c.Key));
    EXPECT_EQ(DM->GetObjIntVal(SearchClass, c.Key, fkGroupCount), c.Key == CargoSorted ? 2 : 1);
    EXPECT_EQ(rows(), before);
  }

  Select(tool, VoyagesByName);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Saved beside the held searches"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  // What another session reads: the held searches as they were.
  for (const auto& [key, groups, lastFacts] :
       {std::tuple{CargoSorted, 2, std::vector<int32_t>{15902, 15902, 15904}},
        std::tuple{CargoByPort, 1, std::vector<int32_t>{15903}}}) {
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(holder.Call("KVO_GetFullSearchEx4",
                          {W::Int(holder.SessionId), W::Int(key), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
              0)
        << error;
    EXPECT_EQ(out.at(12).Int, groups) << key;
    std::vector<int32_t> facts;
    for (size_t i = 0; i < out.at(16).Size(); ++i) facts.push_back(out.at(16).At(i).Int());
    EXPECT_EQ(facts, lastFacts) << key;
  }
  holder.Logout();
}

// A pasted copy is saved whole: another session reads its name, its owner
// and the same groups and clauses as the original's.
TEST_F(SearchSavesTest, APastedCopyIsSavedWithItsClausesAndReadBackElsewhere) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoSorted);
  tool->CopyObject();
  tool->PasteObject();
  const int copy = tool->CurrentSearch();
  ASSERT_NE(copy, CargoSorted);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(PathOf(tool->FindSearchNode(copy)), QStringLiteral("Public/Cargo/Copy_of_CargoSorted"));
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  auto read = [&](int key) {
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetFullSearchEx4", {W::Int(other.SessionId), W::Int(key), W::Text("RES_NULL"), W::Int(0)},
                         &out, &error),
              0)
        << error;
    QStringList shape;
    if (out.size() < 18) return shape;
    shape << QString::fromStdString(out.at(3).Text) << QString::number(out.at(1).Int == IntNull ? 0 : out.at(1).Int)
          << QString::number(out.at(12).Int);
    for (size_t i = 0; i < out.at(16).Size(); ++i)
      shape << QStringLiteral("%1/%2").arg(out.at(16).At(i).Int()).arg(out.at(17).At(i).Int());
    return shape;
  };
  QStringList original = read(CargoSorted), copied = read(copy);
  ASSERT_FALSE(original.isEmpty());
  EXPECT_EQ(copied.value(0), QStringLiteral("Copy_of_CargoSorted"));
  original.removeFirst();
  copied.removeFirst();
  EXPECT_EQ(copied, original);
  other.Logout();
}

class SearchWalkTest : public SearchToolTest {};

// Undo on a search after each kind of change takes it back with what the
// change moved: a pasted copy leaves the tree, a search moved to another
// owner, made obsolete or renamed stands where and as it was stored (slip:
// the object cancelled while its node stays where the change put it); on a
// search another session holds, the edit and the Undo are refused. Then
// Refresh with a pasted copy, a move and an edit pending keeps them where
// they stand, and Save stores each as shown, read back by another session.
TEST_F(SearchWalkTest, UndoAndRefreshKeepTheTreeAsSaveThenStoresIt) {
  AddUser(FServer->DbFile(), "holder", 1);
  WireSession holder;
  std::string error;
  ASSERT_TRUE(holder.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(SearchClass), W::Int(VoyagesByName)},
                        nullptr),
            0)
      << holder.ErrorText();
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  auto path = [&](int key) {
    TTreeNode* node = tool->FindSearchNode(key);
    return node ? (node->TreeView() == tool->tvObsolete ? QStringLiteral("obsolete:") : QStringLiteral("current:")) +
                      PathOf(node)
                : QStringLiteral("none");
  };
  // Selected from another search, so that the tree's change shows it whatever was selected.
  auto show = [&](int key) {
    Select(tool, AllVoyage);
    Select(tool, key);
  };
  auto paste = [&](int source) {
    show(source);
    Focus(tool->tvCurrent);
    tool->CopyObject();
    tool->PasteObject();
    return tool->CurrentSearch();
  };
  int copy = 0;
  const struct {
    const char* Name;
    std::function<int()> Change;  // the search it changed
    const char* Path;             // where Undo leaves its node
  } undos[] = {
      {"a pasted copy", [&] { return copy = paste(CargoSorted); }, "none"},
      {"an edited display name",
       [&] {
         show(CargoSorted);
         TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Undone"));
         return CargoSorted;
       },
       "current:Public/Cargo/CargoSorted"},
      {"a search moved to another owner",
       [&] {
         show(MyCargo);
         EXPECT_TRUE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), tool->PublicRoot(false)));
         EXPECT_EQ(path(MyCargo), QStringLiteral("current:Public/Cargo/MyCargo"));
         show(MyCargo);
         return MyCargo;
       },
       "current:Private/Operator/Cargo/MyCargo"},
      {"a search made obsolete",
       [&] {
         show(CargoByPort);
         Focus(tool->tvCurrent);
         tool->ControlRecycling();
         EXPECT_TRUE(DM->IsObsolete(SearchClass, CargoByPort));
         show(CargoByPort);
         return CargoByPort;
       },
       "current:Public/Cargo/CargoByPort"},
      {"a renamed search",
       [&] {
         show(CargoSorted);
         TypeAndLeave(tool, tool->edtName, QStringLiteral("CargoInOrder"));
         EXPECT_EQ(path(CargoSorted), QStringLiteral("current:Public/Cargo/CargoInOrder"));
         return CargoSorted;
       },
       "current:Public/Cargo/CargoSorted"},
      {"a search another session holds",
       [&] {
         show(VoyagesByName);
         Shown.clear();
         TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Held"));
         EXPECT_FALSE(Shown.isEmpty()) << "the refused lock is said";
         return VoyagesByName;
       },
       "current:Public/Voyage/VoyagesByName"},
  };
  std::map<int, QString> stored;
  for (int key : {CargoSorted, MyCargo, CargoByPort, VoyagesByName}) {
    Select(tool, key);
    stored[key] = Str(key, fkDisplayName);
  }
  for (const auto& u : undos) {
    SCOPED_TRACE(u.Name);
    const int key = u.Change();
    ASSERT_GT(key, 0);
    EXPECT_EQ(DM->IsModified(SearchClass, key) || DM->IsCreated(SearchClass, key), key != VoyagesByName);
    tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(path(key), QString::fromLatin1(u.Path));
    if (key == copy) {
      // The neighbour selected in its place is the search shown (slip: the
      // details stay on the search that went, and a click on the selected
      // node shows nothing).
      TTreeNode* selected = tool->tvCurrent->Selected();
      ASSERT_NE(selected, nullptr);
      EXPECT_EQ(tool->FindSearchNode(tool->CurrentSearch()), selected);
      EXPECT_EQ(tool->edtName->Text(), selected->Text());
      continue;
    }
    EXPECT_FALSE(DM->IsModified(SearchClass, key));
    EXPECT_FALSE(DM->IsObsolete(SearchClass, key));
    EXPECT_EQ(Str(key, fkDisplayName), stored[key]);
  }
  EXPECT_FALSE(DM->IsModified(SearchClass, copy) && !DM->ObjNotFound(SearchClass, copy)) << "the copy is gone";

  // Refresh with changes pending: each stays where it stands, and Save stores it so.
  const int kept = paste(VoyagesByName);
  ASSERT_GT(kept, 0);
  show(MyCargo);
  ASSERT_TRUE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), tool->PublicRoot(false)));
  show(CargoSorted);
  TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Refreshed"));
  const struct {
    const char* Name;
    int Key;
    const char* Path;
    int Owner;
    const char* DisplayName;
  } pending[] = {
      {"a pasted copy", kept, "current:Public/Voyage/Copy_of_VoyagesByName", 0, nullptr},
      {"a moved search", MyCargo, "current:Public/Cargo/MyCargo", 0, nullptr},
      {"an edited search", CargoSorted, "current:Public/Cargo/CargoSorted", 0, "Refreshed"},
      {"the held search", VoyagesByName, "current:Public/Voyage/VoyagesByName", 0, nullptr},
  };
  Window->btnRefresh->click();
  Activate(tool);
  for (const auto& p : pending) {
    SCOPED_TRACE(p.Name);
    EXPECT_EQ(path(p.Key), QString::fromLatin1(p.Path));
  }
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Refreshed")) << "the shown search keeps its edit";
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  holder.Logout();
  for (const auto& p : pending) {
    SCOPED_TRACE(p.Name);
    const auto read = W::ReadFactsElsewhere(*FServer, "reader", SearchClass, p.Key, {fkName, fkOwner, fkDisplayName});
    ASSERT_EQ(read.count(0), 0u) << read.at(0);
    EXPECT_EQ(QString::fromStdString(read.count(fkName) ? read.at(fkName) : ""),
              QString::fromLatin1(p.Path).section(u'/', -1));
    EXPECT_EQ(read.count(fkOwner) ? std::atoi(read.at(fkOwner).c_str()) : 0, p.Owner);
    if (p.DisplayName) EXPECT_EQ(read.at(fkDisplayName), p.DisplayName);
  }
  EXPECT_EQ(QString::fromStdString(
                W::ReadFactsElsewhere(*FServer, "reader", SearchClass, VoyagesByName, {fkDisplayName})[fkDisplayName]),
            stored[VoyagesByName]);
  if (copy != kept)
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", SearchClass, copy, {fkName}).count(fkName), 0u)
        << "the copy taken back is not stored";
}

// Copy and Paste of a search as a user does them, read back by another
// session. Likely slips: a clause, a sort row, a bin-ref or the result fact
// left out of the copy; the source written or saved again with it; the copy
// sharing the source's child rows, so that a change to the copy changes the
// source; a refused Copy that still fills the clipboard; an undone copy that
// is saved all the same.
class SearchCopyTest : public SearchToolTest {
 protected:
  // Every output of another session's full read of the search, as text.
  static std::vector<std::string> ReadFull(WireSession& other, int key) {
    std::vector<nqw::wire::Value> out;
    std::string error;
    EXPECT_EQ(other.Call("KVO_GetFullSearchEx4", {W::Int(other.SessionId), W::Int(key), W::Text("RES_NULL"), W::Int(0)},
                         &out, &error),
              0)
        << error;
    std::vector<std::string> shown;
    for (const nqw::wire::Value& v : out) {
      std::string text = v.Null ? "null" : std::to_string(v.Int) + "|" + v.Text + "|" + std::to_string(v.Real);
      for (std::uint8_t b : v.Date) text += "." + std::to_string(b);
      for (size_t i = 0; i < v.Size(); ++i) {
        const nqw::wire::Item e = v.At(i);
        const int32_t base = e.Type() & 0xF;
        text += i ? "," : " [";
        text += e.Null()                   ? std::string("null")
                : base == nqw::wire::TText ? std::string(e.Text())
                : base == nqw::wire::TReal ? std::to_string(e.Real())
                                           : std::to_string(e.Int());
        if (i + 1 == v.Size()) text += "]";
      }
      shown.push_back(std::move(text));
    }
    return shown;
  }
  // The current tree, one path a node.
  static QStringList Tree(TfrmSearch* tool) {
    QStringList paths;
    for (QTreeWidgetItemIterator it(tool->tvCurrent); *it; ++it) {
      QStringList parts;
      for (QTreeWidgetItem* item = *it; item; item = item->parent()) parts.prepend(item->text(0));
      paths << parts.join(u'/');
    }
    return paths;
  }
};

// The outputs of a full read that a copy takes from its source: the owner,
// everything from the description to the last SQL part (attributes, groups,
// clauses, sort rows, bin-refs, result fact) and the flags after the dates.
// Not the name and display name, nor the dates and who changed it last.
constexpr int CopiedOutputs[] = {1,  2,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 31, 32, 33, 34, 35};

TEST_F(SearchCopyTest, ACopyIsANewWholeSearchTheSourceStaysAndRefusedOrUndoneCopiesSaveNothing) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  // Sources with a result fact as well as their stored clauses, sort rows and
  // bin-refs, each saved once by this client.
  Lock(tool);
  for (int key : {CargoSorted, CargoByPort, MyCargo}) {
    Select(tool, key);
    Choose(tool, tool->zmbResultFact->Combo(), CargoName);
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  Activate(tool);

  // Copy refused: the clipboard stays empty, so Paste adds nothing.
  const struct {
    const char* Name;
    std::function<void()> Arrange;
  } refusals[] = {
      {"not locked", [&] { Select(tool, CargoSorted); }},
      {"a class folder selected",
       [&] {
         Lock(tool);
         SelectNode(tool->FindSearchNode(CargoSorted)->Parent());
       }},
      {"the shown search changed",
       [&] {
         Select(tool, CargoSorted);
         TypeAndLeave(tool, tool->edtDisplayName, QStringLiteral("Pending"));
       }},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.Name);
    r.Arrange();
    const QStringList tree = Tree(tool);
    const int shown = tool->CurrentSearch();
    Focus(tool->tvCurrent);
    tool->CopyObject();
    tool->PasteObject();
    EXPECT_EQ(Tree(tool), tree);
    EXPECT_EQ(tool->CurrentSearch(), shown);
  }
  tool->Undo();
  ASSERT_FALSE(DM->IsModified(SearchClass, CargoSorted));

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  const struct {
    int Source;
    int Owner;
  } sources[] = {
      {CargoSorted, 0},  // a condition and two sort rows
      {CargoByPort, 0},  // a condition with its value, reached through two bin-refs
      {MyCargo, 2},      // private: the copy keeps the owner
  };
  std::map<int, std::vector<std::string>> before;
  std::map<int, int> copies;  // source -> copy
  for (const auto& s : sources) {
    SCOPED_TRACE(s.Source);
    before[s.Source] = ReadFull(other, s.Source);
    ASSERT_GT(before[s.Source].size(), 35u);
    ASSERT_EQ(std::atoi(before[s.Source][9].c_str()), CargoName);
    Select(tool, s.Source);
    Focus(tool->tvCurrent);
    tool->CopyObject();
    tool->PasteObject();
    const int copy = tool->CurrentSearch();
    ASSERT_GT(copy, 0);
    EXPECT_NE(copy, s.Source);
    for (const auto& [source, earlier] : copies) EXPECT_NE(copy, earlier) << "the copy of " << source;
    EXPECT_TRUE(DM->IsCreated(SearchClass, copy));
    EXPECT_FALSE(DM->IsModified(SearchClass, s.Source)) << "the source is left as it was";
    copies[s.Source] = copy;
  }
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  Activate(tool);
  for (const auto& s : sources) {
    SCOPED_TRACE(s.Source);
    const std::vector<std::string>& source = before[s.Source];
    EXPECT_EQ(ReadFull(other, s.Source), source) << "the source is stored as it was";
    const std::vector<std::string> copy = ReadFull(other, copies[s.Source]);
    ASSERT_EQ(copy.size(), source.size());
    const std::string name = "|Copy_of_" + Str(s.Source, fkName).toStdString() + "|";
    EXPECT_NE(copy[3].find(name), std::string::npos) << copy[3];
    EXPECT_NE(copy[4].find(name), std::string::npos) << copy[4];
    EXPECT_EQ(std::atoi(copy[1].c_str()), s.Owner);
    for (int i : CopiedOutputs) EXPECT_EQ(copy[i], source[i]) << "output " << i;
  }

  // A sort row added to the saved copy leaves the source's rows alone.
  Lock(tool);
  Select(tool, copies[CargoSorted]);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  tool->btnAddSortClause->click();
  ASSERT_EQ(tool->SortRows().size(), 3u);
  TSortClausePanel* row = tool->SortRows().back();
  row->cmbFact->SetItemIndex(row->cmbFact->Items().IndexOfObject(CargoName));
  row->cmbFact->OnChange(row->cmbFact);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  Activate(tool);
  EXPECT_EQ(ReadFull(other, CargoSorted), before[CargoSorted]);
  EXPECT_NE(ReadFull(other, copies[CargoSorted])[14], before[CargoSorted][14]) << "the copy has one clause more";

  // An undone copy leaves the tree as it was and nothing to save.
  Lock(tool);
  Select(tool, CargoSorted);
  const QStringList tree = Tree(tool);
  Focus(tool->tvCurrent);
  tool->CopyObject();
  tool->PasteObject();
  const int undone = tool->CurrentSearch();
  ASSERT_GT(undone, 0);
  ASSERT_NE(undone, CargoSorted);
  tool->Undo();
  QApplication::processEvents();
  EXPECT_EQ(Tree(tool), tree);
  EXPECT_FALSE(!DM->ObjNotFound(SearchClass, undone) &&
               (DM->IsCreated(SearchClass, undone) || DM->IsModified(SearchClass, undone)));
  Window->btnCommit->click();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", SearchClass, undone, {fkName}).count(fkName), 0u);
  EXPECT_EQ(ReadFull(other, CargoSorted), before[CargoSorted]);
  other.Logout();
}

// Another session saved the search since it was read: the first change
// reads it again and says so; the newer value is what the window shows.
TEST_F(SearchToolTest, ASearchSavedElsewhereMeanwhileIsReadAgainOnTheFirstChange) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, CargoSorted);
  ExecOnDb(FServer->DbFile(),
           "UPDATE objects SET last_update = last_update + 1 WHERE class_key = 7 AND object_key = 51007;"
           "UPDATE object_values SET value = 'Sorted elsewhere' WHERE class_key = 7 AND object_key = 51007 "
           "AND attr = 70002;");
  Lock(tool);
  Numbers.clear();
  Focus(tool->edtDisplayName);
  QTest::keyClicks(tool->edtDisplayName, QStringLiteral("x"));
  EXPECT_TRUE(Numbers.contains(41707)) << Shown.join(u'|').toStdString();
  EXPECT_EQ(Str(CargoSorted, fkDisplayName), QStringLiteral("Sorted elsewhere"));
  EXPECT_EQ(tool->edtDisplayName->Text().left(16), QStringLiteral("Sorted elsewhere"));
  Leave(tool);
  EXPECT_TRUE(DM->IsLocked(SearchClass, CargoSorted));
}

class SearchMarksTest : public SearchToolTest {};

// The tree marks the searches this session holds (the Lock holds them all) and changed, and the tree is
// drawn again at the edit and at the Save (slip: the marks are drawn only at
// the tree's next repaint, so the tree shows the state before the change).
TEST_F(SearchMarksTest, TheTreeIsRepaintedWhenAnEditOrASaveChangesItsMarks) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, CargoSorted);
  Lock(tool);
  ASSERT_EQ(NodeMarksOf(tool->tvCurrent, tool->FindSearchNode(CargoSorted)), (TNodeMarks{true, false}));
  // The folders of the classes and of Private and Public are no searches: no mark.
  for (TTreeNode* folder = tool->FindSearchNode(CargoSorted)->Parent(); folder; folder = folder->Parent())
    EXPECT_EQ(NodeMarksOf(tool->tvCurrent, folder), TNodeMarks{}) << folder->Text().toStdString();
  Focus(tool->edtDesc);  // the tree's own repaint as it loses the focus is not counted
  PaintCounter paints(tool->tvCurrent->viewport());
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Marked"));
  ASSERT_EQ(NodeMarksOf(tool->tvCurrent, tool->FindSearchNode(CargoSorted)), (TNodeMarks{true, true}));
  QApplication::processEvents();
  EXPECT_GT(paints.Count, 0) << "the edit";

  paints.Count = 0;
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_FALSE(DM->IsModified(SearchClass, CargoSorted)) << Shown.join(u'|').toStdString();
  EXPECT_EQ(NodeMarksOf(tool->tvCurrent, tool->FindSearchNode(CargoSorted)), TNodeMarks{});
  EXPECT_GT(paints.Count, 0) << "the Save";
}

// Cancel puts back what the trees showed: the moved search in its folder, the old name.
TEST_F(SearchToolTest, CancelPutsTheTreesBack) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, MyCargo);
  ASSERT_TRUE(tool->MoveSearch(tool->tvCurrent, tool->FindSearchNode(MyCargo), tool->PublicRoot(false)));
  Select(tool, CargoSorted);
  TypeAndLeave(tool, tool->edtName, QStringLiteral("CargoInOrder"));
  ASSERT_EQ(PathOf(tool->FindSearchNode(CargoSorted)), QStringLiteral("Public/Cargo/CargoInOrder"));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  YesAnswer = mrNone;
  Activate(tool);
  EXPECT_FALSE(DM->IsClassLocked(SearchClass));
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Private/Operator/Cargo/MyCargo"));
  EXPECT_EQ(PathOf(tool->FindSearchNode(CargoSorted)), QStringLiteral("Public/Cargo/CargoSorted"));
  EXPECT_EQ(tool->CurrentSearch(), CargoSorted);
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindSearchNode(CargoSorted));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("CargoSorted"));
}

TEST_F(SearchToolTest, MakeObsoleteAndRestoreRefileTheSearchButNeverTheAllObjectsSearch) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoSorted);
  Focus(tool->tvCurrent);
  tool->ControlRecycling();
  EXPECT_TRUE(DM->IsObsolete(SearchClass, CargoSorted));
  EXPECT_EQ(tool->FindSearchNode(CargoSorted)->TreeView(), tool->tvObsolete);
  EXPECT_EQ(PathOf(tool->FindSearchNode(CargoSorted)), QStringLiteral("Public/Cargo/CargoSorted"));
  Select(tool, CargoSorted);
  Focus(tool->tvObsolete);
  EXPECT_TRUE(tool->edtName->ReadOnly());  // an obsolete search is not edited
  tool->ControlRecycling();
  EXPECT_FALSE(DM->IsObsolete(SearchClass, CargoSorted));
  EXPECT_EQ(tool->FindSearchNode(CargoSorted)->TreeView(), tool->tvCurrent);

  // The class's all-objects search keeps its name and stays.
  Select(tool, AllCargo);
  Focus(tool->tvCurrent);
  EXPECT_TRUE(tool->edtName->ReadOnly());
  EXPECT_EQ(tool->OpButtons() & obRecycle, 0);
  tool->MakeObsolete();
  EXPECT_FALSE(DM->IsObsolete(SearchClass, AllCargo));
  // A private search shows its attributes read-only in the locked class.
  Select(tool, MyVoyages);
  EXPECT_TRUE(tool->edtDisplayName->ReadOnly());
  EXPECT_TRUE(tool->cmbSecurityGroup->ReadOnly());
}

class SearchObsoleteTest : public SearchToolTest {};

// Right after Make Obsolete the search left selected in the Current tree is
// the one the details edit; with no search selected there, the obsolete one
// is shown read-only. Slip: the details still editing the obsolete search,
// so a name typed now is written into it and saved.
TEST_F(SearchObsoleteTest, AfterMakeObsoleteTheDetailsNeverEditTheObsoleteSearch) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  for (int key : {CargoSorted, CargoByPort}) {
    SCOPED_TRACE(key);
    Select(tool, key);
    Focus(tool->tvCurrent);
    tool->ControlRecycling();
    ASSERT_TRUE(DM->IsObsolete(SearchClass, key));
    TTreeNode* selected = tool->tvCurrent->Selected();
    const bool neighbour = selected && TRNodeData::Of(selected).Kind == TRNodeData::ndSearch;
    if (neighbour) EXPECT_EQ(tool->CurrentSearch(), int(TRNodeData::Of(selected).Key));
    EXPECT_TRUE(tool->CurrentSearch() != key || tool->edtName->ReadOnly());
    EXPECT_TRUE(tool->CurrentSearch() != key || tool->edtDisplayName->ReadOnly());
  }
  EXPECT_EQ(Str(CargoSorted, fkName), QStringLiteral("CargoSorted"));
  EXPECT_EQ(Str(CargoByPort, fkName), QStringLiteral("CargoByPort"));
  Focus(tool->tvCurrent);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  for (auto [key, name] : {std::pair{CargoSorted, "CargoSorted"}, std::pair{CargoByPort, "CargoByPort"}})
    EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", SearchClass, key, {fkName})[fkName], name);
}

class SearchRestoreTest : public SearchToolTest {};

// Restore brings a search's name back among the current searches of its
// owner: refused with nothing changed while one of them holds it, allowed
// while only another user's private search does. Slip: Restore without a
// name check, so Save stores two current public searches of one name.
TEST_F(SearchRestoreTest, RestoreRefusesANameACurrentSearchOfTheSameOwnerHolds) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  ASSERT_TRUE(DM->IsObsolete(SearchClass, OldVoyages));
  Select(tool, CargoByPort);
  TypeAndLeave(tool, tool->edtName, QStringLiteral("OldVoyages"));
  ASSERT_EQ(Str(CargoByPort, fkName), QStringLiteral("OldVoyages"));
  Select(tool, OldVoyages);
  Focus(tool->tvObsolete);
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_EQ(Shown, QStringList({"Error: Duplicated Name."}));
  EXPECT_TRUE(DM->IsObsolete(SearchClass, OldVoyages));
  EXPECT_EQ(tool->FindSearchNode(OldVoyages)->TreeView(), tool->tvObsolete);
  Focus(tool->tvCurrent);
  Shown.clear();
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(W::ReadFactsElsewhere(*FServer, "reader", SearchClass, CargoByPort, {fkName})[fkName], "OldVoyages");
  Activate(tool);
  EXPECT_TRUE(DM->IsObsolete(SearchClass, OldVoyages));

  // Only the operator's private search holds the name: the public one comes back.
  Lock(tool);
  ASSERT_TRUE(DM->SetObjVal(SearchClass, CargoByPort, fkName, 0, QStringLiteral("CargoByPort")));
  ASSERT_TRUE(DM->SetObjVal(SearchClass, OperatorHarbours, fkName, 0, QStringLiteral("OldVoyages")));
  Select(tool, OldVoyages);
  Focus(tool->tvObsolete);
  Shown.clear();
  tool->ControlRecycling();
  EXPECT_EQ(Shown, QStringList());
  EXPECT_FALSE(DM->IsObsolete(SearchClass, OldVoyages));
  EXPECT_EQ(tool->FindSearchNode(OldVoyages)->TreeView(), tool->tvCurrent);
}

// A search without sort rows shows on its Sort Order page what the rows would hold and how to add one, not
// a lone "+" (slip: the headings built only with the first row, or the button left without words); the
// headings stand over the rows' lists, and the words for no rows go once a row is there.
TEST_F(SearchToolTest, AnEmptySortOrderPageShowsItsHeadingsAndACaptionedWayToAddARow) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, CargoByPort);  // no sort clause
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  QApplication::processEvents();
  ASSERT_TRUE(tool->SortRows().empty());
  for (TLabel* heading : {tool->lblSortFact, tool->lblSortDirection}) {
    EXPECT_TRUE(heading->isVisible()) << heading->objectName().toStdString();
    EXPECT_GE(heading->width(), heading->sizeHint().width()) << heading->Caption().toStdString();
  }
  EXPECT_EQ(tool->lblSortFact->Caption(), QStringLiteral("Sort by Fact"));
  EXPECT_EQ(tool->lblSortDirection->Caption(), QStringLiteral("Direction"));
  EXPECT_TRUE(tool->lblNoSortRows->isVisible());
  EXPECT_EQ(tool->btnAddSortClause->text(), QStringLiteral("Add Sort Field"));
  EXPECT_TRUE(tool->btnAddSortClause->isVisible());
  EXPECT_GE(tool->btnAddSortClause->width(), tool->btnAddSortClause->sizeHint().width());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("search-sort-empty.png"))));

  Lock(tool);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  tool->btnAddSortClause->click();
  QApplication::processEvents();
  ASSERT_EQ(tool->SortRows().size(), 1u);
  const TSortClausePanel* row = tool->SortRows()[0];
  EXPECT_FALSE(tool->lblNoSortRows->isVisible());
  auto left = [&](const QWidget* w) { return w->mapTo(tool->pgeSortOrder, QPoint(0, 0)).x(); };
  EXPECT_EQ(left(tool->lblSortFact), left(row->cmbFact));
  EXPECT_EQ(left(tool->lblSortDirection), left(row->cmbDirection));
  EXPECT_LT(tool->lblSortFact->mapTo(tool->pgeSortOrder, QPoint(0, 0)).y(),
            row->mapTo(tool->pgeSortOrder, QPoint(0, 0)).y());
  tool->SortRows()[0]->btnDelete->click();
  QApplication::processEvents();
  EXPECT_TRUE(tool->SortRows().empty());
  EXPECT_TRUE(tool->lblNoSortRows->isVisible());
}

TEST_F(SearchToolTest, SortRowsAreStoredAsSortClausesInOneAppendedGroup) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoByPort);  // one group, no sort clause
  ASSERT_EQ(DM->GetObjIntVal(SearchClass, CargoByPort, fkGroupCount), 1);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  tool->btnAddSortClause->click();
  tool->btnAddSortClause->click();
  ASSERT_EQ(tool->SortRows().size(), 2u);
  EXPECT_EQ(tool->SortRows()[0]->objectName().left(17), QStringLiteral("TSortClausePanel_"));
  EXPECT_FALSE(tool->SortRows()[0]->btnUp->isEnabled());
  EXPECT_TRUE(tool->SortRows()[0]->btnDown->isEnabled());
  EXPECT_FALSE(tool->SortRows()[1]->btnDown->isEnabled());
  auto choose = [&](TSortClausePanel* row, int fact, int direction) {
    row->cmbFact->SetItemIndex(row->cmbFact->Items().IndexOfObject(fact));
    row->cmbFact->OnChange(row->cmbFact);
    row->cmbDirection->SetItemIndex(direction);
    row->cmbDirection->OnChange(row->cmbDirection);
  };
  choose(tool->SortRows()[0], CargoName, 1);
  // An unfilled row fails the validation with the page forward.
  tool->pgcDetail->SetActivePage(tool->TabSheet2);
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Invalid Sort Order Clause")});
  EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->pgeSortOrder);
  choose(tool->SortRows()[1], 15904, 0);
  EXPECT_TRUE(tool->ValidateChanges());
  auto clauses = [&] {
    QStringList r;
    for (int g = 0; g < DM->GetObjIntVal(SearchClass, CargoByPort, fkGroupCount); ++g)
      for (int c = 0; c < DM->GetObjChildIntVal(SearchClass, CargoByPort, fkClauseCount, g); ++c)
        r << QStringLiteral("%1:%2/%3")
                 .arg(g)
                 .arg(DM->GetObjSubChildRefKey(SearchClass, CargoByPort, fkClauseFact, g, c))
                 .arg(DM->GetObjSubChildIntVal(SearchClass, CargoByPort, fkClauseOperator, g, c));
    return r;
  };
  EXPECT_EQ(clauses(), QStringList({"0:15903/15", "1:15902/73", "1:15904/72"}));
  // Moving the second row up swaps the stored clauses; deleting both deletes the group.
  tool->SortRows()[1]->btnUp->click();
  EXPECT_EQ(clauses(), QStringList({"0:15903/15", "1:15904/72", "1:15902/73"}));
  tool->SortRows()[0]->btnDelete->click();
  EXPECT_EQ(clauses(), QStringList({"0:15903/15", "1:15902/73"}));
  tool->SortRows()[0]->btnDelete->click();
  EXPECT_EQ(clauses(), QStringList({"0:15903/15"}));
  EXPECT_TRUE(tool->SortRows().empty());
}

// A password fact (StockItem's PinCode, made searchable here) is offered
// neither for a clause nor a sort row, which the server refuses, nor as the
// fact a found object is shown by; the class's other facts are.
TEST_F(SearchToolTest, APasswordFactIsOfferedNeitherForAClauseASortNorAsTheResultFact) {
  constexpr int StockClass = 1520, ItemName = 15200, PinCode = 15208;
  ExecOnDb(FServer->DbFile(), "UPDATE object_values SET value = 7 WHERE class_key = 2 "
                              "AND object_key IN (15200, 15208) AND attr = 20015");
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoByPort);
  tool->FillFactTree(tool->tvFacts, StockClass);
  tool->FillSortableFacts(StockClass);
  tool->FillResultFacts(StockClass);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  tool->btnAddSortClause->click();
  ASSERT_FALSE(tool->SortRows().empty());
  QList<int> tree;
  for (TTreeNode* n = tool->tvFacts->Items().GetFirstNode(); n; n = n->GetNextSibling())
    tree << static_cast<int>(n->Data());
  const TComboItems sortable = tool->SortRows().back()->cmbFact->Items();
  const TComboItems results = tool->zmbResultFact->Items();
  EXPECT_TRUE(tree.contains(ItemName));
  EXPECT_FALSE(tree.contains(PinCode)) << "clause";
  EXPECT_GE(sortable.IndexOfObject(ItemName), 0);
  EXPECT_LT(sortable.IndexOfObject(PinCode), 0) << "sort";
  EXPECT_GE(results.IndexOfObject(ItemName), 0);
  EXPECT_LT(results.IndexOfObject(PinCode), 0) << "result fact";
}

TEST_F(SearchToolTest, TheSortPageAndTheSqlExtraLineNeedTheirVersion) {
  struct Restore {
    ~Restore() {
      TargetVersion.clear();
      ResetVersionGates();
    }
  } restore;
  ASSERT_NE(Open(), nullptr);
  for (const auto& [version, shown] : {std::pair{"8.00.00.07", true}, std::pair{"8.00.00.06", false}}) {
    SCOPED_TRACE(version);
    TargetVersion = QLatin1String(version);
    ResetVersionGates();
    int none = 0;
    std::unique_ptr<TfrmSearch> tool(TfrmMaint::Create<TfrmSearch>(nullptr, SearchClass, 0, none, {mmTool}, 0));
    Activate(tool.get());
    EXPECT_EQ(tool->pgeSortOrder->TabVisible(), shown);
    Select(tool.get(), VoyagesByName);
    EXPECT_EQ(tool->rchSQLOther->Text().section(QLatin1Char('\n'), 1),
              shown ? QStringLiteral("ORDER BY F15900 ASC") : QString());
  }
}

TEST_F(SearchToolTest, ASaveIsReadBackByAnotherSessionAndARefusedDefineKeepsTheEdits) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  Select(tool, CargoByPort);
  TypeAndLeave(tool, tool->edtName, QStringLiteral("CargoToLisbon"));
  Choose(tool, tool->cmbSecurityGroup, 5);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  tool->btnAddSortClause->click();
  TSortClausePanel* row = tool->SortRows().at(0);
  row->cmbFact->SetItemIndex(row->cmbFact->Items().IndexOfObject(CargoName));
  row->cmbFact->OnChange(row->cmbFact);
  Window->btnCommit->click();
  ASSERT_TRUE(Saved()) << Shown.join(u'|').toStdString();
  QStringList calls;
  for (const QString& line : FServer->CallLog().mid(mark)) {
    if (line.startsWith(QStringLiteral("KVO_LockObject ")) && line.contains(QStringLiteral(" 2=7 ")))
      calls << QStringLiteral("lock");
    if (line.startsWith(QStringLiteral("KVO_DefineSearchEx2 "))) calls << QStringLiteral("define");
    if (line.startsWith(QStringLiteral("KVO_ReleaseObject ")) ||
        line.startsWith(QStringLiteral("KVO_ReleaseAdminTrans ")))
      calls << QStringLiteral("release");
  }
  calls.removeDuplicates();
  EXPECT_EQ(calls, QStringList({"lock", "define", "release"}))
      << FServer->CallLog().mid(mark).join(u'\n').toStdString();

  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(CargoByPort), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0)
      << error;
  ASSERT_GT(out.size(), 17u);
  EXPECT_EQ(out.at(3).Text, "CargoToLisbon");
  EXPECT_EQ(out.at(7).Int, 5);
  ASSERT_EQ(out.at(12).Int, 2);  // groups
  EXPECT_EQ(out.at(16).At(1).Int(), CargoName);
  EXPECT_EQ(out.at(17).At(1).Int(), search::SortAscending);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("CargoToLisbon"));
  Window->btnRefresh->click();
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("CargoToLisbon"));
  EXPECT_EQ(tool->cmbSecurityGroup->Text(), QStringLiteral("Order Clerks"));

  // A refused define: the commit fails, nothing is stored, the edit stays and the search is selected.
  Lock(tool);
  Select(tool, CargoByPort);
  TypeAndLeave(tool, tool->edtDesc, QStringLiteral("Later"));
  SelectNode(tool->PublicRoot(false));
  QString refusal;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineSearchEx2"), 1, QStringLiteral("Refused by the test"), refusal), 0);
  Window->btnCommit->click();
  EXPECT_FALSE(Saved());
  EXPECT_TRUE(DM->IsModified(SearchClass, CargoByPort));
  EXPECT_EQ(Str(CargoByPort, fkDescription), QStringLiteral("Later"));
  int key = CargoByPort;
  tool->FocusOnError(SearchClass, 0, key, {});
  EXPECT_EQ(tool->tvCurrent->Selected(), tool->FindSearchNode(CargoByPort));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("Later"));
  // A search of the obsolete tree brings that page forward.
  key = OldVoyages;
  tool->FocusOnError(SearchClass, 0, key, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  EXPECT_EQ(tool->tvObsolete->Selected(), tool->FindSearchNode(OldVoyages));
  EXPECT_EQ(tool->CurrentSearch(), OldVoyages);
  out.clear();
  ASSERT_EQ(other.Call("KVO_GetFullSearchEx4",
                       {W::Int(other.SessionId), W::Int(CargoByPort), W::Text("RES_NULL"), W::Int(0)}, &out, &error),
            0);
  EXPECT_EQ(out.at(5).Text, "RES_NULL");
  other.Logout();
}

// The Fact Tool's search filter asks for a new search of the reference class:
// this window opens modally on it; Cancel keeps the filter, OK stores the search.
TEST_F(SearchToolTest, TheFactToolsSearchFilterPicksASearchHereModally) {
  constexpr int FactToolClass = 2, CustomerClass = 500, ReferredBy = 5005, FilterSearchFact = 20013;
  RegisterFactTool();
  struct Forget {
    ~Forget() { RegisterToolWindow(2, {}); }
  } forget;
  LogIn({QStringLiteral("-nss")});
  ASSERT_FALSE(HasFatalFailure());
  Window->show();
  DM = GetDataMan();
  Window->CreateConfigTool(FactToolClass, 0, 0);
  auto* facts = dynamic_cast<TfrmFactDef*>(Window->ActiveConfigTool());
  ASSERT_NE(facts, nullptr);
  Activate(facts);
  facts->SelectClassNode(facts->ActiveListTree(), CustomerClass);
  facts->SelectFactNode(facts->ActiveListTree(), CustomerClass, ReferredBy);
  Window->Lock();
  facts->rdbFilterSearch->SetChecked(true);
  const int before = DM->GetObjRefKey(FactToolClass, ReferredBy, FilterSearchFact);
  int shownKey = 0;
  QString shownName;
  for (int answer : {int(mrAbort), int(mrOk)}) {
    SCOPED_TRACE(answer);
    OnPicker = [&](TfrmSearch& picker) {
      EXPECT_FALSE(picker.pgcListView->isVisibleTo(&picker));
      EXPECT_TRUE(picker.pnlModal->isVisibleTo(&picker));
      shownKey = picker.CurrentSearch();
      shownName = picker.edtName->Text();
      EXPECT_EQ(DM->GetObjRefKey(SearchClass, shownKey, fkSearchClass), CustomerClass);
      (answer == mrOk ? picker.btnOk : picker.btnCancel)->click();
      return picker.ModalResult();
    };
    facts->zbtFactSearchButtonClick();
    ASSERT_GT(shownKey, 0);
    EXPECT_EQ(shownName, QStringLiteral("New_Search"));
    EXPECT_EQ(DM->GetObjRefKey(FactToolClass, ReferredBy, FilterSearchFact), answer == mrOk ? shownKey : before);
  }
  OnPicker = nullptr;
}

// The search shown came from the current tree while the obsolete page is in
// front: a click on the obsolete tree's selected node (no change of selection)
// shows that node's search again.
TEST_F(SearchToolTest, AClickOnTheObsoleteTreeShowsItsSelectedSearchAgain) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, OldVoyages);
  ASSERT_EQ(tool->CurrentSearch(), OldVoyages);
  auto click = [&] {
    const QRect row = tool->tvObsolete->visualItemRect(tool->FindSearchNode(OldVoyages));
    QTest::mouseClick(tool->tvObsolete->viewport(), Qt::LeftButton, {}, row.center());
    QApplication::processEvents();
  };
  // A click while the obsolete search is shown leaves it shown.
  click();
  EXPECT_EQ(tool->CurrentSearch(), OldVoyages);
  SelectNode(tool->FindSearchNode(CargoSorted));
  ASSERT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  ASSERT_EQ(tool->CurrentSearch(), CargoSorted);
  click();
  EXPECT_EQ(tool->CurrentSearch(), OldVoyages);
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("OldVoyages"));
  EXPECT_EQ(tool->lblLastMod->Caption(), QStringLiteral("Obsolete Date"));
}

// "New" of the context menu adds a sort row when the menu opened over the
// "Sort Order" page, and a search anywhere else.
TEST_F(SearchToolTest, NewFromTheContextMenuOverTheSortPageAddsASortRow) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoByPort);
  tool->pgcDetail->SetActivePage(tool->pgeSortOrder);
  QApplication::processEvents();
  auto menuOver = [&](QWidget* over) {
    const QPoint global = over->mapToGlobal(over->rect().center());
    QContextMenuEvent event(QContextMenuEvent::Mouse, tool->mapFromGlobal(global), global);
    QApplication::sendEvent(tool, &event);
    tool->popToolMenu->hide();
  };
  const size_t before = tool->SortRows().size();  // a test before may have saved one
  menuOver(tool->pgeSortOrder);
  tool->popNew->trigger();
  ASSERT_EQ(tool->SortRows().size(), before + 1);
  EXPECT_EQ(tool->CurrentSearch(), CargoByPort);
  TSortClausePanel* row = tool->SortRows().back();
  row->cmbFact->SetItemIndex(row->cmbFact->Items().IndexOfObject(CargoName));
  row->cmbFact->OnChange(row->cmbFact);
  // Leaving the window forgets where the menu opened.
  menuOver(tool->pgeSortOrder);
  tool->OnDeactivate(tool);
  Focus(tool->tvCurrent);
  tool->popNew->trigger();
  EXPECT_EQ(tool->SortRows().size(), 0u);
  EXPECT_NE(tool->CurrentSearch(), CargoByPort);
  EXPECT_EQ(Str(tool->CurrentSearch(), fkName), QStringLiteral("New_Search"));
  // Over the trees the menu's New makes a search as well.
  Focus(tool->edtObjKey);
  Select(tool, CargoByPort);
  menuOver(tool->tvCurrent);
  Focus(tool->tvCurrent);
  tool->popNew->trigger();
  Focus(tool->edtObjKey);
  EXPECT_EQ(Str(tool->CurrentSearch(), fkName), QStringLiteral("New_Search_2"));
}

// A search node dragged with the mouse onto the "Public" root makes the
// search public, but only in the locked class.
TEST_F(SearchToolTest, ASearchDraggedWithTheMouseMovesOnlyInTheLockedClass) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, MyCargo);
  auto drag = [&] {
    const QRect from = tool->tvCurrent->visualItemRect(tool->FindSearchNode(MyCargo));
    const QRect to = tool->tvCurrent->visualItemRect(tool->PublicRoot(false));
    MouseDrag(tool->tvCurrent->viewport(), from.center(), tool->tvCurrent->viewport(), to.center());
    QApplication::processEvents();
  };
  drag();
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Private/Operator/Cargo/MyCargo"));
  EXPECT_FALSE(tool->tvCurrent->Dragging());
  Lock(tool);
  drag();
  EXPECT_EQ(PathOf(tool->FindSearchNode(MyCargo)), QStringLiteral("Public/Cargo/MyCargo"));
  EXPECT_EQ(DM->GetObjRefKey(SearchClass, MyCargo, fkOwner), 0);
  // A folder is not dragged.
  TTreeNode* folder = tool->FindSearchNode(CargoSorted)->Parent();
  SelectNode(folder);
  const QRect from = tool->tvCurrent->visualItemRect(folder);
  const QRect to = tool->tvCurrent->visualItemRect(tool->PrivateRoot(false));
  Shown.clear();
  MouseDrag(tool->tvCurrent->viewport(), from.center(), tool->tvCurrent->viewport(), to.center());
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(PathOf(tool->FindSearchNode(CargoSorted)), QStringLiteral("Public/Cargo/CargoSorted"));
}

TEST_F(SearchToolTest, Screenshots) {
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, CargoSorted);
  tool->resize(900, 640);
  QApplication::processEvents();
  for (auto [page, file] :
       {std::pair{tool->TabSheet2, "search-tool-attributes.png"}, std::pair{tool->tabSQLPage, "search-tool-sql.png"},
        std::pair{tool->pgeSortOrder, "search-tool-sort-order.png"}}) {
    tool->pgcDetail->SetActivePage(page);
    QApplication::processEvents();
    EXPECT_TRUE(tool->grab().save(ScreenshotPath(QString::fromLatin1(file))));
  }
  EXPECT_EQ(tool->SortRows().size(), 2u);
}


// In a German session the Attributes page's absolute date shows its year in
// full (slip: the locale's short form "14.09.52", two digits that read as
// another century, for the empty date).
TEST_F(SearchToolTest, TheAbsoluteDateShowsAFourDigitYear) {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmSearch* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(Select(tool, AllVoyage));
  const QString shown = tool->cmbAbsDate->text();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$")).match(shown).hasMatch()) << shown.toStdString();
  EXPECT_EQ(shown, QLocale().toString(tool->cmbAbsDate->date(), QStringLiteral("dd.MM.yyyy")));
}
}  // namespace
