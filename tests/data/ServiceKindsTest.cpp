// The external services (class 30) and the action group hierarchy (class 28)
// against the real server: service fields and their keys through a define
// and a full load, the list's own modal copy, value access, what the Fact Tool
// reads through the data manager; hierarchy entries numbered per names load,
// locked by their pair in either form, re-keyed without touching a server
// pair, and defined with their batches.
#include <QRegularExpression>

#include "comm/CommTestSupport.h"
#include "data/DataTestSupport.h"
#include "platform/rtl/RtlErrors.h"
#include "platform/vcl/Dialogs.h"
#include "src/comm/QvcActionHierRPCs.h"
#include "src/data/kinds/RAdminListActionHier.h"
#include "src/data/kinds/RAdminListExtServ.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgTraceControl.h"
#include "src/stubs/contract/ServiceContract.h"
#include "stubs/CoreTestSupport.h"
#include "support/TraceCapture.h"

namespace {


struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;

// As the server starts: services 1 (CreditCheck, category 3, fields with keys
// 2 and 0), 2 (LedgerPost, category 4) and 3 (OldBureau, category 3,
// obsolete); hierarchy entries (1, 2), (1, 3), (3, 7) and (3, 9), the last
// obsolete, which a names load numbers 1 to 4.
constexpr int CreditCheck = 1, LedgerPost = 2, OldBureau = 3;

// Assertion display on or off for one scope.
class AssertsShown {
 public:
  explicit AssertsShown(bool on) : FWas(QvgAssertInfo()->Active), FLoaded(QvgAssertInfo()->Loaded) {
    QvgAssertInfo()->Active = on;
    QvgAssertInfo()->Loaded = true;
  }
  ~AssertsShown() {
    QvgAssertInfo()->Active = FWas;
    QvgAssertInfo()->Loaded = FLoaded;
  }

 private:
  bool FWas, FLoaded;
};

// A data manager with the kind's list on the suite's server, the fixed clock,
// dialogs answered and noted, the call log read from a mark.
template <class List>
class KindServerTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    SetDataClock(TestNow);
    TRDataMan::SetMainWindow(&Window);
    vcl::SetDialogAnswerer([this](const DialogRequest& r) {
      Shown << r.Text;
      return int(mrOk);
    });
    DM()->SetConnection(FConnection.get());
    L = std::make_unique<List>();
    DM()->AddObjList(List::ClassKey, L.get(), false);
  }
  void TearDown() override {
    DM()->ReleaseAll(false);
    FreeDataMan();
    L.reset();
    vcl::SetDialogAnswerer({});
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
  QStringList Sent(const QString& service) const {
    return NewCallLog().mid(FMark).filter(QRegularExpression(QStringLiteral("^") + service + QStringLiteral(" ")));
  }
  static QString Input(const QString& line, int n) {
    return QRegularExpression(QStringLiteral(" %1=(\\S+)").arg(n)).match(line).captured(1);
  }
  // The list's define inside an administrative transaction that commits.
  bool Commit() {
    bool defined = false;
    const auto r = Core::RunCommit([&](QString& error) {
      defined = L->CommitObjects();
      error = defined ? QString() : QStringLiteral("define failed");
      return defined ? 0 : 1;
    });
    if (r.Committed) L->AfterCommit();
    DM()->ReleaseAll(false);
    return defined && r.Committed;
  }

  TCountingMainWindow Window;
  std::unique_ptr<List> L;
  QStringList Shown;
  qsizetype FMark = 0;
};

// ---------------------------------------------------------------------------
// External services

class ExtServListTest : public KindServerTest<TRAdminList_ExtServ> {
 protected:
  TRAdminObj_ExtServ* Load(int key) {
    DM()->GetNames(30);
    return static_cast<TRAdminObj_ExtServ*>(L->GetFullObject(key, true));
  }
  static std::vector<int> Sequences(const TRAdminObj_ExtServ& s) {
    std::vector<int> out;
    for (const auto& f : s.Fields) out.push_back(f->Sequence);
    return out;
  }
};

