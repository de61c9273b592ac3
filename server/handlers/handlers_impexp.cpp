// Import and export through an import/export map (class 24): the server reads
// and writes files only inside its data folder, reports progress and the
// result to the session as events, and checks the caller's rights itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string_view>

#include "server/handlers/Generic.h"
#include "server/net/Access.h"
#include "server/net/Dispatch.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/MemberCounts.h"
#include "server/store/SearchRun.h"
#include "server/store/StagedObjects.h"
#include "server/store/TypedText.h"

namespace corvex {

namespace {

using namespace facts;
namespace fs = std::filesystem;
using nqw::wire::Value;

constexpr int32_t MapClass = 24, MapFields = 1;
constexpr int32_t MapOfClass = 240003, MapHeader = 240004, MapFormat = 240005, MapKeyField = 240006;
constexpr int32_t FieldNumber = 240013, FieldWidth = 240014, FieldHeader = 240015, FieldFact = 240016,
                  FieldRefFact = 240017;
enum Format : int32_t { Csv = 1, Sdf = 2, Tsv = 3, Xml = 4 };
constexpr uintmax_t MaxImportBytes = 64u << 20;

std::string N(int64_t v) { return std::to_string(v); }
bool NullText(const std::string& s) { return s.empty() || s == "RES_NULL"; }

// ---- Files of the data folder

// A plain file name: no folder part, not absolute, no "..", no control characters.
bool PlainName(const std::string& name) {
  if (NullText(name) || name == "." || name.find("..") != std::string::npos) return false;
  for (unsigned char ch : name)
    if (ch < 0x20 || ch == '/' || ch == '\\' || ch == ':' || ch == 0x7f) return false;
  return true;
}

// The path of a file of the data folder; empty after Fail when the name is refused.
std::string DataPath(CallContext& c, const std::string& name) {
  if (!PlainName(name)) {
    c.Fail(msg::Text(msg::PathRefused, {{"FileName", name}}));
    return {};
  }
  std::error_code ec;
  fs::create_directories(c.Server.DataDir, ec);
  const fs::path path = fs::path(c.Server.DataDir) / name;
  // A link could lead out of the folder.
  if (fs::is_symlink(fs::symlink_status(path, ec))) {
    c.Fail(msg::Text(msg::PathRefused, {{"FileName", name}}));
    return {};
  }
  return path.string();
}

// Creates a new file beside path to write into: never an existing file and
// never through a link, so nothing planted in the folder redirects the write.
// Another name is taken when one is in the way. Answers -1 when none is free.
int CreateBeside(const std::string& path, std::string& tmp) {
  for (int i = 0; i < 16; ++i) {
    tmp = path + ".part" + (i ? std::to_string(i) : std::string());
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Writes a file through a temporary beside it, so a failed run leaves no half file.
bool WriteFile(const std::string& path, const std::string& content) {
  std::string tmp;
  const int fd = CreateBeside(path, tmp);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < content.size();) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::close(fd) == 0 && ok;
  // rename replaces a link at path itself, never what it points to.
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

// ---- Maps

struct MapField {
  int32_t Number = 0, Width = 0, Fact = 0, RefFact = 0;
  std::string Header;
};
struct Map {
  int32_t ClassKey = 0, Format = Csv, KeyField = 0;
  bool Header = false;
  std::vector<MapField> Fields;
};

// The field of a map's key must carry a fact: without one no row could find
// its object, and each run would make a new object of every row. Empty when sound.
std::string KeyFieldFault(const Map& map) {
  if (!map.KeyField) return {};
  for (const MapField& f : map.Fields)
    if (f.Number == map.KeyField && f.Fact) return {};
  return "the key field " + N(map.KeyField) + " has no fact, so no row could find its object";
}

bool LoadMap(CallContext& c, int32_t key, Map& map) {
  std::optional<StoredObject> o = c.Objects.Load(MapClass, key, true);
  if (!o) {
    c.Fail(msg::Text(msg::ObjectMissing, {{"Key", N(key)}, {"Number", N(MapClass)}}));
    return false;
  }
  map.ClassKey = o->Int(MapOfClass);
  if (map.ClassKey == NullInt || map.ClassKey <= 0) {
    c.Fail(msg::Text(msg::MapClassMissing, {{"Key", N(key)}}));
    return false;
  }
  map.Header = o->Int(MapHeader) > 0;
  map.Format = o->Int(MapFormat);
  map.KeyField = std::max(o->Int(MapKeyField), 0);
  auto get = [](const ChildRow& r, int32_t attr) {
    auto it = r.Values.find(attr);
    return it == r.Values.end() ? StoredValue{} : it->second;
  };
  for (const ChildRow& r : o->Children[MapFields]) {
    MapField f;
    f.Number = AsInt(get(r, FieldNumber));
    f.Width = std::max(AsInt(get(r, FieldWidth)), 0);
    f.Fact = AsInt(get(r, FieldFact));
    f.RefFact = std::max(AsInt(get(r, FieldRefFact)), 0);
    f.Header = AsText(get(r, FieldHeader));
    map.Fields.push_back(std::move(f));
  }
  std::stable_sort(map.Fields.begin(), map.Fields.end(),
                   [](const MapField& a, const MapField& b) { return a.Number < b.Number; });
  return true;
}

// ---- Records

// A record of a file with the line it starts on (1-based).
struct Record {
  size_t Line = 0;
  std::vector<std::string> Cells;
};
// Where a file cannot be read: the line and why.
struct ReadError {
  size_t Line = 0;
  std::string Why;
};

// The length of the UTF-8 sequence that starts at text[i], 0 when none
// does: a stray or missing continuation byte, an overlong form, a surrogate
// or a code point beyond U+10FFFF.
size_t Utf8Length(std::string_view text, size_t i) {
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b = at(i);
  if (b < 0x80) return 1;
  const size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (n == 0) return 0;
  uint32_t cp = b & (0x7F >> n);  // the lead byte's bits of the code point
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((at(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (at(i + k) & 0x3F);
  }
  if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
    return 0;
  return n;
}

// Files are UTF-8 text: a byte that is not, or a NUL, refuses the file at its line.
bool CheckText(const std::string& text, ReadError& err) {
  size_t line = 1;
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8Length(text, i);
    if (n == 0 || text[i] == '\0') {
      err = {line, n ? "holds a NUL byte" : "holds bytes that are not UTF-8 text"};
      return false;
    }
    line += text[i] == '\n';
    i += n;
  }
  return true;
}

// The characters of a UTF-8 text (checked before), each as its bytes.
std::vector<std::string_view> Chars(std::string_view text) {
  std::vector<std::string_view> out;
  for (size_t i = 0; i < text.size();) {
    const size_t n = std::max<size_t>(Utf8Length(text, i), 1);
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

// Comma- or tab-separated records as a spreadsheet and Python's csv module
// read them: a quote opens a quoted value only at the start of a value, two
// quotes inside it stand for one, and a value that opens a quote must close it.
bool ParseDelimited(const std::string& text, char sep, std::vector<Record>& rows, ReadError& err) {
  enum { FieldStart, Plain, Quoted, AfterQuote } state = FieldStart;
  Record row;
  std::string cell;
  bool any = false;
  size_t line = 1, quoteLine = 0;
  const auto endCell = [&] {
    row.Cells.push_back(std::move(cell));
    cell.clear();
    state = FieldStart;
  };
  const auto endRecord = [&] {
    if (any) {
      endCell();
      rows.push_back(std::move(row));
    }
    row = Record{};
    cell.clear();
    any = false;
    state = FieldStart;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (!any && row.Cells.empty() && cell.empty()) row.Line = line;
    if (state == Quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        state = AfterQuote;
      } else {
        line += ch == '\n';
        cell += ch;
      }
      continue;
    }
    if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      endRecord();
      ++line;
    } else if (ch == sep) {
      endCell();
      any = true;
    } else if (ch == '"' && state == FieldStart) {
      state = Quoted;
      quoteLine = line;
      any = true;
    } else {
      if (state == FieldStart) state = Plain;
      cell += ch;  // also text after a closing quote, as spreadsheets take it
      any = true;
    }
  }
  if (state == Quoted) {
    err = {quoteLine, "opens a quoted value that never closes"};
    return false;
  }
  endRecord();
  return true;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Fixed-width records, one a line, each field as many characters wide as the
// map says; what a line holds beyond the fields becomes one more value.
std::vector<Record> ParseFixed(const std::string& text, const Map& map) {
  std::vector<Record> rows;
  size_t lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    const std::vector<std::string_view> chars = Chars(line);
    Record row{lineNo, {}};
    size_t pos = 0;
    const auto take = [&](size_t width) {
      std::string v;
      for (size_t k = pos; k < std::min(chars.size(), pos + width); ++k) v += chars[k];
      pos += width;
      return TrimRight(std::move(v));
    };
    // A field that starts past the line's end is missing, not empty.
    for (const MapField& f : map.Fields)
      if (pos < chars.size()) row.Cells.push_back(take(static_cast<size_t>(f.Width)));
    if (std::string rest = take(chars.size()); !rest.empty()) row.Cells.push_back(std::move(rest));
    rows.push_back(std::move(row));
  }
  return rows;
}

// The file columns a field of a delimited file takes: one for a fact, as many
// as its width for an entry without one, which only skips them.
size_t Span(const MapField& f) { return f.Fact ? 1 : static_cast<size_t>(f.Width); }

// The first file column of each field; the number of columns in the end.
std::vector<size_t> Columns(const Map& map, size_t& count) {
  std::vector<size_t> at;
  count = 0;
  for (const MapField& f : map.Fields) {
    at.push_back(count);
    count += Span(f);
  }
  return at;
}

std::string QuotedCell(const std::string& v, char sep) {
  const bool plain = v.find_first_of(std::string(1, sep) + "\"\r\n") == std::string::npos &&
                     (v.empty() || (v.front() != ' ' && v.back() != ' '));
  if (plain) return v;
  std::string out = "\"";
  for (char ch : v) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + '"';
}

// One line of the file for a value (or header) per field; false with the
// reason when a value does not fit. Headers are cut to their field.
bool FormatLine(const Map& map, const std::vector<std::string>& cells, bool headers, std::string& out,
                std::string& why) {
  out.clear();
  if (map.Format == Sdf) {
    for (size_t i = 0; i < map.Fields.size(); ++i) {
      const size_t width = static_cast<size_t>(map.Fields[i].Width);
      // An entry without a fact writes blanks; the views point into the cell itself.
      std::vector<std::string_view> chars;
      if (map.Fields[i].Fact || headers) chars = Chars(cells[i]);
      if (chars.size() > width && headers) chars.resize(width);
      if (chars.size() > width) {
        why = "the value of field " + N(map.Fields[i].Number) + " is " + N(chars.size()) +
              " characters, wider than its " + N(width);
        return false;
      }
      for (std::string_view ch : chars) {
        if (ch == "\n" || ch == "\r") {
          why = "the value of field " + N(map.Fields[i].Number) + " holds a line break, which a fixed-width line cannot";
          return false;
        }
        out += ch;
      }
      out.append(width - chars.size(), ' ');
    }
    out += "\r\n";
    return true;
  }
  const char sep = map.Format == Tsv ? '\t' : ',';
  size_t columns = 0;
  const std::vector<size_t> at = Columns(map, columns);
  std::vector<std::string> line(columns);
  for (size_t i = 0; i < map.Fields.size(); ++i)
    if (Span(map.Fields[i]) && (map.Fields[i].Fact || headers)) line[at[i]] = cells[i];
  // A line of one empty value is written quoted, or a reader takes it for a blank line.
  if (line.size() == 1 && line[0].empty()) out = "\"\"";
  for (size_t i = 0; i < line.size(); ++i) {
    if (i) out += sep;
    out += QuotedCell(line[i], sep);
  }
  out += "\r\n";
  return true;
}

// ---- Values

// The text of a stored value as a file holds it. With exact, a real is written with the digits that
// read back as the same value: the wire's fifteen cut a date's time of day, so that an export imported
// again changed it. A fixed-width file keeps the fifteen, which its widths were made for.
std::string FileText(ObjectStore& store, const MapField& f, const StoredValue& v, double day, bool exact) {
  if (std::holds_alternative<std::monostate>(v)) return {};
  if (f.RefFact) {  // the referenced object's value of the reference fact
    FactInfo fact = Fact(store, f.Fact);
    std::optional<StoredObject> ref = store.Load(fact.RefClass, AsInt(v), true);
    if (!ref) return {};
    std::optional<std::map<int32_t, StoredValue>> values = ValuesAt(*ref, day);
    if (!values) return {};
    auto it = values->find(f.RefFact);
    // The referenced value is held back like a direct one: a password never leaves.
    if (it == values->end() || (Fact(store, f.RefFact).Flags & FlagPassword)) return {};
    return FileText(store, MapField{}, it->second, day, exact);
  }
  const FactInfo fact = Fact(store, f.Fact);
  WireValue w = ToWire(fact, v);
  const auto* real = std::get_if<double>(&v);
  if (exact && real && !w.Null && !IsNullReal(*real) && IsNumberType(fact.Type) && !IsWholeNumberType(fact.Type)) {
    char buf[40];
    w.Text.assign(buf, std::to_chars(buf, buf + sizeof buf, *real).ptr);
  }
  return w.Text;
}

// A fact as a refusal names it: its display name (else its name) and its key.
std::string FactLabel(ObjectStore& store, int32_t key) {
  constexpr int32_t FactDisplayName = 20002;
  std::string name;
  if (std::optional<StoredObject> f = store.Load(ClassOfFacts, key, false)) {
    name = f->Text(FactDisplayName);
    if (name.empty()) name = f->Text(FactName);
  }
  return name.empty() ? "fact " + N(key) : "fact \"" + name + "\" (" + N(key) + ")";
}

// What a text that is no value of a fact's type should have been.
std::string TypeWanted(const FactInfo& fact) {
  if (IsWholeNumberType(fact.Type)) return "a whole number";
  if (IsNumberType(fact.Type)) return "a number";
  return "a value of its type";
}

// The stored value of a file's text for a field of that fact; false with the reason.
bool FromFileText(ObjectStore& store, const MapField& f, const FactInfo& fact, const std::string& text, double day,
                  StoredValue& out, std::string& why) {
  out = std::monostate{};
  if (text.empty()) return true;
  if (f.RefFact) {
    // A password is kept hashed, so no object is found by one; and the text
    // is not repeated in the reason, which goes to the run's log.
    if (Fact(store, f.RefFact).Flags & FlagPassword) {
      why = "no object of class " + N(fact.RefClass) + " is found by its password fact " + N(f.RefFact);
      return false;
    }
    // The text is read as a value of the look-up fact's type, as a direct
    // value of that fact is, and found as it holds on the run's day.
    const FactInfo lookup = Fact(store, f.RefFact);
    WireValue w;
    StoredValue wanted;
    std::string unused;
    if (!ReadTyped(lookup, text, w) || !ToStored(lookup, w, wanted, unused) ||
        std::holds_alternative<std::monostate>(wanted)) {
      why = "the value " + text + " of " + FactLabel(store, f.RefFact) + " is not " + TypeWanted(lookup);
      return false;
    }
    std::vector<StoredObject> found = HoldingOn(store, fact.RefClass, f.RefFact, wanted, day);
    if (!found.empty()) {
      out = int64_t{found.front().Key};
      return true;
    }
    why = "no object of class " + N(fact.RefClass) + " has the value " + text;
    return false;
  }
  WireValue w;
  if (!ReadTyped(fact, text, w)) {
    why = "the value " + text + " of " + FactLabel(store, f.Fact) + " is not " + TypeWanted(fact);
    return false;
  }
  return ToStored(fact, w, out, why);
}

// ---- Events

Value Ints(std::initializer_list<int32_t> v) {
  Value a = Value::MakeArray(nqw::wire::TAnyArray);
  for (int32_t x : v) a.AddInt(x);
  return a;
}

void Notify(CallContext& c, const char* name, Value param) {
  nqw::wire::Event e;
  e.Name = name;
  e.Param = std::move(param);
  c.Server.Sessions.Queue(c.Caller.Id, std::move(e));
}

void NotifyResult(CallContext& c, const char* name, bool ok, const std::string& prompt, const std::string& note = {}) {
  Value a = Ints({ok ? 0 : 1});
  a.AddText(ok ? "SUCCESS" + note : prompt);
  Notify(c, name, std::move(a));
}

// Progress about a hundred times a run, and at its end.
bool ProgressDue(size_t done, size_t total) { return done == total || done % std::max<size_t>(1, total / 100) == 0; }

// ---- Import

// The records of an import file; false after Fail, naming the line, when the
// file is not text or not well formed. Nothing is stored from such a file.
bool ReadRecords(CallContext& c, const Map& map, const std::string& name, std::string text,
                 std::vector<Record>& rows) {
  ReadError err;
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);  // a spreadsheet's byte order mark
  bool ok = CheckText(text, err);
  if (ok && map.Format == Sdf)
    rows = ParseFixed(text, map);
  else if (ok)
    ok = ParseDelimited(text, map.Format == Tsv ? '\t' : ',', rows, err);
  if (ok) return true;
  c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "read: line " + N(err.Line) + " " + err.Why}}));
  return false;
}

