// Locks and the administrative transaction through their stubs, against the
// real server: new keys, conflicts between sessions, commit, abort, warnings.
#include <QFile>
#include <sqlite3.h>

#include "stubs/CoreTestSupport.h"

namespace {

class LockTest : public CoreTest {};

TEST_F(LockTest, KeyZeroIssuesANewKeyAboveTheReservedOnesAndBothStamps) {
  double objStamp = -1, classStamp = -1;
  QString error;
  int32_t first = Lock(1, 0, &error, &objStamp, &classStamp);
  ASSERT_GT(first, 1000) << error.toStdString();  // class 1 reserves keys up to 1000
  EXPECT_EQ(objStamp, 0);                          // nothing stored yet
  EXPECT_GT(classStamp, 40000);                    // the starter classes were stamped
  EXPECT_GT(Lock(1, 0), first);
  EXPECT_TRUE(NewCallLog().contains(QStringLiteral("KVO_LockObject session=%1 1=%2 2=1 3=0").arg(Session()).arg(Op())));

  // A stored object answers its own stamp.
  EXPECT_EQ(Lock(1, 2, &error, &objStamp), 2) << error.toStdString();
  EXPECT_GT(objStamp, 40000);
}

TEST_F(LockTest, AnotherSessionIsRefusedUntilTheHolderLogsOut) {
  const int32_t key = Lock(2, 905);
  ASSERT_EQ(key, 905);
  WireSession other;
  LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  auto lockByOther = [&] {
    return other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(2),
                                         WireSession::Int(key)}, &out);
  };
  EXPECT_EQ(lockByOther(), 1);
  EXPECT_EQ(other.ErrorText(), "<RJ-43001>  The object 905 of class 2 is locked by admin.");
  // Locking again from the holder is fine; a release by the other changes nothing.
  EXPECT_EQ(Lock(2, key), key);
  EXPECT_EQ(other.Call("KVO_ReleaseObject", {WireSession::Int(other.SessionId), WireSession::Int(2),
                                             WireSession::Int(key), WireSession::Int(0)}, nullptr), 0);
  EXPECT_EQ(lockByOther(), 1);

  QvgNQW()->nqwDisconnect();
  ASSERT_EQ(lockByOther(), 0) << other.ErrorText();
  EXPECT_EQ(out.at(2).Int, key);
  ASSERT_EQ(Connect(CorvexServer::AdminUser(), Server().AdminPassword()), 1);
  QString error;
  EXPECT_EQ(Lock(2, key, &error), 0);
  EXPECT_TRUE(error.endsWith(QStringLiteral("is locked by editor."))) << error.toStdString();
  other.Logout();
}

TEST_F(LockTest, ReleaseOfOneObjectOfAClassAndOfEverything) {
  WireSession other;
  LoginSecond(other);
  auto otherLocks = [&](int cls, int key) {
    return other.Call("KVO_LockObject", {WireSession::Int(other.OperatorId), WireSession::Int(cls),
                                         WireSession::Int(key)}, nullptr) == 0;
  };
  auto release = [](int16_t cls, int32_t key, int32_t all) {
    QString error;
    return KVO_ReleaseObject(Session(), cls, key, all, error);
  };
  ASSERT_EQ(Lock(2, 194), 194);
  ASSERT_EQ(Lock(2, 195), 195);
  ASSERT_EQ(Lock(1, 50), 50);
  ASSERT_EQ(Lock(1, 51), 51);

  EXPECT_EQ(release(2, 194, 0), 0);
  EXPECT_TRUE(otherLocks(2, 194));
  EXPECT_FALSE(otherLocks(2, 195));
  EXPECT_EQ(release(2, 0, 1), 0);  // the whole class
  EXPECT_TRUE(otherLocks(2, 195));
  EXPECT_FALSE(otherLocks(1, 50));
  EXPECT_EQ(release(0, 0, 1), 0);  // everything the session holds
  EXPECT_TRUE(otherLocks(1, 50));
  EXPECT_TRUE(otherLocks(1, 51));
  other.Logout();
}

