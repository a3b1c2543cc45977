// A folder's attributes on the old server: "/dir" method "attribute" on the
// file service with {"docid"}, the builder's 3 seconds, sent synchronously.
// Nothing is told: the answer comes back as its JSON object, an error
// answer included.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetCategoryAttributeRequest : public KMTableCheckedRequest {
 public:
  explicit KMGetCategoryAttributeRequest(std::string gns);
  static std::shared_ptr<KMGetCategoryAttributeRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetCategoryAttributeRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Sends and waits; the request leaves the live list once the exchange has
  // run. The answer read as JSON, nothing without one. (The base's
  // sendRequestNativeSync names the built request.)
  std::optional<ns::Value> sendRequestNativeSyncResult();

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