// A reference column reads the class it refers to (an export writes its
// objects' values, an import finds them by one): the user must be one who
// may read that class.
bool RequireReferredAccess(CallContext& c, const Map& map) {
  std::set<int32_t> referred;
  for (const MapField& f : map.Fields)
    if (f.Fact && f.RefFact) referred.insert(Fact(c.Objects, f.Fact).RefClass);
  for (int32_t cls : referred)
    if (cls > 0 && !RequireClassAccess(c, cls, 1)) return false;
  return true;
}

// An object of the class other than key already holds every value of a row on the day: a row made new
// beside it (the Create rule, or an exported file imported back) doubles what was there.
bool HeldAlready(ObjectStore& store, int32_t classKey, int32_t key, const std::map<int32_t, StoredValue>& values,
                 double day) {
  const auto first = std::find_if(values.begin(), values.end(),
                                  [](const auto& v) { return !std::holds_alternative<std::monostate>(v.second); });
  if (first == values.end()) return false;
  for (const StoredObject& o : HoldingOn(store, classKey, first->first, first->second, day)) {
    if (o.Key == key) continue;
    const std::optional<std::map<int32_t, StoredValue>> held = ValuesAt(o, day);
    if (held && std::all_of(values.begin(), values.end(), [&](const auto& v) {
          const auto it = held->find(v.first);
          return it != held->end() ? SameStoredValue(it->second, v.second)
                                   : std::holds_alternative<std::monostate>(v.second);
        }))
      return true;
  }
  return false;
}

