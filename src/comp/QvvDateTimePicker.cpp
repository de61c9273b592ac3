#include "src/comp/QvvDateTimePicker.h"

#include <QRegularExpression>

#include <QApplication>
#include <QFontMetrics>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <algorithm>
#include <utility>

#include "platform/rtl/TypedText.h"
#include "src/comp/ReadOnlyLook.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"

// ---- Clock ----------------------------------------------------------------------

namespace {
std::function<QDate()>& TodaySource() {
  static std::function<QDate()> source;
  return source;
}

QColor SystemColor(QPalette::ColorRole role) { return QApplication::palette().color(QPalette::Active, role); }
}  // namespace

QDate CalendarToday() { return TodaySource() ? TodaySource()() : QDate::currentDate(); }
void SetCalendarClock(std::function<QDate()> today) { TodaySource() = std::move(today); }

// ---- Calendar settings ------------------------------------------------------------

TQvvCalendarSettings::TQvvCalendarSettings(QObject* parent)
    : QObject(parent),
      BackgroundColor(SystemColor(QPalette::Base)),
      DateBevelHighlightColor(SystemColor(QPalette::Highlight)),
      OtherMonthDayColor(0xC0, 0xC0, 0xC0),
      SelectedDayColor(SystemColor(QPalette::Base)),
      TodayColor(0xFF, 0x00, 0x00),
      HeaderBackgroundColor(SystemColor(QPalette::Base)),
      HeaderFont(GlobalFont()),
      DateDisplayFont(GlobalFont()),
      CalendarFont(GlobalFont()) {
  DayHeaderColors.fill(SystemColor(QPalette::Highlight));
}

TQvvCellLook TQvvCalendarSettings::CellLook(QDate date, int shownMonth, QDate selected, QDate today) const {
  TQvvCellLook look;
  look.Background = date == selected ? SelectedDayColor : BackgroundColor;
  if (date.month() != shownMonth) look.Text = OtherMonthDayColor;
  else if (date == today) look.Text = TodayColor;
  else look.Text = SystemColor(QPalette::Text);
  if (date == today && TodayBevel == sbasCircle) look.Bevel = TodayColor;
  else if (date == selected && SelectedBevel == sbasCircle) look.Bevel = DateBevelHighlightColor;
  return look;
}

void TQvvCalendarSettings::ApplyTo(QCalendarWidget* calendar) const {
  calendar->setFirstDayOfWeek(FirstWeekDay);
  calendar->setGridVisible(Grid != cgNoGrid);
  calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
  calendar->setFont(CalendarFont);
  QTextCharFormat header;
  header.setBackground(HeaderBackgroundColor);
  header.setFont(HeaderFont);
  calendar->setHeaderTextFormat(header);
  for (int d = Qt::Monday; d <= Qt::Sunday; ++d) {
    QTextCharFormat day;
    day.setForeground(DayHeaderColors[d - Qt::Monday]);
    calendar->setWeekdayTextFormat(static_cast<Qt::DayOfWeek>(d), day);
  }
  // The month and year above the days.
  if (QWidget* nav = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"))) nav->setFont(DateDisplayFont);
}

TQvvCalendar::TQvvCalendar(const TQvvCalendarSettings* settings, QWidget* parent)
    : QCalendarWidget(parent), FSettings(settings) {
  setObjectName(QStringLiteral("QvvCalendar"));
  FSettings->ApplyTo(this);
}

void TQvvCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
  const TQvvCellLook look = FSettings->CellLook(date, monthShown(), selectedDate(), CalendarToday());
  painter->save();
  painter->fillRect(rect, look.Background);
  if (look.Bevel.isValid()) {
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(look.Bevel, 1.5));
    const int side = std::min(rect.width(), rect.height()) - 3;
    QRect circle(0, 0, side, side);
    circle.moveCenter(rect.center());
    painter->drawEllipse(circle);
  }
  painter->setFont(FSettings->CalendarFont);
  painter->setPen(look.Text);
  painter->drawText(rect, Qt::AlignCenter, QString::number(date.day()));
  painter->restore();
}

// ---- Date-time edit ------------------------------------------------------------------

