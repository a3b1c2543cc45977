/*
 * Builds a sign-in POST, sends it on its own session and turns the outcome into an answer, an
 * error object or nothing. The waiting and the asynchronous send both pass through beforeSend and
 * startLoginTask, and both give the outcome to readSignIn, which chooses afterSend, the checker or
 * readNoSession by the judge's verdict. beforeSend puts the request on the manager's live list and
 * the reading paths take it off. Sending a sign-in code is a separate path that works from the
 * store's account and password. fieldsMutex_ guards the text and dictionary fields, the encryptor
 * and the delegate.
 */
#include "newgen/requests/account/PXDLoginRequest.h"

#include "common/helpers/OstrandRSA.h"
#include "common/helpers/PackageConfig.h"
#include "common/errors/KMRequestExceptions.h"
#include "newgen/request/PXDRequestManager.h"
#include "newgen/request/PXDSessionChallengeHandler.h"
#include "common/request/AnswerReading.h"
#include "common/request/DeviceInfo.h"
#include "newgen/requests/account/PXDSignInChecks.h"
#include "newgen/requests/account/PXDUnwaitedSend.h"
#include "common/transfer/JudgedReading.h"
#include "newgen/transfer/PXDTransferAnswers.h"
#include "newgen/store/PXDData.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/uikit/Application.h"

namespace {

// Longer cipher text therefore carries line feeds inside the JSON string: 128 cipher bytes would
// give 172 characters, in lines of 64, 64 and 44.
constexpr unsigned kLinedBase64 = ns::Base64Encoding64CharacterLineLength | ns::Base64EncodingEndLineWithLineFeed;

long statusOf(const ns::URLResponsePtr& response) {
  return PXDRequestOutcome{std::nullopt, response, nullptr}.statusCode();
}

// An empty body is no answer: there is nothing to read or store.
bool hasBody(const std::optional<ns::Data>& data) { return data && !data->empty(); }

// Uses the domain and code the URL loading system gives its own time-outs, so the checker can
// treat a wait that gave up like a request that timed out.
ns::ErrorPtr timedOut() {
  return ns::Error::errorWithDomain_code_userInfo(ns::NSURLErrorDomain, ns::NSURLErrorTimedOut);
}

void setNetworkIndicator(bool visible) {
  ns::DispatchQueue::main()->async([visible] { ui::Application::sharedApplication().setNetworkActivityIndicatorVisible(visible); });
}

}  // namespace

PXDLoginRequest::PXDLoginRequest() = default;

kit::ClassTokenPtr PXDLoginRequest::classToken() {
  static const kit::ClassTokenPtr token = kit::ClassToken::of<PXDLoginRequest>("PXDLoginRequest");
  return token;
}

// The fields are written without the lock because no other thread can hold the new request yet.
std::shared_ptr<PXDLoginRequest> PXDLoginRequest::initWithAccount_password_vcode_uuid_dynamicPwd_validcode_isSms(
    std::string account, std::string password, std::string vcode, std::string uuid, ns::Dictionary dynamicPwd,
    ns::Dictionary validcode, bool isSms) {
  auto request = std::make_shared<PXDLoginRequest>();
  request->account_ = std::move(account);
  request->password_ = std::move(password);
  request->vcode_ = std::move(vcode);
  request->uuid_ = std::move(uuid);
  request->dynamicPwd_ = std::move(dynamicPwd);
  request->validcode_ = std::move(validcode);
  request->isSms_ = isSms;
  request->rsa_ = OstrandRSA::init();
  return request;
}

// Setting isOAuth_ makes beforeSend send the ticket as the body and skip the password encryption
// altogether.
std::shared_ptr<PXDLoginRequest> PXDLoginRequest::initWithTicket(ns::Dictionary ticket) {
  auto request = std::make_shared<PXDLoginRequest>();
  request->ticket_ = std::move(ticket);
  request->isOAuth_ = true;
  return request;
}

