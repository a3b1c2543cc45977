// Finding the split container a screen is shown in.
#pragma once

#include <memory>

#include "common/views/openSplitViewController.h"

namespace OpenSplitViewController {

// The nearest split container among the screen's parents (the screen
// itself does not count); null when there is none.
std::shared_ptr<::openSplitViewController> openSplitViewController(const ui::ViewController& screen);

}  // namespace OpenSplitViewController
