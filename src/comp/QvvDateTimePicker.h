#pragma once
// The date controls of the tool windows: the calendar settings every
// drop-down calendar shares, the date-time edit with that calendar and the
// program's read-only look, and a picker that reports each value once.
#include <QCalendarWidget>
#include <QColor>
#include <QDateTimeEdit>
#include <QLocale>
#include <QFont>
#include <array>
#include <functional>

#include "platform/rtl/DateTime.h"

// Today's date as the calendars mark it; tests give a fixed one.
QDate CalendarToday();
void SetCalendarClock(std::function<QDate()> today);  // empty: the real date

enum TQvvCalendarGrid { cgNoGrid, cgGrid };
enum TQvvBevelStyle { sbasNone, sbasCircle };

// How one day cell of the calendar is drawn.
struct TQvvCellLook {
  QColor Background;
  QColor Text;
  QColor Bevel;  // invalid: no bevel
  bool operator==(const TQvvCellLook&) const = default;
};

class TQvvCalendarSettings : public QObject {
  Q_OBJECT
 public:
  explicit TQvvCalendarSettings(QObject* parent = nullptr);

  QColor BackgroundColor;
  QColor DateBevelHighlightColor;  // the bevel round the selected day
  QColor OtherMonthDayColor;       // days of the previous and next month
  QColor SelectedDayColor;         // the selected day's background
  QColor TodayColor;               // today's text and bevel
  TQvvCalendarGrid Grid = cgNoGrid;
  TQvvBevelStyle TodayBevel = sbasCircle;
  TQvvBevelStyle SelectedBevel = sbasCircle;
  Qt::DayOfWeek FirstWeekDay = Qt::Monday;
  QColor HeaderBackgroundColor;
  std::array<QColor, 7> DayHeaderColors;  // Monday to Sunday
  QFont HeaderFont;
  QFont DateDisplayFont;
  QFont CalendarFont;

  // The look of a day cell in a calendar showing shownMonth.
  TQvvCellLook CellLook(QDate date, int shownMonth, QDate selected, QDate today) const;
  // Gives a calendar the first weekday, grid, header and fonts.
  void ApplyTo(QCalendarWidget* calendar) const;
};

// The drop-down calendar: draws its days as its settings say.
class TQvvCalendar : public QCalendarWidget {
  Q_OBJECT
 public:
  TQvvCalendar(const TQvvCalendarSettings* settings, QWidget* parent = nullptr);

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;

 private:
  const TQvvCalendarSettings* FSettings;
};

class TQvvDateTimePicker : public QDateTimeEdit {
  Q_OBJECT
 public:
  explicit TQvvDateTimePicker(QWidget* parent = nullptr);

  TQvvCalendarSettings* CalendarSettings() const { return FSettings; }
  TQvvCalendar* Calendar() const { return FCalendar; }

  // Two-digit years below the cut-off are in the 2000s, the others in the 1900s.
  int CenturyCutOff() const { return FCenturyCutOff; }
  static QDate ApplyCenturyCutOff(QDate date, int cutOff);
  // Blanks between the date and the time part.
  int DateTimeGap() const { return FDateTimeGap; }
  // Picking a day in the calendar keeps the time (off: the time becomes 00:00:00).
  bool CalendarRetainTime = false;

  // A time-only edit whose value may be the end of the day ("24:00" typed):
  // it shows 00:00:00, and EndOfDay says it is the day's end, not its start.
  // Where it is not allowed, "24:00" is refused as any text that makes no
  // time is: with a message naming it, the edit keeping the time it had.
  bool EndOfDayAllowed = false;
  bool EndOfDay() const { return FEndOfDay; }

  // The least width of the drop-down calendar: the seven short day names in
  // the program's font, plus 80.
  int DropDownMinWidth() const;
  QSize sizeHint() const override;

  // Reads what was typed since the edit was entered, as Return or Tab do
  // before they move on: false when it makes no date or time. Then the
  // refusal is said, and the edit keeps the text typed and the keyboard, so
  // the user mends it (Esc takes the value it had back).
  bool TakeTyped();
  // A date or time being typed, not yet read (a refused one being mended).
  bool Typing() const { return FDateTyping || FClockTyping; }
  // Drops what is being typed: the edit shows the value it had.
  void DropTyping();

  // Whether the user gave the edit a value since ClearEdited (typed and
  // taken, picked in the calendar, a part stepped or typed): a grid cell
  // entered and left untouched writes nothing.
  bool Edited() const { return FEdited; }
  void ClearEdited() { FEdited = false; }
  void stepBy(int steps) override;

 protected:
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool ShowsTimeOnly() const;
  void UpdateFormat();
  void UpdateDropDownWidth();
  void CalendarPicked(QDate date);
  void EditingDone();
  bool HasTwoDigitYear() const;

  TQvvCalendarSettings* FSettings;
  TQvvCalendar* FCalendar;
  int FCenturyCutOff = 66;
  int FDateTimeGap = 2;
  bool FYearTyped = false;
  bool FMovedOn = false;  // the last digit filled its part and moved on
  bool FFreshEntry = false;  // entered or clicked, nothing typed yet
  // A time-only edit entered afresh takes what is typed as a clock reading,
  // whatever its display format (24 hours or AM/PM): the keys typed so far.
  QString FClockTyped;
  bool FClockTyping = false;
  QTime FTimeBefore;  // the time before the typing began, kept when what is typed is refused
  bool FEndOfDay = false;
  bool FEdited = false;
  bool FReplaceTyped = false;  // all selected while typing: the next key replaces what was typed
  bool TypeClockKey(QKeyEvent* event);
  // Reads the keys typed as a whole; refused when they make no time. A refused
  // text is kept for mending (keep) or gives the value it had back.
  bool FinishClockTyping(bool keep = false);
  // A date edit entered afresh takes what is typed as a whole, read as every
  // date field reads it (rtl::ReadDateTimeText): its sections would put a
  // one-digit day or a four-digit year in the wrong part.
  QString FDateTyped;
  bool FDateTyping = false;
  QDateTime FDateBefore;  // kept when what is typed is refused
  bool TypeDateKey(QKeyEvent* event);
  void ShowTyped(const QString& typed);
  void ShowValueText();
  void EndTyping(const QDateTime& value);
  bool FinishDateTyping(bool keep = false);
};

// The date or time edit that focused is or lies in (its own line edit); null for none.
TQvvDateTimePicker* PickerOf(QWidget* focused);

// The refusals of a date or time typed: they say the form one takes (a date in the locale's short form).
QString InvalidDateText(const QString& typed, const QLocale& locale);
QString InvalidTimeText(const QString& typed);

// The time a clock reading typed so far stands for: "8", "08:30", "0830",
// "17:45:10", "9:15 pm"; invalid when it is none.
QTime ClockReading(const QString& typed);
// "24", "24:00", "2400", "24:00:00": the end of the day, which no time of day holds.
bool IsEndOfDay(const QString& typed);

// A date-time edit that reports a value only when it differs from the last one
// it reported.
class TRDateTimePicker : public QDateTimeEdit {
  Q_OBJECT
 public:
  using TNotifyEvent = std::function<void(QObject* sender)>;
  explicit TRDateTimePicker(QWidget* parent = nullptr);

  TNotifyEvent OnChange;
  TDateTime LastReported() const { return FLastValue; }
  // The control's change notification: false when it was swallowed.
  bool DateTimeChange(const QDateTime& value);

 private:
  TDateTime FLastValue = 0;
};
