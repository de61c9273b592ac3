#pragma once
// The object grid of the class data set: its object columns are facts (a
// column's field is named like its fact), a title click sorts through
// OnSortColumn, and its column menu offers the facts of up to three classes.
// A password fact's cell is edited without showing its text.
#include "src/comp/RObjGrid.h"

class TRConfigObjGrid : public TRObjGrid {
 public:
  explicit TRConfigObjGrid(QObject* owner = nullptr);

  // Classes whose facts the column menu offers (0: none).
  int MainClassKey = 0;
  int SecondClassKey = 0;
  int ThirdClassKey = 0;
  // Offer the facts with the Summary usage bit rather than the Detail bit.
  bool SummaryFactsOnly = false;
  TColumnEvent OnSortColumn;
  // A cell (row, column) drawn on the 3D-light background: one that cannot be edited.
  std::function<bool(int row, int column)> CellGreyed;

  TColumn* CreateObjectColumn(TItemObject fact) override;
  void RemoveObjectColumn(TItemObject fact) override;
  // Posts a pending edit first, then OnSortColumn with the sort column.
  void SortColumns() override;
  // The column menu (BuildColumnMenu).
  void CreatePopupMenu() override;

  // The name of the field that shows a fact: the fact's name.
  static QString FactFieldName(int fact);
};
