// Asks the server whether the code a user read from a security device fits
// the account signing in: POST "/auth1" method "validatesecuritydevice" with
// {"thirdpartyid": the outside authentication's id, "params": {"account",
// "key"}}; the account is named by the body, so the query carries neither
// "userid" nor "tokenid". A 200 answer's boolean "result" says whether the
// code was accepted.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDSecondSecurityDeviceCertifyRequest : public PXDBaseRequest {
 public:
  static std::shared_ptr<PXDSecondSecurityDeviceCertifyRequest> initWithParamsDic_withCertifyType(
      ns::Dictionary paramsDic, std::string certifyType);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSecondSecurityDeviceCertifyRequest"; }

  ns::Dictionary paramsDic() const;
  void setParamsDic(ns::Dictionary params);
  std::string certifyType() const;
  void setCertifyType(std::string type);

  // [URL text, body dictionary].
  ns::Array beforeSend();
  // Sends and waits: the parsed answer of a 200 (nothing when it is not a
  // JSON object), or nothing after the class's check has run. On the main
  // thread the wait lasts at most the time-out plus kMainQueueWaitMargin.
  // (The base's sendRequestNativeSync names a built request, so this
  // answering form has its own name.)
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // Whether an answer accepts the code: its "result" is true (missing reads
  // as false).
  static bool accepts(const std::optional<ns::Dictionary>& answer);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Dictionary paramsDic_;
  std::string certifyType_;
};
