// Who holds a file's lock on the old server: "/autolock" method
// "getlockinfo". The rename, copy and delete requests wait for
// sendRequestNativeSyncResult from inside their own check to name the
// holder ("lockername").
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/metadata/KMAutolockRequest.h"

class KMGetFileLockerRequest : public KMAutolockRequest {
 public:
  explicit KMGetFileLockerRequest(std::string gns) : KMAutolockRequest(std::move(gns)) {}
  static std::shared_ptr<KMGetFileLockerRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMGetFileLockerRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetFileLockerRequest"; }

  // Sends and waits (on the main thread within the time-out): a 200 gives
  // its body as a JSON object (nothing for any other body); any other
  // status goes to the check and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();

 protected:
  std::string lockMethod() const override { return "getlockinfo"; }
};
