#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/reachability/MachineLinks.h"
#include "platform/kits/reachability/Reachability.h"
#include "tests/support/NetworkChange.h"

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

// The machine's interfaces as the one judgement of its network reads them:
// only an interface other than the loopback, switched on, with its link and
// an address that routes beyond it, makes the internet reachable. An address
// of the link alone (IPv6 fe80::/10, IPv4 169.254.0.0/16), an unspecified
// one, or no address is no route.
TEST(Reachability, OnlyALinkOtherThanTheLoopbackUpWithItsCarrierAndARoutedAddressIsANetwork) {
  const MachineInterface lo = corvane::test::loopbackInterface();
  auto eth0 = [](std::vector<std::string> addresses) {
    return MachineInterface{"eth0", true, true, false, std::move(addresses)};
  };
  struct Case {
    const char* name;
    std::vector<MachineInterface> interfaces;
    NetworkStatus status;
  } cases[] = {
      {"nothing", {}, kNetworkNotReachable},
      {"the loopback alone", {lo}, kNetworkNotReachable},
      {"a link with its carrier and an IPv4 address", {lo, eth0({"192.0.2.7"})}, kNetworkReachableViaWiFi},
      {"a link with its carrier and a global IPv6 address", {lo, eth0({"2001:db8::7"})}, kNetworkReachableViaWiFi},
      {"a link-local IPv6 address beside a routed one", {lo, eth0({"fe80::1", "2001:db8::7"})},
       kNetworkReachableViaWiFi},
      {"a link switched off", {lo, {"eth0", false, false, false, {"192.0.2.7"}}}, kNetworkNotReachable},
      {"a link without its carrier", {lo, {"eth0", true, false, false, {"192.0.2.7"}}}, kNetworkNotReachable},
      {"a link without an address", {lo, eth0({})}, kNetworkNotReachable},
      {"a link with only an IPv6 link-local address", {lo, eth0({"fe80::1"})}, kNetworkNotReachable},
      {"the last of fe80::/10", {lo, eth0({"febf:ffff:ffff:ffff:ffff:ffff:ffff:ffff"})}, kNetworkNotReachable},
      {"the first past fe80::/10", {lo, eth0({"fec0::1"})}, kNetworkReachableViaWiFi},
      {"the last before fe80::/10", {lo, eth0({"fe7f:ffff::1"})}, kNetworkReachableViaWiFi},
      {"a link with only an IPv4 link-local address", {lo, eth0({"169.254.12.7"})}, kNetworkNotReachable},
      {"a link with only unspecified addresses", {lo, eth0({"0.0.0.0", "::"})}, kNetworkNotReachable},
      {"a second loopback", {lo, {"lo1", true, true, true, {"192.0.2.7"}}}, kNetworkNotReachable},
      {"one link down, another up",
       {lo, {"eth0", true, false, false, {"192.0.2.7"}}, {"wlan0", true, true, false, {"192.0.2.8"}}},
       kNetworkReachableViaWiFi},
      {"one link-local only, another routed",
       {lo, eth0({"fe80::1"}), {"wlan0", true, true, false, {"2001:db8::8"}}},
       kNetworkReachableViaWiFi},
  };
  for (const Case& c : cases) EXPECT_EQ(statusOfInterfaces(c.interfaces), c.status) << c.name;
}

// The machine's link lost and back, as the kernel's news would tell it: each
// real change reaches every started monitor once, on the main queue, with
// the status the change made; news that changes nothing (an address added
// to a link that was already up) says nothing; and while the device's
// network is the simulated one, the machine's news is not the monitors'.
TEST(Reachability, TheMachinesLinkLostAndBackIsNoticedOnceEachWithoutBeingAsked) {
  Observer observer;
  auto monitor = Reachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor->startNotifier());
  corvane::test::MachineLinksForTest machine;
  ns::RunLoop::main().drain();
  observer.seen.clear();
  auto& links = *machine.links;

  ASSERT_TRUE(links.feed(corvane::test::machineWithLink(false)));
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].object, monitor.get());
  EXPECT_EQ(observer.seen[0].status, kNetworkNotReachable);
  EXPECT_EQ(monitor->currentReachabilityStatus(), kNetworkNotReachable);

  auto withSecondAddress = corvane::test::machineWithLink(false);
  withSecondAddress.push_back({"eth0:1", true, false, false, {"192.0.2.11"}});
  ASSERT_TRUE(links.feed(withSecondAddress));
  ns::RunLoop::main().drain();
  EXPECT_EQ(observer.seen.size(), 1u) << "news that changes nothing is no change";

  ASSERT_TRUE(links.feed(corvane::test::machineWithLink(true)));
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 2u);
  EXPECT_EQ(observer.seen[1].status, kNetworkReachableViaWiFi);

  // The simulated device's network holds: the machine's changes are not its.
  Reachability::setDeviceNetwork(ns::NetworkKind::Cellular);
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 3u);
  ASSERT_TRUE(links.feed(corvane::test::machineWithLink(false)));
  ns::RunLoop::main().drain();
  EXPECT_EQ(observer.seen.size(), 3u);
  EXPECT_EQ(monitor->currentReachabilityStatus(), kNetworkReachableViaCellular);
  // Back to the machine's: its link, lost meanwhile, is what counts.
  Reachability::useMachineNetwork();
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 4u);
  EXPECT_EQ(observer.seen[3].status, kNetworkNotReachable);
  monitor->stopNotifier();
}

