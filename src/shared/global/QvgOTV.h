#pragma once
// The binding of the expression library (libotv32.so): value handles and the
// 8-byte date value that every service call is stamped with.
#include <QByteArray>

#include "platform/otv32/otv32.h"
#include "platform/rtl/RtlClass.h"
#include "src/shared/global/QvgLibrary.h"

class TQvgOTV : public TObject {
  RTL_CLASS(TQvgOTV)
 public:
  static constexpr const char* LibraryName = "libotv32.so";

  void* GetLibraryHandle();
  void* GetFunction(const char* exportName);

  uint32_t otv_create_value();
  int16_t otv_string_tovalue(const QByteArray& text, const QByteArray& format, int32_t four, uint32_t value);
  int16_t otv_todate(uint32_t value, TOtvDate* date);
  int16_t otv_format_date(TOtvDate date, const QByteArray& format, char* buffer);

 private:
  TLibraryBinding<EQvgException, EQvgException> FLibrary{LibraryName};
  decltype(&::otv_create_value) FCreateValue = nullptr;
  decltype(&::otv_string_tovalue) FStringToValue = nullptr;
  decltype(&::otv_todate) FToDate = nullptr;
  decltype(&::otv_format_date) FFormatDate = nullptr;
};

// The singleton, created on first use.
TQvgOTV* QvgOTV();
