#include "server/net/CallLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace corvex {

namespace {
void AppendText(std::string& out, std::string_view s) {
  out += '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void AppendValue(std::string& out, nqw::wire::Item v) {
  using namespace nqw::wire;
  if (v.Null()) {
    out += "null";
    return;
  }
  char buf[40];
  switch (BaseType(v.Type())) {
    case TInt: out += std::to_string(v.Int()); break;
    case TReal: std::snprintf(buf, sizeof buf, "%.17g", v.Real()); out += buf; break;
    case TText: AppendText(out, v.Text()); break;
    default:
      out += '[';
      for (size_t i = 0; i < v.Size(); ++i) {
        if (i) out += ',';
        AppendValue(out, v.At(i));
      }
      out += ']';
      break;
  }
}
}  // namespace

std::string FormatCall(const svc::Service& def, int32_t sessionId, const std::vector<nqw::wire::Value>& params,
                       const std::function<bool(int32_t)>& secretFact) {
  constexpr const char* Masked = "******";
  // Whether the fact key at element j of input p's fact input (any element of a single key) is a password's.
  auto secretAt = [&](const svc::Param& p, size_t j, bool element) {
    if (!secretFact || p.FactParam == 0 || p.FactParam > params.size()) return false;
    const nqw::wire::Item keys = params[p.FactParam - 1].View();
    if (!nqw::wire::IsArrayBase(nqw::wire::BaseType(keys.Type()))) return secretFact(keys.Int());
    return element && j < keys.Size() && secretFact(keys.At(j).Int());
  };
  std::string line(def.Name);
  line += " session=" + std::to_string(sessionId);
  for (size_t i = 0; i < params.size() && i < def.Params.size(); ++i) {
    const svc::Param& p = def.Params[i];
    if (p.Direction != svc::Dir::In) continue;
    line += ' ' + std::to_string(i + 1) + '=';
    const nqw::wire::Item v = params[i].View();
    if (p.Secret) {
      line += Masked;
    } else if (p.FactParam != 0 && svc::IsArray(p.ParamType) && !v.Null()) {
      line += '[';
      for (size_t j = 0; j < v.Size(); ++j) {
        if (j) line += ',';
        if (secretAt(p, j, true))
          line += Masked;
        else
          AppendValue(line, v.At(j));
      }
      line += ']';
    } else if (p.FactParam != 0 && secretAt(p, 0, false)) {
      line += Masked;
    } else {
      AppendValue(line, v);
    }
  }
  return line;
}

std::string FormatRecords(const std::string& name, int32_t sessionId, const std::vector<nqw::wire::Value>& params) {
  std::string line = name + " session=" + std::to_string(sessionId) + " records=" + std::to_string(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    if (params[i].Type & (nqw::wire::FlagReturned | nqw::wire::FlagOutput)) continue;
    line += ' ' + std::to_string(i + 1) + '=';
    AppendValue(line, params[i].View());
  }
  return line;
}

CallLog::~CallLog() {
  if (FFd >= 0) ::close(FFd);
}

bool CallLog::Open(const std::string& file) {
  FFd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return FFd >= 0;
}

void CallLog::Write(const std::string& line) {
  if (FFd < 0) return;
  // One write per line, unbuffered and without a lock of ours: the file is
  // opened for appending, so lines of sessions writing at once never mix,
  // and each is in the file before its call is answered (tests read it then).
  std::string out;
  out.reserve(line.size() + 1);
  out += line;
  out += '\n';
  const char* p = out.data();
  size_t left = out.size();
  while (left > 0) {
    const ssize_t n = ::write(FFd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // a full disk loses the line, not the call
    p += n;
    left -= static_cast<size_t>(n);
  }
}

}  // namespace corvex
