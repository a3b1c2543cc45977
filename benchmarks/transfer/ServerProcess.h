// corvane-test-server (CORVANE_TEST_SERVER, the program's path) as a child
// process for the engine benchmarks: its ports, hosted files and alice's own
// library from the line it prints first.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/transfer/Require.h"

namespace transfer_measures {

// How the engine benchmarks reach their servers: 127.0.0.1 over plain HTTP,
// unless their command line says otherwise (tools/latency-bench runs them
// across a delayed link): the servers' address, HTTPS with the test CA each
// server writes to a file of its own, and the words that start each server
// (e.g. "ip netns exec NAME").
struct ServerNetwork {
  std::string address = "127.0.0.1";
  bool https = false;
  std::vector<std::string> prefix;
  std::string scheme() const { return https ? "https" : "http"; }
};

inline ServerNetwork& serverNetwork() {
  static ServerNetwork network;
  return network;
}

// corvane-test-server in a process of its own; it serves until its standard
// input closes.
class ServerProcess {
 public:
  // With HTTPS, the server writes its test CA to caFile.
  ServerProcess(const std::vector<std::string>& arguments, const std::string& caFile = {}) {
    int in[2], out[2];
    // Close-on-exec: a second server must not hold this one's standard
    // input open, or closing it would not end this one.
    require(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0, "no pipes for the server");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, in[1]);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const ServerNetwork& network = serverNetwork();
    std::vector<std::string> args = network.prefix;
    args.push_back(CORVANE_TEST_SERVER);
    if (network.address != "127.0.0.1") args.insert(args.end(), {"--address", network.address});
    if (network.https) {
      require(!caFile.empty(), "an HTTPS server needs a file for its CA");
      args.insert(args.end(), {"--https", "--ca-file", caFile});
    }
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    stdin_ = in[1];
    require(spawned == 0, "corvane-test-server cannot be started");
    // The first line names the ports and the hosted files.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      const auto eq = word.find('=');
      if (eq == std::string::npos) continue;
      const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
      if (key == "hosted") {
        hosted.push_back(value);
      } else if (key == "home") {
        home = value;
      } else {
        ports[key] = std::stoi(value);
      }
    }
    require(ports.count("korp") && ports.count("vlsp"), "the server named no ports: " + line);
  }
  ~ServerProcess() {
    close(stdin_);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  std::map<std::string, int> ports;
  std::vector<std::string> hosted;
  std::string home;  // docid of alice's own library
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  int stdin_ = -1;
};

}  // namespace transfer_measures
