// One level of the organisation: a POST of "/department" on the KORP port,
// 15 seconds. "getroots" lists the root departments ("depinfos"),
// "getsubdeps" a department's sub-departments ("depinfos": "depid", "name",
// "isconfigable"), "getsubusers" its users ("userinfos": "userid", "name").
// The body {"depid"} goes only with an id: an empty one sends no body,
// whatever the method. Built here; the caller runs it and reads the answer.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDGetDepartmentInfoRequest : public PXDSharingRequest {
 public:
  static constexpr double kTimeout = 15;

  PXDGetDepartmentInfoRequest(std::string gns, std::string method)
      : gns_(std::move(gns)), method_(std::move(method)) {}
  static std::shared_ptr<PXDGetDepartmentInfoRequest> initWithGNS_AndMethod(std::string gns, std::string method);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetDepartmentInfoRequest"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string method() const;
  void setMethod(std::string method);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string method_;
};
