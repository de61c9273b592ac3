#pragma once
// The exception classes of the program's own code.
//
// Every constructor ends by tracing the new exception through TraceSelf. A C++
// base constructor cannot reach a subclass's override, so each class's
// constructors call TraceSelf themselves once the object is complete, and a
// subclass constructor passes NoTrace to its base: exactly one TraceSelf runs,
// the most derived one.
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/rtl/Exception.h"
#include "src/shared/global/QvgMsgDebug.h"

// Ready texts: MsgNo -256 and -512 mean Message is shown unchanged.
constexpr int MsgNoReadyText = -256;
constexpr int MsgNoReadyText512 = -512;

class EQvgException : public Exception {
  RTL_CLASS(EQvgException)
 protected:
  struct NoTrace {};

 public:
  // A ready text (PlainText set); the exception owns Debug.
  EQvgException(const QString& msg, int msgNo, TQvgMsgDebug* debug = nullptr);
  // By catalogue number: Message "MsgID: <n>".
  static EQvgException CreateMsgID(int msgNo, TQvgMsgDebug* debug, bool localMsg);
  // By catalogue number with parameters: Message "[<n>[".
  static EQvgException CreateMsgParams(int msgNo, TQvgMsgDebug* debug, bool localMsg, const QList<int>& paramIds,
                                       const QStringList& paramValues);
  // printf-style ready text, MsgNo 0, no detail.
  static EQvgException CreateFmt(const char* fmt, ...);

  EQvgException(const EQvgException& other);
  EQvgException& operator=(const EQvgException& other);
  ~EQvgException() override;

  virtual void TraceSelf() const;
  // Appends CR LF + text to the detail message, creating an empty detail first.
  void AddDebugText(const QString& text);

  int MsgNo = 0;
  std::unique_ptr<TQvgMsgDebug> Debug;
  bool LocalMsg = false;
  bool PlainText = false;
  bool OwnsData = false;
  TObject* Data = nullptr;  // never set in this program
  QList<int> ParamIds;
  QStringList ParamValues;

 protected:
  EQvgException(NoTrace, const QString& msg, int msgNo, TQvgMsgDebug* debug);
  // Turns a freshly built base-class value into a subclass value.
  void InitFrom(EQvgException&& other);
  static QString MsgIdText(int msgNo);
  static QString MsgParamsText(int msgNo);
};

// Declares a subclass with the base's constructors; each constructor traces
// through the subclass's own TraceSelf. The By* factories build numbered ones.
#define QVG_EXCEPTION_CLASS(Name, Parent)                                                                  \
  class Name : public Parent {                                                                             \
    RTL_CLASS_INLINE(Name, Parent)                                                                                    \
   public:                                                                                                 \
    Name(const QString& msg, int msgNo, TQvgMsgDebug* debug = nullptr) : Parent(NoTrace{}, msg, msgNo, debug) { \
      PlainText = true;                                                                                    \
      TraceSelf();                                                                                         \
    }                                                                                                      \
    explicit Name(const QString& msg) : Name(msg, 0, nullptr) {}                                           \
    static Name CreateMsgID(int msgNo, TQvgMsgDebug* debug, bool localMsg) {                               \
      Name e(NoTrace{}, MsgIdText(msgNo), msgNo, debug);                                                   \
      e.LocalMsg = localMsg;                                                                               \
      e.TraceSelf();                                                                                       \
      return e;                                                                                            \
    }                                                                                                      \
    static Name CreateMsgParams(int msgNo, TQvgMsgDebug* debug, bool localMsg, const QList<int>& paramIds, \
                                const QStringList& paramValues) {                                          \
      Name e(NoTrace{}, MsgParamsText(msgNo), msgNo, debug);                                               \
      e.LocalMsg = localMsg;                                                                               \
      e.ParamIds = paramIds;                                                                               \
      e.ParamValues = paramValues;                                                                         \
      e.TraceSelf();                                                                                       \
      return e;                                                                                            \
    }                                                                                                      \
    Name(const Name&) = default;                                                                           \
                                                                                                           \
   protected:                                                                                              \
    Name(NoTrace nt, const QString& msg, int msgNo, TQvgMsgDebug* debug) : Parent(nt, msg, msgNo, debug) {} \
  };

// Subclasses that keep the base's trace rule.
QVG_EXCEPTION_CLASS(EQvgObjectNotFound, EQvgException)
QVG_EXCEPTION_CLASS(EQvgInvalidIndex, EQvgException)
QVG_EXCEPTION_CLASS(EQvgNoVersionInformation, EQvgException)

// A failed client assertion: traced under the Assertions category.
class EQvgAssert : public EQvgException {
  RTL_CLASS(EQvgAssert)
 public:
  EQvgAssert(const QString& msg, int msgNo, TQvgMsgDebug* debug = nullptr);
  EQvgAssert(const EQvgAssert&) = default;
  void TraceSelf() const override;
};

// The program cannot go on with the server: traced whenever tracing is on.
class EQvgFatal : public EQvgException {
  RTL_CLASS(EQvgFatal)
 public:
  EQvgFatal(const QString& msg, int msgNo, TQvgMsgDebug* debug = nullptr);
  static EQvgFatal CreateMsgID(int msgNo, TQvgMsgDebug* debug, bool localMsg);
  static EQvgFatal CreateMsgParams(int msgNo, TQvgMsgDebug* debug, bool localMsg, const QList<int>& paramIds,
                                   const QStringList& paramValues);
  EQvgFatal(const EQvgFatal&) = default;
  void TraceSelf() const override;

 protected:
  EQvgFatal(NoTrace nt, const QString& msg, int msgNo, TQvgMsgDebug* debug) : EQvgException(nt, msg, msgNo, debug) {}
};
