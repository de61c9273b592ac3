#pragma once
// The object grid: a data grid whose columns are bound to objects (one
// column per object, a fact for instance), with a popup menu that shows and
// hides object columns, a sort column, the text of any cell by position,
// and Tab that leaves the grid at its first and last editable cell.
#include <QPointer>
#include <vector>

#include "src/comp/QvvDBGrid.h"

class QAction;
class QMenu;

class TRObjGrid : public TQvvDBGrid {
 public:
  explicit TRObjGrid(QObject* owner = nullptr);
  ~TRObjGrid() override;

  // Kept for the grid's users; the grid does not read them.
  int IconFact = 0;
  int InspectRow = 0;
  int InspectCol = 0;
  // An in-place editor that the grid's user shows over the current cell;
  // hidden when Tab leaves the grid.
  QPointer<QWidget> CurrentCtrl;
  TNotifyEvent OnTopLeftChanged;
  TNotifyEvent OnColResize;

  // The text of the current cell.
  QString InspectData();
  int NumRows() const;
  // Title clicks raise OnTitleClick instead of choosing the sort column.
  void SetDefaultTitleClickBehaviour(bool value) { FDefaultTitleClickBehaviour = value; }

  // The grid is built: makes its popup menu. Runs by itself before the grid
  // first shows; call it earlier to have the menu sooner.
  void Loaded();
  QMenu* PopupMenu() const { return FPopupMenu; }
  // The handler of the popup menu's items; an item's data holds its object.
  void PopupMenuItemClick(QAction* item);

  TColumn* AddObjectColumn(TItemObject object);
  // Binds a column to an object; a second column for the object replaces the first.
  void BindColumn(TColumn* column, TItemObject object);
  TColumn* FindObjectColumn(TItemObject object) const;
  TItemObject GetColumnObject(const TColumn* column) const;

  TColumn* SortColumn() const { return FindColumnById(FSortColumnId); }
  bool SortAscending() const { return FSortAscending; }

  virtual TColumn* CreateObjectColumn(TItemObject object);
  virtual void RemoveObjectColumn(TItemObject object);
  virtual void SortColumns() {}
  // The text of column columnIndex at the record `position` records after the
  // first; the dataset ends on the record it was on, also when reading fails.
  virtual void GetCellText(int position, int columnIndex, QString& text);
  virtual void CreatePopupMenu();

 protected:
  void SetPopupMenu(QMenu* menu);
  void TitleClick(TColumn* column) override;
  void TopLeftChanged() override;
  void ColWidthsChanged() override;
  bool CanEditShow() const override;
  void KeyDown(int& key, Qt::KeyboardModifiers shift) override;
  bool event(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool TabLeaves(bool forward) const;

  std::vector<TItemObject> FObjects;  // not owned
  std::vector<int> FColumnIds;        // the column of FObjects[i]
  int FSortColumnId = 0;
  bool FSortAscending = true;
  bool FDefaultTitleClickBehaviour = false;
  QMenu* FPopupMenu = nullptr;
};
