// The server as a program (what the roads and the benchmarks start): a
// normal end leaves nothing behind in the temporary folder it was given,
// and what it counts and notes of its connections is what they carried.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/VerifyingTlsClient.h"

namespace corvane::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) out.push_back(e.path().string());
  return out;
}

std::string contentsOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The program with those arguments and that environment, up once it has
// printed its first line (its ports).
class RunningServer {
 public:
  RunningServer(std::vector<std::string> arguments, std::vector<std::string> environment) {
    std::vector<char*> argv{const_cast<char*>(CORVANE_TEST_SERVER_PROGRAM)};
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    int toServer[2], fromServer[2];
    if (::pipe2(toServer, O_CLOEXEC) != 0 || ::pipe2(fromServer, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(toServer[0], STDIN_FILENO);
      ::dup2(fromServer[1], STDOUT_FILENO);
      ::execve(CORVANE_TEST_SERVER_PROGRAM, argv.data(), envp.data());
      ::_exit(127);
    }
    ::close(toServer[0]);
    ::close(fromServer[1]);
    in_ = toServer[1];
    char c = 0;
    while (::read(fromServer[0], &c, 1) == 1 && c != '\n') line += c;
    ::close(fromServer[0]);
  }
  ~RunningServer() { end(); }

  // The port it printed for the service ("korp", "vlsp"), or 0.
  int port(const std::string& service) const {
    const auto at = line.find(service + "=");
    return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + service.size() + 1);
  }
  // Ends it as the roads do, closing its standard input: its exit status,
  // -1 when it did not exit by itself.
  int end() {
    if (pid_ <= 0) return -1;
    ::close(in_);
    int status = 0;
    const bool reaped = ::waitpid(pid_, &status, 0) == pid_;
    pid_ = 0;
    return reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string line;

 private:
  pid_t pid_ = -1;
  int in_ = -1;
};

std::vector<std::string> currentEnvironment() {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  return environment;
}

TEST(ServerProgram, ANormalEndLeavesNothingInTheTemporaryFolder) {
  const TempDir temporary;
  // Its own temporary folder only: not the test process's, which the test
  // main would clean up whatever the program left.
  std::vector<std::string> environment;
  for (const std::string& entry : currentEnvironment())
    if (entry.rfind("TMPDIR=", 0) != 0 && entry.rfind("CORVANE_TEST_PARENT_DIR=", 0) != 0) environment.push_back(entry);
  environment.push_back("TMPDIR=" + temporary.path());
  RunningServer server({}, environment);
  // Up once it prints its ports; its contents folder is made by then.
  EXPECT_NE(server.line.find("korp="), std::string::npos) << server.line;
  EXPECT_FALSE(entriesOf(temporary.path()).empty()) << "the running server keeps its contents there";
  EXPECT_EQ(server.end(), 0);  // the end of its standard input ends it
  EXPECT_EQ(entriesOf(temporary.path()), std::vector<std::string>{});
}

TEST(ServerProgram, CountsAndNotesEachServicesConnectionsAndHandshakes) {
  const TempDir folder;
  const std::string ca = folder.path() + "/ca.pem", counts = folder.path() + "/counts.txt",
                    answers = folder.path() + "/answers.txt";
  RunningServer server({"--https", "--ca-file", ca, "--keep-connections", "--counts-file", counts,
                        "--answer-times-file", answers},
                       currentEnvironment());
  const int korp = server.port("korp");
  ASSERT_GT(korp, 0) << server.line;
  const std::string caPem = contentsOf(ca);
  const std::string config = "/v1/auth1?method=getconfig";
  SSL_SESSION* session = nullptr;
  {
    VerifyingTlsClient first(caPem, "127.0.0.1", korp);
    ASSERT_TRUE(first.connected());
    EXPECT_EQ(first.send("POST", config), "HTTP/1.1 200 OK");
    EXPECT_EQ(first.send("POST", config), "HTTP/1.1 200 OK");
    session = first.session();
  }
  {
    VerifyingTlsClient again(caPem, "127.0.0.1", korp, session);
    ASSERT_TRUE(again.connected());
    EXPECT_TRUE(again.resumed());
    EXPECT_EQ(again.send("POST", config), "HTTP/1.1 200 OK");
  }
  SSL_SESSION_free(session);
  EXPECT_FALSE(fs::exists(counts)) << "written at the end";
  ASSERT_EQ(server.end(), 0);
  EXPECT_EQ(contentsOf(counts),
            "korp requests=3 connections=2 tls_full=1 tls_resumed=1\n"
            "vlsp requests=0 connections=0 tls_full=0 tls_resumed=0\n"
            "storage requests=0 connections=0 tls_full=0 tls_resumed=0\n");
  // Each answer's line ends with its connection, its place on it and the
  // connection's handshake.
  std::vector<std::string> ends;
  std::istringstream lines(contentsOf(answers));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    ASSERT_EQ(w.size(), 9u) << line;
    EXPECT_EQ(w[2] + " " + w[3] + " " + w[4] + " " + w[5], "korp POST /v1/auth1 getconfig") << line;
    ends.push_back(w[6] + " " + w[7] + " " + w[8]);
  }
  EXPECT_EQ(ends, (std::vector<std::string>{"1 1 full", "1 2 full", "2 1 resumed"}));
}

}  // namespace
}  // namespace corvane::test
