#include <QLocale>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <cmath>
#include <tuple>

#include "platform/rtl/DateTime.h"
#include "src/data/RDataMan.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"
#include "src/tools/calendar/CalendarTool.h"

// The roster, totals and exception grids: how periods are placed in them,
// how an editor's value becomes a period change, and the period checks.

using namespace calendar;

namespace {

constexpr double MSecsPerDay = 86400000.0;
// Why the blank row's dates and times take no typing yet.
const QString BlankRowHint = QStringLiteral("Choose the Type (Non or OT) or type a Description first: that makes the exception");

double PickerTime(const QDateTimeEdit* picker) { return picker->time().msecsSinceStartOfDay() / MSecsPerDay; }
double PickerDate(const QDateTimeEdit* picker) { return rtl::FromQDate(picker->date()); }

TItemObject AsObject(int period) { return static_cast<TItemObject>(period); }

}  // namespace

// ---- Drawing

void TCalendarGrid::DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) {
  QPainter* canvas = Canvas();
  const bool fixed = state.Contains(gdFixed);
  const bool selected = state.Contains(gdSelected) && !fixed && !NoSelection;
  QColor background = fixed ? palette().color(QPalette::Button) : palette().color(QPalette::Base);
  if (!fixed && Grey && Grey(ACol, ARow)) background = Qt::gray;
  if (selected) background = palette().color(QPalette::Highlight);
  canvas->fillRect(rect, background);
  canvas->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  const bool right = RightAligned && RightAligned(ACol, ARow);
  canvas->drawText(rect.adjusted(5, 0, -5, 0), Qt::AlignVCenter | (right ? Qt::AlignRight : Qt::AlignLeft),
                   Cells(ACol, ARow));
}

void TCalendarGrid::resizeEvent(QResizeEvent* event) {
  TDunmoreStringGrid::resizeEvent(event);
  // Setting the widths lays the grid out again, which resizes its viewport: that resize is not sized anew.
  if (!EighthWidths || FSizing) return;
  const QScopedValueRollback sizing(FSizing, true);
  // Eight equal columns, the labels one pixel wider, each wide enough for the
  // longest time the user's format shows ("12:00:00 PM" in en_US).
  const QString format = LongTimeFormat(QLocale());
  int text = fontMetrics().horizontalAdvance(QStringLiteral("00:00:00"));
  for (const QTime t : {QTime(0, 0), QTime(12, 0), QTime(23, 59, 59)})
    text = std::max(text, fontMetrics().horizontalAdvance(QLocale().toString(t, format)));
  const int least = text + 14;
  const int w = std::max(least, event->size().width() / 8);
  for (TCalendarGrid* g : {this, Follower})
    if (g)
      for (int c = 0; c < g->ColCount(); ++c) g->SetColWidths(c, c == 0 ? w + 1 : w);
}

// ---- Building

