// Operations: the class each type name builds, the question about a type the
// client does not know (answered through the dialog seam), their records with
// and without the state keys, and the container against the real server.
#include <QRegularExpression>

#include "runtime/DefsTestSupport.h"
#include "src/comm/QvcCacheRPCs.h"
#include "src/runtime/QvdOperationDef.h"

namespace {

// Seeded operations, by their type names.
constexpr int NewObjNoClass = 48900, NewObjLower = 48901, NewList = 48902, NavPrior = 48903,
              NewCampaignNoClass = 48904, ExportData = 48905, Untyped = 48906, NewListLower = 48907,
              Teleport = 48908, NavNext = 48909;
constexpr int Voucher = 1697;

// Every question asked, answered from a script (No when it runs out).
class ScriptedAnswers {
 public:
  explicit ScriptedAnswers(std::vector<int> answers) : FAnswers(std::move(answers)) {
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Asked.push_back(r);
      if (FNext < FAnswers.size()) return FAnswers[FNext++];
      return int(mrNo);
    });
  }
  ~ScriptedAnswers() {
    vcl::SetDialogAnswerer({});
    AcceptUnknownOperationTypes() = false;
  }
  std::vector<DialogRequest> Asked;

 private:
  std::vector<int> FAnswers;
  size_t FNext = 0;
};

// A reply of rows with the given type names (and a class fact), as the request hands it on.
void FakeReply(TQvcRPC_GetPartOperation& r, const std::vector<std::pair<QString, int>>& rows) {
  QVariantList keys, counts, facts, ints, texts, states;
  int key = 1;
  for (const auto& [type, classFact] : rows) {
    keys << key++;
    counts << 4;
    facts << 312 << 314 << 315 << 316;
    ints << 0 << 0 << classFact << 77;
    texts << QStringLiteral("Op%1").arg(key - 1) << type << QString() << QString();
    states << 0 << 0 << 0 << 0;
  }
  r.ObjCount = static_cast<int>(rows.size());
  r.ObjKeys = keys;
  r.ObjFactCounts = counts;
  r.FactCount = static_cast<int>(facts.size());
  r.FactKeys = facts;
  r.FactIntVals = ints;
  r.FactStrVals = texts;
  r.FactStates = states;
  r.ProcessResult();
}

class OperationTypes : public ::testing::Test {
 protected:
  TQvdCache Cache;
  TQvdOperationDefClass Ops{&Cache, qvd::OperationDefs};
  void Empty() {
    std::vector<TQvdBaseObj*> all;
    Ops.GetAllObjects(all);
    for (TQvdBaseObj* o : all) Ops.DeleteObjByKey(o->Key);
  }
  std::string ClassOf(int key) {
    TQvdStructObj* d = Ops.Find(key);
    return d ? d->ClassName() : "none";
  }
};

// Each standard name builds its own class, in any letter case; the names
// that stand for nothing here build the do-nothing operation unasked.
TEST_F(OperationTypes, EveryStandardNameBuildsItsClass) {
  ScriptedAnswers answers({});
  std::vector<std::pair<QString, int>> rows;
  for (const char* name : StandardOperationNames) rows.push_back({QString::fromLatin1(name).toUpper(), 0});
  rows.push_back({QStringLiteral("NewList"), 0});
  TQvcRPC_GetPartOperation r(nullptr);
  FakeReply(r, rows);
  Ops.LoadOperations(r);
  EXPECT_TRUE(answers.Asked.empty());
  for (size_t i = 0; i < StandardOperationNames.size(); ++i) {
    QString expected = QStringLiteral("TQvdOp") + QString::fromLatin1(StandardOperationNames[i]);
    expected.replace(QStringLiteral("DBIndicator"), QStringLiteral("DbIndicator"));
    if (i + 1 == 63) expected = QStringLiteral("TQvdOpDoNothing");  // ExportData
    EXPECT_EQ(ClassOf(int(i) + 1), expected.toStdString()) << StandardOperationNames[i];
  }
  EXPECT_EQ(ClassOf(64), "TQvdOpDoNothing");
  EXPECT_EQ(static_cast<TQvdOpNavButton*>(Ops.Find(12))->NavKind, 2) << "NavPrior";
  EXPECT_EQ(static_cast<TQvdOpNavButton*>(Ops.Find(11))->NavKind, 3) << "NavNext";
  EXPECT_EQ(static_cast<TQvdOpNavButton*>(Ops.Find(9))->NavKind, 1);
  EXPECT_EQ(static_cast<TQvdOpNavButton*>(Ops.Find(10))->NavKind, 4);
}

