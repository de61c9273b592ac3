#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "comp/CompTestSupport.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/shared/global/QvgGlobals.h"

namespace {

const QLocale kUS(QLocale::English, QLocale::UnitedStates);

class DateControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCalendarClock([] { return QDate(2021, 3, 10); }); }
  void TearDown() override { SetCalendarClock({}); }
};

TEST(CenturyCutOffTest, TwoDigitYearsBelowSixtySixAreInTheTwoThousands) {
  struct Case {
    QDate typed;
    QDate placed;
  };
  const Case cases[] = {
      {QDate(1965, 5, 1), QDate(2065, 5, 1)}, {QDate(2065, 5, 1), QDate(2065, 5, 1)},
      {QDate(2066, 5, 1), QDate(1966, 5, 1)}, {QDate(1966, 5, 1), QDate(1966, 5, 1)},
      {QDate(1900, 1, 1), QDate(2000, 1, 1)}, {QDate(2099, 12, 31), QDate(1999, 12, 31)},
      {QDate(2000, 2, 29), QDate(2000, 2, 29)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TQvvDateTimePicker::ApplyCenturyCutOff(c.typed, 66), c.placed) << c.typed.toString(Qt::ISODate).toStdString();
  EXPECT_FALSE(TQvvDateTimePicker::ApplyCenturyCutOff(QDate(), 66).isValid());
}

TEST_F(DateControlsTest, TypedTwoDigitYearIsPlacedByTheCutOffButAProgramValueKeepsItsCentury) {
  TQvvDateTimePicker picker;
  picker.setLocale(kUS);
  ASSERT_TRUE(picker.displayFormat().contains(QLatin1String("yy")));
  ASSERT_FALSE(picker.displayFormat().contains(QLatin1String("yyyy")));
  EXPECT_EQ(picker.CenturyCutOff(), 66);
  picker.show();
  QApplication::setActiveWindow(&picker);
  picker.setFocus();
  auto typeYear = [&](const char* digits) {
    picker.setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClicks(&picker, QString::fromLatin1(digits));
    QTest::keyClick(&picker, Qt::Key_Return);
  };
  picker.setDateTime(QDateTime(QDate(2021, 3, 4), QTime(10, 11, 12)));
  typeYear("70");
  EXPECT_EQ(picker.date(), QDate(1970, 3, 4));
  typeYear("65");
  EXPECT_EQ(picker.date(), QDate(2065, 3, 4));
  EXPECT_EQ(picker.time(), QTime(10, 11, 12));

  picker.setDate(QDate(1950, 6, 7));
  picker.setSelectedSection(QDateTimeEdit::DaySection);
  QTest::keyClicks(&picker, QStringLiteral("8"));
  QTest::keyClick(&picker, Qt::Key_Return);
  EXPECT_EQ(picker.date(), QDate(1950, 6, 8));
}

// A date typed after a click anywhere in the edit is read whole, as each locale writes it. Slip: the
// clicked part takes the digits ("1.2.26" clicked at the time became 00:22:06, the date unchanged). An
// arrow key after the click still edits the part it is on.
TEST_F(DateControlsTest, ADateTypedAfterAClickIsReadWhole) {
  const struct {
    QLocale Locale;
    const char* Typed;
  } cases[] = {{kUS, "2/1/26"}, {QLocale(QLocale::English, QLocale::UnitedKingdom), "1/2/26"},
               {QLocale(QLocale::German, QLocale::Germany), "1.2.26"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    QLocale::setDefault(c.Locale);
    QWidget form;
    auto* picker = new TQvvDateTimePicker(&form);
    auto* other = new QLineEdit(&form);
    auto* box = new QVBoxLayout(&form);
    box->addWidget(picker);
    box->addWidget(other);
    picker->setDateTime(QDateTime(QDate(2026, 12, 17), QTime(10, 11, 12)));
    form.show();
    QApplication::setActiveWindow(&form);
    other->setFocus();
    // The click at the right end, on the time; the focus comes by the click.
    QTest::mouseClick(picker->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(picker->width() - 30, picker->height() / 2));
    picker->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(picker, QString::fromLatin1(c.Typed));
    other->setFocus();
    EXPECT_EQ(picker->dateTime(), QDateTime(QDate(2026, 2, 1), QTime(0, 0)));  // a date alone is that day's start
    // Clicked, then an arrow: the part's own editing.
    picker->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(picker->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(5, picker->height() / 2));
    picker->setSelectedSection(QDateTimeEdit::YearSection);
    QTest::keyClick(picker, Qt::Key_Up);
    EXPECT_EQ(picker->date(), QDate(2027, 2, 1));
    // A click into the edit that has the keyboard already: the whole date again.
    QTest::mouseClick(picker->findChild<QLineEdit*>(), Qt::LeftButton, {}, QPoint(picker->width() - 30, picker->height() / 2));
    QTest::keyClicks(picker, QString::fromLatin1(c.Typed));
    QTest::keyClick(picker, Qt::Key_Return);
    EXPECT_EQ(picker->date(), QDate(2026, 2, 1));
  }
  QLocale::setDefault(QLocale::c());
}

TEST_F(DateControlsTest, NewPickerIs175WideAndTakesADateFollowedByATime) {
  TQvvDateTimePicker picker;
  picker.setLocale(kUS);
  EXPECT_EQ(picker.width(), 175);
  EXPECT_EQ(picker.sizeHint().width(), 175);
  EXPECT_TRUE(picker.calendarPopup());
  EXPECT_EQ(picker.DateTimeGap(), 2);
  EXPECT_EQ(picker.displayFormat(), kUS.dateFormat(QLocale::ShortFormat) + QStringLiteral("  h:mm:ss AP"));
  const QAbstractSpinBox& box = picker;
  QString text = QStringLiteral("3/4/21  10:11:12 AM");
  int pos = 0;
  EXPECT_EQ(box.validate(text, pos), QValidator::Acceptable);
  QString dateOnly = QStringLiteral("3/4/21");
  EXPECT_NE(box.validate(dateOnly, pos), QValidator::Acceptable);
}

TEST_F(DateControlsTest, PickingADayInTheCalendarClearsTheTime) {
  TQvvDateTimePicker picker;
  picker.setDateTime(QDateTime(QDate(2021, 3, 4), QTime(10, 11, 12)));
  emit picker.Calendar()->clicked(QDate(2021, 3, 9));
  EXPECT_EQ(picker.dateTime(), QDateTime(QDate(2021, 3, 9), QTime(0, 0)));
  picker.CalendarRetainTime = true;
  picker.setTime(QTime(8, 0));
  emit picker.Calendar()->activated(QDate(2021, 3, 12));
  EXPECT_EQ(picker.dateTime(), QDateTime(QDate(2021, 3, 12), QTime(8, 0)));
}

TEST_F(DateControlsTest, ReadOnlyPickerIsLightAndSkippedByTab) {
  QWidget form;
  auto* layout = new QVBoxLayout(&form);
  auto* before = new QLineEdit(&form);
  auto* picker = new TQvvDateTimePicker(&form);
  auto* after = new QLineEdit(&form);
  layout->addWidget(before);
  layout->addWidget(picker);
  layout->addWidget(after);
  form.show();
  QApplication::setActiveWindow(&form);

  picker->setReadOnly(true);
  EXPECT_EQ(picker->palette().color(QPalette::Base), ReadOnlyLookColor(true, true));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), after);

  picker->setReadOnly(false);
  EXPECT_EQ(picker->palette().color(QPalette::Base), ReadOnlyLookColor(true, false));
  before->setFocus();
  QTest::keyClick(before, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), picker);

  picker->setEnabled(false);
  EXPECT_EQ(picker->palette().color(QPalette::Disabled, QPalette::Base), ReadOnlyLookColor(false, false));
}

