// Dated versions of one object and reference subsets of masters, against the
// real server and on hand-made replies.
#include "comm/CommTestSupport.h"
#include "src/comm/QvcObjectDataRPCs.h"
#include "stubs/StubTestSupport.h"
#include "support/TraceCapture.h"

namespace {

constexpr int Tariff = 1683, TariffName = 16831, TariffStart = 16832;
constexpr int Voyage = 1630, Leg = 1631, Legs = 16301;

std::vector<double> Dates(const TQvgObjectDetailsList& list) {
  std::vector<double> out;
  for (const auto& d : list) out.push_back(d->EffectiveDate);
  return out;
}

// The seeded date-ranged class Tariff, whose object 990210 has versions
// stored out of order (3, 1, 2); two voyages, the first with two legs, the
// second with none.
class DateRangedSubset : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    ExecOnDb(Server().DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES"
             " (1630, 990301, 46000.5), (1630, 990302, 46000.5), (1631, 990311, 46000.5), (1631, 990312, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (1631, 990311, 16311, 990301), (1631, 990312, 16311, 990301);");
  }
};

TEST_F(DateRangedSubset, VersionsComeSortedByTheirStartDate) {
  TQvcRPC_GetDateRangedObj rpc(FConnection.get());
  rpc.ObjClass = Tariff;
  rpc.ObjKey = 990210;
  rpc.DateFactKey = TariffStart;
  rpc.InputFactCount = 1;
  rpc.InputFacts = {TariffName};  // the start date comes all the same
  rpc.Call();
  ASSERT_TRUE(rpc.Succeeded()) << rpc.ErrorText.toStdString();
  EXPECT_EQ(rpc.ServiceName, "KNX_GetDateRangedObj");
  ASSERT_EQ(rpc.ObjCount, 3);
  EXPECT_EQ(rpc.OwnClassCount, 3);
  EXPECT_EQ(rpc.ObjInUpdateMode.toList(), (QVariantList{0, 0, 0}));
  EXPECT_EQ(Dates(rpc.DateVersions), (std::vector<double>{46001.0, 46002.0, 46003.0}));
  EXPECT_TRUE(rpc.OtherObjects.empty());
}

// Hand-made: versions 3, 1, 2, one of them without the date fact, another
// object of the class and one of another class.
TEST(DateRangedReply, VersionsSortedOthersApart) {
  TQvcRPC_GetDateRangedObj rpc(nullptr);
  rpc.ObjClass = 5;
  rpc.ObjKey = 9;
  rpc.DateFactKey = 77;
  rpc.ObjCount = 6;
  rpc.ObjClassKeys = QVariantList{5, 5, 6, 5, 5, 5};
  rpc.ObjKeys = QVariantList{9, 9, 1, 8, 9, 9};
  rpc.FactCount = 6;
  // Object 0: versions dated 3, then 1; others; a version dated 2; a last one without the date fact.
  rpc.ObjFactCounts = QVariantList{2, 1, 1, 1, 1, 0};
  rpc.FactKeys = QVariantList{1, 77, 77, 77, 77, 77};
  rpc.FactDecVals = QVariantList{0.0, 3.0, 1.0, 9.0, 4.0, 2.0};
  rpc.ProcessResult();
  EXPECT_EQ(Dates(rpc.DateVersions), (std::vector<double>{0.0, 1.0, 2.0, 3.0}));
  ASSERT_EQ(rpc.OtherObjects.size(), 2u);
  EXPECT_EQ(rpc.OtherObjects[0]->ClassKey, 6);
  EXPECT_EQ(rpc.OtherObjects[1]->ObjectKey, 8);

  TQvcRPC_GetDateRangedObj none(nullptr);
  none.ProcessResult();
  EXPECT_TRUE(none.DateVersions.empty());
  EXPECT_TRUE(none.OtherObjects.empty());
}

