// What the new generation's rows, grid cells and panels show of an entry:
// its name as drawn, its size and date texts, and its type icon.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/uikit/Image.h"

namespace pxddocument {

// The name as it is drawn (rowtexts::shownName).
std::string shownName(std::string_view name);
// "" for a negative size (a folder), "0 B", "<n> B" below 1024, else the
// platform's byte-count text in 1024-based units.
std::string sizeText(std::int64_t size);
// The date in the pattern the new store gives for "yyyy/MM/dd HH:mm"; ""
// for none.
std::string dateText(const std::optional<ns::Date>& date);
// The new store's text for the key.
std::string localized(std::string_view key);
// The list icon (iconForType) of a folder or of the name's lower-cased
// extension; the big one (iconForBigType, which sets the store's media flag)
// with `big`.
std::shared_ptr<ui::Image> typeIcon(std::string_view name, bool isFolder, bool big = false);

}  // namespace pxddocument
