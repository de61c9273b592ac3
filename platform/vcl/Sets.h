#pragma once
// A set of the values of a small enumeration (at most 32 values), as the
// forms use for options, buttons and states.
#include <initializer_list>

namespace vcl {

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  constexpr bool Contains(E v) const { return FBits & Bit(v); }
  constexpr TSet& operator<<(E v) { FBits |= Bit(v); return *this; }
  constexpr TSet& operator>>(E v) { FBits &= ~Bit(v); return *this; }
  constexpr TSet operator+(TSet other) const { return FromBits(FBits | other.FBits); }
  constexpr TSet operator-(TSet other) const { return FromBits(FBits & ~other.FBits); }
  constexpr TSet operator*(TSet other) const { return FromBits(FBits & other.FBits); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr unsigned Bits() const { return FBits; }
  static constexpr TSet FromBits(unsigned bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr unsigned Bit(E v) { return 1u << static_cast<unsigned>(v); }
  unsigned FBits = 0;
};

}  // namespace vcl
