// The picture and colour lookups the screens use, under the names they call
// them by. They are the package's scale-aware picture lookup and the OEM
// colour rule, not copies of them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/uikit/Color.h"
#include "platform/uikit/Image.h"
#include "platform/foundation/Value.h"

// A PNG of the package by base name, the screen scale's file first; null when
// the package holds none.
ui::ImagePtr imageNamedForScreenScale(const std::string& name);
// A colour text of the OEM configuration; nothing when it does not read.
std::optional<ui::Color> colorFromConfigString(const std::optional<std::string>& text);
// The browser panels' names for the same two.
inline ui::ImagePtr imageForScreenScale(const std::string& name) { return imageNamedForScreenScale(name); }
inline std::optional<ui::Color> colorFromOEMText(const std::optional<std::string>& text) {
  return colorFromConfigString(text);
}
// The me tab's name for the same rule.
inline std::optional<ui::Color> colorFromOEMString(const std::optional<std::string>& text) {
  return colorFromConfigString(text);
}
// The recycle-bin screens' name for the same rule.
inline std::optional<ui::Color> colorFromColorText(const std::optional<std::string>& text) {
  return colorFromConfigString(text);
}
// The old sign-in screens' name for the same rule.
inline std::optional<ui::Color> colorFromHexText(const std::optional<std::string>& text) {
  return colorFromConfigString(text);
}
// The sharing and old sign-in screens' names for the same lookup.
inline ui::ImagePtr bundleImageNamed(const std::string& name) { return imageNamedForScreenScale(name); }
inline ui::ImagePtr scaledBundleImage(const std::string& name) { return imageNamedForScreenScale(name); }
// The metadata screens' name for the same lookup.
inline ui::ImagePtr loadBundleImage(const std::string& name) { return imageNamedForScreenScale(name); }
// The document rows' name for the same lookup.
inline ui::ImagePtr imageForScaleNamed(const std::string& name) { return imageNamedForScreenScale(name); }
// The old browser's and old row's name for the same lookup.
inline ui::ImagePtr loadScaledImageNamed(const std::string& name) { return imageNamedForScreenScale(name); }
// The old players' name for the same lookup.
inline ui::ImagePtr loadBundleImageForScale(const std::string& name) { return imageNamedForScreenScale(name); }
// The build's main colour: "KAppMainColor" of the OEM configuration, else
// 221, 51, 51.
ui::Color PXDMainColor();
// The file-type table's icon name for an extension (the package's
// "fileTypeImg", as each data store keeps it): its entry, else the entry
// "other"; nothing when the table names neither.
std::optional<std::string> fileTypeIconName(const std::optional<ns::Dictionary>& table, std::string_view extension);
// That icon, the name followed by the suffix ("_big" for the large form), by
// the screen scale and drawn in its own colours, never tinted; null when the
// table names none or the package lacks the picture.
ui::ImagePtr fileTypeIcon(const std::optional<ns::Dictionary>& table, std::string_view extension,
                          std::string_view suffix = {});
