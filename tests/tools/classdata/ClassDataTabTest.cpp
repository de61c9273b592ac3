// The Class and Data Tool's Data page through the real main window on
// corvex-server: the objects of a static class as grid rows over the class
// data set, typed into, refused, sorted, masked, grouped in the structure
// tree and regrouped, categories chosen through a cell's button, saved and
// read back by a new session.
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QRegularExpression>
#include <QToolButton>
#include <QTest>

#include "platform/db/DataSource.h"
#include "src/comp/TreeViewDrag.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/QvaCategories.h"
#include "src/toolkit/ToolCommands.h"
#include "support/Screenshots.h"
#include "support/TraceCapture.h"
#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;
using W = WireSession;

// The starter classes of the Data tab (seed_classdata.cpp).
constexpr int StockClass = 1520, ShelfClass = 1521;
constexpr int StockName = 15200, StockQuantity = 15204, StockPin = 15208, ShelfName = 15210, ShelfCapacity = 15211;
constexpr int Anchor = 1, Bolt = 2, Knife = 11;
// Gadget keeps categories: Lamp ",Finance,", Radio none, Clock "Marketing".
constexpr int GadgetClass = 1650, GadgetCategories = 16501, Lamp = 1, Radio = 2, Clock = 3;

class ClassDataTabTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "editor", 1);  // a second session's user
    AddUser(FServer->DbFile(), "reader", 2);  // read only
  }

  // The texts from the first level down to the node of an object ("" when it has none).
  static QString NodePath(TfrmClassData* tool, int objKey) {
    QStringList texts;
    for (TTreeNode* n = tool->ObjectNode(objKey); n && n->Level() > 0; n = n->Parent()) texts.prepend(n->Text());
    return texts.join(QLatin1Char('/'));
  }
  static TTreeNode* NodeAt(TfrmClassData* tool, const QString& path) {
    TTreeNode* node = tool->trvStruct->Items().GetFirstNode();
    for (const QString& text : path.split(QLatin1Char('/'))) {
      TTreeNode* next = nullptr;
      for (int i = 0; node && i < node->Count() && !next; ++i)
        if (node->Item(i)->Text() == text) next = node->Item(i);
      node = next;
    }
    return node;
  }

  // A fact of an object as another session reads it from the server.
  std::string ServerText(int classKey, int objKey, int fact) {
    const auto values = WireSession::ReadFactsElsewhere(*FServer, "editor", classKey, objKey, {fact});
    if (const auto failed = values.find(0); failed != values.end()) return failed->second;
    const auto value = values.find(fact);
    return value == values.end() ? "not read" : value->second;
  }

  // The categories dialog: Offered notes what it was given, Choose changes the assigned list.
  void SetUp() override {
    ClassToolServerTest::SetUp();
    OnDialog = [this](const DialogRequest& r) {
      auto* form = dynamic_cast<TQvafrmCategories*>(r.Dialog);
      if (!form) return -1;
      QStringList offered;
      for (int i = 0; i < form->lbxCateg->count(); ++i) offered << form->lbxCateg->item(i)->text();
      Offered << offered.join(QLatin1Char('|'));
      if (Choose) Choose(form);
      return CategoriesAnswer;
    };
  }
  static void Pick(TListBox* list, const QString& name) {
    for (int i = 0; i < list->count(); ++i) list->item(i)->setSelected(list->item(i)->text() == name);
  }
  // The categories cell of an object made current, as a click on it does.
  static void CategoriesCell(TfrmClassData* tool, int objKey) {
    const QModelIndex index = tool->grdObjectGrid->model()->index(Row(tool, objKey), Column(tool, "Categories"));
    tool->grdObjectGrid->setCurrentIndex(index);
    QApplication::processEvents();
  }
  static void ClickEllipsis(TfrmClassData* tool) {
    QToolButton* button = tool->grdObjectGrid->EditButton();
    ASSERT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
  }

  // Esc pressed in the grid with no cell editor open, as the user takes back the row's edit.
  static void PressEsc(TfrmClassData* tool) {
    Focus(tool->grdObjectGrid);
    QTest::keyClick(tool->grdObjectGrid, Qt::Key_Escape);
    QApplication::processEvents();
  }

  QStringList Offered;
  std::function<void(TQvafrmCategories*)> Choose;
  int CategoriesAnswer = mrOk;
};

TEST_F(ClassDataTabTest, ThePageShowsStaticClassesOnlyWithTheKeyColumnAndTheFactsInTheirOrder) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  // A dynamic class has no Data page.
  for (TTreeNode* n = tool->tvCurrent->Items().GetFirstNode(); n; n = n->GetNextSibling())
    if (n->Text() == QStringLiteral("Staffed")) tool->SelectNode(n, true);
  EXPECT_FALSE(tool->tabData->TabVisible());

  struct Case {
    QString Class;
    QStringList Fields;  // in order
    int TreeWidth;
  };
  const Case cases[] = {
      // Plain: the key column, the name fact, the rest by name.
      {QStringLiteral("Shelf"), {"ObjKey", "ShelfName", "Capacity"}, 1},
      // Structured: the level facts follow the key column in level order.
      {QStringLiteral("StockItem"),
       {"ObjKey", "Region", "Site", "Bin", "ItemName", "Active", "Counted", "PinCode", "Price", "Quantity"},
       180},
  };
  for (const Case& c : cases) {
    ASSERT_NO_FATAL_FAILURE(OpenData(tool, c.Class));
    QStringList fields;
    for (int i = 0; i < tool->grdObjectGrid->ColumnCount(); ++i) fields << tool->grdObjectGrid->Columns(i)->FieldName;
    EXPECT_EQ(fields, c.Fields) << c.Class.toStdString();
    EXPECT_EQ(tool->Panel5->width(), c.TreeWidth);
  }
  // The key column shows the key; values of every kind show as their fields do.
  const int anchor = Row(tool, Anchor);
  ASSERT_GE(anchor, 0);
  EXPECT_EQ(Cell(tool, anchor, "ObjKey"), QStringLiteral("1"));
  EXPECT_EQ(Cell(tool, anchor, "ItemName"), QStringLiteral("Anchor"));
  EXPECT_EQ(Cell(tool, anchor, "Quantity"), QStringLiteral("3"));
  EXPECT_EQ(Cell(tool, anchor, "Price"), QLocale().toString(1.25, 'f', 2));
  EXPECT_EQ(Cell(tool, anchor, "Active"), QStringLiteral("True"));
  EXPECT_EQ(Cell(tool, Row(tool, 4), "Active"), QStringLiteral("False"));
  tool->ObjSet->SetRecNo(anchor + 1);
  EXPECT_DOUBLE_EQ(tool->ObjSet->FieldByName("Counted")->AsFloat(), 46001.0);
  EXPECT_EQ(tool->ObjSet->RecordCount(), 20);
  // Selecting another class closes the data set and opens it for the new class.
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Shelf")));
  EXPECT_EQ(tool->ObjSet->ClassKey(), ShelfClass);
  EXPECT_EQ(tool->ObjSet->RecordCount(), 1);  // the blank record
  EXPECT_EQ(tool->ObjSet->CurrentObjKey(), 0);
  // A row added there takes the blank record's place; cancelled, the blank record is back to type into.
  tool->ObjSet->Append();
  EXPECT_EQ(tool->ObjSet->RecordCount(), 1);
  EXPECT_GT(tool->ObjSet->RecordObjKey(0), 0);
  tool->ObjSet->Cancel();
  EXPECT_EQ(tool->ObjSet->RecordCount(), 1);
  EXPECT_EQ(tool->ObjSet->RecordObjKey(0), 0);
  Window->Cancel();
}

