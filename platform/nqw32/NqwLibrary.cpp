// libnqw32.so: the transport library. Holds the one server connection of the
// process, the blocks it hands out by handle, and turns parameter records into
// call frames and reply values back into records.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "platform/nqw32/nqw32.h"
#include "platform/nqw32/wire/Channel.h"
#include "platform/nqw32/wire/EnvAddress.h"

using namespace nqw::wire;

namespace {

// ---- blocks by handle --------------------------------------------------------

// Blocks handed over with a reply, as stretches of consecutive handles: the
// texts of an array, one run of the table, are one stretch, passed over at
// once when the run is gone already (its reader freed it early).
class OwnedBlocks {
 public:
  void push_back(TNqwHandle h) { FStretches.push_back({h, 1, false}); }
  void AddRun(TNqwHandle first, uint32_t count) {
    if (count) FStretches.push_back({first, count, true});
  }
  void clear() { FStretches.clear(); }

 private:
  friend class HandleTable;
  struct Stretch {
    TNqwHandle First;
    uint32_t Count;
    bool Run;
  };
  std::vector<Stretch> FStretches;
};

// Handles count up and are never reused, so a stale handle can only miss.
// Calls hand over a block per text, so the table is an open-addressed one
// with linear probing. Handles are scattered over it by a multiplicative
// hash: taken as they count up, they would pile into long runs.
// The texts of an array may instead share one allocation (a run): they get
// consecutive handles, each still a block of its own to look up and free,
// and the run is one entry however many texts it holds.
class HandleTable {
  struct Run;

 public:
  // A block, zeroed unless the caller writes every byte of it at once.
  TNqwHandle Allocate(uint32_t size, bool zeroed = true) {
    std::lock_guard lock(FMutex);
    char* data = NewData(size, zeroed);
    if (!data) return 0;
    if ((FLive + 1) * 2 > FSlots.size()) Grow();
    TNqwHandle h;
    do {
      h = ++FNext;
    } while (h == 0 || Find(h) != nullptr || RunOf(h) != nullptr);
    Slot* s = &FSlots[Home(h)];
    while (s->Handle) s = Next(s);
    *s = {h, size, data};
    ++FLive;
    return h;
  }
  // Blocks laid back to back in one allocation, block i ending at ends[i]
  // (bytes from the start). Answers the first handle (the others follow it)
  // and the start, or 0 when memory or handles run short. Not zeroed: the
  // caller fills it at once.
  TNqwHandle AllocateRun(std::vector<uint32_t> ends, char*& data) {
    if (ends.empty()) return 0;
    const uint32_t n = static_cast<uint32_t>(ends.size());
    std::lock_guard lock(FMutex);
    if (FNext > UINT32_MAX - n) return 0;
    auto run = std::make_unique<Run>();
    run->Data = NewData(ends.back(), false);
    if (!run->Data) return 0;
    run->Count = run->Live = n;
    run->Ends = std::move(ends);
    run->Freed.assign(n, false);
    run->First = FNext + 1;
    FNext += n;
    data = run->Data;
    TNqwHandle first = run->First;
    FRuns.emplace(first, std::move(run));
    return first;
  }
  void Free(TNqwHandle h) {
    std::lock_guard lock(FMutex);
    Run* last = nullptr;
    FreeLocked(h, last);
  }
  void Free(std::span<const TNqwHandle> handles) {
    std::lock_guard lock(FMutex);
    Run* last = nullptr;
    for (TNqwHandle h : handles) FreeLocked(h, last);
  }
  void Free(const OwnedBlocks& blocks) {
    std::lock_guard lock(FMutex);
    Run* last = nullptr;
    for (const OwnedBlocks::Stretch& s : blocks.FStretches) {
      if (s.Run && !RunOf(s.First, last)) continue;  // handles are never reused: all of it is freed
      for (uint32_t k = 0; k < s.Count; ++k) FreeLocked(s.First + k, last);
    }
  }
  void* Pointer(TNqwHandle h, uint32_t* size) {
    std::lock_guard lock(FMutex);
    Run* last = nullptr;
    return PointerLocked(h, size, last);
  }
  // The NUL-terminated text of a block, or false for a handle not issued or a
  // block without a terminator.
  bool Text(TNqwHandle h, std::string_view& text) { return Hold().Text(h, text); }

  // Lookups under one hold of the lock, for the many texts of an array.
  class Held {
   public:
    explicit Held(HandleTable& t) : FTable(t), FLock(t.FMutex) {}
    void* Pointer(TNqwHandle h, uint32_t* size) { return FTable.PointerLocked(h, size, FLast); }
    bool Text(TNqwHandle h, std::string_view& text) {
      uint32_t size = 0;
      const char* p = static_cast<const char*>(Pointer(h, &size));
      const void* nul = p ? std::memchr(p, 0, size) : nullptr;
      if (!nul) return false;
      text = std::string_view(p, static_cast<const char*>(nul) - p);
      return true;
    }

   private:
    HandleTable& FTable;
    std::lock_guard<std::mutex> FLock;
    Run* FLast = nullptr;
  };
  Held Hold() { return Held(*this); }

