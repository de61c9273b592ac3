#pragma once
// The string grid of the tool windows: column definitions whose editor
// controls are laid over the current cell of their column, an optional
// row-selector column, new rows on the down arrow and per-cell options.
//
// Public cell operations and the events (except OnExitCell) address data
// columns: the grid column less the row-selector column while it is shown.
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "src/comp/GridColumnControls.h"

class TDunmoreStringGrid;
class TSGridColumns;

using TCellImageIndex = std::function<void(TDunmoreStringGrid* TandryGrid, int Col, int Row, int& ImageIndex)>;
using TExitCell =
    std::function<void(int Col, int Row, const QString& OldValue, const QString& NewValue, bool& AllowChange)>;
using TExitRow = std::function<void(int OldRow, int NewRow, bool& AllowChange)>;
using THideControl = std::function<void(QWidget* Ctrl)>;
using TShowControl = std::function<void(QWidget* Ctrl)>;
using TSelectCell = std::function<void(QObject* Sender, int Col, int Row, TCellOptions& CellOptions)>;
using TFormatCell = std::function<void(int ACol, int ARow, TGridDrawState State, QBrush& Brush, QPen& Pen,
                                       QFont& Font, TFontAlign& Align)>;
using TGetColumnText = std::function<void(QObject* Sender, int Col, QString& ColText)>;
using TWriteControl = std::function<bool(QWidget* Ctrl)>;
using TCancelControl = std::function<void(QWidget* Ctrl)>;

// One column definition: a data column and the control that edits it. The
// column watches its control's events (focus lost, mouse, Tab).
class TSGColumn {
 public:
  explicit TSGColumn(TSGridColumns* collection);
  ~TSGColumn();

  QWidget* Control() const { return FControl; }
  void SetControl(QWidget* control);
  int Column() const { return FColumn; }
  void SetColumn(int value);
  // A Qt property of the control that holds the cell's value.
  QString PropertyName;
  // The cell over which the control was last placed.
  int ShownRow = -1;
  int ShownCol = -1;

 private:
  friend class TDunmoreStringGrid;
  TDunmoreStringGrid* Grid() const;
  TSGridColumns* FCollection;
  QPointer<QWidget> FControl;
  std::unique_ptr<gridctl::TControlWatch> FWatch;
  QMetaObject::Connection FGone;
  int FColumn = -1;
};

class TSGridColumns {
 public:
  explicit TSGridColumns(TDunmoreStringGrid* grid) : FGrid(grid) {}
  TDunmoreStringGrid* GetOwner() const { return FGrid; }
  TSGColumn* Add();
  int Count() const { return int(FItems.size()); }
  TSGColumn* Items(int index) const { return FItems.at(size_t(index)).get(); }
  void Delete(int index);
  void Clear() { FItems.clear(); }

 private:
  TDunmoreStringGrid* FGrid;
  std::vector<std::unique_ptr<TSGColumn>> FItems;
};

class TDunmoreStringGrid : public TStringGrid {
 public:
  explicit TDunmoreStringGrid(QObject* owner = nullptr);
  ~TDunmoreStringGrid() override;

  // Cleared by every grid's constructor, set by Loaded: column numbers are
  // checked only once the form is built.
  static bool ColumnsLoaded;
  // A Tab released in a column control moves the grid to the next cell.
  static bool TabPending;

  // The form is built: column controls hidden in front, out of the Tab order.
  void Loaded();

  TSGridColumns* ColumnControls() { return &FColumnControls; }
  TImageList ImageList;
  TResGridOptions ResGridOptions() const { return FResGridOptions; }
  void SetResGridOptions(TResGridOptions options);
  int ColOffset() const { return FColOffset; }
  int NewRow() const { return FNewRow; }
  TCellOptions CellOptions() const { return FCellOptions; }
  QWidget* ShownControl() const;

