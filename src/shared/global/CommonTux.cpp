#include "src/shared/global/CommonTux.h"

#include <memory>

#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgMsgFunctions.h"

RTL_CLASS_IMPL(TCommonTux, TObject)

TCommonTux* TuxFunctions() {
  static std::unique_ptr<TCommonTux> instance = [] {
    TraceContext ctx{TCommonTux::StaticClass(), nullptr, tcConnectivity};
    QvgTrace()->WriteMsg(QStringLiteral("Creating TuxFunctions Singleton..."), ctx);
    auto tux = std::make_unique<TCommonTux>();
    QvgTrace()->WriteMsg(QStringLiteral("TuxFunctions Singleton created"), ctx);
    return tux;
  }();
  return instance.get();
}

TCommonTux::TCommonTux() {
  TraceScope scope("Create", Context());
  FLibrary.OnLoadFailed = [this] {
    QvgTrace()->WriteMsg(Format("LoadLibrary returned 0 while attempting to retrieve %s", LibraryName), Context());
  };
}

TCommonTux::~TCommonTux() { TraceScope scope("Destroy", Context()); }

bool TCommonTux::TuxError() {
  bool was = FTuxError;
  FTuxError = false;
  return was;
}

void* TCommonTux::GetLibaryHandle() { return FLibrary.Handle(); }

void* TCommonTux::GetFunction(const char* exportName) { return FLibrary.Function(exportName); }

template <typename Fn>
auto TCommonTux::Guard(const char* method, const char* exportName, const QString& data, Fn&& fn) -> decltype(fn()) {
  TraceScope scope(method, Context());
  try {
    return fn();
  } catch (const EQvcTuxCommonException&) {
    throw;  // a missing library or export keeps its own message
  } catch (const std::exception& e) {
    throw EQvgException::CreateMsgParams(
        41309,
        CreateMsgDebug(QStringLiteral("TCommonTux"), QString::fromLatin1(method), QStringLiteral("TUXEDO"), true,
                       QString::fromLocal8Bit(e.what()), data),
        true, {56, 40}, {QString::fromLatin1(exportName), QString::fromLatin1(LibraryName)});
  } catch (...) {
    throw EQvgException::CreateMsgParams(
        41309,
        CreateMsgDebug(QStringLiteral("TCommonTux"), QString::fromLatin1(method), QStringLiteral("TUXEDO"), true,
                       QStringLiteral("Unknown fault"), data),
        true, {56, 40}, {QString::fromLatin1(exportName), QString::fromLatin1(LibraryName)});
  }
}

int32_t TCommonTux::FreeDLLMem(void* block) {
  return Guard("FreeDLLMem", "rpc_free", {}, [&] { return FLibrary.Entry(FFree, "rpc_free")(block); });
}

int32_t TCommonTux::Blob2Base64(const void* bytes, int32_t count, char** text, int32_t* length) {
  return Guard("Blob2Base64", "CMN_Blob2Base64", {},
               [&] { return FLibrary.Entry(FBlob2Base64, "CMN_Blob2Base64")(bytes, count, text, length); });
}

int32_t TCommonTux::Base642Blob(const char* text, void** bytes, int32_t* count) {
  return Guard("Base642Blob", "CMN_Base642Blob", {},
               [&] { return FLibrary.Entry(FBase642Blob, "CMN_Base642Blob")(text, bytes, count); });
}

int32_t TCommonTux::GetClientInfo(char** hostName, char** hostAddress) {
  return Guard("GetClientInfo", "tuxobeGetClientInfo", {},
               [&] { return FLibrary.Entry(FGetClientInfo, "tuxobeGetClientInfo")(hostName, hostAddress); });
}

void TCommonTux::RPC_Release() {
  Guard("RPC_Release", "rpc_release", {}, [&] { FLibrary.Entry(FRelease, "rpc_release")(); });
}

int32_t TCommonTux::SetEnv(const QByteArray& name, const QByteArray& value) {
  QString data = QStringLiteral("Variable: ") + QString::fromLocal8Bit(name) + QStringLiteral("\r\nValue: ") +
                 QString::fromLocal8Bit(value);
  return Guard("SetEnv", "tuxobeSetEnv", data,
               [&] { return FLibrary.Entry(FSetEnv, "tuxobeSetEnv")(name.constData(), value.constData()); });
}

void TCommonTux::SetSession(int32_t operatorId, int32_t sessionId) {
  // Looked up anew on every call.
  Guard("SetSession", "tuxobeSetSession", {}, [&] {
    reinterpret_cast<decltype(&::tuxobeSetSession)>(GetFunction("tuxobeSetSession"))(operatorId, sessionId);
  });
}

int32_t TCommonTux::ErrInit(const QByteArray& messageFolder) {
  return Guard("ErrInit", "tuxobeErrInit", {},
               [&] { return FLibrary.Entry(FErrInit, "tuxobeErrInit")(messageFolder.constData()); });
}

int32_t TCommonTux::BeginTrans() {
  return Guard("BeginTrans", "tuxobeBeginTrans", {}, [&] { return FLibrary.Entry(FBeginTrans, "tuxobeBeginTrans")(); });
}

int32_t TCommonTux::CommitTrans() {
  return Guard("CommitTrans", "tuxobeCommitTrans", {}, [&] { return FLibrary.Entry(FCommitTrans, "tuxobeCommitTrans")(); });
}

int32_t TCommonTux::AbortTrans() {
  return Guard("AbortTrans", "tuxobeAbortTrans", {}, [&] { return FLibrary.Entry(FAbortTrans, "tuxobeAbortTrans")(); });
}
