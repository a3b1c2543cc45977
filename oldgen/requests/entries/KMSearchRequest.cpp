#include "oldgen/requests/entries/KMSearchRequest.h"

#include "common/request/SearchCall.h"
#include "oldgen/requests/entries/KMEntryErrorTables.h"
#include "platform/foundation/Exception.h"

KMSearchRequest::KMSearchRequest(std::string searchKey, std::int64_t startPosition,
                                 std::vector<std::string> arrarRange)
    : searchKey_(std::move(searchKey)), startPosition_(startPosition), arrayRange_(std::move(arrarRange)) {}

std::shared_ptr<KMSearchRequest> KMSearchRequest::initWithSearchKey_startPosition_arrarRange(
    std::string searchKey, std::int64_t startPosition, std::vector<std::string> arrarRange) {
  return std::make_shared<KMSearchRequest>(std::move(searchKey), startPosition, std::move(arrarRange));
}

kit::ClassTokenPtr KMSearchRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMSearchRequest>("KMSearchRequest");
  return token;
}

std::vector<std::string> KMSearchRequest::arrayRange() const {
  std::lock_guard lock(fieldsMutex_);
  return arrayRange_;
}

void KMSearchRequest::setArrayRange(std::vector<std::string> range) {
  std::lock_guard lock(fieldsMutex_);
  arrayRange_ = std::move(range);
}

KMSearchRequest::Call KMSearchRequest::call() const {
  return SearchCall::search({.start = startPosition_,
                             .keys = SearchCall::keyOnTheWire(searchKey_),
                             .doctype = kDoctype,
                             .range = arrayRange(),
                             .tags = std::nullopt},
                            fileServicePort());
}

std::optional<ns::Value> KMSearchRequest::sendRequestWithCompletion(const Conversion& completion) {
  startOnConnection();
  std::optional<ns::Data> answer;
  try {
    answer = waitForConnectionAnswer();
  } catch (const ns::Exception&) {
    // The buffer is handed on whatever the connection's end; the base's
    // chunk check has told an error answer already.
  }
  ns::Data received = answer ? std::move(*answer) : receivedData();
  if (!completion) return ns::Value(std::move(received));
  return completion(std::move(received));
}

std::optional<ns::Value> KMSearchRequest::sendRequestNativeSyncWithCompletion(const Conversion& completion) {
  std::optional<ns::Data> result;
  // The send takes the request off the live list.
  if (auto built = buildURLRequest()) result = sendSynchronousRequest(*built);
  if (!result) return std::nullopt;
  if (!completion) return ns::Value(std::move(*result));
  return completion(std::move(result));
}

std::shared_ptr<const ErrorTable> KMSearchRequest::errorTable() const { return KMEntryErrorTables::search(); }
