#include "oldgen/requests/account/KMLoginRequest.h"

#include "common/helpers/OstrandRSA.h"
#include "common/helpers/PackageConfig.h"
#include "common/errors/KMRequestExceptions.h"
#include "common/request/AfterSend.h"
#include "common/request/AnswerReading.h"
#include "common/request/DeviceInfo.h"
#include "common/request/OwnSessionSend.h"
#include "oldgen/request/KMRequestManager.h"
#include "oldgen/requests/account/KMAccountChecks.h"
#include "common/transfer/JudgedReading.h"
#include "oldgen/transfer/KMTransferAnswers.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"

namespace {

constexpr unsigned kLinedBase64 = ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithLineFeed;

void logStatus(const RequestOutcome& outcome) { ns::Log(std::to_string(outcome.statusCode())); }

}  // namespace

kit::ClassTokenPtr KMLoginRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<KMLoginRequest>("KMLoginRequest");
  return token;
}

std::shared_ptr<KMLoginRequest> KMLoginRequest::initWithAccount_password_vcode_uuid(std::string account,
                                                                                   std::string password,
                                                                                   std::string vcode,
                                                                                   std::string uuid) {
  auto request = std::make_shared<KMLoginRequest>();
  request->account_ = std::move(account);
  request->password_ = std::move(password);
  request->vcode_ = std::move(vcode);
  request->uuid_ = std::move(uuid);
  request->rsa_ = OstrandRSA::init();
  return request;
}

std::shared_ptr<KMLoginRequest> KMLoginRequest::initWithTicket(ns::Dictionary ticket) {
  auto request = std::make_shared<KMLoginRequest>();
  request->ticket_ = std::move(ticket);
  request->isOAuth_ = true;
  return request;
}

std::shared_ptr<KMLoginDelegate> KMLoginRequest::loginDelegate() const {
  std::lock_guard lock(mutex_);
  return loginDelegate_.lock();
}

void KMLoginRequest::setLoginDelegate(const std::shared_ptr<KMLoginDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  loginDelegate_ = delegate;
}

std::optional<ns::Array> KMLoginRequest::beforeSend() {
  joinLiveList();
  const ns::Dictionary params{{"method", std::string(isOAuth_ ? "getbyticket" : "getnew")}};
  const std::string path = openapiVersion() + "/auth1";
  std::shared_ptr<OstrandRSA> rsa;
  {
    std::lock_guard lock(mutex_);
    if (!rsa_) rsa_ = OstrandRSA::init();
    rsa = rsa_;
  }
  ns::Dictionary body;
  if (isOAuth_) {
    body = ticket_;
  } else {
    // The encryptor takes ASCII within its block; anything else is not
    // sent rather than sent garbled.
    auto cipher = rsa ? rsa->encryptWithString(password_) : std::nullopt;
    if (!cipher) {
      ns::Log("sign-in: the password could not be encrypted; nothing is sent");
      leaveLiveList();
      return std::nullopt;
    }
    body = ns::Dictionary{{"account", account_},
                          {"password", ns::base64EncodedString(*cipher, kLinedBase64)},
                          {"deviceinfo", RequestDeviceInfo::record()},
                          {"vcodeinfo", ns::Dictionary{{"ismodify", false}, {"uuid", uuid_}, {"vcode", vcode_}}}};
  }
  const auto port = static_cast<std::int64_t>(KMRequestManager::sharedManager()->sPortKORP());
  std::string url = isCloudEdition() ? PXC_LoginRequestStringWithRequestMethod_port_params(path, port, params)
                                     : requestStringWithRequestMethod_port_params(path, port, params);
  return ns::Array{ns::Value(std::move(url)), ns::Value(std::move(body))};
}

