#include "src/shared/global/VantorRegistry.h"

#include <QFileInfo>
#include <QHash>
#include <atomic>
#include <mutex>

#include "platform/win/Registry.h"
#include "platform/win/VersionResource.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgTrace.h"

const QString VantorRootKey = QStringLiteral("\\Software\\Halvorn\\Velmora\\Corvex\\");
const QString VantorLegacyRootKey = QStringLiteral("\\Software\\Tamsel\\Velmora\\Corvex\\");

namespace {

std::atomic<bool> gRegistryTraceOff{false};

// Free lines of this module: no class, no instance, category Global.
void RegTrace(const QString& line) {
  if (gRegistryTraceOff.load(std::memory_order_relaxed)) return;
  QvgTrace()->WriteMsg(line, TraceContext{nullptr, nullptr, tcGlobal});
}

struct VersionCacheItems {
  std::recursive_mutex mutex;  // tracing inside may build the trace, which reads the version again
  bool haveVersion = false, haveFull = false, haveName = false, haveCopyright = false;
  QString version, full, name, copyright;
};

VersionCacheItems& Cache() {
  static VersionCacheItems* c = new VersionCacheItems;  // lives until the process ends
  return *c;
}

QString ConfigKey(const QString& name) { return QStringLiteral("Config\\") + name; }

// The settings file's application passwords, by case-folded configuration name.
struct SettingsAppPasswords {
  std::mutex mutex;
  QHash<QString, QString> byName;
};

SettingsAppPasswords& AppPasswords() {
  static SettingsAppPasswords* p = new SettingsAppPasswords;  // lives until the process ends
  return *p;
}

QString SettingsAppPassword(const QString& name) {
  SettingsAppPasswords& p = AppPasswords();
  std::lock_guard<std::mutex> g(p.mutex);
  return p.byName.value(name.toCaseFolded());
}

}  // namespace

bool SetRegistryTraceOff(bool value) {
  gRegistryTraceOff.store(value, std::memory_order_relaxed);
  return value;
}

bool RegistryTraceOff() { return gRegistryTraceOff.load(std::memory_order_relaxed); }

void GetFileVersionDetails(const QString& itemName, QString& result) {
  result.clear();
  QString exe = win::ExecutablePath();
  RegTrace(QStringLiteral("Retrieving version info from \"%1\"").arg(exe));
  int size = win::GetFileVersionInfoSize();
  if (size == 0) {
    RegTrace(QStringLiteral("Error calling GetFileVersionInfoSize (Size = %1)").arg(size));
    return;
  }
  win::VersionResource res;
  if (!win::GetFileVersionInfo(res)) {
    RegTrace(QStringLiteral("GetFileVersionInfo failed: RetCode = %1, %2").arg(2).arg(QStringLiteral("No version information")));
    return;
  }
  QString lang = res.Language.toUpper() + res.CodePage.toUpper();
  RegTrace(QStringLiteral("Retrieving %1 for lang %2").arg(itemName, lang));
  QString value;
  if (win::VerQueryValue(res, QStringLiteral("\\StringFileInfo\\%1\\%2").arg(lang, itemName), value)) result = value;
  RegTrace(QStringLiteral("GetFileVersionDetails(%1) returning \"%2\"").arg(itemName, result));
}

void VantorVersion(QString& result) {
  VersionCacheItems& c = Cache();
  std::lock_guard<std::recursive_mutex> g(c.mutex);
  if (!c.haveVersion) {
    RegTrace(QStringLiteral("Retrieving Product Version from version details"));
    GetFileVersionDetails(QStringLiteral("ProductVersion"), c.version);
    c.haveVersion = true;
  }
  if (c.version.isEmpty()) {
    RegTrace(QStringLiteral("Error retrieving Product Version"));
    c.haveVersion = false;
    throw EQvgNoVersionInformation(QStringLiteral("No Product Version found"));
  }
  result = c.version;
  RegTrace(QStringLiteral("VantorVersion returns \"%1\"").arg(result));
}

QString VantorVersion() {
  QString s;
  VantorVersion(s);
  return s;
}

void VantorFullVersion(QString& result) {
  VersionCacheItems& c = Cache();
  std::lock_guard<std::recursive_mutex> g(c.mutex);
  if (!c.haveFull) {
    RegTrace(QStringLiteral("Retrieving File Version from version details"));
    GetFileVersionDetails(QStringLiteral("FileVersion"), c.full);
    c.haveFull = true;
  }
  if (c.full.isEmpty()) {
    c.haveFull = false;
    throw EQvgException::CreateMsgID(41503, nullptr, true);
  }
  result = c.full;
  RegTrace(QStringLiteral("VantorFullVersion returns \"%1\"").arg(result));
}

