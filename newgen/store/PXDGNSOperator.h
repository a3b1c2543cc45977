// Converts document ids ("gns://A/B") to the plain path form ("/A/B") and
// back, and picks out an entry's own object id. No state.
#pragma once

#include <string>
#include <string_view>

#include "common/store/ObjectIdPath.h"

class PXDGNSOperator {
 public:
  static std::string gnsWithNoPrefix(std::string_view text) { return ObjectIdPath::gnsWithNoPrefix(text); }
  static std::string stringWithGNSPrefix(std::string_view text) { return ObjectIdPath::stringWithGNSPrefix(text); }
  static std::string objectId(std::string_view text) { return ObjectIdPath::objectId(text); }
};
