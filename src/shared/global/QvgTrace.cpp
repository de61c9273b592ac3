#include "src/shared/global/QvgTrace.h"

#include <QTime>
#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/win/Registry.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgGlobals.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgTraceFile.h"
#include "src/shared/global/VantorRegistry.h"

RTL_CLASS_IMPL(TQvgTrace, TObject)

std::function<std::unique_ptr<TQvgTraceObserver>()> TraceWindowObserverFactory;
void (*TroubleshootingOutputHook)() = nullptr;
TQvgTraceObserver* TroubleshootingObserver = nullptr;

namespace {

const QString kTraceConfig = QStringLiteral("Trace Configuration");
const QString kClassListKey = QStringLiteral("Trace Configuration\\Class List");
const QString kAncestorListKey = QStringLiteral("Trace Configuration\\Class and Ancestor List");

std::atomic<TQvgTrace*> gTrace{nullptr};
std::recursive_mutex gCreateMutex;
thread_local bool tBuilding = false;

QStringList Normalised(const QStringList& names) {
  QStringList out;
  for (const QString& n : names)
    if (!n.isEmpty()) out << n.toUpper();
  out.removeDuplicates();
  out.sort();
  return out;
}

// The names as typed, sorted and without duplicates, both without regard to case.
QStringList AsTyped(const QStringList& names) {
  QStringList out;
  for (const QString& n : names) {
    if (n.isEmpty()) continue;
    bool known = false;
    for (const QString& o : out) known = known || o.compare(n, Qt::CaseInsensitive) == 0;
    if (!known) out << n;
  }
  out.sort(Qt::CaseInsensitive);
  return out;
}

}  // namespace

TQvgTrace::TQvgTrace() : SwitchValueName(TraceSwitchValueName) {}

TQvgTrace::~TQvgTrace() {
  try {
    SaveSettings();
  } catch (...) {
  }
  std::lock_guard<std::recursive_mutex> g(FObserverMutex);
  FObservers.clear();
  FFileObserver.reset();
  FWindowObserver.reset();
}

QStringList TQvgTrace::ClassList() const {
  std::lock_guard<std::mutex> g(FListMutex);
  return FClassNames;
}

QStringList TQvgTrace::ClassAndAncestorList() const {
  std::lock_guard<std::mutex> g(FListMutex);
  return FClassAndAncestorNames;
}

void TQvgTrace::SetClassList(const QStringList& names) {
  std::lock_guard<std::mutex> g(FListMutex);
  FClassNames = AsTyped(names);
  FClassList = Normalised(names);
  FListsInUse = !FClassList.isEmpty() || !FClassAndAncestorList.isEmpty();
}

void TQvgTrace::SetClassAndAncestorList(const QStringList& names) {
  std::lock_guard<std::mutex> g(FListMutex);
  FClassAndAncestorNames = AsTyped(names);
  FClassAndAncestorList = Normalised(names);
  FListsInUse = !FClassList.isEmpty() || !FClassAndAncestorList.isEmpty();
}

void TQvgTrace::LoadSettings() {
  TRegistry reg;
  if (reg.OpenKey(VantorKey(QString()), false) && reg.ValueExists(SwitchValueName))
    SetActive(reg.ReadBool(SwitchValueName));
  if (reg.OpenKey(VantorKey(kTraceConfig), false)) {
    auto readBool = [&](const char* name, bool& field) {
      QString n = QString::fromLatin1(name);
      if (reg.ValueExists(n)) field = reg.ReadBool(n);
    };
    readBool("Print Time", PrintTime);
    readBool("Output to File", OutputToFile);
    if (reg.ValueExists(QStringLiteral("Local Filename"))) LocalFilename = reg.ReadString(QStringLiteral("Local Filename"));
    readBool("Trace Append", TraceAppend);
    readBool("Output to Window", OutputToWindow);
    readBool("Output to Troubleshooting", OutputToTroubleshooting);
    if (reg.ValueExists(QStringLiteral("Flags"))) SetFlags(static_cast<quint32>(reg.ReadInteger(QStringLiteral("Flags"))));
  }
  if (reg.OpenKey(VantorKey(kClassListKey), false)) SetClassList(reg.GetValueNames());
  if (reg.OpenKey(VantorKey(kAncestorListKey), false)) SetClassAndAncestorList(reg.GetValueNames());
}

