// Stand-ins that lack exports, built as libnqw32.so, libotv32.so and
// libtux_obe_common.so in a folder of their own, so the bindings meet a
// missing export (and a faulting one) for real.
#include <cstdint>
#include <stdexcept>

#define EXPORT extern "C" __attribute__((visibility("default")))

#if defined(LACKING_NQW)
EXPORT int32_t nqwInit(const char*, const char*, const char*, const char*) { return 1; }
#elif defined(LACKING_OTV)
EXPORT uint32_t otv_create_value() { return 1; }
#elif defined(LACKING_TUX)
EXPORT int32_t rpc_free(void*) { return 0; }
EXPORT int32_t CMN_Base642Blob(const char*, void**, int32_t*) { throw std::runtime_error("bad block"); }
EXPORT void tuxobeSetSession(int32_t, int32_t) {}
#endif
