// Each server information, session and message service through its stub,
// against the real server.
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include "platform/rtl/DateTime.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/ServerInfoStubs.h"
#include "support/ServerFixture.h"
#include "stubs/StubTestSupport.h"

namespace {

class ServerInfoStubsTest : public ServerTest {
 protected:
  int32_t Op() const { return QvgNQW()->nqwOperatorGetId(); }
  int32_t Session() const { return QvgNQW()->nqwOperatorGetSessionId(); }
};

TEST_F(ServerInfoStubsTest, ServerVersion) {
  int32_t v[4] = {-1, -1, -1, -1};
  ASSERT_EQ(KHT_GetServerVersion(v[0], v[1], v[2], v[3]), 0);
  EXPECT_EQ(QString::asprintf("%d.%2.2d.%2.2d.%d", v[0], v[1], v[2], v[3]), QStringLiteral("9.00.16.0"));
}

// Calls of different services one after another, traced and not: each names
// its own service on the wire, and the library's trace holds a line for each
// traced call and none for the others.
TEST_F(ServerInfoStubsTest, EachCallNamesItsServiceAndIsTracedOnlyWhileTheTraceIsOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("nqw.trace"));
  auto version = [] {
    int32_t v[4] = {-1, -1, -1, -1};
    return KHT_GetServerVersion(v[0], v[1], v[2], v[3]) == 0 ? QString::asprintf("%d.%d", v[0], v[1]) : QString();
  };
  auto info = [&] {
    int32_t count = 0;
    QVariant ids, ints, texts, reals;
    QString error;
    return KJB_GetServerInfo(Op(), Session(), count, ids, ints, texts, reals, error) == 0 ? count : -1;
  };
  EXPECT_EQ(version(), QStringLiteral("9.0"));
  QvgNQW()->nqwTraceOn(QFile::encodeName(file).constData());
  EXPECT_EQ(info(), 4);
  EXPECT_EQ(version(), QStringLiteral("9.0"));
  QvgNQW()->nqwTraceOff();
  EXPECT_EQ(info(), 4);
  QFile trace(file);
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  QStringList calls;
  for (const QByteArray& line : trace.readAll().split('\n'))
    if (const qsizetype at = line.indexOf(" call "); at >= 0) calls << QString::fromLatin1(line.mid(at + 1));
  EXPECT_EQ(calls, (QStringList{QStringLiteral("call KJB_GetServerInfo& records=8 status=1 result=0"),
                                QStringLiteral("call KHT_GetServerVersion& records=4 status=1 result=0")}));
}

TEST_F(ServerInfoStubsTest, ServerInformationThroughBothVariants) {
  for (auto* service : {&KJB_GetServerInfo, &KVU_GetServerInfoEx}) {
    int32_t count = 0;
    QVariant ids, ints, texts, reals;
    QString error = QStringLiteral("untouched");
    ASSERT_EQ(service(Op(), Session(), count, ids, ints, texts, reals, error), 0) << error.toStdString();
    EXPECT_EQ(error, QString());  // the server's null text
    EXPECT_EQ(count, 4);
    EXPECT_EQ(ids.toList(), (QVariantList{0, 1, 5, 7}));
    EXPECT_EQ(ints.toList(), (QVariantList{0, 1, 0, 0}));
    EXPECT_EQ(texts.toList(), (QVariantList{QStringLiteral("UTF-8"), QStringLiteral("RES_NULL"),
                                            QStringLiteral("RES_NULL"), QStringLiteral("RES_NULL")}));
    double serverTime = reals.toList().value(3).toDouble();
    EXPECT_NEAR(serverTime, rtl::Now(), 1.0 / 24 / 60);
  }
}