QString VantorFullVersion() {
  QString s;
  VantorFullVersion(s);
  return s;
}

void VantorProductName(QString& result) {
  VersionCacheItems& c = Cache();
  std::lock_guard<std::recursive_mutex> g(c.mutex);
  if (!c.haveName) {
    GetFileVersionDetails(QStringLiteral("ProductName"), c.name);
    c.haveName = true;
    RegTrace(QStringLiteral("VantorProductName returns \"%1\"").arg(c.name));
  }
  result = c.name;
}

void VantorCopyright(QString& result) {
  VersionCacheItems& c = Cache();
  std::lock_guard<std::recursive_mutex> g(c.mutex);
  if (!c.haveCopyright) {
    GetFileVersionDetails(QStringLiteral("LegalCopyright"), c.copyright);
    c.haveCopyright = true;
    RegTrace(QStringLiteral("VantorCopyright returns \"%1\"").arg(c.copyright));
  }
  result = c.copyright;
}

void ResetVersionCache() {
  VersionCacheItems& c = Cache();
  std::lock_guard<std::recursive_mutex> g(c.mutex);
  c.haveVersion = c.haveFull = c.haveName = c.haveCopyright = false;
  c.version.clear();
  c.full.clear();
  c.name.clear();
  c.copyright.clear();
}

void VantorKey(const QString& subKey, QString& result) {
  QString version = VantorVersion();
  int dot = version.lastIndexOf(QLatin1Char('.'));
  QString cut = dot < 0 ? QString() : version.left(dot);
  if (subKey.isEmpty())
    result = VantorRootKey + cut;
  else
    result = VantorRootKey + cut + QLatin1Char('\\') + subKey;
  RegTrace(QStringLiteral("VantorKey(%1) returns \"%2\"").arg(subKey, result));
}

QString VantorKey(const QString& subKey) {
  QString s;
  VantorKey(subKey, s);
  return s;
}

QString VantorStringValue(const QString& subKey, const QString& name) {
  QString result;
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), false) && reg.ValueExists(name)) result = reg.ReadString(name);
  RegTrace(QStringLiteral("VantorStringValue(%1, %2) returns \"%3\"").arg(subKey, name, result));
  return result;
}

void VantorStringValueWrite(const QString& subKey, const QString& name, const QString& value) {
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), true)) reg.WriteString(name, value);
}

int VantorIntegerValue(const QString& subKey, const QString& name) {
  int result = 0;
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), false) && reg.ValueExists(name)) result = reg.ReadInteger(name);
  RegTrace(QStringLiteral("VantorIntegerValue(%1, %2) returns \"%3\"").arg(subKey, name).arg(result));
  return result;
}

void VantorIntegerValueWrite(const QString& subKey, const QString& name, int value) {
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), true)) reg.WriteInteger(name, value);
}

bool VantorBoolValue(const QString& subKey, const QString& name) {
  bool result = false;
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), false) && reg.ValueExists(name)) result = reg.ReadBool(name);
  RegTrace(QStringLiteral("VantorBoolValue(%1, %2) returns \"%3\"")
               .arg(subKey, name, result ? QStringLiteral("True") : QStringLiteral("False")));
  return result;
}

void VantorBoolValueWrite(const QString& subKey, const QString& name, bool value) {
  TRegistry reg;
  if (reg.OpenKey(VantorKey(subKey), true)) reg.WriteInteger(name, value ? 1 : 0);
}

void VantorDeleteKey(const QString& subKey) {
  TRegistry reg;
  QString key = VantorKey(subKey);
  if (reg.KeyExists(key)) reg.DeleteKey(key);
}

bool ReadServerConfig(const QString& name, TQvgConfigDetails& details) {
  if (name.isEmpty()) return false;
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(ConfigKey(name)), false)) return false;
  details = TQvgConfigDetails{};
  if (reg.ValueExists(QStringLiteral("WSENVFILE"))) details.WsEnvFile = reg.ReadString(QStringLiteral("WSENVFILE"));
  if (reg.ValueExists(QStringLiteral("Server"))) details.Server = reg.ReadString(QStringLiteral("Server"));
  details.Port = reg.ReadInteger(QStringLiteral("Port"));  // must exist: a missing port is a registry error
  if (reg.ValueExists(QStringLiteral("AppPassword"))) details.AppPassword = reg.ReadString(QStringLiteral("AppPassword"));
  const QString fromSettings = SettingsAppPassword(name);
  if (!fromSettings.isEmpty()) details.AppPassword = fromSettings;
  if (reg.ValueExists(QStringLiteral("ServicePrincipalName")))
    details.ServicePrincipalName = reg.ReadString(QStringLiteral("ServicePrincipalName"));
  return true;
}

