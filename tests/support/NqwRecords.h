#pragma once
// Builds records in library memory, as the library returns them.
#include <cstring>
#include <utility>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgNQW.h"

class Records {
 public:
  TNqwValue Int(int32_t v, int32_t code = 0x21, int16_t null = 0) { return Make(code, null, [&](TNqwValue& r) { r.Value.Int = v; }); }
  TNqwValue Real(double v, int32_t code = 0x22, int16_t null = 0) { return Make(code, null, [&](TNqwValue& r) { r.Value.Real = v; }); }
  TNqwValue Text(const char* s, int32_t code = 0x24, int16_t null = 0) {
    return Make(code, null, [&](TNqwValue& r) { r.Value.Text = QvgNQW()->nqwMallocString(s); });
  }
  TNqwValue Date(TDateTime dt, int32_t code = 0x28, int16_t null = 0) {
    TNqwDate d;
    QvgNQW()->DateTimeToNqwDate(dt, d);
    return Make(code, null, [&](TNqwValue& r) { std::memcpy(r.Value.Bytes, d.Bytes, 8); });
  }
  TNqwValue Array(int32_t code, const std::vector<TNqwValue>& elems, int16_t null = 0) {
    TNqwHandle h = QvgNQW()->nqwMalloc(static_cast<uint32_t>(elems.size() * sizeof(TNqwValue)));
    if (!elems.empty()) std::memcpy(QvgNQW()->nqwHandleToPointer(h, nullptr), elems.data(), elems.size() * sizeof(TNqwValue));
    return Make(code, null, [&](TNqwValue& r) {
      r.Value.Array.Count = static_cast<int32_t>(elems.size());
      r.Value.Array.First = h;
    });
  }
  TNqwValue Hash(const std::vector<std::pair<const char*, TNqwValue>>& entries, int32_t code = 0xB0) {
    TNqwHandle h = QvgNQW()->nqwMalloc(static_cast<uint32_t>(entries.size() * sizeof(TNqwHashEntry)));
    auto* p = static_cast<TNqwHashEntry*>(QvgNQW()->nqwHandleToPointer(h, nullptr));
    for (size_t i = 0; i < entries.size(); ++i) {
      p[i].Key = QvgNQW()->nqwMallocString(entries[i].first);
      p[i].Value = entries[i].second;
    }
    return Make(code, 0, [&](TNqwValue& r) {
      r.Value.Array.Count = static_cast<int32_t>(entries.size());
      r.Value.Array.First = h;
    });
  }

 private:
  template <typename Fn>
  TNqwValue Make(int32_t code, int16_t null, Fn&& fill) {
    TNqwValue r{};
    r.Null = null;
    r.Type = code;
    fill(r);
    return r;
  }
};
