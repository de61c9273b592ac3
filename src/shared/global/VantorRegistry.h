#pragma once
// Per-user registry settings under the program key, and the version items of
// the executable's version resource.
#include <QString>
#include <QStringList>

class TRegistry;

// One named server configuration under "Config".
struct TQvgConfigDetails {
  QString WsEnvFile;
  QString Server;
  int Port = 0;
  QString AppPassword;
  QString ServicePrincipalName;
};

extern const QString VantorRootKey;   // "\Software\Halvorn\Velmora\Corvex\"
extern const QString VantorLegacyRootKey;  // "\Software\Tamsel\Velmora\Corvex\"

// Version resource items; the four Vantor* items are read once and cached.
void GetFileVersionDetails(const QString& itemName, QString& result);
void VantorVersion(QString& result);      // raises EQvgNoVersionInformation
void VantorFullVersion(QString& result);  // raises EQvgException 41503
void VantorProductName(QString& result);
void VantorCopyright(QString& result);
QString VantorVersion();
QString VantorFullVersion();
// Forgets the cached version items (tests that replace the version resource).
void ResetVersionCache();

// The program key, with "\" + subKey when subKey is not empty.
void VantorKey(const QString& subKey, QString& result);
QString VantorKey(const QString& subKey = QString());

QString VantorStringValue(const QString& subKey, const QString& name);
void VantorStringValueWrite(const QString& subKey, const QString& name, const QString& value);
int VantorIntegerValue(const QString& subKey, const QString& name);
void VantorIntegerValueWrite(const QString& subKey, const QString& name, int value);
bool VantorBoolValue(const QString& subKey, const QString& name);
void VantorBoolValueWrite(const QString& subKey, const QString& name, bool value);
void VantorDeleteKey(const QString& subKey);

// Named server configurations under "Config". Their application passwords:
// a configuration of the settings file gets the file's password, which stays
// in this process's memory (RememberSettingsAppPassword) and is never written
// to the store; a password entered for any other configuration is kept in the
// store, which only its owner can read. Names that would not do as folder
// names (IsSafePathName) are not created.
bool ReadServerConfig(const QString& name, TQvgConfigDetails& details);
bool WriteServerConfig(const QString& name, const TQvgConfigDetails& details, bool mayCreate);
bool CreateServerConfig(const QString& name, bool mayCreate);
bool RenameServerConfig(const QString& oldName, const QString& newName);
bool DeleteServerConfig(const QString& name);
void ListServerConfigs(QStringList& list);
// The settings file's application password of a configuration (names without
// regard to case); an empty password forgets it.
void RememberSettingsAppPassword(const QString& name, const QString& password);
void ForgetSettingsAppPasswords();

// Switches this module's own trace lines off (true) or on; returns its argument.
bool SetRegistryTraceOff(bool value);
bool RegistryTraceOff();

void MigrateLegacyRegistry();
void CopyRegistryTree(TRegistry& source, const QString& sourcePath, const QString& destPath);
