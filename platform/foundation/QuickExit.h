// Ending a process without its exit handlers: network workers are detached
// and may still be inside a transfer, and the handlers would tear the TLS
// library down under them. The leak checker of a sanitized build also runs
// from an exit handler, so it is run here first.
#pragma once

#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define CORVANE_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define CORVANE_LEAK_CHECKS 1
#endif
#endif
#if defined(CORVANE_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace ns {

// Flushes standard output and error, reports leaks (and fails the process
// when there are any) in a sanitized build, then ends the process with
// status, running only what was registered with at_quick_exit (threads of
// the program's own stopping). Standard input is left alone: a thread
// waiting there for a line holds it, and flushing every stream would wait
// for that line.
[[noreturn]] inline void quickExit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
#if defined(CORVANE_LEAK_CHECKS)
  __lsan_do_leak_check();
#endif
  std::quick_exit(status);
}

}  // namespace ns
