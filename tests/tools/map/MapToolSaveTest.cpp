// The Map Tool's checks before a map is left, a new map saved and read back
// by another session after a refused define kept it, a name too long for
// the server, and the window used as a user uses it at 1280 x 800.
#include "tools/map/MapFixture.h"

namespace maptest {
namespace {

using W = WireSession;

class MapSaveToolTest : public MapToolTest {
 protected:
  // Tries to leave the map for another: whether the tree let it go.
  static bool Leave(TfrmMapMaint* tool, int other) {
    const int before = tool->GetObjectKey();
    tool->tvCurrent->setFocus();
    tool->tvCurrent->SetSelected(tool->FindNode(MapClass, other));
    QApplication::processEvents();
    return tool->GetObjectKey() != before;
  }
  QStringList Calls(qsizetype mark, const QString& service) const {
    return FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
};

// Each map made faulty as the row says may not be left: the error's text, the
// selection kept.
TEST_F(MapSaveToolTest, AFaultyMapCannotBeLeft) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  const struct {
    const char* Text;
    int Map;
    std::function<void()> Spoil;
    int KeyFieldAfter;
  } rows[] = {
      {"An import/export Format must be entered", Fixed,
       [&] { dm->SetObjVal(MapClass, Fixed, M::FormatAttr, 0, QString()); }, 0},
      {"When the Import Rule is Update then a unique key must be defined for the map", Fixed,
       [&] { tool->rgImportRule->Button(1)->click(); }, -1},
      {"Key must refer to a current map field", Fixed,
       [&] { dm->SetObjVal(MapClass, Fixed, M::KeyFieldAttr, 5, QString()); }, -1},
      {"Header text must be entered", Fixed,
       [&] {
         tool->cbHeader->click();
         dm->SetChildObjVal(MapClass, Fixed, M::FieldHeaderAttr, 1, 0, QString());
       },
       0},
      {"A non-stored fact cannot be selected as the unique key for the map", Shipments,
       [&] {
         tool->rgImportRule->Button(1)->click();
         dm->SetObjVal(MapClass, Shipments, M::KeyFieldAttr, 1, QString());
       },
       1},
      // An entry that only skips its width: no value of its own to find an object by.
      {"A map field without a fact cannot be the unique key for the map", Fixed,
       [&] {
         tool->rgImportRule->Button(1)->click();
         dm->SetChildObjVal(MapClass, Fixed, M::FieldFactAttr, 0, 0, QString());
         dm->SetObjVal(MapClass, Fixed, M::KeyFieldAttr, 1, QString());
       },
       1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Text);
    SelectMap(tool, r.Map);
    ASSERT_TRUE(tool->StartUpdate(MapClass, r.Map));
    r.Spoil();
    QApplication::processEvents();
    TakeShown();
    EXPECT_FALSE(Leave(tool, Regions));
    EXPECT_EQ(TakeShown(), QStringList({QString::fromLatin1(r.Text)}));
    EXPECT_EQ(tool->GetObjectKey(), r.Map);
    EXPECT_EQ(Int(r.Map, M::KeyFieldAttr), r.KeyFieldAfter);
    tool->tvCurrent->setFocus();
    EXPECT_TRUE(tool->Undo());
    EXPECT_FALSE(DM()->IsModified(MapClass, r.Map));
  }
  // A sound map is left without a word.
  SelectMap(tool, Orders);
  EXPECT_TRUE(Leave(tool, Regions));
  EXPECT_TRUE(TakeShown().isEmpty());
}

// Lock, a new map of three fields through the tool, a define refused by the
// server (the edits stay), Save again: stored, read back by another
// session, the locks released.
TEST_F(MapSaveToolTest, ANewMapIsSavedAndReadBackAfterARefusedDefine) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  Lock(tool);
  Select(tool, tool->ClassNode(tool->tvCurrent, 500));
  tool->New();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int key = tool->GetObjectKey();
  ASSERT_GT(key, 0);
  ASSERT_TRUE(DM()->IsCreated(MapClass, key));
  for (int row = 1; row <= 3; ++row) {
    if (row > 1) {
      Cell(tool, colFact, row - 1);
      tool->New();
    }
    Cell(tool, colFact, row);
    Choose(tool->cmbMapFieldFact, QStringList{"Surname", "CustomerNumber", "ReferredBy"}.at(row - 1));
  }
  Type(tool, tool->edtDescription, QStringLiteral("Customers for the ledger"));
  ASSERT_EQ(FieldFacts(key), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  EXPECT_TRUE(TakeShown().isEmpty());

  QString error;
  ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_DefineMapEx"), 1, QStringLiteral("Map refused by the test"), error), 0)
      << error.toStdString();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(CommitRows().filter(QStringLiteral("Map refused by the test")).size(), 1)
      << CommitRows().join(u'|').toStdString();
  EXPECT_TRUE(DM()->IsCreated(MapClass, key));
  EXPECT_EQ(FieldFacts(key), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  EXPECT_EQ(PlaceOf(tool, key), QStringLiteral("current/Customer/New Map"));

  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  QStringList steps;
  for (const QString& line : FServer->CallLog().mid(mark)) {
    if (line.startsWith(QStringLiteral("KVO_LockObject ")) && line.contains(QStringLiteral(" 2=24 ")))
      steps << QStringLiteral("lock");
    if (line.startsWith(QStringLiteral("KVO_DefineMapEx "))) steps << QStringLiteral("define");
    if (line.startsWith(QStringLiteral("KVO_ReleaseObject ")) || line.startsWith(QStringLiteral("KVO_ReleaseAdminTrans ")))
      steps << QStringLiteral("release");
  }
  steps.removeDuplicates();
  EXPECT_EQ(steps, QStringList({"lock", "define", "release"})) << FServer->CallLog().mid(mark).join(u'\n').toStdString();
  EXPECT_FALSE(DM()->IsCreated(MapClass, key));
  EXPECT_EQ(tool->OpButtons(), 776);

  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullMapEx", {W::Int(other.SessionId), W::Int(key), W::Text("")}, &out), 0)
      << other.ErrorText();
  // Outputs from the name on: name, display name, class, header, format, key
  // field, number, description, ..., field count, positions, widths, headers, facts.
  EXPECT_EQ(out.at(1).View().Text(), "New Map");
  EXPECT_EQ(out.at(3).View().Int(), 500);
  EXPECT_EQ(out.at(5).View().Int(), FormatCsv);
  EXPECT_EQ(out.at(8).View().Text(), "Customers for the ledger");
  EXPECT_EQ(out.at(12).View().Int(), 3);
  std::vector<int> facts;
  for (size_t i = 0; i < out.at(16).Size(); ++i) facts.push_back(out.at(16).At(i).Int());
  EXPECT_EQ(facts, (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  other.Logout();
}

// The server's name fact for maps is 40 characters long: a longer name is
// refused by the define with the server's text, and the map keeps it.
TEST_F(MapSaveToolTest, ANameTooLongForTheServerIsRefusedAndKept) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Tabbed);
  const QString longName = QStringLiteral("Customers tabbed for the quarterly ledger run");
  ASSERT_GT(longName.size(), 40);
  RenameInTree(tool->FindNode(MapClass, Tabbed), longName);
  ASSERT_EQ(Str(Tabbed, M::NameAttr), longName);
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_FALSE(Saved());
  EXPECT_EQ(CommitRows().filter(QStringLiteral("longer than 40")).size(), 1) << CommitRows().join(u'|').toStdString();
  EXPECT_EQ(Str(Tabbed, M::NameAttr), longName);
  EXPECT_TRUE(DM()->IsModified(MapClass, Tabbed));
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", MapClass, Tabbed, {M::NameAttr});
  EXPECT_EQ(read.count(M::NameAttr) ? read.at(M::NameAttr) : std::string("(none)"), "Customers Tabbed");
  // Forty characters are taken.
  Activate(tool);
  SelectMap(tool, Tabbed);
  RenameInTree(tool->FindNode(MapClass, Tabbed), longName.left(40));
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
}

// Another administrator saves the map after this window read it: the first
// change reads it again (and says so) instead of writing over the stale copy,
// and what is saved next keeps the other save's fields.
TEST_F(MapSaveToolTest, AMapSavedElsewhereMeanwhileIsReadAgainBeforeItChanges) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Fixed);
  ASSERT_EQ(tool->edtDescription->Text(), QStringLiteral("Customers as Customers Fixed"));
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  ASSERT_TRUE(other.CommitDefine(MapClass, Fixed, "KVO_DefineMapEx",
                                 {{2, W::Int(1)},
                                  {3, W::Ints({Fixed})},
                                  {4, W::Texts({"Customers Fixed"})},
                                  {5, W::Texts({"Customers Fixed"})},
                                  {6, W::Ints({500})},
                                  {7, W::Ints({0})},
                                  {8, W::Ints({FormatSdf})},
                                  {9, W::Ints({0})},
                                  {10, W::Ints({0})},
                                  {11, W::Texts({"Changed elsewhere"})},
                                  {12, W::Texts({""})},
                                  {13, W::Ints({0})},
                                  {14, W::Ints({2})},
                                  {15, W::Int(2)},
                                  {16, W::Ints({1, 2})},
                                  {17, W::Ints({30, 12})},
                                  {18, W::Texts({"Surname", "Mail"})},
                                  {19, W::Ints({Surname, Email})},
                                  {20, W::Ints({0, 0})},
                                  {21, W::Ints({IntNull})},
                                  {22, W::Reals({0})},
                                  {23, W::Texts({",Customers,"})},
                                  {24, W::Texts({"1.1"})}},
                                 &why))
      << why;
  other.Logout();

