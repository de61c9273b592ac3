#include "src/data/RValueMap.h"

#include <algorithm>
#include <cmath>

#include "src/data/RAdminObject.h"

namespace vmap {

bool Same(const TValue& a, const TValue& b) {
  if (a.index() != b.index()) return false;
  if (const double* x = std::get_if<double>(&a)) {
    const double y = std::get<double>(b);
    return *x == y || (std::isnan(*x) && std::isnan(y));
  }
  return a == b;
}

bool TMap::operator==(const TMap& other) const {
  if (Sets != other.Sets || Values.size() != other.Values.size()) return false;
  for (auto a = Values.begin(), b = other.Values.begin(); a != Values.end(); ++a, ++b)
    if (a->first != b->first || !Same(a->second, b->second)) return false;
  return true;
}

namespace {

QString Text(const TValue& value) {
  struct {
    QString operator()(int v) const { return QStringLiteral("i") + QString::number(v); }
    QString operator()(bool v) const { return v ? QStringLiteral("b1") : QStringLiteral("b0"); }
    QString operator()(double v) const {
      return std::isnan(v) ? QStringLiteral("dnan") : QStringLiteral("d") + QString::number(v, 'g', 17);
    }
    QString operator()(const QString& v) const { return QStringLiteral("s%1:").arg(v.size()) + v; }
    QString operator()(const QList<int>& v) const {
      QString t = QStringLiteral("l%1").arg(v.size());
      for (int k : v) t += QLatin1Char(',') + QString::number(k);
      return t;
    }
  } text;
  return std::visit(text, value);
}

const TValue* Find(const TMap& map, const QString& name) {
  auto it = map.Values.find(name);
  return it == map.Values.end() ? nullptr : &it->second;
}

bool SameOrBothMissing(const TValue* a, const TValue* b) { return (!a && !b) || (a && b && Same(*a, *b)); }

std::vector<QString> Keys(const std::vector<TMap>& rows) {
  std::vector<QString> keys;
  keys.reserve(rows.size());
  for (const TMap& row : rows) keys.push_back(row.Key());
  return keys;
}

// The rows of first that second lacks, as many times as first has them more often, with their positions in first.
std::vector<size_t> Surplus(const std::vector<QString>& first, const std::vector<QString>& second) {
  std::map<QString, int> left;
  for (const QString& key : second) ++left[key];
  std::vector<size_t> surplus;
  for (size_t i = 0; i < first.size(); ++i) {
    int& n = left[first[i]];
    if (n > 0)
      --n;
    else
      surplus.push_back(i);
  }
  return surplus;
}

std::vector<TMap> TakeBackRows(const std::vector<TMap>& before, const std::vector<TMap>& after,
                               const std::vector<TMap>& now) {
  const std::vector<QString> b = Keys(before), a = Keys(after), n = Keys(now);
  if (a == b) return now;     // the change left the set alone
  if (n == a) return before;  // nothing written since
  std::vector<TMap> result = now;
  std::vector<QString> keys = n;
  // The rows the change added go (where they still are) ...
  for (size_t i : Surplus(a, b)) {
    auto at = std::find(keys.begin(), keys.end(), a[i]);
    if (at == keys.end()) continue;  // taken out since
    result.erase(result.begin() + (at - keys.begin()));
    keys.erase(at);
  }
  // ... and those it removed come back where they were.
  for (size_t i : Surplus(b, a)) {
    const size_t at = std::min(i, result.size());
    result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), before[i]);
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(at), b[i]);
  }
  return result;
}

}  // namespace

QString TMap::Key() const {
  QString key;
  for (const auto& [name, value] : Values) key += name + QLatin1Char('=') + Text(value) + QLatin1Char(';');
  for (const auto& [name, rows] : Sets) {
    key += name + QStringLiteral("=[");
    for (const TMap& row : rows) {
      const QString rowKey = row.Key();
      key += QString::number(rowKey.size()) + QLatin1Char('{') + rowKey + QLatin1Char('}');
    }
    key += QStringLiteral("];");
  }
  return key;
}

