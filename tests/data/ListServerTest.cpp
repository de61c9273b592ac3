// The object-list protocol against the real server, through the test
// calendar list: locks, new keys, modal sessions, staleness of names, and
// the release and reset after commit or cancel.
#include "comm/CommTestSupport.h"
#include "data/CalendarTestList.h"
#include "data/DataTestSupport.h"
#include "src/comm/QvcLockRPCs.h"
#include "stubs/CoreTestSupport.h"

namespace {

// The one application environment of this test program (a second one would
// make a second application and crash at exit).
static auto* const kEnv = ::testing::AddGlobalTestEnvironment(new CommTestEnvironment);

// The commit and second-session helpers of the core service tests.
struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

using W = WireSession;
constexpr double Ms = 1.0 / 86400000.0;

// A kind with nothing to load, for classes created in this session.
class TNoNamesList : public TRAdminObjList {
  RTL_CLASS_INLINE(TNoNamesList, TRAdminObjList)
 public:
  using TRAdminObjList::TRAdminObjList;

 protected:
  std::unique_ptr<TQvcRemoteProc> CreateGetNamesRPC() override { return nullptr; }
};

class ListServerTest : public CommServerTest {
 protected:
  void SetUp() override {
    CommServerTest::SetUp();
    FreeDataMan();
    SetDataClock(TestNow);
    TRDataMan::SetMainWindow(&Window);
    DM()->SetConnection(FConnection.get());
    List = std::make_unique<TCalendarTestList>();
    DM()->AddObjList(9, List.get(), false);
  }
  void TearDown() override {
    FreeDataMan();
    List.reset();
    Extra.reset();
    TRDataMan::SetMainWindow(nullptr);
    SetDataClock({});
    CommServerTest::TearDown();
  }
  static TRDataMan* DM() { return GetDataMan(); }

  // Calls of a service since Mark, optionally only those whose inputs contain a text.
  int Sent(const char* service, const QString& inputs = QString()) const {
    int n = 0;
    for (const QString& line : NewCallLog().mid(FMark))
      if (line.startsWith(QLatin1String(service) + QLatin1Char(' ')) && line.contains(inputs)) ++n;
    return n;
  }
  void Mark() { FMark = NewCallLog().size(); }

  // New calendars with these names, committed; every lock released again.
  std::vector<int> MakeCalendars(const QStringList& names) {
    std::vector<int> keys;
    for (const QString& name : names) {
      const int key = List->NewObject();
      EXPECT_GT(key, 0);
      EXPECT_TRUE(List->SetObjVal(key, TCalendarTestList::NameFact, 0, name)) << List->GetLastError();
      keys.push_back(key);
    }
    const auto r = Core::RunCommit([&](QString&) { return List->CommitObjects() ? 0 : 1; }, true);
    EXPECT_TRUE(r.Committed) << r.EndError.toStdString();
    List->AfterCommit();
    DM()->ReleaseAll(false);
    return keys;
  }

