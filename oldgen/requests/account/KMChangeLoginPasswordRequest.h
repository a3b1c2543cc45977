// The old generation's password change: POST "/auth1" with "method"
// "modifypassword" and "sign" in the query on the KORP port, the body
// {"account", "newpwd", "oldpwd"} signed as the twin signs it
// (common/request/PasswordChangeSignature.h). Only built here: the
// change-password screen sends it on the session road and hands every failed
// answer to the class's own check, which takes it off the live list.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "oldgen/request/KMBaseRequest.h"

class OstrandRSA;

class KMChangeLoginPasswordRequest : public KMBaseRequest {
 public:
  // {"account", "oldpwd", "newpwd"}, the passwords in clear.
  explicit KMChangeLoginPasswordRequest(ns::Dictionary acountMsgDic);
  static std::shared_ptr<KMChangeLoginPasswordRequest> initWithAccountMessage(ns::Dictionary acountMsgDic);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMChangeLoginPasswordRequest"; }

  ns::Dictionary acountMsgDic() const;
  void setAcountMsgDic(ns::Dictionary message);

  // [URL text, body dictionary], encrypted and signed anew on every call; not
  // registered as live. Nothing when the message lacks a text, a password
  // cannot be encrypted or the package has no signing constant.
  std::optional<ns::Array> beforeSend();
  // The built POST (3 seconds) whose body bytes are the signed ones; nothing
  // when beforeSend gives nothing. Not sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  // 32 lower-case hex digits of the MD5 of the text's bytes.
  static std::string md5(std::string_view text);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  ns::Dictionary acountMsgDic_;
  std::shared_ptr<OstrandRSA> rsa_;
  // The body bytes of the last build, the ones its "sign" covers.
  std::optional<ns::Data> signedBody_;
};
