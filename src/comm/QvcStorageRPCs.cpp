#include "src/comm/QvcStorageRPCs.h"

#include "src/stubs/StorageStubs.h"

RTL_CLASS_IMPL(TQvcRPC_GetTableNames, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetColumnNames, TQvcRemoteProc)
RTL_CLASS_IMPL(TQvcRPC_GetColumnValues, TQvcRemoteProc)

namespace {

// Run on the worker after the stub: a reply whose count is more than its
// arrays hold is refused as a whole, so nobody reads rows the server never sent.
void RefuseShortArrays(TQvcRemoteProc& rpc, int& count, std::initializer_list<QVariantList*> arrays) {
  if (rpc.ReturnCode != 0 && rpc.ReturnCode != 4) return;
  QString problem;
  if (count < 0) problem = QStringLiteral("a negative count");
  for (const QVariantList* a : arrays)
    if (problem.isEmpty() && a->size() < count) problem = QStringLiteral("arrays that do not hold %1 rows").arg(count);
  if (problem.isEmpty()) return;
  rpc.ReturnCode = 1;
  rpc.ErrorText = QStringLiteral("RPC \"%1\" returned a reply whose counts do not add up (%2).")
                      .arg(QLatin1String(rpc.ClassName()), problem);
  count = 0;
  for (QVariantList* a : arrays) a->clear();
}

}  // namespace

void TQvcRPC_GetTableNames::MakeCall() {
  ServiceName = QStringLiteral("KVO_GetTableNames");
  int32_t count = 0;
  QVariant names;
  ReturnCode = KVO_GetTableNames(GetSessionId(), Local ? 1 : 0, count, names, ErrorText);
  FCount = count;
  FNames = names.toList();
  RefuseShortArrays(*this, FCount, {&FNames});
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
  RefuseShortArrays(*this, FCount, {&FNames, &FIndexed, &FDataTypes, &FSizes});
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
  RefuseShortArrays(*this, FCount, {&FValues, &FTexts});
}

QString TQvcRPC_GetColumnValues::QuoteFilter(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}
