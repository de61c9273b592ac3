#include "server/store/SettingsCache.h"

namespace corvex {

std::string SettingsCache::Get(Store& db, const std::string& name, const std::string& fallback) {
  std::lock_guard lock(FLock);
  if (!FValues) {
    std::map<std::string, std::string> values;
    Query q = db.Sql("SELECT name, value FROM settings");
    while (q.Next()) values.emplace(q.Text(0), q.Text(1));
    FValues = std::move(values);
  }
  auto it = FValues->find(name);
  return it == FValues->end() ? fallback : it->second;
}

void SettingsCache::Set(Store& db, const std::string& name, const std::string& value) {
  db.SetSetting(name, value);
  std::lock_guard lock(FLock);
  FValues.reset();
}

}  // namespace corvex
