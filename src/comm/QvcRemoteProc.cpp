#include "src/comm/QvcRemoteProc.h"

#include <QElapsedTimer>
#include <QMetaObject>
#include <algorithm>
#include <chrono>

#include "platform/rtl/DateTime.h"
#include "src/comm/QvcConnection.h"
#include "src/shared/global/CommonTux.h"
#include "src/shared/global/QvgException.h"
#include "src/shared/global/QvgMsgFunctions.h"
#include "src/shared/global/QvgResStrings.h"

std::mutex RPCCriticalSection;
int RPCQueueIdleWait = 3000;

RTL_CLASS_IMPL(TQvcRemoteProc, TObject)
RTL_CLASS_IMPL(TQvcRPCQueue, TObject)

namespace {

constexpr int kTransportFailure = 3;
constexpr int kWarning = 4;

void DefaultQueuedCallExceptionHandler(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EQvgException& e) {
    qvShowException(e);
  } catch (const Exception& e) {
    QvgTrace()->TraceException(e.Message());
  } catch (const std::exception& e) {
    QvgTrace()->TraceException(QString::fromUtf8(e.what()));
  } catch (...) {
    QvgTrace()->TraceException(QStringLiteral("Unknown exception in an asynchronous completion"));
  }
}

// The text a caller sees for an exception raised inside MakeCall.
QString ExceptionText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EQvgException& e) {
    if (e.PlainText || e.MsgNo <= 0) return e.Message();
    try {
      QString text;
      BuildMessage(e.MsgNo, e.ParamIds, e.ParamValues, true, text);
      if (!text.isEmpty()) return text;
    } catch (...) {
    }
    return e.Message();
  } catch (const Exception& e) {
    return e.Message();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown exception while calling the server");
  }
}

}  // namespace

std::function<void(std::exception_ptr)> QueuedCallExceptionHandler = DefaultQueuedCallExceptionHandler;

QString MakeCallFailureText(std::exception_ptr error) { return ExceptionText(error); }

