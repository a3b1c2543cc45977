// Stores a document's permission entries on an old server: a POST of
// "/perm1" method "set" on the KORP port with {"docid", "permconfigs"}, the
// builder's 3 seconds; the entries go as the caller built them, also none.
// Built here, sent by the caller; a failed answer goes to the class's
// check, which words the administrator's limits with the caller's texts and
// takes the request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMSetInterLinkPermRequest : public KMTableCheckedRequest {
 public:
  KMSetInterLinkPermRequest(ns::Array infoArr, std::string gns) : infoArr_(std::move(infoArr)), gns_(std::move(gns)) {}
  static std::shared_ptr<KMSetInterLinkPermRequest> initWithArray_AndGns(ns::Array infoArr, std::string gns) {
    return std::make_shared<KMSetInterLinkPermRequest>(std::move(infoArr), std::move(gns));
  }
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMSetInterLinkPermRequest"; }

  ns::Array infoArr() const;
  void setInfoArr(ns::Array infoArr);
  std::string gns() const;
  void setGns(std::string gns);
  // The names of the permissions the administrator allows (403146's text).
  std::optional<std::string> permErrorString() const;
  void setPermErrorString(std::optional<std::string> text);
  // The longest validity in days the administrator allows (403147's
  // text): its whole-number value shown, 0 when unset.
  ns::Value timeErrorString() const;
  void setTimeErrorString(ns::Value days);

  // The request; nothing is sent; nothing without a document id
  // or the session.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }
  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  bool canBuild() const override;
  RequestTableCheck::Context checkContext() const override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Array infoArr_;
  std::string gns_;
  std::optional<std::string> permErrorString_;
  ns::Value timeErrorString_;
};
