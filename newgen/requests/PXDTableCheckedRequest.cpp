/*
 * Connects requests that are checked against a table to the new generation's manager, URL building
 * and response check. Ports are read from the manager on each call, so a changed session port
 * counts for the next URL.
 */
#include "newgen/requests/PXDTableCheckedRequest.h"

#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"

void PXDTableCheckedRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                       const ns::URLResponsePtr& response,
                                                                       const ns::ErrorPtr& error) {
  checkWithOwnTable(data, response, error);
}

std::uint64_t PXDTableCheckedRequest::accessControlPort() { return PXDRequestManager::sharedManager()->sPortKORP(); }

std::uint64_t PXDTableCheckedRequest::fileServicePort() {
  return PXDRequestManager::sharedManager()->sPortVLSPFORMAT();
}

// shared_from_this needs the request to be owned by a shared_ptr already, so this cannot run from
// a constructor. Each call adds another entry.
void PXDTableCheckedRequest::joinLiveList() { PXDRequestManager::sharedManager()->addRequest(shared_from_this()); }

std::string PXDTableCheckedRequest::callURLString(const std::string& resource, const std::string& method,
                                                  std::uint64_t port) const {
  // Leaves isNew at its default of true, so the new-server rule for "userid" applies.
  return PXDFileServiceCall::urlString(*this, resource, method, port);
}

// Passes the request itself along, so the check acts on this object; the table is moved, since it
// is not needed here afterwards.
ErrorDecision PXDTableCheckedRequest::runTableCheck(std::shared_ptr<const ErrorTable> table,
                                                    const std::optional<ns::Data>& data,
                                                    const ns::URLResponsePtr& response, const ns::ErrorPtr& error,
                                                    const RequestTableCheck::Context& context) {
  return PXDRequestTableCheck::check(*this, std::move(table), data, response, error, context);
}
