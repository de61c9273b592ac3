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
// Tests only: the session's next call of service answers value in its integer
// output at position (from 1).
int DIAG_ForceNextOutput(const QString& service, int32_t position, int32_t value, QString& errorText);
// Tests only: the call is held on the server under name until another session
// releases it with DIAG_Held.
int DIAG_Hold(const QString& name, QString& errorText);
