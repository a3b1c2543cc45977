// Whether anything inside a folder is locked on the old server, asked
// before the folder is deleted or moved: "/autolock" method
// "getdirlockinfo", sent and waited for.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "oldgen/requests/metadata/KMAutolockRequest.h"

class KMGetFolderLockerRequest : public KMAutolockRequest {
 public:
  explicit KMGetFolderLockerRequest(std::string gns) : KMAutolockRequest(std::move(gns)) {}
  static std::shared_ptr<KMGetFolderLockerRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMGetFolderLockerRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetFolderLockerRequest"; }

  // Sends and waits (on the main thread within the time-out). A 200 gives
  // its body as a JSON object; a server without the query (501002, 400003)
  // gives {"islocked": 0} without a word; every other failure goes to the
  // check and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();

 protected:
  std::string lockMethod() const override { return "getdirlockinfo"; }
};
