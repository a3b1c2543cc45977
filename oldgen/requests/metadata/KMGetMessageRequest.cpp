#include "oldgen/requests/metadata/KMGetMessageRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/KMSessionPost.h"

kit::ClassTokenPtr KMGetMessageRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMGetMessageRequest>("KMGetMessageRequest");
  return token;
}

std::optional<ns::URLRequest> KMGetMessageRequest::sendRequestNativeSync() {
  return KMSessionPost::build(*this, "/message", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
                              "get", ns::Dictionary{{"stamp", static_cast<long long>(stamp_)}}, kTimeout);
}
