// The data layer's cache requests against the real server, from version
// 7.00.00.00 on (one batch call) and below it (one call per key): the columns
// both give, the null rules, the refusal of replies that do not add up, and
// the validation cursor.
#include <QVariant>

#include "comm/CommTestSupport.h"
#include "platform/rtl/Exception.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/StubTestSupport.h"

static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

namespace {

const QString kBatch = QStringLiteral("7.00.00.00"), kSingle = QStringLiteral("6.99.99.99");

// The text of a refusal for a value the server left out.
QString NoValue(const QString& column, const QString& request) {
  return QStringLiteral("<RJ-40917>  The server returned no value for %1 in %2.").arg(column, request);
}

int MsgNoOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EQvgException& e) {
    return e.MsgNo;
  }
  return 0;
}

// Definitions another tool could not have made: a fact without a name, one
// without a type, one without its parameter; parameters without a type or a
// derivation method.
class CacheRequests : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    ExecOnDb(Server().DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES"
             " (2, 990001, 46000.5), (2, 990002, 46000.5), (2, 990003, 46000.5),"
             " (8, 990011, 46000.5), (8, 990012, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (2, 990001, 20003, 3), (2, 990001, 20014, 50),"
             " (2, 990002, 20001, 'NoType'), (2, 990002, 20014, 50),"
             " (2, 990003, 20001, 'NoParam'), (2, 990003, 20003, 3), (2, 990003, 20014, 50),"
             " (8, 990011, 80001, 'NoParmType'), (8, 990011, 80006, 1),"
             " (8, 990012, 80001, 'NoDeriv'), (8, 990012, 80009, 1);");
  }
  void TearDown() override {
    SetVersion(QString());
    CommServerTest::TearDown();
  }
  static void SetVersion(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  QString LastError() const { return Messages.empty() ? QString() : Messages.back().Text; }
};

// The fact columns both services fill, row i as one list.
QVariantList FactRow(const TQvcRPC_GetPartFact& r, int i) {
  return {r.FactKeys[i],     r.Names[i],        r.DisplayNames[i], r.FactTypes[i],    r.DerivationTypes[i],
          r.RefFlags[i],     r.IntColumn7[i],   r.IntColumn8[i],   r.IntColumn9[i],   r.RefClassKeys[i],
          r.IntColumn11[i],  r.RefFactKeys[i],  r.IntColumn13[i],  r.ClassKeys[i],    r.UsageMasks[i],
          r.IntColumn16[i],  r.TextColumn17[i], r.TextColumn18[i], r.AssocKinds[i]};
}

TEST_F(CacheRequests, ThreeFactsInOneBatchCallOrThreeSingleCallsGiveEqualColumns) {
  const int keys[] = {905, 897, 990003};
  SetVersion(kBatch);
  TQvcRPC_GetPartFact batch(FConnection.get());
  ASSERT_TRUE(batch.Batch());
  for (int key : keys) batch.SetParams(key);
  batch.Call();
  ASSERT_TRUE(batch.Succeeded()) << batch.ErrorText.toStdString();
  EXPECT_EQ(batch.ServiceName, "KJB_GetPtFact2");
  ASSERT_EQ(batch.ResultCount, 3);
  EXPECT_EQ(Logged("KJB_GetPtFact2").size(), 1);
  EXPECT_EQ(batch.Names[2], "NoParam");
  EXPECT_EQ(batch.IntColumn9[2], 0);  // null parameter
  EXPECT_EQ(batch.RefClassKeys[0], 0);  // null reference class

  SetVersion(kSingle);
  for (int i = 0; i < 3; ++i) {
    TQvcRPC_GetPartFact single(FConnection.get());
    ASSERT_FALSE(single.Batch());
    single.SetParams(keys[i]);
    single.Call();
    ASSERT_TRUE(single.Succeeded()) << single.ErrorText.toStdString();
    EXPECT_EQ(single.ServiceName, "KJB_GetPartFact");
    ASSERT_EQ(single.ResultCount, 1);
    EXPECT_EQ(FactRow(single, 0), FactRow(batch, i)) << keys[i];
    EXPECT_EQ(single.FlagsColumn[0], 0);
    EXPECT_EQ(single.IntColumn21[0], 0);
  }
  EXPECT_EQ(Logged("KJB_GetPartFact").size(), 3);
  EXPECT_EQ(Logged("KJB_GetPtFact2").size(), 1);
  EXPECT_TRUE(Messages.empty());
}

