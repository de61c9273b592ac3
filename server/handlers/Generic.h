#pragma once
// Generic handlers: the names, full reads and defines of any configuration
// kind, driven by a shape that maps the parameter numbers of a service to the
// attributes of the generic object store. A family describes each service's
// parameters once and lets these handlers do the work (see docs/server.md).
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "server/handlers/Handlers.h"

namespace corvex::generic {

enum class Role : uint8_t {
  Key,           // the object key (int, or int[] per row)
  Count,         // the number of rows (in for a define, out for a read)
  Attr,          // the value of attribute Attr
  ObsoleteFlag,  // 1 obsolete, 0 current
  ObsoleteDate,  // the obsolete date; NoDate when current
  LastUpdate,    // the object's last-update stamp
  LastModUser,   // kept in attribute Attr; a define stores the caller's operator id
  LastModDate,   // kept in attribute Attr; a define stores its stamp
  Fixed,         // an output of constant value Value; an input the server ignores
  ChildTotal,    // the number of child rows of set Set (all rows together)
  ChildCount,    // per row: its number of child rows of set Set
  ChildAttr,     // a child column: attribute Attr of the child rows of set Set
};

struct Field {
  uint8_t No;  // parameter number, from 1
  Role FieldRole;
  int32_t Attr = 0;
  int32_t Set = 0;
  int32_t Value = 0;
};

constexpr Field Key(uint8_t no) { return {no, Role::Key}; }
constexpr Field Count(uint8_t no) { return {no, Role::Count}; }
constexpr Field Attr(uint8_t no, int32_t attr) { return {no, Role::Attr, attr}; }
constexpr Field ObsoleteFlag(uint8_t no) { return {no, Role::ObsoleteFlag}; }
constexpr Field ObsoleteDate(uint8_t no) { return {no, Role::ObsoleteDate}; }
constexpr Field LastUpdate(uint8_t no) { return {no, Role::LastUpdate}; }
constexpr Field LastModUser(uint8_t no, int32_t attr) { return {no, Role::LastModUser, attr}; }
constexpr Field LastModDate(uint8_t no, int32_t attr) { return {no, Role::LastModDate, attr}; }
constexpr Field Fixed(uint8_t no, int32_t value = 0) { return {no, Role::Fixed, 0, 0, value}; }
constexpr Field ChildTotal(uint8_t no, int32_t set) { return {no, Role::ChildTotal, 0, set}; }
constexpr Field ChildCount(uint8_t no, int32_t set) { return {no, Role::ChildCount, 0, set}; }
constexpr Field ChildAttr(uint8_t no, int32_t set, int32_t attr) { return {no, Role::ChildAttr, attr, set}; }

// A shape made of two runs of fields.
inline std::vector<Field> Join(std::vector<Field> a, const std::vector<Field>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Shape {
  int32_t ClassKey = 0;
  std::span<const Field> Fields;
  // Objects named by these attributes instead of a key (the key is then the
  // server's own): a define finds the object by them or makes a new one.
  std::span<const int32_t> Identity = {};
  // A define needs the lock of the row's object; with LockClass set, the lock
  // of the object of LockClass whose key the row holds in LockAttr instead.
  int32_t LockClass = 0;
  int32_t LockAttr = 0;
  // With ReplaceAttr set, a define also removes the objects that share a
  // sent row's value of that attribute but were not sent (the complete set of
  // rows of an owner travels each time).
  int32_t ReplaceAttr = 0;
};

// Every object of the class, obsolete ones too, as rows of parallel arrays.
int Names(CallContext& c, const Shape& shape);
// The given objects as rows of parallel arrays.
int Rows(CallContext& c, const Shape& shape, const std::vector<StoredObject>& objects);
// The objects of the class whose attribute holds the value, in key order, as
// rows, read one at a time (many thousand are never held at once).
int RowsWhere(CallContext& c, const Shape& shape, int32_t attr, const StoredValue& value);
// One object's attributes into scalar outputs (child sets into arrays); a
// missing object is an error.
int One(CallContext& c, const Shape& shape, int32_t key);
// Stores the rows of a define: inside the caller's administrative transaction,
// each row's object locked by the caller, the caller with full access to the
// class. Checks every row before it writes any.
int Define(CallContext& c, const Shape& shape);

// A new key for an object of a class: above its reserved keys (the class's
// core key limit), above every stored key and every key issued before.
std::optional<int32_t> NewKey(CallContext& c, int32_t classKey);

// The row count of a define (the input of role Count).
int32_t RowCount(CallContext& c, const Shape& shape);

// Ids of the caller: true when the session id in parameter no (and the
// operator id in opNo, when given) are the caller's; fails the call otherwise.
bool CheckCaller(CallContext& c, int sessionNo, int operatorNo = 0);

}  // namespace corvex::generic
