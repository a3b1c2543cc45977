// Runs a program and reports its own processor time and peak resident
// memory. A child started straight from a benchmark would inherit the
// benchmark's peak: the kernel counts the memory a process had when it ran
// its new program. Started from this small process instead, the child's
// peak is its own (or this program's few pages, whichever is larger).
//
//   measured_run FD PROGRAM ARGUMENTS...
// writes "exit user_seconds system_seconds peak_KiB own_peak_KiB\n" to FD and
// exits with the program's exit status (125 when it could not be started).
// peak_KiB is the kernel's (the largest of the program and of what it
// started and waited for); own_peak_KiB the program's alone (OwnPeak.h).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "benchmarks/OwnPeak.h"

extern char** environ;

int main(int argc, char** argv) {
  if (argc < 3) return 125;
  const int fd = std::atoi(argv[1]);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[2], nullptr, nullptr, argv + 2, environ) != 0) return 125;
  const long ownPeak = own_peak::followUntilEnd(pid);
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 125;
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%d %ld.%06ld %ld.%06ld %ld %ld\n", code,
                              static_cast<long>(usage.ru_utime.tv_sec), static_cast<long>(usage.ru_utime.tv_usec),
                              static_cast<long>(usage.ru_stime.tv_sec), static_cast<long>(usage.ru_stime.tv_usec),
                              usage.ru_maxrss, ownPeak);
  if (n <= 0 || ::write(fd, line, static_cast<std::size_t>(n)) != n) return 125;
  return code;
}
