// The external services and the action group hierarchy through the real
// main window: its lists are the kinds', an object is locked, changed or made
// obsolete, Save commits, and a second session reads everything back.
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "src/app/ConfigLoomstead.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListActionHier.h"
#include "src/data/kinds/RAdminListExtServ.h"
#include "src/stubs/contract/ServiceContract.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/WireSession.h"

namespace {

using W = WireSession;

class ServiceKindsWindowTest : public MainWindowServerTest {
 protected:
  static void SetUpTestSuite() { StartServer({}); }
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(OpenMainWindow({QStringLiteral("-nss")})); }
  void TearDown() override {
    ReleaseEdits();
    CloseMainWindow();
  }
  static TRDataMan* DM() { return GetDataMan(); }

  // Save, and the calls of one service it made.
  QStringList Save(const char* service) {
    const qsizetype mark = FServer->CallLog().size();
    Window->Commit();
    return FServer->CallLog().mid(mark).filter(QRegularExpression(QStringLiteral("^%1 ").arg(QLatin1String(service))));
  }
  // A call of another administrator's session; its outputs in wire order.
  std::vector<nqw::wire::Value> OtherReads(const char* service, std::vector<nqw::wire::Value> inputs) {
    AddUser(FServer->DbFile(), "editor", 1);
    WireSession other;
    std::string error;
    std::vector<nqw::wire::Value> out;
    EXPECT_TRUE(other.Login(*FServer, "editor", error)) << error;
    inputs.insert(inputs.begin(), W::Int(other.SessionId));
    EXPECT_EQ(other.Call(service, std::move(inputs), &out, &error), 0) << error;
    other.Logout();
    return out;
  }
  static bool Retired(const nqw::wire::Item& date) {
    return !date.Null() && !svc::IsNullReal(date.Real()) && date.Real() < NoObsoleteDate;
  }
};

TEST_F(ServiceKindsWindowTest, AServiceChangedAndOneMadeObsoleteAreSavedAndReadBack) {
  auto* list = dynamic_cast<TRAdminList_ExtServ*>(Window->GetAdminList(30));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DM()->GetNames(30));
  ASSERT_TRUE(DM()->LockObject(30, 1));
  ASSERT_TRUE(list->SetObjVal(1, 300003, 0, QStringLiteral("CRCHK2")));
  ASSERT_TRUE(list->SetObjVal(1, 300019, 42, QString()));
  TRAdminObj_ExtServ* service = list->FindTyped(1);
  service->Fields[1]->AddBinRef(21);
  service->AddServiceField(-1)->Name = QStringLiteral("Reason");
  ASSERT_TRUE(DM()->LockObject(30, 2));
  ASSERT_TRUE(list->SetObsolete(2, true));

  const QStringList defines = Save("KVO_DefineExtServ");
  ASSERT_EQ(defines.size(), 1);
  EXPECT_TRUE(defines[0].contains(QStringLiteral(" 2=2 "))) << defines[0].toStdString();

  const auto full = OtherReads("KVO_GetFullExtServ", {W::Int(1)});
  EXPECT_EQ(full.at(2).Text, "CRCHK2");
  EXPECT_EQ(full.at(18).Int, 42);
  EXPECT_EQ(full.at(23).Int, 3);
  std::vector<int32_t> counts, keys;
  for (size_t i = 0; i < full.at(36).Size(); ++i) counts.push_back(full.at(36).At(i).Int());
  for (size_t i = 0; i < full.at(38).Size(); ++i) keys.push_back(full.at(38).At(i).Int());
  EXPECT_EQ(counts, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(keys, (std::vector<int32_t>{7, 8, 21}));
  EXPECT_EQ(full.at(31).At(2).Text(), "Reason");

  const auto names = OtherReads("KVO_GetExtServNames", {});
  std::map<int32_t, bool> retired;
  for (size_t i = 0; i < names.at(1).Size(); ++i) retired[names.at(1).At(i).Int()] = Retired(names.at(9).At(i));
  EXPECT_FALSE(retired.at(1));
  EXPECT_TRUE(retired.at(2));
}

// Entries are locked by their pair; a new entry made obsolete again is still
// sent, as the hierarchy refers to it.
TEST_F(ServiceKindsWindowTest, HierarchyEntriesChangedRetiredAndAddedAreSavedAndReadBack) {
  auto* list = dynamic_cast<TRAdminList_ActionHier*>(Window->GetAdminList(28));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(DM()->GetNames(28));
  const int step = DM()->FindActionHierChild(1, 2), retired = DM()->FindActionHierChild(1, 3);
  ASSERT_GT(step, 0);
  ASSERT_GT(retired, 0);
  ASSERT_TRUE(DM()->LockObject(28, step));
  ASSERT_TRUE(list->SetObjVal(step, 280006, 0, QStringLiteral("2d 6h")));
  ASSERT_TRUE(DM()->LockObject(28, retired));
  ASSERT_TRUE(list->SetObsolete(retired, true));
  const int added = DM()->NewActionHierObject(3, 12);
  ASSERT_GT(added, 0);
  ASSERT_TRUE(list->SetObsolete(added, true));

  const QStringList defines = Save("KVO_DefineActionHierarchy");
  ASSERT_EQ(defines.size(), 1);
  EXPECT_TRUE(defines[0].contains(QStringLiteral(" 2=3 "))) << defines[0].toStdString();

  const auto full = OtherReads("KVO_GetFullActionHierar", {W::Int(1), W::Int(2)});
  EXPECT_DOUBLE_EQ(full.at(1).Real, 2.25);
  const auto names = OtherReads("KVO_GetActionHierarNames", {});
  std::map<std::pair<int32_t, int32_t>, bool> entries;
  for (size_t i = 0; i < names.at(1).Size(); ++i)
    entries[{names.at(1).At(i).Int(), names.at(2).At(i).Int()}] = Retired(names.at(4).At(i));
  EXPECT_FALSE(entries.at({1, 2}));
  EXPECT_TRUE(entries.at({1, 3}));
  EXPECT_TRUE(entries.at({3, 12}));
}

}  // namespace
