#include "server/store/TypedText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace corvex::facts {

namespace {

std::string_view Trimmed(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

// Skips digits from i; answers how many.
size_t Digits(std::string_view s, size_t& i) {
  const size_t from = i;
  while (i < s.size() && Digit(s[i])) ++i;
  return i - from;
}

}  // namespace

std::optional<double> ReadNumber(std::string_view text, DecimalSeparator separator) {
  std::string_view s = Trimmed(text);
  // [sign] digits [separator digits] [e [sign] digits], at least one digit before the exponent.
  std::string plain;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t mantissa = Digits(s, i);
  size_t point = std::string_view::npos;
  if (i < s.size() && (s[i] == '.' || (s[i] == ',' && separator == DecimalSeparator::PointOrComma))) {
    point = i++;
    mantissa += Digits(s, i);
  }
  if (mantissa == 0) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (Digits(s, i) == 0) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  plain.assign(s.front() == '+' ? s.substr(1) : s);
  if (point != std::string_view::npos) plain[point - (s.front() == '+' ? 1 : 0)] = '.';
  double d = 0;
  const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), d, std::chars_format::general);
  // Out of range both ways: too large for a double, or so small that it reads as zero.
  if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(d)) return std::nullopt;
  return d;
}

std::optional<int32_t> ReadWholeNumber(std::string_view text) {
  std::string_view s = Trimmed(text);
  // One sign at most, as the decimal reading takes it: "+-31" is no number.
  const bool plus = !s.empty() && s.front() == '+';
  if (plus) s.remove_prefix(1);
  if (s.empty() || s.front() == '+' || (plus && s.front() == '-')) return std::nullopt;
  int64_t n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n, 10);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  if (n <= INT32_MIN || n > INT32_MAX) return std::nullopt;  // INT32_MIN is the integer null
  return static_cast<int32_t>(n);
}

bool IsWholeNumberType(int32_t type) {
  return type == TypeBoolean || type == TypeInteger || type == TypeReference || type == TypeKeyword ||
         type == TypeRefSubset;
}

bool IsNumberType(int32_t type) {
  return IsWholeNumberType(type) || type == TypeDecimal || type == TypePercent || type == TypeCurrency ||
         type == TypeDateTime || type == TypeDuration;
}

bool ReadTyped(const FactInfo& fact, const std::string& text, WireValue& out, DecimalSeparator separator) {
  out = WireValue{};
  out.Null = false;
  out.Text = text;
  if (IsWholeNumberType(fact.Type)) {
    const std::optional<int32_t> n = ReadWholeNumber(text);
    if (!n) return false;
    out.Int = *n;
    out.Dec = *n;
  } else if (IsNumberType(fact.Type)) {
    const std::optional<double> d = ReadNumber(text, separator);
    if (!d) return false;
    out.Dec = *d;
  }
  return true;
}

}  // namespace corvex::facts
