// The kind of top-level entry that holds a document ("userdoc", "groupdoc",
// "customdoc", "sharedoc" or "archivedoc" under "doctype"): a POST of
// "/entrydoc" method "getdoctype" on the access-control service with
// {"docid"}, 15 seconds. Built here, run by the caller, which reads the answer
// and reports no failure: the class has no check of its own.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDGetDocTypeRequest : public PXDBaseRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit PXDGetDocTypeRequest(std::string gns);
  static std::shared_ptr<PXDGetDocTypeRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDGetDocTypeRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // Registers the request as live; [URL text, body dictionary].
  ns::Array beforeSend();
  // The request, 15 seconds; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
