// The listing of the top-level entries. So far only its class: building a
// folder listing cancels the running ones of it.
#pragma once

#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDListDocumentRootRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDListDocumentRootRequest"; }
};
