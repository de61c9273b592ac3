#include "platform/vcl/ListView.h"

#include <QItemSelectionModel>

TListItem::TListItem(const QString& caption, TItemObject data) : QListWidgetItem(caption), FData(data) {}

TListView* TListItem::ListView() const { return static_cast<TListView*>(listWidget()); }

void TListItem::SetImageIndex(int value) {
  FImageIndex = value;
  ShowImage();
}

void TListItem::ShowImage() {
  const TListView* view = ListView();
  const TImageList* images = view ? view->LargeImages() : nullptr;
  setIcon(images && FImageIndex >= 0 && FImageIndex < images->size() ? QIcon(images->at(FImageIndex)) : QIcon());
}

TListView::TListView(QObject* owner) : TWinControl(owner) {
  setViewMode(QListView::IconMode);
  setResizeMode(QListView::Adjust);
  setMovement(QListView::Static);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setWordWrap(true);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            if (!OnSelectItem) return;
            for (const QModelIndex& i : deselected.indexes())
              if (auto* it = static_cast<TListItem*>(itemFromIndex(i))) OnSelectItem(this, it, false);
            for (const QModelIndex& i : selected.indexes())
              if (auto* it = static_cast<TListItem*>(itemFromIndex(i))) OnSelectItem(this, it, true);
          });
}

TListItem* TListView::AddItem(const QString& caption, TItemObject data, int imageIndex) {
  auto* it = new TListItem(caption, data);
  addItem(it);
  it->SetImageIndex(imageIndex);
  return it;
}

TListItem* TListView::Selected() const {
  const auto items = selectedItems();
  return items.isEmpty() ? nullptr : static_cast<TListItem*>(items.first());
}

void TListView::SetLargeImages(const TImageList* images) {
  FLargeImages = images;
  int size = 32;
  if (images && !images->isEmpty()) size = images->first().width();
  setIconSize(QSize(size, size));
  for (int i = 0; i < count(); ++i) Items(i)->ShowImage();
}
