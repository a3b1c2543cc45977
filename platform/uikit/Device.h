// The device's facts, answered from ns::DeviceSettings; the vendor
// identifier is a stable upper-case UUID text kept in the sandbox.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/uikit/Interface.h"

namespace ui {

enum class DeviceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, FaceUp = 5, FaceDown = 6 };
enum class DeviceBatteryState { Unknown = 0, Unplugged = 1, Charging = 2, Full = 3 };

class Device {
 public:
  static Device& currentDevice();
  UserInterfaceIdiom userInterfaceIdiom() const;
  std::string systemVersion() const;
  std::string name() const;
  std::string model() const;
  std::string localizedModel() const { return model(); }
  // Made once per sandbox and kept (<home>/Library/Preferences), so it
  // stays the same across launches of the same installation.
  std::string identifierForVendor() const;
  // Portrait until the device is told to take another orientation, and
  // again for a new device (its settings replaced).
  DeviceOrientation orientation() const;
  // The "orientation" key takes an orientation's number (0...6); other keys
  // and values change nothing. A new orientation turns the interface with
  // it where the screen on top allows (Application).
  void setValue_forKey(const ns::Value& value, std::string_view key);
  ns::Value valueForKey(std::string_view key) const;
  bool isBatteryMonitoringEnabled() const { return batteryMonitoring_; }
  void setBatteryMonitoringEnabled(bool v) { batteryMonitoring_ = v; }
  DeviceBatteryState batteryState() const { return batteryMonitoring_ ? DeviceBatteryState::Full : DeviceBatteryState::Unknown; }
  float batteryLevel() const { return batteryMonitoring_ ? 1.0f : -1.0f; }

 private:
  bool batteryMonitoring_ = false;
  mutable DeviceOrientation orientation_ = DeviceOrientation::Portrait;
  mutable std::uint64_t settingsRevision_ = 0;
};

// The platform's idiom test.
inline bool isPad() { return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad; }

}  // namespace ui
