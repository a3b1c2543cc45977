// A change of the device's network as the program's reachability observer
// hands it on: the device's network becomes `kind`, and the notification
// names the monitor that saw it, for the application delegate's handler.
//
// The machine's own network as a test has it (FedMachineLinks): the links
// and addresses the monitor's watcher reads, each change fed to it as the
// kernel's news would come, the monitors told on the main queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/reachability/MachineLinks.h"
#include "platform/kits/reachability/Reachability.h"

namespace corvane::test {

inline ns::Notification networkBecomes(ns::NetworkKind kind) {
  kit::Reachability::setDeviceNetwork(kind);
  auto monitor = kit::Reachability::reachabilityForInternetConnection();
  ns::Notification n;
  n.name = kit::kReachabilityChangedNotification;
  n.objectRef = monitor;
  n.object = monitor.get();
  return n;
}

// The machine's loopback, and a wired link: switched on, its carrier there
// or lost, with an address that routes beyond it besides its link-local one.
inline kit::MachineInterface loopbackInterface() { return {"lo", true, true, true, {"127.0.0.1", "::1"}}; }
inline kit::MachineInterface wiredInterface(bool carrier) {
  return {"eth0", true, carrier, false, {"192.0.2.10", "fe80::1"}};
}
// A machine whose wired link is there, or has lost its carrier.
inline std::vector<kit::MachineInterface> machineWithLink(bool carrier) {
  return {loopbackInterface(), wiredInterface(carrier)};
}

class FedMachineLinks : public kit::MachineLinks {
 public:
  explicit FedMachineLinks(std::vector<kit::MachineInterface> now) : now_(std::move(now)) {}

  std::vector<kit::MachineInterface> interfaces() override {
    std::lock_guard<std::mutex> lock(m_);
    return now_;
  }

  bool waitForChange() override {
    std::unique_lock<std::mutex> lock(m_);
    // Back here, the watcher has handled all it took before.
    waiting_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return interrupted_ || taken_ != fed_; });
    waiting_ = false;
    taken_ = fed_;
    return !interrupted_;
  }

  void interrupt() override {
    std::lock_guard<std::mutex> lock(m_);
    interrupted_ = true;
    changed_.notify_all();
  }

  // The machine's interfaces become `now`, as news from the kernel: answers
  // once the watcher has read them and handed its news to the main queue
  // (false when no watcher took them within a minute).
  bool feed(std::vector<kit::MachineInterface> now) {
    std::unique_lock<std::mutex> lock(m_);
    now_ = std::move(now);
    ++fed_;
    changed_.notify_all();
    const bool taken = changed_.wait_for(lock, std::chrono::minutes(1),
                                         [&] { return interrupted_ || (waiting_ && taken_ == fed_); });
    return taken && !interrupted_;
  }

 private:
  std::mutex m_;
  std::condition_variable changed_;
  std::vector<kit::MachineInterface> now_;
  std::uint64_t fed_ = 0, taken_ = 0;
  bool waiting_ = false, interrupted_ = false;
};

// For a test's length: the monitors follow the machine's network, whose
// links `links` has; then the kernel's links and the device as it was.
class MachineLinksForTest {
 public:
  explicit MachineLinksForTest(std::vector<kit::MachineInterface> now = machineWithLink(true))
      : links(std::make_shared<FedMachineLinks>(std::move(now))), device_(ns::DeviceSettings::current()) {
    kit::Reachability::useMachineLinks(links);
    kit::Reachability::useMachineNetwork();
  }
  ~MachineLinksForTest() {
    kit::Reachability::useMachineLinks(nullptr);
    ns::DeviceSettings::current().networkOverridden = device_.networkOverridden;
    ns::DeviceSettings::current().network = device_.network;
    kit::Reachability::deviceNetworkChanged();
  }
  MachineLinksForTest(const MachineLinksForTest&) = delete;
  MachineLinksForTest& operator=(const MachineLinksForTest&) = delete;

  std::shared_ptr<FedMachineLinks> links;

 private:
  ns::DeviceSettings device_;
};

}  // namespace corvane::test
