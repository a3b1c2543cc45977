// A free name under which a recycle-bin entry can be restored: a POST of
// "/recycle" method "getsuggestname" on the file service with {"docid"},
// the builder's 3 seconds, sent and waited for. Never on the live list. Its
// check tells the frozen account and document in its own words.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "newgen/requests/recycle/PXDRecycleDocidRequest.h"

class PXDRecycleGetSuggestNameRequest : public PXDRecycleDocidRequest {
 public:
  explicit PXDRecycleGetSuggestNameRequest(std::optional<std::string> gns) : PXDRecycleDocidRequest(std::move(gns)) {}
  static std::shared_ptr<PXDRecycleGetSuggestNameRequest> initWithGNS(std::optional<std::string> gns);

  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDRecycleGetSuggestNameRequest"; }

  // Sends and waits: the answer object of a 200 without an error (its
  // "name" is the suggested name); nothing for every failure, which has been
  // through the check.
  std::optional<ns::Dictionary> sendRequestNativeSyncResult();

  std::shared_ptr<const ErrorTable> errorTable() const override;

 protected:
  const char* recycleMethod() const override { return "getsuggestname"; }
};
