#include "src/shared/global/CXStatistics.h"

#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgLibrary.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(TCXStatistics, TObject)

namespace {
constexpr quint8 RequestPausingFlag = 2;
}

TCXStatistics* CXStatistics() {
  static std::unique_ptr<TCXStatistics> instance = std::make_unique<TCXStatistics>();
  return instance.get();
}

TCXStatistics::TCXStatistics(bool enabled) : FEnabled(enabled) {
  if (FEnabled) FLock = std::make_unique<std::recursive_mutex>();
}

TCXStatistics::~TCXStatistics() { FLibrary.Unload(); }

bool TCXStatistics::RequestPausing() const { return (StatisticsOptions & RequestPausingFlag) != 0; }

QString TCXStatistics::ElapsedText(qint64 ns) {
  qint64 ms = ns / 1000000, s = ms / 1000, m = s / 60, h = m / 60;
  return QString::asprintf("%lldh %lldm %llds %lldms", h, m % 60, s % 60, ms % 1000);
}

void* TCXStatistics::GetLibraryHandle() { return FLibrary.Handle(); }

void* TCXStatistics::GetFunction(const char* exportName) { return FLibrary.Function(exportName); }

namespace {
// An exception inside a library call becomes message 41309 with a detail.
template <typename Fn>
auto Guarded(const char* method, const char* param56, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (const EQvgException&) {
    throw;
  } catch (const std::exception& e) {
    throw EQvgException::CreateMsgParams(
        41309,
        CreateMsgDebug(QStringLiteral("TCXStatistics"), QString::fromLatin1(method), QStringLiteral("CXSTATS"), true,
                       QString::fromLocal8Bit(e.what()), QString()),
        true, {56, 40}, {QString::fromLatin1(param56), QString::fromLatin1(TCXStatistics::LibraryName)});
  }
}
}  // namespace

void TCXStatistics::VRL_Start() {
  Guarded("VRL_Start", "VRL_Start", [&] { return FLibrary.Entry(FStartEx, "_VRL_StartEx")(0); });
  ++FLevel;
  QvgTrace()->WriteLine(QString::asprintf("VRL_Start %d", FLevel));
}

qint64 TCXStatistics::VRL_End(const QString& name, int code) {
  QByteArray n = name.toLocal8Bit();
  qint64 elapsed = Guarded("VRL_End", "VRL_End", [&] { return FLibrary.Entry(FEndEx, "_VRL_EndEx")(0, "", n.constData(), 0, code); });
  if (QvgTrace()->Active()) {
    if (code != 0) {
      if (!name.isEmpty()) QvgTrace()->WriteLine(QString::asprintf("VRL_End %d %s Failed", FLevel, n.constData()));
    } else {
      QvgTrace()->WriteLine(QStringLiteral("VRL_End %1 %2(%3)").arg(FLevel).arg(name, ElapsedText(elapsed)));
    }
  }
  --FLevel;
  return elapsed;
}

void TCXStatistics::VRL_PauseEx() {
  Guarded("VRL_PauseEx", "VRL_PasueEx", [&] { return FLibrary.Entry(FPauseEx, "_VRL_PauseEx")(0); });
  QvgTrace()->WriteLine(QString::asprintf("VRL_Pause %d", FLevel));
}

void TCXStatistics::VRL_ResumeEx() {
  Guarded("VRL_ResumeEx", "VRL_ResumeEx", [&] { return FLibrary.Entry(FResumeEx, "_VRL_ResumeEx")(0); });
  QvgTrace()->WriteLine(QString::asprintf("VRL_Resume %d", FLevel));
}

void TCXStatistics::RPCThreadStart() {
  if (!FEnabled || !FMonitoring) return;
  if (FRequestLockHeld) {
    EQvgAssert(QStringLiteral("RPCThreadStart called for already lock thread."), 0);
  } else {
    FLock->lock();
    FRequestLockHeld = true;
  }
  FRequestInProgress = true;
}

void TCXStatistics::RPCThreadEnd() {
  if (!FEnabled || !FRequestLockHeld) return;
  FRequestLockHeld = false;
  FRequestInProgress = false;
  FLock->unlock();
}

int TCXStatistics::RPCStart() {
  if (!FEnabled || !FMonitoring) return -1;
  if (RequestPausing() && FRequestInProgress)
    Resume();
  else
    VRL_Start();
  return FLevel;
}

