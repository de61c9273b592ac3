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

// The batches of the configuration kinds' define requests. A batch starts
// with room for Capacity rows and grows by Step when a row finds it full (or,
// with GrowAfterPassing, only once the rows have passed the capacity). Its
// arrays start with Capacity elements, or one more with ExtraElement; a grown
// batch's arrays hold indices 0 to the new capacity.
struct TBatchShape {
  qsizetype Capacity = 5;
  qsizetype Step = 5;
  bool ExtraElement = false;
  bool GrowAfterPassing = false;
  // The elements of each array of a batch of `rows` rows.
  qsizetype Length(qsizetype rows) const;
};
// Most kinds: 5 rows, grown by 5.
inline constexpr TBatchShape kBatchOfFive{};
// The kinds that allocate one element more from the start (parameters, prompts).
inline constexpr TBatchShape kBatchOfFivePlusOne{5, 5, true, false};
// A text column of a batch: at the batch's length, its unused elements empty
// (sent as "RES_NULL").
QVariant TextColumn(const QStringList& values, const TBatchShape& shape);
// A number column of a batch: exactly its rows (cut to the count parameter).
QVariant NumberColumn(const QList<int32_t>& values);
QVariant NumberColumn(const QList<double>& values);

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
