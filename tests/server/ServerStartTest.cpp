// What corvex-server says when it cannot start: a database it cannot serve
// ends it with one clear line before "LISTENING"; its options are printed for
// a wrong command line only.
#include <sys/wait.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/handlers/Handlers.h"
#include "server/store/Store.h"

namespace {

QString ServerExe() {
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2) + "/corvex-server";
}

// Runs the server with the arguments (a shell word list); answers its exit
// code and its output, standard error included.
int RunServer(const QString& args, std::string& output) {
  const QByteArray command = "'" + QFile::encodeName(ServerExe()) + "' " + args.toLocal8Bit() + " 2>&1 </dev/null";
  FILE* p = ::popen(command.constData(), "r");
  if (!p) return -1;
  output.clear();
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) output.append(buf, n);
  const int status = ::pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class ServerStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    ASSERT_TRUE(WriteFile(Path("admin.pw"), "a-password\n"));
    std::string out;
    ASSERT_EQ(RunServer("--db '" + Path("sound.db") + "' --init --admin-password-file '" + Path("admin.pw") + "'", out), 0)
        << out;
  }
  QString Path(const QString& name) const { return FDir.filePath(name); }

  QTemporaryDir FDir;
};

TEST_F(ServerStartTest, ADatabaseItCannotServeEndsItWithOneClearLineBeforeListening) {
  // A sound database whose end is cut off.
  QFile sound(Path("sound.db"));
  ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
  ASSERT_TRUE(WriteFile(Path("cut.db"), sound.read(sound.size() / 2)));
  // A database of some other program.
  sqlite3* foreign = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Path("foreign.db")).constData(), &foreign), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(foreign, "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(foreign);
  // One of an older server, without a table of today's.
  ASSERT_TRUE(QFile::copy(Path("sound.db"), Path("older.db")));
  sqlite3* older = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Path("older.db")).constData(), &older), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(older, "DROP TABLE class_stamps", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(older);
  ASSERT_TRUE(WriteFile(Path("noise.db"), QByteArray(8192, '\x5a')));
  ASSERT_TRUE(QDir(FDir.path()).mkdir(QStringLiteral("folder.db")));

  const struct {
    const char* File;
    const char* Says;
  } cases[] = {
      {"missing.db", "does not exist (--init creates one)"},
      {"noise.db", "is corrupt or not a database: file is not a database"},
      {"cut.db", "is corrupt or not a database: database disk image is malformed"},
      {"foreign.db", "is not a database of this server: it has none of its tables"},
      {"older.db", "lacks 1 of this server's tables (class_stamps): it was made by another version"},
      {"folder.db", "is not a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    const QString file = Path(QString::fromLatin1(c.File));
    std::string out;
    EXPECT_EQ(RunServer("--db '" + file + "' --listen 127.0.0.1:0", out), 1);
    const std::string line = "corvex-server: the database " + file.toStdString() + " " + c.Says;
    EXPECT_EQ(out.rfind(line, 0), 0u) << out;
    EXPECT_EQ(out.find("LISTENING"), std::string::npos) << out;
    EXPECT_EQ(out.find("usage:"), std::string::npos) << out;
  }
  // The check made no file.
  EXPECT_FALSE(QFileInfo::exists(Path("missing.db")));
}

TEST_F(ServerStartTest, ADatabaseMadeByInitPassesTheCheck) {
  EXPECT_EQ(corvex::CheckDatabase(Path("sound.db").toStdString()), "");
}

// Every value of a database as plain SQL reads it, one line each.
std::vector<std::string> ValueRows(const QString& file) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK) return rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db,
                         "SELECT class_key || ' ' || object_key || ' ' || attr || ' ' || typeof(value) || ' ' || "
                         "quote(value) FROM object_values ORDER BY class_key, object_key, attr",
                         -1, &st, nullptr) == SQLITE_OK)
    while (sqlite3_step(st) == SQLITE_ROW) rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

