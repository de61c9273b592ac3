#include "src/data/ALIntegerList.h"

#include "platform/vcl/Dialogs.h"

RTL_CLASS_IMPL(TALBaseQuickSortList, TObject)
RTL_CLASS_IMPL(TALIntegerList, TALBaseQuickSortList)

namespace {

void CapacityError() {
  MessageDlg(QStringLiteral("TALBaseQuickSortList : Capacity Error"), mtError, {mbOK}, 0);
}

}  // namespace

TALBaseQuickSortList::~TALBaseQuickSortList() {
  // Subclasses free their items in their own destructor (Notify is no longer
  // theirs here); this only drops the storage.
  FItems.clear();
  FCount = 0;
}

void TALBaseQuickSortList::IndexError() {
  MessageDlg(QStringLiteral("TALBaseQuickSortList List Index Error"), mtError, {mbOK}, 0);
}

void TALBaseQuickSortList::Notify(void*, TALListNotification) {}

int TALBaseQuickSortList::CompareItems(int, int) { return 0; }

void TALBaseQuickSortList::CustomSort(const TCompare& compare) {
  if (!FSorted && FCount > 1) QuickSort(0, FCount - 1, compare);
}

void TALBaseQuickSortList::Sort() {
  CustomSort([this](int a, int b) { return CompareItems(a, b); });
}

void TALBaseQuickSortList::Clear() {
  SetCount(0);
  SetCapacity(0);
}

void TALBaseQuickSortList::Grow() {
  int capacity = Capacity();
  int delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
  SetCapacity(capacity + delta);
}

void TALBaseQuickSortList::InsertItem(int index, void* item) {
  if (index < 0 || index > FCount) return IndexError();
  if (FCount == Capacity()) Grow();
  if (FCount == Capacity()) return;  // the capacity limit refused to grow
  std::move_backward(FItems.begin() + index, FItems.begin() + FCount, FItems.begin() + FCount + 1);
  FItems[index] = item;
  ++FCount;
  if (item) Notify(item, lnAdded);
}

void TALBaseQuickSortList::Delete(int index) {
  if (index < 0 || index >= FCount) return IndexError();
  void* item = FItems[index];
  std::move(FItems.begin() + index + 1, FItems.begin() + FCount, FItems.begin() + index);
  --FCount;
  FItems[FCount] = nullptr;
  if (item) Notify(item, lnDeleted);
}

void TALBaseQuickSortList::Exchange(int index1, int index2) {
  if (index1 < 0 || index1 >= FCount || index2 < 0 || index2 >= FCount) return IndexError();
  std::swap(FItems[index1], FItems[index2]);
}

void* TALBaseQuickSortList::Get(int index) const {
  if (index < 0 || index >= FCount) {
    IndexError();
    return nullptr;
  }
  return FItems[index];
}

void TALBaseQuickSortList::SetCapacity(int capacity) {
  if (capacity < FCount || capacity > MaxListSize) return CapacityError();
  FItems.resize(capacity, nullptr);
  FItems.shrink_to_fit();
}

void TALBaseQuickSortList::SetCount(int count) {
  if (count < 0 || count > MaxListSize) return CapacityError();
  if (count > Capacity()) SetCapacity(count);
  if (count > FCount) {
    std::fill(FItems.begin() + FCount, FItems.begin() + count, nullptr);
    FCount = count;
  } else {
    for (int i = FCount - 1; i >= count; --i) Delete(i);
  }
}

void TALBaseQuickSortList::SetSorted(bool value) {
  if (value && !FSorted) Sort();
  FSorted = value;
}

void TALBaseQuickSortList::QuickSort(int left, int right, const TCompare& compare) {
  int l = left;
  do {
    int i = l, j = right, pivot = (l + right) / 2;
    do {
      while (compare(i, pivot) < 0) ++i;
      while (compare(j, pivot) > 0) --j;
      if (i <= j) {
        std::swap(FItems[i], FItems[j]);
        if (pivot == i)
          pivot = j;
        else if (pivot == j)
          pivot = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) QuickSort(l, j, compare);
    l = i;
  } while (l < right);
}

TALIntegerList::~TALIntegerList() { Clear(); }

void TALIntegerList::Notify(void* item, TALListNotification action) {
  if (action == lnDeleted) delete static_cast<TPair*>(item);
}

int TALIntegerList::CompareItems(int index1, int index2) {
  int a = PairAt(index1).Value, b = PairAt(index2).Value;
  return a < b ? -1 : a > b ? 1 : 0;
}

int TALIntegerList::Add(int value) { return AddObject(value, nullptr); }

int TALIntegerList::AddObject(int value, TObject* object) {
  int index = Count();
  if (Sorted() && Find(value, index)) return index;  // duplicates are ignored
  int before = Count();
  auto* pair = new TPair{value, object};
  InsertItem(index, pair);
  if (Count() == before) delete pair;  // refused at the capacity limit
  return index;
}

bool TALIntegerList::Find(int value, int& index) const {
  int low = 0, high = Count() - 1;
  bool found = false;
  while (low <= high) {
    int mid = (low + high) / 2;
    int current = PairAt(mid).Value;
    if (current < value) {
      low = mid + 1;
    } else {
      high = mid - 1;
      if (current == value) {
        found = true;
        low = mid;
      }
    }
  }
  index = low;
  return found;
}

int TALIntegerList::IndexOf(int value) const {
  if (Sorted()) {
    int index;
    return Find(value, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (PairAt(i).Value == value) return i;
  return -1;
}

int TALIntegerList::Integers(int index) const {
  if (index < 0 || index >= Count()) {
    IndexError();
    return 0;
  }
  return PairAt(index).Value;
}

TObject* TALIntegerList::GetObject(int index) const {
  if (index < 0 || index >= Count()) {
    IndexError();
    return nullptr;
  }
  return PairAt(index).Object;
}

TObject* TALIntegerList::GetObjectByValue(int value) const {
  int index = IndexOf(value);
  return index < 0 ? nullptr : PairAt(index).Object;
}
