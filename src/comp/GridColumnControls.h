#pragma once
// What the two column-control string grids share: the options, the value of
// a column control as cell text and back, placing a control over a cell, the
// row-selector column and the cell drawing.
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <functional>
#include <utility>
#include <QString>

#include "platform/vcl/Grids.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Sets.h"

class QWidget;
class QPainter;
class QKeyEvent;

enum TResGridOption { goAllowNewRows, goShowRowSelector, goAllowMoveRows };
using TResGridOptions = vcl::TSet<TResGridOption>;
enum TCellOption { coShowCtrl, coAllowSelect, coReadOnly };
using TCellOptions = vcl::TSet<TCellOption>;
enum TFontAlign { faLeft, faRight };

namespace gridctl {

// The value of a combo box (chosen item), date-time edit (time kind: long
// time, date kind: short date with a four-digit year; the program's date edit showing both: its own format) or check box
// ("True"/"False"); with withText also of an edit or memo. Others: empty.
QString ControlText(const QWidget* control, bool withText);
// Puts text into such a control: the combo item equal without regard to case
// (none: no choice), the converted date or time (not convertible: unchanged),
// the check state (exactly "TRUE" in any case ticks it, without a click
// event); with withText also a memo's text.
void SetControlText(QWidget* control, const QString& text, bool withText);

// The text of an enumeration, object or text property; false when the
// control has none of that name and kind.
bool PropertyText(const QWidget* control, const QString& name, QString& text);
// Sets a text property; nothing when the control has none of that name.
void SetPropertyText(QWidget* control, const QString& name, const QString& text);
// Sets the "ReadOnly" (or Qt's "readOnly") property when the control has one.
void SetReadOnlyProperty(QWidget* control, bool readOnly);
bool IsMemo(const QWidget* control);

// Places a control over a grid cell: a button right-aligned at the cell's
// top, anything else on the whole cell.
void PlaceOverCell(QWidget* control, const TStringGrid* grid, int col, int row);
// A column control after the form is built: in front, hidden, just before
// the grid in the tab order and without a tab stop of its own.
void PrepareColumnControl(QWidget* control, QWidget* grid);

// The refusal of a period typed into a grid's cell: it says the form a period takes.
const QString& InvalidPeriodText();

// Watches a column control for the grid: a mouse press, the focus lost
// within the form, Tab, which takes the focus back to the grid, Return, which
// ends the edit, Esc, which drops it, and an edit's Up and Down, which leave
// it for the row above or below.
class TControlWatch : public QObject {
 public:
  TControlWatch(QWidget* control, QWidget* grid);
  ~TControlWatch() override;
  std::function<void()> OnMouseActivate;
  // The focus leaves the control for another of the form: OnLeaving before the window's own exit
  // handling of the control (which writes or refuses what was typed), OnLostFocus after it.
  std::function<void()> OnLeaving;
  std::function<void()> OnLostFocus;
  // Return (after the control's own key handler): false keeps the control, the edit refused.
  std::function<bool()> OnReturn;
  // Esc: false when the grid has not shown the control (the key goes on to it).
  std::function<bool()> OnEscape;
  // The window's exit handling refused what was typed into control as the focus left it (and said why): the
  // grid writes nothing of it into the cell. No watch of the control: nothing.
  static void NoteRefused(const QWidget* control);
  // Whether that happened since the focus last left the control; asking clears it.
  bool TakeRefused() { return std::exchange(FRefused, false); }
  // Whether the focus left the control by its Return (what was typed was to be written).
  bool LeftByReturn() const { return FByReturn; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> FControl;
  QWidget* FGrid;
  bool FLeaving = false;
  bool FRefused = false;
  bool FByReturn = false;
};

// The widget is the control or inside it.
bool IsInside(const QWidget* widget, const QWidget* control);
// Types a character into a control; a space clicks a check box, as its own Space key does.
void SendChar(QWidget* control, QChar key);
bool IsCheckBox(const QWidget* control);
// Clicks a check box (or other button) as the user does: its click event runs.
void ClickButton(QWidget* control);
// A Tab released while pending: the grid gets a Tab of its own (the next
// cell). False for any other release.
bool TabReleased(QWidget* grid, const QKeyEvent* event, bool& pending);

// Clears the texts and objects of a row from the last fixed column on.
void ClearRow(TStringGrid* grid, int row);
// The down arrow on the last row adds an empty row (newRow: its 1-based
// number); while one is pending a digit or letter keeps it.
void NewRowKeyDown(TStringGrid* grid, int key, int& newRow);
// Moving to another row drops a pending new row.
void DropNewRow(TStringGrid* grid, int targetRow, int& newRow);
// The clipboard copy: the shown control's, the in-place editor's or the
// current cell's text.
void CopyToClipboard(TStringGrid* grid, QWidget* shown);

// Adds (the last column moved to the front, one more fixed column, 15
// pixels wide, empty) or removes the row-selector column; colOffset follows.
void SetRowSelector(TStringGrid* grid, bool show, int& colOffset);
constexpr int kSelectorWidth = 15;

// The black arrow of the current row in its selector cell.
void DrawSelectorArrow(QPainter* painter, const QRect& cell);
// The image (index >= 0) at the cell's top left, then the text word-wrapped
// 2 pixels below the top and right of the image.
void DrawCellContent(QPainter* painter, const QRect& rect, const TImageList& images, int imageIndex,
                     const QString& text);

}  // namespace gridctl
