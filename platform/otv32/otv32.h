/* The expression library's C interface (libotv32.so): the four exports the
 * client uses. Values are 32-bit handles of the library; a date value is 8
 * bytes: year (16-bit little-endian), month, day, hour, minute, second, and
 * the mark OTV_DATE_MARK; eight zero bytes are no date. */
#ifndef LOOMSTEAD_OTV32_H
#define LOOMSTEAD_OTV32_H

#include <stdint.h>

#ifndef OTV_API
#define OTV_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct TOtvDate {
  uint8_t Bytes[8];
} TOtvDate;

#define OTV_DATE_MARK 0xD7
#define OTV_KIND_DATETIME 4
#define OTV_FORMAT_BUFFER 101 /* the longest formatted date, with its NUL */

OTV_API uint32_t otv_create_value(void);
/* Parses text by format ("dd-mm-yyyy hh:nn:ss" style) into the value; 0 = done. */
OTV_API int16_t otv_string_tovalue(const char* text, const char* format, int32_t kind, uint32_t value);
/* Writes the value's date; 0 = done. */
OTV_API int16_t otv_todate(uint32_t value, TOtvDate* date);
/* Writes the date by format into buffer (OTV_FORMAT_BUFFER bytes); 0 = done. */
OTV_API int16_t otv_format_date(TOtvDate date, const char* format, char* buffer);

#ifdef __cplusplus
}
#endif

#endif
