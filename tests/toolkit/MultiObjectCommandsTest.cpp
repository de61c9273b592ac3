// Every command that changes several objects (docs/structure.md lists them),
// through its tool in the real main window on the server, as one step:
// (a) with one of its objects held by a second session nothing changes, in
//     the window or at Save, the message names the held object and no lock
//     of the command is left;
// (b) the command, then Undo: after Save a second session reads exactly what
//     was stored before;
// (c) the command and Save: the second session reads the change.
// And the same from a window where the user has work of their own before the
// command: an edit of one of its objects, a lock of their own on another, a
// new object the command touches. Refused, all three stay as they were (the
// lock held); the command and Undo leave them as they were too (not read again
// from the server, not removed); the command saved, the second session reads
// the user's edit beside the command's change.
#include <QApplication>
#include <QLocale>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <gtest/gtest.h>

#include "src/app/ConfigError.h"
#include "src/app/ConfigLoomstead.h"
#include "src/data/FactKeys.h"
#include "src/data/RDataMan.h"
#include "src/data/kinds/RAdminListFactBased.h"
#include "src/stubs/DiagnosticStubs.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/toolkit/BaseMaint.h"
#include "src/toolkit/QvaCategories.h"
#include "stubs/StubTestSupport.h"
#include "support/MainWindowEnvironment.h"
#include "support/Screenshots.h"
#include "support/ServerFixture.h"
#include "support/WireSession.h"
#include "toolkit/commands/CommandTable.h"
#include "toolkit/commands/CommandTableTest.h"

std::vector<TCommandRow>& CommandRows() {
  static std::vector<TCommandRow> rows;
  return rows;
}

std::string StoredFacts(const CorvexServer& server, int classKey, int key, const std::vector<int>& facts,
                        const std::string& user) {
  std::string text;
  for (const auto& [fact, value] : WireSession::ReadFactsElsewhere(server, user, classKey, key, {facts.begin(), facts.end()}))
    text += std::to_string(fact) + '=' + value + '\n';
  return text;
}

std::function<std::vector<int>(const CorvexServer&)> StoredList(int key, int listFact, int refClass) {
  return [=](const CorvexServer& server) { return WireSession::ReadSubsetElsewhere(server, "reader", key, listFact, refClass); };
}

std::function<std::vector<int>(const CorvexServer&)> StoredMembers(int classKey, int ownerFact, int owner) {
  return [=](const CorvexServer& server) {
    std::vector<int> keys;
    WireSession reader;
    std::string error;
    if (!reader.Login(server, "reader", error)) return keys;
    std::vector<nqw::wire::Value> out;
    const auto in = WireSession::Inputs("KVO_GetFactBased", {{1, WireSession::Int(reader.SessionId)}, {2, WireSession::Int(2)},
                                                             {3, WireSession::Int(classKey)}, {7, WireSession::Int(1)},
                                                             {8, WireSession::Ints({ownerFact})}});
    if (reader.Call("KVO_GetFactBased", in, &out, &error) == 0)
      for (size_t i = 0; i < out.at(3).Size(); ++i) {
        const std::string of = out.at(8).Size() > i ? std::string(out.at(8).At(i).Text()) : std::string();
        if (of == std::to_string(owner) || (owner == 0 && (of.empty() || of == "0"))) keys.push_back(out.at(3).At(i).Int());
      }
    reader.Logout();
    std::sort(keys.begin(), keys.end());
    return keys;
  };
}

TRObjRef MadeBy(int classKey, const std::function<void()>& does) {
  TRDataMan* dm = GetDataMan();
  const auto made = [&] {
    std::set<int> keys;
    int key = 0;
    dm->ObjIterInit(classKey, key);
    while (dm->ObjIterNext(classKey, key))
      if (dm->IsCreated(classKey, key)) keys.insert(key);
    return keys;
  };
  const std::set<int> had = made();
  does();
  for (int key : made())
    if (!had.count(key)) return {classKey, key};
  ADD_FAILURE() << "nothing of class " << classKey << " was made";
  return {0, 0};
}

