#include "server/store/PackedValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace corvex {

namespace {

// The shortest form that reads back as the same real, always with a point or
// an exponent (a bare "46000" would read back as an integer). JSON has no
// infinity or NaN: an infinity is written past the largest real, which reads
// back as one; NaN (never a value of the wire) as null.
char* WriteReal(char* p, char* end, double d) {
  const char* word = std::isnan(d) ? "null" : std::isinf(d) ? (d < 0 ? "-1e999" : "1e999") : nullptr;
  if (word) {
    const size_t n = std::strlen(word);
    std::memcpy(p, word, n);
    return p + n;
  }
  char* const from = p;
  p = std::to_chars(p, end, d).ptr;
  if (std::find_if(from, p, [](char c) { return c == '.' || c == 'e'; }) == p) {
    *p++ = '.';
    *p++ = '0';
  }
  return p;
}

// A text in quotes with JSON's escapes (at most six bytes a byte).
char* WriteText(char* p, const std::string& s) {
  static const char hex[] = "0123456789abcdef";
  *p++ = '"';
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0x20 && c != '"' && c != '\\') {
      *p++ = ch;
      continue;
    }
    *p++ = '\\';
    switch (c) {
      case '"': *p++ = '"'; break;
      case '\\': *p++ = '\\'; break;
      case '\n': *p++ = 'n'; break;
      case '\r': *p++ = 'r'; break;
      case '\t': *p++ = 't'; break;
      case '\b': *p++ = 'b'; break;
      case '\f': *p++ = 'f'; break;
      default:
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hex[c >> 4];
        *p++ = hex[c & 15];
    }
  }
  *p++ = '"';
  return p;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Reader {
 public:
  explicit Reader(std::string_view text) : FAt(text.data()), FEnd(text.data() + text.size()) {}

  void Blanks() {
    while (FAt < FEnd && (*FAt == ' ' || *FAt == '\t' || *FAt == '\n' || *FAt == '\r')) ++FAt;
  }
  bool Take(char c) {
    Blanks();
    if (FAt < FEnd && *FAt == c) return ++FAt, true;
    return false;
  }
  bool AtEnd() {
    Blanks();
    return FAt == FEnd;
  }

  // A key: an attribute number in quotes.
  bool Key(int32_t& attr) {
    if (!Take('"')) return false;
    const char* close = static_cast<const char*>(std::memchr(FAt, '"', static_cast<size_t>(FEnd - FAt)));
    if (!close) return false;
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(FAt, close, n);
    if (ec != std::errc() || end != close || FAt == close || *FAt == '+' || n < INT32_MIN || n > INT32_MAX)
      return false;
    attr = static_cast<int32_t>(n);
    FAt = close + 1;
    return true;
  }

  // A value into v, or passed over when v is null.
  bool Value(StoredValue* v) {
    Blanks();
    if (FAt == FEnd) return false;
    if (*FAt == '"') return Text(v);
    if (*FAt == 'n') {
      if (FEnd - FAt < 4 || std::memcmp(FAt, "null", 4) != 0) return false;
      FAt += 4;
      if (v) *v = std::monostate{};
      return true;
    }
    return Number(v);
  }

 private:
  bool Text(StoredValue* v) {
    const char* from = ++FAt;
    // Most texts hold no escape: one scan, one copy.
    while (FAt < FEnd && *FAt != '"' && *FAt != '\\') ++FAt;
    if (FAt == FEnd) return false;
    if (*FAt == '"') {
      if (v) *v = std::string(from, static_cast<size_t>(FAt - from));
      ++FAt;
      return true;
    }
    std::string s(from, static_cast<size_t>(FAt - from));
    while (FAt < FEnd && *FAt != '"') {
      if (*FAt != '\\') {
        s += *FAt++;
        continue;
      }
      if (++FAt == FEnd) return false;
      switch (const char c = *FAt++) {
        case '"': case '\\': case '/': s += c; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'u': {
          uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00) {  // a pair of surrogates makes one character
            uint32_t low = 0;
            if (FEnd - FAt < 2 || FAt[0] != '\\' || FAt[1] != 'u') return false;
            FAt += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return false;
          }
          AppendUtf8(s, cp);
          break;
        }
        default: return false;
      }
    }
    if (FAt == FEnd) return false;
    ++FAt;
    if (v) *v = std::move(s);
    return true;
  }

  bool Hex4(uint32_t& cp) {
    if (FEnd - FAt < 4) return false;
    const auto [end, ec] = std::from_chars(FAt, FAt + 4, cp, 16);
    if (ec != std::errc() || end != FAt + 4) return false;
    FAt += 4;
    return true;
  }

  // JSON's number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?; with a
  // point or an exponent it is a real.
  bool Number(StoredValue* v) {
    const char* from = FAt;
    const char* p = FAt;
    auto digits = [&] {
      const char* d = p;
      while (p < FEnd && *p >= '0' && *p <= '9') ++p;
      return p > d;
    };
    if (p < FEnd && *p == '-') ++p;
    const char* intStart = p;
    if (!digits() || (*intStart == '0' && p - intStart > 1)) return false;
    bool real = false;
    if (p < FEnd && *p == '.') {
      ++p;
      real = true;
      if (!digits()) return false;
    }
    if (p < FEnd && (*p == 'e' || *p == 'E')) {
      ++p;
      real = true;
      if (p < FEnd && (*p == '+' || *p == '-')) ++p;
      if (!digits()) return false;
    }
    FAt = p;
    if (!v) return true;
    if (!real) {
      int64_t n = 0;
      if (std::from_chars(from, p, n).ec == std::errc()) {
        *v = n;
        return true;
      }
      // Past the integers: read as a real, as SQLite does.
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(from, p, d);
    if (ec == std::errc::result_out_of_range)
      d = std::strtod(std::string(from, p).c_str(), nullptr);  // an infinity, or a real past the smallest
    else if (ec != std::errc() || end != p)
      return false;
    *v = d;
    return true;
  }

  const char* FAt;
  const char* FEnd;
};

}  // namespace

