// The departments and users that match a text on an old server: a POST of
// "/department" method "search" on the KORP port with {"key"} as typed, the
// builder's 3 seconds. Built here; the visitor search cancels the older
// searches by this class before it runs a new one. Its check leaves the
// live list on every way out.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMDepartmentSearchRequest : public KMTableCheckedRequest {
 public:
  explicit KMDepartmentSearchRequest(std::string key) : key_(std::move(key)) {}
  static std::shared_ptr<KMDepartmentSearchRequest> initWithKey(std::string key) {
    return std::make_shared<KMDepartmentSearchRequest>(std::move(key));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMDepartmentSearchRequest"; }

  std::string key() const;
  void setKey(std::string key);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string key_;
};
