#include "common/request/DeviceInfo.h"

#include "platform/foundation/Bundle.h"
#include "platform/uikit/Device.h"

namespace RequestDeviceInfo {

std::string vendorIdentifier() { return ui::Device::currentDevice().identifierForVendor(); }

ns::Dictionary record() {
  const ui::Device& device = ui::Device::currentDevice();
  return ns::Dictionary{{"name", device.name()},
                        {"devicetype", device.model()},
                        {"udid", vendorIdentifier()},
                        {"ostype", 1},
                        {"version", ns::Bundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").stringValue()}};
}

}  // namespace RequestDeviceInfo