TEST_F(CacheRequests, MandatoryNullsFailTheRequestAndTheConnectionGoesOn) {
  const struct {
    const char* Version;
    int Key;
    bool Parameter;
    const char* Missing;  // the column 40917 names, or null when the request succeeds
  } cases[] = {
      {"7.00.00.00", 990001, false, "Name"},
      {"7.00.00.00", 990002, false, "Type"},
      {"7.00.00.00", 990003, false, nullptr},
      {"7.00.00.00", 990011, true, "ParmType"},
      {"7.00.00.00", 990012, true, "DerivMethod"},
      // The single-key stub turns a null text into an empty one: still refused.
      {"6.99.99.99", 990001, false, "Name"},
      {"6.99.99.99", 990002, false, "Type"},
      {"6.99.99.99", 990011, true, "ParmType"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.Version) + " " + std::to_string(k.Key));
    SetVersion(QString::fromLatin1(k.Version));
    Messages.clear();
    std::unique_ptr<TQvcRPC_DefinitionRequest> rpc;
    if (k.Parameter) {
      auto p = std::make_unique<TQvcRPC_GetPartParameter>(FConnection.get());
      p->SetParams(k.Key);
      rpc = std::move(p);
    } else {
      auto f = std::make_unique<TQvcRPC_GetPartFact>(FConnection.get());
      f->SetParams(k.Key);
      rpc = std::move(f);
    }
    rpc->Call();
    if (!k.Missing) {
      EXPECT_TRUE(rpc->Succeeded()) << rpc->ErrorText.toStdString();
      EXPECT_TRUE(Messages.empty());
      continue;
    }
    // A refusal, not a transport failure that a caller may ignore.
    EXPECT_EQ(rpc->ReturnCode, 1);
    const QString request = k.Parameter ? QStringLiteral("GetPartParameter") : QStringLiteral("GetPartFact");
    EXPECT_EQ(rpc->ErrorText, NoValue(QLatin1String(k.Missing), request));
    ASSERT_EQ(Messages.size(), 1u);
    EXPECT_EQ(Messages.front().Kind, amtError);
    // The worker lives: the next request of the connection is answered.
    TQvcRPC_GetPartFact next(FConnection.get());
    next.SetParams(905);
    next.Call();
    EXPECT_TRUE(next.Succeeded());
    EXPECT_EQ(next.Names[0], "MessageKey");
  }
}

TEST_F(CacheRequests, KeysCollectedBatchOrSingle) {
  SetVersion(kSingle);
  TQvcRPC_GetPartClass single(FConnection.get());
  EXPECT_EQ(single.KeyCount, 1);
  for (int key : {50, 51, 70}) single.AddClass(key);
  EXPECT_EQ(single.KeyCount, 1);
  EXPECT_EQ(single.Keys, std::vector<int32_t>{70});
  EXPECT_EQ(single.ClassKeys.Count(), 1);  // a row to store the scalar answer in

  SetVersion(kBatch);
  TQvcRPC_GetPartClass batch(FConnection.get());
  EXPECT_EQ(batch.KeyCount, 0);
  EXPECT_EQ(batch.ClassKeys.Count(), 0);
  for (int key : {50, 50, 2999}) batch.AddClass(key);
  EXPECT_EQ(batch.KeyCount, 3);
  EXPECT_EQ(batch.Keys, (std::vector<int32_t>{50, 50, 2999}));
  batch.Call();
  ASSERT_TRUE(batch.Succeeded());
  ASSERT_EQ(batch.ResultCount, 1);  // each class found once
  EXPECT_EQ(batch.Names[0], "Message");
  // Past the rows: false without reading, and a column read raises.
  EXPECT_FALSE(batch.IsCached(1));
  EXPECT_FALSE(batch.IsStatic(-1));
  EXPECT_EQ(MsgNoOf([&] { (void)batch.ClassFlags[1]; }), 40921);

  SetVersion(kSingle);
  TQvcRPC_GetPartClass one(FConnection.get());
  one.AddClass(50);
  one.Call();
  ASSERT_TRUE(one.Succeeded());
  EXPECT_EQ(one.ServiceName, "KJB_GetPartClassEx");
  for (auto [a, b] : {std::pair{&one.ClassFlags, &batch.ClassFlags}, {&one.NameFactKeys, &batch.NameFactKeys},
                      {&one.ObsoleteFactKeys, &batch.ObsoleteFactKeys}, {&one.EndDateFactKeys, &batch.EndDateFactKeys}})
    EXPECT_EQ((*a)[0], (*b)[0]) << a->Name;
  EXPECT_EQ(one.IsCached(0), batch.IsCached(0));
  EXPECT_EQ(one.IntColumn14[0], 0);
}

