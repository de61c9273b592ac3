#pragma once
// The list view: items with a caption, an image of the view's image list and
// an object, shown as large icons or, in the report style, as rows under
// column headers with the item's sub-items in the columns after the first.
// OnSelectItem follows every change of an item's selection, the user's or the
// program's: the items that lose it first, then the one that gains it.
// Captions are never edited in place.
#include <QStandardItem>
#include <QStandardItemModel>
#include <QStringList>
#include <functional>

#include "platform/vcl/ComCtrls.h"  // TSortType
#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class QAbstractItemView;
class QListView;
class QStackedLayout;
class QTreeView;
class TListView;

class TListItem : public QStandardItem {
 public:
  TListItem(const QString& caption, TItemObject data);

  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  TItemObject Data() const { return FData; }
  void SetData(TItemObject value) { FData = value; }
  // An index into the view's large images; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Selected() const;
  void SetSelected(bool value);
  // The item's place in the list as shown.
  int Index() const { return row(); }
  TListView* ListView() const;

  // The texts of the report's columns after the first, in order.
  QStringList SubItems() const;
  void AddSubItem(const QString& text);
  // The check box in front of the caption (shown when the view has check boxes).
  bool Checked() const { return checkState() == Qt::Checked; }
  void SetChecked(bool value) { setCheckState(value ? Qt::Checked : Qt::Unchecked); }

 private:
  friend class TListView;
  void ShowImage();
  TItemObject FData;
  int FImageIndex = -1;
};

enum TViewStyle { vsIcon, vsReport };

using TLVSelectItemEvent = std::function<void(QObject* Sender, TListItem* Item, bool Selected)>;
// Column is the index of the clicked column header (0 for the captions).
using TLVColumnClickEvent = std::function<void(QObject* Sender, int Column)>;
// Below 0 when a goes before b, 0 when equal, above 0 when after.
using TLVCompareEvent = std::function<int(TListItem* a, TListItem* b)>;
using TLVItemEvent = std::function<void(QObject* Sender, TListItem* Item)>;

class TListView : public TWinControl<QWidget> {
 public:
  explicit TListView(QObject* owner = nullptr);

  TListItem* AddItem(const QString& caption, TItemObject data, int imageIndex = -1);
  int ItemCount() const { return FModel.rowCount(); }
  TListItem* Items(int index) const { return static_cast<TListItem*>(FModel.item(index, 0)); }
  void Clear();
  // The selected item, null for none.
  TListItem* Selected() const;
  // The item with this caption, compared without regard to case; null for none.
  TListItem* FindCaption(const QString& caption) const;

  // Not owned; the items show the images at their indexes.
  const TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(const TImageList* images);

  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle value);
  // The report's columns; a width of 0 hides the column.
  void AddColumn(const QString& caption, int width = 100);
  int ColumnCount() const { return FModel.columnCount(); }
  QString ColumnCaption(int index) const;
  void SetColumnCaption(int index, const QString& caption);
  int ColumnWidth(int index) const;
  void SetColumnWidth(int index, int width);
  bool Checkboxes() const { return FCheckboxes; }
  void SetCheckboxes(bool value);
  // stText keeps the items in caption order (case-insensitive, stable): the
  // present ones and those added later.
  TSortType SortType() const { return FSortType; }
  void SetSortType(TSortType value);
  // Reorders the items by compare, stable; the selection stays on its item.
  void CustomSort(const TLVCompareEvent& compare);

  // The view the items show in now, for the style in force.
  QAbstractItemView* View() const;

  TLVSelectItemEvent OnSelectItem;
  TLVColumnClickEvent OnColumnClick;
  // An item's check box changed.
  TLVItemEvent OnItemChecked;

 private:
  friend class TListItem;
  void ShowCheckbox(TListItem* item);
  void SelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);

  QStandardItemModel FModel;
  QListView* FIcons;
  QTreeView* FReport;
  QStackedLayout* FStack;
  const TImageList* FLargeImages = nullptr;
  TViewStyle FViewStyle = vsIcon;
  bool FCheckboxes = false;
  TSortType FSortType = stNone;
};
