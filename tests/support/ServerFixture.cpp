#include "support/ServerFixture.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <functional>
#include <vector>

#include "src/shared/global/QvgNQW.h"

extern char** environ;

namespace {
QString BinDir() {
  QString dir = qEnvironmentVariable("LOOMSTEAD_BIN_DIR");
  if (!dir.isEmpty()) return dir;
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section('/', 0, -2);
}
}  // namespace

CorvexServer::CorvexServer() : FAdminPassword(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

CorvexServer::~CorvexServer() { Stop(); }

bool CorvexServer::Start(QString* error, const QStringList& options) {
  auto fail = [&](const QString& why) {
    if (error) *error = why;
    Stop();
    return false;
  };
  const QByteArray exe = QFile::encodeName(QDir(BinDir()).filePath(QStringLiteral("corvex-server")));
  const QByteArray db = QFile::encodeName(DbFile()), log = QFile::encodeName(CallLogFile());
  // Cheap hashes: every test starts a server and logs in, and the
  // interactive cost would make hashing most of a test's run time.
  std::vector<const char*> argv = {exe.constData(), "--db",          db.constData(), "--init",
                                   "--listen",      "127.0.0.1:0",   "--call-log",   log.constData(),
                                   "--test-cheap-hashes"};
  std::vector<QByteArray> optionStore;
  for (const QString& o : options) optionStore.push_back(o.toUtf8());
  for (const QByteArray& o : optionStore) argv.push_back(o.constData());
  argv.push_back(nullptr);
  // The administrator's password reaches the server through its environment only.
  std::vector<QByteArray> envStore;
  for (char** e = environ; *e; ++e)
    if (!QByteArray(*e).startsWith("CORVEX_")) envStore.emplace_back(*e);
  envStore.push_back("CORVEX_ADMIN_PASSWORD=" + FAdminPassword.toUtf8());
  std::vector<char*> envp;
  for (QByteArray& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(QStringLiteral("pipe failed"));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  int rc = ::posix_spawn(&FPid, exe.constData(), &actions, nullptr, const_cast<char**>(argv.data()), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    FPid = -1;
    return fail(QStringLiteral("cannot start %1").arg(QString::fromLocal8Bit(exe)));
  }
  // Wait for "LISTENING host:port".
  QByteArray line;
  char c;
  pollfd p{out[0], POLLIN, 0};
  while (!line.endsWith('\n')) {
    if (::poll(&p, 1, 20000) <= 0 || ::read(out[0], &c, 1) != 1) break;
    line.append(c);
  }
  ::close(out[0]);
  if (!line.startsWith("LISTENING ")) return fail(QStringLiteral("the server did not start: %1").arg(QString::fromLocal8Bit(line)));
  FPort = line.trimmed().mid(line.lastIndexOf(':') + 1).toInt();
  if (!TQvgNQW::WriteEnvFile(EnvFile(), QStringLiteral("127.0.0.1"), QString::number(FPort), QString()))
    return fail(QStringLiteral("cannot write the environment file"));
  return true;
}

int CorvexServer::Stop() {
  int status = 0;
  if (FPid > 0) {
    ::kill(FPid, SIGTERM);
    ::waitpid(FPid, &status, 0);
  }
  FPid = -1;
  return status;
}

void CorvexServer::Kill() {
  if (FPid > 0) {
    ::kill(FPid, SIGKILL);
    ::waitpid(FPid, nullptr, 0);
  }
  FPid = -1;
}

QStringList CorvexServer::CallLog() const {
  QFile f(CallLogFile());
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool CorvexServer::AddUser(const QString& name, const QList<QPair<QString, int>>& levels, bool expired,
                           QString* error) const {
  sqlite3* db = nullptr;
  bool ok = sqlite3_open(QFile::encodeName(DbFile()).constData(), &db) == SQLITE_OK;
  if (ok) sqlite3_busy_timeout(db, 5000);
  // Statements with bound values; the profile gets the user's row id.
  auto run = [&](const char* sql, const std::function<void(sqlite3_stmt*)>& bind) {
    if (!ok) return;
    sqlite3_stmt* st = nullptr;
    ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
      bind(st);
      ok = sqlite3_step(st) == SQLITE_DONE;
    }
    sqlite3_finalize(st);
  };
  const QByteArray user = name.toUtf8();
  run("BEGIN", [](sqlite3_stmt*) {});
  run("INSERT INTO profiles(name) VALUES(?)",
      [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, user.constData(), -1, SQLITE_TRANSIENT); });
  const sqlite3_int64 profile = ok ? sqlite3_last_insert_rowid(db) : 0;
  for (qsizetype i = 0; i < levels.size(); ++i) {
    const QByteArray code = levels.at(i).first.toUtf8();
    run("INSERT INTO access_levels(profile_id, seq, code, level) VALUES(?, ?, ?, ?)", [&](sqlite3_stmt* st) {
      sqlite3_bind_int64(st, 1, profile);
      sqlite3_bind_int64(st, 2, i + 1);
      sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(st, 4, levels.at(i).second);
    });
  }
  run("INSERT INTO users(name, password_hash, password_expired, profile_id) "
      "SELECT ?, password_hash, ?, ? FROM users WHERE id = 1",
      [&](sqlite3_stmt* st) {
        sqlite3_bind_text(st, 1, user.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, expired ? 1 : 0);
        sqlite3_bind_int64(st, 3, profile);
      });
  run(ok ? "COMMIT" : "ROLLBACK", [](sqlite3_stmt*) {});
  if (!ok && error) *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot open the database");
  if (!ok && db) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return ok;
}

CorvexServer* ServerTest::FServer = nullptr;

void ServerTest::StartSuiteServer(const QStringList& options) {
  FServer = new CorvexServer;
  QString error;
  if (!FServer->Start(&error, options)) FAIL() << error.toStdString();
}

void ServerTest::TearDownTestSuite() {
  QvgNQW()->nqwDisconnect();
  delete FServer;
  FServer = nullptr;
}

int ServerTest::Connect(const QString& user, const QString& password, int flags, const char* newPassword) {
  TQvgNQW* nqw = QvgNQW();
  if (nqw->nqwInit("CX", "", QFile::encodeName(QDir::tempPath()), QFile::encodeName(Server().EnvFile())) != 1)
    return 0;
  return nqw->nqwConnectFlagsCX(user.toUtf8().constData(), password.toUtf8().constData(), newPassword, "localhost",
                                flags, 1, "9.00.16", "");
}

void ServerTest::SetUp() {
  ASSERT_TRUE(FServer && FServer->Running()) << "no server";
  FLogStart = Server().CallLog().size();
  ASSERT_EQ(Connect(CorvexServer::AdminUser(), Server().AdminPassword()), 1) << QvgNQW()->nqwErrmsg();
}

void ServerTest::TearDown() { QvgNQW()->nqwDisconnect(); }