std::optional<ns::URLRequest> KMLoginRequest::buildRequest() {
  auto built = beforeSend();
  if (!built) return std::nullopt;
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      built->at(0).stringValue(), 0, ns::Dictionary{{"X-Request-MAC", RequestDeviceInfo::vendorIdentifier()}},
      bodyDataWithJsonParams(built->at(1).dictionary()));
  request.setTimeoutInterval(kLoginTimeout);
  return request;
}

KMLoginRequest::SignInAnswer KMLoginRequest::answerOf(const RequestOutcome& outcome) {
  SignInAnswer answer;
  const auto row = isOAuth_ ? TransferAnswers::kTicketSignIn : TransferAnswers::kSignIn;
  switch (TransferAnswers::judge(KMTransferAnswers::table(), row, outcome)) {
    case TransferAnswers::Verdict::Success:
      try {
        answer.result = afterSend(outcome.data);
      } catch (const ns::Exception& e) {
        ns::Log(std::string("sign-in: the answer carries an error: ") + e.reason());
      }
      break;
    case TransferAnswers::Verdict::Refused:
      // The server's refusal, whatever its status: its code's row tells it,
      // and the caller reads the code (an image code asked for).
      checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      answer.errorAnswer = RequestAnswer::parse(outcome.data);
      break;
    case TransferAnswers::Verdict::NoAnswer:
      checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
      break;
    case TransferAnswers::Verdict::Unproven:
      // A 200 that opens no session (no body, no JSON, no token) leaves the
      // person signed out, never taken for a session; the row says what of
      // it is told.
      TransferAnswers::read(KMTransferAnswers::table().row(row), outcome, [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
      break;
  }
  // Every way out ends the request's life on the live list.
  leaveLiveList();
  return answer;
}

std::optional<ns::Value> KMLoginRequest::sendRequestNativeSyncResult() {
  auto request = buildRequest();
  if (!request) return std::nullopt;
  auto self = std::static_pointer_cast<KMLoginRequest>(shared_from_this());
  return sendOnOwnSessionAndWait(*request, ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr,
                                 [self](const RequestOutcome& outcome) -> std::optional<ns::Value> {
                                   logStatus(outcome);
                                   return self->answerOf(outcome).result;
                                 });
}

void KMLoginRequest::sendAsyncRequestWithCompletion(SignInCompletion completion) {
  auto request = buildRequest();
  if (!request) {
    ns::DispatchQueue::main()->async([completion = std::move(completion)] {
      if (completion) completion(std::nullopt, std::nullopt);
    });
    return;
  }
  auto self = std::static_pointer_cast<KMLoginRequest>(shared_from_this());
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), nullptr, nullptr);
  auto task = session->dataTaskWithRequest_completionHandler(
      *request, [self, completion = std::move(completion)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                                           ns::ErrorPtr error) {
        RequestOutcome outcome{std::move(data), std::move(response), std::move(error)};
        ns::DispatchQueue::main()->async([self, completion, outcome] {
          logStatus(outcome);
          SignInAnswer answer = self->answerOf(outcome);
          if (completion) completion(std::move(answer.result), std::move(answer.errorAnswer));
        });
      });
  task->resume();
  session->finishTasksAndInvalidate();
}

void KMLoginRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  sendAsyncRequestWithCompletion(
      [completion = std::move(completion)](std::optional<ns::Value> result, std::optional<ns::Value>) {
        if (completion) completion(std::move(result));
      });
}

std::optional<ns::Value> KMLoginRequest::afterSend(const std::optional<ns::Data>& data) {
  std::optional<ns::Value> answer = readAnswerOrRaiseProductionError(*this, data);
  if (auto delegate = loginDelegate())
    delegate->KMLoginRequestDidFinished(std::static_pointer_cast<KMLoginRequest>(shared_from_this()));
  return answer;
}

void KMLoginRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                               const ns::URLResponsePtr& response,
                                                               const ns::ErrorPtr& error) {
  if (data) ns::Log("sign-in answer: " + std::string(data->begin(), data->end()));
  checkWithTable(KMAccountChecks::signIn(), data, response, error, false);
}
