#include "platform/kits/reachability/Reachability.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"

namespace kit {

namespace {

// Never destroyed: a monitor may outlive static destruction at exit.
std::mutex& registryMutex() {
  static auto* m = new std::mutex;
  return *m;
}

std::vector<std::weak_ptr<Reachability>>& started() {
  static auto* v = new std::vector<std::weak_ptr<Reachability>>;
  return *v;
}

// The machine's network as the monitors read it: a source of its interfaces
// and a thread that waits on the source's news. While the thread watches,
// what it last read is the machine's status (read in its own network, and
// without asking the kernel at every use); otherwise the interfaces are read
// when asked.
struct MachineWatch {
  std::mutex mutex;
  std::shared_ptr<MachineLinks> links;
  std::thread thread;
  std::atomic<bool> watching{false};
  std::atomic<int> status{kNetworkNotReachable};
};

// Never destroyed: its thread may still wait when the process ends.
MachineWatch& machineWatch() {
  static auto* w = new MachineWatch;
  return *w;
}

std::shared_ptr<MachineLinks> linksOf(MachineWatch& w) {
  std::lock_guard<std::mutex> lock(w.mutex);
  if (!w.links) w.links = kernelLinks();
  return w.links;
}

NetworkStatus machineStatus() {
  MachineWatch& w = machineWatch();
  if (w.watching) return static_cast<NetworkStatus>(w.status.load());
  return statusOfInterfaces(linksOf(w)->interfaces());
}

void tellMonitorsOnMain() {
  ns::DispatchQueue::main()->async([] { Reachability::deviceNetworkChanged(); });
}

void watchLinks(std::shared_ptr<MachineLinks> links) {
  MachineWatch& w = machineWatch();
  while (links->waitForChange()) {
    w.status = statusOfInterfaces(links->interfaces());
    tellMonitorsOnMain();
  }
  // A source that can tell no more: the interfaces are read when asked.
  w.watching = false;
}

// Starts the thread on the source in place, unless it runs; the caller
// holds the watch's mutex.
void startWatchLocked(MachineWatch& w) {
  if (w.thread.joinable()) return;
  if (!w.links) w.links = kernelLinks();
  w.status = statusOfInterfaces(w.links->interfaces());
  w.watching = true;
  w.thread = std::thread(watchLinks, w.links);
}

void startWatch() {
  MachineWatch& w = machineWatch();
  std::lock_guard<std::mutex> lock(w.mutex);
  startWatchLocked(w);
}

}  // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
  return std::shared_ptr<Reachability>(new Reachability());
}

Reachability::~Reachability() {
  std::lock_guard<std::mutex> lock(registryMutex());
  auto& v = started();
  v.erase(std::remove_if(v.begin(), v.end(), [](const auto& w) { return w.expired(); }), v.end());
}

NetworkStatus Reachability::currentReachabilityStatus() const {
  const ns::DeviceSettings& device = ns::DeviceSettings::current();
  if (!device.networkOverridden) return machineStatus();
  switch (device.network) {
    case ns::NetworkKind::None:
      return kNetworkNotReachable;
    case ns::NetworkKind::Cellular:
      return kNetworkReachableViaCellular;
    case ns::NetworkKind::WiFi:
      return kNetworkReachableViaWiFi;
  }
  return kNetworkNotReachable;
}

bool Reachability::startNotifier() {
  startWatch();
  std::lock_guard<std::mutex> lock(registryMutex());
  if (notifying_) return true;
  notifying_ = true;
  lastStatus_ = currentReachabilityStatus();
  started().push_back(weak_from_this());
  return true;
}

void Reachability::stopNotifier() {
  std::lock_guard<std::mutex> lock(registryMutex());
  notifying_ = false;
  auto& v = started();
  v.erase(std::remove_if(v.begin(), v.end(),
                         [this](const auto& w) {
                           auto s = w.lock();
                           return !s || s.get() == this;
                         }),
          v.end());
}

bool Reachability::isNotifying() const {
  std::lock_guard<std::mutex> lock(registryMutex());
  return notifying_;
}

void Reachability::noticeChange() {
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    NetworkStatus now = currentReachabilityStatus();
    if (!notifying_ || now == lastStatus_) return;
    lastStatus_ = now;
  }
  // As the platform's monitor does, the news arrives on the main run loop;
  // a monitor stopped or gone by then says nothing.
  std::weak_ptr<Reachability> weak = weak_from_this();
  ns::DispatchQueue::main()->async([weak] {
    auto self = weak.lock();
    if (!self || !self->isNotifying()) return;
    ns::Notification n;
    n.name = kReachabilityChangedNotification;
    n.object = self.get();
    n.objectRef = self;
    ns::NotificationCenter::defaultCenter()->postNotification(n);
  });
}

void Reachability::deviceNetworkChanged() {
  std::vector<std::shared_ptr<Reachability>> monitors;
  {
    std::lock_guard<std::mutex> lock(registryMutex());
    for (auto& w : started())
      if (auto s = w.lock()) monitors.push_back(std::move(s));
  }
  for (auto& m : monitors) m->noticeChange();
}

void Reachability::setDeviceNetwork(ns::NetworkKind kind) {
  ns::DeviceSettings& device = ns::DeviceSettings::current();
  device.networkOverridden = true;
  device.network = kind;
  deviceNetworkChanged();
}

void Reachability::useMachineNetwork() {
  ns::DeviceSettings::current().networkOverridden = false;
  deviceNetworkChanged();
}

void Reachability::useMachineLinks(std::shared_ptr<MachineLinks> links) {
  MachineWatch& w = machineWatch();
  if (!links) links = kernelLinks();
  // The old source's thread ends first; one started meanwhile ends too.
  for (;;) {
    std::thread old;
    std::shared_ptr<MachineLinks> oldLinks;
    {
      std::lock_guard<std::mutex> lock(w.mutex);
      if (!w.thread.joinable()) {
        w.watching = false;
        w.links = std::move(links);
        startWatchLocked(w);
        break;
      }
      old = std::move(w.thread);
      oldLinks = w.links;
    }
    oldLinks->interrupt();
    old.join();
  }
  tellMonitorsOnMain();
}

}  // namespace kit
