// A plain screen of the share-in module, with nothing of its own.
#pragma once

#include <string>

#include "platform/uikit/ViewController.h"

class PXDTransController : public ui::ViewController {
 public:
  std::string className() const override { return "PXDTransController"; }
};
