// A benchmark's set-up that did not come out as it must ends the run with
// the reason.
#pragma once

#include <stdexcept>
#include <string>

namespace transfer_measures {

inline void require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

}  // namespace transfer_measures
