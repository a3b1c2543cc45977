// The old generation's sign-out at the outside party that signed the user
// in: a POST without body to the address kept for the session, exactly as
// given. The class has no check of its own: the base's reports nothing.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/request/KMBaseRequest.h"

class KMLogoutThirdpartyReuqest : public KMBaseRequest {
 public:
  static std::shared_ptr<KMLogoutThirdpartyReuqest> initWithUrl(std::string urlString);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMLogoutThirdpartyReuqest"; }

  std::string urlString() const;
  void setUrlString(std::string urlString);

  // Sends on the session road and waits (on the main thread at most the
  // 3-second time-out plus the wait margin): the parsed JSON of a 200 answer
  // with a body; nothing for any other answer, a body that is not JSON, or
  // an address that is not a URL (then nothing is sent).
  std::optional<ns::Value> sendRequestNativeSyncResult();

 private:
  mutable std::mutex urlMutex_;
  std::string urlString_;
};