TEST_F(LockTest, BadAndMissingKeysAreRefused) {
  const struct {
    int16_t Class;
    int32_t Key;
    const char* Text;
  } cases[] = {
      {1, 30000, "<RJ-43003>  The object 30000 of class 1 does not exist."},
      {1, int32_t(0xE363C802), "<RJ-43015>  The key -479999998 cannot be used for class 1."},
      {-1, 0, "<RJ-43015>  The key 0 cannot be used for class -1."},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_EQ(Lock(c.Class, c.Key, &error), 0);
    EXPECT_EQ(error, QString::fromUtf8(c.Text));
  }
  // The 16-bit class key travels sign-extended.
  EXPECT_TRUE(NewCallLog().contains(QStringLiteral("KVO_LockObject session=%1 1=%2 2=-1 3=0").arg(Session()).arg(Op())));
}

TEST_F(LockTest, ACallOfASessionThatIsGoneGetsTheNotLoggedInText) {
  const int32_t op = Op(), session = Session();
  nqw::wire::Client other;
  std::string error;
  ASSERT_TRUE(other.Open("127.0.0.1", Server().Port(), error)) << error;
  nqw::wire::Request login;
  login.RequestKind = nqw::wire::Kind::Connect;
  login.Connect.User = "admin";
  login.Connect.Password = Server().AdminPassword().toStdString();
  login.Connect.Flags = NQW_FLAG_REPLACE_SESSION;
  nqw::wire::Reply reply;
  ASSERT_TRUE(other.Exchange(login, reply, error)) << error;
  ASSERT_EQ(reply.Status, 1) << reply.Errmsg;

  QString text;
  EXPECT_EQ(KVO_Cleanup(session, text), 1);
  EXPECT_EQ(text, QStringLiteral("<RJ-40042>  User %1 at session %2 is not logged in").arg(op).arg(session));
}

TEST_F(LockTest, AReadOnlyUserCanNeitherLockNorBeginNorCommit) {
  AddUser(Server().DbFile(), "reader", 2);
  WireSession reader;
  std::string error;
  ASSERT_TRUE(reader.Login(Server(), "reader", error)) << error;
  using W = WireSession;
  EXPECT_EQ(reader.Call("KVO_LockObject", {W::Int(reader.OperatorId), W::Int(2), W::Int(0)}, nullptr), 1);
  EXPECT_EQ(reader.ErrorText(), "<RJ-43007>  The access level of this user does not allow this (KLS_FAC).");
  // A user without any right to change cannot begin a global transaction.
  EXPECT_FALSE(reader.Tx(1, &error));
  EXPECT_EQ(error, "<RJ-43007>  The access level of this user does not allow this (changes).");
  EXPECT_EQ(reader.Call("KVO_StartAdminTrans", {W::Int(reader.SessionId)}, nullptr), 1);
  EXPECT_EQ(reader.ErrorText(), "<RJ-43007>  The access level of this user does not allow this (CX_KLS).");
  // Reading is allowed.
  EXPECT_EQ(reader.Call("KVO_GetLastUpdate", {W::Int(reader.SessionId), W::Int(2), W::Int(0)}, nullptr), 0);
  reader.Logout();
}

class AdminTransTest : public CoreTest {};

