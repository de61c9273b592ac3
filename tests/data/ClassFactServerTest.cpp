// The class and fact lists and their requests against the real server: the
// service form of each target version, a commit of created, changed and
// obsolete classes and facts read back through every form, the growth of the
// define arrays, refused fact rows, locked objects through reloads, and the
// per-class loading of facts.
#include <QRegularExpression>
#include <memory>

#include "comm/CommTestSupport.h"
#include "data/ClassFactCommit.h"
#include "data/DataTestSupport.h"
#include "src/comm/QvcClassFactRPCs.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/data/kinds/RAdminListThesaurus.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLists.h"
#include "stubs/CoreTestSupport.h"
#include "support/TraceCapture.h"

namespace {

using W = WireSession;

// "Now" of the model: after any stamp the server writes.
const TDateTime FarFuture = rtl::EncodeDate(2100, 1, 1);

class ClassFactServerTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    SetDataClock([] { return FarFuture; });
    TRDataMan::SetMainWindow(&Window);
    DM()->SetConnection(FConnection.get());
    Classes = std::make_unique<TRAdminList_Class>();
    Facts = std::make_unique<TRAdminList_Fact>();
    DM()->AddObjList(1, Classes.get(), false);
    DM()->AddObjList(2, Facts.get(), false);
  }
  void TearDown() override {
    FreeDataMan();
    Facts.reset();
    Classes.reset();
    TRDataMan::SetMainWindow(nullptr);
    SetDataClock({});
    SetTarget(QString());
    CommServerTest::TearDown();
  }
  static TRDataMan* DM() { return GetDataMan(); }
  static void SetTarget(const QString& version) {
    TargetVersion = version;
    ResetVersionGates();
  }
  void Mark() { FMark = NewCallLog().size(); }
  QStringList SentSinceMark() const { return NewCallLog().mid(FMark); }
  // The service names called since Mark.
  QStringList ServicesSinceMark() const {
    QStringList names;
    for (const QString& line : SentSinceMark()) names << line.section(QLatin1Char(' '), 0, 0);
    return names;
  }

  int NewClass(const QString& name) {
    const int key = Classes->NewObject();
    EXPECT_GT(key, 0);
    EXPECT_TRUE(Classes->SetObjVal(key, 10001, 0, name)) << Classes->GetLastError();
    EXPECT_TRUE(Classes->SetObjVal(key, 10002, 0, name + QStringLiteral(" class")));
    return key;
  }
  int NewFact(int owner, const QString& name) {
    const int key = Facts->NewObject();
    EXPECT_GT(key, 0);
    EXPECT_TRUE(Facts->SetObjVal(key, 20014, owner, {}));
    EXPECT_TRUE(Facts->SetObjVal(key, 20001, 0, name)) << Facts->GetLastError();
    EXPECT_TRUE(Facts->SetObjVal(key, 20002, 0, name + QStringLiteral(" fact")));
    return key;
  }
  void Commit() { CommitClassesAndFacts(*Classes, *Facts); }

  TCountingMainWindow Window;
  std::unique_ptr<TRAdminList_Class> Classes;
  std::unique_ptr<TRAdminList_Fact> Facts;
  qsizetype FMark = 0;
};

// ---- Service forms by target version

