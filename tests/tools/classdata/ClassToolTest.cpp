// The Class and Data Tool through the real main window on corvex-server: the
// class trees, the display of a class, the control states and operation
// masks, the local storage map, and the remote storage frames of a shared
// class with their writes saved and read back by another session.
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "src/app/ConfigError.h"
#include "src/comp/TandryStringGrid.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/RemotePickers.h"
#include "src/tools/classdata/RemoteFrames.h"
#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using namespace factkeys;
using W = WireSession;

// The starter classes of the storage pages, and the ones this suite adds.
constexpr int ContactClass = 511, NoteClass = 512, TextOnlyClass = 513, SortedClass = 514, ManyRowsClass = 515,
              HintedClass = 519;
constexpr int ContactName = 5101, AccountName = 5105, ContactSince = 5160, LocalNote = 5161, CategoriesFact = 5162,
              AssocFact = 5163, StartDate = 5164, EndDate = 5165, Clash1 = 5131;

class ClassToolTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    std::string sql =
        // Usage 1, 16 and 128; categories a and b; no display-name fact.
        "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, 519, 46000.5);"
        "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
        " (1, 519, 10001, 'Hinted'), (1, 519, 10002, 'Hinted'), (1, 519, 10017, 145), (1, 519, 10022, 100),"
        " (1, 519, 10014, 5170), (1, 519, 10056, ',a,b,');"
        "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 5170, 46000.5);"
        "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
        " (2, 5170, 20001, 'HintedName'), (2, 5170, 20002, 'HintedName'), (2, 5170, 20003, 3), (2, 5170, 20014, 519),"
        " (2, 5170, 20015, 3);"
        // More facts of Contact: a date fact without storage, a fact in the local table, its categories,
        // association and range date facts; Contact is date ranged.
        "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, 5160, 46000.5), (2, 5161, 46000.5),"
        " (2, 5162, 46000.5), (2, 5163, 46000.5), (2, 5164, 46000.5), (2, 5165, 46000.5);"
        "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
        " (2, 5160, 20001, 'ContactSince'), (2, 5160, 20002, 'ContactSince'), (2, 5160, 20003, 9), (2, 5160, 20014, 511), (2, 5160, 20015, 3),"
        " (2, 5161, 20001, 'LocalNote'), (2, 5161, 20002, 'LocalNote'), (2, 5161, 20003, 3), (2, 5161, 20014, 511), (2, 5161, 20015, 3),"
        " (2, 5161, 20018, 'UDOCDynamic_Val'), (2, 5161, 20021, 's20'), (2, 5161, 20020, 100),"
        " (2, 5162, 20001, 'ContactCategories'), (2, 5162, 20002, 'ContactCategories'), (2, 5162, 20003, 3), (2, 5162, 20014, 511), (2, 5162, 20015, 3),"
        " (2, 5163, 20001, 'AssocA'), (2, 5163, 20002, 'AssocA'), (2, 5163, 20003, 2), (2, 5163, 20014, 511), (2, 5163, 20015, 3),"
        " (2, 5163, 20018, 'CONTACT'), (2, 5163, 20021, 'CONTACT_ID'), (2, 5163, 20038, 1),"
        " (2, 5164, 20001, 'RangeStart'), (2, 5164, 20002, 'RangeStart'), (2, 5164, 20003, 9), (2, 5164, 20014, 511), (2, 5164, 20015, 3),"
        " (2, 5165, 20001, 'RangeEnd'), (2, 5165, 20002, 'RangeEnd'), (2, 5165, 20003, 9), (2, 5165, 20014, 511), (2, 5165, 20015, 3);"
        "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
        " (1, 511, 10052, 5162), (1, 511, 10012, 5163), (1, 511, 10038, 5164), (1, 511, 10039, 5165);"
        "UPDATE object_values SET value = 1035 + 2048 WHERE class_key = 1 AND object_key = 511 AND attr = 10017;"
        // A local table with text columns S10, S2 (indexed) and S1 beside one integer and one decimal column.
        "CREATE TABLE SORTED_Val(ObjKey INTEGER, RowKey INTEGER, S10 VARCHAR(9), S2 VARCHAR(9), S1 VARCHAR(9),"
        " I1 INTEGER, D1 DECIMAL(9,2));"
        "CREATE INDEX SORTED_Val_S2 ON SORTED_Val(S2);"
        "INSERT INTO storage_tables(name, local) VALUES ('SORTED_Val', 1);"
        "INSERT INTO objects(class_key, object_key, last_update) VALUES (1, 514, 46000.5), (1, 515, 46000.5);"
        "INSERT INTO object_values(class_key, object_key, attr, value) VALUES"
        " (1, 514, 10001, 'Sorted'), (1, 514, 10002, 'Sorted'), (1, 514, 10017, 3), (1, 514, 10022, 100),"
        " (1, 514, 10014, 5130), (1, 514, 10032, 'SORTED_Val'),"
        " (1, 515, 10001, 'ManyRows'), (1, 515, 10002, 'ManyRows'), (1, 515, 10017, 3), (1, 515, 10022, 100),"
        " (1, 515, 10014, 25200), (1, 515, 10032, 'UDOCDynamic_Val');";
    // Sorted: the name fact, two older facts on one cell, a fact whose column is no number.
    const std::tuple<int, const char*, const char*, int> sortedFacts[] = {
        {5130, "SortedName", "S1", 1}, {5131, "Clash1", "S2", 100}, {5132, "Clash2", "S2", 100}, {5133, "Bad", "sx", 100}};
    for (const auto& [key, name, column, row] : sortedFacts)
      sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, " + std::to_string(key) +
             ", 46000.5); INSERT INTO object_values(class_key, object_key, attr, value) VALUES (2, " +
             std::to_string(key) + ", 20001, '" + name + "'), (2, " + std::to_string(key) + ", 20002, 'x'), (2, " + std::to_string(key) + ", 20003, 3), (2, " +
             std::to_string(key) + ", 20014, 514), (2, " + std::to_string(key) + ", 20015, 3), (2, " +
             std::to_string(key) + ", 20018, 'SORTED_Val'), (2, " + std::to_string(key) + ", 20021, '" + column +
             "'), (2, " + std::to_string(key) + ", 20020, " + std::to_string(row) + ");";
    // ManyRows: 101 facts, one storage row each.
    for (int i = 0; i <= 100; ++i) {
      const std::string key = std::to_string(25200 + i);
      sql += "INSERT INTO objects(class_key, object_key, last_update) VALUES (2, " + key +
             ", 46000.5); INSERT INTO object_values(class_key, object_key, attr, value) VALUES (2, " + key +
             ", 20001, 'Row" + std::to_string(i + 1) + "'), (2, " + key + ", 20003, 3), (2, " + key +
             ", 20014, 515), (2, " + key + ", 20015, 3), (2, " + key + ", 20018, 'UDOCDynamic_Val'), (2, " + key +
             ", 20021, 's3'), (2, " + key + ", 20020, " + std::to_string(i + 1) + ");";
    }
    ExecOnDb(FServer->DbFile(), sql.c_str());
    QString error;
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("viewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_CLA"), 1}},
                                 false, &error))
        << error.toStdString();
    ASSERT_TRUE(FServer->AddUser(QStringLiteral("classonly"),
                                 {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_CLA"), 2}, {QStringLiteral("KLS_FAC"), 1}},
                                 false, &error))
        << error.toStdString();
  }

  // Picks a table in the remote table picker the next time it opens.
  void PickTable(const QString& table) {
    OnDialog = [table](const DialogRequest& r) {
      auto* dlg = dynamic_cast<TdlgTableSelection*>(r.Dialog);
      if (!dlg) return int(mrCancel);
      dlg->show();
      for (int i = 0; i < dlg->lsvTables->ItemCount(); ++i)
        if (dlg->lsvTables->Items(i)->Caption() == table) dlg->lsvTables->Items(i)->SetSelected(true);
      dlg->btnOK->Click();
      dlg->hide();
      return dlg->ModalResult();
    };
  }
  static int GridRow(TStringGrid* grid, int column, const QString& text) {
    for (int r = 1; r < grid->RowCount(); ++r)
      if (grid->Cells(column, r) == text) return r;
    return -1;
  }
  // Selects a column row and a fact row as the user's clicks do.
  static void SelectColumnAndFact(TrmRemoteFacts* frame, const QString& column, const QString& fact) {
    const int colRow = GridRow(frame->grdRem3Cols, 0, column), factRow = GridRow(frame->grdRem3Facts, 0, fact);
    ASSERT_GT(colRow, 0) << frame->grdRem3Cols->Cols(0).join(QLatin1Char(',')).toStdString();
    ASSERT_GT(factRow, 0) << frame->grdRem3Facts->Cols(0).join(QLatin1Char(',')).toStdString();
    frame->grdRem3Cols->SetRow(colRow);
    frame->grdRem3ColsClick();
    frame->grdRem3Facts->SetRow(factRow);
    frame->grdRem3FactsClick(false);
  }
  // One fact as another session reads it: the values of attributes from the full read.
  static std::vector<nqw::wire::Value> ReadFact(WireSession& s, int key) {
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(s.Call("KVO_GetFullFctEx5", {W::Int(s.SessionId), W::Int(key), W::Int(0), W::Text("RES_NULL"),
                                           W::Text("RES_NULL")},
                     &out),
              0)
        << s.ErrorText();
    return out;
  }

  // The rows of the commit messages window.
  QString ErrorRows() const {
    QStringList rows;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i) rows << form->RowText(i, 0) + QLatin1Char('|') + form->RowText(i, 3);
    return rows.join(QStringLiteral(" / "));
  }
};

