// Who holds a file's lock: a POST of "/autolock" method "getlockinfo" on the
// access-control service with {"docid"}, with the builder's 3 seconds. The
// answer's "lockername" is the holder's display name ("islocked" and
// "lockerid" come with it). The entry requests ask it, waiting, for the
// texts of their lock refusals.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetFileLockerRequest : public PXDBaseRequest {
 public:
  explicit PXDGetFileLockerRequest(std::string gns);
  static std::shared_ptr<PXDGetFileLockerRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetFileLockerRequest"; }

  std::string gns() const;

  // Registers the request as live and builds it; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
  // Sends the query and waits for it (bounded on the main thread): the
  // answer of a 200 as a JSON object; after any other outcome the request's
  // own check has shown its failure, and the result is nothing.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();
  // The lock information checker of the lock, watermark and tag family.
  void checkDataException_withResponse_withError(const std::optional<ns::Data>& data,
                                                 const ns::URLResponsePtr& response,
                                                 const ns::ErrorPtr& error) override;

  // The lock holder's display name of `gns` as the query answers it;
  // nothing when the query fails or names nobody.
  static std::optional<std::string> lockerNameOf(const std::string& gns);

 private:
  mutable std::mutex gnsMutex_;
  std::string gns_;
};
