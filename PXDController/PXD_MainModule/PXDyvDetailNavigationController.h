// The detail navigation controller of the new generation's iPad split.
#pragma once

#include "common/views/DetailNavigationController.h"

class PXDyvDetailNavigationController : public DetailNavigationControllerCore {
 public:
  using DetailNavigationControllerCore::DetailNavigationControllerCore;
};
