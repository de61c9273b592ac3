// libotv32.so: the expression library, as far as the client uses it: values
// that hold a parsed date-time, and the 8-byte date value.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/otv32/otv32.h"

namespace {

struct DateTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};

// Values live in a ring: the client never releases them, and each is used right
// after it is made. A handle carries its slot's generation, so a handle whose
// slot was reused no longer matches.
constexpr uint32_t SlotBits = 12, Slots = 1u << SlotBits;
struct Slot {
  uint32_t Generation = 0;
  bool HasDate = false;
  DateTime Value;
};
std::mutex gMutex;
Slot gSlots[Slots];
uint32_t gNext = 0;

Slot* Find(uint32_t handle) {
  Slot& s = gSlots[handle & (Slots - 1)];
  return handle != 0 && s.Generation == (handle >> SlotBits) ? &s : nullptr;
}

bool Valid(const DateTime& d) {
  static const int days[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.Year < 1 || d.Year > 9999 || d.Month < 1 || d.Month > 12 || d.Day < 1) return false;
  bool leap = (d.Year % 4 == 0 && d.Year % 100 != 0) || d.Year % 400 == 0;
  if (d.Day > days[d.Month - 1] || (d.Month == 2 && !leap && d.Day > 28)) return false;
  return d.Hour >= 0 && d.Hour < 24 && d.Minute >= 0 && d.Minute < 60 && d.Second >= 0 && d.Second < 60;
}

// The length of a run of the same (case-insensitive) letter.
size_t Run(const char* f) {
  size_t n = 1;
  while (std::tolower(static_cast<unsigned char>(f[n])) == std::tolower(static_cast<unsigned char>(f[0]))) ++n;
  return n;
}

int* Field(DateTime& d, char c, size_t run) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'y': return &d.Year;
    case 'm': return &d.Month;
    case 'd': return run <= 2 ? &d.Day : nullptr;
    case 'h': return &d.Hour;
    case 'n': return &d.Minute;
    case 's': return &d.Second;
    default: return nullptr;
  }
}

bool Parse(const char* text, const char* format, DateTime& d) {
  const char* t = text;
  for (const char* f = format; *f;) {
    size_t run = Run(f);
    if (int* field = Field(d, *f, run)) {
      size_t maxDigits = std::tolower(static_cast<unsigned char>(*f)) == 'y' ? (run <= 2 ? 2 : 4) : 2;
      int v = 0;
      size_t digits = 0;
      while (digits < maxDigits && std::isdigit(static_cast<unsigned char>(t[digits]))) v = v * 10 + (t[digits++] - '0');
      if (digits == 0) return false;
      if (std::tolower(static_cast<unsigned char>(*f)) == 'y' && run <= 2) v += v < 50 ? 2000 : 1900;
      *field = v;
      t += digits;
      f += run;
    } else {
      if (*t != *f) return false;
      ++t;
      ++f;
    }
  }
  return *t == '\0' && Valid(d);
}

void Format(const DateTime& d, const char* format, char* out) {
  std::string s;
  for (const char* f = format; *f && s.size() < OTV_FORMAT_BUFFER - 1;) {
    size_t run = Run(f);
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(*f)));
    char buf[16];
    if (c == 'y') {
      std::snprintf(buf, sizeof buf, run <= 2 ? "%02d" : "%04d", run <= 2 ? d.Year % 100 : d.Year);
    } else if (int* field = Field(const_cast<DateTime&>(d), *f, run)) {
      std::snprintf(buf, sizeof buf, run >= 2 ? "%02d" : "%d", *field);
    } else {
      buf[0] = *f;
      buf[1] = '\0';
      run = 1;
    }
    s += buf;
    f += run;
  }
  s.resize(std::min<size_t>(s.size(), OTV_FORMAT_BUFFER - 1));
  std::memcpy(out, s.c_str(), s.size() + 1);
}

}  // namespace

extern "C" {

uint32_t otv_create_value(void) {
  std::lock_guard lock(gMutex);
  uint32_t index = gNext++ & (Slots - 1);
  Slot& s = gSlots[index];
  s.Generation = (s.Generation + 1) & ((1u << (32 - SlotBits)) - 1);
  if (s.Generation == 0) s.Generation = 1;
  s.HasDate = false;
  s.Value = DateTime();
  return s.Generation << SlotBits | index;
}

int16_t otv_string_tovalue(const char* text, const char* format, int32_t kind, uint32_t value) {
  if (!text || !format || kind != OTV_KIND_DATETIME) return 1;
  DateTime d;
  if (!Parse(text, format, d)) return 1;
  std::lock_guard lock(gMutex);
  Slot* s = Find(value);
  if (!s) return 1;
  s->Value = d;
  s->HasDate = true;
  return 0;
}

int16_t otv_todate(uint32_t value, TOtvDate* date) {
  if (!date) return 1;
  std::lock_guard lock(gMutex);
  Slot* s = Find(value);
  std::memset(date->Bytes, 0, 8);
  if (!s || !s->HasDate) return 1;
  const DateTime& d = s->Value;
  date->Bytes[0] = static_cast<uint8_t>(d.Year);
  date->Bytes[1] = static_cast<uint8_t>(d.Year >> 8);
  date->Bytes[2] = static_cast<uint8_t>(d.Month);
  date->Bytes[3] = static_cast<uint8_t>(d.Day);
  date->Bytes[4] = static_cast<uint8_t>(d.Hour);
  date->Bytes[5] = static_cast<uint8_t>(d.Minute);
  date->Bytes[6] = static_cast<uint8_t>(d.Second);
  date->Bytes[7] = OTV_DATE_MARK;
  return 0;
}

int16_t otv_format_date(TOtvDate date, const char* format, char* buffer) {
  if (!buffer) return 1;
  buffer[0] = '\0';
  DateTime d{date.Bytes[0] | date.Bytes[1] << 8, date.Bytes[2], date.Bytes[3], date.Bytes[4], date.Bytes[5],
             date.Bytes[6]};
  if (!format || date.Bytes[7] != OTV_DATE_MARK || !Valid(d)) return 1;
  Format(d, format, buffer);
  return 0;
}

}  // extern "C"
