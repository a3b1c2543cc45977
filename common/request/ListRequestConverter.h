// Turns a folder listing's answer into one array of entries: every entry of
// "dirs", then every entry of "files", each as the answer has it.
#pragma once

#include "common/request/BaseRequestConverter.h"

class ListRequestConverter : public BaseRequestConverter {
 public:
  // The fixed conversion: nothing for no body; otherwise an array, empty for
  // a body that is not a JSON object.
  Conversion completion() const override;
  static std::optional<ns::Value> convert(const std::optional<ns::Data>& data);
};