std::string PXDLoginRequest::account() const {
  std::lock_guard lock(fieldsMutex_);
  return account_;
}
std::string PXDLoginRequest::password() const {
  std::lock_guard lock(fieldsMutex_);
  return password_;
}
std::string PXDLoginRequest::vcode() const {
  std::lock_guard lock(fieldsMutex_);
  return vcode_;
}
std::string PXDLoginRequest::uuid() const {
  std::lock_guard lock(fieldsMutex_);
  return uuid_;
}
ns::Dictionary PXDLoginRequest::dynamicPwd() const {
  std::lock_guard lock(fieldsMutex_);
  return dynamicPwd_;
}
ns::Dictionary PXDLoginRequest::validcode() const {
  std::lock_guard lock(fieldsMutex_);
  return validcode_;
}
ns::Dictionary PXDLoginRequest::ticket() const {
  std::lock_guard lock(fieldsMutex_);
  return ticket_;
}
// Null once the screen is gone, because the request holds it weakly; callers must test the result.
std::shared_ptr<PXDLoginDelegate> PXDLoginRequest::loginDelegate() const {
  std::lock_guard lock(fieldsMutex_);
  return loginDelegate_.lock();
}
void PXDLoginRequest::setLoginDelegate(const std::shared_ptr<PXDLoginDelegate>& delegate) {
  std::lock_guard lock(fieldsMutex_);
  loginDelegate_ = delegate;
}

// Creates the encryptor on first need, as for a ticket request, whose initializer sets none. The
// lock makes concurrent callers share one instance.
std::shared_ptr<OstrandRSA> PXDLoginRequest::rsa() {
  std::lock_guard lock(fieldsMutex_);
  if (!rsa_) rsa_ = OstrandRSA::init();
  return rsa_;
}

std::optional<std::string> PXDLoginRequest::encryptedPassword(const OstrandRSA& rsa, std::string_view plain,
                                                               unsigned base64Options) {
  auto cipher = rsa.encryptWithString(plain);
  if (!cipher) return std::nullopt;
  return ns::base64EncodedString(*cipher, base64Options);
}

// The changed dictionary goes back whole through the store's setter. When the store has none, none
// is created, so a lone key never appears there.
void PXDLoginRequest::setAuthvcodeValue(const std::string& key, ns::Value value) {
  auto store = PXDData::sharedInstance();
  auto dic = store->authvcodeDic();
  if (!dic) return;
  dic->set(key, std::move(value));
  store->setAuthvcodeDic(std::move(dic));
}

// Call it once for an account sign-in: password_ ends up holding the cipher text, and a second
// call would encrypt that text again.
std::optional<ns::Array> PXDLoginRequest::beforeSend() {
  auto manager = PXDRequestManager::sharedManager();
  manager->addRequest(std::static_pointer_cast<PXDBaseRequest>(shared_from_this()));
  ns::Dictionary params{{"method", std::string(isOAuth_ ? "getbyticket" : "getnew")}};
  const std::string path = openapiVersion() + "/auth1";
  auto encryptor = rsa();
  ns::Dictionary body;
  if (isOAuth_) {
    body = ticket();
  } else {
    // password() takes fieldsMutex_ itself, as rsa() and ticket() do. The mutex is not recursive,
    // so these calls have to come before the lock taken further down.
    const std::string plain = password();
    auto encrypted = encryptor ? encryptedPassword(*encryptor, plain, kLinedBase64) : std::nullopt;
    if (!encrypted) {
      ns::Log("sign-in: the password could not be encrypted; nothing is sent");
      // The request was registered at the top, so this early way out has to take it off the live
      // list; no reading path will run for it.
      manager->removeRequest(this);
      return std::nullopt;
    }
    // Held while the password is replaced and the body filled, so the body is one consistent set
    // of fields and password() returns the text that is sent.
    std::lock_guard lock(fieldsMutex_);
    password_ = *encrypted;
    body = ns::Dictionary{
        {"account", account_},
        {"password", password_},
        {"deviceinfo", RequestDeviceInfo::record()},
        {"vcodeinfo", ns::Dictionary{{"uuid", uuid_}, {"vcode", vcode_}, {"ismodify", false}}},
        {"dualfactorauthinfo", ns::Dictionary{{"validcode", validcode_}, {"OTP", dynamicPwd_}, {"UKey", ""}}}};
  }
  const auto port = static_cast<std::int64_t>(manager->sPortKORP());
  std::string url = isCloudEdition() ? PXC_LoginRequestStringWithRequestMethod_port_params(path, port, params)
                                     : requestStringWithRequestMethod_port_params_isNew(path, port, params, true);
  // buildLoginRequest picks these by position: index 0 is the URL text, index 1 the body.
  return ns::Array{ns::Value(std::move(url)), ns::Value(std::move(body))};
}