TEST_F(ExtServListTest, FieldsArePlacedAndNumberedAndPositionsOutsideAnswerNone) {
  TRAdminObj_ExtServ s(12, true);
  EXPECT_EQ(s.Name, QStringLiteral("ExtServ12"));
  EXPECT_EQ(s.AddServiceField(-1)->Sequence, 1);
  s.Fields.back()->Sequence = 7;
  EXPECT_EQ(s.AddServiceField(-1)->Sequence, 8);

  s.ClearFields();
  for (int seq : {1, 3, 5}) s.AddServiceField(-1)->Sequence = seq;
  TRServiceField* added = s.AddServiceField(2);
  EXPECT_EQ(Sequences(s), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(s.Fields[1].get(), added);
  // Numbered above the last: appended, then renumbered from 1.
  s.AddServiceField(9);
  EXPECT_EQ(Sequences(s), (std::vector<int>{1, 2, 3, 4, 5}));

  for (bool shown : {true, false}) {
    AssertsShown asserts(shown);
    for (int index : {-1, s.FieldCount()}) {
      if (shown)
        EXPECT_THROW(s.GetServiceField(index), EQvgAssert) << index;
      else
        EXPECT_EQ(s.GetServiceField(index), nullptr) << index;
    }
  }
  EXPECT_EQ(s.GetServiceField(0), s.Fields[0].get());
  s.Fields[0]->AddBinRef(11);
  EXPECT_EQ(s.Fields[0]->BinRef(0), 11);
  EXPECT_THROW(s.Fields[0]->BinRef(1), EListError);
}

// A define carries the three levels with their counts; a full load splits
// the one key column by each field's count and discards local edits.
TEST_F(ExtServListTest, TheThreeLevelsTravelAndReadBack) {
  const int key = DM()->NewObject(30);
  ASSERT_GT(key, 0);
  TRAdminObj_ExtServ* s = L->FindTyped(key);
  EXPECT_EQ(s->Name, QStringLiteral("ExtServ%1").arg(key));
  ASSERT_TRUE(L->SetObjVal(key, 300001, 0, QStringLiteral("Split%1").arg(key)));
  ASSERT_TRUE(L->SetObjVal(key, 300006, 4, QString()));
  for (int n : {3, 0}) {
    TRServiceField* f = s->AddServiceField(-1);
    f->Name = QStringLiteral("F%1").arg(n);
    for (int k = 0; k < n; ++k) f->AddBinRef(11 + k);
  }
  Mark();
  ASSERT_TRUE(Commit());
  const QStringList defines = Sent(QStringLiteral("KVO_DefineExtServ"));
  ASSERT_EQ(defines.size(), 1);
  EXPECT_EQ(Input(defines[0], 2), QStringLiteral("1"));
  EXPECT_EQ(Input(defines[0], 25), QStringLiteral("2"));
  EXPECT_EQ(Input(defines[0], 26), QStringLiteral("[2]"));
  EXPECT_EQ(Input(defines[0], 39), QStringLiteral("[3,0]"));
  EXPECT_EQ(Input(defines[0], 40), QStringLiteral("3"));
  EXPECT_EQ(Input(defines[0], 41), QStringLiteral("[11,12,13]"));

  // Counts 2 and 1 over the keys 11, 12 | 13, read back by a fresh list.
  ASSERT_TRUE(DM()->LockObject(30, key));
  s = L->FindTyped(key);
  s->ClearFields();
  TRServiceField* first = s->AddServiceField(-1);
  first->AddBinRef(11);
  first->AddBinRef(12);
  s->AddServiceField(-1)->AddBinRef(13);
  ASSERT_TRUE(L->SetModified(key));
  ASSERT_TRUE(Commit());
  FreeDataMan();
  DM()->SetConnection(FConnection.get());
  L = std::make_unique<TRAdminList_ExtServ>();
  DM()->AddObjList(30, L.get(), false);
  s = Load(key);
  ASSERT_TRUE(s && s->FieldCount() == 2);
  EXPECT_EQ(s->Fields[0]->BinRefs(), (QList<int>{11, 12}));
  EXPECT_EQ(s->Fields[1]->BinRefs(), (QList<int>{13}));
  EXPECT_EQ(Sequences(*s), (std::vector<int>{1, 2}));
  EXPECT_EQ(s->ServiceCat, 4);

  // A reload discards the local edit and its mark.
  ASSERT_TRUE(L->SetObjVal(key, 300003, 0, QStringLiteral("Changed")));
  ASSERT_TRUE(L->IsModified(key));
  s = static_cast<TRAdminObj_ExtServ*>(L->GetFullObject(key, true));
  EXPECT_FALSE(L->IsModified(key));
  EXPECT_NE(s->XSIServiceName, QStringLiteral("Changed"));

  // Nothing changed: no call, success.
  Mark();
  EXPECT_TRUE(L->CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineExtServ")).isEmpty());
}

TEST_F(ExtServListTest, AFullLoadWithFieldsOutOfOrderFailsItsAssertion) {
  const int key = DM()->NewObject(30);
  TRAdminObj_ExtServ* s = L->FindTyped(key);
  s->AddServiceField(-1);
  s->AddServiceField(-1)->Sequence = 0;
  ASSERT_TRUE(Commit());
  DM()->GetNames(30);
  AssertsShown asserts(true);
  try {
    L->GetFullObject(key, true);
    ADD_FAILURE() << "no assertion";
  } catch (const EQvgAssert& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("GetFullExtServ fields out of order")))
        << e.Message().toStdString();
  }
}