TEST_F(ClassFactServerTest, EachTargetVersionCallsItsServiceForm) {
  enum Op { ReadClass, DefineClass, ReadFact, DefineFact };
  const struct {
    Op What;
    const char* Target;
    const char* Service;  // empty: nothing is called
  } cases[] = {
      {ReadClass, "6.01.07.99", "KVO_GetFullClass"},     {ReadClass, "6.01.08.00", "KVO_GetFullClassEx"},
      {ReadClass, "7.00.02.99", "KVO_GetFullClassEx"},   {ReadClass, "7.00.03.00", "KVO_GetFullClassEx2"},
      {DefineClass, "6.01.07.99", "KVO_DefineClass"},    {DefineClass, "6.01.08.00", "KVO_DefineClassEx"},
      {DefineClass, "7.00.02.99", "KVO_DefineClassEx"},  {DefineClass, "7.00.03.00", "KVO_DefineClassEx2"},
      {ReadFact, "6.99.99.99", "KVO_GetFullFact"},       {ReadFact, "7.00.00.00", "KVO_GetFullFctEx2"},
      {ReadFact, "7.00.01.99", "KVO_GetFullFctEx2"},     {ReadFact, "7.00.02.00", "KVO_GetFullFctEx3"},
      {ReadFact, "7.00.02.02", "KVO_GetFullFctEx3"},     {ReadFact, "7.00.02.04", "KVO_GetFullFctEx3"},
      {ReadFact, "7.00.02.05", "KVO_GetFullFctEx4"},     {ReadFact, "7.00.04.99", "KVO_GetFullFctEx4"},
      {ReadFact, "7.00.05.00", "KVO_GetFullFctEx5"},     {DefineFact, "6.99.99.99", ""},
      {DefineFact, "7.00.00.00", "KVO_DefineFact"},      {DefineFact, "7.00.04.99", "KVO_DefineFact"},
      {DefineFact, "7.00.05.00", "KVO_DefineFactEx3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Target) + " " + c.Service);
    SetTarget(QString::fromLatin1(c.Target));
    Mark();
    switch (c.What) {
      case ReadClass: {
        TQvcRPC_GetFullClass r(FConnection.get(), 9);
        r.Call();
        EXPECT_TRUE(r.Succeeded()) << r.ErrorText.toStdString();
        EXPECT_EQ(r.Name, QStringLiteral("Calendar"));
        break;
      }
      case DefineClass: {
        TQvcRPC_DefineClass r(FConnection.get());
        r.Call();  // no rows, outside a transaction: refused, but sent
        break;
      }
      case ReadFact: {
        TQvcRPC_GetFullFact r(FConnection.get());
        r.SetParams(0, 194, 0);
        r.Call();
        EXPECT_TRUE(r.Succeeded()) << r.ErrorText.toStdString();
        ASSERT_EQ(r.Count, 1);
        EXPECT_EQ(r.Str(TQvcRPC_GetFullFact::cName, 0), QStringLiteral("MessageText"));
        break;
      }
      case DefineFact: {
        TQvcRPC_DefineFact r(FConnection.get());
        r.Call();
        if (!*c.Service) {
          EXPECT_TRUE(r.Succeeded());  // no rows: nothing to lose
        }
        break;
      }
    }
    const QStringList expected = *c.Service ? QStringList{QString::fromLatin1(c.Service)} : QStringList{};
    EXPECT_EQ(ServicesSinceMark(), expected);
  }
}

// ---- Commit and read-back

// Every attribute a full read returns, by getter, as the list answers it.
QMap<QString, QVariant> Snapshot(TRAdminObjList& list, int key, const std::vector<int>& ids) {
  QMap<QString, QVariant> values;
  for (int id : ids) {
    QString s;
    int i = 0;
    double d = 0;
    if (list.GetObjStrVal(key, id, s) != vrUnknownFact) values[QStringLiteral("%1 str").arg(id)] = s;
    if (list.GetObjIntVal(key, id, i) != vrUnknownFact) values[QStringLiteral("%1 int").arg(id)] = i;
    if (list.GetObjRefKey(key, id, i) != vrUnknownFact) values[QStringLiteral("%1 ref").arg(id)] = i;
    if (list.GetObjDblVal(key, id, d) != vrUnknownFact) values[QStringLiteral("%1 dbl").arg(id)] = d;
  }
  return values;
}

// The entries that differ, one a line; empty when none do.
std::string Differences(const QMap<QString, QVariant>& got, const QMap<QString, QVariant>& want) {
  QStringList lines;
  for (const QString& k : want.keys())
    if (got.value(k) != want[k])
      lines << QStringLiteral("%1: got %2, want %3").arg(k, got.value(k).toString(), want[k].toString());
  if (got.size() != want.size()) lines << QStringLiteral("%1 entries, want %2").arg(got.size()).arg(want.size());
  return lines.join(QLatin1Char('\n')).toStdString();
}

std::vector<int> Range(int from, int to, std::initializer_list<int> more = {}) {
  std::vector<int> ids;
  for (int id = from; id <= to; ++id) ids.push_back(id);
  ids.insert(ids.end(), more);
  return ids;
}

// The class attributes a full read brings (not the stamps the server writes).
const std::vector<int> ClassRead = Range(10001, 10017, {10023, 10031, 10032, 10033, 10034, 10035, 10036, 10037,
                                                        10038, 10039, 10040, 10041, 10050, 10051, 10052, 10053,
                                                        10056, 10057, 10060});
const std::vector<int> FactRead = Range(20001, 20027, {20030, 20035, 20036, 20037, 20038, 20039, 20042, 20043,
                                                       20044, 20045});

TEST_F(ClassFactServerTest, ClassesAndFactsCommittedTogetherReadBackThroughEveryForm) {
  // First: the classes and facts the second transaction changes and makes obsolete.
  const int changed = NewClass(QStringLiteral("CfChanged")), retired = NewClass(QStringLiteral("CfRetired"));
  const int changedFact = NewFact(changed, QStringLiteral("Amount")), retiredFact = NewFact(retired, QStringLiteral("Gone"));
  ASSERT_NO_FATAL_FAILURE(Commit());

  // One transaction: created, changed and made obsolete.
  const int created = NewClass(QStringLiteral("CfCreated"));
  const int createdFact = NewFact(created, QStringLiteral("Total"));
  for (int key : {changed, retired}) ASSERT_TRUE(DM()->LockObject(1, key));
  for (int key : {changedFact, retiredFact}) ASSERT_TRUE(DM()->LockObject(2, key));
  struct Edit {
    int Key, Id, Int;
    QString Text;
  };
  const Edit classEdits[] = {
      {changed, 10007, 0, QStringLiteral("Changed class")}, {changed, 10003, 7, {}},
      {changed, 10004, 0, QStringLiteral("ORDER_ID")},      {changed, 10005, 4711, {}},
      {changed, 10008, 905, {}},                             {changed, 10014, 194, {}},
      {changed, 10017, 2048 + 2, {}},
      {changed, 10032, 0, QStringLiteral("ORDERS")},         {changed, 10036, 0, QStringLiteral("47")},
      {changed, 10037, 0, QStringLiteral("Order")},          {changed, 10040, 12, {}},
      {changed, 10041, 0, QStringLiteral("1w 2d")},          {changed, 10050, 905, {}},
      {changed, 10052, 194, {}},                             {changed, 10056, 0, QStringLiteral("Sales")},
      {changed, 10057, 0, QStringLiteral("v2")},             {changed, 10060, 0, QStringLiteral("alloc()")},
      {created, 10036, 0, QStringLiteral("AB12")},           {created, 10033, 0, QStringLiteral("REMOTE")},
  };
  for (const Edit& e : classEdits) EXPECT_TRUE(Classes->SetObjVal(e.Key, e.Id, e.Int, e.Text)) << e.Id;
  const Edit factEdits[] = {
      {changedFact, 20003, 6, {}},  {changedFact, 20005, 4, {}},  {changedFact, 20006, 0, QStringLiteral("a+b")},
      {changedFact, 20007, 12, {}}, {changedFact, 20010, 9, {}},  {changedFact, 20015, 5, {}},
      {changedFact, 20018, 0, QStringLiteral("UDOC_Val")},         {changedFact, 20020, 3, {}},
      {changedFact, 20025, 0, QStringLiteral("2d")},               {changedFact, 20026, 2, {}},
      {changedFact, 20037, 0, QStringLiteral("999")},              {changedFact, 20039, 194, {}},
      {changedFact, 20042, 0, QStringLiteral("Money")},            {changedFact, 20044, 5, {}},
      {changedFact, 20045, 3, {}},  {createdFact, 20017, 0, QStringLiteral("Created fact")},
  };
  for (const Edit& e : factEdits) EXPECT_TRUE(Facts->SetObjVal(e.Key, e.Id, e.Int, e.Text)) << e.Id;
  ASSERT_TRUE(DM()->SetObsolete(1, retired, true));
  ASSERT_TRUE(DM()->SetObsolete(2, retiredFact, true));
  std::map<int, QMap<QString, QVariant>> expected;
  for (int key : {changed, retired, created}) expected[key] = Snapshot(*Classes, key, ClassRead);
  for (int key : {changedFact, retiredFact, createdFact}) expected[key] = Snapshot(*Facts, key, FactRead);
  Mark();
  ASSERT_NO_FATAL_FAILURE(Commit());
  EXPECT_EQ(ServicesSinceMark().filter(QRegularExpression(QStringLiteral("^KVO_Define"))),
            (QStringList{QStringLiteral("KVO_DefineClassEx2"), QStringLiteral("KVO_DefineFactEx3")}));
  const QString classDefine = SentSinceMark().filter(QStringLiteral("KVO_DefineClassEx2")).value(0);
  EXPECT_TRUE(classDefine.contains(QStringLiteral("\"AB12\""))) << classDefine.toStdString();

  // A second session sees the commit.
  WireSession other;
  ClassFactCore::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_GetFullFctEx5", {W::Int(other.SessionId), W::Int(changedFact), W::Int(0),
                                             W::Text("RES_NULL"), W::Text("RES_NULL")},
                       &out),
            0)
      << other.ErrorText();
  EXPECT_EQ(out.at(3).At(0).Text(), "Amount");  // names
  EXPECT_EQ(out.at(45).At(0).Int(), 3);                // attribute type
  other.Logout();

  // Every form reads back what was sent, the outputs it lacks as their empty values.
  const struct {
    const char* Target;
    std::vector<int> ClassLacks;  // read as 0 or empty
    std::vector<int> FactLacks;   // read as null
  } forms[] = {
      {"9.00.00.00", {}, {}},
      {"7.00.04.99", {}, {20045}},
      {"7.00.02.02", {10060}, {20044, 20045}},
      {"7.00.01.00", {10060}, {20044, 20045}},
      {"6.99.00.00", {10060}, {20039, 20042, 20043, 20044, 20045}},
      {"6.01.07.00", {10050, 10051, 10052, 10053, 10056, 10057, 10060}, {20039, 20042, 20043, 20044, 20045}},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.Target);
    SetTarget(QString::fromLatin1(form.Target));
    TRAdminList_Class classes;
    TRAdminList_Fact facts;
    classes.SetConnection(FConnection.get());
    facts.SetConnection(FConnection.get());
    for (int key : {changed, retired, created}) {
      ASSERT_NE(classes.GetFullObject(key, true), nullptr);
      QMap<QString, QVariant> want = expected[key], got = Snapshot(classes, key, ClassRead);
      for (int id : form.ClassLacks)
        for (const QString& k : want.keys())
          if (k.startsWith(QString::number(id))) want[k] = want[k].typeId() == QMetaType::QString ? QVariant(QString()) : QVariant(0);
      if (key == created && QLatin1String(form.Target) < QLatin1String("6.01.08")) {
        want.remove(QStringLiteral("10036 str"));  // letters make no integer
        got.remove(QStringLiteral("10036 str"));
      }
      EXPECT_EQ(Differences(got, want), "") << key;
      EXPECT_EQ(classes.IsObsolete(key), key == retired) << key;
    }
    for (int key : {changedFact, retiredFact, createdFact}) {
      ASSERT_NE(facts.GetFullObject(key, true), nullptr);
      QMap<QString, QVariant> want = expected[key], got = Snapshot(facts, key, FactRead);
      for (int id : form.FactLacks)
        for (const QString& k : want.keys())
          if (k.startsWith(QString::number(id)))
            want[k] = want[k].typeId() == QMetaType::QString ? QVariant(QString()) : QVariant(IntNull);
      EXPECT_EQ(Differences(got, want), "") << key;
      EXPECT_EQ(facts.IsObsolete(key), key == retiredFact) << key;
    }
  }
  SetTarget(QStringLiteral("7.00.02.02"));
  TRAdminList_Fact facts;
  facts.SetConnection(FConnection.get());
  TQvgIntList ofClass;
  ASSERT_TRUE(facts.GetFactsOfClass(changed, &ofClass, false));
  ASSERT_EQ(ofClass.Count(), 1);
  EXPECT_EQ(facts.FindFact(changedFact)->ObjectType, IntNull);
  EXPECT_EQ(facts.FindFact(changedFact)->AttributeType, IntNull);
  SetTarget(QStringLiteral("6.01.07.00"));
  TRAdminList_Class classes;
  classes.SetConnection(FConnection.get());
  const auto* oldest = static_cast<TRAdminObj_Class*>(classes.GetFullObject(changed, true));
  EXPECT_EQ(oldest->ClassID, QStringLiteral("47"));
  EXPECT_EQ(oldest->LastModUser, 0);
  EXPECT_EQ(oldest->LastModified, 0);
}

