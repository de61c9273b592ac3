#pragma once
// The Calendar Tool (class 9): calendars in two trees, current and obsolete,
// beside the details of one calendar: its attributes, the weekly roster with
// the day totals and the dated exceptions (Non Working Time and OverTime).
// Every cell edit is written at once into the calendar through the data
// manager, checked against the other periods first.
//
// CalendarTool.cpp holds the window, its trees and commands;
// CalendarGrids.cpp the grids, the period writes and the checks;
// CalendarText.cpp the text forms of durations, times and dates.
#include <functional>

#include "src/comp/DunmoreStringGrid.h"
#include "src/comp/QvStdCtrls.h"
#include "src/comp/QvvDateTimePicker.h"
#include "src/toolkit/FlatObjectsMaint.h"

namespace calendar {

constexpr int CalendarClass = 9;
enum : int {
  fkName = 90001, fkDisplayName = 90002, fkDescription = 90004, fkObsoleteDate = 90006, fkPeriodCount = 90008,
  fkCategory = 90009, fkStart = 90010, fkFinish = 90011, fkPeriodDesc = 90012, fkLastModified = 90013,
  fkLastModUser = 90014, fkVersion = 90015, fkCategories = 90016
};
// Field numbers: the tags of the detail controls and grid editors.
enum : int {
  tacfName = 1, tacfDisplayName, tacfDescription, tacfRosterTimeStart, tacfRosterTimeEnd, tacfExpType,
  tacfExpDesc, tacfExpDateFrom, tacfExpDateTo, tacfExpTimeFrom, tacfExpTimeTo, tacfCategories
};
constexpr int NonWorkingCategory = 8, OverTimeCategory = 9;
inline bool IsRosterCategory(int category) { return category < NonWorkingCategory; }

// "hh:mm:ss" of a duration in days, hours not reduced modulo 24; a small
// nudge keeps 13 minutes from showing as 00:12:59.
QString FormatDuration(double days);
// The duration a FormatDuration text stands for, in days; 0 for a text of another form.
double ParseDuration(const QString& text);
// A date in the locale's short date format, its year in four digits.
QString FormatPeriodDate(double value, const QLocale& locale);
// A time of day in the locale's long time format.
QString FormatPeriodTime(double value, const QLocale& locale);
// The time of day of a value: the value less its whole days.
double TimeOfDay(double value);
// Whether the interval from start to finish meets the stored interval
// (s, f); intervals that only touch do not meet.
bool PeriodsOverlap(double s, double f, double start, double finish);

// "Sun" to "Sat" by roster category 1 to 7.
QString DayHeading(int category);

}  // namespace calendar

// Where a period in error is, and the texts its message names.
struct TGridError {
  int Period = 0;
  QString Text1, Text2;
};

// A string grid that draws its texts as the calendar grids want them:
// centred vertically, 5 pixels from the edge, left or right as asked.
class TCalendarGrid : public TDunmoreStringGrid {
 public:
  using TDunmoreStringGrid::TDunmoreStringGrid;
  // (column, row) -> right-aligned; grey background.
  std::function<bool(int, int)> RightAligned;
  std::function<bool(int, int)> Grey;
  // The columns share the grid's width, an eighth each (at least a time's
  // width); Follower takes the same widths.
  bool EighthWidths = false;
  TCalendarGrid* Follower = nullptr;
  // No cell is ever current (the totals): none is drawn as selected.
  bool NoSelection = false;
  // The cell the editor was shown over, until its value is written. What the editor holds is that cell's:
  // a click on another row moves the selection before the editor is left, and a refused value is still
  // that cell's when it is written again; it must not follow the selection.
  int EditCol = -1, EditRow = -1;
  int EditingCol() const { return EditCol >= 0 ? EditCol : Col(); }
  int EditingRow() const { return EditRow >= 0 ? EditRow : Row(); }
  void EditWritten() { EditCol = EditRow = -1; }

 protected:
  void DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  bool FSizing = false;  // the widths being set resize the viewport again
};

// The grid editors: date-time pickers with a Tag.
class TCalendarPicker : public TWinControl<TQvvDateTimePicker> {
 public:
  using TWinControl::TWinControl;
};

class TfrmCalendar : public TfrmFlatObjectsMaint {
 public:
  explicit TfrmCalendar(QObject* owner);
  ~TfrmCalendar() override;

