#pragma once
// The frames that travel between the transport library and the server.
//
// A frame is a 32-bit little-endian body length followed by the body. Bodies
// start with a kind byte. Everything read from the network is untrusted:
// every read is bounds-checked, counts are checked against the bytes that
// remain before anything is allocated, type codes against the known set, and
// nesting is limited, so a bad frame yields an error text and never a crash.
// A decoded frame holds a small multiple of its own size: every element costs
// one 16-byte cell plus its text bytes and took at least 5 bytes (a hash entry
// two cells and 9 bytes), and an array may claim only the bytes that the
// elements after it leave, so nested claims never add up beyond the frame.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace nqw::wire {

constexpr uint32_t MaxFrameSize = 256u << 20;  // what a reader accepts unless told otherwise
constexpr int MaxDepth = 4;          // nested arrays and hashes inside one value
constexpr uint32_t MaxParams = 1024;  // parameter records of one call
constexpr uint32_t MaxEvents = 4096;
// The most memory a decoded value holds per byte it took in the frame,
// besides sizeof(Value).
constexpr double MaxDecodedPerFrameByte = 32.0 / 9;

// A frame's bytes. Unlike a std::string, bytes that resize or reserve add are
// left unset: the encoders and the frame reader write every byte they keep,
// and filling tens of megabytes with zeros first cost a large reply a sixth of
// its encoding. Bytes past size() up to capacity() stay as they were written.
class Bytes {
 public:
  Bytes() = default;
  Bytes(const Bytes& o) { append(o); }
  Bytes(Bytes&& o) noexcept { swap(o); }
  Bytes& operator=(const Bytes& o) {
    if (this != &o) {
      clear();
      append(o);
    }
    return *this;
  }
  Bytes& operator=(Bytes&& o) noexcept {
    Bytes(std::move(o)).swap(*this);
    return *this;
  }

  char* data() { return FData.get(); }
  const char* data() const { return FData.get(); }
  size_t size() const { return FSize; }
  size_t capacity() const { return FCapacity; }
  bool empty() const { return FSize == 0; }
  std::string_view View() const { return {FData.get(), FSize}; }
  operator std::string_view() const { return View(); }
  friend bool operator==(const Bytes& a, const Bytes& b) { return a.View() == b.View(); }
  friend bool operator==(const Bytes& a, std::string_view b) { return a.View() == b; }

  // Keeps the memory for the next frame; swapping with an empty one frees it.
  void clear() { FSize = 0; }
  void swap(Bytes& o) noexcept {
    FData.swap(o.FData);
    std::swap(FSize, o.FSize);
    std::swap(FCapacity, o.FCapacity);
  }
  // Exactly n bytes of room: callers that grow step by step choose the steps.
  void reserve(size_t n);
  void resize(size_t n) {
    reserve(n);
    FSize = n;
  }
  void append(std::string_view s) {
    if (s.empty()) return;
    if (s.size() > FCapacity - FSize) reserve(std::max(FSize + s.size(), 2 * FCapacity));
    std::memcpy(FData.get() + FSize, s.data(), s.size());
    FSize += s.size();
  }
  void push_back(char c) { append(std::string_view(&c, 1)); }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  std::unique_ptr<char, Free> FData;  // from realloc: a large block grows without being copied
  size_t FSize = 0, FCapacity = 0;
};

// Type codes (the base code, plus 0x20 or 0x120 on returned values).
constexpr int32_t TInt = 0x1, TReal = 0x2, TText = 0x4, TDate = 0x8, TIntArray = 0x41, TRealArray = 0x42,
                  TTextArray = 0x44, TDateArray = 0x48, TAnyArray = 0x50, THash = 0x90;
constexpr int32_t FlagArray = 0x40, FlagReturned = 0x20, FlagOutput = 0x120;

// The base code of a known code, or -1.
inline int32_t BaseType(int32_t code) {
  int32_t base = code;
  if ((base & 0x100) != 0) {
    if ((base & FlagOutput) != FlagOutput) return -1;
    base &= ~FlagOutput;
  } else {
    base &= ~FlagReturned;
  }
  switch (base) {
    case TInt: case TReal: case TText: case TDate: case TIntArray: case TRealArray: case TTextArray:
    case TDateArray: case TAnyArray: case THash:
      return base;
    default:
      return -1;
  }
}
inline bool IsOutput(int32_t code) { return (code & 0x100) != 0; }
inline bool IsArrayBase(int32_t base) { return base == TIntArray || base == TRealArray || base == TTextArray ||
                                               base == TDateArray || base == TAnyArray; }