TQvvDateTimePicker::TQvvDateTimePicker(QWidget* parent)
    : QDateTimeEdit(parent), FSettings(new TQvvCalendarSettings(this)), FCalendar(new TQvvCalendar(FSettings)) {
  setCalendarPopup(true);
  setCalendarWidget(FCalendar);  // the edit's popup owns it
  connect(FCalendar, &QCalendarWidget::clicked, this, &TQvvDateTimePicker::CalendarPicked);
  connect(FCalendar, &QCalendarWidget::activated, this, &TQvvDateTimePicker::CalendarPicked);
  connect(this, &QAbstractSpinBox::editingFinished, this, &TQvvDateTimePicker::EditingDone);
  lineEdit()->installEventFilter(this);
  connect(this, &QDateTimeEdit::timeChanged, this, [this](QTime t) {
    if (t != QTime(0, 0)) FEndOfDay = false;
  });
  UpdateFormat();
  UpdateDropDownWidth();
  resize(sizeHint());
  ApplyReadOnlyLook(this, isReadOnly(), true);
}

QSize TQvvDateTimePicker::sizeHint() const { return {175, QDateTimeEdit::sizeHint().height()}; }

QDate TQvvDateTimePicker::ApplyCenturyCutOff(QDate date, int cutOff) {
  if (!date.isValid()) return date;
  const int yy = date.year() % 100;
  // Of 19yy and 20yy only 1900 and 2000 differ in leap days, and 00 maps to 2000.
  return QDate((yy < cutOff ? 2000 : 1900) + yy, date.month(), date.day());
}

int TQvvDateTimePicker::DropDownMinWidth() const {
  const QFontMetrics fm(GlobalFont());
  int width = 0;
  for (int d = Qt::Monday; d <= Qt::Sunday; ++d) width += fm.horizontalAdvance(locale().dayName(d, QLocale::ShortFormat));
  return width + 80;
}

bool TQvvDateTimePicker::HasTwoDigitYear() const {
  const QString format = displayFormat();
  return format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
}

void TQvvDateTimePicker::UpdateFormat() {
  const QLocale loc = locale();
  const QString date = loc.dateFormat(QLocale::ShortFormat);
  const QString time = LongTimeFormat(loc);
  setDisplayFormat(date + QString(FDateTimeGap, QLatin1Char(' ')) + time);
}

void TQvvDateTimePicker::UpdateDropDownWidth() {
  FCalendar->setLocale(locale());
  FCalendar->setMinimumWidth(std::max(DropDownMinWidth(), FCalendar->minimumSizeHint().width()));
}

void TQvvDateTimePicker::CalendarPicked(QDate date) {
  DropTyping();  // a day picked replaces whatever was being typed
  if (CalendarRetainTime || isReadOnly()) return;
  FEdited = true;
  setDateTime(QDateTime(date, QTime(0, 0)));
}

bool TQvvDateTimePicker::ShowsTimeOnly() const {
  return !(displayedSections() & QDateTimeEdit::DateSections_Mask);
}

void TQvvDateTimePicker::focusInEvent(QFocusEvent* event) {
  QDateTimeEdit::focusInEvent(event);
  // Back from a message or another window, typing goes on where it was.
  if (Typing()) return;
  FEndOfDay = false;
  FFreshEntry = event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
}

void TQvvDateTimePicker::mousePressEvent(QMouseEvent* event) {
  FFreshEntry = false;  // the drop-down button
  QDateTimeEdit::mousePressEvent(event);
}

// A click on the text and digits typed after it give a whole date or time,
// as on entering: the clicked part alone would take "1.2.26" typed at the
// time as 00:22:06. An arrow key after the click goes to the parts' own editing.
bool TQvvDateTimePicker::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::MouseButtonPress && !Typing()) FFreshEntry = true;
  return QDateTimeEdit::eventFilter(watched, event);
}

bool TQvvDateTimePicker::TakeTyped() {
  if (!Typing()) return true;
  return FClockTyping ? FinishClockTyping(true) : FinishDateTyping(true);
}

// Tab in an edit of a form: what was typed is read first, and a refused text keeps the keyboard.
bool TQvvDateTimePicker::focusNextPrevChild(bool next) {
  if (!TakeTyped()) return true;
  return QDateTimeEdit::focusNextPrevChild(next);
}

