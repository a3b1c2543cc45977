// The scale benchmarks' runs: the program itself (CORVANE_PROGRAM), fresh
// on a fresh home, driven by a script on the virtual clock as a person taps,
// against the local Corvane (CORVANE_TEST_SERVER) in a process of its own
// over HTTPS, keeping its connections, whose folder "scale" holds the run's
// entries; at 127.0.0.1 unless transfer_measures::serverNetwork() says
// otherwise. What a run cost
// is the program's own: its processor time and its wall time, read from the
// kernel when it ends, and its peak resident memory, followed while it runs
// (the kernel's would be the page engine's it starts when that is larger);
// the server's work is in none of them.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchmarks/OwnPeak.h"
#include "benchmarks/ScratchDir.h"
#include "benchmarks/scale/ThreadStacks.h"
#include "benchmarks/transfer/ServerProcess.h"

extern char** environ;

namespace scale_road {

using transfer_measures::require;
using transfer_measures::ServerProcess;

// The version an old server reports: the old generation serves it.
inline constexpr const char* kOldServerVersion = "5.2.1-20190101-1000";
inline constexpr const char* kPassword = "alice-test-fixture-1";

enum class Generation { New, Old };
inline const char* nameOf(Generation g) { return g == Generation::New ? "new" : "old"; }

// A server whose folder "scale" in alice's own library holds `entries`
// files, with the package the program runs from (its public key added).
class ScaleServer {
 public:
  ScaleServer(Generation generation, long entries) : generation_(generation), entries_(entries) {
    namespace fs = std::filesystem;
    package_ = dir_.path() + "/package";
    fs::copy(CORVANE_PACKAGE_DIR, package_, fs::copy_options::recursive);
    std::vector<std::string> args = {"--https", "--ca-file", dir_.path() + "/ca.pem", "--sign-in-key-file",
                                     package_ + "/public_key.der", "--scale-folder",
                                     "scale:" + std::to_string(entries), "--answer-times-file", answerTimes()};
    if (generation == Generation::Old) args.insert(args.end(), {"--server-version", kOldServerVersion});
    // A real server keeps its connections: one that closes each would cost
    // the program a handshake a request.
    args.push_back("--keep-connections");
    server_ = std::make_unique<ServerProcess>(args);
  }
  Generation generation() const { return generation_; }
  long entries() const { return entries_; }
  int port(const char* service) const { return server_->ports.at(service); }
  pid_t pid() const { return server_->pid(); }
  const std::string& package() const { return package_; }
  std::string caFile() const { return dir_.path() + "/ca.pem"; }
  // One line per answer the server gave (the storage service's downloads
  // among them); each run starts it afresh.
  std::string answerTimes() const { return dir_.path() + "/answers.txt"; }
  void clearAnswerTimes() const { std::ofstream(answerTimes(), std::ios::trunc); }

 private:
  ScratchDir dir_;
  Generation generation_;
  long entries_;
  std::string package_;
  std::unique_ptr<ServerProcess> server_;
};

struct Cost {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  // The program's own (OwnPeak.h), and the kernel's figure beside it.
  double peakMiB = 0;
  double kernelPeakMiB = 0;
};

// The sign-in and the way into the folder "scale", for the generation.
inline std::string intoScaleFolder(Generation generation) {
  std::ostringstream s;
  s << "idle\n"
    << "type text:请输入账号 alice\n"
    << "type text:请输入密码 " << kPassword << "\n"
    << "tap 登录\n"
    << "idle\n";
  if (generation == Generation::New) {
    // The feature guide's five steps, the library, the guide's last step.
    for (int i = 0; i < 5; ++i) s << "tap path:0/0/2\n";
    s << "tap Alice\nidle\ntap path:0/0/2\ntap scale\nidle\n";
  } else {
    s << "tap text:Alice\nidle\ntap text:scale\nidle\n";
  }
  return s.str();
}

// In the folder: multi-select (the navigation bar's button, a picture
// without a text), all selected, the tool bar's panel and its "下载"
// (tag 1); the same taps in both generations, at their own places.
inline std::string selectAllAndDownload(Generation generation) {
  const char* multiSelect = generation == Generation::New ? "path:0/0/0/0/0/1/3/0/0" : "path:0/0/0/0/0/0/3/0/0";
  return std::string("tap ") + multiSelect + "\ntap 全选\ntap 更多操作...\nidle\ntap tag:1\nidle\n";
}

// How many files the storage service has served whole so far.
inline long storageDownloads(const std::string& answerTimes) {
  std::ifstream in(answerTimes);
  long n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find(" storage GET /objects/") != std::string::npos) ++n;
  return n;
}