void TfrmCalendar::BuildGrids() {
  QWidget* p = DetailPanel;
  const QLocale locale;
  auto picker = [&](QWidget* parent, const char* name, bool date, int tag) {
    auto* d = Named(new TCalendarPicker(parent), name);
    d->setDisplayFormat(date ? ShortDateFormat(locale) : LongTimeFormat(locale));
    d->setCalendarPopup(date);
    if (date) d->setMinimumDate(QDate(1930, 1, 1));
    d->SetVisible(false);
    d->SetTag(tag);
    return d;
  };
  auto columns = [](TDunmoreStringGrid* grid, std::initializer_list<std::pair<int, QWidget*>> list) {
    for (auto [column, control] : list) {
      TSGColumn* c = grid->ColumnControls()->Add();
      c->SetColumn(column);
      c->SetControl(control);
    }
  };

  grdRoster = Named(new TCalendarGrid(p), "grdRoster");
  grdRoster->SetColCount(8);
  grdRoster->SetFixedCols(1);
  grdRoster->SetFixedRows(1);
  grdRoster->SetRowCount(4);
  grdRoster->SetOptions(grdRoster->Options() + TGridOptions{goColSizing, goTabs});
  grdRoster->EighthWidths = true;
  for (int c = 1; c <= 7; ++c) grdRoster->SetCells(c, 0, DayHeading(c));
  grdRoster->RightAligned = [](int c, int r) { return c > 0 && r > 0; };
  grdRoster->Grey = [](int c, int r) { return c > 0 && r > 0 && (r - 1) % 3 == 2; };
  // A heading and three periods show without scrolling; more scroll.
  grdRoster->setMinimumHeight(10 * grdRoster->DefaultRowHeight() + 2 * grdRoster->frameWidth());
  dtpGridRoster = picker(grdRoster, "dtpGridRoster", false, tacfRosterTimeStart);
  for (int c = 1; c <= 7; ++c) columns(grdRoster, {{c, dtpGridRoster}});

  grdRosterTotals = Named(new TCalendarGrid(p), "grdRosterTotals");
  grdRosterTotals->SetColCount(8);
  grdRosterTotals->SetFixedCols(1);
  grdRosterTotals->SetFixedRows(0);
  grdRosterTotals->SetRowCount(1);
  grdRosterTotals->NoSelection = true;
  grdRoster->Follower = grdRosterTotals;
  grdRosterTotals->SetCells(0, 0, QStringLiteral("Totals:"));
  grdRosterTotals->RightAligned = [](int c, int) { return c > 0; };
  grdRosterTotals->setFixedHeight(grdRosterTotals->DefaultRowHeight() + 6);
  grdRosterTotals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  dtpGridTotals = picker(grdRosterTotals, "dtpGridTotals", false, 0);
  for (int c = 1; c <= 7; ++c) columns(grdRosterTotals, {{c, dtpGridTotals}});

  chkNon = Named(new TQvCheckBox(p), "chkNon");
  chkNon->SetCaption(QStringLiteral("Non Working Time"));
  chkOT = Named(new TQvCheckBox(p), "chkOT");
  chkOT->SetCaption(QStringLiteral("OverTime"));
  for (TQvCheckBox* c : {chkNon, chkOT}) {
    c->SetChecked(true);
    c->OnClick = [this](QObject*) { chkClick(); };
  }

  grdExp = Named(new TCalendarGrid(p), "grdExp");
  grdExp->SetColCount(6);
  grdExp->SetFixedCols(0);
  grdExp->SetFixedRows(1);
  grdExp->SetRowCount(2);
  grdExp->SetOptions(grdExp->Options() + TGridOptions{goColSizing, goTabs});
  const char* headings[] = {"Type", "Description", "From Date", "From Time", "To Date", "To Time"};
  const int widths[] = {70, 130, 80, 80, 80, 80};
  for (int c = 0; c < 6; ++c) {
    grdExp->SetCells(c, 0, QString::fromLatin1(headings[c]));
    grdExp->SetColWidths(c, widths[c]);
  }
  grdExp->RightAligned = [](int c, int r) { return r > 0 && c >= 2; };
  grdExp->setMinimumHeight(100);
  cmbType = Named(new TComboBox(grdExp), "cmbType");
  cmbType->SetStyle(csDropDownList);
  cmbType->SetVisible(false);
  cmbType->SetTag(tacfExpType);
  edtExpDesc = Named(new TQvEdit(grdExp), "edtExpDesc");
  edtExpDesc->SetVisible(false);
  edtExpDesc->SetTag(tacfExpDesc);
  dtpGridDate1 = picker(grdExp, "dtpGridDate1", true, tacfExpDateFrom);
  dtpGridTime1 = picker(grdExp, "dtpGridTime1", false, tacfExpTimeFrom);
  dtpGridDate2 = picker(grdExp, "dtpGridDate2", true, tacfExpDateTo);
  dtpGridTime2 = picker(grdExp, "dtpGridTime2", false, tacfExpTimeTo);
  dtpGridTime2->EndOfDayAllowed = true;
  columns(grdExp, {{0, cmbType}, {1, edtExpDesc}, {2, dtpGridDate1}, {3, dtpGridTime1}, {4, dtpGridDate2},
                   {5, dtpGridTime2}});

  // ---- Editor events: the pickers make their field pending on entering as
  // well as on a change, so that leaving one always writes its value.
  for (TCalendarPicker* d : {dtpGridRoster, dtpGridDate1, dtpGridTime1, dtpGridDate2, dtpGridTime2}) {
    d->OnEnter = [this](QObject* s) {
      if (!FReadOnlyCells) AllControlOnChange(s);
    };
    connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, d] {
      if (d->hasFocus()) AllControlOnChange(d);
    });
    d->OnExit = [this](QObject* s) { ControlExit(s); };
  }
  edtExpDesc->OnChange = [this](QObject* s) {
    if (edtExpDesc->hasFocus()) AllControlOnChange(s);
  };
  edtExpDesc->OnExit = [this](QObject* s) { ControlExit(s); };
  cmbType->OnChange = [this](QObject* s) { AllControlOnChange(s); };
  cmbType->OnExit = [this](QObject*) { cmbTypeOnExit(); };

  // ---- Grid events. The tool writes the cells itself: the grid leaves them
  // as they are when an editor is left.
  for (TCalendarGrid* g : {grdRoster, grdRosterTotals, grdExp}) {
    g->OnExitCell = [](int, int, const QString&, const QString&, bool& allow) { allow = false; };
    // An empty cell's time picker starts from midnight, not from the value it
    // showed last; a cell with a value puts its own in. The grid fills no
    // plain edit: the description editor takes its cell's text here.
    g->OnShowControl = [g](QWidget* control) {
      g->EditCol = g->Col();
      g->EditRow = g->Row();
      if (auto* edit = dynamic_cast<TEdit*>(control)) {
        const QSignalBlocker quiet(edit);
        edit->SetText(g->Cells(g->Col(), g->Row()));
        return;
      }
      auto* d = dynamic_cast<TCalendarPicker*>(control);
      if (d) d->ClearEdited();
      if (d && !(d->displayedSections() & QDateTimeEdit::DateSections_Mask) && g->Cells(g->Col(), g->Row()).isEmpty()) {
        const QSignalBlocker quiet(d);
        d->setTime(QTime(0, 0));
      }
    };
  }
  grdRoster->OnSelectCell = [this](QObject*, int c, int r, TCellOptions& options) {
    int answer = 0;
    if (FCellMode != 0 && r > 0 && c > 0) answer = RosterRowKind(c, r) == 3 ? 2 : 3;
    options = CellAnswer(answer);
  };
  grdRosterTotals->OnSelectCell = [](QObject*, int, int, TCellOptions& options) { options = {}; };
  grdExp->OnSelectCell = [this](QObject*, int c, int r, TCellOptions& options) {
    int answer = 0;
    // The blank row takes its type or its description: either makes the exception. Its other cells are
    // selected all the same (what is typed next must not go to the row above) and take no typing.
    const bool blankRow = grdExp->Cells(0, r).isEmpty();
    if (FCellMode != 0 && r > 0) answer = c <= 1 || !blankRow ? 3 : 2;
    options = CellAnswer(answer);
    if (answer == 2) {
      options << coReadOnly;
      if (FCellMode == 1 && !FReadOnlyCells) sbMaintForm->showMessage(BlankRowHint);
    } else if (sbMaintForm->currentMessage() == BlankRowHint) {
      sbMaintForm->clearMessage();
    }
  };
  for (TCalendarGrid* g : {grdRoster, grdExp})
    g->OnKeyDown = [this, g](QObject*, int& key, Qt::KeyboardModifiers) { grdKeyDown(g, key); };
}

