#include "platform/nqw32/wire/Wire.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace nqw::wire {

namespace {

constexpr bool Little = std::endian::native == std::endian::little;

// Little-endian writers.
void PutU8(Bytes& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU32(Bytes& out, uint32_t v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.append(std::string_view(b, 4));
}
void PutI32(Bytes& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
void PutText(Bytes& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

// Writers into a buffer sized beforehand: values are measured, then written.
void Put32(char*& p, uint32_t v) {
  if constexpr (!Little) v = __builtin_bswap32(v);
  std::memcpy(p, &v, 4);
  p += 4;
}
void Put64(char*& p, uint64_t v) {
  if constexpr (!Little) v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
  p += 8;
}
void PutBytes(char*& p, const void* data, size_t n) {
  if (n) std::memcpy(p, data, n);
  p += n;
}

// Bounds-checked reader: every Get answers false instead of reading past the end.
class Reader {
 public:
  explicit Reader(std::string_view data) : FData(data) {}
  size_t Remaining() const { return FData.size() - FPos; }
  bool AtEnd() const { return FPos == FData.size(); }
  const char* Here() const { return FData.data() + FPos; }
  void Skip(size_t n) { FPos += n; }
  bool GetU8(uint8_t& v) {
    if (Remaining() < 1) return false;
    v = static_cast<uint8_t>(FData[FPos++]);
    return true;
  }
  bool GetU32(uint32_t& v) {
    if (Remaining() < 4) return false;
    std::memcpy(&v, Here(), 4);
    if constexpr (!Little) v = __builtin_bswap32(v);
    FPos += 4;
    return true;
  }
  bool GetI32(int32_t& v) {
    uint32_t u;
    if (!GetU32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool GetF64(double& v) {
    if (Remaining() < 8) return false;
    uint64_t u;
    std::memcpy(&u, Here(), 8);
    if constexpr (!Little) u = __builtin_bswap64(u);
    std::memcpy(&v, &u, 8);
    FPos += 8;
    return true;
  }
  bool GetBytes(uint8_t* dest, size_t n) {
    if (Remaining() < n) return false;
    std::memcpy(dest, Here(), n);
    FPos += n;
    return true;
  }
  // A length-prefixed text, left in the frame.
  bool GetView(std::string_view& s) {
    uint32_t n;
    if (!GetU32(n) || Remaining() < n) return false;
    s = std::string_view(Here(), n);
    FPos += n;
    return true;
  }
  bool GetText(std::string& s) {
    std::string_view v;
    if (!GetView(v)) return false;
    s.assign(v);
    return true;
  }

 private:
  std::string_view FData;
  size_t FPos = 0;
};

constexpr size_t MinValueSize = 5;  // code and null flag

bool IsContainer(int32_t base) { return base == THash || IsArrayBase(base); }

// Whether code is base W as sent, returned or as an output.
template <int32_t W>
bool OfBase(int32_t code) {
  return code == W || code == (W | FlagReturned) || code == (W | FlagOutput);
}

// Runs f<W>() for the element base of a typed array.
template <typename F>
decltype(auto) ForPlain(int32_t want, F&& f) {
  switch (want) {
    case TInt: return f.template operator()<TInt>();
    case TReal: return f.template operator()<TReal>();
    case TText: return f.template operator()<TText>();
    default: return f.template operator()<TDate>();
  }
}

}  // namespace

// The codec of values: reads into cells and writes from them.
struct Codec {
  Reader& Rd;
  std::string Error;
  // Bytes that the elements after the one being read still need at least:
  // no element may claim them for elements of its own.
  size_t Reserved = 0;
  // The most nested cells the value being read can come to, so that their
  // block never grows past it.
  size_t NestedMax = 0;
  // A root's typed array of scalars is checked and left in the frame.
  bool InFrame = false;

  bool Fail(std::string why) {
    Error = std::move(why);
    return false;
  }

  // Reads a value's code and null flag, checked; want is the element base a
  // typed array demands, or -1.
  bool Head(int32_t& type, bool& null, int32_t& base, int depth, int32_t want) {
    if (depth > MaxDepth) return Fail("values nested too deeply");
    uint8_t n;
    if (!Rd.GetI32(type) || !Rd.GetU8(n)) return Fail("truncated value");
    null = n != 0;
    base = BaseType(type);
    return n <= 1 && base >= 0 && (want < 0 || base == want) ? true : BadHead(type, n, want);
  }

  bool BadHead(int32_t type, uint8_t null, int32_t want) {
    if (null > 1) return Fail("bad null flag");
    int32_t base = BaseType(type);
    if (base < 0) return Fail("unknown type code " + std::to_string(type));
    if (want >= 0 && base != want) return Fail("array element of the wrong type");
    return true;
  }

  bool TextInto(Value& root, Cell::Span& span) {
    std::string_view s;
    if (!Rd.GetView(s)) return false;
    span = {static_cast<uint32_t>(root.FBytes.size()), static_cast<uint32_t>(s.size())};
    root.FBytes.append(s);
    return true;
  }

  // Reads the elements of an array or hash into a block of cells: the root's
  // own (top) or a new block of nested ones. The count is checked against the
  // bytes left before the block is allocated.
  bool Block(Value& root, bool top, int32_t base, int depth, Cell::Span& span) {
    uint32_t n;
    if (!Rd.GetU32(n)) return Fail("truncated element count");
    const bool hash = base == THash;
    const size_t each = MinValueSize + (hash ? 4 : 0);
    const size_t room = Rd.Remaining() > Reserved ? Rd.Remaining() - Reserved : 0;
    if (n > room / each) return Fail("element count larger than the frame");
    const int32_t want = hash || base == TAnyArray ? -1 : base & ~FlagArray;
    if (top && InFrame && want != -1) {
      const char* start = Rd.Here();
      if (!Plain<false>(root, nullptr, n, want, depth + 1)) return false;
      root.Written = WireElements::InFrame(std::string_view(start, static_cast<size_t>(Rd.Here() - start)), n);
      span = {0, n};
      return true;
    }
    Cells& cells = top ? root.FTop : root.FNested;
    const size_t first = top ? 0 : cells.size();
    const size_t count = hash ? 2 * size_t(n) : n;
    if (top) {
      cells.resize(count);
      // Every cell stands for bytes of its own: 5 of an element, 9 of a
      // hash key with its value's head.
      NestedMax = 2 * room / 9 - count;
    } else {
      if (first + count > cells.capacity())
        cells.reserve(std::max(first + count, std::min(2 * cells.capacity(), NestedMax)));
      cells.resize(first + count);
    }
    span = {static_cast<uint32_t>(first), n};
    if (want != -1) return Plain<true>(root, cells.data() + first, n, want, depth + 1);
    const size_t outer = Reserved;
    for (uint32_t i = 0; i < n; ++i) {
      Reserved = outer + size_t(n - 1 - i) * each;
      Cell c{};
      if (hash) {
        c.Type = TText;
        if (!TextInto(root, c.Range)) return Fail("truncated hash key");
        (top ? root.FTop : root.FNested)[first + 2 * i] = c;
      }
      if (!Element(root, c, depth + 1, want)) return false;
      (top ? root.FTop : root.FNested)[first + (hash ? 2 * i + 1 : i)] = c;
    }
    Reserved = outer;
    return true;
  }

  // Elements of a typed array: scalars only, so the block stays where it is.
  // Unless Store, they are only checked (cells is not used).
  template <bool Store>
  bool Plain(Value& root, Cell* cells, uint32_t n, int32_t want, int depth) {
    if (n && depth > MaxDepth) return Fail("values nested too deeply");
    return ForPlain(want, [&]<int32_t W>() { return PlainOf<W, Store>(root, cells, n); });
  }

  // The hot loop of decoding: reads through locals, since the byte stores
  // into cells would otherwise make the compiler reload the reader each time.
  template <int32_t W, bool Store>
  bool PlainOf(Value& root, Cell* cells, uint32_t n) {
    const char* const start = Rd.Here();
    const char* p = start;
    const char* const end = p + Rd.Remaining();
    constexpr size_t payload = W == TInt ? 4 : 8;  // a text's length comes first
    uint32_t i = 0;
    if constexpr (W != TText) i = Sound<W, Store>(cells, n, p, end);
    size_t textBytes = 0;
    bool ok = true;
    for (; i < n; ++i) {
      if (size_t(end - p) < MinValueSize) {
        ok = Fail("truncated value");
        break;
      }
      uint32_t code;
      std::memcpy(&code, p, 4);
      if constexpr (!Little) code = __builtin_bswap32(code);
      const int32_t type = static_cast<int32_t>(code);
      const uint8_t null = static_cast<uint8_t>(p[4]);
      if (null > 1 || !OfBase<W>(type)) {
        ok = BadHead(type, null, W);
        break;
      }
      p += MinValueSize;
      Cell c{};
      c.Type = type;
      c.Null = null;
      if (!null) {
        if (size_t(end - p) < (W == TText ? 4 : payload)) {
          ok = Fail(W == TInt ? "truncated integer" : W == TReal ? "truncated real" : W == TText ? "truncated text"
                                                                                                 : "truncated date");
          break;
        }
        if constexpr (W == TText) {
          uint32_t len;
          std::memcpy(&len, p, 4);
          if constexpr (!Little) len = __builtin_bswap32(len);
          p += 4;
          if (size_t(end - p) < len) {
            ok = Fail("truncated text");
            break;
          }
          // Where the text lies in the frame for now: the texts are copied
          // once all are read, into a buffer grown once.
          c.Range = {static_cast<uint32_t>(p - start), len};
          textBytes += len;
          p += len;
        } else {
          std::memcpy(&c.Raw, p, payload);
          if constexpr (!Little) c.Raw = payload == 4 ? __builtin_bswap32(uint32_t(c.Raw)) : __builtin_bswap64(c.Raw);
          p += payload;
        }
      }
      if constexpr (Store) cells[i] = c;
    }
    if constexpr (W == TText && Store) CopyTexts(root, cells, i, start, end, textBytes);
    Rd.Skip(static_cast<size_t>(p - start));
    return ok;
  }

  // The texts of the first n cells, which name where each lies in the frame
  // from start, copied into the text buffer in one go.
  static void CopyTexts(Value& root, Cell* cells, uint32_t n, const char* start, const char* end, size_t bytes) {
    size_t at = root.FBytes.size();
    root.FBytes.resize(at + bytes);
    char* const out = root.FBytes.data();
    const size_t size = root.FBytes.size();
    for (uint32_t i = 0; i < n; ++i) {
      Cell& c = cells[i];
      if (c.Null) continue;
      const char* from = start + c.Range.First;
      // A short text moves as 16 bytes where both sides have them: a call
      // of memcpy costs more. What lies past it is written over next.
      if (c.Range.Count <= 16 && size - at >= 16 && size_t(end - from) >= 16)
        std::memcpy(out + at, from, 16);
      else if (c.Range.Count)
        std::memcpy(out + at, from, c.Range.Count);
      c.Range.First = static_cast<uint32_t>(at);
      at += c.Range.Count;
    }
  }

  // The leading sound elements of an integer, real or date array, read in
  // stretches that surely lie within the frame (an element takes at most
  // `whole` bytes), so that no element needs a bounds check of its own.
  // Within a stretch present elements are taken at fixed strides: where each
  // one starts does not wait on the null flag of the one before, so several
  // are read at once. A null element ends the stretch and the next begins
  // after it. Stops at the first element that is not sound; the loop above
  // reads on from there and says what is wrong with it.
  template <int32_t W, bool Store>
  static uint32_t Sound(Cell* cells, uint32_t n, const char*& pos, const char* end) {
    constexpr size_t payload = W == TInt ? 4 : 8, whole = MinValueSize + payload;
    const char* p = pos;
    uint32_t i = 0;
    while (i < n) {
      const uint32_t room = static_cast<uint32_t>(std::min<size_t>(size_t(end - p) / whole, n - i));
      if (room == 0) break;
      uint32_t k = 0;
      for (; k < room; ++k) {
        const char* q = p + k * whole;
        uint32_t code;
        std::memcpy(&code, q, 4);
        if constexpr (!Little) code = __builtin_bswap32(code);
        if (q[4] != 0 || !OfBase<W>(static_cast<int32_t>(code))) break;
        Cell c;
        c.Type = static_cast<int32_t>(code);
        c.Null = 0;
        if constexpr (W == TInt) {
          uint32_t v;
          std::memcpy(&v, q + MinValueSize, 4);
          if constexpr (!Little) v = __builtin_bswap32(v);
          c.Raw = 0;
          c.Int = static_cast<int32_t>(v);
        } else {
          std::memcpy(&c.Raw, q + MinValueSize, 8);
          if constexpr (!Little) c.Raw = __builtin_bswap64(c.Raw);
        }
        if constexpr (Store) cells[i + k] = c;
      }
      i += k;
      p += k * whole;
      if (k == room) continue;
      // Element i lies within the frame: a null one is taken, else stop.
      uint32_t code;
      std::memcpy(&code, p, 4);
      if constexpr (!Little) code = __builtin_bswap32(code);
      if (p[4] != 1 || !OfBase<W>(static_cast<int32_t>(code))) break;
      if constexpr (Store) {
        Cell& c = cells[i];
        c.Type = static_cast<int32_t>(code);
        c.Null = 1;
        c.Raw = 0;
      }
      ++i;
      p += MinValueSize;
    }
    pos = p;
    return i;
  }

  bool Scalar(Value& root, Cell& c, int32_t base) {
    switch (base) {
      case TInt: return Rd.GetI32(c.Int) || Fail("truncated integer");
      case TReal: return Rd.GetF64(c.Real) || Fail("truncated real");
      case TText: return TextInto(root, c.Range) || Fail("truncated text");
      default: return Rd.GetBytes(c.Date, 8) || Fail("truncated date");
    }
  }

  bool Element(Value& root, Cell& c, int depth, int32_t want) {
    bool null;
    int32_t base;
    if (!Head(c.Type, null, base, depth, want)) return false;
    c.Null = null;
    c.Raw = 0;
    if (null) return true;
    if (IsContainer(base)) return Block(root, false, base, depth, c.Range);
    return Scalar(root, c, base);
  }

  bool Root(Value& v) {
    Clear(v);
    int32_t base;
    if (!Head(v.Type, v.Null, base, 0, -1)) return false;
    if (v.Null) return true;
    switch (base) {
      case TInt: return Rd.GetI32(v.Int) || Fail("truncated integer");
      case TReal: return Rd.GetF64(v.Real) || Fail("truncated real");
      case TText: return Rd.GetText(v.Text) || Fail("truncated text");
      case TDate: return Rd.GetBytes(v.Date.data(), 8) || Fail("truncated date");
      default: {
        Cell::Span span;
        const size_t nested = v.FNested.capacity(), bytes = v.FBytes.capacity();
        if (Block(v, true, base, 0, span)) {
          Trim(v, nested, bytes);
          return true;
        }
        v.ClearItems();  // cells after the fault were never written
        return false;
      }
    }
  }

  // Gives back what the nested cells and texts grew beyond their size while
  // read, so a new value stays within MaxDecodedPerFrameByte (only values
  // read an element at a time grow so: typed arrays are sized at once). The
  // memory a reused value kept from before stays for the next one.
  static void Trim(Value& v, size_t nestedBefore, size_t bytesBefore) {
    if (v.FNested.capacity() > std::max(nestedBefore, v.FNested.size())) v.FNested.shrink_to_fit();
    if (v.FBytes.capacity() > std::max(bytesBefore, v.FBytes.size())) v.FBytes.shrink_to_fit();
  }

  // As a new value, but keeping the memory of its buffers for what is read.
  static void Clear(Value& v) {
    v.Type = TInt;
    v.Null = false;
    v.Int = 0;
    v.Real = 0;
    v.Text.clear();
    v.Date = {};
    v.ClearItems();
  }

  // ---- writing: in one pass, room made as the bytes come ----

  // The frame being written. Each write first makes room for itself, so a
  // large array is walked once (sizing it exactly took a walk of its own);
  // room for what is expected is made at the start, so it is made once.
  struct Sink {
    Bytes& Out;
    char* P;
    char* End;
    // Where written elements go in place of a copy, when given.
    std::vector<FramePieces::Splice>* Splices = nullptr;
    Sink(Bytes& out, size_t expected, std::vector<FramePieces::Splice>* splices = nullptr)
        : Out(out), P(out.data() + out.size()), End(P), Splices(splices) {
      Room(expected);
    }
    void Room(size_t n) {
      if (size_t(End - P) < n) Grow(n);
    }
    void Grow(size_t n) {
      const size_t at = static_cast<size_t>(P - Out.data());
      Out.resize(std::max(at + n, Out.size() + Out.size() / 2));
      P = Out.data() + at;
      End = Out.data() + Out.size();
    }
    // Drops the room not written.
    void Finish() { Out.resize(static_cast<size_t>(P - Out.data())); }
  };

  // The bytes a value takes, or more: a cell takes at most 13 bytes besides
  // its text (those of an integer or text array 9, unless of another kind),
  // and each text is in the text buffer once.
  static size_t Expected(const Value& v, bool spliced = false) {
    constexpr size_t most = MinValueSize + 8;
    if (v.Written) return most + (spliced ? 0 : v.Written->View().size());
    const int32_t base = BaseType(v.Type);
    const size_t top = base == TIntArray || base == TTextArray ? MinValueSize + 4 : most;
    return most + v.Text.size() + v.FTop.size() * top + v.FNested.size() * most + v.FBytes.size();
  }

  // The bytes of a present element of a typed array of W.
  template <int32_t W>
  static constexpr size_t Whole = MinValueSize + (W == TInt || W == TText ? 4 : 8);

  static void WriteCells(const Value& root, const Cell* cells, uint32_t n, int32_t base, Sink& s) {
    s.Room(4);
    Put32(s.P, n);
    if (base != THash && base != TAnyArray)
      return ForPlain(base & ~FlagArray, [&]<int32_t W>() { WritePlain<W>(root, cells, n, s); });
    const bool hash = base == THash;
    for (uint32_t i = 0; i < (hash ? 2 * n : n); ++i) {
      if (hash && i % 2 == 0) {
        s.Room(4 + cells[i].Range.Count);
        Put32(s.P, cells[i].Range.Count);
        PutBytes(s.P, root.FBytes.data() + cells[i].Range.First, cells[i].Range.Count);
      } else {
        WriteCell(root, cells[i], s);
      }
    }
  }

  // Writes through a local cursor and reads each cell's fields into locals:
  // char stores may alias anything, which would make the compiler reload the
  // sink every time. The fields are read one by one: a byte read back from a
  // whole 16-byte copy of the cell stalls on its store.
  template <int32_t W>
  static void WritePlain(const Value& root, const Cell* cells, uint32_t n, Sink& s) {
    char* p = s.P;
    char* end = s.End;
    const char* const bytes = root.FBytes.data();
    const size_t bytesSize = root.FBytes.size();
    for (uint32_t i = 0; i < n; ++i) {
      const Cell& c = cells[i];
      const int32_t type = c.Type;
      const uint8_t null = c.Null;
      if (!null && !OfBase<W>(type)) {
        s.P = p;
        WriteCell(root, c, s);
        p = s.P;
        end = s.End;
        continue;
      }
      const uint32_t first = c.Range.First, count = c.Range.Count;  // of a text
      const size_t need = null ? MinValueSize : Whole<W> + (W == TText ? count : 0);
      if (size_t(end - p) < need) {
        s.P = p;
        s.Grow(need);
        p = s.P;
        end = s.End;
      }
      Put32(p, static_cast<uint32_t>(type));
      *p++ = static_cast<char>(null);
      if (null) continue;
      if constexpr (W == TInt) {
        Put32(p, static_cast<uint32_t>(c.Int));
      } else if constexpr (W == TText) {
        Put32(p, count);
        // A short text goes as 16 bytes in one move where both sides have
        // them: a call of memcpy costs more than the copy. What lies past
        // the text is written over next, or dropped at the end.
        if (count <= 16 && size_t(end - p) >= 16 && bytesSize - first >= 16) {
          std::memcpy(p, bytes + first, 16);
          p += count;
        } else {
          PutBytes(p, bytes + first, count);
        }
      } else {
        Put64(p, c.Raw);
      }
    }
    s.P = p;
  }

  static void WriteCell(const Value& root, const Cell& c, Sink& s) {
    s.Room(MinValueSize + 8);
    Put32(s.P, static_cast<uint32_t>(c.Type));
    *s.P++ = c.Null ? 1 : 0;
    if (c.Null) return;
    switch (int32_t base = BaseType(c.Type)) {
      case TInt: Put32(s.P, static_cast<uint32_t>(c.Int)); break;
      case TReal: case TDate: Put64(s.P, c.Raw); break;
      case TText:
        s.Room(4 + c.Range.Count);
        Put32(s.P, c.Range.Count);
        PutBytes(s.P, root.FBytes.data() + c.Range.First, c.Range.Count);
        break;
      default:
        if (IsContainer(base))
          WriteCells(root, root.FNested.data() + c.Range.First, c.Range.Count, base, s);
        break;
    }
  }

  static void WriteRoot(const Value& v, Sink& s) {
    s.Room(MinValueSize + 8);
    Put32(s.P, static_cast<uint32_t>(v.Type));
    *s.P++ = v.Null ? 1 : 0;
    if (v.Null) return;
    switch (int32_t base = BaseType(v.Type)) {
      case TInt: Put32(s.P, static_cast<uint32_t>(v.Int)); break;
      case TReal: {
        uint64_t u;
        std::memcpy(&u, &v.Real, 8);
        Put64(s.P, u);
        break;
      }
      case TDate: PutBytes(s.P, v.Date.data(), 8); break;
      case TText:
        s.Room(4 + v.Text.size());
        Put32(s.P, static_cast<uint32_t>(v.Text.size()));
        PutBytes(s.P, v.Text.data(), v.Text.size());
        break;
      default:
        if (!IsContainer(base)) break;
        if (v.Written) return WriteWritten(*v.Written, s);
        WriteCells(v, v.FTop.data(), static_cast<uint32_t>(v.View().Size()), base, s);
        break;
    }
  }

  static void WriteWritten(const WireElements& e, Sink& s) {
    s.Room(4);
    Put32(s.P, e.Count());
    const std::string_view bytes = e.View();
    if (s.Splices) {
      if (!bytes.empty()) s.Splices->push_back({static_cast<size_t>(s.P - s.Out.data()), bytes});
      return;
    }
    s.Room(bytes.size());
    PutBytes(s.P, bytes.data(), bytes.size());
  }
};

namespace {

// reserved: the bytes that the values after this one need at least.
std::string DecodeValue(Reader& rd, Value& v, size_t reserved, Elements arrays = Elements::Cells) {
  Codec codec{rd, {}, reserved};
  codec.InFrame = arrays == Elements::InFrame;
  codec.Root(v);
  return std::move(codec.Error);
}

std::string DecodeConnect(Reader& rd, ConnectRequest& c, bool external) {
  uint8_t hasNew = 0;
  bool ok = rd.GetText(c.User);
  if (external)
    ok = ok && rd.GetText(c.Token);
  else
    ok = ok && rd.GetText(c.Password) && rd.GetU8(hasNew) && rd.GetText(c.NewPassword);
  ok = ok && rd.GetText(c.Host) && rd.GetI32(c.Flags) && rd.GetI32(c.ClientType) && rd.GetText(c.ClientVersion) &&
       rd.GetText(c.Extra) && rd.GetText(c.AppPassword);
  if (!ok) return "truncated connect request";
  if (hasNew > 1) return "bad flag";
  c.HasNewPassword = hasNew != 0;
  return {};
}

}  // namespace

namespace {

std::string CheckItem(Item v, int depth) {
  if (depth > MaxDepth) return "values nested too deeply";
  int32_t base = BaseType(v.Type());
  if (base < 0) return "unknown type code " + std::to_string(v.Type());
  for (Item e : v) {
    if (IsArrayBase(base) && base != TAnyArray && BaseType(e.Type()) != (base & ~FlagArray))
      return "array element of the wrong type";
    std::string err = CheckItem(e, depth + 1);
    if (!err.empty()) return err;
  }
  return {};
}

}  // namespace

std::string CheckValue(const Value& v, int depth) { return CheckItem(v.View(), depth); }

void EncodeValue(const Value& v, Bytes& out) {
  Codec::Sink s(out, Codec::Expected(v));
  Codec::WriteRoot(v, s);
  s.Finish();
}

namespace {
void EncodeValues(const std::vector<Value>& values, Bytes& out, std::vector<FramePieces::Splice>* splices = nullptr) {
  PutU32(out, static_cast<uint32_t>(values.size()));
  size_t expected = 0;
  for (const Value& v : values) expected += Codec::Expected(v, splices != nullptr);
  Codec::Sink s(out, expected, splices);
  for (const Value& v : values) Codec::WriteRoot(v, s);
  s.Finish();
}
}  // namespace

void Bytes::reserve(size_t n) {
  if (n <= FCapacity) return;
  char* p = static_cast<char*>(std::realloc(FData.get(), n));
  if (!p) throw std::bad_alloc();
  (void)FData.release();  // realloc took it
  FData.reset(p);
  FCapacity = n;
}

// ---- elements --------------------------------------------------------------




std::array<uint8_t, 8> Item::Date() const {
  if (!FCell) return FRoot->Date;
  std::array<uint8_t, 8> d;
  std::memcpy(d.data(), FCell->Date, 8);
  return d;
}



std::string_view Item::Key(size_t i) const {
  if (BaseType(Type()) != THash) return {};
  return Item(FRoot, Elements() + 2 * i).Text();
}

Value Item::ToValue() const {
  if (!FCell) return *FRoot;
  Value v;
  v.Type = Type();
  v.Null = Null();
  if (v.Null) return v;
  switch (int32_t base = BaseType(v.Type)) {
    case TInt: v.Int = Int(); break;
    case TReal: v.Real = Real(); break;
    case TText: v.Text = Text(); break;
    case TDate: v.Date = Date(); break;
    default:
      for (size_t i = 0; i < Size(); ++i)
        if (base == THash)
          v.AddKeyed(Key(i), At(i));
        else
          v.Add(At(i));
      break;
  }
  return v;
}

Value Value::MakeInts(std::span<const int32_t> v, int32_t type) {
  Value x = MakeArray(type);
  x.Reserve(v.size());
  for (int32_t i : v) x.AddInt(i);
  return x;
}

Value Value::MakeReals(std::span<const double> v, int32_t type) {
  Value x = MakeArray(type);
  x.Reserve(v.size());
  for (double d : v) x.AddReal(d);
  return x;
}

Value Value::MakeTexts(std::span<const std::string> v, int32_t type) {
  Value x = MakeArray(type);
  size_t bytes = 0;
  for (const std::string& s : v) bytes += s.size();
  x.Reserve(v.size(), bytes);
  for (const std::string& s : v) x.AddText(s);
  return x;
}

void Value::Reserve(size_t elements, size_t textBytes) {
  FTop.reserve(BaseType(Type) == THash ? 2 * elements : elements);
  FBytes.reserve(textBytes);
}

// The cell c of value from, as a cell of this value with its texts and nested
// elements copied over.
Cell Value::CopyCell(const Value& from, const Cell& c) {
  Cell out = c;
  if (c.Null) return out;
  int32_t base = BaseType(c.Type);
  if (base == TText) {
    out.Range.First = static_cast<uint32_t>(FBytes.size());
    FBytes.append(from.FBytes, c.Range.First, c.Range.Count);
  } else if (IsContainer(base)) {
    size_t n = base == THash ? 2 * size_t(c.Range.Count) : c.Range.Count;
    size_t first = FNested.size();
    FNested.resize(first + n);
    out.Range.First = static_cast<uint32_t>(first);
    for (size_t i = 0; i < n; ++i) {
      Cell e = CopyCell(from, from.FNested[c.Range.First + i]);
      FNested[first + i] = e;
    }
  }
  return out;
}

void Value::Add(Item e) {
  if (e.FRoot == this) {  // copying from ourselves: take a copy first
    Value copy = e.ToValue();
    Add(copy.View());
    return;
  }
  if (e.FCell) {
    Cell c = CopyCell(*e.FRoot, *e.FCell);
    FTop.push_back(c);
    return;
  }
  const Value& v = *e.FRoot;
  if (v.Null) return AddNull(v.Type);
  switch (int32_t base = BaseType(v.Type)) {
    case TInt: return AddInt(v.Int, v.Type);
    case TReal: return AddReal(v.Real, v.Type);
    case TText: return AddText(v.Text, v.Type);
    case TDate: {
      Cell& c = Push();
      c.Type = v.Type;
      std::memcpy(c.Date, v.Date.data(), 8);
      return;
    }
    default: {
      Cell c{};
      c.Type = v.Type;
      if (IsContainer(base)) {
        size_t first = FNested.size();
        FNested.resize(first + v.FTop.size());
        for (size_t i = 0; i < v.FTop.size(); ++i) {
          Cell x = CopyCell(v, v.FTop[i]);
          FNested[first + i] = x;
        }
        c.Range = {static_cast<uint32_t>(first), static_cast<uint32_t>(e.Size())};
      }
      FTop.push_back(c);
      return;
    }
  }
}

void Value::AddKeyed(std::string_view key, Item e) {
  AddText(key);
  Add(e);
}

void Value::SetItemType(size_t i, int32_t type) {
  FTop[BaseType(Type) == THash ? 2 * i + 1 : i].Type = type;
}

void Value::ClearItems() {
  Written.reset();
  FTop.clear();
  FNested.clear();
  FBytes.clear();
}

size_t Value::BytesUsed() const {
  auto heap = [](const std::string& s) { return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0; };
  return sizeof(Value) + heap(Text) + heap(FBytes) + (FTop.capacity() + FNested.capacity()) * sizeof(Cell);
}

namespace {

bool SameItem(Item a, Item b) {
  if (a.Type() != b.Type() || a.Null() != b.Null()) return false;
  if (a.Null()) return true;
  switch (int32_t base = BaseType(a.Type())) {
    case TInt: return a.Int() == b.Int();
    case TReal: return a.Real() == b.Real();
    case TText: return a.Text() == b.Text();
    case TDate: return a.Date() == b.Date();
    default:
      if (a.Size() != b.Size()) return false;
      for (size_t i = 0; i < a.Size(); ++i)
        if ((base == THash && a.Key(i) != b.Key(i)) || !SameItem(a.At(i), b.At(i))) return false;
      return true;
  }
}

}  // namespace

bool Value::operator==(const Value& o) const { return SameItem(View(), o.View()); }

Bytes EncodeRequest(const Request& r) {
  Bytes out;
  EncodeRequest(r, out);
  return out;
}

void EncodeRequest(const Request& r, Bytes& out) {
  out.clear();
  PutU8(out, static_cast<uint8_t>(r.RequestKind));
  const ConnectRequest& c = r.Connect;
  switch (r.RequestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      PutText(out, c.User);
      if (r.RequestKind == Kind::ConnectExternal) {
        PutText(out, c.Token);
      } else {
        PutText(out, c.Password);
        PutU8(out, c.HasNewPassword ? 1 : 0);
        PutText(out, c.NewPassword);
      }
      PutText(out, c.Host);
      PutI32(out, c.Flags);
      PutI32(out, c.ClientType);
      PutText(out, c.ClientVersion);
      PutText(out, c.Extra);
      PutText(out, c.AppPassword);
      break;
    case Kind::Call:
      PutText(out, r.Call.Service);
      out.append(std::string_view(reinterpret_cast<const char*>(r.Call.Date.data()), 8));
      PutI32(out, r.Call.Mode);
      EncodeValues(r.Call.Params, out);
      break;
    case Kind::TxControl:
      PutI32(out, r.TxOperation);
      break;
    default:
      break;
  }
}

std::string DecodeRequest(std::string_view body, Request& r) {
  Reader rd(body);
  uint8_t kind;
  if (!rd.GetU8(kind)) return "empty frame";
  r.RequestKind = static_cast<Kind>(kind);
  std::string err;
  switch (r.RequestKind) {
    case Kind::Connect: err = DecodeConnect(rd, r.Connect, false); break;
    case Kind::ConnectExternal: err = DecodeConnect(rd, r.Connect, true); break;
    case Kind::Disconnect:
    case Kind::EventCheck: break;
    case Kind::TxControl:
      if (!rd.GetI32(r.TxOperation)) err = "truncated transaction request";
      break;
    case Kind::Call: {
      uint32_t n;
      if (!rd.GetText(r.Call.Service) || !rd.GetBytes(r.Call.Date.data(), 8) || !rd.GetI32(r.Call.Mode) ||
          !rd.GetU32(n))
        return "truncated call header";
      if (n > MaxParams || n > rd.Remaining() / MinValueSize) return "bad parameter count";
      r.Call.Params.resize(n);
      for (uint32_t i = 0; i < n; ++i) {
        err = DecodeValue(rd, r.Call.Params[i], (n - 1 - i) * MinValueSize);
        if (!err.empty()) break;
      }
      break;
    }
    default:
      return "unknown frame kind " + std::to_string(kind);
  }
  if (err.empty() && !rd.AtEnd()) err = "trailing bytes after the request";
  return err;
}

namespace {
void EncodeReplyInto(Kind requestKind, const Reply& r, Bytes& out, std::vector<FramePieces::Splice>* splices) {
  out.clear();
  out.reserve(256);  // a small reply in one allocation, not one per doubling
  PutU8(out, static_cast<uint8_t>(Kind::Reply));
  PutI32(out, r.Status);
  PutI32(out, r.Errno);
  PutText(out, r.Errmsg);
  switch (requestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      PutI32(out, r.OperatorId);
      PutI32(out, r.SessionId);
      break;
    case Kind::Call:
      EncodeValue(r.Result, out);
      EncodeValues(r.Outputs, out, splices);
      break;
    case Kind::EventCheck:
      PutU32(out, static_cast<uint32_t>(r.Events.size()));
      for (const Event& e : r.Events) {
        PutText(out, e.Name);
        EncodeValue(e.Param, out);
      }
      break;
    default:
      break;
  }
}
}  // namespace

Bytes EncodeReply(Kind requestKind, const Reply& r) {
  Bytes out;
  EncodeReplyInto(requestKind, r, out, nullptr);
  return out;
}

void EncodeReply(Kind requestKind, const Reply& r, FramePieces& out) {
  out.Splices.clear();
  EncodeReplyInto(requestKind, r, out.Own, &out.Splices);
}

size_t FramePieces::Size() const {
  size_t n = Own.size();
  for (const Splice& s : Splices) n += s.Bytes.size();
  return n;
}

size_t FramePieces::Count() const {
  size_t n = 0;
  ForEach([&](std::string_view) { ++n; });
  return n;
}

std::string DecodeReply(Kind requestKind, std::string_view body, Reply& r, Elements arrays) {
  Reader rd(body);
  uint8_t kind;
  if (!rd.GetU8(kind) || kind != static_cast<uint8_t>(Kind::Reply)) return "not a reply";
  if (!rd.GetI32(r.Status) || !rd.GetI32(r.Errno) || !rd.GetText(r.Errmsg)) return "truncated reply";
  // A refusal may stop after its header, whatever was asked.
  if (r.Status != 1 && rd.AtEnd()) return {};
  std::string err;
  switch (requestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      if (!rd.GetI32(r.OperatorId) || !rd.GetI32(r.SessionId)) return "truncated connect reply";
      break;
    case Kind::Call: {
      err = DecodeValue(rd, r.Result, 4, arrays);
      if (!err.empty()) return err;
      uint32_t n;
      if (!rd.GetU32(n)) return "truncated output count";
      if (n > MaxParams || n > rd.Remaining() / MinValueSize) return "bad output count";
      r.Outputs.resize(n);
      for (uint32_t i = 0; i < n; ++i) {
        err = DecodeValue(rd, r.Outputs[i], (n - 1 - i) * MinValueSize, arrays);
        if (!err.empty()) return err;
      }
      break;
    }
    case Kind::EventCheck: {
      uint32_t n;
      if (!rd.GetU32(n)) return "truncated event count";
      if (n > MaxEvents || n > rd.Remaining() / (MinValueSize + 4)) return "bad event count";
      r.Events.resize(n);
      for (uint32_t i = 0; i < n; ++i) {
        Event& e = r.Events[i];
        if (!rd.GetText(e.Name)) return "truncated event name";
        err = DecodeValue(rd, e.Param, (n - 1 - i) * (MinValueSize + 4));
        if (!err.empty()) return err;
      }
      break;
    }
    default:
      break;
  }
  if (!rd.AtEnd()) return "trailing bytes after the reply";
  return {};
}

}  // namespace nqw::wire