// A database of an earlier server keeps each value as a row of a table; the
// start packs them once and the server then reads what it read before.
TEST_F(ServerStartTest, ADatabaseOfValueRowsIsConvertedOnceAtTheStartAndHoldsTheSameValues) {
  const std::vector<std::string> before = ValueRows(Path("sound.db"));
  ASSERT_GT(before.size(), 1000u);
  ASSERT_TRUE(QFile::copy(Path("sound.db"), Path("rows.db")));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Path("rows.db")).constData(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, R"sql(
    CREATE TABLE value_rows(
      class_key INTEGER NOT NULL, object_key INTEGER NOT NULL, attr INTEGER NOT NULL, value,
      PRIMARY KEY(class_key, object_key, attr)) WITHOUT ROWID;
    INSERT INTO value_rows SELECT class_key, object_key, attr, value FROM object_values;
    DROP VIEW object_values;
    DROP VIEW value_index_drop;
    DROP TRIGGER objects_index_drop;
    DROP TABLE value_index;
    ALTER TABLE objects DROP COLUMN vals;
    ALTER TABLE value_rows RENAME TO object_values;
    CREATE INDEX object_values_by_value ON object_values(attr, value);
  )sql", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  ASSERT_EQ(ValueRows(Path("rows.db")), before);

  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(ServerExe(), {QStringLiteral("--db"), Path("rows.db"), QStringLiteral("--listen"),
                               QStringLiteral("127.0.0.1:0")});
    QByteArray out;
    while (!out.contains("LISTENING") && server.waitForReadyRead(30000)) out += server.readAll();
    EXPECT_TRUE(out.contains("LISTENING")) << out.toStdString();
    server.terminate();  // a clean stop
    EXPECT_TRUE(server.waitForFinished(30000));
    EXPECT_EQ(ValueRows(Path("rows.db")), before);
    EXPECT_EQ(corvex::CheckDatabase(Path("rows.db").toStdString()), "");
  }
  // The value index is the one the server made for the same values.
  auto indexRows = [](const QString& file) {
    corvex::Store store(file.toStdString());
    std::vector<std::string> rows;
    for (corvex::Query q = store.Sql("SELECT attr || ' ' || quote(value) || ' ' || class_key || ' ' || object_key "
                                     "FROM value_index");
         q.Next();)
      rows.push_back(q.Text(0));
    return rows;
  };
  const std::vector<std::string> index = indexRows(Path("sound.db"));
  EXPECT_GT(index.size(), 100u);
  EXPECT_EQ(indexRows(Path("rows.db")), index);
}