TCellOptions TfrmCalendar::CellAnswer(int answer) const {
  TCellOptions options;
  if (answer & 1) options << coShowCtrl;
  if (answer & 2) options << coAllowSelect;
  if ((answer & 1) && FReadOnlyCells) options << coReadOnly;
  return options;
}

void TfrmCalendar::FillTypeCombo() {
  cmbType->Items().Clear();
  cmbType->Items().AddObject(QStringLiteral("Non"), 1);
  cmbType->Items().AddObject(QStringLiteral("OT"), 2);
}

// ---- Helpers

int TfrmCalendar::RosterRowKind(int column, int row) const {
  if (column == 0 || row == 0) return 0;
  return (row - 1) % 3 + 1;
}

int TfrmCalendar::RosterCellPeriod(int column, int row) const {
  const int kind = RosterRowKind(column, row);
  if (kind == 0 || column >= grdRoster->ColCount() || row >= grdRoster->RowCount()) return 0;
  return static_cast<int>(grdRoster->Objects(column, row - (kind - 1)));
}

int TfrmCalendar::ExceptionRowPeriod(int row) const {
  if (row < 1 || row >= grdExp->RowCount()) return 0;
  return static_cast<int>(grdExp->Objects(0, row));
}

void TfrmCalendar::ClearGrid(TDunmoreStringGrid* grid) {
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
      grid->SetCells(c, r, QString());
      grid->SetObjects(c, r, 0);
    }
  grid->HideColumnControl();
}