void TQvvDateTimePicker::DropTyping() {
  if (Typing()) EndTyping(dateTime());
}

void TQvvDateTimePicker::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const bool digit = !text.isEmpty() && text.front().isDigit();
  const int key = event->key();
  const bool modifier = key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
                        key == Qt::Key_AltGr;
  // A modifier alone (the Shift a keyboard needs for ":") changes nothing of what was typed before it.
  if (modifier) {
    QDateTimeEdit::keyPressEvent(event);
    return;
  }
  // Select all, then typing: what is typed replaces the whole and is read as
  // on entering, also over a refused text being mended (the sections' own
  // editing would take the value as it was before the typing).
  if (event->matches(QKeySequence::SelectAll) && !isReadOnly()) {
    if (Typing())
      FReplaceTyped = true;
    else
      FFreshEntry = true;
    lineEdit()->selectAll();
    event->accept();
    return;
  }
  // Return reads what was typed; a refused text stays for mending and the key goes no further
  // (in a grid it would end the cell's edit).
  const bool ends = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab;
  if (ends && !TakeTyped()) {
    event->accept();
    return;
  }
  // A date or time typed into an edit just entered replaces the whole value
  // and is read as a whole when the edit ends: the sections would put a
  // one-digit day or a four-digit year in the wrong part, and a clock reading
  // "930" in none.
  const bool fresh = std::exchange(FFreshEntry, false);
  if (fresh && digit && !isReadOnly() && !ShowsTimeOnly()) {
    FDateBefore = dateTime();
    FDateTyping = true;
    FDateTyped.clear();
  }
  if (FDateTyping && TypeDateKey(event)) return;
  if (fresh && digit && !isReadOnly() && ShowsTimeOnly()) {
    FTimeBefore = time();
    FEndOfDay = false;
    FClockTyping = true;
    FClockTyped.clear();
  }
  if (FClockTyping) {
    if (TypeClockKey(event)) return;
    // Another key (an arrow): the sections' own editing from the reading so far; Escape takes the time it had back.
    const QTime reading = ClockReading(FClockTyped);
    FClockTyping = false;
    FClockTyped.clear();
    setTime(reading.isValid() && key != Qt::Key_Escape ? reading : FTimeBefore);
    ShowValueText();
  }
  // A part filled up by its digits moves on by itself; the separator the user
  // types after it must not move on once more (08:30 would become 08:00:30).
  const bool separator = text.size() == 1 && !text.front().isLetterOrNumber() && displayFormat().contains(text);
  if (separator && std::exchange(FMovedOn, false)) return;
  if (digit && !isReadOnly() && currentSection() == QDateTimeEdit::YearSection) FYearTyped = true;
  const Section before = currentSection();
  if (digit && !isReadOnly()) FEdited = true;
  QDateTimeEdit::keyPressEvent(event);
  FMovedOn = digit && currentSection() != before;
}

void TQvvDateTimePicker::stepBy(int steps) {
  if (!isReadOnly()) FEdited = true;
  QDateTimeEdit::stepBy(steps);
}

bool TQvvDateTimePicker::TypeClockKey(QKeyEvent* event) {
  const bool replace = std::exchange(FReplaceTyped, false);
  if (event->key() == Qt::Key_Backspace) {
    if (replace) FClockTyped.clear();
    FClockTyped.chop(1);
    ShowTyped(FClockTyped);
    return true;
  }
  const QString text = event->text();
  if (text.size() != 1) return false;
  const QChar c = text.front();
  if (!c.isDigit() && c != u':' && c != u'.' && c != u' ' && !QStringLiteral("aApPmM").contains(c)) return false;
  if (replace) FClockTyped.clear();
  // Every key is kept as typed: "93" is no time yet, "930" is 09:30. The whole is read when the edit ends.
  FClockTyped += c;
  ShowTyped(FClockTyped);
  return true;
}

