/*
 * Writes a document's owner list in one call. The entries and the id can be replaced until the
 * request is built, each under the same mutex, and the error table is the internal-link write's
 * with a few codes changed.
 */
#include "newgen/requests/sharing/PXDSetOwnerRequest.h"

#include "common/errors/ErrorTables.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

namespace {

using C = ErrorClass;

// The common mapping's wording, also for an owner write.
constexpr const char* kFrozenText = "无法执行上传操作，您的账号已被冻结";

}  // namespace

std::shared_ptr<PXDSetOwnerRequest> PXDSetOwnerRequest::initWithArray_AndGns(ns::Array infoArr, std::string gns) {
  return std::make_shared<PXDSetOwnerRequest>(std::move(infoArr), std::move(gns));
}

kit::ClassTokenPtr PXDSetOwnerRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSetOwnerRequest>("PXDSetOwnerRequest");
  return token;
}

ns::Array PXDSetOwnerRequest::infoArr() const {
  // The entries are returned by value, so the caller works on its result after the lock is
  // released.
  std::lock_guard lock(fieldsMutex_);
  return infoArr_;
}
void PXDSetOwnerRequest::setInfoArr(ns::Array infoArr) {
  std::lock_guard lock(fieldsMutex_);
  infoArr_ = std::move(infoArr);
}
std::string PXDSetOwnerRequest::gns() const {
  std::lock_guard lock(fieldsMutex_);
  return gns_;
}
void PXDSetOwnerRequest::setGns(std::string gns) {
  std::lock_guard lock(fieldsMutex_);
  gns_ = std::move(gns);
}

PXDSharingRequest::Call PXDSetOwnerRequest::call() const {
  // One lock spans both reads, so a setter on another thread cannot slip in between the id and the
  // entries.
  std::lock_guard lock(fieldsMutex_);
  return {"/owner", "set", accessControlPort(), ns::Dictionary{{"docid", gns_}, {"userconfigs", infoArr_}}};
}

// The table is made at the first call and shared from then on. Both frozen codes carry the same
// text but keep separate error classes, so a caller can still tell a frozen account from a frozen
// document's creator.
std::shared_ptr<const ErrorTable> PXDSetOwnerRequest::errorTable() const {
  // The internal-link limits are not this write's: 403146 and 403147 take the
  // default row; the frozen codes keep the common rows, shown as alerts.
  static const auto table = std::make_shared<const ErrorTable>(
      PXDSharingTables::internalLinkWrite()
          .withoutCodes({403146, 403147})
          .withRows({
              ErrorTables::row({403171}, C::KMRequestServerAccountHaveFrozenException, TextSpec::fixed(kFrozenText)),
              ErrorTables::row({403172}, C::KMRequestServerFileCreatorHaveFrozenException, TextSpec::fixed(kFrozenText)),
          })
          .named("setOwner"));
  return table;
}
