#pragma once
// Small helpers of the stub tests.
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <string>

// Runs statements on the server's database directly, as an administrator would.
inline void ExecOnDb(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// The first column of the first row of a query on the server's database; -1 when it fails.
inline int CountRows(const QString& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  int n = -1;
  // The server may still hold its write lock for a moment after it answered: wait for it.
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK && sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  sqlite3_close(db);
  return n;
}

// A user of a profile (1 administrators, 2 read only) with the first
// administrator's password, unless one of that name exists.
inline void AddUser(const QString& file, const std::string& name, int profile) {
  ExecOnDb(file, ("INSERT OR IGNORE INTO users(name, password_hash, profile_id) SELECT '" + name +
                  "', password_hash, " + std::to_string(profile) + " FROM users WHERE id = 1")
                     .c_str());
}
