// The reachability monitor: whether the internet can be reached and how
// (0 not reachable, 1 cellular, 2 Wi-Fi; the system's code compares these
// numbers). A started monitor posts kReachabilityChangedNotification, with
// itself as the object, on the main queue when its status changes.
//
// The status comes from the simulated device (ns::DeviceSettings) when its
// network is overridden; otherwise from the machine's interfaces (any
// non-loopback interface up and running with an address that routes beyond
// its link counts as Wi-Fi, statusOfInterfaces). Changes are events, not
// polls: whoever changes the device's network calls deviceNetworkChanged()
// (or uses setDeviceNetwork, which does both); the machine's links and
// addresses are watched, from the first monitor started on, by a thread of
// their own that blocks on the kernel's news of them (MachineLinks.h) and
// hands each change to the main queue.
#pragma once

#include <memory>

#include "platform/foundation/DeviceSettings.h"
#include "platform/kits/reachability/MachineLinks.h"

namespace kit {

enum NetworkStatus : int {
  kNetworkNotReachable = 0,
  kNetworkReachableViaCellular = 1,
  kNetworkReachableViaWiFi = 2,
};

inline constexpr const char* kReachabilityChangedNotification = "kReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
 public:
  // A new monitor of the general internet route, not yet started.
  static std::shared_ptr<Reachability> reachabilityForInternetConnection();
  ~Reachability();
  Reachability(const Reachability&) = delete;
  Reachability& operator=(const Reachability&) = delete;

  NetworkStatus currentReachabilityStatus() const;

  // Notifications from now on; true when started (also when already running).
  bool startNotifier();
  void stopNotifier();
  bool isNotifying() const;

  // The device's network may have changed: every started monitor whose
  // status differs from the one it last reported posts the notification.
  static void deviceNetworkChanged();
  // Overrides the device's network with `kind` and tells the monitors.
  static void setDeviceNetwork(ns::NetworkKind kind);
  // Back to the machine's own interfaces, and tells the monitors.
  static void useMachineNetwork();
  // The machine's interfaces and their news come from `links` from now on
  // (nullptr: the kernel's, made again), watched by a thread started here,
  // in the network of the calling thread; the monitors are told on the main
  // queue what the new source makes of the network. From any thread.
  static void useMachineLinks(std::shared_ptr<MachineLinks> links);

 private:
  Reachability() = default;
  void noticeChange();

  NetworkStatus lastStatus_ = kNetworkNotReachable;
  bool notifying_ = false;
};

}  // namespace kit
