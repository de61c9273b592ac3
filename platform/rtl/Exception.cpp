#include "platform/rtl/Exception.h"

#include <cstdarg>

TClass TObject::StaticClass() {
  static const rtl::TClass cls{"TObject", nullptr};
  return &cls;
}

RTL_CLASS_IMPL(Exception, TObject)
RTL_CLASS_IMPL(EConvertError, Exception)
RTL_CLASS_IMPL(EInOutError, Exception)
RTL_CLASS_IMPL(EAbort, Exception)

Exception::Exception(const QString& msg, int helpContext)
    : FMessage(msg), FHelpContext(helpContext), FWhat(msg.toStdString()) {}

Exception::~Exception() = default;

void Exception::SetMessage(const QString& msg) {
  FMessage = msg;
  FWhat = msg.toStdString();
}

QString Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  QString s = QString::vasprintf(fmt, ap);
  va_end(ap);
  return s;
}
