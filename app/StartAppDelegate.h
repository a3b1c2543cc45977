// The application the program runs when the application layer has not
// registered its own delegate: one window whose screen shows the name.
#pragma once

#include <memory>

#include "platform/uikit/Application.h"

namespace corvane {

std::shared_ptr<ui::ApplicationDelegate> makeStartAppDelegate();

}  // namespace corvane
