// The new generation's names for the player screens' shared frame
// (common/preview/PlayerScreen.h), as the lists, the shell and the
// application delegate reach them through the router.
#pragma once

#include "common/preview/PlayerScreen.h"

using PXDPlayerScreen = PlayerScreen;
using PXDPlayerStopper = PlayerStopper;

// The two players' screens.
#include "PXDController/PXD_PlayerModule/PXDAVPlayerController.h"  // IWYU pragma: export
#include "PXDController/PXD_PlayerModule/PXDVLCPlayController.h"  // IWYU pragma: export
