// The Data page's cells as a user edits them: the real editor of the real
// grid opened on a cell, typed into and left, in the locale the program
// started in; the value read back by a second session after Save. Also Esc
// in the grid, the most a text cell takes, the drop-down lists of reference
// and True/False cells, and the structure tree after a cancelled edit.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

using namespace factkeys;

// The starter classes of the Data tab (seed_classdata.cpp).
constexpr int StockClass = 1520, StockName = 15200, StockRegion = 15201, Anchor = 1;
constexpr int ShelfClass = 1521, ShelfName = 15210;
constexpr int FittingClass = 1522, Hinge = 1, Latch = 2;
constexpr int FittingWeight = 15221, FittingMarkup = 15222, FittingCost = 15223, FittingPieces = 15224,
              FittingFragile = 15225, FittingFitted = 15226, FittingItem = 15227;

class ClassDataCellsTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "editor", 1);  // a second session's user
  }
  void TearDown() override {
    ClassToolServerTest::TearDown();
    QLocale::setDefault(QLocale::c());
  }

  // The program started in a locale, the tool open on a class's Data page.
  TfrmClassData* OpenIn(const QLocale& locale, const QString& className) {
    QLocale::setDefault(locale);
    TfrmClassData* tool = Open();
    if (!tool) return nullptr;
    OpenData(tool, className);
    return HasFatalFailure() ? nullptr : tool;
  }

  // The cell made current and its editor opened, as a double-click does; null when none opens.
  static QWidget* OpenEditor(TfrmClassData* tool, int row, const QString& field) {
    TRConfigObjGrid* grid = tool->grdObjectGrid;
    const QModelIndex index = grid->model()->index(row, Column(tool, field));
    grid->setCurrentIndex(index);
    Focus(grid);
    static_cast<QAbstractItemView*>(grid)->edit(index);
    QApplication::processEvents();
    QWidget* editor = grid->indexWidget(index);
    if (editor) editor->setFocus();
    return editor;
  }
  // Types over the cell's text and leaves the editor with Return: true when a line editor took it.
  static bool TypeIntoEditor(TfrmClassData* tool, int row, const QString& field, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(tool, row, field));
    if (!line) return false;
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    return true;
  }
  // Picks an item of the cell's drop-down list and leaves it with Return; the list's items.
  static QStringList PickFromList(TfrmClassData* tool, int row, const QString& field, const QString& item) {
    auto* list = qobject_cast<QComboBox*>(OpenEditor(tool, row, field));
    if (!list) return {QStringLiteral("<no list>")};
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    list->setCurrentIndex(list->findText(item));
    QTest::keyClick(list, Qt::Key_Return);
    QApplication::processEvents();
    return items;
  }

  // Facts of an object as another session reads them from the server after Save.
  std::map<int32_t, std::string> Stored(int classKey, int objKey, const std::vector<int32_t>& facts) {
    return WireSession::ReadFactsElsewhere(*FServer, "editor", classKey, objKey, facts);
  }
  void Save() {
    Leave(Tool);
    Shown.clear();
    Window->Commit();
    EXPECT_FALSE(GetDataMan()->IsClassLocked(FittingClass)) << Shown.join(" | ").toStdString();
  }

  TfrmClassData* Tool = nullptr;
};

// The server's text for a date: its day number.
std::string DayNumber(QDate date) { return std::to_string(QDate(1899, 12, 30).daysTo(date)); }

