// The Map Tool's field grid: which cells take an editor, the Fact list's
// filters, the editors' writes and what they refuse, adding, deleting and
// moving fields, a change of format, and a map that may not change.
#include <functional>

#include "support/TypeText.h"
#include "tools/map/MapFixture.h"

namespace maptest {
namespace {

class MapGridTest : public MapToolTest {
 protected:
  static QStringList Items(TQvComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->Items().Count(); ++i) items << combo->Items().Strings(i);
    return items;
  }
  // The rows whose Key cell shows the key picture.
  static std::vector<int> KeyImageRows(TfrmMapMaint* tool) {
    TDunmoreStringGrid* g = tool->grdMapFields;
    std::vector<int> rows;
    for (int r = 1; r < g->RowCount(); ++r) {
      int image = -1;
      g->OnNeedCellImage(g, colKey, r, image);
      if (image == 0) rows.push_back(r);
    }
    return rows;
  }
  static bool Editable(TfrmMapMaint* tool, int col, int row) {
    Cell(tool, col, row);
    return tool->grdMapFields->CellOptions().Contains(coShowCtrl);
  }
};

TEST_F(MapGridTest, CellsTakeAnEditorOnlyWhereTheMapAllowsIt) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  const struct {
    const char* Case;
    int Map, Col, Row;
    bool Editable;
  } cases[] = {
      {"CSV width of a field with a fact", Orders, colWidth, 1, false},
      {"CSV fact", Orders, colFact, 1, true},
      {"key of another row than the key field", Orders, colKey, 1, true},
      {"key of the key field's row", Orders, colKey, 2, false},
      {"header text with a header line", Orders, colHeader, 1, true},
      {"reference of a reference fact", Orders, colReference, 3, true},
      {"reference of a text fact", Orders, colReference, 1, false},
      {"key of a map that creates", Fixed, colKey, 1, false},
      {"header text without a header line", Fixed, colHeader, 1, false},
      {"SDF width", Fixed, colWidth, 1, true},
      {"a system map", SystemMap, colFact, 1, false},
      {"an obsolete map", OldCustomers, colFact, 1, false},
  };
  for (const auto& c : cases) {
    SelectMap(tool, c.Map);
    EXPECT_EQ(Editable(tool, c.Col, c.Row), c.Editable) << c.Case;
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
  EXPECT_FALSE(DM()->IsModified(MapClass, Orders));
}

// Keywords, expressions, pictures, indicators, references to a class whose
// objects are not kept fact by fact and obsolete facts are never offered.
TEST_F(MapGridTest, TheFactListLeavesOutWhatAFieldCannotCarry) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Shipments);
  Cell(tool, colFact, 1);
  EXPECT_EQ(Items(tool->cmbMapFieldFact), QStringList({"", "ShipmentCustomer", "ShipmentRef", "ShipmentWeight"}));
  // The Reference list of a reference to Customer: Customer's facts but the derived ones.
  Choose(tool->cmbMapFieldFact, QStringLiteral("ShipmentCustomer"));
  EXPECT_EQ(tool->grdMapFields->GetCellText(colReference, 1), QStringLiteral("Surname"));
  Cell(tool, colReference, 1);
  const QStringList references = Items(tool->cmbMapFieldReference);
  EXPECT_TRUE(references.contains(QStringLiteral("Email")));
  EXPECT_FALSE(references.contains(QStringLiteral("Preferred"))) << "derivation 7";
  EXPECT_FALSE(references.contains(QStringLiteral("OldCode"))) << "obsolete";
}

