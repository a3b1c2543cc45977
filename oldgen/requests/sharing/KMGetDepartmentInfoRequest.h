// One level of the organisation on an old server: a POST of "/department"
// on the KORP port, 15 seconds. "getroots" lists the root departments
// ("depinfos"), "getsubdeps" a department's sub-departments ("depinfos":
// "depid", "name", "isconfigable"), "getsubusers" its users ("userinfos":
// "userid", "name"). The body {"depid"} goes only with an id. Built here;
// the caller runs it and reads the answer. Its check is the department map,
// which takes the request off the live list on every way out.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetDepartmentInfoRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  KMGetDepartmentInfoRequest(std::string gns, std::string method)
      : gns_(std::move(gns)), method_(std::move(method)) {}
  static std::shared_ptr<KMGetDepartmentInfoRequest> initWithGNS_AndMethod(std::string gns, std::string method) {
    return std::make_shared<KMGetDepartmentInfoRequest>(std::move(gns), std::move(method));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetDepartmentInfoRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string method() const;
  void setMethod(std::string method);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string method_;
};
