// The entry views: a body-less POST of "/entrydoc" method "getviews" on the
// access-control service, the builder's 3 seconds. Built here, run by the
// caller; no check of its own.
#pragma once

#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDEntryGetViewsRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDEntryGetViewsRequest"; }

  // Registers the request as live; [URL text].
  ns::Array beforeSend();
  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override;
};
