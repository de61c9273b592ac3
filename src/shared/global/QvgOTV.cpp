#include "src/shared/global/QvgOTV.h"

#include <memory>

#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgLibrary.h"

RTL_CLASS_IMPL(TQvgOTV, TObject)

TQvgOTV* QvgOTV() {
  static std::unique_ptr<TQvgOTV> instance = std::make_unique<TQvgOTV>();
  return instance.get();
}

void* TQvgOTV::GetLibraryHandle() { return FLibrary.Handle(); }

void* TQvgOTV::GetFunction(const char* exportName) { return FLibrary.Function(exportName); }

uint32_t TQvgOTV::otv_create_value() { return FLibrary.Entry(FCreateValue, "otv_create_value")(); }

int16_t TQvgOTV::otv_string_tovalue(const QByteArray& text, const QByteArray& format, int32_t four, uint32_t value) {
  return FLibrary.Entry(FStringToValue, "otv_string_tovalue")(text.constData(), format.constData(), four, value);
}

int16_t TQvgOTV::otv_todate(uint32_t value, TOtvDate* date) { return FLibrary.Entry(FToDate, "otv_todate")(value, date); }

int16_t TQvgOTV::otv_format_date(TOtvDate date, const QByteArray& format, char* buffer) {
  return FLibrary.Entry(FFormatDate, "otv_format_date")(date, format.constData(), buffer);
}
