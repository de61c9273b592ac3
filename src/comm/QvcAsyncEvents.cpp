// The server's asynchronous messages: the transport's callback, the message
// list, the event poller, the dispatch timer's tick and the table of kinds.
#include "src/comm/QvcAsyncEvents.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <array>
#include <climits>
#include <cstring>

#include "platform/nqw32/nqw32.h"
#include "src/comm/QvcConnection.h"
#include "src/comm/QvcRemoteProc.h"
#include "src/shared/global/CXStatistics.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgFuncs.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgNQW.h"
#include "src/stubs/contract/ServiceContract.h"

namespace {

constexpr int kMessageNameParam = 110;

struct KindRow {
  const char* Name;
  const char* Measure;
};

// Index = kind; row 0 is the unknown kind.
constexpr std::array<KindRow, 37> kKinds = {{
    {"", "UnknownAsyncMsg"},
    {"AsyncDeriv", "AsyncDerived"},
    {"Broadcast", "AsyncBroadcast"},
    {"C2CScript", "AsyncC2CScript"},
    {"ErrMessage", "AsyncInfoMsg"},
    {"ExportProgress", "AsyncExportProgress"},
    {"ExportResult", "AsyncExportResult"},
    {"GetPrompts", "AsyncPrompt"},
    {"ImportProgress", "AsyncImportProgress"},
    {"ImportResult", "AsyncImportResult"},
    {"LockBroken", "AsyncLockBroken"},
    {"LogoutNotice", "AsyncLogoutNotice"},
    {"Notification", "AsyncNotification"},
    {"PopupDialog", "AsyncPopupDialog"},
    {"RunScript", "AsyncRunScript"},
    {"SearchReady", "AsyncSearchReady"},
    {"TestMessage", "AsyncTest"},
    {"RefreshScreen", "AsyncRefreshScreen"},
    {"PDLExpression", "AsyncUnknown"},
    {"FOCUS", "AsyncFocusControl"},
    {"POSTADMINTOOLEVENT", "AsyncServerStateNotice"},
    {"POPULATE", "AsyncPopulateControl"},
    {"OPENVIEW", "AsyncOpenView"},
    {"INVOKEOPERATION", "AsyncInvokeOperation"},
    {"CLOSEVIEW", "AsyncCloseView"},
    {"FLASH", "AsyncFlashCaption"},
    {"SETSTATUSBARTEXT", "AsyncStatusBarText"},
    {"INVOKESYSCOMMAND", "AsyncSystemCommand"},
    {"FOCUSVIEW", "AsyncFocusView"},
    {"KPITrace", "AsyncKPITrace"},
    {"FILEDOWNLOAD", "AsyncFileDownload"},
    {"FILEUPLOAD", "AsyncFileUpload"},
    {"FILEUPLOADEXEC", "AsyncFileUploadExec"},
    {"FILEDOWNLOADEXEC", "AsyncFileDownloadExec"},
    {"FILEUPLOADEXECWITHPROMPT", "AsyncFileUploadExecWithPrompt"},
    {"FILEUPLOADWITHPROMPT", "AsyncFileUploadWithPrompt"},
    {"AsyncDerivGroup", "AsyncDerivedGroup"},
}};

enum Kind : int {
  kUnknown = 0, kAsyncDeriv = 1, kBroadcast = 2, kC2CScript = 3, kErrMessage = 4, kExportProgress = 5,
  kExportResult = 6, kGetPrompts = 7, kImportProgress = 8, kImportResult = 9, kLockBroken = 10, kLogoutNotice = 11,
  kNotification = 12, kPopupDialog = 13, kRunScript = 14, kSearchReady = 15, kTestMessage = 16, kRefreshScreen = 17,
  kPDLExpression = 18, kFocus = 19, kServerState = 20, kPopulate = 21, kOpenView = 22, kInvokeOperation = 23,
  kCloseView = 24, kFlash = 25, kStatusBarText = 26, kSystemCommand = 27, kFocusView = 28, kKPITrace = 29,
  kFileDownload = 30, kFileUpload = 31, kFileUploadExec = 32, kFileDownloadExec = 33, kFileUploadExecWithPrompt = 34,
  kFileUploadWithPrompt = 35, kAsyncDerivGroup = 36
};

// Parameter type wanted: a variant type code, or one of these.
constexpr int kAnyArray = -1;  // any code with the array flag
constexpr int kAnyType = -2;
constexpr int kIntArray = varArray | varInteger, kRealArray = varArray | varDouble, kTextArray = varArray | varOleStr;

std::mutex gEventLock;  // guards gEventConnection and each delivery to it
TQvcConnection* gEventConnection = nullptr;

QString TypeListText(const QVariant& array, bool texts) {
  QStringList items;
  for (const QVariant& v : array.toList()) items << (texts ? v.toString() : QString::number(v.toInt()));
  return items.join(QStringLiteral(", "));
}

// The application comes to the front for the kinds that ask the user's attention.
void BringApplicationToFront() {
  QWidget* window = QApplication::activeWindow();
  if (!window) {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible()) {
        window = w;
        break;
      }
  }
  if (!window) return;
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

double NullDouble() { return svc::NullReal(); }

// The transport's event callback: may run on any thread; only appends.
void AsyncEventCallback(const char* name, TNqwValue* value) {
  std::lock_guard<std::mutex> lock(gEventLock);
  TQvcConnection* connection = gEventConnection;
  if (!connection) return;
  const QString messageName = name ? TQvgNQW::FromWireText(name, static_cast<qsizetype>(std::strlen(name))) : QString();
  try {
    if (!value) throw EQvgException(QStringLiteral("No value record"), 0);
    QVariant v;
    CopyNQWVariant(*value, NullInteger, v);
    const int type = NqwVarType(*value);
    const bool array = (type & varArray) != 0;
    connection->QueueAsyncMessage(std::make_unique<TQvcAsyncMessage>(
        messageName, type, array ? v.toList() : QVariantList{v}, array ? NqwElementVarTypes(*value) : QList<int>{}));
  } catch (...) {
    try {
      QString text;
      qvGetMessage(40906, true, {kMessageNameParam}, {messageName}, text);
      connection->QueueAsyncMessage(std::make_unique<TQvcAsyncMessage>(
          QStringLiteral("ErrMessage"), varArray | varVariant, QVariantList{text}, QList<int>{varOleStr}));
    } catch (...) {
    }
  }
}

}  // namespace

