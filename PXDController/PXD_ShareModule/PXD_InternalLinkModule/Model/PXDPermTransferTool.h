// Permission values of the internal link: their bits in display order and
// their names in the user's language (common/sharing/PermTransferToolCore.h).
#pragma once

#include "common/sharing/PermTransferToolCore.h"

class PXDPermTransferTool : public PermTransferToolCore {
 public:
  PXDPermTransferTool();
};
