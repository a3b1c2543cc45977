// Changes an account's password: POST "/auth1" method "modifypassword" on the
// KORP port, both passwords RSA-encrypted, the body signed by "sign" in the
// query (MD5 of the body bytes followed by the client signing constant, a
// setting of the package's "config"). The request is only built here; the
// change-password screen runs it and hands every failure to the class's
// check.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors/ErrorMapping.h"
#include "common/request/PasswordChangeSignature.h"
#include "newgen/request/PXDBaseRequest.h"

class OstrandRSA;

class PXDChangeLoginPasswordRequest : public PXDBaseRequest {
 public:
  // The key of the client signing constant in the package's "config".
  static constexpr const char* kClientSignKeySetting = PasswordChangeSignature::kClientSignKeySetting;

  // {"account", "oldpwd", "newpwd" (both in clear), optional "vcodeinfo"
  // ({"uuid", "vcode"})}.
  explicit PXDChangeLoginPasswordRequest(ns::Dictionary acountMsgDic);
  static std::shared_ptr<PXDChangeLoginPasswordRequest> initWithAccountMessage(ns::Dictionary acountMsgDic);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDChangeLoginPasswordRequest"; }

  // The next build uses the message set then.
  ns::Dictionary acountMsgDic() const;
  void setAcountMsgDic(ns::Dictionary message);

  // [URL text, body dictionary]. Every call encrypts anew and so signs anew.
  // Nothing when the message lacks one of its three texts, a password cannot
  // be encrypted (no key in the package, too long) or the package has no
  // signing constant: nothing is sent then.
  std::optional<ns::Array> beforeSend();
  // The built POST (the builder's 3 seconds), whose body bytes are exactly
  // those "sign" was computed over; nothing when beforeSend gives nothing.
  // Not sent, not registered with the request manager.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

  // 32 lower-case hex digits of the MD5 of the text's bytes (up to a first
  // NUL).
  static std::string md5(std::string_view text);
  static std::string md5String(std::string_view text);
  // The first digest byte as it is, each other one XORed with it.
  static std::string md5StringNB(std::string_view text);
  // "clientSignKey" of the package's "config"; nothing when it is missing.
  static std::optional<std::string> clientSignKey();

  // The change-password failure: message, sign-outs and follow-ups; the
  // request leaves the live list on every way out.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;
  // The check's table.
  static std::shared_ptr<const ErrorTable> errorTable();

 private:
  ns::Dictionary acountMsgDic_;
  std::shared_ptr<OstrandRSA> rsa_;
  // The body bytes of the last build, the ones its "sign" covers.
  std::optional<ns::Data> signedBody_;
};
