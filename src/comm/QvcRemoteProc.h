#pragma once
// The request base class, the per-connection request queue and its worker.
//
// The main thread creates, calls and frees requests and runs every completion
// chain. Each connection has one worker thread that takes queued requests one
// at a time and runs their MakeCall under the process-wide RPCCriticalSection.
// A synchronous Call waits for its request without pumping events; the
// completion of an asynchronous call is handed to the main thread as a queued
// call, and a synchronous wait also serves hand-offs already posted, so the
// two can never wait for each other.
//
// A request may be freed (delete, unique_ptr) at any moment of an
// asynchronous call: queued, it never runs; with its completion handed over,
// the completion never comes and the worker goes on; while the worker runs
// it, the request lives on, untouched by anyone else, until its call has
// returned, and is then destroyed on the main thread. That needs delete: a
// request that may go before its asynchronous call has ended is made with
// new, not on the stack (whose end can only wait for the worker).
#include <QObject>
#include <QString>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/rtl/RtlClass.h"
#include "src/shared/global/QvgTrace.h"

class TQvcConnection;
class TQvcRPCQueue;

// The idle wait of queues created from now on (3000 ms; tests lengthen it).
extern int RPCQueueIdleWait;

// Held for the whole of every MakeCall: one service call of the process at a time.
extern std::mutex RPCCriticalSection;

enum class TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

class TQvcRemoteProc : public TObject {
  RTL_CLASS(TQvcRemoteProc)
 public:
  using TNotifyEvent = std::function<void(TQvcRemoteProc*)>;

  explicit TQvcRemoteProc(TQvcConnection* connection);
  ~TQvcRemoteProc() override;
  // Runs instead of the destructor on delete, so that a request the worker
  // is still running is not destroyed under it (see above). Its partner new
  // is the global one.
  static void* operator new(std::size_t size);
  void operator delete(TQvcRemoteProc* request, std::destroying_delete_t);
  TQvcRemoteProc(const TQvcRemoteProc&) = delete;
  TQvcRemoteProc& operator=(const TQvcRemoteProc&) = delete;

  // Waits for the worker's signal; runs the completion chain when it came.
  virtual TWaitResult WaitFor(int timeoutMs);
  virtual void HandleError();
  virtual void ProcessResult() {}
  virtual bool Succeeded() const { return ReturnCode == 0; }
  virtual TraceContext GetSentRPCTraceContext() const;
  virtual TraceContext GetTraceContext() const;
  virtual void MakeCall() = 0;
  virtual void Call();
  virtual void AsyncCall();

  // Runs MakeCall under RPCCriticalSection: byHandler from the worker, else on
  // the caller's thread without the queue and without the completion chain.
  void DoMakeRPC(bool byHandler);

  int GetSessionId() const;  // -999 without a connection
  int GetUserId() const;     // -999 without a connection
  void AddTransactionDetails(int classKey, int objectKey, double effDate);
  void RemoveTransactionDetails(int classKey, int objectKey, double effDate);
  TraceContext GetCallTimingTraceContext() const;
  TraceContext GetRPCDetailTraceContext() const { return GetCallTimingTraceContext(); }
  bool CanTrace(int aspect) const;

  TQvcConnection* Connection = nullptr;
  int ReturnCode = 0;
  TNotifyEvent OnBeforeProcessResult;
  TNotifyEvent OnAfterProcessResult;
  TNotifyEvent OnCallReturned;
  quint8 TraceSuppression = 0;  // bit n: aspect n is not traced
  int ElapsedMs = 0;
  quint8 Mode = 0;  // 0 idle, 1 synchronous call pending, 2 asynchronous call pending
  TNotifyEvent OnAsyncComplete;
  bool IgnoreTransportFailure = false;
  bool SuppressErrors = false;
  bool SuppressWarnings = false;
  bool SuppressInformation = false;
  QString ServiceName;
  QString StatusText;
  QString ErrorText;
  bool OverrideWarnings = false;
  bool CanOverrideWarnings = false;
  QString CallDetails;
  bool ReturnsObjects = false;
  // The object the request is about as users know it (Menu Item "Reload"):
  // asked only when the request is refused; the display of the refusal names
  // it on a line under the server's text, which stays as the server sent it.
  std::function<QString()> ErrorSubject;

