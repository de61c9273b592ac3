#pragma once
// The server's asynchronous messages: one received message, the argument
// records of the connection's events, and the table of message kinds.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/rtl/RtlClass.h"

class TQvcConnection;

// Variant type codes of message parameters.
enum : int {
  varNull = 1, varInteger = 3, varDouble = 5, varDate = 7, varOleStr = 8, varVariant = 0x0C, varArray = 0x2000
};

// One received message. Parameters keep the variant type code of each
// element, so that the parameter checks of a kind are exact.
class TQvcAsyncMessage : public TObject {
  RTL_CLASS_INLINE(TQvcAsyncMessage, TObject)
 public:
  TQvcAsyncMessage(const QString& name, int paramsType, const QVariantList& params, const QList<int>& types)
      : MessageName(name), ParamsType(paramsType), Parameters(params), ParamTypes(types) {}
  bool ParamsIsArray() const { return (ParamsType & varArray) != 0; }

  QString MessageName;
  int ParamsType;            // variant type code of the parameters as a whole
  QVariantList Parameters;   // elements, index base 0
  QList<int> ParamTypes;     // variant type code of each element
  QString Note;
};

enum TQvcAsyncImpExpType { asyImport, asyExport };

struct TQvcAsyncSearchDetails {
  int Handle = 0;
  int RowCount = 0;
  int ReturnValue = 0;
  bool Truncated = false;
  QString Message;
};

struct TQvcAsyncDerivedFactDetails {
  int ObjectKey = 0;
  int FactKey = 0;
  int ErrorFlag = 0;  // non-zero: the derivation failed
  int Value4 = 0;
  int Value5 = 0;
  double RealValue = 0;
  QString TextValue;
  double EffDate = 0;
  int Value8 = 0;
  QString Message;
};

struct TQvcAsyncDlgDetails {
  QString Caption;
  QString Prompt;
  int IconKey = 0;
  int NumberButtons = 0;
  QVariant ButtonCaptions, ButtonTriggers, ButtonOperations, ButtonZoomObjCounts, FurtherInts, ButtonZoomObjClasses,
      ButtonZoomObjKeys;
  int CurrentObjClass = 0;
  int CurrentObjKey = 0;
  int NumberParameters = 0;
  QVariant Parameters;
  double Real = 0;
};

// A focus or populate request; values that do not apply hold the null markers.
struct TQvcFocusFieldDetails {
  int ClassKey = 0;
  int ObjectKey = 0;
  int FactKey = 0;
  bool Populate = false;
  QString TextValue;
  int IntValue = 0;
  double RealValue = 0;
};

// The message kinds, 1 to 36 (0: unknown).
int AsyncMessageKindCount();
QString AsyncMessageKindName(int kind);
// The statistics measure of a kind ("UnknownAsyncMsg" for 0).
QString AsyncMessageMeasureName(int kind);

// The event poller of one connection: hands CheckEvents to the main thread
// through the request queue's hand-off list and waits for it to have run,
// then waits 500 ms; paused by a flag, woken at once by stop.
class TQvcCheckNewEvent {
 public:
  explicit TQvcCheckNewEvent(TQvcConnection* connection);
  ~TQvcCheckNewEvent();  // stops and joins at once
  TQvcCheckNewEvent(const TQvcCheckNewEvent&) = delete;
  TQvcCheckNewEvent& operator=(const TQvcCheckNewEvent&) = delete;

  void SetPaused(bool paused);
  bool Paused() const;

 private:
  void Execute(std::stop_token stop);

  TQvcConnection* FConnection;
  mutable std::mutex FLock;
  std::condition_variable_any FChanged;
  bool FPaused = true;
  bool FCheckDone = false;
  std::jthread FThread;  // last: joined before the rest goes
};
