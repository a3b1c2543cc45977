// The old generation's download request. So far only its background
// session: one per process, made by the first request that asks, which
// stays the session's delegate for the life of the process.
#pragma once

#include <memory>

#include "platform/foundation/URLSession.h"

class KMDownloadRequest : public ns::URLSessionDelegate,
                          public std::enable_shared_from_this<KMDownloadRequest> {
 public:
  static constexpr const char* kBackgroundSessionIdentifier = "com.talvio.backgroundsessiondownload";

  static std::shared_ptr<KMDownloadRequest> init() { return std::make_shared<KMDownloadRequest>(); }

  // The one background download session: events on the main queue,
  // 10-second request time-out, one connection per host, reloading past
  // any local cache.
  std::shared_ptr<ns::URLSession> getBackgroundSession();
};
