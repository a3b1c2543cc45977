#include "platform/foundation/DeviceSettings.h"

namespace ns {

DeviceSettings& DeviceSettings::current() {
  static DeviceSettings settings;
  return settings;
}

void DeviceSettings::set(const DeviceSettings& s) { current() = s; }

}  // namespace ns
