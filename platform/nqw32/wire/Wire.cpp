#include "platform/nqw32/wire/Wire.h"

#include <cstring>

namespace nqw::wire {

namespace {

// Little-endian writers.
void PutU8(std::string& out, uint8_t v) { out.push_back(static_cast<char>(v)); }
void PutU32(std::string& out, uint32_t v) {
  char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
  out.append(b, 4);
}
void PutI32(std::string& out, int32_t v) { PutU32(out, static_cast<uint32_t>(v)); }
void PutF64(std::string& out, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  PutU32(out, static_cast<uint32_t>(u));
  PutU32(out, static_cast<uint32_t>(u >> 32));
}
void PutText(std::string& out, std::string_view s) {
  PutU32(out, static_cast<uint32_t>(s.size()));
  out.append(s);
}

// Bounds-checked reader: every Get answers false instead of reading past the end.
class Reader {
 public:
  explicit Reader(std::string_view data) : FData(data) {}
  // Every decoded value spends one unit, so a frame of many tiny values cannot
  // make the decoder allocate far more memory than the frame holds.
  bool Spend() { return FBudget-- > 0; }
  size_t Remaining() const { return FData.size() - FPos; }
  bool AtEnd() const { return FPos == FData.size(); }
  bool GetU8(uint8_t& v) {
    if (Remaining() < 1) return false;
    v = static_cast<uint8_t>(FData[FPos++]);
    return true;
  }
  bool GetU32(uint32_t& v) {
    if (Remaining() < 4) return false;
    const auto* p = reinterpret_cast<const uint8_t*>(FData.data() + FPos);
    v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    FPos += 4;
    return true;
  }
  bool GetI32(int32_t& v) {
    uint32_t u;
    if (!GetU32(u)) return false;
    v = static_cast<int32_t>(u);
    return true;
  }
  bool GetF64(double& v) {
    uint32_t lo, hi;
    if (!GetU32(lo) || !GetU32(hi)) return false;
    uint64_t u = uint64_t(hi) << 32 | lo;
    std::memcpy(&v, &u, 8);
    return true;
  }
  bool GetBytes(uint8_t* dest, size_t n) {
    if (Remaining() < n) return false;
    std::memcpy(dest, FData.data() + FPos, n);
    FPos += n;
    return true;
  }
  bool GetText(std::string& s) {
    uint32_t n;
    if (!GetU32(n) || Remaining() < n) return false;
    s.assign(FData.data() + FPos, n);
    FPos += n;
    return true;
  }

 private:
  std::string_view FData;
  size_t FPos = 0;
  uint32_t FBudget = MaxValues;
};

constexpr size_t MinValueSize = 5;  // code and null flag

std::string DecodeValue(Reader& rd, Value& v, int depth);

std::string DecodeItems(Reader& rd, Value& v, int depth, bool hash) {
  uint32_t n;
  if (!rd.GetU32(n)) return "truncated element count";
  size_t minEach = MinValueSize + (hash ? 4 : 0);
  if (n > rd.Remaining() / minEach) return "element count larger than the frame";
  v.Items.resize(n);
  if (hash) v.Keys.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    if (hash && !rd.GetText(v.Keys[i])) return "truncated hash key";
    std::string err = DecodeValue(rd, v.Items[i], depth + 1);
    if (!err.empty()) return err;
  }
  return {};
}

std::string DecodeValue(Reader& rd, Value& v, int depth) {
  if (depth > MaxDepth) return "values nested too deeply";
  if (!rd.Spend()) return "too many values in one frame";
  uint8_t null;
  if (!rd.GetI32(v.Type) || !rd.GetU8(null)) return "truncated value";
  if (null > 1) return "bad null flag";
  v.Null = null != 0;
  int32_t base = BaseType(v.Type);
  if (base < 0) return "unknown type code " + std::to_string(v.Type);
  if (v.Null) return {};
  switch (base) {
    case TInt: return rd.GetI32(v.Int) ? std::string() : "truncated integer";
    case TReal: return rd.GetF64(v.Real) ? std::string() : "truncated real";
    case TText: return rd.GetText(v.Text) ? std::string() : "truncated text";
    case TDate: return rd.GetBytes(v.Date.data(), 8) ? std::string() : "truncated date";
    case THash: return DecodeItems(rd, v, depth, true);
    default: {
      std::string err = DecodeItems(rd, v, depth, false);
      if (!err.empty()) return err;
      // Typed arrays hold scalars of their own kind (null or returned forms allowed).
      if (base != TAnyArray)
        for (const Value& e : v.Items)
          if (BaseType(e.Type) != (base & ~FlagArray)) return "array element of the wrong type";
      return {};
    }
  }
}

std::string DecodeConnect(Reader& rd, ConnectRequest& c, bool external) {
  uint8_t hasNew = 0;
  bool ok = rd.GetText(c.User);
  if (external)
    ok = ok && rd.GetText(c.Token);
  else
    ok = ok && rd.GetText(c.Password) && rd.GetU8(hasNew) && rd.GetText(c.NewPassword);
  ok = ok && rd.GetText(c.Host) && rd.GetI32(c.Flags) && rd.GetI32(c.ClientType) && rd.GetText(c.ClientVersion) &&
       rd.GetText(c.Extra) && rd.GetText(c.AppPassword);
  if (!ok) return "truncated connect request";
  if (hasNew > 1) return "bad flag";
  c.HasNewPassword = hasNew != 0;
  return {};
}

}  // namespace

