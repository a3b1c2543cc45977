// The placeholder the transfer lists show when they have nothing: a 155-point
// picture in the middle and the text below it.
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/View.h"

namespace pxdtransfer {

// A white view of `frame` with the package picture `imageName` centred and
// the localised `textKey` below it (full width, 120 points high, grey, 18
// points, centred).
std::shared_ptr<ui::View> emptyListView(ui::Rect frame, const std::string& imageName, const std::string& textKey);

}  // namespace pxdtransfer
