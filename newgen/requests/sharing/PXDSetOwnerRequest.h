// Stores a document's owners: a POST of "/owner" method "set" on the
// access-control service with {"docid", "userconfigs"}, 3 seconds; each owner
// entry is {"userid", "inheritpath"} as the caller built it. Built here,
// sent by the caller; a failed answer goes to the class's check, which takes
// the request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDSetOwnerRequest : public PXDSharingRequest {
 public:
  PXDSetOwnerRequest(ns::Array infoArr, std::string gns) : infoArr_(std::move(infoArr)), gns_(std::move(gns)) {}
  static std::shared_ptr<PXDSetOwnerRequest> initWithArray_AndGns(ns::Array infoArr, std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSetOwnerRequest"; }

  ns::Array infoArr() const;
  void setInfoArr(ns::Array infoArr);
  std::string gns() const;
  void setGns(std::string gns);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Array infoArr_;
  std::string gns_;
};