TEST_F(CacheRequests, SearchParametersByOffset) {
  SetVersion(kBatch);
  TQvcRPC_GetPartSearch batch(FConnection.get());
  for (int key : {5, 2, 18}) batch.AddSearch(key);
  batch.Call();
  ASSERT_TRUE(batch.Succeeded()) << batch.ErrorText.toStdString();
  EXPECT_EQ(batch.ServiceName, "KJB_GetPartSearchEx");
  ASSERT_EQ(batch.ResultCount, 3);
  EXPECT_EQ(batch.ParamCounts.Values, (std::vector<int32_t>{2, 1, 1}));
  EXPECT_EQ(batch.ParamKeys.Values, (std::vector<int32_t>{4, 168, 168, 4}));
  const int offsets[] = {0, 2, 3, -1};
  for (int n = 0; n < 4; ++n) EXPECT_EQ(batch.ParamOffset(n), offsets[n]) << n;

  SetVersion(kSingle);
  TQvcRPC_GetPartSearch single(FConnection.get());
  single.AddSearch(5);
  single.Call();
  ASSERT_TRUE(single.Succeeded()) << single.ErrorText.toStdString();
  EXPECT_EQ(single.ServiceName, "KJB_GetPartSearch");
  EXPECT_EQ(single.ParamCounts[0], 2);
  EXPECT_EQ(single.ParamOffset(0), 0);
  EXPECT_EQ(single.ParamOffset(1), -1);
  EXPECT_EQ(single.Names[0], batch.Names[0]);
  EXPECT_EQ(single.IntColumn4[0], batch.IntColumn4[0]);
  EXPECT_EQ(single.IntColumn5[0], batch.IntColumn5[0]);
}

TEST_F(CacheRequests, OldDerivationCodes) {
  const std::pair<int, int> cases[] = {{18, 7}, {19, 5}, {0, 1}, {7, 1}};
  for (auto [old, now] : cases) EXPECT_EQ(TQvcRPC_GetPartFact::DerivationFromOldCode(old), now) << old;
}

// Counts the server sends beyond its arrays: the request fails with the
// column's name and the connection goes on.
TEST_F(CacheRequests, RepliesWhoseCountsExceedTheirArraysAreRefused) {
  SetVersion(kBatch);
  const struct {
    const char* Service;
    int Position;
    const char* Column;
    const char* Request;
  } cases[] = {
      {"KJB_ValidateCache", 4, "ChangedTotal", "Validate"},
      {"KJB_GetPartSearchEx", 3, "SearchKeys", "GetPartSearch"},
      {"KJB_GetPartSearchEx", 13, "ParamTotal", "GetPartSearch"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.Service + std::string(" ") + std::to_string(k.Position));
    Messages.clear();
    QString error;
    ASSERT_EQ(DIAG_ForceNextOutput(QString::fromLatin1(k.Service), k.Position, 100000, error), 0)
        << error.toStdString();
    std::unique_ptr<TQvcRemoteProc> rpc;
    if (QLatin1String(k.Service) == QLatin1String("KJB_ValidateCache")) {
      rpc = std::make_unique<TQvcRPC_Validate>(FConnection.get());
    } else {
      auto s = std::make_unique<TQvcRPC_GetPartSearch>(FConnection.get());
      s->AddSearch(5);
      rpc = std::move(s);
    }
    rpc->Call();
    EXPECT_EQ(rpc->ReturnCode, 1);
    EXPECT_EQ(rpc->ErrorText, NoValue(QLatin1String(k.Column), QLatin1String(k.Request)));
    ASSERT_EQ(Messages.size(), 1u);
  }
  TQvcRPC_Validate next(FConnection.get());
  next.Call();
  EXPECT_TRUE(next.Succeeded());
}