void PrintTo(const TCommandRow& row, std::ostream* os) { *os << row.Name; }

namespace {

[[maybe_unused]] auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new MainWindowEnvironment);

using W = WireSession;

class MultiObjectCommandsTest : public TCommandTableTest {
 protected:
  // Save; true when the commit said it succeeded.
  bool Save(TfrmBaseMaint* tool) {
    Window->btnCommit->click();
    Activate(tool);
    bool saved = false;
    if (TfrmConfigError* form = Window->ErrorForm())
      for (int i = 0; i < form->RowCount(); ++i)
        saved |= form->RowText(i, 3) == QStringLiteral("The commit process was successful");
    return saved;
  }
  std::string Stored() const { return GetParam().Stored(*FServer); }
  // The tool as the user sees it on a 1280 x 800 screen, kept for a look (build/screenshots).
  void Picture(TfrmBaseMaint* tool, const char* when) {
    Window->setGeometry(0, 0, 1280, 800);
    QApplication::processEvents();
    tool->grab().save(ScreenshotPath(QString::fromStdString(GetParam().Name + '_' + when + ".png")));
  }
  // The server refuses this session's next release of its locks.
  static void RefuseTheNextRelease() {
    QString error;
    ASSERT_EQ(DIAG_FailNext(QStringLiteral("KVO_ReleaseObject"), 1, QStringLiteral("No release today"), error), 0)
        << error.toStdString();
  }
  // After a commit or cancel: Undo asks about no command (question), the journal holds none of the row's
  // objects, and none of them is changed.
  static void ExpectNothingToTakeBack(const QString& question) {
    EXPECT_FALSE(question.startsWith(QStringLiteral("Undo the command"))) << question.toStdString();
    TRDataMan* dm = GetDataMan();
    for (const TRObjRef& object : GetParam().Objects()) {
      const TRObjRef client = GetParam().ClientKey ? GetParam().ClientKey(object) : object;
      EXPECT_FALSE(dm->CommandJournal().Holds(client)) << object.first << '/' << object.second;
      if (!dm->ObjNotFound(client.first, client.second))
        EXPECT_FALSE(dm->IsModified(client.first, client.second)) << object.first << '/' << object.second;
    }
  }
  // Whether another session can take the object's lock now (given back at once).
  bool FreeOnServer(const TRObjRef& object) const {
    return W::LockableElsewhere(*FServer, "reader", object.first, object.second);
  }
};

TEST_P(MultiObjectCommandsTest, TheCommandIsOneStep) {
  const TCommandRow& row = GetParam();
  TfrmBaseMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  if (row.Prepare) {
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Prepare(tool));
    ASSERT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
  }
  const std::string before = Stored();

  {
    SCOPED_TRACE("(a) one object held by another session");
    Lock(tool);
    const std::vector<TRObjRef> objects = row.Objects();
    const TRObjRef held = row.Held();
    ASSERT_NE(std::find(objects.begin(), objects.end(), held), objects.end()) << "the held object is the command's";
    W other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "holder", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(held.first), W::Int(held.second)},
                         nullptr, &error),
              0)
        << error;
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    Shown.clear();
    row.Run(tool);
    const QString named = QStringLiteral("The object %1 of class %2 is locked by holder.").arg(held.second).arg(held.first);
    EXPECT_TRUE(Shown.join(u'|').contains(named)) << Shown.join(u'|').toStdString();
    for (const TRObjRef& object : objects) {
      EXPECT_FALSE(dm->IsModified(object.first, object.second)) << object.first << '/' << object.second;
      if (object != held) {
        EXPECT_TRUE(FreeOnServer(object)) << "left locked: " << object.first << '/' << object.second;
      }
    }
    Picture(tool, "refused");
    other.Logout();
    Save(tool);
    EXPECT_EQ(Stored(), before);
  }
  {
    SCOPED_TRACE("(b) the command, then Undo");
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    if (row.Undo)
      row.Undo(tool);
    else
      tool->Undo();
    QApplication::processEvents();
    Picture(tool, "undone");
    Save(tool);
    EXPECT_EQ(Stored(), before);
  }
  {
    SCOPED_TRACE("(b') the command, then Cancel, the lock release refused by the server");
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    RefuseTheNextRelease();
    Window->btnCancel->click();
    Activate(tool);
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    ExpectNothingToTakeBack(UndoQuestion(tool));
    Save(tool);
    EXPECT_EQ(Stored(), before);
  }
  {
    SCOPED_TRACE("(c) the command, saved, the lock release refused by the server");
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    RefuseTheNextRelease();
    EXPECT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
    const std::string saved = Stored();
    EXPECT_NE(saved, before);
    // The commit ended the command: Undo, where the tool stands after Save, has nothing of it to write over
    // what is stored now (the row's own Undo expects the command back, and is not the case here).
    ExpectNothingToTakeBack(UndoQuestion(tool));
    tool->Undo();
    QApplication::processEvents();
    Save(tool);
    EXPECT_EQ(Stored(), saved);
  }
}

