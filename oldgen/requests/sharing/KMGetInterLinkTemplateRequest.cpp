/*
 * Describes the internal-link template query, which has no parameters and so no state to lock: a
 * fixed call, and one entry of the sharing tables as its check.
 */
#include "oldgen/requests/sharing/KMGetInterLinkTemplateRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetInterLinkTemplateRequest::classToken() {
  // Made on the first call and kept, so every caller gets the same token for this class.
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetInterLinkTemplateRequest>("KMGetInterLinkTemplateRequest");
  return token;
}

KMTableCheckedRequest::Call KMGetInterLinkTemplateRequest::call() const {
  return {"/perm1", "getinternallinktemplate", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> KMGetInterLinkTemplateRequest::errorTable() const {
  return KMSharingTables::member(KMRequestMember::InterLinkTemplate);
}