// ---- Pure rules

TEST(ClassToolRules, UsageHintAndMasksAsTables) {
  EXPECT_EQ(UsageBitsText(1 | 16 | 128, 16), QStringLiteral("0000000010010001"));
  EXPECT_EQ(UsageBitsText(0, 4), QStringLiteral("0000"));
  struct Row {
    TClassToolSituation S;
    quint16 Mask;
  };
  // DataPage, UpdateMode, ClassExists, TreeFocused, Obsolete, Created, System, Modified.
  const Row rows[] = {
      {{true, true, true, false, false, true, false, true}, 768},
      {{false, false, true, true, false, false, false, false}, 776},
      {{false, true, false, false, false, false, false, false}, 770},
      {{false, true, true, true, true, true, false, true}, 834},
      {{false, true, true, true, true, false, false, true}, 866},
      {{false, true, true, true, true, false, false, false}, 802},
      {{false, true, true, true, false, true, true, true}, 970},  // created before system and modified
      {{false, true, true, true, false, false, true, true}, 778},  // system before modified
      {{false, true, true, true, false, false, false, true}, 1002},
      {{false, true, true, true, false, false, false, false}, 938},
      {{false, true, true, false, true, true, false, false}, 846},
      {{false, true, true, false, true, false, false, true}, 878},
      {{false, true, true, false, true, false, false, false}, 814},
      {{false, true, true, false, false, true, false, false}, 990},
      {{false, true, true, false, false, false, false, true}, 1022},
      {{false, true, true, false, false, false, true, false}, 958},  // system counts only with the tree focused
  };
  for (const Row& r : rows) EXPECT_EQ(ClassToolMask(r.S), r.Mask) << r.Mask;
}