// ---- Define arrays

TEST_F(ClassFactServerTest, DefineArraysGrowByFiveRowsAndClassIdsTravelTwice) {
  // Elements of the text array in parameter no of a logged call.
  auto textCount = [](const QString& line, int no) {
    const QString tag = QStringLiteral(" %1=[").arg(no);
    const qsizetype at = line.indexOf(tag) + tag.size();
    return line.mid(at, line.indexOf(QLatin1Char(']'), at) - at).split(QLatin1Char(',')).size();
  };
  for (const auto& [rows, size] : {std::pair{5, 6}, {6, 11}, {10, 11}, {11, 16}}) {
    SCOPED_TRACE(rows);
    TQvcRPC_DefineClass classes(FConnection.get());
    TQvcRPC_DefineFact facts(FConnection.get());
    for (int i = 0; i < rows; ++i) {
      classes.AddClass(30000 + i, QStringLiteral("Row%1").arg(i), {}, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, {}, 0, 0, {}, {}, {}, {}, i == 0 ? QStringLiteral("AB12") : QStringLiteral("%1").arg(i), {},
                       0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, false);
      EXPECT_TRUE(facts.AddFact(30000 + i, QStringLiteral("Row%1").arg(i), {}, {}, 0, 0, 0, {}, 0, 0, 0, 12, 0, 0, 0,
                                9, 0, 0, 0, {}, {}, 0, {}, 0, 0, 0, 0, 0, 0, {}, {}, false, {}, 0, {}, 0, 0, {}, {},
                                0));
    }
    for (int c = 0; c < TQvcRPC_DefineClass::ColumnCount; ++c)
      EXPECT_EQ(classes.Arrays.Column(c).size(), size) << "class column " << c;
    for (int c = 0; c < TQvcRPC_DefineFact::ColumnCount; ++c)
      EXPECT_EQ(facts.Arrays.Column(c).size(), size) << "fact column " << c;
    EXPECT_EQ(classes.Arrays.Column(TQvcRPC_DefineClass::cClassIDInt).at(0).toInt(), IntNull);
    EXPECT_EQ(classes.Arrays.Column(TQvcRPC_DefineClass::cClassIDInt).at(1).toInt(), 1);
    Mark();
    classes.Call();  // outside a transaction: refused, but logged as sent
    facts.Call();
    const QStringList sent = SentSinceMark();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(textCount(sent[0], 4), size);  // names
    EXPECT_TRUE(sent[0].contains(QStringLiteral(" 30=[\"AB12\",\"1\""))) << sent[0].toStdString();
    EXPECT_EQ(textCount(sent[1], 4), size);
  }
  SetTarget(QStringLiteral("6.01.07.00"));
  TQvcRPC_DefineClass old(FConnection.get());
  old.AddClass(30000, QStringLiteral("Old"), {}, {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {}, 0, 0, {}, {},
               {}, {}, QStringLiteral("AB12"), {}, 0, 0, 0, 0, 0, 0, 0, 0, {}, {}, {}, true);
  Mark();
  old.Call();
  EXPECT_TRUE(SentSinceMark().value(0).contains(QStringLiteral(" 30=[-2147483648] "))) << SentSinceMark().value(0).toStdString();
}

TEST_F(ClassFactServerTest, TheDefineTraceShowsEachRow) {
  TQvgTrace* trace = QvgTrace();
  const bool wasActive = trace->Active();
  const quint32 flags = trace->Flags();
  CapturingObserver lines;
  trace->SetActive(true);
  trace->SetFlags(1u << tcSentRPCs);
  trace->PrintTime = false;
  trace->AddObserver(&lines);
  TQvcRPC_DefineClass r(FConnection.get());
  r.AddClass(31000, QStringLiteral("Traced"), QStringLiteral("Traced class"), {}, 0, {}, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 5, {}, 0, 0, {}, {}, {}, {}, QStringLiteral("X1"), {}, 0, 0, 0, 1.5, 0, 0, 0, 0, {}, {},
             QStringLiteral("alloc"), true);
  trace->RemoveObserver(&lines);
  trace->PrintTime = true;
  trace->SetFlags(flags);
  trace->SetActive(wasActive);
  const QStringList got = lines.Lines();
  auto has = [&](const QString& text) { return !got.filter(text).isEmpty(); };
  EXPECT_TRUE(has(QStringLiteral("=== DEFINE CLASS Traced(31000) ===")));
  EXPECT_TRUE(has(QStringLiteral("=> Obsolete: 1")));
  EXPECT_TRUE(has(QStringLiteral("=> Class Usage: 5")));
  EXPECT_TRUE(has(QStringLiteral("=> Class ID: \"X1\"")));
  EXPECT_TRUE(has(QStringLiteral("=> Expiry Duration: 1.5")));
  EXPECT_TRUE(has(QStringLiteral("=> Remote Allocation Function: alloc")));
  const QStringList doc = got.filter(QStringLiteral("=> Documentation:"));
  ASSERT_EQ(doc.size(), 1);
  EXPECT_TRUE(doc[0].endsWith(QStringLiteral("=> Documentation: "))) << doc[0].toStdString();
}

// ---- Refused fact rows

TEST_F(ClassFactServerTest, FactRowsThatWouldBeCutOrLostAreRefusedAndNothingIsSent) {
  const int key = NewFact(9, QStringLiteral("FarReference"));
  ASSERT_TRUE(Facts->SetObjVal(key, 20010, 70000, {}));
  Mark();
  Messages.clear();
  EXPECT_FALSE(Facts->DefineObjects());
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_EQ(Messages[0].Kind, amtError);
  EXPECT_TRUE(Messages[0].Text.contains(QStringLiteral("70000"))) << Messages[0].Text.toStdString();

  // An old target has no service that takes facts: the rows must not look saved.
  ASSERT_TRUE(Facts->SetObjVal(key, 20010, 9, {}));
  SetTarget(QStringLiteral("6.99.99.99"));
  Messages.clear();
  EXPECT_FALSE(Facts->DefineObjects());
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
  ASSERT_EQ(Messages.size(), 1u);
  EXPECT_TRUE(Messages[0].Text.contains(QStringLiteral("7.00.00.00"))) << Messages[0].Text.toStdString();

  DM()->ReleaseAll(true);  // the cancel drops the new fact
  EXPECT_TRUE(Facts->ObjNotFound(key));
  Mark();
  EXPECT_TRUE(Facts->DefineObjects());  // no rows: success without a call
  EXPECT_EQ(ServicesSinceMark(), QStringList{});
}

// ---- Locked objects and reloads

TEST_F(ClassFactServerTest, ALockedClassKeepsItsEditedNameThroughANamesReload) {
  const int locked = NewClass(QStringLiteral("CfLocked")), free = NewClass(QStringLiteral("CfFree"));
  ASSERT_NO_FATAL_FAILURE(Commit());
  ASSERT_TRUE(DM()->LockObject(1, locked));
  ASSERT_TRUE(Classes->SetObjVal(locked, 10001, 0, QStringLiteral("CfLockedEdited")));
  Classes->FindClass(free)->SetName(QStringLiteral("stale"));
  EXPECT_TRUE(Classes->RefreshNames());
  EXPECT_EQ(Classes->FindClass(locked)->Name, QStringLiteral("CfLockedEdited"));
  EXPECT_TRUE(Classes->IsFull(locked));  // so no load replaces the edit
  EXPECT_EQ(Classes->FindClass(free)->Name, QStringLiteral("CfFree"));
  DM()->ReleaseAll(true);
  EXPECT_EQ(Classes->FindClass(locked)->Name, QStringLiteral("CfLocked"));  // the cancel reloads it
}

TEST_F(ClassFactServerTest, AnObsoleteDateAheadMakesALoadedClassObsolete) {
  const int key = NewClass(QStringLiteral("CfAhead"));
  ASSERT_TRUE(DM()->SetObsolete(1, key, true));
  ASSERT_NO_FATAL_FAILURE(Commit());
  const double stamped = Classes->GetFullObject(key, true)->ObsoleteDate();
  ASSERT_LT(stamped, NoObsoleteDate);
  SetDataClock([stamped] { return stamped - 365; });  // the date lies a year ahead
  EXPECT_TRUE(Classes->RefreshNames());
  EXPECT_FALSE(Classes->IsObsolete(key));  // names: only a date that has come
  EXPECT_TRUE(Classes->GetFullObject(key, true)->Obsolete());
}

// A load compares every fact's obsolete date with one reading of the clock,
// taken afresh by each load.
TEST_F(ClassFactServerTest, FactsOfAClassCompareTheirObsoleteDatesWithTheClockOfTheirLoad) {
  const int owner = NewClass(QStringLiteral("CfDated"));
  const int first = NewFact(owner, QStringLiteral("First")), second = NewFact(owner, QStringLiteral("Second"));
  ASSERT_TRUE(DM()->SetObsolete(2, first, true));
  ASSERT_TRUE(DM()->SetObsolete(2, second, true));
  ASSERT_NO_FATAL_FAILURE(Commit());
  const double stamped = Facts->GetFullObject(first, true)->ObsoleteDate();
  ASSERT_LT(stamped, NoObsoleteDate);

  struct Clock {
    int Reads = 0;
    double Now = 0;
  };
  auto clock = std::make_shared<Clock>();
  clock->Now = stamped - 365;  // the dates lie a year ahead
  SetDataClock([clock] {
    ++clock->Reads;
    return clock->Now;
  });
  TQvgIntList list;
  for (const bool obsolete : {false, true}) {
    SCOPED_TRACE(obsolete);
    Facts->SetClassLoaded(owner, false);
    clock->Reads = 0;
    ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, false));
    EXPECT_EQ(clock->Reads, 1);
    EXPECT_EQ(Facts->FindFact(first)->Obsolete(), obsolete);
    EXPECT_EQ(Facts->FindFact(second)->Obsolete(), obsolete);
    clock->Now = stamped + 1;  // the next load comes after the dates
  }
}

