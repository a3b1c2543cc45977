/*
 * Asks for a document's link and offers two blocking sends beside the build-only one. Both end in
 * an optional value, nothing when no answer came. The record set by the caller plays no part in
 * the call; it only feeds the check of a failed answer.
 */
#include "oldgen/requests/sharing/KMGetSharedLinkRequest.h"

#include "common/errors/SharingTables.h"
#include "common/model/FolderStructEntities.h"
#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetSharedLinkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetSharedLinkRequest>("KMGetSharedLinkRequest");
  return token;
}

std::shared_ptr<DocRelation> KMGetSharedLinkRequest::sharedDocRelation() const {
  std::lock_guard lock(fieldsMutex_);
  return sharedDocRelation_;
}

void KMGetSharedLinkRequest::setSharedDocRelation(std::shared_ptr<DocRelation> record) {
  std::lock_guard lock(fieldsMutex_);
  sharedDocRelation_ = std::move(record);
}

std::optional<ns::Value> KMGetSharedLinkRequest::sendRequestNativeSyncWithCompletion(const Conversion& completion) {
  std::optional<ns::Data> answer;
  if (auto built = buildURLRequest()) answer = sendSynchronousRequest(*built);
  // Covers both a request that was not built and a send without an answer, so the completion
  // always gets a body. Without a completion the raw bytes are returned.
  if (!answer) return std::nullopt;
  if (completion) return completion(answer);
  return ns::Value(std::move(*answer));
}

std::optional<ns::Value> KMGetSharedLinkRequest::sendRequest() {
  std::optional<ns::Data> received = sendOnConnectionAndWait();
  if (!received) return std::nullopt;
  return ns::Value(std::move(*received));
}

KMTableCheckedRequest::Call KMGetSharedLinkRequest::call() const {
  // gns_ is const, so it is read without the lock.
  return {"/link", "getdetail", fileServicePort(), ns::Dictionary{{"docid", gns_}}};
}

RequestTableCheck::Context KMGetSharedLinkRequest::checkContext() const {
  RequestTableCheck::Context context;
  // The record is read when the check asks for its context, so it has to be set before a failed
  // answer is checked.
  context.isFolder = SharingTables::isFolder(sharedDocRelation());
  return context;
}

std::shared_ptr<const ErrorTable> KMGetSharedLinkRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Detail);
}