 private:
  struct Slot {
    TNqwHandle Handle = 0;  // 0: empty
    uint32_t Size = 0;
    char* Data = nullptr;
  };
  struct Run {
    TNqwHandle First = 0;
    uint32_t Count = 0, Live = 0;
    char* Data = nullptr;  // from NewData
    std::vector<uint32_t> Ends;
    std::vector<bool> Freed;
  };
  size_t Home(TNqwHandle h) const { return static_cast<size_t>((uint64_t(h) * 0x9E3779B97F4A7C15ull) >> (64 - FBits)); }
  Slot* Next(Slot* s) { return s == &FSlots.back() ? FSlots.data() : s + 1; }
  Slot* Find(TNqwHandle h) {
    if (!h || FSlots.empty()) return nullptr;
    for (Slot* s = &FSlots[Home(h)]; s->Handle; s = Next(s))
      if (s->Handle == h) return s;
    return nullptr;
  }
  // The run holding handle h; last caches the one found before, since the
  // texts of an array are looked up in order.
  Run* RunOf(TNqwHandle h, Run*& last) {
    if (last && h - last->First < last->Count) return last;
    if (FRuns.empty()) return nullptr;
    auto it = FRuns.upper_bound(h);
    if (it == FRuns.begin()) return nullptr;
    Run* r = std::prev(it)->second.get();
    if (h - r->First >= r->Count) return nullptr;
    return last = r;
  }
  Run* RunOf(TNqwHandle h) {
    Run* last = nullptr;
    return RunOf(h, last);
  }
  void* PointerLocked(TNqwHandle h, uint32_t* size, Run*& last) {
    if (Run* r = RunOf(h, last)) {
      uint32_t i = h - r->First;
      if (r->Freed[i]) {
        if (size) *size = 0;
        return nullptr;
      }
      uint32_t start = i ? r->Ends[i - 1] : 0;
      if (size) *size = r->Ends[i] - start;
      return r->Data + start;
    }
    const Slot* s = Find(h);
    if (size) *size = s ? s->Size : 0;
    return s ? s->Data : nullptr;
  }
  void FreeLocked(TNqwHandle h, Run*& last) {
    if (Run* r = RunOf(h, last)) {
      uint32_t i = h - r->First;
      if (r->Freed[i]) return;
      r->Freed[i] = true;
      if (--r->Live == 0) {
        if (last == r) last = nullptr;
        DeleteData(r->Data, r->Ends.back());
        FRuns.erase(r->First);
      }
      return;
    }
    Slot* s = Find(h);
    if (!s) return;
    DeleteData(s->Data, s->Size);
    Erase(s);
  }