// ---- Window, trees, display

TEST_F(ClassToolTest, TheButtonOpensTheToolWhichListsClassesAndShowsOne) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->IsPlaceholder());
  EXPECT_EQ(tool->Caption(), QStringLiteral("Class and Data Tool"));
  // The category class always; a configuration class only with Include Config.
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Category")), nullptr);
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Contact")), nullptr);
  EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Toolbar")), nullptr);
  tool->SetIncludeConfig(true);
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Toolbar")), nullptr);
  tool->SetIncludeConfig(false);
  EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Toolbar")), nullptr);
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Category")), nullptr);
  // Before Lock the mask offers Copy, Exit and Refresh.
  EXPECT_EQ(tool->OpButtons(), 776);

  Select(tool, QStringLiteral("Hinted"));
  EXPECT_EQ(tool->edtClassName->Text(), QStringLiteral("Hinted"));
  EXPECT_EQ(tool->edtClassKey->Text(), QStringLiteral("519"));
  EXPECT_EQ(tool->edtClassUsage->toolTip(), QStringLiteral("0000000010010001"));
  QStringList categories;
  for (int i = 0; i < tool->lbxCategories->count(); ++i) categories << tool->lbxCategories->item(i)->text();
  EXPECT_EQ(categories, QStringList({"a", "b"}));
  EXPECT_TRUE(tool->chkClassStruct->Checked());
  EXPECT_FALSE(tool->chkClassDynamic->Checked());  // static
  // No display-name fact: the picker shows the name fact.
  EXPECT_EQ(tool->zbtDispNameFact->Text(), QStringLiteral("HintedName"));
  EXPECT_FALSE(tool->chkClassTypeF->Checked());
  EXPECT_EQ(tool->zbtClassTypeF->ItemIndex(), -1);
  EXPECT_FALSE(tool->tabRemoteTable->TabVisible());

  Select(tool, QStringLiteral("Contact"));
  EXPECT_EQ(tool->edtClassKey->Text(), QStringLiteral("511"));
  EXPECT_TRUE(tool->chkClassShared->Checked());
  for (TTabSheet* page : {tool->tabRemoteTable, tool->tabRemoteSysFacts, tool->tabRemoteFacts})
    EXPECT_TRUE(page->TabVisible());
  EXPECT_TRUE(tool->tabStructure->TabVisible());  // for every class
  EXPECT_FALSE(tool->tabData->TabVisible());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-tool-detail.png"))));
  // Another class without remote storage hides the remote pages and goes back to Detail.
  ShowPage(tool, tool->tabRemoteTable);
  Select(tool, QStringLiteral("ContactNote"));
  EXPECT_FALSE(tool->tabRemoteTable->TabVisible());
  EXPECT_EQ(tool->pgcDetail->ActivePage(), tool->TabSheet2);
  // The diagnostic view: a double click only after a press with Ctrl and Alt held.
  tool->scbDetailViewMouse(Qt::NoModifier);
  tool->scbDetailViewDblClick();
  EXPECT_FALSE(tool->DebugMode());
  tool->scbDetailViewMouse(Qt::ControlModifier | Qt::AltModifier);
  tool->scbDetailViewDblClick();
  EXPECT_TRUE(tool->DebugMode());
  EXPECT_TRUE(tool->pnlDiagnostic->isVisibleTo(tool));
  EXPECT_TRUE(tool->rmRemoteFacts1->DebugMode);
  // A second opening brings the same window back.
  Window->CreateConfigTool(ClassClass, 0, 0);
  EXPECT_EQ(Window->ActiveConfigTool(), tool);
}

TEST_F(ClassToolTest, RefreshMovesRenamesAndAddsNodesInPlace) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Window->Lock();
  Select(tool, QStringLiteral("Hinted"));
  ASSERT_TRUE(tool->StartUpdate(ClassClass, HintedClass));
  TTreeNode* next = Node(tool->tvCurrent, QStringLiteral("Hinted"))->GetNextSibling();
  ASSERT_NE(next, nullptr);
  const QString neighbour = next->Text();
  // Renamed elsewhere: the node takes the name and stays where it is.
  dm->SetObjVal(ClassClass, HintedClass, 10001, 0, QStringLiteral("Hinted2"));
  tool->RefreshListView();
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Hinted2")), nullptr);
  // Made obsolete: the node moves to the Obsolete tree and its neighbour is selected.
  dm->SetObsolete(ClassClass, HintedClass, true);
  tool->RefreshListView();
  EXPECT_EQ(Node(tool->tvCurrent, QStringLiteral("Hinted2")), nullptr);
  EXPECT_NE(Node(tool->tvObsolete, QStringLiteral("Hinted2")), nullptr);
  ASSERT_NE(tool->tvCurrent->Selected(), nullptr);
  EXPECT_EQ(tool->tvCurrent->Selected()->Text(), neighbour);
  EXPECT_EQ(tool->edtClassName->Text(), neighbour);
  Window->Cancel();
  EXPECT_NE(Node(tool->tvCurrent, QStringLiteral("Hinted")), nullptr);
}

