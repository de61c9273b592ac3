// An edit of a locked object against the real server, for the class, the
// fact and a fact-based list alike: it survives what a tool does around it
// (another object shown, the object shown again), after this session's
// commit, after another session's commit seen by the lock or by Refresh, and
// it is what the next commit sends.
#include "data/ClassFactServerLists.h"
#include "data/DataTestSupport.h"
#include "src/data/RBuiltInKinds.h"
#include "src/data/kinds/RAdminListClass.h"
#include "src/data/kinds/RAdminListFact.h"
#include "src/shared/global/QvgGlobals.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

constexpr int CategoryClass = 170, CategoryName = 992, AuditGroupClass = 172;

// One kind of list: objects A and B that a tool shows in turn, C that this
// session commits first, and the text attribute that is edited.
struct Kind {
  const char* Name;
  int ClassKey, A, B, C, TextFact;
};
const Kind Kinds[] = {
    {"class", 1, 171, 172, 173, 10002},
    {"fact", 2, 1372, 1315, 1373, 20002},  // facts of the audit groups
    {"fact-based", CategoryClass, 101, 102, 103, CategoryName},
};

enum class Order {
  AfterOwnCommit,             // only this session committed in the class
  OtherCommitsBeforeTheLock,  // the lock sees another session's commit
  OtherCommitsThenRefresh,    // the user presses Refresh after it
};

class LockedEditsTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    TRDataMan::SetMainWindow(&Window);
    ClassFactServerLists::SetUp();
  }
  void TearDown() override {
    ClassFactServerLists::TearDown();
    TRDataMan::SetMainWindow(nullptr);
  }

  // As the main window commits: every locked list, then the release.
  static void Commit() {
    std::vector<TRAdminObjList*> locked;
    for (int k : {1, 2, CategoryClass})
      if (TRAdminObjList* l = DM()->GetObjList(k); l && l->ClassLocked()) locked.push_back(l);
    const auto r = Core::RunCommit(
        [&](QString&) {
          for (TRAdminObjList* l : locked)
            if (!l->CommitObjects()) return 1;
          return 0;
        },
        true);
    ASSERT_TRUE(r.Committed) << r.EndError.toStdString() << r.DefineError.toStdString();
    for (TRAdminObjList* l : locked) l->AfterCommit();
    DM()->ReleaseAll(false);
  }

  // Another session creates an object of the kind's class and commits it.
  static void OtherSessionCommits(const Kind& k, const std::string& name) {
    WireSession other;
    ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
    std::string error;
    if (k.ClassKey == CategoryClass) {
      EXPECT_GT(other.CommitNewFactBased(k.ClassKey, CategoryName, name, &error), 0) << error;
      other.Logout();
      return;
    }
    std::vector<nqw::wire::Value> out;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(k.ClassKey), W::Int(0)}, &out), 0)
        << other.ErrorText();
    std::map<size_t, nqw::wire::Value> given{{1, W::Int(other.SessionId)},
                                             {2, W::Int(1)},
                                             {3, W::Ints({out.at(2).Int})},
                                             {4, W::Texts({name, "", "", "", "", ""})}};
    if (k.ClassKey == 2) given[20] = W::Ints({AuditGroupClass + 1});  // the owning class
    const char* service = k.ClassKey == 1 ? "KVO_DefineClassEx2" : "KVO_DefineFactEx3";
    const auto inputs = W::Inputs(service, std::move(given));
    EXPECT_TRUE(other.Commit([&] { return other.Call(service, inputs, nullptr) == 0; }, &error))
        << error << other.ErrorText();
    other.Logout();
  }

  // What a tool's Refresh loads again for the kind.
  static void Refresh(const Kind& k) {
    RefreshInProgress = true;
    DM()->GetNames(k.ClassKey);
    if (k.ClassKey == 2) DM()->LoadClassFacts(AuditGroupClass, true);
    RefreshInProgress = false;
  }

  // The services called, in order.
  static std::string Services(const QStringList& calls) {
    QStringList names;
    for (const QString& line : calls) names << line.section(QLatin1Char(' '), 0, 0);
    return names.join(QLatin1Char(' ')).toStdString();
  }

  static QString Text(const Kind& k, int key) {
    QString text;
    DM()->GetObjStrVal(k.ClassKey, key, k.TextFact, text);
    return text;
  }

  TCountingMainWindow Window;
};