// The class fact decides the type key: without a class it is the null key
// whatever fact 316 holds; a campaign without a class creates campaigns.
TEST_F(OperationTypes, TypeKeysAndTheCampaignClass) {
  TQvcRPC_GetPartOperation r(nullptr);
  FakeReply(r, {{"NewObj", 0}, {"NewObj", 60}, {"NewCampaign", 0}, {"NewCampaign", 103}, {"NewAssocLink", 0}});
  Ops.LoadOperations(r);
  auto* noClass = static_cast<TQvdOpNewObj*>(Ops.Find(1));
  EXPECT_EQ(noClass->NewTypeKey, kQvdNullKey);
  EXPECT_EQ(noClass->NewClassKey, 0);
  EXPECT_EQ(static_cast<TQvdOpNewObj*>(Ops.Find(2))->NewTypeKey, 77);
  auto* campaign = static_cast<TQvdOpNewObj*>(Ops.Find(3));
  EXPECT_EQ(campaign->NewClassKey, 102);
  EXPECT_EQ(campaign->NewTypeKey, kQvdNullKey);
  EXPECT_EQ(static_cast<TQvdOpNewObj*>(Ops.Find(4))->NewClassKey, 103);
  auto* assoc = static_cast<TQvdOpNewAssoc*>(Ops.Find(5));
  EXPECT_EQ(assoc->NewTypeKey, kQvdNullKey);
  EXPECT_EQ(assoc->AssocTypeKey, kQvdNullKey);
}

// The question: No ends the load with 40950 and keeps what was built; Yes to
// all builds this and every later unknown type without asking again; an
// operation without a type refused is skipped without an error. Esc (the box
// closed) counts as No.
TEST_F(OperationTypes, UnknownTypesAreAskedAbout) {
  const std::vector<std::pair<QString, int>> rows = {
      {"NavPrior", 0}, {"newlist", 0}, {"Teleport", 0}, {"NavNext", 0}};
  for (int refusal : {int(mrNo), int(mrCancel)}) {
    ScriptedAnswers answers({refusal});
    TQvcRPC_GetPartOperation r(nullptr);
    FakeReply(r, rows);
    Empty();
    EXPECT_EQ(MsgNoOf([&] { Ops.LoadOperations(r); }), 40950);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].MsgNo, 41497);
    EXPECT_TRUE(answers.Asked[0].Text.contains("newlist")) << answers.Asked[0].Text.toStdString();
    EXPECT_TRUE(answers.Asked[0].Buttons.Contains(mbYesToAll));
    EXPECT_EQ(ClassOf(1), "TQvdOpNavPrior") << "built before the refusal";
    EXPECT_EQ(ClassOf(2), "none");
    EXPECT_EQ(ClassOf(4), "none") << "nothing after it";
    EXPECT_FALSE(AcceptUnknownOperationTypes());
  }
  {
    ScriptedAnswers answers({int(mrYesToAll)});
    TQvcRPC_GetPartOperation r(nullptr);
    FakeReply(r, rows);
    Ops.LoadOperations(r);
    EXPECT_EQ(answers.Asked.size(), 1u) << "Teleport is not asked about";
    EXPECT_EQ(ClassOf(2), "TQvdOpDoNothing");
    EXPECT_EQ(ClassOf(3), "TQvdOpDoNothing");
    EXPECT_EQ(ClassOf(4), "TQvdOpNavNext");
    EXPECT_TRUE(AcceptUnknownOperationTypes());
  }
  {
    ScriptedAnswers answers({int(mrNo), int(mrYes), int(mrNo)});
    TQvcRPC_GetPartOperation r(nullptr);
    FakeReply(r, {{"", 0}, {"Teleport", 0}, {"", 0}, {"Gap", 0}});
    Empty();
    EXPECT_EQ(MsgNoOf([&] { Ops.LoadOperations(r); }), 0);
    ASSERT_EQ(answers.Asked.size(), 3u);
    EXPECT_EQ(answers.Asked[0].MsgNo, 41477);
    EXPECT_TRUE(answers.Asked[0].Text.contains("Op1")) << answers.Asked[0].Text.toStdString();
    EXPECT_EQ(answers.Asked[1].MsgNo, 41497);
    EXPECT_EQ(ClassOf(1), "none");
    EXPECT_EQ(ClassOf(2), "TQvdOpDoNothing");
    EXPECT_EQ(ClassOf(3), "none");
    EXPECT_EQ(ClassOf(4), "TQvdOpGap");
    EXPECT_FALSE(AcceptUnknownOperationTypes()) << "Yes is for one operation";
  }
}

// ---- Against the server -----------------------------------------------------------------

class OperationLoads : public DefinitionServerTest {};

