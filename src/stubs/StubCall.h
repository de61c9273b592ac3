#pragma once
// The one marshaller behind every stub. A stub names its service and lists its
// arguments in wire order, inputs with In() and outputs with Out(); the
// service table decides how each travels. Answers the service's return code,
// or 3 when the transport call did not complete (outputs then stay as passed).
#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace stubs {

class Arg {
 public:
  enum class Kind : uint8_t { Int, Int16, Real, Text, Array, OutInt, OutInt16, OutReal, OutText, OutArray };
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

int CallService(std::string_view service, std::initializer_list<Arg> args);

}  // namespace stubs