 protected:
  bool Enqueue();
  void TranslateErrorText();
  // A lost session is fatal for every request, also for one that reports nothing itself.
  void RaiseIfSessionLost();
  void WriteSent(const QString& line) const;

 private:
  friend class TQvcRPCQueue;
  // Main thread: the end of an asynchronous call.
  void AsyncCallComplete();
  // Destroys the request and frees its memory.
  static void Destroy(TQvcRemoteProc* request);

  // Where a call stands between its queue and the worker, guarded by the
  // queue's locks (both taken to read it from outside, one to change it).
  enum class TFlight : quint8 {
    Idle,       // with its caller
    Queued,     // in the list
    Running,    // taken by the worker
    HandedOff,  // its completion waits for the main thread
    Orphaned,   // freed while running: the main thread destroys it afterwards
    Abandoned,  // destroyed without delete while running: its destructor waits
  };
  TFlight FFlight = TFlight::Idle;
  bool FSignaled = false;  // guarded by the queue's state lock
};

// The requests of one connection, first in first out, and their worker thread.
class TQvcRPCQueue : public TObject {
  RTL_CLASS(TQvcRPCQueue)
 public:
  explicit TQvcRPCQueue(TQvcConnection* connection);
  // Stops and joins the worker at once; requests still queued are not run.
  ~TQvcRPCQueue() override;

  void Add(TQvcRemoteProc* request);
  // Takes back a request whose caller frees it: true when it may be destroyed
  // at once. A running one is left to the worker when mayDefer is set (it is
  // then destroyed on the main thread once its call has returned); otherwise
  // this waits until the worker has finished with it.
  bool Release(TQvcRemoteProc* request, bool mayDefer);
  // The first waiting request, or null after waiting up to IdleWait for one.
  TQvcRemoteProc* Pop();

  // Request thread side: waits for the request's signal, serving pending
  // hand-offs meanwhile.
  TWaitResult WaitForRequest(TQvcRemoteProc* request, int timeoutMs);
  // Runs the asynchronous completions and calls handed over so far (main thread).
  void ServeHandOffs();
  // Hands fn to the main thread through the same list, served by the event
  // loop and by any synchronous wait; returns at once. owner tags it.
  void HandToMainThread(const void* owner, std::function<void()> fn);
  // Drops the calls of owner that have not run yet.
  void ForgetHandOffs(const void* owner);
  // Whether the request's asynchronous completion waits for the main thread.
  bool CompletionPending(const TQvcRemoteProc* request) const;

  TQvcConnection* Connection = nullptr;
  int IdleWait;  // milliseconds an idle worker sleeps between looks at the list

 private:
  void Execute(std::stop_token stop);
  void RunRequest(TQvcRemoteProc* request, const std::stop_token& stop);
  void HandOff(TQvcRemoteProc* request, std::unique_lock<std::mutex>& lock, const std::stop_token& stop);

  std::mutex FListLock;
  std::deque<TQvcRemoteProc*> FList;
  bool FWake = false;  // the auto-reset wake-up event, under FListLock
  std::condition_variable FWakeEvent;

  // Request signals and hand-offs share one lock and condition, so that a
  // synchronous wait notices either.
  // An asynchronous completion (Request), a request to destroy (Request with
  // Free) or a call (Run) for the main thread.
  struct THandOff {
    TQvcRemoteProc* Request = nullptr;
    std::function<void()> Run;
    const void* Owner = nullptr;
    bool Free = false;
  };
  void PostServe();
  bool HandOffPending(const TQvcRemoteProc* request) const;  // under FStateLock

  mutable std::mutex FStateLock;
  std::condition_variable FStateChanged;
  std::deque<THandOff> FHandOffs;
  bool FStopping = false;

  std::unique_ptr<QObject> FMainContext;  // lives on the main thread; target of hand-offs
  std::jthread FWorker;                   // last: joined before the rest goes
};

// Receives exceptions raised by callbacks that run from the event loop (an
// asynchronous completion); they never travel into the loop. By default an
// EQvgException is shown through the message functions and others are traced.
extern std::function<void(std::exception_ptr)> QueuedCallExceptionHandler;

// The text a caller sees for an exception raised inside MakeCall.
QString MakeCallFailureText(std::exception_ptr error);

// A date-time as the request trace lines show it.
QString DateTimeText(double value);