int AsyncMessageKindCount() { return static_cast<int>(kKinds.size()) - 1; }

QString AsyncMessageKindName(int kind) {
  return kind > 0 && kind < static_cast<int>(kKinds.size()) ? QString::fromLatin1(kKinds[kind].Name) : QString();
}

QString AsyncMessageMeasureName(int kind) {
  return QString::fromLatin1(kKinds[kind > 0 && kind < static_cast<int>(kKinds.size()) ? kind : 0].Measure);
}

TQvcConnection* EventConnection() {
  std::lock_guard<std::mutex> lock(gEventLock);
  return gEventConnection;
}

void SetEventConnection(TQvcConnection* connection) {
  std::lock_guard<std::mutex> lock(gEventLock);
  gEventConnection = connection;
}

void ClearEventConnection(TQvcConnection* connection) {
  std::lock_guard<std::mutex> lock(gEventLock);
  if (gEventConnection == connection) gEventConnection = nullptr;
}

// ---- Poller ---------------------------------------------------------------------

TQvcCheckNewEvent::TQvcCheckNewEvent(TQvcConnection* connection)
    : FConnection(connection), FThread([this](std::stop_token stop) { Execute(stop); }) {}

TQvcCheckNewEvent::~TQvcCheckNewEvent() {
  FThread.request_stop();
  if (FThread.joinable()) FThread.join();
  // A check handed over but not yet run must not run after this.
  if (TQvcRPCQueue* queue = FConnection->Queue()) queue->ForgetHandOffs(this);
}

void TQvcCheckNewEvent::SetPaused(bool paused) {
  {
    std::lock_guard<std::mutex> lock(FLock);
    FPaused = paused;
  }
  FChanged.notify_all();
}

bool TQvcCheckNewEvent::Paused() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FPaused;
}

