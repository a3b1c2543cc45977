// A document's permission entries from an old server: a POST of "/perm1"
// (always: the old generation knows no other form) method "get" on the KORP
// port with {"docid"}, the builder's 3 seconds. Built here, sent by the
// caller, which reads "perminfos" itself; a failed answer goes to the old
// requests' copy for it, which takes the request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetAuthorityRequest : public KMTableCheckedRequest {
 public:
  explicit KMGetAuthorityRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<KMGetAuthorityRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMGetAuthorityRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetAuthorityRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