void TfrmCalendar::LabelRosterRows() {
  static const char* const Labels[] = {"Start", "End", "Duration"};
  for (int r = 1; r < grdRoster->RowCount(); ++r) grdRoster->SetCells(0, r, QString::fromLatin1(Labels[(r - 1) % 3]));
}

void TfrmCalendar::EnsureEmptyRosterBlock() {
  const int last = grdRoster->RowCount() - 1;
  bool used = false;
  for (int c = 1; c < grdRoster->ColCount(); ++c) used = used || !grdRoster->Cells(c, last).isEmpty();
  if (used) grdRoster->SetRowCount(grdRoster->RowCount() + 3);
  LabelRosterRows();
}

void TfrmCalendar::UpdateDayTotal(int column) {
  double sum = 0;
  for (int r = 3; r < grdRoster->RowCount(); r += 3) {
    const QString text = grdRoster->Cells(column, r);
    if (text.isEmpty()) break;
    sum += ParseDuration(text);
  }
  if (sum > 0) grdRosterTotals->SetCells(column, 0, FormatDuration(sum));
}

// ---- Showing

void TfrmCalendar::ShowRoster() {
  ClearGrid(grdRoster);
  grdRoster->SetRowCount(4);
  LabelRosterRows();
  for (int c = 1; c < grdRosterTotals->ColCount(); ++c) grdRosterTotals->SetCells(c, 0, QString());
  dtpGridRoster->setTime(QTime(0, 0));
  if (!NoCurrentObject()) {
    TRDataMan* dm = GetDataMan();
    const int key = GetObjectKey();
    const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
    for (int n = 1; n <= count; ++n)
      if (IsRosterCategory(dm->GetObjChildIntVal(CalendarClass, key, fkCategory, n))) PlaceRosterPeriod(n);
  }
  grdRoster->viewport()->update();
  grdRosterTotals->viewport()->update();
}

void TfrmCalendar::PlaceRosterPeriod(int period) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int c = dm->GetObjChildIntVal(CalendarClass, key, fkCategory, period);
  if (c < 1 || c > 7) return;  // no day column to show it in
  const QLocale locale;
  const bool startNull = dm->IsChildNull(CalendarClass, key, fkStart, period);
  const bool finishNull = dm->IsChildNull(CalendarClass, key, fkFinish, period);
  const double start = startNull ? 0 : dm->GetObjChildDblVal(CalendarClass, key, fkStart, period);
  const double finish = finishNull ? 0 : dm->GetObjChildDblVal(CalendarClass, key, fkFinish, period);
  // The times as the cells show them: a time of day to the second.
  const QString startText = startNull ? QString() : FormatPeriodTime(start, locale);
  const QString finishText = finishNull ? QString() : FormatPeriodTime(finish, locale);
  const double s = ParseDuration(FormatPeriodTime(start, QLocale::c()));
  const double f = ParseDuration(FormatPeriodTime(finish, QLocale::c()));
  int r = 1;
  for (;; r += 3) {
    if (r >= grdRoster->RowCount()) grdRoster->SetRowCount(grdRoster->RowCount() + 3);
    if (grdRoster->Cells(c, r).isEmpty() && grdRoster->Cells(c, r + 1).isEmpty() &&
        grdRoster->Cells(c, r + 2).isEmpty())
      break;
  }
  grdRoster->SetCells(c, r, startText);
  grdRoster->SetCells(c, r + 1, finishText);
  grdRoster->SetCells(c, r + 2, FormatDuration(f - s > 0 ? f - s : 0));
  grdRoster->SetObjects(c, r, AsObject(period));
  EnsureEmptyRosterBlock();
  UpdateDayTotal(c);
}

