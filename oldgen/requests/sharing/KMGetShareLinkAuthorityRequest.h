// Which kinds of share links the server allows, for the old generation: a
// body-less POST of "/perm1" method "getsharedocconfig" on the KORP port, 15
// seconds. Built here; the caller runs it. The answer holds the four
// "enable_..._link_share" booleans. Its one caller reads the status only, so
// it keeps the base class's check.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetShareLinkAuthorityRequest : public KMBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<KMGetShareLinkAuthorityRequest> init() {
    return std::make_shared<KMGetShareLinkAuthorityRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetShareLinkAuthorityRequest"; }

  // Registers the request as live; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
};
