// URL sessions: a configuration, a delegate and a delegate queue, and the
// tasks made from them. Every session of the process shares one network
// worker. A session that has no task in flight and that nobody holds is
// freed (the system makes a session per request and never invalidates it).
//
// Completion handlers and delegate callbacks run on the session's delegate
// queue, one at a time and in order for a session, never on the main queue
// unless it is the queue given. Request time-outs run on ns::Clock.
//
// Background sessions (a configuration with an identifier) keep their
// download and upload tasks in the sandbox: a later session object with the
// same identifier, in this process or the next, gets the unfinished tasks
// and their events, and then URLSessionDidFinishEventsForBackgroundURLSession.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URLAuthentication.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSessionTask.h"

namespace ns {

namespace detail {
struct SessionCore;
}

class URLSessionConfiguration {
 public:
  static URLSessionConfiguration defaultSessionConfiguration();
  static URLSessionConfiguration ephemeralSessionConfiguration();
  static URLSessionConfiguration backgroundSessionConfigurationWithIdentifier(std::string identifier);

  const std::string& identifier() const { return identifier_; }
  bool isBackground() const { return !identifier_.empty(); }

  TimeInterval timeoutIntervalForRequest() const { return timeoutForRequest_; }
  void setTimeoutIntervalForRequest(TimeInterval t) { timeoutForRequest_ = t; }
  TimeInterval timeoutIntervalForResource() const { return timeoutForResource_; }
  void setTimeoutIntervalForResource(TimeInterval t) { timeoutForResource_ = t; }
  const Dictionary& HTTPAdditionalHeaders() const { return additionalHeaders_; }
  void setHTTPAdditionalHeaders(Dictionary d) { additionalHeaders_ = std::move(d); }
  long HTTPMaximumConnectionsPerHost() const { return maxConnectionsPerHost_; }
  void setHTTPMaximumConnectionsPerHost(long n) { maxConnectionsPerHost_ = n; }
  bool allowsCellularAccess() const { return allowsCellular_; }
  void setAllowsCellularAccess(bool on) { allowsCellular_ = on; }
  bool sessionSendsLaunchEvents() const { return sendsLaunchEvents_; }
  void setSessionSendsLaunchEvents(bool on) { sendsLaunchEvents_ = on; }
  bool isDiscretionary() const { return discretionary_; }
  void setDiscretionary(bool on) { discretionary_ = on; }
  // The custom URL-protocol classes offered to this session's tasks, by
  // class name (none by default). Loading itself does not consult them: a
  // session carries them for whoever registered them.
  const std::vector<std::string>& protocolClasses() const { return protocolClasses_; }
  void setProtocolClasses(std::vector<std::string> classes) { protocolClasses_ = std::move(classes); }

