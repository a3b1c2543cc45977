#include "common/ScreenPicturesAndColours.h"

#include "common/PXUtility.h"

ui::ImagePtr imageNamedForScreenScale(const std::string& name) { return ui::Image::imageNamed(name); }

std::optional<ui::Color> colorFromConfigString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return PXColorFromText(*text);
}

ui::Color PXDMainColor() { return PXOEMMainColor().value_or(PXDefaultMainColor()); }