void TfrmCalendar::FitExceptionColumns() {
  // The date and time columns as wide as the longest text the locale's
  // formats give, and as the editors need: a cut cell would show
  // "7 Dec 2026" for the 17th.
  const QLocale locale;
  const QFontMetrics fm(grdExp->font());
  int date = 0, time = 0;
  for (const QDate d : {QDate(2026, 12, 28), QDate(2026, 9, 30), QDate(2026, 5, 31), QDate(2026, 2, 22)})
    date = std::max(date, fm.horizontalAdvance(FormatPeriodDate(rtl::FromQDate(d), locale)));
  for (const double t : {0.0, 0.5, 0.99999})
    time = std::max(time, fm.horizontalAdvance(FormatPeriodTime(t, locale)));
  date = std::max(date + 12, dtpGridDate1->sizeHint().width());
  time = std::max(time + 12, dtpGridTime1->sizeHint().width());
  for (auto [column, width] : {std::pair{2, date}, {3, time}, {4, date}, {5, time}})
    if (grdExp->ColWidths(column) < width) grdExp->SetColWidths(column, width);
}

void TfrmCalendar::ShowExceptions() {
  FitExceptionColumns();
  ClearGrid(grdExp);
  grdExp->SetRowCount(2);
  const QDate today = QDate(1899, 12, 30).addDays(static_cast<qint64>(std::trunc(Today())));
  for (TCalendarPicker* d : {dtpGridDate1, dtpGridDate2}) d->setDate(today);
  for (TCalendarPicker* d : {dtpGridTime1, dtpGridTime2}) d->setTime(QTime(0, 0));
  if (!NoCurrentObject()) {
    TRDataMan* dm = GetDataMan();
    const int key = GetObjectKey();
    const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
    for (int n = 1; n <= count; ++n) {
      const int category = dm->GetObjChildIntVal(CalendarClass, key, fkCategory, n);
      if ((category == NonWorkingCategory && chkNon->Checked()) || (category == OverTimeCategory && chkOT->Checked()))
        PlaceExceptionRow(n);
    }
  }
  grdExp->viewport()->update();
}

void TfrmCalendar::PlaceExceptionRow(int period) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int r = grdExp->RowCount() - 1;
  const QLocale locale;
  grdExp->SetCells(0, r,
                   dm->GetObjChildIntVal(CalendarClass, key, fkCategory, period) == NonWorkingCategory
                       ? QStringLiteral("Non")
                       : QStringLiteral("OT"));
  QString text;
  dm->GetObjChildStrVal(CalendarClass, key, fkPeriodDesc, period, text);
  grdExp->SetCells(1, r, text);
  for (auto [fact, column] : {std::pair{int(fkStart), 2}, {int(fkFinish), 4}}) {
    const bool null = dm->IsChildNull(CalendarClass, key, fact, period);
    const double value = dm->GetObjChildDblVal(CalendarClass, key, fact, period);
    grdExp->SetCells(column, r, null ? QString() : FormatPeriodDate(value, locale));
    grdExp->SetCells(column + 1, r, null ? QString() : FormatPeriodTime(value, locale));
  }
  grdExp->SetObjects(0, r, AsObject(period));
  grdExp->SetRowCount(r + 2);
}

void TfrmCalendar::chkClick() {
  const QScopedValueRollback displaying(FDisplaying, true);
  ShowExceptions();
}

void TfrmCalendar::FocusPeriodCell(const TGridError& error) {
  if (NoCurrentObject() || error.Period < 1) return;
  const int category = GetDataMan()->GetObjChildIntVal(CalendarClass, GetObjectKey(), fkCategory, error.Period);
  if (IsRosterCategory(category)) {
    for (int c = 0; c < grdRoster->ColCount(); ++c)
      for (int r = 0; r < grdRoster->RowCount(); ++r)
        if (RosterCellPeriod(c, r) == error.Period) {
          grdRoster->FocusCell(c, r);
          return;
        }
  } else {
    for (int r = 1; r < grdExp->RowCount(); ++r)
      if (ExceptionRowPeriod(r) == error.Period) {
        grdExp->FocusCell(0, r);
        return;
      }
  }
}

