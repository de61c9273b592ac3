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

qsizetype TBatchShape::Length(qsizetype rows) const {
  qsizetype capacity = Capacity;
  bool grown = false;
  // Row r (0-based) is added while the count is r.
  auto full = [&](qsizetype count) { return GrowAfterPassing ? count > capacity : count >= capacity; };
  for (qsizetype count = 0; count < rows;) {
    if (full(count)) {
      capacity += Step;
      grown = true;
      continue;
    }
    // Rows that fit without growing are added in one go.
    count = GrowAfterPassing ? std::min(rows, capacity + 1) : std::min(rows, capacity);
  }
  return capacity + (ExtraElement || grown ? 1 : 0);
}

QVariant TextColumn(const QStringList& values, const TBatchShape& shape) {
  QVariantList list;
  const qsizetype length = std::max(shape.Length(values.size()), values.size());
  list.reserve(length);
  for (const QString& v : values) list.append(v);
  while (list.size() < length) list.append(QString());
  return list;
}

QVariant NumberColumn(const QList<int32_t>& values) {
  QVariantList list;
  list.reserve(values.size());
  for (int32_t v : values) list.append(v);
  return list;
}

QVariant NumberColumn(const QList<double>& values) {
  QVariantList list;
  list.reserve(values.size());
  for (double v : values) list.append(v);
  return list;
}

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
