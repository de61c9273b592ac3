#include "src/comm/QvcExtServRPCs.h"

#include "src/stubs/DefineColumns.h"
#include "src/stubs/KindsStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetExtServNames, TQvcKindNamesRPC)
RTL_CLASS_IMPL(TQvcRPC_GetFullExtServ, TQvcKindRPC)
RTL_CLASS_IMPL(TQvcRPC_DefineExtServ, TQvcKindRPC)

void TQvcRPC_GetExtServNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetExtServNames");
  QVariant keys, names, displayNames, serviceNames, serverNames, systemNames, cats, templates, obsoleteDates;
  ReturnCode = KVO_GetExtServNames(GetSessionId(), Count, keys, names, displayNames, serviceNames, serverNames,
                                   systemNames, cats, templates, obsoleteDates, ErrorText);
  TakeNames(keys, names, displayNames, obsoleteDates);
  FServiceNames = serviceNames.toList();
  FServerNames = serverNames.toList();
  FSystemNames = systemNames.toList();
  FServiceCats = cats.toList();
  FTemplates = templates.toList();
}

void TQvcRPC_GetFullExtServ::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetFullExtServ");
  QVariant sequences, directions, storages, facts, prompts, structNames, dataTypes, names, widths, values,
      refLookups, arrayDepths, binRefCounts, binRefs;
  ReturnCode = KVO_GetFullExtServ(GetSessionId(), Key, Name, DisplayName, XSIServiceName, XSIServerName, SystemName,
                                  ServiceCat, ErrorMessage, ConnPolicy, ConnAffiliation, ConnLimit, ConnTimeout,
                                  DisconnectServ, ConnectServ, StartServ, ReadyServ, CommitServ, RollbackServ,
                                  Template, HelpContext, Description, LastUpdate, ObsoleteDate, Documentation,
                                  FieldCount, sequences, directions, storages, facts, prompts, structNames, dataTypes,
                                  names, widths, values, refLookups, arrayDepths, binRefCounts, BinRefTotal, binRefs,
                                  ErrorText);
  Sequences = sequences.toList();
  Directions = directions.toList();
  Storages = storages.toList();
  Facts = facts.toList();
  Prompts = prompts.toList();
  StructFieldNames = structNames.toList();
  DataTypes = dataTypes.toList();
  Names = names.toList();
  Widths = widths.toList();
  Values = values.toList();
  RefLookups = refLookups.toList();
  ArrayDepths = arrayDepths.toList();
  BinRefCounts = binRefCounts.toList();
  BinRefs = binRefs.toList();
}

void TQvcRPC_DefineExtServ::AddService(const Service& s) {
  FKeys << s.Key;
  FNames << s.Name;
  FDisplayNames << s.DisplayName;
  FServiceNames << s.XSIServiceName;
  FServerNames << s.XSIServerName;
  FSystemNames << s.SystemName;
  FServiceCats << s.ServiceCat;
  FErrorMessages << s.ErrorMessage;
  FConnPolicies << s.ConnPolicy;
  FConnAffiliations << s.ConnAffiliation;
  FConnLimits << s.ConnLimit;
  FConnTimeouts << s.ConnTimeout;
  FDisconnects << s.DisconnectServ;
  FConnects << s.ConnectServ;
  FStarts << s.StartServ;
  FReadies << s.ReadyServ;
  FCommits << s.CommitServ;
  FRollbacks << s.RollbackServ;
  FTemplates << s.Template;
  FHelpContexts << s.HelpContext;
  FDescriptions << s.Description;
  FDocumentations << s.Documentation;
  FObsolete << (s.Obsolete ? 1 : 0);
  FFieldCounts << 0;
}

void TQvcRPC_DefineExtServ::AddField(const Field& f) {
  FSequences << f.Sequence;
  FDirections << f.Direction;
  FStorages << f.Storage;
  FFacts << f.Fact;
  FPrompts << f.Prompt;
  FStructFieldNames << f.StructFieldName;
  FDataTypes << f.DataType;
  FFieldNames << f.Name;
  FWidths << f.Width;
  FValues << f.Value;
  FRefLookups << f.RefLookup;
  FArrayDepths << f.ArrayDepth;
  FBinRefCounts << 0;
  if (!FFieldCounts.isEmpty()) ++FFieldCounts.last();
}

void TQvcRPC_DefineExtServ::AddBinRef(int key) {
  FBinRefs << key;
  if (!FBinRefCounts.isEmpty()) ++FBinRefCounts.last();
}

void TQvcRPC_DefineExtServ::MakeCall() {
  using stubs::NumberColumn;
  const auto texts = [](const QStringList& column) { return stubs::TextColumn(column, stubs::kBatchOfFive); };
  ServiceName = QStringLiteral("KVO_DefineExtServ");
  ReturnCode = KVO_DefineExtServ(
      GetSessionId(), ServiceCount(), NumberColumn(FKeys), texts(FNames), texts(FDisplayNames), texts(FServiceNames),
      texts(FServerNames), texts(FSystemNames), NumberColumn(FServiceCats), texts(FErrorMessages),
      NumberColumn(FConnPolicies), NumberColumn(FConnAffiliations), NumberColumn(FConnLimits),
      NumberColumn(FConnTimeouts), NumberColumn(FDisconnects), NumberColumn(FConnects), NumberColumn(FStarts),
      NumberColumn(FReadies), NumberColumn(FCommits), NumberColumn(FRollbacks), NumberColumn(FTemplates),
      NumberColumn(FHelpContexts), texts(FDescriptions), texts(FDocumentations), FieldTotal(),
      NumberColumn(FFieldCounts), NumberColumn(FSequences), NumberColumn(FDirections), NumberColumn(FStorages),
      NumberColumn(FFacts), NumberColumn(FPrompts), texts(FStructFieldNames), NumberColumn(FDataTypes),
      texts(FFieldNames), NumberColumn(FWidths), texts(FValues), NumberColumn(FRefLookups),
      NumberColumn(FArrayDepths), NumberColumn(FBinRefCounts), BinRefTotal(), NumberColumn(FBinRefs),
      NumberColumn(FObsolete), ErrorText);
}
