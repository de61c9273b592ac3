// libcxstats.so: nested timing measures, per thread, with pause and resume.
#include <chrono>
#include <vector>

#include "platform/cxstats/cxstats.h"

namespace {
using Clock = std::chrono::steady_clock;
struct Measure {
  Clock::time_point Started;
  Clock::duration Paused{};
};
thread_local std::vector<Measure> tMeasures;
thread_local Clock::time_point tPausedAt;
thread_local bool tPaused = false;
}  // namespace

extern "C" {

int32_t _VRL_StartEx(int32_t) {
  tMeasures.push_back({Clock::now(), {}});
  return static_cast<int32_t>(tMeasures.size());
}

int64_t _VRL_EndEx(int32_t, const char*, const char*, int16_t, int32_t) {
  if (tMeasures.empty()) return -1;
  Measure m = tMeasures.back();
  tMeasures.pop_back();
  auto elapsed = Clock::now() - m.Started - m.Paused;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
}

int32_t _VRL_PauseEx(int32_t) {
  if (!tPaused) {
    tPaused = true;
    tPausedAt = Clock::now();
  }
  return 0;
}

int32_t _VRL_ResumeEx(int32_t) {
  if (tPaused) {
    tPaused = false;
    auto paused = Clock::now() - tPausedAt;
    for (Measure& m : tMeasures) m.Paused += paused;
  }
  return 0;
}

}  // extern "C"
