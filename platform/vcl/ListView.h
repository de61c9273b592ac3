#pragma once
// The list view: items with a caption, an image of the view's image list and
// an object, shown as large icons. OnSelectItem follows every change of an
// item's selection, the user's or the program's: the items that lose it
// first, then the one that gains it.
#include <QListWidget>

#include "platform/vcl/Controls.h"
#include "platform/vcl/ImgList.h"

class TListView;

class TListItem : public QListWidgetItem {
 public:
  TListItem(const QString& caption, TItemObject data);

  QString Caption() const { return text(); }
  void SetCaption(const QString& value) { setText(value); }
  TItemObject Data() const { return FData; }
  void SetData(TItemObject value) { FData = value; }
  // An index into the view's large images; -1 for none.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  bool Selected() const { return isSelected(); }
  void SetSelected(bool value) { setSelected(value); }
  TListView* ListView() const;

 private:
  friend class TListView;
  void ShowImage();
  TItemObject FData;
  int FImageIndex = -1;
};

using TLVSelectItemEvent = std::function<void(QObject* Sender, TListItem* Item, bool Selected)>;

class TListView : public TWinControl<QListWidget> {
 public:
  explicit TListView(QObject* owner = nullptr);

  TListItem* AddItem(const QString& caption, TItemObject data, int imageIndex = -1);
  int ItemCount() const { return count(); }
  TListItem* Items(int index) const { return static_cast<TListItem*>(item(index)); }
  void Clear() { clear(); }
  // The selected item, null for none.
  TListItem* Selected() const;

  // Not owned; the items show the images at their indexes.
  const TImageList* LargeImages() const { return FLargeImages; }
  void SetLargeImages(const TImageList* images);

  TLVSelectItemEvent OnSelectItem;

 private:
  const TImageList* FLargeImages = nullptr;
};