  // Another administrator commits a new calendar.
  static void OtherSessionCommits(const std::string& name) {
    WireSession s;
    Core::LoginSecond(s);
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(s.Call("KVO_LockObject", {W::Int(s.OperatorId), W::Int(9), W::Int(0)}, &out), 0) << s.ErrorText();
    const int32_t key = out.at(2).Int;
    auto texts = [](std::vector<std::string> t) {
      while (t.size() < 6) t.emplace_back();
      return W::Texts(t);
    };
    ASSERT_EQ(s.Call("KVO_Cleanup", {W::Int(s.SessionId)}, nullptr), 0);
    ASSERT_TRUE(s.Tx(1));
    ASSERT_EQ(s.Call("KVO_StartAdminTrans", {W::Int(s.SessionId)}, nullptr), 0) << s.ErrorText();
    ASSERT_EQ(s.Call("KVO_DefineCalendar",
                     {W::Int(s.SessionId), W::Int(1), W::Ints({key}), texts({name}), texts({name}), W::Ints({0}),
                      texts({}), texts({}), W::Ints({0}), W::Ints({0}), W::Int(0), W::Ints({}), W::Reals({}),
                      W::Reals({}), texts({})},
                     nullptr),
              0)
        << s.ErrorText();
    ASSERT_EQ(s.Call("KVO_EndAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr), 0) << s.ErrorText();
    ASSERT_TRUE(s.Tx(2));
    s.Call("KVO_ReleaseAdminTrans", {W::Int(s.SessionId), W::Int(1)}, nullptr);
    s.Logout();
  }

  TCountingMainWindow Window;
  std::unique_ptr<TCalendarTestList> List;
  std::unique_ptr<TRAdminObjList> Extra;  // a further list of a test
  qsizetype FMark = 0;
};

TEST_F(ListServerTest, LockResultsCompareTheLocalAndServerTimes) {
  const std::vector<int> keys = MakeCalendars({QStringLiteral("Lock near"), QStringLiteral("Lock far")});
  const int near = keys[0], far = keys[1];
  List->GetFullObject(near, false)->LastUpdate += 0.5 * Ms;
  List->GetFullObject(far, false)->LastUpdate += 2 * Ms;
  Mark();
  EXPECT_EQ(DM()->LockObjectEx(9, near), 1);
  EXPECT_EQ(DM()->LockObjectEx(9, far), 2);
  EXPECT_TRUE(List->IsLocked(near) && List->IsLocked(far));
  EXPECT_TRUE(DM()->LockObject(9, far));  // already locked: 1, nothing sent
  EXPECT_EQ(Sent("KVO_LockObject"), 2);
  EXPECT_EQ(Sent("KVO_LockObject", QStringLiteral(" 1=%1 ").arg(FConnection->OperatorId())), 2);

  Mark();
  EXPECT_EQ(DM()->LockObjectEx(9, WholeClassKey), 1);
  EXPECT_EQ(NewCallLog().mid(FMark).size(), Sent("KVO_GetLastUpdate"));
  EXPECT_EQ(Sent("KVO_GetLastUpdate"), 1);
  EXPECT_EQ(DM()->LockObjectEx(9, 999999), 0);  // not held: nothing sent
  EXPECT_EQ(Sent("KVO_LockObject"), 0);
}

TEST_F(ListServerTest, TheFirstLockAfterAnotherSessionsChangeReloadsTheNamesOnce) {
  const std::vector<int> keys = MakeCalendars({QStringLiteral("First lock"), QStringLiteral("Second lock")});
  OtherSessionCommits("Made elsewhere");
  Window.LockedClasses.clear();
  Mark();
  EXPECT_GT(DM()->LockObjectEx(9, keys[0]), 0);
  EXPECT_EQ(Window.LockedClasses, std::vector<int>{9});
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);
  bool seen = false;
  List->First();
  for (TRAdminObject* o; List->Next(o);) seen |= o->Name == QStringLiteral("Made elsewhere");
  EXPECT_TRUE(seen);

  OtherSessionCommits("Made elsewhere again");
  EXPECT_GT(DM()->LockObjectEx(9, keys[1]), 0);
  EXPECT_EQ(Window.LockedClasses, std::vector<int>{9});
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);
}

// A server class time of 0 counts as a change, even when the list's cached
// time is 0 as well; a refused lock leaves the class unmarked, so the next
// lock still checks the class time.
TEST_F(ListServerTest, AClassTimeOfZeroAndARefusedLockLeaveTheCheckDue) {
  Extra = std::make_unique<TCalendarTestList>(610);  // a class the server holds nothing of: its time is 0
  TCalendarTestList& empty = static_cast<TCalendarTestList&>(*Extra);
  DM()->AddObjList(610, Extra.get(), false);
  Window.LockedClasses.clear();
  Mark();
  ASSERT_GT(empty.NewObject(), 0);
  EXPECT_EQ(empty.LastUpdate(), 0);
  EXPECT_EQ(Window.LockedClasses, std::vector<int>{610});
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);
  EXPECT_TRUE(empty.ClassLocked());
  DM()->ReleaseAll(true);