TEST_F(ClassDataTabTest, TypingIntoTheBlankRecordMakesTheObjectAndSaveStoresItWithAnEditedOne) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Shelf")));
  Mark();
  ASSERT_TRUE(TypeCell(tool, 0, "ShelfName", QStringLiteral("Top Shelf"), false));
  // The object comes from the server (a lock of key 0) and the row is bound to it.
  EXPECT_EQ(Calls("KVO_LockObject").filter(QRegularExpression(QStringLiteral(" 2=1521 3=0( |$)"))).size(), 1)
      << Calls("KVO_LockObject").join('\n').toStdString();
  const int shelf = tool->ObjSet->RecordObjKey(0);
  ASSERT_GT(shelf, 0);
  EXPECT_EQ(tool->ObjSet->CurrentObjKey(), shelf);
  ASSERT_TRUE(TypeCell(tool, 0, "Capacity", QStringLiteral("12")));
  EXPECT_EQ(tool->ObjSet->RecordCount(), 1);
  EXPECT_EQ(Str(ShelfClass, shelf, ShelfName), QStringLiteral("Top Shelf"));
  EXPECT_TRUE(tool->CheckBox7->Checked());  // objects changed on the Data page

  // An existing object of another class, edited the same way.
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  ASSERT_TRUE(TypeCell(tool, Row(tool, Bolt), "Quantity", QStringLiteral("41")));
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, Bolt, StockQuantity), 41);
  tool->grdObjectGrid->horizontalScrollBar()->setValue(0);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-data-tab.png"))));

  Shown.clear();
  Window->Commit();
  EXPECT_FALSE(GetDataMan()->IsClassLocked(StockClass)) << Shown.join(" | ").toStdString();

  ASSERT_NO_FATAL_FAILURE(NewSession());
  Mark();
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(dm->GetFullObject(ShelfClass, shelf, true, false));
  EXPECT_EQ(Str(ShelfClass, shelf, ShelfName), QStringLiteral("Top Shelf"));
  EXPECT_EQ(dm->GetObjIntVal(ShelfClass, shelf, ShelfCapacity), 12);
  ASSERT_TRUE(dm->GetFullObject(StockClass, Bolt, true, false));
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Bolt, StockQuantity), 41);
  EXPECT_FALSE(Calls("KVO_GetFactBased").isEmpty());
}

TEST_F(ClassDataTabTest, CancellingAnAppendedRowDeletesItsObjectAndSaveDefinesNothingForIt) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;
  set->Append();
  const int fresh = set->CurrentObjKey();
  ASSERT_GT(fresh, 0);
  EXPECT_EQ(set->RecordCount(), 21);
  set->FieldByName("ItemName")->SetText(QStringLiteral("Vice"));
  EXPECT_EQ(Str(StockClass, fresh, StockName), QStringLiteral("Vice"));
  PressEsc(tool);
  EXPECT_EQ(set->RecordCount(), 20);
  EXPECT_EQ(Row(tool, fresh), -1);
  EXPECT_TRUE(GetDataMan()->ObjNotFound(StockClass, fresh));
  // Cancelling an edit of a stored row reverts it and keeps it locked.
  set->SetRecNo(Row(tool, Anchor) + 1);
  set->Edit();
  set->FieldByName("Quantity")->SetText(QStringLiteral("99"));
  PressEsc(tool);
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, Anchor, StockQuantity), 3);
  EXPECT_TRUE(GetDataMan()->IsLocked(StockClass, Anchor));
  Mark();
  Window->Commit();
  for (const QString& define : Calls("KVO_DefineFactBased"))
    EXPECT_FALSE(define.contains(QString::number(fresh))) << define.toStdString();
}

// Esc on a later edit of a row cancels that edit only: a value posted to the
// row before stays (and is saved), and a new row posted before stays too.
// A server of its own: the test commits a new stock item, which the suite's other tests would count.
class ClassDataTabEscTest : public ClassDataTabTest {};

TEST_F(ClassDataTabEscTest, EscOnALaterEditKeepsWhatWasPostedBefore) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;
  set->SetRecNo(Row(tool, Anchor) + 1);
  set->Edit();
  set->FieldByName("Quantity")->SetText(QStringLiteral("99"));
  set->Post();
  set->Edit();
  set->FieldByName("Quantity")->SetText(QStringLiteral("7"));
  PressEsc(tool);
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, Anchor, StockQuantity), 99);
  EXPECT_TRUE(GetDataMan()->IsModified(StockClass, Anchor));
  EXPECT_TRUE(GetDataMan()->IsLocked(StockClass, Anchor));

  set->Append();
  const int fresh = set->CurrentObjKey();
  ASSERT_GT(fresh, 0);
  set->FieldByName("ItemName")->SetText(QStringLiteral("Vice"));
  set->Post();
  set->SetRecNo(Row(tool, fresh) + 1);
  set->Edit();
  set->FieldByName("ItemName")->SetText(QStringLiteral("Clamp"));
  PressEsc(tool);
  EXPECT_FALSE(GetDataMan()->ObjNotFound(StockClass, fresh));
  EXPECT_GE(Row(tool, fresh), 0);
  EXPECT_EQ(Str(StockClass, fresh, StockName), QStringLiteral("Vice"));

  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(StockClass)) << Shown.join(" | ").toStdString();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(dm->GetFullObject(StockClass, Anchor, true, false));
  EXPECT_EQ(dm->GetObjIntVal(StockClass, Anchor, StockQuantity), 99);
  ASSERT_TRUE(dm->GetFullObject(StockClass, fresh, true, false));
  EXPECT_EQ(Str(StockClass, fresh, StockName), QStringLiteral("Vice"));
}

TEST_F(ClassDataTabTest, RefusedEditsShowWhyAndLeaveTheRowsAsTheyWere) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;

  // Another session holds Knife: the server's refusal shows, the data set adds nothing of its own.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(StockClass), W::Int(Knife)}, nullptr), 0)
      << other.ErrorText();
  Shown.clear();
  EXPECT_FALSE(TypeCell(tool, Row(tool, Knife), "Quantity", QStringLiteral("5")));
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_FALSE(ShownContains(QStringLiteral("Locking of class"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, Knife, StockQuantity), 11 * 3 % 17);
  other.Logout();

  // A name another row has: refused naming the field and the value, and the stored name stays.
  Shown.clear();
  EXPECT_FALSE(TypeCell(tool, Row(tool, Anchor), "ItemName", QStringLiteral("Bolt")));
  EXPECT_TRUE(ShownContains(QStringLiteral("ItemName 'Bolt' is already used: it must be unique.")))
      << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(StockClass, Anchor, StockName), QStringLiteral("Anchor"));
  EXPECT_EQ(Cell(tool, Row(tool, Anchor), "ItemName"), QStringLiteral("Anchor"));

  // An obsolete object takes no change.
  ASSERT_TRUE(TypeCell(tool, Row(tool, Bolt), "Quantity", QStringLiteral("7")));
  set->SetRecNo(Row(tool, Bolt) + 1);
  tool->MakeObsolete();
  ASSERT_TRUE(GetDataMan()->IsObsolete(StockClass, Bolt));
  // Its leaf shows struck out; the others do not.
  EXPECT_TRUE(NodeAt(tool, QStringLiteral("North/Harbour/Bin 2"))->font(0).strikeOut());
  EXPECT_FALSE(NodeAt(tool, QStringLiteral("North/Harbour/Bin 1"))->font(0).strikeOut());
  Shown.clear();
  EXPECT_FALSE(TypeCell(tool, Row(tool, Bolt), "Quantity", QStringLiteral("8")));
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, Bolt, StockQuantity), 7);
  EXPECT_EQ(Shown, QStringList{QStringLiteral("Obsoleted object can not be changed.")});
  EXPECT_EQ(set->State(), dsBrowse);
  tool->Restore();
  EXPECT_FALSE(GetDataMan()->IsObsolete(StockClass, Bolt));
  EXPECT_FALSE(NodeAt(tool, QStringLiteral("North/Harbour/Bin 2"))->font(0).strikeOut());
  EXPECT_TRUE(TypeCell(tool, Row(tool, Bolt), "Quantity", QStringLiteral("8")));
  Window->Cancel();
}

