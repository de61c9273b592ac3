#pragma once
// The second string grid with an editor control per column: the control
// shows as soon as its cell is selected, and its value goes back into that
// cell when the selection leaves it. Fewer events than the Dunmore grid, no
// read-only switch.
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "src/comp/GridColumnControls.h"

class TTandryStringGrid;

namespace tandrystringgrid {

using TCellImageIndex = std::function<void(TTandryStringGrid* TandryGrid, int Col, int Row, int& ImageIndex)>;
using TExitCell =
    std::function<void(int Col, int Row, const QString& OldValue, const QString& NewValue, bool& AllowChange)>;
using TSelectCell = std::function<void(QObject* Sender, int Col, int Row, TCellOptions& CellOptions)>;

class TSGridColumns;

// One column definition; its control is watched from Loaded on.
class TSGColumn {
 public:
  explicit TSGColumn(TSGridColumns* collection) : FCollection(collection) {}
  QWidget* Control = nullptr;
  int Column() const { return FColumn; }
  // Beyond ColCount: message 40789 and column 0.
  void SetColumn(int value);
  QString PropertyName;
  int ShownRow = -1;
  int ShownCol = -1;

 private:
  friend class ::TTandryStringGrid;
  TSGridColumns* FCollection;
  int FColumn = 0;
  std::unique_ptr<gridctl::TControlWatch> FWatch;
};

class TSGridColumns {
 public:
  explicit TSGridColumns(TTandryStringGrid* grid) : FGrid(grid) {}
  TTandryStringGrid* GetOwner() const { return FGrid; }
  TSGColumn* Add();
  int Count() const { return int(FItems.size()); }
  TSGColumn* Items(int index) const { return FItems.at(size_t(index)).get(); }

 private:
  TTandryStringGrid* FGrid;
  std::vector<std::unique_ptr<TSGColumn>> FItems;
};

}  // namespace tandrystringgrid

class TTandryStringGrid : public TStringGrid {
 public:
  using TSGColumn = tandrystringgrid::TSGColumn;
  explicit TTandryStringGrid(QObject* owner = nullptr);
  ~TTandryStringGrid() override;

  // A Tab released in a column control moves the grid to the next cell.
  static bool TabPending;

  // The form is built: the column controls are taken over, hidden in front.
  void Loaded();

  tandrystringgrid::TSGridColumns* ColumnControls() { return &FColumnControls; }
  TImageList ImageList;
  TResGridOptions ResGridOptions() const { return FResGridOptions; }
  void SetResGridOptions(TResGridOptions options);
  int ColOffset() const { return FColOffset; }
  QWidget* ShownControl() const;

  void SetCellText(int ACol, int ARow, const QString& text) { SetCells(ACol + FColOffset, ARow, text); }
  QString GetCellText(int ACol, int ARow) const { return Cells(ACol + FColOffset, ARow); }
  void SetColWidth(int ACol, int width) { SetColWidths(ACol + FColOffset, width); }
  int GetColWidth(int ACol) const { return ColWidths(ACol + FColOffset); }
  int GetDefaultColWidth() const { return DefaultColWidth(); }
  void SetDefaultColWidth(int width);
  void ClearRow(int ARow) { gridctl::ClearRow(this, ARow); }
  void CopyToClipboard();

  tandrystringgrid::TCellImageIndex OnNeedCellImage;
  tandrystringgrid::TExitCell OnExitCell;
  tandrystringgrid::TSelectCell OnSelectCell;

  virtual void SetControlText(const QString& text, QWidget* control);
  virtual void GetControlText(TSGColumn* column, QString& text);

  void DoExit() override;

 protected:
  bool SelectCell(int ACol, int ARow) override;
  void DrawCell(int ACol, int ARow, const QRect& rect, TGridDrawState state) override;
  void TopLeftChanged() override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  void KeyPress(QChar& key) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void ControlExit();
  bool IsColumnControl(const QWidget* widget) const;

  tandrystringgrid::TSGridColumns FColumnControls{this};
  TResGridOptions FResGridOptions;
  TSGColumn* FCurColumn = nullptr;
  int FNewRow = -1;
  int FColOffset = 0;
  TCellOptions FCellOptions;
};
