// The new generation's name for the silent background sound
// (common/transfer/BackGroudMusicTool.h).
#pragma once

#include <memory>

#include "common/transfer/BackGroudMusicTool.h"

class PXDBackGroudMusicTool : public BackGroudMusicTool {
 public:
  static std::shared_ptr<PXDBackGroudMusicTool> init() { return std::make_shared<PXDBackGroudMusicTool>(); }
};
