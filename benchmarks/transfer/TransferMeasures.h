// What the transfer benchmarks measure and how: files no compression would
// shrink, sizes, peak resident memory, processor time, medians, and a curl
// run with its own time and memory.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "benchmarks/transfer/Require.h"

extern char** environ;

namespace transfer_measures {

inline constexpr std::int64_t kMiB = 1 << 20;

struct Run {
  double seconds = 0;
  double cpuSeconds = 0;
  double peakMiB = 0;
  // The program's alone, without what it started (OwnPeak.h); the kernel's
  // peak when the program ended before it could be read.
  double ownPeakMiB = 0;
};


// Writes `size` bytes (a whole number of MiB) that no compression would
// shrink, unless the file is there already.
inline void writeIncompressibleFile(const std::string& path, std::int64_t size) {
  if (std::filesystem::exists(path)) return;
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint64_t> block(kMiB / 8);
  std::uint64_t x = 0x9E3779B97F4A7C15ull;
  for (std::int64_t written = 0; written < size; written += kMiB) {
    for (auto& v : block) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      v = x;
    }
    out.write(reinterpret_cast<const char*>(block.data()), kMiB);
  }
  require(static_cast<bool>(out), "the source file cannot be written");
}

inline std::int64_t fileSize(const std::string& path) {
  std::error_code ec;
  auto n = std::filesystem::file_size(path, ec);
  return ec ? -1 : static_cast<std::int64_t>(n);
}

// Peak resident memory of this process since the last reset, in MiB.
inline void resetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }
inline double peakMemoryMiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return -1;
}

inline double processorSeconds(int who) {
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Runs curl with these arguments (after "curl") to its end: its wall time,
// and curl's own processor time and peak resident memory. curl is started
// by measured_run, so that its peak is not this process's (see there).
inline Run runCurlWith(const std::vector<std::string>& arguments);

// The same for any program (a path or a name on the search path).
inline Run runProgramWith(const std::string& program, const std::vector<std::string>& arguments);

inline Run runCurlWith(const std::vector<std::string>& arguments) { return runProgramWith("curl", arguments); }

inline Run runProgramWith(const std::string& program, const std::vector<std::string>& arguments) {
  int report[2];
  require(pipe2(report, O_CLOEXEC) == 0, "no pipe for the figures");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The write end, without close-on-exec, under another number in the child.
  const int childEnd = report[1] == 3 ? 4 : 3;
  posix_spawn_file_actions_adddup2(&actions, report[1], childEnd);
  std::vector<std::string> args = {CORVANE_MEASURED_RUN, std::to_string(childEnd), program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(report[1]);
  if (spawned != 0) ::close(report[0]);
  require(spawned == 0, program + " cannot be started");
  std::string line;
  char buffer[128];
  for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(report[0]);
  int status = 0;
  require(waitpid(pid, &status, 0) == pid, program + " was lost");
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  require(WIFEXITED(status) && WEXITSTATUS(status) == 0, program + " failed");
  int code = -1;
  double user = 0, system = 0, peakKiB = 0, ownPeakKiB = 0;
  require(std::sscanf(line.c_str(), "%d %lf %lf %lf %lf", &code, &user, &system, &peakKiB, &ownPeakKiB) == 5 &&
              code == 0,
          program + "'s figures are missing");
  run.cpuSeconds = user + system;
  run.peakMiB = peakKiB / 1024.0;
  run.ownPeakMiB = (ownPeakKiB > 0 ? ownPeakKiB : peakKiB) / 1024.0;
  return run;
}

// The iterations of a benchmark of `size` bytes: ours and another road's
// (named `other`) run once each, in alternating order so that neither side
// always meets a warm cache; the iteration's time is ours. Counters: ratio
// (median of the other's time / ours; 1 = as fast) and min_ratio, MiB/s and
// <other>_MiB/s (medians), peak_MiB and <other>_peak_MiB (largest), cpu_s
// and <other>_cpu_s (medians).
template <class Ours, class Others>
void alternateRuns(benchmark::State& state, std::int64_t size, Ours runOurs, Others runOther, const std::string& other) {
  std::vector<double> ratios, ours, theirs, cpu, otherCpu;
  double peak = 0, otherPeak = 0;
  int round = 0;
  for (auto _ : state) {
    Run mine, their;
    if (round++ % 2 == 0) {
      mine = runOurs();
      their = runOther();
    } else {
      their = runOther();
      mine = runOurs();
    }
    state.SetIterationTime(mine.seconds);
    ratios.push_back(their.seconds / mine.seconds);
    ours.push_back(mine.seconds);
    theirs.push_back(their.seconds);
    cpu.push_back(mine.cpuSeconds);
    otherCpu.push_back(their.cpuSeconds);
    peak = std::max(peak, mine.peakMiB);
    otherPeak = std::max(otherPeak, their.peakMiB);
  }
  const double mib = static_cast<double>(size) / kMiB;
  state.counters["ratio"] = median(ratios);
  state.counters["min_ratio"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
  state.counters["MiB/s"] = mib / median(ours);
  state.counters[other + "_MiB/s"] = mib / median(theirs);
  state.counters["peak_MiB"] = peak;
  state.counters[other + "_peak_MiB"] = otherPeak;
  state.counters["cpu_s"] = median(cpu);
  state.counters[other + "_cpu_s"] = median(otherCpu);
}

// The same against curl (counters curl_MiB/s, curl_peak_MiB, curl_cpu_s).
template <class Ours, class Curls>
void alternateWithCurl(benchmark::State& state, std::int64_t size, Ours runOurs, Curls runCurl) {
  alternateRuns(state, size, std::move(runOurs), std::move(runCurl), "curl");
}

// Registers `name` for 64 MiB (8 rounds) and 1 GiB (4 rounds, unless
// told not to), and 4 GiB (2 rounds) when asked, timed by the iterations
// themselves.
template <class Body>
void registerBySize(const char* name, Body body, bool withFourGiB = false, bool withOneGiB = true) {
  std::vector<std::pair<int, int>> sizes = {{64, 8}};
  if (withOneGiB) sizes.emplace_back(1024, 4);
  if (withFourGiB) sizes.emplace_back(4096, 2);
  for (const auto& [mib, rounds] : sizes)
    benchmark::RegisterBenchmark(name, body)->Arg(mib)->Iterations(rounds)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// Runs what is registered, as the command line asks; false for arguments
// it does not know.
inline bool runRegisteredBenchmarks(int& argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return true;
}

}  // namespace transfer_measures
