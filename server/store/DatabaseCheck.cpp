#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <future>
#include <set>

#include "server/handlers/Handlers.h"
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

// The tables a database made by --init has before its starter rows.
std::set<std::string> SchemaTables() {
  Store fresh(":memory:");
  // In one transaction, as --init makes them (a private memory database:
  // the write gate is not wanted).
  fresh.Exec("BEGIN");
  for (const ServerFamily* f : ServerFamilies())
    if (f->CreateSchema) f->CreateSchema(fresh);
  fresh.Exec("COMMIT");
  return TableNames(fresh.Handle());
}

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

std::string CheckDatabase(const std::string& file) {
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
  std::future<std::set<std::string>> made = std::async(std::launch::async, SchemaTables);
  std::string answer;
  if (!Pragma(db, "SELECT count(*) FROM sqlite_master", answer))
    return name + " is corrupt or not a database: " + answer;

  const std::set<std::string> present = TableNames(db), schema = made.get();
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
  return {};
}

}  // namespace corvex
