#include "src/stubs/DiagnosticStubs.h"

#include "src/stubs/StubCall.h"

using stubs::CallService;
using stubs::In;
using stubs::Out;

int DIAG_Echo(int32_t count, const QVariant& ints, const QVariant& reals, const QVariant& texts, const QString& text,
    int16_t small, int32_t& countOut, stubs::IntsOut intsOut, stubs::RealsOut realsOut, stubs::TextsOut textsOut,
    QString& textOut, int16_t& smallOut, QString& errorText) {
  return CallService("DIAG_Echo", {In(count), In(ints), In(reals), In(texts), In(text), In(small), Out(countOut),
                                   Out(intsOut), Out(realsOut), Out(textsOut), Out(textOut), Out(smallOut),
                                   Out(errorText)});
}

int DIAG_Result(int32_t result) { return CallService("DIAG_Result", {In(result)}); }

int DIAG_FailNext(const QString& service, int32_t code, const QString& text, QString& errorText) {
  return CallService("DIAG_FailNext", {In(service), In(code), In(text), Out(errorText)});
}

int DIAG_ForceNextOutput(const QString& service, int32_t position, int32_t value, QString& errorText) {
  return CallService("DIAG_ForceNextOutput", {In(service), In(position), In(value), Out(errorText)});
}

int DIAG_Hold(const QString& name, QString& errorText) {
  return CallService("DIAG_Hold", {In(name), Out(errorText)});
}
