// Every transfer road of both generations against the machine's network
// lost and back in the middle of its bytes: the link's carrier goes (as the
// kernel's news tells the reachability monitor's watcher), the connections
// go with it and none is made while it is away; then the carrier returns.
// Nobody taps anything: the application delegate's handler, registered as
// the launch registers it, hears both changes from the monitor, and the road
// goes on by itself to a byte-exact file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <ostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"
#include "platform/uikit/Application.h"
#include "shell/AppDelegate.h"
#include "shell/Target_PXDAutoSave.h"
#include "shell/Target_PXDDownload.h"
#include "shell/Target_PXDTransfer.h"
#include "shell/Target_PXDUpload.h"
#include "tests/matrix/FaultMatrix.h"
#include "tests/matrix/Roads.h"
#include "tests/support/NetworkChange.h"
#include "tests/support/TestServer.h"

namespace {

using namespace corvane::test;

// The roads that carry a file's bytes, each with the route of its bytes
// (service, resource, method) and how much of that route's answer goes out
// before the link goes (none: the request is in, not answered).
struct NetworkRoad {
  const char* road;
  const char* service;
  const char* resource;
  const char* method;
  std::optional<std::size_t> answerBytesBefore;
};

void PrintTo(const NetworkRoad& row, std::ostream* os) { *os << row.road; }

const NetworkRoad kNetworkRoads[] = {
    {"new-share-in", "storage", "/*", "", std::nullopt},
    {"new-download", "storage", "/*", "", 64 * 1024},
    {"new-download-resumed", "storage", "/*", "", 64 * 1024},
    {"new-download-watermarked", "storage", "/*", "", 16},
    {"new-album-backup", "storage", "/*", "", std::nullopt},
    {"new-upload-list", "storage", "/*", "", std::nullopt},
    {"old-share-in", "storage", "/*", "", std::nullopt},
    {"old-form-upload", "vlsp", "/file", "upload", std::nullopt},
    {"old-download", "storage", "/*", "", 64 * 1024},
    {"old-download-watermarked", "storage", "/*", "", 16},
    {"old-album-backup", "storage", "/*", "", std::nullopt},
    {"old-upload-list", "storage", "/*", "", std::nullopt},
};

const std::vector<RoadKind>& transferRoadKinds() {
  static const std::vector<RoadKind> all = [] {
    std::vector<RoadKind> list = newGenerationRoads();
    for (RoadKind& road : oldGenerationRoads()) list.push_back(std::move(road));
    for (RoadKind& road : uploadListRoads()) list.push_back(std::move(road));
    return list;
  }();
  return all;
}

const RoadKind* transferRoadNamed(const std::string& name) {
  for (const RoadKind& road : transferRoadKinds())
    if (name == road.name) return &road;
  return nullptr;
}

// The new generation's handler reaches the transfer engines by the module
// router; a road's world has stand-ins of them, which the engines' own take
// the place of here (and keep for the process, as its start had them).
void useTheEnginesTargets() {
  Target_PXDTransfer::registerWithRouter();
  Target_PXDUpload::registerWithRouter();
  Target_PXDDownload::registerWithRouter();
  Target_PXDAutoSave::registerWithRouter();
}

// Virtual seconds the road is given at each end: to come to rest once the
// link is gone, and to be done once it is back.
constexpr double kBound = 600;
// Virtual seconds the machine stays without its link.
constexpr double kAway = 60;

// Runs the program's work, the clock moved on to each next piece of it,
// until `done` or the bound passes.
template <typename Done>
bool runUntilWithin(Done done, double bound) {
  const double until = ns::Clock::now() + bound;
  for (;;) {
    ns::RunLoop::main().runUntilIdle();
    if (done()) return true;
    if (ns::RunLoop::main().runUntilIdle() > 0) continue;
    if (done()) return true;
    double next = ns::Clock::nextWorkDeadline();
    if (next < 0) next = ns::Clock::nextDeadline();
    if (next < 0 || next > until) return done();
    ns::Clock::advance(std::max(0.0, next - ns::Clock::now()));
  }
}

// The road's first request of its bytes, the clock moved on meanwhile (a
// list's start waits its delays), within a minute of it.
bool heldWithinAMinute(const TestServer::Hold& held) {
  for (int tenth = 0; tenth < 600; ++tenth) {
    if (held.runMainUntilHeld(1, std::chrono::milliseconds(20))) return true;
    ns::Clock::advance(0.1);
  }
  return false;
}

// A road in its world, its bytes' route held as the row says, and the
// application delegate's handler of its generation registered on a started
// monitor of the machine's network, whose links the test has (up).
class RoadOnTheMachine {
 public:
  explicit RoadOnTheMachine(const NetworkRoad& row) {
    const RoadKind* kind = transferRoadNamed(row.road);
    if (!kind) throw std::runtime_error(std::string("no road ") + row.road);
    const bool newGeneration = std::string(row.road).rfind("new-", 0) == 0;
    road = kind->make();
    services = road->services();
    for (const MatrixService& s : services)
      if (s.service == row.service) bytes = s.server;
    if (!bytes) throw std::runtime_error(std::string("no service ") + row.service);
    if (newGeneration) useTheEnginesTargets();
    delegate_ = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    machine_ = std::make_unique<MachineLinksForTest>();
    delegate_->startReachabilityMonitor(newGeneration);
    held = bytes->hold(row.resource, row.method, row.answerBytesBefore);
  }
  ~RoadOnTheMachine() {
    ns::NotificationCenter::defaultCenter()->removeObserver(delegate_.get());
    held.release();
    machine_.reset();
    delegate_.reset();
    road.reset();
    useTheEnginesTargets();
    ns::RunLoop::main().drain();
  }