// What an earlier server (or a write past the counts' bookkeeping) left in a
// database is mended by every start and by a --check run: a count that
// differs from its members (in the value or a dated version, below 0) or was
// never stored, and a class without its last-modified-user fact. --init
// stores the counts of the owners it makes: its database is sound.
TEST_F(ServerStartTest, WrongCountsAndAMissingLastModifiedUserFactAreMendedAtTheStartAndByCheck) {
  std::string out;
  EXPECT_EQ(RunServer("--db '" + Path("sound.db") + "' --check", out), 0) << out;
  EXPECT_EQ(out, "corvex-server: the database " + Path("sound.db").toStdString() + " is sound\n");

  // Orders 1 to 4 have 26, 0, 20 and 21 lines; the value of a count is the packed column's.
  const auto value = [](const QString& file, int cls, int key, int attr) {
    corvex::Store store(file.toStdString());
    corvex::Query q = store.Sql("SELECT quote(value) FROM object_values WHERE class_key = ? AND object_key = ? AND attr = ?");
    q.With(cls, key, attr);
    return q.Next() ? q.Text(0) : std::string("none");
  };
  const auto versionCount = [](const QString& file) {
    corvex::Store store(file.toStdString());
    corvex::Query q = store.Sql(
        "SELECT quote(value) FROM child_values WHERE class_key = 2491 AND object_key = 1 AND child_set = -1 AND "
        "row_no = 90 AND attr = 39102");
    return q.Next() ? q.Text(0) : std::string("none");
  };
  for (const char* run : {"start", "check"}) {
    SCOPED_TRACE(run);
    const QString file = Path(QString::fromLatin1(run) + ".db");
    ASSERT_TRUE(QFile::copy(Path("sound.db"), file));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, R"sql(
      UPDATE object_values SET value = 7 WHERE class_key = 2491 AND object_key = 2 AND attr = 39102;
      DELETE FROM object_values WHERE class_key = 2491 AND object_key = 3 AND attr = 39102;
      UPDATE object_values SET value = -3 WHERE class_key = 2491 AND object_key = 4 AND attr = 39102;
      INSERT INTO child_values VALUES(2491, 1, -1, 90, 0, 45000.0), (2491, 1, -1, 90, 39102, 5);
      DELETE FROM object_values WHERE class_key = 1 AND object_key = 64 AND attr = 10050;
    )sql", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
    ASSERT_EQ(value(file, 2491, 3, 39102), "none");

    if (std::string(run) == "start") {
      QProcess server;
      server.setProcessChannelMode(QProcess::MergedChannels);
      server.start(ServerExe(), {QStringLiteral("--db"), file, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")});
      QByteArray started;
      while (!started.contains("LISTENING") && server.waitForReadyRead(30000)) started += server.readAll();
      out = started.toStdString();
      server.terminate();
      EXPECT_TRUE(server.waitForFinished(30000));
    } else {
      EXPECT_EQ(RunServer("--db '" + file + "' --check", out), 0) << out;
    }
    const std::string name = "corvex-server: the database " + file.toStdString();
    // Orders 2, 3 and 4, and order 1's two subsets in the version added (which holds one count of two).
    EXPECT_NE(out.find(name + ": mended 5 counts of members that were not stored or differed from their members\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(name + ": mended 1 classes that named no last-modified-user fact\n"), std::string::npos) << out;
    EXPECT_EQ(value(file, 2491, 1, 39102), "26");
    EXPECT_EQ(versionCount(file), "26");
    EXPECT_EQ(value(file, 2491, 2, 39102), "0");
    EXPECT_EQ(value(file, 2491, 3, 39102), "20");
    EXPECT_EQ(value(file, 2491, 4, 39102), "21");
    EXPECT_EQ(value(file, 1, 64, 10050), "1050");
    // Mended once: the next check finds it sound.
    EXPECT_EQ(RunServer("--db '" + file + "' --check", out), 0) << out;
    EXPECT_EQ(out, name + " is sound\n");
  }
}

// The check reads the table names from the families' schema text instead of
// making the schema: they must be the tables the schema makes, no more and
// none missing (comments, generated tables, a table with an index).
TEST(ServerSchemaTest, TheTablesReadFromTheSchemaTextAreTheTablesItMakes) {
  corvex::Store made(":memory:");
  for (const corvex::ServerFamily* f : corvex::ServerFamilies())
    if (f->CreateSchema) f->CreateSchema(made);
  std::set<std::string> tables;
  corvex::Query q = made.Sql("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
  while (q.Next()) tables.insert(q.Text(0));
  EXPECT_GT(tables.size(), 20u);
  EXPECT_EQ(corvex::SchemaTableNames(), tables);
}

// SQLite counts its memory under one process-wide lock unless told not to
// before it starts; the start's check is the first to open the file, so a
// setting made only when a connection opens came too late and every session's
// allocations took that lock. In a process of its own: the library starts once.
TEST_F(ServerStartTest, AfterTheStartCheckSqliteKeepsNoProcessWideCountOfItsMemory) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string db = Path("sound.db").toStdString();
  EXPECT_EXIT(
      {
        const bool checked = corvex::CheckDatabase(db).empty();
        corvex::Store store(db);
        corvex::Query q = store.Sql("SELECT count(*) FROM object_values");
        q.Next();
        sqlite3_int64 used = 0;
        sqlite3_int64 most = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &most, 0);
        std::fprintf(stderr, "checked %d, counted %lld bytes at most\n", checked, static_cast<long long>(most));
        std::_Exit(checked && most == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "checked 1, counted 0 bytes");
}

TEST_F(ServerStartTest, OptionsArePrintedForAWrongCommandLineOnly) {
  const struct {
    QString Args;
    int Code;
    bool Usage;
  } cases[] = {
      {"--db '" + Path("sound.db") + "' --listen 127.0.0.1:0 --max-frame lots", 2, true},
      {"--listen 127.0.0.1:0", 2, true},
      // Failures at run time: an address not of this machine, a password file
      // that is not there, --init on a database in use.
      {"--db '" + Path("sound.db") + "' --listen 192.0.2.1:1", 1, false},
      {"--db '" + Path("sound.db") + "' --listen 127.0.0.1:0 --app-password-file '" + Path("none.pw") + "'", 1, false},
      {"--db '" + Path("sound.db") + "' --init --admin-password-file '" + Path("admin.pw") + "'", 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Args.toStdString());
    std::string out;
    EXPECT_EQ(RunServer(c.Args, out), c.Code) << out;
    EXPECT_EQ(out.rfind("corvex-server: ", 0), 0u) << out;
    EXPECT_EQ(out.find("usage: corvex-server") != std::string::npos, c.Usage) << out;
  }
}

}  // namespace

namespace {

// Each starter fact is saved under its key: a key listed twice would leave
// only the later fact in a new database (fact 1062 once named both a script
// node's last editor and a work group's name).
TEST(StarterFacts, EveryKeyNamesOneFact) {
  std::vector<int32_t> keys = corvex::StarterFactKeys();
  std::sort(keys.begin(), keys.end());
  const auto dup = std::adjacent_find(keys.begin(), keys.end());
  EXPECT_EQ(dup, keys.end()) << "fact key " << *dup << " is listed twice";
}

}  // namespace