void TQvcCheckNewEvent::Execute(std::stop_token stop) {
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(FLock);
      if (!FChanged.wait(lock, stop, [this] { return !FPaused; })) return;
      FCheckDone = false;
    }
    // The check runs on the main thread; a synchronous wait there serves it
    // too, so a long Call never leaves the poller waiting on it.
    FConnection->Queue()->HandToMainThread(this, [this] {
      FConnection->CheckEvents();
      {
        std::lock_guard<std::mutex> lock(FLock);
        FCheckDone = true;
      }
      FChanged.notify_all();
    });
    std::unique_lock<std::mutex> lock(FLock);
    if (!FChanged.wait(lock, stop, [this] { return FCheckDone; })) return;
    FChanged.wait_for(lock, stop, std::chrono::milliseconds(500), [] { return false; });
    if (stop.stop_requested()) return;
  }
}

// ---- Connection members -------------------------------------------------------------

bool TQvcConnection::InitAsyncMsgs() {
  ReleaseEventPoller();
  if (QvgNQW()->nqwEventSetHandlerx(&AsyncEventCallback) != 1) {
    QvgTrace()->WriteMsg(QStringLiteral("InitAsyncMsgs: Could not set async message handler."), GetTraceContext());
    return false;
  }
  SetEventConnection(this);
  FPoller = std::make_unique<TQvcCheckNewEvent>(this);
  FPoller->SetPaused(!CheckingEvents());
  return true;
}

void TQvcConnection::ReleaseEventPoller() { FPoller.reset(); }

void TQvcConnection::QueueAsyncMessage(std::unique_ptr<TQvcAsyncMessage> message) {
  {
    std::lock_guard<std::mutex> lock(FMessagesLock);
    FMessages.push_back(std::move(message));
  }
  FMessagesQueued.notify_all();
}

int TQvcConnection::PendingAsyncMessages() const {
  std::lock_guard<std::mutex> lock(FMessagesLock);
  return static_cast<int>(FMessages.size());
}

bool TQvcConnection::WaitForAsyncMessages(int count, std::chrono::milliseconds bound) const {
  std::unique_lock<std::mutex> lock(FMessagesLock);
  return FMessagesQueued.wait_for(lock, bound, [&] { return static_cast<int>(FMessages.size()) >= count; });
}

void TQvcConnection::CheckEvents() {
  bool ok = false;
  try {
    ok = QvgNQW()->nqwEventCheck(nullptr) == 1;
  } catch (const Exception& e) {
    QvgTrace()->WriteMsg(QStringLiteral("CheckEvents failed: %1").arg(e.Message()), GetTraceContext());
  }
  if (!ok)
    QueueAsyncMessage(std::make_unique<TQvcAsyncMessage>(QStringLiteral("LogoutNotice"), varArray | varVariant,
                                                         QVariantList{QVariant()}, QList<int>{0}));
}

bool TQvcConnection::CheckingEvents() const { return FEventTimer->isActive(); }

void TQvcConnection::SetCheckEvents(bool on) {
  if (on == CheckingEvents()) return;
  QvgTrace()->WriteMsg(
      QStringLiteral("SetCheckEvents called, setting to %1").arg(on ? QStringLiteral("True") : QStringLiteral("False")),
      GetTraceContext());
  if (on)
    FEventTimer->start();
  else
    FEventTimer->stop();
  if (FPoller) FPoller->SetPaused(!on);
}

void TQvcConnection::ProcessNewEvents() {
  std::unique_ptr<TQvcAsyncMessage> message;
  {
    std::lock_guard<std::mutex> lock(FMessagesLock);
    if (FMessages.empty()) return;
    message = std::move(FMessages.front());
    FMessages.pop_front();
  }
  TCXStatistics* statistics = CXStatistics();
  const bool measured = statistics->StartUserAction(QString());
  try {
    ProcessAsyncMsg(*message);
  } catch (...) {
    // Never into the event loop: the application's handler shows it.
    if (QueuedCallExceptionHandler) QueuedCallExceptionHandler(std::current_exception());
  }
  statistics->SetUserActionName(AsyncMessageMeasureName(kUnknown), false);
  if (measured) statistics->EndUserAction(0);
}

int TQvcConnection::GetAsyncMessageKind(const TQvcAsyncMessage& message) {
  const QLocale locale;
  const QString name = locale.toUpper(message.MessageName);
  for (int kind = 1; kind < static_cast<int>(kKinds.size()); ++kind)
    if (name == locale.toUpper(QString::fromLatin1(kKinds[kind].Name))) return kind;
  return kUnknown;
}

