#pragma once
// A corvex-server on an ephemeral loopback port with a fresh database, and a
// gtest fixture that gives each test a transport connected to it.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/types.h>

class CorvexServer {
 public:
  CorvexServer();
  ~CorvexServer();
  CorvexServer(const CorvexServer&) = delete;
  CorvexServer& operator=(const CorvexServer&) = delete;

  // Creates the database and starts serving with these further options;
  // false with the reason otherwise.
  bool Start(QString* error = nullptr, const QStringList& options = {});
  // Stops the process (the database stays); answers its wait status.
  int Stop();
  // Kills the process outright, as a crash would.
  void Kill();
  bool Running() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }

  int Port() const { return FPort; }
  QString DbFile() const { return FDir.filePath(QStringLiteral("corvex.db")); }
  QString CallLogFile() const { return FDir.filePath(QStringLiteral("calls.log")); }
  // A workstation environment file naming this server.
  QString EnvFile() const { return FDir.filePath(QStringLiteral("ws.env")); }
  QString TempPath(const QString& name) const { return FDir.filePath(name); }
  static QString AdminUser() { return QStringLiteral("admin"); }
  QString AdminPassword() const { return FAdminPassword; }
  // The lines of the call log so far.
  QStringList CallLog() const;
  // A user who logs in with the administrator's password, in a profile of its
  // own holding these access levels (code, level) in this order; with expired
  // set the password must be changed at the next login. False with the reason.
  bool AddUser(const QString& name, const QList<QPair<QString, int>>& levels, bool expired = false,
               QString* error = nullptr) const;

 private:
  QTemporaryDir FDir;
  QString FAdminPassword;
  pid_t FPid = -1;
  int FPort = 0;
};

// One server per test suite; each test starts with the transport connected as
// the administrator and disconnects at its end.
class ServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuiteServer({}); }
  // For a suite whose server needs further options.
  static void StartSuiteServer(const QStringList& options);
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static CorvexServer& Server() { return *FServer; }
  // Initialises the transport for this server and connects; answers the connect export's result.
  static int Connect(const QString& user, const QString& password, int flags = 0, const char* newPassword = nullptr);
  // Call-log lines written since the test began.
  QStringList NewCallLog() const { return Server().CallLog().mid(FLogStart); }

 private:
  static CorvexServer* FServer;
  qsizetype FLogStart = 0;
};