size_t PackedRoom(const AttrValues& values) {
  size_t room = 2;
  for (const auto& [attr, v] : values) {
    const auto* s = std::get_if<std::string>(&v);
    room += 40 + (s ? 6 * s->size() : 0);
  }
  return room;
}

// Numbers are written straight into room made for the longest: appending
// piece by piece cost more than the rest of a define's write.
char* PackValuesAt(const AttrValues& values, char* const start) {
  char* const end = start + PackedRoom(values);
  char* p = start;
  *p++ = '{';
  for (const auto& [attr, v] : values) {
    if (p != start + 1) *p++ = ',';
    *p++ = '"';
    p = std::to_chars(p, end, attr).ptr;
    *p++ = '"';
    *p++ = ':';
    if (const auto* i = std::get_if<int64_t>(&v)) {
      p = std::to_chars(p, end, *i).ptr;
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      p = WriteText(p, *s);
    } else if (const auto* d = std::get_if<double>(&v)) {
      p = WriteReal(p, end, *d);
    } else {
      std::memcpy(p, "null", 4);
      p += 4;
    }
  }
  *p++ = '}';
  return p;
}

void PackValues(const AttrValues& values, std::string& out) {
  const size_t start = out.size();
  out.resize(start + PackedRoom(values));
  out.resize(static_cast<size_t>(PackValuesAt(values, out.data() + start) - out.data()));
}

bool UnpackValues(std::string_view text, AttrValues& out, const std::vector<int32_t>* only) {
  out.clear();
  Reader r(text);
  if (!r.Take('{')) return false;
  if (!r.Take('}')) {
    StoredValue v;
    do {
      int32_t attr = 0;
      if (!r.Key(attr) || !r.Take(':')) return false;
      const bool wanted = !only || std::binary_search(only->begin(), only->end(), attr);
      if (!r.Value(wanted ? &v : nullptr)) return false;
      if (wanted) out.assign(attr, std::move(v));
    } while (r.Take(','));
    if (!r.Take('}')) return false;
  }
  return r.AtEnd();
}

bool IndexedValue(const StoredValue& v) {
  if (std::holds_alternative<int64_t>(v)) return true;
  const auto* d = std::get_if<double>(&v);
  return d && std::isfinite(*d) && *d == std::trunc(*d) && *d >= -9223372036854775808.0 &&
         *d < 9223372036854775808.0;
}

namespace {
// The attributes of a fact that look-ups by value ask: its type (the
// reference facts), its owner class (a class's facts), and those holding
// keys of other objects (the referrers of a class, fact, search or keyword
// list; a subset of a class's facts by owner).
constexpr int32_t FactAttrIndexed[] = {20003, 20009, 20010, 20011, 20012, 20013, 20014, 20039};
}  // namespace

bool IndexedAttr(int32_t classKey, int32_t attr) {
  return classKey != PartlyIndexedClass || std::find(std::begin(FactAttrIndexed), std::end(FactAttrIndexed), attr) !=
                                                std::end(FactAttrIndexed);
}

bool IndexedValue(int32_t classKey, int32_t attr, const StoredValue& v) {
  return IndexedValue(v) && IndexedAttr(classKey, attr);
}

std::string IndexedValueSql(std::string_view classKey, std::string_view attr, std::string_view value) {
  const std::string c(classKey), a(attr), v(value);
  std::string attrs;
  for (int32_t f : FactAttrIndexed) attrs += (attrs.empty() ? "" : ", ") + std::to_string(f);
  return "(typeof(" + v + ") = 'integer' OR (typeof(" + v + ") = 'real' AND " + v + " = CAST(" + v +
         " AS INTEGER))) AND (" + c + " <> " + std::to_string(PartlyIndexedClass) + " OR " + a + " IN (" + attrs +
         "))";
}

}  // namespace corvex
