// The kind of top-level entry that holds a document on the old server
// ("userdoc" for the user's own library, under "doctype"): a POST of
// "/entrydoc" method "getdoctype" with {"docid"} on the access-control
// service, 15 seconds. Built here and run by the caller, which reads the
// answer: the class has no check of its own.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMGetDocTypeRequest : public KMTableCheckedRequest {
 public:
  static constexpr double kTimeout = 15;

  explicit KMGetDocTypeRequest(std::string gns);
  static std::shared_ptr<KMGetDocTypeRequest> initWithGNS(std::string gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMGetDocTypeRequest"; }

  std::string gns() const;
  void setGns(std::string gns);

  // The request, registered as live; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }

 protected:
  Call call() const override;
  double timeout() const override { return kTimeout; }

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
};
