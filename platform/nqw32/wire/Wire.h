#pragma once
// The frames that travel between the transport library and the server.
//
// A frame is a 32-bit little-endian body length followed by the body. Bodies
// start with a kind byte. Everything read from the network is untrusted:
// every read is bounds-checked, counts are checked against the bytes that
// remain before anything is allocated, type codes against the known set, and
// nesting is limited, so a bad frame yields an error text and never a crash.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nqw::wire {

constexpr uint32_t MaxFrameSize = 256u << 20;  // what a reader accepts unless told otherwise
constexpr uint32_t MaxValues = 2u << 20;  // decoded values in one frame
constexpr int MaxDepth = 4;          // nested arrays and hashes inside one value
constexpr uint32_t MaxParams = 1024;  // parameter records of one call
constexpr uint32_t MaxEvents = 4096;

// Type codes (the base code, plus 0x20 or 0x120 on returned values).
constexpr int32_t TInt = 0x1, TReal = 0x2, TText = 0x4, TDate = 0x8, TIntArray = 0x41, TRealArray = 0x42,
                  TTextArray = 0x44, TDateArray = 0x48, TAnyArray = 0x50, THash = 0x90;
constexpr int32_t FlagArray = 0x40, FlagReturned = 0x20, FlagOutput = 0x120;

// The base code of a known code, or -1.
int32_t BaseType(int32_t code);
inline bool IsOutput(int32_t code) { return (code & 0x100) != 0; }
inline bool IsArrayBase(int32_t base) { return base == TIntArray || base == TRealArray || base == TTextArray ||
                                               base == TDateArray || base == TAnyArray; }

// One decoded value: a scalar, an array of values, or a hash.
struct Value {
  int32_t Type = TInt;  // full code as sent
  bool Null = false;
  int32_t Int = 0;
  double Real = 0;
  std::string Text;
  std::array<uint8_t, 8> Date{};
  std::vector<Value> Items;       // array elements, hash values
  std::vector<std::string> Keys;  // hash keys

  static Value MakeInt(int32_t v, int32_t type = TInt) { Value x; x.Type = type; x.Int = v; return x; }
  static Value MakeReal(double v, int32_t type = TReal) { Value x; x.Type = type; x.Real = v; return x; }
  static Value MakeText(std::string v, int32_t type = TText) { Value x; x.Type = type; x.Text = std::move(v); return x; }
  static Value MakeNull(int32_t type) { Value x; x.Type = type; x.Null = true; return x; }
  bool operator==(const Value&) const = default;
};

enum class Kind : uint8_t {
  Connect = 1, ConnectExternal = 2, Disconnect = 3, Call = 4, EventCheck = 5, TxControl = 6, Reply = 0x80
};

struct ConnectRequest {
  std::string User, Password, NewPassword, Host, ClientVersion, Extra, AppPassword;
  bool HasNewPassword = false;
  int32_t Flags = 0, ClientType = 0;
  std::string Token;  // external connect only
};

struct CallRequest {
  std::string Service;
  std::array<uint8_t, 8> Date{};
  int32_t Mode = 8;
  std::vector<Value> Params;  // outputs carry only their code (and null)
};

struct Request {
  Kind RequestKind = Kind::Call;
  ConnectRequest Connect;
  CallRequest Call;
  int32_t TxOperation = 0;
};

struct Event {
  std::string Name;
  Value Param;
  bool operator==(const Event&) const = default;
};

struct Reply {
  int32_t Status = 1;  // 1 done
  int32_t Errno = 0;
  std::string Errmsg;
  int32_t OperatorId = 0, SessionId = 0;  // connect replies
  Value Result;                           // call replies
  std::vector<Value> Outputs;             // call replies, in wire order
  std::vector<Event> Events;              // event-check replies
};

// Encoders append to out.
void EncodeValue(const Value& v, std::string& out);
std::string EncodeRequest(const Request& r);
std::string EncodeReply(Kind requestKind, const Reply& r);

// Decoders answer an empty text on success, else what was wrong.
std::string DecodeRequest(std::string_view body, Request& r);
std::string DecodeReply(Kind requestKind, std::string_view body, Reply& r);

// Checks one value on its own (codes, nesting, element codes): empty text when sound.
std::string CheckValue(const Value& v, int depth = 0);

}  // namespace nqw::wire
