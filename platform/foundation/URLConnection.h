// The URL connection of the older code: a synchronous send on the calling
// thread, and a connection whose delegate hears of the response, the data,
// the end and the failure on a queue (an operation queue the code sets, or
// the main queue for a connection started on the main thread).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLAuthentication.h"
#include "platform/foundation/URLRequest.h"
#include "platform/foundation/URLResponse.h"
#include "platform/foundation/URLSessionTask.h"

namespace ns {

class URLConnection;
class URLSession;
using URLConnectionPtr = std::shared_ptr<URLConnection>;

class URLConnectionDelegate {
 public:
  virtual ~URLConnectionDelegate() = default;
  virtual void connection_didFailWithError(const URLConnectionPtr& connection, ErrorPtr error);
  virtual bool connectionShouldUseCredentialStorage(const URLConnectionPtr& connection);
  // Only challenges the delegate can take reach it; the others get the
  // platform's default handling.
  virtual bool connection_canAuthenticateAgainstProtectionSpace(const URLConnectionPtr& connection,
                                                                const URLProtectionSpace& protectionSpace);
  // Answer through challenge.sender(), once, from any thread.
  virtual void connection_didReceiveAuthenticationChallenge(const URLConnectionPtr& connection,
                                                            const URLAuthenticationChallenge& challenge);
};

class URLConnectionDataDelegate : public virtual URLConnectionDelegate {
 public:
  virtual void connection_didReceiveResponse(const URLConnectionPtr& connection, const URLResponsePtr& response);
  virtual void connection_didReceiveData(const URLConnectionPtr& connection, const Data& data);
  virtual void connection_didSendBodyData_totalBytesWritten_totalBytesExpectedToWrite(
      const URLConnectionPtr& connection, std::int64_t bytesWritten, std::int64_t totalBytesWritten,
      std::int64_t totalBytesExpectedToWrite);
  virtual void connectionDidFinishLoading(const URLConnectionPtr& connection);
};

class URLConnection : public std::enable_shared_from_this<URLConnection> {
 public:
  // Runs the request and waits on the calling thread; the answer never needs
  // the main queue. Data is nothing after a transport failure.
  static std::optional<Data> sendSynchronousRequest_returningResponse_error(const URLRequest& request,
                                                                            URLResponsePtr* response,
                                                                            ErrorPtr* error);
  // Starts at once.
  static URLConnectionPtr connectionWithRequest_delegate(const URLRequest& request,
                                                         std::shared_ptr<URLConnectionDelegate> delegate);
  static URLConnectionPtr initWithRequest_delegate_startImmediately(const URLRequest& request,
                                                                    std::shared_ptr<URLConnectionDelegate> delegate,
                                                                    bool startImmediately);
  ~URLConnection();

  // Before start: where the delegate's callbacks run.
  void setDelegateQueue(std::shared_ptr<Executor> queue);
  void start();
  // No callback follows a cancel.
  void cancel();
  const URLRequest& originalRequest() const { return request_; }

  // Internal.
  URLConnection(URLRequest request, std::shared_ptr<URLConnectionDelegate> delegate);

 private:
  class Adapter;
  URLRequest request_;
  std::shared_ptr<URLConnectionDelegate> delegate_;
  std::shared_ptr<Executor> queue_;
  std::shared_ptr<URLSession> session_;
  URLSessionDataTaskPtr task_;
  bool started_ = false;
  std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace ns