// A reference is never read or written by the referenced object's password
// (Customer's Phone made one here); the map's own field may still be one.
TEST_F(MapGridTest, TheReferenceListLeavesOutAPasswordFact) {
  constexpr int Phone = 5009;
  const auto attributes = [](int value) {
    ExecOnDb(FServer->DbFile(), QStringLiteral("INSERT INTO object_values(class_key, object_key, attr, value) "
                                               "VALUES (2, %1, 20027, %2)")
                                    .arg(Phone)
                                    .arg(value)
                                    .toUtf8()
                                    .constData());
  };
  attributes(8);
  struct Restore {
    std::function<void(int)> Set;
    ~Restore() { Set(0); }
  } restore{attributes};
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Shipments);
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QStringLiteral("ShipmentCustomer"));
  Cell(tool, colReference, 1);
  const QStringList references = Items(tool->cmbMapFieldReference);
  EXPECT_TRUE(references.contains(QStringLiteral("Email")));
  EXPECT_FALSE(references.contains(QStringLiteral("Phone")));
}

TEST_F(MapGridTest, EditorsWriteTheFieldAndRefuseWhatItCannotHold) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;

  // The same fact as another field: refused, the field keeps its fact.
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QStringLiteral("CustomerNumber"));
  EXPECT_EQ(TakeShown(), QStringList({"The same fact cannot be selected for more than one map field"}));
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  EXPECT_EQ(g->GetCellText(colFact, 1), QStringLiteral("Surname"));

  // No fact (the list's empty item): the CSV field skips one column and its count may be typed; 0 stops
  // the map being left. The field keeps its header.
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QString());
  EXPECT_EQ(FieldFacts(Orders)[0], 0);
  EXPECT_EQ(g->GetCellText(colFact, 1), QString());
  EXPECT_EQ(g->GetCellText(colWidth, 1), QStringLiteral("1"));
  EXPECT_EQ(g->GetCellText(colHeader, 1), QStringLiteral("Surname"));
  ASSERT_TRUE(Editable(tool, colWidth, 1));
  Type(tool, tool->edtMapFieldWidth, QStringLiteral("0"));
  EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 0);
  TakeShown();
  TTreeNode* fixedNode = tool->FindNode(MapClass, Fixed);
  tool->tvCurrent->setFocus();
  tool->tvCurrent->SetSelected(fixedNode);
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList({"Number of fields to skip must be greater than zero"}));
  EXPECT_EQ(tool->GetObjectKey(), Orders) << "the selection stays";

  // Widths that are no number, or longer than nine digits: refused, saying the form, the stored width kept;
  // the refused text stays in the cell's editor, where the next one is typed.
  Cell(tool, colWidth, 1);
  for (const char* text : {"12a", "1234567890"}) {
    Type(tool, tool->edtMapFieldWidth, QString::fromLatin1(text));
    EXPECT_EQ(TakeShown(),
              QStringList({"Invalid data: the number of fields to skip is a whole number, for example 1"}))
        << text;
    EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 0) << text;
    EXPECT_TRUE(tool->edtMapFieldWidth->isVisible()) << text;
    EXPECT_EQ(tool->edtMapFieldWidth->Text(), QString::fromLatin1(text));
  }
  Type(tool, tool->edtMapFieldWidth, QStringLiteral("2"));
  EXPECT_EQ(DM()->GetObjChildIntVal(MapClass, Orders, M::FieldWidthAttr, 0), 2);

  // A reference fact to Customer: the Reference cell takes Customer's name fact.
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QStringLiteral("AccountManager"));
  Cell(tool, colFact, 1);
  Choose(tool->cmbMapFieldFact, QStringLiteral("Email"));
  EXPECT_EQ(FieldFacts(Orders)[0], Email);
  EXPECT_EQ(g->GetCellText(colWidth, 1), QStringLiteral("0"));
  EXPECT_EQ(g->GetCellText(colHeader, 1), QStringLiteral("Email"));
  Cell(tool, colFact, 3);
  Choose(tool->cmbMapFieldFact, QString());
  Cell(tool, colFact, 3);
  Choose(tool->cmbMapFieldFact, QStringLiteral("ReferredBy"));
  EXPECT_EQ(g->GetCellText(colReference, 3), QStringLiteral("Surname"));
  EXPECT_EQ(DM()->GetObjChildRefKey(MapClass, Orders, M::FieldLookupAttr, 2), Surname);

  // The header text: typed, or the fact's name when emptied under a header line.
  Cell(tool, colHeader, 2);
  Type(tool, tool->edtMapFieldHdrText, QStringLiteral("Number out"));
  QString header;
  DM()->GetObjChildStrVal(MapClass, Orders, M::FieldHeaderAttr, 1, header);
  EXPECT_EQ(header, QStringLiteral("Number out"));
  Cell(tool, colHeader, 2);
  Type(tool, tool->edtMapFieldHdrText, QString());
  DM()->GetObjChildStrVal(MapClass, Orders, M::FieldHeaderAttr, 1, header);
  EXPECT_EQ(header, QStringLiteral("CustomerNumber"));
  EXPECT_TRUE(TakeShown().isEmpty());
}