 private:
  std::string identifier_;
  TimeInterval timeoutForRequest_ = 60;
  TimeInterval timeoutForResource_ = 7 * 24 * 3600;
  Dictionary additionalHeaders_;
  long maxConnectionsPerHost_ = 6;
  bool allowsCellular_ = true;
  bool sendsLaunchEvents_ = true;
  bool discretionary_ = false;
  std::vector<std::string> protocolClasses_;
};

enum URLSessionResponseDisposition : long {
  NSURLSessionResponseCancel = 0,
  NSURLSessionResponseAllow = 1,
  NSURLSessionResponseBecomeDownload = 2,
};

// Session-level callbacks. The default answers a challenge with default
// handling.
class URLSessionDelegate {
 public:
  virtual ~URLSessionDelegate() = default;
  virtual void URLSession_didBecomeInvalidWithError(const std::shared_ptr<URLSession>& session, ErrorPtr error);
  virtual void URLSession_didReceiveChallenge_completionHandler(const std::shared_ptr<URLSession>& session,
                                                                const URLAuthenticationChallenge& challenge,
                                                                ChallengeCompletionHandler completionHandler);
  virtual void URLSessionDidFinishEventsForBackgroundURLSession(const std::shared_ptr<URLSession>& session);
};

// Task-level callbacks. A task-level challenge goes to the session-level
// handler unless overridden; a redirection is followed unchanged.
class URLSessionTaskDelegate : public virtual URLSessionDelegate {
 public:
  virtual void URLSession_task_willPerformHTTPRedirection_newRequest_completionHandler(
      const std::shared_ptr<URLSession>& session, const URLSessionTaskPtr& task, const HTTPURLResponsePtr& response,
      const URLRequest& newRequest, std::function<void(std::optional<URLRequest>)> completionHandler);
  virtual void URLSession_task_didReceiveChallenge_completionHandler(const std::shared_ptr<URLSession>& session,
                                                                     const URLSessionTaskPtr& task,
                                                                     const URLAuthenticationChallenge& challenge,
                                                                     ChallengeCompletionHandler completionHandler);
  virtual void URLSession_task_didSendBodyData_totalBytesSent_totalBytesExpectedToSend(
      const std::shared_ptr<URLSession>& session, const URLSessionTaskPtr& task, std::int64_t bytesSent,
      std::int64_t totalBytesSent, std::int64_t totalBytesExpectedToSend);
  virtual void URLSession_task_didCompleteWithError(const std::shared_ptr<URLSession>& session,
                                                    const URLSessionTaskPtr& task, ErrorPtr error);
};

class URLSessionDataDelegate : public virtual URLSessionTaskDelegate {
 public:
  // Default: allow.
  virtual void URLSession_dataTask_didReceiveResponse_completionHandler(
      const std::shared_ptr<URLSession>& session, const URLSessionDataTaskPtr& dataTask, const URLResponsePtr& response,
      std::function<void(URLSessionResponseDisposition)> completionHandler);
  // Whether the question above is asked at all. A delegate that allows every
  // response without looking may say no: its tasks then go on without the
  // round trip to its queue.
  virtual bool decidesOnResponses() const { return true; }
  virtual void URLSession_dataTask_didReceiveData(const std::shared_ptr<URLSession>& session,
                                                  const URLSessionDataTaskPtr& dataTask, const Data& data);
};

class URLSessionDownloadDelegate : public virtual URLSessionTaskDelegate {
 public:
  // `location` is the path of the downloaded file in the temporary folder; it
  // is removed when this returns, so move it away here.
  virtual void URLSession_downloadTask_didFinishDownloadingToURL(const std::shared_ptr<URLSession>& session,
                                                                 const URLSessionDownloadTaskPtr& downloadTask,
                                                                 const std::string& location) = 0;
  virtual void URLSession_downloadTask_didWriteData_totalBytesWritten_totalBytesExpectedToWrite(
      const std::shared_ptr<URLSession>& session, const URLSessionDownloadTaskPtr& downloadTask,
      std::int64_t bytesWritten, std::int64_t totalBytesWritten, std::int64_t totalBytesExpectedToWrite);
  virtual void URLSession_downloadTask_didResumeAtOffset_expectedTotalBytes(
      const std::shared_ptr<URLSession>& session, const URLSessionDownloadTaskPtr& downloadTask,
      std::int64_t fileOffset, std::int64_t expectedTotalBytes);
};

using DataTaskCompletionHandler = std::function<void(std::optional<Data>, URLResponsePtr, ErrorPtr)>;
// The location is the downloaded file's path, removed when the handler returns.
using DownloadTaskCompletionHandler = std::function<void(std::optional<std::string>, URLResponsePtr, ErrorPtr)>;

class URLSession : public std::enable_shared_from_this<URLSession> {
 public:
  // The process's shared session: default configuration, no delegate.
  static std::shared_ptr<URLSession> sharedSession();
  static std::shared_ptr<URLSession> sessionWithConfiguration(const URLSessionConfiguration& configuration);
  // With no queue the session makes a serial queue of its own.
  static std::shared_ptr<URLSession> sessionWithConfiguration_delegate_delegateQueue(
      const URLSessionConfiguration& configuration, std::shared_ptr<URLSessionDelegate> delegate,
      std::shared_ptr<Executor> delegateQueue);
  ~URLSession();

  // A process-wide replacement of how sessions are made: once set, every
  // session (the shared one included) comes from the hook, on the thread
  // that asks for it; the hook makes it with makeSession... below. An empty
  // hook restores the plain way; a hook that gives nothing is passed over.
  using CreationHook = std::function<std::shared_ptr<URLSession>(
      const URLSessionConfiguration& configuration, std::shared_ptr<URLSessionDelegate> delegate,
      std::shared_ptr<Executor> delegateQueue)>;
  static void setCreationHook(CreationHook hook);
  // The plain way, never through the hook.
  static std::shared_ptr<URLSession> makeSessionWithConfiguration_delegate_delegateQueue(
      const URLSessionConfiguration& configuration, std::shared_ptr<URLSessionDelegate> delegate,
      std::shared_ptr<Executor> delegateQueue);

  const URLSessionConfiguration& configuration() const;
  std::shared_ptr<URLSessionDelegate> delegate() const;
  std::shared_ptr<Executor> delegateQueue() const;
  std::string sessionDescription() const;
  void setSessionDescription(std::string d);

  URLSessionDataTaskPtr dataTaskWithRequest(const URLRequest& request);
  URLSessionDataTaskPtr dataTaskWithRequest_completionHandler(const URLRequest& request,
                                                              DataTaskCompletionHandler completionHandler);
  URLSessionDataTaskPtr dataTaskWithURL(const std::string& url);
  URLSessionDataTaskPtr dataTaskWithURL_completionHandler(const std::string& url,
                                                          DataTaskCompletionHandler completionHandler);