// ---- Checks

bool TfrmCalendar::PeriodsOverlap(int period, double start, double finish) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  return calendar::PeriodsOverlap(dm->GetObjChildDblVal(CalendarClass, key, fkStart, period),
                                  dm->GetObjChildDblVal(CalendarClass, key, fkFinish, period), start, finish);
}

bool TfrmCalendar::OverlapsSameDay(int period, double start, double finish) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int category = dm->GetObjChildIntVal(CalendarClass, key, fkCategory, period);
  const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
  for (int i = 1; i <= count; ++i)
    if (i != period && dm->GetObjChildIntVal(CalendarClass, key, fkCategory, i) == category &&
        PeriodsOverlap(i, start, finish))
      return true;
  return false;
}

bool TfrmCalendar::OverlapsAnyException(int period, double start, double finish) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
  for (int i = 1; i <= count; ++i)
    if (i != period && !IsRosterCategory(dm->GetObjChildIntVal(CalendarClass, key, fkCategory, i)) &&
        PeriodsOverlap(i, start, finish))
      return true;
  return false;
}

bool TfrmCalendar::CheckPeriod(int period, double start, double finish) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int category = dm->GetObjChildIntVal(CalendarClass, key, fkCategory, period);
  const bool roster = IsRosterCategory(category);
  auto description = [&](int i) {
    QString text;
    dm->GetObjChildStrVal(CalendarClass, key, fkPeriodDesc, i, text);
    return text;
  };
  FGridError = {period, QString(), QString()};
  if (start >= finish) {
    FValidationError = roster ? 6 : 7;
    FGridError.Text1 = roster ? DayHeading(category) : description(period);
    return false;
  }
  const int count = dm->GetObjIntVal(CalendarClass, key, fkPeriodCount);
  for (int i = 1; i <= count; ++i) {
    if (i == period) continue;
    const int other = dm->GetObjChildIntVal(CalendarClass, key, fkCategory, i);
    if (roster ? other != category : IsRosterCategory(other)) continue;
    if (!PeriodsOverlap(i, start, finish)) continue;
    FValidationError = roster ? 8 : 9;
    FGridError.Text1 = roster ? DayHeading(category) : description(period);
    if (!roster) FGridError.Text2 = description(i);
    return false;
  }
  return true;
}

// ---- Writes

bool TfrmCalendar::WriteRosterCell() {
  QvgTrace()->WriteMsg(QStringLiteral("DataChangeControl: tacfRosterTimeStart"), ContextOf(this));
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int c = grdRoster->EditingCol(), r = grdRoster->EditingRow();
  const int kind = RosterRowKind(c, r);
  if (kind != 1 && kind != 2) return false;
  const QLocale locale;
  const double t = PickerTime(dtpGridRoster);
  const bool isStart = kind == 1;
  const int startRow = isStart ? r : r - 1;
  int p = RosterCellPeriod(c, r);
  // An empty cell entered and left with nothing given (its editor still at the midnight it was shown
  // with) makes no period.
  if (p < 1 && grdRoster->Cells(c, r).isEmpty() && !dtpGridRoster->Edited() && dtpGridRoster->time() == QTime(0, 0))
    return true;
  if (p < 1) {
    p = dm->AddCalendarPeriod(CalendarClass, key, reinterpret_cast<TObject*>(static_cast<quintptr>(c)));
    if (p < 1) {
      FValidationError = 10;
      return false;
    }
    grdRoster->SetObjects(c, startRow, AsObject(p));
  }
  const int field = isStart ? tacfRosterTimeStart : tacfRosterTimeEnd;
  // The other bound's cell still empty: no check until both are there.
  if (grdRoster->Cells(c, isStart ? r + 1 : r - 1).isEmpty()) {
    const bool ok = SetCalendarValue(field, QString(), p, t, 0);
    if (ok) grdRoster->SetCells(c, r, FormatPeriodTime(t, locale));
    return ok;
  }
  const double storedStart = dm->GetObjChildDblVal(CalendarClass, key, fkStart, p);
  const double storedFinish = dm->GetObjChildDblVal(CalendarClass, key, fkFinish, p);
  const double s = isStart ? t : storedStart, f = isStart ? storedFinish : t;
  if (CheckPeriod(p, s, f)) {
    grdRoster->SetCells(c, startRow + 2, FormatDuration(f - s));
    const bool ok = SetCalendarValue(field, QString(), p, t, 0);
    if (ok) {
      grdRoster->SetCells(c, r, FormatPeriodTime(t, locale));
      EnsureEmptyRosterBlock();
      UpdateDayTotal(c);
    }
    return ok;
  }
  // A period already overlapping as stored takes the value all the same,
  // as long as it keeps its start before its finish; it stays refused.
  const int code = FValidationError;
  const TGridError error = FGridError;
  if (s < f && OverlapsSameDay(p, storedStart, storedFinish)) SetCalendarValue(field, QString(), p, t, 0);
  FValidationError = code;
  FGridError = error;
  FGridError.Period = p;
  return false;
}

