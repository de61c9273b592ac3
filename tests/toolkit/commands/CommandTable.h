#pragma once
// The commands that change several objects, one row each, walked by
// MultiObjectCommandsTest against the real server. Each tool's rows live in
// a file of this folder of their own and join the table with a static
// TCommandRows object.
#include <functional>
#include <string>
#include <vector>

#include "src/data/RCommandStep.h"

class CorvexServer;
class TfrmBaseMaint;

// An edit the user makes after a command whose objects keep their values in
// fields of their own, not in facts the table's edit reaches: made through the
// window or the data layer the tool uses.
struct TLaterEdit {
  std::string Value;                                       // what the user typed
  std::function<std::string()> Local;                      // that value as the client holds it now
  std::function<std::string(const CorvexServer&)> Stored;  // as a second session reads it
};

struct TCommandRow {
  std::string Name;       // letters, digits and '_' only: the test's name
  void (*Register)();     // the tool's Register...Tool()
  int ToolButton;         // the tag of the tool bar button that opens the tool (its class key)
  // Everything below runs with the tool open, in front and locked (Lock pressed).
  // The stored objects the command changes; none may stay modified or locked after a refusal.
  std::function<std::vector<TRObjRef>()> Objects;
  // The one a second session holds: one the command reaches after others.
  std::function<TRObjRef()> Held;
  // Selects what the command acts on.
  std::function<void(TfrmBaseMaint*)> Select;
  // The command itself.
  std::function<void(TfrmBaseMaint*)> Run;
  // What a second session reads of the objects the command changes; compared
  // before and after: equal after a refused command and after Undo, unequal
  // after the command saved.
  std::function<std::string(const CorvexServer&)> Stored;
  // Undo with the selected object, ending in UndoInTable; unset: the tool's Undo.
  std::function<void(TfrmBaseMaint*)> Undo = {};
  // What the starter data lacks for the command (an obsolete object to restore),
  // done with the tool locked and saved before anything is read; unset: nothing.
  std::function<void(TfrmBaseMaint*)> Prepare = {};
  // A new object of the user's own that the command then touches, made with
  // the tool locked before the command (the "own work" case); unset: none.
  std::function<TRObjRef(TfrmBaseMaint*)> MakeOwn = {};
  // The text fact the user edits before the command (of the first object that
  // has it); unset: a description, else any text. Set where the command itself
  // writes that fact, which would replace the user's edit by right.
  int OwnEditFact = 0;
  // The object as this session's data key it, where that is not the server's
  // key (Objects and Held name objects as the server does); unset: the same.
  std::function<TRObjRef(TRObjRef)> ClientKey = {};
  // A new object the user makes after the command in a list the command
  // changed (the "later work" case); unset: MakeOwn, made after the command.
  std::function<TRObjRef(TfrmBaseMaint*)> MakeLater = {};
  // That list's members as a second session reads them, in ascending order:
  // read before the command and after Save, which adds the new object alone.
  std::function<std::vector<int>(const CorvexServer&)> LaterList = {};
  // Why, after the command, the user makes no new object in a list it changed
  // (it changes none, or the tool offers no new object there); empty: one is made.
  std::string NoLaterMade = {};
  // The edits after the command where its objects are no fact-based ones
  // (the "later work" case); unset: the table's edit of fact values.
  std::function<std::vector<TLaterEdit>(TfrmBaseMaint*)> EditLater = {};
  // The commands Undo of the command takes back, the command's own steps
  // counted: more than one where the row's command is a tool command followed
  // by edits the tool records as commands of their own.
  int CommandsBack = 1;
  // Why, after the command, the user can edit none of its objects (the
  // "later work" case then checks only the rest); empty: they can.
  std::string NoLaterEdit = {};
  // The default category chosen in the main window while the row runs (the
  // tools add it to an object the user changes); empty: none.
  std::string DefaultCategory = {};
};

std::vector<TCommandRow>& CommandRows();

// A copy of the named row, named name + "WithADefaultCategory", run with the
// default category Marketing chosen; what a second session reads of it is the
// row's and, where that leaves the categories out, alsoStored's.
void AddWithADefaultCategory(const std::string& name,
                             const std::function<std::string(const CorvexServer&)>& alsoStored = {});

// The Undo of a row's own Undo, once it has selected what Undo stands on: the
// tool's Undo, or what a test sets in TableUndo (the question asked first, say).
void UndoInTable(TfrmBaseMaint* tool);
std::function<void(TfrmBaseMaint*)>& TableUndo();

struct TCommandRows {
  explicit TCommandRows(std::vector<TCommandRow> rows) {
    for (auto& row : rows) CommandRows().push_back(std::move(row));
  }
};

// The text values of an object's facts as user reads them in a session of
// their own on server, one "fact=value" a line (fact-based classes).
std::string StoredFacts(const CorvexServer& server, int classKey, int key, const std::vector<int>& facts,
                        const std::string& user = "reader");

// The keys of an object's list fact (holding objects of refClass) as a second session reads them.
std::function<std::vector<int>(const CorvexServer&)> StoredList(int key, int listFact, int refClass);
// The keys of the current objects of a class whose reference fact names owner
// (0: names none), as a second session reads them: the members of a list kept
// by its members.
std::function<std::vector<int>(const CorvexServer&)> StoredMembers(int classKey, int ownerFact, int owner);

// The one object of the class that what the user does makes; {0, 0}, and a
// failure, when it makes none.
TRObjRef MadeBy(int classKey, const std::function<void()>& does);

// After a command the user describes each of these fact definitions, current
// or obsolete, through the data layer the tools write a description with.
std::vector<TLaterEdit> DescribeFacts(const std::vector<TRObjRef>& facts);