// One element of a decoded array or hash: its code as sent, its null flag and
// its payload. Texts and nested elements live in the owning value's buffers,
// so an element costs 16 bytes whatever its kind. Plain data without
// defaults, so that a block of cells is made without writing it twice: every
// cell is written whole where it is made (Cell{} is an empty one).
struct Cell {
  struct Span {
    uint32_t First, Count;  // text: bytes in the text buffer; array or hash: its elements' cells
  };
  int32_t Type;
  uint8_t Null;
  union {
    int32_t Int;
    double Real;
    uint8_t Date[8];
    Span Range;
    uint64_t Raw;
  };
};
static_assert(sizeof(Cell) == 16 && std::is_trivial_v<Cell>);

// Blocks of cells: resize leaves the new cells unset, for the decoder to fill.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <typename U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
using Cells = std::vector<Cell, UnsetAllocator<Cell>>;

struct Value;

// The elements of a typed array already in wire form (each its code, null
// flag and payload, as the encoder writes an element of the array's own
// kind), with their count. A reply of many rows writes its columns so while
// the rows are read, and its frame takes these bytes as they lie: no cell per
// element and no copy into the frame.
class WireElements {
 public:
  // Elements that a reply read in place left where they lie in its frame
  // (DecodeReply's Elements::InFrame), checked as every read array is: a view,
  // valid while the frame's bytes are.
  static std::shared_ptr<const WireElements> InFrame(std::string_view bytes, uint32_t count) {
    auto e = std::make_shared<WireElements>();
    e->FFrame = bytes;
    e->FCount = count;
    return e;
  }
  uint32_t Count() const { return FCount; }
  std::string_view View() const { return FFrame.data() ? FFrame : FData.View(); }
  // Room for this many bytes of elements in all.
  void Reserve(size_t bytes) { FData.reserve(bytes); }
  void AddInt(int32_t v);
  void AddReal(double v);
  void AddText(std::string_view v);

  // One element: its code as sent, null flag and payload (an integer in the
  // low 32 bits, a real's bits, a date's 8 bytes as sent; a text's bytes).
  struct Element {
    int32_t Type;
    bool Null;
    uint64_t Raw;
    std::string_view Text;
  };
  // Runs f on each element, in order. The elements are all of one kind,
  // base (an integer, real, text or date), as the Add functions write them
  // and as a read checks them.
  template <typename F>
  void ForEach(int32_t base, F&& f) const;

 private:
  char* Append(size_t n) {
    const size_t at = FData.size();
    if (n > FData.capacity() - at) FData.reserve(std::max(at + n, 2 * FData.capacity()));
    FData.resize(at + n);
    ++FCount;
    return FData.data() + at;
  }
  static void Put32(char* p, uint32_t v) {
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
    std::memcpy(p, &v, 4);
  }
  static uint32_t Get32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native != std::endian::little) v = __builtin_bswap32(v);
    return v;
  }
  uint32_t FCount = 0;
  Bytes FData;
  std::string_view FFrame;  // in place of FData when read in place
};

// A read-only view of a value or of one of its elements (nested to any depth).
// Valid while the value it came from lives unchanged.
class Item {
 public:
  int32_t Type() const;
  bool Null() const;
  int32_t Int() const;
  double Real() const;
  std::string_view Text() const;
  std::array<uint8_t, 8> Date() const;
  // Elements of an array or hash (none for a scalar or a null value).
  size_t Size() const;
  Item At(size_t i) const;
  std::string_view Key(size_t i) const;  // hash keys
  // A value of its own holding the same (deep copy).
  Value ToValue() const;

  class Iterator {
   public:
    Item operator*() const { return FOwner->At(FIndex); }
    Iterator& operator++() { ++FIndex; return *this; }
    bool operator==(const Iterator& o) const { return FIndex == o.FIndex; }
   private:
    friend class Item;
    Iterator(const Item* owner, size_t index) : FOwner(owner), FIndex(index) {}
    const Item* FOwner;
    size_t FIndex;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, Size()}; }

 private:
  friend struct Value;
  friend struct Codec;
  Item(const Value* root, const Cell* cell) : FRoot(root), FCell(cell) {}
  const Cell* Elements() const;
  const Value* FRoot;
  const Cell* FCell;  // null: the root value itself
};

// One decoded value: a scalar in the fields below, or an array or hash whose
// elements are cells, packed in two vectors with their texts in one buffer.
struct Value {
  int32_t Type = TInt;  // full code as sent
  bool Null = false;
  int32_t Int = 0;
  double Real = 0;
  std::string Text;
  std::array<uint8_t, 8> Date{};

