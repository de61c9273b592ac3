#pragma once
// The data grid: one row per record of a data source, one column per field
// shown. Its vertical scroll bar always shows and stands for the current
// record (not for the rows in view): a short list gets a fixed range of 0 to
// 1, a dataset without record numbers a five-step bar (start, middle, end).
#include <QStyledItemDelegate>
#include <QTableView>
#include <memory>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Sets.h"

class QScrollBar;
class QToolButton;
class TDataSet;
class TDataSetModel;
class TDataSource;
class TField;
class TQvvDBGrid;

enum TDBGridOption { dgEditing, dgTitles, dgTabs, dgRowSelect, dgCancelOnExit, dgColumnResize };
using TDBGridOptions = vcl::TSet<TDBGridOption>;
// cbsEllipsis: the column's current cell shows a small "..." button at its right edge.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis };

// A column of the grid: a field under a title. Its ID stays with it while
// other columns come and go.
class TColumn {
 public:
  TColumn(TQvvDBGrid* grid, int id, const QString& fieldName) : FGrid(grid), FID(id), FieldName(fieldName) {}
  int ID() const { return FID; }
  // The field named FieldName in the grid's dataset; null when there is none.
  TField* Field() const;
  // The title shown: Title, else the field's label, else FieldName.
  QString Caption() const;

 private:
  TQvvDBGrid* FGrid;
  int FID;

 public:
  QString FieldName;
  QString Title;
  bool ReadOnly = false;
  // Set before the columns show; a later change shows once the current cell moves (or UpdateEditButton).
  TColumnButtonStyle ButtonStyle = cbsAuto;
  // Not empty: the cell is edited in a drop-down list of these texts, in this order.
  QStringList PickList;
  // With a pick list: the user may also type a text that is not in the list.
  bool PickListTyped = false;
};

// The grid's cell editors: a line edit that takes no more characters than a text field holds, or the
// column's drop-down list (empty, False and True for a True/False field). Each edits the field's text as the
// user reads it.
class TQvvDBGridDelegate : public QStyledItemDelegate {
 public:
  explicit TQvvDBGridDelegate(TQvvDBGrid* grid);
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // An editor holding a refused text keeps it while the record is shown again.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  TQvvDBGrid* Grid() const { return FGrid; }

 private:
  TQvvDBGrid* FGrid;
};

// The values of a scroll bar as the platform counts them: Max includes the
// page (a bar over N positions with a page of P has Max = N + P - 1).
struct TScrollInfo {
  int Min = 0;
  int Max = 0;
  int Page = 0;
  int Pos = 0;
  bool operator==(const TScrollInfo&) const = default;
};

using TColumnEvent = std::function<void(TColumn* Column)>;

class TQvvDBGrid : public TWinControl<QTableView> {
 public:
  explicit TQvvDBGrid(QObject* owner = nullptr);
  ~TQvvDBGrid() override;

  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* source);
  TDataSet* DataSet() const;  // null without an active dataset

  TDBGridOptions Options() const { return FOptions; }
  void SetOptions(TDBGridOptions options);

  // Columns: until one is added, one per visible field of the dataset.
  int ColumnCount() const { return static_cast<int>(FColumns.size()); }
  TColumn* Columns(int index) const;
  TColumn* AddColumn(const QString& fieldName);
  void RemoveColumn(TColumn* column);
  TColumn* FindColumnById(int id) const;
  int ColumnIndex(const TColumn* column) const;  // -1 when not a column of this grid

  // The current column (0-based) and the row of the current record (0-based,
  // -1 when none).
  int SelectedIndex() const;
  void SetSelectedIndex(int index);
  TColumn* SelectedColumn() const { return Columns(SelectedIndex()); }
  int CurrentRow() const;
  int RecordRows() const;  // the records the grid shows rows for

  // The grid's rows as the platform counts them: the title row and the data
  // rows in view, at least one.
  int RowCount() const;
  int VisibleRowCount() const;

  // The in-place editor of the current cell is open; closing it writes its text to the field first.
  bool EditorMode() const;
  void SetEditorMode(bool value);

  // The vertical scroll bar and its values.
  QScrollBar* RecordScrollBar() const { return FScrollBar; }
  TScrollInfo ScrollInfo() const;

  TColumnEvent OnTitleClick;
  // The current cell's "..." button was clicked, or Ctrl+Enter pressed on that cell; the
  // cell's editor is closed first.
  TColumnEvent OnEditButtonClick;
  // The "..." button: over the current cell while its column has one and the grid may edit.
  QToolButton* EditButton() const { return FEditButton; }
  // Shows, places or hides the button for the current cell.
  void UpdateEditButton();
  // The cell whose editor holds a text its field refused, kept for the user to mend.
  bool HoldsRefusedText(const QModelIndex& index) const { return RefusedCellOpen() && index == QModelIndex(FRefused); }

 protected:
  // Writes the vertical bar's values for the dataset's position; only what changed.
  virtual void UpdateScrollBar();
  // A click on a column's title: raises OnTitleClick.
  virtual void TitleClick(TColumn* column);
  // The first row or column in view changed.
  virtual void TopLeftChanged() {}
  // A column's width changed.
  virtual void ColWidthsChanged() {}
  // May the in-place editor open on the current cell?
  virtual bool CanEditShow() const;
  // The current cell's "..." button: OnEditButtonClick.
  virtual void EditButtonClick();

  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // A text the field refuses keeps its editor open in its cell, the text selected: the next keys
  // mend it there, and Esc takes it back.
  void commitData(QWidget* editor) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  // Tab with dgTabs: the next (previous) cell, past the last (first) one on
  // to the form's next (previous) control.
  void TabMove(bool forward);

 private:
  class Model;
  friend class Model;
  friend class TColumn;
  void Reload();
  void FollowDataSet(int row);
  void ScrollBarAction(int action);
  void WriteScrollInfo(const TScrollInfo& info);
  void FitWideColumn(int x);
  bool RefusedCellOpen() const { return FRefused.isValid() && indexWidget(FRefused); }

  TDataSetModel* FSource;
  Model* FModel;
  QScrollBar* FScrollBar;
  QToolButton* FEditButton;
  std::vector<std::unique_ptr<TColumn>> FColumns;
  bool FDefaultColumns = true;
  int FNextColumnId = 1;
  TDBGridOptions FOptions;
  bool FFollowing = false;
  bool FColumnResized = false;
  bool FCommitting = false;
  QPersistentModelIndex FRefused;  // the cell whose typed text the field refused last
  QString FRefusedText;
};
