/*
 * Runs each call as a data task and brings its result back to the caller's callbacks. The manager
 * builds the request and files a record of the call under the task's identifier; the session's
 * delegate collects the body there, then takes the record out, decodes the body and queues success
 * or failure. Records and security policy are shared between the calling threads and the session's
 * queue, so both are guarded by one mutex, which is released before a callback runs. A record must
 * be filed before its task is resumed.
 */
#include "platform/kits/http/HTTPSessionManager.h"

#include <map>
#include <mutex>

#include "platform/foundation/URLAuthentication.h"
#include "platform/security/Trust.h"

namespace kit {

// The session's delegate: holds every call in flight, so that a call ends
// the same way whether or not the manager is still there.
struct HTTPSessionManager::Delegate : ns::URLSessionDataDelegate {
  // All that one call needs to finish, copied from the manager when the call is made. Setting
  // another serializer or completion queue on the manager later does not change a call in flight.
  struct Call {
    ns::Data data;
    ProgressBlock uploadProgress, downloadProgress;
    SuccessBlock success;
    FailureBlock failure;
    std::shared_ptr<HTTPResponseSerializer> serializer;
    std::shared_ptr<ns::Executor> completionQueue;
  };

  // Guards calls and policy.
  std::mutex mu;
  std::map<unsigned long, Call> calls;
  std::shared_ptr<SecurityPolicy> policy = SecurityPolicy::defaultPolicy();

  // Returns a shared pointer taken under the lock, so an evaluation goes on with its policy even
  // if another is set meanwhile.
  std::shared_ptr<SecurityPolicy> currentPolicy() {
    std::lock_guard<std::mutex> lock(mu);
    return policy;
  }

  void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<ns::URLSession>&,
                                                        const ns::URLAuthenticationChallenge& challenge,
                                                        ns::ChallengeCompletionHandler completionHandler) override {
    const ns::URLProtectionSpace& space = challenge.protectionSpace();
    // Only the server's certificate is judged here; other challenges, such as a password prompt,
    // go to the default handling.
    if (space.authenticationMethod() != ns::NSURLAuthenticationMethodServerTrust) {
      completionHandler(ns::NSURLSessionAuthChallengePerformDefaultHandling, nullptr);
      return;
    }
    const auto& trust = space.serverTrust();
    // A challenge without a trust object is cancelled just like one the policy refuses.
    if (trust && currentPolicy()->evaluateServerTrust_forDomain(*trust, space.host()))
      completionHandler(ns::NSURLSessionAuthChallengeUseCredential, ns::URLCredential::credentialForTrust(trust));
    else
      completionHandler(ns::NSURLSessionAuthChallengeCancelAuthenticationChallenge, nullptr);
  }

  void URLSession_dataTask_didReceiveData(const std::shared_ptr<ns::URLSession>&,
                                          const ns::URLSessionDataTaskPtr& task, const ns::Data& data) override {
    // Copied out under the lock and called after it: a progress block that makes a new call would
    // otherwise lock the same mutex again and hang.
    ProgressBlock progress;
    std::int64_t received = 0;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = calls.find(task->taskIdentifier());
      // A task made directly on session() has no record, and its data is ignored.
      if (it == calls.end()) return;
      it->second.data.insert(it->second.data.end(), data.begin(), data.end());
      // The total so far, not the size of this piece: pieces of 100 and 50 bytes report 100, then
      // 150.
      received = static_cast<std::int64_t>(it->second.data.size());
      progress = it->second.downloadProgress;
    }
    if (progress) progress(Progress(received, task->countOfBytesExpectedToReceive()));
  }

  void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
      const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task, std::int64_t,
      std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend) override {
    ProgressBlock progress;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = calls.find(task->taskIdentifier());
      if (it == calls.end()) return;
      progress = it->second.uploadProgress;
    }
    if (progress) progress(Progress(totalBytesSent, totalBytesExpectedToSend));
  }

  void URLSession_task_didCompleteWithError(const std::shared_ptr<ns::URLSession>&, const ns::URLSessionTaskPtr& task,
                                            ns::ErrorPtr error) override {
    Call call;
    {
      std::lock_guard<std::mutex> lock(mu);
      auto it = calls.find(task->taskIdentifier());
      if (it == calls.end()) return;
      // Taking the record out ends the call: a later event for this task finds nothing, so no
      // callback can run twice.
      call = std::move(it->second);
      calls.erase(it);
    }
    // The event hands over the general task type, while the callbacks take a data task.
    auto dataTask = std::dynamic_pointer_cast<ns::URLSessionDataTask>(task);
    ns::Value object;
    // Decoding happens here, off the completion queue. The serializer may set the error itself,
    // which turns a finished transfer with a refused or unreadable body into a failure.
    if (!error) object = call.serializer->responseObjectForResponse_data_error(task->response(), call.data, &error);
    // Chosen before the record is moved into the block below.
    auto queue = call.completionQueue ? call.completionQueue : ns::DispatchQueue::main();
    queue->async([call = std::move(call), dataTask, object = std::move(object), error] {
      if (error) {
        if (call.failure) call.failure(dataTask, error);
      } else if (call.success) {
        call.success(dataTask, object);
      }
    });
  }
};