TEST_F(LockedEditsTest, AnEditSurvivesReselectAndReloadsAndIsWhatTheCommitSends) {
  int n = 0;
  for (const Kind& k : Kinds)
    for (Order order : {Order::AfterOwnCommit, Order::OtherCommitsBeforeTheLock, Order::OtherCommitsThenRefresh}) {
      ++n;
      SCOPED_TRACE(std::string(k.Name) + " order " + std::to_string(static_cast<int>(order)));
      // The tool shows the objects; this session commits C once.
      for (int key : {k.A, k.B, k.C}) ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, key, false, false)) << key;
      ASSERT_TRUE(DM()->LockObject(k.ClassKey, k.C));
      ASSERT_TRUE(DM()->SetObjStrVal(k.ClassKey, k.C, k.TextFact, QStringLiteral("C edit %1").arg(n)));
      ASSERT_NO_FATAL_FAILURE(Commit());
      ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, k.A, false, false));

      if (order == Order::OtherCommitsBeforeTheLock) {
        ASSERT_NO_FATAL_FAILURE(OtherSessionCommits(k, "Elsewhere before " + std::to_string(n)));
      }
      const qsizetype beforeLock = NewCallLog().size();
      Window.LockedClasses.clear();
      ASSERT_TRUE(DM()->LockObject(k.ClassKey, k.A));
      EXPECT_TRUE(DM()->IsFull(k.ClassKey, k.A));  // the user edits the server's full copy
      // Only another session's commit is a change the window hears of; this session's reloads nothing.
      EXPECT_EQ(Window.LockedClasses,
                order == Order::OtherCommitsBeforeTheLock ? std::vector<int>{k.ClassKey} : std::vector<int>{});
      if (order == Order::AfterOwnCommit) {
        EXPECT_EQ(Services(NewCallLog().mid(beforeLock)), "KVO_LockObject");
      }
      const QString edit = QStringLiteral("A edit %1").arg(n);
      ASSERT_TRUE(DM()->SetObjStrVal(k.ClassKey, k.A, k.TextFact, edit));
      if (order == Order::OtherCommitsThenRefresh) {
        ASSERT_NO_FATAL_FAILURE(OtherSessionCommits(k, "Elsewhere after " + std::to_string(n)));
        Refresh(k);
      }

      // B shown, then A again, as a tool's selection loads them.
      ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, k.B, false, false));
      ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, k.A, false, false));
      EXPECT_EQ(Text(k, k.A).toStdString(), edit.toStdString());
      EXPECT_TRUE(DM()->IsModified(k.ClassKey, k.A));
      EXPECT_TRUE(DM()->IsFull(k.ClassKey, k.A));
      // Even a locked copy not marked Full is not replaced by a load that is not forced.
      DM()->GetObjList(k.ClassKey)->FindObject(k.A)->Full = false;
      ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, k.A, false, false));
      EXPECT_EQ(Text(k, k.A).toStdString(), edit.toStdString());

      const qsizetype mark = NewCallLog().size();
      ASSERT_NO_FATAL_FAILURE(Commit());
      const QStringList defines = NewCallLog().mid(mark).filter(QStringLiteral("KVO_Define"));
      EXPECT_TRUE(defines.join(QLatin1Char('\n')).contains(QLatin1Char('"') + edit + QLatin1Char('"')))
          << defines.join(QLatin1Char('\n')).toStdString();
      // And the server has it.
      ASSERT_TRUE(DM()->GetFullObject(k.ClassKey, k.A, true, false));
      EXPECT_EQ(Text(k, k.A).toStdString(), edit.toStdString());
    }
}

}  // namespace
