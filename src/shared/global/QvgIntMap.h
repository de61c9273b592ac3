#pragma once
// A list indexed directly by a small integer (a class key, say) that grows
// past its end on use. Slots refer to objects the map does not own.
#include <vector>

class TObject;

class TIntMap {
 public:
  // Grows to index + 10 slots when index is beyond the end (new slots nil).
  void EnsureIndex(int index);
  TObject* Get(int index);
  void Put(int index, TObject* object);
  int Count() const { return static_cast<int>(FSlots.size()); }
  void Clear() { FSlots.clear(); }

 private:
  std::vector<TObject*> FSlots;
};
