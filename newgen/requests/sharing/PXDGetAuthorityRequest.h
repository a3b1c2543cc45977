// The permission entries of a document: a POST of the permission resource
// ("/perm2" or "/perm1" by the server's version) method "get" on the
// access-control service with {"docid"}, 3 seconds. Built here, sent by the
// caller, which reads "perminfos" (and from "/perm2" "inherit") itself; a
// failed answer goes to the class's check, which takes the request off the
// live list.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDGetAuthorityRequest : public PXDSharingRequest {
 public:
  explicit PXDGetAuthorityRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<PXDGetAuthorityRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetAuthorityRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
