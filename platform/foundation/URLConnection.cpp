/*
 * Runs URL connections on top of URLSession, either blocking the caller until one request ends or
 * reporting progress to a delegate. In the delegate form, start() makes a session whose delegate
 * is an Adapter, and the Adapter turns session callbacks into connection callbacks on the chosen
 * queue. Authentication challenges pass through a ChallengeSender, which turns the delegate's
 * method call into a disposition for the session's handler. Connection and Adapter share one
 * atomic cancelled flag, so cancel() silences callbacks that have not yet been passed on. The
 * delegate queue has to be set before start().
 */
#include "platform/foundation/URLConnection.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/URLSession.h"

namespace ns {

void URLConnectionDelegate::connection_didFailWithError(const URLConnectionPtr&, ErrorPtr) {}
bool URLConnectionDelegate::connectionShouldUseCredentialStorage(const URLConnectionPtr&) { return true; }
bool URLConnectionDelegate::connection_canAuthenticateAgainstProtectionSpace(const URLConnectionPtr&,
                                                                             const URLProtectionSpace&) {
  // Refusing here makes the Adapter choose default handling itself, so
  // connection_didReceiveAuthenticationChallenge is not called for a delegate that overrides
  // neither method.
  return false;
}
void URLConnectionDelegate::connection_didReceiveAuthenticationChallenge(const URLConnectionPtr&,
                                                                         const URLAuthenticationChallenge& challenge) {
  // A challenge may come without a sender, and then there is nothing to answer through. With one,
  // answering matters: the session's handler waits behind it.
  if (challenge.sender()) challenge.sender()->performDefaultHandlingForAuthenticationChallenge(challenge);
}
void URLConnectionDataDelegate::connection_didReceiveResponse(const URLConnectionPtr&, const URLResponsePtr&) {}
void URLConnectionDataDelegate::connection_didReceiveData(const URLConnectionPtr&, const Data&) {}
void URLConnectionDataDelegate::connection_didSendBodyData_totalBytesWritten_totalBytesExpectedToWrite(
    const URLConnectionPtr&, std::int64_t, std::int64_t, std::int64_t) {}
void URLConnectionDataDelegate::connectionDidFinishLoading(const URLConnectionPtr&) {}

// ------------------------------------------------------------ synchronous

std::optional<Data> URLConnection::sendSynchronousRequest_returningResponse_error(const URLRequest& request,
                                                                                  URLResponsePtr* response,
                                                                                  ErrorPtr* error) {
  // Carries the outcome from the session's queue to the waiting thread. The completion handler
  // shares ownership of it and of the semaphore, so neither depends on this stack frame.
  struct Result {
    std::optional<Data> data;
    URLResponsePtr response;
    ErrorPtr error;
  };
  auto result = std::make_shared<Result>();
  auto done = std::make_shared<Semaphore>(0);
  // A queue of its own, so that a caller on any queue (the main one too) can wait.
  auto session = URLSession::sessionWithConfiguration_delegate_delegateQueue(
      URLSessionConfiguration::defaultSessionConfiguration(), nullptr,
      DispatchQueue::serial("URL connection synchronous send"));
  session
      ->dataTaskWithRequest_completionHandler(request,
                                              [result, done](std::optional<Data> data, URLResponsePtr r, ErrorPtr e) {
                                                result->data = std::move(data);
                                                result->response = std::move(r);
                                                result->error = std::move(e);
                                                // Signalled last: the waiting thread reads the
                                                // result as soon as it wakes, so the three fields
                                                // must be written before this.
                                                done->signal();
                                              })
      ->resume();
  // The task's own time-out bounds this wait.
  done->wait();
  // Either pointer may be null when the caller does not care. Otherwise it is overwritten on
  // success too, so *error becomes null when the load had no error.
  if (response) *response = result->response;
  if (error) *error = result->error;
  // An error wins over data: if both arrived, the caller gets nothing here, though *response is
  // still filled in.
  return result->error ? std::nullopt : std::move(result->data);
}

// -------------------------------------------------------- delegate-driven

namespace {

// Hands a connection delegate's answer to the session's challenge handler.
class ChallengeSender : public URLAuthenticationChallengeSender {
 public:
  // Takes over the handler, so the session gets its answer through this object. The challenge
  // passed to the methods is ignored, because each sender serves the one challenge it was made
  // for.
  explicit ChallengeSender(ChallengeCompletionHandler h) : handler_(std::move(h)) {}
  void useCredential_forAuthenticationChallenge(URLCredentialPtr credential,
                                                const URLAuthenticationChallenge&) override {
    handler_(NSURLSessionAuthChallengeUseCredential, std::move(credential));
  }
  void continueWithoutCredentialForAuthenticationChallenge(const URLAuthenticationChallenge&) override {
    // Going on without a credential is expressed as UseCredential with a null credential, not as a
    // disposition of its own.
    handler_(NSURLSessionAuthChallengeUseCredential, nullptr);
  }
  void cancelAuthenticationChallenge(const URLAuthenticationChallenge&) override {
    handler_(NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
  }
  void performDefaultHandlingForAuthenticationChallenge(const URLAuthenticationChallenge&) override {
    handler_(NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
  }
  void rejectProtectionSpaceAndContinueWithChallenge(const URLAuthenticationChallenge&) override {
    handler_(NSURLSessionAuthChallengeRejectProtectionSpace, nullptr);
  }

 private:
  ChallengeCompletionHandler handler_;
};

}  // namespace

// The session's delegate for one connection. While the load runs it owns both the connection and
// the connection's delegate, so the caller may drop its own references; completion empties both
// pointers.
class URLConnection::Adapter : public URLSessionDataDelegate {
 public:
  Adapter(URLConnectionPtr connection, std::shared_ptr<URLConnectionDelegate> delegate,
          std::shared_ptr<std::atomic<bool>> cancelled)
      : connection_(std::move(connection)), delegate_(std::move(delegate)), cancelled_(std::move(cancelled)) {}

  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<URLSession>&,
                                                        const URLAuthenticationChallenge& challenge,
                                                        ChallengeCompletionHandler completionHandler) override {
    auto c = connection_;
    // The null test comes first because completion empties connection_ and delegate_ together;
    // with c set, delegate_ can be used. A cancelled load or a delegate that declines the space
    // still gets an answer, so the handler is not left waiting.
    if (!c || *cancelled_ || !delegate_->connection_canAuthenticateAgainstProtectionSpace(c, challenge.protectionSpace())) {
      completionHandler(NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
      return;
    }
    auto sender = std::make_shared<ChallengeSender>(std::move(completionHandler));
    // A copy of the session's challenge with the sender put in. It lives on this stack frame, so a
    // delegate that answers after returning must keep its own copy or the sender, not the
    // reference.
    URLAuthenticationChallenge forDelegate(challenge.protectionSpacePtr(), challenge.previousFailureCount(),
                                           challenge.failureResponse(), challenge.error(), sender);
    delegate_->connection_didReceiveAuthenticationChallenge(c, forDelegate);
  }
  void URLSession_dataTask_didReceiveResponse_completionHandler(
      const std::shared_ptr<URLSession>&, const URLSessionDataTaskPtr&, const URLResponsePtr& response,
      std::function<void(URLSessionResponseDisposition)> completionHandler) override {
    if (auto d = dataDelegate(); d && !*cancelled_) d->connection_didReceiveResponse(connection_, response);
    // Answered even when the load is cancelled or the delegate takes no data callbacks, since the
    // session waits for a disposition before going on.
    completionHandler(NSURLSessionResponseAllow);
  }
  void URLSession_dataTask_didReceiveData(const std::shared_ptr<URLSession>&, const URLSessionDataTaskPtr&,
                                          const Data& data) override {
    if (auto d = dataDelegate(); d && !*cancelled_) d->connection_didReceiveData(connection_, data);
  }
  void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(const std::shared_ptr<URLSession>&,
                                                                               const URLSessionTaskPtr&,
                                                                               std::int64_t sent, std::int64_t total,
                                                                               std::int64_t expected) override {
    if (auto d = dataDelegate(); d && !*cancelled_)
      d->connection_didSendBodyData_totalBytesWritten_totalBytesExpectedToWrite(connection_, sent, total, expected);
  }
  void URLSession_task_didCompleteWithError(const std::shared_ptr<URLSession>&, const URLSessionTaskPtr&,
                                            ErrorPtr error) override {
    // The connection and its delegate are let go after the last callback.
    auto c = std::move(connection_);
    // Moved into locals so that the adapter's references are gone before the delegate is called,
    // while both objects stay alive until this method returns. This also breaks the cycle when the
    // delegate holds the connection.
    auto delegate = std::move(delegate_);
    // A cancelled connection ends silently: the delegate hears neither of a failure nor of a
    // finish, but the references above are still released.
    if (*cancelled_) return;
    if (error)
      delegate->connection_didFailWithError(c, error);
    else if (auto d = std::dynamic_pointer_cast<URLConnectionDataDelegate>(delegate))
      d->connectionDidFinishLoading(c);
  }

 private:
  // Null when the delegate implements just the base interface, or after completion has emptied
  // delegate_. Callers test for it and skip the callback.
  std::shared_ptr<URLConnectionDataDelegate> dataDelegate() const {
    return std::dynamic_pointer_cast<URLConnectionDataDelegate>(delegate_);
  }
  URLConnectionPtr connection_;
  std::shared_ptr<URLConnectionDelegate> delegate_;
  // Shared with the connection, so a cancel() from another thread is seen here without a lock.
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

URLConnection::URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate)
    : request_(std::move(request)),
      delegate_(std::move(delegate)),
      cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

URLConnection::~URLConnection() = default;

URLConnectionPtr URLConnection::connectionWithRequest_delegate(const URLRequest& request,
                                                               std::shared_ptr<URLConnectionDelegate> delegate) {
  return initWithRequest_delegate_startImmediately(request, std::move(delegate), true);
}

URLConnectionPtr URLConnection::initWithRequest_delegate_startImmediately(
    const URLRequest& request, std::shared_ptr<URLConnectionDelegate> delegate, bool startImmediately) {
  // The connection must be owned by a shared_ptr before start(), which calls shared_from_this().
  auto c = std::make_shared<URLConnection>(request, std::move(delegate));
  if (startImmediately) c->start();
  return c;
}

void URLConnection::setDelegateQueue(std::shared_ptr<Executor> queue) {
  // The session takes its queue in start(), so a later change would have no effect; it is logged
  // and ignored.
  if (started_) {
    ns::Log("URL connection: the delegate queue is set before the connection starts");
    return;
  }
  queue_ = std::move(queue);
}

void URLConnection::start() {
  // A connection runs at most once: a second start() does nothing, and neither does one that
  // follows cancel().
  if (started_ || *cancelled_) return;
  started_ = true;
  // Without a queue of its own, a connection started on the main thread reports on the main queue.
  // Started elsewhere it gets a new serial queue, so callbacks still come one at a time and in
  // order.
  if (!queue_) queue_ = isMainThread() ? std::shared_ptr<Executor>(DispatchQueue::main())
                                       : std::shared_ptr<Executor>(DispatchQueue::serial("URL connection"));
  // The delegate (often the object that holds this connection) is held by
  // the running load alone, which lets it go after the last callback.
  auto delegate = delegate_ ? std::move(delegate_) : std::make_shared<URLConnectionDataDelegate>();
  // shared_from_this() lets the running load keep the connection alive, even if the caller
  // discards the returned pointer.
  auto adapter = std::make_shared<Adapter>(shared_from_this(), delegate, cancelled_);
  session_ = URLSession::sessionWithConfiguration_delegate_delegateQueue(
      URLSessionConfiguration::defaultSessionConfiguration(), adapter, queue_);
  task_ = session_->dataTaskWithRequest(request_);
  task_->resume();
  // The session lives as long as its task; the connection need not hold it.
  session_.reset();
}

void URLConnection::cancel() {
  // exchange() lets the first call alone reach the task; repeated calls return here.
  if (cancelled_->exchange(true)) return;
  // There is no task before start(); the flag set above is then enough, as start() checks it.
  if (task_) task_->cancel();
}

}  // namespace ns
