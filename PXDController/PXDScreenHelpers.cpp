#include "PXDController/PXDScreenHelpers.h"

#include "newgen/store/PXDData.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/Color.h"

namespace pxdscreen {

std::string localized(std::string_view key) {
  return PXDData::sharedInstance()->getLocalizableStringForKey_withTable(key);
}

ui::Color rgb(double r, double g, double b) { return ui::Color::colorWithRed_green_blue_alpha(r / 255, g / 255, b / 255, 1); }

std::optional<std::string> textOf(const ns::Dictionary& dic, std::string_view key) {
  const ns::Value* value = dic.find(key);
  if (!value || value->isNilOrNull()) return std::nullopt;
  return value->stringValue();
}

std::string transferSizeText(std::int64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " B";
  return ns::formatByteCount(bytes);
}

}  // namespace pxdscreen
