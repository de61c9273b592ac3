#include "platform/nqw32/wire/EnvAddress.h"

#include <algorithm>

namespace nqw::wire {

namespace {
void RemoveAll(std::string& s, char c) { s.erase(std::remove(s.begin(), s.end(), c), s.end()); }
std::string Before(const std::string& s, char c) {
  size_t p = s.find(c);
  return p == std::string::npos ? s : s.substr(0, p);
}
}  // namespace

void SplitWsnAddr(std::string value, std::string& host, std::string& port) {
  RemoveAll(value, '"');
  std::string address = value;
  if (value.find('|') != std::string::npos || value.find(',') != std::string::npos) {
    RemoveAll(value, '(');
    RemoveAll(value, ')');
    address = Before(Before(value, ','), '|');
  }
  RemoveAll(address, '/');
  size_t colon = address.find(':');
  host = address.substr(0, colon);
  port = colon == std::string::npos ? std::string() : Before(address.substr(colon + 1), ':');
}

}  // namespace nqw::wire
