#include "src/comm/QvcStructMenuRPCs.h"

#include "src/stubs/ObjectDataStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetStructMenu, TQvcRemoteProc)

TQvcRPC_GetStructMenu::TQvcRPC_GetStructMenu(TQvcConnection* connection, int AnMenuId, const QString& AsAliasStub)
    : TQvcRemoteProc(connection), MenuId(AnMenuId), AliasStub(AsAliasStub) {
  const TraceContext ctx = GetTraceContext();
  QvgTrace()->EnterFmt("Create", QStringLiteral("AnMenuId: %1, AsAliasStub: %2").arg(AnMenuId).arg(AsAliasStub), ctx);
  QvgTrace()->Leave("Create", ctx);
}

void TQvcRPC_GetStructMenu::MakeCall() {
  ServiceName = QStringLiteral("KNX_GetStructVal");
  ReturnCode = KNX_GetStructVal(GetSessionId(), MenuId, AliasStub, EntryCount, SubMenuIds, ValueKeys, EntryTexts,
                                ErrorText);
}

// The count is the server's: an index beyond the arrays reads as empty.
QString TQvcRPC_GetStructMenu::GetEntryText(int i) const { return EntryTexts.toList().value(i).toString(); }
int TQvcRPC_GetStructMenu::GetSubMenuId(int i) const { return SubMenuIds.toList().value(i).toInt(); }
int TQvcRPC_GetStructMenu::GetValueKey(int i) const { return ValueKeys.toList().value(i).toInt(); }