  const int key = MakeCalendars({QStringLiteral("Refused first")})[0];
  Window.LockedClasses.clear();
  FailNext("KVO_LockObject", 1, QStringLiteral("Locked elsewhere"));
  Messages.clear();
  // The refusal reaches the display with the server's text as it stands, and
  // the request names the calendar as users know it, for the display to add.
  QString subject;
  const auto report = FConnection->OnMessage;
  FConnection->OnMessage = [&](TQvcConnection* c, TQvcAsyncMessageEventType kind, const QString& text,
                               TObject* origin) {
    if (auto* request = dynamic_cast<TQvcRemoteProc*>(origin); request && request->ErrorSubject)
      subject = request->ErrorSubject();
    report(c, kind, text, origin);
  };
  EXPECT_EQ(DM()->LockObjectEx(9, key), 0);
  FConnection->OnMessage = report;
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, QStringLiteral("Locked elsewhere")}}));
  EXPECT_TRUE(subject.endsWith(QStringLiteral("\"Refused first\""))) << subject.toStdString();
  EXPECT_FALSE(List->ClassLocked() || List->IsLocked(key));
  EXPECT_TRUE(Window.LockedClasses.empty());

  OtherSessionCommits("Made while refused");
  Mark();
  EXPECT_GT(DM()->LockObjectEx(9, key), 0);
  EXPECT_EQ(Window.LockedClasses, std::vector<int>{9});
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);
}

TEST_F(ListServerTest, TheCompositeLockNamesAnEntryByParentAndAction) {
  Mark();
  std::unique_ptr<TQvcRPC_LockObject> lock = TQvcRPC_LockObject::CreateComposite(FConnection.get(), 28, 1, 2);
  lock->Call();
  ASSERT_TRUE(lock->Succeeded()) << lock->ErrorText.toStdString();
  EXPECT_GT(lock->FdClassLastUpdate, 0);
  EXPECT_EQ(lock->CallDetails, QStringLiteral("(Class 28, Object 1)"));
  const QStringList sent = NewCallLog().mid(FMark);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].startsWith(QStringLiteral("KVO_LockObjEx "))) << sent[0].toStdString();
  EXPECT_TRUE(sent[0].contains(QStringLiteral(" 1=28 2=1 3=2"))) << sent[0].toStdString();
}

TEST_F(ListServerTest, ANewObjectTakesItsKeyFromTheServerAndGoesWithACancel) {
  Mark();
  const int key = DM()->NewObject(9);
  ASSERT_GT(key, 0);
  EXPECT_EQ(Sent("KVO_LockObject", QStringLiteral(" 2=9 3=0")), 1);
  EXPECT_EQ(List->NewObjKey(), key);
  EXPECT_TRUE(List->IsCreated(key) && List->IsLocked(key) && List->IsFull(key));
  // Refused before the user named it, it is still known as new (and by its kind where there is a class list).
  const QString refusal = QStringLiteral("<RJ-43002>  The object %1 of class 9 is not locked by this session.");
  const QString subject = DM()->RefusalSubject(refusal.arg(key));
  EXPECT_TRUE(subject.endsWith(QStringLiteral("(new, no name yet)"))) << subject.toStdString();
  List->Cancel();
  EXPECT_TRUE(List->ObjNotFound(key));

  const int kept = MakeCalendars({QStringLiteral("Kept")})[0];
  EXPECT_FALSE(List->IsCreated(kept) || List->IsModified(kept) || List->IsLocked(kept));
  EXPECT_FALSE(List->ObjNotFound(kept));
}