// The copy lives for one modal session: a cancel gives back every value and
// releases the lock; after an accepted session a cancel restores nothing.
TEST_F(ExtServListTest, TheModalCopyIsRestoredOnlyInItsOwnSession) {
  TRAdminObj_ExtServ* s = Load(CreditCheck);
  const QString name = s->Name, display = s->DisplayName;
  ASSERT_EQ(L->SetModalObject(CreditCheck), CreditCheck);
  ASSERT_TRUE(L->SetObjVal(CreditCheck, 300001, 0, QStringLiteral("Renamed")));
  ASSERT_TRUE(L->SetObjVal(CreditCheck, 300002, 0, QStringLiteral("Renamed display")));
  s->ConnLimit = 99;
  s->Fields[0]->AddBinRef(99);
  s->AddServiceField(-1);
  L->ModalCancel();
  s = L->FindTyped(CreditCheck);
  EXPECT_EQ(s->Name, name);
  EXPECT_EQ(s->DisplayName, display);
  EXPECT_EQ(s->ConnLimit, 4);
  EXPECT_EQ(s->FieldCount(), 2);
  EXPECT_EQ(s->Fields[0]->BinRefs(), (QList<int>{7, 8}));
  EXPECT_FALSE(L->IsModified(CreditCheck) || L->IsLocked(CreditCheck));
  WireSession other;
  Core::LoginSecond(other);
  EXPECT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(30), W::Int(CreditCheck)}, nullptr), 0);
  other.Logout();

  ASSERT_EQ(L->SetModalObject(CreditCheck), CreditCheck);
  ASSERT_TRUE(L->SetObjVal(CreditCheck, 300001, 0, QStringLiteral("Accepted")));
  L->ModalAccept();
  L->ModalCancel();  // no session open: the accepted copy is gone
  EXPECT_EQ(L->FindTyped(CreditCheck)->Name, QStringLiteral("Accepted"));
  EXPECT_TRUE(L->IsModified(CreditCheck));
}