  // Memory for a block, zeroed if asked. Large ones carry their capacity in
  // front and go back to a few spares when freed, for the next call's large
  // blocks: fresh memory each time would cost a page fault per page.
  static constexpr uint32_t Large = 64 * 1024;
  static constexpr size_t Header = 16;  // keeps the data 16-byte aligned
  static char* Raw(size_t size, bool zeroed) {
    return zeroed ? new (std::nothrow) char[size]() : new (std::nothrow) char[size];
  }
  char* NewData(uint32_t size, bool zeroed) {
    if (size < Large) return Raw(size ? size : 1, zeroed);
    auto best = FSpares.end();
    for (auto it = FSpares.begin(); it != FSpares.end(); ++it)
      if (Capacity(*it) >= size && Capacity(*it) / 2 <= size && (best == FSpares.end() || Capacity(*it) < Capacity(*best)))
        best = it;
    if (best != FSpares.end()) {
      char* data = *best;
      FSpareBytes -= Capacity(data);
      FSpares.erase(best);
      if (zeroed) std::memset(data, 0, size);
      return data;
    }
    char* raw = Raw(Header + size, zeroed);
    if (!raw) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    return raw + Header;
  }
  void DeleteData(char* data, uint32_t size) {
    if (size < Large) {
      delete[] data;
      return;
    }
    constexpr size_t MaxSpares = 8, MaxSpareBytes = 64u << 20;
    const uint32_t capacity = Capacity(data);
    if (FSpares.size() < MaxSpares && FSpareBytes + capacity <= MaxSpareBytes) {
      FSpares.push_back(data);
      FSpareBytes += capacity;
      return;
    }
    delete[] (data - Header);
  }
  static uint32_t Capacity(const char* data) {
    uint32_t capacity;
    std::memcpy(&capacity, data - Header, sizeof capacity);
    return capacity;
  }
  // Removes a slot and moves later ones of its probe run back into the gap.
  void Erase(Slot* gap) {
    *gap = Slot();
    --FLive;
    for (Slot* s = Next(gap); s->Handle; s = Next(s)) {
      size_t home = Home(s->Handle), at = static_cast<size_t>(s - FSlots.data()),
             hole = static_cast<size_t>(gap - FSlots.data());
      // s may fill the gap unless its home lies cyclically in (gap, s].
      bool stays = hole <= at ? (hole < home && home <= at) : (hole < home || home <= at);
      if (stays) continue;
      *gap = *s;
      *s = Slot();
      gap = s;
    }
  }
  void Grow() {
    FBits = FSlots.empty() ? 6 : FBits + 1;
    std::vector<Slot> old(size_t(1) << FBits);
    old.swap(FSlots);
    for (const Slot& o : old)
      if (o.Handle) {
        Slot* s = &FSlots[Home(o.Handle)];
        while (s->Handle) s = Next(s);
        *s = o;
      }
  }
  std::mutex FMutex;
  std::vector<Slot> FSlots;  // 2^FBits slots, at most half full
  int FBits = 0;
  size_t FLive = 0;
  TNqwHandle FNext = 0;
  std::map<TNqwHandle, std::unique_ptr<Run>> FRuns;  // by first handle
  std::vector<char*> FSpares;  // freed large blocks' memory
  size_t FSpareBytes = 0;
};

// Never destroyed: blocks may be freed from thread exits after static teardown began.
HandleTable& Blocks() {
  static HandleTable* table = new HandleTable;
  return *table;
}

TNqwHandle AllocText(std::string_view s) {
  TNqwHandle h = Blocks().Allocate(static_cast<uint32_t>(s.size() + 1));
  if (h) std::memcpy(Blocks().Pointer(h, nullptr), s.data(), s.size());
  return h;
}

// The blocks of the last reply read on this thread; they live until the next
// call on the thread, so the caller can read its outputs at leisure.
struct ThreadBlocks {
  OwnedBlocks Handles;
  void Release() {
    Blocks().Free(Handles);
    Handles.clear();
  }
  ~ThreadBlocks() { Release(); }
};
thread_local ThreadBlocks tLastReply;

// ---- records <-> values --------------------------------------------------------

// Reads the elements of an integer, real or text array, whose elements hold
// no blocks of their own beyond texts: one hold of the table for them all.
bool ReadPlainElements(const char* p, int32_t n, int32_t want, Value& v, std::string& error) {
  auto held = Blocks().Hold();
  for (int32_t i = 0; i < n; ++i) {
    TNqwValue e;
    std::memcpy(&e, p + i * sizeof e, sizeof e);
    int32_t base = BaseType(e.Type);
    if (base < 0 || IsOutput(e.Type)) {
      error = "unknown type code " + std::to_string(e.Type);
      return false;
    }
    if (base != want) {
      error = "array element of the wrong type";
      return false;
    }
    if (e.Null) {
      v.AddNull(e.Type);
      continue;
    }
    switch (base) {
      case TInt: v.AddInt(e.Value.Int, e.Type); break;
      case TReal: v.AddReal(e.Value.Real, e.Type); break;
      default: {
        std::string_view text;
        if (!held.Text(e.Value.Text, text)) {
          error = "text record with a handle the library did not issue";
          return false;
        }
        v.AddText(text, e.Type);
      }
    }
  }
  return true;
}

// Reads an input record into a value, checking every handle and size.
bool ReadRecord(const TNqwValue& rec, Value& v, int depth, std::string& error) {
  if (depth > MaxDepth) {
    error = "records nested too deeply";
    return false;
  }
  v.Type = rec.Type;
  v.Null = rec.Null != 0;
  v.Int = 0;
  v.Real = 0;
  v.Text.clear();
  v.Date = {};
  v.ClearItems();
  int32_t base = BaseType(rec.Type);
  if (base < 0 || IsOutput(rec.Type)) {
    error = "unknown type code " + std::to_string(rec.Type);
    return false;
  }
  if (v.Null) return true;
  switch (base) {
    case TInt: v.Int = rec.Value.Int; return true;
    case TReal: v.Real = rec.Value.Real; return true;
    case TDate: std::memcpy(v.Date.data(), rec.Value.Bytes, 8); return true;
    case TText: {
      std::string_view text;
      if (!Blocks().Text(rec.Value.Text, text)) {
        error = "text record with a handle the library did not issue";
        return false;
      }
      v.Text.assign(text);
      return true;
    }
    default: {
      int32_t n = rec.Value.Array.Count;
      if (n <= 0) return true;
      size_t each = base == THash ? sizeof(TNqwHashEntry) : sizeof(TNqwValue);
      uint32_t size = 0;
      const char* p = static_cast<const char*>(Blocks().Pointer(rec.Value.Array.First, &size));
      if (!p || size / each < static_cast<uint32_t>(n)) {
        error = "array record with a handle the library did not issue or a block too small";
        return false;
      }
      v.Reserve(static_cast<size_t>(n));
      if (base == TIntArray || base == TRealArray || base == TTextArray)
        return depth < MaxDepth ? ReadPlainElements(p, n, base & ~FlagArray, v, error)
                                : (error = "records nested too deeply", false);
      const int32_t want = base == THash || base == TAnyArray ? -1 : base & ~FlagArray;
      Value elem;  // reused: its buffers outlive one element
      for (int32_t i = 0; i < n; ++i) {
        TNqwValue e;
        std::string_view key;
        if (base == THash) {
          TNqwHashEntry entry;
          std::memcpy(&entry, p + i * each, each);
          if (!Blocks().Text(entry.Key, key)) {
            error = "hash key with a handle the library did not issue";
            return false;
          }
          e = entry.Value;
        } else {
          std::memcpy(&e, p + i * each, each);
        }
        if (!ReadRecord(e, elem, depth + 1, error)) return false;
        if (want >= 0 && BaseType(elem.Type) != want) {
          error = "array element of the wrong type";
          return false;
        }
        if (base == THash)
          v.AddKeyed(key, elem);
        else
          v.Add(elem);
      }
      return true;
    }
  }
}

// Blocks for the present texts of a text array, in one run; the records'
// texts point into it.
bool FillTexts(Item v, char* p, OwnedBlocks& owned) {
  const size_t n = v.Size();
  std::vector<uint32_t> ends;
  uint64_t end = 0;
  for (size_t i = 0; i < n; ++i) {
    Item e = v.At(i);
    if (e.Null()) continue;
    end += e.Text().size() + 1;
    if (end > UINT32_MAX) return false;
    ends.push_back(static_cast<uint32_t>(end));
  }
  char* data = nullptr;
  TNqwHandle h = 0;
  const auto texts = static_cast<uint32_t>(ends.size());
  if (texts && !(h = Blocks().AllocateRun(std::move(ends), data))) return false;
  owned.AddRun(h, texts);
  for (size_t i = 0; i < n; ++i) {
    Item e = v.At(i);
    TNqwValue elem{};
    elem.Type = e.Type();
    elem.Null = e.Null() ? 1 : 0;
    if (!e.Null()) {
      std::string_view t = e.Text();
      std::memcpy(data, t.data(), t.size());
      data[t.size()] = '\0';
      data += t.size() + 1;
      elem.Value.Text = h++;
    }
    std::memcpy(p + i * sizeof elem, &elem, sizeof elem);
  }
  return true;
}

// Writes a value into a record, with blocks of its own for texts and elements.
bool FillRecord(Item v, TNqwValue& rec, OwnedBlocks& owned) {
  rec.Null = v.Null() ? 1 : 0;
  std::memset(rec.Value.Bytes, 0, 8);
  int32_t base = BaseType(v.Type());
  if (v.Null()) return true;
  switch (base) {
    case TInt: rec.Value.Int = v.Int(); return true;
    case TReal: rec.Value.Real = v.Real(); return true;
    case TDate: std::memcpy(rec.Value.Bytes, v.Date().data(), 8); return true;
    case TText:
      rec.Value.Text = AllocText(v.Text());
      owned.push_back(rec.Value.Text);
      return rec.Value.Text != 0;
    default: {
      size_t each = base == THash ? sizeof(TNqwHashEntry) : sizeof(TNqwValue);
      size_t n = v.Size();
      if (n > 0x7fffffffu / each) return false;
      TNqwHandle h = Blocks().Allocate(static_cast<uint32_t>(n * each), false);
      if (!h) return false;
      owned.push_back(h);
      rec.Value.Array.Count = static_cast<int32_t>(n);
      rec.Value.Array.First = h;
      char* p = static_cast<char*>(Blocks().Pointer(h, nullptr));
      bool plainTexts = base == TTextArray;
      for (size_t i = 0; plainTexts && i < n; ++i) plainTexts = BaseType(v.At(i).Type()) == TText;
      if (plainTexts) return FillTexts(v, p, owned);
      const int32_t want = base & ~FlagArray;
      for (size_t i = 0; i < n; ++i) {
        const Item e = v.At(i);
        TNqwValue elem{};
        elem.Type = e.Type();
        // Integers and reals of the array's own kind, the bulk of large replies, directly.
        const bool own = elem.Type == want || elem.Type == (want | FlagReturned) || elem.Type == (want | FlagOutput);
        if (own && (want == TInt || want == TReal)) {
          elem.Null = e.Null() ? 1 : 0;
          if (!e.Null() && want == TInt) elem.Value.Int = e.Int();
          if (!e.Null() && want == TReal) elem.Value.Real = e.Real();
          std::memcpy(p + i * each, &elem, each);
          continue;
        }
        if (!FillRecord(e, elem, owned)) {
          std::memset(p + i * each, 0, (n - i) * each);  // no element is left unset
          return false;
        }
        if (base == THash) {
          TNqwHashEntry entry{};
          entry.Key = AllocText(v.Key(i));
          owned.push_back(entry.Key);
          entry.Value = elem;
          std::memcpy(p + i * each, &entry, each);
        } else {
          std::memcpy(p + i * each, &elem, each);
        }
      }
      return true;
    }
  }
}

// Writes an array read in place (its elements in wire form, of the array's
// own kind, as the reply's check left them) into a record: one pass over the
// frame's bytes, its texts in one run as FillTexts lays them.
bool FillWritten(const Value& v, TNqwValue& rec, OwnedBlocks& owned) {
  const WireElements& w = *v.Written;
  const int32_t want = BaseType(v.Type) & ~FlagArray;
  const uint32_t n = w.Count();
  rec.Null = 0;
  std::memset(rec.Value.Bytes, 0, 8);
  if (n > 0x7fffffffu / sizeof(TNqwValue)) return false;
  char* text = nullptr;
  TNqwHandle textHandle = 0;
  uint32_t texts = 0;
  // The texts' run before the elements' block: no record names elements left unset.
  if (want == TText) {
    std::vector<uint32_t> ends;
    ends.reserve(n);
    uint64_t end = 0;
    w.ForEach(TText, [&](const WireElements::Element& e) {
      if (!e.Null) ends.push_back(static_cast<uint32_t>(end += e.Text.size() + 1));
    });
    if (end > UINT32_MAX) return false;
    texts = static_cast<uint32_t>(ends.size());
    if (texts && !(textHandle = Blocks().AllocateRun(std::move(ends), text))) return false;
  }
  owned.AddRun(textHandle, texts);
  const TNqwHandle h = Blocks().Allocate(n * static_cast<uint32_t>(sizeof(TNqwValue)), false);
  if (!h) return false;
  owned.push_back(h);
  rec.Value.Array.Count = static_cast<int32_t>(n);
  rec.Value.Array.First = h;
  char* p = static_cast<char*>(Blocks().Pointer(h, nullptr));
  w.ForEach(want, [&](const WireElements::Element& e) {
    TNqwValue elem{};
    elem.Type = e.Type;
    elem.Null = e.Null ? 1 : 0;
    if (!e.Null) {
      if (want == TText) {
        if (!e.Text.empty()) std::memcpy(text, e.Text.data(), e.Text.size());
        text[e.Text.size()] = '\0';
        text += e.Text.size() + 1;
        elem.Value.Text = textHandle++;
      } else if (want == TInt) {
        elem.Value.Int = static_cast<int32_t>(static_cast<uint32_t>(e.Raw));
      } else {
        std::memcpy(elem.Value.Bytes, &e.Raw, 8);
      }
    }
    std::memcpy(p, &elem, sizeof elem);
    p += sizeof elem;
  });
  return true;
}

// The blocks a record has attached (texts, elements, keys), depth-first; all
// are gathered before any is freed, since element blocks are read on the way.
void AttachedBlocks(const TNqwValue& rec, int depth, std::vector<TNqwHandle>& out) {
  int32_t base = BaseType(rec.Type);
  if (base == TText) {
    out.push_back(rec.Value.Text);
  } else if ((IsArrayBase(base) || base == THash) && depth <= MaxDepth) {
    uint32_t size = 0;
    const char* p = static_cast<const char*>(Blocks().Pointer(rec.Value.Array.First, &size));
    size_t each = base == THash ? sizeof(TNqwHashEntry) : sizeof(TNqwValue);
    if (p) {
      size_t n = std::min<size_t>(rec.Value.Array.Count > 0 ? rec.Value.Array.Count : 0, size / each);
      for (size_t i = 0; i < n; ++i) {
        if (base == THash) {
          TNqwHashEntry entry;
          std::memcpy(&entry, p + i * each, each);
          out.push_back(entry.Key);
          AttachedBlocks(entry.Value, depth + 1, out);
        } else {
          TNqwValue elem;
          std::memcpy(&elem, p + i * each, each);
          // Texts here, the bulk of large arrays; only containers need the walk.
          const int32_t b = BaseType(elem.Type);
          if (b == TText)
            out.push_back(elem.Value.Text);
          else if (IsArrayBase(b) || b == THash)
            AttachedBlocks(elem, depth + 1, out);
        }
      }
    }
    out.push_back(rec.Value.Array.First);
  }
}

// ---- connection state --------------------------------------------------------

struct State {
  std::mutex Lock;  // guards everything below and the socket's request/reply turns
  bool Initialised = false;
  std::string Host, AppPassword;
  int Port = 0;
  Client Channel;
  int32_t OperatorId = 0, SessionId = 0;
  int32_t Errno = 0;
  std::string Errmsg;
  TNqwEventHandler Handler = nullptr;
  std::FILE* Trace = nullptr;
  int32_t LongConversion = 0;
};

State& S() {
  static State* s = new State;
  return *s;
}

void SetError(State& s, int32_t no, const std::string& text) {
  s.Errno = no;
  s.Errmsg = text;
}

void TraceLine(State& s, const std::string& line) {
  if (!s.Trace) return;
  char stamp[32];
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &tm);
  std::fprintf(s.Trace, "%s %s\n", stamp, line.c_str());
  std::fflush(s.Trace);
}