TEST_F(OperationLoads, SeededTypesAndTheStateKeysFromVersionSeven) {
  const std::vector<int> keys = {NewObjNoClass, NewObjLower,        NewList, NavPrior,
                                 NewCampaignNoClass, ExportData, NavNext};
  std::map<int, qint64> recordSizes;
  for (const char* version : {"7.00.00.00", "6.99.99.99"}) {
    SCOPED_TRACE(version);
    SetVersion(version);
    ScriptedAnswers answers({});
    auto* ops = Use<TQvdOperationDefClass>(NewOperationDefClass(*Cache));
    int refreshed = -1;
    ops->OnClassObjectsRefreshed = [&](int count) { refreshed = count; };
    Mark({"KNX_ObjGetData2"});
    ops->ReLoadKeys(keys);
    EXPECT_TRUE(answers.Asked.empty());
    EXPECT_EQ(refreshed, int(keys.size()));
    const QStringList calls = LoggedSinceMark("KNX_ObjGetData2");
    ASSERT_EQ(calls.size(), 1);
    const bool seven = version[0] == '7';
    for (const char* fact : {"1007", "987", "988"})
      EXPECT_EQ(calls[0].contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(fact))), seven)
          << fact << " in " << calls[0].toStdString();

    const std::pair<int, const char*> classes[] = {
        {NewObjNoClass, "TQvdOpNewObj"}, {NewObjLower, "TQvdOpNewObj"},      {NewList, "TQvdOpDoNothing"},
        {NavPrior, "TQvdOpNavPrior"},    {NewCampaignNoClass, "TQvdOpNewCampaign"}, {ExportData, "TQvdOpDoNothing"},
        {NavNext, "TQvdOpNavNext"}};
    for (auto [key, cls] : classes) {
      TQvdStructObj* d = ops->Find(key);
      ASSERT_NE(d, nullptr) << key;
      EXPECT_EQ(std::string(d->ClassName()), cls) << key;
      EXPECT_TRUE(d->Complete);
      EXPECT_EQ(static_cast<TQvdOperationDef*>(d)->IconKey, 1);
    }
    auto* noClass = static_cast<TQvdOpNewObj*>(ops->Find(NewObjNoClass));
    EXPECT_EQ(noClass->NewTypeKey, kQvdNullKey) << "fact 316 holds 7";
    auto* lower = static_cast<TQvdOpNewObj*>(ops->Find(NewObjLower));
    EXPECT_EQ(lower->NewClassKey, Voucher);
    EXPECT_EQ(static_cast<TQvdOpNewObj*>(ops->Find(NewCampaignNoClass))->NewClassKey, 102);
    EXPECT_EQ(static_cast<TQvdOpNavButton*>(ops->Find(NavPrior))->NavKind, 2);
    EXPECT_EQ(static_cast<TQvdOpNavButton*>(ops->Find(NavNext))->NavKind, 3);
    EXPECT_EQ(ops->Find(NewList)->Name, "ListNothing");

    // The record: a new-object operation reads back whole, with the state keys from 7.00.00.00 only.
    lower->StateObjectKey = seven ? 5 : 0;
    auto back = RoundTrip(*lower, ops);
    EXPECT_EQ(back->NewClassKey, Voucher);
    EXPECT_EQ(back->NewTypeKey, lower->NewTypeKey);
    EXPECT_EQ(back->StateObjectKey, lower->StateObjectKey);
    EXPECT_EQ(back->Name, lower->Name);
    TRCacheStream out;
    lower->WriteSelf(out);
    recordSizes[seven ? 7 : 6] = out.Size();
  }
  EXPECT_EQ(recordSizes[7] - recordSizes[6], 10) << "two tagged integers more";

  // A reload without changed keys asks nothing: a request without keys
  // would bring every operation, and its questions, at each validation.
  ScriptedAnswers answers({});
  auto* ops = Use<TQvdOperationDefClass>(NewOperationDefClass(*Cache));
  Mark({"KNX_ObjGetData2"});
  ops->ReLoadKeys({});
  EXPECT_EQ(Calls("KNX_ObjGetData2"), 0);
  EXPECT_EQ(ops->Count(), 0);
  EXPECT_TRUE(ops->Loaded);
  EXPECT_TRUE(answers.Asked.empty());
}

// A refused unknown type against the server: the reload ends with 40950;
// an operation without a type is asked about with its key.
TEST_F(OperationLoads, UnknownAndMissingTypesFromTheServer) {
  SetVersion("7.00.00.00");
  auto* ops = Use<TQvdOperationDefClass>(NewOperationDefClass(*Cache));
  {
    ScriptedAnswers answers({int(mrNo)});
    EXPECT_EQ(MsgNoOf([&] { ops->ReLoadKeys({Untyped}); }), 0);
    ASSERT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(answers.Asked[0].MsgNo, 41477);
    EXPECT_TRUE(answers.Asked[0].Text.contains(QString::number(Untyped))) << answers.Asked[0].Text.toStdString();
    EXPECT_EQ(ops->Find(Untyped), nullptr);
  }
  {
    ScriptedAnswers answers({int(mrNo)});
    EXPECT_EQ(MsgNoOf([&] { ops->ReLoadKeys({NavPrior, NewListLower, Teleport}); }), 40950);
    EXPECT_NE(ops->Find(NavPrior), nullptr);
    EXPECT_EQ(ops->Find(Teleport), nullptr);
  }
  {
    ScriptedAnswers answers({int(mrYesToAll)});
    ops->ReLoadKeys({NewListLower, Teleport});
    EXPECT_EQ(answers.Asked.size(), 1u);
    EXPECT_EQ(std::string(ops->Find(Teleport)->ClassName()), "TQvdOpDoNothing");
  }
}

}  // namespace
