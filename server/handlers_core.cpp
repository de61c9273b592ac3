// The core of the store: settings, users with their profiles and access
// levels, and the session log. No handlers of its own.
#include <stdexcept>

#include "server/Auth.h"
#include "server/Handlers.h"

namespace corvex {

namespace {

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);
    CREATE TABLE profiles(id INTEGER PRIMARY KEY, name TEXT NOT NULL, default_category TEXT NOT NULL DEFAULT '');
    CREATE TABLE access_levels(
      profile_id INTEGER NOT NULL REFERENCES profiles(id),
      seq INTEGER NOT NULL,
      code TEXT NOT NULL,
      level INTEGER NOT NULL CHECK(level BETWEEN 0 AND 2),
      PRIMARY KEY(profile_id, code));
    CREATE TABLE users(
      id INTEGER PRIMARY KEY,
      name TEXT NOT NULL UNIQUE COLLATE NOCASE,
      password_hash TEXT NOT NULL,
      password_expired INTEGER NOT NULL DEFAULT 0,
      profile_id INTEGER NOT NULL REFERENCES profiles(id),
      obsolete INTEGER NOT NULL DEFAULT 0);
    CREATE TABLE session_log(
      id INTEGER PRIMARY KEY AUTOINCREMENT,
      operator_id INTEGER NOT NULL,
      host TEXT NOT NULL DEFAULT '',
      client_version TEXT NOT NULL DEFAULT '',
      started INTEGER NOT NULL,
      ended INTEGER,
      traced INTEGER NOT NULL DEFAULT 0);
    -- Session ids start well above operator ids, so the two are never mistaken.
    INSERT INTO sqlite_sequence(name, seq) VALUES('session_log', 1000);
    CREATE TABLE session_trace(
      id INTEGER PRIMARY KEY,
      session_id INTEGER NOT NULL,
      operator_id INTEGER NOT NULL,
      line TEXT NOT NULL);
    CREATE INDEX session_trace_by_session ON session_trace(session_id, id);
  )sql");
}

// The access codes of the tools and of the client itself.
const char* const kAccessCodes[] = {
    "CX_KLS",  "KLS_CLA", "KLS_FAC", "KLS_IDT", "KLS_SEA", "KLS_PAR", "KLS_CAL", "KLS_MRG", "KLS_BUS", "KLS_VAL",
    "KLS_MAP", "KLS_TRIG", "KLS_WRK", "KLS_STA", "KLS_PRM", "KLS_MES", "KLS_USR", "KLS_ESC", "KLS_SCR",
    "KLS_IMG", "KLS_ICO", "KLS_NOT", "KLS_MEN", "KLS_OTV", "KLS_AUD", "KLS_DAT", "KLS_EXP", "KLS_IMP"};

void Seed(Store& db, const InitSettings& init) {
  if (init.AdminPassword.empty()) throw std::runtime_error("no password given for the first administrator");
  db.SetSetting("ServerVersion", "9.0.16.0");
  db.SetSetting("Charset", "UTF-8");
  db.SetSetting("SystemState", "1");
  db.Sql("INSERT INTO profiles(id, name, default_category) VALUES(?, ?, ?)").With(1, "Administrators", "").Run();
  db.Sql("INSERT INTO profiles(id, name, default_category) VALUES(?, ?, ?)").With(2, "Read only", "General").Run();
  int seq = 0;
  for (const char* code : kAccessCodes) {
    ++seq;
    db.Sql("INSERT INTO access_levels(profile_id, seq, code, level) VALUES(?, ?, ?, ?)").With(1, seq, code, 2).Run();
    db.Sql("INSERT INTO access_levels(profile_id, seq, code, level) VALUES(?, ?, ?, ?)").With(2, seq, code, 1).Run();
  }
  db.Sql("INSERT INTO users(id, name, password_hash, profile_id) VALUES(?, ?, ?, ?)")
      .With(1, init.AdminUser, HashPassword(init.AdminPassword), 1)
      .Run();
}

}  // namespace

const ServerFamily CoreFamily{"Core", nullptr, CreateSchema, Seed};

}  // namespace corvex
