#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"

#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/KMSessionPost.h"

kit::ClassTokenPtr KMGetShareLinkAuthorityRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetShareLinkAuthorityRequest>("KMGetShareLinkAuthorityRequest");
  return token;
}

std::optional<ns::URLRequest> KMGetShareLinkAuthorityRequest::sendRequestNativeSync() {
  return KMSessionPost::build(*this, "/perm1", static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP()),
                              "getsharedocconfig", std::nullopt, kTimeout);
}
