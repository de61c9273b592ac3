// The details of the Scripting Tool through the real main window on the
// server: what the script and node panels show, the information code, the
// checks before leaving an object, the verbatim text kept as stored, and the
// node chain grid with its editors.
#include <QKeyEvent>
#include <QTest>

#include "support/Screenshots.h"
#include "support/WireSession.h"
#include "tools/scripting/ScriptingFixture.h"
#include "src/tools/scripting/ScriptRichText.h"

namespace scriptingtest {
namespace {

[[maybe_unused]] const bool gScreen = [] {
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + LOOMSTEAD_SCREEN_CONFIG);
  return true;
}();

// The verbatim text of Describe Fault as seeded (server/seed/seed_scripting.cpp).
const char* const SeededVerbatim =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Describe the {\\b fault}\\par\n"
    "Caf\\'e9 \\{open\\}\\par\n}";

class ScriptingDetailsTest : public ScriptingTest {
 protected:
  static void Select(TfrmScripting* tool, TTreeNode* entry) {
    ASSERT_NE(entry, nullptr);
    tool->pgcListView->SetActivePage(entry->TreeView() == tool->tvObsolete ? tool->tsObsolete : tool->tsCurrent);
    entry->TreeView()->setFocus();
    entry->TreeView()->SetSelected(entry);
    QApplication::processEvents();
  }
  // Types into an edit as the user does and leaves it for the tree.
  static void TypeInto(TfrmScripting* tool, QWidget* edit, const QString& text) {
    edit->setFocus();
    QApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Character by character, as typed, also those outside ASCII.
    for (QChar c : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &press);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(edit, &release);
    }
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
  }
  std::string ReadBack(int classKey, int key, int fact) {
    const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", classKey, key, {fact});
    return read.count(fact) ? read.at(fact) : std::string("(none)");
  }
  bool Commit() {
    Window->btnCommit->click();
    QApplication::processEvents();
    return Saved();
  }
};

TEST(ScriptRichText, ReadsThePlainTextAndWritesRichTextThatReadsBackTheSame) {
  const struct {
    const char* Stored;
    const char* Plain;
  } reads[] = {
      {"Plain question?", "Plain question?"},
      {SeededVerbatim, "Describe the fault\nCaf\xc3\xa9 {open}"},
      {"{\\rtf1{\\*\\generator x;}A\\tab B\\line C\\u8364?D}", "A\tB\nC\xe2\x82\xac" "D"},
      {"{\\rtf1 back\\\\slash}", "back\\slash"},
      {"{\\rtf1 unclosed {group", "unclosed group"},
      {"{\\rtf1 trailing \\", "trailing "},
  };
  for (const auto& r : reads)
    EXPECT_EQ(scriptrtf::ToPlain(QString::fromUtf8(r.Stored)), QString::fromUtf8(r.Plain)) << r.Stored;
  for (const char* plain : {"a\\b{c}d", "two\nlines\n", "caf\xc3\xa9 \xe2\x82\xac", "", "{\\rtf1 typed}"}) {
    const QString text = QString::fromUtf8(plain);
    const QString rich = scriptrtf::FromPlain(text);
    EXPECT_TRUE(rich.startsWith(QStringLiteral("{\\rtf1")));
    for (QChar c : rich) EXPECT_LT(c.unicode(), 0x80) << plain;
    EXPECT_EQ(scriptrtf::ToPlain(rich), text) << plain;
  }
}

