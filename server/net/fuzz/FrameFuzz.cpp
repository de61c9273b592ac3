// libFuzzer target of the frame decoder: any bytes as a request body and as a
// reply body of every kind. Nothing may crash; what decodes must stay within
// the decoder's memory bound, must be checkable
// against the service table and must encode back to a body that decodes to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/nqw32/wire/Wire.h"
#include "server/net/CallCheck.h"

using namespace nqw::wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  Request r;
  if (DecodeRequest(body, r).empty()) {
    size_t used = 0;
    for (const Value& v : r.Call.Params) used += v.BytesUsed() - sizeof(Value);
    if (used > MaxDecodedPerFrameByte * size) std::abort();
    if (r.RequestKind == Kind::Call)
      if (const svc::Service* def = svc::FindService(r.Call.Service)) (void)corvex::CheckCall(*def, r.Call.Params);
    // Compared as bytes: a NaN real is a value the wire must carry unchanged.
    const Bytes encoded = EncodeRequest(r);
    Request again;
    if (!DecodeRequest(encoded, again).empty() || EncodeRequest(again) != encoded) std::abort();
  }
  for (Kind k : {Kind::Connect, Kind::Call, Kind::EventCheck, Kind::Disconnect}) {
    Reply reply;
    (void)DecodeReply(k, body, reply);
  }
  return 0;
}