TEST_F(DateRangedSubset, SubsetItemsByOffset) {
  TQvcRPC_ObjGetRefSubset rpc(FConnection.get());
  rpc.RefClass = Leg;
  rpc.BinrefKey = Legs;
  for (int master : {990301, 990302}) rpc.AddObject(master);
  EXPECT_EQ(rpc.MasterCount, 2);
  rpc.Call();
  ASSERT_TRUE(rpc.Succeeded()) << rpc.ErrorText.toStdString();
  EXPECT_EQ(rpc.ServiceName, "KNX_ObjGetRefSubset");
  EXPECT_EQ(rpc.ReturnedMasterKeys.toList(), (QVariantList{990301, 990302}));
  EXPECT_EQ(rpc.ItemCounts.toList(), (QVariantList{2, 0}));
  EXPECT_EQ(rpc.ItemOffset(0), 0);
  EXPECT_EQ(rpc.ItemOffset(1), 2);
  QVariantList items = rpc.ItemKeys.toList();
  std::sort(items.begin(), items.end(), [](const QVariant& a, const QVariant& b) { return a.toInt() < b.toInt(); });
  EXPECT_EQ(items, (QVariantList{990311, 990312}));
}

TEST_F(DateRangedSubset, ASubsetReplyWhoseCountsExceedItsKeysIsRefused) {
  QString error;
  ASSERT_EQ(DIAG_ForceNextOutput(QStringLiteral("KNX_ObjGetRefSubset"), 11, 5, error), 0) << error.toStdString();
  TQvcRPC_ObjGetRefSubset rpc(FConnection.get());
  rpc.RefClass = Leg;
  rpc.BinrefKey = Legs;
  rpc.AddObject(990301);
  rpc.Call();
  EXPECT_EQ(rpc.ReturnCode, 1);
  EXPECT_TRUE(rpc.ErrorText.contains(QLatin1String("counts do not add up"))) << rpc.ErrorText.toStdString();
  EXPECT_EQ(rpc.ItemOffset(1), 0);
  ASSERT_EQ(Messages.size(), 1u);
}

// What the two reads write to the trace: their inputs, their counts, and per
// master its items, masters without items counted.
TEST_F(DateRangedSubset, ReadsTraceTheirInputsAndReplies) {
  CapturingObserver lines;
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  trace->SetActive(true);
  trace->SetFlags(0xFFFFFFFFu);
  trace->AddObserver(&lines);
  TQvcRPC_GetDateRangedObj versions(FConnection.get());
  versions.ObjClass = Tariff;
  versions.ObjKey = 990210;
  versions.DateFactKey = TariffStart;
  versions.InputFactCount = 1;
  versions.InputFacts = {TariffName};
  versions.Call();
  TQvcRPC_ObjGetRefSubset subset(FConnection.get());
  subset.RefClass = Leg;
  subset.BinrefKey = Legs;
  for (int master : {990301, 990302}) subset.AddObject(master);
  subset.Call();
  trace->RemoveObserver(&lines);
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  ASSERT_TRUE(versions.Succeeded()) << versions.ErrorText.toStdString();
  ASSERT_TRUE(subset.Succeeded()) << subset.ErrorText.toStdString();

  const QStringList all = lines.Lines();
  const auto has = [&](const QString& text) { return !all.filter(text).isEmpty(); };
  EXPECT_TRUE(has(QStringLiteral("Calling instance of TQvcRPC_GetDateRangedObj, ObjClass: 1683, ObjKey: 990210")));
  EXPECT_TRUE(has(QStringLiteral("1 Input Fact(s)")));
  EXPECT_TRUE(has(QStringLiteral("Fact 1: Key = 16831")));
  EXPECT_TRUE(has(QStringLiteral("RPC returned 3 object(s)")));
  EXPECT_TRUE(has(QStringLiteral("RPC returned 6 fact(s)")));  // the name and the start of each version
  EXPECT_TRUE(has(QStringLiteral("Object 3: ClassKey = 1683, ObjectKey = 990210")));
  EXPECT_TRUE(has(QStringLiteral("Called instance of TQvcRPC_GetDateRangedObj, taking ")));
  EXPECT_TRUE(has(QStringLiteral("MasterObjInCnt: 2, BinrefKey: 16301")));
  EXPECT_TRUE(has(QStringLiteral("ObjsReturned => 2")));
  EXPECT_TRUE(has(QStringLiteral("   0: 990301, ObjCount: 2 [")));
  EXPECT_TRUE(has(QStringLiteral("1 objects had no items in the binref")));
}

}  // namespace
