#pragma once
// Value access of the built-in kinds (classes, facts, the configuration
// kinds) through a table of attributes: per attribute id its value kind, the
// field that holds it, which getters answer, the setter rule, the null test and
// the rule of SetNull. A list looks the id up and lets the table do the rest.
// The same table type describes child items (Table<Item>): the list checks the
// position and hands the item, its owner's key marks the change.
#include <QString>
#include <type_traits>
#include <vector>

#include "src/data/RAdminObjList.h"
#include "src/shared/global/QvgPeriod.h"

namespace attr {

// Which getters answer, and when they answer 1 (null).
enum Read : quint16 {
  RStr = 1, RInt = 2, RDbl = 4, RRef = 8,
  NStr = 16,            // Str: empty text and 1 when null
  NInt = 32,            // Int: 1 when null
  NIntMarker = 64,      // Int: 1 when exactly $80000000
  NDbl = 128,           // Dbl: 1 when null
  NRef = 256,           // Ref: 1 when null
  StrEmptyIfNull = 512, // Str: empty text, result 0, when null
  DateText = 1024,      // Str: the date text of the double
  PeriodText = 2048,    // Str: the period text of the double
  BoolText = 4096,      // Str: "TRUE" or "FALSE" of the Boolean field
};

enum class Set : quint8 {
  None,          // error 13
  Int,           // I: store a different integer, mark
  Text,          // T: store a different text, mark
  TextOrNull,    // N: an empty text nulls a non-null field
  Stored,        // integer (a flag: integer <> 0) or text stored, no mark
  Name, DisplayName, Description,
  ObsoleteDate,  // text to date; a different one through SetObsoleteDate, mark
  Date,          // text to date; a different one stored, mark
  Now,           // the value is ignored: now, mark
  PeriodError,   // an invalid period: error 14, the field left
  PeriodBox,     // an invalid period: the error box, 0 taken, false answered
  PeriodBoxKeep, // an invalid period: the error box, the field left, false answered
  Accepted,
  ReadOnly,      // false without an error code
  Touch,         // the value is ignored: mark, true
  DisplayNameChanged,  // as DisplayName, stored and marked only when different
  PeriodKept,    // an invalid period: error 9001, the field left as it was
  TextEmptying,  // as Text, but an empty text empties a non-null field (never "RES_NULL")
  Bool,          // a flag from the integer (<> 0): stored and marked when different
  IntNonZero,    // as Int, but 0 is refused with error 13
  NullableText,  // an empty text nulls the field unless it is null already; another is stored when different
};

enum class Null : quint8 {
  None, Integer, Marker, Text, Double, Always,
  Empty,    // the empty text only
  NoState,  // no null state: false, and IsNull leaves error 3
};

enum class SetNull : quint8 {
  None,       // false
  Refused,    // true refused, false accepted; nothing changes
  Flag,       // the null state set to the flag (marks when Mark and it changed)
  Blank,      // "RES_NULL" or a single blank, whatever the field held
  Zero,       // $80000000 or 0 (a double field: the double null or 0), whatever the field held
  ClearOnly,  // true refused; false replaces $80000000 by Value
  Always,     // Value whatever the flag
  TextNull,   // when the state differs: "RES_NULL" or a single blank
  Accepted,
  EmptyError,    // error 22, false (a name cannot be null)
  NotSettable,   // error 13, false
  MarkOnClear,   // true; clearing the null state marks the object
};

template <class Obj>
struct Def {
  int Id = 0;
  quint8 Kind = 0;  // TFactTypeCode
  quint16 Reads = 0;
  Set SetRule = Set::None;
  Null NullTest = Null::None;
  SetNull NullRule = SetNull::None;
  bool Mark = false;   // SetNull marks the object modified
  int Value = 0;       // of ClearOnly and Always
  bool Short = false;  // the 16-bit null marker
  int AlsoNull = 0;    // another attribute nulled with this one
  int Obj::*IntField = nullptr;
  QString Obj::*StrField = nullptr;
  double Obj::*DblField = nullptr;
  bool Obj::*BoolField = nullptr;
  bool ObsoleteDate = false;  // the base's obsolete date
  int (*Counter)(const Obj&) = nullptr;  // Int: a count of the object's (its child items)
  int MaxLength = 0;  // Name and DisplayName rules: a longer text is refused with error 22 (0: no limit)
};

// A row for an integer or a text field.
template <class Obj>
Def<Obj> IntAttr(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule, int Obj::*field, bool mark) {
  Def<Obj> d;
  d.Id = id, d.Kind = kind, d.Reads = reads, d.SetRule = set, d.NullTest = null, d.NullRule = rule;
  d.IntField = field, d.Mark = mark;
  return d;
}
template <class Obj>
Def<Obj> TextAttr(int id, quint8 kind, quint16 reads, Set set, Null null, SetNull rule, QString Obj::*field,
                  bool mark) {
  Def<Obj> d = IntAttr<Obj>(id, kind, reads, set, null, rule, nullptr, mark);
  d.StrField = field;
  return d;
}

// Date and period texts of the getters.
quint8 DateTextOf(double date, QString& text);
quint8 PeriodTextOf(double days, QString& text);
// The run time's conversion: 0 when the text is no date.
double TextToDate(const QString& text);
// The same, telling whether the text was a date.
bool TryTextToDate(const QString& text, double& date);
// The run time's default format: short date, then long time unless midnight.
QString FormatDate(double date);

// The table of one kind, indexed by attribute id from First on.
template <class Obj>
class Table {
 public:
  Table(int first, std::vector<Def<Obj>> defs) : FFirst(first) {
    for (Def<Obj>& d : defs) {
      const size_t i = static_cast<size_t>(d.Id - first);
      if (FDefs.size() <= i) FDefs.resize(i + 1);
      FDefs[i] = d;
    }
  }
  const Def<Obj>* Find(int id) const {
    const int i = id - FFirst;
    if (i < 0 || i >= static_cast<int>(FDefs.size()) || FDefs[static_cast<size_t>(i)].Id == 0) return nullptr;
    return &FDefs[static_cast<size_t>(i)];
  }
  int FactType(int id) const {
    const Def<Obj>* d = Find(id);
    return d ? d->Kind : 0;
  }

