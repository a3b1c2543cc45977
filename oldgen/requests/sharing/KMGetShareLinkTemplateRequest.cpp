#include "oldgen/requests/sharing/KMGetShareLinkTemplateRequest.h"

#include "oldgen/requests/sharing/KMSharingTables.h"

kit::ClassTokenPtr KMGetShareLinkTemplateRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<KMGetShareLinkTemplateRequest>("KMGetShareLinkTemplateRequest");
  return token;
}

KMTableCheckedRequest::Call KMGetShareLinkTemplateRequest::call() const {
  return {"/perm1", "getexternallinktemplate", accessControlPort(), std::nullopt};
}

std::shared_ptr<const ErrorTable> KMGetShareLinkTemplateRequest::errorTable() const {
  return KMSharingTables::map(KMSharingMap::Template);
}
