#pragma once
// A crash is never silent: on a fatal signal the program writes one line
// naming the signal and then its backtrace to standard error (which the run
// command keeps in the program's log), and ends by that signal as it would
// have. The handler runs on a stack of its own, so a stack that ran out
// (endless recursion) is reported too.
#include <execinfo.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <cstdlib>

namespace fatalsignal {

inline const char*& ProgramName() {
  static const char* name = "program";
  return name;
}

inline void Write(const char* text) {
  if (text) [[maybe_unused]] auto n = ::write(STDERR_FILENO, text, strlen(text));
}

inline void Handle(int sig) {
  // Only calls that are safe in a signal handler: write, backtrace and raise.
  char number[12];
  int i = sizeof number - 1;
  number[i] = '\0';
  int s = sig;
  do number[--i] = char('0' + s % 10);
  while ((s /= 10) > 0 && i > 0);
  Write(ProgramName());
  Write(": fatal signal ");
  Write(number + i);
  Write(" (");
  Write(sigabbrev_np(sig));
  Write("); its backtrace follows\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, STDERR_FILENO);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// Installs the report for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
inline void Install(const char* program) {
  ProgramName() = program;
  // backtrace loads what it needs on its first call: done here, not in the handler.
  void* warm[1];
  backtrace(warm, 1);
  static char stack[64 * 1024];
  stack_t alt{};
  alt.ss_sp = stack;
  alt.ss_size = sizeof stack;
  sigaltstack(&alt, nullptr);
  struct sigaction action {};
  action.sa_handler = Handle;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &action, nullptr);
}

}  // namespace fatalsignal