// A machine whose one link keeps only its IPv6 link-local address (its
// routed address gone, as when the router leaves) is offline for a started
// monitor, and told so; the routed address back, it is online again.
TEST(Reachability, ALinkLeftWithOnlyItsLinkLocalAddressIsNoNetwork) {
  Observer observer;
  auto monitor = Reachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor->startNotifier());
  corvane::test::MachineLinksForTest machine;
  ns::RunLoop::main().drain();
  ASSERT_EQ(monitor->currentReachabilityStatus(), kNetworkReachableViaWiFi);
  observer.seen.clear();
  const MachineInterface lo = corvane::test::loopbackInterface();

  ASSERT_TRUE(machine.links->feed({lo, {"eth0", true, true, false, {"fe80::1"}}}));
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].status, kNetworkNotReachable);
  EXPECT_EQ(monitor->currentReachabilityStatus(), kNetworkNotReachable);

  ASSERT_TRUE(machine.links->feed({lo, {"eth0", true, true, false, {"fe80::1", "2001:db8::7"}}}));
  ns::RunLoop::main().drain();
  ASSERT_EQ(observer.seen.size(), 2u);
  EXPECT_EQ(observer.seen[1].status, kNetworkReachableViaWiFi);
  monitor->stopNotifier();
}

// A thread of the test in a network of its own, where it makes and drives a
// link without touching the machine's: each step runs on it.
class OwnNetwork {
 public:
  OwnNetwork() : thread_([this] { loop(); }) {}
  ~OwnNetwork() {
    run([this] { done_ = true; });
    thread_.join();
  }
  // Runs `step` on the network's thread and waits for it.
  void run(std::function<void()> step) {
    std::packaged_task<void()> task(std::move(step));
    auto done = task.get_future();
    {
      std::lock_guard<std::mutex> lock(m_);
      steps_.push_back(std::move(task));
    }
    cv_.notify_all();
    done.get();
  }

 private:
  void loop() {
    while (!done_) {
      std::unique_lock<std::mutex> lock(m_);
      cv_.wait(lock, [&] { return !steps_.empty(); });
      auto step = std::move(steps_.front());
      steps_.erase(steps_.begin());
      lock.unlock();
      step();
    }
  }
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::packaged_task<void()>> steps_;
  bool done_ = false;
  std::thread thread_;
};

// The kernel's own news, in a network namespace of the test's: a tunnel link
// made there, given a loopback-range address, switched off and on again.
// The monitor's watcher, started in that namespace on the kernel's routing
// socket, sees each change by itself and the monitor says it on the main
// queue. Where the process may not make a namespace (no privilege) or a
// tunnel, the test is skipped, saying why.
TEST(Reachability, TheKernelsNewsOfALinkSwitchedOffAndOnReachesTheMonitor) {
  Observer observer;
  auto monitor = Reachability::reachabilityForInternetConnection();
  ASSERT_TRUE(monitor->startNotifier());
  Reachability::useMachineNetwork();
  ns::RunLoop::main().drain();

  OwnNetwork network;
  std::string why;
  int tunnel = -1, control = -1;
  ifreq link{};
  std::strncpy(link.ifr_name, "cvtest0", IFNAMSIZ - 1);
  network.run([&] {
    if (::unshare(CLONE_NEWNET) != 0) {
      why = "this process may not make a network namespace (errno " + std::to_string(errno) + ")";
      return;
    }
    tunnel = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    ifreq made = link;
    made.ifr_flags = IFF_TUN | IFF_NO_PI;
    if (tunnel < 0 || ::ioctl(tunnel, TUNSETIFF, &made) != 0) {
      why = "no tunnel link can be made here (errno " + std::to_string(errno) + ")";
      return;
    }
    control = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq address = link;
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_addr.s_addr = ::inet_addr("127.0.0.2");
    std::memcpy(&address.ifr_addr, &in, sizeof in);
    if (control < 0 || ::ioctl(control, SIOCSIFADDR, &address) != 0)
      why = "the tunnel takes no address (errno " + std::to_string(errno) + ")";
  });
  auto switchLink = [&](bool on) {
    network.run([&] {
      ifreq flags = link;
      ASSERT_EQ(::ioctl(control, SIOCGIFFLAGS, &flags), 0) << std::strerror(errno);
      flags.ifr_flags = static_cast<short>(on ? flags.ifr_flags | IFF_UP : flags.ifr_flags & ~IFF_UP);
      ASSERT_EQ(::ioctl(control, SIOCSIFFLAGS, &flags), 0) << std::strerror(errno);
    });
  };
  auto closeAll = [&] {
    network.run([&] {
      if (control >= 0) ::close(control);
      if (tunnel >= 0) ::close(tunnel);
    });
  };
  if (!why.empty()) {
    closeAll();
    monitor->stopNotifier();
    GTEST_SKIP() << why;
  }

  // Switched off at first: the namespace has no network, whatever the
  // machine's.
  network.run([] { Reachability::useMachineLinks(kernelLinks()); });
  ns::RunLoop::main().drain();
  EXPECT_EQ(monitor->currentReachabilityStatus(), kNetworkNotReachable);
  observer.seen.clear();

  switchLink(true);
  ns::RunLoop::main().runUntil([&] { return !observer.seen.empty(); });
  EXPECT_EQ(observer.seen.back().status, kNetworkReachableViaWiFi);
  switchLink(false);
  ns::RunLoop::main().runUntil([&] { return observer.seen.size() >= 2; });
  EXPECT_EQ(observer.seen.back().status, kNetworkNotReachable);
  switchLink(true);
  ns::RunLoop::main().runUntil([&] { return observer.seen.size() >= 3; });
  EXPECT_EQ(observer.seen.back().status, kNetworkReachableViaWiFi);
  ns::RunLoop::main().drain();
  EXPECT_EQ(observer.seen.size(), 3u) << "one notice for each change";

  Reachability::useMachineLinks(nullptr);
  closeAll();
  monitor->stopNotifier();
  ns::RunLoop::main().drain();
}

}  // namespace
}  // namespace kit