int32_t BaseType(int32_t code) {
  int32_t base = code;
  if ((base & 0x100) != 0) {
    if ((base & FlagOutput) != FlagOutput) return -1;
    base &= ~FlagOutput;
  } else {
    base &= ~FlagReturned;
  }
  switch (base) {
    case TInt: case TReal: case TText: case TDate: case TIntArray: case TRealArray: case TTextArray:
    case TDateArray: case TAnyArray: case THash:
      return base;
    default:
      return -1;
  }
}

std::string CheckValue(const Value& v, int depth) {
  if (depth > MaxDepth) return "values nested too deeply";
  int32_t base = BaseType(v.Type);
  if (base < 0) return "unknown type code " + std::to_string(v.Type);
  if (base == THash && v.Keys.size() != v.Items.size()) return "hash keys and values differ in number";
  for (const Value& e : v.Items) {
    if (IsArrayBase(base) && base != TAnyArray && BaseType(e.Type) != (base & ~FlagArray))
      return "array element of the wrong type";
    std::string err = CheckValue(e, depth + 1);
    if (!err.empty()) return err;
  }
  return {};
}

void EncodeValue(const Value& v, std::string& out) {
  PutI32(out, v.Type);
  PutU8(out, v.Null ? 1 : 0);
  if (v.Null) return;
  int32_t base = BaseType(v.Type);
  switch (base) {
    case TInt: PutI32(out, v.Int); break;
    case TReal: PutF64(out, v.Real); break;
    case TText: PutText(out, v.Text); break;
    case TDate: out.append(reinterpret_cast<const char*>(v.Date.data()), 8); break;
    case THash:
      PutU32(out, static_cast<uint32_t>(v.Items.size()));
      for (size_t i = 0; i < v.Items.size(); ++i) {
        PutText(out, i < v.Keys.size() ? v.Keys[i] : std::string());
        EncodeValue(v.Items[i], out);
      }
      break;
    default:
      if (IsArrayBase(base)) {
        PutU32(out, static_cast<uint32_t>(v.Items.size()));
        for (const Value& e : v.Items) EncodeValue(e, out);
      }
      break;
  }
}

std::string EncodeRequest(const Request& r) {
  std::string out;
  PutU8(out, static_cast<uint8_t>(r.RequestKind));
  const ConnectRequest& c = r.Connect;
  switch (r.RequestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      PutText(out, c.User);
      if (r.RequestKind == Kind::ConnectExternal) {
        PutText(out, c.Token);
      } else {
        PutText(out, c.Password);
        PutU8(out, c.HasNewPassword ? 1 : 0);
        PutText(out, c.NewPassword);
      }
      PutText(out, c.Host);
      PutI32(out, c.Flags);
      PutI32(out, c.ClientType);
      PutText(out, c.ClientVersion);
      PutText(out, c.Extra);
      PutText(out, c.AppPassword);
      break;
    case Kind::Call:
      PutText(out, r.Call.Service);
      out.append(reinterpret_cast<const char*>(r.Call.Date.data()), 8);
      PutI32(out, r.Call.Mode);
      PutU32(out, static_cast<uint32_t>(r.Call.Params.size()));
      for (const Value& v : r.Call.Params) EncodeValue(v, out);
      break;
    case Kind::TxControl:
      PutI32(out, r.TxOperation);
      break;
    default:
      break;
  }
  return out;
}