  quint8 GetStr(const Obj* o, int id, QString& value) const {
    const Def<Obj>* d = Find(id);
    if (!o) return vrNotSupported;
    if (!d || !(d->Reads & RStr)) return vrUnknownFact;
    if (d->Reads & DateText) return attr::DateTextOf(Dbl(*d, o), value);
    if (d->Reads & BoolText) {
      value = o->*(d->BoolField) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
      return vrOk;
    }
    if (d->Reads & PeriodText) {
      if (IsNull(*d, o)) {
        value.clear();
        return vrNull;
      }
      return attr::PeriodTextOf(Dbl(*d, o), value);
    }
    if (!d->StrField) {
      value.clear();
      return vrOk;
    }
    const QString& s = o->*(d->StrField);
    if ((d->Reads & (NStr | StrEmptyIfNull)) && IsNull(*d, o)) {
      value.clear();
      return d->Reads & NStr ? vrNull : vrOk;
    }
    value = s;
    return vrOk;
  }
  quint8 GetInt(const Obj* o, int id, int& value) const {
    const Def<Obj>* d = Find(id);
    if (!o) return vrNotSupported;
    if (!d || !(d->Reads & RInt)) return vrUnknownFact;
    value = d->Counter ? d->Counter(*o) : d->BoolField ? (o->*(d->BoolField) ? 1 : 0) : o->*(d->IntField);
    if ((d->Reads & NInt) && IsNull(*d, o)) return vrNull;
    if ((d->Reads & NIntMarker) && value == IntNull) return vrNull;
    return vrOk;
  }
  quint8 GetRef(const Obj* o, int id, int& value) const {
    const Def<Obj>* d = Find(id);
    if (!o) return vrNotSupported;
    if (!d || !(d->Reads & RRef)) return vrUnknownFact;
    value = o->*(d->IntField);
    return (d->Reads & NRef) && IsNull(*d, o) ? vrNull : vrOk;
  }
  quint8 GetDbl(const Obj* o, int id, double& value) const {
    const Def<Obj>* d = Find(id);
    if (!o) return vrNotSupported;
    if (!d || !(d->Reads & RDbl)) return vrUnknownFact;
    value = Dbl(*d, o);
    return (d->Reads & NDbl) && IsNull(*d, o) ? vrNull : vrOk;
  }