bool TQvvDateTimePicker::TypeDateKey(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    FinishDateTyping();  // read whole first; the key then ends the edit as ever
    return false;
  }
  const bool replace = std::exchange(FReplaceTyped, false);
  if (key == Qt::Key_Backspace) {
    if (replace) FDateTyped.clear();
    FDateTyped.chop(1);
    ShowTyped(FDateTyped);
    return true;
  }
  const QString text = event->text();
  if (text.size() != 1 || !text.front().isPrint()) {
    // Another key (an arrow, Escape): the sections' own editing from the value as it was.
    FDateTyping = false;
    FDateTyped.clear();
    setDateTime(FDateBefore);
    ShowValueText();
    return false;
  }
  if (replace) FDateTyped.clear();
  FDateTyped += text;
  ShowTyped(FDateTyped);
  return true;
}

// The text typed so far as the edit's text, which the edit itself does not read meanwhile
// (nor mend: its validator would pad "1.2.26" to "01.02.26").
void TQvvDateTimePicker::ShowTyped(const QString& typed) {
  QLineEdit* line = lineEdit();
  const QSignalBlocker quiet(line);
  const QValidator* validator = line->validator();
  line->setValidator(nullptr);
  line->setText(typed);
  line->setCursorPosition(int(typed.size()));
  line->setValidator(validator);
}

// Typing ends with this value, shown in the edit's format.
void TQvvDateTimePicker::EndTyping(const QDateTime& value) {
  FDateTyping = FClockTyping = FReplaceTyped = false;
  FDateTyped.clear();
  FClockTyped.clear();
  setDateTime(value);
  ShowValueText();
}

// The value in the edit's format again over what was typed, the same value typed included.
void TQvvDateTimePicker::ShowValueText() {
  QLineEdit* line = lineEdit();
  const QSignalBlocker quiet(line);
  line->setText(locale().toString(dateTime(), displayFormat()));
}

bool TQvvDateTimePicker::FinishDateTyping(bool keep) {
  if (!FDateTyping) return true;
  const QString typed = FDateTyped.trimmed();
  QDateTime read;
  if (rtl::ReadDateTimeText(typed, read)) {
    // The time of day typed, where the edit shows one; a date alone keeps the time the edit had.
    const bool showsTime = displayedSections() & QDateTimeEdit::TimeSections_Mask;
    const QTime time = showsTime ? read.time() : FDateBefore.time();
    const QDateTime value(read.date(), time, FDateBefore.timeSpec());
    if (value.isValid() && value >= minimumDateTime() && value <= maximumDateTime()) {
      FEdited = true;
      EndTyping(value);
      return true;
    }
  }
  // Never another date than the one typed: the edit says why, and keeps the
  // text for mending or the value it had.
  if (!keep) EndTyping(FDateBefore);
  qvMessageDlgText(InvalidDateText(typed, locale()), mtError, {mbOK}, 0, nullptr);
  if (keep) ShowTyped(FDateTyped);
  return false;
}

bool TQvvDateTimePicker::FinishClockTyping(bool keep) {
  if (!FClockTyping) return true;
  const QString typed = FClockTyped.trimmed();
  const QTime reading = ClockReading(typed);
  const bool endOfDay = IsEndOfDay(typed);
  if (reading.isValid() || (endOfDay && EndOfDayAllowed)) {
    FEdited = true;
    EndTyping(QDateTime(date(), reading.isValid() ? reading : QTime(0, 0), dateTime().timeSpec()));
    FEndOfDay = !reading.isValid();
    return true;
  }
  // Never another time than the one typed: the edit says why, and keeps the
  // text for mending or the time it had.
  if (!keep) EndTyping(QDateTime(date(), FTimeBefore, dateTime().timeSpec()));
  const QString why = endOfDay
                          ? QStringLiteral("'%1' is the end of the day; this time ends at 23:59:59 at the latest.").arg(typed)
                          : InvalidTimeText(typed);
  qvMessageDlgText(why, mtError, {mbOK}, 0, nullptr);
  if (keep) ShowTyped(FClockTyped);
  return false;
}

TQvvDateTimePicker* PickerOf(QWidget* focused) {
  for (QWidget* w = focused; w && !w->isWindow(); w = w->parentWidget())
    if (auto* picker = qobject_cast<TQvvDateTimePicker*>(w)) return picker;
  return nullptr;
}

bool IsEndOfDay(const QString& typed) {
  static const QRegularExpression end(QStringLiteral("^24(:?00(:?00)?)?$"));
  return end.match(typed.trimmed()).hasMatch();
}