// Every fact value the client holds of a fact-based object (a reference
// subset by the keys it holds, in order); empty for another kind or when gone.
std::map<int, std::string> Values(const TRObjRef& object) {
  TRDataMan* dm = GetDataMan();
  const auto [c, o] = object;
  std::map<int, std::string> values;
  if (c <= 0 || o <= 0 || dm->ObjNotFound(c, o) || !dynamic_cast<TRAdminList_FactBased*>(dm->GetObjList(c)))
    return values;
  int cursor = 0, fact = 0;
  dm->FactIterInit(c, cursor);
  while (dm->FactIterNext(c, cursor, fact)) {
    const int type = dm->GetFactType(c, fact);
    if (type == ftImage) continue;
    // A subset of a class whose names this client never read: nothing here changed it, nor can read it.
    if (type == ftReferenceSubset && dm->GetNameFact(dm->GetObjRefKey(2, fact, factkeys::fkRefClass)) <= 0) continue;
    std::string& text = values[fact];
    if (type == ftReferenceSubset) {
      QList<int> keys;
      dm->BinRefGetKeys(c, o, fact, keys, false);
      std::sort(keys.begin(), keys.end());
      for (int key : keys) text += std::to_string(key) + ',';
    } else {
      QString value;
      dm->GetObjStrVal(c, o, fact, value);
      text = value.toStdString();
    }
  }
  return values;
}

// What the client holds of an object: its state and every fact value, so that any change shows.
std::string Local(const TRObjRef& object) {
  TRDataMan* dm = GetDataMan();
  const auto [c, o] = object;
  if (c <= 0 || o <= 0) return {};
  std::string text = std::to_string(c) + '/' + std::to_string(o);
  if (dm->ObjNotFound(c, o)) return text + " gone\n";
  text += std::string(dm->IsObsolete(c, o) ? " obsolete" : "") + (dm->IsModified(c, o) ? " modified" : "") +
          (dm->IsCreated(c, o) ? " created" : "") + (dm->IsLocked(c, o) ? " locked" : "");
  if (!dynamic_cast<TRAdminList_FactBased*>(dm->GetObjList(c))) {
    QString name, categories;
    dm->GetObjectName(c, o, name);
    // With a default category chosen, the categories too: the tools write it beside a change.
    const int fact = DefaultCategory.isEmpty() ? 0 : GetCategoriesFactKey(c);
    if (!fact) return text + ' ' + name.toStdString() + '\n';
    dm->GetObjStrVal(c, o, fact, categories);
    return text + ' ' + name.toStdString() + " categories " + categories.toStdString() + '\n';
  }
  for (const auto& [fact, value] : Values(object)) text += ' ' + std::to_string(fact) + '=' + value;
  return text + '\n';
}