QString DateTimeText(double value) {
  return rtl::ToQDateTime(value).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

// ---- TQvcRemoteProc ----------------------------------------------------------

TQvcRemoteProc::TQvcRemoteProc(TQvcConnection* connection) : Connection(connection) {}

void* TQvcRemoteProc::operator new(std::size_t size) { return ::operator new(size); }

void TQvcRemoteProc::operator delete(TQvcRemoteProc* request, std::destroying_delete_t) {
  // Mode is the main thread's own: 0 means no call of it is in flight.
  TQvcRPCQueue* queue = request->Mode != 0 && request->Connection ? request->Connection->Queue() : nullptr;
  if (!queue || queue->Release(request, true)) Destroy(request);
}

void TQvcRemoteProc::Destroy(TQvcRemoteProc* request) {
  void* whole = dynamic_cast<void*>(request);
  request->~TQvcRemoteProc();
  ::operator delete(whole);
}

TQvcRemoteProc::~TQvcRemoteProc() {
  // Reached without delete (a request on the stack) while its call is in flight.
  if (Mode != 0 && Connection && Connection->Queue()) Connection->Queue()->Release(this, false);
  try {
    TuxFunctions()->RPC_Release();
  } catch (...) {
    // Already traced by the exception; a destructor cannot report it further.
  }
}

TraceContext TQvcRemoteProc::GetTraceContext() const { return {ClassType(), this, tcConnectivity}; }

TraceContext TQvcRemoteProc::GetSentRPCTraceContext() const {
  TraceContext ctx = GetTraceContext();
  ctx.Category = tcSentRPCs;
  return ctx;
}

TraceContext TQvcRemoteProc::GetCallTimingTraceContext() const {
  TraceContext ctx = GetTraceContext();
  ctx.Category = tcPerformanceTest;
  return ctx;
}

bool TQvcRemoteProc::CanTrace(int aspect) const {
  if (TraceSuppression & 1u) return false;
  if (aspect >= 0 && aspect <= 7 && (TraceSuppression >> aspect) & 1u) return false;
  return true;
}

void TQvcRemoteProc::WriteSent(const QString& line) const { QvgTrace()->WriteMsg(line, GetSentRPCTraceContext()); }

int TQvcRemoteProc::GetSessionId() const { return Connection ? Connection->GetSessionId() : -999; }

int TQvcRemoteProc::GetUserId() const { return Connection ? Connection->OperatorId() : -999; }

void TQvcRemoteProc::AddTransactionDetails(int classKey, int objectKey, double effDate) {
  if (Connection) Connection->AddTransactionDetails(classKey, objectKey, effDate);
}

void TQvcRemoteProc::RemoveTransactionDetails(int classKey, int objectKey, double effDate) {
  if (Connection) Connection->RemoveTransactionDetails(classKey, objectKey, effDate);
}

bool TQvcRemoteProc::Enqueue() {
  // A refused request is not in flight: Mode goes back to idle.
  if (!Connection) {
    Mode = 0;
    throw EQvgFatal::CreateMsgParams(40918, nullptr, true, {113}, {QString::fromLatin1(ClassName())});
  }
  if (!Connection->LogoutAtShutdown) {
    Mode = 0;
    throw EQvgFatal::CreateMsgID(40865, nullptr, true);
  }
  Connection->Queue()->Add(this);
  return true;
}

void TQvcRemoteProc::Call() {
  Mode = 1;
  // The lines are only made when a category they go to is traced.
  const bool traced = CanTrace(1) && (QvgTrace()->IsTraced(GetSentRPCTraceContext()) ||
                                      QvgTrace()->IsTraced(GetCallTimingTraceContext()));
  if (traced) WriteSent(QStringLiteral("Calling instance of %1").arg(QLatin1String(ClassName())));
  if (Enqueue())
    while (WaitFor(1000) == TWaitResult::wrTimeout) {
    }
  if (traced) {
    const QString line = QStringLiteral("Called instance of %1, %2 taking %3 ms")
                             .arg(QLatin1String(ClassName()), CallDetails)
                             .arg(ElapsedMs);
    WriteSent(line);
    QvgTrace()->WriteMsg(line, GetCallTimingTraceContext());
  }
}

void TQvcRemoteProc::AsyncCall() {
  Mode = 2;
  if (CanTrace(1)) WriteSent(QStringLiteral("Calling instance of %1 asynchronously").arg(QLatin1String(ClassName())));
  Enqueue();
}

TWaitResult TQvcRemoteProc::WaitFor(int timeoutMs) {
  TQvcRPCQueue* queue = Connection ? Connection->Queue() : nullptr;
  const TWaitResult result = queue ? queue->WaitForRequest(this, timeoutMs) : TWaitResult::wrAbandoned;
  if (result == TWaitResult::wrSignaled) {
    if (Mode == 1) Connection->SetRPCActive(false, this);
    Mode = 0;
    if (OnCallReturned) OnCallReturned(this);
    TranslateErrorText();
    HandleError();
    if (Succeeded()) {
      if (OnBeforeProcessResult) OnBeforeProcessResult(this);
      ProcessResult();
      if (OnAfterProcessResult) OnAfterProcessResult(this);
    }
  }
  return result;
}

void TQvcRemoteProc::TranslateErrorText() {
  if (SuppressInformation || ErrorText.isEmpty()) return;
  if (Connection && Connection->OnTranslateMessage) Connection->OnTranslateMessage(Connection, ErrorText);
}

void TQvcRemoteProc::RaiseIfSessionLost() {
  TQvgBaseMsgHandler* handler = InstalledMsgHandler();
  if (handler && handler->IsSessionLostError(ErrorText, GetUserId(), GetSessionId())) {
    WriteSent(QStringLiteral("HandleError: ErrMsg = %1").arg(ErrorText));
    throw EQvgFatal::CreateMsgID(40865, nullptr, true);
  }
}

void TQvcRemoteProc::HandleError() {
  if (ErrorText.isEmpty() && ReturnCode != 0)
    ErrorText = QStringLiteral("RPC \"%1\" Failed to return an error message with the error code %2\r\n"
                               "Please notify (raise ticket against) server development")
                    .arg(QLatin1String(ClassName()))
                    .arg(ReturnCode);
  // Before the suppression flags.
  RaiseIfSessionLost();
  bool suppressed;
  if (IgnoreTransportFailure)
    suppressed = ReturnCode == kTransportFailure;
  else
    suppressed = SuppressErrors || (SuppressWarnings && ReturnCode == kWarning) ||
                 (SuppressInformation && ReturnCode == 0) || (ErrorText.isEmpty() && ReturnCode != kTransportFailure);
  if (suppressed || ErrorText.isEmpty()) return;
  const TQvcAsyncMessageEventType kind =
      ReturnCode == 0 ? amtInformation : ReturnCode == kWarning ? amtWarning : amtError;
  const QString line = QStringLiteral("HandleError: ErrMsg = %1").arg(ErrorText);
  WriteSent(line);
  QvgTrace()->WriteMsg(line, GetCallTimingTraceContext());
  if (Connection && Connection->OnMessage) Connection->OnMessage(Connection, kind, ErrorText, this);
}

void TQvcRemoteProc::DoMakeRPC(bool byHandler) {
  std::lock_guard<std::mutex> lock(RPCCriticalSection);
  if (byHandler) {
    MakeCall();
    return;
  }
  if (Connection) Connection->SetRPCActive(true, this);
  struct Inactive {
    TQvcRemoteProc* Self;
    ~Inactive() {
      if (Self->Connection) Self->Connection->SetRPCActive(false, Self);
    }
  } inactive{this};
  MakeCall();
}

void TQvcRemoteProc::AsyncCallComplete() {
  if (Connection) Connection->SetRPCActive(false, this);
  Mode = 0;
  if (OnAsyncComplete) OnAsyncComplete(this);
}

// ---- TQvcRPCQueue -------------------------------------------------------------

TQvcRPCQueue::TQvcRPCQueue(TQvcConnection* connection)
    : Connection(connection), IdleWait(RPCQueueIdleWait), FMainContext(std::make_unique<QObject>()) {
  FWorker = std::jthread([this](std::stop_token stop) { Execute(stop); });
}

TQvcRPCQueue::~TQvcRPCQueue() {
  {
    std::lock_guard<std::mutex> lock(FStateLock);
    FStopping = true;
  }
  FStateChanged.notify_all();
  FWorker.request_stop();
  {
    std::lock_guard<std::mutex> lock(FListLock);
    FWake = true;
  }
  FWakeEvent.notify_all();
  if (FWorker.joinable()) FWorker.join();
  // Requests left behind are idle again; those freed while running go now.
  for (TQvcRemoteProc* request : FList) {
    request->FFlight = TQvcRemoteProc::TFlight::Idle;
    request->Mode = 0;
  }
  for (const THandOff& h : FHandOffs) {
    if (!h.Request) continue;
    h.Request->FFlight = TQvcRemoteProc::TFlight::Idle;
    h.Request->Mode = 0;
    if (h.Free) TQvcRemoteProc::Destroy(h.Request);
  }
}

void TQvcRPCQueue::Add(TQvcRemoteProc* request) {
  {
    std::lock_guard<std::mutex> lock(FListLock);
    FList.push_back(request);
    request->FFlight = TQvcRemoteProc::TFlight::Queued;
  }
  if (Connection) Connection->SetRPCActive(true, request);
  {
    std::lock_guard<std::mutex> lock(FListLock);
    FWake = true;
  }
  FWakeEvent.notify_one();
}

bool TQvcRPCQueue::Release(TQvcRemoteProc* request, bool mayDefer) {
  using enum TQvcRemoteProc::TFlight;
  std::unique_lock<std::mutex> list(FListLock);
  std::unique_lock<std::mutex> state(FStateLock);
  switch (request->FFlight) {
    case Queued:
      FList.erase(std::remove(FList.begin(), FList.end(), request), FList.end());
      break;
    case HandedOff:
      std::erase_if(FHandOffs, [&](const THandOff& h) { return !h.Free && h.Request == request; });
      FStateChanged.notify_all();  // the worker waits for this hand-off no longer
      break;
    case Running:
      if (mayDefer) {
        request->FFlight = Orphaned;
        return false;
      }
      request->FFlight = Abandoned;
      list.unlock();
      FStateChanged.wait(state, [&] { return request->FFlight != Abandoned; });
      break;
    default:
      break;
  }
  request->FFlight = Idle;
  return true;
}

void TQvcRPCQueue::ForgetHandOffs(const void* owner) {
  std::lock_guard<std::mutex> lock(FStateLock);
  std::erase_if(FHandOffs, [&](const THandOff& h) { return !h.Request && h.Owner == owner; });
}

bool TQvcRPCQueue::HandOffPending(const TQvcRemoteProc* request) const {
  return std::any_of(FHandOffs.begin(), FHandOffs.end(), [&](const THandOff& h) { return !h.Free && h.Request == request; });
}

bool TQvcRPCQueue::CompletionPending(const TQvcRemoteProc* request) const {
  std::lock_guard<std::mutex> lock(FStateLock);
  return HandOffPending(request);
}

void TQvcRPCQueue::HandToMainThread(const void* owner, std::function<void()> fn) {
  {
    std::lock_guard<std::mutex> lock(FStateLock);
    FHandOffs.push_back({nullptr, std::move(fn), owner});
  }
  FStateChanged.notify_all();  // a synchronous wait serves it too
  PostServe();
}

void TQvcRPCQueue::PostServe() {
  QMetaObject::invokeMethod(FMainContext.get(), [this] { ServeHandOffs(); }, Qt::QueuedConnection);
}

TQvcRemoteProc* TQvcRPCQueue::Pop() {
  std::unique_lock<std::mutex> lock(FListLock);
  if (!FList.empty()) {
    TQvcRemoteProc* request = FList.front();
    FList.pop_front();
    request->FFlight = TQvcRemoteProc::TFlight::Running;
    return request;
  }
  FWakeEvent.wait_for(lock, std::chrono::milliseconds(IdleWait), [this] { return FWake; });
  FWake = false;
  return nullptr;
}

void TQvcRPCQueue::Execute(std::stop_token stop) {
  do {
    if (TQvcRemoteProc* request = Pop()) RunRequest(request, stop);
  } while (!stop.stop_requested());
}

void TQvcRPCQueue::RunRequest(TQvcRemoteProc* request, const std::stop_token& stop) {
  const bool timed = QvgTrace()->IsTraced(request->GetSentRPCTraceContext());
  QElapsedTimer timer;
  if (timed) timer.start();
  try {
    request->DoMakeRPC(true);
  } catch (...) {
    // The worker lives on and the caller wakes: the failure becomes a transport failure.
    request->ReturnCode = kTransportFailure;
    request->ErrorText = ExceptionText(std::current_exception());
  }
  request->ElapsedMs = timed ? static_cast<int>(timer.elapsed()) : -1;
  const quint8 mode = request->Mode;
  // From here on the caller may free the request at any moment: the worker
  // does not touch it once it has left the Running state.
  std::unique_lock<std::mutex> lock(FStateLock);
  using enum TQvcRemoteProc::TFlight;
  switch (request->FFlight) {
    case Orphaned:
      // Its caller has gone: the main thread destroys it, and nobody waits.
      request->FFlight = Idle;
      FHandOffs.push_back({request, nullptr, nullptr, true});
      PostServe();
      return;
    case Abandoned:
      request->FFlight = Idle;
      FStateChanged.notify_all();
      return;
    default:
      break;
  }
  if (mode == 1) {
    request->FFlight = Idle;
    request->FSignaled = true;
    FStateChanged.notify_all();
  } else if (mode == 2) {
    request->FFlight = HandedOff;
    HandOff(request, lock, stop);
  } else {
    request->FFlight = Idle;
  }
}

void TQvcRPCQueue::HandOff(TQvcRemoteProc* request, std::unique_lock<std::mutex>& lock, const std::stop_token& stop) {
  FHandOffs.push_back({request, nullptr, nullptr});
  FStateChanged.notify_all();  // a synchronous wait serves it too
  PostServe();
  // Taken by the main thread or dropped by Release: by pointer only, the
  // request may be gone.
  FStateChanged.wait(lock, [&] { return !HandOffPending(request) || FStopping || stop.stop_requested(); });
}

void TQvcRPCQueue::ServeHandOffs() {
  for (;;) {
    THandOff handOff;
    {
      std::lock_guard<std::mutex> lock(FStateLock);
      if (FHandOffs.empty()) return;
      // Taken: the worker may go on, so a Call made by the completion cannot wait for it.
      handOff = std::move(FHandOffs.front());
      FHandOffs.pop_front();
      if (handOff.Request) handOff.Request->FFlight = TQvcRemoteProc::TFlight::Idle;
    }
    FStateChanged.notify_all();
    try {
      if (handOff.Free) {
        handOff.Request->Mode = 0;
        TQvcRemoteProc::Destroy(handOff.Request);
      } else if (handOff.Request) {
        handOff.Request->AsyncCallComplete();
      } else {
        handOff.Run();
      }
    } catch (...) {
      if (QueuedCallExceptionHandler) QueuedCallExceptionHandler(std::current_exception());
    }
  }
}

TWaitResult TQvcRPCQueue::WaitForRequest(TQvcRemoteProc* request, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::unique_lock<std::mutex> lock(FStateLock);
  for (;;) {
    if (request->FSignaled) {
      request->FSignaled = false;
      return TWaitResult::wrSignaled;
    }
    if (!FHandOffs.empty()) {
      lock.unlock();
      ServeHandOffs();
      lock.lock();
      continue;
    }
    if (FStateChanged.wait_until(lock, deadline) == std::cv_status::timeout && !request->FSignaled &&
        FHandOffs.empty())
      return TWaitResult::wrTimeout;
  }
}
