// libtux_obe_common.so: environment, client identity, Base64, and the global
// transaction, which it runs on the transport library's session.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/tux_obe_common/tux_obe_common.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::mutex gMutex;
int32_t gOperatorId = 0, gSessionId = 0;
std::string gMessageFolder;
char gHostName[256];
char gHostAddress[64];

// The library's log: one line per conversion and release, appended to
// "<ULOGPFX>.log" while the log prefix is set (the client sets it before login).
// Only sizes and results are written, never the data.
void Log(const std::string& line) {
  std::lock_guard lock(gMutex);
  const char* prefix = std::getenv("ULOGPFX");
  if (!prefix || !*prefix) return;
  const mode_t old = ::umask(077);
  FILE* f = std::fopen((std::string(prefix) + ".log").c_str(), "a");
  ::umask(old);
  if (!f) return;
  std::fprintf(f, "%s\n", line.c_str());
  std::fclose(f);
}

int32_t Logged(const char* what, const std::string& detail, int32_t status) {
  Log(std::string(what) + " " + detail + " status=" + std::to_string(status));
  return status;
}

int DecodeChar(char c) {
  const char* p = c ? std::strchr(kAlphabet, c) : nullptr;
  return p ? static_cast<int>(p - kAlphabet) : -1;
}

// The transport library of this process, if it is loaded; its session is ours.
int32_t TxControl(int32_t operation) {
  void* nqw = ::dlopen("libnqw32.so", RTLD_NOW | RTLD_NOLOAD);
  if (!nqw) return -1;
  auto control = reinterpret_cast<int32_t (*)(int32_t)>(::dlsym(nqw, "nqwTxControl"));
  auto session = reinterpret_cast<int32_t (*)()>(::dlsym(nqw, "nqwOperatorGetSessionId"));
  int32_t rc = -1;
  if (control && session) {
    int32_t expected;
    {
      std::lock_guard lock(gMutex);
      expected = gSessionId;
    }
    // The transaction belongs to the session this library was told of.
    if (expected == 0 || expected == session()) rc = control(operation) == 1 ? 0 : -1;
  }
  ::dlclose(nqw);
  return rc;
}

}  // namespace

extern "C" {

int32_t rpc_free(void* block) {
  std::free(block);
  Log(block ? "rpc_free" : "rpc_free null");
  return 0;
}

int32_t CMN_Blob2Base64(const void* bytes, int32_t count, char** text, int32_t* length) {
  const std::string detail = "bytes=" + std::to_string(count);
  if (!text || !length || count < 0 || (count > 0 && !bytes) || count > (INT32_MAX / 4) * 3 - 3)
    return Logged("CMN_Blob2Base64", detail, -1);
  const auto* in = static_cast<const unsigned char*>(bytes);
  size_t outLen = (static_cast<size_t>(count) + 2) / 3 * 4;
  char* out = static_cast<char*>(std::malloc(outLen + 1));
  if (!out) return Logged("CMN_Blob2Base64", detail, -2);
  size_t o = 0;
  for (int32_t i = 0; i < count; i += 3) {
    uint32_t v = in[i] << 16 | (i + 1 < count ? in[i + 1] << 8 : 0) | (i + 2 < count ? in[i + 2] : 0);
    out[o++] = kAlphabet[v >> 18 & 63];
    out[o++] = kAlphabet[v >> 12 & 63];
    out[o++] = i + 1 < count ? kAlphabet[v >> 6 & 63] : '=';
    out[o++] = i + 2 < count ? kAlphabet[v & 63] : '=';
  }
  out[o] = '\0';
  *text = out;
  *length = static_cast<int32_t>(o);
  return Logged("CMN_Blob2Base64", detail, 0);
}

int32_t CMN_Base642Blob(const char* text, void** bytes, int32_t* count) {
  if (!text || !bytes || !count) return Logged("CMN_Base642Blob", "null argument", -1);
  size_t len = std::strlen(text);
  const std::string detail = "length=" + std::to_string(len);
  if (len % 4 != 0 || len > static_cast<size_t>(INT32_MAX)) return Logged("CMN_Base642Blob", detail, -3);
  auto* out = static_cast<unsigned char*>(std::malloc(len / 4 * 3 + 1));
  if (!out) return Logged("CMN_Base642Blob", detail, -2);
  size_t o = 0;
  for (size_t i = 0; i < len; i += 4) {
    int a = DecodeChar(text[i]), b = DecodeChar(text[i + 1]);
    bool pad3 = text[i + 2] == '=', pad4 = text[i + 3] == '=';
    int c = pad3 ? 0 : DecodeChar(text[i + 2]), d = pad4 ? 0 : DecodeChar(text[i + 3]);
    bool last = i + 4 == len;
    if (a < 0 || b < 0 || c < 0 || d < 0 || ((pad3 || pad4) && !last) || (pad3 && !pad4)) {
      std::free(out);
      return Logged("CMN_Base642Blob", detail, -3);
    }
    uint32_t v = a << 18 | b << 12 | c << 6 | d;
    out[o++] = static_cast<unsigned char>(v >> 16);
    if (!pad3) out[o++] = static_cast<unsigned char>(v >> 8);
    if (!pad4) out[o++] = static_cast<unsigned char>(v);
  }
  *bytes = out;
  *count = static_cast<int32_t>(o);
  return Logged("CMN_Base642Blob", detail, 0);
}

int32_t tuxobeGetClientInfo(char** hostName, char** hostAddress) {
  std::lock_guard lock(gMutex);
  if (::gethostname(gHostName, sizeof gHostName - 1) != 0) gHostName[0] = '\0';
  std::strcpy(gHostAddress, "127.0.0.1");
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* res = nullptr;
  if (gHostName[0] && ::getaddrinfo(gHostName, nullptr, &hints, &res) == 0 && res) {
    ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, gHostAddress, sizeof gHostAddress);
    ::freeaddrinfo(res);
  }
  if (hostName) *hostName = gHostName;
  if (hostAddress) *hostAddress = gHostAddress;
  return 0;
}

void rpc_release(void) {}

int32_t tuxobeSetEnv(const char* name, const char* value) {
  if (!name || !*name) return -1;
  return ::setenv(name, value ? value : "", 1) == 0 ? 0 : -1;
}

void tuxobeSetSession(int32_t operatorId, int32_t sessionId) {
  std::lock_guard lock(gMutex);
  gOperatorId = operatorId;
  gSessionId = sessionId;
}

int32_t tuxobeErrInit(const char* messageFolder) {
  std::lock_guard lock(gMutex);
  gMessageFolder = messageFolder ? messageFolder : "";
  return 0;
}

int32_t tuxobeBeginTrans(void) { return TxControl(1); }
int32_t tuxobeCommitTrans(void) { return TxControl(2); }
int32_t tuxobeAbortTrans(void) { return TxControl(3); }

}  // extern "C"