  // The key that starts the change finds the copy stale: the map is read again and shown, the key dropped.
  TakeShown();
  Type(tool, tool->edtDescription, QStringLiteral("X"));
  EXPECT_EQ(TakeShown().filter(QStringLiteral("changed by another user")).size(), 1);
  EXPECT_EQ(Str(Fixed, M::DescriptionAttr), QStringLiteral("Changed elsewhere"));
  EXPECT_EQ(FieldFacts(Fixed), (std::vector<int>{Surname, Email}));
  EXPECT_EQ(tool->edtDescription->Text(), QStringLiteral("Changed elsewhere"));
  Type(tool, tool->edtDescription, QStringLiteral("Mine"));
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", MapClass, Fixed, {M::DescriptionAttr});
  EXPECT_EQ(read.count(M::DescriptionAttr) ? read.at(M::DescriptionAttr) : std::string("(none)"), "Mine");
  EXPECT_EQ(FieldFacts(Fixed), (std::vector<int>{Surname, Email}));
}

class MapRefreshTest : public MapSaveToolTest {};

// Refresh reads the maps again from the server: a new map with its fields, a
// copy, a rename and an edit of the map shown, none saved yet, stay as they
// were (slips: the names or the shown map read again over the pending
// values, or the tree rebuilt from the stored maps alone), and Save stores
// each as shown, read back by another session; an edit of a map another
// session holds is refused and nothing of it is stored.
TEST_F(MapRefreshTest, RefreshKeepsWhatIsPendingAndSaveStoresAsShownButNothingOfAHeldMap) {
  AddUser(FServer->DbFile(), "holder", 1);
  W holder;
  std::string why;
  ASSERT_TRUE(holder.Login(*FServer, "holder", why)) << why;
  ASSERT_EQ(holder.Call("KVO_LockObject", {W::Int(holder.OperatorId), W::Int(MapClass), W::Int(Tabbed)}, nullptr), 0)
      << holder.ErrorText();
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, tool->ClassNode(tool->tvCurrent, 500));
  tool->New();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  const int made = tool->GetObjectKey();
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QStringLiteral("Surname"));
  tool->New();
  Cell(tool, colFact, 2);
  Choose(tool->cmbMapFieldFact, QStringLiteral("ReferredBy"));
  SelectMap(tool, Orders);
  tool->CopyObject();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  const int copy = tool->GetObjectKey();
  SelectMap(tool, Fixed);
  RenameInTree(tool->FindNode(MapClass, Fixed), QStringLiteral("Fixed Out"));
  Type(tool, tool->edtDescription, QStringLiteral("Fixed, refreshed"));
  SelectMap(tool, Tabbed);
  const QString heldDescription = Str(Tabbed, M::DescriptionAttr);
  ASSERT_EQ(heldDescription, QStringLiteral("Customers as Customers Tabbed"));
  TakeShown();
  Type(tool, tool->edtDescription, QStringLiteral("Held"));
  EXPECT_FALSE(TakeShown().isEmpty()) << "the refused lock is said";
  EXPECT_FALSE(DM()->IsModified(MapClass, Tabbed));

  const struct {
    const char* Name;
    int Key;
    const char* Place;
    QString Description;
    std::vector<int> Facts;
  } cases[] = {
      {"a new map and its fields", made, "current/Customer/New Map", QStringLiteral("New Map Description"),
       {Surname, ReferredBy}},
      {"a copy and its fields", copy, "current/Customer/Copy of Orders", QStringLiteral("Customers as Orders"),
       {Surname, CustomerNumber, ReferredBy}},
      {"a renamed and edited map", Fixed, "current/Customer/Fixed Out", QStringLiteral("Fixed, refreshed"), FieldFacts(Fixed)},
      {"a held map", Tabbed, "current/Customer/Customers Tabbed", heldDescription, FieldFacts(Tabbed)},
  };
  ASSERT_NE(made, copy);
  SelectMap(tool, Fixed);  // the edited map is the one shown
  Window->btnRefresh->click();
  Activate(tool);
  EXPECT_EQ(tool->edtDescription->Text(), QStringLiteral("Fixed, refreshed"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(PlaceOf(tool, c.Key), QString::fromLatin1(c.Place));
    EXPECT_EQ(Str(c.Key, M::DescriptionAttr), c.Description);
    EXPECT_EQ(FieldFacts(c.Key), c.Facts);
  }
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  W other;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(other.Call("KVO_GetFullMapEx", {W::Int(other.SessionId), W::Int(c.Key), W::Text("")}, &out), 0)
        << other.ErrorText();
    EXPECT_EQ(QStringLiteral("current/Customer/") + QString::fromStdString(std::string(out.at(1).View().Text())),
              QString::fromLatin1(c.Place));
    EXPECT_EQ(QString::fromStdString(std::string(out.at(8).View().Text())), c.Description);
    std::vector<int> facts;
    for (size_t i = 0; i < out.at(16).Size(); ++i) facts.push_back(out.at(16).At(i).Int());
    EXPECT_EQ(facts, c.Facts);
  }
  other.Logout();
  holder.Logout();
}