TEST_F(ScriptingDetailsTest, ShowsTheScriptAndNodeAndEncodesTheInformationCode) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  EXPECT_EQ(tool->edtName->Text(), QStringLiteral("Billing Enquiry"));
  EXPECT_EQ(tool->edtDesc->Text(), QStringLiteral("Billing Enquiry questions"));
  EXPECT_TRUE(tool->cbxCancel->Checked());
  EXPECT_FALSE(tool->cbxChangeFocus->Checked());
  EXPECT_EQ(tool->edtInitNode->Text(), QStringLiteral("201"));
  EXPECT_EQ(tool->edtNodeName->Text(), QStringLiteral("Ask Amount"));
  EXPECT_EQ(tool->edtNodeKey->Text(), QStringLiteral("202"));
  // Seeded as code 3 and a file behind two stray characters with doubled backslashes.
  EXPECT_EQ(tool->cmbInfoType->Text(), QStringLiteral("JPEG"));
  EXPECT_EQ(tool->cmbInfoLoc->Text(), QStringLiteral("External"));
  EXPECT_EQ(tool->edtInfoFilename->Text(), QStringLiteral("C:\\pictures\\amount.jpg"));
  EXPECT_EQ(tool->snvNodes->NumItems(), 3);
  EXPECT_EQ(tool->snvNodes->CurrentItem(), 2);
  // Not locked: nothing may be edited.
  EXPECT_TRUE(tool->edtNodeName->ReadOnly());
  EXPECT_FALSE(tool->btnNewNode->isEnabled());

  const struct {
    int Code, Type, Location;
  } shown[] = {{0, 0, 0}, {1, 1, 2}, {2, 1, 1}, {3, 2, 2}, {6, 3, 1}, {7, 0, 0}, {-1, 0, 0}};
  for (const auto& s : shown) {
    tool->ShowInfoType(s.Code);
    EXPECT_EQ(tool->cmbInfoType->ItemIndex(), s.Type) << s.Code;
    EXPECT_EQ(tool->cmbInfoLoc->ItemIndex(), s.Location) << s.Code;
  }
  const struct {
    int Type, Location, Code, LocationAfter;
  } encoded[] = {{2, 0, 3, 2}, {0, 2, 0, 0}, {1, 1, 2, 1}, {3, 2, 5, 2}, {0, 0, 0, 0}};
  for (const auto& e : encoded) {
    tool->cmbInfoType->SetItemIndex(e.Type);
    tool->cmbInfoLoc->SetItemIndex(e.Location);
    EXPECT_EQ(tool->EncodeInfoType(), e.Code) << e.Type << "/" << e.Location;
    EXPECT_EQ(tool->cmbInfoLoc->ItemIndex(), e.LocationAfter) << e.Type << "/" << e.Location;
  }
  const struct {
    const char* Stored;
    const char* Shown;
  } files[] = {{"xxC:\\\\pics\\\\a.jpg", "C:\\pics\\a.jpg"},
               {"D:\\\\\\\\deep\\\\\\x", "D:\\deep\\x"},
               {"relative\\\\name.htm", "relative\\name.htm"},
               {":\\at the start", ":\\at the start"}};
  for (const auto& f : files) {
    EXPECT_EQ(TfrmScripting::InfoFilenameShown(QString::fromLatin1(f.Stored)), QString::fromLatin1(f.Shown))
        << f.Stored;
  }
}

// The login of the user who last changed a script is read for the details;
// another window (the User Tool) may hold that user with edits not saved yet
// (slip: the read is forced over the local copy and the edits are gone).
TEST_F(ScriptingDetailsTest, ShowingTheLastModifierKeepsAnotherWindowsPendingEditOfThatUser) {
  constexpr int UserClass = 56, Ben = 102, LoginFact = 426, SurnameFact = 435;
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  ASSERT_TRUE(dm->GetFullObject(UserClass, Ben, false, false));
  ASSERT_TRUE(dm->LockObject(UserClass, Ben));
  ASSERT_TRUE(dm->SetObjVal(UserClass, Ben, SurnameFact, 0, QStringLiteral("B\u00e4cker pending")));
  ASSERT_TRUE(dm->LockObject(ScriptClass, FaultReport));
  ASSERT_TRUE(dm->SetObjVal(ScriptClass, FaultReport, fkScriptLastModUser, Ben, QString()));
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 0));
  QString login, surname;
  dm->GetObjStrVal(UserClass, Ben, LoginFact, login);
  EXPECT_EQ(tool->edtLastModUser->Text(), login);
  dm->GetObjStrVal(UserClass, Ben, SurnameFact, surname);
  EXPECT_EQ(surname, QStringLiteral("B\u00e4cker pending"));
  EXPECT_TRUE(dm->IsModified(UserClass, Ben));
}