void TQvgTrace::SaveSettings() {
  TRegistry reg;
  if (!reg.OpenKey(VantorKey(QString()), false)) return;
  reg.WriteBool(SwitchValueName, Active());
  if (!reg.OpenKey(VantorKey(kTraceConfig), true)) return;
  reg.WriteBool(QStringLiteral("Print Time"), PrintTime);
  reg.WriteBool(QStringLiteral("Output to File"), OutputToFile);
  reg.WriteString(QStringLiteral("Local Filename"), LocalFilename);
  reg.WriteBool(QStringLiteral("Trace Append"), TraceAppend);
  reg.WriteBool(QStringLiteral("Output to Window"), OutputToWindow);
  reg.WriteBool(QStringLiteral("Output to Troubleshooting"), OutputToTroubleshooting);
  reg.WriteInteger(QStringLiteral("Flags"), static_cast<int>(Flags()));
  auto writeList = [&](const QString& key, const QStringList& names) {
    if (!reg.OpenKey(VantorKey(key), true)) return;
    for (const QString& v : reg.GetValueNames()) reg.DeleteValue(v);
    for (const QString& n : names) reg.WriteString(n, QString());
  };
  writeList(kClassListKey, ClassList());
  writeList(kAncestorListKey, ClassAndAncestorList());
}

void TQvgTrace::ApplySettings() {
  if (Active()) UpdateObservers();
}

void TQvgTrace::AddObserver(TQvgTraceObserver* observer) {
  if (!observer) return;
  std::lock_guard<std::recursive_mutex> g(FObserverMutex);
  if (std::find(FObservers.begin(), FObservers.end(), observer) == FObservers.end()) FObservers.push_back(observer);
}

void TQvgTrace::RemoveObserver(TQvgTraceObserver* observer) {
  if (!observer) return;
  std::lock_guard<std::recursive_mutex> g(FObserverMutex);
  FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), observer), FObservers.end());
}

bool TQvgTrace::UpdateObservers() {
  bool result = true;
  {
    std::lock_guard<std::recursive_mutex> g(FObserverMutex);
    // File
    if (OutputToFile) {
      if (FFileObserver && FFileObserver->FileName().compare(LocalFilename, Qt::CaseInsensitive) != 0) {
        RemoveObserver(FFileObserver.get());
        FFileObserver.reset();
      }
      if (!FFileObserver) FFileObserver = std::make_unique<TQvgTraceFileObserver>(LocalFilename, false);
      AddObserver(FFileObserver.get());
    } else if (FFileObserver) {
      RemoveObserver(FFileObserver.get());
      FFileObserver.reset();
    }
    // Window
    if (OutputToWindow) {
      if (!FWindowObserver && TraceWindowObserverFactory) FWindowObserver = TraceWindowObserverFactory();
      AddObserver(FWindowObserver.get());
    } else if (FWindowObserver) {
      RemoveObserver(FWindowObserver.get());
      FWindowObserver.reset();
    }
    // Troubleshooting
    if (OutputToTroubleshooting) {
      if (!TroubleshootingOutputHook) {
        result = false;
      } else {
        TroubleshootingOutputHook();
        AddObserver(TroubleshootingObserver);
      }
    } else if (TroubleshootingObserver) {
      RemoveObserver(TroubleshootingObserver);
    }
  }
  ResetObservers();
  return result;
}

void TQvgTrace::ResetObservers() {
  int mode = TraceAppend ? trmAppend : trmAfresh;
  std::vector<TQvgTraceObserver*> observers;
  {
    std::lock_guard<std::recursive_mutex> g(FObserverMutex);
    observers = FObservers;
  }
  for (TQvgTraceObserver* o : observers) {
    try {
      o->Reset(mode);
    } catch (const EInOutError& e) {
      // The file output goes off at once, so no later line tries the file again.
      OutputToFile = false;
      {
        std::lock_guard<std::recursive_mutex> g(FObserverMutex);
        if (FFileObserver) {
          RemoveObserver(FFileObserver.get());
          FFileObserver.reset();
        }
      }
      qvMessageDlg(41572, mtError, {mbOK}, nullptr, true, {99, 40}, {e.Message(), LocalFilename});
      break;
    }
  }
}

