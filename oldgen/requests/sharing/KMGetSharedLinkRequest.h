// The external link of one document on an old server: a POST of "/link"
// method "getdetail" on the file service with {"docid"}. Three sends: the
// build-only one the screens use (15 seconds), the synchronous one through
// the old base mapping (15 seconds; the request leaves the live list) and
// the connection road (the builder's 3 seconds). A failed answer goes to the
// detail map, which words the owner refusal by the entry's record and
// leaves the request on the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class DocRelation;

class KMGetSharedLinkRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit KMGetSharedLinkRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<KMGetSharedLinkRequest> initWithGNS(std::string gns) {
    return std::make_shared<KMGetSharedLinkRequest>(std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetSharedLinkRequest"; }

  const std::string& gns() const { return gns_; }
  std::shared_ptr<DocRelation> sharedDocRelation() const;
  void setSharedDocRelation(std::shared_ptr<DocRelation> record);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  // Sent synchronously: the block gets the answer (nothing after a failure
  // the old base mapping told, and then it is not called).
  std::optional<ns::Value> sendRequestNativeSyncWithCompletion(const Conversion& completion) override;
  // The connection road: offline it throws KMConnectionFailedException
  // before sending; otherwise whatever arrived.
  std::optional<ns::Value> sendRequest() override;

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  RequestTableCheck::Context checkContext() const override;

 private:
  const std::string gns_;
  mutable std::mutex fieldsMutex_;
  std::shared_ptr<DocRelation> sharedDocRelation_;
};
