#pragma once
// The administrative transaction of a session: clean-up, start, the define
// calls it admits, end with validation, release. It runs inside the session's
// global transaction (the Tuxedo begin, commit and abort of its connection):
// what the defines write becomes durable only when that commits.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "server/store/RootMarks.h"

namespace corvex {

class CallContext;
class Store;
struct Session;

// One message of an administrative transaction, as FASP_GetSysMessage lists it.
struct AdminFinding {
  enum Kind : int32_t { Information = 1, Warning = 2, Error = 3 };
  int32_t FindingKind = Information;
  int32_t ClassKey = 0;
  int32_t ObjectKey = 0;
  std::string Text;
};

struct AdminTrans {
  enum class Phase { None, Open, Ended, Failed };
  Phase State = Phase::None;
  double Id = 0;
  std::vector<std::pair<int32_t, int32_t>> Defined;  // (class, key) of every row defined
  std::vector<AdminFinding> Refused;                 // texts of the defines refused in the transaction
  std::vector<AdminFinding> Messages;                // the refused defines, then the end's findings
};

// What the server keeps for a session besides its login: owned by the
// session's connection, seen by its calls only.
struct SessionState {
  AdminTrans Admin;
  // The global transaction holds defines that no successful end has checked
  // yet; it may not commit until one has (a release does not clear this).
  bool UncheckedDefines = false;
  // The runtime data layer's transaction roots and what they hold.
  RootMarks Roots;
};

// Return codes of the end of an administrative transaction.
constexpr int EndWarnings = 4;
constexpr int EndErrors = 8;

int AdminCleanup(CallContext& c);
int AdminStart(CallContext& c, int idOutput);
int AdminEnd(CallContext& c, bool overrideWarnings);
int AdminRelease(CallContext& c);

// Whether the caller may define now: its own administrative transaction is
// open inside its global transaction. Fails the call otherwise.
bool RequireAdminTrans(CallContext& c);
// A define refused while the transaction is open: its text stays among the
// transaction's messages (the end's result counts only its own findings).
void NoteRefusedDefine(CallContext& c, const std::string& text);
// Records a defined object for the end's validation.
void NoteDefined(CallContext& c, int32_t classKey, int32_t key);

// The connection's global transaction ends: an abort takes back what the
// defines wrote (the transaction can no longer end) but keeps its messages.
void OnGlobalRollback(Store& db, const Session& s, SessionState& state);
// A commit is allowed unless the global transaction holds defines that no
// successful end of an administrative transaction has checked.
bool MayCommitGlobal(const SessionState& state);
// The global transaction committed.
void OnGlobalCommit(SessionState& state);

}  // namespace corvex
