// The Data page's cells typed into as a user in each locale types: dates with one-digit days and
// months and two-digit years, decimals with the locale's separator, a time in the hour summer time
// skips; and a text a cell refuses, which keeps the cursor where it was typed. Values read back by a
// second session after Save.
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QTest>
#include <cstdlib>
#include <ctime>

#include "support/WireSession.h"
#include "tools/classdata/ClassToolServerTest.h"

namespace {

constexpr int FittingClass = 1522, Hinge = 1;
constexpr int FittingWeight = 15221, FittingPieces = 15224, FittingFitted = 15226, FittingSpare = 15228;

class ClassDataTypedTest : public ClassToolServerTest {
 protected:
  static void SetUpTestSuite() {
    StartServer({});
    if (HasFatalFailure()) return;
    AddUser(FServer->DbFile(), "editor", 1);  // a second session's user
  }
  // A fixed day to read and store at: in Berlin the day runs an hour or two ahead of the server's, so
  // the day of the clock would store a value the server takes up only at its own midnight.
  void SetUp() override {
    rtl::SetTodaySource([] { return rtl::EncodeDate(2026, 3, 10) + 0.5; });
    ClassToolServerTest::SetUp();
  }
  void TearDown() override {
    ClassToolServerTest::TearDown();
    QLocale::setDefault(QLocale::c());
    rtl::SetTodaySource({});
  }

  TfrmClassData* OpenIn(const QLocale& locale) {
    QLocale::setDefault(locale);
    TfrmClassData* tool = Open();
    if (!tool) return nullptr;
    OpenData(tool, QStringLiteral("Fitting"));
    return HasFatalFailure() ? nullptr : tool;
  }
  std::map<int32_t, std::string> Stored(int objKey, const std::vector<int32_t>& facts) {
    return WireSession::ReadFactsElsewhere(*FServer, "editor", FittingClass, objKey, facts);
  }
  void Save(TfrmClassData* tool) {
    Leave(tool);
    Shown.clear();
    Window->Commit();
    EXPECT_FALSE(GetDataMan()->IsClassLocked(FittingClass)) << Shown.join(" | ").toStdString();
  }
  void NextLocale() {
    ReleaseEdits();
    CloseMainWindow();
    ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  }
};

// The process's time zone for a scope.
struct ZoneScope {
  explicit ZoneScope(const char* zone) {
    if (const char* old = std::getenv("TZ")) Old = old, HadOld = true;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneScope() {
    if (HadOld) setenv("TZ", Old.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string Old;
  bool HadOld = false;
};

// The server's text for a date-time: its day number, with the time of day as the fraction.
double DayNumber(QDate date, QTime time = QTime(0, 0)) {
  return double(QDate(1899, 12, 30).daysTo(date)) + time.msecsSinceStartOfDay() / 86400000.0;
}

}  // namespace

// Every locale reads a date in its own order with one or two digits for day and month and a two-digit
// year by the cut-off, and a decimal with its own separator. Slips: "1.2.26" refused in de_DE where
// "01.02.26" is taken, en_GB refusing two-digit years, a four-digit year cut.
TEST_F(ClassDataTypedTest, DatesAndDecimalsAsEachLocaleWritesThem) {
  struct Typed {
    QString Date;
    QDate Read;
  };
  struct Case {
    QLocale Locale;
    std::vector<Typed> Dates;
    QString Decimal;
  };
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany),
       {{"1.2.26", {2026, 2, 1}}, {"1.2.2026", {2026, 2, 1}}, {"17.12.2026", {2026, 12, 17}}, {"01.02.26", {2026, 2, 1}},
        {"3.4.70", {1970, 4, 3}}},
       "3,5"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom),
       {{"10/12/25", {2025, 12, 10}}, {"1/2/2026", {2026, 2, 1}}, {"3/4/70", {1970, 4, 3}}},
       "3.5"},
      {QLocale(QLocale::English, QLocale::UnitedStates),
       {{"12/10/25", {2025, 12, 10}}, {"2/1/2026", {2026, 2, 1}}, {"4/3/70", {1970, 4, 3}}},
       "3.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    TfrmClassData* tool = OpenIn(c.Locale);
    ASSERT_NE(tool, nullptr);
    const int row = Row(tool, Hinge);
    for (const Typed& t : c.Dates) {
      SCOPED_TRACE(t.Date.toStdString());
      ASSERT_TRUE(TypeIntoEditor(tool, row, "Fitted", t.Date));
      Leave(tool);
      EXPECT_EQ(tool->ObjSet->FieldByName("Fitted")->Value().toDateTime().date(), t.Read)
          << Shown.join(" | ").toStdString();
    }
    ASSERT_TRUE(TypeIntoEditor(tool, row, "Weight", c.Decimal));
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
    ASSERT_NO_FATAL_FAILURE(Save(tool));
    const auto stored = Stored(Hinge, {FittingFitted, FittingWeight});
    ASSERT_TRUE(stored.count(FittingFitted) && stored.count(FittingWeight));
    EXPECT_DOUBLE_EQ(std::stod(stored.at(FittingFitted)), DayNumber(c.Dates.back().Read));
    EXPECT_EQ(stored.at(FittingWeight), "3.5");
    ASSERT_NO_FATAL_FAILURE(NextLocale());
  }
}

