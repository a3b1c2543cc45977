/*
 * Paints a grid cell back to front: thumbnail, then a video's band with its text and icon, then
 * the selection veil and check mark. Later steps cover earlier ones, so their order matters.
 * Positions are worked out from the size of the bounds alone, which are expected to start at 0, 0.
 */
#include "common/transfer/AssetsPickerCellDrawing.h"

#include <algorithm>

#include "common/helpers/ScreenPicturesAndColours.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace assetspicker {

namespace {

struct GridCellLook {
  ui::FontPtr titleFont = ui::Font::systemFontOfSize(12);
  double stripHeight = 20;
  ui::ImagePtr videoIcon = imageNamedForScreenScale("KMAssetsPickerVideo");
  ui::Color titleColor = ui::Color(1, 1, 1, 1);
  ui::ImagePtr checkedIcon = imageNamedForScreenScale("KMAssetsPickerChecked");
  ui::Color selectedColor = ui::Color(1, 1, 1, 0.3);
};

const GridCellLook& gridCellLook() {
  // Made on the first call and kept until the program ends, so fonts and icons are not loaded
  // again for each cell.
  static const GridCellLook look;
  return look;
}

}  // namespace

void drawGridCell(ui::GraphicsContext& context, const ui::Rect& b, const GridCellContent& content) {
  const GridCellLook& look = gridCellLook();
  // The fixed square matches the item size set in makeGridView; change both together.
  if (content.image) context.drawImage(*content.image, {{0, 0}, {78, 78}});
  if (content.isVideo) {
    // Black from alpha 0 at the strip's top to 0.8 three quarters down, then 0.8.
    const double top = b.size.height - look.stripHeight;
    // Two rows to a point: a 20 point strip is painted as 40 rows, each half a point high.
    const double rows = look.stripHeight * 2;
    for (int i = 0; i < static_cast<int>(rows); ++i) {
      const double y = top + i * look.stripHeight / rows;
      // Taken at the middle of the row. Row 0 gives 0.0125 and alpha about 0.013; row 29 gives
      // 0.7375 and about 0.787; row 30 gives 0.7625, where the cap holds alpha at 0.8.
      const double location = (i + 0.5) / rows;
      const double alpha = 0.8 * std::min(1.0, location / 0.75);
      context.setFillColor(ui::Color(0, 0, 0, alpha));
      context.fillRect({{0, y}, {b.size.width, look.stripHeight / rows}});
    }
    ui::TextStyle style;
    style.font = look.titleFont;
    style.numberOfLines = 1;
    style.lineBreakMode = ui::LineBreakMode::ByTruncatingTail;
    const ui::Size textSize = ui::boundingRectWithSize(content.title, {78, ui::kTextUnlimited}, style);
    // The measured width sets the text's right end 2 points inside the edge: text 30 wide in a 78
    // point cell starts at 46.
    context.drawTextInRect(content.title,
                           {{b.size.width - textSize.width - 2, top + (look.stripHeight - 12) / 2}, {78, ui::kTextUnlimited}},
                           style, look.titleColor);
    if (look.videoIcon) {
      const ui::Size icon = look.videoIcon->size();
      context.drawImage(*look.videoIcon, {{2, top + (look.stripHeight - icon.height) / 2}, icon});
    }
  }
  if (content.selected) {
    context.setFillColor(look.selectedColor);
    context.fillRect(b);
    if (look.checkedIcon) {
      const ui::Size icon = look.checkedIcon->size();
      context.drawImage(*look.checkedIcon, {{b.size.width - icon.width, 0}, icon});
    }
  }
}

ui::ImagePtr imageOfHeight(const ui::ImagePtr& picture, double points) {
  if (!picture || picture->pixelHeight() <= 0) return nullptr;
  // The scale is pixels per point: 156 pixels shown 78 points high gives 2. `points` is a divisor
  // and must be above zero.
  return std::make_shared<ui::Image>(picture->pixelWidth(), picture->pixelHeight(), picture->pixelHeight() / points,
                                     picture->pixels());
}

}  // namespace assetspicker