// A modal cancel restores the first copy of each object and releases the
// locks the session took; a lock held before the session stays.
TEST_F(ListServerTest, AModalCancelRestoresTheFirstCopyAndReleasesTheLocksItTook) {
  const std::vector<int> keys = MakeCalendars({QStringLiteral("Modal before"), QStringLiteral("Modal plain")});
  const int before = keys[0], plain = keys[1];
  ASSERT_EQ(DM()->LockObjectEx(9, before), 1);  // locked before the session
  EXPECT_EQ(DM()->SetModalObject(9, before), before);
  EXPECT_TRUE(DM()->SetObjStrVal(9, before, TCalendarTestList::NameFact, QStringLiteral("Edited once")));
  EXPECT_EQ(DM()->SetModalObject(9, before), before);  // the first copy stays the undo point
  EXPECT_TRUE(DM()->SetObjStrVal(9, before, TCalendarTestList::NameFact, QStringLiteral("Edited twice")));
  EXPECT_EQ(DM()->SetModalObject(9, plain), plain);
  EXPECT_TRUE(List->IsLocked(plain));
  EXPECT_TRUE(DM()->SetObjStrVal(9, plain, TCalendarTestList::NameFact, QStringLiteral("Plain edited")));

  Mark();
  DM()->ModalCancel(9);
  QString name;
  DM()->GetObjStrVal(9, before, TCalendarTestList::NameFact, name);
  EXPECT_EQ(name, QStringLiteral("Modal before"));
  DM()->GetObjStrVal(9, plain, TCalendarTestList::NameFact, name);
  EXPECT_EQ(name, QStringLiteral("Modal plain"));
  EXPECT_EQ(Sent("KVO_ReleaseObject", QStringLiteral(" 2=9 3=%1 4=0").arg(plain)), 1);
  EXPECT_FALSE(List->IsLocked(plain) || List->IsModified(plain));
  EXPECT_EQ(Sent("KVO_ReleaseObject", QStringLiteral(" 2=9 3=%1 4=0").arg(before)), 0);
  EXPECT_TRUE(List->IsLocked(before));
  EXPECT_FALSE(List->IsModified(before));
  EXPECT_FALSE(List->InModalSession());

  const int created = DM()->SetModalObject(9, 0);
  ASSERT_GT(created, 0);
  DM()->ModalCancel(9);
  EXPECT_EQ(List->Discarded, (std::vector<std::pair<int, int>>{{9, created}}));
  EXPECT_TRUE(List->ObjNotFound(created));
}

TEST_F(ListServerTest, TemporaryObjectsAreLockedAndDroppedLocallyOnDiscard) {
  const std::vector<int> keys = MakeCalendars({QStringLiteral("Temp kept"), QStringLiteral("Temp dropped")});
  Mark();
  EXPECT_EQ(List->SetTempObject(keys[0]), keys[0]);
  EXPECT_EQ(Sent("KVO_LockObject", QStringLiteral(" 3=%1").arg(keys[0])), 1);
  EXPECT_FALSE(List->IsLocked(keys[0]));  // the server lock is taken, the local flag is not set
  List->KeepTempObjects();
  EXPECT_FALSE(List->InTempSession());
  EXPECT_EQ(List->SetTempObject(keys[1]), keys[1]);
  List->DiscardTempObjects();
  EXPECT_TRUE(List->ObjNotFound(keys[1]));
  EXPECT_FALSE(List->ObjNotFound(keys[0]));

  // An object nothing refers to: its dependency lists are retrieved and empty.
  TRAdminObject* o = List->FindObject(keys[0]);
  EXPECT_TRUE(o->PotentialDependents());
  EXPECT_TRUE(DM()->RetrieveDependents(9, keys[0]));
  EXPECT_FALSE(o->PotentialDependents() || o->PotentialBases());
  EXPECT_EQ(DM()->GetDependentCount(9, keys[0]), 0);
}

TEST_F(ListServerTest, NamesComeOnceUntilTheClassChangesOnTheServer) {
  Mark();
  EXPECT_TRUE(DM()->GetNames(9));
  EXPECT_TRUE(DM()->GetNames(9));
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);
  EXPECT_EQ(Sent("KVO_GetLastUpdate", QStringLiteral(" 2=9 3=0")), 2);

  OtherSessionCommits("Changes the names");
  EXPECT_TRUE(DM()->GetNames(9));
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 2);
  EXPECT_EQ(Sent("KVO_GetLastUpdate"), 3);

  DM()->SuppressLastUpdate = true;
  EXPECT_TRUE(DM()->GetNames(9));  // a cached time: no staleness request
  EXPECT_EQ(Sent("KVO_GetLastUpdate"), 3);
  TCalendarTestList fresh;
  fresh.SetConnection(FConnection.get());
  EXPECT_TRUE(fresh.GetNames());  // no cached time yet: one request
  EXPECT_EQ(Sent("KVO_GetLastUpdate"), 4);
}

