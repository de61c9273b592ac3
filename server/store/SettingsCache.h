#pragma once
// Server settings kept in the server process: read from the store once and
// answered from memory after that. Only the server changes them, through Set,
// which writes the store and forgets what was kept.
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "server/store/Store.h"

namespace corvex {

class SettingsCache {
 public:
  std::string Get(Store& db, const std::string& name, const std::string& fallback);
  void Set(Store& db, const std::string& name, const std::string& value);

 private:
  std::mutex FLock;
  std::optional<std::map<std::string, std::string>> FValues;  // none: not read yet
};

}  // namespace corvex