std::optional<ns::URLRequest> PXDLoginRequest::buildLoginRequest() {
  auto built = beforeSend();
  if (!built) return std::nullopt;
  ns::Dictionary headers{{"X-Request-MAC", RequestDeviceInfo::vendorIdentifier()}};
  ns::URLRequest request = requestWithRequestString_isPOST_headFields_body(
      (*built)[0].stringValue(), 0, headers, bodyDataWithJsonParams((*built)[1].dictionary()));
  request.setTimeoutInterval(kLoginTimeout);
  return request;
}

void PXDLoginRequest::startLoginTask(const ns::URLRequest& request, ns::DataTaskCompletionHandler handler) {
  // A session of its own on its own serial queue: the sign-in goes out
  // whatever the store's network flag says and leaves the flag alone.
  auto session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(
      ns::URLSessionConfiguration::defaultSessionConfiguration(), PXDSessionChallengeHandler::sharedHandler(), nullptr);
  // Session and task are stored before resume(), because the handler may run as soon as the task
  // starts and the main-thread wait needs task() to cancel it.
  setSession(session);
  auto dataTask = session->dataTaskWithRequest_completionHandler(
      request, [handler = std::move(handler)](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
        ns::Log(std::to_string(statusOf(response)));
        handler(std::move(data), std::move(response), std::move(error));
      });
  setTask(dataTask);
  dataTask->resume();
}

// Runs on the thread of its caller: the session's queue for the waiting send, the main queue for
// the asynchronous one. The delegate is called on that same thread.
std::optional<ns::Value> PXDLoginRequest::afterSend(const std::optional<ns::Data>& data) {
  const ns::Data body = data ? *data : receivedData();
  auto answer = RequestAnswer::parse(body);
  // Done before the "errcode" test, so an answer that makes this method throw has left the live
  // list too.
  PXDRequestManager::sharedManager()->removeRequest(this);
  // The presence of the key decides, even when its value is null. {"errcode": 401004, "causemsg":
  // "x"} throws with the message "x" and "errorCode" 401004.
  if (answer && answer->isDictionary() && answer->dictionary().find("errcode")) {
    const ns::Value& code = (*answer)["errcode"];
    throw KMRequestProductionException("yvRequestProductionException", (*answer)["causemsg"].stringValue(),
                                       ns::Dictionary{{"errorCode", code.integerValue()}});
  }
  // An answer without a token opens no session: it counts as one that is not
  // JSON, so nothing of it is stored.
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kSignIn);
  if (answer && !row.proves(RequestOutcome{body, nullptr, nullptr})) answer.reset();
  // Also reached after the answer was reset for lacking a token, so this call alone does not tell
  // the delegate that a session was opened.
  if (auto delegate = loginDelegate())
    delegate->PXDLoginRequestDidFinished(std::static_pointer_cast<PXDLoginRequest>(shared_from_this()));
  return answer;
}

std::optional<ns::Value> PXDLoginRequest::sendRequestNativeSyncResult() {
  auto request = buildLoginRequest();
  if (!request) return std::nullopt;
  // Shared between the waiter and the completion, because the completion can run after the waiter
  // has returned. claimed and abandoned change under the one mutex, so just one side reports the
  // outcome to the user.
  struct Wait {
    std::mutex m;
    // The completion has begun its work: the outcome is its to tell.
    bool claimed = false;
    // The waiter gave up first: the late completion does nothing.
    bool abandoned = false;
    std::optional<ns::Value> result;
    ns::Semaphore done;
  };
  auto wait = std::make_shared<Wait>();
  auto self = std::static_pointer_cast<PXDLoginRequest>(shared_from_this());
  // The handler runs on the session's own queue, so it can finish while the main thread is blocked
  // below.
  startLoginTask(*request, [self, wait](std::optional<ns::Data> data, ns::URLResponsePtr response, ns::ErrorPtr error) {
    {
      std::lock_guard lock(wait->m);
      if (wait->abandoned) return;
      wait->claimed = true;
    }
    // Read without holding the mutex: a waiter whose time is up needs it to see that the outcome
    // is claimed.
    std::optional<ns::Value> result = self->readSignIn(RequestOutcome{data, response, error}, false).result;
    {
      std::lock_guard lock(wait->m);
      wait->result = std::move(result);
    }
    wait->done.signal();
  });
  // Off the main thread the wait has no limit of its own and relies on the request's time-out to
  // end it. The main thread waits for that time-out plus a margin, so the session's own time-out
  // normally arrives first.
  if (!ns::isMainThread()) {
    wait->done.wait();
  } else if (!wait->done.wait(kLoginTimeout + kMainQueueWaitMargin)) {
    bool gaveUp = false;
    {
      std::lock_guard lock(wait->m);
      if (!wait->claimed) wait->abandoned = gaveUp = true;
    }
    if (gaveUp) {
      // Cancelling makes the handler run with an error, but it finds abandoned set and returns.
      // The time-out is therefore reported once, by the checker call that follows, which also
      // takes the request off the live list.
      if (auto running = task()) running->cancel();
      checkDataException_withResponse_withError(std::nullopt, nullptr, timedOut());
    } else {
      // The completion is telling the user right now; its checker only
      // queues work, so a short further wait sees it end.
      wait->done.wait(kMainQueueWaitMargin);
    }
  }
  // The result is empty after a failure and after giving up; the lock pairs with the completion's
  // write.
  std::lock_guard lock(wait->m);
  return wait->result;
}

