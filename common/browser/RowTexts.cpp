/*
 * Fills in the parts of a listed file's row: name, size, date, type icon and transfer state. The
 * text and picture functions return values and touch no view, while the setters change the labels
 * or the progress ring handed to them. keepPlacesInEditMode also relies on a LayoutMemory that
 * must last from one layout pass to the next.
 */
#include "common/browser/RowTexts.h"

#include "common/helpers/NameTexts.h"
#include "common/views/MyDefineProgressView.h"
#include "common/helpers/NSString+FileString.h"
#include "common/helpers/ScreenPicturesAndColours.h"
#include "common/views/openSwipeTableViewCell.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Text.h"
#include "platform/uikit/Font.h"
#include "platform/uikit/TextLayout.h"

namespace rowtexts {

namespace {
const ui::Color kSizeGrey{127 / 255.0, 127 / 255.0, 127 / 255.0, 1};
}

std::string shownName(std::string_view name) { return nametexts::shown(nametexts::Place::ListedRow, name); }

std::string sizeText(std::int64_t size) {
  if (size < 0) return "";
  if (size == 0) return "0 B";
  // Exact bytes up to 1023; from 1024 on the formatter chooses the unit.
  if (size < 1024) return std::to_string(size) + " B";
  return ns::formatByteCount(size);
}

std::string dateText(const std::optional<ns::Date>& date, const Localizer& localized) {
  if (!date) return "";
  ns::DateFormatter formatter;
  // The pattern itself is looked up, so a language can order the date its own way.
  formatter.setDateFormat(localized("yyyy/MM/dd HH:mm"));
  return formatter.stringFromDate(*date);
}

std::shared_ptr<ui::Image> typeIcon(std::string_view name, bool isFolder, const IconTable& icons) {
  std::string extension = "folder";
  if (!isFolder) {
    auto ext = extensionName(name);
    extension = ext ? ns::lowercaseString(*ext) : std::string();
  }
  return icons(extension);
}

// The name is only measured here, not set as the label's text. The font must be set before the
// measuring, and the label's present width decides between one line and two.
void setNameLine(openSwipeTableViewCell& row, const std::string& name, std::optional<double> oneLineHeight) {
  auto label = row.mainTextLabel();
  label->setBackgroundColor(ui::Color::clearColor());
  label->setNumberOfLines(2);
  label->setFont(ui::Font::systemFontOfSize(16));
  label->setLineBreakMode(ui::LineBreakMode::ByTruncatingMiddle);
  const ui::Rect was = label->frame();
  const bool twoLines = ui::sizeWithFont(name, label->font()).width > was.width();
  label->setFrame(twoLines ? ui::RectMake(60, 3, was.width(), 48)
                           : ui::RectMake(60, 20, was.width(), oneLineHeight.value_or(was.height())));
}

void setSizeLabel(openSwipeTableViewCell& row, std::int64_t size, double fontSize) {
  auto label = row.subStoreLabel();
  // A negative size shows as "0 B" here, where sizeText alone would give an empty text.
  label->setText(sizeText(size < 0 ? 0 : size));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(ui::Font::systemFontOfSize(fontSize));
  label->setTextColor(kSizeGrey);
}

// An empty text and no value differ: showStatePicture clears the picture for the first and leaves
// the present one for the second.
std::optional<std::string> downloadStatePicture(std::int64_t state) {
  switch (state) {
    case 0:
    case 3:
    case 4: return "等待";
    case 1: return "开始";
    case 2: return "暂停";
    case 5:
    case 6: return "";
    default: return std::nullopt;
  }
}

std::optional<std::string> uploadStatePicture(std::int64_t state) {
  switch (state) {
    case 0:
    case 10:
    case 11: return "等待";
    case 3: return "开始";
    case 2: return "暂停";
    case -1:
    case 1: return "";
    default: return std::nullopt;
  }
}

void showStatePicture(MyDefineProgressView& ring, const std::optional<std::string>& picture) {
  ring.imageView()->setHidden(false);
  if (!picture) return;
  ring.imageView()->setImage(picture->empty() ? nullptr : imageNamedForScreenScale(*picture));
}

// Each place is measured once and then reapplied, so repeated passes don't add up. With the
// content shifted by 38, a size label at 200 is remembered as 162 and put there on later passes
// too, instead of moving to 124. A remembered 0 means not yet measured.
void keepPlacesInEditMode(openSwipeTableViewCell& row, LayoutMemory& memory, bool sizeLabel, bool transferName) {
  const double c = row.contentView()->frame().minX();
  if (sizeLabel) {
    auto size = row.subStoreLabel();
    ui::Rect frame = size->frame();
    if (c == 0) {
      if (memory.sizeLabelHomeX == 0) memory.sizeLabelHomeX = frame.minX();
      frame.origin.x = memory.sizeLabelHomeX;
    } else {
      if (memory.sizeLabelShiftedX == 0) memory.sizeLabelShiftedX = frame.minX() - c;
      frame.origin.x = memory.sizeLabelShiftedX;
    }
    size->setFrame(frame);
  }
  if (transferName) {
    auto name = row.mainTextLabel();
    ui::Rect frame = name->frame();
    if (c == 0) {
      if (memory.nameHomeWidth == 0) memory.nameHomeWidth = frame.width();
      frame.size.width = memory.nameHomeWidth;
    } else {
      // The name gives up width instead of moving: 240 wide with a shift of 38 becomes 202.
      if (memory.nameShiftedWidth == 0) memory.nameShiftedWidth = frame.width() - c;
      frame.size.width = memory.nameShiftedWidth;
    }
    name->setFrame(frame);
  }
}

}  // namespace rowtexts
