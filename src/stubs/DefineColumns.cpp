#include "src/stubs/DefineColumns.h"

namespace stubs {

namespace {
constexpr qsizetype kColumnStep = 5;

template <typename T>
QVariant Padded(const QList<T>& values, qsizetype rows, const T& fill) {
  QVariantList list;
  const qsizetype capacity = ColumnCapacity(std::max(rows, values.size()));
  list.reserve(capacity);
  for (const T& v : values) list.append(QVariant::fromValue(v));
  while (list.size() < capacity) list.append(QVariant::fromValue(fill));
  return list;
}
}  // namespace


qsizetype ColumnCapacity(qsizetype rows) {
  if (rows <= kColumnStep) return kColumnStep;
  return (rows + kColumnStep - 1) / kColumnStep * kColumnStep;
}

QVariant TextColumn(const QStringList& values) { return TextColumn(values, values.size()); }
QVariant TextColumn(const QStringList& values, qsizetype rows) { return Padded<QString>(values, rows, QString()); }
QVariant IntColumn(const QList<int32_t>& values) { return IntColumn(values, values.size()); }
QVariant IntColumn(const QList<int32_t>& values, qsizetype rows) { return Padded<int32_t>(values, rows, 0); }
QVariant RealColumn(const QList<double>& values) { return Padded<double>(values, values.size(), 0.0); }

bool IsObsoleteDate(TDateTime date) { return !svc::IsNullReal(date) && date < 10000000.0; }

QList<int32_t> IntsOf(const QVariant& array) {
  QList<int32_t> out;
  for (const QVariant& v : array.toList()) out.append(v.toInt());
  return out;
}

QList<double> RealsOf(const QVariant& array) {
  QList<double> out;
  for (const QVariant& v : array.toList()) out.append(v.toDouble());
  return out;
}

QStringList TextsOf(const QVariant& array) {
  QStringList out;
  for (const QVariant& v : array.toList()) out.append(v.toString());
  return out;
}

}  // namespace stubs
