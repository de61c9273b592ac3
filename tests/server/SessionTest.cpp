// Logging in and out, sessions and their events, against the real server.
#include <sqlite3.h>

#include <QFile>
#include <QVariant>
#include <vector>

#include "platform/nqw32/wire/Channel.h"
#include "src/shared/global/QvgNQW.h"
#include "support/ServerFixture.h"

namespace {

struct ReceivedEvent {
  QString Name;
  QVariant Value;
};
std::vector<ReceivedEvent> gEvents;

void Collect(const char* name, TNqwValue* value) {
  QVariant v;
  CopyNQWVariant(*value, NqwNoExpectedType, v);
  gEvents.push_back({QString::fromUtf8(name), v});
}

// Runs one statement on the server's database, as an administrator would.
void ExecOnDb(const QString& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class SessionTest : public ServerTest {};

TEST_F(SessionTest, LoginGivesOperatorAndSessionIds) {
  TQvgNQW* nqw = QvgNQW();
  EXPECT_EQ(nqw->nqwOperatorGetId(), 1);
  int first = nqw->nqwOperatorGetSessionId();
  EXPECT_GT(first, 1000);

  nqw->nqwDisconnect();
  EXPECT_EQ(nqw->nqwOperatorGetSessionId(), 0);
  ASSERT_EQ(Connect(CorvexServer::AdminUser(), Server().AdminPassword()), 1);
  EXPECT_NE(nqw->nqwOperatorGetSessionId(), first);
}

TEST_F(SessionTest, WrongPasswordAndUnknownUserAreRefusedAlike) {
  QvgNQW()->nqwDisconnect();
  for (const char* user : {"admin", "nobody"}) {
    EXPECT_EQ(Connect(QString::fromLatin1(user), QStringLiteral("wrong")), 0) << user;
    EXPECT_EQ(QvgNQW()->nqwGetErrno(), nqweBadLogin);
    EXPECT_STREQ(QvgNQW()->nqwErrmsg(), "Invalid user name or password");
    EXPECT_EQ(QvgNQW()->nqwOperatorGetSessionId(), 0);
  }
}

TEST_F(SessionTest, SecondLoginOfAUserNeedsTheReplaceFlagAndEndsTheFirst) {
  // A second connection of the same user, made directly on the wire.
  nqw::wire::Client other;
  std::string error;
  ASSERT_TRUE(other.Open("127.0.0.1", Server().Port(), error)) << error;
  nqw::wire::Request login;
  login.RequestKind = nqw::wire::Kind::Connect;
  login.Connect.User = "admin";
  login.Connect.Password = Server().AdminPassword().toStdString();
  nqw::wire::Reply reply;
  ASSERT_TRUE(other.Exchange(login, reply, error)) << error;
  EXPECT_EQ(reply.Status, 0);
  EXPECT_EQ(reply.Errno, nqweAlreadyConnected);

  login.Connect.Flags = NQW_FLAG_REPLACE_SESSION;
  ASSERT_TRUE(other.Exchange(login, reply, error)) << error;
  ASSERT_EQ(reply.Status, 1) << reply.Errmsg;
  int oldSession = QvgNQW()->nqwOperatorGetSessionId();
  EXPECT_NE(reply.SessionId, oldSession);

  // The first session learns of it through its events, then counts as ended.
  gEvents.clear();
  QvgNQW()->nqwEventSetHandlerx(Collect);
  int32_t count = -1;
  EXPECT_EQ(QvgNQW()->nqwEventCheck(&count), 0);
  EXPECT_EQ(count, 1);
  ASSERT_EQ(gEvents.size(), 1u);
  EXPECT_EQ(gEvents[0].Name, QStringLiteral("LogoutNotice"));
  // Its parameters are an array (reason, ended session): a client drops any other shape.
  QVariantList params = gEvents[0].Value.toList();
  ASSERT_EQ(params.size(), 2);
  EXPECT_FALSE(params[0].toString().isEmpty());
  EXPECT_EQ(params[1].toInt(), oldSession);
  QvgNQW()->nqwEventSetHandlerx(nullptr);
}

TEST_F(SessionTest, EventCheckOfALiveSessionAnswersOne) {
  int32_t count = -1;
  EXPECT_EQ(QvgNQW()->nqwEventCheck(&count), 1);
  EXPECT_EQ(count, 0);
}

TEST_F(SessionTest, ExpiredPasswordMustBeChangedAtLogin) {
  QvgNQW()->nqwDisconnect();
  ExecOnDb(Server().DbFile(), "INSERT INTO users(id, name, password_hash, password_expired, profile_id) "
                              "SELECT 5, 'clerk', password_hash, 1, 2 FROM users WHERE id = 1");
  const QString old = Server().AdminPassword();
  EXPECT_EQ(Connect(QStringLiteral("clerk"), old), 0);
  EXPECT_EQ(QvgNQW()->nqwGetErrno(), nqwePasswordExpired);

  ASSERT_EQ(Connect(QStringLiteral("clerk"), old, 0, "n3w-secret"), 1) << QvgNQW()->nqwErrmsg();
  EXPECT_EQ(QvgNQW()->nqwOperatorGetId(), 5);
  QvgNQW()->nqwDisconnect();
  EXPECT_EQ(Connect(QStringLiteral("clerk"), old), 0);
  EXPECT_EQ(Connect(QStringLiteral("clerk"), QStringLiteral("n3w-secret")), 1);
}

TEST_F(SessionTest, PasswordsAreStoredAsSaltedHashes) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(QFile::encodeName(Server().DbFile()).constData(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT password_hash FROM users WHERE id = 1", -1, &st, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  QString hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_TRUE(hash.startsWith(QStringLiteral("$argon2"))) << hash.toStdString();
  EXPECT_FALSE(hash.contains(Server().AdminPassword()));
}

TEST_F(SessionTest, ExternalLoginIsNotAvailable) {
  const char token[] = "token";
  EXPECT_EQ(QvgNQW()->nqwConnectExternalFlagsCX("admin", token, sizeof token, "localhost", 0, 1, "9", ""), 0);
  EXPECT_EQ(QvgNQW()->nqwGetErrno(), nqweNotSupported);
}

}  // namespace
