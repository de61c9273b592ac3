#pragma once
// An object's values packed in one column: a JSON object {"attr":value,...}
// of integers, reals, texts and nulls. The server writes it in attribute
// order; SQLite's json_set (the object_values view's triggers) may add keys
// at the end and spell reals and escapes its own way, which the reader takes too.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "server/store/ObjectStore.h"

namespace corvex {

// Appends the packed form of the values to out.
void PackValues(const AttrValues& values, std::string& out);
// The most room the packed form of the values takes, and writing it at p,
// which has that room: answers the form's end.
size_t PackedRoom(const AttrValues& values);
char* PackValuesAt(const AttrValues& values, char* p);

// Reads a packed form into out (cleared first); with only (sorted), only
// those attributes' values. False when the text is not of the packed form.
bool UnpackValues(std::string_view text, AttrValues& out, const std::vector<int32_t>* only = nullptr);

// Whether a value is a number the value index can hold: an integer, or a
// real with an integer's value (the look-ups compare numbers by value).
bool IndexedValue(const StoredValue& v);

// The class whose numbers are indexed only for some attributes: the facts,
// which are many and carry many numbers, while the look-ups by value ask
// them of a few attributes (FactAttrIndexed).
constexpr int32_t PartlyIndexedClass = 2;

// Whether the value index holds this value of the attribute of the class:
// the one rule of the writes, the view's triggers, the conversion and the
// look-ups. Every other value is found by reading the class.
bool IndexedAttr(int32_t classKey, int32_t attr);
bool IndexedValue(int32_t classKey, int32_t attr, const StoredValue& v);
// The same rule as an SQL condition over the columns (or expressions) named.
std::string IndexedValueSql(std::string_view classKey, std::string_view attr, std::string_view value);

}  // namespace corvex
