#include "server/handlers/Generic.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "server/net/Access.h"
#include "server/net/ServerMessages.h"

namespace corvex::generic {

namespace {

using svc::Type;

bool IsIntType(Type t) { return t == Type::Int || t == Type::Int16 || t == Type::IntArr; }
bool IsRealType(Type t) { return t == Type::Real || t == Type::Date || t == Type::RealArr; }

// The value a field carries for one object, before conversion to its wire type.
StoredValue ValueFor(const Field& f, const StoredObject& o) {
  switch (f.FieldRole) {
    case Role::Key: return static_cast<int64_t>(o.Key);
    case Role::Attr: case Role::LastModUser: case Role::LastModDate: return o.Value(f.Attr);
    case Role::ObsoleteFlag: return static_cast<int64_t>(o.Obsolete() ? 1 : 0);
    case Role::ObsoleteDate: return o.ObsoleteDate.value_or(NoDate);
    case Role::LastUpdate: return o.LastUpdate;
    case Role::Fixed: return static_cast<int64_t>(f.Value);
    case Role::ChildCount: {
      auto it = o.Children.find(f.Set);
      return static_cast<int64_t>(it == o.Children.end() ? 0 : it->second.size());
    }
    default: return std::monostate{};
  }
}

// One output column (or scalar) being filled. An array column of many rows
// is written in wire form as its rows come (no cell per element, and the
// frame sends the bytes where they lie); that of a single object is built in
// its output in place, as a value whose elements can be read.
struct Column {
  Type ParamType;
  nqw::wire::Value* Array = nullptr;  // the output, for an array column
  std::shared_ptr<nqw::wire::WireElements> Written;  // its elements, for one written in wire form
  std::vector<int32_t> Ints;
  std::vector<double> Reals;
  std::vector<std::string> Texts;

  Column(CallContext& c, int no, Type t, bool wire) : ParamType(t) {
    if (!svc::IsArray(t)) return;
    Array = &c.Output(no);
    Array->ClearItems();
    if (wire) Written = std::make_shared<nqw::wire::WireElements>();
  }
  // Room for n elements; a text column's guess is grown if its texts are longer.
  void Reserve(size_t n) {
    if (!Written) {
      if (Array) Array->Reserve(n);
      return;
    }
    constexpr size_t head = 9, text = 16;  // an element's code, null flag and integer or text length
    Written->Reserve(n * (ParamType == Type::IntArr ? head : ParamType == Type::RealArr ? head + 4 : head + text));
  }
  void Push(const StoredValue& v) {
    if (Written) return PushWritten(v);
    switch (ParamType) {
      case Type::IntArr: Array->AddInt(AsInt(v)); break;
      case Type::RealArr: Array->AddReal(AsReal(v)); break;
      case Type::StrArr:
        if (const auto* s = std::get_if<std::string>(&v))
          Array->AddText(*s);
        else
          Array->AddText(AsText(v));
        break;
      case Type::Int: case Type::Int16: Ints.push_back(AsInt(v)); break;
      case Type::Real: case Type::Date: Reals.push_back(AsReal(v)); break;
      case Type::Str: Texts.push_back(AsText(v)); break;
    }
  }
  void PushWritten(const StoredValue& v) {
    switch (ParamType) {
      case Type::IntArr: Written->AddInt(AsInt(v)); break;
      case Type::RealArr: Written->AddReal(AsReal(v)); break;
      default:
        if (const auto* s = std::get_if<std::string>(&v))
          Written->AddText(*s);
        else
          Written->AddText(AsText(v));
        break;
    }
  }
  void Emit(CallContext& c, int no) {
    switch (ParamType) {
      case Type::Int: case Type::Int16: c.SetInt(no, Ints.empty() ? 0 : Ints.front()); break;
      case Type::Real: case Type::Date: c.SetReal(no, Reals.empty() ? 0 : Reals.front()); break;
      case Type::Str: c.SetText(no, Texts.empty() ? std::string() : Texts.front()); break;
      default:
        if (Written) Array->Written = std::move(Written);
        break;  // else built in place
    }
  }
};

// An input element (or scalar) as a stored value: the wire's nulls become null.
StoredValue StoredOf(nqw::wire::Item v, Type t) {
  if (IsIntType(t)) return v.Int() == NullInt ? StoredValue() : StoredValue(static_cast<int64_t>(v.Int()));
  if (IsRealType(t)) return IsNullReal(v.Real()) ? StoredValue() : StoredValue(v.Real());
  if (v.Text().empty() || v.Text() == "RES_NULL") return std::monostate{};
  return std::string(v.Text());
}

std::optional<nqw::wire::Item> Element(CallContext& c, int no, size_t i) {
  const nqw::wire::Value& p = c.Param(no);
  if (!svc::IsArray(c.Def.Params[no - 1].ParamType)) return p.View();
  return i < p.Size() ? std::optional(p.At(i)) : std::nullopt;
}

int BadRows(CallContext& c, const std::string& why) {
  return c.Fail(msg::Text(msg::BadRows, {{"RequestName", std::string(c.Def.Name)}, {"Text", why}}));
}

const Field* FindRole(const Shape& shape, Role r, int32_t set = 0) {
  for (const Field& f : shape.Fields)
    if (f.FieldRole == r && f.Set == set) return &f;
  return nullptr;
}

}  // namespace

bool CheckCaller(CallContext& c, int sessionNo, int operatorNo) {
  if (sessionNo && !c.CheckSession(c.Int(sessionNo))) return false;
  if (operatorNo && !c.CheckOperator(c.Int(operatorNo))) return false;
  return true;
}

namespace {

// The output columns of a shape, filled object by object: each object is
// read whole while it is at hand, which matters with many thousand of them.
class RowWriter {
 public:
  // wire: array columns in wire form, for replies of many rows.
  RowWriter(CallContext& c, const Shape& shape, bool wire) : FContext(c) {
    for (const Field& f : shape.Fields) {
      const svc::Param& p = c.Def.Params[f.No - 1];
      if (p.Direction == svc::Dir::Out) FCols.push_back({&f, Column(c, f.No, p.ParamType, wire), 0});
    }
  }