  bool IsNull(const Obj* o, int id) const {
    const Def<Obj>* d = Find(id);
    return o && d && IsNull(*d, o);
  }
  // As IsNull; error takes 3 for an attribute without a null state.
  bool IsNull(const Obj* o, int id, int& error) const {
    const Def<Obj>* d = Find(id);
    if (o && d && d->NullTest == Null::NoState) error = leNoNullState;
    return o && d && IsNull(*d, o);
  }

  // 0, or the error code for GetLastError; -1: failed with no code.
  int SetValue(TRAdminObjList& list, Obj* o, int id, int intValue, const QString& text) const {
    if (!o) return leNoObject;
    return Apply(list, o->Key(), o, id, intValue, text);
  }
  // The same for a child item of the object under ownerKey (which a change marks).
  int SetItemValue(TRAdminObjList& list, int ownerKey, Obj* item, int id, int intValue, const QString& text) const {
    return Apply(list, ownerKey, item, id, intValue, text);
  }
  // The answer of SetNull.
  bool SetNullState(TRAdminObjList& list, Obj* o, int id, bool isNull) const {
    int error = 0;
    return o && SetNullState(list, o->Key(), o, id, isNull, error);
  }
  // As SetNullState, for an object or item marked through ownerKey; error
  // takes the code a refusal leaves (0: none).
  bool SetNullState(TRAdminObjList& list, int ownerKey, Obj* o, int id, bool isNull, int& error) const;

 private:
  static constexpr bool IsObject = std::is_base_of_v<TRAdminObject, Obj>;

  static double Dbl(const Def<Obj>& d, const Obj* o) {
    if constexpr (IsObject)
      if (d.ObsoleteDate) return o->ObsoleteDate();
    return d.DblField ? o->*(d.DblField) : 0.0;
  }
  static bool IsNull(const Def<Obj>& d, const Obj* o) {
    switch (d.NullTest) {
      case Null::Integer: return TRAdminObject::GetIntegerNull(o->*(d.IntField));
      case Null::Marker: return o->*(d.IntField) == IntNull;
      case Null::Text: return TRAdminObject::GetStringNull(o->*(d.StrField));
      case Null::Double: return TRAdminObject::GetDoubleNull(Dbl(d, o));
      case Null::Always: return true;
      case Null::Empty: return (o->*(d.StrField)).isEmpty();
      default: return false;
    }
  }
  static void MakeNull(const Def<Obj>& d, Obj* o, bool isNull) {
    if (d.IntField) TRAdminObject::SetIntegerNull(o->*(d.IntField), isNull, d.Short);
    if (d.StrField) TRAdminObject::SetStringNull(o->*(d.StrField), isNull);
    if (d.DblField) TRAdminObject::SetDoubleNull(o->*(d.DblField), isNull);
  }

  int Apply(TRAdminObjList& list, int key, Obj* o, int id, int intValue, const QString& text) const;
  int ApplyToObject(TRAdminObjList& list, int key, Obj* o, const Def<Obj>& d, const QString& text) const;

