// Server information, session and message services.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "server/handlers/Handlers.h"
#include "server/net/Dispatch.h"
#include "server/net/ServerMessages.h"

namespace corvex {

namespace {

void CreateSchema(Store& db) {
  db.Exec(R"sql(
    CREATE TABLE server_info_items(
      id INTEGER PRIMARY KEY, int_value INTEGER NOT NULL DEFAULT 0,
      text_value TEXT NOT NULL DEFAULT '', real_value REAL NOT NULL DEFAULT 0);
    CREATE TABLE admin_messages(
      trans_id REAL NOT NULL, seq INTEGER NOT NULL, operator_id INTEGER NOT NULL,
      kind INTEGER NOT NULL, severity INTEGER NOT NULL DEFAULT 0, stamp REAL NOT NULL DEFAULT 0,
      class_key INTEGER NOT NULL DEFAULT 0, object_key INTEGER NOT NULL DEFAULT 0, text TEXT NOT NULL,
      PRIMARY KEY(trans_id, seq));
    CREATE TABLE client_traces(
      id INTEGER PRIMARY KEY, operator_id INTEGER NOT NULL, session_id INTEGER NOT NULL,
      save_type INTEGER NOT NULL, logging INTEGER NOT NULL, stamp INTEGER NOT NULL, lines TEXT NOT NULL);
  )sql");
}

void Seed(Store& db, const InitSettings&) {
  db.Sql("INSERT INTO server_info_items(id, int_value, text_value) VALUES(?, ?, ?)").With(0, 0, "UTF-8").Run();
  // Items without a text carry the server's null text.
  db.Sql("INSERT INTO server_info_items(id, int_value, text_value) VALUES(?, ?, ?)").With(1, 1, "RES_NULL").Run();
  db.Sql("INSERT INTO server_info_items(id, int_value, text_value) VALUES(?, ?, ?)").With(5, 0, "RES_NULL").Run();
  // The server time, filled per call.
  db.Sql("INSERT INTO server_info_items(id, int_value, text_value) VALUES(?, ?, ?)").With(7, 0, "RES_NULL").Run();
}

int GetServerVersion(CallContext& c) {
  int v[4] = {0, 0, 0, 0};
  std::string text = c.Server.Settings.Get(c.Db, "ServerVersion", "0.0.0.0");
  std::sscanf(text.c_str(), "%d.%d.%d.%d", &v[0], &v[1], &v[2], &v[3]);
  for (int i = 0; i < 4; ++i) c.SetInt(i + 1, v[i]);
  return 0;
}

int GetServerInfo(CallContext& c) {
  if (!c.CheckOperator(c.Int(1)) || !c.CheckSession(c.Int(2))) return 1;
  std::vector<int32_t> ids, ints;
  std::vector<std::string> texts;
  std::vector<double> reals;
  Query q = c.Db.Sql("SELECT id, int_value, text_value, real_value FROM server_info_items ORDER BY id");
  while (q.Next()) {
    ids.push_back(static_cast<int32_t>(q.Int(0)));
    ints.push_back(static_cast<int32_t>(q.Int(1)));
    texts.push_back(q.Text(2));
    reals.push_back(ids.back() == 7 ? NowAsDateTime() : q.Real(3));
  }
  if (!ids.empty() && ids.front() == 0) texts.front() = c.Server.Settings.Get(c.Db, "Charset", texts.front());
  c.SetInt(3, static_cast<int32_t>(ids.size()));
  c.SetInts(4, ids);
  c.SetInts(5, ints);
  c.SetTexts(6, texts);
  c.SetReals(7, reals);
  return 0;
}

int ProcInfo(CallContext& c) {
  auto sessions = c.Server.Sessions.LiveSessions();
  c.SetInt(2, c.Server.Reloading ? 2 : std::stoi(c.Server.Settings.Get(c.Db, "SystemState", "0")));
  c.SetInt(3, static_cast<int32_t>(sessions.size()));
  c.SetInt(4, static_cast<int32_t>(::getpid()));
  c.SetInt(5, static_cast<int32_t>(std::time(nullptr) - c.Server.StartedAt));
  c.SetInt(6, 1);  // one server process
  c.SetInt(7, 0);
  std::vector<int32_t> sessionIds, operators;
  std::vector<std::string> users;
  if (c.Int(1) == 1)
    for (const auto& s : sessions) {
      sessionIds.push_back(s->Id);
      operators.push_back(s->OperatorId);
      users.push_back(s->User);
    }
  c.SetInts(8, sessionIds);
  c.SetInts(9, operators);
  c.SetTexts(10, users);
  return 0;
}

int GetSecurityProfile(CallContext& c) {
  if (!c.CheckSession(c.Int(1))) return 1;
  Query p = c.Db.Sql("SELECT p.id, p.default_category FROM users u JOIN profiles p ON p.id = u.profile_id "
                     "WHERE u.id = ?");
  p.With(c.Caller.OperatorId);
  if (!p.Next()) return c.Fail(msg::Text(msg::NoSecurityProfile, {{"Name", c.Caller.User}}));
  int64_t profile = p.Int(0);
  c.SetText(2, "SP" + std::to_string(profile));
  c.SetText(6, p.Text(1));
  std::string codes, levels;
  int count = 0;
  Query a = c.Db.Sql("SELECT code, level FROM access_levels WHERE profile_id = ? ORDER BY seq, code");
  a.With(profile);
  while (a.Next()) {
    if (count++) {
      codes += ',';
      levels += ',';
    }
    codes += a.Text(0);
    levels += std::to_string(a.Int(1));
  }
  c.SetInt(3, count);
  c.SetText(4, codes);
  c.SetText(5, levels);
  return 0;
}

// Help for a message of the catalogue, by number or by key ("RJ-41321").
int GetMessageHelp(CallContext& c) {
  const bool byKey = c.Text(2) != "RES_NULL";
  const msg::CatalogueEntry* m = byKey ? msg::FindByKey(c.Text(2)) : msg::Find(c.Int(1));
  if (!m) return c.Fail(msg::Text(msg::MessageNotFound, {{"Key", byKey ? c.Text(2) : std::to_string(c.Int(1))}}));
  c.SetText(3, m->Text);
  c.SetText(4, m->Cause);
  c.SetText(5, m->Action);
  c.SetText(6, "");  // the catalogue has no descriptions
  return 0;
}

int GetSysMessage(CallContext& c) {
  if (!c.CheckSession(c.Int(1)) || !c.CheckOperator(c.Int(2))) return 1;
  std::vector<int32_t> seqs, severities, kinds, classes, objects;
  std::vector<double> stamps;
  std::vector<std::string> texts;
  Query q = c.Db.Sql("SELECT seq, severity, kind, stamp, class_key, object_key, text FROM admin_messages "
                     "WHERE trans_id = ? AND operator_id = ? ORDER BY seq");
  q.With(c.Real(5), c.Caller.OperatorId);
  while (q.Next()) {
    seqs.push_back(static_cast<int32_t>(q.Int(0)));
    severities.push_back(static_cast<int32_t>(q.Int(1)));
    kinds.push_back(static_cast<int32_t>(q.Int(2)));
    stamps.push_back(q.Real(3));
    classes.push_back(static_cast<int32_t>(q.Int(4)));
    objects.push_back(static_cast<int32_t>(q.Int(5)));
    texts.push_back(q.Text(6));
  }
  c.SetInt(6, static_cast<int32_t>(seqs.size()));
  c.SetInts(7, seqs);
  c.SetInts(8, severities);
  c.SetInts(9, kinds);
  c.SetReals(10, stamps);
  c.SetInts(11, classes);
  c.SetInts(12, objects);
  c.SetTexts(13, texts);
  return 0;
}

int WriteClientTrace(CallContext& c) {
  if (!c.CheckOperator(c.Int(1)) || !c.CheckOperator(c.Int(2)) || !c.CheckSession(c.Int(3))) return 1;
  int32_t saveType = c.Int(4);
  if (saveType < 1 || saveType > 4) return c.Fail(msg::Text(msg::UnknownSaveType, {{"Number", std::to_string(saveType)}}));
  std::vector<std::string> lines = c.Texts(7);
  if (c.Int(5) != static_cast<int32_t>(lines.size()) - 1)
    return c.Fail(msg::Text(msg::TraceLineCount));
  std::string joined;
  for (const std::string& l : lines) joined += l + '\n';
  c.Db.Sql("INSERT INTO client_traces(operator_id, session_id, save_type, logging, stamp, lines) "
           "VALUES(?, ?, ?, ?, ?, ?)")
      .With(c.Caller.OperatorId, c.Caller.Id, saveType, c.Int(6), static_cast<int64_t>(std::time(nullptr)), joined)
      .Run();
  return 0;
}

int GetMsgTrace(CallContext& c) {
  if (!c.CheckOperator(c.Int(1))) return 1;
  int32_t tracedOperator = c.Int(2), tracedSession = c.Int(3), kind = c.Int(4);
  if (kind < 1 || kind > 5) return c.Fail(msg::Text(msg::UnknownTraceKind, {{"Number", std::to_string(kind)}}));
  // A user reads the traces of his own sessions only.
  Query s = c.Db.Sql("SELECT operator_id FROM session_log WHERE id = ?");
  s.With(tracedSession);
  if (!s.Next() || s.Int(0) != c.Caller.OperatorId || tracedOperator != c.Caller.OperatorId)
    return c.Fail(msg::Text(msg::TraceNotPermitted, {{"SessionId", std::to_string(tracedSession)}}));
  if (kind == 5) c.Db.Sql("UPDATE session_log SET traced = 1 WHERE id = ?").With(tracedSession).Run();
  std::vector<std::string> lines{"Server trace of session " + std::to_string(tracedSession)};
  WriteSessionTraces(c.Server, c.Db);
  Query q = c.Db.Sql("SELECT line FROM session_trace WHERE session_id = ? ORDER BY id");
  q.With(tracedSession);
  while (q.Next()) lines.push_back(q.Text(0));
  c.SetText(12, "corvex-server");
  c.SetInt(13, static_cast<int32_t>(lines.size()));
  c.SetTexts(14, lines);
  return 0;
}

void Register(HandlerRegistry& r) {
  r.Add("KHT_GetServerVersion", GetServerVersion);
  r.Add("KJB_GetServerInfo", GetServerInfo);
  r.Add("KVU_GetServerInfoEx", GetServerInfo);
  r.Add("KVU_ProcInfo", ProcInfo);
  r.Add("KJB_GetSecurityProfileEx", GetSecurityProfile);
  r.Add("KJB_GetMessageHelp", GetMessageHelp);
  r.Add("FASP_GetSysMessage", GetSysMessage);
  r.Add("KNY_WriteClientTraceEx", WriteClientTrace);
  r.Add("KVO_GetMsgTrace", GetMsgTrace);
}

}  // namespace

const ServerFamily ServerInfoHandlers{"ServerInfo", Register, CreateSchema, Seed};

}  // namespace corvex
