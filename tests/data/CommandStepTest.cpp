// A command over several objects against the real server: every lock first,
// a refusal that leaves nothing changed and no lock of the command behind,
// and an Undo of one object that takes the whole command back, and only it:
// what the user did before it (an edit, a lock, a new object) stays, a later
// command on the same objects goes back first, an earlier one on others never.
#include <QCoreApplication>

#include "data/ClassFactServerLists.h"
#include "src/data/RCommandStep.h"
#include "stubs/CoreTestSupport.h"

namespace {

using W = WireSession;

struct Core : CoreTest {
  using CoreTest::LoginSecond;
  using CoreTest::RunCommit;
};

constexpr int Categories = 170, CategoryName = 992;
constexpr int A = 101, B = 102, C = 103;

class CommandStepTest : public ClassFactServerLists {
 protected:
  void SetUp() override {
    ClassFactServerLists::SetUp();
    for (int key : {A, B, C}) ASSERT_TRUE(DM()->GetFullObject(Categories, key, false, false)) << key;
  }
  void TearDown() override {
    DM()->ReleaseAll(true);
    ClassFactServerLists::TearDown();
  }
  // As the main window saves: the list's define, the commit, the release.
  static void Save() {
    TRAdminObjList* list = DM()->GetObjList(Categories);
    ASSERT_NE(list, nullptr);
    const auto r = Core::RunCommit([&](QString&) { return list->CommitObjects() ? 0 : 1; }, true);
    ASSERT_TRUE(r.Committed) << r.EndError.toStdString() << r.DefineError.toStdString();
    list->AfterCommit();
    DM()->ReleaseAll(false);
  }
  // The name as another session reads it.
  static std::string StoredName(int key) {
    AddUser(Server().DbFile(), "editor", 1);  // whichever test reads first
    auto values = W::ReadFactsElsewhere(Server(), "editor", Categories, key, {CategoryName});
    return values.count(CategoryName) ? values[CategoryName] : std::string("(none)");
  }
  static QString Name(int key) {
    QString name;
    DM()->GetObjStrVal(Categories, key, CategoryName, name);
    return name;
  }
  // Whether a second session can take the object's lock (it gives it back at once).
  static bool FreeOnServer(W& other, int key) {
    if (other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Categories), W::Int(key)}, nullptr) != 0)
      return false;
    other.Call("KVO_ReleaseObject", {W::Int(other.SessionId), W::Int(Categories), W::Int(key), W::Int(0)}, nullptr);
    return true;
  }
};

TEST_F(CommandStepTest, ARefusedLockChangesNothingAndGivesBackTheLocksTaken) {
  W other;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Categories), W::Int(C)}, nullptr), 0)
      << other.ErrorText();
  const QString before[] = {Name(A), Name(B)};

  TRCommandStep step;
  step.Add(Categories, A).Add(Categories, QList<int>{B, C, A});
  EXPECT_EQ(step.Objects().size(), 3u);
  EXPECT_FALSE(step.LockAll());
  EXPECT_EQ(step.Refused(), TRObjRef(Categories, C));
  for (int key : {A, B}) {
    EXPECT_FALSE(DM()->IsLocked(Categories, key)) << key;
    EXPECT_TRUE(FreeOnServer(other, key)) << key;
  }
  EXPECT_EQ(Name(A), before[0]);
  EXPECT_EQ(Name(B), before[1]);
  EXPECT_FALSE(DM()->CommandJournal().Holds({Categories, A}));

  // A lock held before the command stays held after its refusal.
  ASSERT_TRUE(DM()->LockObject(Categories, B));
  TRCommandStep again;
  EXPECT_FALSE(again.Add(Categories, QList<int>{A, B, C}).LockAll());
  EXPECT_TRUE(DM()->IsLocked(Categories, B));
  EXPECT_FALSE(FreeOnServer(other, B));
  EXPECT_TRUE(FreeOnServer(other, A));

  // Once the other session lets go, the same command takes all three.
  other.Logout();
  EXPECT_TRUE(again.LockAll());
  for (int key : {A, B, C}) EXPECT_TRUE(DM()->IsLocked(Categories, key)) << key;
}

