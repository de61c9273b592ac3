#include "src/comm/QvcStorageRPCs.h"

#include "src/stubs/StorageStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetTableNames, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetColumnNames, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetColumnValues, TQvcRemoteProc)

void TQvcRPC_GetTableNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTableNames");
  int32_t count = 0;
  QVariant names;
  ReturnCode = KVO_GetTableNames(GetSessionId(), Local ? 1 : 0, count, names, ErrorText);
  FCount = count;
  FNames = names.toList();
}

void TQvcRPC_GetColumnNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetColumnNames");
  int32_t count = 0;
  QVariant names, indexed, types, sizes;
  ReturnCode = KVO_GetColumnNames(GetSessionId(), FTable, count, names, indexed, types, sizes, ErrorText);
  FCount = count;
  FNames = names.toList();
  FIndexed = indexed.toList();
  FDataTypes = types.toList();
  FSizes = sizes.toList();
}

void TQvcRPC_GetColumnValues::SetParams(const QString& table, const QString& valueColumn, const QString& textColumn,
                                        const QString& filterColumn, const QString& filterValue) {
  FTable = table;
  FValueColumn = valueColumn;
  FTextColumn = textColumn;
  FFilterColumn = filterColumn;
  FFilterValue = filterValue;
}

void TQvcRPC_GetColumnValues::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetColumnValues");
  int32_t count = 0;
  QVariant values, texts;
  ReturnCode = KVO_GetColumnValues(GetSessionId(), FTable, FValueColumn, FTextColumn, FFilterColumn, FFilterValue,
                                   count, values, texts, ErrorText);
  FCount = count;
  FValues = values.toList();
  FTexts = texts.toList();
}

QString TQvcRPC_GetColumnValues::QuoteFilter(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}