bool WriteServerConfig(const QString& name, const TQvgConfigDetails& details, bool mayCreate) {
  if (name.isEmpty() || (mayCreate && !IsSafePathName(name))) return false;
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(ConfigKey(name)), mayCreate)) return false;
  reg.WriteString(QStringLiteral("WSENVFILE"), details.WsEnvFile);
  reg.WriteString(QStringLiteral("Server"), details.Server);
  reg.WriteInteger(QStringLiteral("Port"), details.Port);
  // The settings file's password comes back from memory on every read.
  const bool fromSettings = !details.AppPassword.isEmpty() && details.AppPassword == SettingsAppPassword(name);
  reg.WriteString(QStringLiteral("AppPassword"), fromSettings ? QString() : details.AppPassword);
  reg.WriteString(QStringLiteral("ServicePrincipalName"), details.ServicePrincipalName);
  return true;
}

bool CreateServerConfig(const QString& name, bool mayCreate) {
  if (!IsSafePathName(name)) return false;
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(QStringLiteral("Config")), mayCreate)) return false;
  if (!reg.CreateKey(name)) return false;
  if (reg.OpenKey(name, false)) {
    reg.WriteString(QStringLiteral("Server"), QString());
    reg.WriteInteger(QStringLiteral("Port"), 0);
  }
  return true;
}

bool DeleteServerConfig(const QString& name) {
  if (name.isEmpty()) return false;
  TRegistry reg;
  QString key = VantorKey(ConfigKey(name));
  if (!reg.OpenKey(key, false)) return false;
  if (reg.HasSubKeys())
    for (const QString& sub : reg.GetKeyNames()) DeleteServerConfig(name + QLatin1Char('\\') + sub);
  reg.CloseKey();
  return reg.DeleteKey(key);
}

bool RenameServerConfig(const QString& oldName, const QString& newName) {
  if (oldName.isEmpty() || !IsSafePathName(newName)) return false;
  TRegistry reg;
  QString oldKey = VantorKey(ConfigKey(oldName));
  QString newKey = VantorKey(ConfigKey(newName));
  if (!reg.OpenKey(oldKey, false)) return false;
  reg.CloseKey();
  if (oldKey.compare(newKey, Qt::CaseInsensitive) == 0) {
    // Only the case changes, and the store matches names without case: move through a free name.
    const QString passing = newKey + QStringLiteral(" (renaming)");
    if (reg.KeyExists(passing)) return false;
    reg.MoveKey(oldKey, passing, true);
    reg.MoveKey(passing, newKey, true);
    return true;
  }
  // Renaming onto an existing configuration would lose one of them: refuse it.
  if (reg.KeyExists(newKey)) return false;
  reg.MoveKey(oldKey, newKey, true);
  return true;
}

void ListServerConfigs(QStringList& list) {
  list.clear();
  TRegistry reg;
  if (reg.OpenKey(VantorKey(QStringLiteral("Config")), false)) list = reg.GetKeyNames();
}

void RememberSettingsAppPassword(const QString& name, const QString& password) {
  SettingsAppPasswords& p = AppPasswords();
  std::lock_guard<std::mutex> g(p.mutex);
  if (password.isEmpty())
    p.byName.remove(name.toCaseFolded());
  else
    p.byName.insert(name.toCaseFolded(), password);
}

void ForgetSettingsAppPasswords() {
  SettingsAppPasswords& p = AppPasswords();
  std::lock_guard<std::mutex> g(p.mutex);
  p.byName.clear();
}

void CopyRegistryTree(TRegistry& source, const QString& sourcePath, const QString& destPath) {
  auto join = [](const QString& a, const QString& b) {
    QString p = a + QLatin1Char('\\') + b;
    while (p.contains(QStringLiteral("\\\\"))) p.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return p;
  };
  for (const QString& sub : source.GetKeyNames()) {
    QString src = join(sourcePath, sub);
    QString dst = join(destPath, sub);
    TRegistry copier;
    copier.MoveKey(src, dst, false);  // copies nothing when the destination exists
    TRegistry child;
    if (child.OpenKey(src, false)) CopyRegistryTree(child, src, dst);
  }
}

void MigrateLegacyRegistry() {
  TRegistry reg;
  if (reg.KeyExists(VantorRootKey) || !reg.KeyExists(VantorLegacyRootKey)) return;
  if (reg.OpenKey(VantorLegacyRootKey, false)) CopyRegistryTree(reg, VantorLegacyRootKey, VantorRootKey);
}