TEST_F(CommandStepTest, UndoOfAnyObjectTakesTheWholeCommandBack) {
  const QString stored[] = {Name(A), Name(B)};
  // A command of its own on C, which the Undo below must leave alone.
  TRCommandStep unrelated;
  ASSERT_TRUE(unrelated.Add(Categories, C).LockAll());
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("Kept")));

  for (int undone : {A, B, -1}) {  // -1: Undo of the object the command made
    SCOPED_TRACE(undone);
    TRCommandStep step;
    ASSERT_TRUE(step.Add(Categories, A).Add(Categories, B).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("Änderung ★")));
    ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
    const int made = DM()->NewObject(Categories);
    ASSERT_GT(made, 0);
    step.Made(Categories, made);
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, made, CategoryName, QStringLiteral("Made")));

    const std::vector<TRObjRef> back = DM()->TakeBackCommand(Categories, undone < 0 ? made : undone);
    EXPECT_EQ(back.size(), 3u);
    EXPECT_EQ(Name(A), stored[0]);
    EXPECT_EQ(Name(B), stored[1]);
    EXPECT_FALSE(DM()->IsObsolete(Categories, B));
    EXPECT_FALSE(DM()->IsModified(Categories, A));
    EXPECT_FALSE(DM()->IsModified(Categories, B));
    EXPECT_TRUE(DM()->ObjNotFound(Categories, made));
    // Still the user's to edit.
    EXPECT_TRUE(DM()->IsLocked(Categories, A));
    EXPECT_TRUE(DM()->IsLocked(Categories, B));
    EXPECT_EQ(Name(C), QStringLiteral("Kept"));
    EXPECT_TRUE(DM()->TakeBackCommand(Categories, A).empty()) << "taken back once";
  }

  // A command that shares an object with an earlier one goes back alone:
  // the earlier one stays (see UndoTakesBackThatCommandOnly).
  TRCommandStep first, second;
  ASSERT_TRUE(first.Add(Categories, A).LockAll());
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("First")));
  ASSERT_TRUE(second.Add(Categories, B).Add(Categories, C).LockAll());
  ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
  EXPECT_EQ(DM()->TakeBackCommand(Categories, B).size(), 2u);
  EXPECT_FALSE(DM()->IsObsolete(Categories, B));
  EXPECT_EQ(Name(A), QStringLiteral("First"));
  EXPECT_EQ(DM()->TakeBackCommand(Categories, A).size(), 1u);
  EXPECT_EQ(Name(A), stored[0]);

  // A fact the command made leaves its class's fact definitions with it, so
  // nothing keeps a pointer to the fact once it is gone.
  ASSERT_TRUE(DM()->LoadClassFacts(Categories, false));
  const int factsBefore = DM()->GetFactCount(Categories);
  TRCommandStep withFact;
  ASSERT_TRUE(withFact.Add(Categories, A).LockAll());
  const int fact = DM()->NewObject(2);
  ASSERT_GT(fact, 0);
  ASSERT_TRUE(DM()->SetObjVal(2, fact, 20014, Categories, {}));
  DM()->AddFactToClass(fact);
  withFact.Made(2, fact);
  ASSERT_EQ(DM()->GetFactCount(Categories), factsBefore + 1);
  EXPECT_EQ(DM()->TakeBackCommand(Categories, A).size(), 2u);
  EXPECT_TRUE(DM()->ObjNotFound(2, fact));
  EXPECT_EQ(DM()->GetFactCount(Categories), factsBefore);

  // Save and Cancel end every recorded command.
  DM()->ResetLists(true);
  EXPECT_TRUE(DM()->CommandJournal().Empty());
}

