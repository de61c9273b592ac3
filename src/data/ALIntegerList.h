#pragma once
// A growable list of untyped items with a quick sort driven by a comparison,
// and on it a list of (integer, object) pairs that keeps itself sorted by the
// integer and finds one by binary search. The fact-based model keeps its
// key-to-object maps in the latter.
#include <functional>
#include <vector>

#include "platform/rtl/RtlClass.h"

enum TALListNotification { lnAdded = 0, lnExtracted = 1, lnDeleted = 2 };
enum TALDuplicates : unsigned char { dupIgnore = 0, dupAccept = 1, dupError = 2 };

class TALBaseQuickSortList : public TObject {
  RTL_CLASS(TALBaseQuickSortList)
 public:
  using TCompare = std::function<int(int index1, int index2)>;
  static constexpr int MaxListSize = 0x7FFFFFF;

  TALBaseQuickSortList() = default;
  ~TALBaseQuickSortList() override;
  TALBaseQuickSortList(const TALBaseQuickSortList&) = delete;
  TALBaseQuickSortList& operator=(const TALBaseQuickSortList&) = delete;

  virtual void Notify(void* item, TALListNotification action);
  virtual int CompareItems(int index1, int index2);
  virtual void CustomSort(const TCompare& compare);
  virtual void Sort();

  void Clear();
  void InsertItem(int index, void* item);
  void Delete(int index);
  void Exchange(int index1, int index2);
  void* Get(int index) const;

  int Count() const { return FCount; }
  void SetCount(int count);
  int Capacity() const { return static_cast<int>(FItems.size()); }
  void SetCapacity(int capacity);
  bool Sorted() const { return FSorted; }
  void SetSorted(bool value);
  TALDuplicates Duplicates = dupIgnore;

 protected:
  void* Item(int index) const { return FItems[index]; }
  static void IndexError();

 private:
  void Grow();
  void QuickSort(int left, int right, const TCompare& compare);

  std::vector<void*> FItems;  // Capacity entries, the first Count in use
  int FCount = 0;
  bool FSorted = false;
};

class TALIntegerList : public TALBaseQuickSortList {
  RTL_CLASS(TALIntegerList)
 public:
  ~TALIntegerList() override;

  void Notify(void* item, TALListNotification action) override;
  int CompareItems(int index1, int index2) override;
  virtual int Add(int value);

  int AddObject(int value, TObject* object);
  bool Find(int value, int& index) const;
  int IndexOf(int value) const;
  int Integers(int index) const;
  TObject* GetObject(int index) const;
  TObject* GetObjectByValue(int value) const;

 private:
  struct TPair {
    int Value;
    TObject* Object;
  };
  // An entry SetCount added holds no pair yet: it reads as 0 without an object.
  const TPair& PairAt(int index) const {
    static constexpr TPair Empty{0, nullptr};
    const auto* pair = static_cast<const TPair*>(Item(index));
    return pair ? *pair : Empty;
  }
};