  // Room in the columns of one element per object for this many.
  void Expect(size_t objects) {
    for (auto& [f, col, total] : FCols)
      if (f->FieldRole != Role::Count && f->FieldRole != Role::ChildTotal && f->FieldRole != Role::ChildAttr)
        col.Reserve(objects);
  }

  void Add(const StoredObject& o) {
    ++FObjects;
    for (auto& [f, col, total] : FCols) {
      switch (f->FieldRole) {
        case Role::Count: break;
        case Role::ChildTotal: {
          auto it = o.Children.find(f->Set);
          if (it != o.Children.end()) total += static_cast<int64_t>(it->second.size());
          break;
        }
        case Role::ChildAttr: {
          auto it = o.Children.find(f->Set);
          if (it == o.Children.end()) break;
          for (const ChildRow& row : it->second) {
            auto v = row.Values.find(f->Attr);
            col.Push(v == row.Values.end() ? StoredValue() : v->second);
          }
          break;
        }
        case Role::Attr: case Role::LastModUser: case Role::LastModDate: col.Push(o.Value(f->Attr)); break;
        default: col.Push(ValueFor(*f, o)); break;
      }
    }
  }

  int Finish() {
    for (auto& [f, col, total] : FCols) {
      if (f->FieldRole == Role::Count)
        col.Push(static_cast<int64_t>(FObjects));
      else if (f->FieldRole == Role::ChildTotal)
        col.Push(total);
      else if (f->FieldRole == Role::Fixed && FObjects == 0 && !svc::IsArray(col.ParamType))
        col.Push(static_cast<int64_t>(f->Value));
      col.Emit(FContext, f->No);
    }
    return 0;
  }

