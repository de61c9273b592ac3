#pragma once
// The administrative commit of the class and fact lists against the real
// server, through the core test's commit, for the suites that edit both.
#include <gtest/gtest.h>

#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "stubs/CoreTestSupport.h"

// The core test's session helpers, reachable from a fixture of another kind.
struct ClassFactCore : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

// Clean-up, begin, start, the class and fact defines, end, commit, release;
// then the lists and the data manager forget what was committed.
inline void CommitClassesAndFacts(TRAdminList_Class& classes, TRAdminList_Fact& facts) {
  const auto r = ClassFactCore::RunCommit(
      [&](QString&) { return classes.CommitObjects() && facts.CommitObjects() ? 0 : 1; }, true);
  ASSERT_TRUE(r.Committed) << r.EndError.toStdString();
  classes.AfterCommit();
  facts.AfterCommit();
  GetDataMan()->ReleaseAll(false);
}
