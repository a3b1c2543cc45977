#include <gtest/gtest.h>

#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/Reachability.h"

namespace kit {
namespace {

// Observes the notification and keeps each one's object and the status the
// object reported when it arrived.
struct Observer {
  struct Seen {
    const void* object;
    int status;
  };
  std::vector<Seen> seen;
  Observer() {
    ns::NotificationCenter::defaultCenter()->addObserver(this, kReachabilityChangedNotification,
                                                         [this](const ns::Notification& n) {
                                                           auto* r = static_cast<const Reachability*>(n.object);
                                                           seen.push_back({n.object, r->currentReachabilityStatus()});
                                                         });
  }
  ~Observer() { ns::NotificationCenter::defaultCenter()->removeObserver(this); }
};

TEST(Reachability, StatusFollowsTheDeviceNetworkWithTheNumbersTheCodeCompares) {
  auto r = Reachability::reachabilityForInternetConnection();
  struct Case {
    ns::NetworkKind kind;
    int status;
  } cases[] = {{ns::NetworkKind::None, 0}, {ns::NetworkKind::Cellular, 1}, {ns::NetworkKind::WiFi, 2}};
  for (const auto& c : cases) {
    Reachability::setDeviceNetwork(c.kind);
    EXPECT_EQ(r->currentReachabilityStatus(), c.status);
  }
}

TEST(Reachability, ChangesPostTheNotificationWithTheMonitorAsObject) {
  Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  Observer observer;
  auto monitor = Reachability::reachabilityForInternetConnection();
  auto idle = Reachability::reachabilityForInternetConnection();  // never started
  ASSERT_TRUE(monitor->startNotifier());

  Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  ns::RunLoop::main().drain();
  Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);  // no change: no news
  ns::RunLoop::main().drain();
  Reachability::setDeviceNetwork(ns::NetworkKind::None);
  ns::RunLoop::main().drain();

  ASSERT_EQ(observer.seen.size(), 2u);
  EXPECT_EQ(observer.seen[0].object, monitor.get());
  EXPECT_EQ(observer.seen[0].status, 1);
  EXPECT_EQ(observer.seen[1].object, monitor.get());
  EXPECT_EQ(observer.seen[1].status, 0);

  monitor->stopNotifier();
  Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  ns::RunLoop::main().drain();
  EXPECT_EQ(observer.seen.size(), 2u);
}

TEST(Reachability, EachStartedMonitorReportsOnceAndAGoneMonitorNotAtAll) {
  Reachability::setDeviceNetwork(ns::NetworkKind::WiFi);
  Observer observer;
  auto a = Reachability::reachabilityForInternetConnection();
  auto b = Reachability::reachabilityForInternetConnection();
  a->startNotifier();
  b->startNotifier();
  b->startNotifier();  // twice started is still one monitor
  Reachability::setDeviceNetwork(ns::NetworkKind::None);
  a.reset();  // gone before the main queue delivers
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].object, b.get());
}

}  // namespace
}  // namespace kit