// A time in the half hour summer time skips in Berlin is a wall-clock value like any other: typed, it
// is stored; stored, the cell shows it and a second session reads it. Slip: the local conversion makes
// no time of it, so the cell is empty and the typed text refused.
TEST_F(ClassDataTypedTest, ATimeInTheHourSummerTimeSkipsIsShownAndTaken) {
  const ZoneScope zone("Europe/Berlin");
  TfrmClassData* tool = OpenIn(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_NE(tool, nullptr);
  const int row = Row(tool, Hinge);
  ASSERT_TRUE(TypeIntoEditor(tool, row, "Fitted", QStringLiteral("29.03.2026 02:30")));
  Leave(tool);
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
  EXPECT_EQ(Cell(tool, row, "Fitted"), QStringLiteral("29.03.2026 02:30"));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  const auto stored = Stored(Hinge, {FittingFitted});
  ASSERT_TRUE(stored.count(FittingFitted));
  EXPECT_NEAR(std::stod(stored.at(FittingFitted)), DayNumber({2026, 3, 29}, {2, 30}), 1e-6);

  // A new session shows what is stored.
  ASSERT_NO_FATAL_FAILURE(NextLocale());
  tool = OpenIn(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(Cell(tool, Row(tool, Hinge), "Fitted"), QStringLiteral("29.03.2026 02:30"));
}

// A text the cell refuses keeps the cursor: after the message the editor is still open on the refused
// cell with the text typed, selected, and the next keys mend it there, whether Return or Tab left it.
// An earlier edit of the row stays pending. Slips: the cell emptied, the editor moved on to the next
// column (Spare), where a "5" meant for Pieces lands.
TEST_F(ClassDataTypedTest, ARefusedCellKeepsTheCursorAndTheTypedText) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
    SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Tab");
    TfrmClassData* tool = OpenIn(QLocale::c());
    ASSERT_NE(tool, nullptr);
    TRConfigObjGrid* grid = tool->grdObjectGrid;
    const int row = Row(tool, Hinge);
    const int spareBefore = Ref(FittingClass, Hinge, FittingSpare);
    ASSERT_TRUE(TypeIntoEditor(tool, row, "Weight", QStringLiteral("7.25")));  // pending before the refusal
    ASSERT_TRUE(TypeIntoEditor(tool, row, "Pieces", QStringLiteral("abc"), key));
    EXPECT_TRUE(ShownContains(QStringLiteral("'abc' is not a valid integer value for field 'Pieces'")))
        << Shown.join(" | ").toStdString();
    EXPECT_EQ(grid->currentIndex().column(), Column(tool, "Pieces"));
    EXPECT_EQ(grid->currentIndex().row(), row);
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    ASSERT_NE(editor, nullptr) << "the editor closed";
    EXPECT_EQ(editor->text(), QStringLiteral("abc"));
    EXPECT_EQ(QApplication::focusWidget(), editor);
    Shown.clear();
    QTest::keyClicks(editor, QStringLiteral("5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    Leave(tool);
    EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
    EXPECT_EQ(tool->ObjSet->FieldByName("Pieces")->AsInteger(), 5);
    ASSERT_NO_FATAL_FAILURE(Save(tool));
    const auto stored = Stored(Hinge, {FittingPieces, FittingSpare, FittingWeight});
    EXPECT_EQ(stored.count(FittingPieces) ? stored.at(FittingPieces) : "none", "5");
    EXPECT_EQ(stored.count(FittingSpare) ? stored.at(FittingSpare) : "none", std::to_string(spareBefore));
    EXPECT_EQ(stored.count(FittingWeight) ? stored.at(FittingWeight) : "none", "7.25");
    ASSERT_NO_FATAL_FAILURE(NextLocale());
  }
}

// Esc in the refused cell takes the text back: the editor closes, the stored value stays.
TEST_F(ClassDataTypedTest, EscInARefusedCellTakesTheTextBack) {
  TfrmClassData* tool = OpenIn(QLocale::c());
  ASSERT_NE(tool, nullptr);
  TRConfigObjGrid* grid = tool->grdObjectGrid;
  const int row = Row(tool, Hinge);
  const int before = tool->ObjSet->FieldByName("Pieces")->AsInteger();
  ASSERT_TRUE(TypeIntoEditor(tool, row, "Pieces", QStringLiteral("abc")));
  auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(grid->indexWidget(grid->model()->index(row, Column(tool, "Pieces"))), nullptr);
  EXPECT_EQ(tool->ObjSet->FieldByName("Pieces")->AsInteger(), before);
  // The grid moves freely again.
  grid->setCurrentIndex(grid->model()->index(row, Column(tool, "Weight")));
  EXPECT_EQ(grid->currentIndex().column(), Column(tool, "Weight"));
}

// Infinity and NaN by any of their names are no numbers: a decimal cell refuses them as it refuses
// any text that is no number, naming the text, and the stored value stays, as another session reads
// after Save. Slip: the locale's reading took "nan" and "inf", and the server kept NaN as no value.
TEST_F(ClassDataTypedTest, InfinityAndNaNAreRefusedLikeAnyTextThatIsNoNumber) {
  for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    SCOPED_TRACE(locale.name().toStdString());
    TfrmClassData* tool = OpenIn(locale);
    ASSERT_NE(tool, nullptr);
    const int row = Row(tool, Hinge);
    ASSERT_TRUE(TypeIntoEditor(tool, row, "Weight", locale.toString(4.5)));
    Leave(tool);
    for (const char* typed : {"nan", "NaN", "inf", "-inf", "Infinity"}) {
      SCOPED_TRACE(typed);
      Shown.clear();
      ASSERT_TRUE(TypeIntoEditor(tool, row, "Weight", QLatin1String(typed)));
      EXPECT_TRUE(ShownContains(QStringLiteral("'%1'").arg(QLatin1String(typed)))) << Shown.join(" | ").toStdString();
      if (auto* editor = qobject_cast<QLineEdit*>(tool->grdObjectGrid->indexWidget(tool->grdObjectGrid->currentIndex())))
        QTest::keyClick(editor, Qt::Key_Escape);  // takes the refused text back
      QApplication::processEvents();
      Leave(tool);
      EXPECT_DOUBLE_EQ(tool->ObjSet->FieldByName("Weight")->AsFloat(), 4.5);
    }
    ASSERT_NO_FATAL_FAILURE(Save(tool));
    const auto stored = Stored(Hinge, {FittingWeight});
    EXPECT_EQ(stored.count(FittingWeight) ? stored.at(FittingWeight) : "none", "4.5");
    ASSERT_NO_FATAL_FAILURE(NextLocale());
  }
}

// Save clicked while the cell's editor still holds the typing stores what the editor shows: the Save
// button takes no keyboard, so nothing else ends the edit first. Read back by another session.
TEST_F(ClassDataTypedTest, SaveWithTheCellsEditorOpenStoresWhatItShows) {
  TfrmClassData* tool = OpenIn(QLocale(QLocale::English, QLocale::UnitedKingdom));
  ASSERT_NE(tool, nullptr);
  QLineEdit* editor = OpenEditor(tool, Row(tool, Hinge), "Weight");
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, QStringLiteral("8.5"));
  Shown.clear();
  Window->btnCommit->click();
  QApplication::processEvents();
  EXPECT_FALSE(GetDataMan()->IsClassLocked(FittingClass)) << Shown.join(" | ").toStdString();
  const auto stored = Stored(Hinge, {FittingWeight});
  EXPECT_EQ(stored.count(FittingWeight) ? stored.at(FittingWeight) : "none", "8.5");
}

