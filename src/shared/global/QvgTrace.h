#pragma once
// The program-wide diagnostic trace.
//
// Every method reports its entry and exit with a trace context; free messages
// and exception, assertion and fatal lines reach the registered outputs
// (observers) when the master switch, the category bits or the class lists
// select them. Settings live per user under "Trace Configuration".
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/RtlClass.h"

// {declaring class, instance, category bit} passed to every filtered call.
struct TraceContext {
  TClass ContextClass = nullptr;
  const TObject* Instance = nullptr;
  int Category = 0;
};

// Category bits of the trace "Flags" setting.
enum TraceCategory : int {
  tcVisualComponents = 0, tcVisualControllers = 1, tcDataSets = 2, tcCache = 3, tcConnectivity = 4, tcRPCs = 5,
  tcClasses = 6, tcObjects = 7, tcGlobal = 8, tcMessages = 9, tcSentRPCs = 11, tcCacheLoading = 12,
  tcKPIMonitoring = 13, tcPerformance = 14, tcAssertions = 15, tcExceptions = 16, tcClass = 17, tcFact = 18,
  tcConfigLayout = 19, tcSearch = 20, tcBusinessRules = 21, tcImportExport = 22, tcTriggers = 23,
  tcHierarchy = 24, tcCSRPrompts = 25, tcError = 26, tcSecurity = 27, tcOperation = 28, tcFactBased = 29,
  tcPerformanceTest = 30
};

constexpr quint32 DefaultTraceFlags = (1u << 14) | (1u << 15) | (1u << 16);  // 114688

// Observer reset modes.
enum TraceResetMode : int { trmAfresh = 1, trmAppend = 2 };

class TQvgTraceObserver {
 public:
  virtual ~TQvgTraceObserver() = default;
  virtual void WriteLine(const QString& line) = 0;
  virtual void Reset(int mode) = 0;
};

class TQvgTraceFileObserver;

// Turns a fact value into its display form: (class key, object key, fact key,
// fact flags, value, result).
using TraceValueTranslator = std::function<void(int, int, int, int, const QString&, QString&)>;

class TQvgTrace : public TObject {
  RTL_CLASS(TQvgTrace)
 public:
  TQvgTrace();
  ~TQvgTrace() override;

  // Settings
  void LoadSettings();
  void SaveSettings();
  void SetActive(bool value) { FActive.store(value, std::memory_order_relaxed); }
  void SetOutputToFile(bool value) { OutputToFile = value; }
  void SetOutputToWindow(bool value) { OutputToWindow = value; }
  void SetLocalFilename(const QString& value) { LocalFilename = value; }
  void ApplySettings();

  bool Active() const { return FActive.load(std::memory_order_relaxed); }
  quint32 Flags() const { return FFlags.load(std::memory_order_relaxed); }
  void SetFlags(quint32 flags) { FFlags.store(flags, std::memory_order_relaxed); }
  QStringList ClassList() const;
  QStringList ClassAndAncestorList() const;
  void SetClassList(const QStringList& names);
  void SetClassAndAncestorList(const QStringList& names);

  // Outputs
  void AddObserver(TQvgTraceObserver* observer);
  void RemoveObserver(TQvgTraceObserver* observer);
  bool UpdateObservers();
  void ResetObservers();
  TQvgTraceFileObserver* FileObserver() const { return FFileObserver.get(); }
  TQvgTraceObserver* WindowObserver() const { return FWindowObserver.get(); }

  // Filtering and writing
  bool IsTraced(const TraceContext& ctx) const {
    if (!Active()) return false;
    if (ctx.Category >= 0 && ctx.Category < 32 && (Flags() >> ctx.Category) & 1u) return true;
    if (!FListsInUse.load(std::memory_order_relaxed)) return false;
    return InClassList(ctx.ContextClass) || InAncestorList(ctx.Instance, ctx.ContextClass);
  }
  bool InClassList(TClass cls) const;
  bool InAncestorList(const TObject* instance, TClass cls) const;

  void WriteMsg(const QString& msg, const TraceContext& ctx, bool force = false);
  void WriteLine(const QString& text) { Output(text); }
  void TraceException(const QString& text);
  void TraceAssert(const QString& text);
  void TraceFatal(const QString& text);

  // Method entry and exit: no line, only the filter (which reports bad contexts).
  void Enter(const char*, const TraceContext& ctx) { CheckContext(ctx); }
  void Leave(const char*, const TraceContext& ctx) { CheckContext(ctx); }
  template <typename Fmt>
  void EnterFmt(const char*, Fmt&&, const TraceContext& ctx) { CheckContext(ctx); }
  template <typename Fmt>
  void LeaveFmt(const char*, Fmt&&, const TraceContext& ctx) { CheckContext(ctx); }

  void TranslateValue(int factKey, int flags, const QString& value, QString& result) const;
  void TranslateClassValue(int classKey, int objectKey, int factKey, const QString& value, QString& result) const;

  static QString TimePrefix();

  // Settings written directly by the control panel.
  QString SwitchValueName;
  bool PrintTime = true;
  bool OutputToFile = false;
  QString LocalFilename;
  bool TraceAppend = true;
  bool OutputToWindow = false;
  bool OutputToTroubleshooting = false;
  bool OutputsBuilt = false;
  TraceValueTranslator ValueTranslator;

 private:
  void CheckContext(const TraceContext& ctx) const {
    if (FListsInUse.load(std::memory_order_relaxed) && Active()) IsTraced(ctx);
  }
  void Output(const QString& text);
  void Broadcast(const QString& line);
  void UpdateListsInUse();

  std::atomic<bool> FActive{false};
  std::atomic<quint32> FFlags{DefaultTraceFlags};
  std::atomic<bool> FListsInUse{false};

  mutable std::mutex FListMutex;  // guards the two class lists
  QStringList FClassList;         // upper-cased, sorted: for lookups
  QStringList FClassAndAncestorList;
  QStringList FClassNames;        // as typed: what is shown and saved
  QStringList FClassAndAncestorNames;

  // Guards the observer list and serialises lines, so lines from the worker
  // thread never interleave with one another or with a rebuild of the outputs.
  mutable std::recursive_mutex FObserverMutex;
  std::vector<TQvgTraceObserver*> FObservers;
  std::unique_ptr<TQvgTraceFileObserver> FFileObserver;
  std::unique_ptr<TQvgTraceObserver> FWindowObserver;
};

// The singleton, created (and its settings loaded) on first use.
TQvgTrace* QvgTrace();
// Frees the singleton after saving its settings (program end; tests).
void FreeQvgTrace();

// Builds the window output when the trace window is switched on; set at start
// by the module that provides trace windows. Unset: no window output.
extern std::function<std::unique_ptr<TQvgTraceObserver>()> TraceWindowObserverFactory;

// Troubleshooting output: a hook and an observer that nothing in this program sets.
extern void (*TroubleshootingOutputHook)();
extern TQvgTraceObserver* TroubleshootingObserver;

// Convenience for the usual entry/exit pair of a method.
class TraceScope {
 public:
  TraceScope(const char* method, const TraceContext& ctx) : FMethod(method), FCtx(ctx) { QvgTrace()->Enter(method, ctx); }
  ~TraceScope() { QvgTrace()->Leave(FMethod, FCtx); }

 private:
  const char* FMethod;
  TraceContext FCtx;
};