TEST_F(MapGridTest, FieldsAreAddedDeletedAndMovedWithTheKeyField) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  TDunmoreStringGrid* g = tool->grdMapFields;
  // The only field cannot go.
  SelectMap(tool, Shipments);
  Cell(tool, colFact, 1);
  QTest::keyClick(g, Qt::Key_Delete);
  EXPECT_EQ(TakeShown(), QStringList({"Cannot remove this field from the map"}));
  EXPECT_EQ(Int(Shipments, M::FieldCountAttr), 1);

  // New with the grid active adds a field; the key ticked on it; moved from 4 to 2 it takes the key along.
  SelectMap(tool, Orders);
  Cell(tool, colFact, 1);
  tool->New();
  EXPECT_EQ(Int(Orders, M::FieldCountAttr), 4);
  EXPECT_EQ(g->Row(), 4);
  Choose(tool->cmbMapFieldFact, QStringLiteral("Email"));
  ASSERT_TRUE(Editable(tool, colKey, 4));
  tool->cbMapFieldKey->click();
  QApplication::processEvents();
  EXPECT_EQ(Int(Orders, M::KeyFieldAttr), 4);
  auto keyImageRows = [&] { return KeyImageRows(tool); };
  EXPECT_EQ(keyImageRows(), std::vector<int>{4});
  tool->grdMapFieldsRowMoved(4, 2);
  EXPECT_EQ(Int(Orders, M::KeyFieldAttr), 2);
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{Surname, Email, CustomerNumber, ReferredBy}));
  EXPECT_EQ(keyImageRows(), std::vector<int>{2});
  EXPECT_EQ(g->GetCellText(colFact, 2), QStringLiteral("Email"));
  // Delete takes the field under the cursor; the key field follows.
  Cell(tool, colFact, 1);
  QTest::keyClick(g, Qt::Key_Delete);
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{Email, CustomerNumber, ReferredBy}));
  EXPECT_EQ(Int(Orders, M::KeyFieldAttr), 1);
  EXPECT_TRUE(TakeShown().isEmpty());
}

TEST_F(MapGridTest, AChangeOfFormatResetsWidthsAndTheImportRule) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Fixed);
  TDunmoreStringGrid* g = tool->grdMapFields;
  Choose(tool->cmbFormat, QStringLiteral("CSV"));
  EXPECT_EQ(Int(Fixed, M::FormatAttr), FormatCsv);
  EXPECT_EQ(g->GetCellText(colWidth, 0), QStringLiteral("Skip"));
  EXPECT_EQ((std::vector<QString>{g->GetCellText(colWidth, 1), g->GetCellText(colWidth, 3)}),
            (std::vector<QString>{"0", "0"}));
  Choose(tool->cmbFormat, QStringLiteral("SDF"));
  EXPECT_EQ(g->GetCellText(colWidth, 0), QStringLiteral("Width"));
  if (tool->cmbFormat->Items().IndexOf(QStringLiteral("XML")) < 0) GTEST_SKIP() << "no XML classes";
  Choose(tool->cmbFormat, QStringLiteral("XML"));
  EXPECT_EQ(tool->rgImportRule->ItemIndex(), -1);
  EXPECT_EQ(Int(Fixed, M::KeyFieldAttr), -1);
  EXPECT_FALSE(tool->rgImportRule->isEnabled());
  Choose(tool->cmbFormat, QStringLiteral("SDF"));
  EXPECT_EQ(tool->rgImportRule->ItemIndex(), 0);
  EXPECT_EQ(Int(Fixed, M::KeyFieldAttr), 0);
}