  QString FormClassName() const override { return QStringLiteral("TfrmCalendar"); }

  // The day a new exception starts on (today); tests set it.
  static std::function<double()> Today;

  // ---- Framework operations (CalendarTool.cpp)
  void InitialiseTool() override;
  void SetModalDisplay(int classKey, int& objKey) override;
  void ShowDetails() override;
  void UpdateControlStates();
  bool DataChangeControl(QObject* control) override;
  // F2 in a grid edits its current cell; elsewhere it renames the calendar.
  void Rename() override;
  bool SetObjectText(int field, const QString& text, int value) override;
  bool ValidateChanges() override;
  void FocusOnError(int classKey, int tabClass, int& objKey, const std::vector<quint8>& options) override;
  int BeginUpdates(int classKey, int objKey) override;

  // Writes one field of the current calendar (field numbers as the tags);
  // period: the 1-based period of fields 4 to 11.
  bool SetCalendarValue(int field, const QString& text, int period, double value, int number);
  int ErrorCode() const { return FValidationError; }
  const TGridError& GridError() const { return FGridError; }

  // ---- Checks (CalendarGrids.cpp)
  bool PeriodsOverlap(int period, double start, double finish);
  bool CheckPeriod(int period, double start, double finish);
  bool OverlapsSameDay(int period, double start, double finish);
  bool OverlapsAnyException(int period, double start, double finish);

  // ---- Grids (CalendarGrids.cpp)
  void ShowRoster();
  void ShowExceptions();
  // Widens the exception grid's date and time columns to their texts and editors.
  void FitExceptionColumns();
  void ClearGrid(TDunmoreStringGrid* grid);
  void LabelRosterRows();
  void EnsureEmptyRosterBlock();
  void UpdateDayTotal(int column);
  void PlaceRosterPeriod(int period);
  void PlaceExceptionRow(int period);
  // 0 label, 1 Start, 2 End, 3 Duration.
  int RosterRowKind(int column, int row) const;
  int RosterCellPeriod(int column, int row) const;
  int ExceptionRowPeriod(int row) const;
  void FocusPeriodCell(const TGridError& error);
  void FillTypeCombo();
  void grdKeyDown(TDunmoreStringGrid* grid, int& key);
  void chkClick();
  void cmbTypeOnExit();
  // The exception's type on its row, a row without one making its period first: the period, 0 where it
  // cannot be made or written.
  int WriteExceptionType(int row, int period, int category);
  // The dates of an exception just made on a row: today to tomorrow where its cells are empty.
  void FillNewExceptionDates(int row, int period);
  // The exit step of the edit protocol, not entered again while it runs (its
  // message moves the focus, which leaves the editor once more).
  void ControlExit(QObject* sender);

  // Attributes
  TLabel* lblLastMod;
  TQvEdit *edtName, *edtDisplayName, *edtDesc, *edtObjKey, *edtLastMod, *edtLastModUser, *edtVersion;
  TQvListBox* lbxCategories;
  TButton* btnEditCateg;
  // Grids and their editors
  TCalendarGrid *grdRoster, *grdRosterTotals, *grdExp;
  TQvCheckBox *chkNon, *chkOT;
  TCalendarPicker *dtpGridRoster, *dtpGridTotals, *dtpGridDate1, *dtpGridTime1, *dtpGridDate2, *dtpGridTime2;
  TComboBox* cmbType;
  TQvEdit* edtExpDesc;

 protected:
  QString NewObjectName(int key) override;
  void WriteNewObject(int key, const QString& name) override;
  QString CopyObjectName(int, int copy, const QString& sourceName) override;
  void FillLists() override { FillTypeCombo(); }
  void ShowToolError(int kind) override;

 private:
  bool IsReadOnlyCalendar();
  void WriteNewCalendar(int key, const QString& name);
  // The writes of the grid editors (CalendarGrids.cpp).
  bool WriteRosterCell();
  bool WriteExceptionCell(int tag);
  TCellOptions CellAnswer(int answer) const;
  void BuildGrids();

  TGridError FGridError;
  int FCellMode = 0;
  bool FRefocusError = false;
  bool FReadOnlyCells = false;
  bool FExiting = false;
};

// Registers the tool window of class 9 with the main window's registry.
void RegisterCalendarTool();