  int FFirst;
  std::vector<Def<Obj>> FDefs;
};

// Shows the invalid-period box (OK only).
void ShowInvalidPeriod();

template <class Obj>
int Table<Obj>::Apply(TRAdminObjList& list, int key, Obj* o, int id, int intValue, const QString& text) const {
  const Def<Obj>* d = Find(id);
  if (!o) return leNoObject;
  if (!d) return leFactNotSettable;
  switch (d->SetRule) {
    case Set::None: return leFactNotSettable;
    case Set::Accepted: return 0;
    case Set::ReadOnly: return -1;
    case Set::Touch:
      list.SetModified(key);
      return 0;
    case Set::Bool:
      if (o->*(d->BoolField) != (intValue != 0)) {
        o->*(d->BoolField) = intValue != 0;
        list.SetModified(key);
      }
      return 0;
    case Set::IntNonZero:
      if (intValue == 0) return leFactNotSettable;
      [[fallthrough]];
    case Set::Int:
      if (o->*(d->IntField) != intValue) {
        o->*(d->IntField) = intValue;
        list.SetModified(key);
      }
      return 0;
    case Set::NullableText:
      if (text.isEmpty()) {
        if (TRAdminObject::GetStringNull(o->*(d->StrField))) return 0;
        o->*(d->StrField) = ResNull;
        list.SetModified(key);
        return 0;
      }
      [[fallthrough]];
    case Set::TextOrNull:
      if (text.isEmpty() && !TRAdminObject::GetStringNull(o->*(d->StrField))) {
        o->*(d->StrField) = ResNull;
        list.SetModified(key);
        return 0;
      }
      [[fallthrough]];
    case Set::Text:
      if (o->*(d->StrField) != text) {
        o->*(d->StrField) = text;
        list.SetModified(key);
      }
      return 0;
    case Set::TextEmptying:
      if (text.isEmpty()) {
        if (TRAdminObject::GetStringNull(o->*(d->StrField))) return 0;
        (o->*(d->StrField)).clear();
        list.SetModified(key);
        return 0;
      }
      if (o->*(d->StrField) != text) {
        o->*(d->StrField) = text;
        list.SetModified(key);
      }
      return 0;
    case Set::PeriodKept: {
      double days = 0;
      if (!TryParsePeriod(text, days)) return leInvalidPeriod;
      if (days != o->*(d->DblField)) {
        o->*(d->DblField) = days;
        list.SetModified(key);
      }
      return 0;
    }
    case Set::Stored:
      if (d->BoolField)
        o->*(d->BoolField) = intValue != 0;
      else if (d->StrField)
        o->*(d->StrField) = text;
      else
        o->*(d->IntField) = intValue;
      return 0;
    case Set::Date: {
      const double date = TextToDate(text);
      if (date != o->*(d->DblField)) {
        o->*(d->DblField) = date;
        list.SetModified(key);
      }
      return 0;
    }
    case Set::Now:
      o->*(d->DblField) = DataNow();
      list.SetModified(key);
      return 0;
    case Set::PeriodError:
    case Set::PeriodBox:
    case Set::PeriodBoxKeep: {
      double days = 0;
      const bool valid = TryParsePeriod(text, days);
      if (!valid && d->SetRule == Set::PeriodError) return leDuplicateCombination;
      if (!valid) ShowInvalidPeriod();
      if (!valid && d->SetRule == Set::PeriodBoxKeep) return -1;
      if (days != o->*(d->DblField)) {
        o->*(d->DblField) = days;
        list.SetModified(key);
      }
      return valid ? 0 : -1;
    }
    default: break;
  }
  if constexpr (IsObject) return ApplyToObject(list, key, o, *d, text);
  return leFactNotSettable;
}

// The rules of the fields every object has (names, description, obsolete date).
template <class Obj>
int Table<Obj>::ApplyToObject(TRAdminObjList& list, int key, Obj* o, const Def<Obj>& def, const QString& text) const {
  const Def<Obj>* d = &def;
  switch (d->SetRule) {
    case Set::Name:
      if (text.isEmpty() || (d->MaxLength && text.size() > d->MaxLength)) return leEmptyValue;
      if (text == o->Name) return 0;
      if (!list.IsNameUnique(key, text)) return leNameNotUnique;
      o->SetName(text);
      list.SetModified(key);
      return 0;
    case Set::DisplayName:
    case Set::DisplayNameChanged:
      if (text.isEmpty() || (d->MaxLength && text.size() > d->MaxLength)) return leEmptyValue;
      if (d->SetRule == Set::DisplayNameChanged && o->DisplayName == text) return 0;
      o->DisplayName = text;
      list.SetModified(key);
      return 0;
    case Set::Description:
      if (!text.isEmpty()) {
        if (o->Description != text) {
          o->Description = text;
          list.SetModified(key);
        }
      } else if (!o->DescriptionNull()) {
        o->SetDescriptionNull(true);
        list.SetModified(key);
      }
      return 0;
    case Set::ObsoleteDate: {
      double date = 0;
      if (!TryTextToDate(text, date)) return -1;  // a text that is no date changes nothing
      if (date != o->ObsoleteDate()) {
        o->SetObsoleteDate(date);
        list.SetModified(key);
      }
      return 0;
    }
    default: break;
  }
  return leFactNotSettable;
}

template <class Obj>
bool Table<Obj>::SetNullState(TRAdminObjList& list, int ownerKey, Obj* o, int id, bool isNull, int& error) const {
  const Def<Obj>* d = Find(id);
  if (!o || !d) return false;
  bool changed = false;
  switch (d->NullRule) {
    case SetNull::None: return false;
    case SetNull::Accepted: return true;
    case SetNull::EmptyError:
      error = leEmptyValue;
      return false;
    case SetNull::NotSettable:
      error = leFactNotSettable;
      return false;
    case SetNull::MarkOnClear:
      changed = !isNull;
      break;
    case SetNull::Refused: return !isNull;
    case SetNull::Flag:
      changed = IsNull(*d, o) != isNull;
      MakeNull(*d, o, isNull);
      if (isNull && d->AlsoNull)
        if (const Def<Obj>* other = Find(d->AlsoNull)) MakeNull(*other, o, true);
      break;
    case SetNull::Blank:
      o->*(d->StrField) = isNull ? ResNull : QStringLiteral(" ");
      changed = true;
      break;
    case SetNull::Zero:
      if (d->DblField && !d->IntField)
        o->*(d->DblField) = isNull ? NullDouble() : 0;
      else
        o->*(d->IntField) = isNull ? IntNull : 0;
      changed = true;
      break;
    case SetNull::ClearOnly:
      if (isNull) return false;
      if (o->*(d->IntField) == IntNull) {
        o->*(d->IntField) = d->Value;
        changed = true;
      }
      break;
    case SetNull::Always:
      o->*(d->IntField) = d->Value;
      changed = true;
      break;
    case SetNull::TextNull:
      if (IsNull(*d, o) != isNull) {
        o->*(d->StrField) = isNull ? ResNull : QStringLiteral(" ");
        changed = true;
      }
      break;
  }
  if ((d->Mark || d->NullRule == SetNull::MarkOnClear) && changed) list.SetModified(ownerKey);
  return true;
}


// One collection of child items of an object (a configuration's items, a
// template's fields, ...), its values through a table of the item type. The
// list checks the position before it asks; index is 0-based here.
template <class Obj>
class ChildSetBase {
 public:
  virtual ~ChildSetBase() = default;
  virtual bool Serves(int id) const = 0;
  virtual int Count(const Obj& o) const = 0;
  virtual quint8 GetStr(const Obj& o, int index, int id, QString& value) const = 0;
  virtual quint8 GetInt(const Obj& o, int index, int id, int& value) const = 0;
  virtual quint8 GetDbl(const Obj& o, int index, int id, double& value) const = 0;
  virtual quint8 GetRef(const Obj& o, int index, int id, int& value) const = 0;
  // As Table::SetItemValue: 0, an error code, or -1 (false with no code).
  virtual int SetValue(TRAdminObjList& list, Obj& o, int index, int id, int intValue, const QString& text) const = 0;
  virtual bool IsNull(const Obj& o, int index, int id, int& error) const = 0;
  virtual bool SetNull(TRAdminObjList& list, Obj& o, int index, int id, bool isNull, int& error) const = 0;
};

// The items are the object's vector Items of owned Item; Table<Item> serves
// their attribute ids.
template <class Obj, class Item>
class ChildSet : public ChildSetBase<Obj> {
 public:
  using Items = std::vector<std::unique_ptr<Item>> Obj::*;
  ChildSet(Items items, Table<Item> table) : FItems(items), FTable(std::move(table)) {}