int Import(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireAccess(c, "KLS_IMP")) return 1;
  const std::string& dataName = c.Text(2);
  const std::string& logName = c.Text(3);
  const bool ignoreWarnings = c.Int(5) != 0;
  const double day = EffectiveDay(c.Real(11));

  const std::string dataPath = DataPath(c, dataName);
  if (dataPath.empty()) return 1;
  std::string logPath;
  if (!NullText(logName) && (logPath = DataPath(c, logName)).empty()) return 1;
  if (logPath == dataPath)  // the log would replace the file it reports on
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", logName}, {"Text", "used as the log of its own import"}}));
  Map map;
  if (!LoadMap(c, c.Int(4), map)) return 1;
  // A map stored before its key was checked at define is refused here.
  if (const std::string fault = KeyFieldFault(map); !fault.empty())
    return c.Fail(msg::Text(msg::BadFactValue, {{"Key", N(MapKeyField)}, {"Text", fault}}));
  if (!(ClassUsageFlags(c.Objects, map.ClassKey) & UsageFactBased))
    return c.Fail(msg::Text(msg::NotFactBased, {{"Number", N(map.ClassKey)}}));
  if (!RequireClassAccess(c, map.ClassKey) || !RequireReferredAccess(c, map)) return 1;
  if (map.Format == Xml) return c.Fail(msg::Text(msg::FileFailed, {{"FileName", dataName}, {"Text", "read as XML"}}));

  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(dataPath, ec);
  std::ifstream in(dataPath, std::ios::binary);
  if (ec || !in || size > MaxImportBytes)
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", dataName}, {"Text", "read"}}));
  // A refused call writes nothing into the data folder: the refusal goes back with the call.
  std::vector<Record> rows;
  if (!ReadRecords(c, map, dataName, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                   rows))
    return 1;
  if (map.Header && !rows.empty()) rows.erase(rows.begin());

  // The field whose value finds the object to update.
  const MapField* keyField = nullptr;
  for (const MapField& f : map.Fields)
    if (map.KeyField && f.Number == map.KeyField) keyField = &f;

  // Each field's fact is read once, not once a row; its file column too.
  std::vector<FactInfo> fieldFacts;
  for (const MapField& f : map.Fields) fieldFacts.push_back(Fact(c.Objects, f.Fact));
  size_t columns = map.Fields.size();
  const std::vector<size_t> column = map.Format == Sdf ? std::vector<size_t>() : Columns(map, columns);

  const size_t total = rows.size();
  int32_t errors = 0, warnings = 0, stored = 0, alike = 0;
  std::string log;
  const LockHolder me{c.Caller.Id, c.Caller.OperatorId, c.Caller.User, {}};
  // Rows of members move their owners' counts, in the run's own write.
  CountedSubsets subsets(c.Objects);
  const bool members = !subsets.Over(map.ClassKey).empty();
  CountMoves moves;
  // Every write stamps its rows inside its transaction, and a cache
  // validation meanwhile answers a stamp below the transaction's start
  // (Store::OldestOpenWrite), so the next validation lists the rows stored here.
  c.Objects.AllOrNothing([&] {
    const double stamp = NowAsDateTime();
    for (size_t r = 0; r < total; ++r) {
      const std::vector<std::string>& cells = rows[r].Cells;
      const auto at = [&](size_t i) { return column.empty() ? i : column[i]; };
      std::string why;
      std::vector<std::string> warned;
      if (cells.size() > columns) warned.push_back("it has more values than the map has fields");
      // A missing cell is no value of the row: it leaves the object's fact as it is.
      if (cells.size() < columns) warned.push_back("it has fewer values than the map has fields");
      std::map<int32_t, StoredValue> values;
      for (size_t i = 0; i < map.Fields.size() && why.empty(); ++i) {
        StoredValue v;
        if (map.Fields[i].Fact && at(i) < cells.size() &&
            FromFileText(c.Objects, map.Fields[i], fieldFacts[i], cells[at(i)], day, v, why))
          values[map.Fields[i].Fact] = std::move(v);
      }
      // A row without its key cannot find its object: it would make a new one each time.
      const auto keyValue = keyField ? values.find(keyField->Fact) : values.end();
      const bool noKey =
          keyField && (keyValue == values.end() || std::holds_alternative<std::monostate>(keyValue->second));
      if (noKey) warned.push_back("its key field " + N(keyField->Number) + " is empty, so it makes a new object");
      std::optional<int32_t> key;
      if (why.empty() && keyField && !noKey) {
        // The object whose key fact holds the value on the run's day, as a read of that day shows it.
        const std::vector<StoredObject> found = HoldingOn(c.Objects, map.ClassKey, keyField->Fact, keyValue->second, day);
        if (!found.empty()) key = found.front().Key;
      }
      const bool skip = why.empty() && !warned.empty() && !ignoreWarnings;
      bool locked = false;
      if (why.empty() && !skip && key) {
        const bool held = c.Server.Locks.HeldBy(map.ClassKey, *key, c.Caller.Id);
        LockHolder other;
        if (!held && !c.Server.Locks.Take(map.ClassKey, *key, me, c.Server.Sessions, &other))
          why = "the object " + N(*key) + " is locked by " + other.User;
        locked = !held && why.empty();
      }
      const bool made = why.empty() && !skip && !key;
      if (made && !(key = generic::NewKey(c, map.ClassKey))) why = "no new key is left for class " + N(map.ClassKey);
      const bool alongside = made && why.empty() && HeldAlready(c.Objects, map.ClassKey, *key, values, day);
      const std::string row = N(r + 1), line = " (line " + N(rows[r].Line) + ")";
      if (!why.empty()) {
        ++errors;
        log += msg::Text(msg::ImportRowFailed, {{"Number", row}, {"Text", why + line}}) + "\n";
      } else if (skip) {
        ++warnings;
        for (const std::string& w : warned)
          log += msg::Text(msg::ImportRowFailed, {{"Number", row}, {"Text", "warning: " + w + line}}) + "\n";
      } else if (const std::optional<StoredObject> before =
                     members && !made ? c.Objects.Load(map.ClassKey, *key, false) : std::optional<StoredObject>();
                 std::optional<AdminFinding> refused =
                     SaveChecked(c.Objects, map.ClassKey, *key, values, false, day, stamp, ignoreWarnings)) {
        // A user's row runs the checks of a define (its login among them). A refused row counts once,
        // by what refused it: the warnings it carried were not what kept it out.
        ++(refused->FindingKind == AdminFinding::Warning ? warnings : errors);
        log += msg::Text(msg::ImportRowFailed, {{"Number", row}, {"Text", refused->Text + line}}) + "\n";
      } else {
        // Every row counts once, stored, in error or held back by a warning, so the three add up to
        // the rows done; a warning ignored is named in the log.
        ++stored;
        if (members) {
          const std::optional<StoredObject> after = c.Objects.Load(map.ClassKey, *key, false);
          MoveMember(subsets, map.ClassKey, before ? &*before : nullptr, after ? &*after : nullptr, moves);
        }
        for (const std::string& w : warned)
          log += "Row " + row + " was imported, its warning ignored: " + w + line + "\n";
        if (alongside) {
          ++alike;
          log += "Row " + row + " was stored as a new object beside one with the same values" + line + "\n";
        }
      }
      if (locked) c.Server.Locks.Release(map.ClassKey, *key, c.Caller.Id);
      if (ProgressDue(r + 1, total))
        Notify(c, "ImportProgress", Ints({0, stored, int32_t(total), errors, warnings}));
    }
    MoveCounts(c.Objects, moves, stamp);
    // Tests hold the run here, its rows written and not yet committed.
    if (!c.Db.GlobalOpen())
      if (const CommitPauses pauses = CommitPausesFor(c.Server, c.Caller.Id); pauses.BeforeCommit) pauses.BeforeCommit();
  });
  if (!total) Notify(c, "ImportProgress", Ints({0, 0, 0, 0, 0}));
  log += "Imported " + N(stored) + " of " + N(total) + " rows of " + dataName + ": " + N(errors) + " errors, " +
         N(warnings) + " warnings\n";
  // Rows made new beside objects with the same values are stored, yet said: the result's text names them
  // after its first line, on success too.
  const std::string twins =
      alike == 1 ? "\n1 row was stored as a new object beside one with the same values"
      : alike    ? "\n" + N(alike) + " rows were stored as new objects beside ones with the same values"
                 : std::string();
  if (alike) log += twins.substr(1) + "\n";
  // The run itself stands without its log, but never as a success: the
  // missing log is a warning of the last progress and named in the result.
  if (!logPath.empty() && !WriteFile(logPath, log)) {
    Notify(c, "ImportProgress", Ints({0, stored, int32_t(total), errors, warnings + 1}));
    NotifyResult(c, "ImportResult", false,
                 "The log " + logName + " could not be written; " + N(errors) + " rows were not imported");
    return 0;
  }
  NotifyResult(c, "ImportResult", errors == 0,
               N(errors) + " rows were not imported" + (logPath.empty() ? std::string() : "; see " + logName) + twins,
               twins);
  return 0;
}

