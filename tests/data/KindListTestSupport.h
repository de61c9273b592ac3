#pragma once
// The fixture of the configuration kinds' list tests against the server: a
// fresh data manager on the server's connection, the fixed clock and a UK
// locale, the target version reset after each test, and the call-log helpers.
// A test registers its own lists after SetUp and drops them in DropLists.
#include <QLocale>
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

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
