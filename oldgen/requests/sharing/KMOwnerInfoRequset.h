// The owners of a document on an old server: a POST of "/owner" on the KORP
// port with {"docid"}, the builder's 3 seconds; method "check" answers
// "isowner", "get" answers "ownerinfos"; the method goes as given. Without
// the id or the method nothing is built. Built here; the caller runs it and
// reads the answer. Its check leaves the live list on every way out, with
// the frozen account in the general alert.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMOwnerInfoRequset : public KMTableCheckedRequest {
 public:
  KMOwnerInfoRequset(std::string gns, std::string method) : gns_(std::move(gns)), method_(std::move(method)) {}
  static std::shared_ptr<KMOwnerInfoRequset> initWithGNS_AndMethod(std::string gns, std::string method) {
    return std::make_shared<KMOwnerInfoRequset>(std::move(gns), std::move(method));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMOwnerInfoRequset"; }

  std::string gns() const;
  void setGns(std::string gns);
  std::string method() const;
  void setMethod(std::string method);

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  bool canBuild() const override;

 private:
  mutable std::mutex fieldsMutex_;
  std::string gns_;
  std::string method_;
};
