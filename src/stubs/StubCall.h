#pragma once
// The one marshaller behind every stub. A stub names its service and lists its
// arguments in wire order, inputs with In() and outputs with Out(); the
// service table decides how each travels. Answers the service's return code,
// or 3 when the transport call did not complete (outputs then stay as passed).
// An output array goes into a Variant array or into a typed array.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/nqw32/nqw32.h"
#include "src/stubs/TypedArrays.h"

namespace stubs {

class Arg {
 public:
  enum class Kind : uint8_t {
    Int, Int16, Real, Text, Array, OutInt, OutInt16, OutReal, OutText, OutArray, OutInts, OutReals, OutTexts
  };
  Kind ArgKind;
  union {
    int32_t Int;
    int16_t Int16;
    double Real;
    const QString* Text;
    const QVariant* Array;
    int32_t* OutInt;
    int16_t* OutInt16;
    double* OutReal;
    QString* OutText;
    QVariant* OutArray;
    IntArray* OutInts;
    RealArray* OutReals;
    TextArray* OutTexts;
  };
};

inline Arg In(int32_t v) { Arg a{Arg::Kind::Int, {}}; a.Int = v; return a; }
inline Arg In(int16_t v) { Arg a{Arg::Kind::Int16, {}}; a.Int16 = v; return a; }
inline Arg In(double v) { Arg a{Arg::Kind::Real, {}}; a.Real = v; return a; }
inline Arg In(const QString& v) { Arg a{Arg::Kind::Text, {}}; a.Text = &v; return a; }
inline Arg In(const QVariant& v) { Arg a{Arg::Kind::Array, {}}; a.Array = &v; return a; }
inline Arg Out(int32_t& v) { Arg a{Arg::Kind::OutInt, {}}; a.OutInt = &v; return a; }
inline Arg Out(int16_t& v) { Arg a{Arg::Kind::OutInt16, {}}; a.OutInt16 = &v; return a; }
inline Arg Out(double& v) { Arg a{Arg::Kind::OutReal, {}}; a.OutReal = &v; return a; }
inline Arg Out(QString& v) { Arg a{Arg::Kind::OutText, {}}; a.OutText = &v; return a; }
inline Arg Out(QVariant& v) { Arg a{Arg::Kind::OutArray, {}}; a.OutArray = &v; return a; }
inline Arg Out(IntArray& v) { Arg a{Arg::Kind::OutInts, {}}; a.OutInts = &v; return a; }
inline Arg Out(RealArray& v) { Arg a{Arg::Kind::OutReals, {}}; a.OutReals = &v; return a; }
inline Arg Out(TextArray& v) { Arg a{Arg::Kind::OutTexts, {}}; a.OutTexts = &v; return a; }
template <typename T>
Arg Out(const ArrayOut<T>& v) { return v.Typed ? Out(*v.Typed) : Out(*v.Variant); }

int CallService(std::string_view service, std::initializer_list<Arg> args);

// The elements of a returned array record, as CallService reads them: those of
// the array's own kind as they are, any other as CopyNQWVariant converts it
// (raising where it cannot). The array's records must be the library's.
void ReadArray(const TNqwValue& record, IntArray& out);
void ReadArray(const TNqwValue& record, RealArray& out);
void ReadArray(const TNqwValue& record, TextArray& out);

}  // namespace stubs
