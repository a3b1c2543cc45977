// The full-text search. Only what the runners need of it so far: a class of
// its own, whose runs first cancel the live searches of that class and then
// join the live list.
#pragma once

#include <string>

#include "newgen/request/PXDBaseRequest.h"

class PXDSearchRequest : public PXDBaseRequest {
 public:
  static kit::ClassTokenPtr classToken();
  kit::ClassTokenPtr requestClass() const override { return classToken(); }
  std::string className() const override { return "PXDSearchRequest"; }
};