qint64 TCXStatistics::RPCEnd(const QString& name, int code, const QString& labelPrefix) {
  if (!FEnabled || FLevel <= 0) return -1;
  QString label = name.isEmpty() ? name : (FRequestLockHeld ? QStringLiteral("CRC:") : labelPrefix) + name;
  if (RequestPausing() && FRequestInProgress) {
    Pause();
    return -1;
  }
  return VRL_End(label, code);
}

void TCXStatistics::StartLevel() {
  if (!FMonitoring) return;
  std::lock_guard lock(*FLock);
  RPCStart();
}

qint64 TCXStatistics::EndLevel(const QString& name, bool failed, const QString& label) {
  if (FLevel <= 0) return -1;
  std::lock_guard lock(*FLock);
  return RPCEnd(name, failed ? 2 : 0, label);
}

void TCXStatistics::Pause() {
  if (!FMonitoring || FPaused || FActivityMeasureOpen) return;
  std::lock_guard lock(*FLock);
  VRL_PauseEx();
  FPaused = true;
}

void TCXStatistics::Resume() {
  if (!FMonitoring || !FPaused) return;
  std::lock_guard lock(*FLock);
  VRL_ResumeEx();
  FPaused = false;
}

bool TCXStatistics::StartUserAction(const QString& name) {
  if (!FEnabled || !FMonitoring) return false;
  if (FUserActionOpen) {
    if (FUserActionName.isEmpty()) FUserActionName = name;
    return false;
  }
  if (FActivityMeasureOpen) EndActivity();
  FUserActionName = name;
  FUserActionOpen = true;
  FStartLevel = FLevel + 1;
  FActivityName.clear();
  Resume();
  if (!RequestPausing()) StartLevel();
  return true;
}

void TCXStatistics::SetUserActionName(const QString& name, bool replace) {
  if (!FEnabled || !FUserActionOpen) return;
  if (replace || FUserActionName.isEmpty()) FUserActionName = name;
}

void TCXStatistics::SetActivityName(const QString& name, bool replace) {
  if (!FEnabled) return;
  if (replace || FActivityName.isEmpty()) FActivityName = name;
}

qint64 TCXStatistics::EndUserAction(int code) {
  if (!FEnabled || !FMonitoring) return -1;
  qint64 result = -1;
  if (FUserActionOpen) {
    if (FUserActionName.isEmpty()) FUserActionName = FActivityName;
    if (!RequestPausing()) result = EndLevel(FUserActionName, code != 0, QStringLiteral("CLT:"));
  }
  Pause();
  FUserActionName.clear();
  FUserActionOpen = false;
  return result;
}

qint64 TCXStatistics::EndActivity() {
  if (!FEnabled || !FMonitoring) return -1;
  FActivityMeasureOpen = false;
  qint64 result = -1;
  if (!RequestPausing()) result = EndLevel(FActivityMeasureName, false, QStringLiteral("CWT:"));
  Pause();
  return result;
}

void TCXStatistics::CloseLevels(int keep) {
  if (RequestPausing() && FRequestInProgress) return;
  while (keep < FLevel && FLevel > 1) EndLevel(QString(), true, QStringLiteral("CLT:"));
  if (keep == 0 && FLevel > 0) {
    EndLevel(QString(), true, QStringLiteral("CLT:"));
    QvgTrace()->WriteLine(QStringLiteral("VRL_End 1 CSR:%1 Cancelled").arg(FKPIActivityName));
  }
}

int TCXStatistics::CloseOpenMeasures(int keep) {
  if (!FEnabled || FLevel <= 0) return -1;
  std::lock_guard lock(*FLock);
  CloseLevels(keep);
  FUserActionOpen = FUserActionOpen && FStartLevel < FLevel;
  FMonitoring = FMonitoring && keep != 0;
  return -1;
}

void TCXStatistics::SetMonitoring(bool on) {
  if (!FEnabled) return;
  if (!FKPIActivityName.isEmpty()) {
    if (on) {
      CloseOpenMeasures(0);
      FMonitoring = true;
      StartLevel();
    } else {
      CloseOpenMeasures(1);
      EndLevel(FKPIActivityName, false, QStringLiteral("CSR:"));
    }
  }
  FMonitoring = on;
}
