#include "tests/matrix/FaultMatrix.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/File.h"
#include "tests/matrix/Roads.h"
#include "tests/support/CorvaneRoutes.h"
#include "tests/support/DownloadBoundRows.h"
#include "tests/support/Sanitizer.h"
#include "tests/support/TemporaryFiles.h"
#include "tests/support/TestServer.h"
#include "tests/support/UploadFaultRows.h"

namespace corvane::test {

std::uint64_t memoryCapBytes() {
  if (!kUnderAddressSanitizer) return kMemoryCapBytes;
  return (kMemoryCapBytes + kSanitizerQuarantineBytes) / 8 * 9;
}

std::uint64_t diskBound(std::uint64_t clean) { return 4 * clean + kDiskSlackBytes; }

std::uint64_t diskBytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string line;
  constexpr std::string_view kKey = "write_bytes:";
  while (std::getline(io, line))
    if (line.rfind(kKey, 0) == 0) return std::stoull(line.substr(kKey.size()));
  return 0;
}

namespace {

// The process's resident memory from /proc: now, and at its peak since the
// peak was last set back.
std::uint64_t statusBytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(key, 0) == 0) {
      std::istringstream fields(line.substr(std::string(key).size()));
      std::uint64_t kib = 0;
      fields >> kib;
      return kib * 1024;
    }
  return 0;
}

void resetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// The network is silent while a request waits for no answer; past this many
// real seconds of it the virtual clock goes on to the time-out.
constexpr double kSilentNetworkSeconds = 1;
constexpr double kDefaultNetworkWait = 30;
// Virtual seconds of the program's own work after it came to rest, within
// which whatever it still sends is counted and at whose end nothing of the
// road is in flight.
constexpr double kAfterRest = 120;

// Asks of a road that set nothing going, in a row, after which it is taken
// to be stuck: a road's steps that need no answer are fewer.
constexpr int kQuietAsks = 8;

std::size_t countBound(std::size_t clean) { return 4 * std::max<std::size_t>(1, clean) + 4; }

std::string joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += (out.empty() ? "" : " | ") + t;
  return out;
}

// Runs the program's work, moving the virtual clock to its next piece of
// work whenever it is idle, until the road is at rest; false once `bound`
// virtual seconds passed or nothing is left that could bring it to rest. A
// road that acts when asked (a tap on the next row) is asked again as long
// as what it set going runs.
bool restWithin(MatrixRoad& road, double bound) {
  const double until = ns::Clock::now() + bound;
  for (;;) {
    ns::RunLoop::main().runUntilIdle();
    if (road.settled()) return true;
    if (ns::RunLoop::main().runUntilIdle() > 0) continue;
    // What the road did when asked may have needed no further work.
    if (road.settled()) return true;
    // Nor may time move while what it set going (a tap's request) is in
    // flight: the clock would jump to that request's time-out.
    if (ns::RunLoop::main().runUntilIdle() > 0) continue;
    // The program's next piece of work, else whatever it waits for next (a
    // time-out, a repeating timer).
    double next = ns::Clock::nextWorkDeadline();
    if (next < 0) next = ns::Clock::nextDeadline();
    if (next < 0) {
      // Nothing is scheduled, and the queues ran dry with no transfer left
      // (all read at one moment): no thread of the program can move the
      // road now, only the road itself when asked (a step that needs no
      // answer). It is asked while an ask may still set something going;
      // the run loop's deadlock watch would say the same, seconds later.
      for (int ask = 0;; ++ask) {
        if (road.settled()) return true;
        if (ns::RunLoop::main().runUntilIdle() > 0 || ns::Clock::nextDeadline() >= 0) break;
        if (ask == kQuietAsks) return false;
      }
      continue;
    }
    if (next > until) return false;
    ns::Clock::advance(std::max(0.0, next - ns::Clock::now()));
  }
}

struct CellRun {
  std::vector<std::string> broken;
  std::map<std::string, std::size_t> counts;
  std::set<std::string> reached;
  std::set<std::string> answeredEmptyObject;
  std::set<std::string> answeredNoBody;
  std::uint64_t written = 0;
};

