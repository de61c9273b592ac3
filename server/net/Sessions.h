#pragma once
// Logged-in sessions and their queued server events.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nqw32/wire/Wire.h"

namespace corvex {

struct Session {
  int32_t Id = 0;
  int32_t OperatorId = 0;
  std::string User;
};

class SessionTable {
 public:
  std::shared_ptr<Session> Add(int32_t id, int32_t operatorId, const std::string& user);
  // Ends a session: it stays known only as ended, so its connection learns of it.
  void End(int32_t id);
  bool IsLive(int32_t id) const;
  std::vector<std::shared_ptr<Session>> LiveSessions() const;
  std::vector<int32_t> SessionsOf(int32_t operatorId) const;

  void Queue(int32_t sessionId, nqw::wire::Event event);
  void Broadcast(const nqw::wire::Event& event, int32_t exceptSession = 0);
  // Takes the queued events of a session; alive tells whether it still lives.
  std::vector<nqw::wire::Event> Take(int32_t sessionId, bool& alive);
  // Forgets an ended session once its connection has closed.
  void Forget(int32_t id);

 private:
  struct Entry {
    std::shared_ptr<Session> S;
    bool Live = true;
    std::deque<nqw::wire::Event> Events;
  };
  mutable std::mutex FMutex;
  std::map<int32_t, Entry> FEntries;
};

}  // namespace corvex
