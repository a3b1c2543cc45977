// The signed storage request a file-service answer hands over in its
// "authrequest" array: the HTTP method, the storage URL, then header lines
// ("name: value"). Downloads and uploads send their bytes with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

struct StorageRequest {
  // The request builder's method code: 0 POST, 1 GET, 2 PUT, -1 any other
  // (the builder then keeps its default, GET).
  std::int64_t methodCode = -1;
  std::string url;
  ns::Dictionary headFields;
};

namespace StorageRequests {

std::int64_t methodCodeOf(std::string_view method);

// Nothing unless the value is an array whose first two elements are texts.
// Every text element that splits at ": " into exactly two parts is a header
// field; other elements (one with a second ": " too) are passed over.
std::optional<StorageRequest> fromAuthrequest(const ns::Value& authrequest);

// The host of the storage URL; "" when it has none.
std::string hostOf(std::string_view url);

}  // namespace StorageRequests
