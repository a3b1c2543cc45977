// The administrator's external-link policy: a body-less POST of "/perm1"
// method "getexternallinktemplate" on the KORP port, the builder's 3
// seconds, answered with "allowperm", "defaultperm", "limitexpiredays",
// "allowexpiredays", "limitaccesstimes", "allowaccesstimes" and
// "accesspassword". Built here; the caller runs it. A server that does not
// know the method (400003, 501002) gets the fallback template.
#pragma once

#include <memory>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDGetShareLinkTemplateRequest : public PXDSharingRequest {
 public:
  static std::shared_ptr<PXDGetShareLinkTemplateRequest> init() {
    return std::make_shared<PXDGetShareLinkTemplateRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetShareLinkTemplateRequest"; }

  // [URL text]; the request is live once more.
  ns::Array beforeSend_setExternalSharedLinkTemplate() { return beforeSend(); }
  // The request; nothing is sent.
  ns::URLRequest sendRequestNativeSync_setExternalSharedLinkTemplate() { return *sendRequestNativeSync(); }

  std::shared_ptr<const ErrorTable> errorTable() const override;

  // Preview and download for 30 days, no open-count limit, no password.
  static ns::Dictionary fallbackTemplate();

 protected:
  Call call() const override;
};
