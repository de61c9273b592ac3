#pragma once
// The requests of the user prompts (class 31): the names, one prompt in full
// (its service picked when called) and the define of the created and modified
// prompts.
#include <QList>
#include <QString>
#include <QStringList>

#include "src/comm/QvcKindRPCs.h"

class TQvcRPC_GetPromptNames : public TQvcKindNamesRPC {
  RTL_CLASS(TQvcRPC_GetPromptNames)
 public:
  using TQvcKindNamesRPC::TQvcKindNamesRPC;
  void MakeCall() override;
};

class TQvcRPC_GetFullPrompt : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_GetFullPrompt)
 public:
  TQvcRPC_GetFullPrompt(TQvcConnection* connection, int key) : TQvcKindRPC(connection), Key(key) {}
  void MakeCall() override;

  int Key;
  QString Name, DisplayName;
  int32_t Policy = 0;
  QString EntryText, DefaultValue;
  int32_t DataType = 0, Mandatory = 0, Width = 0, Decimals = 0, HelpContext = 0;
  QString Description;
  double LastUpdate = 0, ObsoleteDate = 0;
  QString ExtraText;
  int32_t LastModUser = 0;  // 0 from the older service
  double LastModified = 0;  // 0 from the older service
};

// One batch of fourteen columns, one row per prompt.
class TQvcRPC_DefinePrompt : public TQvcKindRPC {
  RTL_CLASS(TQvcRPC_DefinePrompt)
 public:
  explicit TQvcRPC_DefinePrompt(TQvcConnection* connection) : TQvcKindRPC(connection, false) {}
  void MakeCall() override;

  // Policy and data type travel as 16-bit signed values, the flags as 1 or 0.
  void AddObjectRow(int key, const QString& name, const QString& displayName, int policy, const QString& entryText,
                    const QString& defaultValue, int dataType, bool mandatory, int width, int decimals,
                    int helpContext, const QString& description, const QString& extraText, bool obsolete);
  int RowCount() const { return static_cast<int>(FKeys.size()); }

 private:
  QList<int32_t> FKeys, FPolicies, FDataTypes, FMandatory, FWidths, FDecimals, FHelpContexts, FObsolete;
  QStringList FNames, FDisplayNames, FEntryTexts, FDefaultValues, FDescriptions, FExtraTexts;
};