// Runs the program on a fresh home with the commands of `road` (its
// "expect" lines fail the run when the screen does not show what they
// name). With `downloads`, the program is then told to wait ("idle") until
// the storage service has served that many files, then runs `then`; a
// person's wait for a batch has quiet moments that a single "idle" would
// take for its end. Throws when the run failed, or when no file came for
// ten minutes.
inline Cost runRoad(const ScaleServer& server, const std::string& road, long downloads = 0,
                    const std::string& then = "") {
  ScratchDir run;
  const std::string home = run.path() + "/home";
  std::filesystem::create_directories(home + "/Documents");
  std::filesystem::permissions(home, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
  {
    std::ofstream settings(home + "/Documents/Data.txt");
    settings << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
             << "\t<key>ip</key>\n\t<string>" << transfer_measures::serverNetwork().address << "</string>\n"
             << "\t<key>korp</key>\n\t<integer>" << server.port("korp") << "</integer>\n"
             << "\t<key>vlspformat</key>\n\t<integer>" << server.port("vlsp") << "</integer>\n"
             << "\t<key>UseHttps</key>\n\t<true/>\n</dict>\n</plist>\n";
  }
  const std::string log = run.path() + "/output.txt";

  std::vector<std::string> args = {CORVANE_PROGRAM, "--virtual-clock", "--home", home, "--resources",
                                   server.package()};
  // SCALE_RUN_UNDER="heaptrack -o /tmp/x" runs the program under a profiler
  // (its figures are then the profiler's too).
  if (const char* under = std::getenv("SCALE_RUN_UNDER")) {
    std::vector<std::string> words;
    std::istringstream in(under);
    for (std::string w; in >> w;) words.push_back(w);
    args.insert(args.begin(), words.begin(), words.end());
  }
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("SSL_CERT_FILE=", 0) != 0) env.emplace_back(*e);
  env.push_back("SSL_CERT_FILE=" + server.caFile());
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int in[2];
  require(pipe2(in, O_CLOEXEC) == 0, "no pipe for the program");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  require(spawned == 0, "the program cannot be started");
  signal(SIGPIPE, SIG_IGN);
  auto say = [&](const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = write(in[1], text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  };
  say(road);
  long ownPeakKiB = 0;
  if (downloads > 0) {
    // The next wait goes in once the program took the last one: it always
    // has one to run, and never a pile of them.
    auto lastCount = std::chrono::steady_clock::now();
    // A batch that stopped moving is told with the stacks of the program
    // and the server, once, and fails the run when it does not go on. While
    // a large batch writes its records a file comes only now and then.
    constexpr int kStallTold = 120, kStallFails = 600;
    long served = -1;
    auto moved = lastCount;
    bool toldStall = false;
    while (true) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastCount >= std::chrono::milliseconds(200)) {
        const long count = storageDownloads(server.answerTimes());
        if (count >= downloads) break;
        if (count != served) {
          if (toldStall) std::fprintf(stderr, "moved again to %ld\n", count);
          served = count;
          moved = now;
          toldStall = false;
        } else if (!toldStall && now - moved >= std::chrono::seconds(kStallTold)) {
          toldStall = true;
          std::fprintf(stderr, "no file served for %d s after %ld of %ld\n", kStallTold, count, downloads);
          scale_stacks::printStacks({pid, server.pid()});
        } else if (now - moved >= std::chrono::seconds(kStallFails)) {
          kill(pid, SIGKILL);
          waitpid(pid, nullptr, 0);
          throw std::runtime_error("the batch stopped at " + std::to_string(count) + " of " + std::to_string(downloads));
        }
        lastCount = now;
      }
      ownPeakKiB = std::max(ownPeakKiB, own_peak::highWaterKiB(pid));
      int status = 0;
      require(waitpid(pid, &status, WNOHANG) == 0, "the program ended before every file was downloaded");
      int unread = 0;
      if (ioctl(in[1], FIONREAD, &unread) == 0 && unread == 0) say("idle\n");
      usleep(2000);
    }
    say("idle\n" + then);
  }
  say("quit\n");
  close(in[1]);
  ownPeakKiB = std::max(ownPeakKiB, own_peak::followUntilEnd(pid));
  int status = 0;
  rusage usage{};
  require(wait4(pid, &status, 0, &usage) == pid, "the program's end was not seen");
  Cost cost;
  cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                    (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  cost.kernelPeakMiB = usage.ru_maxrss / 1024.0;
  cost.peakMiB = ownPeakKiB > 0 ? ownPeakKiB / 1024.0 : cost.kernelPeakMiB;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::ifstream text(log);
    std::string all((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
    if (all.size() > 4000) all = "..." + all.substr(all.size() - 4000);
    throw std::runtime_error("the program's run failed (status " + std::to_string(status) + "):\n" + all);
  }
  return cost;
}

}  // namespace scale_road