// The chain grid names the node's goto field; another window (the Fact
// Tool) may hold that fact renamed and not saved yet (slip: the grid's read
// is forced over the held copy and the rename is gone).
TEST_F(ScriptingDetailsTest, TheChainGridKeepsAnotherWindowsPendingRenameOfTheGotoField) {
  constexpr int ClassOfFacts = 2, FactNameAttr = 20001;
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  const int field = dm->GetObjRefKey(NodeClass, CheckPower, fkGotoField);
  ASSERT_GT(field, 0);
  ASSERT_TRUE(dm->GetFullObject(ClassOfFacts, field, false, false));
  ASSERT_TRUE(dm->LockObject(ClassOfFacts, field));
  ASSERT_TRUE(dm->SetObjVal(ClassOfFacts, field, FactNameAttr, 0, QStringLiteral("Renamed\u00e9")));
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  QString name;
  dm->GetObjStrVal(ClassOfFacts, field, FactNameAttr, name);
  EXPECT_EQ(name, QStringLiteral("Renamed\u00e9"));
  EXPECT_TRUE(dm->IsModified(ClassOfFacts, field));
}

TEST_F(ScriptingDetailsTest, NavigatorCountsCurrentNodesAndStepsOverObsoleteOnes) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRAdminScript* script = ScriptList()->FindScript(BillingEnquiry);
  ASSERT_EQ(NodeKeys(script), std::vector<int>({AskAccount, AskAmount, ConfirmPayment, OldQuestion}));
  // Obsolete at 0 and 2 (and 3): index 3 ranks second among the current ones.
  const int fourth = DM()->NewObject(NodeClass);
  ASSERT_GT(fourth, 0);
  ASSERT_TRUE(DM()->SetObjVal(NodeClass, fourth, fkNodeName, 0, QStringLiteral("Fourth")));
  ASSERT_TRUE(DM()->SetObjVal(NodeClass, fourth, fkNodeScript, BillingEnquiry, QString()));
  for (int key : {AskAccount, ConfirmPayment}) {
    ASSERT_TRUE(DM()->LockObject(NodeClass, key));
    ASSERT_TRUE(ScriptList()->FindNode(key)->SetObsolete(true));
  }
  ASSERT_EQ(NodeKeys(script).back(), fourth);
  const struct {
    int Index;
    bool ObsoletePage;
    int Item, Count;
  } items[] = {{3, false, 1, 2}, {4, false, 2, 2}, {1, false, 1, 2}, {-1, false, 0, 2}, {1, true, 1, 3}};
  for (const auto& i : items) {
    script->CurrentNodeIndex = i.Index;
    EXPECT_EQ(TfrmScripting::NavigatorItem(script, i.ObsoletePage), i.Item) << i.Index;
    EXPECT_EQ(TfrmScripting::NavigatorCount(script, i.ObsoletePage), i.Count) << i.Index;
  }
  // The buttons step over obsolete nodes; Prev takes position 0 without a test.
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  ASSERT_EQ(script->CurrentNodeIndex, 1);
  const struct {
    TNavbtn Button;
    int Node;
  } steps[] = {{nbNext, fourth}, {nbNext, fourth}, {nbPrev, AskAmount}, {nbPrev, AskAccount}, {nbFirst, AskAmount},
               {nbLast, fourth}};
  for (const auto& s : steps) {
    tool->snvNodesNavButtonClick(s.Button);
    EXPECT_EQ(tool->edtNodeKey->Text().toInt(), s.Node) << int(s.Button);
  }
}

