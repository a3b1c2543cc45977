// Which kinds of share links the server allows: a body-less POST of "/perm1"
// method "getsharedocconfig" on the KORP port, 15 seconds. Built here; the
// caller runs it. The answer holds the four "enable_..._link_share" booleans.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetShareLinkAuthorityRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<PXDGetShareLinkAuthorityRequest> init() {
    return std::make_shared<PXDGetShareLinkAuthorityRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetShareLinkAuthorityRequest"; }

  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
