#include "platform/win/Environment.h"

#include <QDir>
#include <pwd.h>
#include <unistd.h>

namespace win {

QString GetUserName() {
  if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
  return qEnvironmentVariable("USER");
}

QString GetTempPath() {
  QString p = QDir::tempPath();
  if (!p.endsWith(QLatin1Char('/'))) p += QLatin1Char('/');
  return p;
}

QString GetEnvironmentVariable(const QString& name) { return qEnvironmentVariable(name.toLocal8Bit().constData()); }

bool SetEnvironmentVariable(const QString& name, const QString& value) {
  return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

}  // namespace win