TEST_F(ListServerTest, AFailedLoadStopsSilentlyAfterTheRequestReportedIt) {
  FailNext("KVO_GetCalendarNames", 1, QStringLiteral("No names today"));
  EXPECT_THROW(List->GetNames(), EAbort);
  EXPECT_EQ(List->LastUpdate(), 0);
  EXPECT_FALSE(List->Busy());
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, QStringLiteral("No names today")}}));
  Mark();
  EXPECT_TRUE(List->GetNames());  // tried again
  EXPECT_EQ(Sent("KVO_GetCalendarNames"), 1);

  const int key = List->FindObject(1) ? 1 : 0;
  ASSERT_EQ(key, 1);  // the calendar of the starter configuration
  FailNext("KVO_GetFullCalendar", 1, QStringLiteral("No calendar today"));
  EXPECT_THROW(List->GetFullObject(key, true), EAbort);
  EXPECT_FALSE(List->IsFull(key));
  EXPECT_NE(List->GetFullObject(key, false), nullptr);
  EXPECT_TRUE(List->IsFull(key));
}

TEST_F(ListServerTest, ReleaseAllResetsTheListsAndEndsTheJournalWhateverTheReleaseAnswers) {
  TRAdminObjList::RegisterDefaultKind([](int key) { return std::make_unique<TNoNamesList>(key); });
  const int key = MakeCalendars({QStringLiteral("Reset")})[0];

  // Cancel: the new class's list goes, the locked class is cancelled.
  DM()->AddObjList(600, nullptr, true);
  ASSERT_NE(DM()->GetResClass(600), nullptr);
  EXPECT_EQ(DM()->LockObjectEx(600, WholeClassKey), 1);
  ASSERT_GT(DM()->LockObjectEx(9, key), 0);
  Mark();
  DM()->ReleaseAll(true);
  EXPECT_EQ(Sent("KVO_ReleaseObject", QStringLiteral(" 2=0 3=0 4=1")), 1);
  EXPECT_EQ(DM()->GetResClass(600), nullptr);
  EXPECT_FALSE(List->ClassLocked() || List->IsLocked(key));

  // Commit: the new class's list stays, is reloaded and no longer new.
  DM()->AddObjList(601, nullptr, true);
  TRAdminObjList* kept = DM()->GetResClass(601);
  EXPECT_EQ(DM()->LockObjectEx(601, WholeClassKey), 1);
  Mark();
  DM()->ReleaseAll(false);
  EXPECT_EQ(DM()->GetResClass(601), kept);
  EXPECT_FALSE(kept->NewClass() || kept->ClassLocked());
  EXPECT_EQ(Sent("KVO_GetLastUpdate", QStringLiteral(" 2=601 ")), 1);

  // A refused release still ends the cancel: the server's refusal is said, the new class goes, the locked
  // list gives back its own lock, and no command is left for Undo.
  DM()->AddObjList(602, nullptr, true);
  EXPECT_EQ(DM()->LockObjectEx(602, WholeClassKey), 1);
  TRCommandStep step;
  ASSERT_TRUE(step.Add(9, key).LockAll());
  ASSERT_FALSE(DM()->CommandJournal().Empty());
  FailNext("KVO_ReleaseObject", 1, QStringLiteral("No release today"));
  Messages.clear();
  Mark();
  DM()->ReleaseAll(true);
  EXPECT_EQ(Messages, (std::vector<Reported>{{amtError, QStringLiteral("No release today")}}));
  EXPECT_EQ(DM()->GetResClass(602), nullptr);
  EXPECT_EQ(Sent("KVO_ReleaseObject", QStringLiteral(" 2=9 3=0 4=1")), 1);
  EXPECT_FALSE(List->ClassLocked() || List->IsLocked(key));
  EXPECT_TRUE(DM()->CommandJournal().Empty());
  TRAdminObjList::RegisterDefaultKind({});
}

