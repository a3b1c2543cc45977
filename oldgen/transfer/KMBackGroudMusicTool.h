// The old generation's silent sound (common/transfer/BackGroudMusicTool.h), with its
// once-a-second status line.
#pragma once

#include "common/transfer/BackGroudMusicTool.h"

class KMBackGroudMusicTool : public BackGroudMusicTool {
 public:
  KMBackGroudMusicTool() : BackGroudMusicTool(/*withStatusTimer*/ true) {}
};
