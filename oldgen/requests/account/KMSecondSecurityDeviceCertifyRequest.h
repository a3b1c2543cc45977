// The old server's check of the code a user read from a security device, the
// second step of a sign-in: POST "/auth1" method "validatesecuritydevice"
// with {"thirdpartyid": the outside authentication's id, "params": {"account",
// "key"}}, 3 seconds; the body names the account, so the query carries
// neither "userid" nor "tokenid". Not a live request. A 200 answer's boolean
// "result" says whether the code was accepted.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMSecondSecurityDeviceCertifyRequest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMSecondSecurityDeviceCertifyRequest> initWithParamsDic_withCertifyType(
      ns::Dictionary paramsDic, std::string certifyType);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSecondSecurityDeviceCertifyRequest"; }

  ns::Dictionary paramsDic() const;
  void setParamsDic(ns::Dictionary params);
  std::string certifyType() const;
  void setCertifyType(std::string type);

  // [URL text, body dictionary].
  ns::Array beforeSend();
  // Sends on the session road and waits: the parsed answer of a 200 (a
  // status-200 "errcode" included; nothing when it is not a JSON object),
  // or nothing after the class's check has run. On the main thread the
  // wait lasts at most the time-out plus kMainQueueWaitMargin. (The base's
  // sendRequestNativeSync names a built request, so this answering form
  // has its own name.)
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Dictionary paramsDic_;
  std::string certifyType_;
};
