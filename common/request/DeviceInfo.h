// The device record the sign-in requests send as "deviceinfo", and the
// vendor identifier that also travels as "X-Request-MAC".
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace RequestDeviceInfo {

// The device's vendor identifier as UUID text.
std::string vendorIdentifier();

// {"name": the device's name, "devicetype": its model, "udid": the vendor
// identifier, "ostype": 1, "version": the package's "CFBundleVersion"}.
ns::Dictionary record();

}  // namespace RequestDeviceInfo
