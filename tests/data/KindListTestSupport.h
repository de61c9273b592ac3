#pragma once
// The fixture of the configuration kinds' list tests against the server: a
// fresh data manager on the server's connection, the fixed clock and a UK
// locale, the target version reset after each test, and the call-log helpers.
// A test registers its own lists after SetUp and drops them in DropLists.
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "src/data/RAdminObjList.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

// A list's define inside an administrative transaction that commits: its
// AfterCommit once committed, the locks released either way, and the
// define's and end's errors in error.
inline bool CommitList(TRAdminObjList& list, QString* error = nullptr) {
  struct Core : CoreTest {
    using CoreTest::RunCommit;
  };
  bool defined = false;
  const auto r = Core::RunCommit([&](QString& defineError) {
    defined = list.CommitObjects();
    defineError = defined ? QString() : QStringLiteral("define failed");
    return defined ? 0 : 1;
  });
  if (r.Committed) list.AfterCommit();
  GetDataMan()->ReleaseAll(false);
  if (error) *error = r.DefineError + r.EndError;
  return defined && r.Committed;
}

class KindListServerTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    FreeDataMan();
    SetDataClock(TestNow);
    TRDataMan::SetMainWindow(&Window);
    DM()->SetConnection(FConnection.get());
  }
  void TearDown() override {
    DM()->ReleaseAll(false);
    FreeDataMan();
    DropLists();
    TRDataMan::SetMainWindow(nullptr);
    SetDataClock({});
    SetTarget(QString());
    QLocale::setDefault(QLocale::c());
    CommServerTest::TearDown();
  }
  // Frees the test's own lists, after the data manager that refers to them.
  virtual void DropLists() {}

  static TRDataMan* DM() { return GetDataMan(); }
  static void SetTarget(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  void Mark() { FMark = NewCallLog().size(); }
  // The calls of one service since Mark.
  QStringList Sent(const QString& service) const {
    return NewCallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }
  static int Elements(const QString& array) { return array == QStringLiteral("[]") ? 0 : array.count(u',') + 1; }

  TCountingMainWindow Window;
  qsizetype FMark = 0;
};
