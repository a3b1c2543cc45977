#include "platform/kits/reachability/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>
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

NetworkStatus machineStatus() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return kNetworkNotReachable;
  NetworkStatus status = kNetworkNotReachable;
  for (ifaddrs* i = list; i; i = i->ifa_next) {
    if (!i->ifa_addr) continue;
    int family = i->ifa_addr->sa_family;
    if (family != AF_INET && family != AF_INET6) continue;
    unsigned flags = i->ifa_flags;
    if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) {
      status = kNetworkReachableViaWiFi;
      break;
    }
  }
  freeifaddrs(list);
  return status;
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

}  // namespace kit
