#include "src/comm/QvcImpExpRPCs.h"

#include "src/shared/global/QvgFuncs.h"
#include "src/stubs/SearchRunStubs.h"

RTL_CLASS_IMPL(TQvcRPC_Import, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_Export, TQvcRemoteProc)

TQvcRPC_Import::TQvcRPC_Import(TQvcConnection* connection, int mapKey, const QString& fileName,
                               const QString& logFile, bool ignoreWarnings)
    : TQvcRemoteProc(connection),
      MapKey(mapKey),
      FileName(fileName),
      LogFile(logFile),
      IgnoreWarnings(ignoreWarnings ? 1 : 0),
      EffDate(ServerToday()) {}

void TQvcRPC_Import::MakeCall() {
  ServiceName = QStringLiteral("KWZ_Import");
  ReturnCode = KWZ_Import(GetSessionId(), FileName, LogFile, MapKey, IgnoreWarnings, 1, ParamCount, ParamInts,
                          ParamTexts, ParamInts2, EffDate, ErrorText);
}

TQvcRPC_Export::TQvcRPC_Export(TQvcConnection* connection, int searchHandle, const QString& fileName, int mapKey)
    : TQvcRemoteProc(connection), SearchHandle(searchHandle), FileName(fileName), MapKey(mapKey), EffDate(ServerToday()) {}

void TQvcRPC_Export::MakeCall() {
  ServiceName = QStringLiteral("KWZ_Export");
  ReturnCode = KWZ_Export(GetSessionId(), SearchHandle, FileName, MapKey, 1, EffDate, ErrorText);
}