// A row made obsolete and saved is obsolete after every later load, a new start and Refresh alike, in a class
// that keeps no obsolete date (Fitting): greyed, refused with its message, nothing made pending. Slip: the
// values read say nothing of it, so the row shows and edits like the current ones.
TEST_F(ClassDataTabTest, ARowMadeObsoleteAndSavedStaysObsoleteAfterEveryLoad) {
  constexpr int FittingClass = 1522, Hinge = 1, Latch = 2;
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
  ASSERT_TRUE(TypeCell(tool, Row(tool, Hinge), "Pieces", QStringLiteral("6")));  // an edit pending beside it
  tool->ObjSet->SetRecNo(Row(tool, Latch) + 1);
  tool->SelectDataRows({Row(tool, Latch)});
  tool->MakeObsolete();
  ASSERT_TRUE(GetDataMan()->IsObsolete(FittingClass, Latch));
  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(FittingClass)) << Shown.join(" | ").toStdString();

  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
  for (const char* load : {"a new start", "Refresh", "Save of another row"}) {
    SCOPED_TRACE(load);
    TRDataMan* dm = GetDataMan();
    EXPECT_TRUE(dm->IsObsolete(FittingClass, Latch));
    EXPECT_FALSE(dm->IsObsolete(FittingClass, Hinge));
    EXPECT_TRUE(tool->grdObjectGrid->CellGreyed(Row(tool, Latch), Column(tool, "Pieces")));
    EXPECT_FALSE(tool->grdObjectGrid->CellGreyed(Row(tool, Hinge), Column(tool, "Pieces")));
    Shown.clear();
    EXPECT_FALSE(TypeCell(tool, Row(tool, Latch), "Pieces", QStringLiteral("9")));
    EXPECT_EQ(Shown, QStringList{QStringLiteral("Obsoleted object can not be changed.")});
    EXPECT_FALSE(dm->IsModified(FittingClass, Latch));
    EXPECT_FALSE(dm->IsLocked(FittingClass, Latch));
    if (QLatin1String(load) == QLatin1String("a new start")) {
      Window->btnRefresh->click();
      Activate(tool);
    } else if (QLatin1String(load) == QLatin1String("Refresh")) {
      ASSERT_TRUE(TypeCell(tool, Row(tool, Hinge), "Pieces", QStringLiteral("7")));
      Shown.clear();
      Window->Commit();
      ASSERT_FALSE(GetDataMan()->IsClassLocked(FittingClass)) << Shown.join(" | ").toStdString();
      Activate(tool);
    }
  }
}

TEST_F(ClassDataTabTest, AnInsertInAClassStillObsoleteInTheServerIsRefusedAndAddsNoRow) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  Window->Lock();
  // The class was obsolete when loaded and is restored but not saved.
  dm->SetObjVal(ClassClass, StockClass, 10030, 900002, QString());
  Shown.clear();
  try {
    tool->ObjSet->Append();
    ADD_FAILURE() << "the insert went through";
  } catch (const Exception& e) {
    Shown << e.Message();
  }
  ASSERT_EQ(Shown.size(), 2) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Shown[0], QStringLiteral("The class is still obsolete in the server.\rPlease commit current changes first."));
  EXPECT_TRUE(Shown[1].startsWith(QStringLiteral("Locking of class StockItem, object "))) << Shown[1].toStdString();
  EXPECT_TRUE(Shown[1].endsWith(QStringLiteral(" failed.")));
  EXPECT_EQ(tool->ObjSet->RecordCount(), 20);
  EXPECT_EQ(tool->ObjSet->State(), dsBrowse);
  int objects = 0, key = 0;
  dm->ObjIterInit(StockClass, key);
  while (dm->ObjIterNext(StockClass, key)) ++objects;
  EXPECT_EQ(objects, 20);  // the new object went again
  Window->Cancel();
}

TEST_F(ClassDataTabTest, AMissingRequiredValueFailsThePostWith41212AndKeepsTheRow) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Shelf")));
  // A new row (the class may hold a shelf already) with a capacity but no name.
  tool->ObjSet->Append();
  tool->ObjSet->FieldByName("Capacity")->SetText(QStringLiteral("4"));
  Shown.clear();
  Leave(tool);
  ASSERT_EQ(Shown.size(), 1);
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("The request cannot be completed."))) << Shown[0].toStdString();
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("ShelfName"))) << Shown[0].toStdString();
  EXPECT_EQ(tool->ObjSet->State(), dsInsert);  // still there to be completed
  EXPECT_EQ(tool->ObjSet->FieldByName("Capacity")->AsInteger(), 4);
  tool->ObjSet->FieldByName("ShelfName")->SetText(QStringLiteral("Low Shelf"));
  Leave(tool);
  EXPECT_EQ(tool->ObjSet->State(), dsBrowse);
  EXPECT_EQ(Str(ShelfClass, tool->ObjSet->CurrentObjKey(), ShelfName), QStringLiteral("Low Shelf"));
  Window->Cancel();
}

TEST_F(ClassDataTabTest, SortingFlipsProgramWideAndBookmarksCompareAsTexts) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;
  auto names = [&] {
    QStringList list;
    for (int i = 0; i < set->RecordCount(); ++i) list << Str(StockClass, set->RecordObjKey(i), StockName);
    return list;
  };
  QStringList ascending = names();
  std::sort(ascending.begin(), ascending.end());
  QStringList descending = ascending;
  std::reverse(descending.begin(), descending.end());
  auto clickTitle = [&](const QString& field) {
    tool->grdObjectGrid->horizontalHeader()->sectionClicked(Column(tool, field));
    QApplication::processEvents();
  };
  struct Step {
    QString Title;
    bool Descending;
  };
  // Whatever the column and whichever click, each sort of the run turns the direction.
  const bool firstDescending = TRConfigObjSet::NextSortDescending();
  const Step steps[] = {{"ItemName", firstDescending}, {"ItemName", !firstDescending}, {"Quantity", firstDescending},
                        {"ItemName", !firstDescending}};
  for (const Step& s : steps) {
    clickTitle(s.Title);
    if (s.Title == QLatin1String("ItemName")) {
      EXPECT_EQ(names(), s.Descending ? descending : ascending);
    }
  }
  // Another grid's sort flips the same direction.
  TRConfigObjSet second;
  second.setList(false, false, true, StockClass);
  second.SetKeyColumn(true);
  second.Open();
  second.SortByColumn(second.FieldByName("ObjKey"));
  EXPECT_EQ(second.RecordObjKey(0), firstDescending ? 20 : 1);
  clickTitle("ItemName");
  EXPECT_EQ(names(), firstDescending ? ascending : descending);
  // Bookmarks are decimal texts: object 10's comes before object 9's.
  EXPECT_LT(set->CompareBookmarks(QByteArray("10"), QByteArray("9")), 0);
  EXPECT_EQ(set->CompareBookmarks(QByteArray("9"), QByteArray("9")), 0);
  set->SetRecNo(Row(tool, 10) + 1);
  EXPECT_EQ(set->GetBookmark(), QByteArray("10"));
}

