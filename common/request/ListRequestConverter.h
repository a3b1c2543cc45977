// Turns a folder listing's answer into one array of entries: every entry of
// "dirs", then every entry of "files", each as the answer has it.
#pragma once

#include "common/request/BaseRequestConverter.h"

class ListRequestConverter : public BaseRequestConverter {
 public:
  // The fixed conversion: an array; nothing for a body that is no listing
  // (none, no JSON object, or an object with neither list). An entry with
  // a number out of range is left out.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
