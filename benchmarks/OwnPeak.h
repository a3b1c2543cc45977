// The peak resident memory of one process alone. The kernel's figure for a
// child that ended (wait4's ru_maxrss) is the largest of it and of every
// descendant it waited for: a program that starts and reaps a browser of
// its own reports the browser's peak when that is the larger. Its high-water
// mark (VmHWM) is its own; it only grows, so the last reading before the
// program ends is its peak, short of what it takes in its last moment.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace own_peak {

// The process's high-water mark in KiB; 0 once it is gone (or a zombie).
inline long highWaterKiB(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* status = std::fopen(path, "r");
  if (!status) return 0;
  long kib = 0;
  char line[256];
  while (std::fgets(line, sizeof line, status))
    if (std::strncmp(line, "VmHWM:", 6) == 0) {
      kib = std::atol(line + 6);
      break;
    }
  std::fclose(status);
  return kib;
}

// Follows the child until it has ended (left unreaped, for the caller's
// wait4), every `everyMicroseconds`; its own peak in KiB, 0 when it ended
// before the first reading.
inline long followUntilEnd(pid_t pid, useconds_t everyMicroseconds = 5000) {
  long peak = 0;
  while (true) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == pid)
      return peak;
    const long now = highWaterKiB(pid);
    if (now > peak) peak = now;
    usleep(everyMicroseconds);
  }
}

}  // namespace own_peak
