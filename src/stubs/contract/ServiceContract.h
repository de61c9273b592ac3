#pragma once
// The service table: every server service with its parameters in wire order.
// It is the wire contract of both sides: the client's marshaller packs the
// records by it and the server checks and decodes each call by it.
//
// Each family of services keeps its rows in its own file here and adds one
// line to the family list in ServiceContract.cpp.
#include <cstdint>
#include <span>
#include <string_view>

namespace svc {

enum class Dir : uint8_t { In, Out };
// int16 travels as a 32-bit integer; a date travels as a real.
enum class Type : uint8_t { Int, Int16, Real, Date, Str, IntArr, RealArr, StrArr };

struct Param {
  Dir Direction;
  Type ParamType;
  uint8_t CountParam = 0;  // for int[]/real[] inputs: No. (from 1) of the integer input holding the element count
  bool Secret = false;     // never written to logs or traces
  // for a fact value input: No. of the input holding its fact's key (an array
  // of keys for an array of values, element by element); a password fact's
  // value is never written to logs or traces
  uint8_t FactParam = 0;
};

constexpr Param In(Type t, uint8_t countParam = 0) { return {Dir::In, t, countParam, false}; }
constexpr Param InSecret(Type t) { return {Dir::In, t, 0, true}; }
constexpr Param InFactValue(Type t, uint8_t factParam, uint8_t countParam = 0) {
  return {Dir::In, t, countParam, false, factParam};
}
constexpr Param Out(Type t) { return {Dir::Out, t, 0, false}; }

// Service flags.
constexpr uint32_t NoErrorText = 1;       // the last output is not an error text
constexpr uint32_t ZeroOnCompletion = 2;  // the stub answers 0 whenever the call completes

struct Service {
  std::string_view Name;
  std::span<const Param> Params;
  uint32_t Flags = 0;
};

struct Family {
  std::string_view Name;
  std::span<const Service> Services;
};

// The record type code of a parameter (0x120 added on outputs).
int32_t WireType(const Param& p);
bool IsArray(Type t);

// The service of that name (without the trailing "&"), or null.
const Service* FindService(std::string_view name);
// Every family, in registration order.
std::span<const Family* const> Families();

// The families (each defined in its own file).
extern const Family ServerInfoFamily;
extern const Family DiagnosticFamily;
extern const Family ObjectDataFamily;
extern const Family CacheLoadFamily;
extern const Family SearchRunFamily;
extern const Family StorageFamily;
extern const Family MapFamily;
extern const Family ParameterFamily;
extern const Family CoreFamily;
extern const Family BusinessRuleFamily;
extern const Family TriggerFamily;
extern const Family SearchFamily;
extern const Family KindsFamily;

// The real null of the wire: the double with the bits $0043FFFFFFFFFFFF.
double NullReal();
bool IsNullReal(double value);

}  // namespace svc
