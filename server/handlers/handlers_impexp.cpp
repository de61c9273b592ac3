// Import and export through an import/export map (class 24): the server reads
// and writes files only inside its data folder, reports progress and the
// result to the session as events, and checks the caller's rights itself.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/handlers/Generic.h"
#include "server/net/Access.h"
#include "server/net/ServerMessages.h"
#include "server/store/FactValues.h"
#include "server/store/SearchRun.h"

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

std::vector<std::vector<std::string>> ParseCsv(const std::string& text, char sep) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string cell;
  bool quoted = false, any = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (ch == '"') {
        quoted = false;
      } else {
        cell += ch;
      }
    } else if (ch == '"' && sep == ',') {
      quoted = true;
      any = true;
    } else if (ch == sep) {
      row.push_back(std::move(cell));
      cell.clear();
      any = true;
    } else if (ch == '\n' || ch == '\r') {
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (any || !cell.empty()) {
        row.push_back(std::move(cell));
        rows.push_back(std::move(row));
      }
      row.clear();
      cell.clear();
      any = false;
    } else {
      cell += ch;
      any = true;
    }
  }
  if (any || !cell.empty()) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::vector<std::vector<std::string>> ParseSdf(const std::string& text, const Map& map) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    std::vector<std::string> row;
    size_t at = 0;
    for (const MapField& f : map.Fields) {
      row.push_back(at < line.size() ? TrimRight(line.substr(at, f.Width)) : std::string());
      at += f.Width;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string CsvCell(const std::string& v) {
  if (v.find_first_of(",\"\r\n") == std::string::npos && (v.empty() || (v.front() != ' ' && v.back() != ' ')))
    return v;
  std::string out = "\"";
  for (char ch : v) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + '"';
}

std::string Line(const Map& map, const std::vector<std::string>& cells) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (map.Format == Sdf) {
      std::string v = cells[i].substr(0, static_cast<size_t>(map.Fields[i].Width));
      v.resize(static_cast<size_t>(map.Fields[i].Width), ' ');
      out += v;
      continue;
    }
    if (i) out += map.Format == Tsv ? '\t' : ',';
    if (map.Format == Tsv) {
      std::string v = cells[i];
      std::replace_if(v.begin(), v.end(), [](char ch) { return ch == '\t' || ch == '\n' || ch == '\r'; }, ' ');
      out += v;
    } else {
      out += CsvCell(cells[i]);
    }
  }
  return out + "\r\n";
}

// ---- Values

// The text of a stored value as a file holds it.
std::string FileText(ObjectStore& store, const MapField& f, const StoredValue& v, double day) {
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
    return FileText(store, MapField{}, it->second, day);
  }
  return ToWire(Fact(store, f.Fact), v).Text;
}

