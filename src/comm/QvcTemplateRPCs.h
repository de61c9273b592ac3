#pragma once
// The requests of the merge templates (class 10): their names with the
// reference key, one template in full with its action types and merge
// fields, and the define of the created and modified templates. The full and
// define requests report nothing themselves.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetTemplateNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetTemplateNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;
  int GetReferenceKey(int i) const { return Element(FReferenceKeys, i).toInt(); }

 private:
  QVariantList FReferenceKeys;
};

class TQvcRPC_GetFullTemplate : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullTemplate)
 public:
  TQvcRPC_GetFullTemplate(TQvcConnection* connection, int key) : TQvcKindRPC(connection, false), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Name, DisplayName, Description, MainDocument, FurtherText;
  int32_t ReferenceKey = 0;
  double LastUpdate = 0, ObsoleteDate = 0;
  int32_t LastModUser = 0;  // 0 from the older service
  double LastModified = 0;
  QList<int32_t> ActionTypes;
  QList<int32_t> FieldFacts;
};

// Three batches: the templates, then the action types and the merge fields'
// facts of each template in turn.
class TQvcRPC_DefineTemplate : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefineTemplate)
 public:
  explicit TQvcRPC_DefineTemplate(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  void AddTemplate(int key, const QString& name, const QString& displayName, const QString& description,
                   int referenceKey, const QString& mainDocument, const QString& furtherText, int actionTypeCount,
                   int fieldCount, bool obsolete);
  void AddActionType(int actionType) { FActionTypes << actionType; }
  void AddTemplateField(int factKey) { FFieldFacts << factKey; }
  int TemplateCount() const { return static_cast<int>(FKeys.size()); }

 private:
  QList<int32_t> FKeys, FReferenceKeys, FActionTypeCounts, FFieldCounts, FObsolete;
  QStringList FNames, FDisplayNames, FDescriptions, FMainDocuments, FFurtherTexts;
  QList<int32_t> FActionTypes, FFieldFacts;
};