TEST_F(ExtServListTest, ValuesFollowTheAttributeRules) {
  TRAdminObj_ExtServ* s = Load(CreditCheck);
  DM()->GetNames(30);
  s->SetIsTemplate(true);
  const struct {
    int Attr, Int;
    const char* Text;
    bool Done;
    int Error;
  } sets[] = {{300001, 0, "LedgerPost", false, leNameNotUnique},
              {300001, 0, "", false, leEmptyValue},
              {300002, 0, "", false, leEmptyValue},
              {300007, 0, "x", false, leFactNotSettable},
              {300001, 0, "CreditCheck", true, 0}};
  for (const auto& c : sets) {
    L->ClearLastError();
    EXPECT_EQ(L->SetObjVal(CreditCheck, c.Attr, c.Int, QString::fromLatin1(c.Text)), c.Done) << c.Attr << c.Text;
    EXPECT_EQ(L->GetLastError(), c.Error) << c.Attr << c.Text;
  }
  EXPECT_FALSE(L->IsModified(CreditCheck));
  // Any template value but 1 clears the mark.
  EXPECT_TRUE(L->SetObjVal(CreditCheck, 300018, 2, QString()));
  EXPECT_EQ(s->Template, 0);
  EXPECT_TRUE(L->IsModified(CreditCheck));

  QString text;
  double date = 0;
  EXPECT_EQ(L->GetObjStrVal(CreditCheck, 300021, text), vrUnknownFact);
  EXPECT_EQ(L->GetObjDblVal(CreditCheck, 300021, date), vrOk);
  EXPECT_EQ(date, s->LastUpdate);
  EXPECT_EQ(L->GetObjStrVal(999, 300001, text), vrNotSupported);
  EXPECT_TRUE(L->IsNull(999, 300001));

  // A null help context: IsNull says so, SetNull changes it only when the state differs.
  EXPECT_FALSE(L->IsNull(CreditCheck, 300019));
  s->Modified = false;
  EXPECT_TRUE(L->SetNull(CreditCheck, 300019, false));
  EXPECT_FALSE(L->IsModified(CreditCheck));
  EXPECT_TRUE(L->SetNull(CreditCheck, 300019, true));
  EXPECT_EQ(s->HelpContext, IntNull);
  EXPECT_TRUE(L->IsNull(CreditCheck, 300019));
  EXPECT_TRUE(L->IsModified(CreditCheck));
  L->ClearLastError();
  EXPECT_FALSE(L->SetNull(CreditCheck, 300001, true));
  EXPECT_EQ(L->GetLastError(), leEmptyValue);
  EXPECT_FALSE(L->SetNull(CreditCheck, 300006, true));
}

// A refused define fails the commit with the server's text and stores nothing.
TEST_F(ExtServListTest, ARefusedDefineStoresNothing) {
  ASSERT_TRUE(Load(CreditCheck));
  ASSERT_TRUE(DM()->LockObject(30, CreditCheck));
  ASSERT_TRUE(L->SetObjVal(CreditCheck, 300003, 0, QStringLiteral("REFUSED")));
  FailNext("KVO_DefineExtServ", 1, QStringLiteral("Service refused"));
  Messages.clear();
  EXPECT_FALSE(Commit());
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, QStringLiteral("Service refused")}}));
  EXPECT_NE(Load(CreditCheck)->XSIServiceName, QStringLiteral("REFUSED"));
}

// The Fact Tool's access (3) and update (4) lists come from the names
// through the data manager's generic accessors.
TEST_F(ExtServListTest, TheDataManagerServesTheCategoriesTheFactToolLists) {
  ASSERT_TRUE(DM()->GetNames(30));
  std::map<int, QStringList> byCategory;
  int cursor = 0;
  DM()->ObjIterInit(30, cursor);
  while (DM()->ObjIterNext(30, cursor)) {
    QString display;
    DM()->GetObjStrVal(30, cursor, 300002, display);
    if (DM()->IsObsolete(30, cursor)) display += QStringLiteral(" (obsolete)");
    byCategory[DM()->GetObjIntVal(30, cursor, 300006)] << display;
  }
  EXPECT_TRUE(byCategory[3].contains(QStringLiteral("Credit check")));
  EXPECT_TRUE(byCategory[3].contains(QStringLiteral("Old credit bureau (obsolete)")));
  EXPECT_EQ(byCategory[4].value(0), QStringLiteral("Post to the ledger"));
  EXPECT_FALSE(DM()->IsObsolete(30, LedgerPost));
  EXPECT_TRUE(DM()->IsObsolete(30, OldBureau));
}

