/*
 * Builds the POST for one page of hits and judges a failed answer. Apart from the folder patterns,
 * the search's fields are const after construction, so the patterns alone need the lock.
 * beforeSend registers the request and makes the URL and body, and sendRequestNativeSync wraps
 * them with the class's timeout. Nothing here cancels an older search or ends this one's
 * registration in the check; the code that runs searches has to see to both.
 */
#include "newgen/requests/entry/PXDSearchRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/request/SearchCall.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/requests/PXDFileServiceCall.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/entry/PXDEntryCheckRows.h"

// The key is converted once, here, so searchKey() returns the wire form and not the typed text: "a
// b" is kept as "a%20b". Missing labels become an empty list.
PXDSearchRequest::PXDSearchRequest(std::optional<std::string> searchKey,
                                   std::optional<std::vector<std::string>> labelArray, std::int64_t startPosition,
                                   std::vector<std::string> arrarRange, std::int64_t indexCategory)
    : searchKey_(SearchCall::keyOnTheWire(searchKey)),
      labelArray_(labelArray.value_or(std::vector<std::string>{})),
      startPosition_(startPosition),
      indexCategory_(indexCategory),
      arrayRange_(std::move(arrarRange)) {}

std::shared_ptr<PXDSearchRequest> PXDSearchRequest::initWithSearchKey_labelArray_startPosition_arrarRange_indexCategory(
    std::optional<std::string> searchKey, std::optional<std::vector<std::string>> labelArray,
    std::int64_t startPosition, std::vector<std::string> arrarRange, std::int64_t indexCategory) {
  return std::make_shared<PXDSearchRequest>(std::move(searchKey), std::move(labelArray), startPosition,
                                            std::move(arrarRange), indexCategory);
}

kit::ClassTokenPtr PXDSearchRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDSearchRequest>("PXDSearchRequest");
  return token;
}

// Returns a copy, because a reference would be read after the lock is gone.
std::vector<std::string> PXDSearchRequest::arrayRange() const {
  std::lock_guard lock(fieldsMutex_);
  return arrayRange_;
}

void PXDSearchRequest::setArrayRange(std::vector<std::string> range) {
  std::lock_guard lock(fieldsMutex_);
  arrayRange_ = std::move(range);
}

ns::Array PXDSearchRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(shared_from_this());
  // The const fields are read directly, the patterns through their locking getter; a later
  // setArrayRange affects the next build, not this one.
  auto call = SearchCall::search({.start = startPosition_,
                                  .keys = searchKey_,
                                  .doctype = 3,
                                  .range = arrayRange(),
                                  .tags = labelArray_},
                                 manager->sPortVLSPFORMAT());
  std::string url = PXDFileServiceCall::urlString(*this, call.resource, call.method, call.port, false);
  return ns::Array{ns::Value(url), ns::Value(*call.body)};
}

std::optional<ns::URLRequest> PXDSearchRequest::sendRequestNativeSync() {
  ns::Array built = beforeSend();
  ns::URLRequest request = PXDFileServiceCall::post(built.at(0).stringValue(), built.at(1).dictionary());
  // Replaces the timeout that post gave the request.
  request.setTimeoutInterval(kTimeout);
  return request;
}

std::shared_ptr<const ErrorTable> PXDSearchRequest::errorTable() {
  // The lambda runs once, on first use. It works on a mutable copy because the flag below has to
  // be changed before the table becomes const and shared.
  static const std::shared_ptr<const ErrorTable> table = [] {
    // The password codes are no cases here: the server's text, no offer.
    ErrorTable t = ErrorTables::base()
                       ->withoutCodes({401012, 401013, 401017})
                       .withRows({PXDEntryCheckRows::searchNotInstalled()})
                       .withReactions({PXDEntryCheckRows::searchNotInstalledNotice()})
                       .named("search");
    // A search leaves the live list when its run ends, or when a newer one
    // starts, not in its check.
    t.removesRequestFromLiveList = false;
    return std::make_shared<const ErrorTable>(std::move(t));
  }();
  return table;
}

void PXDSearchRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                 const ns::URLResponsePtr& response,
                                                                 const ns::ErrorPtr& error) {
  // With the flag cleared in errorTable, the request is still on the live list after this check.
  PXDRequestTableCheck::check(*this, errorTable(), data, response, error);
}
