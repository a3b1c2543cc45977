/*
 * Guards one process-wide weak reference with a mutex, so registration and lookup may run on
 * different threads; a successful lookup hands out a strong pointer that keeps the alert alive for
 * its caller.
 */
#include "common/views/PXDAutoCatchLinkAlertControl.h"

#include <mutex>

namespace {
std::mutex& alertMutex() {
  static std::mutex m;
  return m;
}
std::weak_ptr<PXDAutoCatchLinkAlertControl>& registeredAlert() {
  static std::weak_ptr<PXDAutoCatchLinkAlertControl> alert;
  return alert;
}
}  // namespace

std::shared_ptr<PXDAutoCatchLinkAlertControl> PXDAutoCatchLinkAlertControl::shared() {
  std::lock_guard lock(alertMutex());
  return registeredAlert().lock();
}

void PXDAutoCatchLinkAlertControl::setShared(const std::shared_ptr<PXDAutoCatchLinkAlertControl>& alert) {
  std::lock_guard lock(alertMutex());
  registeredAlert() = alert;
}