// Exchanges under the state lock; a transport failure drops the session.
bool Exchange(State& s, const Request& r, Reply& reply, Elements arrays = Elements::Cells) {
  std::string error;
  if (!s.Channel.IsOpen()) {
    SetError(s, nqweNotConnected, "Not connected to the server");
    return false;
  }
  if (!s.Channel.Exchange(r, reply, error, arrays)) {
    s.OperatorId = s.SessionId = 0;
    SetError(s, nqweConnectionLost, "Connection to the server lost: " + error);
    TraceLine(s, "transport failure: " + error);
    return false;
  }
  return true;
}

std::string Str(const char* p) { return p ? std::string(p) : std::string(); }

int32_t Connect(Request& r) {
  State& s = S();
  std::lock_guard lock(s.Lock);
  if (!s.Initialised) {
    SetError(s, nqweNotInitialised, "The transport library is not initialised");
    return 0;
  }
  if (s.Channel.IsOpen()) {
    Reply ignored;
    Request bye;
    bye.RequestKind = Kind::Disconnect;
    Exchange(s, bye, ignored);
    s.Channel.Close();
  }
  s.OperatorId = s.SessionId = 0;
  std::string error;
  if (!s.Channel.Open(s.Host, s.Port, error)) {
    SetError(s, nqweUnreachable, "Cannot reach the server: " + error);
    TraceLine(s, "connect failed: " + error);
    return 0;
  }
  r.Connect.AppPassword = s.AppPassword;
  Reply reply;
  if (!Exchange(s, r, reply)) return 0;
  TraceLine(s, "connect user=" + r.Connect.User + " status=" + std::to_string(reply.Status));
  if (reply.Status != 1) {
    SetError(s, reply.Errno, reply.Errmsg);
    s.Channel.Close();
    return 0;
  }
  s.OperatorId = reply.OperatorId;
  s.SessionId = reply.SessionId;
  SetError(s, 0, std::string());
  return 1;
}

