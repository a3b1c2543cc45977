// Stores a document's owners on an old server: a POST of "/owner" method
// "set" on the KORP port with {"docid", "userconfigs"}, the builder's 3
// seconds; each owner entry goes as the caller built it, also none. Without
// a document id nothing is built. Built here, sent by the caller; a failed
// answer goes to the class's check, which leaves the live list on every way
// out.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMSetOwnerRequest : public KMTableCheckedRequest {
 public:
  KMSetOwnerRequest(ns::Array infoArr, std::string gns) : infoArr_(std::move(infoArr)), gns_(std::move(gns)) {}
  static std::shared_ptr<KMSetOwnerRequest> initWithArray_AndGns(ns::Array infoArr, std::string gns) {
    return std::make_shared<KMSetOwnerRequest>(std::move(infoArr), std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSetOwnerRequest"; }

  ns::Array infoArr() const;
  void setInfoArr(ns::Array infoArr);
  std::string gns() const;
  void setGns(std::string gns);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  bool canBuild() const override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Array infoArr_;
  std::string gns_;
};
