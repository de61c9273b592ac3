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

// Reads a packed form into out (cleared first); with only (sorted), only
// those attributes' values. False when the text is not of the packed form.
bool UnpackValues(std::string_view text, AttrValues& out, const std::vector<int32_t>* only = nullptr);

// Whether the value index holds this value: an integer, or a real with an
// integer's value (the look-ups compare numbers by value). Texts, other reals
// and nulls are found by reading the class's objects.
bool IndexedValue(const StoredValue& v);

}  // namespace corvex
