// Turns a full-text search's answer into the pair the search screen reads:
// "response" with each hit's "basename" completed by its "ext", then
// "highlighting". Both generations' search screens read it.
#pragma once

#include "common/request/BaseRequestConverter.h"

class SearchRequestConverter : public BaseRequestConverter {
 public:
  // The fixed conversion: nothing for a body without an object under
  // "response"; otherwise the two parts, a missing "highlighting" as a
  // dictionary without keys. A hit with a number out of range is left out.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
  // Whether the body is a search's answer at all: an object with its result
  // part, what convert turns into a page.
  static bool holdsResult(const std::optional<ns::Data>& data);
};
