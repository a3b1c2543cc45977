// The old generation's sign-in: POST "/auth1" on the KORP port with "method"
// "getnew" (account, RSA-encrypted password in 64-column Base64 lines, device
// facts, image code) or "getbyticket" (the ticket dictionary as the whole
// body), "X-Request-MAC" = the vendor identifier, 7 seconds, on a URL session
// of its own. The clear password stays in the request: every build encrypts
// it afresh. In the cloud edition the URL starts with the configured service
// address.
//
// Only an answer naming a session is a result. A refusal or a failed
// exchange runs the sign-in check (a 200 with "errcode" by its code's row)
// and the asynchronous caller gets the parsed refusal; a 200 that names no
// session gives nothing, told only as the sign-in's row says. Each send
// ends exactly once, with the request off the live list.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class OstrandRSA;
class KMLoginRequest;

class KMLoginDelegate {
 public:
  virtual ~KMLoginDelegate() = default;
  virtual void KMLoginRequestDidFinished(const std::shared_ptr<KMLoginRequest>& request) { (void)request; }
};

class KMLoginRequest : public KMBaseRequest {
 public:
  static constexpr double kLoginTimeout = 7;

  static std::shared_ptr<KMLoginRequest> initWithAccount_password_vcode_uuid(std::string account, std::string password,
                                                                            std::string vcode, std::string uuid);
  static std::shared_ptr<KMLoginRequest> initWithTicket(ns::Dictionary ticket);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMLoginRequest"; }

  const std::string& account() const { return account_; }
  const std::string& vcode() const { return vcode_; }
  const std::string& uuid() const { return uuid_; }
  bool isOAuth() const { return isOAuth_; }
  const ns::Dictionary& ticket() const { return ticket_; }
  std::shared_ptr<KMLoginDelegate> loginDelegate() const;
  void setLoginDelegate(const std::shared_ptr<KMLoginDelegate>& delegate);

  // [URL text, body dictionary]; registers the request as live. Nothing when
  // the password cannot be encrypted (then nothing is sent).
  std::optional<ns::Array> beforeSend();
  // Sends and waits: the answer, or nothing. (The base's
  // sendRequestNativeSync names the built request.)
  std::optional<ns::Value> sendRequestNativeSyncResult();
  // Returns at once; the completion runs on the main queue with the answer,
  // or with nothing and the parsed error answer (nothing when the server
  // sent no JSON).
  using SignInCompletion = std::function<void(std::optional<ns::Value> result, std::optional<ns::Value> errorAnswer)>;
  void sendAsyncRequestWithCompletion(SignInCompletion completion);
  // The same with the result alone.
  void sendAsyncRequestWithCompletion(AnswerCompletion completion) override;
  // The answer parsed; the request leaves the live list; an answer with
  // "errcode" raises KMRequestProductionException. The delegate hears of
  // any other answer.
  std::optional<ns::Value> afterSend(const std::optional<ns::Data>& data);

  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 private:
  std::optional<ns::URLRequest> buildRequest();
  // What a send hands its caller: the session, or the parsed refusal.
  struct SignInAnswer {
    std::optional<ns::Value> result;
    std::optional<ns::Value> errorAnswer;
  };
  // The outcome read by the sign-in's row: a session is read through
  // afterSend; a refusal or a failed exchange goes to the sign-in's check.
  // The request leaves the live list either way.
  SignInAnswer answerOf(const RequestOutcome& outcome);

  std::string account_, password_, vcode_, uuid_;
  bool isOAuth_ = false;
  ns::Dictionary ticket_;
  mutable std::mutex mutex_;
  std::shared_ptr<OstrandRSA> rsa_;
  std::weak_ptr<KMLoginDelegate> loginDelegate_;
};
