// How a square of the album picker's grid draws itself: the thumbnail, for a
// video the dark band with its duration and icon, the selection veil and the
// check mark, in one pass. The look is made once for every cell.
#pragma once

#include <string>

#include "platform/uikit/GraphicsContext.h"
#include "platform/uikit/Image.h"

namespace assetspicker {

struct GridCellContent {
  ui::ImagePtr image;
  bool isVideo = false;
  // The video's duration text.
  std::string title;
  bool selected = false;
};
void drawGridCell(ui::GraphicsContext& context, const ui::Rect& bounds, const GridCellContent& content);

// A library picture rewrapped to show `points` high, orientation up.
ui::ImagePtr imageOfHeight(const ui::ImagePtr& picture, double points);

}  // namespace assetspicker