  bool Serves(int id) const override { return FTable.Find(id) != nullptr; }
  int Count(const Obj& o) const override { return static_cast<int>((o.*FItems).size()); }
  quint8 GetStr(const Obj& o, int index, int id, QString& value) const override {
    return FTable.GetStr(At(o, index), id, value);
  }
  quint8 GetInt(const Obj& o, int index, int id, int& value) const override {
    return FTable.GetInt(At(o, index), id, value);
  }
  quint8 GetDbl(const Obj& o, int index, int id, double& value) const override {
    return FTable.GetDbl(At(o, index), id, value);
  }
  quint8 GetRef(const Obj& o, int index, int id, int& value) const override {
    return FTable.GetRef(At(o, index), id, value);
  }
  int SetValue(TRAdminObjList& list, Obj& o, int index, int id, int intValue, const QString& text) const override {
    return FTable.SetItemValue(list, o.Key(), At(o, index), id, intValue, text);
  }
  bool IsNull(const Obj& o, int index, int id, int& error) const override {
    return FTable.IsNull(At(o, index), id, error);
  }
  bool SetNull(TRAdminObjList& list, Obj& o, int index, int id, bool isNull, int& error) const override {
    return FTable.SetNullState(list, o.Key(), At(o, index), id, isNull, error);
  }
  const Table<Item>& Attributes() const { return FTable; }

