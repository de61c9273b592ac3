// The Import/Export Map Tool through the real main window on the server:
// the trees of the starter maps, the operation buttons, and the commands
// with their name series.
#include "tools/map/MapFixture.h"

namespace maptest {
namespace {

// Before the environment makes the application: a screen of 1280 x 800, as a user's.
[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();
[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

// ---- The window, its trees and details

TEST_F(MapToolTest, OpensFromToolBarAndMenuWithEveryMapUnderItsClass) {
  for (bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "tool menu" : "tool bar");
    TfrmMapMaint* tool = Open(byMenu);
    ASSERT_NE(tool, nullptr) << "the placeholder opened instead";
    EXPECT_EQ(tool->Caption(), QStringLiteral("Import/Export Map Tool"));
    EXPECT_EQ(tool->height(), 540);
    const struct {
      int Key;
      const char* Place;
    } rows[] = {
        {Orders, "current/Customer/Orders"},
        {Fixed, "current/Customer/Customers Fixed"},
        {Tabbed, "current/Customer/Customers Tabbed"},
        {SystemMap, "current/Customer/System Customers"},
        {Unfinished, "current/Customer/Unfinished"},
        {OldCustomers, "obsolete/Customer/Old Customers"},
        {Shipments, "current/Haulage/Shipments"},
        {Regions, "current/SalesArea/Regions"},  // a static class qualifies
        {LedgerExport, "nowhere"},            // an external one does not
    };
    for (const auto& r : rows) EXPECT_EQ(PlaceOf(tool, r.Key), QString::fromLatin1(r.Place)) << r.Key;
    EXPECT_EQ(tool->ClassNode(tool->tvCurrent, 2425), nullptr);
    // XML is read through classes 177 and 178: offered only when the configuration has both.
    const bool xmlClasses = !DM()->ObjNotFound(1, 177) && !DM()->ObjNotFound(1, 178);
    EXPECT_EQ(tool->cmbFormat->Items().IndexOf(QStringLiteral("XML")) >= 0, xmlClasses);

    SelectMap(tool, Orders);
    EXPECT_EQ(tool->edtMapName->Text(), QStringLiteral("Orders"));
    EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Orders"));
    EXPECT_EQ(tool->edtObjKey->Text(), QString::number(Orders));
    EXPECT_EQ(tool->edtDescription->Text(), QStringLiteral("Customers as Orders"));
    EXPECT_EQ(tool->lblLastModified->Caption(), QStringLiteral("Last Modified"));
    EXPECT_FALSE(tool->edtLastModified->Text().isEmpty());
    EXPECT_EQ(tool->edtLastModUser->Text(), QStringLiteral("admin"));
    EXPECT_EQ(tool->edtVersion->Text(), QStringLiteral("1.0"));
    EXPECT_EQ(tool->lbxCategories->Count(), 1);
    EXPECT_EQ(tool->lbxCategories->Strings(0), QStringLiteral("Customers"));
    EXPECT_EQ(tool->cmbFormat->Text(), QStringLiteral("CSV"));
    EXPECT_TRUE(tool->cbHeader->Checked());
    EXPECT_EQ(tool->rgImportRule->ItemIndex(), 1);
    EXPECT_EQ(tool->grdMapFields->RowCount(), 4);
    EXPECT_EQ(tool->grdMapFields->GetCellText(colWidth, 0), QStringLiteral("Skip"));
    const QStringList row3 = {tool->grdMapFields->GetCellText(colFact, 3), tool->grdMapFields->GetCellText(colHeader, 3),
                              tool->grdMapFields->GetCellText(colReference, 3),
                              tool->grdMapFields->GetCellText(colWidth, 3)};
    EXPECT_EQ(row3, QStringList({"ReferredBy", "Referred by", "Surname", "0"}));

    SelectMap(tool, OldCustomers);
    EXPECT_EQ(tool->lblLastModified->Caption(), QStringLiteral("Obsolete Date"));
    EXPECT_FALSE(tool->edtLastModified->Text().isEmpty());
    SelectMap(tool, Fixed);
    EXPECT_EQ(tool->grdMapFields->GetCellText(colWidth, 0), QStringLiteral("Width"));
    EXPECT_EQ(tool->rgImportRule->ItemIndex(), 0);
    // A class node shows no map.
    Select(tool, tool->ClassNode(tool->tvCurrent, 500));
    EXPECT_EQ(tool->GetObjectKey(), 0);
    EXPECT_TRUE(tool->edtMapName->Text().isEmpty());
    EXPECT_FALSE(tool->edtMapName->isEnabled());
    ReleaseEdits();
    CloseMainWindow();
    if (!byMenu) ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// The operation buttons by state, and Undo's bit while the map is locked.
TEST_F(MapToolTest, OperationButtonsAsOneTable) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  SelectMap(tool, Orders);
  EXPECT_EQ(tool->OpButtons(), 776);
  Lock(tool);
  Select(tool, tool->ClassNode(tool->tvCurrent, 500));
  EXPECT_EQ(tool->OpButtons(), 770);
  auto treeAndOther = [&](int key) {
    SelectMap(tool, key);
    tool->UpdateOpButtons();
    const int tree = tool->OpButtons();
    tool->edtDescription->setFocus();
    QApplication::processEvents();
    tool->UpdateOpButtons();
    const int other = tool->OpButtons();
    tool->GetActiveTree()->setFocus();
    QApplication::processEvents();
    return std::pair(tree, other);
  };
  EXPECT_EQ(treeAndOther(Fixed), std::pair(938, 958));
  EXPECT_EQ(treeAndOther(OldCustomers), std::pair(802, 814));
  // A change locks the map: modified, and Undo offered.
  SelectMap(tool, Fixed);
  Type(tool, tool->edtDescription, QStringLiteral("Changed"));
  EXPECT_EQ(Str(Fixed, M::DescriptionAttr), QStringLiteral("Changed"));
  EXPECT_TRUE(DM()->IsLocked(MapClass, Fixed));
  // Undo's bit (64) is set, not added: 1002 already holds it.
  EXPECT_EQ(treeAndOther(Fixed), std::pair(1002, 1022));
  SelectMap(tool, Regions);
  ASSERT_TRUE(tool->StartUpdate(MapClass, Regions));
  EXPECT_EQ(treeAndOther(Regions), std::pair(938 | 64, 958 | 64));
  tool->New();
  const int created = tool->GetObjectKey();
  ASSERT_TRUE(DM()->IsCreated(MapClass, created));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  // A created map holds no lock of its own: no Undo bit.
  EXPECT_EQ(treeAndOther(created), std::pair(970, 990));
}

// ---- Commands

TEST_F(MapToolTest, NewCopyAndRenameFollowTheirNameSeries) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  std::vector<int> made;
  for (int i = 0; i < 2; ++i) {
    tool->New();
    made.push_back(tool->GetObjectKey());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
  }
  const struct {
    const char* Name;
  } news[] = {{"New Map"}, {"New Map 2"}};
  for (size_t i = 0; i < 2; ++i) {
    const int key = made[i];
    EXPECT_EQ(Str(key, M::NameAttr), QString::fromLatin1(news[i].Name));
    EXPECT_EQ(Str(key, M::DisplayNameAttr), QString::fromLatin1(news[i].Name));
    EXPECT_EQ(Str(key, M::DescriptionAttr), QString::fromLatin1(news[i].Name) + QStringLiteral(" Description"));
    EXPECT_EQ(Int(key, M::FormatAttr), FormatCsv);
    EXPECT_EQ(Int(key, M::FieldCountAttr), 1);
    EXPECT_EQ(Int(key, M::ClassAttr), 500);
    EXPECT_EQ(PlaceOf(tool, key), QStringLiteral("current/Customer/") + QString::fromLatin1(news[i].Name));
  }
  for (const char* copy : {"Copy of Orders", "Copy 2 of Orders"}) {
    SelectMap(tool, Orders);
    tool->CopyObject();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QApplication::processEvents();
    const int key = tool->GetObjectKey();
    EXPECT_EQ(Str(key, M::NameAttr), QString::fromLatin1(copy));
    EXPECT_EQ(PlaceOf(tool, key), QStringLiteral("current/Customer/") + QString::fromLatin1(copy));
    EXPECT_EQ(FieldFacts(key), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  }

  // Display name equal to the name: both change; a different one stays.
  SelectMap(tool, Tabbed);
  RenameInTree(tool->FindNode(MapClass, Tabbed), QStringLiteral("Tabbed Out"));
  EXPECT_EQ(Str(Tabbed, M::NameAttr), QStringLiteral("Tabbed Out"));
  EXPECT_EQ(Str(Tabbed, M::DisplayNameAttr), QStringLiteral("Tabbed Out"));
  EXPECT_EQ(tool->edtDisplayName->Text(), QStringLiteral("Tabbed Out"));
  SelectMap(tool, Fixed);
  Type(tool, tool->edtDisplayName, QStringLiteral("Fixed width"));
  SelectMap(tool, Fixed);
  RenameInTree(tool->FindNode(MapClass, Fixed), QStringLiteral("Fixed Out"));
  EXPECT_EQ(Str(Fixed, M::NameAttr), QStringLiteral("Fixed Out"));
  EXPECT_EQ(Str(Fixed, M::DisplayNameAttr), QStringLiteral("Fixed width"));
  // Another map's name in other case: refused, the label back.
  TakeShown();
  SelectMap(tool, Fixed);
  RenameInTree(tool->FindNode(MapClass, Fixed), QStringLiteral("orders"));
  EXPECT_EQ(TakeShown(), QStringList({"Error: Duplicated Name."}));
  EXPECT_EQ(PlaceOf(tool, Fixed), QStringLiteral("current/Customer/Fixed Out"));
  // The edit refuses an empty name the same way.
  Type(tool, tool->edtMapName, QString());
  EXPECT_EQ(TakeShown(), QStringList({"Error: Invalid Name."}));
  EXPECT_EQ(tool->edtMapName->Text(), QStringLiteral("Fixed Out"));
}

// A click on the selected map of a locked tool opens no name editor, so keys
// typed to find another map rename nothing (slip: a map became "Order"); F2
// renames. After Save the map renamed out of its place is still the one
// selected, where the tree sorted it.
class MapClickTest : public MapToolTest {};  // a server of its own: it saves a rename

TEST_F(MapClickTest, AClickNeverRenamesAndSaveKeepsTheSelectionOnTheMap) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  // A slow second click would open the editor when its wait ends: with no wait, at once.
  const int interval = QApplication::doubleClickInterval();
  QApplication::setDoubleClickInterval(0);
  TTreeView* tree = tool->tvCurrent;
  const QPoint at = tree->visualItemRect(tool->FindNode(MapClass, Orders)).center();
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
  QApplication::processEvents();
  QApplication::setDoubleClickInterval(interval);
  EXPECT_FALSE(tree->IsEditing()) << "a click opened the name editor";
  QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ord"));
  QApplication::processEvents();
  EXPECT_EQ(Str(Orders, M::NameAttr), QStringLiteral("Orders"));
  EXPECT_FALSE(GetDataMan()->IsModified(MapClass, Orders));

  SelectMap(tool, Orders);
  QTest::keyClick(tree, Qt::Key_F2);
  QApplication::processEvents();
  ASSERT_TRUE(tree->IsEditing()) << "F2 renames";
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Zeta Orders"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  ASSERT_EQ(Str(Orders, M::NameAttr), QStringLiteral("Zeta Orders"));
  Window->btnCommit->click();
  Activate(tool);
  ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  EXPECT_EQ(tool->GetObjectKey(), Orders);
  ASSERT_NE(tree->Selected(), nullptr);
  EXPECT_EQ(static_cast<int>(tree->Selected()->Data()), Orders);
  EXPECT_EQ(PlaceOf(tool, Orders), QStringLiteral("current/Customer/Zeta Orders"));
}

TEST_F(MapToolTest, ObsoleteRestoreUndoAndCancelMoveTheNodes) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  // The only map of its class: a new class node in the Obsolete tree, gone again on restore.
  SelectMap(tool, Shipments);
  tool->ControlRecycling();
  EXPECT_TRUE(DM()->IsObsolete(MapClass, Shipments));
  EXPECT_EQ(PlaceOf(tool, Shipments), QStringLiteral("obsolete/Haulage/Shipments"));
  SelectMap(tool, Shipments);
  tool->ControlRecycling();
  EXPECT_FALSE(DM()->IsObsolete(MapClass, Shipments));
  EXPECT_EQ(PlaceOf(tool, Shipments), QStringLiteral("current/Haulage/Shipments"));
  EXPECT_EQ(tool->ClassNode(tool->tvObsolete, 2424), nullptr);

  // Made obsolete, then Undo: reloaded from the server and back in the Current tree.
  SelectMap(tool, Tabbed);
  tool->ControlRecycling();
  ASSERT_EQ(PlaceOf(tool, Tabbed), QStringLiteral("obsolete/Customer/Customers Tabbed"));
  SelectMap(tool, Tabbed);
  const qsizetype mark = FServer->CallLog().size();
  EXPECT_TRUE(tool->Undo());
  EXPECT_FALSE(DM()->IsObsolete(MapClass, Tabbed));
  EXPECT_FALSE(DM()->IsModified(MapClass, Tabbed));
  EXPECT_EQ(PlaceOf(tool, Tabbed), QStringLiteral("current/Customer/Customers Tabbed"));
  EXPECT_FALSE(FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^KVO_GetFullMapEx "))).isEmpty());

  // With the Fact cell active the recycle command deletes that field instead.
  SelectMap(tool, Orders);
  Cell(tool, colFact, 1);
  tool->ControlRecycling();
  EXPECT_FALSE(DM()->IsObsolete(MapClass, Orders));
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{CustomerNumber, ReferredBy}));
  EXPECT_EQ(Int(Orders, M::KeyFieldAttr), 1) << "the key field follows its field";

