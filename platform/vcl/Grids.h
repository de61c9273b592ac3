#pragma once
// The string grid: a table of texts, with an object per cell, fixed rows and
// columns at the top and left, owner drawing and an in-place editor.
//
// Cells are addressed (column, row) counting the fixed ones, as the forms do.
// The first fixed row and the first fixed column stay in place while the grid
// scrolls (they are the table's headers); further fixed rows and columns are
// drawn as fixed but scroll with the rest. Fixed cells are never selected.
//
// The current cell moves only when SelectCell (OnSelectCell) allows it,
// whether the user or the program moves it. With goTabs, Tab moves to the
// next cell and from the last cell (Shift+Tab: the first) on to the form's
// next (previous) control; without it Tab leaves the grid.
#include <QTableView>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Sets.h"

class QAbstractButton;
class QLineEdit;
class TStringGridModel;
class TStringGridDelegate;
class TStringGridHeader;

// A grid operation that cannot be done (an index outside the grid, fixed
// counts that leave no scrolling cell).
class EInvalidGridOperation : public Exception {
  RTL_CLASS_INLINE(EInvalidGridOperation, Exception)
 public:
  using Exception::Exception;
};

enum TGridOption {
  goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goDrawFocusSelected, goRowSizing,
  goColSizing, goRowMoving, goColMoving, goEditing, goTabs, goRowSelect, goAlwaysShowEditor, goThumbTracking
};
using TGridOptions = vcl::TSet<TGridOption>;

enum TGridDrawStateItem { gdSelected, gdFocused, gdFixed };
using TGridDrawState = vcl::TSet<TGridDrawStateItem>;

using TDrawCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, const QRect& Rect, TGridDrawState State)>;
using TSelectCellEvent = std::function<void(QObject* Sender, int ACol, int ARow, bool& CanSelect)>;
using TGetEditEvent = std::function<void(QObject* Sender, int ACol, int ARow, QString& Value)>;
using TSetEditEvent = std::function<void(QObject* Sender, int ACol, int ARow, const QString& Value)>;
using TMovedEvent = std::function<void(QObject* Sender, int FromIndex, int ToIndex)>;

class TStringGrid : public TWinControl<QTableView> {
 public:
  explicit TStringGrid(QObject* owner = nullptr);
  ~TStringGrid() override;