// A decimal saved in a German session keeps its value when a session in another locale saves the same
// object again without touching it (slip: the number kept as the text the first locale typed, read by
// the second as 2125).
TEST_F(ClassDataTypedTest, ADecimalSavedInOneLocaleSurvivesASaveOfItsObjectInAnother) {
  TfrmClassData* tool = OpenIn(QLocale(QLocale::German, QLocale::Germany));
  ASSERT_NE(tool, nullptr);
  ASSERT_TRUE(TypeIntoEditor(tool, Row(tool, Hinge), "Weight", QStringLiteral("2,125")));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  ASSERT_NO_FATAL_FAILURE(NextLocale());
  tool = OpenIn(QLocale(QLocale::English, QLocale::UnitedKingdom));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(Cell(tool, Row(tool, Hinge), "Weight"), QStringLiteral("2.125"));
  ASSERT_TRUE(TypeIntoEditor(tool, Row(tool, Hinge), "Pieces", QStringLiteral("9")));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  const auto stored = Stored(Hinge, {FittingWeight, FittingPieces});
  EXPECT_EQ(stored.count(FittingWeight) ? stored.at(FittingWeight) : "none", "2.125");
  EXPECT_EQ(stored.count(FittingPieces) ? stored.at(FittingPieces) : "none", "9");
}