CellRun run(const RoadKind& kind, const CleanRun* clean, const std::string& route, std::optional<AnswerFault> fault) {
  CellRun cell;
  auto& broken = cell.broken;
  ns::RunLoop::main().drain();
  const std::uint64_t base = statusBytes("VmRSS:");
  resetPeakMemory();
  // A download whose length nothing tells meets the URL loading's bound
  // within what a cell may write.
  LongestDownloadForTest lowered;
  {
    std::unique_ptr<MatrixRoad> road = kind.make();
    const std::vector<MatrixService> services = road->services();
    if (fault) {
      bool found = false;
      for (const auto& s : services)
        for (const RouteRule& row : s.server->routeRows())
          if (matrixRouteName(s.service, row) == route) {
            s.server->faultRoute(row, *fault);
            found = true;
          }
      if (!found) broken.push_back("no server of the road has the route");
    }
    const FileSizes temporaryBefore = temporaryFiles();
    if (fault == AnswerFault::NoAnswer) ns::Clock::setNetworkWaitLimit(kSilentNetworkSeconds);
    const std::uint64_t writtenBefore = diskBytesWritten();
    road->start();
    if (!restWithin(*road, kRestBound))
      broken.push_back("not at rest within " + std::to_string(static_cast<int>(kRestBound)) + " s (" +
                       road->outcome().state + ")");
    runAllWorkWithin(kAfterRest);
    cell.written = diskBytesWritten() - writtenBefore;
    if (clean && cell.written > diskBound(clean->written))
      broken.push_back("wrote " + std::to_string(cell.written >> 20) + " MiB to the disk (bound " +
                       std::to_string(diskBound(clean->written) >> 20) + " MiB)");
    if (ns::ActivityToken::liveCount() != 0)
      broken.push_back("still transferring " + std::to_string(static_cast<int>(kAfterRest)) + " s after rest");
    ns::Clock::setNetworkWaitLimit(kDefaultNetworkWait);

    const RoadOutcome outcome = road->outcome();
    if (!clean) {
      if (!outcome.toldDone) broken.push_back("not told done without a fault: " + joined(outcome.texts));
      if (!outcome.identical) broken.push_back("not identical without a fault (" + outcome.state + ")");
    } else if (outcome.toldDone && !outcome.identical) {
      broken.push_back("told done without a byte-identical file");
    } else if (!outcome.toldDone && outcome.texts.empty() && !outcome.handedOn && !kind.silentRoutes.count(route)) {
      broken.push_back("not done (" + outcome.state + ") and nothing told");
    }
    for (const auto& [name, size] : temporaryFilesBesides(temporaryBefore))
      if (std::find(outcome.keptForResume.begin(), outcome.keptForResume.end(), name) == outcome.keptForResume.end())
        broken.push_back("left " + name + " (" + std::to_string(size) + " bytes)");
    for (const auto& left : outcome.leftovers) broken.push_back("left " + left);

    for (const auto& s : services) {
      for (const RouteRule& row : s.server->routeRows()) {
        const std::string name = matrixRouteName(s.service, row);
        const std::size_t n = s.server->requestCountFor(row);
        if (n == 0) continue;
        cell.counts[name] += n;
        cell.reached.insert(name);
        if (s.server->answeredOnlyEmptyObject(row)) cell.answeredEmptyObject.insert(name);
        if (s.server->answeredOnlyNoBody(row)) cell.answeredNoBody.insert(name);
      }
      for (const auto& v : s.server->takeViolations())
        broken.push_back(s.service + " refused " + v.request.httpMethod + " " + v.request.path + ": " +
                         joined(v.problems));
      for (const auto& r : s.server->takeUnexpectedRequests())
        broken.push_back(s.service + " had no route for " + r.httpMethod + " " + r.path + " " + r.apiMethod());
      s.server->clearFaults();
    }
    if (clean)
      for (const auto& [name, n] : cell.counts) {
        auto it = clean->counts.find(name);
        const std::size_t bound = countBound(it == clean->counts.end() ? 0 : it->second);
        if (n > bound)
          broken.push_back(name + " asked " + std::to_string(n) + " times (bound " + std::to_string(bound) + ")");
      }
  }
  ns::RunLoop::main().drain();
  const std::uint64_t peak = statusBytes("VmHWM:");
  if (peak > base + memoryCapBytes())
    broken.push_back("memory rose by " + std::to_string((peak - base) >> 20) + " MiB");
  return cell;
}

}  // namespace

std::string writePattern(const std::string& path, std::size_t size, std::uint32_t seed) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ns::Data bytes(size);
  std::uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  ns::File::writeAtomically(path, ns::File::Bytes(bytes));
  return path;
}

std::string matrixRouteName(const std::string& service, const RouteRule& row) {
  return service + " " + routeName(row);
}

bool faultBelongs(AnswerFault fault, const std::string& service, const RouteRule& row) {
  switch (answerFaultRow(fault).scope) {
    case FaultScope::Any: return true;
    case FaultScope::Service: return service != "storage";
    case FaultScope::Storage: return service == "storage";
    case FaultScope::Ranged: return !row.header.empty();
  }
  return false;
}

std::set<std::string> everyRouteName() {
  std::set<std::string> names;
  for (const auto& [service, table] : everyServiceRoutes())
    for (const RouteRule& row : table.rows()) names.insert(matrixRouteName(service, row));
  return names;
}

CleanRun runClean(const RoadKind& road) {
  CellRun cell = run(road, nullptr, {}, std::nullopt);
  return {std::move(cell.reached), std::move(cell.counts), std::move(cell.broken), std::move(cell.answeredEmptyObject),
          std::move(cell.answeredNoBody), cell.written};
}

std::vector<std::string> runCell(const RoadKind& road, const CleanRun& clean, const std::string& route,
                                 AnswerFault fault) {
  return run(road, &clean, route, fault).broken;
}

}  // namespace corvane::test
