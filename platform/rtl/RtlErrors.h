#pragma once
// Further run-time library errors: list index, invalid cast, failed assertion.
#include "platform/rtl/Exception.h"

// An index outside a list's items.
class EListError : public Exception {
  RTL_CLASS_INLINE(EListError, Exception)
 public:
  using Exception::Exception;
};

// An object that is not of the class the caller expects.
class EInvalidCast : public Exception {
  RTL_CLASS_INLINE(EInvalidCast, Exception)
 public:
  EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}
};

// A failed Assert of the run-time library: "<text> (<unit>)".
class EAssertionFailed : public Exception {
  RTL_CLASS_INLINE(EAssertionFailed, Exception)
 public:
  EAssertionFailed(const QString& text, const QString& unit)
      : Exception(QStringLiteral("%1 (%2)").arg(text, unit)) {}
};