TEST_F(ScriptingDetailsTest, ChecksBeforeLeavingNameTheFirstFailingRuleLastWins) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TRDataMan* dm = DM();
  // A modified script with nodes and no initial node gets its first node.
  ASSERT_TRUE(dm->LockObject(ScriptClass, FaultReport));
  ASSERT_TRUE(dm->SetNull(ScriptClass, FaultReport, fkInitialNode, true));
  Select(tool, tool->FindTreeEntry(ScriptClass, FaultReport, 1));
  Shown.clear();
  EXPECT_TRUE(tool->ValidateChanges()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ScriptList()->FindScript(FaultReport)->GetInitialNode(), DescribeFault);

  // A script without nodes: with a name, and without.
  const int empty = dm->NewObject(ScriptClass);
  ASSERT_GT(empty, 0);
  ASSERT_TRUE(dm->SetObjVal(ScriptClass, empty, fkScriptName, 0, QStringLiteral("Bare Script")));
  tool->FillListView();  // a script shows by itself only once the trees are filled again
  Select(tool, tool->FindTreeEntry(ScriptClass, empty, 1));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"The script must have at least one node"}));
  ASSERT_TRUE(dm->SetNull(ScriptClass, empty, fkScriptName, true));
  Shown.clear();
  EXPECT_FALSE(tool->ValidateChanges());
  EXPECT_EQ(Shown, QStringList({"Name is invalid"}));

  // The node rules: the location is the combo's, type and file the stored ones.
  TRAdminNode* node = ScriptList()->FindNode(CheckPower);
  ASSERT_TRUE(dm->LockObject(NodeClass, CheckPower));
  const struct {
    int Code, Location;
    const char* File;
    const char* Message;  // empty: valid
  } rules[] = {
      {2, 1, "", "Information Type requires Information Filename be set."},
      {2, 0, "", "Information Type requires Information Location be set."},
      {0, 0, "a.htm", "Information Type must be set."},
      {0, 2, "", "Information Type must be set."},
      {3, 0, "a.jpg", "Information Type requires Information Location be set."},
      {3, 2, "a.jpg", ""},
      {0, 0, "", ""},
  };
  for (const auto& r : rules) {
    ASSERT_TRUE(node->SetInfoType(r.Code));
    ASSERT_TRUE(dm->SetObjStrVal(NodeClass, CheckPower, fkInfoFilename, QString::fromLatin1(r.File)));
    tool->cmbInfoLoc->SetItemIndex(r.Location);
    QString message;
    EXPECT_EQ(tool->ValidateNode(node, message), !*r.Message) << r.Code << "/" << r.Location << "/" << r.File;
    EXPECT_EQ(message, QString::fromLatin1(r.Message)) << r.Code << "/" << r.Location << "/" << r.File;
  }
}

// The user's way: Lock, a description typed and left, Save; the verbatim text
// of the node, never touched, reaches the server as it was stored; then the
// text edited, saved and read back as the same plain text.
TEST_F(ScriptingDetailsTest, AnUneditedVerbatimTextIsSavedByteForByteAndAnEditedOneReadsBack) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, DescribeFault, 1));
  EXPECT_EQ(tool->rchVerbatim->Text(), QString::fromUtf8("Describe the fault\nCaf\xc3\xa9 {open}"));
  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, DescribeFault, 1));
  TypeInto(tool, tool->edtNodeDesc, QStringLiteral("  Asked first  "));
  // Entering and leaving the verbatim text changes nothing.
  tool->rchVerbatim->setFocus();
  QApplication::processEvents();
  tool->tvCurrent->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(DM()->IsModified(NodeClass, DescribeFault));
  ASSERT_TRUE(Commit()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(NodeClass, DescribeFault, fkNodeDescription), "Asked first");
  EXPECT_EQ(ReadBack(NodeClass, DescribeFault, fkVerbatim), SeededVerbatim);

  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, DescribeFault, 1));
  const QString typed = QString::fromUtf8("Say {what} C:\\ broke, \xe2\x82\xac");
  TypeInto(tool, tool->rchVerbatim, typed);
  ASSERT_TRUE(Commit()) << Shown.join(u'|').toStdString();
  const std::string stored = ReadBack(NodeClass, DescribeFault, fkVerbatim);
  EXPECT_EQ(scriptrtf::ToPlain(QString::fromUtf8(stored)), typed) << stored;
  Select(tool, tool->FindTreeEntry(NodeClass, DescribeFault, 1));
  EXPECT_EQ(tool->rchVerbatim->Text(), typed);

  // Emptied, it is stored as null.
  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, DescribeFault, 1));
  TypeInto(tool, tool->rchVerbatim, QString());
  EXPECT_TRUE(DM()->IsNull(NodeClass, DescribeFault, fkVerbatim));
}