TMap TakeBack(const TMap& before, const TMap& after, const TMap& now) {
  TMap result = now;
  std::vector<QString> names;
  for (const TMap* m : {&before, &after})
    for (const auto& [name, value] : m->Values) names.push_back(name);
  for (const QString& name : names) {
    const TValue *b = Find(before, name), *a = Find(after, name), *n = Find(now, name);
    if (SameOrBothMissing(b, a) || !SameOrBothMissing(n, a)) continue;  // not the change's, or written since
    if (b)
      result.Values[name] = *b;
    else
      result.Values.erase(name);
  }
  std::vector<QString> sets;
  for (const TMap* m : {&before, &after, &now})
    for (const auto& [name, rows] : m->Sets) sets.push_back(name);
  static const std::vector<TMap> none;
  const auto rowsOf = [](const TMap& m, const QString& name) -> const std::vector<TMap>& {
    auto it = m.Sets.find(name);
    return it == m.Sets.end() ? none : it->second;
  };
  for (const QString& name : sets)
    result.Sets[name] = TakeBackRows(rowsOf(before, name), rowsOf(after, name), rowsOf(now, name));
  return result;
}

namespace {

class TReader : public TRValueVisitor {
 public:
  TMap Map;
  void Value(const QString& name, int& value) override { Map.Values[name] = value; }
  void Value(const QString& name, bool& value) override { Map.Values[name] = value; }
  void Value(const QString& name, double& value) override { Map.Values[name] = value; }
  void Value(const QString& name, QString& value) override { Map.Values[name] = value; }
  void Value(const QString& name, QList<int>& value) override { Map.Values[name] = value; }

 protected:
  void RowSet(const QString& name, size_t count, const std::function<void(size_t)>&,
              const std::function<void(size_t, TRValueVisitor&)>& row) override {
    std::vector<TMap>& rows = Map.Sets[name];
    for (size_t i = 0; i < count; ++i) {
      TReader reader;
      row(i, reader);
      rows.push_back(std::move(reader.Map));
    }
  }
};

class TWriter : public TRValueVisitor {
 public:
  explicit TWriter(const TMap& map) : FMap(map) {}
  void Value(const QString& name, int& value) override { Put(name, value); }
  void Value(const QString& name, bool& value) override { Put(name, value); }
  void Value(const QString& name, double& value) override { Put(name, value); }
  void Value(const QString& name, QString& value) override { Put(name, value); }
  void Value(const QString& name, QList<int>& value) override { Put(name, value); }
  QList<int> Keys(const QString& prefix, const QList<int>& held) override {
    QList<int> keys = held;
    const auto add = [&](const QString& name) {
      if (!name.startsWith(prefix)) return;
      const qsizetype dot = name.indexOf(QLatin1Char('.'), prefix.size());
      bool ok = false;
      const int key = name.mid(prefix.size(), dot - prefix.size()).toInt(&ok);
      if (ok && dot > 0 && !keys.contains(key)) keys.append(key);
    };
    for (const auto& [name, value] : FMap.Values) add(name);
    for (const auto& [name, rows] : FMap.Sets) add(name);
    return keys;
  }

 protected:
  void RowSet(const QString& name, size_t, const std::function<void(size_t)>& resize,
              const std::function<void(size_t, TRValueVisitor&)>& row) override {
    auto it = FMap.Sets.find(name);
    if (it == FMap.Sets.end()) return;
    resize(it->second.size());
    for (size_t i = 0; i < it->second.size(); ++i) {
      TWriter writer(it->second[i]);
      row(i, writer);
    }
  }

 private:
  template <class T>
  void Put(const QString& name, T& value) {
    if (const TValue* v = Find(FMap, name))
      if (const T* typed = std::get_if<T>(v)) value = *typed;
  }
  const TMap& FMap;
};

}  // namespace

TMap Of(const TRAdminObject& object) {
  TReader reader;
  const_cast<TRAdminObject&>(object).AllValues(reader);  // a reader writes nothing
  return std::move(reader.Map);
}

void Write(TRAdminObject& object, const TMap& map) {
  TWriter writer(map);
  object.AllValues(writer);
}

void CopyOwn(TRAdminObject& target, const TRAdminObject& source) {
  if (&target == &source) return;
  TReader reader;
  const_cast<TRAdminObject&>(source).OwnValues(reader);
  TWriter writer(reader.Map);
  target.OwnValues(writer);
}

}  // namespace vmap