// Whether a name is free, asked after each kind of change the list goes
// through: letter case never counts, obsolete objects and the asking object
// do not take a name, a rename frees the old name, an added object takes its
// name until it goes again, and a cancel or a reload brings the server's
// names back.
TEST_F(ListServerTest, ANameIsTakenByTheListsActiveObjectsThroughEveryChange) {
  const std::vector<int> keys = MakeCalendars(
      {QStringLiteral("Uniq Alpha"), QStringLiteral("Uniq Beta"), QStringLiteral("Uniq Gamma"),
       QString::fromUtf8("Uniq Ärger")});
  const int alpha = keys[0], beta = keys[1], gamma = keys[2], other = 0;
  struct Ask {
    int Key;
    QString Name;
    bool Unique;
  };
  auto expect = [&](const char* step, const std::vector<Ask>& asks) {
    for (const Ask& a : asks)
      EXPECT_EQ(DM()->IsNameUnique(9, a.Key, a.Name), a.Unique)
          << step << ": key " << a.Key << " asks for '" << a.Name.toStdString() << "'";
  };
  auto rename = [&](int key, const QString& name) {
    return DM()->SetObjStrVal(9, key, TCalendarTestList::NameFact, name);
  };
  expect("loaded", {{other, QStringLiteral("Uniq Alpha"), false},
                    {other, QStringLiteral("UNIQ alpha"), false},
                    {alpha, QStringLiteral("uniq ALPHA"), true},
                    {beta, QStringLiteral("Uniq Alpha"), false},
                    {other, QStringLiteral("Uniq Alph"), true},
                    {other, QStringLiteral("Uniq Alpha "), true},
                    {other, QString::fromUtf8("uniq äRGER"), false},
                    {other, QStringLiteral("Uniq Arger"), true},
                    {other, QStringLiteral("Uniq Delta"), true}});

  ASSERT_TRUE(DM()->LockObject(9, gamma));
  ASSERT_TRUE(DM()->SetObsolete(9, gamma, true));
  ASSERT_TRUE(DM()->LockObject(9, beta));
  ASSERT_TRUE(rename(beta, QStringLiteral("Uniq Delta")));
  ASSERT_TRUE(DM()->LockObject(9, alpha));
  EXPECT_FALSE(rename(alpha, QStringLiteral("uniq delta")));
  EXPECT_EQ(List->GetLastError(), leNameNotUnique);
  expect("renamed, made obsolete", {{other, QStringLiteral("Uniq Gamma"), true},
                                    {other, QStringLiteral("Uniq Beta"), true},
                                    {other, QStringLiteral("uniq delta"), false},
                                    {beta, QStringLiteral("Uniq Delta"), true},
                                    {other, QStringLiteral("Uniq Alpha"), false}});

  const int added = DM()->NewObject(9);
  ASSERT_GT(added, 0);
  ASSERT_TRUE(rename(added, QStringLiteral("Uniq Epsilon")));
  ASSERT_TRUE(rename(added, QStringLiteral("Uniq Zeta")));
  expect("added", {{other, QStringLiteral("Uniq Zeta"), false},
                   {added, QStringLiteral("Uniq Zeta"), true},
                   {other, QStringLiteral("Uniq Epsilon"), true}});
  DM()->DeleteObject(9, added);
  expect("deleted", {{other, QStringLiteral("Uniq Zeta"), true}});

  ASSERT_EQ(DM()->SetModalObject(9, alpha), alpha);
  ASSERT_TRUE(rename(alpha, QStringLiteral("Uniq Eta")));
  expect("edited in a modal session", {{other, QStringLiteral("Uniq Eta"), false},
                                       {other, QStringLiteral("Uniq Alpha"), true}});
  DM()->ModalCancel(9);
  expect("modal cancel", {{other, QStringLiteral("Uniq Eta"), true},
                          {other, QStringLiteral("Uniq Alpha"), false}});

  const int cancelled = DM()->NewObject(9);
  ASSERT_GT(cancelled, 0);
  ASSERT_TRUE(rename(cancelled, QStringLiteral("Uniq Theta")));
  List->Cancel();
  DM()->ReleaseAll(false);
  expect("cancelled", {{other, QStringLiteral("Uniq Theta"), true},
                       {other, QStringLiteral("Uniq Delta"), true},
                       {other, QStringLiteral("Uniq Beta"), false},
                       {other, QStringLiteral("Uniq Gamma"), false}});

  OtherSessionCommits("Uniq Iota");
  expect("before the reload", {{other, QStringLiteral("Uniq Iota"), true}});
  ASSERT_TRUE(DM()->GetNames(9));
  expect("reloaded", {{other, QStringLiteral("uniq iota"), false}, {other, QStringLiteral("Uniq Beta"), false}});
}

}  // namespace
