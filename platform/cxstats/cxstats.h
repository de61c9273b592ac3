/* The statistics library's C interface (libcxstats.so): nested timing measures.
 * The client never enables statistics, so it never loads this library. */
#ifndef LOOMSTEAD_CXSTATS_H
#define LOOMSTEAD_CXSTATS_H

#include <stdint.h>

#ifndef CXSTATS_API
#define CXSTATS_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

CXSTATS_API int32_t _VRL_StartEx(int32_t context);
/* Closes the innermost measure; answers its elapsed time in nanoseconds (-1: none open). */
CXSTATS_API int64_t _VRL_EndEx(int32_t context, const char* group, const char* name, int16_t flags, int32_t code);
CXSTATS_API int32_t _VRL_PauseEx(int32_t context);
CXSTATS_API int32_t _VRL_ResumeEx(int32_t context);

#ifdef __cplusplus
}
#endif

#endif
