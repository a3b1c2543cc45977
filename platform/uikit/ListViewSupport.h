// What table and collection views and their cells share in arranging
// their own subviews.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/uikit/View.h"

namespace ui {

// Puts `order` first among `owner`'s subviews, in that order; views the
// screen added to the list itself stay above them.
void placeSubviewsFirst(View& owner, const std::vector<std::shared_ptr<View>>& order);

// Shows a cell's background views (those marked shown) at the bottom of its
// subviews, in the order given, filling it; the others leave it.
void placeBackgroundViews(View& cell, const std::vector<std::pair<std::shared_ptr<View>, bool>>& views);

}  // namespace ui
