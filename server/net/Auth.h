#pragma once
// Password hashing: salted, memory-hard hashes; passwords are never stored.
//
// Each hash or check takes tens of megabytes for a moment, so they run
// through a bounded number of slots (about one per core): a burst of logins
// queues instead of taking the machine's memory.
#include <chrono>
#include <cstdint>
#include <list>
#include <mutex>
#include <string>
#include <unordered_map>

namespace corvex {

bool InitCrypto();
// Tests only: new hashes at the library's least cost, so that the many
// servers a test run starts do not spend most of their start-up and logins
// hashing. Checks read the cost from the stored hash either way.
void UseLeastHashCost();
std::string HashPassword(const std::string& password);  // throws on failure
bool VerifyPassword(const std::string& hash, const std::string& password);
// A hash no password matches, checked for unknown users so that refusing
// them takes as long as refusing a wrong password.
const std::string& DummyHash();
// Compares without revealing where two texts differ.
bool SameSecret(const std::string& a, const std::string& b);

// Slows down guessing: after a few failed logins for one user name, the next
// attempt for that name is checked only once a delay after the last failure
// has passed (doubling up to a cap); one sooner is refused unchecked, so a
// throttled name holds no thread and no place of the server while it waits.
// A success forgets the failures. Names are kept whether or not the user
// exists, so the delay tells nothing about that. Time is passed in.
class LoginThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int FreeAttempts = 3;
  static constexpr std::chrono::milliseconds FirstDelay{250}, MaxDelay{8000};
  static constexpr std::chrono::minutes Forget{15};  // failures older than this no longer count
  static constexpr size_t MaxNames = 10000;          // the oldest names go first

  explicit LoginThrottle(size_t maxNames = MaxNames) : FMaxNames(maxNames) {}
  // The delay after the name's last failure before its next check.
  std::chrono::milliseconds DelayFor(const std::string& name, Clock::time_point now);
  // Zero when an attempt for this name may be checked now, which then holds
  // the name's turn (attempts at once are not checked side by side); else how
  // long until one may.
  std::chrono::milliseconds Admit(const std::string& name, Clock::time_point now);
  void Failed(const std::string& name, Clock::time_point now);
  void Succeeded(const std::string& name);
  size_t NamesKept() const;

 private:
  struct Entry {
    int Failures = 0;
    Clock::time_point Last;
    std::list<std::string>::iterator Age;
  };
  static std::string Key(const std::string& name);
  std::chrono::milliseconds Delay(const Entry& e, Clock::time_point now) const;
  mutable std::mutex FMutex;
  size_t FMaxNames;
  std::list<std::string> FByAge;  // least recently failed first
  std::unordered_map<std::string, Entry> FEntries;
};

}  // namespace corvex
