#include <sqlite3.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "server/handlers/Handlers.h"
#include "server/store/MemberCounts.h"
#include "server/store/ObjectStore.h"
#include "server/store/Store.h"

namespace corvex {

namespace {

std::set<std::string> TableNames(sqlite3* db) {
  std::set<std::string> names;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) names.insert(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  return names;
}

// The words of SQL text: blanks and comments left out, a quoted name without
// its quotes, a string literal kept whole with its quotes.
class SqlWords {
 public:
  explicit SqlWords(const std::string& text) : FText(text) {}

  // The next word, or false at the end. quoted: it was a quoted name.
  bool Next(std::string& word, bool& quoted) {
    SkipBlanks();
    if (FAt >= FText.size()) return false;
    const char c = FText[FAt];
    quoted = c == '"' || c == '`' || c == '[';
    if (quoted) {
      const char close = c == '[' ? ']' : c;
      word.clear();
      for (++FAt; FAt < FText.size(); ++FAt) {
        if (FText[FAt] != close) {
          word += FText[FAt];
        } else if (close != ']' && FAt + 1 < FText.size() && FText[FAt + 1] == close) {
          word += close;  // a doubled quote stands for one
          ++FAt;
        } else {
          ++FAt;
          break;
        }
      }
    } else if (c == '\'') {
      const size_t from = FAt;
      for (++FAt; FAt < FText.size(); ++FAt)
        if (FText[FAt] == '\'' && !(FAt + 1 < FText.size() && FText[FAt + 1] == '\'' && ++FAt)) break;
      FAt = std::min(FAt + 1, FText.size());
      word = FText.substr(from, FAt - from);
    } else if (IsWordChar(c)) {
      const size_t from = FAt;
      while (FAt < FText.size() && IsWordChar(FText[FAt])) ++FAt;
      word = FText.substr(from, FAt - from);
    } else {
      word.assign(1, c);
      ++FAt;
    }
    return true;
  }

 private:
  static bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
  }
  void SkipBlanks() {
    while (FAt < FText.size()) {
      if (std::isspace(static_cast<unsigned char>(FText[FAt]))) {
        ++FAt;
      } else if (FText.compare(FAt, 2, "--") == 0) {
        const size_t end = FText.find('\n', FAt);
        FAt = end == std::string::npos ? FText.size() : end + 1;
      } else if (FText.compare(FAt, 2, "/*") == 0) {
        const size_t end = FText.find("*/", FAt + 2);
        FAt = end == std::string::npos ? FText.size() : end + 2;
      } else {
        break;
      }
    }
  }
  const std::string& FText;
  size_t FAt = 0;
};

bool Is(const std::string& word, bool quoted, const char* keyword) {
  return !quoted && strcasecmp(word.c_str(), keyword) == 0;
}

// The tables of the main database that SQL text creates.
void TablesCreatedBy(const std::string& text, std::set<std::string>& into) {
  SqlWords words(text);
  std::vector<std::pair<std::string, bool>> statement;
  std::string word;
  bool quoted = false;
  auto take = [&] {
    // CREATE [TEMP | TEMPORARY] [VIRTUAL] TABLE [IF NOT EXISTS] [schema .] name
    size_t i = 0;
    auto is = [&](const char* keyword) {
      if (i < statement.size() && Is(statement[i].first, statement[i].second, keyword)) return ++i, true;
      return false;
    };
    if (!is("CREATE")) return;
    if (is("TEMP") || is("TEMPORARY")) return;
    is("VIRTUAL");
    if (!is("TABLE")) return;
    if (is("IF") && !(is("NOT") && is("EXISTS"))) return;
    if (i + 2 < statement.size() && statement[i + 1].first == "." && !statement[i + 1].second) {
      if (!Is(statement[i].first, statement[i].second, "main")) return;
      i += 2;
    }
    if (i < statement.size()) into.insert(statement[i].first);
  };
  while (words.Next(word, quoted)) {
    if (word == ";" && !quoted) {
      take();
      statement.clear();
    } else if (statement.size() < 10) {
      statement.emplace_back(word, quoted);
    }
  }
  take();
}

}  // namespace

