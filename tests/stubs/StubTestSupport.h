#pragma once
// Small helpers of the stub tests.
#include <sqlite3.h>

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

// Runs statements on the server's database directly, as an administrator would.
inline void ExecOnDb(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}
