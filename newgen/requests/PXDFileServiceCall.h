// The new generation's pieces of a signed-in call of the file service
// (common/request/FileServiceCall.h) over the new request base and manager.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/request/FileServiceCall.h"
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
// How the new base writes a call's URL.
FileServiceCall::URLWriter writer(const PXDBaseRequest& request, bool isNew = true);
using FileServiceCall::bodilessPost;
using FileServiceCall::post;
using FileServiceCall::postPair;

}  // namespace PXDFileServiceCall