bool TfrmCalendar::WriteExceptionCell(int tag) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const int r = grdExp->EditingRow();
  const QLocale locale;
  int p = ExceptionRowPeriod(r);
  if (tag == tacfExpType) {
    const int category = cmbType->Text() == QLatin1String("Non") ? NonWorkingCategory : OverTimeCategory;
    return WriteExceptionType(r, p, category) > 0;
  }
  if (p < 1 && tag == tacfExpDesc) {
    if (edtExpDesc->Text().isEmpty()) return true;  // left without typing: no row is made
    // A description typed first makes the exception as its type would: the first type the filter shows.
    const int category = !chkNon->Checked() && chkOT->Checked() ? OverTimeCategory : NonWorkingCategory;
    p = WriteExceptionType(r, p, category);
    if (p < 1) return false;
    FillNewExceptionDates(r, p);
  }
  if (p < 1) {
    FValidationError = 10;
    return false;
  }
  if (tag == tacfExpDesc) {
    const bool ok = SetCalendarValue(tacfExpDesc, edtExpDesc->Text(), p, 0, 0);
    if (ok) grdExp->SetCells(1, r, edtExpDesc->Text());
    return ok;
  }
  const double start = dm->GetObjChildDblVal(CalendarClass, key, fkStart, p);
  const double finish = dm->GetObjChildDblVal(CalendarClass, key, fkFinish, p);
  double value = 0;
  int column = 0;
  switch (tag) {
    case tacfExpDateFrom: value = PickerDate(dtpGridDate1) + TimeOfDay(start), column = 2; break;
    case tacfExpTimeFrom: value = std::trunc(start) + PickerTime(dtpGridTime1), column = 3; break;
    case tacfExpDateTo: value = PickerDate(dtpGridDate2) + TimeOfDay(finish), column = 4; break;
    case tacfExpTimeTo:  // "24:00" ends the day: the next day's 00:00
      value = std::trunc(finish) + PickerTime(dtpGridTime2) + (dtpGridTime2->EndOfDay() ? 1 : 0), column = 5;
      break;
    default: return true;
  }
  const bool isStart = column < 4;
  auto show = [&] {
    const int dateColumn = isStart ? 2 : 4;
    grdExp->SetCells(dateColumn, r, FormatPeriodDate(value, locale));
    grdExp->SetCells(dateColumn + 1, r, FormatPeriodTime(value, locale));
  };
  bool complete = true;
  for (int other = 2; other <= 5; ++other)
    if (other != column && grdExp->Cells(other, r).isEmpty()) complete = false;
  if (!complete) {
    const bool ok = SetCalendarValue(tag, QString(), p, value, 0);
    if (ok) show();
    return ok;
  }
  const double s = isStart ? value : start;
  double f = isStart ? finish : value;
  // A row is typed left to right: a From Date moved to or past the end takes
  // the end along, the period keeping its length (the To Date typed next
  // then sets it); a time or an end before its start is refused.
  const bool endMoves = tag == tacfExpDateFrom && s >= f && finish > start;
  if (endMoves) f = finish + (s - start);
  if (CheckPeriod(p, s, f)) {
    const bool ok = SetCalendarValue(tag, QString(), p, value, 0) &&
                    (!endMoves || SetCalendarValue(tacfExpDateTo, QString(), p, f, 0));
    if (ok) {
      show();
      if (endMoves) {
        grdExp->SetCells(4, r, FormatPeriodDate(f, locale));
        grdExp->SetCells(5, r, FormatPeriodTime(f, locale));
      }
    }
    return ok;
  }
  const int code = FValidationError;
  const TGridError error = FGridError;
  if (!endMoves && s < f && OverlapsAnyException(p, start, finish)) SetCalendarValue(tag, QString(), p, value, 0);
  FValidationError = code;
  FGridError = error;
  FGridError.Period = p;
  return false;
}

