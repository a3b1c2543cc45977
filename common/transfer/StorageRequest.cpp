#include "common/transfer/StorageRequest.h"

#include "platform/foundation/Text.h"
#include "platform/foundation/URL.h"

namespace StorageRequests {

std::int64_t methodCodeOf(std::string_view method) {
  if (method == "PUT") return 2;
  if (method == "POST") return 0;
  if (method == "GET") return 1;
  return -1;
}

std::optional<StorageRequest> fromAuthrequest(const ns::Value& authrequest) {
  if (!authrequest.isArray()) return std::nullopt;
  const ns::Array& parts = authrequest.array();
  if (parts.size() < 2 || !parts[0].isString() || !parts[1].isString()) return std::nullopt;
  StorageRequest request;
  request.methodCode = methodCodeOf(parts[0].string());
  request.url = parts[1].string();
  for (const ns::Value& part : parts) {
    if (!part.isString()) continue;
    auto pieces = ns::componentsSeparatedByString(part.string(), ": ");
    if (pieces.size() == 2) request.headFields.set(pieces[0], pieces[1]);
  }
  return request;
}

std::string hostOf(std::string_view url) {
  if (auto parsed = ns::URL::URLWithString(url))
    if (auto host = parsed->host()) return *host;
  return "";
}

}  // namespace StorageRequests
