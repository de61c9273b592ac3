#pragma once
// Value access of the built-in kinds (classes, facts) through a table of
// attributes: per attribute id its value kind, the field that holds it, which
// getters answer, the setter rule, the null test and the rule of SetNull. A
// list looks the id up and lets the table do the rest.
#include <QString>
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
  Accepted,
};

enum class Null : quint8 { None, Integer, Marker, Text, Double, Always };

enum class SetNull : quint8 {
  None,       // false
  Refused,    // true refused, false accepted; nothing changes
  Flag,       // the null state set to the flag (marks when Mark and it changed)
  Blank,      // "RES_NULL" or a single blank, whatever the field held
  Zero,       // $80000000 or 0, whatever the field held
  ClearOnly,  // true refused; false replaces $80000000 by Value
  Always,     // Value whatever the flag
  TextNull,   // when the state differs: "RES_NULL" or a single blank
  Accepted,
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
    value = d->BoolField ? (o->*(d->BoolField) ? 1 : 0) : o->*(d->IntField);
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

  // 0, or the error code for GetLastError; -1: failed with no code.
  int SetValue(TRAdminObjList& list, Obj* o, int id, int intValue, const QString& text) const;
  // The answer of SetNull.
  bool SetNullState(TRAdminObjList& list, Obj* o, int id, bool isNull) const;

 private:
  static double Dbl(const Def<Obj>& d, const Obj* o) { return d.ObsoleteDate ? o->ObsoleteDate() : o->*(d.DblField); }
  static bool IsNull(const Def<Obj>& d, const Obj* o) {
    switch (d.NullTest) {
      case Null::Integer: return TRAdminObject::GetIntegerNull(o->*(d.IntField));
      case Null::Marker: return o->*(d.IntField) == IntNull;
      case Null::Text: return TRAdminObject::GetStringNull(o->*(d.StrField));
      case Null::Double: return TRAdminObject::GetDoubleNull(Dbl(d, o));
      case Null::Always: return true;
      default: return false;
    }
  }
  static void MakeNull(const Def<Obj>& d, Obj* o, bool isNull) {
    if (d.IntField) TRAdminObject::SetIntegerNull(o->*(d.IntField), isNull, d.Short);
    if (d.StrField) TRAdminObject::SetStringNull(o->*(d.StrField), isNull);
    if (d.DblField) TRAdminObject::SetDoubleNull(o->*(d.DblField), isNull);
  }

  int FFirst;
  std::vector<Def<Obj>> FDefs;
};

// Shows the invalid-period box (OK only).
void ShowInvalidPeriod();

template <class Obj>
int Table<Obj>::SetValue(TRAdminObjList& list, Obj* o, int id, int intValue, const QString& text) const {
  const Def<Obj>* d = Find(id);
  if (!o) return leNoObject;
  if (!d) return leFactNotSettable;
  const int key = o->Key();
  switch (d->SetRule) {
    case Set::None: return leFactNotSettable;
    case Set::Accepted: return 0;
    case Set::Int:
      if (o->*(d->IntField) != intValue) {
        o->*(d->IntField) = intValue;
        list.SetModified(key);
      }
      return 0;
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
    case Set::Stored:
      if (d->BoolField)
        o->*(d->BoolField) = intValue != 0;
      else if (d->StrField)
        o->*(d->StrField) = text;
      else
        o->*(d->IntField) = intValue;
      return 0;
    case Set::Name:
      if (text.isEmpty()) return leEmptyValue;
      if (text == o->Name) return 0;
      if (!list.IsNameUnique(key, text)) return leNameNotUnique;
      o->SetName(text);
      list.SetModified(key);
      return 0;
    case Set::DisplayName:
      if (text.isEmpty()) return leEmptyValue;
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
      const double date = TextToDate(text);
      if (date != o->ObsoleteDate()) {
        o->SetObsoleteDate(date);
        list.SetModified(key);
      }
      return 0;
    }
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
    case Set::PeriodBox: {
      double days = 0;
      const bool valid = TryParsePeriod(text, days);
      if (!valid && d->SetRule == Set::PeriodError) return leDuplicateCombination;
      if (!valid) ShowInvalidPeriod();
      if (days != o->*(d->DblField)) {
        o->*(d->DblField) = days;
        list.SetModified(key);
      }
      return valid ? 0 : -1;
    }
  }
  return leFactNotSettable;
}

template <class Obj>
bool Table<Obj>::SetNullState(TRAdminObjList& list, Obj* o, int id, bool isNull) const {
  const Def<Obj>* d = Find(id);
  if (!o || !d) return false;
  bool changed = false;
  switch (d->NullRule) {
    case SetNull::None: return false;
    case SetNull::Accepted: return true;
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
  if (d->Mark && changed) list.SetModified(o->Key());
  return true;
}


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
  bool IsNull(int key, int factKey) override { return Attributes().IsNull(FindTyped(key), factKey); }
  bool SetNull(int key, int factKey, bool isNull) override {
    return Attributes().SetNullState(*this, FindTyped(key), factKey, isNull);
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
    PutObject(key, MakeObject(key, false));
    return FindObject(key);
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
  // A new object (its key from the server) like the source, full and created.
  int CopyAs(int key, double lastUpdate) {
    const TRAdminObject* source = FindObject(key);
    if (!source) return 0;
    const int copy = NewObject();
    TRAdminObject* o = FindObject(copy);
    if (!o) return 0;
    o->Assign(*source);
    o->Full = true;
    o->Created = true;
    o->LastUpdate = lastUpdate;
    return copy;
  }
};

}  // namespace attr
