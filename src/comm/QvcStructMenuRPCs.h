#pragma once
// The request that reads one level of a structured-value menu: each entry
// either opens a further level (its sub-menu id) or stands for a value key.
#include <QString>
#include <QVariant>

#include "src/comm/QvcRemoteProc.h"

class TQvcRPC_GetStructMenu : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetStructMenu)
 public:
  TQvcRPC_GetStructMenu(TQvcConnection* connection, int AnMenuId, const QString& AsAliasStub);
  TraceContext GetTraceContext() const override { return {ClassType(), this, tcRPCs}; }
  void MakeCall() override;

  // Element i (from 0) of the reply; empty or 0 outside what came back.
  QString GetEntryText(int i) const;
  int GetSubMenuId(int i) const;  // 1 or more: the entry opens that level
  int GetValueKey(int i) const;   // meaningful when the entry opens no level

  int MenuId;
  QString AliasStub;
  int EntryCount = 0;
  QVariant EntryTexts, SubMenuIds, ValueKeys;
};
