// The old generation's silent sound (common/BackGroudMusicTool.h), with its
// once-a-second status line.
#pragma once

#include "common/BackGroudMusicTool.h"

class KMBackGroudMusicTool : public BackGroudMusicTool {
 public:
  KMBackGroudMusicTool() : BackGroudMusicTool(/*withStatusTimer*/ true) {}
};