void TQvcConnection::TraceIntArray(const QString& caption, const QVariant& array) {
  QvgTrace()->WriteMsg(QStringLiteral("%1: [%2]").arg(caption, TypeListText(array, false)), GetTraceContext());
}

void TQvcConnection::TraceStrArray(const QString& caption, const QVariant& array) {
  QvgTrace()->WriteMsg(QStringLiteral("%1: [%2]").arg(caption, TypeListText(array, true)), GetTraceContext());
}

void TQvcConnection::DispatchDerivedFacts(TQvcAsyncMessage& message, int kind) {
  const QVariantList& p = message.Parameters;
  const bool withMessage = kind == kAsyncDerivGroup || ServerVersionAtLeast(QStringLiteral("06.01.08.00"));
  // One set of values for a single fact, one per index of the arrays for a group.
  int sets = 1;
  if (kind == kAsyncDerivGroup) {
    sets = static_cast<int>(p.at(0).toList().size());
    for (int i = 1; i < 10; ++i)
      if (p.at(i).toList().size() < sets)
        throw EQvgException::CreateMsgParams(40906, nullptr, true, {kMessageNameParam}, {message.MessageName});
  }
  auto at = [&](int param, int index) {
    return kind == kAsyncDerivGroup ? p.at(param).toList().at(index) : p.at(param);
  };
  for (int i = 0; i < sets; ++i) {
    TQvcAsyncDerivedFactDetails d;
    d.ObjectKey = at(0, i).toInt();
    d.FactKey = at(1, i).toInt();
    d.EffDate = at(2, i).toDouble();
    d.ErrorFlag = at(3, i).toInt();
    d.Value4 = at(4, i).toInt();
    d.Value5 = at(5, i).toInt();
    d.RealValue = at(6, i).toDouble();
    d.TextValue = at(7, i).toString().trimmed();
    d.Value8 = at(8, i).toInt();
    if (withMessage) d.Message = at(9, i).toString().trimmed();
    QString rendered;
    QvgTrace()->TranslateValue(d.FactKey, d.Value8, d.TextValue, rendered);
    QvgTrace()->WriteMsg(QStringLiteral("Async Derived Fact Event => Fact: %1, Obj: %2 [%3, %4, %5, %6], Msg: %7")
                             .arg(d.FactKey)
                             .arg(d.ObjectKey)
                             .arg(d.Value5)
                             .arg(d.RealValue, 0, 'g')
                             .arg(rendered)
                             .arg(d.Value8)
                             .arg(d.Message),
                         GetTraceContext());
    const QString note = QStringLiteral("Fact: %1\r\nObj: %2\r\nEffDate: %3").arg(d.FactKey).arg(d.ObjectKey).arg(d.EffDate, 0, 'g');
    if (d.ErrorFlag != 0) {
      message.Note = note;
      if (OnMessage) OnMessage(this, amtError, d.Message, &message);
      continue;
    }
    OnDerivedFact(this, d);
    if (!d.Message.isEmpty()) {
      message.Note = note;
      if (OnMessage) OnMessage(this, amtInformation, d.Message, &message);
    }
  }
}