  URLSessionUploadTaskPtr uploadTaskWithRequest_fromData(const URLRequest& request, Data body);
  URLSessionUploadTaskPtr uploadTaskWithRequest_fromData_completionHandler(const URLRequest& request, Data body,
                                                                           DataTaskCompletionHandler completionHandler);
  URLSessionUploadTaskPtr uploadTaskWithRequest_fromFile(const URLRequest& request, const std::string& filePath);
  URLSessionUploadTaskPtr uploadTaskWithRequest_fromFile_completionHandler(const URLRequest& request,
                                                                           const std::string& filePath,
                                                                           DataTaskCompletionHandler completionHandler);
  // Only `range` of the file, read where it lies: no copy of it is made.
  // The task fails, sending nothing, when the file is shorter than the
  // range's end. A background task carried over to a later run goes again
  // only while the file keeps its size and modification time.
  URLSessionUploadTaskPtr uploadTaskWithRequest_fromFile_range(const URLRequest& request, const std::string& filePath,
                                                               FileRange range);

  URLSessionDownloadTaskPtr downloadTaskWithRequest(const URLRequest& request);
  URLSessionDownloadTaskPtr downloadTaskWithRequest_completionHandler(const URLRequest& request,
                                                                      DownloadTaskCompletionHandler completionHandler);
  URLSessionDownloadTaskPtr downloadTaskWithURL(const std::string& url);
  // Resumes with a byte range and the validator kept in the data; when the
  // server's file changed (or the partial file is gone, or is no longer the
  // one its task left) the task fails and the download must start again.
  URLSessionDownloadTaskPtr downloadTaskWithResumeData(const Data& resumeData);
  URLSessionDownloadTaskPtr downloadTaskWithResumeData_completionHandler(
      const Data& resumeData, DownloadTaskCompletionHandler completionHandler);
  // Whether a task made from the resume data would go on from it: the data
  // is readable and names a partial file that is still the very one its
  // task left (no other file, no link to one or from one, as long and as
  // last written), with every byte the data counts.
  static bool resumeDataGoesOn(const Data& resumeData);

  // On the delegate queue: the tasks not yet completed.
  void getTasksWithCompletionHandler(
      std::function<void(std::vector<URLSessionDataTaskPtr>, std::vector<URLSessionUploadTaskPtr>,
                         std::vector<URLSessionDownloadTaskPtr>)>
          completionHandler);
  void getAllTasksWithCompletionHandler(std::function<void(std::vector<URLSessionTaskPtr>)> completionHandler);
  // The same tasks, answered at once on the calling thread (a background
  // session's carried-over tasks are there as soon as the session is made).
  std::vector<URLSessionTaskPtr> allTasks() const;

  // Lets running tasks end, then tells the delegate and lets it go.
  void finishTasksAndInvalidate();
  // Cancels every task, then tells the delegate and lets it go.
  void invalidateAndCancel();

  // Background sessions: identifiers of sessions that have events waiting for
  // a session object (tasks carried over from an earlier session object or
  // an earlier run). The application object asks this to hand out
  // application:handleEventsForBackgroundURLSession:completionHandler:.
  static std::vector<std::string> backgroundSessionIdentifiersWithPendingEvents();
  // Called (on the main queue) with the identifier when a background session
  // with no session object gets events.
  static void setBackgroundEventsObserver(std::function<void(const std::string& identifier)> observer);
  // Every session's requests share the connections the process keeps and
  // resume the TLS sessions servers gave, and the chains that passed are
  // kept: this ends all of them, for an account's end, so that nothing of
  // its traffic carries into the next (its servers judged afresh). Requests
  // running now keep their connections until they end; later ones, queued
  // after this, make new ones with full handshakes.
  static void endKeptConnections();
  // Removes the partial files of download tasks (in the temporary folder)
  // that nothing holds any more: no task of this process, no background
  // task kept for a later run, and none of `claimed`, the partial files
  // the resume data the caller keeps names (their file names).
  static void removeUnclaimedPartialDownloads(const std::set<std::string>& claimed);
  // The same, asking for `claimed` only when some partial file might go: a
  // start with nothing left over does not pay for the caller's search.
  static void removeUnclaimedPartialDownloads(const std::function<std::set<std::string>()>& claimed);
  // Tests: forget every background session of this process as if it had
  // ended (transfers stop; what is kept in the sandbox stays).
  static void simulateRelaunchForTesting();
  // Tests: a download's partial file fails to take more bytes, with this
  // POSIX error (ENOSPC: the disk is full; EROFS: it is read-only), once it
  // holds `afterBytes`; nothing: writes go as the disk lets them.
  static void failDownloadWritesForTesting(std::optional<int> posixError, std::int64_t afterBytes = 0);
  // Tests: the bound of a download whose request names none, in place of
  // URLRequest::kLongestDownload (nothing: that again), so that an answer
  // without end meets it within what a test may write.
  static void setLongestDownloadForTesting(std::optional<std::int64_t> bytes);

  // Internal.
  explicit URLSession(std::shared_ptr<detail::SessionCore> core);
  detail::SessionCore& core() { return *core_; }

 private:
  std::shared_ptr<detail::SessionCore> core_;
};

using URLSessionPtr = std::shared_ptr<URLSession>;

}  // namespace ns
