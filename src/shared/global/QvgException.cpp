#include "src/shared/global/QvgException.h"

#include <cstdarg>

#include "src/shared/global/QvgTrace.h"

RTL_CLASS_IMPL(EQvgException, Exception)
RTL_CLASS_IMPL(EQvgAssert, EQvgException)
RTL_CLASS_IMPL(EQvgFatal, EQvgException)

QString EQvgException::MsgIdText(int msgNo) { return QStringLiteral("MsgID: %1").arg(msgNo); }
QString EQvgException::MsgParamsText(int msgNo) { return QStringLiteral("[%1[").arg(msgNo); }

EQvgException::EQvgException(NoTrace, const QString& msg, int msgNo, TQvgMsgDebug* debug)
    : Exception(msg), MsgNo(msgNo), Debug(debug) {}

EQvgException::EQvgException(const QString& msg, int msgNo, TQvgMsgDebug* debug)
    : EQvgException(NoTrace{}, msg, msgNo, debug) {
  PlainText = true;
  TraceSelf();
}

EQvgException EQvgException::CreateMsgID(int msgNo, TQvgMsgDebug* debug, bool localMsg) {
  EQvgException e(NoTrace{}, MsgIdText(msgNo), msgNo, debug);
  e.LocalMsg = localMsg;
  e.TraceSelf();
  return e;
}

EQvgException EQvgException::CreateMsgParams(int msgNo, TQvgMsgDebug* debug, bool localMsg,
                                             const QList<int>& paramIds, const QStringList& paramValues) {
  EQvgException e(NoTrace{}, MsgParamsText(msgNo), msgNo, debug);
  e.LocalMsg = localMsg;
  e.ParamIds = paramIds;
  e.ParamValues = paramValues;
  e.TraceSelf();
  return e;
}

EQvgException EQvgException::CreateFmt(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  QString msg = QString::vasprintf(fmt, ap);
  va_end(ap);
  EQvgException e(NoTrace{}, msg, 0, nullptr);
  e.PlainText = true;
  e.TraceSelf();
  return e;
}

// Copies belong to the exception mechanism; they are the same raise and are not traced again.
EQvgException::EQvgException(const EQvgException& other)
    : Exception(other),
      MsgNo(other.MsgNo),
      Debug(other.Debug ? std::make_unique<TQvgMsgDebug>(*other.Debug) : nullptr),
      LocalMsg(other.LocalMsg),
      PlainText(other.PlainText),
      OwnsData(other.OwnsData),
      Data(other.Data),
      ParamIds(other.ParamIds),
      ParamValues(other.ParamValues) {}

EQvgException& EQvgException::operator=(const EQvgException& other) {
  if (this != &other) {
    Exception::operator=(other);
    MsgNo = other.MsgNo;
    Debug = other.Debug ? std::make_unique<TQvgMsgDebug>(*other.Debug) : nullptr;
    LocalMsg = other.LocalMsg;
    PlainText = other.PlainText;
    OwnsData = other.OwnsData;
    Data = other.Data;
    ParamIds = other.ParamIds;
    ParamValues = other.ParamValues;
  }
  return *this;
}

EQvgException::~EQvgException() = default;

void EQvgException::TraceSelf() const { QvgTrace()->TraceException(Message()); }

void EQvgException::AddDebugText(const QString& text) {
  if (!Debug) Debug = std::make_unique<TQvgMsgDebug>();
  Debug->Message = Debug->Message + QStringLiteral("\r\n") + text;
}

EQvgAssert::EQvgAssert(const QString& msg, int msgNo, TQvgMsgDebug* debug) : EQvgException(NoTrace{}, msg, msgNo, debug) {
  PlainText = true;
  TraceSelf();
}

void EQvgAssert::TraceSelf() const { QvgTrace()->TraceAssert(Message()); }

EQvgFatal::EQvgFatal(const QString& msg, int msgNo, TQvgMsgDebug* debug) : EQvgException(NoTrace{}, msg, msgNo, debug) {
  PlainText = true;
  TraceSelf();
}

EQvgFatal EQvgFatal::CreateMsgID(int msgNo, TQvgMsgDebug* debug, bool localMsg) {
  EQvgFatal e(NoTrace{}, MsgIdText(msgNo), msgNo, debug);
  e.LocalMsg = localMsg;
  e.TraceSelf();
  return e;
}

EQvgFatal EQvgFatal::CreateMsgParams(int msgNo, TQvgMsgDebug* debug, bool localMsg, const QList<int>& paramIds,
                                     const QStringList& paramValues) {
  EQvgFatal e(NoTrace{}, MsgParamsText(msgNo), msgNo, debug);
  e.LocalMsg = localMsg;
  e.ParamIds = paramIds;
  e.ParamValues = paramValues;
  e.TraceSelf();
  return e;
}

void EQvgFatal::TraceSelf() const { QvgTrace()->TraceFatal(QStringLiteral("===FATAL=== ") + Message()); }
