// Turns a full-text search's answer into the pair the search screen reads:
// "response" with each hit's "basename" completed by its "ext", then
// "highlighting".
#pragma once

#include "newgen/request/PXDBaseRequestConverter.h"

class PXDSearchRequestConverter : public PXDBaseRequestConverter {
 public:
  // The fixed conversion: nothing for no body; otherwise the two parts, a
  // missing one as a dictionary without keys.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
