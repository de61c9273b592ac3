#pragma once
// The requests of the system configuration (class 3): the names of the
// configuration objects, one object in full with its items, and the define of
// the created and modified objects with their items. The full and define
// requests pick their service when they are called.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetConfigurationNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetConfigurationNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;
};

class TQvcRPC_GetFullConfig : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullConfig)
 public:
  TQvcRPC_GetFullConfig(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override;

  // Item row i (0-based); a column the called service does not return reads 0 or empty.
  int GetItemKey(int i) const { return FItemKeys.value(i).toInt(); }
  QString GetItemName(int i) const { return FItemNames.value(i).toString(); }
  QString GetItemValue(int i) const { return FItemValues.value(i).toString(); }
  int GetItemDataType(int i) const { return FItemDataTypes.value(i).toInt(); }
  QString GetItemDescription(int i) const { return FItemDescriptions.value(i).toString(); }
  QString GetItemValueRange(int i) const { return FItemValueRanges.value(i).toString(); }
  int GetItemNeedServerRestart(int i) const { return FItemRestart.value(i).toInt(); }
  int GetItemNeedClientRefresh(int i) const { return FItemRefresh.value(i).toInt(); }
  int GetItemLastModUser(int i) const { return FItemLastModUsers.value(i).toInt(); }
  double GetItemLastModified(int i) const { return FItemLastModified.value(i).toDouble(); }
  QString GetItemCategories(int i) const { return FItemCategories.value(i).toString(); }
  QString GetItemVersionStr(int i) const { return FItemVersions.value(i).toString(); }

  int Key;
  QString DisplayName, Description;
  double LastUpdate = 0, ObsoleteDate = 0;
  int32_t ItemCount = 0;
  int32_t LastModUser = 0;
  double LastModified = 0;
  QString Categories, VersionStr;

 private:
  QVariantList FItemKeys, FItemNames, FItemValues, FItemDataTypes, FItemDescriptions, FItemValueRanges, FItemRestart,
      FItemRefresh, FItemLastModUsers, FItemLastModified, FItemCategories, FItemVersions;
};

// Two batches: the object rows, and the item rows of each object in turn.
class TQvcRPC_DefineConfiguration : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineConfiguration)
 public:
  using TQvcKindRPC::TQvcKindRPC;
  void MakeCall() override;

  // One object row; its item count starts at 0.
  void AddConfiguration(int key, const QString& name, const QString& displayName, const QString& description,
                        bool obsolete, int lastModUser, double lastModified, const QString& categories,
                        const QString& versionStr);
  // One item row of the last object row, whose item count goes up by one.
  void AddConfigItem(int configType, const QString& value, int lastModUser, double lastModified,
                     const QString& categories, const QString& versionStr);
  int ObjectCount() const { return static_cast<int>(FKeys.size()); }
  int ItemCount() const { return static_cast<int>(FItemTypes.size()); }

 private:
  QList<int32_t> FKeys, FObsolete, FItemCounts, FLastModUsers;
  QStringList FNames, FDisplayNames, FDescriptions, FCategories, FVersions;
  QList<double> FLastModified;
  QList<int32_t> FItemTypes, FItemLastModUsers;
  QStringList FItemValues, FItemCategories, FItemVersions;
  QList<double> FItemLastModified;
};
