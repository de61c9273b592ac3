// Import/export maps (class 24) with their fields as child rows: names, the
// full map in both variants and the define in both, over the generic handlers.
#include <array>

#include "server/handlers/Generic.h"
#include "server/net/ServerMessages.h"

namespace corvex {

namespace {

using namespace generic;

constexpr int32_t MapClass = 24;
constexpr int32_t Fields = 1;  // child set of a map

const Field kNames[] = {Count(2), Key(3), Attr(4, 240001), Attr(5, 240002), Attr(6, 240003), ObsoleteDate(7)};

// The full read from the name on, at first (3 for the older variant, 5 for the newer).
constexpr std::array<Field, 17> Full(uint8_t at) {
  return {Attr(at, 240001),
          Attr(at + 1, 240002),
          Attr(at + 2, 240003),
          Attr(at + 3, 240004),
          Attr(at + 4, 240005),
          Attr(at + 5, 240006),
          Attr(at + 6, 240007),
          Attr(at + 7, 240008),
          LastUpdate(at + 8),
          ObsoleteDate(at + 9),
          Attr(at + 10, 240011),
          ChildTotal(at + 11, Fields),
          ChildAttr(at + 12, Fields, 240013),
          ChildAttr(at + 13, Fields, 240014),
          ChildAttr(at + 14, Fields, 240015),
          ChildAttr(at + 15, Fields, 240016),
          ChildAttr(at + 16, Fields, 240017)};
}
const auto kFull = Full(3);
const std::vector<Field> kFullEx = [] {
  std::vector<Field> f = {Fixed(4)};
  for (Field x : Full(5)) f.push_back(x);
  for (Field x : {LastModUser(22, 240019), LastModDate(23, 240018), Attr(24, 240020), Attr(25, 240021)}) f.push_back(x);
  return f;
}();

const std::vector<Field> kDefine = {
    Count(2),           Key(3),           Attr(4, 240001),  Attr(5, 240002),
    Attr(6, 240003),    Attr(7, 240004),  Attr(8, 240005),  Attr(9, 240006),
    Attr(10, 240007),   Attr(11, 240008), Attr(12, 240011), ObsoleteFlag(13),
    ChildCount(14, Fields), ChildTotal(15, Fields), ChildAttr(16, Fields, 240013), ChildAttr(17, Fields, 240014),
    ChildAttr(18, Fields, 240015), ChildAttr(19, Fields, 240016), ChildAttr(20, Fields, 240017)};
const std::vector<Field> kDefineEx = [] {
  std::vector<Field> f = kDefine;
  for (Field x : {LastModUser(21, 240019), LastModDate(22, 240018), Attr(23, 240020), Attr(24, 240021)}) f.push_back(x);
  return f;
}();

int GetMapNames(CallContext& c) { return CheckCaller(c, 1) ? Names(c, {MapClass, kNames}) : 1; }

template <const auto& F>
int GetFullMap(CallContext& c) {
  return CheckCaller(c, 1) ? One(c, {MapClass, F}, c.Int(2)) : 1;
}

constexpr int32_t MapNameFact = 240001, KeyFieldAttr = 240006, FieldNumberAttr = 240013, FieldFactAttr = 240016;

// The characters of a name as its reader counts them, as the client's edits do: a letter with its
// combining marks, a flag's two regional indicators, emoji joined by a zero-width joiner with their
// modifiers and selectors each count one (bytes would refuse a name of 40 accented letters).
size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  bool joined = false, flagOpen = false;
  for (size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    size_t n = b < 0xC0 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    if (i + n > text.size()) n = 1;
    uint32_t cp = n == 1 ? b : b & (0x7Fu >> n);
    for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    i += n;
    const auto in = [cp](uint32_t from, uint32_t to) { return cp >= from && cp <= to; };
    const bool extends = in(0x300, 0x36F) || in(0x1AB0, 0x1AFF) || in(0x1DC0, 0x1DFF) || in(0x20D0, 0x20FF) ||
                         in(0xFE00, 0xFE0F) || in(0xFE20, 0xFE2F) || in(0x1F3FB, 0x1F3FF) || in(0xE0020, 0xE007F) ||
                         in(0xE0100, 0xE01EF) || cp == 0x200D;
    const bool indicator = in(0x1F1E6, 0x1F1FF);
    if (joined || extends || (indicator && flagOpen)) {
      flagOpen = false;
    } else {
      ++count;
      flagOpen = indicator;
    }
    joined = cp == 0x200D;
  }
  return count;
}

// A name longer than the map name fact's length is refused before anything is staged.
bool NamesFit(CallContext& c) {
  const std::optional<StoredObject> fact = c.Objects.Load(2, MapNameFact, false);
  const int32_t limit = fact ? fact->Int(20007) : NullInt;
  if (limit == NullInt || limit <= 0) return true;
  const std::vector<std::string> names = c.Texts(4);
  const std::vector<int32_t> keys = c.Ints(3);
  const size_t count = static_cast<size_t>(std::max(c.Int(2), 0));
  for (size_t i = 0; i < count && i < names.size(); ++i)
    if (const size_t length = CharacterCount(names[i]); length > static_cast<size_t>(limit)) {
      c.FailFor(MapClass, i < keys.size() ? keys[i] : 0,
                msg::Text(msg::BadFactValue,
                       {{"Key", std::to_string(MapNameFact)},
                        {"Text", "a map name of " + std::to_string(length) + " characters, longer than " +
                                     std::to_string(limit)}}));
      return false;
    }
  return true;
}

template <const std::vector<Field>& F>
int DefineMap(CallContext& c) {
  if (!CheckCaller(c, 1)) return 1;
  if (!NamesFit(c)) return 1;
  return Define(c, {MapClass, F});
}

// A map must name the class it imports or exports, and its fields may carry
// only facts of that class.
void ValidateMap(ObjectStore& store, const StoredObject& o, std::vector<AdminFinding>& out) {
  const int32_t cls = o.Int(240003);
  if (o.Obsolete()) return;
  if (cls == NullInt || cls <= 0) {
    out.push_back({AdminFinding::Error, MapClass, o.Key, msg::Text(msg::MapClassMissing, {{"Key", std::to_string(o.Key)}})});
    return;
  }
  const auto fields = o.Children.find(Fields);
  const auto valueOf = [](const ChildRow& row, int32_t attr) {
    const auto v = row.Values.find(attr);
    return v == row.Values.end() ? NullInt : AsInt(v->second);
  };
  // The key field finds the object a row updates: an entry without a fact
  // cannot, and each import would make a new object of every row.
  if (const int32_t keyField = o.Int(KeyFieldAttr); keyField != NullInt && keyField > 0) {
    bool found = false;
    if (fields != o.Children.end())
      for (const ChildRow& row : fields->second)
        found = found || (valueOf(row, FieldNumberAttr) == keyField && valueOf(row, FieldFactAttr) > 0);
    if (!found)
      out.push_back({AdminFinding::Error, MapClass, o.Key,
                     msg::Text(msg::BadFactValue,
                               {{"Key", std::to_string(KeyFieldAttr)},
                                {"Text", "the key field " + std::to_string(keyField) +
                                             " has no fact, so no row could find its object"}})});
  }
  if (fields == o.Children.end()) return;
  for (const ChildRow& row : fields->second) {
    const int32_t fact = valueOf(row, FieldFactAttr);
    if (fact == NullInt || fact <= 0) continue;  // an entry without a fact only skips or fills
    const std::optional<StoredObject> def = store.Load(2, fact, false);
    if (def && def->Int(20014) == cls) continue;
    out.push_back({AdminFinding::Error, MapClass, o.Key,
                   msg::Text(msg::FactNotOfClass, {{"Key", std::to_string(fact)}, {"Number", std::to_string(cls)}})});
  }
}

void Register(HandlerRegistry& r) {
  r.Add("KVO_GetMapNames", GetMapNames);
  r.Add("KVO_GetFullMap", GetFullMap<kFull>);
  r.Add("KVO_GetFullMapEx", GetFullMap<kFullEx>);
  r.Add("KVO_DefineMap", DefineMap<kDefine>);
  r.Add("KVO_DefineMapEx", DefineMap<kDefineEx>);
  r.AddValidator(MapClass, ValidateMap);
  r.AddReference(240003, 1);
}

}  // namespace

const ServerFamily MapHandlers{"Maps", Register, nullptr, nullptr};

}  // namespace corvex
