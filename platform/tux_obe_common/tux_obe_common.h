/* The Tuxedo access library's C interface (libtux_obe_common.so). Memory it
 * hands out (the Base64 results) is released with rpc_free and nothing else.
 * The global transaction is that of this process's transport session. */
#ifndef LOOMSTEAD_TUX_OBE_COMMON_H
#define LOOMSTEAD_TUX_OBE_COMMON_H

#include <stdint.h>

#ifndef TUX_API
#define TUX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

TUX_API int32_t rpc_free(void* block);
TUX_API int32_t CMN_Blob2Base64(const void* bytes, int32_t count, char** text, int32_t* length);
TUX_API int32_t CMN_Base642Blob(const char* text, void** bytes, int32_t* count);
TUX_API int32_t tuxobeGetClientInfo(char** hostName, char** hostAddress);
TUX_API void rpc_release(void);
TUX_API int32_t tuxobeSetEnv(const char* name, const char* value);
TUX_API void tuxobeSetSession(int32_t operatorId, int32_t sessionId);
TUX_API int32_t tuxobeErrInit(const char* messageFolder);
TUX_API int32_t tuxobeBeginTrans(void);
TUX_API int32_t tuxobeCommitTrans(void);
TUX_API int32_t tuxobeAbortTrans(void);

#ifdef __cplusplus
}
#endif

#endif