void TfrmCalendar::cmbTypeOnExit() {
  if (FExiting) return;
  const int r = grdExp->EditingRow();
  {
    const QScopedValueRollback exiting(FExiting, true);
    AllControlOnExit(cmbType);
  }
  if (NoCurrentObject()) return;
  const int p = ExceptionRowPeriod(r);
  if (p < 1) return;
  FillNewExceptionDates(r, p);
  UpdateOpButtons();
}

int TfrmCalendar::WriteExceptionType(int row, int period, int category) {
  if (period < 1) {
    period = GetDataMan()->AddCalendarPeriod(CalendarClass, GetObjectKey(),
                                             reinterpret_cast<TObject*>(static_cast<quintptr>(category)));
    if (period < 1) {
      FValidationError = 10;
      return 0;
    }
    grdExp->SetObjects(0, row, AsObject(period));
  }
  grdExp->SetCells(0, row, category == NonWorkingCategory ? QStringLiteral("Non") : QStringLiteral("OT"));
  if (row == grdExp->RowCount() - 1) grdExp->SetRowCount(grdExp->RowCount() + 1);
  return SetCalendarValue(tacfExpType, QString(), period, 0, category) ? period : 0;
}

void TfrmCalendar::FillNewExceptionDates(int row, int period) {
  TRDataMan* dm = GetDataMan();
  const int key = GetObjectKey();
  const QLocale locale;
  // A new exception starts as today to tomorrow.
  for (auto [column, fact, value] : {std::tuple{2, int(fkStart), Today()}, {4, int(fkFinish), Today() + 1}}) {
    if (!grdExp->Cells(column, row).isEmpty()) continue;
    if (!dm->SetChildDblVal(CalendarClass, key, fact, period, value)) continue;
    grdExp->SetCells(column, row, FormatPeriodDate(value, locale));
    grdExp->SetCells(column + 1, row, FormatPeriodTime(value, locale));
  }
}

// ---- Keys

void TfrmCalendar::Rename() {
  for (TCalendarGrid* g : {grdRoster, grdExp}) {
    if (!g->hasFocus()) continue;
    if (!g->CellOptions().Contains(coShowCtrl)) return;
    g->ShowColumnControl(g->Col());
    if (QWidget* control = g->ShownControl(); control && control->isVisible()) control->setFocus();
    return;
  }
  TfrmFlatObjectsMaint::Rename();
}

void TfrmCalendar::grdKeyDown(TDunmoreStringGrid* grid, int& key) {
  if (key != Qt::Key_Delete || NoCurrentObject()) return;
  const int p = grid == grdRoster ? RosterCellPeriod(grid->Col(), grid->Row()) : ExceptionRowPeriod(grid->Row());
  if (p < 1) return;
  key = 0;
  const int calendarKey = GetObjectKey();
  switch (BeginUpdates(CalendarClass, calendarKey)) {
    case 0: ShowDetails(); return;
    case 1: break;
    default: return;
  }
  GetDataMan()->DeleteCalendarPeriod(CalendarClass, calendarKey, p);
  {
    const QScopedValueRollback displaying(FDisplaying, true);
    ShowRoster();
    ShowExceptions();
  }
  UpdateOpButtons();
}
