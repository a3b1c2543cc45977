#include "newgen/requests/account/PXDDeviceInfo.h"

#include "newgen/store/PXDData.h"
#include "platform/uikit/Device.h"

namespace PXDDeviceInfo {

std::string vendorIdentifier() { return ui::Device::currentDevice().identifierForVendor(); }

ns::Dictionary record() {
  const ui::Device& device = ui::Device::currentDevice();
  return ns::Dictionary{{"name", device.name()},
                        {"devicetype", device.model()},
                        {"udid", vendorIdentifier()},
                        {"ostype", 1},
                        {"version", PXDData::appVersion()}};
}

}  // namespace PXDDeviceInfo
