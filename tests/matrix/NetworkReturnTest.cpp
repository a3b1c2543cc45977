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

class NetworkReturnTest : public testing::TestWithParam<NetworkRoad> {};

TEST_P(NetworkReturnTest, TheLinkLostInTheMiddleAndBackTakesTheRoadOnByItselfToAByteExactFile) {
  const NetworkRoad& row = GetParam();
  const RoadKind* kind = transferRoadNamed(row.road);
  ASSERT_TRUE(kind) << "no road " << row.road;
  const bool newGeneration = std::string(row.road).rfind("new-", 0) == 0;
  ns::RunLoop::main().drain();
  {
    std::unique_ptr<MatrixRoad> road = kind->make();
    const std::vector<MatrixService> services = road->services();
    TestServer* bytes = nullptr;
    for (const MatrixService& s : services)
      if (s.service == row.service) bytes = s.server;
    ASSERT_TRUE(bytes);

    if (newGeneration) useTheEnginesTargets();
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
    ASSERT_TRUE(delegate);
    MachineLinksForTest machine;
    delegate->startReachabilityMonitor(newGeneration);

    auto held = bytes->hold(row.resource, row.method, row.answerBytesBefore);
    road->start();
    // A road's world may set the simulated device's network: the machine's
    // own is what counts here (its link is there, as the device's was).
    kit::Reachability::useMachineNetwork();
    ASSERT_TRUE(heldWithinAMinute(held)) << "the road sent no bytes";

    // The carrier goes, and the kernel says so; the connections go with it,
    // and none is made while it is away.
    ASSERT_TRUE(machine.links->feed(machineWithLink(false)));
    ns::RunLoop::main().runPending();
    for (const MatrixService& s : services) s.server->dropConnections("/*");
    held.drop();
    held.release();
    EXPECT_TRUE(runUntilWithin([&] { return road->settled(); }, kBound))
        << "not at rest without the network (" << road->outcome().state << ")";
    // A minute away: whatever the road set going for later runs offline.
    runUntilWithin([] { return false; }, kAway);
    const RoadOutcome away = road->outcome();
    EXPECT_FALSE(away.toldDone) << "done without its network";

    // The carrier is back: nothing is tapped.
    for (const MatrixService& s : services) s.server->clearFaults();
    ASSERT_TRUE(machine.links->feed(machineWithLink(true)));
    EXPECT_TRUE(runUntilWithin([&] { return road->outcome().toldDone; }, kBound))
        << "away it was " << away.state << "; back, it is " << road->outcome().state;
    const RoadOutcome back = road->outcome();
    EXPECT_TRUE(back.identical) << back.state;
    ns::NotificationCenter::defaultCenter()->removeObserver(delegate.get());
  }
  useTheEnginesTargets();
  ns::RunLoop::main().drain();
}

// The server's own outage, the machine's link there all along, is no change
// of the network: the monitor says nothing, the download probes the server,
// finds it gone and is paused, and stays paused once the server answers
// again, asking nothing of it by itself.
TEST(NetworkReturn, AServersOutageIsNoNetworkChangeAndItsPausedDownloadWaitsForATap) {
  for (const char* name : {"new-download", "old-download"}) {
    SCOPED_TRACE(name);
    const RoadKind* kind = transferRoadNamed(name);
    ASSERT_TRUE(kind);
    const bool newGeneration = std::string(name).rfind("new-", 0) == 0;
    ns::RunLoop::main().drain();
    {
      std::unique_ptr<MatrixRoad> road = kind->make();
      const std::vector<MatrixService> services = road->services();
      TestServer* storage = nullptr;
      for (const MatrixService& s : services)
        if (s.service == "storage") storage = s.server;
      ASSERT_TRUE(storage);
      if (newGeneration) useTheEnginesTargets();
      auto delegate = std::dynamic_pointer_cast<AppDelegate>(ui::makeApplicationDelegate("AppDelegate"));
      ASSERT_TRUE(delegate);
      MachineLinksForTest machine;
      delegate->startReachabilityMonitor(newGeneration);
      int notices = 0;
      ns::NotificationCenter::defaultCenter()->addObserver(&notices, kit::kReachabilityChangedNotification,
                                                           [&notices](const ns::Notification&) { ++notices; });

      auto held = storage->hold("/*", "", 64 * 1024);
      road->start();
      kit::Reachability::useMachineNetwork();
      ASSERT_TRUE(heldWithinAMinute(held));
      for (const MatrixService& s : services) s.server->dropConnections("/*");
      held.drop();
      held.release();
      EXPECT_TRUE(runUntilWithin([&] { return road->settled(); }, kBound)) << road->outcome().state;
      EXPECT_EQ(road->outcome().state, "paused");

      for (const MatrixService& s : services) s.server->clearFaults();
      const std::size_t asked = storage->requestCount();
      runUntilWithin([] { return false; }, kAway);
      EXPECT_EQ(notices, 0) << "no change of the network was told";
      EXPECT_EQ(road->outcome().state, "paused");
      EXPECT_EQ(storage->requestCount(), asked) << "the download went on by itself";
      ns::NotificationCenter::defaultCenter()->removeObserver(&notices);
      ns::NotificationCenter::defaultCenter()->removeObserver(delegate.get());
    }
    useTheEnginesTargets();
    ns::RunLoop::main().drain();
  }
}

INSTANTIATE_TEST_SUITE_P(Roads, NetworkReturnTest, testing::ValuesIn(kNetworkRoads),
                         [](const testing::TestParamInfo<NetworkRoad>& info) {
                           std::string name = info.param.road;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