// The delegate is declared before the session, so it exists by the time the session is given it.
HTTPSessionManager::HTTPSessionManager(const ns::URLSessionConfiguration& configuration)
    : delegate_(std::make_shared<Delegate>()),
      session_(ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, delegate_, nullptr)),
      requestSerializer_(HTTPRequestSerializer::serializer()),
      responseSerializer_(JSONResponseSerializer::serializer()) {}

HTTPSessionManager::~HTTPSessionManager() = default;

std::shared_ptr<HTTPSessionManager> HTTPSessionManager::manager() {
  return managerWithSessionConfiguration(ns::URLSessionConfiguration::defaultSessionConfiguration());
}

std::shared_ptr<HTTPSessionManager> HTTPSessionManager::managerWithSessionConfiguration(
    const ns::URLSessionConfiguration& configuration) {
  // The constructor is private, which rules out std::make_shared.
  return std::shared_ptr<HTTPSessionManager>(new HTTPSessionManager(configuration));
}

std::shared_ptr<SecurityPolicy> HTTPSessionManager::securityPolicy() const { return delegate_->currentPolicy(); }

void HTTPSessionManager::setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy) {
  // A null policy means the default one, so the delegate can use its policy without a null check.
  if (!policy) policy = SecurityPolicy::defaultPolicy();
  std::lock_guard<std::mutex> lock(delegate_->mu);
  delegate_->policy = std::move(policy);
}

ns::URLSessionDataTaskPtr HTTPSessionManager::GET_parameters_progress_success_failure(
    const std::string& URLString, const ns::Value& parameters, ProgressBlock downloadProgress, SuccessBlock success,
    FailureBlock failure) {
  return dataTaskWithHTTPMethod("GET", URLString, parameters, nullptr, std::move(downloadProgress),
                                std::move(success), std::move(failure));
}

ns::URLSessionDataTaskPtr HTTPSessionManager::POST_parameters_progress_success_failure(
    const std::string& URLString, const ns::Value& parameters, ProgressBlock uploadProgress, SuccessBlock success,
    FailureBlock failure) {
  return dataTaskWithHTTPMethod("POST", URLString, parameters, std::move(uploadProgress), nullptr,
                                std::move(success), std::move(failure));
}

ns::URLSessionDataTaskPtr HTTPSessionManager::dataTaskWithHTTPMethod(const std::string& method,
                                                                     const std::string& URLString,
                                                                     const ns::Value& parameters,
                                                                     ProgressBlock uploadProgress,
                                                                     ProgressBlock downloadProgress,
                                                                     SuccessBlock success, FailureBlock failure) {
  auto queue = completionQueue_ ? completionQueue_ : ns::DispatchQueue::main();
  ns::ErrorPtr error;
  auto request = requestSerializer_->requestWithMethod_URLString_parameters_error(method, URLString, parameters, &error);
  if (!request) {
    // Queued rather than called directly, so a failure arrives the same way whether or not a task
    // was made.
    queue->async([failure = std::move(failure), error] {
      if (failure) failure(nullptr, error);
    });
    return nullptr;
  }
  auto task = session_->dataTaskWithRequest(*request);
  {
    std::lock_guard<std::mutex> lock(delegate_->mu);
    Delegate::Call& call = delegate_->calls[task->taskIdentifier()];
    call.uploadProgress = std::move(uploadProgress);
    call.downloadProgress = std::move(downloadProgress);
    call.success = std::move(success);
    call.failure = std::move(failure);
    // Without a serializer the plain one is used, which hands over the raw bytes; the record's
    // serializer is therefore never null.
    call.serializer = responseSerializer_ ? responseSerializer_ : HTTPResponseSerializer::serializer();
    call.completionQueue = completionQueue_;
  }
  // A task starts suspended. Resumed any earlier, it could deliver data or finish before its
  // record was filed, and those events would be dropped.
  task->resume();
  return task;
}

// With true, running tasks are cancelled; with false they may run to their end.
void HTTPSessionManager::invalidateSessionCancelingTasks(bool cancelPendingTasks) {
  if (cancelPendingTasks)
    session_->invalidateAndCancel();
  else
    session_->finishTasksAndInvalidate();
}

}  // namespace kit