  int ColCount() const { return FColCount; }
  void SetColCount(int value);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int value);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int value);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int value);

  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& value);
  TItemObject Objects(int ACol, int ARow) const;
  void SetObjects(int ACol, int ARow, TItemObject value);
  QStringList Rows(int ARow) const;
  void SetRows(int ARow, const QStringList& texts);
  QStringList Cols(int ACol) const;
  void SetCols(int ACol, const QStringList& texts);

  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int width);
  int RowHeights(int ARow) const;
  void SetRowHeights(int ARow, int height);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Every column takes this width.
  void SetDefaultColWidth(int width);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  // Every row takes this height.
  void SetDefaultRowHeight(int height);

  // The current cell; setting it asks SelectCell.
  int Col() const;
  void SetCol(int ACol) { FocusCell(ACol, Row()); }
  int Row() const;
  void SetRow(int ARow) { FocusCell(Col(), ARow); }
  // Moves the current cell; false when SelectCell refused.
  bool FocusCell(int ACol, int ARow);
  // The first scrolling row and column that show.
  int TopRow() const;
  void SetTopRow(int ARow);
  int LeftCol() const;
  void SetLeftCol(int ACol);
  // How many scrolling columns (rows) show whole, from LeftCol (TopRow) on.
  int VisibleColCount() const;
  int VisibleRowCount() const;

  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions options);
  bool DefaultDrawing() const { return FDefaultDrawing; }
  void SetDefaultDrawing(bool value) { FDefaultDrawing = value; }

  // The in-place editor is open; opening it asks CanEditShow.
  bool EditorMode() const;
  void SetEditorMode(bool value);
  QLineEdit* InplaceEditor() const;

  // The painter of the cell being drawn (OnDrawCell and DrawCell only), its
  // brush, pen and font set for that cell.
  QPainter* Canvas() const { return FCanvas; }
  // A cell's rectangle in the grid's coordinates.
  QRect CellRect(int ACol, int ARow) const;
  // The cell at a point of the grid; -1 where there is none.
  void MouseToCell(int x, int y, int& ACol, int& ARow) const;

  // Row operations that keep texts and objects with their rows.
  void DeleteRow(int ARow);
  void MoveRow(int fromIndex, int toIndex);
  // Moves a column with its texts, objects and width.
  void MoveColumn(int fromIndex, int toIndex);

  TDrawCellEvent OnDrawCell;
  TSelectCellEvent OnSelectCell;
  TGetEditEvent OnGetEditText;
  TSetEditEvent OnSetEditText;
  TNotifyEvent OnTopLeftChanged;
  // A column dragged by its heading to another place (goColMoving): the grid
  // has moved it with its texts, objects and width.
  TMovedEvent OnColumnMoved;
  // A row dragged by its fixed first cell to another place (goRowMoving): the
  // grid has moved it with its texts, objects and height.
  TMovedEvent OnRowMoved;

 protected:
  // May the current cell move to (ACol, ARow)? Asks OnSelectCell.
  virtual bool SelectCell(int ACol, int ARow);
  // Draws one cell: with DefaultDrawing the background and the text, then OnDrawCell.
  virtual void DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state);
  // The editor's text for a cell: the cell's text, then OnGetEditText.
  virtual QString GetEditText(int ACol, int ARow);
  // The editor's text changed: into the cell, then OnSetEditText.
  virtual void SetEditText(int ACol, int ARow, const QString& value);
  virtual bool CanEditShow();
  virtual bool CanEditAcceptKey(QChar key);
  // A cell edited by an editor of its own (a control the grid lays over it)
  // opens that for the trigger and answers true: the grid's own editor stays
  // closed, so that no cell is typed into where nothing reads it.
  virtual bool EditOwnEditor(int ACol, int ARow, EditTrigger trigger);
  // F2 opens the current cell's editor rather than reaching the window's shortcuts.
  virtual bool TakesF2() { return CanEditShow(); }
  virtual void TopLeftChanged();
  virtual void ColumnMoved(int fromIndex, int toIndex);
  virtual void RowMoved(int fromIndex, int toIndex);

  using TWinControl::edit;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void commitData(QWidget* editor) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  friend class TStringGridModel;
  friend class TStringGridDelegate;
  friend class TStringGridHeader;

  int HeaderRows() const { return FFixedRows > 0 ? 1 : 0; }
  int HeaderCols() const { return FFixedCols > 0 ? 1 : 0; }
  bool IsFixed(int ACol, int ARow) const { return ACol < FFixedCols || ARow < FFixedRows; }
  void CheckCell(int ACol, int ARow) const;
  QModelIndex IndexOf(int ACol, int ARow) const;
  void Resize(int cols, int rows);
  void SetFixed(int& count, int value);
  void ApplyLayout();
  void ApplySizes();
  // The width column ACol is shown at: its own, or its heading's where that is wider.
  int ShownColWidth(int ACol) const;
  void CellChanged(int ACol, int ARow);
  void PaintCell(QPainter* painter, int ACol, int ARow, const QRect& rect, TGridDrawState state);
  void TabMove(bool forward);
  void InitialCell();

  TStringGridModel* FModel;
  TStringGridDelegate* FDelegate;
  QAbstractButton* FCorner = nullptr;  // the corner of the first fixed row and column
  int FColCount = 0;
  int FRowCount = 0;
  int FFixedCols = 0;
  int FFixedRows = 0;
  std::vector<QString> FCells;         // row after row
  std::vector<TItemObject> FObjects;   // empty until an object is set
  std::vector<int> FColWidths;
  std::vector<int> FRowHeights;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  TGridOptions FOptions;
  bool FDefaultDrawing = true;
  bool FApplyingSizes = false;
  bool FClosingEditor = false;
  bool FMovingSection = false;  // a header section is put back while the grid moves the column
  QPainter* FCanvas = nullptr;
};