// What is typed is what is stored, in every locale: no editor rounds a decimal to two places, no value
// reaches the field as C-locale text, and a two-digit year is placed by the date picker's cut-off.
// Slips: the spin box of a double (2.125 stored as 2.12), a full stop read in a German locale, "yy" read
// as 19yy, the year shown in two digits so that a shown date read back lands in the 1900s.
TEST_F(ClassDataCellsTest, WhatIsTypedIsStoredInEveryLocale) {
  struct Cell {
    QString Field;
    QString Typed;
    int32_t Fact;
    std::string Stored;
  };
  struct Case {
    QLocale Locale;
    std::vector<Cell> Cells;
  };
  const QDate december9(2025, 12, 9);
  const Case cases[] = {
      {QLocale::c(),
       {{"Cost", "2.125", FittingCost, "2.125"},
        {"Weight", "3.5", FittingWeight, "3.5"},
        {"Markup", "7.25", FittingMarkup, "7.25"},
        {"Pieces", "12", FittingPieces, "12"},
        {"Fitted", "9 Dec 2025 00:00:00", FittingFitted, DayNumber(december9)}}},
      {QLocale(QLocale::German, QLocale::Germany),
       {{"Cost", "2,125", FittingCost, "2.125"},
        {"Weight", "3,5", FittingWeight, "3.5"},
        {"Markup", "0,75", FittingMarkup, "0.75"},
        {"Pieces", "-3", FittingPieces, "-3"},
        {"Fitted", "09.12.25", FittingFitted, DayNumber(december9)}}},
      {QLocale(QLocale::English, QLocale::UnitedStates),
       {{"Cost", "1234.5", FittingCost, "1234.5"},
        {"Weight", "0.001", FittingWeight, "0.001"},
        {"Markup", "99.99", FittingMarkup, "99.99"},
        {"Pieces", "0", FittingPieces, "0"},
        {"Fitted", "12/9/25", FittingFitted, DayNumber(december9)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    Tool = OpenIn(c.Locale, QStringLiteral("Fitting"));
    ASSERT_NE(Tool, nullptr);
    std::vector<int32_t> facts;
    for (const Cell& cell : c.Cells) {
      EXPECT_TRUE(TypeIntoEditor(Tool, Row(Tool, Hinge), cell.Field, cell.Typed)) << cell.Field.toStdString();
      facts.push_back(cell.Fact);
    }
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(Save());
    const auto stored = Stored(FittingClass, Hinge, facts);
    for (const Cell& cell : c.Cells) {
      const auto it = stored.find(cell.Fact);
      std::string got = it == stored.end() ? "none" : it->second;
      // A date comes back with its time of day: the day is what was typed.
      if (cell.Fact == FittingFitted) got = got.substr(0, got.find('.'));
      EXPECT_EQ(got, cell.Stored) << cell.Field.toStdString() << " typed " << cell.Typed.toStdString();
    }
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
}

// Dates under en_US: the grid shows the year in full, and the text shown for one row typed into another
// stores that row's day; a four-digit year is kept as typed, a two-digit one placed by the cut-off.
TEST_F(ClassDataCellsTest, AShownDateReadsBackAndTwoDigitYearsArePlacedByTheCutOff) {
  Tool = OpenIn(QLocale(QLocale::English, QLocale::UnitedStates), QStringLiteral("Fitting"));
  ASSERT_NE(Tool, nullptr);
  const QString shown = Cell(Tool, Row(Tool, Latch), "Fitted");
  EXPECT_TRUE(shown.startsWith(QStringLiteral("12/9/2025"))) << shown.toStdString();
  struct Typed {
    QString Text;
    QDate Date;
  };
  const Typed cases[] = {{shown, QDate(2025, 12, 9)},
                         {"3/1/1960", QDate(1960, 3, 1)},
                         {"3/1/65", QDate(2065, 3, 1)},
                         {"3/1/66", QDate(1966, 3, 1)},
                         {"7/4/2031", QDate(2031, 7, 4)}};
  for (const Typed& t : cases) {
    SCOPED_TRACE(t.Text.toStdString());
    ASSERT_TRUE(TypeIntoEditor(Tool, Row(Tool, Hinge), "Fitted", t.Text));
    Leave(Tool);
    EXPECT_EQ(Tool->ObjSet->FieldByName("Fitted")->Value().toDateTime().date(), t.Date) << Shown.join(" | ").toStdString();
  }
  ASSERT_NO_FATAL_FAILURE(Save());
  const auto stored = Stored(FittingClass, Hinge, {FittingFitted});
  ASSERT_TRUE(stored.count(FittingFitted));
  EXPECT_EQ(stored.at(FittingFitted).substr(0, 5), DayNumber(QDate(2031, 7, 4)));
}

// An editor opened and left without typing writes nothing, whatever the cell's type: the row is not
// edited and nothing is pending. Slips: the editor's own rounding of 9.875 written back, an unchanged
// text posted as a change.
TEST_F(ClassDataCellsTest, AnEditorLeftWithoutTypingChangesNothing) {
  Tool = OpenIn(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Fitting"));
  ASSERT_NE(Tool, nullptr);
  TRDataMan* dm = GetDataMan();
  for (const char* field : {"Cost", "Weight", "Markup", "Pieces", "Fragile", "Fitted", "Item", "FittingName"}) {
    SCOPED_TRACE(field);
    QWidget* editor = OpenEditor(Tool, Row(Tool, Latch), field);
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    Leave(Tool);
    EXPECT_FALSE(dm->IsModified(FittingClass, Latch));
    EXPECT_EQ(Tool->ObjSet->State(), dsBrowse);
  }
  EXPECT_DOUBLE_EQ(Tool->ObjSet->FieldByName("Cost")->AsFloat(), 9.875);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
}

// A reference cell offers the referenced class's current objects by name, after an empty item unless a
// value is required; a True/False cell offers the empty value, False and True. A pick is stored; a typed name that
// matches no object is refused with a message and the reference stays.
TEST_F(ClassDataCellsTest, ReferenceAndTrueFalseCellsArePickedFromTheirLists) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("Fitting"));
  ASSERT_NE(Tool, nullptr);
  const QStringList items = PickFromList(Tool, Row(Tool, Hinge), "Item", "Knife");
  ASSERT_GE(items.size(), 21);
  EXPECT_EQ(items.first(), QString());
  EXPECT_EQ(items.mid(1, 3), (QStringList{"Anchor", "Bolt", "Chain"}));
  EXPECT_EQ(items.last(), QStringLiteral("Trowel"));
  const QStringList spares = PickFromList(Tool, Row(Tool, Hinge), "Spare", "Bolt");
  EXPECT_EQ(spares.first(), QStringLiteral("Anchor")) << "a required reference offers no empty item";
  EXPECT_EQ(PickFromList(Tool, Row(Tool, Hinge), "Fragile", "True"), (QStringList{"", "False", "True"}));
  EXPECT_EQ(Cell(Tool, Row(Tool, Hinge), "Item"), QStringLiteral("Knife"));

  // A name of no object, typed into the list's box.
  auto* list = qobject_cast<QComboBox*>(OpenEditor(Tool, Row(Tool, Latch), "Item"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->isEditable());
  list->lineEdit()->selectAll();
  QTest::keyClicks(list->lineEdit(), QStringLiteral("Sprocket"));
  QTest::keyClick(list, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(ShownContains(QStringLiteral("Sprocket"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Cell(Tool, Row(Tool, Latch), "Item"), QStringLiteral("Knife"));
  // The refused name stays in the cell to be mended, so Save is refused with it; Esc takes it back.
  Window->Commit();
  EXPECT_TRUE(GetDataMan()->IsClassLocked(FittingClass)) << "a refused name in the cell stops Save";
  TRConfigObjGrid* grid = Tool->grdObjectGrid;
  QWidget* refused = grid->indexWidget(grid->model()->index(Row(Tool, Latch), Column(Tool, "Item")));
  ASSERT_NE(refused, nullptr) << "the refused name's editor stays open";
  QTest::keyClick(refused, Qt::Key_Escape);
  QApplication::processEvents();

  ASSERT_NO_FATAL_FAILURE(Save());
  const auto hinge = Stored(FittingClass, Hinge, {FittingItem, FittingFragile, 15228});
  EXPECT_EQ(hinge.count(FittingItem) ? hinge.at(FittingItem) : "none", "11");
  EXPECT_EQ(hinge.count(15228) ? hinge.at(15228) : "none", "2");
  EXPECT_EQ(hinge.count(FittingFragile) ? hinge.at(FittingFragile) : "none", "1");
  const auto latch = Stored(FittingClass, Latch, {FittingItem});
  EXPECT_EQ(latch.count(FittingItem) ? latch.at(FittingItem) : "none", "11");
}

// An empty True/False cell opened and left without a pick stays empty: the list shows the empty value, no
// False is stored and the row is not edited, beside another row's pending edit, which Save stores. In a
// narrow column the list shows its words whole. Slips: the list opening on "False" and leaving it written
// back, the row marked changed, the editor cut to the column ("Fals").
TEST_F(ClassDataCellsTest, AnEmptyTrueFalseCellLeftWithoutAPickStaysEmpty) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("Fitting"));
  ASSERT_NE(Tool, nullptr);
  TRDataMan* dm = GetDataMan();
  ASSERT_TRUE(TypeCell(Tool, Row(Tool, Latch), "Fragile", QString()));
  ASSERT_NO_FATAL_FAILURE(Save());
  auto fragile = [&] {
    const auto stored = Stored(FittingClass, Latch, {FittingFragile});
    return stored.count(FittingFragile) ? stored.at(FittingFragile) : std::string();
  };
  ASSERT_EQ(fragile(), "") << "the value was not emptied";
  ASSERT_TRUE(Cell(Tool, Row(Tool, Latch), "Fragile").isEmpty());

  // Work pending in another row first.
  ASSERT_TRUE(TypeIntoEditor(Tool, Row(Tool, Hinge), "Pieces", QStringLiteral("7")));
  Leave(Tool);
  ASSERT_TRUE(dm->IsModified(FittingClass, Hinge));

  const int column = Column(Tool, "Fragile");
  Tool->grdObjectGrid->setColumnWidth(column, 24);
  for (const Qt::Key leaveBy : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab}) {
    SCOPED_TRACE(leaveBy);
    auto* list = qobject_cast<QComboBox*>(OpenEditor(Tool, Row(Tool, Latch), "Fragile"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QString());
    EXPECT_EQ(list->findText(QString()), list->currentIndex());
    // The words fit the list's box, however narrow the column.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.rect = list->rect();
    option.frame = list->hasFrame();
    const QRect box = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
    EXPECT_GE(box.width(), list->fontMetrics().horizontalAdvance(QStringLiteral("False")));
    QTest::keyClick(list, leaveBy);
    QApplication::processEvents();
    Leave(Tool);
    EXPECT_FALSE(dm->IsModified(FittingClass, Latch));
    EXPECT_TRUE(dm->IsNull(FittingClass, Latch, FittingFragile));
    EXPECT_TRUE(Cell(Tool, Row(Tool, Latch), "Fragile").isEmpty());
  }
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();

  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(fragile(), "");
  const auto hinge = Stored(FittingClass, Hinge, {FittingPieces});
  EXPECT_EQ(hinge.count(FittingPieces) ? hinge.at(FittingPieces) : "none", "7");
}

// A text cell takes no more characters than its fact's length (ItemName: 40), typed or pasted into its
// editor; a longer text reaching the field another way is refused with a message and changes nothing.
TEST_F(ClassDataCellsTest, ATextCellTakesAtMostItsFactsLength) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("StockItem"));
  ASSERT_NE(Tool, nullptr);
  const int row = Row(Tool, Anchor);
  struct Case {
    int Length;
    bool Pasted;
    int Kept;
  };
  for (const Case& c : {Case{39, false, 39}, Case{40, false, 40}, Case{60, false, 40}, Case{60, true, 40},
                        Case{40, true, 40}}) {
    SCOPED_TRACE(std::to_string(c.Length) + (c.Pasted ? " pasted" : " typed"));
    const QString text = QString(c.Length - 1, QLatin1Char('a')) + QLatin1Char(c.Pasted ? 'p' : 't');
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, row, "ItemName"));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    if (c.Pasted) {
      QApplication::clipboard()->setText(text);
      line->paste();
    } else {
      QTest::keyClicks(line, text);
    }
    EXPECT_EQ(line->text().size(), c.Kept);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();  // the editor's Return commits through a queued call
    Leave(Tool);
    EXPECT_EQ(Str(StockClass, Anchor, StockName).toStdString(), text.left(c.Kept).toStdString())
        << Shown.join(" | ").toStdString();
  }
  Shown.clear();
  const QString before = Str(StockClass, Anchor, StockName);
  EXPECT_FALSE(TypeCell(Tool, row, "ItemName", QString(60, QLatin1Char('z'))));
  EXPECT_TRUE(ShownContains(QStringLiteral("at most 40"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(StockClass, Anchor, StockName), before);

  Leave(Tool);
  Shown.clear();
  Window->Commit();
  const auto stored = Stored(StockClass, Anchor, {StockName});
  ASSERT_TRUE(stored.count(StockName)) << Shown.join(" | ").toStdString();
  EXPECT_EQ(stored.at(StockName), before.toStdString());
}

// A stored text longer than its fact takes now (imported, or the length made shorter) shows whole in its
// editor; opened and left with Return, or left for another cell, it writes nothing and Save stores
// nothing; another session still reads the whole text. Typing in it is refused with the length.
// Slip: the editor's length cut the text the program set, so the row was modified with 40 characters.
TEST_F(ClassDataCellsTest, ALongerStoredTextIsShownWholeAndLeftUntouched) {
  constexpr int Gauge = 7;  // an item no other test of the suite writes
  const QString longer = QStringLiteral("Anchor bolts, zinc plated, in boxes of fifty");  // 44 characters
  ExecOnDb(FServer->DbFile(), QStringLiteral("UPDATE object_values SET value = '%1' WHERE class_key = %2 AND "
                                             "object_key = %3 AND attr = %4")
                                  .arg(longer).arg(StockClass).arg(Gauge).arg(StockName)
                                  .toUtf8()
                                  .constData());
  Tool = OpenIn(QLocale::c(), QStringLiteral("StockItem"));
  ASSERT_NE(Tool, nullptr);
  TRDataMan* dm = GetDataMan();
  const int row = Row(Tool, Gauge);
  ASSERT_EQ(Str(StockClass, Gauge, StockName), longer);
  for (bool byReturn : {true, false}) {
    SCOPED_TRACE(byReturn ? "Return" : "left for another cell");
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, row, "ItemName"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), longer);
    if (byReturn) QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    Leave(Tool);
    EXPECT_FALSE(dm->IsModified(StockClass, Gauge));
    EXPECT_EQ(Str(StockClass, Gauge, StockName), longer);
  }
  // Typing in it: the text is not cut under the user's hands; writing it says it is too long.
  Shown.clear();
  auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, row, "ItemName"));
  ASSERT_NE(line, nullptr);
  line->end(false);
  QTest::keyClicks(line, QStringLiteral("!"));
  EXPECT_EQ(line->text(), longer + QLatin1Char('!'));
  QTest::keyClick(line, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(ShownContains(QStringLiteral("at most 40"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(StockClass, Gauge, StockName), longer);
  QTest::keyClick(line, Qt::Key_Escape);
  QApplication::processEvents();
  Leave(Tool);
  Save();
  const auto stored = Stored(StockClass, Gauge, {StockName});
  ASSERT_TRUE(stored.count(StockName)) << Shown.join(" | ").toStdString();
  EXPECT_EQ(stored.at(StockName), longer.toStdString());
}

// At its length a text cell keeps whole characters, on a server that speaks UTF-8: a character beyond the
// basic plane (an emoji, two UTF-16 units) counts one, typed, pasted or checked by the field, and is kept
// whole or not at all; another session reads back the characters as typed. Slip: the length counted in
// UTF-16 units, so that 39 letters and an emoji keep half the emoji (stored as "?").
TEST_F(ClassDataCellsTest, ATextCellKeepsWholeCharactersAtItsLength) {
  ASSERT_TRUE(SpeakUtf8(FIni));
  Tool = OpenIn(QLocale::c(), QStringLiteral("StockItem"));
  ASSERT_NE(Tool, nullptr);
  const int row = Row(Tool, Anchor);
  const QString e = QStringLiteral("\U0001F600");
  const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString a39(39, u'a'), a40(40, u'a');
  const struct {
    const char* Name;
    QString Typed, Pasted, Kept;
  } cases[] = {
      {"39 letters and an emoji typed", a39 + e, {}, a39 + e},
      {"40 letters and an emoji typed", a40 + e, {}, a40},
      {"39 letters and two emojis pasted", {}, a39 + e + e, a39 + e},
      {"38 letters, two emojis and a letter pasted", {}, a39.left(38) + e + e + QStringLiteral("b"), a39.left(38) + e + e},
      // What users see as one character is one: a flag, a letter and its accent, a family of joined emoji.
      {"39 letters and a flag typed", a39 + flag, {}, a39 + flag},
      {"39 letters, an e and its accent typed", a39 + QStringLiteral("e\u0301"), {}, a39 + QStringLiteral("e\u0301")},
      {"39 letters, a family and a letter pasted", {}, a39 + family + QStringLiteral("b"), a39 + family},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, row, "ItemName"));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    if (!c.Pasted.isEmpty()) {
      QApplication::clipboard()->setText(c.Pasted);
      line->paste();
    } else {
      for (qsizetype i = 0; i < c.Typed.size(); ++i) {  // an emoji is one key
        const qsizetype n = c.Typed[i].isHighSurrogate() ? 2 : 1;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, c.Typed.mid(i, n));
        QApplication::sendEvent(line, &press);
        i += n - 1;
      }
    }
    EXPECT_EQ(line->text(), c.Kept);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    Leave(Tool);
    EXPECT_EQ(Str(StockClass, Anchor, StockName), c.Kept) << Shown.join(" | ").toStdString();
  }
  // The field's own check counts the same: 40 characters are taken, 41 refused.
  EXPECT_TRUE(TypeCell(Tool, row, "ItemName", a39 + e));
  EXPECT_EQ(Str(StockClass, Anchor, StockName), a39 + e);
  Shown.clear();
  EXPECT_FALSE(TypeCell(Tool, row, "ItemName", a40 + e));
  EXPECT_TRUE(ShownContains(QStringLiteral("has 41 characters; the field takes at most 40"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(StockClass, Anchor, StockName), a39 + e);

  Leave(Tool);
  Shown.clear();
  Window->Commit();
  const auto stored = Stored(StockClass, Anchor, {StockName});
  ASSERT_TRUE(stored.count(StockName)) << Shown.join(" | ").toStdString();
  EXPECT_EQ(stored.at(StockName), (a39 + e).toStdString());
}

// On a wire that carries the single-byte code page, a letter it has none for ("Ωmega") is refused by name
// as it is typed into a cell, beside another row's pending edit, and the stored text stays; the editor keeps
// the refused text, where a letter of the page typed over it is taken; Save stores both edits. Slip: the
// letter sent as the page's substitute (0x1A), silently.
TEST_F(ClassDataCellsTest, ALetterTheWireCannotCarryIsRefusedByName) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("Fitting"));
  ASSERT_NE(Tool, nullptr);
  const QString before = Str(FittingClass, Latch, 15220);
  ASSERT_TRUE(TypeIntoEditor(Tool, Row(Tool, Hinge), "Pieces", QStringLiteral("6")));
  Leave(Tool);
  // Each letter a key of its own, as a Greek or German keyboard sends them, over the editor's text.
  auto type = [&](QLineEdit* line, const QString& text) {
    line->selectAll();
    for (QChar key : text) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
      QApplication::sendEvent(line, &press);
    }
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
  };
  auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, Row(Tool, Latch), "FittingName"));
  ASSERT_NE(line, nullptr);
  Shown.clear();
  type(line, QStringLiteral("\u03A9mega"));
  EXPECT_TRUE(ShownContains(QStringLiteral("The character \u03A9 cannot be kept"))) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(FittingClass, Latch, 15220), before);
  // The refused text stays in its cell for the next keys to mend.
  TRConfigObjGrid* grid = Tool->grdObjectGrid;
  ASSERT_EQ(grid->indexWidget(grid->currentIndex()), line) << "the editor closed";
  EXPECT_EQ(line->text(), QStringLiteral("\u03A9mega"));
  // A letter of the page is taken as it is.
  Shown.clear();
  type(line, QStringLiteral("Z\u00FCrich"));
  Leave(Tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Str(FittingClass, Latch, 15220), QStringLiteral("Z\u00FCrich"));
  ASSERT_NO_FATAL_FAILURE(Save());
  const auto latch = Stored(FittingClass, Latch, {15220});
  EXPECT_EQ(latch.count(15220) ? latch.at(15220) : "none", "Z\xFCrich");
  const auto hinge = Stored(FittingClass, Hinge, {FittingPieces});
  EXPECT_EQ(hinge.count(FittingPieces) ? hinge.at(FittingPieces) : "none", "6");
}

