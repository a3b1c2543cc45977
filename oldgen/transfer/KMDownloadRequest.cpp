#include "oldgen/transfer/KMDownloadRequest.h"

#include <mutex>

#include "platform/foundation/Dispatch.h"

std::shared_ptr<ns::URLSession> KMDownloadRequest::getBackgroundSession() {
  static std::once_flag once;
  static std::shared_ptr<ns::URLSession> session;
  std::call_once(once, [this] {
    auto configuration = ns::URLSessionConfiguration::backgroundSessionConfigurationWithIdentifier(
        kBackgroundSessionIdentifier);
    configuration.setTimeoutIntervalForRequest(10);
    configuration.setSessionSendsLaunchEvents(true);
    configuration.setAllowsCellularAccess(true);
    configuration.setDiscretionary(false);
    configuration.setRequestCachePolicy(ns::NSURLRequestReloadIgnoringLocalCacheData);
    configuration.setHTTPMaximumConnectionsPerHost(1);
    session = ns::URLSession::sessionWithConfiguration_delegate_delegateQueue(configuration, shared_from_this(),
                                                                             ns::DispatchQueue::main());
  });
  return session;
}
