// The pieces every signed-in call of the file service is built from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "newgen/request/PXDBaseRequest.h"

namespace PXDFileServiceCall {

// "openapi_version" + resource on the file-service port, with "method" and
// the request manager's "userid" and "tokenid" (the new-server rule drops
// "userid"; a missing one is left out). Another port for the calls of the
// access-control service. Without isNew, "userid" goes on every server.
std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method);
std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      std::uint64_t port, bool isNew = true);
// The same on the file-service port with further query pairs after the
// session's.
std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      const ns::Dictionary& extraQuery);
// A POST of the dictionary as its JSON body, no header fields of its own,
// the builder's time-out.
ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body);
// The pair a beforeSend returns (URL text, body) as such a POST; the
// builder's time-out unless another is given.
ns::URLRequest postPair(const ns::Array& pair, std::optional<double> timeout = std::nullopt);
// A POST without a body or header fields of its own, with this time-out.
ns::URLRequest bodilessPost(const std::string& urlString, double timeout);

}  // namespace PXDFileServiceCall
