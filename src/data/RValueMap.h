#pragma once
// One map of an object's values, the same for every kind: each fact or field
// by its name, and each child set as its rows in order, a row being a map of
// its own. A kind describes its values once (TRAdminObject::OwnValues); that
// one description makes its copy (Assign) and every comparison of Undo, so a
// field or child set a kind gains is copied and compared alike.
//
// A command's change is the difference between the map before it and the map
// after it; Undo applies the reverse of that difference to the map as it is
// now (vmap::TakeBack) and writes nothing outside it.
#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <variant>
#include <vector>

namespace vmap {

using TValue = std::variant<int, bool, double, QString, QList<int>>;

// Equal values; two doubles that are NaN (the null) are equal.
bool Same(const TValue& a, const TValue& b);

struct TMap {
  std::map<QString, TValue> Values;
  std::map<QString, std::vector<TMap>> Sets;

  bool operator==(const TMap& other) const;
  bool operator!=(const TMap& other) const { return !(*this == other); }
  // A row's own key: all it holds (rows have no identity beyond their values).
  QString Key() const;
};

// The reverse of the change from before to after, applied to now: a value the
// change wrote goes back to before's unless now holds another since; a child
// set loses the rows the change added and gets back the rows it removed (at
// their place before), every other row as it is now. A set nobody wrote since
// the change is before's again, its order included.
TMap TakeBack(const TMap& before, const TMap& after, const TMap& now);

}  // namespace vmap

// Visits each value of an object: to read it into a map, or to write a map into it.
class TRValueVisitor {
 public:
  virtual ~TRValueVisitor() = default;
  virtual void Value(const QString& name, int& value) = 0;
  virtual void Value(const QString& name, bool& value) = 0;
  virtual void Value(const QString& name, double& value) = 0;
  virtual void Value(const QString& name, QString& value) = 0;
  virtual void Value(const QString& name, QList<int>& value) = 0;
  // Values kept by key (each under prefix, its key and a dot): the keys the
  // object holds, and a writer adds those its map names, so that a value the
  // object lacks is made.
  virtual QList<int> Keys(const QString& /*prefix*/, const QList<int>& held) { return held; }

  // A child set: make gives an empty row, visit visits a row's values.
  template <class Item, class Make, class Visit>
  void Rows(const QString& name, std::vector<std::unique_ptr<Item>>& rows, Make make, Visit visit) {
    RowSet(
        name, rows.size(),
        [&](size_t count) {
          rows.clear();
          for (size_t i = 0; i < count; ++i) rows.push_back(make());
        },
        [&](size_t i, TRValueVisitor& v) { visit(*rows[i], v); });
  }
  template <class Item, class Visit>
  void Rows(const QString& name, std::vector<std::unique_ptr<Item>>& rows, Visit visit) {
    Rows(name, rows, [] { return std::make_unique<Item>(); }, visit);
  }

 protected:
  // resize makes the set count empty rows (a writer's); row visits row i.
  virtual void RowSet(const QString& name, size_t count, const std::function<void(size_t)>& resize,
                      const std::function<void(size_t, TRValueVisitor&)>& row) = 0;
};

class TRAdminObject;

namespace vmap {
// The map of an object's values: the ones every object has, then the kind's own.
TMap Of(const TRAdminObject& object);
// Writes a map of an object of the same kind into it.
void Write(TRAdminObject& object, const TMap& map);
// Copies the kind's own values (not those every object has) of source into target.
void CopyOwn(TRAdminObject& target, const TRAdminObject& source);
}  // namespace vmap
