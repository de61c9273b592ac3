#pragma once
// The requests of the external services (class 30): the names with the
// service's outside names, category and template mark; one service in full
// with its fields and their binary-reference keys; and the define of the
// created and modified services in three batches (services, their fields,
// the fields' keys). All three report the server's errors.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetExtServNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetExtServNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;

  QString GetXSIServiceName(int i) const { return FServiceNames.value(i).toString(); }
  QString GetXSIServerName(int i) const { return FServerNames.value(i).toString(); }
  QString GetSystemName(int i) const { return FSystemNames.value(i).toString(); }
  int GetServiceCat(int i) const { return FServiceCats.value(i).toInt(); }
  int GetTemplate(int i) const { return FTemplates.value(i).toInt(); }

 private:
  QVariantList FServiceNames, FServerNames, FSystemNames, FServiceCats, FTemplates;
};

class TQvcRPC_GetFullExtServ : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullExtServ)
 public:
  TQvcRPC_GetFullExtServ(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Name, DisplayName, XSIServiceName, XSIServerName, SystemName, ErrorMessage, Description, Documentation;
  int32_t ServiceCat = 0, ConnPolicy = 0, ConnAffiliation = 0, ConnLimit = 0, DisconnectServ = 0, ConnectServ = 0,
          StartServ = 0, ReadyServ = 0, CommitServ = 0, RollbackServ = 0, Template = 0, HelpContext = 0;
  double ConnTimeout = 0, LastUpdate = 0, ObsoleteDate = 0;
  int32_t FieldCount = 0, BinRefTotal = 0;
  // One element per field row (the keys: field after field); a missing element reads 0 or empty.
  QVariantList Sequences, Directions, Storages, Facts, Prompts, StructFieldNames, DataTypes, Names, Widths, Values,
      RefLookups, ArrayDepths, BinRefCounts, BinRefs;
};

class TQvcRPC_DefineExtServ : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineExtServ)
 public:
  using TQvcKindRPC::TQvcKindRPC;
  void MakeCall() override;

  struct Service {
    int Key = 0;
    QString Name, DisplayName, XSIServiceName, XSIServerName, SystemName;
    int ServiceCat = 0;
    QString ErrorMessage;
    int ConnPolicy = 0, ConnAffiliation = 0, ConnLimit = 0;
    double ConnTimeout = 0;
    int DisconnectServ = 0, ConnectServ = 0, StartServ = 0, ReadyServ = 0, CommitServ = 0, RollbackServ = 0;
    int Template = 0, HelpContext = 0;
    QString Description;
    bool Obsolete = false;
    QString Documentation;
  };
  struct Field {
    int Sequence = 0, Direction = 0, Storage = 0, Fact = 0, Prompt = 0;
    QString StructFieldName;
    int DataType = 0;
    QString Name;
    int Width = 0;
    QString Value;
    int RefLookup = 0, ArrayDepth = 0;
  };
  // A service row with field count 0.
  void AddService(const Service& s);
  // A field row with key count 0, counted to the last service row.
  void AddField(const Field& f);
  // A key row, counted to the last field row.
  void AddBinRef(int key);

  int ServiceCount() const { return static_cast<int>(FKeys.size()); }
  int FieldTotal() const { return static_cast<int>(FSequences.size()); }
  int BinRefTotal() const { return static_cast<int>(FBinRefs.size()); }

 private:
  QList<int32_t> FKeys, FServiceCats, FConnPolicies, FConnAffiliations, FConnLimits, FDisconnects, FConnects,
      FStarts, FReadies, FCommits, FRollbacks, FTemplates, FHelpContexts, FFieldCounts, FObsolete;
  QList<double> FConnTimeouts;
  QStringList FNames, FDisplayNames, FServiceNames, FServerNames, FSystemNames, FErrorMessages, FDescriptions,
      FDocumentations;
  QList<int32_t> FSequences, FDirections, FStorages, FFacts, FPrompts, FDataTypes, FWidths, FRefLookups,
      FArrayDepths, FBinRefCounts;
  QStringList FStructFieldNames, FFieldNames, FValues;
  QList<int32_t> FBinRefs;
};
