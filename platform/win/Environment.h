#pragma once
// Small operating-system services: user name, temporary folder, environment.
#include <QString>

namespace win {

QString GetUserName();
// The temporary folder with a trailing "/".
QString GetTempPath();
// The value of an environment variable; empty when unset.
QString GetEnvironmentVariable(const QString& name);
bool SetEnvironmentVariable(const QString& name, const QString& value);

}  // namespace win