TEST_F(ClassToolTest, ControlStatesFollowTheLockAndAReadOnlyUserSeesEveryControlReadOnly) {
  auto locked = [](QWidget* w) {
    if (!w->isEnabled()) return true;
    if (auto* e = dynamic_cast<TQvEdit*>(w)) return e->ReadOnly();
    if (auto* m = dynamic_cast<TQvMemo*>(w)) return m->ReadOnly();
    if (auto* c = dynamic_cast<TQvComboBox*>(w)) return c->ReadOnly();
    if (auto* b = dynamic_cast<TQvCheckBox*>(w)) return b->ReadOnly();
    if (auto* l = dynamic_cast<TQvListBox*>(w)) return l->ReadOnly();
    if (auto* z = dynamic_cast<tZoomButton*>(w)) return z->ReadOnly();
    return false;  // a button that is enabled
  };
  Start(QStringLiteral("viewer"));
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Select(tool, QStringLiteral("Contact"));
  Shown.clear();
  Window->Lock();
  EXPECT_FALSE(Shown.isEmpty());  // refused: the read-only tool may not lock
  EXPECT_FALSE(GetDataMan()->IsClassLocked(ClassClass));
  tool->ShowRemotePage(tool->rmRemoteTable1);
  tool->ShowRemotePage(tool->rmRemoteFacts1);
  tool->ShowRemotePage(tool->rmRemoteSysFacts1);
  for (QWidget* page : {static_cast<QWidget*>(tool->DetailPanel), static_cast<QWidget*>(tool->rmRemoteTable1),
                        static_cast<QWidget*>(tool->rmRemoteSysFacts1), static_cast<QWidget*>(tool->rmRemoteFacts1)})
    for (QWidget* w : page->findChildren<QWidget*>()) {
      if (!dynamic_cast<TControl*>(w) || dynamic_cast<TLabel*>(w) || dynamic_cast<TGroupBox*>(w) ||
          dynamic_cast<TPanel*>(w) || dynamic_cast<TListView*>(w) || dynamic_cast<TStringGrid*>(w) ||
          dynamic_cast<tZoomButton*>(w->parentWidget()) || w == tool->CheckBox8 || !w->isVisibleTo(page))
        continue;
      EXPECT_TRUE(locked(w)) << w->objectName().toStdString();
    }
}

TEST_F(ClassToolTest, LockMakesTheDetailsEditableByTheStoredUsage) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  Select(tool, QStringLiteral("Contact"));
  EXPECT_TRUE(tool->edtDisplayName->ReadOnly());
  Window->Lock();
  EXPECT_TRUE(GetDataMan()->IsClassLocked(ClassClass));
  EXPECT_TRUE(GetDataMan()->IsClassLocked(FactClass));
  EXPECT_TRUE(tool->CheckBox6->Checked());
  EXPECT_FALSE(tool->edtDisplayName->ReadOnly());
  EXPECT_FALSE(tool->cmbSecurityGroup->ReadOnly());
  // Shared, not created: External is disabled, Shared read-only (not created), Key Adjusted disabled (not static).
  EXPECT_FALSE(tool->chkClassExternal->isEnabled());
  EXPECT_TRUE(tool->chkClassShared->ReadOnly());
  EXPECT_FALSE(tool->chkClassKeyAdjusted->isEnabled());
  EXPECT_TRUE(tool->chkLastModDetails->ReadOnly());  // dynamic, but not created since the last commit
  // A starter class lies within the core key limit: a system class, no Recycle and Rename from the tree.
  Focus(tool->tvCurrent);
  tool->UpdateOpButtons();
  EXPECT_EQ(tool->OpButtons(), 778);
}

// ---- Local storage

TEST_F(ClassToolTest, StorageMapOrderClashesBadColumnsAndRowLimit) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();

  // No integer and decimal columns: 41303 names what is missing.
  Shown.clear();
  Select(tool, QStringLiteral("TextOnly"));
  EXPECT_TRUE(ShownContains(QStringLiteral("The table UDOCTEXT_Val of class TextOnly has no free Integer and Decimal columns")))
      << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(tool->StorageColumns(skText), QStringList({"S1*", "S2", "S3", "S4"}));

  // Text columns sort by number; of two older facts on a cell the first stays; a bad column gives 41302.
  Shown.clear();
  Select(tool, QStringLiteral("Sorted"));
  EXPECT_EQ(tool->StorageColumns(skText), QStringList({"S1", "S2*", "S10"}));
  EXPECT_FALSE(ShownContains(QStringLiteral("has no free")));
  EXPECT_TRUE(ShownContains(QStringLiteral("Bad[5133]"))) << Shown.join(QStringLiteral(" | ")).toStdString();
  TTandryStringGrid* grid = tool->grdStorage;
  ASSERT_EQ(grid->RowCount(), 4);  // heading, rows 1 and 100, an empty row
  EXPECT_EQ(grid->Cells(0, 1), QStringLiteral("1"));
  EXPECT_EQ(grid->Cells(0, 2), QStringLiteral("100"));
  EXPECT_EQ(grid->Cells(1, 0), QStringLiteral("S1"));
  EXPECT_EQ(grid->Cells(1, 1), QStringLiteral("SortedName"));
  EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Clash1"));
  EXPECT_EQ(grid->Objects(2, 2), Clash1);
  EXPECT_EQ(tool->StorageRows()[0], 3);
  // A fact created since the last commit takes the cell.
  Window->Lock();
  const int fresh = dm->NewObject(FactClass);
  ASSERT_GT(fresh, 0);
  for (auto [attr, value] : {std::pair{fkFactType, 3}, std::pair{fkOwningClass, SortedClass}, std::pair{fkRow, 100}})
    dm->SetObjVal(FactClass, fresh, attr, value, QString());
  dm->SetObjVal(FactClass, fresh, fkName, 0, QStringLiteral("Fresh"));
  dm->SetObjVal(FactClass, fresh, fkTable, 0, QStringLiteral("SORTED_Val"));
  dm->SetObjVal(FactClass, fresh, fkColumn, 0, QStringLiteral("S2"));
  dm->AddFactToClass(fresh);
  tool->SetTableMap();
  EXPECT_EQ(grid->Cells(2, 2), QStringLiteral("Fresh"));
  ShowPage(tool, tool->tabStorage);
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-tool-local-storage.png"))));
  Window->Cancel();

  // 101 storage rows: the map shows 100 and says so.
  Select(tool, QStringLiteral("ManyRows"));
  EXPECT_EQ(grid->RowCount(), 102);
  EXPECT_EQ(grid->Cells(0, 100), QStringLiteral("100"));
  EXPECT_EQ(tool->StorageRowsLeftOut(), 1);
  EXPECT_TRUE(tool->lblStorageLimit->isVisibleTo(tool));
  EXPECT_TRUE(tool->lblStorageLimit->Caption().contains(QStringLiteral("100")));
  Select(tool, QStringLiteral("Sorted"));
  EXPECT_FALSE(tool->lblStorageLimit->isVisibleTo(tool));
}

