// The old screens' permission tool: a value's bits in display order and
// their names (common/sharing/PermTransferToolCore.h), through the old
// store's texts.
#pragma once

#include "common/sharing/PermTransferToolCore.h"

class KMPermTransferTool : public PermTransferToolCore {
 public:
  KMPermTransferTool();
};