TEST_F(CacheRequests, ValidationHandsOutEveryChangedKeyClassByClass) {
  TQvcRPC_Validate all(FConnection.get());
  all.Call();
  ASSERT_TRUE(all.Succeeded()) << all.ErrorText.toStdString();
  EXPECT_EQ(all.ServiceName, "KJB_ValidateCache");
  // The eight definition containers, then the classes kept whole in the cache.
  const std::vector<int32_t> containers = {1, 2, 3, 7, 8, 9, 10, 52};
  ASSERT_GE(all.ValidateResult2.Count(), 9);
  EXPECT_EQ(std::vector<int32_t>(all.ValidateResult2.Values.begin(), all.ValidateResult2.Values.begin() + 8), containers);
  const auto currency = std::find(all.ValidateResult2.Values.begin(), all.ValidateResult2.Values.end(), 1680);
  ASSERT_NE(currency, all.ValidateResult2.Values.end());
  EXPECT_EQ(all.ClassChangeCounts[static_cast<int>(currency - all.ValidateResult2.Values.begin())], 100);
  EXPECT_EQ(std::count(all.ValidateResult2.Values.begin(), all.ValidateResult2.Values.end(), 1683), 0);  // not cached
  EXPECT_GT(all.ChangedTotal, 0);
  std::vector<int32_t> handed;
  for (int entry = 1; entry <= all.ClassChangeCounts.Count(); ++entry) {
    all.CurrentClass = entry;
    all.ClassPosition = 0;
    int key = -1, n = 0;
    while (all.NextObj(key)) {
      handed.push_back(key);
      ++n;
    }
    EXPECT_EQ(n, all.CurrentClassChangeCount()) << entry;
  }
  EXPECT_EQ(handed, all.ChangedKeys.Values);
  // The fact definitions made above are among the changes of the fact entry (the second).
  EXPECT_NE(std::find(handed.begin(), handed.end(), 990003), handed.end());

  TQvcRPC_Validate none(FConnection.get());
  none.LastValidated = all.ValidateStamp + 1;
  none.Call();
  ASSERT_TRUE(none.Succeeded());
  EXPECT_EQ(none.ChangedTotal, 0);
  EXPECT_EQ(Logged("KJB_ValidateCache").size(), 2);
}

// The cursor alone, over counts [2, 0, 3].
TEST(ValidateCursor, NextObjStaysInItsEntryAndStopsAtTheEnd) {
  TQvcRPC_Validate v(nullptr);
  v.ClassChangeCounts.Values = {2, 0, 3};
  v.ChangedKeys.Values = {11, 12, 31, 32, 33};
  v.ChangedTotal = 5;
  int key = -1;
  v.CurrentClass = 1;
  EXPECT_TRUE(v.NextObj(key));
  EXPECT_EQ(key, 11);
  EXPECT_TRUE(v.NextObj(key));
  EXPECT_EQ(key, 12);
  EXPECT_FALSE(v.NextObj(key));
  EXPECT_EQ(key, 12);  // unchanged
  v.CurrentClass = 2;
  v.ClassPosition = 0;
  EXPECT_FALSE(v.NextObj(key));
  v.CurrentClass = 3;
  v.ClassPosition = 0;
  std::vector<int> third;
  while (v.NextObj(key)) third.push_back(key);
  EXPECT_EQ(third, (std::vector<int>{31, 32, 33}));

  // The driver hands the last entry out again: no key is left.
  v.ClassPosition = 0;
  EXPECT_EQ(MsgNoOf([&] { v.NextObj(key); }), 40926);
  EXPECT_EQ(key, 33);

  // Cancelled: a silent abort before anything is read.
  TQvcRPC_Validate c(nullptr);
  c.ClassChangeCounts.Values = {1};
  c.ChangedKeys.Values = {7};
  c.ChangedTotal = 1;
  c.CurrentClass = 1;
  c.Cancelled = true;
  EXPECT_THROW(c.NextObj(key), EAbort);
  EXPECT_EQ(c.Position, 0);
}

}  // namespace

namespace {

// A configuration with the items " 12 " and "abc", a calendar and a template
// without its integer, as the part-load services read them.
class SingleKeyRequests : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    ExecOnDb(Server().DbFile(),
             "INSERT OR IGNORE INTO objects(class_key, object_key, last_update) VALUES"
             " (3, 990021, 46000.5), (9, 990041, 46000.5), (10, 990031, 46000.5);"
             "INSERT OR IGNORE INTO object_values(class_key, object_key, attr, value) VALUES"
             " (3, 990021, 30001, 'Cfg'), (9, 990041, 90001, 'Cal'), (9, 990041, 90007, 'Calendar'),"
             " (10, 990031, 100001, 'Tpl');"
             "INSERT OR IGNORE INTO child_values(class_key, object_key, child_set, row_no, attr, value) VALUES"
             " (3, 990021, 1, 0, 30008, 5), (3, 990021, 1, 0, 30009, ' 12 '),"
             " (3, 990021, 1, 1, 30008, 6), (3, 990021, 1, 1, 30009, 'abc');");
  }
};

