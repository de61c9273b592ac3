#pragma once
// The executable's version resource: string items in one translation
// (language 0409, code page 04E4), compiled in from the build's one place.
#include <QMap>
#include <QString>

namespace win {

struct VersionResource {
  QString Language = QStringLiteral("0409");
  QString CodePage = QStringLiteral("04E4");
  QMap<QString, QString> Items;  // item name -> text, e.g. "ProductVersion"
};

// Size of the version information of the running program (0 when it has none).
int GetFileVersionInfoSize();
// The version information block, or false when it cannot be read.
bool GetFileVersionInfo(VersionResource& out);
// Looks an item up by sub-block "\StringFileInfo\<lang><cp>\<item>".
bool VerQueryValue(const VersionResource& res, const QString& subBlock, QString& value);
// Path of the running executable.
QString ExecutablePath();

// Replaces the compiled-in resource (tests use it for "no version" cases);
// ResetVersionResource restores the compiled-in one.
void SetVersionResource(const VersionResource* res);
void ResetVersionResource();

}  // namespace win
