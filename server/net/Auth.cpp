#include "server/net/Auth.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

namespace corvex {

namespace {

// The version field and hash length of the hashes the library writes.
constexpr int kHashVersion = 19;
constexpr size_t kHashBytes = 32;

// One password hash or check per core at a time.
std::counting_semaphore<64>& HashSlots() {
  static std::counting_semaphore<64> slots(
      static_cast<std::ptrdiff_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u)));
  return slots;
}

class SlotHold {
 public:
  SlotHold() { HashSlots().acquire(); }
  ~SlotHold() { HashSlots().release(); }
  SlotHold(const SlotHold&) = delete;
  SlotHold& operator=(const SlotHold&) = delete;
};

bool leastHashCost = false;

}  // namespace

bool InitCrypto() { return sodium_init() >= 0; }

void UseLeastHashCost() { leastHashCost = true; }

std::string HashPassword(const std::string& password) {
  char out[crypto_pwhash_STRBYTES];
  SlotHold slot;
  const unsigned long long ops = leastHashCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const size_t mem = leastHashCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(out, password.data(), password.size(), ops, mem) != 0)
    throw std::runtime_error("out of memory while hashing a password");
  return out;
}

bool VerifyPassword(const std::string& hash, const std::string& password) {
  SlotHold slot;
  return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

const std::string& DummyHash() {
  // Written out, not hashed: a random salt and random hash bytes at the cost
  // new hashes take. A check against it runs the full memory-hard hash (the
  // cost is read from the text), and no password gives random bytes, while
  // making it costs nothing: hashing it at start ran beside the first login
  // and doubled its time.
  static const std::string hash = [] {
    const unsigned long long ops = leastHashCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = leastHashCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    auto base64 = [](size_t n) {
      std::vector<unsigned char> random(n);
      randombytes_buf(random.data(), n);
      std::string out(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
      sodium_bin2base64(out.data(), out.size(), random.data(), n, sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
      out.resize(std::strlen(out.c_str()));
      return out;
    };
    return std::string(crypto_pwhash_argon2id_STRPREFIX) + "v=" + std::to_string(kHashVersion) +
           "$m=" + std::to_string(mem / 1024) + ",t=" + std::to_string(ops) + ",p=1$" +
           base64(crypto_pwhash_SALTBYTES) + "$" + base64(kHashBytes);
  }();
  return hash;
}

bool SameSecret(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string LoginThrottle::Key(const std::string& name) {
  std::string key = name;
  for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return key;
}

std::chrono::milliseconds LoginThrottle::Delay(const Entry& e, Clock::time_point now) const {
  const int over = e.Failures - FreeAttempts;
  if (now - e.Last > Forget || over < 0) return std::chrono::milliseconds(0);
  auto delay = FirstDelay * (int64_t{1} << std::min(over, 16));
  return std::min(delay, std::chrono::milliseconds(MaxDelay));
}

std::chrono::milliseconds LoginThrottle::DelayFor(const std::string& name, Clock::time_point now) {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(Key(name));
  return it == FEntries.end() ? std::chrono::milliseconds(0) : Delay(it->second, now);
}

std::chrono::milliseconds LoginThrottle::Admit(const std::string& name, Clock::time_point now) {
  using std::chrono::milliseconds;
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(Key(name));
  if (it == FEntries.end()) return milliseconds(0);
  Entry& e = it->second;
  const milliseconds delay = Delay(e, now);
  if (delay.count() == 0) return delay;
  const auto left = std::chrono::ceil<milliseconds>(e.Last + delay - now);
  if (left.count() > 0) return left;
  e.Last = now;  // the turn is this attempt's until it fails or succeeds
  return milliseconds(0);
}

void LoginThrottle::Failed(const std::string& name, Clock::time_point now) {
  std::lock_guard lock(FMutex);
  const std::string key = Key(name);
  auto it = FEntries.find(key);
  if (it == FEntries.end()) {
    if (FEntries.size() >= FMaxNames && !FByAge.empty()) {
      FEntries.erase(FByAge.front());
      FByAge.pop_front();
    }
    FByAge.push_back(key);
    it = FEntries.emplace(key, Entry{0, now, std::prev(FByAge.end())}).first;
  } else {
    FByAge.splice(FByAge.end(), FByAge, it->second.Age);
  }
  Entry& e = it->second;
  if (now - e.Last > Forget) e.Failures = 0;
  ++e.Failures;
  e.Last = now;
}

void LoginThrottle::Succeeded(const std::string& name) {
  std::lock_guard lock(FMutex);
  auto it = FEntries.find(Key(name));
  if (it == FEntries.end()) return;
  FByAge.erase(it->second.Age);
  FEntries.erase(it);
}

size_t LoginThrottle::NamesKept() const {
  std::lock_guard lock(FMutex);
  return FEntries.size();
}

}  // namespace corvex