TEST_F(ScriptingDetailsTest, TheChainGridShowsTheNodesChainsAndItsEditorsWriteThem) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  TDunmoreStringGrid* g = tool->grdNodeChain;
  ASSERT_EQ(g->RowCount(), 3);  // the retired chain is not on the Current page
  const QString scriptClassName = g->Cells(2, 1);
  EXPECT_FALSE(scriptClassName.isEmpty());
  const QStringList row1 = {"False", "False", scriptClassName, g->Cells(3, 1), g->Cells(4, 1), g->Cells(5, 1), "Yes",
                            "Book Engineer"};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(g->Cells(c, 1), row1[c]) << c;
  EXPECT_FALSE(g->Cells(3, 1).isEmpty());
  EXPECT_FALSE(g->Cells(5, 1).isEmpty());
  EXPECT_EQ(g->Cells(0, 2), QStringLiteral("True"));
  EXPECT_EQ(g->Cells(7, 2), QStringLiteral("Describe Fault"));
  EXPECT_EQ(tool->DefaultRow(), 2);
  // Not locked: the editors stay read-only.
  TCellOptions options;
  tool->grdNodeChainSelectCell(g, 0, options, 1);
  EXPECT_TRUE(options.Contains(coReadOnly));

  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  auto editCell = [&](int col, int row) {
    g->setFocus();
    g->DoSelectCell(col, row);
    g->SetRow(row);
    g->SetCol(col);
    g->ShowColumnControl(col);
    QApplication::processEvents();
  };
  // Default on row 1 clears row 2's.
  editCell(0, 1);
  tool->cbxGrid1->setFocus();
  tool->cbxGrid1->click();
  QApplication::processEvents();
  EXPECT_EQ(g->Cells(0, 1), QStringLiteral("True"));
  EXPECT_EQ(g->Cells(0, 2), QStringLiteral("False"));
  EXPECT_TRUE(ScriptList()->FindNodeChain(PowerOn)->GetDefault());
  EXPECT_FALSE(ScriptList()->FindNodeChain(PowerOff)->GetDefault());

  // The Next Node list holds the current nodes of the script only; Delete nulls the chain's next node.
  editCell(7, 1);
  QStringList next;
  for (int i = 0; i < tool->cmbGrid5->Items().Count(); ++i) next << tool->cmbGrid5->Items().Strings(i);
  EXPECT_EQ(next, QStringList({"", "Book Engineer", "Check Power", "Describe Fault"}));
  tool->cmbGrid5->setFocus();
  QTest::keyClick(tool->cmbGrid5, Qt::Key_Delete);
  EXPECT_EQ(ScriptList()->FindNodeChain(PowerOn)->GetNextNode(), 0);
  EXPECT_TRUE(g->Cells(7, 1).isEmpty());

  // Another Field Class empties Goto Field and nulls the node's 282; the same class again changes nothing.
  editCell(2, 1);
  const int other = tool->cmbGrid1->Items().IndexOf(QStringLiteral("Script Node"));
  const int otherAny = other > 0 ? other : (tool->cmbGrid1->Items().IndexOf(scriptClassName) == 1 ? 2 : 1);
  tool->cmbGrid1->setFocus();
  tool->cmbGrid1->setCurrentIndex(otherAny);
  emit tool->cmbGrid1->activated(otherAny);
  QApplication::processEvents();
  EXPECT_EQ(ScriptList()->FindNode(CheckPower)->GetGotoField(), 0);
  EXPECT_TRUE(g->Cells(3, 1).isEmpty());
  // The Goto Field list has no reference subsets and only facts flagged 0 or 1.
  editCell(3, 1);
  for (int i = 0; i < tool->cmbGrid2->Items().Count(); ++i) {
    const int fact = int(tool->cmbGrid2->Items().Objects(i));
    EXPECT_NE(DM()->GetObjIntVal(2, fact, 20003), 14) << fact;
    EXPECT_NE(DM()->GetObjIntVal(2, fact, 20015) & 3, 0) << fact;
  }

  // Equal To: trimmed into the cell and the chain.
  editCell(6, 2);
  TypeInto(tool, tool->edtGrid, QStringLiteral("  Off  "));
  EXPECT_EQ(g->Cells(6, 2), QStringLiteral("Off"));
  QString equal;
  ScriptList()->FindNodeChain(PowerOff)->GetEqualTo(equal);
  EXPECT_EQ(equal, QStringLiteral("Off"));

  ASSERT_TRUE(Commit()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ChainClass, PowerOn, fkChainDefault), "1");
  EXPECT_EQ(ReadBack(ChainClass, PowerOff, fkChainDefault), "0");
  EXPECT_EQ(ReadBack(ChainClass, PowerOn, fkNextNode), "");
  EXPECT_EQ(ReadBack(ChainClass, PowerOff, fkEqualTo), "Off");

  // The Obsolete page shows the retired chain alone.
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  tool->pgcListView->SetActivePage(tool->tsObsolete);
  tool->ShowNodeChains(ScriptList()->FindNode(CheckPower));
  EXPECT_EQ(g->RowCount(), 2);
  EXPECT_EQ(int(g->Objects(1, 1)), RetiredRoute);
  tool->pgcListView->SetActivePage(tool->tsCurrent);
}