  static Value MakeInt(int32_t v, int32_t type = TInt) { Value x; x.Type = type; x.Int = v; return x; }
  static Value MakeReal(double v, int32_t type = TReal) { Value x; x.Type = type; x.Real = v; return x; }
  static Value MakeText(std::string v, int32_t type = TText) { Value x; x.Type = type; x.Text = std::move(v); return x; }
  static Value MakeNull(int32_t type) { Value x; x.Type = type; x.Null = true; return x; }
  // An empty array or hash, present (not null).
  static Value MakeArray(int32_t type) { Value x; x.Type = type; return x; }
  // Typed arrays of plain elements.
  static Value MakeInts(std::span<const int32_t> v, int32_t type = TIntArray);
  static Value MakeReals(std::span<const double> v, int32_t type = TRealArray);
  static Value MakeTexts(std::span<const std::string> v, int32_t type = TTextArray);

  // Elements, as views.
  Item View() const { return Item(this, nullptr); }
  size_t Size() const { return View().Size(); }
  Item At(size_t i) const { return View().At(i); }
  std::string_view Key(size_t i) const { return View().Key(i); }
  Item Items() const { return View(); }  // for range loops over the elements

  // Appending elements to an array (hashes take AddKeyed).
  void Reserve(size_t elements, size_t textBytes = 0);
  void AddInt(int32_t v, int32_t type = TInt);
  void AddReal(double v, int32_t type = TReal);
  void AddText(std::string_view v, int32_t type = TText);
  void AddNull(int32_t type);
  void Add(Item e);  // any element, nested ones copied in full
  void Add(const Value& e) { Add(e.View()); }
  void AddKeyed(std::string_view key, Item e);
  void AddKeyed(std::string_view key, const Value& e) { AddKeyed(key, e.View()); }
  void SetItemType(size_t i, int32_t type);
  void ClearItems();

  // The memory this value holds, its own size included.
  size_t BytesUsed() const;

  // An array whose elements were written in wire form, or read in place
  // (Elements::InFrame): they are encoded as they are, and are not read
  // through View() (the value has no cells).
  std::shared_ptr<const WireElements> Written;

  bool operator==(const Value& o) const;

 private:
  friend class Item;
  friend struct Codec;
  Cell CopyCell(const Value& from, const Cell& c);
  Cell& Push();
  Cells FTop;     // elements of this value (hash: key and value cells alternate)
  Cells FNested;  // elements of nested arrays and hashes, a block each
  std::string FBytes;         // the texts of all cells
};

// Inline: element loops over large arrays call these for every element.
inline int32_t Item::Type() const { return FCell ? FCell->Type : FRoot->Type; }
inline bool Item::Null() const { return FCell ? FCell->Null != 0 : FRoot->Null; }
inline int32_t Item::Int() const { return FCell ? FCell->Int : FRoot->Int; }
inline double Item::Real() const { return FCell ? FCell->Real : FRoot->Real; }
inline std::string_view Item::Text() const {
  if (!FCell) return FRoot->Text;
  if (FCell->Null) return {};
  return std::string_view(FRoot->FBytes).substr(FCell->Range.First, FCell->Range.Count);
}
// Inline too: the library appends the elements of large arrays one by one.
inline Cell& Value::Push() { return FTop.emplace_back(Cell{}); }
inline void Value::AddInt(int32_t v, int32_t type) {
  Cell& c = Push();
  c.Type = type;
  c.Int = v;
}
inline void Value::AddReal(double v, int32_t type) {
  Cell& c = Push();
  c.Type = type;
  c.Real = v;
}
inline void Value::AddText(std::string_view v, int32_t type) {
  Cell& c = Push();
  c.Type = type;
  c.Range = {static_cast<uint32_t>(FBytes.size()), static_cast<uint32_t>(v.size())};
  FBytes.append(v);
}
inline void Value::AddNull(int32_t type) {
  Cell& c = Push();
  c.Type = type;
  c.Null = 1;
}
// Inline: a reply's columns are written element by element.
inline void WireElements::AddInt(int32_t v) {
  char* p = Append(9);
  Put32(p, TInt);
  p[4] = 0;
  Put32(p + 5, static_cast<uint32_t>(v));
}
inline void WireElements::AddReal(double v) {
  char* p = Append(13);
  Put32(p, TReal);
  p[4] = 0;
  uint64_t u;
  std::memcpy(&u, &v, 8);
  if constexpr (std::endian::native != std::endian::little) u = __builtin_bswap64(u);
  std::memcpy(p + 5, &u, 8);
}
inline void WireElements::AddText(std::string_view v) {
  char* p = Append(9 + v.size());
  Put32(p, TText);
  p[4] = 0;
  Put32(p + 5, static_cast<uint32_t>(v.size()));
  if (!v.empty()) std::memcpy(p + 9, v.data(), v.size());
}
template <typename F>
void WireElements::ForEach(int32_t base, F&& f) const {
  const char* p = View().data();
  for (uint32_t i = 0; i < FCount; ++i) {
    Element e{static_cast<int32_t>(Get32(p)), p[4] != 0, 0, {}};
    p += 5;
    if (!e.Null) {
      if (base == TText) {
        const uint32_t n = Get32(p);
        e.Text = std::string_view(p + 4, n);
        p += 4 + n;
      } else if (base == TInt) {
        e.Raw = Get32(p);
        p += 4;
      } else {
        std::memcpy(&e.Raw, p, 8);
        if constexpr (std::endian::native != std::endian::little)
          if (base == TReal) e.Raw = __builtin_bswap64(e.Raw);
        p += 8;
      }
    }
    f(e);
  }
}
inline const Cell* Item::Elements() const {
  if (!FCell) return FRoot->FTop.data();
  return FRoot->FNested.data() + FCell->Range.First;
}
inline size_t Item::Size() const {
  int32_t base = BaseType(Type());
  if (Null() || !(base == THash || IsArrayBase(base))) return 0;
  if (FCell) return FCell->Range.Count;
  return base == THash ? FRoot->FTop.size() / 2 : FRoot->FTop.size();
}
inline Item Item::At(size_t i) const {
  bool hash = BaseType(Type()) == THash;
  return Item(FRoot, Elements() + (hash ? 2 * i + 1 : i));
}

