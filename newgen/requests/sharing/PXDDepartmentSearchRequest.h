// The departments and users that match a text: a POST of "/department"
// method "search" on the KORP port with {"key"} as the caller gave it, the
// builder's 3 seconds. The answer's "depinfos" ("depid", "name") and
// "userinfos" ("userid", "name", "account"). Built here; the visitor search
// cancels the older searches by this class before it runs a new one, and a
// cancelled search ends without a message.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDDepartmentSearchRequest : public PXDSharingRequest {
 public:
  explicit PXDDepartmentSearchRequest(std::string key) : key_(std::move(key)) {}
  static std::shared_ptr<PXDDepartmentSearchRequest> initWithKey(std::string key);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDDepartmentSearchRequest"; }

  std::string key() const;
  void setKey(std::string key);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string key_;
};