TEST_F(DateControlsTest, CalendarStartsOnMondayWithoutGridAndMarksToday) {
  TQvvDateTimePicker picker;
  QCalendarWidget* cal = picker.Calendar();
  const TQvvCalendarSettings& s = *picker.CalendarSettings();
  EXPECT_EQ(cal->firstDayOfWeek(), Qt::Monday);
  EXPECT_FALSE(cal->isGridVisible());
  EXPECT_EQ(cal->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
  EXPECT_EQ(cal->headerTextFormat().background().color(), s.HeaderBackgroundColor);
  const QColor highlight = QApplication::palette().color(QPalette::Highlight);
  for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
    EXPECT_EQ(cal->weekdayTextFormat(Qt::DayOfWeek(d)).foreground().color(), highlight) << d;

  const QDate today = CalendarToday();
  ASSERT_EQ(today, QDate(2021, 3, 10));
  const QDate selected(2021, 3, 4);
  const QColor text = QApplication::palette().color(QPalette::Text);
  struct Case {
    const char* name;
    QDate date;
    TQvvCellLook look;
  };
  const Case cases[] = {
      {"today", today, {s.BackgroundColor, QColor(255, 0, 0), QColor(255, 0, 0)}},
      {"selected", selected, {s.SelectedDayColor, text, highlight}},
      {"plain day", QDate(2021, 3, 5), {s.BackgroundColor, text, QColor()}},
      {"next month", QDate(2021, 4, 1), {s.BackgroundColor, QColor(0xC0, 0xC0, 0xC0), QColor()}},
      {"previous month", QDate(2021, 2, 28), {s.BackgroundColor, QColor(0xC0, 0xC0, 0xC0), QColor()}},
  };
  for (const Case& c : cases) EXPECT_EQ(s.CellLook(c.date, 3, selected, today), c.look) << c.name;
}

TEST_F(DateControlsTest, DropDownWidensForLongShortDayNames) {
  TQvvDateTimePicker picker;
  auto namesWidth = [&] {
    const QFontMetrics fm(GlobalFont());
    int w = 0;
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d) w += fm.horizontalAdvance(picker.locale().dayName(d, QLocale::ShortFormat));
    return w;
  };
  const QFont saved = GlobalFont();
  GlobalFont().setPointSize(28);
  picker.setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));  // "seg.", "ter.", ... in a large font
  EXPECT_EQ(picker.DropDownMinWidth(), namesWidth() + 80);
  EXPECT_GE(picker.Calendar()->minimumWidth(), namesWidth() + 80);
  EXPECT_GT(picker.Calendar()->minimumWidth(), picker.Calendar()->QCalendarWidget::minimumSizeHint().width());
  GlobalFont() = saved;
}

