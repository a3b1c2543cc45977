// Ends the session at the outside party that signed the user in: a POST
// without body to the sign-out address kept for the session, unchanged. It
// has no check of its own.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDLogoutThirdpartyReuqest : public PXDBaseRequest {
 public:
  explicit PXDLogoutThirdpartyReuqest(std::string urlString = {});
  static std::shared_ptr<PXDLogoutThirdpartyReuqest> initWithUrl(std::string urlString);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDLogoutThirdpartyReuqest"; }

  std::string urlString() const;
  void setUrlString(std::string urlString);

  // Sends and waits (on the main thread at most the 3-second time-out plus
  // the wait margin): the parsed JSON of a 200 answer with a body; nothing
  // for any other answer, a body that is not JSON, or an address that is not
  // a URL (then nothing is sent).
  std::optional<ns::Value> sendRequestNativeSyncResult();

 private:
  mutable std::mutex urlMutex_;
  std::string urlString_;
};