// ---- Remote frames

TEST_F(ClassToolTest, CancelSendsNothingAndReleasesTheLocks) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  ShowPage(tool, tool->tabRemoteTable);
  PickTable(QStringLiteral("ENTITY_MAPPING"));
  tool->rmRemoteTable1->AllButtonOnClick(tool->rmRemoteTable1->Button101);
  ASSERT_TRUE(dm->IsLocked(ClassClass, ContactClass));
  Mark();
  Window->Cancel();
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineClassEx2")).isEmpty());
  EXPECT_TRUE(Calls(QStringLiteral("KVO_DefineClass")).isEmpty());
  EXPECT_FALSE(dm->IsLocked(ClassClass, ContactClass));
  QString remote;
  dm->GetFullObject(ClassClass, ContactClass, true, false);
  dm->GetObjStrVal(ClassClass, ContactClass, 10033, remote);
  EXPECT_NE(remote, QStringLiteral("ENTITY_MAPPING"));
  // The server's lock is free: another session takes it.
  WireSession other;
  std::string error;
  AddUser(FServer->DbFile(), "locker", 1);
  ASSERT_TRUE(other.Login(*FServer, "locker", error)) << error;
  EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClassClass), W::Int(ContactClass)}, nullptr), 0)
      << other.ErrorText();
  other.Logout();
}

TEST_F(ClassToolTest, RemoteFramesCases) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  TrmRemoteTable* table = tool->rmRemoteTable1;
  TrmRemoteFacts* facts = tool->rmRemoteFacts1;
  TrmRemoteSysFacts* sys = tool->rmRemoteSysFacts1;

  // The same table again clears the key, class-id and association columns, without a warning.
  ShowPage(tool, tool->tabRemoteTable);
  ASSERT_EQ(table->edtRemAssoc1Col->Text(), QStringLiteral("CONTACT_ID"));
  PickTable(QStringLiteral("CONTACT"));
  Shown.clear();
  table->AllButtonOnClick(table->Button101);
  EXPECT_FALSE(ShownContains(QStringLiteral("not same as before")));
  EXPECT_TRUE(dm->IsNull(ClassClass, ContactClass, 10034) || table->edtRemObjKeyCol->Text().isEmpty());
  EXPECT_EQ(table->edtRemObjKeyCol->Text(), QString());
  // An association column emptied with Backspace shows local storage and gives the fact local storage.
  ShowPage(tool, tool->tabRemoteTable);
  Focus(table->edtRemAssoc1Col);
  table->AllControlKeyDown(table->edtRemAssoc1Col, Qt::Key_Backspace);
  EXPECT_EQ(table->edtRemAssoc1Col->Text(), LocalStorageText);
  table->AllControlOnExit1(table->edtRemAssoc1Col);
  QString column;
  dm->GetObjStrVal(FactClass, AssocFact, fkColumn, column);
  EXPECT_EQ(column, QString());  // its storage is allocated again: no column of the remote table
  EXPECT_EQ(dm->GetObjIntVal(FactClass, AssocFact, fkDataType), 0);
  // The allocation functions come from the stored search over the expression functions.
  table->cbxRemoteAllocationFunctionDropDown();
  QStringList functions;
  for (int i = 0; i < table->cbxRemoteAllocationFunction->Items().Count(); ++i)
    functions << table->cbxRemoteAllocationFunction->Items().Strings(i);
  EXPECT_EQ(functions, QStringList({"", "Partition Allocation Function By Hash", "Partition Allocation Function By Region"}));

  // Refusals 90001 to 90003 leave the fact as it was.
  ShowPage(tool, tool->tabRemoteFacts);
  struct Refusal {
    const char* Column;
    const char* Fact;
    const char* Message;
    int Key;
  };
  const Refusal refusals[] = {
      {"CONTACT_ID", "ContactSince", "Data Type mismatch, cannot assign this fact to the column specified", ContactSince},
      {"PHONE", "LocalNote", "Fact has a saved storage and cannot be changed", LocalNote},
      {"PHONE", "ContactCategories", "Fact is a system fact and cannot be changed", CategoriesFact},
  };
  for (const Refusal& r : refusals) {
    QString before;
    dm->GetObjStrVal(FactClass, r.Key, fkColumn, before);
    ASSERT_NO_FATAL_FAILURE(SelectColumnAndFact(facts, QLatin1String(r.Column), QLatin1String(r.Fact)));
    Shown.clear();
    facts->btnAssignClick();
    EXPECT_TRUE(ShownContains(QLatin1String(r.Message))) << r.Fact;
    QString after;
    dm->GetObjStrVal(FactClass, r.Key, fkColumn, after);
    EXPECT_EQ(after, before) << r.Fact;
  }

  // No date ranging nulls the range date facts.
  ShowPage(tool, tool->tabRemoteSysFacts);
  EXPECT_TRUE(sys->rdbDateTimeRanging->Checked() || sys->rdbDateOnlyRanging->Checked());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-tool-remote-system-facts.png"))));
  sys->findChild<QTabWidget*>(QStringLiteral("pgcSysFacts"))->setCurrentIndex(1);
  Focus(sys->rdbNoDateRanging);

  sys->rdbNoDateRanging->SetChecked(true);
  EXPECT_TRUE(dm->IsNull(ClassClass, ContactClass, 10038));
  EXPECT_TRUE(dm->IsNull(ClassClass, ContactClass, 10039));
  EXPECT_FALSE(dm->IsClassDateRanged(ContactClass));
  Window->Cancel();
}