TEST(RDateTimePickerTest, AnEqualValueIsReportedOnce) {
  TRDateTimePicker picker;
  int changes = 0;
  picker.OnChange = [&](QObject* sender) {
    EXPECT_EQ(sender, &picker);
    ++changes;
  };
  const QDateTime a(QDate(2021, 3, 4), QTime(10, 0));
  const QDateTime b(QDate(2021, 3, 5), QTime(10, 0));
  EXPECT_TRUE(picker.DateTimeChange(a));
  EXPECT_FALSE(picker.DateTimeChange(a));
  EXPECT_EQ(changes, 1);
  picker.setDateTime(b);
  picker.setDateTime(a);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(picker.LastReported(), rtl::FromQDateTime(a));
  // The start value is the zero date: a notification of it is swallowed too.
  TRDateTimePicker fresh;
  EXPECT_FALSE(fresh.DateTimeChange(QDateTime(QDate(1899, 12, 30), QTime(0, 0))));
}

TEST_F(DateControlsTest, ScreenshotOfTheDropDown) {
  QWidget form;
  form.resize(300, 260);
  auto* picker = new TQvvDateTimePicker(&form);
  picker->setLocale(kUS);
  picker->move(10, 10);
  picker->setDateTime(QDateTime(QDate(2021, 3, 4), QTime(10, 11, 12)));
  form.show();
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(picker->width() - 8, picker->height() / 2));  // the arrow
  QWidget* popup = picker->Calendar()->window();
  ASSERT_TRUE(popup->isVisible());
  SaveWithPopup(&form, popup, QStringLiteral("comp_date_dropdown.png"));
  popup->hide();
}

// A clock reading typed into a time edit: hours alone, hours and minutes with
// or without a separator, seconds, AM and PM; what is no time is invalid (the
// edit refuses it when left), and 24:00 is the end of the day, no time of it.
TEST(ClockReadingTest, TypedReadingsAreTimesOnTheClock) {
  const struct {
    const char* Typed;
    QTime Time;
  } cases[] = {
      {"8", QTime(8, 0)},       {"08", QTime(8, 0)},        {"8:", QTime(8, 0)},        {"8:3", QTime(8, 3)},
      {"8:30", QTime(8, 30)},   {"083", QTime(8, 3)},       {"0830", QTime(8, 30)},     {"830", QTime(8, 30)},
      {"123", QTime(1, 23)},    {"17:45:10", QTime(17, 45, 10)}, {"174510", QTime(17, 45, 10)},
      {"9:15 pm", QTime(21, 15)}, {"12 am", QTime(0, 0)},   {"12pm", QTime(12, 0)},     {"23:59", QTime(23, 59)},
      {"24", QTime()},          {"8:60", QTime()},          {"13 pm", QTime()},         {"1:2:3:4", QTime()},
      {"", QTime()},            {"pm", QTime()},            {"1234567", QTime()},
      {"930", QTime(9, 30)},    {"745", QTime(7, 45)},      {"415", QTime(4, 15)},      {"93", QTime()},
      {"24:00", QTime()},
  };
  for (const auto& c : cases) EXPECT_EQ(ClockReading(QString::fromLatin1(c.Typed)), c.Time) << c.Typed;
  for (const char* end : {"24", "24:00", "2400", "24:00:00", " 24:00 "}) EXPECT_TRUE(IsEndOfDay(QString::fromLatin1(end))) << end;
  for (const char* other : {"2", "240", "24:01", "0:00", "12:00"}) EXPECT_FALSE(IsEndOfDay(QString::fromLatin1(other))) << other;
}

}  // namespace
