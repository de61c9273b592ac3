#pragma once
// Timing statistics through the statistics library (libcxstats.so): nested
// measures of user actions and server requests. Nothing in this program
// enables them, so every operation returns at once and the library is never
// loaded; the behaviour below is what an enabled instance does.
#include <QString>
#include <memory>
#include <mutex>

#include "platform/rtl/RtlClass.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgLibrary.h"

class TCXStatistics : public TObject {
  RTL_CLASS(TCXStatistics)
 public:
  static constexpr const char* LibraryName = "libcxstats.so";

  // enabled: only tests pass true; the program's singleton is created disabled.
  explicit TCXStatistics(bool enabled = false);
  ~TCXStatistics() override;

  bool Enabled() const { return FEnabled; }
  int Level() const { return FLevel; }

  // Request calls of the stubs.
  void RPCThreadStart();
  void RPCThreadEnd();
  int RPCStart();
  qint64 RPCEnd(const QString& name, int code, const QString& labelPrefix);

  // User actions and monitoring.
  bool StartUserAction(const QString& name);
  void SetUserActionName(const QString& name, bool replace);
  void SetActivityName(const QString& name, bool replace);
  qint64 EndUserAction(int code);
  qint64 EndActivity();
  int CloseOpenMeasures(int keep);
  void SetMonitoring(bool on);

  // The KPI monitor's hooks: its activity flags (2 while activities run; 1
  // or 4 make it ignore moves), whether monitoring is on, the activity name.
  quint8 ActivityFlags = 0;
  bool MonitoringOn() const { return FMonitoring; }
  QString ActivityName() const { return FActivityName; }

  // The library's exports.
  void* GetLibraryHandle();
  void* GetFunction(const char* exportName);
  void VRL_Start();
  qint64 VRL_End(const QString& name, int code);
  void VRL_PauseEx();
  void VRL_ResumeEx();

  // The trace text of an elapsed time: "%dh %dm %ds %dms".
  static QString ElapsedText(qint64 nanoseconds);

 private:
  void StartLevel();
  qint64 EndLevel(const QString& name, bool failed, const QString& label);
  void Pause();
  void Resume();
  void CloseLevels(int keep);
  bool RequestPausing() const;

  TLibraryBinding<EQvcMissingTuxedoFile, EQvcMissingTuxedoFunction> FLibrary{LibraryName};
  int (*FStartEx)(int) = nullptr;
  qint64 (*FEndEx)(int, const char*, const char*, qint16, int) = nullptr;
  int (*FPauseEx)(int) = nullptr;
  int (*FResumeEx)(int) = nullptr;
  bool FEnabled = false;
  bool FMonitoring = false;
  int FLevel = 0;
  std::unique_ptr<std::recursive_mutex> FLock;  // exists whenever enabled
  bool FRequestLockHeld = false;
  bool FUserActionOpen = false;
  bool FActivityMeasureOpen = false;
  int FStartLevel = 0;
  QString FUserActionName;
  QString FActivityMeasureName;
  QString FActivityName;
  bool FPaused = false;
  bool FRequestInProgress = false;
  QString FKPIActivityName;
};

// The singleton, created on first use.
TCXStatistics* CXStatistics();