// As a user goes at 1280 x 800: Lock, a header text typed, Save; another
// change dropped with the main window's Cancel; pictures of a CSV and an SDF
// map with the Fact editor open; the window closed.
class MapAfterSaveTest : public MapToolTest {};

// After Save and after Cancel the map shows as stored: the details and Last
// Modified as the data hold them, nothing left to undo, the lock offered
// again; another session reads what Save stored.
TEST_F(MapAfterSaveTest, AfterSaveAndCancelTheMapShowsAsStored) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  for (bool save : {true, false}) {
    SCOPED_TRACE(save ? "Save" : "Cancel");
    Lock(tool);
    SelectMap(tool, Orders);
    Type(tool, tool->edtDescription, save ? QStringLiteral("Orders as kept") : QStringLiteral("Dropped"));
    ASSERT_TRUE(DM()->IsModified(MapClass, Orders));
    ASSERT_NE(tool->OpButtons() & obUndo, 0);
    if (save) {
      Window->btnCommit->click();
      QApplication::processEvents();
      ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
    } else {
      YesAnswer = mrYes;
      Window->btnCancel->click();
      YesAnswer = mrNone;
    }
    Activate(tool);
    EXPECT_FALSE(DM()->IsModified(MapClass, Orders));
    EXPECT_EQ(tool->edtDescription->Text(), QStringLiteral("Orders as kept"));
    EXPECT_EQ(tool->edtLastModified->Text(), Str(Orders, M::LastModifiedAttr));
    EXPECT_EQ(tool->OpButtons() & obUndo, 0);
    EXPECT_FALSE(Window->btnUndo->isEnabled());
    EXPECT_TRUE(Window->btnLock->isEnabled());
  }
  std::vector<nqw::wire::Value> out;
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  ASSERT_EQ(other.Call("KVO_GetFullMap", {W::Int(other.SessionId), W::Int(Orders)}, &out), 0) << other.ErrorText();
  other.Logout();
  ASSERT_GE(out.size(), 8u);
  EXPECT_EQ(out.at(7).Text, "Orders as kept");  // the description
}

