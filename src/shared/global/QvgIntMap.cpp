#include "src/shared/global/QvgIntMap.h"

#include "platform/rtl/RtlErrors.h"

void TIntMap::EnsureIndex(int index) {
  if (index < 0) throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  if (index >= Count()) FSlots.resize(static_cast<size_t>(index) + 10, nullptr);
}

TObject* TIntMap::Get(int index) {
  EnsureIndex(index);
  return FSlots[static_cast<size_t>(index)];
}

void TIntMap::Put(int index, TObject* object) {
  EnsureIndex(index);
  FSlots[static_cast<size_t>(index)] = object;
}