TEST_F(ClassFactServerTest, FactsOfAClassLoadOnceUntilTheFactClassChangesOrACancel) {
  const int owner = NewClass(QStringLiteral("CfOwner"));
  const int first = NewFact(owner, QStringLiteral("First")), second = NewFact(owner, QStringLiteral("Second"));
  ASSERT_NO_FATAL_FAILURE(Commit());
  Facts->ClearLoadedClasses();

  TQvgIntList list;
  Mark();
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, false));
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, false));
  EXPECT_EQ(SentSinceMark().filter(QStringLiteral("KVO_GetFullFctEx5")).size(), 1);
  EXPECT_EQ(list.Count(), 2);

  // A fact locked here is neither overwritten nor added again.
  ASSERT_TRUE(DM()->LockObject(2, first));
  ASSERT_TRUE(Facts->SetObjVal(first, 20001, 0, QStringLiteral("FirstEdited")));
  Facts->SetClassLoaded(owner, false);
  TQvgIntList fresh;
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &fresh, false));
  EXPECT_EQ(fresh.Count(), 1);
  EXPECT_EQ(fresh.GetKey(0), second);
  EXPECT_EQ(Facts->FindFact(first)->Name, QStringLiteral("FirstEdited"));
  Facts->SetClassLoaded(owner, false);
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, false));  // the locked entry stays in a list that has it
  EXPECT_GE(list.IndexOfKey(first), 0);
  EXPECT_EQ(list.Count(), 2);

  // Another administrator commits a fact of the class: the next forced load asks again.
  WireSession other;
  ClassFactCore::LoginSecond(other);
  std::vector<nqw::wire::Value> out;
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(2), W::Int(0)}, &out), 0);
  const int32_t elsewhere = out.at(2).Int;
  const auto inputs = W::Inputs("KVO_DefineFactEx3", {{1, W::Int(other.SessionId)},
                                                      {2, W::Int(1)},
                                                      {3, W::Ints({elsewhere})},
                                                      {4, W::Texts({"Elsewhere", "", "", "", "", ""})},
                                                      {20, W::Ints({owner})}});
  std::string error;
  ASSERT_TRUE(other.Commit([&] { return other.Call("KVO_DefineFactEx3", inputs, nullptr) == 0; }, &error)) << error;
  other.Logout();

  Mark();
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, false));  // not forced: from memory
  EXPECT_EQ(SentSinceMark().filter(QStringLiteral("KVO_GetFullFct")).size(), 0);
  ASSERT_TRUE(Facts->GetFactsOfClass(owner, &list, true));
  EXPECT_EQ(SentSinceMark().filter(QStringLiteral("KVO_GetFullFct")).size(), 1);
  EXPECT_GE(list.IndexOfKey(elsewhere), 0);

  DM()->ReleaseAll(true);  // the cancel forgets the loaded classes
  EXPECT_FALSE(Facts->IsClassLoaded(owner));
  EXPECT_EQ(Facts->FindFact(first)->Name, QStringLiteral("First"));
}

// ---- The thesaurus

TEST_F(ClassFactServerTest, TheThesaurusSendsOnlyTheStalenessRequest) {
  ASSERT_TRUE(Classes->GetNames());
  TRAdminList_Thesaurus thesaurus;
  thesaurus.SetConnection(FConnection.get());
  Mark();
  EXPECT_TRUE(thesaurus.GetNames());
  EXPECT_EQ(ServicesSinceMark(), QStringList{QStringLiteral("KVO_GetLastUpdate")});
  EXPECT_EQ(thesaurus.Count(), 0);
  EXPECT_FALSE(thesaurus.DefineObjects());
  EXPECT_EQ(thesaurus.GetFullObject(5, false), nullptr);
}

}  // namespace
