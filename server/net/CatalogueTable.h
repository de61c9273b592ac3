#pragma once
// The message catalogue as the build compiles it into the server: every
// client message (number, text, cause, action) and every message parameter
// name, in the catalogue's order. Each table ends with a row of nulls.
#include <cstddef>

namespace catalogue {

struct Message {
  int Number;
  const char* Text;
  const char* Cause;
  const char* Action;
};

struct Param {
  int Id;
  const char* Name;
};

extern const Message kMessages[];
extern const std::size_t kMessageCount;
extern const Param kParams[];
extern const std::size_t kParamCount;

}  // namespace catalogue
