// Small value sets of the interface: orientations, status bar, device idiom.
#pragma once

#include "platform/uikit/Bitmask.h"

namespace ui {

enum class InterfaceOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// Each single bit is 1 shifted left by the InterfaceOrientation number, so LandscapeLeft (4) is
// 16. The combined values are sums: Landscape is 8 + 16 = 24, AllButUpsideDown is 30 - 4 = 26.
enum class InterfaceOrientationMask : unsigned {
  Portrait = 2,
  LandscapeLeft = 16,
  LandscapeRight = 8,
  PortraitUpsideDown = 4,
  Landscape = 24,
  All = 30,
  AllButUpsideDown = 26,
};
UI_BITMASK_OPERATORS(InterfaceOrientationMask)

enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };

enum class UserInterfaceIdiom { Unspecified = -1, Phone = 0, Pad = 1 };

}  // namespace ui