// ---- Export

// The objects an export writes: those its search found, or with handle 0 every
// current object of the map's class, for a class that has no search.
bool ExportKeys(CallContext& c, int32_t handle, const Map& map, search::Result& out) {
  if (handle == 0) {
    out.ClassKey = map.ClassKey;
    out.Day = EffectiveDay(c.Real(6));
    for (const StoredObject& o : c.Objects.LoadClass(map.ClassKey))
      if (!o.Obsolete()) out.Keys.push_back(o.Key);
    return true;
  }
  std::optional<search::Result> result = search::Find(handle, c.Caller.Id);
  if (!result) return c.Fail(msg::Text(msg::BadHandle, {{"Key", N(handle)}})), false;
  if (result->ClassKey != map.ClassKey)
    return c.Fail(msg::Text(msg::HandleClass, {{"Key", N(handle)}, {"Number", N(result->ClassKey)}})), false;
  out = std::move(*result);
  return true;
}

int Export(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireAccess(c, "KLS_EXP")) return 1;
  const int32_t handle = c.Int(2);
  const std::string& name = c.Text(3);
  const std::string path = DataPath(c, name);
  if (path.empty()) return 1;
  // Rows that cannot be written are named in a log beside the file. A
  // refusal of its name names what the user typed.
  const std::string logName = name + ".log";
  if (!PlainName(logName)) return c.Fail(msg::Text(msg::PathRefused, {{"FileName", name}}));
  const std::string logPath = DataPath(c, logName);
  if (logPath.empty()) return 1;
  Map map;
  if (!LoadMap(c, c.Int(4), map)) return 1;
  if (map.Format == Xml) return c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "written as XML"}}));
  // A map without a fact would write an empty line for every object.
  if (std::none_of(map.Fields.begin(), map.Fields.end(), [](const MapField& f) { return f.Fact != 0; }))
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "written: the map has no field with a fact"}}));
  // An export reads the class's objects: read access to the class is what
  // it needs, whether it writes them all or those a search found.
  if (!RequireClassAccess(c, map.ClassKey, 1) || !RequireReferredAccess(c, map)) return 1;
  search::Result result;
  if (!ExportKeys(c, handle, map, result)) return 1;

  std::string out, line, why, log;
  if (map.Header) {
    std::vector<std::string> headers;
    for (const MapField& f : map.Fields) headers.push_back(f.Header);
    FormatLine(map, headers, true, line, why);
    out += line;
  }
  const size_t total = result.Keys.size();
  int32_t written = 0, errors = 0;
  for (size_t i = 0; i < total; ++i) {
    std::optional<StoredObject> o = c.Objects.Load(map.ClassKey, result.Keys[i], true);
    std::optional<std::map<int32_t, StoredValue>> values;
    if (o) values = ValuesAt(*o, result.Day);
    std::vector<std::string> cells;
    if (values)
      for (const MapField& f : map.Fields) {
        auto it = values->find(f.Fact);
        cells.push_back(!f.Fact || it == values->end() ? std::string() : FileText(c.Objects, f, it->second, result.Day, map.Format != Sdf));
      }
    if (!values) {
      ++errors;
      log += "Object " + N(result.Keys[i]) + " (row " + N(i + 1) + ") was not exported: it has no values on the export's day\n";
    } else if (FormatLine(map, cells, false, line, why)) {
      out += line;
      ++written;
    } else {
      ++errors;
      log += "Object " + N(result.Keys[i]) + " (row " + N(i + 1) + ") was not exported: " + why + "\n";
    }
    if (ProgressDue(i + 1, total))
      Notify(c, "ExportProgress", Ints({0, written, 0, errors, int32_t(total)}));
  }
  if (!total) Notify(c, "ExportProgress", Ints({0, 0, 0, 0, 0}));
  log += "Exported " + N(written) + " of " + N(total) + " objects into " + name + ": " + N(errors) + " errors\n";
  if (!WriteFile(path, out)) {
    NotifyResult(c, "ExportResult", false, "The file " + name + " could not be written");
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "written"}}));
  }
  // Without its log the run is no success, and the result sends nobody to a log that is not there.
  if (!WriteFile(logPath, log)) {
    Notify(c, "ExportProgress", Ints({0, written, 1, errors, int32_t(total)}));
    NotifyResult(c, "ExportResult", false,
                 "The log " + logName + " could not be written; " + N(errors) + " objects were not exported");
    return 0;
  }
  NotifyResult(c, "ExportResult", errors == 0, N(errors) + " objects were not exported; see " + logName);
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KWZ_Import", Import);
  r.Add("KWZ_Export", Export);
}

}  // namespace

const ServerFamily ImportExportHandlers{"ImportExport", Register, nullptr, nullptr};

}  // namespace corvex