 private:
  Item* At(const Obj& o, int index) const { return (o.*FItems)[static_cast<size_t>(index)].get(); }

  Items FItems;
  Table<Item> FTable;
};

// A list whose objects (Obj) expose their values through an attribute table.
template <class Obj>
class TRTableList : public TRAdminObjList {
 public:
  using TRAdminObjList::TRAdminObjList;

  Obj* FindTyped(int key) const { return static_cast<Obj*>(FindObject(key)); }

  int GetFactType(int factKey) override { return Attributes().FactType(factKey); }
  quint8 GetObjStrVal(int key, int factKey, QString& value) override {
    return Attributes().GetStr(FindTyped(key), factKey, value);
  }
  quint8 GetObjIntVal(int key, int factKey, int& value) override {
    return Attributes().GetInt(FindTyped(key), factKey, value);
  }
  quint8 GetObjDblVal(int key, int factKey, double& value) override {
    return Attributes().GetDbl(FindTyped(key), factKey, value);
  }
  quint8 GetObjRefKey(int key, int factKey, int& value) override {
    return Attributes().GetRef(FindTyped(key), factKey, value);
  }
  bool SetObjVal(int key, int factKey, int intValue, const QString& strValue) override {
    const int code = Attributes().SetValue(*this, FindTyped(key), factKey, intValue, strValue);
    if (code == -1) return false;  // already told with its box
    return code == 0 || Fail(code);
  }
  bool IsNull(int key, int factKey) override {
    int error = 0;
    const bool isNull = Attributes().IsNull(FindTyped(key), factKey, error);
    if (error) FLastError = error;
    return isNull;
  }
  bool SetNull(int key, int factKey, bool isNull) override {
    Obj* o = FindTyped(key);
    int error = 0;
    const bool done = o && Attributes().SetNullState(*this, key, o, factKey, isNull, error);
    if (error) FLastError = error;
    return done;
  }
  bool ValidateChanges(int) override { return true; }

 protected:
  virtual const attr::Table<Obj>& Attributes() const = 0;
  virtual std::unique_ptr<Obj> MakeObject(int key, bool created) = 0;

  TRAdminObject* CreateNewObject() override {
    PutObject(FNewObjKey, MakeObject(FNewObjKey, true));
    return FindObject(FNewObjKey);
  }
  TRAdminObject* GetOrCreateObject(int key) override {
    if (TRAdminObject* o = FindObject(key)) {
      o->Full = false;
      return o;
    }
    std::unique_ptr<TRAdminObject> made = MakeObject(key, false);
    TRAdminObject* o = made.get();
    PutObject(key, std::move(made));  // the key is free: the list takes it
    return o;
  }
  std::unique_ptr<TRAdminObject> CreateObjectInstance(int key) override { return MakeObject(key, false); }
  // Keys of the created and of the modified objects, in key order.
  void ChangedKeys(std::vector<int>& created, std::vector<int>& modified) {
    First();
    TRAdminObject* o;
    while (Next(o))
      if (o->Created)
        created.push_back(o->Key());
      else if (o->Modified)
        modified.push_back(o->Key());
  }
};

}  // namespace attr