TEST_F(SingleKeyRequests, ConfigurationItemsTrimmedAndBounded) {
  TQvcRPC_GetPartConfig config(FConnection.get());
  config.SetParams(990021);
  config.Call();
  ASSERT_TRUE(config.Succeeded()) << config.ErrorText.toStdString();
  EXPECT_EQ(config.ServiceName, "KJB_GetPartConfig");
  EXPECT_EQ(config.Name, "Cfg");
  ASSERT_EQ(config.ConfigItemCount, 2);
  EXPECT_EQ(config.GetItem(0), 12);
  EXPECT_EQ(config.GetStrItem(0), "12");
  EXPECT_EQ(config.GetItemType(1), 6);
  EXPECT_THROW(config.GetItem(1), EConvertError);
  for (const char* accessor : {"GetItem", "GetStrItem", "GetItemType"}) {
    try {
      if (accessor == std::string("GetItem")) config.GetItem(2);
      else if (accessor == std::string("GetStrItem")) config.GetStrItem(2);
      else config.GetItemType(2);
      ADD_FAILURE() << accessor;
    } catch (const EQvgException& e) {
      EXPECT_EQ(e.MsgNo, 40921);
      EXPECT_EQ(e.ParamValues, QStringList{QString::fromLatin1(accessor)});
    }
  }
  // Another key clears the name; a missing configuration is refused by the server.
  config.SetParams(424242);
  EXPECT_TRUE(config.Name.isEmpty());
  config.Call();
  EXPECT_FALSE(config.Succeeded());
}

TEST_F(SingleKeyRequests, CalendarAndTemplate) {
  TQvcRPC_GetPartCalendar calendar(FConnection.get());
  calendar.SetParams(990041);
  calendar.Call();
  ASSERT_TRUE(calendar.Succeeded()) << calendar.ErrorText.toStdString();
  EXPECT_EQ(calendar.Name, "Cal");
  EXPECT_EQ(calendar.CalendarDisplayName, "Calendar");

  TQvcRPC_GetPartTemplate tpl(FConnection.get());
  tpl.SetParams(990031);
  tpl.TemplateInt = 99;
  tpl.Call();
  ASSERT_TRUE(tpl.Succeeded()) << tpl.ErrorText.toStdString();
  EXPECT_EQ(tpl.ServiceName, "KJB_GetPartTemplate");
  EXPECT_EQ(tpl.Name, "Tpl");
  EXPECT_EQ(tpl.TemplateInt, 0);  // null
  EXPECT_EQ(tpl.AssocActionCount, 0);
  EXPECT_EQ(tpl.MergeFieldCount, 0);
  EXPECT_EQ(MsgNoOf([&] { tpl.AssocAction(0); }), 40921);
}

TEST_F(SingleKeyRequests, OperationFactsAsColumns) {
  TQvcRPC_GetPartOperation ops(FConnection.get());
  EXPECT_EQ(ops.ObjClass, 52);
  EXPECT_EQ(ops.RetrievalType, 7);
  EXPECT_EQ(ops.Rows(), 0);
  EXPECT_EQ(MsgNoOf([&] { ops.OperationName(0); }), 40921);
  for (int key : {48500, 48501}) ops.AddObject(key);
  for (int fact : {312, 314, 679, 308, 310, 311, 630}) ops.AddFact(fact);
  ops.Call();
  ASSERT_TRUE(ops.Succeeded()) << ops.ErrorText.toStdString();
  ASSERT_EQ(ops.Rows(), 2);
  EXPECT_EQ(ops.OperationName(0), "FindProfiles");
  EXPECT_EQ(ops.OperationTypeName(0), "RunSearch");
  EXPECT_EQ(ops.OperationDisplayName(1), "Excel");
  EXPECT_TRUE(ops.SuppressSingleResult(0));
  EXPECT_FALSE(ops.SuppressSingleResult(1));  // fact without a value
  EXPECT_EQ(ops.IconKey(0), 1);
  EXPECT_EQ(ops.MacroName(1), "GroupMacro");
  EXPECT_FALSE(ops.Fact311Flag(0));
  EXPECT_EQ(ops.TriggerKey(1), 0);  // not asked for
  EXPECT_EQ(MsgNoOf([&] { ops.OperationName(2); }), 40921);
}

// Flags: set only when the value is not null and its low byte is not 0; a
// fact key twice keeps the later value.
TEST(OperationColumns, FlagsFromStateAndLowByte) {
  TQvcRPC_GetPartOperation ops(nullptr);
  ops.ObjCount = 4;
  ops.ObjFactCounts = QVariantList{1, 1, 1, 2};
  ops.FactCount = 5;
  ops.FactKeys = QVariantList{311, 311, 311, 311, 311};
  ops.FactIntVals = QVariantList{1, 0x101, 0x100, 1, 0};
  ops.FactStates = QVariantList{256, 0, 0, 0, 0};
  ops.FactStrVals = QVariantList{"", "", "", "", ""};
  ops.ProcessResult();
  ASSERT_EQ(ops.Rows(), 4);
  const bool expected[] = {false, true, false, false};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ops.Fact311Flag(i), expected[i]) << i;
}

}  // namespace
