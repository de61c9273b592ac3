#pragma once
// The current user's registry: a tree of keys with typed values, kept in one
// store file per user. Key and value names match without regard to case, as
// on Windows; the case first written is kept for listing.
//
// Store file: $LOOMSTEAD_REGISTRY when set, else
// $XDG_CONFIG_HOME/loomstead/registry.json (~/.config when XDG_CONFIG_HOME is
// unset). Every change is written at once through a temporary file and a
// rename, readable by its owner only.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/rtl/Exception.h"

// A registry operation on a value of the wrong type, or a failed store write.
class ERegistryException : public Exception {
  RTL_CLASS(ERegistryException)
 public:
  using Exception::Exception;
};

enum class TRegDataType { rdUnknown, rdString, rdInteger, rdBinary };

// Accessor modelled on the class library's registry class: open a key
// (absolute with a leading "\", else relative to the current key), then read
// and write its values. Only the current user's hive exists.
class TRegistry {
 public:
  TRegistry();
  ~TRegistry();

  bool OpenKey(const QString& key, bool canCreate);
  bool OpenKeyReadOnly(const QString& key);
  void CloseKey();
  // Path of the open key, without a leading "\"; empty for the root.
  QString CurrentPath() const { return FCurrentPath; }
  bool HasCurrentKey() const { return FOpen; }

  bool KeyExists(const QString& key) const;
  bool CreateKey(const QString& key);
  // Deletes the key with everything under it; false when missing.
  bool DeleteKey(const QString& key);
  // Copies (and with deleteOld moves) a key with its values and sub-tree.
  // Nothing happens when the destination exists or the source is missing.
  void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;
  bool HasSubKeys() const;
  bool ValueExists(const QString& name) const;
  bool DeleteValue(const QString& name);
  TRegDataType GetDataType(const QString& name) const;

  // Readers raise ERegistryException when the value is missing or of another type.
  QString ReadString(const QString& name) const;
  int ReadInteger(const QString& name) const;
  bool ReadBool(const QString& name) const;
  QByteArray ReadBinaryData(const QString& name) const;

  // Writers raise ERegistryException when no key is open or the store cannot be written.
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, int value);
  void WriteBool(const QString& name, bool value);
  void WriteBinaryData(const QString& name, const QByteArray& value);

  // Path of the store file in use.
  static QString StoreFileName();
  // Forgets what was read from the store, so the next access reads it again
  // (tests that switch $LOOMSTEAD_REGISTRY use it).
  static void ResetStore();

 private:
  QString Resolve(const QString& key) const;
  void RequireWritable() const;

  bool FOpen = false;
  bool FReadOnly = false;
  QString FCurrentPath;
};