TEST_F(AdminTransTest, DefinesOutsideTheAdminTransactionAreRefused) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Outsider"), QStringLiteral("Outsider")}};
  QString error;
  EXPECT_EQ(batch.DefineEx2(error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-43004>  No administrative transaction of this session is open."));

  // Started outside a global transaction: refused as well.
  double id = 0;
  KVO_Cleanup(Session(), error);
  EXPECT_EQ(KVO_StartAdminTrans(Session(), id, error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-43006>  The administrative transaction must run inside a global transaction."));

  // Inside, an object that is not locked is refused.
  ClassBatch unlocked;
  unlocked.Rows = {{3, QStringLiteral("Configuration"), QStringLiteral("Configuration")}};
  CommitResult r = RunCommit([&](QString& e) { return unlocked.DefineEx2(e); });
  EXPECT_EQ(r.Start, 0);
  EXPECT_EQ(r.Define, 1);
  EXPECT_EQ(r.DefineError, QStringLiteral("<RJ-43002>  The object 3 of class 1 is not locked by this session."));
}

TEST_F(AdminTransTest, CommitMakesItDurableAndBumpsTheClassStamp) {
  WireSession other;
  LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  auto classStamp = [&] {
    EXPECT_EQ(other.Call("KVO_GetLastUpdate", {WireSession::Int(other.SessionId), WireSession::Int(1),
                                               WireSession::Int(0)}, &out), 0);
    return out.at(1).Real;
  };
  const double before = classStamp();

  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Durable"), QStringLiteral("Durable class")}};
  CommitResult r = RunCommit([&](QString& e) { return batch.DefineEx2(e); });
  EXPECT_GT(r.TransId, 0);
  EXPECT_EQ(r.Define, 0) << r.DefineError.toStdString();
  EXPECT_EQ(r.End, 0) << r.EndError.toStdString();
  EXPECT_TRUE(r.Committed);
  EXPECT_GT(classStamp(), before);
  EXPECT_EQ(other.Call("KVO_GetClassObjCount", {WireSession::Int(other.SessionId), WireSession::Int(1),
                                                WireSession::Int(1)}, &out), 0);
  other.Logout();
}

TEST_F(AdminTransTest, AbortStoresNothing) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Aborted"), QStringLiteral("Aborted")}};
  QString error;
  KVO_Cleanup(Session(), error);
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  double id = 0;
  ASSERT_EQ(KVO_StartAdminTrans(Session(), id, error), 0) << error.toStdString();
  ASSERT_EQ(batch.DefineEx2(error), 0) << error.toStdString();
  ASSERT_EQ(KVO_EndAdminTrans(Session(), 0, error), 0) << error.toStdString();
  ASSERT_EQ(Tux()->AbortTrans(), 0);
  ASSERT_EQ(KVO_ReleaseAdminTrans(Session(), 0, error), 0);

  int32_t count = 0;
  QVariant keys, names, dn, c6, usage, core, c9, c10, c11, c12, c13, c14, obsolete;
  ASSERT_EQ(KVO_GetClassNames(Session(), count, keys, names, dn, c6, usage, core, c9, c10, c11, c12, c13, c14,
                              obsolete, error), 0);
  EXPECT_FALSE(keys.toList().contains(batch.Rows[0].Key));
  EXPECT_FALSE(names.toStringList().contains(QStringLiteral("Aborted")));
}

TEST_F(AdminTransTest, ACommitWithoutASuccessfulEndIsRolledBack) {
  // Committed straight after the define, or after a release and a clean-up.
  for (bool releasedFirst : {false, true}) {
    ClassBatch batch;
    batch.Rows = {{Lock(1, 0), QStringLiteral("Unended"), QStringLiteral("Unended")}};
    QString error;
    KVO_Cleanup(Session(), error);
    ASSERT_EQ(Tux()->BeginTrans(), 0);
    double id = 0;
    ASSERT_EQ(KVO_StartAdminTrans(Session(), id, error), 0);
    ASSERT_EQ(batch.DefineEx2(error), 0) << error.toStdString();
    if (releasedFirst) {
      EXPECT_EQ(KVO_ReleaseAdminTrans(Session(), 0, error), 0);
      EXPECT_EQ(KVO_Cleanup(Session(), error), 0);
    }
    EXPECT_NE(Tux()->CommitTrans(), 0) << releasedFirst;
    EXPECT_NE(Tux()->AbortTrans(), 0);  // already rolled back
    KVO_ReleaseAdminTrans(Session(), 0, error);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(Server().DbFile()).constData(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM objects WHERE class_key = 1 AND object_key = ?", -1, &st,
                                 nullptr), SQLITE_OK);
    sqlite3_bind_int(st, 1, batch.Rows[0].Key);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0) << releasedFirst;
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
}

TEST_F(AdminTransTest, WarningsOnlyGiveFourWithTheirMessagesUntilOverridden) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QStringLiteral("Plain"), QString()}};  // no display name: a warning
  const int32_t key = batch.Rows[0].Key;
  CommitResult r = RunCommit([&](QString& e) { return batch.DefineEx2(e); });
  EXPECT_EQ(r.End, 4);
  EXPECT_EQ(r.EndError, QStringLiteral("<RJ-43011>  The commit found 1 warnings."));
  EXPECT_FALSE(r.Committed);

  int32_t count = 0;
  QVariant c7, c8, kinds, c10, classes, objects, texts;
  QString error;
  ASSERT_EQ(FASP_GetSysMessage(Session(), Op(), 0, 0, r.TransId, count, c7, c8, kinds, c10, classes, objects, texts,
                               error), 0);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(kinds.toList().value(0).toInt() & 0x7f, 2);
  EXPECT_EQ(classes.toList().value(0).toInt(), 1);
  EXPECT_EQ(objects.toList().value(0).toInt(), key);
  EXPECT_EQ(texts.toStringList().value(0), QStringLiteral("<RJ-43021>  The class Plain (%1) has no display name.").arg(key));

  r = RunCommit([&](QString& e) { return batch.DefineEx2(e); }, true);
  EXPECT_EQ(r.End, 0) << r.EndError.toStdString();
  EXPECT_TRUE(r.Committed);
  QString name, display, description;
  int32_t i8, i10, i11, i12, i13, i14, i15, i16, i17, i18, i19, i20, i21, i22, i26, i27, i34, i35, i36, i38, i39, i40,
      i41, i42, i4;
  double d23, d24, d37, d43;
  QString s9, s25, s28, s29, s30, s31, s32, s33, s44, s45, s46;
  ASSERT_EQ(KVO_GetFullClassEx2(Session(), static_cast<int16_t>(key), QString(), i4, name, display, description, i8,
                                s9, i10, i11, i12, i13, i14, i15, i16, i17, i18, i19, i20, i21, i22, d23, d24, s25,
                                i26, i27, s28, s29, s30, s31, s32, s33, i34, i35, i36, d37, i38, i39, i40, i41, i42,
                                d43, s44, s45, s46, error),
            0)
      << error.toStdString();
  EXPECT_EQ(name, QStringLiteral("Plain"));
  EXPECT_EQ(display, QString());
}

TEST_F(AdminTransTest, ErrorsGiveTheirCodeAndStartNeedsACleanState) {
  ClassBatch batch;
  batch.Rows = {{Lock(1, 0), QString(), QStringLiteral("Nameless")}};
  CommitResult r = RunCommit([&](QString& e) { return batch.DefineEx2(e); }, true);
  EXPECT_EQ(r.End, 8);
  EXPECT_EQ(r.EndError, QStringLiteral("<RJ-43012>  The commit found 1 errors."));

  QString error;
  double id = 0;
  KVO_Cleanup(Session(), error);
  ASSERT_EQ(Tux()->BeginTrans(), 0);
  ASSERT_EQ(KVO_StartAdminTrans(Session(), id, error), 0);
  EXPECT_EQ(KVO_StartAdminTrans(Session(), id, error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-43005>  An administrative transaction of this session is already open."));
  EXPECT_EQ(Tux()->AbortTrans(), 0);
  EXPECT_EQ(KVO_ReleaseAdminTrans(Session(), 0, error), 0);
}

}  // namespace
