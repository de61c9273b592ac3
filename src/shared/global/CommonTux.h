#pragma once
// The binding of the Tuxedo access library (libtux_obe_common.so): every
// export resolved on first use and called inside a guard that turns a fault
// into message 41309 with a debug detail.
#include <QByteArray>
#include <QString>

#include "platform/rtl/RtlClass.h"
#include "platform/tux_obe_common/tux_obe_common.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgTrace.h"

QVG_EXCEPTION_CLASS(EQvcTuxCommonException, EQvgException)
QVG_EXCEPTION_CLASS(EQvcMissingTuxedoFile, EQvcTuxCommonException)
QVG_EXCEPTION_CLASS(EQvcMissingTuxedoFunction, EQvcTuxCommonException)

class TCommonTux : public TObject {
  RTL_CLASS(TCommonTux)
 public:
  static constexpr const char* LibraryName = "libtux_obe_common.so";

  TCommonTux();
  ~TCommonTux() override;

  void* GetLibaryHandle();
  void* GetFunction(const char* exportName);
  void GetLibraryName(QString& name) const { name = QString::fromLatin1(LibraryName); }
  // The middleware error flag; cleared by the read.
  bool TuxError();

  int32_t FreeDLLMem(void* block);
  int32_t Blob2Base64(const void* bytes, int32_t count, char** text, int32_t* length);
  int32_t Base642Blob(const char* text, void** bytes, int32_t* count);
  int32_t GetClientInfo(char** hostName, char** hostAddress);
  void RPC_Release();
  int32_t SetEnv(const QByteArray& name, const QByteArray& value);
  void SetSession(int32_t operatorId, int32_t sessionId);
  int32_t ErrInit(const QByteArray& messageFolder);
  int32_t BeginTrans();
  int32_t CommitTrans();
  int32_t AbortTrans();

  // How many times an export was looked up (tests: tuxobeSetSession each time).
  int Lookups() const { return FLibrary.Lookups(); }

 protected:
  bool FTuxError = false;

 private:
  TraceContext Context() const { return {StaticClass(), this, tcConnectivity}; }
  // Calls fn, turning any fault into message 41309.
  template <typename Fn>
  auto Guard(const char* method, const char* exportName, const QString& data, Fn&& fn) -> decltype(fn());

  TLibraryBinding<EQvcMissingTuxedoFile, EQvcMissingTuxedoFunction> FLibrary{LibraryName};
  decltype(&::rpc_free) FFree = nullptr;
  decltype(&::CMN_Blob2Base64) FBlob2Base64 = nullptr;
  decltype(&::CMN_Base642Blob) FBase642Blob = nullptr;
  decltype(&::tuxobeGetClientInfo) FGetClientInfo = nullptr;
  decltype(&::rpc_release) FRelease = nullptr;
  decltype(&::tuxobeSetEnv) FSetEnv = nullptr;
  decltype(&::tuxobeErrInit) FErrInit = nullptr;
  decltype(&::tuxobeBeginTrans) FBeginTrans = nullptr;
  decltype(&::tuxobeCommitTrans) FCommitTrans = nullptr;
  decltype(&::tuxobeAbortTrans) FAbortTrans = nullptr;
};

// The singleton, created on first use.
TCommonTux* TuxFunctions();
