#pragma once
// Building the column arrays of define calls and reading the arrays of full
// reads, shared by the variant-choosing calls of the configuration kinds.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

#include "platform/rtl/DateTime.h"
#include "src/stubs/contract/ServiceContract.h"

namespace stubs {

// A define request creates its columns with 5 elements and grows them in
// steps of 5, so a column holds at least as many elements as its table has
// rows. Integer and real columns travel cut to their count parameter; text
// columns travel whole, their unused elements empty (sent as "RES_NULL").
qsizetype ColumnCapacity(qsizetype rows);
QVariant TextColumn(const QStringList& values);
QVariant TextColumn(const QStringList& values, qsizetype rows);  // padded for a table of `rows` rows
QVariant IntColumn(const QList<int32_t>& values);
QVariant IntColumn(const QList<int32_t>& values, qsizetype rows);
QVariant RealColumn(const QList<double>& values);

// An obsolete date of 10000000 or more, or the null real, means "not obsolete".
bool IsObsoleteDate(TDateTime date);

// Elements of an output array (missing elements read as 0 or empty).
QList<int32_t> IntsOf(const QVariant& array);
QList<double> RealsOf(const QVariant& array);
QStringList TextsOf(const QVariant& array);

// Thrown-away outputs.
struct Unread {
  int32_t Int = 0;
  QString Text;
  QVariant Array;
};

}  // namespace stubs