// ---------------------------------------------------------------------------
// The action group hierarchy

class ActionHierListTest : public KindServerTest<TRAdminList_ActionHier> {
 protected:
  using Pair = std::pair<int, int>;
  Pair PairOf(int key) const {
    const TRAdminObj_ActionHier* e = L->FindTyped(key);
    return e ? Pair{e->ParentKey, e->ActionKey} : Pair{0, 0};
  }
  // The server's entries (parent, action, obsolete) as a second session reads them.
  static std::map<Pair, bool> ServerEntries() {
    WireSession other;
    Core::LoginSecond(other);
    std::vector<nqw::wire::Value> out;
    EXPECT_EQ(other.Call("KVO_GetActionHierarNames", {W::Int(other.SessionId)}, &out), 0);
    other.Logout();
    std::map<Pair, bool> entries;
    for (size_t i = 0; i < out.at(1).Size(); ++i) {
      const nqw::wire::Item date = out.at(4).At(i);
      entries[{out.at(1).At(i).Int(), out.at(2).At(i).Int()}] =
          !date.Null() && !svc::IsNullReal(date.Real()) && date.Real() < NoObsoleteDate;
    }
    return entries;
  }
};

TEST_F(ActionHierListTest, EntriesAreNumberedByEachNamesLoadAndLockedByTheirPair) {
  ASSERT_TRUE(DM()->GetNames(28));
  EXPECT_EQ(PairOf(1), Pair(1, 2));
  EXPECT_EQ(PairOf(3), Pair(3, 7));
  EXPECT_EQ(PairOf(4), Pair(3, 9));
  EXPECT_EQ(L->NextEntryKey(), 18);  // after the starter entries, the workflow's groups included
  EXPECT_EQ(DM()->FindActionHierChild(3, 7), 3);
  EXPECT_EQ(DM()->FindActionHierChild(3, 8), 0);
  EXPECT_TRUE(L->IsObsolete(4));
  QString name;
  L->GetObjectName(3, name);
  EXPECT_EQ(name, QString());
  EXPECT_EQ(TRAdminObj_ActionHier::CompositeKey(3, 7), 92687);
  EXPECT_EQ(TRAdminObj_ActionHier::CompositeKey(1, 7), 7);
  ASSERT_TRUE(L->RefreshNames());
  EXPECT_EQ(PairOf(3), Pair(3, 7));

  const struct {
    const char* Version;
    const char* Service;
    const char* Inputs;
  } forms[] = {{"6.01.12.01", "KVO_LockObject", " 2=28 3=92687"}, {"6.01.12.02", "KVO_LockObjEx", " 1=28 2=3 3=7"}};
  for (const auto& f : forms) {
    SCOPED_TRACE(f.Version);
    SetTarget(QString::fromLatin1(f.Version));
    Mark();
    EXPECT_GT(DM()->LockObjectEx(28, 3), 0);
    const QStringList locks = Sent(QString::fromLatin1(f.Service));
    ASSERT_EQ(locks.size(), 1);
    EXPECT_TRUE(locks[0].contains(QString::fromLatin1(f.Inputs))) << locks[0].toStdString();
    if (qstrcmp(f.Service, "KVO_LockObject") == 0) {
      EXPECT_EQ(Input(locks[0], 1), QString::number(FConnection->OperatorId()));
    }
    DM()->ReleaseAll(false);
  }

  // A second session holding the pair refuses both forms; nothing is locked here.
  WireSession other;
  Core::LoginSecond(other);
  ASSERT_EQ(other.Call("KVO_LockObjEx", {W::Int(28), W::Int(3), W::Int(7)}, nullptr), 0);
  for (const char* version : {"6.01.12.01", "6.01.12.02"}) {
    SetTarget(QString::fromLatin1(version));
    EXPECT_EQ(DM()->LockObjectEx(28, 3), 0) << version;
    EXPECT_FALSE(L->IsLocked(3)) << version;
  }
  other.Logout();
}