TEST_F(ClassDataTabTest, APasswordShowsMaskedAndIsNeverReadBackInClear) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  const int anchor = Row(tool, Anchor);
  EXPECT_EQ(Cell(tool, anchor, "PinCode"), QString());
  ASSERT_TRUE(TypeCell(tool, anchor, "PinCode", QStringLiteral("4711")));
  EXPECT_EQ(Cell(tool, anchor, "PinCode"), QStringLiteral("********"));
  EXPECT_EQ(tool->ObjSet->FieldByName("PinCode")->DisplayText(), QStringLiteral("********"));
  // The cell's editor hides the text too.
  QAbstractItemModel* model = tool->grdObjectGrid->model();
  const QModelIndex index = model->index(anchor, Column(tool, "PinCode"));
  tool->grdObjectGrid->setCurrentIndex(index);
  static_cast<QAbstractItemView*>(tool->grdObjectGrid)->edit(index);
  auto* editor = tool->grdObjectGrid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
  Window->Commit();
  ASSERT_NO_FATAL_FAILURE(NewSession());
  ASSERT_TRUE(GetDataMan()->GetFullObject(StockClass, Anchor, true, false));
  EXPECT_TRUE(GetDataMan()->IsNull(StockClass, Anchor, StockPin));
}

// A password typed and saved reaches no line of the client's trace, every
// category of it switched on.
TEST_F(ClassDataTabTest, APasswordTypedAndSavedIsNeverTraced) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(~0u);
  trace->AddObserver(&lines);
  const bool typed = TypeCell(tool, Row(tool, Anchor), "PinCode", QStringLiteral("Pin-8264"));
  Window->Commit();
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  ASSERT_TRUE(typed);
  EXPECT_FALSE(lines.Lines().isEmpty());
  EXPECT_TRUE(lines.Lines().filter(QStringLiteral("Pin-8264")).isEmpty())
      << lines.Lines().filter(QStringLiteral("Pin-8264")).join('\n').toStdString();
}

// A password holding a letter the wire cannot carry (the single-byte code page has no Omega) is refused
// as it is typed, naming its column but never the letter, neither shown nor in any line of the trace;
// nothing is kept. Slip: "The character ... cannot be kept" shown with the letter and written to the log.
TEST_F(ClassDataTabTest, APasswordWithALetterTheWireCannotCarryIsRefusedWithoutNamingIt) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(~0u);
  trace->AddObserver(&lines);
  Shown.clear();
  const bool taken = TypeCell(tool, Row(tool, Anchor), "PinCode", QStringLiteral("Pin-\u03A9"));
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  EXPECT_FALSE(taken);
  const QString column = tool->ObjSet->FieldByName("PinCode")->DisplayLabel();
  EXPECT_EQ(Shown, QStringList{column + QStringLiteral(": The password holds a character the server's code page has not.")});
  EXPECT_TRUE(lines.Lines().filter(QChar(0x03A9)).isEmpty()) << lines.Lines().filter(QChar(0x03A9)).join('\n').toStdString();
  EXPECT_TRUE(GetDataMan()->IsNull(StockClass, Anchor, StockPin));
}

TEST_F(ClassDataTabTest, ALevelNodeSelectsExactlyItsRowsAndTheRowsFollowInTheTree) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  EXPECT_EQ(tool->LevelCount(), 3);
  EXPECT_EQ(NodePath(tool, Anchor), QStringLiteral("North/Harbour/Bin 1"));
  EXPECT_EQ(NodePath(tool, Knife), QStringLiteral("South/Mill/Bin 1"));
  auto selectedKeys = [&] {
    QList<int> keys;
    for (int row : tool->SelectedDataRows()) keys << tool->ObjSet->RecordObjKey(row);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  struct Case {
    QString Node;
    QList<int> Keys;
  };
  const Case cases[] = {
      {"North/Hill", {6, 7, 8, 9, 10}},
      {"South", {11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
      {"South/Quay/Bin 2", {17}},
  };
  for (const Case& c : cases) {
    TTreeNode* node = NodeAt(tool, c.Node);
    ASSERT_NE(node, nullptr) << c.Node.toStdString();
    tool->trvStruct->SetSelected(node);
    EXPECT_EQ(selectedKeys(), c.Keys) << c.Node.toStdString();
  }
  // A row's cell click selects its node.
  tool->grdObjectGrid->setCurrentIndex(tool->grdObjectGrid->model()->index(Row(tool, 13), 0));
  QApplication::processEvents();
  EXPECT_EQ(tool->trvStruct->Selected(), NodeAt(tool, QStringLiteral("South/Mill/Bin 3")));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-data-structure-tree.png"))));
}

TEST_F(ClassDataTabTest, ChangingALevelValueRegroupsTheRowsNodeInEachOfTheFiveWays) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;
  set->Append();
  const int fresh = set->CurrentObjKey();
  set->FieldByName("ItemName")->SetText(QStringLiteral("Vice"));
  set->Post();
  struct Step {
    const char* Why;
    int Obj;  // 0: the new row
    QString Field, Value;
    QString Path;      // the object's node afterwards
    QString Gone;      // a node that must be gone (empty: none)
  };
  const Step steps[] = {
      {"no node, level 1: under the root's child", 0, "Region", "North", "North", ""},
      {"node one level up: an existing child", 0, "Site", "Harbour", "North/Harbour", ""},
      {"node one level up: a new child", 0, "Bin", "Bin 8", "North/Harbour/Bin 8", ""},
      {"same level, a leaf: renamed", Anchor, "Bin", "Bin 9", "North/Harbour/Bin 9", "North/Harbour/Bin 1"},
      {"node one below: moves under the sibling", Anchor, "Site", "Hill", "North/Hill/Bin 9", ""},
      {"node one below: under a new sibling", Knife, "Site", "Dock", "South/Dock/Bin 1", ""},
      {"node further below: path made anew", Knife, "Region", "East", "East/Dock/Bin 1", "South/Dock"},
      {"node further below: into an existing branch", Anchor, "Region", "South", "South/Hill/Bin 9", ""},
  };
  for (const Step& s : steps) {
    const int obj = s.Obj ? s.Obj : fresh;
    set->SetRecNo(Row(tool, obj) + 1);
    set->Edit();
    set->FieldByName(s.Field)->SetText(s.Value);
    set->Post();
    EXPECT_EQ(NodePath(tool, obj), s.Path) << s.Why;
    if (!s.Gone.isEmpty()) {
      EXPECT_EQ(NodeAt(tool, s.Gone), nullptr) << s.Why;
    }
  }
  // A rebuilt tree agrees with the regrouped one.
  tool->OpenDataTab();
  EXPECT_EQ(NodePath(tool, Knife), QStringLiteral("East/Dock/Bin 1"));
  Window->Cancel();
}

TEST_F(ClassDataTabTest, CopiesAreNamedInTurnAndGetTheirOwnLevelNodes) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  ASSERT_TRUE(tool->CopyDataObject(Anchor));
  ASSERT_TRUE(tool->CopyDataObject(Anchor));
  QStringList names, paths;
  for (int i = 0; i < tool->ObjSet->RecordCount(); ++i) {
    const int key = tool->ObjSet->RecordObjKey(i);
    if (!GetDataMan()->IsCreated(StockClass, key)) continue;
    names << Str(StockClass, key, StockName);
    paths << NodePath(tool, key);
  }
  EXPECT_EQ(names, (QStringList{"Copy_of_Anchor", "Copy_of_2_of_Anchor"}));
  EXPECT_EQ(paths, (QStringList{"North/Harbour/Bin 1 1", "North/Harbour/Bin 1 2"}));
  EXPECT_EQ(tool->ObjSet->RecordCount(), 22);
  // Undoing a copy's row takes its object and node away.
  const int last = tool->ObjSet->RecordObjKey(21);
  tool->ObjSet->SetRecNo(22);
  tool->UndoDataRow();
  EXPECT_EQ(tool->ObjSet->RecordCount(), 21);
  EXPECT_TRUE(GetDataMan()->ObjNotFound(StockClass, last));
  EXPECT_EQ(NodeAt(tool, QStringLiteral("North/Harbour/Bin 1 2")), nullptr);
  Window->Cancel();
}