 private:
  struct Out {
    const Field* F;
    Column Col;
    int64_t Total;  // a child total's count so far
  };
  CallContext& FContext;
  std::vector<Out> FCols;
  size_t FObjects = 0;
};

}  // namespace

namespace {
int RowsOf(CallContext& c, const Shape& shape, const std::vector<StoredObject>& objects, bool wire) {
  RowWriter rows(c, shape, wire);
  rows.Expect(objects.size());
  for (const StoredObject& o : objects) rows.Add(o);
  return rows.Finish();
}
}  // namespace

int Rows(CallContext& c, const Shape& shape, const std::vector<StoredObject>& objects) {
  return RowsOf(c, shape, objects, true);
}

int RowsWhere(CallContext& c, const Shape& shape, int32_t attr, const StoredValue& value) {
  RowWriter rows(c, shape, true);
  c.Objects.ForEachWhere(
      shape.ClassKey, attr, value, [&](size_t n) { rows.Expect(n); }, [&](const StoredObject& o) { rows.Add(o); });
  return rows.Finish();
}

int Names(CallContext& c, const Shape& shape) {
  bool children = false;
  std::vector<int32_t> attrs;  // only what the reply carries is loaded
  for (const Field& f : shape.Fields) {
    children |= f.FieldRole == Role::ChildAttr || f.FieldRole == Role::ChildCount || f.FieldRole == Role::ChildTotal;
    if (f.FieldRole == Role::Attr || f.FieldRole == Role::LastModUser || f.FieldRole == Role::LastModDate)
      attrs.push_back(f.Attr);
  }
  std::sort(attrs.begin(), attrs.end());
  return Rows(c, shape, c.Objects.LoadClass(shape.ClassKey, children, &attrs));
}

int One(CallContext& c, const Shape& shape, int32_t key) {
  std::optional<StoredObject> o = c.Objects.Load(shape.ClassKey, key);
  if (!o)
    return c.Fail(msg::Text(msg::ObjectMissing,
                            {{"Key", std::to_string(key)}, {"Number", std::to_string(shape.ClassKey)}}));
  return RowsOf(c, shape, {std::move(*o)}, false);
}

int32_t RowCount(CallContext& c, const Shape& shape) {
  const Field* f = FindRole(shape, Role::Count);
  return f ? c.Int(f->No) : 1;
}

namespace {
void WriteRows(CallContext& c, const Shape& shape, int32_t n, const std::vector<int32_t>& keys,
               std::map<int32_t, std::vector<size_t>>& offsets);
}  // namespace

int Define(CallContext& c, const Shape& shape) {
  if (!RequireAdminTrans(c) || !RequireClassAccess(c, shape.ClassKey)) return 1;
  const int32_t cls = shape.ClassKey;
  const int32_t n = RowCount(c, shape);
  if (n < 0) return BadRows(c, "a negative row count");

  // Every column holds a value for every row (text columns may hold more).
  for (const Field& f : shape.Fields) {
    const svc::Param& p = c.Def.Params[f.No - 1];
    if (p.Direction != svc::Dir::In || !svc::IsArray(p.ParamType) || f.FieldRole == Role::ChildAttr) continue;
    if (c.Param(f.No).Size() < static_cast<size_t>(n))
      return BadRows(c, "parameter " + std::to_string(f.No) + " has fewer elements than rows");
  }

  // Child rows: each row's count, in row order, adding up to the total.
  std::map<int32_t, std::vector<size_t>> offsets;  // per set: first child of each row, then the end
  for (const Field& f : shape.Fields) {
    if (f.FieldRole != Role::ChildCount) continue;
    const Field* total = FindRole(shape, Role::ChildTotal, f.Set);
    std::vector<size_t>& off = offsets[f.Set];
    off.push_back(0);
    for (int32_t i = 0; i < n; ++i) {
      int32_t k = Element(c, f.No, static_cast<size_t>(i))->Int();
      if (k < 0) return BadRows(c, "a negative child count in row " + std::to_string(i + 1));
      off.push_back(off.back() + static_cast<size_t>(k));
    }
    if (total && static_cast<size_t>(std::max(c.Int(total->No), 0)) != off.back())
      return BadRows(c, "the child counts do not add up to parameter " + std::to_string(total->No));
    for (const Field& col : shape.Fields)
      if (col.FieldRole == Role::ChildAttr && col.Set == f.Set && c.Param(col.No).Size() < off.back())
        return BadRows(c, "parameter " + std::to_string(col.No) + " has fewer elements than child rows");
  }

  // First pass: the key of every row, and its lock.
  const Field* keyField = FindRole(shape, Role::Key);
  if (!keyField && shape.Identity.empty()) return BadRows(c, "no key column");
  std::vector<int32_t> keys(static_cast<size_t>(n), 0);
  std::set<int32_t> seen;
  for (int32_t i = 0; i < n; ++i) {
    const size_t row = static_cast<size_t>(i);
    int32_t key = 0;
    if (!shape.Identity.empty()) {
      std::vector<std::pair<int32_t, StoredValue>> idents;
      std::vector<int64_t> identity;
      for (int32_t attr : shape.Identity)
        for (const Field& f : shape.Fields)
          if (f.FieldRole == Role::Attr && f.Attr == attr) {
            StoredValue v = StoredOf(*Element(c, f.No, row), c.Def.Params[f.No - 1].ParamType);
            identity.push_back(AsInt(v));
            idents.emplace_back(attr, std::move(v));
          }
      if (auto found = c.Objects.FindByIdentity(cls, idents))
        key = *found;
      else if (auto locked = c.Server.Locks.KeyByIdentity(cls, identity, c.Caller.Id))
        key = *locked;
      else if (shape.LockClass) {
        std::optional<int32_t> issued = NewKey(c, cls);
        if (!issued) return c.Fail(msg::Text(msg::KeysExhausted, {{"Number", std::to_string(cls)}}));
        key = *issued;
      }
      if (key == 0)
        return c.Fail(msg::Text(msg::ObjectNotLocked, {{"Key", "0"}, {"Number", std::to_string(cls)}}));
    } else {
      key = Element(c, keyField->No, row)->Int();
    }
    if (key <= 0 || (cls == 1 && key > INT16_MAX))
      return c.Fail(msg::Text(msg::BadKey, {{"Key", std::to_string(key)}, {"Number", std::to_string(cls)}}));
    if (!seen.insert(key).second) return BadRows(c, "the object " + std::to_string(key) + " is sent twice");
    int32_t lockClass = cls, lockKey = key;
    if (shape.LockClass) {
      lockClass = shape.LockClass;
      for (const Field& f : shape.Fields)
        if (f.FieldRole == Role::Attr && f.Attr == shape.LockAttr) lockKey = Element(c, f.No, row)->Int();
    }
    if (!c.Server.Locks.HeldBy(lockClass, lockKey, c.Caller.Id))
      return c.FailFor(lockClass, lockKey, msg::Text(msg::ObjectNotLocked,
                              {{"Key", std::to_string(lockKey)}, {"Number", std::to_string(lockClass)}}));
    keys[row] = key;
  }

  // Second pass: write, all rows or none.
  c.Objects.AllOrNothing([&] { WriteRows(c, shape, n, keys, offsets); });
  return 0;
}

namespace {
void WriteRows(CallContext& c, const Shape& shape, int32_t n, const std::vector<int32_t>& keys,
               std::map<int32_t, std::vector<size_t>>& offsets) {
  const int32_t cls = shape.ClassKey;
  const double stamp = NowAsDateTime();
  const int64_t user = c.CallerUser();
  std::map<std::string, std::pair<StoredValue, std::set<int32_t>>> replaced;  // ReplaceAttr value -> keys sent
  std::set<int32_t> owners;  // of LockClass, whose rows these are
  c.Objects.ReadAheadForStaging(cls, {keys.begin(), keys.begin() + n});
  for (int32_t i = 0; i < n; ++i) {
    const size_t row = static_cast<size_t>(i);
    ObjectChange change;
    change.ClassKey = cls;
    change.Key = keys[row];
    for (const Field& f : shape.Fields) {
      const svc::Param& p = c.Def.Params[f.No - 1];
      if (p.Direction != svc::Dir::In) continue;
      switch (f.FieldRole) {
        case Role::Attr: change.Values[f.Attr] = StoredOf(*Element(c, f.No, row), p.ParamType); break;
        case Role::ObsoleteFlag: change.Obsolete = Element(c, f.No, row)->Int() != 0; break;
        case Role::ChildAttr: {
          const std::vector<size_t>& off = offsets[f.Set];
          auto& rows = change.Children[f.Set];
          rows.resize(off[row + 1] - off[row]);
          for (size_t k = off[row]; k < off[row + 1]; ++k)
            rows[k - off[row]].Values[f.Attr] = StoredOf(c.Param(f.No).At(k), p.ParamType);
          break;
        }
        default: break;
      }
      if (f.FieldRole == Role::LastModUser) change.Values[f.Attr] = user;
      if (f.FieldRole == Role::LastModDate) change.Values[f.Attr] = stamp;
    }
    // Sets counted without columns still replace the object's rows of that set.
    for (const auto& [set, off] : offsets) change.Children.try_emplace(set);
    if (shape.ReplaceAttr) {
      const StoredValue& owner = change.Values[shape.ReplaceAttr];
      auto& entry = replaced[AsText(owner)];
      entry.first = owner;
      entry.second.insert(change.Key);
    }
    if (shape.LockClass) owners.insert(AsInt(change.Values[shape.LockAttr]));
    c.Objects.Save(std::move(change), stamp);
    NoteDefined(c, cls, keys[row]);
  }
  for (const auto& [text, entry] : replaced)
    for (const StoredObject& o : c.Objects.LoadWhere(cls, shape.ReplaceAttr, entry.first))
      if (!entry.second.count(o.Key)) c.Objects.Remove(cls, o.Key, stamp);
  // Rows held through their owner are part of it: the owner's stamp moves with them, so a
  // session that read the rows before finds its copy out of date when it locks the owner.
  for (const int32_t owner : owners)
    if (c.Objects.Exists(shape.LockClass, owner)) c.Objects.Save(ObjectChange{shape.LockClass, owner, {}, {}, {}}, stamp);
  if (n > 0) c.Objects.TouchClass(cls, stamp);
}
}  // namespace

std::optional<int32_t> NewKey(CallContext& c, int32_t classKey) {
  int32_t floor = c.Objects.MaxKey(classKey);
  if (auto cls = c.Objects.Load(1, classKey, false)) {
    int32_t limit = cls->Int(10022);
    if (limit != NullInt) floor = std::max(floor, limit);
  }
  return c.Server.Keys.Issue(classKey, floor, classKey == 1 ? INT16_MAX : INT32_MAX);
}

}  // namespace corvex::generic