void TQvcConnection::ProcessAsyncMsg(TQvcAsyncMessage& message) {
  const TraceContext ctx = GetTraceContext();
  const QString& name = message.MessageName;
  if (!message.ParamsIsArray()) {
    QvgTrace()->WriteMsg(
        QStringLiteral("Async Event %1 could not be processed invalid param type %2").arg(name).arg(message.ParamsType),
        ctx);
    return;
  }
  const QVariantList& p = message.Parameters;
  const QList<int>& t = message.ParamTypes;
  const int count = static_cast<int>(p.size());
  QvgTrace()->WriteMsg(QStringLiteral("Async Event %1 received with %2 parameters.").arg(name).arg(count), ctx);
  const int kind = GetAsyncMessageKind(message);
  CXStatistics()->SetUserActionName(AsyncMessageMeasureName(kind), false);
  if (kind == kUnknown || kind == kPDLExpression) {
    QString text;
    qvGetMessage(40907, true, {kMessageNameParam}, {name}, text);
    QvgTrace()->WriteMsg(text, ctx);
    return;
  }
  if (kind == kLogoutNotice) {
    auto* debug = new TQvgMsgDebug(true, QString::fromLatin1(ClassName()), QStringLiteral("ProcessAsyncMsg"), QString(),
                                   QString());
    throw EQvgFatal::CreateMsgID(41052, debug, true);
  }

  const bool assigned = [&] {
    switch (kind) {
      case kAsyncDeriv: case kAsyncDerivGroup: return bool(OnDerivedFact);
      case kBroadcast: case kErrMessage: case kGetPrompts: case kTestMessage: return bool(OnMessage);
      case kC2CScript: return bool(OnRunClientScript);
      case kExportProgress: case kExportResult: case kImportProgress: case kImportResult:
        return bool(OnImportExportProgress);
      case kLockBroken: return bool(OnTransactionCanelled);
      case kNotification: return bool(OnAsyncNotification);
      case kPopupDialog: return bool(OnAsyncDialog);
      case kRunScript: return bool(OnRunScript);
      case kSearchReady: return bool(OnSearchReady);
      case kRefreshScreen: return bool(OnRefreshScreen);
      case kFocus: case kPopulate: return bool(OnSetFocus);
      case kServerState: return bool(OnServerStateChange);
      case kOpenView: return bool(OnOpenView);
      case kInvokeOperation: return bool(OnInvokeOperation);
      case kCloseView: return bool(OnCloseView);
      case kFlash: return bool(OnFlashCaption);
      case kStatusBarText: return bool(OnSetStatusBar);
      case kSystemCommand: return bool(OnInvokeSystemCommand);
      case kFocusView: return bool(OnFocusView);
      case kKPITrace: return bool(OnKPITrace);
      case kFileDownload: case kFileDownloadExec: return bool(OnFileDownload);
      default: return bool(OnFileUpload);
    }
  }();
  if (!assigned) {
    if (kind != kServerState)
      QvgTrace()->WriteMsg(
          QStringLiteral("Async Event %1 could not be processed, no event handler assigned.").arg(name), ctx);
    return;
  }

  // The count lies in [minCount, maxCount] and each listed parameter has its type.
  auto matches = [&](std::initializer_list<int> types, int minCount, int maxCount) {
    if (count < minCount || count > maxCount) return false;
    int i = 0;
    for (int want : types) {
      if (i >= count) break;
      const int have = t.value(i);
      if (want == kAnyArray ? !(have & varArray) : (want != kAnyType && have != want)) return false;
      ++i;
    }
    return true;
  };
  auto require = [&](bool ok) {
    if (!ok) throw EQvgException::CreateMsgParams(40906, nullptr, true, {kMessageNameParam}, {name});
  };
  auto exactly = [&](std::initializer_list<int> types) {
    require(matches(types, static_cast<int>(types.size()), static_cast<int>(types.size())));
  };
  auto text = [&](int i) { return p.at(i).toString().trimmed(); };
  auto integer = [&](int i) { return p.at(i).toInt(); };
  auto textMessage = [&](TQvcAsyncMessageEventType type) {
    exactly({varOleStr});
    QvgTrace()->WriteMsg(QStringLiteral("Message Event => %1").arg(text(0)), ctx);
    BringApplicationToFront();
    OnMessage(this, type, text(0), &message);
  };
  auto nullDetails = [] {
    TQvcFocusFieldDetails d;
    d.TextValue = ResNullText;
    d.IntValue = NullInteger;
    d.RealValue = NullDouble();
    return d;
  };
  QVariant noTrigParams = 1;

  switch (kind) {
    case kAsyncDeriv: {
      const bool withMessage = ServerVersionAtLeast(QStringLiteral("06.01.08.00"));
      require(withMessage ? matches({varInteger, varInteger, varDouble, varInteger, varInteger, varInteger, varDouble,
                                     varOleStr, varInteger, varOleStr},
                                    10, INT_MAX)
                          : matches({varInteger, varInteger, varDouble, varInteger, varInteger, varInteger, varDouble,
                                     varOleStr, varInteger},
                                    9, INT_MAX));
      DispatchDerivedFacts(message, kind);
      break;
    }
    case kAsyncDerivGroup:
      require(matches({kIntArray, kIntArray, kRealArray, kIntArray, kIntArray, kIntArray, kRealArray, kTextArray,
                       kIntArray, kTextArray},
                      10, INT_MAX));
      DispatchDerivedFacts(message, kind);
      break;
    case kBroadcast: textMessage(amtBroadcast); break;
    case kErrMessage: textMessage(amtInformation); break;
    case kGetPrompts: textMessage(amtPrompts); break;
    case kTestMessage: textMessage(amtTest); break;
    case kC2CScript:
      exactly({varInteger, varInteger, varOleStr});
      OnRunClientScript(this, integer(0), integer(1), text(2));
      break;
    case kExportProgress:
    case kImportProgress:
      exactly({varInteger, varInteger, varInteger, varInteger, varInteger});
      if (kind == kExportProgress)
        OnImportExportProgress(this, asyExport, integer(1), integer(4), integer(3), integer(2), QString());
      else
        OnImportExportProgress(this, asyImport, integer(1), integer(2), integer(3), integer(4), QString());
      break;
    case kExportResult:
    case kImportResult:
      exactly({varInteger, varOleStr});
      OnImportExportProgress(this, kind == kExportResult ? asyExport : asyImport, -1, -1, -1, -1, text(1));
      break;
    case kLockBroken:
      exactly({varInteger, varInteger});
      try {
        OnTransactionCanelled(this, integer(0), integer(1));
      } catch (...) {
        throw EQvgFatal::CreateMsgID(40908, nullptr, true);
      }
      break;
    case kNotification:
      exactly({varOleStr, varOleStr});
      OnAsyncNotification(this, text(0), text(1));
      break;
    case kPopupDialog: {
      exactly({varOleStr, varOleStr, varInteger, varInteger, kTextArray, kIntArray, kIntArray, kIntArray, kIntArray,
               kIntArray, kIntArray, varInteger, varInteger, varInteger, kTextArray, varDouble});
      TQvcAsyncDlgDetails d;
      d.Caption = p.at(0).toString();
      d.Prompt = p.at(1).toString();
      d.IconKey = integer(2);
      d.NumberButtons = integer(3);
      d.ButtonCaptions = p.at(4);
      d.ButtonTriggers = p.at(5);
      d.ButtonOperations = p.at(6);
      d.ButtonZoomObjCounts = p.at(7);
      d.FurtherInts = p.at(8);
      d.ButtonZoomObjClasses = p.at(9);
      d.ButtonZoomObjKeys = p.at(10);
      d.CurrentObjClass = integer(11);
      d.CurrentObjKey = integer(12);
      d.NumberParameters = integer(13);
      d.Parameters = p.at(14);
      d.Real = p.at(15).toDouble();
      if (QvgTrace()->IsTraced(ctx)) {
        QvgTrace()->WriteMsg(QStringLiteral("-> Caption: %1").arg(d.Caption), ctx);
        QvgTrace()->WriteMsg(QStringLiteral("-> Prompt: %1").arg(d.Prompt), ctx);
        QvgTrace()->WriteMsg(QStringLiteral("-> Icon key: %1").arg(d.IconKey), ctx);
        QvgTrace()->WriteMsg(QStringLiteral("-> Number Buttons: %1").arg(d.NumberButtons), ctx);
        TraceStrArray(QStringLiteral("---> Button Captions"), d.ButtonCaptions);
        TraceIntArray(QStringLiteral("---> Button Triggers"), d.ButtonTriggers);
        TraceIntArray(QStringLiteral("---> Button Operations"), d.ButtonOperations);
        TraceIntArray(QStringLiteral("---> Button Zoom Obj Count"), d.ButtonZoomObjCounts);
        TraceIntArray(QStringLiteral("------> Button Zoom Obj Classes"), d.ButtonZoomObjClasses);
        TraceIntArray(QStringLiteral("------> Button Zoom Obj Keys"), d.ButtonZoomObjKeys);
        QvgTrace()->WriteMsg(
            QStringLiteral("-> Current Obj [Class: %1, Key: %2]").arg(d.CurrentObjClass).arg(d.CurrentObjKey), ctx);
        QvgTrace()->WriteMsg(QStringLiteral("-> Num Parameters: %1").arg(d.NumberParameters), ctx);
        TraceStrArray(QStringLiteral("-> Parameters"), d.Parameters);
        QvgTrace()->WriteMsg(QStringLiteral("End of async dialog message"), ctx);
      }
      OnAsyncDialog(this, d);
      break;
    }
    case kRunScript:
      exactly({varInteger});
      QvgTrace()->WriteMsg(QStringLiteral("Sending OnRunScript event => ScriptKey: %1").arg(integer(0)), ctx);
      OnRunScript(this, integer(0));
      break;
    case kSearchReady: {
      exactly({varInteger, varInteger, varInteger, varInteger, varOleStr});
      TQvcAsyncSearchDetails d{integer(0), integer(1), integer(2), integer(3) != 0, p.at(4).toString()};
      QvgTrace()->WriteMsg(QStringLiteral("Search Ready Event => Handle: %1, RowCount: %2, RetVal: %3 Truncated: %4, "
                                          "Message: %5")
                               .arg(d.Handle)
                               .arg(d.RowCount)
                               .arg(d.ReturnValue)
                               .arg(integer(3))
                               .arg(d.Message),
                           ctx);
      OnSearchReady(this, d);
      break;
    }
    case kRefreshScreen:
      exactly({varInteger, varInteger});
      QvgTrace()->WriteMsg(
          QStringLiteral("Refresh Screen Event => Classkey:%1, ObjKey: %2").arg(integer(0)).arg(integer(1)), ctx);
      OnRefreshScreen(this, integer(0), integer(1));
      break;
    case kFocus: {
      require(matches({varInteger, varInteger, varInteger, varOleStr, varOleStr, varOleStr}, 5, 6));
      TQvcFocusFieldDetails d = nullDetails();
      d.ClassKey = integer(0);
      d.ObjectKey = integer(2);
      d.FactKey = integer(1);
      const QString group = count > 5 ? p.at(5).toString() : QString();
      QvgTrace()->WriteMsg(
          QStringLiteral("Set Focus Event => Class: %1, Fact: %2, Obj: %3, Section: %4, Tab: %5, Group: %6")
              .arg(d.ClassKey)
              .arg(d.FactKey)
              .arg(d.ObjectKey)
              .arg(p.at(3).toString(), p.at(4).toString(), group),
          ctx);
      BringApplicationToFront();
      OnSetFocus(this, p.at(3).toString(), p.at(4).toString(), group, d);
      break;
    }
    case kServerState:
      // Any other shape is ignored silently.
      if (!matches({varInteger, varInteger, varInteger}, 3, 3)) return;
      OnServerStateChange(this, integer(0), integer(1) != 0, integer(2));
      QvgTrace()->WriteMsg(QStringLiteral("Admin Tool Event => New State: %1, Cache Reload: %2, Compile Result: %3")
                               .arg(integer(0))
                               .arg(integer(1))
                               .arg(integer(2)),
                           ctx);
      break;
    case kPopulate: {
      exactly({varInteger, varInteger, varInteger, varOleStr, varOleStr, varOleStr, kAnyType});
      TQvcFocusFieldDetails d = nullDetails();
      d.ClassKey = integer(0);
      d.ObjectKey = integer(2);
      d.FactKey = integer(1);
      d.Populate = true;
      switch (t.value(6)) {
        case varInteger: d.IntValue = integer(6); break;
        case varDouble: d.RealValue = p.at(6).toDouble(); break;
        case varDate: d.RealValue = rtl::FromQDateTime(p.at(6).toDateTime()); break;
        case varOleStr: d.TextValue = p.at(6).toString(); break;
        default: break;
      }
      QvgTrace()->WriteMsg(QStringLiteral("Set Focus Event => Class: %1, Fact: %2, Obj: %3, Section: %4, Tab: %5")
                               .arg(d.ClassKey)
                               .arg(d.FactKey)
                               .arg(d.ObjectKey)
                               .arg(p.at(3).toString(), p.at(4).toString()),
                           ctx);
      BringApplicationToFront();
      OnSetFocus(this, p.at(3).toString(), p.at(4).toString(), p.at(5).toString(), d);
      break;
    }
    case kOpenView:
      exactly({varInteger, varInteger, varInteger});
      QvgTrace()->WriteMsg(
          QStringLiteral("Open View Event => Classkey:%1, ObjTypeKey: %2").arg(integer(0)).arg(integer(1)), ctx);
      BringApplicationToFront();
      OnOpenView(this, integer(0), integer(1), integer(2));
      break;
    case kInvokeOperation: {
      require(matches({varOleStr, kAnyType, kTextArray}, 3, 3) && (t.value(1) == varInteger || t.value(1) == varOleStr));
      QStringList fields;
      for (const QVariant& v : p.at(2).toList()) fields << v.toString();
      if (t.value(1) == varInteger) {
        QvgTrace()->WriteMsg(QStringLiteral("Invoke Operation Event => Operationtype:%1, Operationkey:%2")
                                 .arg(p.at(0).toString())
                                 .arg(integer(1)),
                             ctx);
        OnInvokeOperation(this, p.at(0).toString(), integer(1), QString(), fields);
      } else {
        QvgTrace()->WriteMsg(QStringLiteral("Invoke Operation Event => Operationtype:%1, Operationstring:%2")
                                 .arg(p.at(0).toString(), p.at(1).toString()),
                             ctx);
        OnInvokeOperation(this, p.at(0).toString(), 0, p.at(1).toString(), fields);
      }
      break;
    }
    case kCloseView:
      exactly({varInteger, varInteger});
      QvgTrace()->WriteMsg(
          QStringLiteral("Close View Event => ClassKey: %1, ObjKey: %2").arg(integer(0)).arg(integer(1)), ctx);
      OnCloseView(this, integer(0), integer(1));
      break;
    case kFlash:
      exactly({varInteger, varInteger});
      QvgTrace()->WriteMsg(
          QStringLiteral("Flash Caption Event => Count:%1, ms Delay: %2").arg(integer(0)).arg(integer(1)), ctx);
      OnFlashCaption(this, integer(0), integer(1));
      break;
    case kStatusBarText:
      exactly({varOleStr});
      QvgTrace()->WriteMsg(QStringLiteral("Set status bar text Event => Text:%1").arg(p.at(0).toString()), ctx);
      OnSetStatusBar(this, p.at(0).toString());
      break;
    case kSystemCommand:
      if (ServerVersionAtLeast(QStringLiteral("07.00.02.00"))) {
        require(count >= 1 && t.value(0) == varOleStr);
        if (p.at(0).toString() != QLatin1String("COMMAND")) return;
        exactly({varOleStr, varOleStr});
        QvgTrace()->WriteMsg(QStringLiteral("Invoke system command Event => Command:%1").arg(p.at(1).toString()), ctx);
        BringApplicationToFront();
        OnInvokeSystemCommand(this, p.at(1).toString());
      } else {
        exactly({varOleStr});
        QvgTrace()->WriteMsg(QStringLiteral("Invoke system command Event => Commandt:%1").arg(p.at(0).toString()), ctx);
        BringApplicationToFront();
        OnInvokeSystemCommand(this, p.at(0).toString());
      }
      break;
    case kFocusView:
      exactly({varInteger, varInteger});
      QvgTrace()->WriteMsg(
          QStringLiteral("Focus View Event => ClassKey: %1, ObjKey: %2").arg(integer(0)).arg(integer(1)), ctx);
      OnFocusView(this, integer(0), integer(1));
      break;
    case kKPITrace:
      exactly({varOleStr, varOleStr});
      OnKPITrace(this, text(0), text(1));
      break;
    case kFileDownload:
      exactly({varOleStr, varInteger, varOleStr});
      OnFileDownload(this, text(0), integer(1), text(2), 0, noTrigParams);
      break;
    case kFileDownloadExec: {
      exactly({varOleStr, varInteger, varOleStr, varInteger, kAnyArray});
      QVariant params = p.at(4);
      OnFileDownload(this, text(0), integer(1), text(2), integer(3), params);
      break;
    }
    case kFileUpload:
    case kFileUploadWithPrompt:
      exactly({varOleStr});
      OnFileUpload(this, QString(), kind == kFileUpload ? 1 : 3, text(0), 0, noTrigParams);
      break;
    case kFileUploadExec:
    case kFileUploadExecWithPrompt: {
      exactly({varOleStr, varInteger, kAnyArray});
      QVariant params = p.at(2);
      OnFileUpload(this, QString(), kind == kFileUploadExec ? 1 : 3, text(0), integer(1), params);
      break;
    }
    default:
      break;
  }
}
