#pragma once
// The requests of validations (class 22): the names of the validations, one
// validation in full with its value facts, the define of the changed
// validations, and the value table of one validation, read whole and changed
// one row operation at a time. The full and define requests pick their
// service when they are called.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetValidationNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetValidationNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;
  int GetClassKey(int i) const { return FClassKeys.value(i).toInt(); }

 private:
  QVariantList FClassKeys;
};

class TQvcRPC_GetFullValidation : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullValidation)
 public:
  TQvcRPC_GetFullValidation(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override;

  // Value fact i (0-based), as the server returned them.
  int GetFactKey(int i) const { return FFactKeys.value(i).toInt(); }
  QString GetFactName(int i) const { return FFactNames.value(i).toString(); }

  int Key;
  QString Name, DisplayName, Message, ExtraText, Categories, VersionStr;
  int32_t MessageType = 0, ExtraInt = 0, ClassKey = 0, ObjectTypeKey = 0, FactCount = 0, LastModUser = 0;
  double LastUpdate = 0, ObsoleteDate = 0, LastModified = 0;

 private:
  QVariantList FFactKeys, FFactNames;
};

// The whole value table of one validation: row keys and five values per row.
class TQvcRPC_GetValidationData : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetValidationData)
 public:
  // A key of 0 fails its assertion.
  TQvcRPC_GetValidationData(TQvcConnection* connection, int key);
  // The five column filters and the integer; any other number of texts fails its assertion.
  void SetInput(int value, const QStringList& filters);
  void MakeCall() override;

  int GetRowKey(int i) const { return FRowKeys.value(i).toInt(); }
  QString GetValue(int i, int column) const { return FValues[column].value(i).toString(); }  // column 0 to 4

  int Key;
  int32_t RowCount = 0;

 private:
  QStringList FFilters{QString(), QString(), QString(), QString(), QString()};
  int32_t FInt = 0;
  QVariantList FRowKeys;
  QVariantList FValues[5];
};

// The define batch of validations: one row per validation, its value facts in
// a batch of their own.
class TQvcRPC_DefineXValidation : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineXValidation)
 public:
  explicit TQvcRPC_DefineXValidation(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;
  // Below the first version with the service nothing is called.
  bool Succeeded() const override { return FNotSent || TQvcKindRPC::Succeeded(); }

  // One object row with no value facts yet.
  void AddObjectRow(int key, const QString& name, const QString& displayName, int messageType, const QString& message,
                    int extraInt, int classKey, int objectTypeKey, const QString& extraText, bool obsolete,
                    int lastModUser, double lastModified, const QString& categories, const QString& versionStr);
  // One value fact of the last object row.
  void AddFactRow(int factKey, const QString& factName);
  int ObjectCount() const { return static_cast<int>(FKeys.size()); }
  // Whether the target server takes validation definitions at all.
  static bool ServerTakesDefinitions();

 private:
  bool FNotSent = false;
  QList<int32_t> FKeys, FMessageTypes, FExtraInts, FClassKeys, FObjectTypes, FFactCounts, FObsolete, FLastModUsers;
  QStringList FNames, FDisplayNames, FMessages, FExtraTexts, FCategories, FVersions;
  QList<double> FLastModified;
  QList<int32_t> FFactKeys;
  QStringList FFactNames;
};

// One row operation (1 insert, 2 replace, 3 delete, 4 delete all) on the value
// table of one validation, with its rows. A refusal is reported like any
// other request's, so the user learns why the commit failed.
class TQvcRPC_DefineValidationData : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineValidationData)
 public:
  TQvcRPC_DefineValidationData(TQvcConnection* connection, int key, int operation)
      : TQvcKindRPC(connection), Key(key), Operation(operation) {}
  void MakeCall() override;

  void AddDataRow(int rowKey, const QString& v1, const QString& v2, const QString& v3, const QString& v4,
                  const QString& v5, bool obsolete);
  int RowCount() const { return static_cast<int>(FRowKeys.size()); }

  int Key;
  int Operation;

 private:
  QList<int32_t> FRowKeys, FObsolete;
  QStringList FValues[5];
};
