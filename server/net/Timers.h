#pragma once
// Work the server does later (the end of a reload), run by its housekeeping
// loop rather than by a thread of its own, so none of it can outlive the
// server: what is still pending when the server stops is dropped.
#include <chrono>
#include <functional>
#include <map>
#include <mutex>

namespace corvex {

class TimerQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // Runs fn about delay from now on the housekeeping loop.
  void After(Clock::duration delay, std::function<void()> fn);
  // Runs what is due at now; answers when the next one is due (max() if none).
  Clock::time_point RunDue(Clock::time_point now);
  // Called whenever a new entry is queued (the loop wakes up to see it).
  void SetWake(std::function<void()> wake);
  void Clear();

 private:
  std::mutex FMutex;
  std::multimap<Clock::time_point, std::function<void()>> FDue;
  std::function<void()> FWake;
};

}  // namespace corvex