TEST_F(ServerInfoStubsTest, IdsThatAreNotTheCallersAreRefused) {
  int32_t count = 0;
  QVariant ids, ints, texts, reals;
  QString error;
  // A session id that names no live session gets the not-logged-in text.
  EXPECT_EQ(KJB_GetServerInfo(Op(), Session() + 1, count, ids, ints, texts, reals, error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-40042>  User %1 at session %2 is not logged in").arg(Op()).arg(Session() + 1));
  EXPECT_EQ(KJB_GetServerInfo(Op() + 1, Session(), count, ids, ints, texts, reals, error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-43009>  Operator id %1 is not the caller's.").arg(Op() + 1));
  EXPECT_EQ(KJB_GetServerInfo(-999, -999, count, ids, ints, texts, reals, error), 1);
}

TEST_F(ServerInfoStubsTest, ProcessInformation) {
  int32_t state = -1, i3, i4, i5, i6, i7;
  QVariant c8, c9, texts;
  ASSERT_EQ(KVU_ProcInfo(0, state, i3, i4, i5, i6, i7, c8, c9, texts), 0);
  EXPECT_EQ(state & 0x7f, 1);
  EXPECT_GE(i3, 1);
  EXPECT_TRUE(c8.toList().isEmpty());
  ASSERT_EQ(KVU_ProcInfo(1, state, i3, i4, i5, i6, i7, c8, c9, texts), 0);
  EXPECT_TRUE(c8.toList().contains(Session()));
  EXPECT_TRUE(texts.toStringList().contains(QStringLiteral("admin")));
}

TEST_F(ServerInfoStubsTest, SecurityProfileFromTheStoredAccessLevels) {
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 1 WHERE profile_id = 1 AND code = 'KLS_FAC'");
  QString profile, codes, levels, category = QStringLiteral("x"), error;
  int32_t count = 0;
  ASSERT_EQ(KJB_GetSecurityProfileEx(Session(), profile, count, codes, levels, category, error), 0);
  EXPECT_EQ(profile, QStringLiteral("SP1"));
  QStringList c = codes.split(','), l = levels.split(',');
  EXPECT_EQ(count, c.size());
  ASSERT_EQ(c.size(), l.size());
  EXPECT_EQ(c.first(), QStringLiteral("CX_KLS"));
  EXPECT_EQ(l.at(c.indexOf(QStringLiteral("KLS_FAC"))), QStringLiteral("1"));
  EXPECT_EQ(l.at(c.indexOf(QStringLiteral("KLS_USR"))), QStringLiteral("2"));
  EXPECT_EQ(category, QString());
  ExecOnDb(Server().DbFile(), "UPDATE access_levels SET level = 2 WHERE profile_id = 1 AND code = 'KLS_FAC'");
}

TEST_F(ServerInfoStubsTest, MessageHelpByNumberOrByKey) {
  QString text, cause, action, description, error;
  ASSERT_EQ(KJB_GetMessageHelp(41321, QString(), text, cause, action, description, error), 0);
  EXPECT_EQ(text, QStringLiteral("The library {FileName} could not be loaded."));
  EXPECT_FALSE(cause.isEmpty());
  EXPECT_FALSE(action.isEmpty());
  EXPECT_TRUE(NewCallLog().last().endsWith(QStringLiteral("1=41321 2=\"RES_NULL\"")));

  // By the key in front of a server error text: the catalogue's help of that message.
  ASSERT_EQ(KJB_GetMessageHelp(0, QStringLiteral("RJ-43001"), text, cause, action, description, error), 0);
  EXPECT_EQ(text, QStringLiteral("The object {Key} of class {Number} is locked by {Name}."));
  EXPECT_EQ(cause, QStringLiteral("Another session holds the lock of the object."));

  for (const QString& key : {QStringLiteral(" "), QStringLiteral("RJ-"), QStringLiteral("RJ-43001x"),
                             QStringLiteral("SRV_LOCKED")}) {
    EXPECT_EQ(KJB_GetMessageHelp(0, key, text, cause, action, description, error), 1);
    EXPECT_EQ(error, QStringLiteral("<RJ-43301>  The message %1 is not known to the server.").arg(key));
  }
  EXPECT_EQ(KJB_GetMessageHelp(1001, QString(), text, cause, action, description, error), 1);
  EXPECT_EQ(error, QStringLiteral("<RJ-43301>  The message 1001 is not known to the server."));
}

TEST_F(ServerInfoStubsTest, SystemMessagesOfTheCallersAdminTransaction) {
  ExecOnDb(Server().DbFile(),
           "INSERT INTO admin_messages(trans_id, seq, operator_id, kind, class_key, object_key, text) VALUES"
           "(12.5, 1, 1, 2, 25, 1007, 'Trigger has no condition'),"
           "(12.5, 2, 1, 131, 0, 0, 'Commit refused'),"
           "(12.5, 3, 9, 1, 0, 0, 'Another user''s message'),"
           "(13.5, 1, 1, 1, 0, 0, 'Another transaction')");
  int32_t count = 0;
  QVariant c7, c8, kinds, c10, classes, objects, texts;
  QString error;
  ASSERT_EQ(FASP_GetSysMessage(Session(), Op(), 0, 0, 12.5, count, c7, c8, kinds, c10, classes, objects, texts, error),
            0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(kinds.toList(), (QVariantList{2, 131}));
  EXPECT_EQ(classes.toList(), (QVariantList{25, 0}));
  EXPECT_EQ(objects.toList(), (QVariantList{1007, 0}));
  EXPECT_EQ(texts.toStringList(), (QStringList{QStringLiteral("Trigger has no condition"), QStringLiteral("Commit refused")}));
}

TEST_F(ServerInfoStubsTest, ClientTraceIsStoredAndTheServerTraceReadBack) {
  QString error;
  const QVariant lines(QStringList{QStringLiteral("first"), QString(), QStringLiteral("third")});
  ASSERT_EQ(KNY_WriteClientTraceEx(Op(), Op(), Session(), 4, 2, 1, lines, error), 0) << error.toStdString();
  EXPECT_TRUE(NewCallLog().last().endsWith(QStringLiteral("7=[\"first\",\"RES_NULL\",\"third\"]")));
  EXPECT_EQ(KNY_WriteClientTraceEx(Op(), Op(), Session(), 7, 2, 1, lines, error), 1);
  EXPECT_EQ(KNY_WriteClientTraceEx(Op(), Op(), Session(), 1, 5, 1, lines, error), 1);

  // The refusals above are in the session's server trace.
  QString source;
  int32_t value = 0;
  QVariant trace;
  ASSERT_EQ(KVO_GetMsgTrace(Op(), Op(), Session(), 5, 0, 0, 0, 0, QString(), 0, 0, source, value, trace, error), 0)
      << error.toStdString();
  QStringList got = trace.toStringList();
  EXPECT_EQ(source, QStringLiteral("corvex-server"));
  EXPECT_EQ(value, got.size());
  ASSERT_EQ(got.size(), 3);
  EXPECT_TRUE(got[1].endsWith(QStringLiteral("KNY_WriteClientTraceEx: <RJ-43302>  The save type 7 is not known.")))
      << got[1].toStdString();
  EXPECT_TRUE(
      got[2].endsWith(QStringLiteral("KNY_WriteClientTraceEx: <RJ-43303>  The line count does not match the lines sent.")))
      << got[2].toStdString();
  EXPECT_TRUE(NewCallLog().last().contains(QStringLiteral("6=0 7=0 8=0 9=\"RES_NULL\" 10=0 11=0")));
}

TEST_F(ServerInfoStubsTest, TracesOfAnotherUsersSessionAreRefused) {
  QString source, error;
  int32_t value = 0;
  QVariant trace;
  EXPECT_EQ(KVO_GetMsgTrace(Op(), Op(), 1, 1, 0, 0, 0, 0, QString(), 0, 0, source, value, trace, error), 1);
  EXPECT_TRUE(error.startsWith(QStringLiteral("<RJ-43305>  "))) << error.toStdString();
  EXPECT_EQ(KVO_GetMsgTrace(Op() + 1, Op(), Session(), 1, 0, 0, 0, 0, QString(), 0, 0, source, value, trace, error), 1);
}

}  // namespace