bool TQvgTrace::InClassList(TClass cls) const {
  if (!cls) return false;
  std::lock_guard<std::mutex> g(FListMutex);
  if (FClassList.isEmpty()) return false;
  QString name = QString::fromLatin1(cls->Name).toUpper();
  return std::binary_search(FClassList.begin(), FClassList.end(), name);
}

bool TQvgTrace::InAncestorList(const TObject* instance, TClass cls) const {
  if (!instance || !cls) return false;
  QString name = QString::fromLatin1(instance->ClassName()).toUpper();
  {
    std::lock_guard<std::mutex> g(FListMutex);
    if (FClassAndAncestorList.isEmpty()) return false;
    if (!std::binary_search(FClassAndAncestorList.begin(), FClassAndAncestorList.end(), name)) return false;
  }
  if (instance->InheritsFrom(cls)) return true;
  auto* self = const_cast<TQvgTrace*>(this);
  self->Output(QStringLiteral("TRACE ERROR : Bad Trace Call - self(TObject) does not inherit from TClass"));
  self->Output(QStringLiteral("TRACE ERROR : For %1 -> %2")
                   .arg(QString::fromLatin1(instance->ClassName()), QString::fromLatin1(cls->Name)));
  return false;
}

void TQvgTrace::WriteMsg(const QString& msg, const TraceContext& ctx, bool force) {
  if (!(force && Active()) && !IsTraced(ctx)) return;
  if (ctx.ContextClass)
    WriteLine(QString::fromLatin1(ctx.ContextClass->Name) + QLatin1Char(':') + msg);
  else
    WriteLine(msg);
}

void TQvgTrace::TraceException(const QString& text) {
  if (Active() && (Flags() >> tcExceptions) & 1u) Output(text);
}

void TQvgTrace::TraceAssert(const QString& text) {
  if (Active() && (Flags() >> tcAssertions) & 1u) Output(text);
}

void TQvgTrace::TraceFatal(const QString& text) {
  if (Active()) Output(text);
}

void TQvgTrace::Output(const QString& text) {
  if (PrintTime)
    Broadcast(TimePrefix() + text);
  else
    Broadcast(text);
}

QString TQvgTrace::TimePrefix() {
  QTime t = QTime::currentTime();
  return QString::asprintf("%.2d:%.2d:%.2d:%.3d: ", t.hour(), t.minute(), t.second(), t.msec());
}

void TQvgTrace::Broadcast(const QString& line) {
  std::lock_guard<std::recursive_mutex> g(FObserverMutex);
  for (TQvgTraceObserver* o : FObservers) {
    try {
      o->WriteLine(line);
    } catch (...) {
      // A failing output never stops the trace or its caller.
    }
  }
}

void TQvgTrace::TranslateValue(int factKey, int flags, const QString& value, QString& result) const {
  if (ValueTranslator)
    ValueTranslator(-1, -1, factKey, flags, value, result);
  else
    result = value;
}

void TQvgTrace::TranslateClassValue(int classKey, int objectKey, int factKey, const QString& value,
                                    QString& result) const {
  if (ValueTranslator)
    ValueTranslator(classKey, objectKey, factKey, -1, value, result);
  else
    result = value;
}

TQvgTrace* QvgTrace() {
  SetRegistryTraceOff(true);
  TQvgTrace* t = gTrace.load(std::memory_order_acquire);
  if (t && t->OutputsBuilt) return t;
  if (tBuilding) return t;  // a line raised while this thread builds the trace
  std::lock_guard<std::recursive_mutex> g(gCreateMutex);
  t = gTrace.load(std::memory_order_acquire);
  tBuilding = true;
  try {
    if (!t) {
      t = new TQvgTrace();
      gTrace.store(t, std::memory_order_release);
      t->LoadSettings();
    }
    if (!t->OutputsBuilt) t->OutputsBuilt = t->UpdateObservers();
  } catch (const EQvgNoVersionInformation&) {
    SetRegistryTraceOff(false);
  } catch (...) {
    tBuilding = false;
    throw;
  }
  tBuilding = false;
  return t;
}

void FreeQvgTrace() {
  std::lock_guard<std::recursive_mutex> g(gCreateMutex);
  delete gTrace.exchange(nullptr);
}