// Reads a workstation environment file (or, without one, the WSNADDR variable).
bool ReadEnvironment(State& s, const std::string& file) {
  std::string addr, appPassword;
  bool haveAddr = false;
  if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string name = line.substr(0, eq), value = line.substr(eq + 1);
      if (name.find("WSNADDR") != std::string::npos) {
        addr = value;
        haveAddr = true;
      } else if (name.find("OBE_TUXEDO_APP_PW") != std::string::npos) {
        appPassword = value;
      }
    }
  } else if (const char* env = std::getenv("WSNADDR")) {
    addr = env;
    haveAddr = true;
  }
  if (!haveAddr) return false;
  std::string host, port;
  SplitWsnAddr(addr, host, port);
  char* end = nullptr;
  long p = std::strtol(port.c_str(), &end, 10);
  if (host.empty() || port.empty() || *end || p <= 0 || p > 65535) return false;
  s.Host = host;
  s.Port = static_cast<int>(p);
  s.AppPassword = appPassword;
  return true;
}

}  // namespace

extern "C" {

int32_t nqwInit(const char* appCode, const char* msgDir, const char* tempDir, const char* envFile) {
  (void)appCode;
  (void)msgDir;
  (void)tempDir;
  State& s = S();
  std::lock_guard lock(s.Lock);
  if (!ReadEnvironment(s, Str(envFile))) {
    SetError(s, nqweEnvFile, "Cannot read the server address from the environment file " + Str(envFile));
    return 0;
  }
  s.Initialised = true;
  SetError(s, 0, std::string());
  return 1;
}

int32_t nqwConnectFlagsCX(const char* user, const char* password, const char* newPassword, const char* host,
                          int32_t flags, int32_t clientType, const char* clientVersion, const char* extra) {
  Request r;
  r.RequestKind = Kind::Connect;
  r.Connect.User = Str(user);
  r.Connect.Password = Str(password);
  r.Connect.HasNewPassword = newPassword != nullptr;
  r.Connect.NewPassword = Str(newPassword);
  r.Connect.Host = Str(host);
  r.Connect.Flags = flags;
  r.Connect.ClientType = clientType;
  r.Connect.ClientVersion = Str(clientVersion);
  r.Connect.Extra = Str(extra);
  return Connect(r);
}

int32_t nqwConnectExternalFlagsCX(const char* user, const void* token, uint16_t tokenLength, const char* host,
                                  int32_t flags, int32_t clientType, const char* clientVersion, const char* extra) {
  Request r;
  r.RequestKind = Kind::ConnectExternal;
  r.Connect.User = Str(user);
  if (token && tokenLength) r.Connect.Token.assign(static_cast<const char*>(token), tokenLength);
  r.Connect.Host = Str(host);
  r.Connect.Flags = flags;
  r.Connect.ClientType = clientType;
  r.Connect.ClientVersion = Str(clientVersion);
  r.Connect.Extra = Str(extra);
  return Connect(r);
}

int32_t nqwDisconnect(void) {
  State& s = S();
  std::lock_guard lock(s.Lock);
  if (s.Channel.IsOpen()) {
    Request r;
    r.RequestKind = Kind::Disconnect;
    Reply reply;
    Exchange(s, r, reply);
    s.Channel.Close();
    TraceLine(s, "disconnect");
  }
  s.OperatorId = s.SessionId = 0;
  return 1;
}

int32_t nqwOperatorGetId(void) {
  std::lock_guard lock(S().Lock);
  return S().OperatorId;
}

int32_t nqwOperatorGetSessionId(void) {
  std::lock_guard lock(S().Lock);
  return S().SessionId;
}

void nqwSetLongConversion(int32_t mode) {
  std::lock_guard lock(S().Lock);
  S().LongConversion = mode;
}

int32_t nqwGetErrno(void) {
  std::lock_guard lock(S().Lock);
  return S().Errno;
}

const char* nqwErrmsg(void) {
  thread_local std::string copy;
  std::lock_guard lock(S().Lock);
  copy = S().Errmsg;
  return copy.c_str();
}

int32_t nqwEventSetHandlerx(TNqwEventHandler handler) {
  std::lock_guard lock(S().Lock);
  S().Handler = handler;
  return 1;
}

int32_t nqwEventCheck(int32_t* eventCount) {
  State& s = S();
  Reply reply;
  TNqwEventHandler handler;
  bool alive;
  {
    std::lock_guard lock(s.Lock);
    Request r;
    r.RequestKind = Kind::EventCheck;
    if (!Exchange(s, r, reply)) {
      if (eventCount) *eventCount = 0;
      return 0;
    }
    alive = reply.Status == 1;
    if (!alive) {
      SetError(s, reply.Errno, reply.Errmsg);
      s.Channel.Close();
      s.OperatorId = s.SessionId = 0;
    }
    handler = s.Handler;
  }
  // The handler runs without the lock: it may call back into the library.
  if (eventCount) *eventCount = static_cast<int32_t>(reply.Events.size());
  for (const Event& e : reply.Events) {
    OwnedBlocks owned;
    TNqwValue rec{};
    rec.Type = e.Param.Type;
    bool ok = FillRecord(e.Param.View(), rec, owned);
    if (ok && handler) handler(e.Name.c_str(), &rec);
    Blocks().Free(owned);
  }
  return alive ? 1 : 0;
}

int32_t nqwVariantCall(const char* service, TNqwDate date, int32_t eight, TNqwValue* result, int32_t count,
                       TNqwValue* first) {
  State& s = S();
  tLastReply.Release();
  // The thread's last request and reply are reused: their values keep their
  // buffers for the next call's, unless they grew large.
  thread_local Request tRequest;
  thread_local Reply tReply;
  Request& r = tRequest;
  struct Trim {
    ~Trim() {
      size_t bytes = 0;
      for (const Value& v : tRequest.Call.Params) bytes += v.BytesUsed();
      for (const Value& v : tReply.Outputs) bytes += v.BytesUsed();
      if (bytes > (16u << 20)) {
        tRequest.Call.Params = {};
        tReply.Outputs = {};
      }
    }
  } trim;
  r.RequestKind = Kind::Call;
  r.Call.Service.assign(service ? service : "");  // keeps the room of the last name
  std::memcpy(r.Call.Date.data(), date.Bytes, 8);
  r.Call.Mode = eight;

  // Read the input records, checking every handle; the blocks they name are
  // the library's from now on and are released whatever the outcome.
  std::string error;
  bool ok = result != nullptr && count >= 0 && static_cast<uint32_t>(count) <= MaxParams &&
            (count == 0 || first != nullptr) && service != nullptr;
  if (!ok) error = "bad call arguments";
  r.Call.Params.resize(ok ? static_cast<size_t>(count) : 0);
  for (int32_t i = 0; ok && i < count; ++i) {
    Value& v = r.Call.Params[static_cast<size_t>(i)];
    if (IsOutput(first[i].Type)) {
      ok = BaseType(first[i].Type) >= 0;
      v = Value::MakeNull(first[i].Type);
      if (!ok) error = "unknown type code " + std::to_string(first[i].Type);
    } else {
      ok = ReadRecord(first[i], v, 0, error);
    }
    if (!ok) error = "parameter " + std::to_string(i + 1) + ": " + error;
  }
  auto releaseInputs = [&] {
    thread_local std::vector<TNqwHandle> blocks;  // kept from call to call
    blocks.clear();
    for (int32_t i = 0; i < count && first; ++i)
      if (!IsOutput(first[i].Type)) AttachedBlocks(first[i], 0, blocks);
    Blocks().Free(blocks);
    if (blocks.capacity() > (4u << 20)) blocks = {};
  };
  if (!ok) {
    releaseInputs();
    std::lock_guard lock(s.Lock);
    SetError(s, nqweBadRecord, error);
    TraceLine(s, "call " + r.Call.Service + " refused: " + error);
    return 0;
  }
  releaseInputs();

  std::lock_guard lock(s.Lock);
  Reply& reply = tReply;
  reply.Result = Value();  // a refusal leaves it out
  // The reply's arrays stay in its frame until they are in the records:
  // copied once, without cells between. No view of the frame outlives the call.
  struct FrameRead {
    State& S;
    Reply& R;
    ~FrameRead() {
      R.Result.Written.reset();
      for (Value& v : R.Outputs) v.Written.reset();
      S.Channel.ReplyRead();
    }
  } frameRead{s, reply};
  if (!Exchange(s, r, reply, Elements::InFrame)) return 0;
  if (s.Trace)  // the line is made only for a trace
    TraceLine(s, "call " + r.Call.Service + " records=" + std::to_string(count) + " status=" +
                     std::to_string(reply.Status) + " result=" + std::to_string(reply.Result.Int));
  if (reply.Status != 1) {
    SetError(s, reply.Errno, reply.Errmsg);
    // 4: the called function ran and raised an error of its own; its text is the error text.
    return reply.Status == 4 ? 4 : 0;
  }
  // The reply must match the output records exactly before anything is written.
  size_t outs = 0;
  for (int32_t i = 0; i < count; ++i)
    if (IsOutput(first[i].Type)) {
      if (outs >= reply.Outputs.size() || BaseType(reply.Outputs[outs].Type) != BaseType(first[i].Type)) {
        SetError(s, nqweBadReply, "The server's reply does not match the call's outputs");
        return 0;
      }
      ++outs;
    }
  if (outs != reply.Outputs.size() || BaseType(reply.Result.Type) != TInt) {
    SetError(s, nqweBadReply, "The server's reply does not match the call's outputs");
    return 0;
  }
  outs = 0;
  for (int32_t i = 0; i < count; ++i)
    if (IsOutput(first[i].Type)) {
      const Value& out = reply.Outputs[outs++];
      if (!(out.Written && !out.Null ? FillWritten(out, first[i], tLastReply.Handles)
                                     : FillRecord(out.View(), first[i], tLastReply.Handles))) {
        SetError(s, nqweBadReply, "Out of memory for the call's outputs");
        return 0;
      }
    }
  result->Null = 0;
  result->Type = TInt;
  result->Value.Int = reply.Result.Int;
  SetError(s, reply.Errno, reply.Errmsg);
  return 1;
}

TNqwHandle nqwMalloc(uint32_t size) { return Blocks().Allocate(size); }

TNqwHandle nqwMallocString(const char* text) { return AllocText(Str(text)); }

void nqwFree(TNqwHandle block) { Blocks().Free(block); }

int32_t nqwFreeVariantArray(int32_t lastIndex, TNqwValue* first) {
  if (!first) return 0;
  std::vector<TNqwHandle> blocks;
  for (int32_t i = 0; i <= lastIndex; ++i) AttachedBlocks(first[i], 0, blocks);
  Blocks().Free(blocks);
  return 1;
}

void nqwTraceOn(const char* fileName) {
  State& s = S();
  std::lock_guard lock(s.Lock);
  if (s.Trace) std::fclose(s.Trace);
  s.Trace = nullptr;
  if (!fileName) return;
  mode_t old = ::umask(077);
  s.Trace = std::fopen(fileName, "a");
  ::umask(old);
}

void nqwTraceOff(void) {
  State& s = S();
  std::lock_guard lock(s.Lock);
  if (s.Trace) std::fclose(s.Trace);
  s.Trace = nullptr;
}

void* nqwHandleToPointer(TNqwHandle block, uint32_t* size) { return Blocks().Pointer(block, size); }

int32_t nqwMallocTexts(int32_t count, const char* texts, uint32_t size, TNqwValue* records) {
  if (count < 0 || (count > 0 && (!texts || !records))) return 0;
  std::vector<uint32_t> ends;
  ends.reserve(static_cast<size_t>(count));
  for (uint32_t at = 0; at < size; ) {
    const void* nul = std::memchr(texts + at, 0, size - at);
    if (!nul || ends.size() == static_cast<size_t>(count)) return 0;
    at = static_cast<uint32_t>(static_cast<const char*>(nul) - texts) + 1;
    ends.push_back(at);
  }
  if (ends.size() != static_cast<size_t>(count)) return 0;
  if (count == 0) return 1;
  char* data = nullptr;
  TNqwHandle h = Blocks().AllocateRun(std::move(ends), data);
  if (!h) return 0;
  std::memcpy(data, texts, size);
  for (int32_t i = 0; i < count; ++i) {
    records[i] = TNqwValue{};
    records[i].Type = nqwText;
    records[i].Value.Text = h + static_cast<TNqwHandle>(i);
  }
  return 1;
}

int32_t nqwRecordTexts(int32_t count, const TNqwValue* records, const char** texts, uint32_t* lengths) {
  if (count < 0 || (count > 0 && (!records || !texts || !lengths))) return 0;
  int32_t ok = 1;
  auto held = Blocks().Hold();
  for (int32_t i = 0; i < count; ++i) {
    texts[i] = nullptr;
    lengths[i] = 0;
    const TNqwValue& r = records[i];
    if (r.Null || BaseType(r.Type) != TText) continue;
    std::string_view text;
    if (!held.Text(r.Value.Text, text)) {
      ok = 0;
      continue;
    }
    texts[i] = text.data();
    lengths[i] = static_cast<uint32_t>(text.size());
  }
  return ok;
}

int32_t nqwTxControl(int32_t operation) {
  State& s = S();
  std::lock_guard lock(s.Lock);
  Request r;
  r.RequestKind = Kind::TxControl;
  r.TxOperation = operation;
  Reply reply;
  if (!Exchange(s, r, reply)) return 0;
  SetError(s, reply.Errno, reply.Errmsg);
  return reply.Status;
}

}  // extern "C"