// A pair another session holds: no entry is added, a re-keying to it
// changes nothing, and the lock's failure is traced and shown.
TEST_F(ActionHierListTest, APairHeldElsewhereAddsNothingAndLeavesTheEntry) {
  ASSERT_TRUE(DM()->GetNames(28));
  WireSession other;
  Core::LoginSecond(other);
  ASSERT_EQ(other.Call("KVO_LockObjEx", {W::Int(28), W::Int(3), W::Int(12)}, nullptr), 0);
  CapturingObserver trace;
  QvgTrace()->SetActive(true);
  QvgTrace()->SetFlags(0xFFFFFFFFu);
  QvgTrace()->AddObserver(&trace);
  const int count = L->Count();
  Messages.clear();
  EXPECT_EQ(DM()->NewActionHierObject(3, 12), 0);
  EXPECT_EQ(L->Count(), count);
  EXPECT_EQ(Messages.size(), 1u);
  EXPECT_FALSE(L->SetObjVal(3, 280004, 12, QString()));
  EXPECT_EQ(PairOf(3), Pair(3, 7));
  EXPECT_FALSE(L->IsObsolete(3) || L->IsModified(3));
  EXPECT_EQ(L->Count(), count);
  QvgTrace()->RemoveObserver(&trace);
  QvgTrace()->SetActive(false);
  other.Logout();
  EXPECT_FALSE(trace.Lines().filter(QStringLiteral("Failed to lock ActionHier [92692] 3-12 (''--'')")).isEmpty())
      << trace.Lines().join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(trace.Lines().filter(QStringLiteral("Locked ActionHier [92687] 3-7 (''--'')")).isEmpty());

  // Calls the tools never make fail their assertions.
  double remote = 0;
  const struct {
    std::function<void()> Call;
    const char* Text;
  } asserts[] = {
      {[&] { L->LockObjectRPCWithCompositeKey(0, 7, false, remote); },
       "Should not call TRAdminList_ActionHier.LockObjectRPCWithCompositeKey() with parent key of 0."},
      {[&] { L->LockObjectRPCWithCompositeKey(3, 0, false, remote); },
       "Should not call TRAdminList_ActionHier.LockObjectRPCWithCompositeKey() with action key of 0."},
      {[&] { L->CopyObject(3); }, "TRAdminList_ActionHier.LockObjectRPC() called with object key of 0."},
      {[&] { L->AddHierarchyEntry(0, 7); }, "Action Hierarchy must have a Parent Key"},
  };
  for (const auto& a : asserts) {
    try {
      a.Call();
      ADD_FAILURE() << a.Text;
    } catch (const EAssertionFailed& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromLatin1(a.Text))) << e.Message().toStdString();
    }
  }
}

