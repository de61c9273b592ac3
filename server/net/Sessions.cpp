#include "server/net/Sessions.h"

namespace corvex {

namespace {
constexpr size_t MaxQueuedEvents = 1000;  // a session that never collects loses the oldest
}

std::shared_ptr<Session> SessionTable::Add(int32_t id, int32_t operatorId, const std::string& user) {
  auto s = std::make_shared<Session>();
  s->Id = id;
  s->OperatorId = operatorId;
  s->User = user;
  std::lock_guard lock(FMutex);
  FEntries[id] = Entry{s, true, {}};
  return s;
}

void SessionTable::End(int32_t id) {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(id);
  if (it != FEntries.end()) it->second.Live = false;
}

bool SessionTable::IsLive(int32_t id) const {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(id);
  return it != FEntries.end() && it->second.Live;
}

std::vector<std::shared_ptr<Session>> SessionTable::LiveSessions() const {
  std::lock_guard lock(FMutex);
  std::vector<std::shared_ptr<Session>> out;
  for (const auto& [id, e] : FEntries)
    if (e.Live) out.push_back(e.S);
  return out;
}

std::vector<int32_t> SessionTable::SessionsOf(int32_t operatorId) const {
  std::lock_guard lock(FMutex);
  std::vector<int32_t> out;
  for (const auto& [id, e] : FEntries)
    if (e.Live && e.S->OperatorId == operatorId) out.push_back(id);
  return out;
}

void SessionTable::Queue(int32_t sessionId, nqw::wire::Event event) {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(sessionId);
  if (it == FEntries.end()) return;
  auto& q = it->second.Events;
  if (q.size() >= MaxQueuedEvents) q.pop_front();
  q.push_back(std::move(event));
}

void SessionTable::Broadcast(const nqw::wire::Event& event, int32_t exceptSession) {
  std::lock_guard lock(FMutex);
  for (auto& [id, e] : FEntries) {
    if (!e.Live || id == exceptSession) continue;
    if (e.Events.size() >= MaxQueuedEvents) e.Events.pop_front();
    e.Events.push_back(event);
  }
}

std::vector<nqw::wire::Event> SessionTable::Take(int32_t sessionId, bool& alive) {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(sessionId);
  if (it == FEntries.end()) {
    alive = false;
    return {};
  }
  alive = it->second.Live;
  std::vector<nqw::wire::Event> out(std::make_move_iterator(it->second.Events.begin()),
                                    std::make_move_iterator(it->second.Events.end()));
  it->second.Events.clear();
  return out;
}

void SessionTable::Forget(int32_t id) {
  std::lock_guard lock(FMutex);
  FEntries.erase(id);
}

}  // namespace corvex
