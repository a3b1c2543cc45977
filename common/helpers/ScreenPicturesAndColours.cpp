/*
 * Gives screens their pictures and colours by passing each request to the image class or the OEM
 * colour rule; the file-type icon is found in two steps, first its name in the table, then the
 * picture.
 */
#include "common/helpers/ScreenPicturesAndColours.h"

#include "common/helpers/PXUtility.h"

ui::ImagePtr imageNamedForScreenScale(const std::string& name) { return ui::Image::imageNamed(name); }

std::optional<ui::Color> colorFromConfigString(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return PXColorFromText(*text);
}

ui::Color PXDMainColor() { return PXOEMMainColor().value_or(PXDefaultMainColor()); }

std::optional<std::string> fileTypeIconName(const std::optional<ns::Dictionary>& table, std::string_view extension) {
  if (!table) return std::nullopt;
  // An entry that is not text is treated like a missing one and falls through to "other".
  if (const ns::Value* name = table->find(extension); name && name->isString()) return name->string();
  if (const ns::Value* other = table->find("other"); other && other->isString()) return other->string();
  return std::nullopt;
}

ui::ImagePtr fileTypeIcon(const std::optional<ns::Dictionary>& table, std::string_view extension,
                          std::string_view suffix) {
  const auto name = fileTypeIconName(table, extension);
  if (!name) return nullptr;
  // The suffix also goes onto the fallback: if "other" names "file", "_big" asks for "file_big".
  auto image = imageNamedForScreenScale(*name + std::string(suffix));
  return image ? image->imageWithRenderingMode(ui::ImageRenderingMode::AlwaysOriginal) : nullptr;
}