TEST_F(MapSaveToolTest, LockEditSaveCancelAndCloseAsAUserDoes) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  const QRect screen = Window->screen()->availableGeometry();
  ASSERT_EQ(screen, QRect(0, 0, 1280, 800));
  EXPECT_TRUE(screen.contains(tool->frameGeometry())) << tool->frameGeometry().y() << " " << tool->frameGeometry().height();
  Lock(tool);
  SelectMap(tool, Orders);
  Cell(tool, colHeader, 1);
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Family name"));
  Window->btnCommit->click();
  QApplication::processEvents();
  ASSERT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  std::vector<nqw::wire::Value> out;
  W other;
  std::string why;
  ASSERT_TRUE(other.Login(*FServer, "reader", why)) << why;
  ASSERT_EQ(other.Call("KVO_GetFullMap", {W::Int(other.SessionId), W::Int(Orders)}, &out), 0) << other.ErrorText();
  ASSERT_GE(out.size(), 16u);
  EXPECT_EQ(out.at(14).At(0).Text(), "Family name");
  other.Logout();

  Lock(tool);
  SelectMap(tool, Orders);
  Type(tool, tool->edtDescription, QStringLiteral("Dropped"));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();
  EXPECT_FALSE(DM()->IsModified(MapClass, Orders));
  EXPECT_EQ(tool->edtDescription->Text(), QStringLiteral("Customers as Orders"));
  EXPECT_EQ(tool->OpButtons(), 776);

  for (TTreeViewDrag* tree : {tool->tvCurrent, tool->tvObsolete}) tree->FullExpand();
  Lock(tool);
  SelectMap(tool, Orders);
  Cell(tool, colFact, 3);
  tool->cmbMapFieldFact->showPopup();
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("map-tool-csv-fact-editor.png"))));
  tool->cmbMapFieldFact->hidePopup();
  SelectMap(tool, Fixed);
  Cell(tool, colWidth, 2);
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("map-tool-sdf.png"))));
  YesAnswer = mrYes;
  Window->btnCancel->click();
  QApplication::processEvents();

  tool->Close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(Window->ActiveConfigTool(), nullptr);
}

}  // namespace
}  // namespace maptest
