// The details of a document's external link: a POST of "/link" method
// "getdetail" on the file service with {"docid"}, 15 seconds. Built here,
// sent by the caller, which hands the answer on unread; a failed answer goes
// to the class's check, which words the owner-right refusal by the entry's
// record (a folder or a file) and leaves the request on the live list.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class DocRelation;

class PXDGetSharedLinkRequest : public PXDSharingRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDGetSharedLinkRequest(std::string gns) : gns_(std::move(gns)) {}
  static std::shared_ptr<PXDGetSharedLinkRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetSharedLinkRequest"; }

  const std::string& gns() const { return gns_; }
  std::shared_ptr<DocRelation> sharedDocRelation() const;
  void setSharedDocRelation(std::shared_ptr<DocRelation> record);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }
  PXDRequestTableCheck::Context checkContext() const override;

 private:
  const std::string gns_;
  mutable std::mutex fieldsMutex_;
  std::shared_ptr<DocRelation> sharedDocRelation_;
};