// Selecting the row past the last field adds nothing: a field is made by the first value given there,
// and only where the map may change; a map shown read-only stays unlocked and unchanged.
TEST_F(MapGridTest, ARowPastTheLastFieldAddsNothingToAMapThatMayNotChange) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  const qsizetype mark = FServer->CallLog().size();
  SelectMap(tool, Unfinished);
  ASSERT_EQ(Int(Unfinished, M::FieldCountAttr), 0);
  ASSERT_EQ(tool->grdMapFields->RowCount(), 2) << "one empty row";
  Cell(tool, colFact, 1);
  EXPECT_EQ(Int(Unfinished, M::FieldCountAttr), 0);
  EXPECT_FALSE(DM()->IsModified(MapClass, Unfinished));
  EXPECT_FALSE(DM()->IsLocked(MapClass, Unfinished));
  EXPECT_TRUE(FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^KVO_LockObject "))).isEmpty());
  // Locked, the same selection adds nothing; a fact chosen there makes the field.
  Lock(tool);
  SelectMap(tool, Unfinished);
  Cell(tool, colFact, 1);
  EXPECT_EQ(Int(Unfinished, M::FieldCountAttr), 0);
  EXPECT_FALSE(DM()->IsModified(MapClass, Unfinished));
  ASSERT_GE(tool->cmbMapFieldFact->Items().Count(), 2);
  Choose(tool->cmbMapFieldFact, tool->cmbMapFieldFact->Items().Strings(1));
  EXPECT_EQ(Int(Unfinished, M::FieldCountAttr), 1);
}

TEST_F(MapGridTest, AReadOnlyUserChangesNothing) {
  QString error;
  ASSERT_TRUE(FServer->AddUser(QStringLiteral("mapviewer"), {{QStringLiteral("CX_KLS"), 2}, {QStringLiteral("KLS_MAP"), 1}},
                               false, &error))
      << error.toStdString();
  TfrmMapMaint* tool = Open(false, QStringLiteral("mapviewer"));
  ASSERT_NE(tool, nullptr);
  EXPECT_TRUE(tool->FReadOnly);
  SelectMap(tool, Unfinished);
  Cell(tool, colFact, 1);
  EXPECT_EQ(Int(Unfinished, M::FieldCountAttr), 0);
  SelectMap(tool, Orders);
  for (TQvEdit* e : {tool->edtMapName, tool->edtDisplayName, tool->edtDescription}) EXPECT_TRUE(e->ReadOnly());
  EXPECT_TRUE(tool->cmbFormat->ReadOnly());
  EXPECT_TRUE(tool->cbHeader->ReadOnly());
  EXPECT_FALSE(tool->rgImportRule->isEnabled());
  EXPECT_FALSE(tool->btnEditCateg->isEnabled());
  for (int col : {colKey, colFact, colHeader, colReference, colWidth})
    EXPECT_FALSE(Editable(tool, col, 1)) << col;
  EXPECT_FALSE(DM()->IsModified(MapClass, Orders));
}

}  // namespace
}  // namespace maptest