// The stored value of a file's text for a field of that fact; false with the reason.
bool FromFileText(ObjectStore& store, const MapField& f, const FactInfo& fact, const std::string& text, double day,
                  StoredValue& out, std::string& why) {
  out = std::monostate{};
  if (text.empty()) return true;
  if (f.RefFact) {
    for (const StoredObject& o : store.LoadWhere(fact.RefClass, f.RefFact, StoredValue{text}))
      if (ValuesAt(o, day)) {
        out = int64_t{o.Key};
        return true;
      }
    why = "no object of class " + N(fact.RefClass) + " has the value " + text;
    return false;
  }
  WireValue w;
  w.Null = false;
  w.Text = text;
  char* end = nullptr;
  errno = 0;
  const long long i = std::strtoll(text.c_str(), &end, 10);
  const bool isInt = end && !*end && errno == 0 && i >= INT32_MIN + 1LL && i <= INT32_MAX;
  const double d = std::strtod(text.c_str(), &end);
  const bool isReal = end && !*end;
  if (fact.Type == TypeBoolean || fact.Type == TypeInteger || fact.Type == TypeReference || fact.Type == TypeKeyword) {
    if (!isInt) {
      why = "the value " + text + " of fact " + N(f.Fact) + " is not a whole number";
      return false;
    }
    w.Int = static_cast<int32_t>(i);
  } else if (fact.Type == TypeDecimal || fact.Type == TypePercent || fact.Type == TypeCurrency ||
             fact.Type == TypeDateTime || fact.Type == TypeDuration) {
    if (!isReal) {
      why = "the value " + text + " of fact " + N(f.Fact) + " is not a number";
      return false;
    }
    w.Dec = d;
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

void NotifyResult(CallContext& c, const char* name, bool ok, const std::string& prompt) {
  Value a = Ints({ok ? 0 : 1});
  a.AddText(ok ? "SUCCESS" : prompt);
  Notify(c, name, std::move(a));
}

// Progress about a hundred times a run, and at its end.
bool ProgressDue(size_t done, size_t total) { return done == total || done % std::max<size_t>(1, total / 100) == 0; }

// ---- Import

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
  Map map;
  if (!LoadMap(c, c.Int(4), map)) return 1;
  if (!(ClassUsageFlags(c.Objects, map.ClassKey) & UsageFactBased))
    return c.Fail(msg::Text(msg::NotFactBased, {{"Number", N(map.ClassKey)}}));
  if (!RequireClassAccess(c, map.ClassKey)) return 1;
  if (map.Format == Xml) return c.Fail(msg::Text(msg::FileFailed, {{"FileName", dataName}, {"Text", "read as XML"}}));

  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(dataPath, ec);
  std::ifstream in(dataPath, std::ios::binary);
  if (ec || !in || size > MaxImportBytes)
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", dataName}, {"Text", "read"}}));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::vector<std::string>> rows =
      map.Format == Sdf ? ParseSdf(text, map) : ParseCsv(text, map.Format == Tsv ? '\t' : ',');
  if (map.Header && !rows.empty()) rows.erase(rows.begin());

  // The field whose value finds the object to update.
  const MapField* keyField = nullptr;
  for (const MapField& f : map.Fields)
    if (map.KeyField && f.Number == map.KeyField) keyField = &f;

  // Each field's fact is read once, not once a row.
  std::vector<FactInfo> fieldFacts;
  for (const MapField& f : map.Fields) fieldFacts.push_back(Fact(c.Objects, f.Fact));

  const size_t total = rows.size();
  int32_t errors = 0, warnings = 0;
  std::string log;
  const LockHolder me{c.Caller.Id, c.Caller.OperatorId, c.Caller.User, {}};
  c.Objects.AllOrNothing([&] {
    const double stamp = NowAsDateTime();
    for (size_t r = 0; r < total; ++r) {
      const std::vector<std::string>& cells = rows[r];
      std::string why;
      bool warned = false;
      if (cells.size() > map.Fields.size()) {
        warned = true;
        log += msg::Text(msg::ImportRowFailed, {{"Number", N(r + 1)}, {"Text", "it has more values than the map has fields"}}) + "\n";
      }
      std::map<int32_t, StoredValue> values;
      for (size_t i = 0; i < map.Fields.size() && why.empty(); ++i) {
        StoredValue v;
        if (FromFileText(c.Objects, map.Fields[i], fieldFacts[i], i < cells.size() ? cells[i] : std::string(), day, v,
                         why))
          values[map.Fields[i].Fact] = std::move(v);
      }
      std::optional<int32_t> key;
      if (why.empty() && keyField) {
        for (const StoredObject& o : c.Objects.LoadWhere(map.ClassKey, keyField->Fact, values[keyField->Fact]))
          if (ValuesAt(o, day)) {
            key = o.Key;
            break;
          }
      }
      bool locked = false;
      if (why.empty() && key) {
        const bool held = c.Server.Locks.HeldBy(map.ClassKey, *key, c.Caller.Id);
        LockHolder other;
        if (!held && !c.Server.Locks.Take(map.ClassKey, *key, me, c.Server.Sessions, &other))
          why = "the object " + N(*key) + " is locked by " + other.User;
        locked = !held && why.empty();
      }
      if (why.empty() && !key && !(key = generic::NewKey(c, map.ClassKey)))
        why = "no new key is left for class " + N(map.ClassKey);
      if (!why.empty()) {
        ++errors;
        log += msg::Text(msg::ImportRowFailed, {{"Number", N(r + 1)}, {"Text", why}}) + "\n";
      } else if (warned && !ignoreWarnings) {
        ++warnings;
      } else if (std::optional<AdminFinding> refused =
                     SaveChecked(c.Objects, map.ClassKey, *key, values, false, day, stamp, ignoreWarnings)) {
        ++(refused->FindingKind == AdminFinding::Warning ? warnings : errors);
        log += msg::Text(msg::ImportRowFailed, {{"Number", N(r + 1)}, {"Text", refused->Text}}) + "\n";
      } else {
        warnings += warned;
      }
      if (locked) c.Server.Locks.Release(map.ClassKey, *key, c.Caller.Id);
      if (ProgressDue(r + 1, total))
        Notify(c, "ImportProgress", Ints({0, int32_t(r + 1), int32_t(total), errors, warnings}));
    }
  });
  if (!total) Notify(c, "ImportProgress", Ints({0, 0, 0, 0, 0}));
  log += "Imported " + N(int64_t(total) - errors - (ignoreWarnings ? 0 : warnings)) + " of " + N(total) + " rows of " +
         dataName + ": " + N(errors) + " errors, " + N(warnings) + " warnings\n";
  if (!logPath.empty() && !WriteFile(logPath, log))
    warnings += 1;  // the run itself stands; the missing log is worth a warning
  NotifyResult(c, "ImportResult", errors == 0,
               N(errors) + " rows were not imported" + (logPath.empty() ? std::string() : "; see " + logName));
  return 0;
}

// ---- Export

int Export(CallContext& c) {
  if (!generic::CheckCaller(c, 1) || !RequireAccess(c, "KLS_EXP")) return 1;
  const int32_t handle = c.Int(2);
  const std::string& name = c.Text(3);
  const std::string path = DataPath(c, name);
  if (path.empty()) return 1;
  Map map;
  if (!LoadMap(c, c.Int(4), map)) return 1;
  if (map.Format == Xml) return c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "written as XML"}}));
  std::optional<search::Result> result = search::Find(handle, c.Caller.Id);
  if (!result) return c.Fail(msg::Text(msg::BadHandle, {{"Key", N(handle)}}));
  if (result->ClassKey != map.ClassKey)
    return c.Fail(msg::Text(msg::HandleClass, {{"Key", N(handle)}, {"Number", N(result->ClassKey)}}));

  std::string out;
  if (map.Header) {
    std::vector<std::string> headers;
    for (const MapField& f : map.Fields) headers.push_back(f.Header);
    out += Line(map, headers);
  }
  const size_t total = result->Keys.size();
  int32_t written = 0;
  for (size_t i = 0; i < total; ++i) {
    std::optional<StoredObject> o = c.Objects.Load(map.ClassKey, result->Keys[i], true);
    std::optional<std::map<int32_t, StoredValue>> values;
    if (o) values = ValuesAt(*o, result->Day);
    if (values) {
      std::vector<std::string> cells;
      for (const MapField& f : map.Fields) {
        auto it = values->find(f.Fact);
        cells.push_back(it == values->end() ? std::string() : FileText(c.Objects, f, it->second, result->Day));
      }
      out += Line(map, cells);
      ++written;
    }
    if (ProgressDue(i + 1, total))
      Notify(c, "ExportProgress", Ints({0, int32_t(i + 1), 0, int32_t(i + 1) - written, int32_t(total)}));
  }
  if (!total) Notify(c, "ExportProgress", Ints({0, 0, 0, 0, 0}));
  if (!WriteFile(path, out)) {
    NotifyResult(c, "ExportResult", false, "The file " + name + " could not be written");
    return c.Fail(msg::Text(msg::FileFailed, {{"FileName", name}, {"Text", "written"}}));
  }
  NotifyResult(c, "ExportResult", true, {});
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KWZ_Import", Import);
  r.Add("KWZ_Export", Export);
}

}  // namespace

const ServerFamily ImportExportHandlers{"ImportExport", Register, nullptr, nullptr};

}  // namespace corvex