// The user's own work before the command: an edit of one of its objects, a
// lock of their own on another, a new object the command renames. Undo of
// the command from any of its objects leaves all three as they were (a
// TakeBackCommand that reads the objects again from the server loses the
// edit, one that removes every new object loses the user's); saved, the
// command's change and the user's edit are both stored.
TEST_F(CommandStepTest, UndoTakesBackThatCommandOnly) {
  const QString stored[] = {Name(A), Name(B)};
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("Mine")));
  ASSERT_TRUE(DM()->LockObject(Categories, B));
  const int mine = DM()->NewObject(Categories);
  ASSERT_GT(mine, 0);
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, mine, CategoryName, QStringLiteral("New of mine")));
  // An earlier command on other objects, which no Undo below touches.
  TRCommandStep earlier;
  ASSERT_TRUE(earlier.Add(Categories, C).LockAll());
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("Earlier")));

  W other;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
  int made = 0;
  const auto command = [&](TRCommandStep& step) {
    ASSERT_TRUE(step.Add(Categories, A).Add(Categories, B).Add(Categories, mine).LockAll());
    ASSERT_TRUE(DM()->SetObsolete(Categories, A, true));
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QStringLiteral("Renamed B")));
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, mine, CategoryName, QStringLiteral("Renamed new")));
    made = DM()->NewObject(Categories);
    ASSERT_GT(made, 0);
    step.Made(Categories, made);
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, made, CategoryName, QStringLiteral("Made")));
  };
  for (const char* undone : {"edited", "locked", "new", "made"}) {
    SCOPED_TRACE(undone);
    TRCommandStep step;
    ASSERT_NO_FATAL_FAILURE(command(step));
    const std::string on = undone;
    const int key = on == "edited" ? A : on == "locked" ? B : on == "new" ? mine : made;
    EXPECT_EQ(DM()->CommandJournal().StepsBack({Categories, key}).size(), 1u);
    EXPECT_EQ(DM()->TakeBackCommand(Categories, key).size(), 4u);
    EXPECT_EQ(Name(A), QStringLiteral("Mine"));
    EXPECT_FALSE(DM()->IsObsolete(Categories, A));
    EXPECT_TRUE(DM()->IsModified(Categories, A));
    EXPECT_EQ(Name(B), stored[1]);
    EXPECT_FALSE(DM()->IsModified(Categories, B));
    EXPECT_FALSE(FreeOnServer(other, B)) << "the user's own lock is held still";
    ASSERT_FALSE(DM()->ObjNotFound(Categories, mine));
    EXPECT_TRUE(DM()->IsCreated(Categories, mine));
    EXPECT_EQ(Name(mine), QStringLiteral("New of mine"));
    EXPECT_TRUE(DM()->ObjNotFound(Categories, made));
    EXPECT_EQ(Name(C), QStringLiteral("Earlier"));
    EXPECT_TRUE(DM()->CommandJournal().Holds({Categories, C}));
  }

  // A later command that shares an object goes back first; the question says two go.
  TRCommandStep command1, later;
  ASSERT_NO_FATAL_FAILURE(command(command1));
  QCoreApplication::processEvents();  // the command is over: the next step is another
  ASSERT_TRUE(later.Add(Categories, B).Add(Categories, C).LockAll());
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QStringLiteral("Later B")));
  EXPECT_EQ(DM()->CommandJournal().StepsBack({Categories, mine}).size(), 2u);
  EXPECT_EQ(DM()->CommandJournal().StepsBack({Categories, C}).size(), 2u) << "the earlier command and the later";
  DM()->TakeBackCommand(Categories, mine);
  EXPECT_EQ(Name(B), stored[1]);
  EXPECT_EQ(Name(A), QStringLiteral("Mine"));
  EXPECT_EQ(Name(C), QStringLiteral("Earlier")) << "as it was before the later command";
  EXPECT_TRUE(DM()->ObjNotFound(Categories, made));

  // Saved after the command, the user's edit and the command's change are both stored.
  TRCommandStep saved;
  ASSERT_NO_FATAL_FAILURE(command(saved));
  other.Logout();
  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(StoredName(A), "Mine");
  EXPECT_EQ(StoredName(B), "Renamed B");
  EXPECT_EQ(StoredName(C), "Earlier");
}

