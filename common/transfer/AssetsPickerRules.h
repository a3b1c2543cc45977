// The album picker's rules both generations share: which albums are listed,
// the grid's selection limit, its title, upload button and footer texts, and
// the parts of an item's spoken label. Texts come back as a key and the
// values for its own placeholders; each screen looks the key up in its own
// store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"

namespace assetspicker {

enum class AssetKind { Photo, Video, Other };

// A localisation key and the values of its placeholders, in order.
struct PickerText {
  std::string key;
  std::vector<std::string> values;
  bool operator==(const PickerText&) const = default;
};

// An album is listed while it counts something under the picker's filter.
inline bool listsAlbum(std::uint64_t countUnderFilter) { return countUnderFilter > 0; }

// A tap selects only below the maximum; "全选" is not held to it.
inline bool maySelectAnother(std::size_t selectedCount, std::int64_t maximumNumberOfSelection) {
  return static_cast<std::uint64_t>(selectedCount) < static_cast<std::uint64_t>(maximumNumberOfSelection);
}

// The grid's title for a selection that is not empty.
PickerText selectionTitle(const std::vector<AssetKind>& selected);
// The upload button: "上传" with nothing selected, else the count.
PickerText uploadButtonTitle(std::size_t selectedCount);
// Every item selected: the right button becomes "全不选".
inline bool everythingSelected(std::size_t selectedCount, std::int64_t photos, std::int64_t videos,
                               std::int64_t others) {
  return static_cast<std::int64_t>(selectedCount) == photos + videos + others;
}
// The grid's footer; assets of other kinds are not mentioned.
PickerText footerText(std::int64_t photos, std::int64_t videos);
// What an album row adds to its name for its spoken label.
PickerText albumCountText(std::uint64_t count);

// An item's spoken label: kind, shape and date, joined by ", " (each
// key looked up by the caller; the date text is final).
struct ItemLabelParts {
  std::string kindKey;
  std::string shapeKey;
  std::string dateText;
};
ItemLabelParts itemLabelParts(bool isVideo, double pixelWidth, double pixelHeight, const ns::Date& date);
// Medium date and short time in the device's first language, today and
// yesterday by name.
std::string itemDateText(const ns::Date& date);

}  // namespace assetspicker
