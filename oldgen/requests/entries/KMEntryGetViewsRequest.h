// The entry views of the old server: a body-less POST of "/entrydoc" method
// "getviews" on the access-control service, the builder's 3 seconds. Built
// here and run by the caller; the request stays listed as live until the
// list is emptied. No check of its own.
#pragma once

#include <string>

#include "oldgen/requests/KMTableCheckedRequest.h"

class KMEntryGetViewsRequest : public KMTableCheckedRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "KMEntryGetViewsRequest"; }

  // The request; nothing is sent.
  std::optional<ns::URLRequest> sendRequestNativeSync() override { return buildURLRequest(); }

 protected:
  Call call() const override;
};