// A text fact of a stored fact-based object that the user may edit: the one
// asked for, else one whose name says it describes, else any text fact but the name.
int EditableTextFact(const TRObjRef& object, int asked, const std::set<int>& except = {}) {
  TRDataMan* dm = GetDataMan();
  const auto [c, o] = object;
  if (dm->ObjNotFound(c, o) || dm->IsCreated(c, o) || !dynamic_cast<TRAdminList_FactBased*>(dm->GetObjList(c))) return 0;
  int cursor = 0, fact = 0, found = 0;
  dm->FactIterInit(c, cursor);
  while (dm->FactIterNext(c, cursor, fact)) {
    if (dm->GetFactType(c, fact) != ftText || fact == dm->GetNameFact(c) || except.count(fact) ||
        !dm->IsFactEditable(c, o, fact))
      continue;
    if (asked) {
      if (fact == asked) return fact;
      continue;
    }
    QString name;
    dm->GetObjectName(2, fact, name);
    if (name.contains(QStringLiteral("desc"), Qt::CaseInsensitive)) return fact;
    if (!found) found = fact;
  }
  return found;
}

class UsersOwnWorkTest : public MultiObjectCommandsTest {};

TEST_P(UsersOwnWorkTest, TheUsersOwnWorkStays) {
  const TCommandRow& row = GetParam();
  TfrmBaseMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  if (row.Prepare) {
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Prepare(tool));
    ASSERT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
  }
  const std::string before = Stored();

  // The user's own work: an edit, a lock, a new object.
  Lock(tool);
  const std::vector<TRObjRef> objects = row.Objects();
  const TRObjRef held = row.Held();
  // The objects above by the server's keys; the client's data may key them otherwise.
  const auto client = [&](const TRObjRef& object) { return row.ClientKey && object.first ? row.ClientKey(object) : object; };
  TRObjRef edited{0, 0}, locked{0, 0}, made{0, 0};
  int editFact = 0;
  for (const TRObjRef& object : objects) {
    if (object == held) continue;
    if (!edited.first) {
      if (const int fact = EditableTextFact(client(object), row.OwnEditFact); fact > 0) {
        edited = object, editFact = fact;
        continue;
      }
    }
    if (!locked.first && !dm->ObjNotFound(client(object).first, client(object).second)) locked = object;
  }
  const QString edit = QStringLiteral("Edited by the user");
  if (edited.first) {
    ASSERT_TRUE(dm->SetObjVal(client(edited).first, client(edited).second, editFact, 0, edit));
  }
  if (locked.first) {
    ASSERT_TRUE(dm->LockObject(client(locked).first, client(locked).second));
  }
  if (row.MakeOwn) {
    ASSERT_NO_FATAL_FAILURE(made = row.MakeOwn(tool));
  }
  const auto own = [&] { return Local(client(edited)) + Local(client(locked)) + Local(made); };
  RecordProperty("own_work", (std::to_string(edited.first) + '/' + std::to_string(edited.second) + " edited, " +
                              std::to_string(locked.first) + '/' + std::to_string(locked.second) + " locked, " +
                              std::to_string(made.first) + '/' + std::to_string(made.second) + " made"));
  const std::string mine = own();

  {
    SCOPED_TRACE("(a) one object held by another session");
    W other;
    std::string error;
    ASSERT_TRUE(other.Login(*FServer, "holder", error)) << error;
    ASSERT_EQ(other.Call("KVO_LockObject", {W::Int(other.OperatorId), W::Int(held.first), W::Int(held.second)},
                         nullptr, &error),
              0)
        << error;
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    EXPECT_EQ(own(), mine);
    if (locked.first) {
      EXPECT_FALSE(FreeOnServer(locked)) << "the user's own lock is held still";
    }
    other.Logout();
  }
  // With only the held object left to lock, the user takes that lock now.
  if (!locked.first) {
    locked = held;
    ASSERT_TRUE(dm->LockObject(client(locked).first, client(locked).second));
  }
  const std::string mineAndLock = own();
  {
    SCOPED_TRACE("(b) the command, then Undo");
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    if (row.Undo)
      row.Undo(tool);
    else
      tool->Undo();
    QApplication::processEvents();
    EXPECT_EQ(own(), mineAndLock);
    EXPECT_FALSE(FreeOnServer(locked)) << "the user's own lock is held still";
  }
  {
    SCOPED_TRACE("(c) the command, saved");
    ASSERT_NO_FATAL_FAILURE(row.Select(tool));
    row.Run(tool);
    EXPECT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
    EXPECT_NE(Stored(), before);
    if (edited.first) {
      const std::string read = StoredFacts(*FServer, edited.first, edited.second, {editFact});
      EXPECT_EQ(read, std::to_string(editFact) + '=' + edit.toStdString() + '\n');
    }
  }
}