// Copy of a row through the main window's Copy, an edit of another row pending: the title names the Class and
// Data Tool alone, the tool the user works in; after Undo of the copy the title, Cancel and the exit question
// follow what is still changed and held. Slips: the lock of the facts the copy takes named after the Fact Tool,
// which the user never opened, and kept in the title after Undo.
TEST_F(ClassDataTabTest, ACopiedRowIsPendingInTheClassAndDataToolAloneAndUndoLeavesNoOtherToolNamed) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  const QString toolName = tool->windowTitle().section(QStringLiteral(" - "), 0, 0);
  ASSERT_TRUE(TypeCell(tool, Row(tool, Bolt), "Quantity", QStringLiteral("5")));
  tool->ObjSet->GotoBookmark(QByteArray::number(Anchor));
  tool->SelectDataRows({Row(tool, Anchor)});
  Focus(tool->grdObjectGrid);
  Window->Copy();
  const int copy = tool->ObjSet->CurrentObjKey();
  ASSERT_TRUE(GetDataMan()->IsCreated(StockClass, copy));
  EXPECT_TRUE(Window->windowTitle().endsWith(QStringLiteral(" - changes pending in ") + toolName))
      << Window->windowTitle().toStdString();

  YesAnswer = mrYes;  // the question before Undo
  Window->UnDo();
  YesAnswer = mrNone;
  EXPECT_TRUE(GetDataMan()->ObjNotFound(StockClass, copy));
  const QString title = Window->windowTitle();
  EXPECT_FALSE(title.contains(QStringLiteral("Fact Tool"))) << title.toStdString();
  // Undo took the edits back: the title says nothing is pending; Cancel follows the locks still held.
  EXPECT_FALSE(GetDataMan()->IsModified(StockClass, Bolt));
  EXPECT_FALSE(title.contains(QStringLiteral("pending"))) << title.toStdString();
  const bool held = GetDataMan()->IsClassLocked(StockClass) || GetDataMan()->IsClassLocked(ClassClass);
  EXPECT_EQ(Window->btnCancel->isEnabled(), held);
}

TEST_F(ClassDataTabTest, TreeLabelEditsAndDragsRewriteTheSelectedRows) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  auto site = [&](int key) { return Str(StockClass, key, 15202); };
  // The root carries the class's name, which is not edited here.
  Shown.clear();
  EXPECT_FALSE(tool->trvStructEditing(tool->trvStruct->Items().GetFirstNode()));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("You can not change Class Name here.")});

  // Renaming "Hill" renames the site of its five rows, and the tree shows it once.
  TTreeNode* hill = NodeAt(tool, QStringLiteral("North/Hill"));
  tool->trvStruct->SetSelected(hill);
  Shown.clear();
  ASSERT_TRUE(tool->trvStructEditing(hill));
  EXPECT_EQ(Shown, QStringList{QStringLiteral("It will change 5 rows in this class.")});
  QString text = QStringLiteral("Ridge");
  tool->trvStructEdited(hill, text);
  for (int key = 6; key <= 10; ++key) EXPECT_EQ(site(key), QStringLiteral("Ridge")) << key;
  EXPECT_EQ(site(5), QStringLiteral("Harbour"));
  EXPECT_NE(NodeAt(tool, QStringLiteral("North/Ridge")), nullptr);
  EXPECT_EQ(NodeAt(tool, QStringLiteral("North/Hill")), nullptr);

  // A site dragged onto the other region: its rows take that region; only one level up is a target.
  TTreeNode* quay = NodeAt(tool, QStringLiteral("South/Quay"));
  TTreeNode* north = NodeAt(tool, QStringLiteral("North"));
  tool->trvStruct->SetSelected(quay);
  EXPECT_FALSE(tool->trvStructDragOver(quay, NodeAt(tool, QStringLiteral("South"))));  // its own parent
  EXPECT_FALSE(tool->trvStructDragOver(quay, tool->trvStruct->Items().GetFirstNode()));
  ASSERT_TRUE(tool->trvStructDragOver(quay, north));
  tool->trvStructDragDrop(quay, north);
  for (int key = 16; key <= 20; ++key) EXPECT_EQ(Str(StockClass, key, 15201), QStringLiteral("North")) << key;
  EXPECT_EQ(Str(StockClass, 15, 15201), QStringLiteral("South"));
  EXPECT_NE(NodeAt(tool, QStringLiteral("North/Quay/Bin 1")), nullptr);
  EXPECT_TRUE(dm->IsLocked(StockClass, 20));

  // Another session holds a row of the next drag: nothing moves, nothing changes.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(StockClass), W::Int(13)}, nullptr), 0)
      << other.ErrorText();
  TTreeNode* mill = NodeAt(tool, QStringLiteral("South/Mill"));
  tool->trvStruct->SetSelected(mill);
  tool->trvStructDragDrop(mill, north);
  EXPECT_EQ(Str(StockClass, 13, 15201), QStringLiteral("South"));
  EXPECT_EQ(Str(StockClass, 11, 15201), QStringLiteral("South"));
  EXPECT_EQ(mill->Parent(), NodeAt(tool, QStringLiteral("South")));
  // A label edit of those rows is refused before it begins; neither keeps a lock of the rows before the held one.
  tool->trvStruct->SetSelected(mill);
  EXPECT_FALSE(tool->trvStructEditing(mill));
  for (int key : {11, 12}) EXPECT_FALSE(dm->IsLocked(StockClass, key)) << key;
  text = QStringLiteral("Works");
  tool->trvStructEdited(mill, text);
  for (int key = 11; key <= 15; ++key) EXPECT_EQ(site(key), QStringLiteral("Mill")) << key;
  for (int key : {11, 12}) EXPECT_FALSE(dm->IsLocked(StockClass, key)) << key;
  other.Logout();
  Window->Cancel();
}

