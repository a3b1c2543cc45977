// Which kinds of share links the server allows, for the old generation: a
// body-less POST of "/perm1" method "getsharedocconfig" on the KORP port, 15
// seconds. Built here; the caller runs it. The answer holds the four
// "enable_..._link_share" booleans (common/browser/OutLinkSwitch.h reads one
// for a sender that asks right before its link). Its check is the authority
// map, which takes the request off the live list on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetShareLinkAuthorityRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  static std::shared_ptr<KMGetShareLinkAuthorityRequest> init() {
    return std::make_shared<KMGetShareLinkAuthorityRequest>();
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetShareLinkAuthorityRequest"; }

  // Registers the request as live; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
};
