// The fault matrix: every road of the program (an upload, a download, a
// listing, a sign-in ...) against every route of the local server's tables it
// reaches, each route answered with each fault of AnswerFaults.h, and the
// same invariants checked in every cell:
//
// - nothing is told done unless the file it names is byte-identical where it
//   went (the server for an upload, the device for a download);
// - the road comes to rest within a bound of virtual time, and nothing of it
//   is still in flight a while after;
// - the process's memory grows by less than a cap, and what it writes to
//   the disk stays within a bound of what the road writes without a fault;
// - each route is asked a bounded number of times;
// - no partial or staged file is left but what a row keeps to resume;
// - a road that did not finish tells the person so, a text on screen.
//
// The routes come from everyServiceRoutes(); the routes a road reaches are
// those its run without a fault asks, so a route added to a table, or asked
// by a road, joins the matrix by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/support/AnswerFaults.h"
#include "tests/support/RouteRules.h"

namespace corvane::test {

class TestServer;

// One service a road talks to, by the name of its table.
struct MatrixService {
  std::string service;
  TestServer* server = nullptr;
};

// What a road came to, as the road itself reads it from the program.
struct RoadOutcome {
  // The program told the person (or the caller) that the road succeeded.
  bool toldDone = false;
  // What the road made is byte-identical where it went (a road that makes
  // nothing: what it shows is what the server holds).
  bool identical = false;
  // Texts put on screen since the road started.
  std::vector<std::string> texts;
  // Files the road left that are neither its result nor a row's resume.
  std::vector<std::string> leftovers;
  // Files of the temporary folder a row keeps to resume from.
  std::vector<std::string> keptForResume;
  // The row's state in a word or two, for reports ("paused", "failed").
  std::string state;
  // The road went on in the other generation (the shell's switch, which a
  // road's world only records): what that generation shows is its own
  // road's to judge.
  bool handedOn = false;
};

// One run of a road in a world of its own: the constructor makes the world
// (servers, a signed-in store), the destructor clears it for the next.
class MatrixRoad {
 public:
  virtual ~MatrixRoad() = default;
  virtual std::vector<MatrixService> services() = 0;
  virtual void start() = 0;
  // The road has come to rest: done, failed or paused.
  virtual bool settled() = 0;
  virtual RoadOutcome outcome() = 0;
};

struct RoadKind {
  const char* name;  // "new-share-in"
  std::function<std::unique_ptr<MatrixRoad>()> make;
  // Routes the program asks of its own accord on this road (nothing the
  // person asked for) whose failure the program keeps to itself by its own
  // rule: a fault there need not be told; every other invariant holds.
  std::set<std::string> silentRoutes = {};
};

// A route by its service: "vlsp /file osendupload", "storage PUT /multipart/part-*".
std::string matrixRouteName(const std::string& service, const RouteRule& row);

// Whether a fault belongs to a route of this service.
bool faultBelongs(AnswerFault fault, const std::string& service, const RouteRule& row);

// Every route of the tables, by name.
std::set<std::string> everyRouteName();

// A road's run without a fault: the routes it asked (by name) and what of
// the run broke an invariant (a road that does not succeed clean is broken
// itself).
struct CleanRun {
  std::set<std::string> reached;
  std::map<std::string, std::size_t> counts;
  std::vector<std::string> broken;
  // The routes whose every answer was 200 "{}" (or 200 with no body): that
  // body in their place is their own success, no fault the program could
  // see.
  std::set<std::string> answeredEmptyObject;
  std::set<std::string> answeredNoBody;
  // Bytes the run wrote to the disk.
  std::uint64_t written = 0;
};
CleanRun runClean(const RoadKind& road);

// One cell: the broken invariants, one line each; empty when the cell holds.
std::vector<std::string> runCell(const RoadKind& road, const CleanRun& clean, const std::string& route,
                                 AnswerFault fault);

// A cell that fails on the program as it stands, with why: the matrix takes
// its failure, and fails once it holds, so the list only shrinks.
struct OpenCell {
  const char* road;
  const char* route;
  const char* fault;
  const char* seen;
};

// Virtual seconds a road may take to come to rest under any fault.
inline constexpr double kRestBound = 600;
// Growth of the process's peak resident memory a cell may cause: an answer
// read into memory may take up to its bound of 128 MiB, and as much again
// while its buffer grows. Under AddressSanitizer a freed buffer stays
// resident in its quarantine (256 MiB by default) before it is reused, and
// every 8 bytes in use take one more of shadow.
inline constexpr std::uint64_t kMemoryCapBytes = 300ull << 20;
inline constexpr std::uint64_t kSanitizerQuarantineBytes = 256ull << 20;
std::uint64_t memoryCapBytes();
// What a cell may write to the disk (the process's writes, as the kernel
// counts them), beyond four times what its road wrote without a fault: an
// answer kept on disk may take up to its bound of 128 MiB, a download whose
// length nothing tells the URL loading's own bound (lowered to
// kTestLongestDownload while the matrix runs, tests/support/DownloadBoundRows.h),
// and the stores' journals a little more.
inline constexpr std::uint64_t kDiskSlackBytes = 192ull << 20;
std::uint64_t diskBound(std::uint64_t clean);
// Bytes the process has written to the disk so far.
std::uint64_t diskBytesWritten();

}  // namespace corvane::test