  // A created map made obsolete goes altogether; Cancel drops the others.
  SelectMap(tool, Orders);
  tool->New();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int created = tool->GetObjectKey();
  tool->tvCurrent->setFocus();
  tool->ControlRecycling();
  EXPECT_TRUE(DM()->ObjNotFound(MapClass, created));
  EXPECT_EQ(PlaceOf(tool, created), QStringLiteral("nowhere"));
  tool->New();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int second = tool->GetObjectKey();
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_EQ(PlaceOf(tool, second), QStringLiteral("nowhere"));
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  EXPECT_EQ(tool->OpButtons(), 776);
}

// The modal window: a new map named as New names it; an existing one shown.
// An error on a map that is gone says so.
TEST_F(MapToolTest, TheModalWindowAndAnErrorOnAMissingMap) {
  LogIn({QStringLiteral("-nss")});
  ASSERT_FALSE(HasFatalFailure());
  int key = 0;
  {
    std::unique_ptr<TfrmMapMaint> modal(TfrmMaint::Create<TfrmMapMaint>(Window.get(), MapClass, 0, key, {mmModal}));
    ASSERT_GT(key, 0);
    EXPECT_EQ(modal->GetObjectKey(), key);
    EXPECT_EQ(modal->edtMapName->Text(), QStringLiteral("New Map"));
    EXPECT_EQ(Str(key, M::DescriptionAttr), QStringLiteral("New Map Description"));
    EXPECT_TRUE(modal->pnlModal->Visible());
  }
  key = Orders;
  {
    std::unique_ptr<TfrmMapMaint> modal(TfrmMaint::Create<TfrmMapMaint>(Window.get(), MapClass, 0, key, {mmModal}));
    EXPECT_EQ(modal->edtMapName->Text(), QStringLiteral("Orders"));
    EXPECT_EQ(modal->grdMapFields->RowCount(), 4);
  }
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  TakeShown();
  int missing = 98765;
  tool->FocusOnError(MapClass, 0, missing, {});
  EXPECT_EQ(TakeShown(), QStringList({"Object 98765 is invalid"}));
  int old = OldCustomers;
  tool->FocusOnError(MapClass, 0, old, {});
  EXPECT_EQ(tool->pgcListView->ActivePage(), tool->tsObsolete);
  EXPECT_EQ(tool->GetObjectKey(), OldCustomers);
}

// The categories button: the dialog's list written to the map with the
// delimiters at both ends; a cancelled dialog changes nothing.
TEST_F(MapToolTest, TheCategoriesButtonWritesTheDialogsList) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Fixed);
  int answer = 0;
  tool->EditCategories = [&](const QStringList& items, QStringList& result) {
    EXPECT_EQ(items, QStringList({"Customers"}));
    result = QStringList({"Customers", "Finance"});
    return answer;
  };
  tool->btnEditCateg->click();
  EXPECT_FALSE(DM()->IsModified(MapClass, Fixed));
  answer = 1;
  tool->btnEditCateg->click();
  EXPECT_EQ(Str(Fixed, M::CategoriesAttr), QStringLiteral(",Customers,Finance,"));
  EXPECT_EQ(tool->lbxCategories->Count(), 2);
}

// A picker is kept hidden until the next one replaces it; the one going
// leaves the tool window the nodes it shows its maps by, so making a map
// obsolete still moves its node.
TEST_F(MapToolTest, APickerGoingLeavesTheToolWindowItsNodes) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  vcl::SetDialogAnswerer([this](const DialogRequest& r) {
    auto* picker = dynamic_cast<TfrmMapMaint*>(r.Dialog);
    if (!picker) return Answer(r);
    picker->btnCancel->click();
    return picker->ModalResult();
  });
  for (int pick = 0; pick < 2; ++pick) EXPECT_EQ(Window->CreateConfigToolExt2(MapClass, Shipments, 0, {}), 0);
  vcl::SetDialogAnswerer([this](const DialogRequest& r) { return AnswerAsABox(r); });
  EXPECT_EQ(PlaceOf(tool, Shipments), QStringLiteral("current/Haulage/Shipments"));
  Lock(tool);
  SelectMap(tool, Shipments);
  tool->ControlRecycling();
  EXPECT_EQ(PlaceOf(tool, Shipments), QStringLiteral("obsolete/Haulage/Shipments"));
}

}  // namespace
}  // namespace maptest
