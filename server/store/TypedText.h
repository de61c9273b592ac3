#pragma once
// The one reading of a text into a value of a fact's type, used wherever the
// server takes a value from a text a user typed or a file held: a look-up by
// value, an import's cell, a search's operand. A text that is no value of the
// type is read as none, never as a part of it or as a number it rounds to.
#include <optional>
#include <string_view>

#include "server/store/FactValues.h"

namespace corvex::facts {

// The decimal separators a number may be written with. A search saved in a
// locale whose separator is a comma holds its numbers so.
enum class DecimalSeparator { Point, PointOrComma };

// A finite number written in decimal that uses the whole text (blanks around
// it aside): no NaN, infinity, hexadecimal or number out of a double's range.
std::optional<double> ReadNumber(std::string_view text, DecimalSeparator separator = DecimalSeparator::Point);
// A whole number inside the 32-bit range (the integer null left out).
std::optional<int32_t> ReadWholeNumber(std::string_view text);

// The value a text holds for a fact: a whole number for an integer type, a
// number for a real type (dates and durations among them), the text itself
// for the others. False when the text holds no value of the type.
bool ReadTyped(const FactInfo& fact, const std::string& text, WireValue& out,
               DecimalSeparator separator = DecimalSeparator::Point);

// Whether a fact's values are numbers (compared as numbers by a search).
bool IsNumberType(int32_t type);
bool IsWholeNumberType(int32_t type);

}  // namespace corvex::facts