// A refused value taken back with Esc leaves nothing behind: Save then stores nothing of the row and
// ends with the class unlocked, and another user's session edits and saves the same object.
TEST_F(ClassDataTypedTest, ARefusedValueTakenBackLeavesNothingForSaveOrAnotherSession) {
  TfrmClassData* tool = OpenIn(QLocale(QLocale::English, QLocale::UnitedKingdom));
  ASSERT_NE(tool, nullptr);
  const int row = Row(tool, Hinge);
  const auto before = Stored(Hinge, {FittingPieces, FittingWeight});
  ASSERT_TRUE(TypeIntoEditor(tool, row, "Pieces", QStringLiteral("abc")));
  EXPECT_TRUE(ShownContains(QStringLiteral("a whole number"))) << Shown.join(" | ").toStdString();
  auto* editor = qobject_cast<QLineEdit*>(tool->grdObjectGrid->indexWidget(tool->grdObjectGrid->currentIndex()));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  Mark();
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_TRUE(Calls("KVO_DefineFBEx").isEmpty()) << Calls("KVO_DefineFBEx").join('\n').toStdString();
  EXPECT_EQ(Stored(Hinge, {FittingPieces, FittingWeight}), before);

  ReleaseEdits();
  CloseMainWindow();
  ASSERT_NO_FATAL_FAILURE(PrepareLogin());
  tool = Open(QStringLiteral("editor"));
  ASSERT_NE(tool, nullptr);
  ASSERT_NO_FATAL_FAILURE(OpenData(tool, QStringLiteral("Fitting")));
  Shown.clear();
  ASSERT_TRUE(TypeIntoEditor(tool, Row(tool, Hinge), "Pieces", QStringLiteral("6")));
  ASSERT_NO_FATAL_FAILURE(Save(tool));
  EXPECT_TRUE(Shown.isEmpty()) << Shown.join(" | ").toStdString();
  // Read by the first user now, as the second is the window's.
  const auto after = WireSession::ReadFactsElsewhere(*FServer, "admin", FittingClass, Hinge, {FittingPieces});
  EXPECT_EQ(after.count(FittingPieces) ? after.at(FittingPieces) : "none", "6");
}
