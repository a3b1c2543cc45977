// A change of the device's network as the program's reachability observer
// hands it on: the device's network becomes `kind`, and the notification
// names the monitor that saw it, for the application delegate's handler.
#pragma once

#include "platform/foundation/DeviceSettings.h"
#include "platform/foundation/NotificationCenter.h"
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

}  // namespace corvane::test