// Work done after the command: Undo reverses the command's own change on the
// objects as they are now. A renamed after the command keeps that name while
// its obsolete mark goes; a name the command wrote and the user typed over
// keeps the user's; a new object the command made goes, and the question can
// name it when the user changed it since. Saved, another session reads exactly that.
TEST_F(CommandStepTest, UndoKeepsWhatWasDoneAfterTheCommand) {
  const QString stored = Name(C);
  int made = 0;
  {
    TRCommandStep step;
    ASSERT_TRUE(step.Add(Categories, A).Add(Categories, B).Add(Categories, C).LockAll());
    ASSERT_TRUE(DM()->SetObsolete(Categories, A, true));
    ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("By the command")));
    made = DM()->NewObject(Categories);
    ASSERT_GT(made, 0);
    step.Made(Categories, made);
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, made, CategoryName, QStringLiteral("Made by the command")));
  }
  QCoreApplication::processEvents();  // the command is over once its event loop moves on
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("Renamed after")));
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("Typed over")));
  EXPECT_TRUE(DM()->MadeAndChangedSince({Categories, B}).empty()) << "the made object is as the command left it";
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, made, CategoryName, QStringLiteral("Made, then changed")));
  EXPECT_EQ(DM()->MadeAndChangedSince({Categories, B}), std::vector<TRObjRef>{TRObjRef(Categories, made)});

  EXPECT_EQ(DM()->TakeBackCommand(Categories, B, true).size(), 4u);
  EXPECT_FALSE(DM()->IsObsolete(Categories, A));
  EXPECT_FALSE(DM()->IsObsolete(Categories, B));
  EXPECT_EQ(Name(A), QStringLiteral("Renamed after"));
  EXPECT_EQ(Name(C), QStringLiteral("Typed over"));
  EXPECT_TRUE(DM()->IsModified(Categories, A));
  EXPECT_FALSE(DM()->IsModified(Categories, B)) << "nothing of B was changed since";
  EXPECT_FALSE(DM()->IsLocked(Categories, B)) << "the step's lock given back";
  EXPECT_TRUE(DM()->IsLocked(Categories, A)) << "the lock the later edit needs stays";
  EXPECT_TRUE(DM()->ObjNotFound(Categories, made));

  ASSERT_NO_FATAL_FAILURE(Save());
  EXPECT_EQ(StoredName(A), "Renamed after");
  EXPECT_EQ(StoredName(C), "Typed over");
  EXPECT_NE(stored, QStringLiteral("Typed over"));
  W reader;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(reader));
  for (int key : {A, B}) EXPECT_TRUE(FreeOnServer(reader, key)) << key;
  reader.Logout();

  // A tool's lock helper whose step is gone before the command changes
  // anything: the change still counts as the command's, the edit after it not.
  const auto lockBoth = [] {
    TRCommandStep step;
    return step.Add(Categories, A).Add(Categories, B).LockAll();
  };
  ASSERT_TRUE(lockBoth());
  ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
  QCoreApplication::processEvents();
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QStringLiteral("B after")));
  EXPECT_EQ(DM()->TakeBackCommand(Categories, A, true).size(), 2u);
  EXPECT_FALSE(DM()->IsObsolete(Categories, B));
  EXPECT_EQ(Name(B), QStringLiteral("B after"));
}

// A step that only took locks (a tool locking as an edit begins) is no
// command of its own: the step of the command that follows on its objects
// joins it, so Undo counts and takes back one command and gives back the
// locks of both; what the user did between the two stays. A step that changed
// or made something is a command of its own.
TEST_F(CommandStepTest, AStepThatOnlyLockedIsPartOfTheCommandAfterIt) {
  const QString stored[] = {Name(A), Name(B), Name(C)};
  const auto steps = [](int key) { return DM()->CommandJournal().StepsBack({Categories, key}).size(); };
  {
    TRCommandStep locks;
    ASSERT_TRUE(locks.Add(Categories, A).Add(Categories, B).LockAll());
  }
  QCoreApplication::processEvents();
  ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("Mine, between")));
  {
    TRCommandStep command;
    ASSERT_TRUE(command.Add(Categories, A).Add(Categories, B).LockAll());
    ASSERT_TRUE(DM()->SetObsolete(Categories, A, true));
    ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(steps(A), 1u);
  EXPECT_EQ(steps(B), 1u);
  DM()->TakeBackCommand(Categories, B, true);
  EXPECT_FALSE(DM()->IsObsolete(Categories, A));
  EXPECT_FALSE(DM()->IsObsolete(Categories, B));
  EXPECT_EQ(Name(A), QStringLiteral("Mine, between"));
  EXPECT_TRUE(DM()->IsLocked(Categories, A)) << "the lock the user's edit needs stays";
  EXPECT_FALSE(DM()->IsLocked(Categories, B)) << "the lock the first step took is given back";

  // One command: its locks, its step on more objects, its change, then a step on objects it holds.
  {
    TRCommandStep locks;
    ASSERT_TRUE(locks.Add(Categories, B).LockAll());
    TRCommandStep more;
    ASSERT_TRUE(more.Add(Categories, B).Add(Categories, C).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QStringLiteral("Renamed by the command")));
    ASSERT_TRUE(DM()->SetObsolete(Categories, C, true));
    TRCommandStep follows;
    ASSERT_TRUE(follows.Add(Categories, C).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("Renamed too")));
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(steps(C), 1u);
  DM()->TakeBackCommand(Categories, C, true);
  EXPECT_EQ(Name(B), stored[1]);
  EXPECT_EQ(Name(C), stored[2]);
  EXPECT_FALSE(DM()->IsObsolete(Categories, C));
  EXPECT_FALSE(DM()->IsLocked(Categories, B));

  // Two commands, each over once its event loop moved on.
  for (const char* name : {"first", "second"}) {
    TRCommandStep command;
    ASSERT_TRUE(command.Add(Categories, B).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QString::fromLatin1(name)));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(steps(B), 2u);
  DM()->TakeBackCommand(Categories, B, true);
  EXPECT_EQ(Name(B), stored[1]);

  // The command after the locks refused in a later round (C held elsewhere):
  // the locks' step stays, and Undo gives back its lock.
  W other;
  ASSERT_NO_FATAL_FAILURE(Core::LoginSecond(other));
  ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(Categories), W::Int(C)}, nullptr), 0);
  {
    TRCommandStep locks;
    ASSERT_TRUE(locks.Add(Categories, B).LockAll());
  }
  QCoreApplication::processEvents();
  {
    TRCommandStep command;
    ASSERT_TRUE(command.Add(Categories, B).LockAll());
    EXPECT_FALSE(command.Add(Categories, C).LockAll());
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(steps(B), 1u);
  EXPECT_EQ(steps(C), 0u);
  DM()->TakeBackCommand(Categories, B, true);
  EXPECT_FALSE(DM()->IsLocked(Categories, B));
  other.Logout();
}

