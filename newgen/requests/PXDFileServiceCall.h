// The pieces every signed-in call of the file service is built from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "newgen/request/PXDBaseRequest.h"

namespace PXDFileServiceCall {

// "openapi_version" + resource on the file-service port, with "method" and
// the request manager's "userid" and "tokenid" (the new-server rule drops
// "userid"; a missing one is left out). Another port for the calls of the
// access-control service.
std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method);
std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      std::uint64_t port);
// A POST of the dictionary as its JSON body, no header fields of its own,
// the builder's time-out.
ns::URLRequest post(const std::string& urlString, const ns::Dictionary& body);
// A POST without a body or header fields of its own, with this time-out.
ns::URLRequest bodilessPost(const std::string& urlString, double timeout);

}  // namespace PXDFileServiceCall