// A level's label edit that ends having changed nothing (Esc, or Return on the same text) leaves nothing: the
// rows its start locked are free for another session, Undo offers no command, and Save stores nothing.
TEST_F(ClassDataTabTest, ALevelLabelEditEndedWithoutAChangeGivesItsRowsBack) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRDataMan* dm = GetDataMan();
  constexpr int SiteFact = 15202;
  const struct {
    const char* Way;
    const char* Typed;
    Qt::Key Key;
  } ways[] = {{"Esc after typing", "Ridge", Qt::Key_Escape}, {"Return on the same text", "Hill", Qt::Key_Return}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.Way);
    TTreeNode* hill = NodeAt(tool, QStringLiteral("North/Hill"));
    ASSERT_NE(hill, nullptr);
    tool->trvStruct->SetSelected(hill);
    Focus(tool->trvStruct);
    ASSERT_TRUE(hill->EditText());
    auto* editor = qobject_cast<QLineEdit*>(tool->trvStruct->indexWidget(tool->trvStruct->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the label editor is open";
    editor->setText(QString::fromLatin1(way.Typed));
    QTest::keyClick(editor, way.Key);
    QApplication::processEvents();
    for (int key = 6; key <= 10; ++key) {
      EXPECT_FALSE(dm->IsLocked(StockClass, key)) << key;
      EXPECT_EQ(Str(StockClass, key, SiteFact), QStringLiteral("Hill")) << key;
    }
    EXPECT_TRUE(W::LockableElsewhere(*FServer, "editor", StockClass, 6));
    EXPECT_FALSE(UndoQuestion(tool).startsWith(QStringLiteral("Undo the command"))) << UndoQuestion(tool).toStdString();
    EXPECT_FALSE(dm->CommandJournal().Holds({StockClass, 6}));
  }
  Window->btnCommit->click();
  EXPECT_EQ(ServerText(StockClass, 6, SiteFact), "Hill");
}

// Rows each made obsolete by a command of its own, selected together: the Undo question counts the commands
// that go back, and Undo takes back both.
class ClassUndoRowsTest : public ClassDataTabTest {};  // a server of its own: other tests save rows obsolete

TEST_F(ClassUndoRowsTest, UndoOfRowsSelectedTogetherSaysHowManyCommandsGoBack) {
  constexpr int FittingClass = 1522, Hinge = 1, Latch = 2;
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
  TRDataMan* dm = GetDataMan();
  for (int key : {Latch, Hinge}) {
    tool->ObjSet->SetRecNo(Row(tool, key) + 1);
    tool->SelectDataRows({Row(tool, key)});
    Window->btnRecycle->click();
    Activate(tool);
    ASSERT_TRUE(dm->IsObsolete(FittingClass, key)) << key;
  }
  tool->SelectDataRows({Row(tool, Hinge), Row(tool, Latch)});
  Shown.clear();
  YesAnswer = mrYes;
  Window->btnUndo->click();
  YesAnswer = mrNone;
  Activate(tool);
  ASSERT_FALSE(Shown.isEmpty());
  EXPECT_TRUE(Shown[0].contains(QStringLiteral("This takes back 2 commands"))) << Shown[0].toStdString();
  for (int key : {Hinge, Latch}) {
    EXPECT_FALSE(dm->IsObsolete(FittingClass, key)) << key;
    EXPECT_FALSE(dm->CommandJournal().Holds({FittingClass, key})) << key;
  }
}

TEST_F(ClassDataTabTest, CategoriesChosenFromTheCellAreSavedAndTheDefaultJoinsOnlyTheFirstEdit) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  DefaultCategory = QStringLiteral("General");
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Gadget")));
  // Only the categories cell has the button, at its right edge.
  QToolButton* button = tool->grdObjectGrid->EditButton();
  tool->grdObjectGrid->setCurrentIndex(tool->grdObjectGrid->model()->index(Row(tool, Radio), Column(tool, "GadgetName")));
  QApplication::processEvents();
  EXPECT_FALSE(button->isVisible());
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Radio));
  ASSERT_TRUE(button->isVisible());
  const QRect cell = tool->grdObjectGrid->visualRect(tool->grdObjectGrid->currentIndex());
  EXPECT_EQ(button->geometry().right(), cell.right());
  EXPECT_TRUE(cell.contains(button->geometry()));
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("class-data-categories-cell.png"))));

  // First edit: the default category is offered with the object's own; Finance is added.
  Choose = [](TQvafrmCategories* form) {
    Pick(form->lbxAvailCateg, QStringLiteral("Finance"));
    form->btnAssignCateg->Click();
  };
  ASSERT_NO_FATAL_FAILURE(ClickEllipsis(tool));
  EXPECT_EQ(Offered, QStringList{QStringLiteral("General")});
  EXPECT_EQ(Cell(tool, Row(tool, Radio), "Categories"), QStringLiteral("Finance,General"));
  EXPECT_EQ(tool->ObjSet->State(), dsEdit);  // posted with the row, as a typed value is
  EXPECT_TRUE(TQvafrmCategories::IsCategoryEdited(GadgetClass, Radio));

  // Second edit of the same object: General is taken away and stays away.
  Offered.clear();
  Choose = [](TQvafrmCategories* form) {
    Pick(form->lbxCateg, QStringLiteral("General"));
    form->btnRemoveCateg->Click();
  };
  ASSERT_NO_FATAL_FAILURE(ClickEllipsis(tool));
  EXPECT_EQ(Offered, QStringList{QStringLiteral("Finance|General")});
  EXPECT_EQ(Cell(tool, Row(tool, Radio), "Categories"), QStringLiteral("Finance"));

  // Ctrl+Enter on another object's cell (the keyboard's click): the default joins its list of one.
  Offered.clear();
  Choose = {};
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Clock));
  QTest::keyClick(tool->grdObjectGrid, Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(Offered, QStringList{QStringLiteral("General|Marketing")});
  EXPECT_EQ(Cell(tool, Row(tool, Clock), "Categories"), QStringLiteral("General,Marketing"));

  Shown.clear();
  Window->Commit();
  EXPECT_FALSE(GetDataMan()->IsClassLocked(GadgetClass)) << Shown.join(" | ").toStdString();
  EXPECT_EQ(ServerText(GadgetClass, Radio, GadgetCategories), "Finance");
  EXPECT_EQ(ServerText(GadgetClass, Clock, GadgetCategories), "General,Marketing");
  EXPECT_EQ(ServerText(GadgetClass, Lamp, GadgetCategories), ",Finance,");
}

