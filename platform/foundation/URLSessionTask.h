// Tasks of a URL session: data, upload and download tasks. A task is made
// suspended; resume() starts it. Every task ends exactly once: with an
// answer, a transport error, a time-out or a cancel.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileRange.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"

namespace ns {

class URLSession;

namespace detail {
struct TaskState;
}

enum URLSessionTaskState : long {
  NSURLSessionTaskStateRunning = 0,
  NSURLSessionTaskStateSuspended = 1,
  NSURLSessionTaskStateCanceling = 2,
  NSURLSessionTaskStateCompleted = 3,
};

inline constexpr float NSURLSessionTaskPriorityLow = 0.25f;
inline constexpr float NSURLSessionTaskPriorityDefault = 0.5f;
inline constexpr float NSURLSessionTaskPriorityHigh = 0.75f;
inline constexpr std::int64_t NSURLSessionTransferSizeUnknown = -1;

class URLSessionTask : public std::enable_shared_from_this<URLSessionTask> {
 public:
  enum class Kind { Data, Upload, Download };
  virtual ~URLSessionTask();
  URLSessionTask(const URLSessionTask&) = delete;
  URLSessionTask& operator=(const URLSessionTask&) = delete;

  unsigned long taskIdentifier() const;
  Kind kind() const;
  std::optional<URLRequest> originalRequest() const;
  // The request now being run (it changes with redirects).
  std::optional<URLRequest> currentRequest() const;
  URLResponsePtr response() const;
  URLSessionTaskState state() const;
  ErrorPtr error() const;
  std::int64_t countOfBytesReceived() const;
  std::int64_t countOfBytesSent() const;
  std::int64_t countOfBytesExpectedToSend() const;
  std::int64_t countOfBytesExpectedToReceive() const;
  std::string taskDescription() const;
  void setTaskDescription(std::string d);
  // An upload from a file whose size or modification time was no longer
  // what it was when the task opened it by the time it had sent it: what
  // went may be of two versions. Known once the task has ended.
  bool uploadFileChangedWhileSent() const;
  float priority() const;
  void setPriority(float p);

  void resume();
  void suspend();
  void cancel();

  // Internal to the loading layer.
  detail::TaskState& internalState() { return *s_; }
  explicit URLSessionTask(std::unique_ptr<detail::TaskState> s);

 private:
  std::unique_ptr<detail::TaskState> s_;
};

class URLSessionDataTask : public URLSessionTask {
 public:
  using URLSessionTask::URLSessionTask;
};

class URLSessionUploadTask : public URLSessionDataTask {
 public:
  using URLSessionDataTask::URLSessionDataTask;
};

class URLSessionDownloadTask : public URLSessionTask {
 public:
  using URLSessionTask::URLSessionTask;
  // Cancels the task; the handler gets the resume data (a property list of
  // our own holding the URL, the partial file's name in the temporary
  // folder, the bytes received and the answer's validator), or nothing when
  // the download cannot be resumed (no validator, not a GET, finished).
  void cancelByProducingResumeData(std::function<void(std::optional<Data>)> completionHandler);
};

using URLSessionTaskPtr = std::shared_ptr<URLSessionTask>;
using URLSessionDataTaskPtr = std::shared_ptr<URLSessionDataTask>;
using URLSessionUploadTaskPtr = std::shared_ptr<URLSessionUploadTask>;
using URLSessionDownloadTaskPtr = std::shared_ptr<URLSessionDownloadTask>;

}  // namespace ns