void PXDLoginRequest::sendAsyncRequestWithCompletion(LoginCompletion completion) {
  auto request = buildLoginRequest();
  if (!request) {
    // Queued even though the failure is already known, so the completion never runs inside the
    // caller's own call.
    ns::DispatchQueue::main()->async([completion] {
      if (completion) completion(std::nullopt, std::nullopt);
    });
    return;
  }
  auto self = std::static_pointer_cast<PXDLoginRequest>(shared_from_this());
  startLoginTask(*request, [self, completion](std::optional<ns::Data> data, ns::URLResponsePtr response,
                                              ns::ErrorPtr error) {
    // The reading moves to the main queue together with the completion, so the checker and the
    // delegate are called there, before the completion. Capturing self keeps the request alive
    // until then.
    ns::DispatchQueue::main()->async([self, completion, data = std::move(data), response = std::move(response),
                                      error = std::move(error)] {
      SignInReading read = self->readSignIn(RequestOutcome{data, response, error}, true);
      if (completion) completion(std::move(read.result), std::move(read.errorInfo));
    });
  });
}

void PXDLoginRequest::sendAsyncRequestWithCompletion(AnswerCompletion completion) {
  // Drops the error object: this form's caller sees a failure only as an empty result, after the
  // checker has run.
  sendAsyncRequestWithCompletion(LoginCompletion(
      [completion = std::move(completion)](std::optional<ns::Value> result, std::optional<ns::Value>) {
        if (completion) completion(std::move(result));
      }));
}

bool PXDLoginRequest::sendRequestSendAuthVcodeWithSms_OrEmail(bool sms, bool email) {
  (void)sms;
  (void)email;
  auto store = PXDData::sharedInstance();
  std::string oldtelnum;
  // Empty for a first code, and again after readSignIn has cleared "authway" for an asynchronous
  // sign-in that was answered with a body.
  if (auto dic = store->authvcodeDic()) oldtelnum = (*dic)["authway"].stringValue();
  auto encryptor = rsa();
  auto encrypted = encryptor ? encryptedPassword(*encryptor, store->sPwd().value_or(""), kLinedBase64) : std::nullopt;
  if (!encrypted) {
    ns::Log("sign-in code: the password could not be encrypted; nothing is sent");
    return false;
  }
  ns::Dictionary body{{"account", store->sAccount().value_or("")},
                      {"password", *encrypted},
                      {"oldtelnum", oldtelnum},
                      {"deviceinfo", RequestDeviceInfo::record()}};
  ns::URLRequest request = korpJSONPost(*this, "/auth1", "sendauthvcode", body, kSendCodeTimeout);
  setNetworkIndicator(true);
  // Blocks the calling thread until the outcome is there; the indicator calls around it only queue
  // their work on the main queue.
  PXDRequestOutcome outcome = sendRequestAndWait(request);
  setNetworkIndicator(false);
  TransferAnswers::Reading reading = TransferAnswers::read(
      PXDTransferAnswers::table().row(TransferAnswers::kSignInCode), outcome, [this](const RequestOutcome& failed) {
        checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
      });
  // The reader has already passed the failure to the checker through the lambda above, so nothing
  // more is reported here.
  if (!reading.answered()) return false;
  // The server took the ask without naming where the code went: nothing is
  // kept and no code screen follows.
  if (!hasBody(outcome.data)) return true;
  std::optional<ns::Dictionary> answer = std::move(reading.object);
  // Replaces the whole dictionary, so the "authway" of this answer becomes the "oldtelnum" of the
  // next ask.
  store->setAuthvcodeDic(answer);
  // Weak, so the queued block does not keep a dropped request alive; no code screen is asked for
  // then.
  std::weak_ptr<PXDLoginRequest> weakSelf = std::static_pointer_cast<PXDLoginRequest>(shared_from_this());
  ns::DispatchQueue::main()->async([weakSelf] {
    auto self = weakSelf.lock();
    if (!self) return;
    if (auto delegate = self->loginDelegate()) delegate->canGoValidcodePage();
  });
  return true;
}

