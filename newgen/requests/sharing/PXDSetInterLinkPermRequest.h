// Stores a document's permission entries: a POST on the access-control
// service, 3 seconds, method "set" of "/perm2" with {"docid", "perminfos",
// "inherit"} on servers from 6.0.5-20190215-2625 on, else of "/perm1" with
// {"docid", "permconfigs"}. The entries go as the caller built them (either
// form). Built here, sent by the caller; a failed answer goes to the class's
// check, which words the administrator's limits with the caller's texts and
// takes the request off the live list.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "newgen/requests/sharing/PXDSharingRequest.h"

class PXDSetInterLinkPermRequest : public PXDSharingRequest {
 public:
  PXDSetInterLinkPermRequest(ns::Array infoArr, std::string gns, bool inherit)
      : infoArr_(std::move(infoArr)), gns_(std::move(gns)), inherit_(inherit) {}
  static std::shared_ptr<PXDSetInterLinkPermRequest> initWithArray_AndGns_AndInherit(ns::Array infoArr,
                                                                                   std::string gns, bool inherit);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSetInterLinkPermRequest"; }

  ns::Array infoArr() const;
  void setInfoArr(ns::Array infoArr);
  std::string gns() const;
  void setGns(std::string gns);
  bool inherit() const;
  void setInherit(bool inherit);
  // The names of the permissions the administrator allows (403146's text).
  std::optional<std::string> permErrorString() const;
  void setPermErrorString(std::optional<std::string> text);
  // The longest validity in days the administrator allows (403147's text):
  // the template's number, its whole-number value shown (0 when unset).
  ns::Value timeErrorString() const;
  void setTimeErrorString(ns::Value days);

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  Call call() const override;
  PXDRequestTableCheck::Context checkContext() const override;

 private:
  mutable std::mutex fieldsMutex_;
  ns::Array infoArr_;
  std::string gns_;
  bool inherit_ = false;
  std::optional<std::string> permErrorString_;
  ns::Value timeErrorString_;
};