// The tables a database made by --init has, read from the families' schema
// text: making the schema in a memory database took longer than the rest of
// a start.
std::set<std::string> SchemaTableNames() {
  std::vector<std::string> texts;
  Store recording(Store::Recording{}, texts);
  for (const ServerFamily* f : ServerFamilies())
    if (f->CreateSchema) f->CreateSchema(recording);
  std::set<std::string> names;
  for (const std::string& text : texts) TablesCreatedBy(text, names);
  return names;
}

namespace {

// The first row of a pragma, or the error of running it.
bool Pragma(sqlite3* db, const char* sql, std::string& answer) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(st);
  const bool ok = rc == SQLITE_ROW || rc == SQLITE_DONE;
  answer = ok ? (rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "")
              : sqlite3_errmsg(db);
  sqlite3_finalize(st);
  return ok;
}

}  // namespace

std::string CheckDatabase(const std::string& file, std::vector<std::string>* mended) {
  const std::string name = "the database " + file;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return name + " does not exist (--init creates one)";
    return "cannot reach " + name + ": " + std::strerror(errno);
  }
  if (!S_ISREG(info.st_mode)) return name + " is not a file";
  if (::access(file.c_str(), R_OK) != 0) return "cannot read " + name + ": " + std::strerror(errno);
  if (::access(file.c_str(), W_OK) != 0) return name + " is not writable: " + std::strerror(errno);

  ConfigureSqlite();
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  struct Closer {
    sqlite3* Db;
    ~Closer() { sqlite3_close(Db); }
  } closer{db};
  if (rc != SQLITE_OK) return "cannot open " + name + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
  sqlite3_busy_timeout(db, 10000);

  // Reading the schema opens the file as a database: noise and a file cut
  // short (its header counts more pages than it holds) fail here. A check of
  // every page would read the whole file on every start; damage inside a
  // page is reported by the call that meets it.
  std::string answer;
  if (!Pragma(db, "SELECT count(*) FROM sqlite_master", answer))
    return name + " is corrupt or not a database: " + answer;

  std::set<std::string> present = TableNames(db);
  const std::set<std::string> schema = SchemaTableNames();
  // Values kept a row each by an earlier server are packed once, here.
  if (present.count("object_values") && present.count("objects")) {
    try {
      Store store(file);
      ObjectStore::ConvertValueRows(store);
    } catch (const StoreError& e) {
      return "cannot convert the values of " + name + " to this server's layout: " + e.what();
    }
    present = TableNames(db);
  }
  // The value index rows a stopped server left due are written, here; a
  // database made before their marks' table gets it.
  std::string marks;
  if (present.count("objects") &&
      (!present.count("index_pending") || !Pragma(db, "SELECT count(*) FROM index_pending", marks) || marks != "0")) {
    try {
      Store store(file);
      ObjectStore::FinishPendingIndex(store);
    } catch (const StoreError& e) {
      return "cannot complete the value index of " + name + ": " + e.what();
    }
    present = TableNames(db);
  }
  std::string missing;
  size_t count = 0;
  for (const std::string& table : schema) {
    if (present.count(table)) continue;
    if (++count <= 3) missing += (missing.empty() ? "" : ", ") + table;
  }
  if (count == schema.size()) return name + " is not a database of this server: it has none of its tables";
  if (count > 0)
    return name + " lacks " + std::to_string(count) + " of this server's tables (" + missing +
           (count > 3 ? ", ..." : "") + "): it was made by another version; --init makes a new one";

  // A write lock proves the file and its folder (for the write-ahead log) take writes.
  if (!Pragma(db, "BEGIN IMMEDIATE", answer)) return name + " is not writable: " + answer;
  Pragma(db, "ROLLBACK", answer);

  // What an earlier server (or a write past its bookkeeping) left wrong.
  try {
    Store store(file);
    const auto say = [&](size_t n, const std::string& what) {
      if (n && mended) mended->push_back(name + ": mended " + std::to_string(n) + " " + what);
    };
    say(facts::MendCounts(store), "counts of members that were not stored or differed from their members");
    say(MendLastModUserFacts(store), "classes that named no last-modified-user fact");
  } catch (const StoreError& e) {
    return "cannot mend " + name + ": " + e.what();
  }
  return {};
}

}  // namespace corvex
