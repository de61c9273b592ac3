/* The transport library's C interface (libnqw32.so), shared by the library and
 * its binding. Records keep the 16-byte layout of the 32-bit library; where that
 * library put an address, ours puts a 32-bit handle of a block it owns, which
 * nqwHandleToPointer turns back into a pointer (null for a handle it never
 * issued). */
#ifndef LOOMSTEAD_NQW32_H
#define LOOMSTEAD_NQW32_H

#include <stdint.h>

/* The library builds with hidden symbols and exports exactly these. */
#ifndef NQW_API
#define NQW_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TNqwHandle;

/* The 16-byte parameter and value record. */
typedef struct TNqwValue {
  int16_t Null; /* 0 a value is present, 1 no value */
  int16_t Padding;
  int32_t Type; /* TNqwValueType */
  union {
    int32_t Int;
    double Real;
    TNqwHandle Text; /* block holding a NUL-terminated 8-bit text */
    struct {
      int32_t Count;
      TNqwHandle First; /* block of Count element records (16 or 24 bytes apart) */
    } Array;
    uint8_t Bytes[8];
  } Value;
} TNqwValue;

/* A hash entry: key text, 4 unused bytes, the value. */
typedef struct TNqwHashEntry {
  TNqwHandle Key;
  uint32_t Unused;
  TNqwValue Value;
} TNqwHashEntry;

/* The 8-byte date value of the expression library, passed through unchanged. */
typedef struct TNqwDate {
  uint8_t Bytes[8];
} TNqwDate;

enum TNqwValueType {
  nqwInt = 0x1, nqwReal = 0x2, nqwText = 0x4, nqwDate = 0x8,
  nqwIntArray = 0x41, nqwRealArray = 0x42, nqwTextArray = 0x44, nqwDateArray = 0x48, nqwAnyArray = 0x50,
  nqwHash = 0x90,
  nqwArrayFlag = 0x40, nqwReturnedFlag = 0x20, nqwOutputFlag = 0x120
};

/* Error numbers of the library; the server's numbers travel unchanged. */
enum TNqwError {
  nqweNotInitialised = 3600, nqweEnvFile = 3601, nqweUnreachable = 3602, nqweConnectionLost = 3603,
  nqweNotConnected = 3604, nqweBadRecord = 3605, nqweBadReply = 3606, nqweBadLogin = 3650,
  nqwePasswordExpired = 3656, nqweBadRequest = 3660, nqweServiceFailed = 3678, nqweAlreadyConnected = 3692,
  nqweNotSupported = 3699
};

#define NQW_FLAG_REPLACE_SESSION 0x200000

typedef void (*TNqwEventHandler)(const char* eventName, TNqwValue* value);

NQW_API int32_t nqwInit(const char* appCode, const char* msgDir, const char* tempDir, const char* envFile);
NQW_API int32_t nqwConnectFlagsCX(const char* user, const char* password, const char* newPassword, const char* host,
                          int32_t flags, int32_t clientType, const char* clientVersion, const char* extra);
NQW_API int32_t nqwConnectExternalFlagsCX(const char* user, const void* token, uint16_t tokenLength, const char* host,
                                  int32_t flags, int32_t clientType, const char* clientVersion, const char* extra);
NQW_API int32_t nqwDisconnect(void);
NQW_API int32_t nqwOperatorGetId(void);
NQW_API int32_t nqwOperatorGetSessionId(void);
NQW_API void nqwSetLongConversion(int32_t mode);
NQW_API int32_t nqwGetErrno(void);
NQW_API const char* nqwErrmsg(void);
NQW_API int32_t nqwEventCheck(int32_t* eventCount);
NQW_API int32_t nqwEventSetHandlerx(TNqwEventHandler handler);
NQW_API int32_t nqwVariantCall(const char* service, TNqwDate date, int32_t eight, TNqwValue* result, int32_t count,
                       TNqwValue* first);
NQW_API TNqwHandle nqwMalloc(uint32_t size);
NQW_API TNqwHandle nqwMallocString(const char* text);
NQW_API void nqwFree(TNqwHandle block);
NQW_API int32_t nqwFreeVariantArray(int32_t lastIndex, TNqwValue* first);
NQW_API void nqwTraceOn(const char* fileName);
NQW_API void nqwTraceOff(void);

/* The pointer of a block the library issued and not yet freed, and its size;
 * null (size 0) for any other handle. */
NQW_API void* nqwHandleToPointer(TNqwHandle block, uint32_t* size);

/* Blocks for count NUL-terminated texts laid back to back in size bytes, each
 * a block of its own as from nqwMallocString, their handles put into count
 * present text records. 1 done; 0 when the texts do not fill size exactly or
 * memory is short, with nothing allocated. */
NQW_API int32_t nqwMallocTexts(int32_t count, const char* texts, uint32_t size, TNqwValue* records);

/* The texts of count records under one look-up: for a present text record its
 * text and length (up to its NUL), else null and 0. 1 when every present text
 * record names a text block the library issued, else 0. */
NQW_API int32_t nqwRecordTexts(int32_t count, const TNqwValue* records, const char** texts, uint32_t* lengths);

/* The global transaction of this process's server session, for the Tuxedo
 * access library: 1 begin, 2 commit, 3 abort. 1 = done. */
NQW_API int32_t nqwTxControl(int32_t operation);

#ifdef __cplusplus
}
static_assert(sizeof(TNqwValue) == 16, "TNqwValue is 16 bytes");
static_assert(sizeof(TNqwHashEntry) == 24, "hash entries are 24 bytes apart");
static_assert(sizeof(TNqwDate) == 8, "the date value is 8 bytes");
#endif

#endif