TEST_F(ClassDataTabTest, ACategoriesCellIsNotTypedAndARefusedLockOrCancelWritesNothing) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  DefaultCategory = QStringLiteral("General");
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Gadget")));
  TRConfigObjSet* set = tool->ObjSet;
  const QString lamp = QStringLiteral(",Finance,");

  // A key on the cell opens no editor: the categories are chosen, not typed.
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Lamp));
  QTest::keyClick(tool->grdObjectGrid, Qt::Key_M);
  QApplication::processEvents();
  EXPECT_FALSE(tool->grdObjectGrid->EditorMode());
  EXPECT_EQ(Str(GadgetClass, Lamp, GadgetCategories), lamp);
  // Nor in an editor opened by the mouse: its first key leaves it read-only, and closing it writes nothing.
  tool->grdObjectGrid->setCurrentIndex(tool->grdObjectGrid->model()->index(Row(tool, Lamp), Column(tool, "GadgetName")));
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Lamp));
  tool->grdObjectGrid->SetEditorMode(true);
  auto* editor = qobject_cast<QLineEdit*>(tool->grdObjectGrid->indexWidget(tool->grdObjectGrid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("xy"));
  EXPECT_EQ(editor->text(), lamp);
  Shown.clear();
  tool->grdObjectGrid->SetEditorMode(false);
  Leave(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(GadgetClass, Lamp, GadgetCategories), lamp);

  // Another session holds Lamp: its refusal shows, no dialog runs, the default category is not written.
  WireSession other;
  std::string error;
  ASSERT_TRUE(other.Login(*FServer, "editor", error)) << error;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(GadgetClass), W::Int(Lamp)}, nullptr), 0)
      << other.ErrorText();
  Shown.clear();
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Lamp));
  ASSERT_NO_FATAL_FAILURE(ClickEllipsis(tool));
  EXPECT_TRUE(Offered.isEmpty());
  EXPECT_FALSE(Shown.isEmpty());
  EXPECT_EQ(Str(GadgetClass, Lamp, GadgetCategories), lamp);
  EXPECT_EQ(Cell(tool, Row(tool, Lamp), "Categories"), lamp);
  EXPECT_FALSE(GetDataMan()->IsLocked(GadgetClass, Lamp));
  EXPECT_EQ(set->State(), dsBrowse);
  other.Logout();

  // Without a default category, Cancel leaves the object and the row as they were.
  DefaultCategory.clear();
  CategoriesAnswer = mrCancel;
  Choose = [](TQvafrmCategories* form) {
    Pick(form->lbxAvailCateg, QStringLiteral("Marketing"));
    form->btnAssignCateg->Click();
  };
  ASSERT_NO_FATAL_FAILURE(ClickEllipsis(tool));
  EXPECT_EQ(Offered, QStringList{QStringLiteral("Finance")});
  EXPECT_EQ(Str(GadgetClass, Lamp, GadgetCategories), lamp);
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_FALSE(GetDataMan()->IsModified(GadgetClass, Lamp));
  EXPECT_FALSE(TQvafrmCategories::IsCategoryEdited(GadgetClass, Lamp));
  Window->Cancel();
}

// A server of its own: the test saves a stock item's quantity and a class's description.
class ClassAfterSaveTest : public ClassDataTabTest {
 protected:
  bool UndoOffered(TfrmClassData* tool) {
    Activate(tool);
    const bool inTool = (tool->OpButtons() & obUndo) != 0;
    EXPECT_EQ(Window->btnUndo->isEnabled(), inTool);
    return inTool;
  }
};

// Undo is offered while something is pending and not after Save or Cancel,
// on the Data page as on the Detail page (slip: the Data page offers Undo
// whenever it shows, whatever its rows hold); Save stores the edits.
TEST_F(ClassAfterSaveTest, AfterSaveAndCancelNothingIsLeftToUndo) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  EXPECT_FALSE(UndoOffered(tool)) << "the Data page opened";
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    ASSERT_TRUE(TypeCell(tool, Row(tool, Bolt), "Quantity", save ? QStringLiteral("41") : QStringLiteral("42")));
    ASSERT_TRUE(dm->IsModified(StockClass, Bolt));
    EXPECT_TRUE(UndoOffered(tool)) << "an edited row";
    if (save) {
      Window->btnCommit->click();
    } else {
      YesAnswer = mrYes;
      Window->btnCancel->click();
      YesAnswer = mrNone;
    }
    EXPECT_FALSE(dm->IsModified(StockClass, Bolt)) << Shown.join(u'|').toStdString();
    EXPECT_EQ(dm->GetObjIntVal(StockClass, Bolt, StockQuantity), 41);
    EXPECT_FALSE(UndoOffered(tool));
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
  EXPECT_EQ(ServerText(StockClass, Bolt, StockQuantity), "41");

  // The Detail page: a class edited under the lock, saved; the Data page shown after it.
  ShowPage(tool, tool->TabSheet2);
  Window->btnLock->click();
  Activate(tool);
  tool->edtClassDesc->SetText(QStringLiteral("Parts kept in stock"));
  tool->edtClassDesc->DoExit();
  QApplication::processEvents();
  ASSERT_TRUE(dm->IsModified(ClassClass, StockClass));
  Window->btnCommit->click();
  EXPECT_FALSE(dm->IsModified(ClassClass, StockClass)) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(UndoOffered(tool)) << "the Detail page";
  EXPECT_TRUE(Window->btnLock->isEnabled());
  ShowPage(tool, tool->tabData);
  EXPECT_FALSE(UndoOffered(tool)) << "the Data page after the class was saved";
}

// Down on the last row starts a new row, as a desktop grid does: once, not
// again on the new row while nothing is typed there; what was typed into the
// open cell editor goes with the row it was typed in. The keyboard never
// leaves the grid. Slips: Down at the end ignored (or passed on to the
// window), a row appended on every Down, the editor's text dropped.
TEST_F(ClassDataTabTest, DownOnTheLastRowStartsANewRowAndKeepsTheKeyboardInTheGrid) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjSet* set = tool->ObjSet;
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  ASSERT_EQ(set->RecordCount(), 20);
  auto down = [&] {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : grid, Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_TRUE(QApplication::focusWidget() && (QApplication::focusWidget() == grid ||
                                                grid->isAncestorOf(QApplication::focusWidget())))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
  };
  grid->setCurrentIndex(grid->model()->index(18, Column(tool, "ItemName")));
  Focus(grid);
  down();  // an ordinary move
  EXPECT_EQ(grid->CurrentRow(), 19);
  EXPECT_EQ(set->RecordCount(), 20);

  down();  // on the last row: a new row
  EXPECT_EQ(set->RecordCount(), 21);
  EXPECT_EQ(set->State(), dsInsert);
  EXPECT_EQ(grid->CurrentRow(), 20);
  const int fresh = set->CurrentObjKey();
  EXPECT_GT(fresh, 0);
  down();  // on the new row, nothing typed: no second one
  EXPECT_EQ(set->RecordCount(), 21);
  EXPECT_EQ(set->CurrentObjKey(), fresh);

  // Typed into the open editor, then Down: the name stays with its row and a next row starts.
  QLineEdit* editor = OpenCellEditor(tool, 20, QStringLiteral("ItemName"));
  ASSERT_NE(editor, nullptr);
  editor->setFocus();
  QTest::keyClicks(editor, QStringLiteral("Vice"));
  down();
  EXPECT_EQ(Str(StockClass, fresh, StockName), QStringLiteral("Vice"));
  EXPECT_EQ(set->RecordCount(), 22);
  EXPECT_NE(set->CurrentObjKey(), fresh);
  Window->Cancel();
}

// New on the Data page: the new row stays while the grid draws its other rows
// (drawing a row out of the window walked the data set, which ended the insert).
TEST_F(ClassDataTabTest, NewOnTheDataPageKeepsItsRowWhileTheGridIsDrawn) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  grid->setCurrentIndex(grid->model()->index(19, Column(tool, "ItemName")));
  Focus(grid);
  Window->New();
  const int fresh = tool->ObjSet->CurrentObjKey();
  ASSERT_GT(fresh, 0);
  grid->repaint();
  QApplication::processEvents();
  EXPECT_EQ(tool->ObjSet->State(), dsInsert);
  EXPECT_EQ(tool->ObjSet->RecordCount(), 21);
  EXPECT_EQ(tool->ObjSet->CurrentObjKey(), fresh);
  EXPECT_EQ(grid->currentIndex().row(), 20);
  EXPECT_EQ(Cell(tool, 3, "ItemName"), Str(StockClass, tool->ObjSet->RecordObjKey(3), StockName));  // another row reads right
  Window->Cancel();
}