  // Starts the road and waits for its bytes' first request. A road's world
  // may set the simulated device's network: the machine's own is what
  // counts here (its link is there, as the device's was).
  bool startToItsBytes() {
    road->start();
    kit::Reachability::useMachineNetwork();
    return heldWithinAMinute(held);
  }
  // Every connection ends, and none is made until the servers are back.
  void cutEveryConnection() {
    for (const MatrixService& s : services) s.server->dropConnections("/*");
    held.drop();
    held.release();
  }
  void serversBack() {
    for (const MatrixService& s : services) s.server->clearFaults();
  }
  FedMachineLinks& links() { return *machine_->links; }

  std::unique_ptr<MatrixRoad> road;
  std::vector<MatrixService> services;
  TestServer* bytes = nullptr;
  TestServer::Hold held;

 private:
  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<MachineLinksForTest> machine_;
};

class NetworkReturnTest : public testing::TestWithParam<NetworkRoad> {};

TEST_P(NetworkReturnTest, TheLinkLostInTheMiddleAndBackTakesTheRoadOnByItselfToAByteExactFile) {
  ns::RunLoop::main().drain();
  RoadOnTheMachine r(GetParam());
  ASSERT_TRUE(r.startToItsBytes()) << "the road sent no bytes";

  // The carrier goes, and the kernel says so; the connections go with the
  // link, before or after the handler has heard the news, and none is made
  // while it is away.
  ASSERT_TRUE(r.links().feed(machineWithLink(false)));
  r.cutEveryConnection();
  EXPECT_TRUE(runUntilWithin([&] { return r.road->settled(); }, kBound))
      << "not at rest without the network (" << r.road->outcome().state << ")";
  // A minute away: whatever the road set going for later runs offline.
  runUntilWithin([] { return false; }, kAway);
  const RoadOutcome away = r.road->outcome();
  EXPECT_FALSE(away.toldDone) << "done without its network";

  // The carrier is back: nothing is tapped.
  r.serversBack();
  ASSERT_TRUE(r.links().feed(machineWithLink(true)));
  EXPECT_TRUE(runUntilWithin([&] { return r.road->outcome().toldDone; }, kBound))
      << "away it was " << away.state << "; back, it is " << r.road->outcome().state;
  const RoadOutcome back = r.road->outcome();
  EXPECT_TRUE(back.identical) << back.state;
}

// The server's own outage, the machine's link there all along, is no change
// of the network: the monitor says nothing, the download probes the server,
// finds it gone and is paused, and stays paused once the server answers
// again, asking nothing of it by itself.
TEST(NetworkReturn, AServersOutageIsNoNetworkChangeAndItsPausedDownloadWaitsForATap) {
  for (const char* name : {"new-download", "old-download"}) {
    SCOPED_TRACE(name);
    ns::RunLoop::main().drain();
    RoadOnTheMachine r({name, "storage", "/*", "", 64 * 1024});
    int notices = 0;
    ns::NotificationCenter::defaultCenter()->addObserver(&notices, kit::kReachabilityChangedNotification,
                                                         [&notices](const ns::Notification&) { ++notices; });
    ASSERT_TRUE(r.startToItsBytes());
    r.cutEveryConnection();
    EXPECT_TRUE(runUntilWithin([&] { return r.road->settled(); }, kBound)) << r.road->outcome().state;
    EXPECT_EQ(r.road->outcome().state, "paused");

    r.serversBack();
    const std::size_t asked = r.bytes->requestCount();
    runUntilWithin([] { return false; }, kAway);
    EXPECT_EQ(notices, 0) << "no change of the network was told";
    EXPECT_EQ(r.road->outcome().state, "paused");
    EXPECT_EQ(r.bytes->requestCount(), asked) << "the download went on by itself";
    ns::NotificationCenter::defaultCenter()->removeObserver(&notices);
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, NetworkReturnTest, testing::ValuesIn(kNetworkRoads),
                         [](const testing::TestParamInfo<NetworkRoad>& info) {
                           std::string name = info.param.road;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