class LaterWorkTest : public MultiObjectCommandsTest {};

// The facts asked for as a second session reads them, a null and an empty
// value alike; the class's last-update stamp, which every Save moves, left out.
std::string StoredOnly(const CorvexServer& server, const TRObjRef& object, const std::set<int>& facts) {
  std::string text;
  for (const auto& [fact, value] : WireSession::ReadFactsElsewhere(server, "reader", object.first, object.second,
                                                                   {facts.begin(), facts.end()}))
    if (facts.count(fact) && !value.empty() && GetDataMan()->GetFactType(object.first, fact) != ftDateTime &&
        // A list's member count the server keeps: none stored and 0 (a commit counting it afresh) read alike.
        !(value == "0" && GetDataMan()->GetFactType(object.first, fact) == ftReferenceSubset))
      text += std::to_string(fact) + '=' + value + '\n';
  return text;
}

// Work done after the command: on each of its objects the user edits a fact
// the command did not write (a field of its own, for a kind that keeps no
// fact values), types over one it did write, and makes a new object in a list
// it changed. Undo of the command reverses its own change on
// the objects as they are now: the edits and the new object stay (the new
// object in the list, which loses only the members the command added and gets
// back those it removed), the fact typed over keeps the user's value, every
// other fact the command wrote is as before it; after Save a second session
// reads exactly that. A new object the tool makes by a command of its own on
// the list's owner goes back first, with that command. (An Undo that puts back
// the objects as they were before the command loses the edits and the new
// object's place in the list.)
TEST_P(LaterWorkTest, TheWorkAfterTheCommandStays) {
  const TCommandRow& row = GetParam();
  TfrmBaseMaint* tool = Open();
  ASSERT_NE(tool, nullptr);
  TRDataMan* dm = GetDataMan();
  if (row.Prepare) {
    Lock(tool);
    ASSERT_NO_FATAL_FAILURE(row.Prepare(tool));
    ASSERT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
  }
  Lock(tool);
  const std::vector<TRObjRef> objects = row.Objects();
  const auto client = [&](const TRObjRef& object) { return row.ClientKey && object.first ? row.ClientKey(object) : object; };
  const std::vector<int> listBefore = row.LaterList ? row.LaterList(*FServer) : std::vector<int>{};
  ASSERT_NO_FATAL_FAILURE(row.Select(tool));
  std::map<TRObjRef, std::map<int, std::string>> before;
  for (const TRObjRef& object : objects) {
    const auto [c, o] = client(object);
    if (dm->ObjNotFound(c, o)) dm->GetFullObject(c, o, false, false);  // read, as the command will
    before[object] = Values({c, o});
  }
  row.Run(tool);
  QApplication::processEvents();
  // The facts the command wrote, object by object.
  std::map<TRObjRef, std::set<int>> written;
  for (const TRObjRef& object : objects)
    for (const auto& [fact, value] : Values(client(object)))
      if (!before[object].count(fact) || before[object][fact] != value) written[object].insert(fact);

  // The user's work after the command.
  struct TEdit {
    TRObjRef Object;
    int Fact;
    std::string Value;
  };
  std::vector<TEdit> edits;
  for (const TRObjRef& object : objects) {
    const auto [c, o] = client(object);
    const int fact = EditableTextFact({c, o}, 0, written[object]);
    const std::string value = "Later edit of " + std::to_string(o);
    if (fact > 0 && dm->SetObjVal(c, o, fact, 0, QString::fromStdString(value))) edits.push_back({object, fact, value});
  }
  std::optional<TEdit> typed;
  for (const TRObjRef& object : objects) {
    const auto [c, o] = client(object);
    for (int fact : written[object])
      if (!typed && dm->GetFactType(c, fact) == ftText && fact != dm->GetNameFact(c) && dm->IsFactEditable(c, o, fact) &&
          dm->SetObjVal(c, o, fact, 0, QStringLiteral("Typed over by the user")))
        typed = TEdit{object, fact, "Typed over by the user"};
  }
  std::vector<TLaterEdit> fieldEdits;
  if (row.EditLater) {
    ASSERT_NO_FATAL_FAILURE(fieldEdits = row.EditLater(tool));
  }
  if (edits.empty() && fieldEdits.empty()) {
    EXPECT_FALSE(row.NoLaterEdit.empty()) << "the user can edit none of the command's objects after it: the row says why";
  } else {
    EXPECT_TRUE(row.NoLaterEdit.empty()) << "the row says none can be edited, yet "
                                         << edits.size() + fieldEdits.size() << " were";
  }
  TRObjRef made{0, 0};
  if (row.MakeLater) {
    ASSERT_NO_FATAL_FAILURE(made = row.MakeLater(tool));
  } else if (row.MakeOwn && row.NoLaterMade.empty()) {
    ASSERT_NO_FATAL_FAILURE(made = row.MakeOwn(tool));
  }
  if (made.first) {
    EXPECT_TRUE(row.NoLaterMade.empty()) << "the row says no new object is made, yet one was";
    EXPECT_TRUE(row.LaterList) << "the row reads the list the new object is made in";
  } else {
    EXPECT_FALSE(row.NoLaterMade.empty()) << "no new object is made in a list of the command's: the row says why";
  }
  const std::map<int, std::string> madeValues = Values(made);
  // Made by a command of its own on the same objects (the layout builder places
  // through one): that later command goes back first, and the object with it.
  const bool madeByLaterCommand = made.first && dm->CommandJournal().Holds(made);
  // The list facts of the command's objects that hold the new object now.
  const std::string newMember = std::to_string(made.second) + ',';
  const auto holding = [&] {
    std::set<std::pair<TRObjRef, int>> lists;
    for (const TRObjRef& object : objects)
      for (const auto& [fact, value] : Values(client(object)))
        if (made.second && dm->GetFactType(client(object).first, fact) == ftReferenceSubset &&
            dm->GetObjRefKey(2, fact, factkeys::fkRefClass) == made.first &&
            ("," + value).find("," + newMember) != std::string::npos)
          lists.insert({object, fact});
    return lists;
  };
  const std::set<std::pair<TRObjRef, int>> madeIn = holding();
  if (!madeIn.empty()) {
    EXPECT_TRUE(std::any_of(madeIn.begin(), madeIn.end(), [&](const auto& list) { return written[list.first].count(list.second) > 0; }))
        << "the new object is in a list the command changed";
  }
  std::string work;
  for (const TEdit& e : edits) work += std::to_string(e.Object.second) + ':' + std::to_string(e.Fact) + ' ';
  if (typed) work += "typed " + std::to_string(typed->Object.second) + ':' + std::to_string(typed->Fact) + ' ';
  RecordProperty("later_work", work + "made " + std::to_string(made.first) + '/' + std::to_string(made.second));

  if (row.Undo)
    row.Undo(tool);
  else
    tool->Undo();
  QApplication::processEvents();

  // Before the command, with the user's later work on top.
  std::map<TRObjRef, std::map<int, std::string>> expected = before;
  for (const TEdit& e : edits) expected[e.Object][e.Fact] = e.Value;
  if (typed) expected[typed->Object][typed->Fact] = typed->Value;
  const bool madeStays = made.first && !madeByLaterCommand;
  if (madeStays) {
    EXPECT_EQ(holding(), madeIn) << "the new object stays in the lists that took it";
  } else if (made.first) {
    EXPECT_TRUE(holding().empty()) << "the new object left every list with its command";
  }
  for (const TRObjRef& object : objects) {
    std::map<int, std::string> now = Values(client(object));
    // The new object in a list of the command's objects is the user's too.
    for (auto& [fact, value] : now)
      if (madeStays && madeIn.count({object, fact}))
        if (const size_t at = ("," + value).find("," + newMember); at != std::string::npos)
          value.erase(at, newMember.size());
    // A fact first read after the command (an empty value touched, a subset listed) was not there to compare.
    for (auto it = now.begin(); it != now.end();)
      it = expected[object].count(it->first) ? std::next(it) : now.erase(it);
    EXPECT_EQ(now, expected[object]) << object.first << '/' << object.second;
  }
  for (const TLaterEdit& e : fieldEdits) EXPECT_EQ(e.Local(), e.Value) << "the edit after the command";
  if (madeByLaterCommand) {
    EXPECT_TRUE(dm->ObjNotFound(made.first, made.second)) << "its command went back first";
  } else if (made.first) {
    EXPECT_FALSE(dm->ObjNotFound(made.first, made.second)) << "the new object stays";
    EXPECT_EQ(Values(made), madeValues);
  }
  // What the server holds of each fact the command wrote (nothing is saved yet): the same after Save.
  std::map<TRObjRef, std::string> storedWritten;
  for (auto& [object, facts] : written) {
    if (typed && typed->Object == object) facts.erase(typed->Fact);
    // A list holding the new object has a member more after Save: read below.
    if (madeStays)
      for (const auto& [list, fact] : madeIn)
        if (list == object) facts.erase(fact);
    storedWritten[object] = StoredOnly(*FServer, object, facts);
  }

  EXPECT_TRUE(Save(tool)) << Shown.join(u'|').toStdString();
  for (const TEdit& e : edits)
    EXPECT_EQ(StoredFacts(*FServer, e.Object.first, e.Object.second, {e.Fact}),
              std::to_string(e.Fact) + '=' + e.Value + '\n');
  if (typed) {
    EXPECT_EQ(StoredFacts(*FServer, typed->Object.first, typed->Object.second, {typed->Fact}),
              std::to_string(typed->Fact) + '=' + typed->Value + '\n');
  }
  for (const TLaterEdit& e : fieldEdits) EXPECT_EQ(e.Stored(*FServer), e.Value) << "the edit after the command, saved";
  for (const auto& [object, text] : storedWritten)
    EXPECT_EQ(StoredOnly(*FServer, object, written[object]), text) << object.first << '/' << object.second;
  if (made.first && row.LaterList) {
    // The list as before the command, with the new object (by the key Save gave it) when it stays.
    const std::vector<int> listAfter = row.LaterList(*FServer);
    std::vector<int> added, lost;
    std::set_difference(listAfter.begin(), listAfter.end(), listBefore.begin(), listBefore.end(), std::back_inserter(added));
    std::set_difference(listBefore.begin(), listBefore.end(), listAfter.begin(), listAfter.end(), std::back_inserter(lost));
    EXPECT_TRUE(lost.empty()) << "members lost from the list: " << testing::PrintToString(lost);
    EXPECT_EQ(added.size(), madeStays ? 1u : 0u) << "members added to the list: " << testing::PrintToString(added);
  }
}

std::string RowName(const ::testing::TestParamInfo<TCommandRow>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Commands, MultiObjectCommandsTest, ::testing::ValuesIn(CommandRows()), RowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MultiObjectCommandsTest);
INSTANTIATE_TEST_SUITE_P(Commands, UsersOwnWorkTest, ::testing::ValuesIn(CommandRows()), RowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(UsersOwnWorkTest);
INSTANTIATE_TEST_SUITE_P(Commands, LaterWorkTest, ::testing::ValuesIn(CommandRows()), RowName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(LaterWorkTest);

}  // namespace
