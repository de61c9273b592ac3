#pragma once
// Stubs of the stand-in server's diagnostic services (tests and benchmarks).
#include <QString>
#include <QVariant>
#include <cstdint>

#include "src/stubs/TypedArrays.h"

int DIAG_Echo(int32_t count, const QVariant& ints, const QVariant& reals, const QVariant& texts, const QString& text,
    int16_t small, int32_t& countOut, stubs::IntsOut intsOut, stubs::RealsOut realsOut, stubs::TextsOut textsOut,
    QString& textOut, int16_t& smallOut, QString& errorText);
int DIAG_Result(int32_t result);
// Tests only (server option --test-hooks): the session's next call of service
// ends with code and text after doing its work.
int DIAG_FailNext(const QString& service, int32_t code, const QString& text, QString& errorText);
