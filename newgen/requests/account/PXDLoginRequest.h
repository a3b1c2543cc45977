// One sign-in attempt to the access-control service: POST "/auth1" with
// "method" "getnew" (account, RSA-encrypted password, device facts, image
// code and second-factor values) or "getbyticket" (the query items an outside
// sign-in page handed back, sent unchanged), with "X-Request-MAC" = the
// vendor identifier and a 7-second time-out, on a URL session of its own.
// The same request asks the server to send a sign-in code ("sendauthvcode").
//
// Every send ends exactly once: a success gives the sign-in answer ("userid",
// "tokenid"); a failure (transport error, a status other than 200, an
// answer carrying "errcode" under status 200) runs the class's checker and
// gives no result; a 200 that names no session gives none, told only as
// the sign-in's judge row says.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "newgen/request/PXDBaseRequest.h"

class OstrandRSA;
class PXDLoginRequest;

// The sign-in screens; a screen overrides what it answers to.
class PXDLoginDelegate {
 public:
  virtual ~PXDLoginDelegate() = default;
  // The sign-in was answered without an error.
  virtual void PXDLoginRequestDidFinished(const std::shared_ptr<PXDLoginRequest>& request) { (void)request; }
  // A sign-in code went out: show the code screen.
  virtual void canGoValidcodePage() {}
  // Leave the code screen for the sign-in screen.
  virtual void goToLoginController() {}
};

class PXDLoginRequest : public PXDBaseRequest {
 public:
  static constexpr double kLoginTimeout = 7;
  static constexpr double kSendCodeTimeout = 15;

  // An account sign-in. Callers pass "" and empty dictionaries for what is
  // not in use: dynamicPwd is {"OTP": …} or empty, validcode {"vcode": …} or
  // empty.
  static std::shared_ptr<PXDLoginRequest> initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
      std::string account, std::string password, std::string vcode, std::string uuid, ns::Dictionary dynamicPwd,
      ns::Dictionary validcode, bool isSms);
  // A ticket sign-in: the body is the ticket dictionary itself.
  static std::shared_ptr<PXDLoginRequest> initWithTicket(ns::Dictionary ticket);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDLoginRequest"; }

  // ---- fields
  std::string account() const;
  // The typed password until beforeSend, then the encrypted text the body
  // carries.
  std::string password() const;
  std::string vcode() const;
  std::string uuid() const;
  ns::Dictionary dynamicPwd() const;
  ns::Dictionary validcode() const;
  ns::Dictionary ticket() const;
  bool isOAuth() const { return isOAuth_; }
  bool isSms() const { return isSms_; }
  std::shared_ptr<PXDLoginDelegate> loginDelegate() const;
  void setLoginDelegate(const std::shared_ptr<PXDLoginDelegate>& delegate);

  // ---- building
  // Registers the request as live; [URL text, body dictionary]. For an
  // account sign-in the password is replaced by its encrypted text. Nothing
  // (and the request leaves the live list) when the password cannot be
  // encrypted: no body goes out without one.
  std::optional<ns::Array> beforeSend();
  // The password encrypted with the package's key, as Base64 text with the
  // platform's options (33: 64-character lines ended by a line feed).
  static std::optional<std::string> encryptedPassword(const OstrandRSA& rsa, std::string_view plain,
                                                      unsigned base64Options);

  // ---- sending
  // Sends and waits: the parsed sign-in answer, or nothing (the failure
  // read as the class's header says). Off the main thread the wait ends with the run (the
  // time-out bounds it); on the main thread it lasts at most the time-out
  // plus kMainQueueWaitMargin. (The base's sendRequestNativeSync names the
  // built request, so this answering form has its own name.)
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // Sends and returns at once. The completion runs exactly once, on the main
  // queue: (answer, nothing) on success; (nothing, the error answer parsed,
  // or nothing) on failure.
  using LoginCompletion = std::function<void(std::optional<ns::Value> result, std::optional<ns::Value> errorInfo)>;
  void sendAsyncRequestWithCompletion(LoginCompletion completion);
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The parsed answer (given data, else the receive buffer); the request
  // leaves the live list. Throws KMRequestProductionException (user
  // information "errorCode") for an answer that carries "errcode". An answer
  // that is not an object naming a "tokenid" gives nothing, as one that is
  // not JSON does.
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  // Asks the server to send a sign-in code to the account's second-factor
  // destination, with the store's sAccount and sPwd (encrypted afresh) and
  // the last destination as "oldtelnum"; waits for the answer. YES for
  // status 200 without an error (the answer, when there is one, becomes the
  // store's authvcodeDic and the delegate is asked for the code screen); NO
  // after the checker has run, a page in place of the answer too (no code
  // was sent). The flags do not change what is sent.
  bool sendRequestSendAuthVcodeWithSms_OrEmail(bool sms, bool email);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // Changes one key of the store's authvcodeDic; nothing while it is none.
  static void setAuthvcodeValue(const std::string& key, ns::Value value);

  PXDLoginRequest();

 private:
  // The built URL request with the header and the time-out; nothing when
  // beforeSend could not build a body.
  std::optional<ns::URLRequest> buildLoginRequest();
  // Starts the sign-in's own session; the handler runs on its serial queue.
  void startLoginTask(const ns::URLRequest& request, ns::DataTaskCompletionHandler handler);
  std::shared_ptr<OstrandRSA> rsa();
  // One sign-in's outcome read by its judge row: the session, or the
  // refusal's answer for the caller once the check has told it; a 200 that
  // opens none tells what the row says. `emptiesCodeDestination`: a 200
  // with a body empties the last code's destination.
  struct SignInReading {
    std::optional<ns::Value> result;
    std::optional<ns::Value> errorInfo;
  };
  SignInReading readSignIn(const RequestOutcome& outcome, bool emptiesCodeDestination);
  // A status 200 that opened no session, read by the sign-in's row.
  void readNoSession(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response);

  mutable std::mutex fieldsMutex_;
  std::string account_;
  std::string password_;
  std::string vcode_;
  std::string uuid_;
  ns::Dictionary dynamicPwd_;
  ns::Dictionary validcode_;
  std::shared_ptr<OstrandRSA> rsa_;
  bool isOAuth_ = false;
  bool isSms_ = false;
  ns::Dictionary ticket_;
  std::weak_ptr<PXDLoginDelegate> loginDelegate_;
};
