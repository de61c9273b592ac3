#pragma once
// The run-time library's base exception and its common descendants.
#include <QString>
#include <exception>
#include <string>

#include "platform/rtl/RtlClass.h"

class Exception : public TObject, public std::exception {
  RTL_CLASS(Exception)
 public:
  explicit Exception(const QString& msg = QString(), int helpContext = 0);
  ~Exception() override;

  const QString& Message() const { return FMessage; }
  void SetMessage(const QString& msg);
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int ctx) { FHelpContext = ctx; }

  const char* what() const noexcept override { return FWhat.c_str(); }

 private:
  QString FMessage;
  int FHelpContext = 0;
  std::string FWhat;
};

// A value of the wrong form for a conversion (text to number, date, ...).
class EConvertError : public Exception {
  RTL_CLASS(EConvertError)
 public:
  using Exception::Exception;
};

// A file that cannot be opened, read or written.
class EInOutError : public Exception {
  RTL_CLASS(EInOutError)
 public:
  explicit EInOutError(const QString& msg = QString(), int errorCode = 0)
      : Exception(msg), ErrorCode(errorCode) {}
  int ErrorCode = 0;
};

// "Stop quietly": raised to unwind without any message being shown.
class EAbort : public Exception {
  RTL_CLASS(EAbort)
 public:
  EAbort() : Exception(QStringLiteral("Operation aborted")) {}
};

// Formats like the run-time library's Format with %s/%d/%x arguments,
// which Qt's QString::asprintf covers for our texts.
QString Format(const char* fmt, ...);