TEST_F(ActionHierListTest, ReKeyingRestoresTheRetiredPairAndRefusesAnActiveOne) {
  ASSERT_TRUE(DM()->GetNames(28));
  ASSERT_TRUE(L->IsObsolete(4));
  Mark();
  ASSERT_TRUE(L->SetObjVal(3, 280004, 9, QString())) << L->GetLastError();
  EXPECT_EQ(PairOf(3), Pair(3, 7));  // the server pair stays
  EXPECT_EQ(PairOf(4), Pair(3, 9));
  EXPECT_TRUE(L->IsObsolete(3) && L->IsModified(3));
  EXPECT_TRUE(!L->IsObsolete(4) && L->IsModified(4) && L->IsLocked(4));
  EXPECT_EQ(Sent(QStringLiteral("KVO_LockObjEx")).size() + Sent(QStringLiteral("KVO_LockObject")).size(), 2u);

  // (3, 9) is active now: the entry cannot take its pair.
  L->ClearLastError();
  EXPECT_FALSE(L->SetObjVal(3, 280004, 9, QString()));
  EXPECT_EQ(L->GetLastError(), leDuplicateCombination);
  EXPECT_EQ(PairOf(3), Pair(3, 7));
  EXPECT_TRUE(L->IsObsolete(3));
  EXPECT_EQ(DM()->FindActionHierChild(3, 9), 4);

  Mark();
  const auto r = Core::RunCommit([&](QString&) { return L->CommitObjects() ? 0 : 1; });
  ASSERT_TRUE(r.Committed);
  L->AfterCommit();
  // Committed entries leave the list until the next names load.
  EXPECT_TRUE(L->ObjNotFound(3) && L->ObjNotFound(4));
  EXPECT_FALSE(L->ObjNotFound(1));
  DM()->ReleaseAll(false);
  const QStringList defines = Sent(QStringLiteral("KVO_DefineActionHierarchy"));
  ASSERT_EQ(defines.size(), 1);
  EXPECT_EQ(Input(defines[0], 2), QStringLiteral("2"));
  EXPECT_EQ(Input(defines[0], 4), QStringLiteral("[7,9]"));
  EXPECT_EQ(Input(defines[0], 10), QStringLiteral("[1,0]"));
  const auto entries = ServerEntries();
  EXPECT_TRUE(entries.at({3, 7}));
  EXPECT_FALSE(entries.at({3, 9}));
}

