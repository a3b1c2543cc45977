// The session manager of the HTTP-client package: one URL session, a
// request serialiser, a response serialiser and a security policy. A call
// (GET or POST with parameters) runs as a data task; exactly one of its
// success and failure callbacks runs, on the completion queue (the main
// queue unless set); progress arrives on the session's own background queue.
//
// A call in flight keeps what it needs: the caller may drop the manager as
// soon as the call is made.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLSession.h"
#include "platform/foundation/Value.h"
#include "platform/kits/http/HTTPRequestSerializer.h"
#include "platform/kits/http/HTTPResponseSerializer.h"
#include "platform/kits/http/Progress.h"
#include "platform/kits/http/SecurityPolicy.h"

namespace kit {

class HTTPSessionManager {
 public:
  using SuccessBlock = std::function<void(const ns::URLSessionDataTaskPtr& task, const ns::Value& responseObject)>;
  using FailureBlock = std::function<void(const ns::URLSessionDataTaskPtr& task, const ns::ErrorPtr& error)>;
  using ProgressBlock = std::function<void(const Progress& progress)>;

  // Default configuration, form serialiser, JSON response serialiser, the
  // default security policy.
  static std::shared_ptr<HTTPSessionManager> manager();
  static std::shared_ptr<HTTPSessionManager> managerWithSessionConfiguration(
      const ns::URLSessionConfiguration& configuration);
  ~HTTPSessionManager();
  HTTPSessionManager(const HTTPSessionManager&) = delete;
  HTTPSessionManager& operator=(const HTTPSessionManager&) = delete;

  const std::shared_ptr<HTTPRequestSerializer>& requestSerializer() const { return requestSerializer_; }
  void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> s) { requestSerializer_ = std::move(s); }
  const std::shared_ptr<HTTPResponseSerializer>& responseSerializer() const { return responseSerializer_; }
  void setResponseSerializer(std::shared_ptr<HTTPResponseSerializer> s) { responseSerializer_ = std::move(s); }
  std::shared_ptr<SecurityPolicy> securityPolicy() const;
  void setSecurityPolicy(std::shared_ptr<SecurityPolicy> policy);
  // nullptr: the main queue.
  const std::shared_ptr<ns::Executor>& completionQueue() const { return completionQueue_; }
  void setCompletionQueue(std::shared_ptr<ns::Executor> q) { completionQueue_ = std::move(q); }
  const ns::URLSessionPtr& session() const { return session_; }

  // Parameters in the query; progress is the download's.
  ns::URLSessionDataTaskPtr GET_parameters_progress_success_failure(const std::string& URLString,
                                                                    const ns::Value& parameters,
                                                                    ProgressBlock downloadProgress,
                                                                    SuccessBlock success, FailureBlock failure);
  // Parameters in the body; progress is the upload's.
  ns::URLSessionDataTaskPtr POST_parameters_progress_success_failure(const std::string& URLString,
                                                                     const ns::Value& parameters,
                                                                     ProgressBlock uploadProgress,
                                                                     SuccessBlock success, FailureBlock failure);
  // Both of the above. A URL that is not a URL gives no task and a failure
  // (on the completion queue, with no task).
  ns::URLSessionDataTaskPtr dataTaskWithHTTPMethod(const std::string& method, const std::string& URLString,
                                                   const ns::Value& parameters, ProgressBlock uploadProgress,
                                                   ProgressBlock downloadProgress, SuccessBlock success,
                                                   FailureBlock failure);

  void invalidateSessionCancelingTasks(bool cancelPendingTasks);

 private:
  struct Delegate;
  explicit HTTPSessionManager(const ns::URLSessionConfiguration& configuration);

  std::shared_ptr<Delegate> delegate_;
  ns::URLSessionPtr session_;
  std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
  std::shared_ptr<HTTPResponseSerializer> responseSerializer_;
  std::shared_ptr<ns::Executor> completionQueue_;
};

}  // namespace kit
