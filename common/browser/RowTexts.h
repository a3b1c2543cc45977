// What the list rows of both generations show of a record: the name without
// line breaks, the size and date texts, the type icon, the name and size
// labels' look, the progress ring's state picture, and the places the size
// label and a transfer row's name keep in the table's edit mode. Each
// generation passes its own store's localiser and icon table.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Date.h"
#include "platform/uikit/Image.h"

class openSwipeTableViewCell;
class MyDefineProgressView;

namespace rowtexts {

using Localizer = std::function<std::string(std::string_view key)>;
using IconTable = std::function<std::shared_ptr<ui::Image>(std::string_view extension)>;

// The name as it is drawn: every control and separator in it shows as its
// mark, on its line (stored names keep their bytes).
std::string shownName(std::string_view name);
// "" for a negative size (a folder), "0 B", "<n> B" below 1024, else the
// platform's byte-count text in 1024-based units.
std::string sizeText(std::int64_t size);
// The date in the pattern the localiser gives for "yyyy/MM/dd HH:mm"; ""
// for none.
std::string dateText(const std::optional<ns::Date>& date, const Localizer& localized);
// The icon of "folder" or of the name's lower-cased extension ("" without
// one: the table's fallback).
std::shared_ptr<ui::Image> typeIcon(std::string_view name, bool isFolder, const IconTable& icons);

// The name label: clear, up to two lines in 16 points, cut in the middle;
// at (60, 3) 48 high when one line would not hold the name, else at
// (60, 20) with the one-line height (none: the label's own).
void setNameLine(openSwipeTableViewCell& row, const std::string& name, std::optional<double> oneLineHeight);
// The size label: the size text (a negative size as 0), clear, grey.
void setSizeLabel(openSwipeTableViewCell& row, std::int64_t size, double fontSize);

// The progress ring's centre picture of a download or an upload state:
// "" clears it, none leaves it.
std::optional<std::string> downloadStatePicture(std::int64_t state);
std::optional<std::string> uploadStatePicture(std::int64_t state);
// Shows the ring's centre image view and sets the picture.
void showStatePicture(MyDefineProgressView& ring, const std::optional<std::string>& picture);

// The places the first row laid out in each state records for every row of
// its class (the table's edit mode shifts the content view right).
struct LayoutMemory {
  double sizeLabelHomeX = 0;
  double sizeLabelShiftedX = 0;
  double nameHomeWidth = 0;
  double nameShiftedWidth = 0;
};
// Keeps the size label (with `sizeLabel`) and the name's right end (with
// `transferName`) where they are on the screen.
void keepPlacesInEditMode(openSwipeTableViewCell& row, LayoutMemory& memory, bool sizeLabel, bool transferName);

}  // namespace rowtexts
