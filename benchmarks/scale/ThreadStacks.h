// Where a run that stopped moving waits: every thread's stack of the
// processes (the program's, the server's), on the standard error.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace scale_stacks {

inline void printStacks(std::initializer_list<pid_t> pids) {
  for (const pid_t pid : pids) {
    if (pid == 0) continue;
    const std::string command = "gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'set pagination off' -ex 'thread apply all bt 30' 1>&2 2>/dev/null";
    std::fprintf(stderr, "---- stacks of %d\n", static_cast<int>(pid));
    std::fflush(stderr);
    (void)std::system(command.c_str());
  }
}

}  // namespace scale_stacks
