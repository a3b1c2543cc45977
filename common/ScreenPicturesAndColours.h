// The picture and colour lookups every sign-in screen uses, under the names
// the screens call them by. They are the package's scale-aware picture lookup
// and the OEM colour rule, not copies of them.
#pragma once

#include <optional>
#include <string>

#include "platform/uikit/Color.h"
#include "platform/uikit/Image.h"

// A PNG of the package by base name, the screen scale's file first; null when
// the package holds none.
ui::ImagePtr imageNamedForScreenScale(const std::string& name);
// A colour text of the OEM configuration; nothing when it does not read.
std::optional<ui::Color> colorFromConfigString(const std::optional<std::string>& text);
// The build's main colour: "KAppMainColor" of the OEM configuration, else
// 221, 51, 51.
ui::Color PXDMainColor();
