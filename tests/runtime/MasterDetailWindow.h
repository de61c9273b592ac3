#pragma once
// A test window as a runtime client shows a master and its details: the
// seeded orders in one grid, the lines of the current order in a second grid
// that follows the order's reference subset, and the state of the tree's
// transaction in a label. The user works it by keys:
//   F2 or typing   opens the cell's editor; Tab writes the cell and moves on
//   Return         writes the cell and posts the record
//   Esc            drops the cell's typing and cancels the record's edit
//   Ctrl+S         commits the tree's transaction
//   Ctrl+F         (lines) runs the lines' search; its rows join the lines
//   Insert         a new record, made on the server at once (appended to an
//                  empty grid, else before the current record)
//   Ctrl+Delete    removes the current record's object on the server (at
//                  once committed with commit on post, else at Ctrl+S)
// The effective-date field sets the orders' date, which the lines follow.
// The datasets' own Edit/Post/Cancel/Insert do the work; the window only
// routes keys to them. The cache (its connection and result handling) is the
// caller's.
#include <QAbstractItemDelegate>
#include <functional>
#include <memory>

#include "platform/db/DataSource.h"
#include "platform/rtl/DateTime.h"
#include "platform/vcl/Forms.h"

class QCheckBox;
class QDateTimeEdit;
class QLabel;
class TQvdCache;
class TQvdFactDataSet;
class TQvvDBGrid;

namespace mdwin {
// The seeded orders and their lines.
constexpr int Order = 2491, Line = 2492, Product = 2494;
constexpr int OrderName = 39101, OrderLines = 39102, OrderNote = 39103;
constexpr int LineName = 39111, LineOrder = 39112, LineProduct = 39113, LineQuantity = 39114;
constexpr int ProductName = 39131;
constexpr int LinesSearch = 51090;  // "TxnOrderLines"
}  // namespace mdwin

class TMasterDetailWindow : public TForm {
 public:
  explicit TMasterDetailWindow(TQvdCache* cache);
  ~TMasterDetailWindow() override;

  // Opens the master over these orders, on the first; the detail follows it.
  void Open(const QList<int>& orders);

  // Commit on post: Post (Return) ends the transaction with a commit; without
  // it the transaction stays open until Ctrl+S.
  void SetAutoCommit(bool on);

  // The orders' effective date; the lines follow it and are listed again.
  void SetEffectiveDate(TDateTime date);
  // Runs the search through the server and adds its rows to the lines; false
  // (the server's text shown) when the server refused it.
  bool RunSearch();
  int SearchKey = mdwin::LinesSearch;

  // What the label shows: the focused grid's dataset state and the transaction.
  QString StateText() const;

  TQvdFactDataSet* Master() const { return FMaster.get(); }
  TQvdFactDataSet* Detail() const { return FDetail.get(); }
  TQvvDBGrid* MasterGrid() const { return FMasterGrid; }
  TQvvDBGrid* DetailGrid() const { return FDetailGrid; }
  QLabel* StateLabel() const { return FStateLabel; }
  QCheckBox* AutoCommitBox() const { return FAutoCommit; }
  QDateTimeEdit* DateEdit() const { return FDateEdit; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A key the window acts on for a grid's dataset; false to leave it to the grid.
  bool GridKey(TQvvDBGrid* grid, int key, Qt::KeyboardModifiers modifiers);
  // The grid's cell editor closed: Return posts, Esc cancels.
  void EditorClosed(TQvvDBGrid* grid, QAbstractItemDelegate::EndEditHint hint);
  // Puts the master's order into edit (held on the server) before a line changes.
  void HoldOrder();
  void KeepingLines(const std::function<void()>& change);
  void Insert(TQvdFactDataSet* data);
  void Delete(TQvdFactDataSet* data);
  void Post(TQvdFactDataSet* data);
  void Cancel(TQvdFactDataSet* data);
  void Commit();
  void ShowState();
  void ShowDate();
  void DateEdited();
  TQvdFactDataSet* DataOf(const TQvvDBGrid* grid) const;

  TQvdCache* FCache;
  std::unique_ptr<TQvdFactDataSet> FMaster, FDetail;
  TDataSource FMasterSource, FDetailSource;
  TQvvDBGrid* FMasterGrid = nullptr;
  TQvvDBGrid* FDetailGrid = nullptr;
  QLabel* FStateLabel = nullptr;
  QCheckBox* FAutoCommit = nullptr;
  QDateTimeEdit* FDateEdit = nullptr;
};
