#include "server/net/Timers.h"

#include <vector>

namespace corvex {

void TimerQueue::After(Clock::duration delay, std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(FMutex);
    FDue.emplace(Clock::now() + delay, std::move(fn));
    wake = FWake;
  }
  if (wake) wake();
}

TimerQueue::Clock::time_point TimerQueue::RunDue(Clock::time_point now) {
  std::vector<std::function<void()>> due;
  Clock::time_point next;
  {
    std::lock_guard lock(FMutex);
    auto end = FDue.upper_bound(now);
    for (auto it = FDue.begin(); it != end; ++it) due.push_back(std::move(it->second));
    FDue.erase(FDue.begin(), end);
    next = FDue.empty() ? Clock::time_point::max() : FDue.begin()->first;
  }
  for (auto& fn : due) fn();
  return next;
}

void TimerQueue::SetWake(std::function<void()> wake) {
  std::lock_guard lock(FMutex);
  FWake = std::move(wake);
}

void TimerQueue::Clear() {
  std::lock_guard lock(FMutex);
  FDue.clear();
  FWake = nullptr;
}

}  // namespace corvex
