// The server as a program (what the roads and the benchmarks start): a
// normal end leaves nothing behind in the temporary folder it was given.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) out.push_back(e.path().string());
  return out;
}

TEST(ServerProgram, ANormalEndLeavesNothingInTheTemporaryFolder) {
  const TempDir temporary;
  // Its own temporary folder only: not the test process's, which the test
  // main would clean up whatever the program left.
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("CORVANE_TEST_PARENT_DIR=", 0) != 0) environment.push_back(entry);
  }
  environment.push_back("TMPDIR=" + temporary.path());
  std::vector<char*> envp;
  for (auto& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  int toServer[2], fromServer[2];
  ASSERT_EQ(::pipe2(toServer, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(fromServer, O_CLOEXEC), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(toServer[0], STDIN_FILENO);
    ::dup2(fromServer[1], STDOUT_FILENO);
    ::execle(CORVANE_TEST_SERVER_PROGRAM, CORVANE_TEST_SERVER_PROGRAM, static_cast<char*>(nullptr), envp.data());
    ::_exit(127);
  }
  ::close(toServer[0]);
  ::close(fromServer[1]);
  // Up once it prints its ports; its contents folder is made by then.
  std::string line;
  char c = 0;
  while (::read(fromServer[0], &c, 1) == 1 && c != '\n') line += c;
  EXPECT_NE(line.find("korp="), std::string::npos) << line;
  EXPECT_FALSE(entriesOf(temporary.path()).empty()) << "the running server keeps its contents there";
  ::close(toServer[1]);  // the end of its standard input ends it
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ::close(fromServer[0]);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace corvane::test