// The user's edit is no command: the locks taken as it begins record nothing,
// and its write, made under a step, leaves the journal however many objects
// it wrote. Undo of a command keeps the edits made after it, also after a step
// that only locked.
TEST_F(CommandStepTest, AnEditIsNoCommandHoweverManyObjectsItWrites) {
  const auto steps = [](int key) { return DM()->CommandJournal().StepsBack({Categories, key}).size(); };
  {
    TRCommandStep command;
    ASSERT_TRUE(command.Add(Categories, A).Add(Categories, B).LockAll());
    ASSERT_TRUE(DM()->SetObsolete(Categories, A, true));
    ASSERT_TRUE(DM()->SetObsolete(Categories, B, true));
  }
  QCoreApplication::processEvents();
  const auto edit = [](const std::vector<int>& keys, const QString& name) {
    TRCommandStep locks;
    for (int key : keys) locks.Add(Categories, key);
    ASSERT_TRUE(locks.LocksOnly().LockAll());
    QCoreApplication::processEvents();
    TRCommandStep write;
    for (int key : keys) write.Add(Categories, key);
    ASSERT_TRUE(write.LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, keys.front(), CategoryName, name));
    write.EndEdit();
    QCoreApplication::processEvents();
  };
  ASSERT_NO_FATAL_FAILURE(edit({A, B, C}, QStringLiteral("Typed after")));
  EXPECT_EQ(steps(A), 1u);
  EXPECT_EQ(steps(C), 0u) << "the edit's locks and write left no step";
  DM()->TakeBackCommand(Categories, B, true);
  EXPECT_FALSE(DM()->IsObsolete(Categories, A));
  EXPECT_FALSE(DM()->IsObsolete(Categories, B));
  EXPECT_EQ(Name(A), QStringLiteral("Typed after"));
  EXPECT_TRUE(DM()->IsLocked(Categories, A)) << "the edit keeps its lock";

  // A write of two objects is an edit too.
  {
    TRCommandStep write;
    ASSERT_TRUE(write.Add(Categories, B).Add(Categories, C).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, B, CategoryName, QStringLiteral("Both")));
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, C, CategoryName, QStringLiteral("Both too")));
    write.EndEdit();
  }
  QCoreApplication::processEvents();
  EXPECT_EQ(steps(B), 0u);
  EXPECT_EQ(steps(C), 0u);

  // After a command's step that only locked, an edit leaves it a step of locks:
  // the command after it takes back its own change alone.
  {
    TRCommandStep locks;
    ASSERT_TRUE(locks.Add(Categories, A).LockAll());
  }
  QCoreApplication::processEvents();
  {
    TRCommandStep write;
    ASSERT_TRUE(write.Add(Categories, A).LockAll());
    ASSERT_TRUE(DM()->SetObjStrVal(Categories, A, CategoryName, QStringLiteral("Typed again")));
    write.EndEdit();
  }
  QCoreApplication::processEvents();
  {
    TRCommandStep command;
    ASSERT_TRUE(command.Add(Categories, A).LockAll());
    ASSERT_TRUE(DM()->SetObsolete(Categories, A, true));
  }
  QCoreApplication::processEvents();
  DM()->TakeBackCommand(Categories, A, true);
  EXPECT_FALSE(DM()->IsObsolete(Categories, A));
  EXPECT_EQ(Name(A), QStringLiteral("Typed again"));
  EXPECT_TRUE(DM()->TakeBackCommand(Categories, C, true).empty());
  EXPECT_EQ(Name(B), QStringLiteral("Both"));
  EXPECT_EQ(Name(C), QStringLiteral("Both too"));
}

}  // namespace
