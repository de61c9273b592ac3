// A fatal signal is reported with its backtrace before the program ends by it.
#include <gtest/gtest.h>

#include "platform/rtl/FatalSignal.h"

namespace {

// Never set: the compiler cannot tell that Deeper never returns.
volatile bool gBottom = false;

// Calls itself until the stack runs out, as the endless loop of two key handlers once did.
int Deeper(int depth) {
  volatile char pad[256];
  pad[0] = char(depth);
  if (gBottom) return pad[0];
  return Deeper(depth + 1) + pad[0];
}

TEST(FatalSignalDeathTest, ASignalIsNamedWithItsBacktraceAndStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* Name;
    int Signal;
    void (*Cause)();
    const char* Reported;
  } cases[] = {
      {"segmentation fault", SIGSEGV, [] { ::raise(SIGSEGV); }, "fatal signal 11 \\(SEGV\\)"},
      {"abort", SIGABRT, [] { std::abort(); }, "fatal signal 6 \\(ABRT\\)"},
      {"a stack that ran out", SIGSEGV, [] { Deeper(0); }, "fatal signal 11 \\(SEGV\\)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EXIT(
        {
          fatalsignal::Install("crashing");
          c.Cause();
        },
        ::testing::KilledBySignal(c.Signal),
        std::string("crashing: ") + c.Reported + "; its backtrace follows\n(.|\n)*\\[0x[0-9a-f]+\\]");
  }
}

}  // namespace