// The grid's own keys on a node of one chain, locked and not: none loops,
// crashes or writes; a row the grid adds carries no chain and takes no editor.
TEST_F(ScriptingDetailsTest, GridKeysNeitherLoopNorWrite) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  TDunmoreStringGrid* g = tool->grdNodeChain;
  for (bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "not locked");
    if (locked) Lock(tool);
    Select(tool, tool->FindTreeEntry(NodeClass, BookEngineer, 1));
    ASSERT_EQ(g->RowCount(), 2);
    g->setFocus();
    g->SetRow(1);
    QApplication::processEvents();
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Tab, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Delete,
                        Qt::Key_Backspace, Qt::Key_End, Qt::Key_Up, Qt::Key_Home, Qt::Key_Right, Qt::Key_Left}) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : g, key);
      QApplication::processEvents();
    }
    for (int r = 2; r < g->RowCount(); ++r) EXPECT_EQ(tool->RowChain(r), nullptr) << r;
    TCellOptions options;
    tool->grdNodeChainSelectCell(g, 3, options, g->RowCount() - 1);
    EXPECT_EQ(tool->CurrentChain() == nullptr, g->RowCount() > 2);
    EXPECT_EQ(ChainKeys(ScriptList()->FindNode(BookEngineer)), std::vector<int>({BackToStart}));
    EXPECT_FALSE(DM()->IsModified(ChainClass, BackToStart));
    EXPECT_FALSE(DM()->IsModified(NodeClass, BookEngineer));
  }
}

TEST_F(ScriptingDetailsTest, Screenshots) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  for (TTreeViewDrag* tree : {tool->tvCurrent, tool->tvObsolete}) tree->FullExpand();
  Select(tool, tool->FindTreeEntry(NodeClass, CheckPower, 1));
  QApplication::processEvents();
  EXPECT_TRUE(tool->grab().save(ScreenshotPath(QStringLiteral("scripting-tool-details.png"))));
}

// A session in de_DE, where a comma is the decimal separator and a full stop groups thousands: names and
// descriptions with numbers and dates in them are stored as typed, never read as numbers; keys show as their
// digits; a new session shows what was saved. Slips: "2,5" stored as "2.5" or refused; a key shown in the
// locale's form.
class ScriptingGermanTest : public ScriptingDetailsTest {
 protected:
  void SetUp() override {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptingDetailsTest::SetUp();
  }
  void TearDown() override {
    ScriptingDetailsTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }
};

TEST_F(ScriptingGermanTest, AGermanSessionSavesItsTextsAsTypedAndShowsThemAgain) {
  TfrmScripting* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  const QString description = QStringLiteral("Summe 1.234,50 ab 1.2.26"), node = QStringLiteral("Betrag 2,5");
  TypeInto(tool, tool->edtDesc, description);
  TypeInto(tool, tool->edtNodeName, node);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  ASSERT_TRUE(Commit()) << Shown.join(u'|').toStdString();
  EXPECT_EQ(ReadBack(ScriptClass, BillingEnquiry, fkScriptDescription), description.toStdString());
  EXPECT_EQ(ReadBack(NodeClass, AskAmount, fkNodeName), node.toStdString());

  // A new session shows it as saved.
  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open();
  ASSERT_NE(tool, nullptr);
  Select(tool, tool->FindTreeEntry(NodeClass, AskAmount, 1));
  EXPECT_EQ(tool->edtDesc->Text(), description);
  EXPECT_EQ(tool->edtNodeName->Text(), node);
  EXPECT_EQ(tool->edtObjKey->Text(), QStringLiteral("101"));
  EXPECT_EQ(tool->edtInitNode->Text(), QStringLiteral("201"));
  EXPECT_EQ(tool->edtNodeKey->Text(), QStringLiteral("202"));
}

}  // namespace
}  // namespace scriptingtest
