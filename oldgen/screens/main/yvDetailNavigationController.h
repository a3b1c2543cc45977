// The detail navigation controller of the old generation's iPad split; its
// players are the old KMAVPlayerController and KMVLCPlayController.
#pragma once

#include "common/views/DetailNavigationController.h"

class yvDetailNavigationController : public DetailNavigationControllerCore {
 public:
  using DetailNavigationControllerCore::DetailNavigationControllerCore;
};
