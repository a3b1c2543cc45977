/*
 * Binds the shared file-service URL building to the new generation: the shared manager supplies
 * the session, and the request writes the final URL through writer.
 */
#include "newgen/requests/PXDFileServiceCall.h"

#include "newgen/request/PXDRequestManager.h"

namespace PXDFileServiceCall {

FileServiceCall::URLWriter writer(const PXDBaseRequest& request, bool isNew) {
  // The request is captured by reference, so the writer must not outlive it; the overloads below
  // use theirs within a single call.
  return [&request, isNew](std::string_view path, std::int64_t port, const ns::Dictionary& query) {
    return request.requestStringWithRequestMethod_port_params_isNew(path, port, query, isNew);
  };
}

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method) {
  return urlString(request, resource, method, PXDRequestManager::sharedManager()->sPortVLSPFORMAT());
}

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      std::uint64_t port, bool isNew) {
  return FileServiceCall::urlString(*PXDRequestManager::sharedManager(), writer(request, isNew), resource, method,
                                    port);
}

std::string urlString(const PXDBaseRequest& request, std::string_view resource, std::string_view method,
                      const ns::Dictionary& extraQuery) {
  // Kept in a local so that the session and the port come from the same manager.
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::urlString(*manager, writer(request), resource, method, manager->sPortVLSPFORMAT(),
                                    extraQuery);
}

}  // namespace PXDFileServiceCall