TEST_F(ClassToolTest, RemoteMasterAndKeylessClass) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  ShowPage(tool, tool->tabRemoteTable);
  TrmRemoteTable* table = tool->rmRemoteTable1;
  // Keyless without Remote Master changes nothing.
  Focus(table->ckbKeylessClass);
  table->ckbKeylessClass->SetChecked(true);
  EXPECT_EQ(dm->GetObjIntVal(ClassClass, ContactClass, 10049), 0);
  EXPECT_FALSE(dm->IsNull(ClassClass, ContactClass, 10034));
  table->DisplayObject();
  // Remote Master sets usage 4096 and offers Keyless Class, which drops the object key column.
  Focus(table->chkRemMaster);
  table->chkRemMaster->SetChecked(true);
  EXPECT_TRUE(dm->GetObjIntVal(ClassClass, ContactClass, 10017) & 4096);
  Focus(table->ckbKeylessClass);
  table->ckbKeylessClass->SetChecked(true);
  EXPECT_EQ(dm->GetObjIntVal(ClassClass, ContactClass, 10049), 1);
  Mark();
  const qsizetype searchesBefore = 0;
  EXPECT_TRUE(dm->IsNull(ClassClass, ContactClass, 10034));
  EXPECT_TRUE(dm->HasRemoteStorage(ContactClass));
  EXPECT_FALSE(table->edtRemObjKeyCol->isEnabled());
  // Clearing Remote Master unticks and disables Keyless Class, which undoes the keyless state.
  Focus(table->chkRemMaster);
  table->chkRemMaster->SetChecked(false);
  EXPECT_FALSE(dm->GetObjIntVal(ClassClass, ContactClass, 10017) & 4096);
  EXPECT_FALSE(table->ckbKeylessClass->Checked());
  EXPECT_FALSE(table->ckbKeylessClass->isEnabled());
  EXPECT_EQ(dm->GetObjIntVal(ClassClass, ContactClass, 10049), 0);
  EXPECT_TRUE(table->edtRemObjKeyCol->isEnabled());
  // A new "All_" search is made for the class (a new key of class 7) and linked to it.
  EXPECT_EQ(Calls().mid(searchesBefore).filter(QRegularExpression(QStringLiteral("^KVO_LockObject .* 2=7 3=0( |$)"))).size(), 1);
  const int allSearch = dm->GetObjRefKey(ClassClass, ContactClass, 10023);
  ASSERT_GT(allSearch, 0);
  EXPECT_TRUE(dm->IsCreated(7, allSearch));
  QString allName;
  dm->GetObjStrVal(7, allSearch, 70001, allName);
  EXPECT_EQ(allName, QStringLiteral("All_Contact"));
  // Leaving writes nothing more: nothing is pending.
  Mark();
  Focus(table->edtRemExpDuration);
  EXPECT_TRUE(Calls(QStringLiteral("KVO_LockObject")).isEmpty());
  Window->Cancel();
}

TEST_F(ClassToolTest, ThePrimaryKeyFlagKeepsTheLinkFactsOfTheReferringClass) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  auto linkOf = [dm] {
    dm->LoadClassFacts(NoteClass, true);
    int cursor = 0, fact = 0;
    dm->FactIterInit(NoteClass, cursor);
    while (dm->FactIterNext(NoteClass, cursor, fact)) {
      QString name;
      dm->GetObjectName(FactClass, fact, name);
      if (name == QStringLiteral("Owner_FKV_ContactName")) return fact;
    }
    return 0;
  };
  auto setFlag = [&](bool on) {
    Select(tool, QStringLiteral("Contact"));
    Window->Lock();
    ShowPage(tool, tool->tabRemoteFacts);
    TrmRemoteFacts* facts = tool->rmRemoteFacts1;
    facts->grdRem3Facts->SetRow(GridRow(facts->grdRem3Facts, 0, QStringLiteral("ContactName")));
    facts->chkToolRemotePrimaryKey->SetChecked(on);
    EXPECT_EQ(facts->grdRem3Facts->Cells(6, facts->grdRem3Facts->Row()), on ? QStringLiteral("True") : QStringLiteral("False"));
  };
  setFlag(true);
  const int link = linkOf();
  ASSERT_GT(link, 0);
  EXPECT_EQ(dm->GetObjRefKey(FactClass, link, fkForeignFact), ContactName);
  EXPECT_EQ(dm->GetObjIntVal(FactClass, link, fkUsage), LinkFactUsage);
  Window->Commit();
  // Saved: another session reads the link fact.
  WireSession other;
  std::string error;
  AddUser(FServer->DbFile(), "linkreader", 1);
  ASSERT_TRUE(other.Login(*FServer, "linkreader", error)) << error;
  const std::vector<nqw::wire::Value> read = ReadFact(other, link);
  ASSERT_GT(read.size(), 3u);
  EXPECT_EQ(read.at(3).At(0).Text(), "Owner_FKV_ContactName");
  other.Logout();
  // Clearing the flag makes only that link obsolete.
  setFlag(false);
  EXPECT_TRUE(dm->IsObsolete(FactClass, linkOf()));
  EXPECT_FALSE(dm->IsObsolete(FactClass, 5111));
  Window->Cancel();
}

