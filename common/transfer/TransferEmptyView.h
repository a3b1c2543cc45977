// The page the transfer lists of both generations show when they hold
// nothing: a 155-point picture in the middle and a text below it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/View.h"

namespace transfer_lists {

// A white view of `frame` with the package picture `imageName` centred and
// `text` below it (full width, 120 points high, grey, 18 points, centred,
// any number of lines).
std::shared_ptr<ui::View> emptyListView(ui::Rect frame, const std::string& imageName, const std::string& text);

}  // namespace transfer_lists
