#include "server/store/AdminTrans.h"

#include <algorithm>

#include "server/handlers/Handlers.h"
#include "server/net/Access.h"
#include "server/net/ServerMessages.h"
#include "server/store/ReadTransaction.h"

namespace corvex {

namespace {

int Severity(int32_t kind) { return kind == AdminFinding::Error ? EndErrors : kind == AdminFinding::Warning ? EndWarnings : 0; }

// Keeps the messages under the transaction id, for FASP_GetSysMessage: at
// once, in a transaction of their own, since they stay after an abort.
void WriteMessages(Store& db, int32_t operatorId, const AdminTrans& a) {
  InTransaction(db, [&] {
    db.Sql("DELETE FROM admin_messages WHERE trans_id = ?").With(a.Id).Run();
    const double stamp = NowAsDateTime();
    int seq = 0;
    for (const AdminFinding& m : a.Messages)
      db.Sql("INSERT INTO admin_messages(trans_id, seq, operator_id, kind, severity, stamp, class_key, object_key, text) "
             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
          .With(a.Id, ++seq, operatorId, m.FindingKind, Severity(m.FindingKind), stamp, m.ClassKey, m.ObjectKey, m.Text)
          .Run();
  });
}

// Transaction ids: a running number, with the session's part as the fraction.
double NextId(CallContext& c) {
  int64_t last = c.Server.LastAdminTrans.load();
  if (last < 0) {
    Query q = c.Db.Sql("SELECT max(trans_id) FROM admin_messages");
    int64_t stored = q.Next() && !q.IsNull(0) ? static_cast<int64_t>(q.Real(0)) : 0;
    c.Server.LastAdminTrans.compare_exchange_strong(last, stored);
  }
  int64_t number = ++c.Server.LastAdminTrans;
  return static_cast<double>(number) + static_cast<double>(c.Caller.Id % 1000) / 1000.0;
}

}  // namespace

int AdminCleanup(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  c.State.Admin = AdminTrans{};
  return 0;
}

int AdminStart(CallContext& c, int idOutput) {
  if (!c.CheckSession(c.Int(1))) return 1;
  if (!RequireAccess(c, "CX_KLS")) return 1;
  if (c.State.Admin.State != AdminTrans::Phase::None) return c.Fail(msg::Text(msg::AdminTransOpen));
  if (!c.Db.GlobalOpen()) return c.Fail(msg::Text(msg::NoGlobalTrans));
  c.State.Admin = AdminTrans{};
  c.State.Admin.State = AdminTrans::Phase::Open;
  c.State.Admin.Id = NextId(c);
  c.SetReal(idOutput, c.State.Admin.Id);
  return 0;
}

int AdminEnd(CallContext& c, bool overrideWarnings) {
  if (!c.CheckSession(c.Int(1))) return 1;
  AdminTrans& a = c.State.Admin;
  if (a.State != AdminTrans::Phase::Open) return c.Fail(msg::Text(msg::NoAdminTrans));
  if (!c.Db.GlobalOpen()) return c.Fail(msg::Text(msg::NoGlobalTrans));

  a.Messages = a.Refused;
  const size_t refused = a.Refused.size();
  // Each object once, in the order first defined.
  std::vector<size_t> order(a.Defined.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return a.Defined[x] < a.Defined[y]; });
  order.erase(std::unique(order.begin(), order.end(), [&](size_t x, size_t y) { return a.Defined[x] == a.Defined[y]; }),
              order.end());
  std::sort(order.begin(), order.end());
  {
    // The checks' reads share one read transaction instead of one a statement.
    ReadTransaction read(c.Db);
    for (size_t i : order) {
      const auto [cls, key] = a.Defined[i];
      if (Handlers().Validators(cls).empty()) continue;
      if (std::optional<StoredObject> o = c.Objects.Load(cls, key)) Handlers().Check(c.Objects, *o, a.Messages);
    }
  }
  WriteMessages(c.Db, c.Caller.OperatorId, a);

  auto count = [&](int32_t kind) {
    return std::count_if(a.Messages.begin() + static_cast<std::ptrdiff_t>(refused), a.Messages.end(),
                         [kind](const AdminFinding& m) { return m.FindingKind == kind; });
  };
  int rc = 0;
  if (long errors = count(AdminFinding::Error)) {
    rc = c.Fail(msg::Text(msg::CommitErrors, {{"Count", std::to_string(errors)}}), EndErrors);
  } else if (long warnings = count(AdminFinding::Warning); warnings && !overrideWarnings) {
    rc = c.Fail(msg::Text(msg::CommitWarnings, {{"Count", std::to_string(warnings)}}), EndWarnings);
  }
  a.State = rc == 0 ? AdminTrans::Phase::Ended : AdminTrans::Phase::Failed;
  if (rc == 0) c.State.UncheckedDefines = false;
  return rc;
}

int AdminRelease(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  c.State.Admin = AdminTrans{};
  return 0;
}

bool RequireAdminTrans(CallContext& c) {
  if (c.State.Admin.State != AdminTrans::Phase::Open) {
    c.Fail(msg::Text(msg::NoAdminTrans));
    return false;
  }
  if (!c.Db.GlobalOpen()) {
    c.Fail(msg::Text(msg::NoGlobalTrans));
    return false;
  }
  return true;
}

void NoteRefusedDefine(CallContext& c, const std::string& text) {
  AdminTrans& a = c.State.Admin;
  if (a.State != AdminTrans::Phase::Open || text.empty()) return;
  a.Refused.push_back({AdminFinding::Error, c.RefusedClass, c.RefusedKey, text});
  a.Messages.push_back(a.Refused.back());
  WriteMessages(c.Db, c.Caller.OperatorId, a);
}

void NoteDefined(CallContext& c, int32_t classKey, int32_t key) {
  c.State.Admin.Defined.emplace_back(classKey, key);
  c.State.UncheckedDefines = true;
}

void OnGlobalRollback(Store& db, const Session& s, SessionState& state) {
  AdminTrans& a = state.Admin;
  if (a.State == AdminTrans::Phase::Open || a.State == AdminTrans::Phase::Ended) a.State = AdminTrans::Phase::Failed;
  a.Defined.clear();
  state.UncheckedDefines = false;
  state.Roots.Settle(false);
  if (a.Id != 0 && !a.Messages.empty()) WriteMessages(db, s.OperatorId, a);
}

bool MayCommitGlobal(const SessionState& state) { return !state.UncheckedDefines; }

void OnGlobalCommit(SessionState& state) {
  state.UncheckedDefines = false;
  state.Roots.Settle(true);
}

}  // namespace corvex