std::string DecodeRequest(std::string_view body, Request& r) {
  Reader rd(body);
  uint8_t kind;
  if (!rd.GetU8(kind)) return "empty frame";
  r.RequestKind = static_cast<Kind>(kind);
  std::string err;
  switch (r.RequestKind) {
    case Kind::Connect: err = DecodeConnect(rd, r.Connect, false); break;
    case Kind::ConnectExternal: err = DecodeConnect(rd, r.Connect, true); break;
    case Kind::Disconnect:
    case Kind::EventCheck: break;
    case Kind::TxControl:
      if (!rd.GetI32(r.TxOperation)) err = "truncated transaction request";
      break;
    case Kind::Call: {
      uint32_t n;
      if (!rd.GetText(r.Call.Service) || !rd.GetBytes(r.Call.Date.data(), 8) || !rd.GetI32(r.Call.Mode) ||
          !rd.GetU32(n))
        return "truncated call header";
      if (n > MaxParams || n > rd.Remaining() / MinValueSize) return "bad parameter count";
      r.Call.Params.resize(n);
      for (Value& v : r.Call.Params) {
        err = DecodeValue(rd, v, 0);
        if (!err.empty()) break;
      }
      break;
    }
    default:
      return "unknown frame kind " + std::to_string(kind);
  }
  if (err.empty() && !rd.AtEnd()) err = "trailing bytes after the request";
  return err;
}

std::string EncodeReply(Kind requestKind, const Reply& r) {
  std::string out;
  PutU8(out, static_cast<uint8_t>(Kind::Reply));
  PutI32(out, r.Status);
  PutI32(out, r.Errno);
  PutText(out, r.Errmsg);
  switch (requestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      PutI32(out, r.OperatorId);
      PutI32(out, r.SessionId);
      break;
    case Kind::Call:
      EncodeValue(r.Result, out);
      PutU32(out, static_cast<uint32_t>(r.Outputs.size()));
      for (const Value& v : r.Outputs) EncodeValue(v, out);
      break;
    case Kind::EventCheck:
      PutU32(out, static_cast<uint32_t>(r.Events.size()));
      for (const Event& e : r.Events) {
        PutText(out, e.Name);
        EncodeValue(e.Param, out);
      }
      break;
    default:
      break;
  }
  return out;
}

std::string DecodeReply(Kind requestKind, std::string_view body, Reply& r) {
  Reader rd(body);
  uint8_t kind;
  if (!rd.GetU8(kind) || kind != static_cast<uint8_t>(Kind::Reply)) return "not a reply";
  if (!rd.GetI32(r.Status) || !rd.GetI32(r.Errno) || !rd.GetText(r.Errmsg)) return "truncated reply";
  // A refusal may stop after its header, whatever was asked.
  if (r.Status != 1 && rd.AtEnd()) return {};
  std::string err;
  switch (requestKind) {
    case Kind::Connect:
    case Kind::ConnectExternal:
      if (!rd.GetI32(r.OperatorId) || !rd.GetI32(r.SessionId)) return "truncated connect reply";
      break;
    case Kind::Call: {
      err = DecodeValue(rd, r.Result, 0);
      if (!err.empty()) return err;
      uint32_t n;
      if (!rd.GetU32(n)) return "truncated output count";
      if (n > MaxParams || n > rd.Remaining() / MinValueSize) return "bad output count";
      r.Outputs.resize(n);
      for (Value& v : r.Outputs) {
        err = DecodeValue(rd, v, 0);
        if (!err.empty()) return err;
      }
      break;
    }
    case Kind::EventCheck: {
      uint32_t n;
      if (!rd.GetU32(n)) return "truncated event count";
      if (n > MaxEvents || n > rd.Remaining() / (MinValueSize + 4)) return "bad event count";
      r.Events.resize(n);
      for (Event& e : r.Events) {
        if (!rd.GetText(e.Name)) return "truncated event name";
        err = DecodeValue(rd, e.Param, 0);
        if (!err.empty()) return err;
      }
      break;
    }
    default:
      break;
  }
  if (!rd.AtEnd()) return "trailing bytes after the reply";
  return {};
}

}  // namespace nqw::wire
