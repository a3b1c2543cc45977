/*
 * Builds the detail query for one document's link and prepares the check of a failed answer. The
 * document id is fixed at construction, while the record may be set later and from another thread,
 * so only the record is guarded by the mutex.
 */
#include "newgen/requests/sharing/PXDGetSharedLinkRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/model/FolderStructEntities.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

std::shared_ptr<PXDGetSharedLinkRequest> PXDGetSharedLinkRequest::initWithGNS(std::string gns) {
  return std::make_shared<PXDGetSharedLinkRequest>(std::move(gns));
}

kit::ClassTokenPtr PXDGetSharedLinkRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDGetSharedLinkRequest>("PXDGetSharedLinkRequest");
  return token;
}

std::shared_ptr<DocRelation> PXDGetSharedLinkRequest::sharedDocRelation() const {
  // The lock covers the copy of the pointer; the caller's copy then keeps the record alive even if
  // another one is set meanwhile.
  std::lock_guard lock(fieldsMutex_);
  return sharedDocRelation_;
}

void PXDGetSharedLinkRequest::setSharedDocRelation(std::shared_ptr<DocRelation> record) {
  std::lock_guard lock(fieldsMutex_);
  sharedDocRelation_ = std::move(record);
}

PXDSharingRequest::Call PXDGetSharedLinkRequest::call() const {
  return {"/link", "getdetail", fileServicePort(), ns::Dictionary{{"docid", gns_}}};
}

PXDRequestTableCheck::Context PXDGetSharedLinkRequest::checkContext() const {
  PXDRequestTableCheck::Context context;
  // The record is read when the context is made, not when the request is built, so it has to be
  // set before the check runs. The getter takes the lock itself.
  context.isFolder = PXDSharingTables::isFolder(sharedDocRelation());
  return context;
}

std::shared_ptr<const ErrorTable> PXDGetSharedLinkRequest::errorTable() const {
  static const auto table = std::make_shared<const ErrorTable>(
      ErrorTables::withRealNameAlerts(PXDSharingTables::externalLink(),
                                      "您未完成实名认证，无法开启HTTP共享，请在Web客户端进行验证",
                                      "该文档的创建者未完成实名认证，无法在其文档下开启HTTP共享")
          .named("getSharedLink"));
  return table;
}
