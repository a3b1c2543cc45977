// The detail navigation controller of the new generation's iPad split.
#pragma once

#include "common/DetailNavigationController.h"

class PXDyvDetailNavigationController : public DetailNavigationControllerCore {
 public:
  using DetailNavigationControllerCore::DetailNavigationControllerCore;
};