// The flag is true from the asynchronous send and false from the waiting one, which leaves the
// stored "authway" alone. At most one member of the reading is filled: result on success,
// errorInfo after a refusal.
PXDLoginRequest::SignInReading PXDLoginRequest::readSignIn(const RequestOutcome& outcome, bool emptiesCodeDestination) {
  const TransferAnswers::Row& row = PXDTransferAnswers::table().row(TransferAnswers::kSignIn);
  SignInReading read;
  // The server answered the sign-in with a body: the last code's destination
  // is spent, whatever the answer says.
  if (emptiesCodeDestination && !outcome.error && hasBody(outcome.data) &&
      TransferAnswers::isSuccessStatusOf(row, outcome.statusCode()))
    setAuthvcodeValue("authway", "");
  // Shared by the switch and the catch below. The checker runs first, then the body is parsed for
  // the caller; errorInfo stays empty when the body cannot be parsed.
  auto refused = [this, &read, &outcome] {
    checkDataException_withResponse_withError(outcome.data, outcome.response, outcome.error);
    read.errorInfo = RequestAnswer::parse(outcome.data);
  };
  // Under status 200, {"errcode": null} gets past the judge, afterSend throws on the key, and the
  // catch ends it as a refusal. The throw comes before result is assigned and skips readNoSession.
  try {
    switch (TransferAnswers::judge(row, outcome)) {
      case TransferAnswers::Verdict::Success:
        read.result = afterSend(outcome.data);
        break;
      case TransferAnswers::Verdict::Refused:
      case TransferAnswers::Verdict::NoAnswer:
        refused();
        break;
      case TransferAnswers::Verdict::Unproven:
        // A body without a session was read all the same: the delegate
        // hears of it, and nothing of it is kept.
        if (hasBody(outcome.data)) afterSend(outcome.data);
        readNoSession(outcome.data, outcome.response);
        break;
    }
  } catch (const KMRequestProductionException&) {
    // An "errcode" the judge reads as none (null) is the server's error
    // object all the same: it ends as every failure does.
    refused();
  }
  return read;
}

void PXDLoginRequest::readNoSession(const std::optional<ns::Data>& data, const ns::URLResponsePtr& response) {
  // A 200 that opens no session (no body, no JSON, no token) leaves the
  // person signed out; the sign-in's row says what of it is told.
  TransferAnswers::read(PXDTransferAnswers::table().row(TransferAnswers::kSignIn),
                        RequestOutcome{data, response, nullptr}, [this](const RequestOutcome& failed) {
                          checkDataException_withResponse_withError(failed.data, failed.response, failed.error);
                        });
  // The attempt is over: it is no longer a live request.
  PXDRequestManager::sharedManager()->removeRequest(this);
}

void PXDLoginRequest::checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                                const ns::URLResponsePtr& response,
                                                                const ns::ErrorPtr& error) {
  PXDSignInChecks::LoginContext context;
  context.isSms = isSms_;
  // The closure captures a weak pointer to the delegate of this moment: it neither keeps the
  // screen alive nor follows a later setLoginDelegate, and it does nothing once the screen is
  // gone.
  std::weak_ptr<PXDLoginDelegate> delegate = loginDelegate();
  context.goToLoginController = [delegate] {
    if (auto screen = delegate.lock()) screen->goToLoginController();
  };
  PXDSignInChecks::checkLoginRequest(*this, data, response, error, context);
  // A failed attempt is over as well: it is no longer a live request.
  PXDRequestManager::sharedManager()->removeRequest(this);
}
