#include "platform/win/VersionResource.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <optional>

#include "platform/win/VersionConfig.h"

namespace win {

namespace {
std::optional<VersionResource>& Override() {
  static std::optional<VersionResource> res;
  return res;
}

VersionResource Compiled() {
  VersionResource r;
  r.Items.insert(QStringLiteral("ProductVersion"), QStringLiteral(LOOMSTEAD_PRODUCT_VERSION));
  r.Items.insert(QStringLiteral("FileVersion"), QStringLiteral(LOOMSTEAD_FILE_VERSION));
  r.Items.insert(QStringLiteral("ProductName"), QStringLiteral(LOOMSTEAD_PRODUCT_NAME));
  r.Items.insert(QStringLiteral("LegalCopyright"), QStringLiteral(LOOMSTEAD_COPYRIGHT));
  return r;
}

const VersionResource& Current() {
  static const VersionResource compiled = Compiled();
  return Override() ? *Override() : compiled;
}
}  // namespace

int GetFileVersionInfoSize() {
  const VersionResource& r = Current();
  if (r.Items.isEmpty()) return 0;
  int size = 64;
  for (auto it = r.Items.begin(); it != r.Items.end(); ++it) size += (it.key().size() + it.value().size() + 8) * 2;
  return size;
}

bool GetFileVersionInfo(VersionResource& out) {
  if (GetFileVersionInfoSize() == 0) return false;
  out = Current();
  return true;
}

bool VerQueryValue(const VersionResource& res, const QString& subBlock, QString& value) {
  const QString prefix = QStringLiteral("\\StringFileInfo\\") + res.Language + res.CodePage + QLatin1Char('\\');
  if (!subBlock.startsWith(prefix, Qt::CaseInsensitive)) return false;
  auto it = res.Items.find(subBlock.mid(prefix.size()));
  if (it == res.Items.end()) return false;
  value = it.value();
  return true;
}

QString ExecutablePath() {
  if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

void SetVersionResource(const VersionResource* res) {
  if (res)
    Override() = *res;
  else
    Override().reset();
}

void ResetVersionResource() { Override().reset(); }

}  // namespace win
