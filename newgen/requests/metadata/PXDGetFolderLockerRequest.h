// Whether anything inside a folder is locked, asked before it is moved or
// deleted: "/autolock" method "getdirlockinfo" on the KORP port with
// {"docid"}, the builder's 3 seconds, sent and waited for.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/metadata/PXDAutolockRequest.h"

class PXDGetFolderLockerRequest : public PXDAutolockRequest {
 public:
  explicit PXDGetFolderLockerRequest(std::string gns) : PXDAutolockRequest(std::move(gns)) {}
  static std::shared_ptr<PXDGetFolderLockerRequest> initWithGNS(std::string gns) {
    return std::make_shared<PXDGetFolderLockerRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetFolderLockerRequest"; }

  std::string gns() const { return docid(); }
  void setGns(std::string gns) { setDocid(std::move(gns)); }

  // The request, not sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends and waits. A 200 gives its body as a JSON object (unchanged;
  // nothing for any other body). Any other status whose body's "errcode" is
  // 501002 or 400003 (a number or its decimal text) gives {"islocked": 0}
  // without a word; every other failure goes to the check and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string lockMethod() const override { return "getdirlockinfo"; }
};
