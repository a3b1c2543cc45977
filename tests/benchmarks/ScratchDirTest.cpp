// However a benchmark ends, it leaves nothing in the temporary folder: its
// scratch folders and the test support's folders go with the run's folder.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace {

struct Ending {
  const char* how;
  int status;  // as the shell reports it: 128 + the signal that ended it
};

TEST(ScratchDir, NoWayOfEndingLeavesAFolderBehind) {
  for (const Ending& e : {Ending{"return", 1}, Ending{"exit", 3}, Ending{"throw", 128 + SIGABRT}, Ending{"quick", 0}}) {
    SCOPED_TRACE(e.how);
    corvane::test::TempDir tmp;
    const std::string cmd = "TMPDIR='" + tmp.path() + "' '" SCRATCH_DIR_PROBE "' " + e.how + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::vector<std::string> made;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) made.emplace_back(line, std::strcspn(line, "\n"));
    const int st = pclose(p);
    EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, e.status);
    ASSERT_EQ(made.size(), 2u);
    for (const auto& folder : made) EXPECT_EQ(folder.rfind(tmp.path() + "/", 0), 0u) << folder << " is elsewhere";
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(tmp.path())) left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
  }
}

}  // namespace
