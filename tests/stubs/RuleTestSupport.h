#pragma once
// Fixture of the business rule, trigger and search tests: the target version
// switch, the inputs of the last logged call, and a session's administrative
// transaction around defines.
#include <QMap>
#include <QString>

#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/CoreStubs.h"
#include "support/ServerFixture.h"

// The inputs of one call-log line by parameter number, as logged
// ("1=5", "4=\"a b\"", "3=[1,2]").
inline QMap<int, QString> LoggedInputs(const QString& line) {
  QMap<int, QString> out;
  qsizetype i = line.indexOf(QLatin1Char(' '));
  i = line.indexOf(QLatin1Char(' '), i + 1);  // past "session=N"
  while (i >= 0 && i < line.size()) {
    ++i;
    const qsizetype eq = line.indexOf(QLatin1Char('='), i);
    if (eq < 0) break;
    const int no = line.mid(i, eq - i).toInt();
    qsizetype j = eq + 1;
    int depth = 0;
    bool quoted = false;
    for (; j < line.size(); ++j) {
      const QChar ch = line[j];
      if (quoted) {
        if (ch == QLatin1Char('\\')) ++j;
        else if (ch == QLatin1Char('"')) quoted = false;
      } else if (ch == QLatin1Char('"')) {
        quoted = true;
      } else if (ch == QLatin1Char('[')) {
        ++depth;
      } else if (ch == QLatin1Char(']')) {
        --depth;
      } else if (ch == QLatin1Char(' ') && depth == 0) {
        break;
      }
    }
    out[no] = line.mid(eq + 1, j - eq - 1);
    i = j;
  }
  return out;
}

class RuleTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    SetTarget(QString());
  }
  void TearDown() override {
    SetTarget(QString());
    ServerTest::TearDown();
  }
  static void SetTarget(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  static int32_t Session() { return QvgNQW()->nqwOperatorGetSessionId(); }
  QString LastCall() const {
    const QStringList log = NewCallLog();
    return log.isEmpty() ? QString() : log.last();
  }
  QString LastService() const { return LastCall().section(QLatin1Char(' '), 0, 0); }
  QMap<int, QString> LastInputs() const { return LoggedInputs(LastCall()); }
  // The logged inputs of the last call of a service since the test began.
  QMap<int, QString> InputsOf(const QString& service) const {
    const QStringList log = NewCallLog();
    for (qsizetype i = log.size() - 1; i >= 0; --i)
      if (log[i].startsWith(service + QLatin1Char(' '))) return LoggedInputs(log[i]);
    return {};
  }

  // An administrative commit as the client runs it: the global transaction,
  // clean-up and start, then the defines of the test, then end and commit.
  static void BeginAdmin() {
    QString error;
    ASSERT_EQ(KVO_Cleanup(Session(), error), 0) << error.toStdString();
    TuxFunctions()->SetSession(QvgNQW()->nqwOperatorGetId(), Session());
    ASSERT_EQ(TuxFunctions()->BeginTrans(), 0);
    double id = 0;
    ASSERT_EQ(KVO_StartAdminTrans(Session(), id, error), 0) << error.toStdString();
  }
  static void CommitAdmin() {
    QString error;
    ASSERT_EQ(KVO_EndAdminTrans(Session(), 1, error), 0) << error.toStdString();
    ASSERT_EQ(TuxFunctions()->CommitTrans(), 0);
    ASSERT_EQ(KVO_ReleaseAdminTrans(Session(), 1, error), 0) << error.toStdString();
  }
  // Takes back what the defines wrote.
  static void AbortAdmin() {
    QString error;
    EXPECT_EQ(TuxFunctions()->AbortTrans(), 0);
    EXPECT_EQ(KVO_ReleaseAdminTrans(Session(), 0, error), 0) << error.toStdString();
  }
  // A new object of the class, locked for this session.
  static int32_t NewKey(int16_t classKey) {
    TDateTime objectStamp = 0, classStamp = 0;
    int32_t key = 0, u7 = 0, u8 = 0, u9 = 0;
    QString error;
    EXPECT_EQ(KVO_LockObject(QvgNQW()->nqwOperatorGetId(), classKey, 0, objectStamp, classStamp, key, u7, u8, u9,
                             error),
              0)
        << error.toStdString();
    return key;
  }
};