namespace maptest {
namespace {

// Keys typed into the grid as the user does: a cell edits only its own value
// through its editor; a cell that takes no editor keeps its text and the map
// stays as stored. A field without a reference shows an empty Reference cell.
TEST_F(MapGridTest, KeysChangeNothingInACellWithoutAnEditor) {
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  auto texts = [&] {
    QStringList rows;
    for (int r = 1; r <= 3; ++r) {
      QStringList cells;
      for (int c = colKey; c <= colWidth; ++c) cells << g->GetCellText(c, r);
      rows << cells.join(u',');
    }
    return rows;
  };
  const QStringList shown = {",Surname,Surname,,0", ",CustomerNumber,Number,,0", ",ReferredBy,Referred by,Surname,0"};
  EXPECT_EQ(texts(), shown);
  const struct {
    const char* Case;
    int Col, Row;
  } cases[] = {
      {"key of the key field's row", colKey, 2},
      {"reference of a text fact", colReference, 1},
      {"reference of a number fact", colReference, 2},
      {"CSV width of a field with a fact", colWidth, 1},
      {"reference of a reference fact, no item with x", colReference, 3},
  };
  for (const auto& c : cases) {
    Cell(tool, c.Col, c.Row);
    g->setFocus();
    QApplication::processEvents();
    for (Qt::Key key : {Qt::Key_X, Qt::Key_Tab}) QTest::keyClick(QApplication::focusWidget(), key);
    tool->tvCurrent->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(texts(), shown) << c.Case;
    EXPECT_FALSE(DM()->IsModified(MapClass, Orders)) << c.Case;
  }
  EXPECT_EQ(FieldFacts(Orders), (std::vector<int>{Surname, CustomerNumber, ReferredBy}));
  EXPECT_EQ(DM()->GetObjChildRefKey(MapClass, Orders, M::FieldLookupAttr, 2), Surname);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(u'|').toStdString();
}

}  // namespace
}  // namespace maptest

namespace maptest {
namespace {

// The Key cell's box covers its cell, and a click on the current cell, a double click or Space ticks it: the
// key field moves to that row, and another session reads the key after Save. Slip: the grid's own cell editor
// opened over the box, which took no click, double click nor Space.
TEST_F(MapGridTest, AClickADoubleClickOrSpaceTicksTheKeyBox) {
  QApplication::setDoubleClickInterval(0);  // the grid's own editor would open on the next round of events
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Orders);
  TDunmoreStringGrid* g = tool->grdMapFields;
  const int col = colKey + g->ColOffset();
  const auto at = [&](int row) { return g->viewport()->mapFrom(g, g->CellRect(col, row).center()); };
  // The mouse's press and release on a cell.
  const auto click = [&](int row) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(at(row)), QPointF(g->viewport()->mapToGlobal(at(row))), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(g->viewport(), &e);
    }
  };
  enum { Click, DoubleClick, Space };
  const struct {
    const char* Case;
    int Row, How;
  } cases[] = {{"a click on the current cell", 1, Click}, {"Space", 2, Space}, {"a double click", 3, DoubleClick}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    g->setFocus();
    click(c.Row);
    QApplication::processEvents();
    ASSERT_EQ(g->Row(), c.Row);
    ASSERT_EQ(g->Col(), col);
    switch (c.How) {
      case Click:
        click(c.Row);
        break;
      case Space:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        break;
      case DoubleClick:
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at(c.Row));
        break;
    }
    QApplication::processEvents();
    EXPECT_FALSE(g->EditorMode());
    EXPECT_EQ(Int(Orders, M::KeyFieldAttr), c.Row);
    if (c.How == Click) {
      EXPECT_EQ(tool->cbMapFieldKey->geometry().size(), g->CellRect(col, c.Row).size());
    }
  }
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << CommitRows().join(u'|').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", MapClass, Orders, {M::KeyFieldAttr});
  ASSERT_TRUE(read.count(M::KeyFieldAttr));
  EXPECT_EQ(read.at(M::KeyFieldAttr), "3");
  QApplication::setDoubleClickInterval(400);
}