TEST_F(ClassToolTest, AWrongColumnTypeIsRefusedAndARefusedLockShowsTheStoredValues) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  TrmRemoteSysFacts* sys = tool->rmRemoteSysFacts1;
  ShowPage(tool, tool->tabRemoteSysFacts);
  // The name fact takes only a String column.
  TListItem* integer = sys->lsvTab2Cols->FindCaption(QStringLiteral("CONTACT_ID"));
  ASSERT_NE(integer, nullptr);
  integer->SetSelected(true);
  QString before;
  dm->GetObjStrVal(FactClass, ContactName, fkColumn, before);
  Shown.clear();
  sys->AllButtonsOnClick(sys->RowOfTag(10014)->Button);
  EXPECT_TRUE(ShownContains(QStringLiteral("This Fact can be assigned only String Data Type.")));
  EXPECT_EQ(sys->RowOfTag(10014)->Edit->Text(), QStringLiteral("NAME"));
  // The object key column takes only Integer or String.
  ShowPage(tool, tool->tabRemoteTable);
  TrmRemoteTable* table = tool->rmRemoteTable1;
  TListItem* date = table->lsvTabColumns->FindCaption(QStringLiteral("CREATED"));
  ASSERT_NE(date, nullptr);
  date->SetSelected(true);
  Shown.clear();
  table->AllButtonOnClick(table->btnRemObjKeyCol);
  EXPECT_TRUE(ShownContains(QStringLiteral("This Fact can be assigned only Integer or String Data Type.")));
  EXPECT_EQ(table->edtRemObjKeyCol->Text(), QStringLiteral("CONTACT_ID"));
  QString after;
  dm->GetObjStrVal(FactClass, ContactName, fkColumn, after);
  EXPECT_EQ(after, before);
  Window->Cancel();

  // Another session holds the class: typing is taken back.
  WireSession other;
  std::string error;
  AddUser(FServer->DbFile(), "holder", 1);
  ASSERT_TRUE(other.Login(*FServer, "holder", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(ClassClass), W::Int(ContactClass)}, nullptr), 0);
  Window->Lock();
  ShowPage(tool, tool->tabRemoteTable);
  Focus(table->edtRemExpDuration);
  ASSERT_EQ(table->edtRemExpDuration->Text(), QStringLiteral("1d"));
  Shown.clear();
  table->edtRemExpDuration->SetText(QStringLiteral("2w"));
  EXPECT_EQ(table->edtRemExpDuration->Text(), QStringLiteral("1d"));
  EXPECT_FALSE(dm->IsModified(ClassClass, ContactClass));
  other.Logout();
}

TEST_F(ClassToolTest, TheFrameButtonsThatOpenTheFactToolNeedItsFullRight) {
  Start(QStringLiteral("classonly"));
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  ShowPage(tool, tool->tabRemoteFacts);
  const int facts = dm->GetFactCount(ContactClass);
  Shown.clear();
  tool->rmRemoteFacts1btnCreateFactClick();
  EXPECT_TRUE(ShownContains(QStringLiteral("You have no right to run CX Fact Tool.")))
      << Shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(dm->GetFactCount(ContactClass), facts);
  for (auto click : {&TfrmClassData::rmRemoteFacts1btnRem3FactZoomClick,
                     &TfrmClassData::rmRemoteSysFacts1zbnRemStaDateFactButtonClick,
                     &TfrmClassData::rmRemoteSysFacts1zbnRemEndDateFactButtonClick}) {
    Shown.clear();
    (tool->*click)();
    EXPECT_EQ(Shown.size(), 1);
  }
  Window->Cancel();
}

TEST_F(ClassToolTest, TheAllocationFunctionRowIsHiddenBelowItsVersion) {
  struct Restore {
    ~Restore() {
      TargetVersion.clear();
      ResetVersionGates();
    }
  } restore;
  Start();
  for (const auto& [version, shown] : {std::pair{"7.00.02.00", false}, std::pair{"7.00.03.00", true}}) {
    TargetVersion = QLatin1String(version);
    ResetVersionGates();
    int key = 0;
    std::unique_ptr<TfrmClassData> tool(TfrmMaint::Create<TfrmClassData>(nullptr, ClassClass, 0, key, {mmTool}));
    tool->show();
    Select(tool.get(), QStringLiteral("Contact"));
    tool->ShowRemotePage(tool->rmRemoteTable1);
    EXPECT_EQ(tool->rmRemoteTable1->cbxRemoteAllocationFunction->isVisibleTo(tool->rmRemoteTable1), shown)
        << version;
    EXPECT_EQ(tool->rmRemoteTable1->lblRemoteAllocationFunction->isVisibleTo(tool->rmRemoteTable1), shown) << version;
  }
}

