// The old generation's name of the silent background sound.
#pragma once

#include "common/transfer/BackGroudMusicTool.h"

using KMBackGroudMusicTool = BackGroudMusicTool;