QString InvalidDateText(const QString& typed, const QLocale& locale) {
  return QStringLiteral("'%1' is not a valid date: a date is day, month and year, for example \"%2\".")
      .arg(typed, locale.toString(QDate(2026, 12, 31), ShortDateFormat(locale)));
}

QString InvalidTimeText(const QString& typed) {
  return QStringLiteral("'%1' is not a valid time: a time is hours and minutes from 00:00 to 23:59, for example "
                        "\"09:30\" or \"17:45:30\".")
      .arg(typed);
}

QTime ClockReading(const QString& typed) {
  QString text = typed.trimmed().toLower();
  int add = 0;  // hours a "pm" adds; "am" makes 12 midnight
  bool am = false, pm = false;
  while (!text.isEmpty() && QStringLiteral("apm ").contains(text.back())) {
    if (text.back() == u'p') pm = true;
    if (text.back() == u'a') am = true;
    text.chop(1);
  }
  if (text.isEmpty()) return {};
  QStringList parts = text.split(QRegularExpression(QStringLiteral("[:.]")));
  if (parts.size() == 1) {  // digits alone: H, HH, HMM, HHMM, HHMMSS
    const QString d = parts.front();
    if (d.size() <= 2) parts = {d};
    else if (d.size() == 3) parts = d.mid(1).toInt() < 60 ? QStringList{d.left(1), d.mid(1)} : QStringList{d.left(2), d.mid(2)};
    else if (d.size() == 4) parts = {d.left(2), d.mid(2)};
    else if (d.size() <= 6) parts = {d.left(2), d.mid(2, 2), d.mid(4)};
    else return {};
  }
  if (parts.size() > 3) return {};
  int values[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    if (parts[i].size() > 2) return {};
    if (parts[i].isEmpty()) continue;  // "8:" is 8 o'clock so far
    bool ok = false;
    values[i] = parts[i].toInt(&ok);
    if (!ok) return {};
  }
  int hour = values[0];
  if (pm || am) {
    if (hour < 1 || hour > 12) return {};
    if (pm && hour < 12) add = 12;
    if (am && hour == 12) hour = 0;
  }
  return QTime(hour + add, values[1], values[2]);
}

void TQvvDateTimePicker::focusOutEvent(QFocusEvent* event) {
  // A message or another window taking the keyboard ends nothing: the typing
  // goes on when it is back. The edit's own focus-out (and its line's) would
  // put the value, or a text mended to its format, over the text typed.
  const Qt::FocusReason reason = event->reason();
  if (Typing() && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)) {
    QWidget::focusOutEvent(event);
    return;
  }
  // Read before the edit's own focus-out reports the value to whoever takes it.
  FinishClockTyping();
  FinishDateTyping();
  QDateTimeEdit::focusOutEvent(event);
}

void TQvvDateTimePicker::EditingDone() {
  if (Typing()) return;  // a refused text being mended
  FMovedOn = false;
  // Only a year the user typed in two digits is placed by the cut-off; a
  // value set by the program keeps its century.
  if (!FYearTyped) return;
  FYearTyped = false;
  if (!HasTwoDigitYear()) return;
  const QDate placed = ApplyCenturyCutOff(date(), FCenturyCutOff);
  if (placed != date()) setDate(placed);
}

void TQvvDateTimePicker::changeEvent(QEvent* event) {
  QDateTimeEdit::changeEvent(event);
  switch (event->type()) {
    case QEvent::EnabledChange:
    case QEvent::ReadOnlyChange:
      ApplyReadOnlyLook(this, isReadOnly(), true);
      break;
    case QEvent::LocaleChange:
      UpdateFormat();
      UpdateDropDownWidth();
      break;
    default:
      break;
  }
}

// ---- Picker that reports each value once ------------------------------------------

TRDateTimePicker::TRDateTimePicker(QWidget* parent) : QDateTimeEdit(parent) {
  connect(this, &QDateTimeEdit::dateTimeChanged, this, &TRDateTimePicker::DateTimeChange);
}

bool TRDateTimePicker::DateTimeChange(const QDateTime& value) {
  const TDateTime v = rtl::FromQDateTime(value);
  if (v == FLastValue) return false;
  FLastValue = v;
  if (OnChange) OnChange(this);
  return true;
}
