#pragma once
// The database look-ups of the class tool and the storage allocation: the
// table names (local or remote), the columns of a table with their indexing,
// data types and sizes, and the values of a column with a describing text.
#include <QString>
#include <QVariantList>

#include "src/comm/QvcRemoteProc.h"

class TQvcRPC_GetTableNames : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetTableNames)
 public:
  TQvcRPC_GetTableNames(TQvcConnection* connection, bool local) : TQvcRemoteProc(connection), Local(local) {}
  void MakeCall() override;

  int Count() const { return FCount; }
  QString Name(int index) const { return FNames.value(index).toString().trimmed(); }

  bool Local;

 private:
  int FCount = 0;
  QVariantList FNames;
};

class TQvcRPC_GetColumnNames : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetColumnNames)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void SetTable(const QString& table) { FTable = table; }
  void MakeCall() override;

  int Count() const { return FCount; }
  QString Name(int index) const { return FNames.value(index).toString().trimmed(); }
  bool Indexed(int index) const { return FIndexed.value(index).toInt() != 0; }
  int DataType(int index) const { return FDataTypes.value(index).toInt(); }
  int Size(int index) const { return FSizes.value(index).toInt(); }

 private:
  QString FTable;
  int FCount = 0;
  QVariantList FNames, FIndexed, FDataTypes, FSizes;
};

class TQvcRPC_GetColumnValues : public TQvcRemoteProc {
  RTL_CLASS(TQvcRPC_GetColumnValues)
 public:
  using TQvcRemoteProc::TQvcRemoteProc;
  void SetParams(const QString& table, const QString& valueColumn, const QString& textColumn,
                 const QString& filterColumn, const QString& filterValue);
  void MakeCall() override;

  int Count() const { return FCount; }
  QString Value(int index) const { return FValues.value(index).toString().trimmed(); }
  QString Text(int index) const { return FTexts.value(index).toString().trimmed(); }

  // A user's filter text as an SQL literal: quoted, inner quotes doubled.
  static QString QuoteFilter(const QString& text);

 private:
  QString FTable, FValueColumn, FTextColumn, FFilterColumn, FFilterValue;
  int FCount = 0;
  QVariantList FValues, FTexts;
};