// Last: it saves another remote table for Contact.
TEST_F(ClassToolTest, RemoteTableAndFactMappingSavedAndReadBackByAnotherSession) {
  Start();
  TfrmClassData* tool = OpenTool();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  Select(tool, QStringLiteral("Contact"));
  Window->Lock();
  Mark();
  // The remote table picker: ACCOUNT, the warning answered OK.
  ShowPage(tool, tool->tabRemoteTable);
  TrmRemoteTable* table = tool->rmRemoteTable1;
  EXPECT_EQ(table->edtRemTable->Text(), QStringLiteral("CONTACT"));
  EXPECT_EQ(table->edtRemObjKeyCol->Text(), QStringLiteral("CONTACT_ID"));
  EXPECT_TRUE(table->grab().save(ScreenshotPath(QStringLiteral("class-tool-remote-table.png"))));
  PickTable(QStringLiteral("ACCOUNT"));
  Shown.clear();
  table->AllButtonOnClick(table->Button101);
  EXPECT_TRUE(ShownContains(QStringLiteral("Remote Table selected is not same as before.")));
  // The first change locked the class and checked the fact class's staleness.
  const QStringList locks = Calls(QStringLiteral("KVO_LockObject"));
  ASSERT_FALSE(locks.isEmpty()) << Calls().join(QStringLiteral("\n")).toStdString();
  EXPECT_TRUE(locks[0].contains(QRegularExpression(QStringLiteral(" 2=1 3=511( |$)")))) << locks[0].toStdString();
  // The association fact cleared with the key columns is locked before it is written.
  EXPECT_EQ(locks.filter(QRegularExpression(QStringLiteral(" 2=2 3=5163( |$)"))).size(), 1);
  EXPECT_FALSE(Calls(QStringLiteral("KVO_GetLastUpdate")).filter(QRegularExpression(QStringLiteral(" 2=2( |$)"))).isEmpty())
      << Calls().join(QStringLiteral("\n")).toStdString();
  EXPECT_EQ(table->edtRemTable->Text(), QStringLiteral("ACCOUNT"));
  EXPECT_EQ(table->edtRemObjKeyCol->Text(), QString());  // another table: the key column is cleared
  QStringList columns;
  for (int i = 0; i < table->lsvTabColumns->ItemCount(); ++i) columns << table->lsvTabColumns->Items(i)->Caption();
  EXPECT_TRUE(columns.contains(QStringLiteral("ACCOUNT_NAME")));
  // A shared class is saved only with an object key column (or as keyless): ACCOUNT_ID.
  for (int i = 0; i < table->lsvTabColumns->ItemCount(); ++i)
    table->lsvTabColumns->Items(i)->SetSelected(table->lsvTabColumns->Items(i)->Caption() == QStringLiteral("ACCOUNT_ID"));
  table->AllButtonOnClick(table->btnRemObjKeyCol);
  table->edtRemObjKeyCol->DoExit();  // written as the focus leaves it
  EXPECT_EQ(table->edtRemObjKeyCol->Text(), QStringLiteral("ACCOUNT_ID"));

  // Map ACCOUNT_NAME to the fact without storage.
  ShowPage(tool, tool->tabRemoteFacts);
  TrmRemoteFacts* facts = tool->rmRemoteFacts1;
  ASSERT_NO_FATAL_FAILURE(SelectColumnAndFact(facts, QStringLiteral("ACCOUNT_NAME"), QStringLiteral("AccountName")));
  ASSERT_TRUE(facts->btnAssign->isEnabled());
  facts->btnAssign->Click();
  const int factRow = GridRow(facts->grdRem3Facts, 0, QStringLiteral("AccountName"));
  EXPECT_EQ(facts->grdRem3Facts->Cells(4, factRow), QStringLiteral("ACCOUNT_NAME"));
  EXPECT_EQ(facts->grdRem3Facts->Cells(5, factRow), QStringLiteral("String"));
  EXPECT_EQ(facts->grdRem3Cols->Cells(4, GridRow(facts->grdRem3Cols, 0, QStringLiteral("ACCOUNT_NAME"))),
            QStringLiteral("AccountName"));
  EXPECT_TRUE(facts->btnUnassign->isEnabled());
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-tool-remote-facts.png"))));

  QString expected[5];
  for (int i = 0; i < 5; ++i) dm->GetObjStrVal(ClassClass, ContactClass, 10033 + i, expected[i]);
  EXPECT_EQ(expected[0], QStringLiteral("ACCOUNT"));
  Shown.clear();
  Mark();
  Window->Commit();
  EXPECT_FALSE(dm->IsClassLocked(ClassClass)) << Shown.join(QStringLiteral(" | ")).toStdString() << ErrorRows().toStdString();

  WireSession other;
  std::string error;
  AddUser(FServer->DbFile(), "reader", 1);
  ASSERT_TRUE(other.Login(*FServer, "reader", error)) << error;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullClassEx2", {W::Int(other.SessionId), W::Int(ContactClass), W::Text("RES_NULL")}, &out), 0)
      << other.ErrorText();
  // Outputs from No. 4; 10033 to 10035 are No. 29 to 31, 10036 and 10037 No. 32 and 33.
  ASSERT_GT(out.size(), 29u);
  auto text = [](const nqw::wire::Value& v) {
    const std::string s = v.Null ? std::string() : v.Text;
    return s == "RES_NULL" ? QString() : QString::fromStdString(s);
  };
  for (int i = 0; i < 5; ++i) EXPECT_EQ(text(out.at(25 + i)), expected[i]) << 10033 + i;
  const std::vector<nqw::wire::Value> fact = ReadFact(other, AccountName);
  // Outputs from No. 6; 20018 is No. 30, 20021 No. 33, 20038 No. 45.
  ASSERT_GT(fact.size(), 39u);
  EXPECT_EQ(fact.at(24).At(0).Text(), "ACCOUNT");
  EXPECT_EQ(fact.at(27).At(0).Text(), "ACCOUNT_NAME");
  EXPECT_EQ(fact.at(39).At(0).Int(), 3);
  other.Logout();
}

}  // namespace
