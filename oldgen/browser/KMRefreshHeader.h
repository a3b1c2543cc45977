// The old lists' pull-to-refresh header: the new lists' header, made with
// the list's target and refreshing action.
#pragma once

#include <string>

#include "common/views/PXDRefreshHeader.h"

class KMRefreshHeader : public PXDRefreshHeader {
 public:
  std::string className() const override { return "KMRefreshHeader"; }
};