// A choice the map cannot keep is refused when it is made, and a cell that takes no click says why.
// Ticking Key on a field whose fact has no column is refused by name and the box unticks: no key picture,
// nothing written, and Save is not refused for it afterwards (slip: the key shown, the box no longer
// unticking and every Save refused until the Import Rule went back). The Name stops at 40 characters as
// the user sees them, which the server counts alike (slip: taken whole and refused only by the server at
// Save; 40 accented letters refused as 80 bytes). Read back by another session.
TEST_F(MapGridTest, ARefusedKeyUnticksACellWithoutAClickSaysWhyAndTheNameStopsAtItsLength) {
  ASSERT_TRUE(SpeakUtf8(FIni));  // the name's letters beyond ASCII travel as two bytes each
  TfrmMapMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  Lock(tool);
  SelectMap(tool, Shipments);
  tool->rgImportRule->Button(1)->click();
  QApplication::processEvents();
  ASSERT_EQ(Int(Shipments, M::KeyFieldAttr), -1);
  ASSERT_TRUE(Editable(tool, colKey, 1));
  TakeShown();
  tool->cbMapFieldKey->click();
  QApplication::processEvents();
  EXPECT_EQ(TakeShown(), QStringList{QStringLiteral("A non-stored fact cannot be selected as the unique key for the map")});
  EXPECT_EQ(Int(Shipments, M::KeyFieldAttr), -1);
  EXPECT_FALSE(tool->cbMapFieldKey->Checked());
  EXPECT_TRUE(KeyImageRows(tool).empty());
  // Undo asks about this map's changes: they are all it takes back.
  EXPECT_EQ(UndoQuestion(tool), QStringLiteral("Undo the changes made to the map '%1' since the last commit? The "
                                               "changes to other objects stay.")
                                    .arg(Str(Shipments, M::NameAttr)));
  tool->rgImportRule->Button(0)->click();
  QApplication::processEvents();

  // Cells that take no click say why on the status line; one that takes it says nothing.
  SelectMap(tool, Fixed);  // creates objects, no header line
  const struct {
    int Col;
    const char* Says;
  } cells[] = {{colHeader, "Header Text is used only when Header is ticked"},
               {colKey, "Key is chosen only when the Import Rule is Update"},
               {colFact, ""}};
  for (const auto& c : cells) {
    SCOPED_TRACE(c.Says);
    EXPECT_EQ(Editable(tool, c.Col, 1), !*c.Says);
    EXPECT_EQ(tool->sbMaintForm->currentMessage(), QString::fromLatin1(c.Says));
  }

  // The Name: 46 letters typed, 40 kept, of which some are beyond ASCII.
  SelectMap(tool, Regions);
  const QString typed = QStringLiteral("H\u00e4fen und Z\u00f6lle der K\u00fcste von Nordwest bis S\u00fcden");
  ASSERT_EQ(typed.size(), 48);
  tool->edtMapName->setFocus();
  tool->edtMapName->selectAll();
  TypeText(tool->edtMapName, typed);
  tool->edtMapName->DoExit();
  QApplication::processEvents();
  EXPECT_EQ(tool->edtMapName->Text(), typed.left(40));
  EXPECT_EQ(Str(Regions, M::NameAttr), typed.left(40).trimmed());
  TakeShown();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_TRUE(Saved()) << CommitRows().join(u'|').toStdString() << TakeShown().join(u'|').toStdString();
  const auto read = WireSession::ReadFactsElsewhere(*FServer, "reader", MapClass, Regions, {M::NameAttr});
  ASSERT_TRUE(read.count(M::NameAttr));
  EXPECT_EQ(QString::fromStdString(read.at(M::NameAttr)), typed.left(40).trimmed());
  EXPECT_EQ(Int(Shipments, M::KeyFieldAttr), 0);
}

}  // namespace
}  // namespace maptest