  void SetCellText(int ACol, int ARow, const QString& text) { SetCells(ACol + FColOffset, ARow, text); }
  QString GetCellText(int ACol, int ARow) const { return Cells(ACol + FColOffset, ARow); }
  void SetColWidth(int ACol, int width) { SetColWidths(ACol + FColOffset, width); }
  int GetColWidth(int ACol) const { return ColWidths(ACol + FColOffset); }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  int GetDefaultColWidth() const { return DefaultColWidth(); }
  void SetDefaultColWidth(int width);
  void DeleteRow(int ARow);
  void ClearRow(int ARow) { gridctl::ClearRow(this, ARow); }
  void ClearCells(bool all);
  void ShowColumnControl(int ACol);
  void HideColumnControl();
  bool DoSelectCell(int ACol, int ARow) { return SelectCell(ACol, ARow); }
  // The grid's own editor ended as Return ends it: the window takes the value. False when the window refused it
  // (and said why): the editor is open again holding the text, selected for mending. Without the editor: true.
  bool EndEdit();
  // A column control shown over its cell with a text typed that the cell does not hold (typed and not
  // written, or refused and kept there for mending).
  QWidget* TypedControl() const;
  // That text written as Return writes it, or where the window has no writer for Return as leaving the
  // control does: false when the window refused it (and said why), the text kept. True without one.
  bool WriteTypedControl();
  // The grid of window whose column control holds such a text; null for none.
  static TDunmoreStringGrid* HoldingTyped(const QWidget* window);
  // The clipboard copy: the shown control's, the editor's or the cell text.
  void CopyToClipboard() { gridctl::CopyToClipboard(this, ShownControl()); }

  TCellImageIndex OnNeedCellImage;
  TExitCell OnExitCell;
  TExitRow OnExitRow;
  THideControl OnHideControl;
  TShowControl OnShowControl;
  TSelectCell OnSelectCell;
  TFormatCell OnFormatCell;
  TGetColumnText OnGetColumnText;
  // Return in a column control ends its edit: the tool writes what was typed; false (refused, and said
  // why) keeps the control with the text selected for mending. Left again unchanged, that text is dropped
  // without another word, as Esc drops an edit.
  TWriteControl OnWriteControl;
  // Esc in a column control: the cell's value is back in the control; the tool drops the change it holds
  // pending for it, and the grid takes the keyboard back.
  TCancelControl OnCancelControl;

  virtual void SetControlText(const QString& text, QWidget* control);
  // The value of a definition's control (without one: the in-place editor).
  virtual void GetControlText(TSGColumn* column, QString& text);

  void DoExit() override;

 protected:
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) override;
  void TopLeftChanged() override;
  bool CanEditAcceptKey(QChar key) override;
  bool EditOwnEditor(int ACol, int ARow, EditTrigger trigger) override;
  // A cell with a column control opens it on F2 also in a grid without an editor of its own.
  bool TakesF2() override { return TStringGrid::TakesF2() || ColumnWithControl(Col()); }
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // A double click on a cell that shows a control opens it, as a click on the current cell does.
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // Return in the grid's own editor ends the cell's edit as leaving the cell does: the window takes the
  // value now (a Save before the cell is left stores it). The window refuses it by clearing the exit's
  // AllowChange: the editor opens again on the text typed.
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

 private:
  friend class TSGColumn;
  friend class TSGridColumns;
  void Notification(QObject* component);
  // The focus leaves a control (before the window's exit handling of it), and has left it (after that:
  // the control's value, as the window left it, into the cell).
  void ControlLeaving(TSGColumn* column);
  void ControlExit(TSGColumn* column);
  bool ControlReturn(TSGColumn* column);
  // The cell's value back in its control and the tool's pending change dropped.
  void CancelControl(TSGColumn* column);
  void ControlMouseActivate() { TabPending = true, FNewRow = -1; }
  QString CurrentNewValue();
  bool IsColumnControl(const QWidget* widget) const;
  // The definition of a grid column that has a control; null for none.
  TSGColumn* ColumnWithControl(int ACol) const;

  TSGridColumns FColumnControls{this};
  TResGridOptions FResGridOptions;
  bool FReadOnly = false;
  TSGColumn* FCurColumn = nullptr;
  int FNewRow = -1;  // 1-based number of a row the down arrow added, not typed into yet
  int FColOffset = 0;
  TCellOptions FCellOptions;
  EditTrigger FLastTrigger = NoEditTriggers;
  bool FPressedOnCurrent = false;  // the last mouse press was on the current cell
  bool FEditRefused = false;       // the window refused what the grid's own editor ended with
  QString FKeptText;               // a text Return could not write, kept in the control for mending
  int FShownCount = 0;             // column controls shown so far
  int FShownWhenLeft = 0;          // that count when the focus last left a column control
  QString FCellWhenLeft;           // the text of its cell then
  QString FTypedWhenLeft;          // and what was typed in the control
};
