// The tag suggestions. Only what the runners need of it so far: a class of
// its own, run like a search (its runs cancel the live requests of its class
// first).
#pragma once

#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDSearchTagSuggestRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSearchTagSuggestRequest"; }
};
