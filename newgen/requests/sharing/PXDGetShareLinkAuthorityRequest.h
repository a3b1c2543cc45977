// Which kinds of share links the server allows: a body-less POST of "/perm1"
// method "getsharedocconfig" on the KORP port, 15 seconds. Built here; the
// caller runs it. The answer holds the four "enable_..._link_share"
// booleans. The check is the sharing-kind one: fixed alerts for a refused
// right, comments off and a missing file, the frozen codes as alerts, and
// the request leaves the live list on every way out.
#pragma once

#include <memory>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDGetShareLinkAuthorityRequest : public PXDSharingRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<PXDGetShareLinkAuthorityRequest> init() {
    return std::make_shared<PXDGetShareLinkAuthorityRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetShareLinkAuthorityRequest"; }

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
};