enum class Kind : uint8_t {
  Connect = 1, ConnectExternal = 2, Disconnect = 3, Call = 4, EventCheck = 5, TxControl = 6, Reply = 0x80
};

struct ConnectRequest {
  std::string User, Password, NewPassword, Host, ClientVersion, Extra, AppPassword;
  bool HasNewPassword = false;
  int32_t Flags = 0, ClientType = 0;
  std::string Token;  // external connect only
};

struct CallRequest {
  std::string Service;
  std::array<uint8_t, 8> Date{};
  int32_t Mode = 8;
  std::vector<Value> Params;  // outputs carry only their code (and null)
};

struct Request {
  Kind RequestKind = Kind::Call;
  ConnectRequest Connect;
  CallRequest Call;
  int32_t TxOperation = 0;
};

struct Event {
  std::string Name;
  Value Param;
  bool operator==(const Event&) const = default;
};

struct Reply {
  int32_t Status = 1;  // 1 done
  int32_t Errno = 0;
  std::string Errmsg;
  int32_t OperatorId = 0, SessionId = 0;  // connect replies
  Value Result;                           // call replies
  std::vector<Value> Outputs;             // call replies, in wire order
  std::vector<Event> Events;              // event-check replies
};

// Encoders append to out.
void EncodeValue(const Value& v, Bytes& out);
Bytes EncodeRequest(const Request& r);
// Into out (emptied first), whose memory a caller may keep for the next one.
void EncodeRequest(const Request& r, Bytes& out);
Bytes EncodeReply(Kind requestKind, const Reply& r);

// A frame body in pieces: bytes of its own and, at places in them, the
// elements of values written before (Value::Written), which are sent where
// they lie instead of being copied together.
struct FramePieces {
  struct Splice {
    size_t At;  // after this many bytes of Own
    std::string_view Bytes;
  };
  nqw::wire::Bytes Own;
  std::vector<Splice> Splices;
  size_t Size() const;
  // Runs f on each piece in order (the views are valid while this and the
  // reply's values live unchanged).
  template <typename F>
  void ForEach(F&& f) const {
    size_t at = 0;
    for (const Splice& s : Splices) {
      if (s.At > at) f(Own.View().substr(at, s.At - at));
      f(s.Bytes);
      at = s.At;
    }
    if (Own.size() > at) f(Own.View().substr(at));
  }
  size_t Count() const;  // of pieces
};
// Into out (emptied first); the same bytes as EncodeReply when put together.
void EncodeReply(Kind requestKind, const Reply& r, FramePieces& out);

// Decoders answer an empty text on success, else what was wrong.
std::string DecodeRequest(std::string_view body, Request& r);
// Where a reply's typed arrays of integers, reals, texts or dates (its
// outputs themselves, not arrays inside them) are put: into cells, or left
// where they lie in body once checked (Value::Written, a view of body, which
// must outlive their use), for a reader that copies them out once.
enum class Elements { Cells, InFrame };
std::string DecodeReply(Kind requestKind, std::string_view body, Reply& r, Elements arrays = Elements::Cells);

// Checks one value on its own (codes, nesting, element codes): empty text when sound.
std::string CheckValue(const Value& v, int depth = 0);

}  // namespace nqw::wire