// A new entry without action key needs the class locked; taking an action
// key locks the pair and keeps the entry.
TEST_F(ActionHierListTest, ANewEntryTakesItsActionKeyByLockingThePair) {
  ASSERT_TRUE(DM()->GetNames(28));
  const int count = L->Count();
  Mark();
  EXPECT_EQ(DM()->NewActionHierObject(3, 0), 0);  // the class is not locked yet
  EXPECT_EQ(L->Count(), count);
  EXPECT_TRUE(NewCallLog().mid(FMark).isEmpty());

  ASSERT_TRUE(DM()->LockObject(28, WholeClassKey));
  const int key = DM()->NewActionHierObject(3, 0);
  ASSERT_EQ(key, 18);
  EXPECT_TRUE(L->IsCreated(key) && !L->IsLocked(key));
  L->ClearLastError();
  EXPECT_EQ(DM()->LockObjectEx(28, key), 0);
  EXPECT_EQ(L->GetLastError(), TRAdminList_ActionHier::NoActionKeyError);

  ASSERT_TRUE(L->SetObjVal(key, 280004, 11, QString()));
  EXPECT_EQ(PairOf(key), Pair(3, 11));
  EXPECT_TRUE(L->IsLocked(key));
  ASSERT_TRUE(L->SetObjVal(key, 280006, 0, QStringLiteral("1d 2h")));
  double days = 0;
  EXPECT_EQ(L->GetObjDblVal(key, 280006, days), vrOk);
  EXPECT_DOUBLE_EQ(days, 1 + 2.0 / 24);

  // An invalid period shows its box, answers false and keeps the value.
  for (const char* bad : {"abc", ""}) {
    Shown.clear();
    EXPECT_FALSE(L->SetObjVal(key, 280006, 0, QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(Shown, QStringList{QStringLiteral("the period entered is invalid, please retry")}) << bad;
    EXPECT_DOUBLE_EQ(L->FindTyped(key)->Duration, 1 + 2.0 / 24) << bad;
  }
  ASSERT_TRUE(Commit());
  EXPECT_FALSE(ServerEntries().at({3, 11}));
}

// Another administrator saves the pair (3,5), which sorts before the pair
// (3,7) this session holds edited: a names reload keeps (3,7) under its key
// with its edits, and Save stores them on (3,7) and nothing on (3,5).
TEST_F(ActionHierListTest, ANamesReloadKeepsAHeldEntryUnderItsPairWhenAnotherSortsBefore) {
  ASSERT_TRUE(DM()->GetNames(28));
  ASSERT_EQ(PairOf(3), Pair(3, 7));
  ASSERT_GT(DM()->LockObjectEx(28, 3), 0);
  ASSERT_TRUE(L->SetObjVal(3, 280006, 0, QStringLiteral("2d")));

  WireSession other;
  Core::LoginSecond(other);
  ASSERT_EQ(other.Call("KVO_LockObjEx", {W::Int(28), W::Int(3), W::Int(5)}, nullptr), 0);
  std::string error;
  ASSERT_TRUE(other.Commit(
      [&] {
        const auto in = W::Inputs("KVO_DefineActionHierarchy",
                                  {{1, W::Int(other.SessionId)}, {2, W::Int(1)}, {3, W::Ints({3})}, {4, W::Ints({5})},
                                   {5, W::Ints({0})}, {6, W::Reals({0.5})}, {7, W::Ints({1})}, {8, W::Ints({1})},
                                   {9, W::Ints({1})}, {10, W::Ints({0})}});
        return other.Call("KVO_DefineActionHierarchy", in, nullptr) == 0;
      },
      &error))
      << error;
  other.Logout();

  ASSERT_TRUE(DM()->ReloadNames(28));
  EXPECT_EQ(PairOf(3), Pair(3, 7));
  EXPECT_TRUE(L->IsLocked(3));
  EXPECT_DOUBLE_EQ(L->FindTyped(3)->Duration, 2);
  const int added = DM()->FindActionHierChild(3, 5);
  EXPECT_GT(added, 0);
  EXPECT_NE(added, 3);
  ASSERT_TRUE(Commit());

  ASSERT_TRUE(L->RefreshNames());
  const auto duration = [&](int parent, int action) {
    const int key = DM()->FindActionHierChild(parent, action);
    const auto* e = key > 0 ? static_cast<const TRAdminObj_ActionHier*>(L->GetFullObject(key, true)) : nullptr;
    return e ? e->Duration : -1.0;
  };
  EXPECT_DOUBLE_EQ(duration(3, 7), 2);
  EXPECT_DOUBLE_EQ(duration(3, 5), 0.5);
}

TEST_F(ActionHierListTest, ADirtyEntryIsDefinedEvenWithoutARowAndTheColumnsGrowByTen) {
  ASSERT_TRUE(DM()->GetNames(28));
  ASSERT_TRUE(DM()->LockObject(28, WholeClassKey));
  ASSERT_GT(DM()->NewActionHierObject(3, 0), 0);
  Mark();
  ASSERT_TRUE(Commit());
  QStringList defines = Sent(QStringLiteral("KVO_DefineActionHierarchy"));
  ASSERT_EQ(defines.size(), 1);
  EXPECT_EQ(Input(defines[0], 2), QStringLiteral("0"));

  // Nothing dirty: nothing sent.
  ASSERT_TRUE(DM()->GetNames(28));
  Mark();
  EXPECT_TRUE(L->CommitObjects());
  EXPECT_TRUE(Sent(QStringLiteral("KVO_DefineActionHierarchy")).isEmpty());

  TQvcRPC_DefineActionHier request(FConnection.get());
  EXPECT_EQ(request.ColumnLength(), 11);
  for (int i = 1; i <= 11; ++i) {
    request.AddEntry(5, i, 0, 0, 1, 1, 1, false);
    EXPECT_EQ(request.ColumnLength(), i <= 10 ? 11 : 21) << i;
  }
  for (int action = 1; action <= 11; ++action) ASSERT_GT(DM()->NewActionHierObject(5, action), 0) << action;
  Mark();
  ASSERT_TRUE(Commit());
  defines = Sent(QStringLiteral("KVO_DefineActionHierarchy"));
  ASSERT_EQ(defines.size(), 1);
  EXPECT_EQ(Input(defines[0], 2), QStringLiteral("11"));
  EXPECT_EQ(Input(defines[0], 4), QStringLiteral("[1,2,3,4,5,6,7,8,9,10,11]"));
  const auto entries = ServerEntries();
  for (int action = 1; action <= 11; ++action) EXPECT_EQ(entries.count({5, action}), 1u) << action;
}

}  // namespace
