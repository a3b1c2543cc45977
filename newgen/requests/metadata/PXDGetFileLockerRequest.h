// Who holds a file's lock: "/autolock" method "getlockinfo" on the KORP port
// with {"docid"}. The screens run getURLRequest (15 seconds) themselves; the
// rename, copy and delete requests wait for sendRequestNativeSyncResult (the
// builder's 3 seconds) to name the holder ("lockername").
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/metadata/PXDAutolockRequest.h"

class PXDGetFileLockerRequest : public PXDAutolockRequest {
 public:
  static constexpr double kScreenTimeout = 15;

  explicit PXDGetFileLockerRequest(std::string gns) : PXDAutolockRequest(std::move(gns)) {}
  static std::shared_ptr<PXDGetFileLockerRequest> initWithGNS(std::string gns) {
    return std::make_shared<PXDGetFileLockerRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetFileLockerRequest"; }

  std::string gns() const { return docid(); }
  void setGns(std::string gns) { setDocid(std::move(gns)); }

  // The request with a 15-second time-out, not sent.
  std::optional<ns::URLRequest> getURLRequest() override;
  // The request with the builder's time-out, not sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends and waits: a 200 gives its body as a JSON object (an error object
  // included; nothing for any other body); any other status goes to the
  // check and gives nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

 protected:
  std::string lockMethod() const override { return "getlockinfo"; }
};
