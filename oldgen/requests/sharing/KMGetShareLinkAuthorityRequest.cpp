/*
 * Describes the query for the allowed link kinds: a fixed call without a body, and a table chosen
 * by KMSharingMap, unlike the internal-link template, whose table is chosen by KMRequestMember.
 */
#include "oldgen/requests/sharing/KMGetShareLinkAuthorityRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetShareLinkAuthorityRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetShareLinkAuthorityRequest>("KMGetShareLinkAuthorityRequest");
  return token;
}

KMTableCheckedRequest::Call KMGetShareLinkAuthorityRequest::call() const {
  return {"/perm1", "getsharedocconfig", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> KMGetShareLinkAuthorityRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Authority);
}
