/*
 * Builds the request for the user's messages and maps its failures, leaving the sending to the
 * caller. beforeSend registers the object and produces the URL and body, sendRequestNativeSync
 * wraps them into a POST, and the check judges the outcome with one table shared by all instances.
 * The stamp is the only state that changes, and it is guarded by its own mutex.
 */
#include "newgen/requests/metadata/PXDGetMessageRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/MetadataCalls.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/account/PXDKorpCall.h"
#include "newgen/requests/metadata/PXDMetadataCheckTables.h"

kit::ClassTokenPtr PXDGetMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetMessageRequest>("PXDGetMessageRequest");
  return token;
}

std::optional<std::int64_t> PXDGetMessageRequest::stamp() const {
  std::lock_guard lock(stampMutex_);
  return stamp_;
}

void PXDGetMessageRequest::setStamp(std::optional<std::int64_t> stamp) {
  std::lock_guard lock(stampMutex_);
  stamp_ = stamp;
}

// Needs an object owned by a shared_ptr, as initWithStamp makes it, because shared_from_this
// throws otherwise.
ns::Array PXDGetMessageRequest::beforeSend() {
  PXDRequestManager::sharedManager()->addRequest(shared_from_this());
  // The 0 is stored and not just sent, so stamp() returns 0 afterwards where it returned nothing
  // before.
  if (!stamp()) setStamp(0);
  auto manager = PXDRequestManager::sharedManager();
  return FileServiceCall::pairOf(*manager, PXDFileServiceCall::writer(*this),
                                 MetadataCalls::messageList(stamp().value_or(0), manager->sPortKORP()));
}

std::optional<ns::URLRequest> PXDGetMessageRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  // The positions are fixed by beforeSend: the URL text at 0, the body at 1.
  return PXDKorpCall::post(built.at(0).stringValue(), built.at(1).dictionary(), std::nullopt, kTimeout);
}

std::shared_ptr<const ErrorTable> PXDGetMessageRequest::errorTable() {
  // Made once, on the first failure checked or the first call from outside. The last step only
  // renames the table, so the earlier edits decide what it does.
  static const std::shared_ptr<const ErrorTable> table =
      std::make_shared<const ErrorTable>(PXDMetadataCheckTables::withDisabledClientOnlyWhileSignedIn(
                                             ErrorTables::withPermissionAndLinkCodes(*ErrorTables::base()))
                                             .withoutCodes({401012, 401013, 401017})
                                             .named("message list"));
  return table;
}

void PXDGetMessageRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                     const ns::URLResponsePtr& response,
                                                                     const ns::ErrorPtr& error) {
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
