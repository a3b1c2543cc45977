/*
 * Describes the call for the external-link template, hands out the template to fall back on, and
 * lays a few rows over the shared external-link error table.
 */
#include "newgen/requests/sharing/PXDGetShareLinkTemplateRequest.h"

#include "common/errors/ErrorTables.h"
#include "common/sharing/LinkTemplateAnswers.h"
#include "newgen/requests/PXDRequestTableCheck.h"
#include "newgen/requests/sharing/PXDSharingTables.h"

kit::ClassTokenPtr PXDGetShareLinkTemplateRequest::classToken() {
  static const kit::ClassTokenPtr token =
      kit::ClassToken::of<PXDGetShareLinkTemplateRequest>("PXDGetShareLinkTemplateRequest");
  return token;
}

PXDSharingRequest::Call PXDGetShareLinkTemplateRequest::call() const {
  return {"/perm1", "getexternallinktemplate", accessControlPort(), std::nullopt};
}

ns::Dictionary PXDGetShareLinkTemplateRequest::fallbackTemplate() { return LinkTemplateAnswers::externalFallback(); }

std::shared_ptr<const ErrorTable> PXDGetShareLinkTemplateRequest::errorTable() const {
  using C = ErrorClass;
  // The table is built once and shared by all instances. A refused right (403002) gets its own
  // error class, while 403013 and 404008 are quiet rows that carry the server's message instead of
  // a fixed text.
  static const auto table = std::make_shared<const ErrorTable>(
      PXDSharingTables::externalLink()
          .withRows({
              ErrorTables::row({403002}, C::KMRequestNotHandleAuthorizationException),
              ErrorTables::quietRow({403013, 404008}, TextSpec::serverMessage()),
          })
          .named("getShareLinkTemplate"));
  return table;
}
