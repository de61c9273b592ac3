#pragma once
// A fresh data manager against the test server with the class and fact
// lists registered and the class names read, and a fixed clock.
#include <memory>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"

class ClassFactServerLists : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    SetDataClock(TestNow);
    RegisterClassFactKinds();
    DM()->SetConnection(FConnection.get());
    Classes = std::make_unique<TRAdminList_Class>();
    Facts = std::make_unique<TRAdminList_Fact>();
    DM()->AddObjList(1, Classes.get(), false);
    DM()->AddObjList(2, Facts.get(), false);
    ASSERT_TRUE(Classes->GetNames());
  }
  void TearDown() override {
    FreeDataMan();
    Facts.reset();
    Classes.reset();
    for (int k : {1, 2, 23}) TRAdminObjList::RegisterKind(k, {});
    TRAdminObjList::RegisterDefaultKind({});
    SetDataClock({});
    CommServerTest::TearDown();
  }
  static TRDataMan* DM() { return GetDataMan(); }

  std::unique_ptr<TRAdminList_Class> Classes;
  std::unique_ptr<TRAdminList_Fact> Facts;
};
