// The old server's branding section "corvane" for the signed-in user: POST
// "/config" method "getoemconfigbysection" with the request manager's
// "userid" and "tokenid", the body {"section": "corvane"}, 3 seconds. Built,
// not sent: the sign-in screen sends it, reads "autoPopUserAgreement" and
// "agreementText" of a 200 answer and hands a failure to the class's check,
// which takes the request off the live list on every way out.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMGetOEMConfigRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMGetOEMConfigRequest> init() { return std::make_shared<KMGetOEMConfigRequest>(); }

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetOEMConfigRequest"; }

  // [URL text, body dictionary]; the request joins the live list.
  ns::Array beforeSend();
  // The built request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
};
