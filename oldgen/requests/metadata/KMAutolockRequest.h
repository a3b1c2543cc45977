// The frame of the old lock queries: one document id, sent as "docid" to a
// method of "/autolock" on the KORP port with the builder's 3 seconds, and
// the lock check. Each class names its method and how it reads the run.
#pragma once

#include <mutex>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMAutolockRequest : public KMTableCheckedRequest {
 public:
  explicit KMAutolockRequest(std::string gns) : gns_(std::move(gns)) {}

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live (again at every call); nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  virtual std::string lockMethod() const = 0;
  Call call() const override;

 private:
  mutable std::mutex gnsMutex_;
  std::string gns_;
};