// The keyboard's new row and its Delete, saved: a server of its own, as the test commits a new stock item.
class ClassDataNewRowKeysTest : public ClassDataTabTest {
 protected:
  // Down on the last row, typed as the user types: into the focused grid or its open cell editor.
  static void Down(TRConfigObjGrid* grid) {
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : grid, Qt::Key_Down);
    QApplication::processEvents();
  }
  // Keys typed into the current cell, its editor opened by the first of them; Return ends it.
  static void TypeKeys(TRConfigObjGrid* grid, const QString& text) {
    Focus(grid);
    QTest::keyClicks(grid, text.left(1));
    QApplication::processEvents();
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && grid->isAncestorOf(editor)) << "no cell editor";
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
};

// Down on the last row starts the new row in the column the cursor was in (slip: the cursor in the
// first column, ObjKey, so what is typed next lands there); the new row's typing is saved there.
TEST_F(ClassDataNewRowKeysTest, DownOnTheLastRowKeepsTheColumnAndTheTypingIsSaved) {
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  const int quantity = Column(tool, "Quantity"), name = Column(tool, "ItemName");
  ASSERT_GT(quantity, 0);
  grid->setCurrentIndex(grid->model()->index(19, quantity));
  Focus(grid);
  Down(grid);
  ASSERT_EQ(tool->ObjSet->RecordCount(), 21);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(20, quantity));
  const int fresh = tool->ObjSet->CurrentObjKey();
  ASSERT_GT(fresh, 0);
  ASSERT_NO_FATAL_FAILURE(TypeKeys(grid, QStringLiteral("17")));
  EXPECT_EQ(GetDataMan()->GetObjIntVal(StockClass, fresh, StockQuantity), 17);

  // From an open editor: the typed name goes to its row, and the next row starts in the name's column.
  grid->setCurrentIndex(grid->model()->index(20, name));
  ASSERT_NO_FATAL_FAILURE(TypeKeys(grid, QStringLiteral("Vice")));
  grid->setCurrentIndex(grid->model()->index(20, name));
  Down(grid);
  EXPECT_EQ(tool->ObjSet->RecordCount(), 22);
  EXPECT_EQ(grid->currentIndex(), grid->model()->index(21, name));
  PressEsc(tool);  // the second new row, untouched, goes

  Shown.clear();
  Window->Commit();
  ASSERT_FALSE(GetDataMan()->IsClassLocked(StockClass)) << Shown.join(" | ").toStdString();
  EXPECT_EQ(ServerText(StockClass, fresh, StockName), "Vice");
  EXPECT_EQ(ServerText(StockClass, fresh, StockQuantity), "17");
}

// Delete on a new row not yet posted drops it, untouched or partly typed: nothing is posted (slip: the
// row posted first and refused for its missing mandatory value), nothing stored, no other row touched.
TEST_F(ClassDataNewRowKeysTest, DeleteOnANewUnfinishedRowDropsItWithoutPostingIt) {
  constexpr int FittingClass = 1522, Hinge = 1, Latch = 2;
  TfrmClassData* tool = Open();
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  TRDataMan* dm = GetDataMan();
  const int rows = tool->ObjSet->RecordCount(), pieces = Column(tool, "Pieces");
  ASSERT_GT(pieces, 0);
  for (const QString& typed : {QString(), QStringLiteral("5")}) {
    SCOPED_TRACE(typed.toStdString());
    grid->setCurrentIndex(grid->model()->index(rows - 1, pieces));
    Focus(grid);
    Down(grid);
    ASSERT_EQ(tool->ObjSet->RecordCount(), rows + 1);
    const int fresh = tool->ObjSet->CurrentObjKey();
    ASSERT_GT(fresh, 0);
    if (!typed.isEmpty()) ASSERT_NO_FATAL_FAILURE(TypeKeys(grid, typed));
    Shown.clear();
    Focus(grid);
    QTest::keyClick(grid, Qt::Key_Delete);
    QApplication::processEvents();
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
    EXPECT_EQ(tool->ObjSet->RecordCount(), rows);
    EXPECT_TRUE(dm->ObjNotFound(FittingClass, fresh));
    EXPECT_EQ(tool->ObjSet->State(), dsBrowse);
    for (int kept : {Hinge, Latch}) EXPECT_FALSE(dm->IsObsolete(FittingClass, kept) || dm->IsModified(FittingClass, kept));
  }
  Mark();
  Window->Commit();
  EXPECT_TRUE(Calls("KVO_DefineFactBased").isEmpty()) << Calls("KVO_DefineFactBased").join('\n').toStdString();
}

// Where the class takes no new rows, Down on the last row adds none and stays in the grid.
TEST_F(ClassDataTabTest, DownOnTheLastRowOfAReadOnlyUserAddsNothing) {
  TfrmClassData* tool = Open(QStringLiteral("reader"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("StockItem")));
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  grid->setCurrentIndex(grid->model()->index(19, Column(tool, "ItemName")));
  Focus(grid);
  QTest::keyClick(grid, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(tool->ObjSet->RecordCount(), 20);
  EXPECT_EQ(grid->CurrentRow(), 19);
  EXPECT_EQ(QApplication::focusWidget(), grid);
}

TEST_F(ClassDataTabTest, AReadOnlyUserGetsNoCategoriesButton) {
  TfrmClassData* tool = Open(QStringLiteral("reader"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Gadget")));
  ASSERT_NO_FATAL_FAILURE(CategoriesCell(tool, Radio));
  EXPECT_FALSE(tool->grdObjectGrid->EditButton()->isVisible());
  QTest::keyClick(tool->grdObjectGrid, Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(Offered.isEmpty());
  EXPECT_FALSE(GetDataMan()->IsLocked(GadgetClass, Radio));
}

TEST(ClassDataTabRules, TheDataPageMaskFollowsTheDataSet) {
  struct Row {
    TClassToolSituation S;
    quint16 Mask;
  };
  auto data = [](bool exists, bool obsolete, bool open, bool readOnly, bool noRows, bool editing) {
    TClassToolSituation s;
    s.DataPage = true;
    s.UpdateMode = true;
    s.ClassExists = exists;
    s.Obsolete = obsolete;
    s.DataOpen = open;
    s.DataReadOnly = readOnly;
    s.DataNoRows = noRows;
    s.DataEditing = editing;
    return s;
  };
  const Row rows[] = {
      {data(true, false, false, false, false, false), 768},  // closed
      {data(false, false, true, false, false, false), 768},  // no class
      {data(true, true, true, false, false, false), 768},    // obsolete class
      {data(true, false, true, true, false, true), 768},     // read-only before all else
      {data(true, false, true, false, true, true), 832},     // adds no rows
      {data(true, false, true, false, false, true), 1022},
      {data(true, false, true, false, false, false), 1002},
  };
  for (const Row& r : rows) EXPECT_EQ(ClassToolMask(r.S), r.Mask) << r.Mask;
}

}  // namespace