// Esc with a cell editor open drops what the editor holds; Esc in the grid with no editor open takes
// back the row's edit. A level value edited and taken back so leaves the tree as it was: the node under
// the old values, no branch for the cancelled one; a new row taken back takes its node with it.
TEST_F(ClassDataCellsTest, EscTakesBackTheRowsEditAndTheTreeFollows) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("StockItem"));
  ASSERT_NE(Tool, nullptr);
  TRConfigObjGrid* grid = Tool->grdObjectGrid;
  TRConfigObjSet* set = Tool->ObjSet;
  auto path = [&](int objKey) {
    QStringList texts;
    for (TTreeNode* n = Tool->ObjectNode(objKey); n && n->Level() > 0; n = n->Parent()) texts.prepend(n->Text());
    return texts.join(QLatin1Char('/'));
  };
  auto branch = [&](const QString& text) {
    TTreeNode* root = Tool->trvStruct->Items().GetFirstNode();
    for (int i = 0; root && i < root->Count(); ++i)
      if (root->Item(i)->Text() == text) return true;
    return false;
  };
  ASSERT_EQ(path(Anchor), QStringLiteral("North/Harbour/Bin 1"));

  // Esc in an open editor: its text goes, the row is not edited.
  auto* line = qobject_cast<QLineEdit*>(OpenEditor(Tool, Row(Tool, Anchor), "Region"));
  ASSERT_NE(line, nullptr);
  QTest::keyClicks(line, QStringLiteral("X"));
  QTest::keyClick(line, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(Str(StockClass, Anchor, StockRegion), QStringLiteral("North"));

  // The level value typed, then Esc in the grid.
  ASSERT_TRUE(TypeIntoEditor(Tool, Row(Tool, Anchor), "Region", QStringLiteral("West")));
  ASSERT_EQ(set->State(), dsEdit);
  EXPECT_EQ(path(Anchor), QStringLiteral("West/Harbour/Bin 1"));
  Focus(grid);
  QTest::keyClick(grid, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(set->State(), dsBrowse);
  EXPECT_EQ(Str(StockClass, Anchor, StockRegion), QStringLiteral("North"));
  EXPECT_EQ(path(Anchor), QStringLiteral("North/Harbour/Bin 1"));
  EXPECT_FALSE(branch(QStringLiteral("West")));
  EXPECT_TRUE(GetDataMan()->IsLocked(StockClass, Anchor)) << "a cancelled edit keeps its lock";

  // A new row with a level value, then Esc.
  set->Append();
  const int fresh = set->CurrentObjKey();
  ASSERT_GT(fresh, 0);
  ASSERT_TRUE(TypeIntoEditor(Tool, Row(Tool, fresh), "Region", QStringLiteral("East")));
  EXPECT_TRUE(branch(QStringLiteral("East")));
  Focus(grid);
  QTest::keyClick(grid, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(GetDataMan()->ObjNotFound(StockClass, fresh));
  EXPECT_EQ(set->RecordCount(), 20);
  EXPECT_FALSE(branch(QStringLiteral("East")));
  EXPECT_EQ(path(Anchor), QStringLiteral("North/Harbour/Bin 1"));
}

// Rows typed and posted on the Data page are pending changes at once, named by the tool in the title and
// the exit question; Undo of all the changes takes back every new row, so Save stores none. Slips: the
// title waits for another tool to become active, names the class, Undo takes back only the current row.
TEST_F(ClassDataCellsTest, NewRowsArePendingAtOnceAndUndoTakesThemAllBack) {
  Tool = OpenIn(QLocale::c(), QStringLiteral("Shelf"));
  ASSERT_NE(Tool, nullptr);
  TRConfigObjSet* set = Tool->ObjSet;
  const QString toolName = Tool->windowTitle().section(QStringLiteral(" - "), 0, 0);
  ASSERT_FALSE(toolName.isEmpty());
  EXPECT_FALSE(Window->windowTitle().contains(QStringLiteral("pending")));

  ASSERT_TRUE(TypeIntoEditor(Tool, 0, "ShelfName", QStringLiteral("Upper")));
  Focus(Tool->grdObjectGrid);
  QTest::keyClick(Tool->grdObjectGrid, Qt::Key_Down);  // a second row
  QApplication::processEvents();
  ASSERT_EQ(set->RecordCount(), 2);
  ASSERT_TRUE(TypeIntoEditor(Tool, 1, "ShelfName", QStringLiteral("Lower")));
  const int first = set->RecordObjKey(0), second = set->RecordObjKey(1);
  ASSERT_GT(first, 0);
  ASSERT_GT(second, 0);
  EXPECT_TRUE(Window->windowTitle().endsWith(QStringLiteral("changes pending in ") + toolName))
      << Window->windowTitle().toStdString();

  // The exit question names the tool; Cancel keeps the window.
  Shown.clear();
  Window->close();
  QApplication::processEvents();
  ASSERT_TRUE(Window->isVisible());
  EXPECT_TRUE(ShownContains(QStringLiteral("Changes are pending in ") + toolName + QLatin1Char('.')))
      << Shown.join(" | ").toStdString();

  Activate(Tool);
  YesAnswer = mrYes;  // the question before Undo
  Window->UnDo();
  YesAnswer = mrNone;
  EXPECT_TRUE(GetDataMan()->ObjNotFound(ShelfClass, first));
  EXPECT_TRUE(GetDataMan()->ObjNotFound(ShelfClass, second));
  Shown.clear();
  Window->Commit();
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
  for (int key : {first, second}) {
    const auto stored = Stored(ShelfClass, key, {ShelfName});
    EXPECT_FALSE(stored.count(ShelfName)) << key << " " << stored.at(ShelfName);
  }
}

}  // namespace
