/*
 * Keeps one process-wide settings object and counts its replacements; a field changed through
 * current() leaves the count as it was.
 */
#include "platform/foundation/DeviceSettings.h"

#include <atomic>

namespace ns {

DeviceSettings& DeviceSettings::current() {
  static DeviceSettings settings;
  return settings;
}

namespace {
std::atomic<std::uint64_t> settingsRevision{0};
}

void DeviceSettings::set(const DeviceSettings& s) {
  current() = s;
  ++settingsRevision;
}

std::uint64_t DeviceSettings::revision() { return settingsRevision.load(); }

}  // namespace ns
